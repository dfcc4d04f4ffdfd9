/*
 * Works on a list of selected data stores that ties both phases together. The add step picks the
 * stores from the diagram's work vectors, describes each one and appends the entries in list
 * order, so a store's place in the list is also its place in the component. The implementation
 * step relies on that match to find each entry again, then chooses by storage class, AUTOSAR
 * mapping or coder group how the store is reached in the code. It also writes a template function
 * that lists the stores without built-in external storage.
 */
#include "codedescriptor/data/ZVBDataStoreBuilder.h"

#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/CoderDataGroup.h"
#include "cgmodel/coder_groups/CoderGroupMappingInfo.h"
#include "clients/mappings/VqAutosarClient.h"
#include "codedescriptor/common/ModelElementTypes.h"
#include "codedescriptor/common/TemplateFunctions.h"
#include "codedescriptor/common/ZVBDataInterfaceHelperUtils.h"
#include "engine/blocks/BlockPaths.h"
#include "engine/blocks/VQBlock.h"
#include "engine/rates/RateUtils.h"
#include "engine/systems/CallGraph.h"
#include "ir/Var.h"
#include "ir_context/var_groups/ZVBCGVarGroup.h"
#include "numeric/DataObject.h"
#include "support/Assert.h"

namespace ZVBCG {
namespace {

using AutosarExprMode = ZVB_CORE::AutosarExpr::AutosarExprMode;
using vqcomp::dsm::DataStoreAccess;
using vqcomp::dsm::GlobalDataStoreRecord;
using ZVB_CORE::DataStoreKind;

// The flags are tested in order of precedence: a record marked both global and shared local counts
// as Global, and one with no flag set is Local.
DataStoreKind getDataStoreKind(const vqDWorkRec& memory) {
  if (memory.isGlobalDSM)
    return DataStoreKind::Global;
  if (memory.isSharedLocalDSM)
    return DataStoreKind::SharedLocal;
  return memory.isSharedLocalDSMForSubmodel ? DataStoreKind::SharedLocalForSubmodel : DataStoreKind::Local;
}

// Any name other than the two tested here counts as typed per-instance memory, so an unfamiliar
// name raises no error.
AutosarExprMode getMappedMemoryMode(std::string_view mappingName) {
  if (mappingName == "StaticMemory")
    return AutosarExprMode::StaticMemory;
  return mappingName == "Persistency" ? AutosarExprMode::Persistency : AutosarExprMode::TypedPerInstanceMemory;
}

// The owner and the definition file get the same value. A variable that fails the check keeps the
// files it has.
void setFilesFromNamingRules(ZVB_CORE::Variable* variable, const ZVBCGVarGroup& group) {
  if (!isTypedRegionUndefinedAndNotImported(variable, &group))
    return;
  variable->setDeclarationFile(group.getHeaderFileFromNamingRule());
  variable->setOwner(group.getDefinitionFileFromNamingRule());
  variable->setDefinitionFile(group.getDefinitionFileFromNamingRule());
}

} // namespace

// Selection appends to dataStores_ without clearing it, while the component's list is cleared. So
// this expects a builder whose own list is still empty; otherwise stores would be described twice.
void ZVBDataStoreBuilder::add(ZVB_CORE::ComponentInterface& component) {
  selectDataStores();
  component.getDataStores().clear();
  for (const DataStore& store : dataStores_) {
    const ZVB_CORE::DataInterfacePtr entry = component.getDataStores().emplace_back(describeDataStore(store));
    // The entry is also filed under its block in the code generation model, if there is one at
    // this point.
    if (const VQCG::CGModel* model = rootBD_->getCGModel())
      model->getBlockToCGModelIndexMap()[compBD_.dworkMap[store.recordIndex].block].builderDataStores.push_back(entry);
  }
  // These come last so that the positions of the selected stores, which addImplementation uses as
  // indices, do not shift.
  if (context_.isModelReferenceTarget())
    addHierarchyDataStores(component);
}

void ZVBDataStoreBuilder::selectDataStores() {
  // Names of the global stores that are registered as local to this model. Only a referenced model
  // consults them below.
  std::set<std::string_view> localGlobalNames;
  for (const GlobalDataStoreRecord& record : compBD_.registeredGlobalDSMs)
    if (record.isLocal)
      localGlobalNames.insert(record.name);

  for (int index = 0; index < vq::count(compBD_.dworkMap); ++index) {
    const vqDWorkMap& dwork = compBD_.dworkMap[index];
    if (dwork.block->getBlockType() != VQ_DATA_STORE_MEMORY_BLOCK)
      continue;
    const DataStoreKind kind = getDataStoreKind(dwork.record());
    // A referenced model describes a global store here only if it is registered as local. Records
    // that are not local are handled by addHierarchyDataStores.
    if (kind == DataStoreKind::Global && context_.isModelReferenceTarget() &&
        !localGlobalNames.contains(vqcomp::dsm::GetDataStoreMemoryName(dwork.block)))
      continue;

    const ssZVBStorageType storageClass = GetCoderDIForDWork(dwork.block, dwork.dworkIdx)->filteredStorageClass();
    const bool isAutomatic = storageClass == ssZVBStorageType::Auto || storageClass == ssZVBStorageType::ModelDefault;
    DataStore store{index, getAutosarMappingName(dwork.block)};
    // A store is dropped only if it is local, has automatic storage and has no mapping. For
    // example, a local store with ExportedGlobal is kept, and so is a shared local one with Auto.
    // The mapping test asks whether the optional holds a value, not what the text is.
    if (kind != DataStoreKind::Local || !isAutomatic || store.autosarMapping)
      dataStores_.push_back(std::move(store));
  }
}

// No value means that the store is not mapped: either AUTOSAR is not used, or its coder group is
// unset or "Auto". Otherwise a value is returned even if the client knows no name, and callers
// treat the store as mapped.
std::optional<std::string> ZVBDataStoreBuilder::getAutosarMappingName(const VQBlock* block) const {
  if (!settings_.usesAnyAutosar())
    return std::nullopt;
  if (const std::string group = compBD_.getCoderGroupMappingInfo()->getDSMCoderGroupName(block);
      group.empty() || group == "Auto")
    return std::nullopt;

  const VqAutosarClient& client = *VqAutosarClient::getInstance();
  const std::string& name = client.getDataStoreMapping(block).mappedTo;
  // The search under a model variable is made only when usesAutosar is set; otherwise the client's
  // answer is final.
  if (!name.empty() || !settings_.usesAutosar)
    return name;
  // A store that the engine made for a variable of the model is mapped under that variable.
  const vqid::Variable* variable = rootBD_->parameters.identity.findVariable(block->getCompDWork(0).identifier);
  return variable ? client.getSynthesizedDataStoreMapping(variable->uuid).mappedTo : "";
}

// Depends on usesAutosar alone. With the adaptive platform this is false, and a store is treated
// as AUTOSAR memory only through its mapping.
bool ZVBDataStoreBuilder::isPerInstanceMemory(const vqDWorkMap& dwork) const {
  return settings_.usesAutosar && isDWorkPerInstanceMemory(dwork.block, dwork.dworkIdx);
}

ZVB_CORE::DataInterfacePtr ZVBDataStoreBuilder::describeDataStore(const DataStore& store) const {
  const vqDWorkMap& dwork = compBD_.dworkMap[store.recordIndex];
  const VQBlock* block = dwork.block;
  // Identifier and QID are read from the first instance of the block, whereas type, timing and
  // variant information come from the block itself.
  const VQBlock* firstInstance = gcg_FirstInstanceBlock(block);
  const vqDWorkRec& named = firstInstance->getCompDWork(dwork.dworkIdx);
  const DataStoreKind kind = getDataStoreKind(dwork.record());
  CG::Type* type = getUnflatDWorkType(block, dwork.dworkIdx);

  // The original identifier is preferred, with the current one as fallback. The QID is left blank
  // for a global store.
  DataInterfaceFields fields{.graphicalName =
                                 named.originalIdentifier.empty() ? named.identifier : named.originalIdentifier,
                             .qid = kind == DataStoreKind::Global ? "" : QIDServiceVQ::getQIDFullString(firstInstance),
                             .timing = getTiming(vqstor::BlockGetTrigSigContainerTs(block)),
                             .variantInfo = getVariantInfo(block, interfaceContext_),
                             .type = interfaceContext_.getCoderType(type)};
  // A first implementation as a plain variable, which addImplementation may replace. Mapped stores
  // and per-instance memory go without one until then.
  if (!store.autosarMapping && !isPerInstanceMemory(dwork))
    fields.implementation =
        interfaceContext_.getZVBVariable({cg_var_create(context_.getNonAutoSCVarScope(), type, fields.graphicalName)});
  if (const VqSignal* signal = vqGetSignalObjectFromKrArray(dwork.record().signalObject.get());
      signal && !fields.type->isStructure()) {
    const auto [minimum, maximum] = signal->getRangeUstr();
    fields.range = interfaceContext_.getRange(minimum, maximum);
  }

  // The fields are moved from here, so nothing below may read them.
  const auto entry = interfaceContext_.getZVBReadWriteDataInterface(std::move(fields),
                                                                    vqcomp::dsm::getSharedLocalDSMInfo(block), kind);
  if (vqcomp::dsm::DataStoreHasAnyReader(block))
    entry->setReaders(getAccessTimings(block, DataStoreAccess::Read));
  if (vqcomp::dsm::DataStoreHasAnyWriter(block))
    entry->setWriters(getAccessTimings(block, DataStoreAccess::Write));
  return entry;
}

std::vector<ZVB_CORE::TimingInterfacePtr> ZVBDataStoreBuilder::getAccessTimings(const VQBlock* block,
                                                                                DataStoreAccess access) const {
  // A model that has no rates of its own lists one timing for all accesses but those at events.
  const bool isRateIndependent = !context_.isModelReferenceTarget() && compBD_.isModelTsIndependent();
  // With rates 0.1 and 0.2 and an initialize event in the table, a model that lists every rate
  // gets three timings. If its timing is inherited it gets two: the inherited one and the event.
  const bool listsEveryRate = !settings_.isTimingInherited && !isRateIndependent;

  std::vector<ZVB_CORE::TimingInterfacePtr> timings;
  if (!listsEveryRate)
    timings.push_back(getTiming(settings_.isTimingInherited ? InheritedRate::getInstance()
                                                            : vqstor::BlockGetTrigSigContainerTs(block)));
  // Initialize, reset and terminate events are kept in either case, because the single timing
  // above does not stand for them.
  for (const Rate* rate : vqcomp::dsm::ComputeDataStoreSampleTimeTable(block, access))
    if (listsEveryRate || vqexec::vqstor::util::isInitResetTermEvent(rate))
      timings.push_back(getTiming(rate));
  return timings;
}

/// The global data stores that a referenced model knows only through its hierarchy.
void ZVBDataStoreBuilder::addHierarchyDataStores(ZVB_CORE::ComponentInterface& component) const {
  // A pair of name and QID is taken once. Records (A, q1), (A, q1) and (A, q2) give two entries,
  // and the multimap sorts them by name while keeping both.
  std::set<std::pair<std::string_view, std::string_view>> seen;
  std::multimap<std::string_view, const GlobalDataStoreRecord*> recordsByName;
  for (const GlobalDataStoreRecord& record : compBD_.registeredGlobalDSMs)
    if (!record.isLocal && seen.emplace(record.name, record.qid).second)
      recordsByName.emplace(record.name, &record);

  // These entries carry just a name, a QID and the sharing information. They are not in
  // dataStores_, so addImplementation does not visit them.
  for (const auto& [name, record] : recordsByName)
    component.getDataStores().push_back(interfaceContext_.getZVBReadWriteDataInterface(
        {.graphicalName = record->name, .qid = record->qid}, record->sharingInfo, DataStoreKind::Global));
}

// Must get the component that add filled, with its entries still in the same order, as entries are
// looked up by position.
void ZVBDataStoreBuilder::addImplementation(ZVB_CORE::ComponentInterface& component, std::string& templateText) const {
  IndexPairs unset;
  for (int position = 0; position < vq::count(dataStores_); ++position) {
    const DataStore& store = dataStores_[position];
    const vqDWorkMap& dwork = compBD_.dworkMap[store.recordIndex];
    ZVB_CORE::DataInterface& entry = *component.getDataStores().at(position);
    const ZVB_CORE::CoderDI& storage = *GetCoderDIForDWork(dwork.block, dwork.dworkIdx);
    const bool isShared = !vqcomp::dsm::getSharedLocalDSMInfo(dwork.block).empty();

    // Auto is resolved first, so the test below sees the storage class that takes effect. A store
    // that passes it is finished here and is not listed as unset.
    const ssZVBStorageType storageClass =
        resolveToBuiltInLegacySCForAuto(storage.filteredStorageClass(), dwork.cgVar, context_);
    if (isBuiltinExternalStorage(storageClass)) {
      const ZVB_CORE::TypedRegionPtr variable = getZVBImplementationForStorageClass(
          storageClass, {createUnflatVar(dwork, context_.getNonAutoSCVarScope()), dwork.cgVar}, interfaceContext_,
          {.qualifiers = parseTypeQualifiers(storage.getTypeQualifier())});
      // Only a shared store with exported storage gets its owner and files set here.
      if (storageClass == ssZVBStorageType::ExportedGlobal && isShared)
        setOwnerAndFilesForVariable(storageClass, rootBD_, variable.get());
      entry.setImplementation(variable);
      continue;
    }

    // The template side looks at every other store, whether or not it has an implementation.
    unset.emplace_back(store.recordIndex, position);
    // AUTOSAR memory takes precedence over sharing and the model default. The grouped description
    // may be null and then clears the variable set by describeDataStore; a store that matches
    // neither branch keeps that variable.
    if (isPerInstanceMemory(dwork) || store.autosarMapping)
      entry.setImplementation(describeAutosarMemory(store));
    else if (isShared || storage.isMarkedAsModelDefault())
      entry.setImplementation(describeGroupedDataStore(dwork));
  }
  // Each pair holds the work vector index and the descriptor position: record 7 at position 2 is
  // written as (7, 2). The call is made even when no store was collected.
  appendIndexPairsFunction(templateText, "FcnGetUnsetDSMIdxFromIRInfo", unset);
}

// The variable gets the unflattened type but keeps the name of the generated variable. If none
// exists, the record's identifier is used.
const CG::Var* ZVBDataStoreBuilder::createUnflatVar(const vqDWorkMap& dwork, CG::Scope* scope) const {
  return cg_var_create(scope, getUnflatDWorkType(dwork.block, dwork.dworkIdx),
                       dwork.cgVar ? dwork.cgVar->name() : dwork.record().identifier);
}

// Expects a store that is per-instance memory or has a mapping, which the caller has checked.
// Per-instance memory wins when both apply, and the mapping's name is then not looked at.
ZVB_CORE::TypedRegionPtr ZVBDataStoreBuilder::describeAutosarMemory(const DataStore& store) const {
  const vqDWorkMap& dwork = compBD_.dworkMap[store.recordIndex];
  AutosarExprMode mode = AutosarExprMode::TypedPerInstanceMemory;
  bool needsNVRAMAccess = false;
  if (isPerInstanceMemory(dwork)) {
    if (isDWorkNotArTypedPerInstanceMemory(dwork.block, dwork.dworkIdx))
      mode = AutosarExprMode::CTypedPerInstanceMemory;
    needsNVRAMAccess = dworkNeedsNVRAMAccess(dwork.block, dwork.dworkIdx);
  } else {
    VQ_ASSERT_MSG(store.autosarMapping, "isAutosarMappedDSM");
    mode = getMappedMemoryMode(*store.autosarMapping);
    // Static memory is not checked for NVRAM access, and neither is a store when usesAutosar is
    // off.
    needsNVRAMAccess = settings_.usesAutosar && mode != AutosarExprMode::StaticMemory &&
                       VqAutosarClient::getInstance()->needsNVRAMAccessForDSM(dwork.block);
  }

  const CG::Var* var = createUnflatVar(dwork, context_.getZVBCGGlobalDataScope());
  const auto create = settings_.usesAutosar ? ZVB_CORE::AutosarExpr::createAutosarExpr
                                            : ZVB_CORE::AutosarExpr::createAdaptiveAutosarExpr;
  const auto expression =
      create(interfaceContext_.getCoderType(var->type()), mode, interfaceContext_.getZVBVariable({var}));
  expression->setInterface(var->name());
  expression->setNeedsNVRAMAccess(needsNVRAMAccess);
  return expression;
}

/// Null unless the store lies in a coder data group of the dictionary.
ZVB_CORE::TypedRegionPtr ZVBDataStoreBuilder::describeGroupedDataStore(const vqDWorkMap& dwork) const {
  const ZVBCGVarGroup* group = context_.GetVarGroupForCGVar(dwork.cgVar);
  const VQCG::CoderDataGroup* coderGroup = group ? group->getCoderDataGroup() : nullptr;
  // Also null for a group that stands for a legacy storage class.
  if (!coderGroup || coderGroup->getIsLegacyStorageClass())
    return nullptr;

  const DescribedVar var{createUnflatVar(dwork, context_.getZVBCGGlobalDataScope()), dwork.cgVar};
  // In class code the store is reached through the class, either by a set and get method or as a
  // member with the configured visibility. The struct and file rules further down do not apply
  // then.
  if (context_.classSelf()) {
    const VQCG::CppEncapConfig::DataAccess& access = settings_.config.dataStores;
    return access.hasAccessMethod
               ? interfaceContext_.getZVBClassStructMethodExpr(group, var, "set_SharedDSM", "get_SharedDSM")
               : interfaceContext_.getZVBClassMemberExpr(group, var, access.visibility);
  }

  ZVB_CORE::TypedRegionPtr region;
  if (group->packageAsStruct())
    region = interfaceContext_.getZVBStructExpr(group, var);
  else
    region = getZVBVariableForVarGroup(
        group, interfaceContext_, var,
        {.isConst = coderGroup->isMemorySectionConst, .isVolatile = coderGroup->isMemorySectionVolatile});
  // Naming rules apply to the variable found inside the region, so a struct expression is covered
  // as well as a plain variable.
  setFilesFromNamingRules(ZVB_CORE::findVariable(region).get(), *group);
  return region;
}

} // namespace ZVBCG
