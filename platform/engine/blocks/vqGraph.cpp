/*
 * Keeps one level's blocks in an ordered list, with side vectors for the port blocks, and derives
 * the drawn, compiled and running views from that list on request. Adding a block stores its
 * position in the list, and later moves and removal work through that position without a search.
 * Operations that change the list also raise the diagram's edit count, so that answers cached
 * against the old count are computed again.
 */
#include "engine/blocks/vqGraph.h"

#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "support/Assert.h"

bool vqGraph::isRoot() const {
  return !subsystem_->getGraph();
}

VQRootBD* vqGraph::getBlockDiagram() const {
  return subsystem_->getGrBlockDiagram();
}

std::vector<VQBlock*> vqGraph::graphicalBlocks() const {
  std::vector<VQBlock*> blocks;
  for (VQBlock* block : blocks_) {
    if (!block->getGrSynthesizedBlock())
      blocks.push_back(block);
    else if (block->getGrSynthesizedBlockReason() == VQ_SYNT_BLK_REASON_WRAPPER && block->asSubsystem())
      std::ranges::copy(block->asSubsystem()->get_subsystem_graph()->graphicalBlocks(), std::back_inserter(blocks));
  }
  return blocks;
}

void vqGraph::appendCompiledBlocks(std::vector<VQBlock*>& blocks, bool withPortBlocks) const {
  for (VQBlock* block : blocks_) {
    // The contents take the subsystem's place in the order. Below the outermost level, a block
    // with a port index is dropped only if it is virtual.
    if (block->asSubsystem() && block->getGrVirtualBlock())
      block->asSubsystem()->get_subsystem_graph()->appendCompiledBlocks(blocks, /*withPortBlocks=*/false);
    else if (withPortBlocks || block->getPortIndex() < 0 || !block->getGrVirtualBlock())
      blocks.push_back(block);
  }
}

std::vector<VQBlock*> vqGraph::compiledBlocks() const {
  std::vector<VQBlock*> blocks;
  appendCompiledBlocks(blocks, /*withPortBlocks=*/true);
  return blocks;
}

std::vector<VQBlock*> vqGraph::sortedBlocks() const {
  std::vector<VQBlock*> blocks = compiledBlocks();
  std::erase_if(blocks, std::mem_fn(&VQBlock::isVirtualOrRemoved));
  return blocks;
}

void vqGraph::forEachBlock(const std::function<void(VQBlock*)>& visit) const {
  for (VQBlock* block : blocks_) {
    // The loop steps on from this block after the visit, so `visit` may insert blocks but must not
    // remove or take the one it is given.
    visit(block);
    if (const SubsystemBlock* subsystem = block->asSubsystem())
      subsystem->get_subsystem_graph()->forEachBlock(visit);
  }
}

VQBlock* vqGraph::getInportBlock(int index) const {
  VQ_ASSERT(index >= 0 && index < getNumDataInputPorts());
  return inports_[index];
}

VQBlock* vqGraph::getOutportBlock(int index) const {
  VQ_ASSERT(index >= 0 && index < getNumDataOutputPorts());
  return outports_[index];
}

std::vector<VQBlock*>* vqGraph::portBlocksLike(const VQBlock& block) {
  switch (block.getBlockType()) {
  case VQ_INPORT_BLOCK: return &inports_;
  case VQ_OUTPORT_BLOCK: return &outports_;
  case VQ_INPORT_SHADOW_BLOCK: return &inportShadows_;
  case VQ_ARG_IN_BLOCK: return &argins_;
  case VQ_ARG_OUT_BLOCK: return &argouts_;
  case VQ_ENABLE_PORT_BLOCK:
  case VQ_TRIGGER_PORT_BLOCK:
  case VQ_ACTION_PORT_BLOCK:
  case VQ_RESET_PORT_BLOCK: return &controlPorts_;
  default: return nullptr;
  }
}

VQBlock* vqGraph::add(std::unique_ptr<VQBlock> owned) {
  VQBlock* block = subsystem_->getCompBd()->adopt(std::move(owned));
  block->graph_ = this;
  ++subsystem_->getCompBd()->editCount_;
  block->positionInGraph_ = blocks_.insert(blocks_.end(), block);
  if (std::vector<VQBlock*>* portBlocks = portBlocksLike(*block)) {
    // The index is the count before insertion, so the third Inport gets 2, its place in
    // `inports_`. A shadow shares its Inport's index and must not be renumbered.
    if (portBlocks != &controlPorts_ && portBlocks != &inportShadows_)
      block->setPortIndex(vq::count(*portBlocks));
    portBlocks->push_back(block);
  }
  return block;
}

void vqGraph::take(VQBlock* block) {
  // The side vector of the old graph would still list a port block.
  VQ_ASSERT(!portBlocksLike(*block));
  // Splicing keeps the stored iterator valid in the new list. `graph_` must still name the old
  // graph here.
  blocks_.splice(blocks_.end(), block->graph_->blocks_, block->positionInGraph_);
  block->graph_ = this;
  ++subsystem_->getCompBd()->editCount_;
}

void vqGraph::moveBefore(VQBlock* block, const VQBlock* anchor) {
  VQ_ASSERT(block->graph_ == this && anchor->graph_ == this);
  blocks_.splice(anchor->positionInGraph_, blocks_, block->positionInGraph_);
  ++subsystem_->getCompBd()->editCount_;
}

void vqGraph::moveAfter(VQBlock* block, const VQBlock* anchor) {
  VQ_ASSERT(block->graph_ == this && anchor->graph_ == this);
  blocks_.splice(std::next(anchor->positionInGraph_), blocks_, block->positionInGraph_);
  ++subsystem_->getCompBd()->editCount_;
}

void vqGraph::remove(VQBlock* block) {
  VQ_ASSERT(block->graph_ == this && !portBlocksLike(*block));
  blocks_.erase(block->positionInGraph_);
  ++subsystem_->getCompBd()->editCount_;
  // The diagram still owns the block, but its stored position is now dead, so it can't be moved
  // afterwards.
  block->setRemoved(true);
}

void vqGraph::makeNameUnique(VQBlock* block) {
  if (blocksByName_.empty())
    for (const VQBlock* other : blocks_)
      if (other != block)
        blocksByName_.emplace(other->getName(), other);

  const std::string base = block->getName();
  // `emplace` yields the present holder of a name, so the loop ends once that is this block.
  // Suffixes go on the original name: if "Gain" and "Gain1" are taken and the counter is 0, the
  // result is "Gain2".
  while (blocksByName_.emplace(block->getName(), block).first->second != block)
    block->setGrName(base + std::to_string(++lastNameSuffix_));
}
