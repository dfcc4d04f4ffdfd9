#include "vqcg_impl/zvbcg/SubsysPluggableInterfaceManager.h"

#include "clients/shared_code/CodeContexts.h"
#include "common/Features.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/systems/ForEach.h"
#include "ir_context/ZVBContext.h"
#include "support/Assert.h"
#include "symbolic/VCService.h"
#include "vqcg_impl/rls/RLSUtilities.h"

#include <algorithm>

namespace VQCG {
namespace {

constexpr int kPluggableSubsystemsLevel = 2;

/// The code of such a subsystem is shared between models, so its interface cannot depend on this one.
bool belongsToLibrary(const VQBlock* blk) {
  return VQ_VERIFY(blk != nullptr) && (!blk->getReferenceBlock().empty() || rls::RLSUtilities::isCodeContextCUT(blk));
}

bool sharesCodeWithLibrary(const SubsystemBlock* subsystem, const VqCallGraphNode* node) {
  if (belongsToLibrary(subsystem))
    return true;
  if (node->isReusedFcn())
    return std::ranges::any_of(node->getAllInstances(), belongsToLibrary, &VqCallGraphNode::getSubsystemBlock);
  if (!VQImplicitIterSSUtil::IsHiddenCoreSS(subsystem))
    return false;
  const SubsystemBlock* parentSS = subsystem->getGraph()->GraphGetOwner();
  VQ_VERIFY(VQImplicitIterSSUtil::IsForEachSS(parentSS));
  return belongsToLibrary(parentSS);
}

bool isVariantChoice(const SubsystemBlock* subsystem) {
  VQ::VCService& conditions = VQ::VCService::getInstance();
  return subsystem->IsVariantSubsystem() ||
         conditions.getRelativeCondIdx(static_cast<const VQBlock*>(subsystem)) != conditions.getIdTRUE();
}

bool isReusedFunctionOfChart(const SubsystemBlock* subsystem, const VqCallGraphNode* node) {
  if (subsystem->getSubsystemType() != SubsystemType::FunctionCall || !node->isReusedFcn())
    return false;
  const SubsystemBlock* owner = node->getParent()->getSubsystemBlock();
  return owner && owner->IsLumetraChart();
}

} // namespace

SubsysPluggableInterfaceManager::SubsysPluggableInterfaceManager(const ZVBCG::ZVBContext* ctx)
    : ctx_(ctx), root_(ctx->getRootBlockDiagram()) {}

bool SubsysPluggableInterfaceManager::SubsysUsesPluggableInterface() const {
  if (VQFEAT_PluggableInterface.value() < kPluggableSubsystemsLevel)
    return false;
  if (VQHOOK_IgnoreICMConstraints.isOn())
    return true;
  if (root_->getZVBAutosarCtrl() && !root_->isModelReferenceTarget())
    return false;
  return ctx_->ModelUsesPluggableInterface() || (ctx_->getSelfVarGroup() && root_->getIsCPPClassGenMode());
}

bool SubsysPluggableInterfaceManager::SubsysUsesPluggableInterface(const VQBlock* blk) {
  if (!VQ_VERIFY(blk != nullptr && blk->getBlockType() == VQ_SUBSYSTEM_BLOCK))
    return false;
  if (const auto found = answers_.find(blk); found != answers_.end())
    return found->second;
  const bool answer = decide(blk->asSubsystem());
  return answers_[blk] = answer;
}

bool SubsysPluggableInterfaceManager::decide(const SubsystemBlock* subsystem) {
  if (!SubsysUsesPluggableInterface())
    return false;
  const VqCallGraphNode* node = gcg_SubsystemNode(subsystem, root_);
  if (sharesCodeWithLibrary(subsystem, node) || isReusedFunctionOfChart(subsystem, node))
    return false;
  if (isVariantChoice(subsystem) && (node->isReusedFcn() || ctx_->classSelf()))
    return false;

  // The parent's answer covers all that lies above it.
  const VqCallGraphNode* parent = node->getParent()->getFirstInstance();
  return !parent->getSubsystemBlock() || parent->isModelRefNode() ||
         SubsysUsesPluggableInterface(parent->getSubsystemBlock());
}

} // namespace VQCG
