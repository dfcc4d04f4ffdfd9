/*
 * Turns the targets' mapping lookups into coder group names and keeps the answers that are costly
 * to repeat. A lookup for a single element yields its own group, or else the default group of its
 * category. Defaults come from two virtual steps of the derived class, the second of which is
 * retried until it gives a name. Both caches are filled from const methods and are not emptied
 * here.
 */
#include "zvbgen/mappings/MappingInfoBase.h"

#include "VQCG/coder_groups/GroupAttributes.h"
#include "common/Features.h"
#include "ir_context/var_groups/ZVBCGVarGroup.h"

namespace VQCG {
namespace {

std::string ownGroupOr(IndividualMappingData mapping, const CoderGroupMappingInfo& info,
                       CodeSpecifications::ModelElementType category) {
  // The mapping is taken by value, so its name can be moved out instead of copied.
  return mapping.groupName.empty() ? info.getDefaultCoderGroupName(category) : std::move(mapping.groupName);
}

} // namespace

CoderGroupMappingInfoBase::CoderGroupMappingInfoBase(const VQRootBD* bd, bool hasClient)
    : CoderGroupMappingInfo(bd), fUsesDictionary(hasClient && VQFEAT_DriveCoderGroupBackendFromDictionary.isOn()) {}

const std::string& CoderGroupMappingInfoBase::getDefaultCoderGroupName(ModelElementType category) const {
  // Map nodes stay in place when others are added, so the returned reference remains valid. A late
  // synthesized name is written into the same string, and a holder of the earlier empty reference
  // then sees it.
  auto cached = fDefaultNames.find(category);
  if (cached == fDefaultNames.end())
    cached = fDefaultNames.emplace(category, computeDefaultCoderGroupName(category)).first;
  if (cached->second.empty())
    cached->second = getSynthesizedDefaultName(category);
  return cached->second;
}

bool CoderGroupMappingInfoBase::getIsPolymorphicGroup(std::string_view name) const {
  if (fPolymorphicGroups.contains(name))
    return true;
  // Only a positive answer is stored below. A negative one is worked out afresh at each call, so a
  // group that becomes polymorphic later is still found.
  if (!(fUsesDictionary && getIsPolymorphicGroup_dictionary(name)) && !getIsPolymorphicGroup_configset(name))
    return false;
  fPolymorphicGroups.emplace(name);
  return true;
}

bool CoderGroupMappingInfoBase::getIsInternalDataCoderGroupVarGroup(const ZVBCG::ZVBCGVarGroup* varGroup) const {
  const CoderDataGroup* group = varGroup ? varGroup->getCoderDataGroup() : nullptr;
  // A legacy storage class group is compared by getName, any other by its userProvidedName. A null
  // variable group, or one without a coder group, gives false.
  return group && (group->getIsLegacyStorageClass() ? group->getName() : group->userProvidedName) ==
                      getDefaultInternalDataCoderGroupName();
}

std::string CoderGroupMappingInfoBase::getRootInputCoderGroupName(const VQBlock* block) const {
  return ownGroupOr(getIndividualRootInputGroupPropertyFromMapping(block), *this, ModelElementType::Inputs);
}

std::string CoderGroupMappingInfoBase::getRootOutputCoderGroupName(const VQBlock* block) const {
  return ownGroupOr(getIndividualRootOutputGroupPropertyFromMapping(block), *this, ModelElementType::Outputs);
}

std::string CoderGroupMappingInfoBase::getBlockIOCoderGroupName(const VQBlock* block, int port) const {
  return ownGroupOr(getIndividualBlockIOGroupPropertyFromMapping(block, port), *this, ModelElementType::Internal);
}

std::string CoderGroupMappingInfoBase::getStateCoderGroupName(const VQBlock* block, int dwork) const {
  return ownGroupOr(getIndividualStateGroupPropertyFromMapping(block, dwork), *this, ModelElementType::Internal);
}

std::string CoderGroupMappingInfoBase::getDSMCoderGroupName(const VQBlock* block) const {
  return ownGroupOr(getIndividualDSMGroupPropertyFromMapping(block), *this, ModelElementType::Internal);
}

} // namespace VQCG
