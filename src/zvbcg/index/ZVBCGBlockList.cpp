#include "zvbcg/index/ZVBCGBlockList.h"

#include "engine/blocks/SubsystemBlock.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/systems/bdCompInfo.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"

namespace {

/// Of a block that runs in groups of ports, only the turns of the block as a whole are code. Each periodic event port
/// of a Model block, though, calls a function of its own.
void addTurnsOfBlock(const VQBlock* block, int position, ZVBCGBlockSet& set) {
  if (block->getScheduledPortGroups().empty())
    set.entries.push_back({block, BlockAndPortsInSameTask::kWholeBlock, position});
  const bool hasEventPorts =
      block->getBlockType() == VQ_MODELREF_BLOCK && block->getReferencedModel().showsPeriodicEventPorts;
  for (const int group : block->getScheduledPortGroups())
    if (group < 0 || hasEventPorts)
      set.entries.push_back({block, group, position});
}

ZVBCGBlockSet makeBlockSet(const bdCompInfo* system) {
  ZVBCGBlockSet set;
  set.subsystem = system->getSubsystemBlock();
  set.node = system->getChildCallGraph();
  set.ownerName = set.node->getOwnerName();
  set.isOutputAndUpdateCombined = set.node->getOutputUpdateCombined();
  set.blocks = system->getBlocks();
  for (int position = 0; position < vq::count(set.blocks); ++position)
    addTurnsOfBlock(set.blocks[position], position, set);
  if (!set.subsystem)
    return set;

  set.isOutputCalledInUpdate = set.subsystem->getOutputCalledInUpdate();
  for (VQBlock* outport : system->getGraph()->outportBlocks()) {
    if (outport->isRemoved() || system->positionOf(outport) >= 0)
      continue;
    set.entries.push_back({outport, BlockAndPortsInSameTask::kOutport, vq::count(set.blocks)});
    set.blocks.push_back(outport);
  }
  return set;
}

} // namespace

void ZVBCGBlockList::generateBlockSet(const bdCompInfo* aRootCompInfo) {
  VQ_ASSERT(aRootCompInfo->getSubsystemBlock() == nullptr);
  VQ_ASSERT(mBlkSetVec.size() == size_t(aRootCompInfo->getChildCallGraph()->getSystemIdx() + 1));

  std::size_t sysIdx = 0;
  for (const bdCompInfo* system : vqCGSysList(aRootCompInfo->getCompBD())) {
    if (!IsFirstInstanceSys(system->getSubsystemBlock()))
      continue;
    VQ_ASSERT(mBlkSetVec.size() > sysIdx);
    mBlkSetVec[sysIdx++] = makeBlockSet(system);
  }
  VQ_ASSERT(mBlkSetVec.size() == sysIdx);
}

void ZVBCGBlockList::reset() {
  for (ZVBCGBlockSet& set : mBlkSetVec) {
    set.blocks.clear();
    set.entries.clear();
  }
}

int ZVBCGBlockList::sanityCheck(int numSystemsInIR) const {
  VQ_ASSERT(mBlkSetVec.size() == size_t(numSystemsInIR));
  return numSystemsInIR;
}

void ZVBCGBlockList::hiliteError(const vqsvDiagnosticImpl* diagnostic) const {
  std::vector<const VQBlock*> blocks;
  for (const vqsvDiagnosticImpl::Item& item : diagnostic->items)
    blocks.insert(blocks.end(), item.blocks.begin(), item.blocks.end());
  if (blocks.empty())
    for (const ZVBCGBlockSet& set : mBlkSetVec)
      blocks.insert(blocks.end(), set.blocks.begin(), set.blocks.end());

  for (const VQBlock* block : blocks)
    setGrHiliteAncestors(block, BlockHighlight::Error);
}

ZVBOpaqueSystemCount::ZVBOpaqueSystemCount(const bdCompInfo* aRootCompInfo) : root_(aRootCompInfo) {
  VQ_ASSERT(aRootCompInfo->getSubsystemBlock() == nullptr);
  for (const bdCompInfo* system : vqCGSysList(root_->getCompBD())) {
    if (!IsFirstInstanceSys(system->getSubsystemBlock()))
      continue;
    ++count_;
    for (const VQBlock* blk : system->getBlocks()) {
      VQ_VERIFY(blk->getCompCanEmitIR());
      VQ_VERIFY_MSG(blk->getCompInNetList(), "blk->getBPI()->getCompInNetList()");
      VQ_VERIFY_MSG(!blk->asSubsystem() || !blk->getCompPGTBlockFuncCalledFromIR(),
                    "!(blk->getBPI()->getCompPGTBlockFuncCalledFromIR())");
    }
  }
}

ZVBOpaqueSystemCount::~ZVBOpaqueSystemCount() {
  for (const bdCompInfo* system : vqCGSysList(root_->getCompBD()))
    system->getChildCallGraph()->setOpaqueSystemIdx(std::nullopt);
}

void setGrHiliteAncestors(const VQBlock* block, BlockHighlight highlight) {
  // A highlight is a mark of the editor, not a change to the block.
  for (auto* marked = const_cast<VQBlock*>(block); marked; marked = marked->getParent())
    marked->setGrHighlight(highlight);
}
