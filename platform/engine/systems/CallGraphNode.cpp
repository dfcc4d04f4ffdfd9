#include "engine/systems/CallGraphNode.h"

#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/ForEach.h"
#include "support/Assert.h"

#include <algorithm>

namespace VqFcnCallMgr {
namespace {

/// The nearest node at or above `node` that `isWanted` accepts; the model's when none below it does.
template <class Predicate>
VqCallGraphNode* nearest(const VqCallGraphNode* node, Predicate isWanted) {
  while (!node->isRootNode() && !std::invoke(isWanted, node))
    node = node->getParent();
  return node->getCompInfo()->getChildCallGraph();
}

bool takesArguments(const VqCallGraphNode* node) {
  const SubsystemBlock* block = node->getSubsystemBlock();
  return node->isReusedFcn() ||
         (!node->isInlined() && (block->getOptimizedInterface() || block->GetIsVequorFunctionBlock()));
}

} // namespace

VqCallGraphNode::VqCallGraphNode(bdCompInfo& system, VqCallGraphNode* parent) : system_(&system), parent_(parent) {
  if (parent) {
    parent->children_.push_back(this);
    callers_ = {parent};
  }
}

SubsystemBlock* VqCallGraphNode::getSubsystemBlock() const {
  return system_->getSubsystemBlock();
}

VQCompBD* VqCallGraphNode::getCompBD() const {
  return system_->getCompBD();
}

VQRootBD* VqCallGraphNode::getRootBD() const {
  return system_->getRootBD();
}

std::string VqCallGraphNode::getOwnerName() const {
  return isRootNode() ? getRootBD()->getName() : getSubsystemBlock()->getName();
}

int VqCallGraphNode::getId() const {
  return system_->getSystemNumber();
}

bool VqCallGraphNode::isModelRefNode() const {
  return !isRootNode() && getSubsystemBlock() == getCompBD()->getHiddenRootSubsystem();
}

bool VqCallGraphNode::isChildOfNode(const VqCallGraphNode* ancestor) const {
  return getId() >= ancestor->lowestNumberBelow_ && getId() <= ancestor->getId();
}

VqCallGraphNode* VqCallGraphNode::getImmediateDominator() const {
  VqCallGraphNode* dominator = parent_;
  for (const VqCallGraphNode* caller : callers_)
    dominator = VQCallGraph::getLowestCommonParent(dominator, caller);
  return dominator;
}

std::vector<VqCallGraphNode*> VqCallGraphNode::getPathsToCommonParent() const {
  const VqCallGraphNode* dominator = getImmediateDominator();
  std::vector<VqCallGraphNode*> nodes;
  if (callers_.size() > 1)
    for (VqCallGraphNode* node : callers_)
      for (; node != dominator; node = node->parent_)
        nodes.push_back(node);
  return nodes;
}

void VqCallGraphNode::setSystemIdx(int index) {
  systemIdx_ = index;
  instanceIdx_ = 0;
  firstInstance_ = this;
  furtherInstances_.clear();
}

void VqCallGraphNode::addInstance(VqCallGraphNode* instance) {
  VQ_ASSERT(!isFurtherInstance() && instance != this);
  instance->setSystemIdx(-1);
  furtherInstances_.push_back(instance);
  instance->firstInstance_ = this;
  instance->instanceIdx_ = vq::count(furtherInstances_);
}

std::vector<VqCallGraphNode*> VqCallGraphNode::getAllInstances() const {
  std::vector<VqCallGraphNode*> instances{firstInstance_};
  std::ranges::copy(firstInstance_->furtherInstances_, std::back_inserter(instances));
  return instances;
}

VqCallGraphNode* VqCallGraphNode::getNonInlinedNode() const {
  return nearest(this, std::not_fn(&VqCallGraphNode::isInlined));
}

VqCallGraphNode* VqCallGraphNode::getEnclosingReusedFcn() const {
  return nearest(this, &VqCallGraphNode::isReusedFcn);
}

VqCallGraphNode* VqCallGraphNode::getHStructCGNode() const {
  return nearest(this, &VqCallGraphNode::hasOwnDataScope);
}

bool VqCallGraphNode::hasOwnDataScope() const {
  return isRootNode() || isReusedFcn() || isModelRefNode() || getSubsystemBlock()->getTreatAsStandalone() ||
         VQImplicitIterSSUtil::IsHiddenCoreSS(getSubsystemBlock());
}

VqCallGraphNode* VqCallGraphNode::getCanIOParent() const {
  return nearest(this, takesArguments);
}

bool VqCallGraphNode::isModuleRoot() const {
  return isRootNode() || !isInlined() || isScopedSystem() || isInlinedModuleRoot() || hasOwnDataScope();
}

VqCallGraphNode* VqCallGraphNode::getParentModuleRootNode() const {
  return nearest(this, &VqCallGraphNode::isModuleRoot);
}

VqCallGraphNode* VqCallGraphNode::getBaseCallGraphNode() const {
  return nearest(this, &VqCallGraphNode::isModelRefNode);
}

VqCallGraphNode* VqCallGraphNode::getStandaloneParent() const {
  VqCallGraphNode* node = nearest(this, [](auto* n) { return n->getSubsystemBlock()->getTreatAsStandalone(); });
  return node->isRootNode() ? nullptr : node;
}

SubsystemBlock* VqCallGraphNode::getVequorFunctionBlock() const {
  return nearest(this, [](auto* n) { return n->getSubsystemBlock()->GetIsVequorFunctionBlock(); })->getSubsystemBlock();
}

bool VqCallGraphNode::getPathToReusedHstructCrossesNoArgFcnBound() const {
  const VqCallGraphNode* owner = getHStructCGNode();
  if (owner->isRootNode() || !owner->isReusedFcn())
    return false;
  for (const VqCallGraphNode* node = this; node != owner; node = node->parent_)
    if (!node->isInlined())
      return true;
  return false;
}

bool VqCallGraphNode::containsNonreusedFcn() const {
  return std::ranges::any_of(children_, [](const VqCallGraphNode* child) {
    return child->getZVBSystemCode() == ZVBSYS_NONREUSED_FCN || (child->isInlined() && child->containsNonreusedFcn());
  });
}

bool VqCallGraphNode::isForEach() const {
  return VQImplicitIterSSUtil::IsForEachSS(getSubsystemBlock());
}

bool VqCallGraphNode::isOrHasInstanceInsideForEachSS() const {
  const auto isInside = [](const VqCallGraphNode* node) {
    return !nearest(node, &VqCallGraphNode::isForEach)->isRootNode();
  };
  return isInside(firstInstance_) || std::ranges::any_of(firstInstance_->furtherInstances_, isInside);
}

FileNameNode* VqCallGraphNode::getFileNameNodeUsedForCodeGen() const {
  return nearest(firstInstance_, &VqCallGraphNode::getFileNameNode)->getFileNameNode();
}

} // namespace VqFcnCallMgr
