/*
 * Gathers the coder data groups of referenced models and names the variable that each model block
 * has for each group. A block is filed by model name, to look up a group's description, and by
 * group name, so that equally named groups of different models share one list, in the order of
 * adding.
 */
#include "cgmodel/coder_groups/ChildCoderGroups.h"

#include "engine/blocks/VQBlock.h"
#include "support/Strings.h"

#include <algorithm>

namespace VQCG {

void ChildCoderGroupMgr::addModelBlock(VQBlock* block, const std::string& modelName,
                                       const std::vector<ChildCoderDataGroup>& groups) {
  // A further block of the same model leaves the first entry in place.
  fGroupsByModel.emplace(modelName, &groups);
  std::string varName = block->getName();
  std::ranges::replace_if(
      varName, [](char c) { return !vq::isIdentifierChar(c); }, '_');
  // A block "Ctrl 1" gives "Ctrl_1_Params" for the group "Params", and "Ctrl_1_self" for a
  // synthesized group "_self", whose name brings its own underscore.
  for (const ChildCoderDataGroup& group : groups)
    fVarsByGroup[group.name].emplace_back(block, group, varName + (group.getSynthesized() ? "" : "_") + group.name);
}

std::string ChildCoderGroupMgr::getChildSelfGroupName(std::string_view modelName) const {
  if (const auto found = fGroupsByModel.find(modelName); found != fGroupsByModel.end())
    for (const ChildCoderDataGroup& group : *found->second)
      if (group.selfCategory)
        return group.name;
  return {};
}

const ChildCoderDataGroup* ChildCoderGroupMgr::getChildCoderGroup(std::string_view modelName,
                                                                  std::string_view groupName) const {
  const auto found = fGroupsByModel.find(modelName);
  if (found == fGroupsByModel.end())
    return nullptr;
  const auto group = std::ranges::find(*found->second, groupName, &ChildCoderDataGroup::name);
  return group == found->second->end() ? nullptr : &*group;
}

const std::vector<ChildCoderGroupVarInfo>& ChildCoderGroupMgr::getVarInfoForGroup(std::string_view groupName) const {
  static const std::vector<ChildCoderGroupVarInfo> none;
  const auto found = fVarsByGroup.find(groupName);
  return found == fVarsByGroup.end() ? none : found->second;
}

} // namespace VQCG
