#include "VQCG/lookup_tables/FixAxisLookupTableHelper.h"

#include "descriptor/InterfaceContext.h"
#include "engine/blocks/VQBlock.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/Workspace.h"
#include "engine/parameters/vqParam.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/variables/VarInfo.h"
#include "numeric/LookupObjects.h"
#include "support/Assert.h"
#include "support/Strings.h"
#include "vqcg_impl/codedescriptor/ZVBComponentInterfaceBuilder.h"
#include "vqcg_impl/elements/Parameters.h"
#include "vqcg_impl/zvbcg/ZVBCGTypeVQ.h"

#include <cmath>

namespace VQCG {

namespace {

using DialogSpecification = LookupDialog::BreakpointsSpecification;
using BreakpointValues = std::vector<FXP::DataValue>;

constexpr int kMaxTableDimensions = 30;

bool isLookupNd(const VQBlock* block) {
  return block->getBlockType() == VQ_LOOKUPND_BLOCK;
}

bool dialogSays(const VQBlock* block, DialogSpecification specification) {
  return block->getLookupDialog().breakpoints == specification;
}

const vqParam* findRunTimeParameter(const VQBlock* block, std::string_view name) {
  for (const auto& parameter : block->parameters.runTime) {
    if (parameter && gsp_name(parameter.get()) == name)
      return parameter.get();
  }
  return nullptr;
}

const vqParam* findAxisParameter(const VQBlock* axisBlock, std::string name, int dimension) {
  return findRunTimeParameter(axisBlock, isLookupNd(axisBlock) ? name + std::to_string(dimension + 1) : name);
}

bool isParamObjectBacked(const vqParam* parameter) {
  if (parameter->getParamType() != RUN_TIME_PARAM)
    return gsp_IsBPObjectParam(parameter) || parameter->getWSPParamObj();
  const vqParam* dialog = gsp_nDialogParamIndices(parameter) == 1 ? vqGetEvaledDlgParamFromRTParam(parameter) : nullptr;
  const AST* pMap = dialog ? dialog->getEDPParamMap() : nullptr;
  if (!pMap)
    return false;
  // A computed value, such as a product, has no single object behind it.
  pMap = gast_ReferencedVarNode(pMap);
  const VqVariable* variable = gast_IsTerm(pMap) ? gast_TermVar(pMap) : nullptr;
  return variable && (variable->isVequorParameter() || variable->isVequorVqBPObj());
}

/// Zero for an element that the parameter lacks.
FXP::DataValue getBreakpointValue(const vqParam* parameter, std::int64_t index) {
  VQ_ASSERT_MSG(parameter != nullptr, "attribs != nullptr");
  const DTypeId id = gsp_dataTypeId(parameter) == VQ_NO_DTYPE_ID ? VQ_DOUBLE : gsp_dataTypeId(parameter);
  const FXP::DataType* type = DtGetDataTypeProperties(gsp_DataTypeTableInternal(parameter), id);
  const auto& bytes = parameter->getPrmDataAttribs()->value.bytes;
  if (!type || (index + 1) * type->sizeofCompact() > std::ssize(bytes))
    return {};
  return FXP::DataValue::fromCompact(*type, bytes.data() + index * type->sizeofCompact());
}

BreakpointValues readBreakpointValues(const vqParam* parameter, std::int64_t count) {
  BreakpointValues values;
  for (std::int64_t i = 0; i < count; ++i)
    values.push_back(getBreakpointValue(parameter, i));
  return values;
}

/// A type that holds the distance between any two rising values of `type`.
FXP::DataType getDifferenceDataType(FXP::DataType type) {
  if (type.isInteger())
    return FXP::DataType::intT(false, type.wordLength);
  type.bias = 0.0;
  return type;
}

double computeSpacing(const vqParam* explicitValues) {
  const FXP::DataValue first = getBreakpointValue(explicitValues, 0);
  if (gsp_width(explicitValues) < 2)
    return 0.0;
  return FXP::DataValue::minus(getBreakpointValue(explicitValues, 1), first, getDifferenceDataType(first.type()))
      .toDouble();
}

template <class Unsigned>
bool areIntegersEvenlySpaced(const BreakpointValues& values) {
  const auto at = [&](std::size_t i) { return static_cast<Unsigned>(values[i].storedInteger()); };
  const std::size_t last = values.size() - 1;
  const Unsigned step = static_cast<Unsigned>(at(last) - at(0)) / last;
  for (std::size_t i = 1; i <= last; ++i) {
    if (static_cast<Unsigned>(at(i) - at(i - 1)) != step)
      return false;
  }
  return true;
}

/// Each step may be off by the rounding error of the value that it reaches.
template <class Real>
bool areRealsEvenlySpaced(const BreakpointValues& values) {
  const auto at = [&](std::size_t i) { return static_cast<Real>(values[i].toDouble()); };
  const std::size_t last = values.size() - 1;
  const Real step = (at(last) - at(0)) / static_cast<Real>(last);
  for (std::size_t i = 1; i <= last; ++i) {
    const Real tolerance = std::abs(at(i) == 0 ? at(i - 1) : at(i)) * std::numeric_limits<Real>::epsilon();
    if (!(tolerance >= std::abs(at(i) - at(i - 1) - step)))
      return false;
  }
  return true;
}

bool areBreakpointValuesEvenlySpaced(const BreakpointValues& values, const vqParam* parameter) {
  if (values.size() < 2)
    return true;
  const FXP::DataType& type = values.front().type();
  if (type.isInteger())
    return type.wordLength > 32 ? areIntegersEvenlySpaced<std::uint64_t>(values)
                                : areIntegersEvenlySpaced<std::uint32_t>(values);
  if (type.kind == FXP::NumericKind::Single)
    return areRealsEvenlySpaced<float>(values);
  if (type.kind == FXP::NumericKind::Double)
    return areRealsEvenlySpaced<double>(values);
  return fxpBreakPointsCheckEvenSpace(readBreakpointValues(parameter, gsp_width(parameter)));
}

} // namespace

FixAxisLookupTableHelper::FixAxisLookupTableHelper(const VQBlock* block, const GraphicalBlock_Impl& owner)
    : fBlock(block), fOwner(owner) {}

int FixAxisLookupTableHelper::getNumDimensions() const {
  return std::clamp(fBlock->getLookupDialog().dimensions, 0, kMaxTableDimensions);
}

bool FixAxisLookupTableHelper::usesObject() const {
  return fBlock->getBlockType() != VQ_LOOKUPND_DIRECT_BLOCK && !fBlock->getLookupDialog().object.empty();
}

const VqLookupTable* FixAxisLookupTableHelper::findLookupTableObject() const {
  if (!usesObject())
    return nullptr;
  const std::string& objName = fBlock->getLookupDialog().object;
  VQ_ASSERT_MSG(std::ranges::all_of(objName, [](char c) { return vq::isIdentifierChar(c); }),
                "krIsValidVarName(objName)");
  const VqVariable* variable = fBlock->getGrBlockDiagram()->parameters.workspace->findVariable(objName);
  return variable ? krGetObject<VqLookupTable>(variable->getKrArrayIfVqLUTObj()) : nullptr;
}

std::string_view FixAxisLookupTableHelper::getBreakpointSpecificationString(const VqLookupTable* lutObj) {
  VQ_ASSERT(lutObj != nullptr);
  using enum VqLookupTableNS::BreakpointSpecification;
  switch (lutObj->specification) {
  case ExplicitValues: return BreakpointSpecificationText::kExplicitValues;
  case Reference: return BreakpointSpecificationText::kReference;
  case EvenSpacing:
  case EvenSpacingPow2:
  case Index: return BreakpointSpecificationText::kEvenSpacing;
  }
  VQ_ASSERT_MSG(false, "Unhandled BreakpointSpecification");
  return BreakpointSpecificationText::kUnset;
}

bool FixAxisLookupTableHelper::isLUTObjectEvenSpacing() const {
  return fObject && getBreakpointSpecificationString(fObject) == BreakpointSpecificationText::kEvenSpacing;
}

bool FixAxisLookupTableHelper::isLookupNdExplicitValues() const {
  if (!usesObject())
    return dialogSays(fBlock, DialogSpecification::ExplicitValues);
  return fObject && getBreakpointSpecificationString(fObject) == BreakpointSpecificationText::kExplicitValues &&
         fBlock->getLookupDialog().evenlySpacedSearch;
}

bool FixAxisLookupTableHelper::isLookupNdFixAxis() const {
  return dialogSays(fBlock, DialogSpecification::EvenSpacing) || isLookupNdExplicitValues() || isLUTObjectEvenSpacing();
}

bool FixAxisLookupTableHelper::isPrelookupExplicitValues(const VQBlock* prelookup) {
  if (!dialogSays(prelookup, DialogSpecification::ExplicitValues))
    return false;
  const GraphicalBlock_Impl* wrapper = GraphicalBlock_Impl::find(prelookup);
  return !wrapper || std::ranges::none_of(wrapper->getParameterMap(), [&](const auto& entry) {
    return isTunableBreakpointParameter(wrapper->getParameterMap(), entry.first);
  });
}

bool FixAxisLookupTableHelper::isPrelookupFixAxis(const VQBlock* prelookup) {
  return dialogSays(prelookup, DialogSpecification::EvenSpacing) || isPrelookupExplicitValues(prelookup);
}

bool FixAxisLookupTableHelper::isFixAxis(const VQBlock* axisBlock) const {
  return isLookupNd(axisBlock) ? isLookupNdFixAxis() : isPrelookupFixAxis(axisBlock);
}

bool FixAxisLookupTableHelper::isExplicitValues(const VQBlock* axisBlock) const {
  return isLookupNd(axisBlock) ? isLookupNdExplicitValues() : isPrelookupExplicitValues(axisBlock);
}

const vqParam* FixAxisLookupTableHelper::getTableParameter() const {
  return findRunTimeParameter(fBlock, "Table");
}

const vqParam* FixAxisLookupTableHelper::getBreakpointParameter(const VQBlock* axisBlock, int dimension) const {
  const bool hasFirstPoint = isFixAxis(axisBlock) && !isExplicitValues(axisBlock);
  return findAxisParameter(axisBlock, hasFirstPoint ? "FirstPoint" : "Breakpoints", dimension);
}

bool FixAxisLookupTableHelper::isTunableBreakpointParameter(const ParameterMap& parameters, const vqParam* rtp) {
  const auto found = parameters.find(rtp);
  if (found == parameters.end() || !found->second)
    return false;
  const std::vector<ModelParameterPtr>& stored = found->second->getModelParameters();
  if (stored.empty() || !std::ranges::all_of(stored, [](const auto& entry) { return entry && entry->getValue(); }))
    return false;
  if (const CG::Var* variable = gsp_cgVar(rtp);
      variable && ZVBCG::getVarInfo(variable).varType == ZVBCG::ZVB_CG_CONST_PARAM_VAR)
    return false;
  return isParamObjectBacked(rtp);
}

bool FixAxisLookupTableHelper::isLookupNdTunableExplicitBreakpoint(const vqParam* rtp) const {
  return !usesObject() && dialogSays(fBlock, DialogSpecification::ExplicitValues) &&
         isTunableBreakpointParameter(fOwner.getParameterMap(), rtp);
}

int FixAxisLookupTableHelper::getTableInputPortIndex() const {
  if (fBlock->getBlockType() == VQ_INTERPOLATION_ND_BLOCK)
    return fBlock->getGrNumInputPorts() - 1;
  VQ_ASSERT(fBlock->getBlockType() == VQ_LOOKUPND_BLOCK);
  return getNumDimensions();
}

std::int64_t FixAxisLookupTableHelper::getNumBreakpointPoints(bool tableIsPort, int tablePort, int dimension) const {
  // With an object the table is a parameter whatever the dialog says, so the port may be missing.
  std::vector<std::int64_t> extents = tableIsPort && tablePort < fBlock->getGrNumInputPorts()
                                          ? fBlock->getInputPort(tablePort)->getDims().sizes()
                                          : gsp_dims(getTableParameter()).sizes();
  if (fBlock->getBlockType() == VQ_INTERPOLATION_ND_BLOCK && fBlock->getGrBlockDiagram()->getUseRowMajorAlgorithm()) {
    const int numSelected = std::clamp(fBlock->getLookupDialog().selectionDimensions, 0, vq::count(extents));
    std::rotate(extents.begin(), extents.end() - numSelected, extents.end());
  }
  if (extents.size() == 2 && (extents[0] == 1 || extents[1] == 1))
    return extents[0] == 1 ? extents[1] : extents[0];
  return dimension < vq::count(extents) ? extents[dimension] : 1;
}

double FixAxisLookupTableHelper::getSpacing(const VQBlock* axisBlock, int dimension) const {
  if (isExplicitValues(axisBlock))
    return computeSpacing(getBreakpointParameter(axisBlock, dimension));
  if (isLookupNd(axisBlock))
    VQ_ASSERT(isLookupNdFixAxis());
  return getBreakpointValue(findAxisParameter(axisBlock, "Spacing", dimension), 0).toDouble();
}

ZVB_CORE::RangePtr FixAxisLookupTableHelper::makeRange(std::optional<double> minimum, std::optional<double> maximum) {
  if (!minimum && !maximum)
    return nullptr;
  const auto text = [](std::optional<double> bound) { return bound ? vqsv_dtoa_codedescriptor(*bound) : ""; };
  return std::make_shared<ZVB_CORE::Range>(ZVB_CORE::Range{text(minimum), text(maximum)});
}

void FixAxisLookupTableHelper::setPowerOfTwoSpacing(ZVB_CORE::FixAxisMetadata& metadata) const {
  const double exponent = std::log2(metadata.spacing);
  if (!isLUTObjectEvenSpacing() && exponent >= std::numeric_limits<double>::epsilon() &&
      exponent == std::floor(exponent)) {
    metadata.isPowerOfTwo = true;
    metadata.spacing = exponent;
  }
}

void FixAxisLookupTableHelper::setEvenSpacingMetadata(const VQBlock* axisBlock, const vqParam* rtp,
                                                      Breakpoint& breakpoint, int dimension) const {
  ZVB_CORE::FixAxisMetadata& metadata = *breakpoint.fixAxisMetadata;
  metadata.firstPoint = getBreakpointValue(rtp, 0).toDouble();
  metadata.spacing = getSpacing(axisBlock, dimension);
  const auto numSteps = static_cast<double>(static_cast<std::int64_t>(metadata.numPoints) - 1);
  breakpoint.range = makeRange(metadata.firstPoint, metadata.spacing * numSteps + metadata.firstPoint);
  setPowerOfTwoSpacing(metadata);
}

coder::types::TypePtr FixAxisLookupTableHelper::getAxisType(const vqParam* rtp) const {
  const ZVBComponentInterfaceBuilder* builder = fBlock->getGrBlockDiagram()->getZVBContext()->getZVBInterfaceBuilder();
  if (!builder)
    return nullptr;
  const CG::Type* unflatType = ZVBCG::ZVBCGTypeVQ::getVQParamTypeForCodeInfo(
      fBlock->getCompBd(), rtp, gsp_PostCompStruct2BusDataTypeId(rtp), ZVBCG::HighOrLowTypeEnum::High);
  VQ_ASSERT(unflatType != nullptr);
  return builder->getZVBInterfaceContext()->getCoderType(unflatType);
}

void FixAxisLookupTableHelper::populateFixAxisMetadata(const LookupTable& table, const VQBlock* axisBlock,
                                                       const vqParam* rtp, Breakpoint& breakpoint,
                                                       int dimension) const {
  if (!rtp || !isFixAxis(axisBlock) || (isLookupNd(axisBlock) && isLookupNdTunableExplicitBreakpoint(rtp)))
    return;
  breakpoint.fixAxisMetadata = std::make_shared<ZVB_CORE::FixAxisMetadata>();
  ZVB_CORE::FixAxisMetadata& metadata = *breakpoint.fixAxisMetadata;
  metadata.type = getAxisType(rtp);
  const std::int64_t numPoints = getNumBreakpointPoints(table.isInputPort, getTableInputPortIndex(), dimension);
  if (!isExplicitValues(axisBlock)) {
    metadata.numPoints = numPoints;
    return setEvenSpacingMetadata(axisBlock, rtp, breakpoint, dimension);
  }

  // A table of one row reports the length of that row for both of its dimensions.
  const BreakpointValues values = readBreakpointValues(rtp, std::min(numPoints, gsp_width(rtp)));
  metadata.numPoints = values.size();
  if (areBreakpointValuesEvenlySpaced(values, rtp))
    return setEvenSpacingMetadata(axisBlock, rtp, breakpoint, dimension);
  std::vector<double>& listed = metadata.explicitValues.emplace();
  std::ranges::transform(values, std::back_inserter(listed), &FXP::DataValue::toDouble);
  breakpoint.range = makeRange(listed.front(), listed.back());
}

Breakpoints FixAxisLookupTableHelper::createDirectLookupBreakpoints(const LookupTable& table) const {
  Breakpoints breakpoints;
  for (int dimension = 0; dimension < getNumDimensions(); ++dimension) {
    const std::int64_t numPoints = getNumBreakpointPoints(table.isInputPort, getNumDimensions(), dimension);
    Breakpoint& axis = *breakpoints.emplace_back(std::make_shared<Breakpoint>());
    axis.ownerQID = table.qid;
    axis.blockName = fBlock->getName();
    axis.fixAxisMetadata = std::make_shared<ZVB_CORE::FixAxisMetadata>();
    axis.fixAxisMetadata->spacing = 1.0;
    axis.fixAxisMetadata->numPoints = numPoints;
    axis.range = makeRange(0.0, static_cast<double>(numPoints - 1));
  }
  return breakpoints;
}

} // namespace VQCG
