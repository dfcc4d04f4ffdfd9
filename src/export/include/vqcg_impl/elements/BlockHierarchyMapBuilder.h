// Builds the code-generation model's picture of the graphical hierarchy, and gives every block its place in it.
#pragma once

#include "cgmodel/hierarchy/BlockHierarchyMap.h"
#include "engine/Fwd.h"

#include <unordered_set>

struct ZVBBhmIndex;

namespace VQCG {

class BlockHierarchyMapBuilder {
public:
  BlockHierarchyMapBuilder(CGModel* cgModel, const VQRootBD* rootBD, ZVBInfo* zvbInfo);

  /// Runs once, after compile. It creates and fills the index hash of the `ZVBInfo`.
  void buildBlockHierarchyMap();
  /// Links every block of the map to the model's records, once the model holds them.
  void initializeCodegenInfo(const CGModel* cgModel) const;

private:
  /// A graph that waits to be mapped, and the place of its subsystem block.
  struct grSubSys {
    const vqGraph* graph;
    int parentSystem = -1;
    int parentBlock = -1;
  };

  void populateBlockVector(const vqGraph* graph);
  void addTAQAndHiddenBlocks(const vqGraph* graph);
  std::unique_ptr<GraphicalSubsystem> makeGraphicalSubsystem(const grSubSys& system) const;
  void firstPassToHashBHMIndices(int sysIndex);
  void insertIndex(const VQBlock* blk, ZVBBhmIndex index);
  void setHiddenBlockListIndices(const VQBlock* block, ZVBBhmIndex index);
  std::unique_ptr<GraphicalBlock> makeGraphicalBlock(const VQBlock* block) const;
  std::unique_ptr<GraphicalBlockIF> createBlockImpl(const VQBlock* block) const;

  CGModel* fCGModel;
  const VQRootBD* fRootBD;
  ZVBInfo* fZVBInfo;
  bool fKeepPortBlocks;
  bool fKeepAllBlocks;
  /// The blocks of the system being mapped.
  std::vector<const VQBlock*> fBlockVector;
  /// Synthesized blocks that are mapped because they feed instrumentation. They may turn up more than once.
  std::unordered_set<const VQBlock*> fBlocksForTAQ;
  /// The direct contents of charts and substitutes, which have the index of the block they hide behind.
  std::unordered_set<const VQBlock*> fHiddenBlocks;
};

} // namespace VQCG
