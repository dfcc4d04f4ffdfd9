// Makes the var group of a kind or of a coder data group for one system, and enters it in the module that owns the
// system's data.
#include "VQCG/var_groups/VarGroupKinds.h"
#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/CoderDataGroup.h"
#include "engine/systems/CallGraphNode.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/modules/Module.h"
#include "support/Assert.h"

#include <optional>

namespace ZVBCG {
namespace {

// Creates a var group for one call-graph node and enters a plain pointer to it in the module
// instance that holds the node's data. Ownership goes to the caller through the returned
// unique_ptr, so the module's entry is good only as long as the caller keeps the group. Both
// GenerateVarGroup overloads construct the group first and then look for its place with
// moduleSlotOf. A node without a place still gets its group, which is then entered nowhere.
struct ModuleSlot {
  ZVBCGModule* module;
  int instanceIdx;
};

/// The module instance that holds a module root's data; none for any other node, or for one whose module is not known.
std::optional<ModuleSlot> moduleSlotOf(const ZVBContext* context, const VqFcnCallMgr::VqCallGraphNode* node,
                                       bool useFirstInstance) {
  if (!node->isModuleRoot())
    return std::nullopt;
  // The module comes from the first instance, so the instances of a reused system share one module
  // and differ only in instanceIdx.
  const int modulIdx = node->getFirstInstance()->getModuleIdx();
  if (!VQ_VERIFY(modulIdx >= 0))
    return std::nullopt;
  ZVBCGModule* module = context->getModule(modulIdx);

  int instanceIdx = 0;
  // A further instance uses its own index, a first instance with a subsystem block uses 0, and a
  // node with neither gets -1, which the range check below rejects. In a module of 3 instances, 0
  // to 2 pass and 3 gives no slot.
  if (!useFirstInstance)
    instanceIdx = node->isFurtherInstance() ? node->getInstanceIdx() : node->getSubsystemBlock() ? 0 : -1;
  if (!VQ_VERIFY_MSG(instanceIdx >= 0 && instanceIdx < module->getNumInstances(),
                     "instanceIdx >= 0 && instanceIdx < module.getNumInstances()"))
    return std::nullopt;
  return ModuleSlot{module, instanceIdx};
}

void propagateToModule(VQCG::VarGroupEnum kind, ZVBCGVarGroup* group, const ZVBContext* context,
                       const VqFcnCallMgr::VqCallGraphNode* node, bool useFirstInstance) {
  const std::optional<ModuleSlot> slot = moduleSlotOf(context, node, useFirstInstance);
  if (!slot)
    return;
  ZVBCGModule::InstanceData& instance = slot->module->instance(slot->instanceIdx);
  switch (kind) {
  case VQCG::tBlockIO:
    // The first group entered keeps the slot. A second one fails the check and stays out of the
    // module, though the caller still receives it.
    if (VQ_VERIFY_MSG(instance.blockIO == nullptr, "module.getBlockIOVarGroup(instanceIdx) == nullptr"))
      instance.blockIO = group;
    return;
  case VQCG::tDWork:
    if (VQ_VERIFY_MSG(instance.dwork == nullptr, "module.getDWorkVarGroup(instanceIdx) == nullptr"))
      instance.dwork = group;
    return;
  case VQCG::tParameters:
    // Unlike the other two, a second parameter group takes the slot.
    VQ_VERIFY_MSG(instance.parameters == nullptr, "module.getParamVarGroup(instanceIdx) == nullptr");
    instance.parameters = group;
    return;
  // The remaining kinds have no slot in the instance data, so their groups are known only to the
  // caller.
  default: return;
  }
}

} // namespace

std::unique_ptr<ZVBCGVarGroup> GenerateVarGroup(VQCG::VarGroupEnum kind, ZVBContext* context, int identifier,
                                                std::string name, const VqFcnCallMgr::VqCallGraphNode* node,
                                                bool useFirstInstance) {
  if (kind == VQCG::tSelf)
    return nullptr;
  VQ_ASSERT_MSG(kind < VQCG::NUM_PREDEFINED_VARGROUPS, "false");

  std::unique_ptr<ZVBCGVarGroup> group = VQCG::makePredefinedVarGroup(
      kind, std::make_unique<VQCG::VarGroupHelper::CallGraphInterface>(node), context, identifier, std::move(name));
  propagateToModule(kind, group.get(), context, node, useFirstInstance);
  return group;
}

std::unique_ptr<ZVBCGVarGroup> GenerateVarGroup(int identifier, std::string name,
                                                const VqFcnCallMgr::VqCallGraphNode* node, ZVBContext* context,
                                                VQCG::CoderDataGroup* coderGroup, bool useFirstInstance,
                                                int coderGroupIdx) {
  auto group = std::make_unique<VQCG::HierarchicalCoderDataGroupVarGroup>(
      std::make_unique<VQCG::VarGroupHelper::CallGraphInterface>(node), context, identifier, std::move(name),
      coderGroup);

  if (const std::optional<ModuleSlot> slot = moduleSlotOf(context, node, useFirstInstance)) {
    // The slot is keyed by both the coder group's index and the instance, so two instances of one
    // system can each enter a group for the same coder group.
    const bool isFree = slot->module->getDataGroupVarGroup(coderGroupIdx, slot->instanceIdx) == nullptr;
    if (VQ_VERIFY_MSG(isFree, "module.getDataGroupVarGroup(static_cast<const int>(coderGroupIdx), instanceIdx) == "
                              "nullptr"))
      slot->module->setDataGroupVarGroup(coderGroupIdx, slot->instanceIdx, group.get());
  }

  const bool isModelRefTarget = context->getCGModel()->getIsModelReferenceTarget();
  // The node that stands for the model depends on the build: the model-reference node in a model
  // reference target, the root node otherwise. A self group on another node, such as the root of a
  // model reference target, is therefore not marked as the model's self.
  const bool isModelNode = isModelRefTarget ? node->isModelRefNode() : node->isRootNode();
  group->setIsModelSelfCoderGroupVarGroup(isModelNode && coderGroup->isSelfGroup());
  return group;
}

} // namespace ZVBCG
