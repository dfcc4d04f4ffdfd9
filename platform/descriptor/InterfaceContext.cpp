#include "descriptor/InterfaceContext.h"

#include "cgmodel/coder_groups/CoderDI.h"
#include "ir/TypeFactory.h"
#include "ir/TypeTools.h"
#include "ir/Var.h"
#include "ir_context/AutosarMemory.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/var_groups/ZVBCGVarGroup.h"
#include "ir_context/variables/CoderDITag.h"
#include "symbolic/BlockVariants.h"

#include <fmt/format.h>

namespace ZVBCG {
namespace {

// The keys of the timings that belong to no task of the model.
constexpr int kOneShotTimingKey = -1;
constexpr int kConstantTimingKey = -2;
constexpr int kInheritedTimingKey = -3;

template <class Entry>
std::shared_ptr<Entry> makeDataInterface(DataInterfaceFields fields) {
  const auto entry = std::make_shared<Entry>();
  entry->setGraphicalName(std::move(fields.graphicalName));
  entry->setQID(std::move(fields.qid));
  entry->setImplementation(std::move(fields.implementation));
  entry->setTiming(std::move(fields.timing));
  entry->setType(std::move(fields.type));
  // These take room once set, and most entries have none of them.
  if (fields.variantInfo)
    entry->setVariantInfo(std::move(fields.variantInfo));
  if (!fields.unit.empty())
    entry->setUnit(std::move(fields.unit));
  if (fields.range)
    entry->setRange(std::move(fields.range));
  return entry;
}

ZVB_CORE::TimingInterfacePtr makeTiming(int tid, const ZVBInterfaceContext::TimingRateInfo& rate) {
  const auto timing = std::make_shared<ZVB_CORE::TimingInterface>();
  timing->setTaskIdentifier(tid);
  timing->setTimingMode(rate.rateType);
  timing->setName(rate.name);
  timing->setPeriod(rate.period);
  timing->setOffset(rate.offset);
  timing->setPriority(rate.priority);
  timing->setIsExplicitTask(rate.isBoundToExplicitTask);
  timing->setTaskNumber(rate.taskNumber);
  return timing;
}

const CG::Type* getPointeeOrSelf(const CG::Type* type) {
  const CG::PointerType* pointer = CG::PointerType::cast(type);
  return pointer ? pointer->base() : type;
}

CG::Type* makePointerTo(const CG::Type* type, TypeQualifiers qualifiers) {
  CG::TypeFactory types(type->ctx());
  CG::Type* element = CG::TypeTools::baseType(type);
  return types.pointerType(types.qualifiedType(element, qualifiers.isConst || element->isReadOnly(),
                                               qualifiers.isVolatile || element->isVolatile()));
}

bool hidesItsLayout(const CG::Type* type) {
  return CG::TypeTools::containsType(type, [](const CG::Type* part) {
    const CG::StructType* structure = CG::StructType::cast(part);
    return part->kind() == CG::TypeKind::Image || part->kind() == CG::TypeKind::LowString ||
           part->kind() == CG::TypeKind::String || (structure && structure->usesAccessFunctions());
  });
}

ZVB_CORE::AutosarExpr::AutosarExprMode getMemoryMode(AutosarMemoryCategory category) {
  using Mode = ZVB_CORE::AutosarExpr::AutosarExprMode;
  switch (category) {
  case AutosarMemoryCategory::ArTypedPerInstanceMemory: return Mode::TypedPerInstanceMemory;
  case AutosarMemoryCategory::StaticMemory: return Mode::StaticMemory;
  case AutosarMemoryCategory::PortParameter: return Mode::PortParameter;
  default: return Mode::InternalCalibration;
  }
}

} // namespace

ZVBInterfaceContext::ZVBInterfaceContext(ZVBContext& context) : context_(context) {}

ZVBInterfaceContext::~ZVBInterfaceContext() = default;

void ZVBInterfaceContext::replaceZVBRegionType(ZVB_CORE::TypedRegion& region, const CG::Type* type) {
  region.setType(getCoderType(type));
  region.setCodeType(getCoderCodeType(type));
}

void ZVBInterfaceContext::setZVBRegionInFrameMode(ZVB_CORE::TypedRegion& region) {
  region.setType(getFrameTypeFromType(region.getType()));
}

template <class Region>
std::shared_ptr<Region> ZVBInterfaceContext::makeRegion(DescribedVar var, TypeQualifiers qualifiers) {
  const auto region = std::make_shared<Region>();
  region->setType(getCoderType(var.unflat->type(), qualifiers));
  region->setCodeType(getCoderCodeType(var.codeVar()->type(), qualifiers));
  if (describedVars_.empty() || describedVars_.back() != var.codeVar())
    describedVars_.push_back(var.codeVar());
  return region;
}

std::vector<const CG::Var*> ZVBInterfaceContext::getDataInterfaceVars() const {
  vq::OrderedSet<const CG::Var*> vars;
  for (const CG::Var* var : describedVars_)
    vars.insert(var);
  return vars.values();
}

template <class Region, class Complete>
std::shared_ptr<Region> ZVBInterfaceContext::getRegion(DescribedVar var, TypeQualifiers qualifiers, Complete complete) {
  const RegionKey key{var.codeVar(), typeid(Region)};
  if (const ZVB_CORE::TypedRegionPtr* known = regions_.find(key))
    return std::static_pointer_cast<Region>(*known);

  const auto region = makeRegion<Region>(var, qualifiers);
  complete(*region);
  regions_.emplace(key, region);
  return region;
}

ZVB_CORE::VariablePtr ZVBInterfaceContext::getZVBVariable(DescribedVar var, TypeQualifiers qualifiers) {
  return getRegion<ZVB_CORE::Variable>(
      var, qualifiers, [&](ZVB_CORE::Variable& variable) { variable.setIdentifier(var.codeVar()->name()); });
}

ZVB_CORE::VariablePtr ZVBInterfaceContext::makeZVBVariable(DescribedVar var) {
  const ZVB_CORE::VariablePtr variable = makeRegion<ZVB_CORE::Variable>(var);
  variable->setIdentifier(var.codeVar()->name());
  return variable;
}

void ZVBInterfaceContext::pointAtTarget(ZVB_CORE::PointerVariable& pointer, const CG::Type* type,
                                        const CG::Type* codeType, TypeQualifiers qualifiers) {
  const auto target = std::make_shared<ZVB_CORE::Variable>();
  target->setIdentifier("_" + pointer.getIdentifier());
  target->setType(getCoderType(getPointeeOrSelf(type), qualifiers));
  target->setCodeType(getCoderCodeType(getPointeeOrSelf(codeType), qualifiers));
  pointer.setTargetVariable(target);
  pointer.setType(getCoderType(makePointerTo(type, qualifiers)));
  pointer.setCodeType(getCoderCodeType(makePointerTo(codeType, qualifiers)));
}

std::shared_ptr<ZVB_CORE::PointerVariable> ZVBInterfaceContext::getZVBPointerVariable(DescribedVar var,
                                                                                      TypeQualifiers qualifiers) {
  return getRegion<ZVB_CORE::PointerVariable>(var, qualifiers, [&](ZVB_CORE::PointerVariable& pointer) {
    pointer.setIdentifier(var.codeVar()->name());
    pointAtTarget(pointer, var.unflat->type(), var.codeVar()->type(), qualifiers);
  });
}

ZVB_CORE::VariablePtr ZVBInterfaceContext::getZVBVariableWithPointerType(DescribedVar var) {
  const ZVB_CORE::VariablePtr variable = makeRegion<ZVB_CORE::Variable>(var);
  variable->setIdentifier(var.codeVar()->name());
  variable->setCodeType(getCoderCodeType(makePointerTo(var.codeVar()->type(), {})));
  return variable;
}

const ZVBCGVarGroup* ZVBInterfaceContext::getEnclosingStructure(const ZVBCGVarGroup& group) const {
  const ZVBCGVarGroup* parent = group.getParentVarGroup();
  return parent && parent->packageAsStruct() && !(context_.classSelf() && parent->getIsSelf()) ? parent : nullptr;
}

template <class Region>
std::shared_ptr<Region> ZVBInterfaceContext::makeGroupRegion(const ZVBCGVarGroup& group) {
  const auto region = std::make_shared<Region>();
  replaceZVBRegionType(*region, group.type());
  return region;
}

ZVB_CORE::TypedRegionPtr ZVBInterfaceContext::describeOutermostGroup(const ZVBCGVarGroup& group) {
  if (modelVariable_ && group.getIsSelf())
    return modelVariable_;
  if (modelVariable_ && group.isPerInstanceData()) {
    const auto member = makeGroupRegion<ZVB_CORE::ClassMemberExpr>(group);
    member->setElementIdentifier(group.name());
    member->setBaseRegion(modelVariable_);
    return member;
  }
  if (group.isAccessedThroughPointer() && group.type()) {
    const auto pointer = std::make_shared<ZVB_CORE::PointerVariable>();
    pointer->setIdentifier(group.name());
    pointAtTarget(*pointer, group.type(), group.type(), {});
    return pointer;
  }
  const auto variable = makeGroupRegion<ZVB_CORE::Variable>(group);
  variable->setIdentifier(group.name());
  return variable;
}

ZVB_CORE::TypedRegionPtr ZVBInterfaceContext::getZVBBaseRegion(const ZVBCGVarGroup* group) {
  if (!group)
    return nullptr;
  ZVB_CORE::TypedRegionPtr& region = baseRegions_[group];
  if (region)
    return region;

  const ZVBCGVarGroup* parent = getEnclosingStructure(*group);
  if (!parent)
    return region = describeOutermostGroup(*group);
  const auto member = makeGroupRegion<ZVB_CORE::StructExpr>(*group);
  member->setElementIdentifier(group->name());
  member->setBaseRegion(getZVBBaseRegion(parent));
  return region = member;
}

ZVB_CORE::TypedRegionPtr ZVBInterfaceContext::getMethodBaseRegion(const ZVBCGVarGroup& group,
                                                                  std::string_view setMethod,
                                                                  std::string_view getMethod) {
  if (const ZVBCGVarGroup* parent = getEnclosingStructure(group)) {
    const auto member = makeGroupRegion<ZVB_CORE::StructExpr>(group);
    member->setElementIdentifier(group.name());
    member->setBaseRegion(getMethodBaseRegion(*parent, setMethod, getMethod));
    return member;
  }
  const auto methods = makeGroupRegion<ZVB_CORE::ClassMethodExpr>(group);
  methods->setSetMethod(std::string(setMethod));
  methods->setGetMethod(std::string(getMethod));
  methods->setBaseRegion(modelVariable_);
  return methods;
}

std::shared_ptr<ZVB_CORE::StructExpr> ZVBInterfaceContext::getMemberExpr(DescribedVar var,
                                                                         ZVB_CORE::TypedRegionPtr base) {
  return getRegion<ZVB_CORE::StructExpr>(var, {}, [&](ZVB_CORE::StructExpr& member) {
    member.setElementIdentifier(var.codeVar()->name());
    member.setBaseRegion(std::move(base));
  });
}

std::shared_ptr<ZVB_CORE::StructExpr>
ZVBInterfaceContext::getZVBStructExpr(const ZVBCGVarGroup* group, DescribedVar var, std::string_view getMethod) {
  return getMemberExpr(var, group && !getMethod.empty() ? getMethodBaseRegion(*group, {}, getMethod)
                                                        : getZVBBaseRegion(group));
}

ZVB_CORE::TypedRegionPtr ZVBInterfaceContext::getZVBClassMemberExpr(const ZVBCGVarGroup* group, DescribedVar var,
                                                                    int visibility) {
  if (!group || !group->packageAsStruct() || group->getIsSelf())
    return getRegion<ZVB_CORE::ClassMemberExpr>(var, {}, [&](ZVB_CORE::ClassMemberExpr& member) {
      member.setElementIdentifier(var.codeVar()->name());
      member.setVisibility(visibility);
      member.setBaseRegion(modelVariable_);
    });

  const ZVBCGVarGroup* outermost = group;
  while (const ZVBCGVarGroup* parent = getEnclosingStructure(*outermost))
    outermost = parent;
  ZVB_CORE::TypedRegionPtr& structure = baseRegions_[outermost];
  if (!std::dynamic_pointer_cast<ZVB_CORE::ClassMemberExpr>(structure)) {
    const auto member = makeGroupRegion<ZVB_CORE::ClassMemberExpr>(*outermost);
    member->setElementIdentifier(outermost->name());
    member->setBaseRegion(modelVariable_);
    structure = member;
  }
  static_cast<ZVB_CORE::ClassMemberExpr&>(*structure).setVisibility(visibility);
  return getMemberExpr(var, getZVBBaseRegion(group));
}

ZVB_CORE::TypedRegionPtr ZVBInterfaceContext::getZVBClassMethodExpr(DescribedVar var, std::string_view setMethod,
                                                                    std::string_view getMethod) {
  return getRegion<ZVB_CORE::ClassMethodExpr>(var, {}, [&](ZVB_CORE::ClassMethodExpr& methods) {
    methods.setSetMethod(std::string(setMethod));
    methods.setGetMethod(std::string(getMethod));
    methods.setBaseRegion(modelVariable_);
  });
}

ZVB_CORE::TypedRegionPtr ZVBInterfaceContext::getZVBClassStructMethodExpr(const ZVBCGVarGroup* group, DescribedVar var,
                                                                          std::string_view setMethod,
                                                                          std::string_view getMethod) {
  if (!group)
    return getZVBClassMethodExpr(var, setMethod, getMethod);
  return getMemberExpr(var, getMethodBaseRegion(*group, setMethod, getMethod));
}

std::shared_ptr<ZVB_CORE::BasicAccessFunctionExpr>
ZVBInterfaceContext::getZVBBasicAccessFunctionExpr(const CG::Var* var, bool isRead) {
  const ZVB_CORE::CoderDI* storage = ZVB_CORE::CoderDITag::getCoderDI(var);
  if (!isAccessFunctionCoderDI(storage))
    return nullptr;
  const ZVB_CORE::CoderDIAccessFunctionSupport& functions = *storage->getAccessFunctionSupport();
  const auto access = makeRegion<ZVB_CORE::BasicAccessFunctionExpr>({var});
  access->setIdentifier(var->name());
  access->setIsRead(isRead);
  access->setFunctionName(
      functions.getFunctionName(isRead ? ZVB_CORE::AccessFcnContext::Get : ZVB_CORE::AccessFcnContext::Set));
  access->setHeaderFile(functions.getFileName(ZVB_CORE::FileType::Header, var));
  return access;
}

std::shared_ptr<ZVB_CORE::AutosarExpr> ZVBInterfaceContext::getZVBAutosarExpr(DescribedVar var, int ioCategory) {
  const auto access = makeRegion<ZVB_CORE::AutosarExpr>(var);
  access->setIOCategory(ioCategory);
  access->setIsAdaptive(context_.isAdaptiveAutosar());
  return access;
}

std::shared_ptr<ZVB_CORE::AutosarExpr> ZVBInterfaceContext::getZVBAutosarExpr(DescribedVar var, int ioCategory,
                                                                              DataInterfaceFields fields,
                                                                              const CG::Type* graphicalType) {
  const auto access = getZVBAutosarExpr(var, ioCategory);
  fields.implementation = access;
  fields.type = graphicalType ? getCoderType(graphicalType) : access->getType();
  internalData_.push_back(getZVBDataInterface(std::move(fields)));
  return access;
}

std::shared_ptr<ZVB_CORE::AutosarExpr>
ZVBInterfaceContext::getZVBAutosarMemoryExpr(const ZVBCGVarGroup* group, DescribedVar var, int memoryCategory) {
  ZVB_CORE::TypedRegionPtr data;
  if (group && group->packageAsStruct())
    data = getZVBStructExpr(group, var);
  else
    data = getZVBVariable(var);
  const auto memory = ZVB_CORE::AutosarExpr::createAutosarExpr(
      data->getType(), getMemoryMode(static_cast<AutosarMemoryCategory>(memoryCategory)), data);
  memory->setCodeType(data->getCodeType());
  memory->setInterface(var.codeVar()->name());
  return memory;
}

std::shared_ptr<ZVB_CORE::DynamicRegion> ZVBInterfaceContext::getZVBDynamicRegion(DescribedVar var,
                                                                                  const coder::types::TypePtr& type) {
  if (!var.codeVar() || !CG::TypeTools::containsKind(var.codeVar()->type(), CG::TypeKind::DynamicMatrix))
    return nullptr;
  const auto region = std::make_shared<ZVB_CORE::DynamicRegion>();
  region->setIdentifier(var.codeVar()->name());
  region->setType(type);
  return region;
}

std::shared_ptr<ZVB_CORE::OpaqueRegion>
ZVBInterfaceContext::getZVBOpaqueRegion(DescribedVar var, ZVB_CORE::ModelingElementType kind, int index) {
  if (!var.codeVar())
    return nullptr;
  const CG::Type* type = var.codeVar()->type();
  const auto region = std::make_shared<ZVB_CORE::OpaqueRegion>();
  if (const CG::StructType* structure = CG::StructType::cast(type);
      structure && kind == ZVB_CORE::ModelingElementType::Parameter && pointerFieldDimensions_)
    for (int field = 0; field < structure->numFields(); ++field)
      if (CG::PointerType::isa(structure->fieldType(field)))
        region->getPointerFieldDims()[structure->fieldName(field)] = pointerFieldDimensions_(index, field);
  if (region->getPointerFieldDims().empty() && !hidesItsLayout(type))
    return nullptr;

  region->setIdentifier(var.codeVar()->name());
  region->setElementType(kind);
  region->setIndex(index);
  region->setType(getCoderCodeType(type));
  return opaqueRegions_.emplace_back(region);
}

std::shared_ptr<ZVB_CORE::OpaqueRegion> ZVBInterfaceContext::getZVBOpaqueRegionForTimingInfo(int tid, int serviceType,
                                                                                             TimingRateType mode) {
  const auto region = std::make_shared<ZVB_CORE::OpaqueRegion>();
  region->setIdentifier(fmt::format("timing_{}_{}_{}", tid, serviceType, static_cast<int>(mode)));
  region->setElementType(ZVB_CORE::ModelingElementType::TimingService);
  region->setIndex(tid);
  return opaqueRegions_.emplace_back(region);
}

ZVBInterfaceContext::SerializationFunctions ZVBInterfaceContext::getXILSerializationFunctionDefinitions() const {
  SerializationFunctions functions;
  std::string& inModelCode = context_.isModelReferenceTarget() ? functions.modelReferenceUtilities : functions.target;
  for (const std::shared_ptr<ZVB_CORE::OpaqueRegion>& region : opaqueRegions_) {
    const std::string declarations = fmt::format(
        "void serialize_{0}(void *buffer);\nvoid deserialize_{0}(const void *buffer);\n", region->getIdentifier());
    functions.host += declarations;
    inModelCode += declarations;
  }
  return functions;
}

coder::types::FunctionPrototypePtr ZVBInterfaceContext::getZVBImplementation(const std::string& key) {
  coder::types::FunctionPrototypePtr& prototype = prototypes_[key];
  return prototype ? prototype : prototype = std::make_shared<coder::types::FunctionPrototype>();
}

ZVB_CORE::DataInterfacePtr ZVBInterfaceContext::getZVBDataInterface(DataInterfaceFields fields) const {
  return makeDataInterface<ZVB_CORE::DataInterface>(std::move(fields));
}

ZVB_CORE::DataInterfacePtr ZVBInterfaceContext::getZVBMessageDataInterface(DataInterfaceFields fields,
                                                                           unsigned queueCapacity) const {
  const auto message = makeDataInterface<ZVB_CORE::MessageDataInterface>(std::move(fields));
  message->setQueueCapacity(queueCapacity);
  return message;
}

std::shared_ptr<ZVB_CORE::ReadWriteDataInterface>
ZVBInterfaceContext::getZVBReadWriteDataInterface(DataInterfaceFields fields, std::string sharingInfo,
                                                  ZVB_CORE::DataStoreKind kind) const {
  const auto store = makeDataInterface<ZVB_CORE::ReadWriteDataInterface>(std::move(fields));
  store->setSharingInfo(std::move(sharingInfo));
  store->setDataStoreKind(kind);
  return store;
}

ZVB_CORE::RangePtr ZVBInterfaceContext::getRange(std::string minimum, std::string maximum) const {
  if (minimum.empty() && maximum.empty())
    return nullptr;
  return std::make_shared<ZVB_CORE::Range>(ZVB_CORE::Range{std::move(minimum), std::move(maximum)});
}

ZVB_CORE::VariantInfoPtr ZVBInterfaceContext::getZVBVariantInfo(const VariantConditionTuple& condition,
                                                                const std::function<std::string()>& createUniqueId) {
  if (condition.condition.empty() && condition.codeCompileCondition.empty() && condition.startupCondition.empty())
    return nullptr;
  ZVB_CORE::VariantInfoPtr& info = variantInfos_[{condition.condition, condition.codeCompileCondition,
                                                  condition.startupCondition, condition.isActive}];
  if (info)
    return info;

  info = std::make_shared<ZVB_CORE::VariantInfo>();
  info->setCondition(condition.condition);
  info->setCodeCondition(condition.codeCompileCondition);
  info->setIsActive(condition.isActive);
  info->setStartupCondition(condition.startupCondition);
  info->setPostBuildCondition(condition.postBuildCondition);
  if (createUniqueId)
    info->setUniqueId(createUniqueId());
  return info;
}

void ZVBInterfaceContext::createModelVariable(const CG::Var* var) {
  modelVariable_ = getZVBVariable({var});
  modelData_ = getZVBDataInterface(
      {.graphicalName = var->name(), .implementation = modelVariable_, .type = modelVariable_->getType()});
}

void ZVBInterfaceContext::createZVBTimingForTID(int tid, const TimingRateInfo& rate) {
  timings_[tid] = makeTiming(tid, rate);
}

void ZVBInterfaceContext::setZVBTimingSizeForUnionTID(int tid, int numElements) {
  getZVBTimingForTID(tid)->getUnionElements().resize(numElements);
}

void ZVBInterfaceContext::createZVBTimingForUnionTID(int tid, int elementRateIndex, int position,
                                                     const TimingRateInfo& rate) {
  getZVBTimingForTID(tid)->getUnionElements().at(position) = makeTiming(elementRateIndex, rate);
}

ZVB_CORE::TimingInterfacePtr ZVBInterfaceContext::getTiming(int key, TimingRateType mode) {
  ZVB_CORE::TimingInterfacePtr& timing = timings_[key];
  return timing ? timing : timing = makeTiming(key, {.rateType = mode});
}

ZVB_CORE::TimingInterfacePtr ZVBInterfaceContext::getZVBTimingForTID(int tid) {
  if (tid == kConstantTimingKey)
    return getZVBTimingForConstant();
  return tid < 0 ? getTiming(kOneShotTimingKey, TimingRateType::OneShot) : getTiming(tid, TimingRateType::Periodic);
}

ZVB_CORE::TimingInterfacePtr ZVBInterfaceContext::getZVBTimingForInherited() {
  return getTiming(kInheritedTimingKey, TimingRateType::Inherited);
}

ZVB_CORE::TimingInterfacePtr ZVBInterfaceContext::getZVBTimingForConstant() {
  return getTiming(kConstantTimingKey, TimingRateType::Constant);
}

const VQCG::StructMetadataFcns::BusMetadata* ZVBInterfaceContext::getBusMetadataForDataType(int dataTypeId) const {
  const auto found = busMetadata_.find(dataTypeId);
  return found == busMetadata_.end() ? nullptr : &found->second;
}

void ZVBInterfaceContext::addBusMetadataForDataType(int dataTypeId, VQCG::StructMetadataFcns::BusMetadata metadata) {
  busMetadata_.emplace(dataTypeId, std::move(metadata));
}

std::shared_ptr<VQCG::BusSignalInfo>
ZVBInterfaceContext::getExistingBusSignalInfo(const VqSigHierInfo* hierarchy) const {
  const auto found = busSignalInfos_.find(hierarchy);
  return found == busSignalInfos_.end() ? nullptr : found->second;
}

void ZVBInterfaceContext::addBusSignalInfo(const VqSigHierInfo* hierarchy, std::shared_ptr<VQCG::BusSignalInfo> info) {
  busSignalInfos_.emplace(hierarchy, std::move(info));
}

} // namespace ZVBCG
