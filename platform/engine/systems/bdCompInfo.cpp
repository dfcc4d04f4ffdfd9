/*
 * Keeps the per-system data that other passes look up: the sorted blocks and their positions, the
 * canonical I/O and the work vectors that cross the boundary. The block list and its position
 * index are caches filled by const methods, and `positionOf` depends on `getBlocks` to refresh the
 * one and clear the other.
 */
#include "engine/systems/bdCompInfo.h"

#include "engine/blocks/SubsystemBlock.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CanonicalIO.h"

#include <algorithm>

// The node is handed `*this` before the members declared after `node_`, such as the rate table,
// are constructed, so its constructor must not use them.
bdCompInfo::bdCompInfo(VQCompBD& cbd, vqGraph& graph, SubsystemBlock* subsystem, bdCompInfo* parent)
    : cbd_(&cbd), graph_(&graph), subsystem_(subsystem),
      node_(std::make_unique<VqCallGraphNode>(*this, parent ? parent->getChildCallGraph() : nullptr)) {}

// Defined here because the header only forward-declares types that its `unique_ptr` members have
// to delete.
bdCompInfo::~bdCompInfo() = default;

VQRootBD* bdCompInfo::getRootBD() const {
  return cbd_->getRootBD();
}

const std::vector<VQBlock*>& bdCompInfo::getBlocks() const {
  // `std::exchange` stores the current edit count and returns the one of the last call, so the
  // blocks are sorted again at most once per edit count.
  if (std::exchange(blocksEditCount_, cbd_->getEditCount()) == cbd_->getEditCount())
    return blocks_;

  // An edit elsewhere in the model must not disturb a walk over this list.
  if (std::vector<VQBlock*> blocks = graph_->sortedBlocks(); blocks != blocks_) {
    // Only a list that really differs is replaced, which invalidates iterators into the old one.
    // The index holds positions in that list, so it is emptied with it.
    blocks_ = std::move(blocks);
    positions_ = {};
  }
  return blocks_;
}

int bdCompInfo::positionOf(const VQBlock* block) const {
  const std::vector<VQBlock*>& blocks = getBlocks();
  const auto isBlock = [&blocks](const VQBlock* wanted) {
    return [&blocks, wanted](std::uint32_t entry) { return blocks[entry] == wanted; };
  };
  const auto hash = [](const VQBlock* member) { return std::hash<const VQBlock*>()(member); };
  // Must follow the call to `getBlocks`, which may just have emptied the index. Entries are bare
  // positions, and a match is decided by comparing the block found there.
  if (positions_.size() == 0) {
    positions_.reserve(blocks.size());
    for (std::uint32_t position = 0; position < blocks.size(); ++position)
      positions_.insert(hash(blocks[position]), isBlock(blocks[position]), [position] { return position; });
  }

  const std::uint32_t position = positions_.find(hash(block), isBlock(block));
  return position == vq::FlatIndex::kNoEntry ? -1 : static_cast<int>(position);
}

std::vector<VQBlock*> bdCompInfo::getModelRefBlocks() const {
  std::vector<VQBlock*> blocks;
  std::ranges::copy_if(getBlocks(), std::back_inserter(blocks),
                       [](const VQBlock* block) { return block->getBlockType() == VQ_MODELREF_BLOCK; });
  return blocks;
}

void bdCompInfo::setCanonicalIO(std::unique_ptr<compCanonicalIO> canonicalIO) {
  canonicalIO_ = std::move(canonicalIO);
}

int bdCompInfo::getNumCanonicalInputs() const {
  return canonicalIO_ ? canonicalIO_->getNumCanonicalInputs() : 0;
}

int bdCompInfo::getNumCanonicalOutputPorts() const {
  return canonicalIO_ ? canonicalIO_->getNumCanonicalOutputPorts() : 0;
}

bool bdCompInfo::areAllOutputsCanonical() const {
  // Without this test a system with no outports would pass, since `all_of` is true for an empty
  // range.
  if (getNumCanonicalOutputPorts() == 0)
    return false;
  return std::ranges::all_of(graph_->outportBlocks(), [this](const VQBlock* outport) {
    return std::ranges::all_of(vqeGetActSrcs(outport, 0), [this](const VqeActSrc& source) {
      return ZVB::findCanOutput(source, this).has_value();
    });
  });
}

int bdCompInfo::findDWorkCrossSysBound(const VQBlock* block, int dworkIdx) const {
  const auto found = std::ranges::find_if(crossingDWorks_, [&](const DWorkCrossSysBound& dwork) {
    return dwork.block == block && dwork.dworkIdx == dworkIdx;
  });
  return found == crossingDWorks_.end() ? -1 : static_cast<int>(found - crossingDWorks_.begin());
}

// Entries are appended, so positions already handed out stay right, while references to entries
// may not survive a later addition. A third distinct pair returns 2, and so does adding it again.
int SystemAddToDWorkListCrossingBoundary(bdCompInfo* system, const VQBlock* block, int dworkIdx) {
  if (const int position = system->findDWorkCrossSysBound(block, dworkIdx); position >= 0)
    return position;
  system->getDWorksCrossSysBound().push_back({block, dworkIdx});
  return system->getNumDWorksCrossSysBound() - 1;
}
