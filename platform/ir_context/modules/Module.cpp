/*
 * Answers questions about a module's role and finds its data groups and functions. Failed lookups
 * return null and add no entry, so callers must test the result.
 */
#include "ir_context/modules/Module.h"

#include "ir/Ctx.h"
#include "ir_context/ZVBContext.h"
#include "support/PlatformFeatures.h"

#include <algorithm>

namespace ZVBCG {

ZVBCGModule::ZVBCGModule(ZVBContext& context, Description description)
    : context_(context), description_(std::move(description)),
      scope_(context.getVequorModelScope()->createChild(description_.ownerName)),
      instances_(description_.numInstances) {}

bool ZVBCGModule::isBaseModule() const {
  // The last module in the list counts as a base module too; the list must not be empty when the
  // first comparison fails.
  return this == context_.getBaseSystemModule() || this == context_.getModules().back();
}

bool ZVBCGModule::usesSimplifiedInterface() const {
  return VQFEAT_PluggableInterface.isOn() && isBaseModule() && context_.ModelUsesPluggableInterface();
}

bool ZVBCGModule::isContainedWithinRLS() const {
  // Climbs through all parents, so one reusable library ancestor at any height is enough. The
  // parent links must not form a cycle.
  return isReusableLibrarySubsystem || std::ranges::any_of(parentModules, &ZVBCGModule::isContainedWithinRLS);
}

bool ZVBCGModule::hasFcns() const {
  return rootFcns_ && std::ranges::any_of(rootFcns_->getEntries(), &VQCG::FcnSetEntry::fcn);
}

ZVBCGVarGroup* ZVBCGModule::getDataGroupVarGroup(int coderGroupIdx, int instanceIdx) const {
  const auto found = dataGroups_.find(coderGroupIdx);
  return found == dataGroups_.end() ? nullptr : found->second.at(instanceIdx);
}

void ZVBCGModule::setDataGroupVarGroup(int coderGroupIdx, int instanceIdx, ZVBCGVarGroup* group) {
  // The first group for an index creates one null slot per instance. With three instances, setting
  // slot 1 leaves 0 and 2 null, and index 3 throws.
  dataGroups_.try_emplace(coderGroupIdx, instances_.size()).first->second.at(instanceIdx) = group;
}

VQCG::SystemFcns* SystemFcnsTable::find(const VqFcnCallMgr::VqCallGraphNode* node) const {
  const auto found = byNode.find(node);
  return found == byNode.end() ? nullptr : found->second;
}

VQCG::SystemFcns* SystemFcnsTable::find(const VQBlock* subsystem) const {
  const auto found = byBlock.find(subsystem);
  return found == byBlock.end() ? nullptr : found->second;
}

VQCG::SystemFcns* SystemFcnsTable::find(const VQRootBD* model) const {
  const auto found = byDiagram.find(model);
  return found == byDiagram.end() ? nullptr : found->second;
}

} // namespace ZVBCG
