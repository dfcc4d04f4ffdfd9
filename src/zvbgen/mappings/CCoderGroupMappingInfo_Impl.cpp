/*
 * Finds the coder groups of model elements for C code, from the mapping client first and, for
 * defaults, from the configuration set or synthesized groups after that. Individual queries fetch
 * a mapping, resolve turns its storage class into a group name, and finalize has the last word.
 * The NoFilter class does this work, while CCoderGroupMappingInfo_Impl redefines finalize and the
 * default lookup so that custom storage classes can be ignored. For a referenced model under
 * AUTOSAR control, signals, states, data stores and parameters are handed to the classic AUTOSAR
 * information instead, and its answers still pass through finalize.
 */
#include "zvbgen/mappings/CCoderGroupMappingInfo_Impl.h"

#include "VQCG/coder_groups/GroupAttributes.h"
#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/CoderDI.h"
#include "cgmodel/coder_groups/StorageClassInfoIF.h"
#include "clients/dictionary/CoderDictionary.h"
#include "clients/mappings/VqCoderMappingClient.h"
#include "common/Features.h"
#include "engine/blocks/VQBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "ir_context/ZVBContext.h"
#include "support/Assert.h"
#include "vqcg_impl/coder_groups/SynthesizedGroups.h"
#include "zvbgen/mappings/AutosarCoderGroupMappingInfo_Impl.h"

