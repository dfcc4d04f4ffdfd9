#include "engine/systems/CallGraphNode.h"

#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/ForEach.h"
#include "support/Assert.h"

#include <algorithm>
#include <set>

namespace VqFcnCallMgr {
namespace {

/// The nearest node at or above `node` that `isWanted` accepts; the model's when none below it does.
template <class Predicate>
VqCallGraphNode* nearest(const VqCallGraphNode* node, Predicate isWanted) {
  while (!node->isRootNode() && !std::invoke(isWanted, node))
    node = node->getParent();
  return node->getCompInfo()->getChildCallGraph();
}

/// The dominators of a node, from the node itself up to the model.
std::vector<const VqCallGraphNode*> dominatorsOf(const VqCallGraphNode* node) {
  std::vector<const VqCallGraphNode*> chain;
  for (; node; node = node->getImmediateDominator())
    chain.push_back(node);
  return chain;
}

/// The nearest node that dominates every one of `nodes`, each dominating itself; null for none.
VqCallGraphNode* nearestCommonDominator(const std::vector<VqCallGraphNode*>& nodes) {
  if (nodes.empty())
    return nullptr;
  std::vector<const VqCallGraphNode*> common = dominatorsOf(nodes.front());
  for (const VqCallGraphNode* node : nodes) {
    // The shared dominators are a tail of each chain, and the model ends all of them.
    const std::set<const VqCallGraphNode*> dominators(common.begin(), common.end());
    const VqCallGraphNode* meeting = node;
    while (!dominators.contains(meeting))
      meeting = meeting->getImmediateDominator();
    common.erase(common.begin(), std::ranges::find(common, meeting));
  }
  return common.front()->getCompInfo()->getChildCallGraph();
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

void VqCallGraphNode::setCallers(std::vector<VqCallGraphNode*> callers) {
  VQ_ASSERT_MSG(!immediateDominator_, "the callers are set before the dominators are asked for");
  callers_ = std::move(callers);
}

VqCallGraphNode* VqCallGraphNode::getImmediateDominator() const {
  if (!immediateDominator_) {
    VQ_ASSERT_MSG(!isFindingDominator_, "calls form no cycle");
    isFindingDominator_ = true;
    immediateDominator_ = nearestCommonDominator(callers_);
    isFindingDominator_ = false;
  }
  return *immediateDominator_;
}

std::vector<VqCallGraphNode*> VqCallGraphNode::getPathsToCommonParent() const {
  const VqCallGraphNode* dominator = getImmediateDominator();
  std::vector<VqCallGraphNode*> nodes;
  std::set<const VqCallGraphNode*> seen{dominator};
  const auto visit = [&](VqCallGraphNode* node) {
    if (seen.insert(node).second)
      nodes.push_back(node);
  };
  std::ranges::for_each(callers_, visit);
  // Every chain from a caller upwards meets the dominator, so the walk stays below it.
  for (std::size_t next = 0; next < nodes.size(); ++next)
    std::ranges::for_each(nodes[next]->callers_, visit);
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
