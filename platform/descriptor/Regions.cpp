/*
 * Writes the attributes of regions to a sink as name and value pairs, and finds the variable that
 * a region rests on. Below TypedRegion, a describe() adds the pairs of its own class and calls the
 * one of its base class, so a single call on an object yields the pairs of its whole inheritance
 * chain. Where that call stands decides the order of the pairs.
 */
#include "descriptor/Regions.h"

#include "descriptor/AttributeSink.h"
#include "descriptor/CoderTypes.h"

namespace ZVB_CORE {

// Recurses through getBaseVariable(), one step for each derived region: for an array element of a
// structure field of a variable it steps over two derived regions and returns the variable. A null
// region fails both casts and gives null. The chain must not lead back to itself, or the recursion
// would not end.
VariablePtr findVariable(const TypedRegionPtr& region) {
  if (const auto* derived = dynamic_cast<const DerivedRegion*>(region.get()))
    return derived->getBaseVariable();
  // A PointerVariable passes this cast as well and is returned itself; its target is not followed.
  return std::dynamic_pointer_cast<Variable>(region);
}

void OpaqueRegion::describe(AttributeSink& sink) const {
  sink("pointerFieldDims", getPointerFieldDims());
  sink("identifier", getIdentifier());
  sink("elementType", getElementType());
  sink("index", getIndex());
  sink("type", getType());
}

void DynamicRegion::describe(AttributeSink& sink) const {
  sink("identifier", getIdentifier());
  sink("type", getType());
}

void TypedRegion::describe(AttributeSink& sink) const {
  sink("type", getType());
  sink("codeType", getCodeType());
  sink("opaqueRegion", getOpaqueRegion());
  sink("dynamicRegion", getDynamicRegion());
}

void Variable::describe(AttributeSink& sink) const {
  sink("identifier", getIdentifier());
  sink("specifier", getSpecifier());
  sink("owner", getOwner());
  sink("declarationFile", getDeclarationFile());
  sink("definitionFile", getDefinitionFile());
  TypedRegion::describe(sink);
}

// The target comes last, after the placement and type pairs that Variable::describe() writes.
void PointerVariable::describe(AttributeSink& sink) const {
  Variable::describe(sink);
  sink("targetVariable", getTargetVariable());
}

// The search starts at the base, so the region itself is never the result.
VariablePtr DerivedRegion::getBaseVariable() const {
  return findVariable(getBaseRegion());
}

void DerivedRegion::describe(AttributeSink& sink) const {
  TypedRegion::describe(sink);
  sink("baseRegion", getBaseRegion());
}

void StructExpr::describe(AttributeSink& sink) const {
  sink("elementIdentifier", getElementIdentifier());
  DerivedRegion::describe(sink);
}

// Sets the type but not the code type, which a caller that needs it has to set afterwards.
ArrayExpr::ArrayExpr(TypedRegionPtr base, std::int64_t offset, coder::types::TypePtr type) {
  setBaseRegion(std::move(base));
  setOffset(offset);
  setType(std::move(type));
}

void ArrayExpr::describe(AttributeSink& sink) const {
  sink("offset", getOffset());
  DerivedRegion::describe(sink);
}

void ClassMemberExpr::describe(AttributeSink& sink) const {
  sink("elementIdentifier", getElementIdentifier());
  sink("visibility", getVisibility());
  DerivedRegion::describe(sink);
}

void ClassMethodExpr::describe(AttributeSink& sink) const {
  sink("setMethod", getSetMethod());
  sink("getMethod", getGetMethod());
  DerivedRegion::describe(sink);
}

// The base class here is TypedRegion, so no "baseRegion" pair is written.
void BasicAccessFunctionExpr::describe(AttributeSink& sink) const {
  sink("identifier", getIdentifier());
  sink("isRead", getIsRead());
  sink("functionName", getFunctionName());
  sink("headerFile", getHeaderFile());
  TypedRegion::describe(sink);
}

void CustomExpr::describe(AttributeSink& sink) const {
  sink("readExpression", getReadExpression());
  sink("owner", getOwner());
  sink("headerFile", getHeaderFile());
  TypedRegion::describe(sink);
}

void Literal::describe(AttributeSink& sink) const {
  sink("storedValue", getStoredValue());
  TypedRegion::describe(sink);
}

// Both branches convert to a pointer to AutosarExpr, but the object keeps its class: PortParameter
// gives a CalParam, whose describe() adds the access mode, while Persistency gives a plain
// AutosarExpr. The access mode is not set here; setting it takes a cast to CalParam.
std::shared_ptr<AutosarExpr> AutosarExpr::createAutosarExpr(coder::types::TypePtr type, AutosarExprMode mode,
                                                            TypedRegionPtr region) {
  const bool isParameter = mode == AutosarExprMode::PortParameter || mode == AutosarExprMode::InternalCalibration;
  const auto expression = isParameter ? std::make_shared<CalParam>() : std::make_shared<AutosarExpr>();
  expression->setType(std::move(type));
  expression->setMode(mode);
  expression->setBaseRegion(std::move(region));
  return expression;
}

std::shared_ptr<AutosarExpr> AutosarExpr::createAdaptiveAutosarExpr(coder::types::TypePtr type, AutosarExprMode mode,
                                                                    TypedRegionPtr region) {
  // Goes through the common factory, so the parameter modes give a CalParam here too.
  const auto expression = createAutosarExpr(std::move(type), mode, std::move(region));
  expression->setIsAdaptive(true);
  return expression;
}

void AutosarExpr::describe(AttributeSink& sink) const {
  sink("mode", getMode());
  sink("ioCategory", getIOCategory());
  sink("adaptive", getIsAdaptive());
  sink("port", getPort());
  sink("interface", getInterface());
  sink("dataElement", getDataElement());
  sink("coderDataGroupName", getCoderDataGroupName());
  sink("needsNVRAMAccess", getNeedsNVRAMAccess());
  DerivedRegion::describe(sink);
}

void CalParam::describe(AttributeSink& sink) const {
  sink("accessMode", getAccessMode());
  AutosarExpr::describe(sink);
}

// A RegionInfo is a plain structure without a describe(), so its two numbers are put into a record
// by a temporary sink.
SavedValue toSavedRecord(const TypedCollection::RegionInfo& region) {
  return AttributeSink()("start", region.start)("width", region.width).take();
}

void TypedCollection::describe(AttributeSink& sink) const {
  sink("collectionType", getCollectionType());
  sink("elements", getElements());
  sink("regionInfo", getRegionInfo());
}

} // namespace ZVB_CORE
