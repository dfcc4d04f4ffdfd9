/*
 * Builds the coder group names of AUTOSAR data, mostly by assembling text from what an element is
 * mapped to and from its properties. A query fetches an element's mapping from the client;
 * signals, states and data stores then go through resolveInternalData, while parameters go through
 * getParameterCoderGroupNameWithMappedTo. Both paths ask shouldIgnoreMapping before they trust the
 * mapping. The client is looked up once, at construction, and may be null, in which case most
 * queries give an empty answer. The adaptive class at the end replaces only the data store queries
 * and recognises a single mapping, Persistency.
 */
#include "zvbgen/mappings/AutosarCoderGroupMappingInfo_Impl.h"

#include "VQCG/coder_groups/GroupAttributes.h"
#include "clients/mappings/VqAutosarClient.h"
#include "common/Features.h"
#include "engine/blocks/VQBlock.h"
#include "engine/diagram/VQRootBD.h"
#include "support/Assert.h"
#include "vqcg_impl/coder_groups/AutosarGroups.h"
#include "vqcg_impl/coder_groups/SynthesizedGroups.h"

#include <boost/algorithm/string/replace.hpp>
#include <boost/lexical_cast.hpp>
#include <boost/uuid/uuid_io.hpp>

namespace VQCG {
namespace {

using autosar::CoderGroupType;
using ClassicInfo = AutosarCoderGroupMappingInfo_Impl;

constexpr std::string_view kPerInstanceMemory = "ArTypedPerInstanceMemory";
constexpr std::string_view kStaticMemory = "StaticMemory";

// Blanks become underscores so that a qualifier of several words stays one unbroken part of the
// group name: "far const" gives "far_const".
std::string withoutBlanks(const std::string& qualifier) {
  return boost::replace_all_copy(qualifier, " ", "_");
}

/// Such as "_M1_CV_far": the address method, the letters of const and volatile, and the qualifier.
std::string internalDataSuffix(const MappingProperties& properties) {
  // The letters are collected in the order of the property list, and a repeated Qualifier or
  // SwAddrMethod overwrites the earlier one.
  std::string method, flags, qualifier;
  for (const MappingProperty& property : properties) {
    if (property.name == "IsConst" && property.value == "true")
      flags += 'C';
    else if (property.name == "IsVolatile" && property.value == "true")
      flags += 'V';
    else if (property.name == "Qualifier")
      qualifier = withoutBlanks(property.value);
    else if (property.name == "SwAddrMethod")
      method = property.value;
  }

  std::string suffix;
  // An empty part is dropped together with its underscore, so IsConst alone gives "_C", and no
  // properties at all give an empty suffix that leaves the base name unchanged.
  for (const std::string& part : {method, flags, qualifier})
    if (!part.empty())
      suffix += "_" + part;
  return suffix;
}

std::string getARParamCoderGroupPrefix(std::string_view mappedTo) {
  using enum CoderGroupType;
  // The mapping is compared with the kind name, but the group name is what is returned. A kind
  // outside these four gives an empty prefix.
  for (const CoderGroupType type : {SharedParameter, ConstantMemory, PerInstanceParameter, PortParameter})
    if (mappedTo == autosarCoderGroupKindName(type))
      return autosarCoderGroupName(type);
  return {};
}

/// Such as "_ARCPTFM1": the kind, T or F for const and for volatile, the qualifier and the address method.
std::string constructCoderGroupName(const ElementMapping& mapping) {
  std::string name = getARParamCoderGroupPrefix(mapping.mappedTo);
  // The fixed order keeps const before volatile whatever the order of the properties. A flag that
  // is absent adds no letter, which differs from a flag set to false: IsConst true and IsVolatile
  // false give "TF", IsConst true alone gives "T".
  for (const char* flag : {"IsConst", "IsVolatile"})
    if (const std::string* value = findProperty(mapping.properties, flag))
      name += *value == "true" ? 'T' : 'F';
  if (const std::string* qualifier = findProperty(mapping.properties, "Qualifier"))
    name += withoutBlanks(*qualifier);
  if (const std::string* method = findProperty(mapping.properties, "SwAddrMethod"))
    name += *method;
  return name;
}

} // namespace

ClassicInfo::AutosarCoderGroupMappingInfo_Impl(const VQRootBD* bd)
    : CoderGroupMappingInfoBase(bd, VqAutosarClient::getInstance() != nullptr),
      fAutosarClient(VqAutosarClient::getInstance()) {}

// The mapping of a referenced model counts only when the client says it is a subcomponent. Without
// a client, a model reference target is therefore ignored, while any other target is not.
bool ClassicInfo::shouldIgnoreMapping() const {
  return fBd->isModelReferenceTarget() && !(fAutosarClient && fAutosarClient->isSubComponent());
}

std::string ClassicInfo::getInternalDataCoderGroupNameWithMappedTo(std::string_view mappedTo,
                                                                   const MappingProperties& properties) const {
  if (shouldIgnoreMapping() || mappedTo.empty())
    return {};

  // The two kinds of target answer this question from different settings: a referenced model from
  // its multi-instance permission, a top model from its code interface packaging.
  const bool isMultiInstance = fBd->isModelReferenceTarget()
                                   ? fBd->getOKToMultiInstanceModelReference()
                                   : fBd->getCodeInterfacePackaging() == CodeInterfacePackaging::Reusable;
  std::string base;
  // Static memory would be shared by all instances, so in a multi-instance model it joins the
  // per-instance group: "StaticMemory" with Reusable packaging gives the ArTypedPIM base, and with
  // other packaging the StaticMemory base. The legacy branch looks at the model's default for
  // internal data, not at this element, and returns without a suffix.
  if (mappedTo == kPerInstanceMemory || (mappedTo == kStaticMemory && isMultiInstance))
    base = autosarCoderGroupName(CoderGroupType::ArTypedPIM);
  else if (mappedTo == kStaticMemory)
    base = autosarCoderGroupName(CoderGroupType::StaticMemory);
  else if (getIsDefaultMappedToLegacyCSC(ModelElementType::Internal))
    return "LegacyCSC_Internal";
  // A mapping that matched no branch leaves the base empty, so without properties the whole name
  // is empty. getDefaultInternalDataName depends on that to reach its fallback.
  return base + internalDataSuffix(properties);
}

std::string ClassicInfo::getParameterCoderGroupNameWithMappedTo(const ElementMapping& mapping) const {
  // The condition covers both tests: an ignored mapping and an explicit "Auto" each give the
  // default parameter group.
  return shouldIgnoreMapping() || mapping.mappedTo == "Auto" ? getDefaultParameterCoderGroupName()
                                                             : constructCoderGroupName(mapping);
}

std::string ClassicInfo::getDefaultInternalDataName() const {
  const DefaultMappingData mapping = getDefaultGroupPropertiesFromDictionaryModelMapping(ModelElementType::Internal);
  // Empty properties are passed, so the default name carries no suffix even if the mapping has
  // properties.
  const std::string name = getInternalDataCoderGroupNameWithMappedTo(mapping.mappedTo, {});
  if (!name.empty() || VQFEAT_ArInternalDataDefaultsCustomization.value() == 0 || !fAutosarClient)
    return name;
  // Reached only when the mapping gave no name, which includes an ignored mapping. The client's
  // setting then chooses between no group, for empty or "Default", and the one InternalDataDefault
  // group.
  const std::string setting = fAutosarClient->getDefaultInternalData();
  return setting.empty() || setting == "Default" ? "" : autosarCoderGroupName(CoderGroupType::InternalDataDefault);
}

std::string ClassicInfo::computeDefaultCoderGroupName(ModelElementType category) const {
  switch (category) {
  case ModelElementType::Internal: return getDefaultInternalDataName();
  case ModelElementType::Outputs:
    // With partial writes on, outputs follow the default group of internal data.
    return VQFEAT_ArPartialWriteForRTE.isOn() ? getDefaultInternalDataCoderGroupName() : "";
  case ModelElementType::ModelData: return getConfigSetDefaultGroupName(fBd, "GroupModelData");
  default: return {};
  }
}

std::string ClassicInfo::getSynthesizedDefaultName(ModelElementType category) const {
  const CoderDataGroup* self = category == ModelElementType::ModelData ? getSynthesizedSelfGroup(fBd) : nullptr;
  return self ? self->userProvidedName : "";
}

// Both tests are needed: the storage class counts only if the element is mapped to "StorageClass"
// at all.
bool ClassicInfo::getIsDefaultMappedToLegacyCSC(ModelElementType category) const {
  const DefaultMappingData mapping = getDefaultGroupPropertiesFromDictionaryModelMapping(category);
  return mapping.mappedTo == "StorageClass" && isElementTypeMappedToLegacyCSCByUuid(mapping.groupUuid);
}

DefaultMappingData ClassicInfo::getDefaultGroupPropertiesFromDictionaryModelMapping(ModelElementType category) const {
  if (!fUsesDictionary)
    return {};
  // The check above also protects this dereference, since the base received its flag from the same
  // client lookup. The group name stays empty because callers derive it from mappedTo.
  const ElementMapping& mapping = fAutosarClient->getModelLevelSettings(category);
  return {mapping.mappedTo, /*groupName=*/"", mapping.storageClass, mapping.memorySection, mapping.properties};
}

DefaultMappingData
ClassicInfo::getDefaultGroupPropertiesFromDictionaryModelMappingForCoderDITemp(ModelElementType category) const {
  return getDefaultGroupPropertiesFromDictionaryModelMapping(category);
}

IndividualMappingData ClassicInfo::resolveInternalData(const ElementMapping& mapping) const {
  return {getInternalDataCoderGroupNameWithMappedTo(mapping.mappedTo, mapping.properties), mapping.storageClass,
          mapping.memorySection, mapping.properties};
}

// Root ports have no individual group here, so the answer is empty for every block.
IndividualMappingData ClassicInfo::getIndividualRootInputGroupPropertyFromMapping(const VQBlock* aBlk) const {
  VQ_ASSERT(aBlk != nullptr);
  return {};
}

IndividualMappingData ClassicInfo::getIndividualRootOutputGroupPropertyFromMapping(const VQBlock* aBlk) const {
  VQ_ASSERT(aBlk != nullptr);
  return {};
}

IndividualMappingData ClassicInfo::getIndividualBlockIOGroupPropertyFromMapping(const VQBlock* aBlk, int oPort) const {
  VQ_ASSERT(aBlk != nullptr && oPort >= 0);
  return fAutosarClient ? resolveInternalData(fAutosarClient->getSignalMapping(aBlk, oPort)) : IndividualMappingData();
}

IndividualMappingData ClassicInfo::getIndividualStateGroupPropertyFromMapping(const VQBlock* aBlk, int idw) const {
  VQ_ASSERT(aBlk != nullptr && idw >= 0);
  return fAutosarClient ? resolveInternalData(fAutosarClient->getStateMapping(aBlk, idw)) : IndividualMappingData();
}

IndividualMappingData
ClassicInfo::getIndividualDSMGroupPropertyFromMapping(const VQBlock* aBlk,
                                                      const std::optional<std::string>& uuid) const {
  VQ_ASSERT(aBlk != nullptr || uuid.has_value());
  // A real block is mapped by itself, and a uuid passed along with it is not used.
  if (aBlk && !aBlk->getGrSynthesizedBlock())
    return fAutosarClient ? resolveInternalData(fAutosarClient->getDataStoreMapping(aBlk)) : IndividualMappingData();

  // The engine synthesized this data store for a variable, and it is the variable that is mapped.
  std::string variableUuid;
  // The round trip through the uuid type rewrites the text in the canonical lower-case form before
  // the lookup. Text that is not a uuid makes lexical_cast throw bad_lexical_cast.
  if (uuid)
    variableUuid = to_string(boost::lexical_cast<boost::uuids::uuid>(*uuid));
  else if (const vqid::Variable* variable = fBd->parameters.identity.findVariable(aBlk->getName()))
    variableUuid = variable->uuid;

  IndividualMappingData data;
  if (fAutosarClient)
    data = resolveInternalData(fAutosarClient->getSynthesizedDataStoreMapping(variableUuid));
  // Replaces the storage class set by resolveInternalData with the caller's uuid, even when that
  // is empty.
  data.scUuid = uuid;
  return data;
}

IndividualMappingData ClassicInfo::getIndividualParameterPropertyFromMapping(const std::string& uuid) const {
  VQ_ASSERT_MSG(!uuid.empty(), "!paramUUID.is_nil()");
  if (!VQ_VERIFY(fAutosarClient != nullptr))
    return {};
  const ElementMapping& mapping = fAutosarClient->getParameterMapping(uuid);
  // Storage class and memory section are left unset; only the name and the properties are
  // reported.
  return {.groupName = getParameterCoderGroupNameWithMappedTo(mapping), .instSpecificProperties = mapping.properties};
}

IndividualMappingData
ClassicInfo::getIndividualParameterPropertyFromMappingForBaseWSVariable(std::string_view variableName) const {
  VQ_ASSERT(!variableName.empty());
  return {};
}

std::string ClassicInfo::getParameterCoderGroupName(std::string_view name) const {
  const vqid::AbstractParameter* parameter = fBd->parameters.identity.findParameter(name);
  return parameter && fAutosarClient
             ? getParameterCoderGroupNameWithMappedTo(fAutosarClient->getParameterMapping(parameter->getUuid()))
             : "";
}

bool ClassicInfo::isObservable(const ElementMapping& mapping) const {
  // Judged by the mapping itself rather than by the resulting group name, so static memory counts
  // whether or not the model is multi-instance.
  return !shouldIgnoreMapping() && (mapping.mappedTo == kPerInstanceMemory || mapping.mappedTo == kStaticMemory);
}

bool ClassicInfo::getIsBlockIOMappedToObservableGroup(const VQBlock* block, int port) const {
  return fAutosarClient && isObservable(fAutosarClient->getSignalMapping(block, port));
}

bool ClassicInfo::getIsStateMappedToObservableGroup(const VQBlock* block, int dwork) const {
  return fAutosarClient && isObservable(fAutosarClient->getStateMapping(block, dwork));
}

std::string AutosarCppCoderGroupMappingInfo_Impl::getDSMCoderGroupName(const VQBlock* block) const {
  // The client is fetched on each call, and it must exist.
  const VqAutosarClient* autosarClient = VqAutosarClient::getInstance();
  VQ_ASSERT(autosarClient);
  const bool isPersistent = autosarClient->getDataStoreMapping(block).mappedTo == "Persistency";
  return isPersistent ? autosarCoderGroupName(CoderGroupType::AdaptivePersistency) : "";
}

IndividualMappingData AutosarCppCoderGroupMappingInfo_Impl::getIndividualDSMGroupPropertyFromMapping(
    const VQBlock* block, const std::optional<std::string>& uuid) const {
  return {.groupName = getDSMCoderGroupName(block), .scUuid = uuid};
}

} // namespace VQCG
