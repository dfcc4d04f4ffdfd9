// An output that is folded into an expression is computed where it is read, so neither its buffer nor, for a template
// block, those of its sources may be reused in between.
#include "engine/blocks/SubsystemBlock.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/systems/bdCompInfo.h"
#include "ir_context/ZVBContext.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "vqcg_impl/systems/VariantConditions.h"
#include "vqcg_impl/zvbcg/ZVBCGIndex.h"

#include <boost/algorithm/string/replace.hpp>
#include <boost/range/adaptor/reversed.hpp>
#include <fmt/format.h>

namespace {

constexpr int kNoReuseIndex = -1;

void pinBuffersAroundExpressions(const VQBlock* blk) {
  VQ_VERIFY(blk->getCompCanEmitIR());
  if (blk->asSubsystem())
    VQ_VERIFY(gcg_SubsystemNode(blk, nullptr)->getAllBlksEmitIR());

  bool hasExpression = false;
  for (vqPort* output : blk->outputPorts()) {
    if (output->isOutputExpression() || output->isConstOutputExpression() || output->isTrivialOutputExpression()) {
      output->setNotReusable(true);
      hasExpression = true;
    }
  }
  if (!hasExpression)
    return;

  for (vqPort* input : blk->inputPorts()) {
    input->setOverwritable(false);
    if (!blk->getCompPGTBlockFuncCalledFromIR())
      continue;
    if (blk->getBlockType() != VQ_B_FUNCTION_BLOCK)
      input->setNotReusable(true);
    for (const VqeActSrc& source : vqeGetActSrcs(blk, input->getIndex()))
      source.getOutputPort()->setNotReusable(true);
  }
}

void copyReuseMarks(const VQBlock* from, VQBlock* to) {
  to->setBlockIOReuseIndex(from->getBlockIOReuseIndex());
  for (vqPort* output : to->outputPorts())
    output->setNotReusable(from->getOutputPort(output->getIndex())->isNotReusable());
  for (vqPort* input : to->inputPorts()) {
    input->setNotReusable(from->getInputPort(input->getIndex())->isNotReusable());
    input->setOverwritable(from->getInputPort(input->getIndex())->isOverwritable());
  }
}

/// The block's name behind the tag of the nearest system with code around it, whatever the comments show.
std::string shortNameOf(const VQBlock* block) {
  const SubsystemBlock* owner = block->getDrawnParent();
  while (owner && owner->getZVBid() == 0)
    owner = owner->getDrawnParent();
  return getSubsystemZVBIdTag(owner) + "/" + boost::replace_all_copy(block->getName(), "\n", " ");
}

void printBlockNumbers(const VQCompBD* cbd) {
  constexpr std::string_view rule = "----- --------- ----------------------------------\n";
  for (const bdCompInfo* system : boost::adaptors::reverse(vqCGSysList(cbd))) {
    const SubsystemBlock* subsystem = system->getSubsystemBlock();
    vq::console() += fmt::format("{0}                {1}\n{0}", rule, subsystem ? shortNameOf(subsystem) : "<root>");
    for (const VQBlock* block : system->getBlocks())
      vq::console() += fmt::format("{:5} / {:5} - {}\n", system->positionOf(block), block->getBlockIOReuseIndex(),
                                   shortNameOf(block));
  }
}

} // namespace

void vqcomp::CompZVBBockIOReusability(VQCompBD* cbd) {
  const VQRootBD* bd = cbd->getRootBD();
  const bool isInIR = cbd->isCompiledForCodeGen() || cbd->compileSupportsAcceleration();
  if (isInIR)
    VQ_VERIFY_MSG(bd->getZVBContext()->getAllContextInIR(), "bd->getZVBCtx()->getAllContextInIR()");

  for (const bdCompInfo* system : boost::adaptors::reverse(vqCGSysList(cbd))) {
    if (system->getChildCallGraph()->isFurtherInstance())
      continue;
    for (VQBlock* block : system->getBlocks()) {
      block->setBlockIOReuseIndex(kNoReuseIndex);
      if (isInIR)
        pinBuffersAroundExpressions(block);
    }
  }

  for (const bdCompInfo* system : vqCGSysList(cbd))
    if (const VqCallGraphNode* node = system->getChildCallGraph(); node->isFurtherInstance())
      for (VQBlock* block : system->getBlocks())
        copyReuseMarks(GetFirstInstanceBlock(block, node->getFirstInstance()->getCompInfo()), block);

  if (bd->getDisplayBlockIO())
    printBlockNumbers(cbd);
}
