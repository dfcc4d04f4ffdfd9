/*
 * Registers coder data groups, finds them again by name, UUID or index, and checks whether data
 * suits them. Each group is owned by the slot for its registered name and implementation; the
 * other containers hold plain pointers to the same objects, so they are valid only while the
 * manager lives. Registration settles the unique name, the polymorphic flags and the index, and
 * later lookups rely on these. The checks keep no results: they read a group's settings and return
 * a diagnostic or null.
 */
#include "cgmodel/coder_groups/CoderGroupManager.h"

#include "support/Diagnostics.h"

#include <algorithm>

namespace VQCG {
namespace {

constexpr auto kSingle = static_cast<std::size_t>(CoderGroupImplementation::SingleInstance);
constexpr auto kMulti = static_cast<std::size_t>(CoderGroupImplementation::MultiInstance);

/// The generator's own groups and those of legacy classes are right by construction.
bool isUserDefined(const CoderDataGroup& group) {
  return !group.getSynthesized() && !group.getIsLegacyStorageClass();
}

} // namespace

// Data counts as shared if any one of the four flags is set. Since dataInstantiation starts as
// PerInstance, a user-defined group left at that default is reported as soon as a global parameter
// joins it.
vqsvDiagnosticImpl* CoderGroupErrorHandler::checkElement(const CoderDataGroup& group, bool isGlobalDataStore,
                                                         bool isSharedLocalDataStore, bool isPublicParameter,
                                                         bool isGlobalParameter) const {
  const bool isShared = isGlobalDataStore || isSharedLocalDataStore || isPublicParameter || isGlobalParameter;
  if (!isShared || !isUserDefined(group) || !group.isInstanceSpecific())
    return nullptr;
  return vqsvCreateDiagnostic(Vequor::Data::CoderGroupSharedDataInstanceSpecific(group.userProvidedName));
}

// Only an explicit Dynamic setting conflicts with a const memory section; Auto passes.
vqsvDiagnosticImpl* CoderGroupErrorHandler::checkGroup(const CoderDataGroup& group) const {
  if (!isUserDefined(group) || !group.isMemorySectionConst || group.dataInit != DataInit::Dynamic)
    return nullptr;
  return vqsvCreateDiagnostic(Vequor::Data::CoderGroupConstDynamicInit(group.userProvidedName));
}

vqsvDiagnosticImpl* CoderGroupErrorHandler::checkInternalData(const CoderDataGroup& group, bool isGlobalDataStore,
                                                              bool isSharedLocalDataStore, bool hasExportedSymbolicDims,
                                                              std::string_view defaultInternalDataGroup) const {
  if (!isUserDefined(group) || !hasExportedSymbolicDims || group.dataInit != DataInit::Static)
    return nullptr;
  // This affects only the wording of the message: the default mapping is named when the datum is
  // no data store and the group is the default one for internal data.
  const bool isDefault =
      !isGlobalDataStore && !isSharedLocalDataStore && group.userProvidedName == defaultInternalDataGroup;
  return vqsvCreateDiagnostic(Vequor::Data::CoderGroupInternalDataWithSymbDim(
      group.userProvidedName, isDefault ? "default mapping of internal data" : "mapping of the signal or data store"));
}

vqsvDiagnosticImpl* CoderGroupErrorHandler::checkContents(const CoderDataGroup& group, GroupContains contents) const {
  if (!isUserDefined(group) || !group.isMemorySectionConst || contents != GroupContains::Mixed)
    return nullptr;
  return vqsvCreateDiagnostic(Vequor::Data::CoderGroupConstWithSignals(group.userProvidedName));
}

// Two empty names would compare equal, so the empty test keeps unmapped inputs and outputs from
// counting as a shared group.
vqsvDiagnosticImpl* CoderGroupErrorHandler::checkModelRefRootIO(std::string_view inputsGroup,
                                                                std::string_view outputsGroup, bool isCodeTarget,
                                                                bool areInputsStructured,
                                                                bool areOutputsStructured) const {
  // The parent owns the inputs and the referenced model the outputs, so one structure cannot hold both.
  if (!isCodeTarget || inputsGroup.empty() || inputsGroup != outputsGroup || !areInputsStructured ||
      !areOutputsStructured)
    return nullptr;
  return vqsvCreateDiagnostic(Vequor::Data::CoderGroupSharedByModelRefRootIO(inputsGroup));
}

CoderDataGroup* CoderGroupManager::addCoderDataGroup(std::unique_ptr<CoderDataGroup> group,
                                                     CoderGroupImplementation implementation, std::string_view uuid) {
  // The key is the name before any suffix, so both variants of a polymorphic group share one
  // entry. This must precede the renaming below.
  Variants& variants = fGroups[group->fName];
  std::unique_ptr<CoderDataGroup>& slot = variants[static_cast<std::size_t>(implementation)];
  // On a duplicate, the group passed in is destroyed on return and its UUID is not recorded, so
  // callers must go on with the returned pointer.
  if (slot)
    return slot.get();
  slot = std::move(group);

  if (implementation == CoderGroupImplementation::MultiInstance)
    slot->fName += "_MultiInstance";
  // Underscores are appended until the name is free. If a group "Data_MultiInstance" already
  // exists, the multi-instance variant of "Data" becomes "Data_MultiInstance_".
  while (!fByUniqueName.emplace(slot->fName, slot.get()).second)
    slot->fName += '_';
  if (!uuid.empty())
    fByUuid.emplace(uuid, slot.get());
  // Whichever variant arrives second sets the flag on both; a model-based group of the same name
  // does not count.
  if (variants[kSingle] && variants[kMulti])
    variants[kSingle]->fIsPolymorphic = variants[kMulti]->fIsPolymorphic = true;
  if (slot->isSelfGroup() && !fSelfGroup)
    fSelfGroup = slot.get();

  // The index is read before the append, so it equals the group's position in fOrder.
  slot->fGroupIndex = getNumCoderDataGroups();
  return fOrder.emplace_back(slot.get());
}

int CoderGroupManager::getNumNonLegacyCoderDataGroups() const {
  return static_cast<int>(std::ranges::count(fOrder, false, &CoderDataGroup::getIsLegacyStorageClass));
}

// Registered names take precedence over unique names. For "Data_MultiInstance", known only as a
// unique name, a model-based request returns that very variant, while a SingleInstance request
// goes back through the user-provided name "Data" to its single-instance variant.
CoderDataGroup* CoderGroupManager::getCoderDataGroup(std::string_view name,
                                                     CoderGroupImplementation implementation) const {
  const bool isModelBased = implementation == CoderGroupImplementation::ModelBased;
  const auto found = fGroups.find(name);
  if (found == fGroups.end()) {
    const auto variant = fByUniqueName.find(name);
    if (variant == fByUniqueName.end())
      return nullptr;
    return isModelBased ? variant->second : getCoderDataGroup(variant->second->userProvidedName, implementation);
  }

  const Variants& variants = found->second;
  CoderDataGroup* exact = variants[static_cast<std::size_t>(implementation)].get();
  if (exact || !isModelBased)
    return exact;
  // The repeated call asks for a specific variant, so it ends at the exact match above and cannot
  // recurse again.
  if (variants[kSingle] && variants[kMulti])
    return getCoderDataGroup(name, CoderDataGroup::getModelLevelImplementationForCoderGroup(variants[kSingle]->fModel));
  // With just one variant registered, that one is returned whatever the model's own instancing.
  return (variants[kSingle] ? variants[kSingle] : variants[kMulti]).get();
}

// An unknown name gives false. For a name with both variants either would do, as they carry the
// same flag.
bool CoderGroupManager::getIsGroupPolymorphic(std::string_view name) const {
  const CoderDataGroup* group = getCoderDataGroup(name);
  return group && group->isPolymorphic();
}

std::string CoderGroupManager::getCoderGroupUserProvidedNameByUUID(std::string_view uuid) const {
  const auto found = fByUuid.find(uuid);
  return found == fByUuid.end() ? "" : found->second->userProvidedName;
}

} // namespace VQCG
