// Walks the graphical systems breadth first, and wraps each block in the class that suits it.
#include "vqcg_impl/elements/BlockHierarchyMapBuilder.h"

#include "VQCG/elements/BlockSelection.h"
#include "VQCG/elements/GraphicalSubsystem_Impl.h"
#include "VQCG/elements/SpecialBlocks.h"
#include "VQCG/lookup_tables/LookupTableBlock_Impl.h"
#include "cgmodel/CGModel.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "vqcg_impl/writer/RunData.h"

#include <queue>

namespace VQCG {
namespace {

bool isLookupTableBlock(const VQBlock* block) {
  const InternalBlockTypeEnum type = block->getBlockType();
  return type == VQ_LOOKUPND_BLOCK || type == VQ_INTERPOLATION_ND_BLOCK || type == VQ_LOOKUPND_DIRECT_BLOCK;
}

} // namespace

BlockHierarchyMapBuilder::BlockHierarchyMapBuilder(CGModel* cgModel, const VQRootBD* rootBD, ZVBInfo* zvbInfo)
    : fCGModel(cgModel), fRootBD(rootBD), fZVBInfo(zvbInfo), fKeepPortBlocks(cgModel->keepsPortBlocksInBHM()),
      fKeepAllBlocks(cgModel->keepsAllBlocksInBHM()) {}

// Gives each system the number of its turn in the queue. If the root, system 0, holds subsystems A
// and B in that order, they become systems 1 and 2, and a subsystem inside A becomes 3. The hash
// must exist before the first system is handled, because the indices go into it.
void BlockHierarchyMapBuilder::buildBlockHierarchyMap() {
  vq::throwIfError(vqeCreateZVBBhmHash(fZVBInfo));

  BlockHierarchyMap& map = *fCGModel->getBlockHierarchyMap();
  std::queue<grSubSys> waiting({grSubSys{fRootBD->getCompBd()->getCompRoot()}});
  // The front entry is removed only after the body, which goes on reading it while children are
  // queued behind it.
  for (int sysIdx = 0; !waiting.empty(); ++sysIdx, waiting.pop()) {
    VQ_ASSERT(fBlockVector.empty());
    populateBlockVector(waiting.front().graph);
    addTAQAndHiddenBlocks(waiting.front().graph);
    // From here on the position in the vector is the block's index. Hashing, the parent index of a
    // child and the order of the wrapped blocks all depend on it, so nothing may reorder or extend
    // the vector until it is cleared.
    sortForBlockMap(fBlockVector);

    std::unique_ptr<GraphicalSubsystem> system = makeGraphicalSubsystem(waiting.front());
    // Runs over the whole system before any block is wrapped, so the indices are in the hash when
    // the wrappers receive fZVBInfo.
    firstPassToHashBHMIndices(sysIdx);
    for (int blkIdx = 0; blkIdx < vq::count(fBlockVector); ++blkIdx) {
      // The child remembers this block's position, which makeGraphicalSubsystem later stores as
      // the way back to the parent.
      if (const SubsystemBlock* subsystem = fBlockVector[blkIdx]->asSubsystem())
        waiting.push({subsystem->get_subsystem_graph(), sysIdx, blkIdx});
      system->addGraphicalBlock(makeGraphicalBlock(fBlockVector[blkIdx]));
    }
    map.addGraphicalSubsystem(std::move(system));
    fBlockVector.clear();
  }
  map.finalize();
}

void BlockHierarchyMapBuilder::initializeCodegenInfo(const CGModel* cgModel) const {
  // The cast holds because makeGraphicalSubsystem creates nothing but GraphicalSubsystem_Impl and
  // the InsertedSubsystem it can hold. The map must have been built first.
  for (const auto& system : cgModel->getBlockHierarchyMap()->getGraphicalSubsystems())
    static_cast<GraphicalSubsystem_Impl&>(*system).initializeCodegenInfo();
}

// Collects the blocks of the user's diagram. A transformed block is listed itself if it was turned
// into something and dropped if nothing is left of it.
void BlockHierarchyMapBuilder::populateBlockVector(const vqGraph* graph) {
  const bool isChartGraph = graph->GraphGetOwner() && graph->GraphGetOwner()->IsLumetraChart();
  for (const VQBlock* block : graph->graphicalBlocks()) {
    if (block->isTransformed()) {
      if (!block->getTransformedInto().empty())
        fBlockVector.push_back(block);
    } else if (fKeepAllBlocks ? !isChartGraph || block->asSubsystem() : !isExcludedInBHM(block, fKeepPortBlocks)) {
      std::ranges::copy(getBlocksShownFor(block), std::back_inserter(fBlockVector));
    }
  }
}

// Adds the synthesized blocks that deserve a place of their own. The cases exclude one another, so
// a block is listed by one of them at most.
void BlockHierarchyMapBuilder::addTAQAndHiddenBlocks(const vqGraph* graph) {
  for (const VQBlock* block : graph->blocks()) {
    if (block->isTransformed() || !block->getGrSynthesizedBlock())
      continue;

    const SynthesizedBlockReason reason = block->getGrSynthesizedBlockReason();
    // Taps and logging buffers are part of the instrumentation themselves, so they are not tested
    // as its feeders.
    const bool mayFeedInstrumentation =
        reason != VQ_SYNT_BLK_REASON_INSTRUMENTATION_TAP && reason != VQ_SYNT_BLK_REASON_LOGGING_BUFFER;
    if (reason == VQ_SYNT_BLK_REASON_INSTRUMENTATION) {
      fBlockVector.push_back(block);
    } else if (const auto hidden = block->asSubsystem() ? getBlocksHiddenWithin(block) : std::vector<const VQBlock*>();
               !hidden.empty()) {
      // The hidden blocks are listed in place of the inserted subsystem around them.
      fBlockVector.insert(fBlockVector.end(), hidden.begin(), hidden.end());
    } else if (mayFeedInstrumentation && feedsInstrumentation(block)) {
      fBlockVector.push_back(block);
      // Remembered because such a block may already have an index from the chart it was inserted
      // into; insertIndex accepts a repeat only for blocks noted in this way.
      fBlocksForTAQ.insert(block);
    } else if (reason == VQ_SYNT_BLK_REASON_FLUVANE || reason == VQ_SYNT_BLK_REASON_STARTUP_VARIANT) {
      fBlockVector.push_back(block);
    }
  }
}

std::unique_ptr<GraphicalSubsystem> BlockHierarchyMapBuilder::makeGraphicalSubsystem(const grSubSys& waiting) const {
  const SubsystemBlock* owner = waiting.graph->GraphGetOwner();
  // The root system has no owner and takes the plain class.
  std::unique_ptr<GraphicalSubsystem_Impl> system = owner && owner->getGrSynthesizedBlock()
                                                        ? std::make_unique<InsertedSubsystem>(fRootBD, owner)
                                                        : std::make_unique<GraphicalSubsystem_Impl>(fRootBD, owner);
  system->initCompiledModelInfo();
  system->setSubsystemBlockIndex({waiting.parentSystem, waiting.parentBlock});
  for (const InternalBlockTypeEnum type : blkTypeVec)
    system->setBlockCount(type, static_cast<int>(std::ranges::count(fBlockVector, type, &VQBlock::getBlockType)));
  return system;
}

void BlockHierarchyMapBuilder::firstPassToHashBHMIndices(int sysIndex) {
  for (int blkIndex = 0; blkIndex < vq::count(fBlockVector); ++blkIndex) {
    const VQBlock* block = fBlockVector[blkIndex];
    if (BlockIsLumetra(block))
      setHiddenBlockListIndices(block, {sysIndex, blkIndex});
    else
      insertIndex(block, {sysIndex, blkIndex});
    // The substitute is found under the same index as the block it replaces, so a lookup with
    // either leads to the same entry.
    if (const VQBlock* substitute = block->getSubstitution().inGraphMap())
      setHiddenBlockListIndices(substitute, {sysIndex, blkIndex});
  }
}

// An index once given is never changed. If a chart sits at {0, 3}, a block inserted into it gets
// {0, 3} as well and keeps it when system 4 lists it again. The breadth-first order makes this
// work, as the chart's parent is handled before the chart's own system.
void BlockHierarchyMapBuilder::insertIndex(const VQBlock* blk, ZVBBhmIndex index) {
  // What the engine inserted into a chart is listed again by the chart's own system, and keeps the chart's index.
  if (!fZVBInfo->bhmIndexHash->emplace(blk, index).second)
    VQ_ASSERT(fBlocksForTAQ.contains(blk) || fHiddenBlocks.contains(blk));
}

/// The direct contents of a chart or a substitute share the index of the block that they hide behind.
void BlockHierarchyMapBuilder::setHiddenBlockListIndices(const VQBlock* block, ZVBBhmIndex index) {
  insertIndex(block, index);
  if (!block->asSubsystem())
    return;

  for (const VQBlock* inner : block->asSubsystem()->get_subsystem_graph()->blocks()) {
    // Nested subsystems get no index here, and neither do their contents, as the call does not go
    // deeper.
    if (inner->asSubsystem())
      continue;
    // Stricter than insertIndex: a block inside must not have an index yet. The insertion stands
    // outside the assertion, so it happens whether or not assertions are active.
    const bool exists = !fZVBInfo->bhmIndexHash->emplace(inner, index).second;
    VQ_ASSERT(!exists);
    fHiddenBlocks.insert(inner);
  }
}

// The first match decides. Lookup tables, model references and rate transitions are recognized
// even when synthesized, while charts and blocks with discrete state must come from the user's
// diagram. A chart with state becomes an LMBlock, because that test comes first.
std::unique_ptr<GraphicalBlock> BlockHierarchyMapBuilder::makeGraphicalBlock(const VQBlock* block) const {
  // The expanded block takes over before any test, so its type and state choose the class.
  if (const VQBlock* expanded = adjustBlockForInterpNDAndPreLookupBusExpansion(block))
    block = expanded;

  if (isLookupTableBlock(block))
    return std::make_unique<LookupTableBlock>(std::make_unique<LookupTableBlock_Impl>(block, fZVBInfo));
  if (block->getBlockType() == VQ_MODELREF_BLOCK)
    return std::make_unique<ModelBlock>(createBlockImpl(block), std::make_unique<ModelBlock_Impl>(block));
  if (block->getBlockType() == VQ_RATETRANS_BLOCK) {
    std::unique_ptr<RateTransitionBlock> transition =
        fCGModel->createRateTransitionBlock(block, /*isSynthesized=*/block->getGrSynthesizedBlock());
    // The model is given a plain pointer, while ownership passes to the caller and from there to
    // the system, so the pointer is good only as long as that system lives.
    fCGModel->addRateTransitionBlock(transition.get());
    return transition;
  }

  if (!block->getGrSynthesizedBlock() && BlockIsLumetra(block))
    return std::make_unique<LMBlock>(std::make_unique<LumetraBlock_Impl>(block, fZVBInfo));
  if (!block->getGrSynthesizedBlock() && block->getCompStateDWorkIdx() != -1)
    return std::make_unique<DiscreteStateBlock>(std::make_unique<DiscreteStateBlock_Impl>(block, fZVBInfo));
  return std::make_unique<GraphicalBlock>(createBlockImpl(block));
}

// Gives the general wrappers their inner part; the classes for tables, charts and discrete states
// build their own.
std::unique_ptr<GraphicalBlockIF> BlockHierarchyMapBuilder::createBlockImpl(const VQBlock* block) const {
  if (block->getGrSynthesizedBlock())
    return std::make_unique<InsertedBlock>(block, fZVBInfo);
  return std::make_unique<GraphicalBlock_Impl>(block, fZVBInfo);
}

} // namespace VQCG
