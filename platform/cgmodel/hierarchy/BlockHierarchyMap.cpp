// Finds blocks in the hierarchy map.
#include "cgmodel/hierarchy/BlockHierarchyMap.h"

#include "support/Sizes.h"

namespace VQCG {

void BlockHierarchyMap::finalize() {
  // Every system and block must be added before this runs, because a block that is not yet in the
  // map resolves to null. The root's (-1, -1) fails the range check and also yields null.
  for (const std::unique_ptr<GraphicalSubsystem>& system : systems_) {
    const auto [parent, block] = system->getSubsystemBlockIndex();
    system->subsystemBlock_ = getBlockGivenIndices(parent, block);
  }
}

GraphicalBlock* BlockHierarchyMap::getBlockGivenIndices(int system, int block) const {
  if (system < 0 || system >= vq::count(systems_))
    return nullptr;
  const auto& blocks = systems_[system]->getBlocks();
  return block >= 0 && block < vq::count(blocks) ? blocks[block].get() : nullptr;
}

} // namespace VQCG