namespace VQCG {
namespace {

using NoFilter = CCoderGroupMappingInfo_Impl_NoFilter;

/// Empty for the categories that the configuration set does not cover.
std::string_view configSetParameterOf(CodeSpecifications::ModelElementType category) {
  using enum CodeSpecifications::ModelElementType;
  switch (category) {
  case Inputs: return "GroupRootInputs";
  case Outputs: return "GroupRootOutputs";
  case Internal: return "GroupInternal";
  case DataTransfer: return "GroupDataTransfer";
  case Parameters: return "GroupParameters";
  case InstanceSpecificParameters: return "GroupInstanceSpecificParameters";
  case SharedLocalDataStores: return "GroupSharedLocalDataStores";
  case ModelData: return "GroupModelData";
  default: return {};
  }
}

std::string configuredGroupName(const VQRootBD* bd, CodeSpecifications::ModelElementType category) {
  // A category without a parameter ends here, so the configuration set is never asked for an empty
  // parameter name.
  const std::string_view parameter = configSetParameterOf(category);
  return parameter.empty() ? "" : getConfigSetDefaultGroupName(bd, parameter);
}

const StorageClassInfoIF* storageClassInfoOf(const VQRootBD* bd) {
  // Null means that no storage class can be recognised as custom, so the callers then filter
  // nothing.
  return bd && bd->getZVBContext() ? bd->getZVBContext()->getStorageClassInfo() : nullptr;
}

} // namespace

// The flag given to the base and the pointer come from the same lookup. This is why the methods
// below dereference the client after testing only fUsesDictionary.
NoFilter::CCoderGroupMappingInfo_Impl_NoFilter(const VQRootBD* bd)
    : CoderGroupMappingInfoBase(bd, VqCoderMappingClient::getValidCMappingClient() != nullptr),
      fCoderMappingClient(VqCoderMappingClient::getValidCMappingClient()) {}

std::string NoFilter::computeDefaultCoderGroupName(ModelElementType category) const {
  using enum CodeSpecifications::ModelElementType;
  // The model data group has a default only when pure ZVB is configured and the target is KVT;
  // both must hold.
  if (category == ModelData && !(fBd->getCompBd()->configForPureZVB() && fBd->getIsKVTTarget()))
    return {};

  std::string name;
  if (fUsesDictionary) {
    // These three categories take the plain dictionary name. They are never renamed to a legacy
    // group and do not touch the model's default-mapping mark.
    const bool canBeLegacy =
        category != DataTransfer && category != InstanceSpecificParameters && category != ModelData;
    name = canBeLegacy ? getDefaultGroupNameFromMapping(category)
                       : getDefaultGroupNameFromDictionaryModelMapping(category);
  }
  // The configuration set is only a fallback, used without a dictionary or when the dictionary
  // names no group.
  return name.empty() ? configuredGroupName(fBd, category) : name;
}

std::string NoFilter::getSynthesizedDefaultName(ModelElementType category) const {
  const CoderDataGroup* group = nullptr;
  if (category == ModelElementType::Inputs)
    group = getSynthesizedRootInportGroup(fBd);
  else if (category == ModelElementType::Outputs)
    group = getSynthesizedRootOutportGroup(fBd);
  else if (category == ModelElementType::ModelData)
    group = getSynthesizedSelfGroup(fBd);
  if (!group)
    return {};
  // The self group is known by the name the user gave it, the port groups by their own name.
  return category == ModelElementType::ModelData ? group->userProvidedName : group->getName();
}

std::string NoFilter::getDefaultGroupNameFromMapping(ModelElementType category) const {
  const std::string name = getDefaultGroupNameFromDictionaryModelMapping(category);
  // Every category sets the mark anew, so the last one to be worked out decides.
  if (CGModel* model = getCastedCGModel(fBd))
    model->setHasDefaultMapping(!name.empty());

  if (name.empty() || !getIsDefaultMappedToLegacyCSC(category))
    return name;
  // The migration concerns legacy classes only, so it is tested after the legacy check. With the
  // feature at 1, "ExportedGlobal" gets its dedicated group name; otherwise it becomes a
  // "LegacyCSC_" name like the rest.
  if (VQFEAT_MigrateExportedGlobal.value() == 1 && name == "ExportedGlobal")
    return getCoderGroupNameforLegacySC(ssZVBStorageType::ExportedGlobal);
  return "LegacyCSC_" + std::string(toString(category));
}

bool NoFilter::getIsDefaultMappedToLegacyCSC(ModelElementType category) const {
  // The lookup is virtual, so in CCoderGroupMappingInfo_Impl this sees the mapping after ignored
  // storage classes have been filtered.
  return isElementTypeMappedToLegacyCSCByUuid(getDefaultGroupPropertiesFromDictionaryModelMapping(category).groupUuid);
}

DefaultMappingData NoFilter::getDefaultGroupPropertiesFromDictionaryModelMapping(ModelElementType category) const {
  if (!fUsesDictionary)
    return {};
  const ElementMapping& mapping = fCoderMappingClient->getModelLevelSettings(category);
  // Unlike the AUTOSAR version, this one fills in the group name, found from the storage class
  // uuid. A mapping without a storage class is looked up with an empty uuid.
  return {mapping.mappedTo, fCoderMappingClient->getGroupNameFromUuid(mapping.storageClass.value_or("")),
          mapping.storageClass, mapping.memorySection, mapping.properties};
}

std::string NoFilter::getDefaultGroupNameFromDictionaryModelMapping(ModelElementType category) const {
  return getDefaultGroupPropertiesFromDictionaryModelMapping(category).groupName;
}

DefaultMappingData
NoFilter::getDefaultGroupPropertiesFromDictionaryModelMappingForCoderDITemp(ModelElementType category) const {
  // The first answer for a category is kept for the life of the object, so the computation below
  // runs once per category.
  if (const auto cached = fDefaultPropertiesCache.find(category); cached != fDefaultPropertiesCache.end())
    return cached->second;
  return fDefaultPropertiesCache[category] = computeDefaultPropertiesForCoderDI(category);
}

DefaultMappingData NoFilter::computeDefaultPropertiesForCoderDI(ModelElementType category) const {
  // The client and the flag are asked afresh, since they may have changed since this object was made.
  DefaultMappingData data;
  const VqCoderMappingClient* client = VqCoderMappingClient::getValidCMappingClient();
  if (client && VQFEAT_DriveCoderGroupBackendFromDictionary.isOn()) {
    const ElementMapping& mapping = client->getModelLevelSettings(category);
    data = {mapping.mappedTo, "", mapping.storageClass, mapping.memorySection, mapping.properties};
  }
  // A uuid can be present only if the branch above ran, so the client is known to be non-null when
  // it is used below.
  if (!data.groupUuid.value_or("").empty()) {
    const StorageClassInfoIF* storageClasses = storageClassInfoOf(fBd);
    // The class is dropped only if ignoring is on, storage class information exists and the class
    // is custom. If any one fails, the mapped group is returned at once.
    if (!isIgnoreCSC(fBd) || !storageClasses || !storageClasses->isCustomStorageClass(*data.groupUuid)) {
      data.groupName = client->getGroupNameFromUuid(*data.groupUuid);
      return data;
    }
    // Clears everything, so that no uuid, memory section or property of the ignored class reaches
    // the fallback result.
    data = {};
  }
  // For targets other than ZDX, a nonzero feature value makes the dictionary the sole source, and
  // the configuration set is not consulted. What is returned may still hold a mapping and
  // properties, but no group name.
  if (!fBd->isZDXTarget() && VQFEAT_DriveCoderGroupBackendFromDictionary.value() != 0)
    return data;

  if (category != ModelElementType::DataTransfer && category != ModelElementType::ModelData) {
    // The configuration set wins over the synthesized group. For Inputs, "GroupRootInputs" is read
    // first, and the synthesized root inport group is tried only if that gives nothing.
    data.groupName = configuredGroupName(fBd, category);
    if (data.groupName.empty())
      data.groupName = getSynthesizedDefaultName(category);
  }
  return data;
}

bool NoFilter::doesModelElemTypePreserveDimensions(ModelElementType category) const {
  // Cached per category, so a stored false is also a final answer.
  if (const auto cached = fPreserveDimensionsCache.find(category); cached != fPreserveDimensionsCache.end())
    return cached->second;
  return fPreserveDimensionsCache[category] = computePreservesDimensions(category);
}

bool NoFilter::computePreservesDimensions(ModelElementType category) const {
  const DefaultMappingData data = getDefaultGroupPropertiesFromDictionaryModelMapping(category);
  // A property set on the mapping decides alone, even when it is off; the storage class entry is
  // asked only if the property is absent.
  if (const std::string* value = findProperty(data.instSpecificProperties, "PreserveDimensions"))
    return isPropertyOn(*value);

  const auto* dictionary = tavrencat::VqCoderDataClient::getInstance();
  if (!dictionary || !data.groupUuid)
    return false;
  const tavrencat::CoderDataReference entry = dictionary->findEntryByUUID(*data.groupUuid);
  // The null test must come first because the entry is dereferenced last. Legacy entries never
  // preserve dimensions by this route.
  return !entry.isNull() && !entry.isLegacy() && entry->preserveDimensions;
}

const CoderGroupMappingInfo* NoFilter::getAutosarMappingInfo() const {
  // Created on first need and then kept; this object owns it. For other targets it stays null,
  // which tells callers to use the C mapping.
  if (!fAutosarMappingInfo && fBd->getZVBAutosarCtrl() && fBd->isModelReferenceTarget())
    fAutosarMappingInfo = std::make_unique<AutosarCoderGroupMappingInfo_Impl>(fBd);
  return fAutosarMappingInfo.get();
}

IndividualMappingData NoFilter::resolve(const ElementMapping& mapping) const {
  // The common end of the dictionary lookups. Passing through finalize here lets the derived class
  // filter them all in one place.
  return finalize({fCoderMappingClient->getGroupNameFromUuid(mapping.storageClass.value_or("")), mapping.storageClass,
                   mapping.memorySection, mapping.properties});
}

IndividualMappingData NoFilter::getIndividualRootInputGroupPropertyFromMapping(const VQBlock* aBlk) const {
  VQ_ASSERT(aBlk != nullptr);
  // An inport's signal is its first output, hence port 0. Root ports are not handed to the AUTOSAR
  // information, unlike the signals of other blocks.
  return fUsesDictionary ? resolve(fCoderMappingClient->getSignalMapping(aBlk, 0)) : IndividualMappingData();
}

IndividualMappingData NoFilter::getIndividualRootOutputGroupPropertyFromMapping(const VQBlock* aBlk) const {
  VQ_ASSERT(aBlk != nullptr);
  return fUsesDictionary ? resolve(fCoderMappingClient->getOutportMapping(aBlk)) : IndividualMappingData();
}

IndividualMappingData NoFilter::getIndividualBlockIOGroupPropertyFromMapping(const VQBlock* aBlk, int oPort) const {
  VQ_ASSERT(aBlk != nullptr && oPort >= 0);
  if (const CoderGroupMappingInfo* autosar = getAutosarMappingInfo())
    return finalize(autosar->getIndividualBlockIOGroupPropertyFromMapping(aBlk, oPort));
  return fUsesDictionary ? resolve(fCoderMappingClient->getSignalMapping(aBlk, oPort)) : IndividualMappingData();
}

IndividualMappingData NoFilter::getIndividualStateGroupPropertyFromMapping(const VQBlock* aBlk, int idw) const {
  VQ_ASSERT(aBlk != nullptr && idw >= 0);
  if (const CoderGroupMappingInfo* autosar = getAutosarMappingInfo())
    return finalize(autosar->getIndividualStateGroupPropertyFromMapping(aBlk, idw));
  // The support test applies only to the C mapping, since the AUTOSAR answer has already been
  // returned.
  if (!fUsesDictionary || !isMappingSupportedDWork(aBlk, idw))
    return {};
  return resolve(fCoderMappingClient->getStateMapping(aBlk, idw));
}

IndividualMappingData NoFilter::getIndividualDSMGroupPropertyFromMapping(const VQBlock* block,
                                                                         const std::optional<std::string>& uuid) const {
  VQ_ASSERT_MSG(uuid || block, "ret.scUuid.has_value() || (aBlk != nullptr)");
  if (const CoderGroupMappingInfo* autosar = getAutosarMappingInfo())
    return finalize(autosar->getIndividualDSMGroupPropertyFromMapping(block, uuid));
  if (!fUsesDictionary)
    return finalize({.scUuid = uuid});

  // Taken as a copy because the storage class may be filled in below. The order of preference is
  // the block's own class, then the caller's uuid, then the mapping of the variable named by the
  // first DWork.
  ElementMapping mapping = fCoderMappingClient->getDataStoreMapping(block);
  if (!mapping.storageClass)
    mapping.storageClass = uuid;
  // No storage class at this point means that no uuid was given either, so the assertion above
  // guarantees a block. The variable's mapping replaces the whole mapping, properties included.
  if (!mapping.storageClass && block->getCompNumDWork() > 0)
    if (const vqid::Variable* variable = fBd->parameters.identity.findVariable(block->getCompDWork(0).identifier))
      mapping = fCoderMappingClient->getSynthesizedLocalDataStoreMapping(variable->uuid);
  return resolve(mapping);
}

IndividualMappingData NoFilter::getIndividualParameterPropertyFromMapping(const std::string& uuid) const {
  VQ_ASSERT_MSG(!uuid.empty(), "!paramUUID.is_nil()");
  if (const CoderGroupMappingInfo* autosar = getAutosarMappingInfo())
    return finalize(autosar->getIndividualParameterPropertyFromMapping(uuid));
  return fUsesDictionary ? resolve(fCoderMappingClient->getParameterMapping(uuid)) : IndividualMappingData();
}

IndividualMappingData
NoFilter::getIndividualParameterPropertyFromMappingForBaseWSVariable(std::string_view variableName) const {
  VQ_ASSERT(!variableName.empty());
  // These variables are identified by name, as no uuid is passed.
  return fUsesDictionary ? resolve(fCoderMappingClient->getBaseWorkspaceVariableMapping(variableName))
                         : IndividualMappingData();
}

std::string NoFilter::getRootInputCoderGroupName(const VQBlock* block) const {
  // The check catches a block of the wrong type before the base class resolves its name.
  VQ_VERIFY_MSG(block->getBlockType() == VQ_INPORT_BLOCK, "aBlk->getBlockType() == BlockType::VQ_INPORT_BLOCK");
  return CoderGroupMappingInfoBase::getRootInputCoderGroupName(block);
}

std::string NoFilter::getRootOutputCoderGroupName(const VQBlock* block) const {
  VQ_VERIFY_MSG(block->getBlockType() == VQ_OUTPORT_BLOCK, "aBlk->getBlockType() == BlockType::VQ_OUTPORT_BLOCK");
  return CoderGroupMappingInfoBase::getRootOutputCoderGroupName(block);
}

std::string NoFilter::getParameterCoderGroupName(std::string_view name) const {
  std::string group;
  if (const vqid::AbstractParameter* parameter = fBd->parameters.identity.findParameter(name)) {
    group = getIndividualParameterPropertyFromMapping(parameter->getUuid()).groupName;
    // The parameter's own group is used only if the mapping gave none, and a default group name
    // there counts as no choice. Both cases, like an unknown parameter, end at the default
    // parameter group.
    if (group.empty() && parameter->getCoderGroup() && !isDefaultGroupName(*parameter->getCoderGroup()))
      group = *parameter->getCoderGroup();
  }
  return group.empty() ? getDefaultParameterCoderGroupName() : group;
}

bool NoFilter::getIsBlockIOMappedToObservableGroup(const VQBlock* block, int port) const {
  if (const CoderGroupMappingInfo* autosar = getAutosarMappingInfo())
    return autosar->getIsBlockIOMappedToObservableGroup(block, port);
  // Having a storage class is what makes a signal observable here, whereas the AUTOSAR branch
  // judges by the kind of memory.
  return getIndividualBlockIOGroupPropertyFromMapping(block, port).scUuid.has_value();
}

bool NoFilter::getIsStateMappedToObservableGroup(const VQBlock* block, int dwork) const {
  if (const CoderGroupMappingInfo* autosar = getAutosarMappingInfo())
    return autosar->getIsStateMappedToObservableGroup(block, dwork);
  // Data stores must be handled before the usage test below, which accepts only discrete states.
  if (block->getBlockType() == VQ_DATA_STORE_MEMORY_BLOCK)
    return getIndividualDSMGroupPropertyFromMapping(block, std::nullopt).scUuid.has_value();
  return block->getCompDWorkUsageFlag(dwork) == DWorkUsage::DState &&
         getIndividualStateGroupPropertyFromMapping(block, dwork).scUuid.has_value();
}

CCoderGroupMappingInfo_Impl::CCoderGroupMappingInfo_Impl(const VQRootBD* bd)
    : CCoderGroupMappingInfo_Impl_NoFilter(bd), fNoFilterInstance(bd), fIgnoreCSC(isIgnoreCSC(bd)),
      fStorageClassInfo(storageClassInfoOf(bd)) {}

bool CCoderGroupMappingInfo_Impl::isIgnored(const std::optional<std::string>& storageClassUuid) const {
  // Without a uuid or without storage class information nothing is ignored, and built-in classes
  // are kept even when the setting is on.
  return fIgnoreCSC && storageClassUuid && fStorageClassInfo &&
         fStorageClassInfo->isCustomStorageClass(*storageClassUuid);
}

// Works on its own copy, so the caller's data is unchanged. Data without an ignored class is
// returned as it came.
IndividualMappingData CCoderGroupMappingInfo_Impl::finalize(IndividualMappingData data) const {
  if (isIgnored(data.scUuid))
    applyIgnoreCSCOnIndividualMappingData(data);
  return data;
}

DefaultMappingData
CCoderGroupMappingInfo_Impl::getDefaultGroupPropertiesFromDictionaryModelMapping(ModelElementType category) const {
  // Starts from the unfiltered answer and then removes an ignored class, so both views stay
  // available.
  DefaultMappingData data = fNoFilterInstance.getDefaultGroupPropertiesFromDictionaryModelMapping(category);
  if (isIgnored(data.groupUuid))
    applyIgnoreCSCOnDefaultMappingData(data);
  return data;
}

bool CCoderGroupMappingInfo_Impl::doesModelElemTypePreserveDimensions(ModelElementType category) const {
  // When custom storage classes are ignored the answer is false for every category, and no lookup
  // is made.
  return !fIgnoreCSC && fNoFilterInstance.doesModelElemTypePreserveDimensions(category);
}

const CoderGroupMappingInfo* getNoFilterInstance(const CoderGroupMappingInfo* info) {
  // Only the filtering class and those derived from it are unwrapped. Any other information, such
  // as the classic AUTOSAR one, is returned as it is, and null gives null.
  const auto* filtering = dynamic_cast<const CCoderGroupMappingInfo_Impl*>(info);
  return filtering ? filtering->getNoFilterInstance() : info;
}

} // namespace VQCG
