// Derives the conditions of blocks from their own variant controls and those of their parents.

#include "symbolic/BlockVariants.h"

#include "engine/blocks/SubsystemBlock.h"
#include "support/Checksum.h"
#include "symbolic/VariantCodegenMgr.h"

namespace {

// The condition from the block's own control alone; `getConditionBelow` calls it only where that
// control is not empty.
VQ::VCSymbolicExprId getOwnCondition(const VQBlock* block, VariantActivation activation) {
  VQ::VCService& service = VQ::VCService::getInstance();
  const VariantActivation decidedAt =
      IsStartupVariant(block) ? VariantActivation::Startup : VariantActivation::CodeCompile;
  if (activation != VariantActivation::Any && activation != decidedAt)
    return service.getIdTRUE();
  if (!VQLangBlocksUtil::isDefaultVariant(block))
    return service.parseM(block->getVariant().condition);

  // A default variant applies when no sibling does: beside siblings with `A==1` and `B==2` it gets
  // the negation of `A==1 || B==2`. Default variants, this block among them, and blocks without a
  // control are left out of the union.
  VQ::VCSymbolicExprId anySibling = service.getIdFALSE();
  for (const VQBlock* sibling : block->getGraph()->blocks())
    if (const std::string& control = sibling->getVariant().condition;
        !control.empty() && !VQLangBlocksUtil::isDefaultVariant(sibling))
      anySibling = service.OR(anySibling, service.parseM(control), /*simplifyResult=*/false);
  return service.NOT(anySibling);
}

/// The conditions of `block` and its parents below `top`, outermost first.
VQ::VCSymbolicExprId getConditionBelow(const VQBlock* top, const VQBlock* block, VariantActivation activation) {
  VQ::VCService& service = VQ::VCService::getInstance();
  VQ::VCSymbolicExprId condition = service.getIdTRUE();
  // Each parent goes to the left of what has been gathered, which gives the outermost-first order.
  // `top` itself is not included and must be null or an ancestor of `block`, or the walk would run
  // past the root. A null `block` with a null `top` gives TRUE.
  for (; block != top; block = block->getParent())
    if (!block->getVariant().condition.empty())
      condition = service.AND(getOwnCondition(block, activation), condition);
  return condition;
}

// Keeps the order of the ports and repeats a block that has several of them; a repeat adds nothing
// new to the union of conditions.
std::vector<const VQBlock*> blocksOfPorts(const std::vector<const vqPort*>& ports) {
  std::vector<const VQBlock*> blocks;
  for (const vqPort* port : ports)
    blocks.push_back(port->getBlock());
  return blocks;
}

} // namespace

std::string VQLangBlocksUtil::GetVariantControlForBlock(const VQBlock* block) {
  return block->getVariant().condition;
}

bool VQLangBlocksUtil::isDefaultVariant(const VQBlock* block) {
  return VQ::VariantKeywords::isDefaultVariantKeyword(block->getVariant().condition);
}

// Stops below the nearest nonvirtual parent, whose own condition is thus not part of the result.
VQ::VCSymbolicExprId getConditionWithinSystem(const VQBlock* block, VariantActivation activation) {
  return getConditionBelow(block ? block->getNonVirtualParent() : nullptr, block, activation);
}

VQ::VCSymbolicExprId getNetCondition(const VQBlock* block, VariantActivation activation) {
  return getConditionBelow(nullptr, block, activation);
}

bool IsStartupVariant(const VQBlock* block) {
  return block->getVariant().startup;
}

bool getNetPVCE(const VQBlock* block) {
  // Climbs while everything is active, so only a chain active up to the root ends at null. One
  // inactive parent makes the result false, and a null block counts as active.
  while (block && block->getVariant().active)
    block = block->getParent();
  return block == nullptr;
}

bool IsAlwaysFalseCGVCE(const VQBlock* block) {
  // Compares ids, not meanings: the answer is true only when the service has reduced the condition
  // to the id of FALSE itself.
  return getNetCondition(block, VariantActivation::Any) == VQ::VCService::getInstance().getIdFALSE();
}

void SetVariantConditionOnHiddenBlock(VQBlock* hidden, const VQBlock* served) {
  // A block inside the one it serves has that condition already.
  if (hidden->getParent() != served)
    hidden->setVariant(served->getVariant());
}

BlockEMVCE::BlockEMVCE(const VQBlock* block) : BlockEMVCE(std::vector{block}) {}

BlockEMVCE::BlockEMVCE(const std::vector<const VQBlock*>& blocks) {
  // An empty list keeps the tuple's initial values; the union below would otherwise print FALSE,
  // and `front()` needs an element.
  if (blocks.empty())
    return;
  VQ::VCService& service = VQ::VCService::getInstance();
  // Starts from FALSE, which is neutral in an OR, so blocks under `A` and `B` give `A || B`: the
  // condition under which at least one of them exists.
  const auto printUnion = [&](VariantActivation activation) {
    VQ::VCSymbolicExprId any = service.getIdFALSE();
    for (const VQBlock* block : blocks)
      any = service.OR(any, getNetCondition(block, activation));
    return service.printCExpr(any);
  };
  tuple_.condition = printUnion(VariantActivation::Any);
  tuple_.codeCompileCondition = printUnion(VariantActivation::CodeCompile);
  tuple_.isActive = std::ranges::any_of(blocks, getNetPVCE);
  tuple_.startupCondition = printUnion(VariantActivation::Startup);
  // The post-build condition is derived from the startup condition, so without one there is
  // nothing to derive. The manager is taken from the first block only.
  if (tuple_.startupCondition.empty())
    return;
  if (const VariantCodegenMgr* manager = getVariantCodegenMgr(blocks.front()->getCompBd());
      manager->GetIsAUTOSARVariant())
    tuple_.postBuildCondition = manager->GetPostBuildConditionWithARVariants(tuple_.startupCondition);
}

// The id depends on just these two conditions, so blocks that agree in both share it, whatever
// their active state.
std::string BlockEMVCE::createUniqueId() const {
  constexpr int kIdLength = 12;
  vqChecksumRec digest;
  digest.addDelimited(tuple_.codeCompileCondition);
  digest.addDelimited(tuple_.startupCondition);
  return generateChecksumString(digest.getValueAndReset(), kIdLength);
}

MVCEForPorts::MVCEForPorts(const std::vector<const vqPort*>& ports) : BlockEMVCE(blocksOfPorts(ports)) {}
