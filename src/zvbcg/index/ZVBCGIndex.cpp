// Numbers the blocks of every system, and answers the lookups.
#include "vqcg_impl/zvbcg/ZVBCGIndex.h"

#include "engine/blocks/BlockPaths.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/systems/bdCompInfo.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "support/messages/Messages.h"
#include "vqcg_impl/zvbcg/ZVBCGTest.h"
#include "zvbcg/index/ZVBCGBlockList.h"

#include <algorithm>

namespace ZVBCGIndex {
namespace {

using ZVBCGTest::bKeepZVBBlockRecord;

int countKeptRecords(const std::vector<VQBlock*>& blocks) {
  return static_cast<int>(std::ranges::count_if(blocks, bKeepZVBBlockRecord));
}

/// Null until the indices have been computed.
ZVBCG_Index* indexOfSystem(const VqCallGraphNode* node) {
  const zvbCompInfo* info = node->getFirstInstance()->getCompInfo()->getZvbCompInfo();
  return info ? info->blockIndex.get() : nullptr;
}

int sortedIndexOf(const VQBlock* block) {
  return gcg_BlockParentNode(block)->getCompInfo()->positionOf(block);
}

void markSubsystem(const SubsystemBlock* subSysBlk, bool flag);

void markBlock(VQBlock* blk, bool flag) {
  blk->setCompInNetList(flag);
  if (const SubsystemBlock* subsystem = blk->asSubsystem())
    markSubsystem(subsystem, flag);
}

void checkAndMarkBlock(VQBlock* blk, bool flag) {
  VQ_VERIFY(blk->getCompCanEmitIR());
  VQ_VERIFY_MSG(blk->getCompInNetList() != flag, "blk->getBPI()->getCompInNetList() != aFlag");
  markBlock(blk, flag);
}

void markSubsystem(const SubsystemBlock* subSysBlk, bool flag) {
  VQ_VERIFY(subSysBlk->getCompCanEmitIR());
  if (!IsFirstInstanceSys(subSysBlk))
    return;
  VQ_VERIFY(gcg_SubsystemNode(subSysBlk, nullptr)->getAllBlksEmitIR());
  for (VQBlock* blk : subSysBlk->GetSubsystemCompInfo()->getBlocks())
    checkAndMarkBlock(blk, flag);
  for (VQBlock* outport : subSysBlk->get_subsystem_graph()->outportBlocks())
    outport->setCompInNetList(flag);
}

void storeExternalOutputs(const VQBlock* block) {
  for (int port = 0; port < block->getGrNumOutputPorts(); ++port)
    if (const ExtOutPortType type = ZVBCGTest::isOutPortExtern(block, port); type != ExtOutPortType::Internal)
      ZVBCGTest::setOutPortExtern(block, port, type);
}

/// Compares a block of a further instance with its counterpart in the first.
class InstanceComparison {
public:
  InstanceComparison(const VQBlock* block, const VQBlock* first) : block_(block), first_(first) {}

  vqsvDiagnosticImpl* run(int blockIdx, int firstBlockIdx) const {
    if (blockIdx != firstBlockIdx)
      return report(Vequor::Engine::CompZVBCGDiffZVBIndex(pathOf(block_), blockIdx, firstBlockIdx, pathOf(first_)));
    for (int port = 0; port < block_->getGrNumInputPorts(); ++port) {
      const int mine = static_cast<int>(ZVBCGTest::getInPortExtern(block_, port));
      if (const int theirs = static_cast<int>(ZVBCGTest::getInPortExtern(first_, port)); mine != theirs)
        return report(Vequor::Engine::CompZVBCGDiffInputType(pathOf(block_), mine, theirs, pathOf(first_)));
    }
    for (int port = 0; port < block_->getGrNumOutputPorts(); ++port) {
      const int mine = static_cast<int>(ZVBCGTest::getOutPortExtern(block_, port));
      if (const int theirs = static_cast<int>(ZVBCGTest::getOutPortExtern(first_, port)); mine != theirs)
        return report(Vequor::Engine::CompZVBCGDiffOutputType(pathOf(block_), mine, theirs, pathOf(first_)));
    }
    return nullptr;
  }

private:
  static std::string pathOf(const VQBlock* block) {
    return getFormattedBlockPath(block, kPathForUser | kPathOnOneLine);
  }

  vqsvDiagnosticImpl* report(resource_core::BaseMsgID message) const {
    setGrHiliteAncestors(first_, BlockHighlight::Reference);
    setGrHiliteAncestors(block_, BlockHighlight::Error);
    return vqsvCreateDiagnostic(std::move(message), {block_, first_});
  }

  const VQBlock* block_;
  const VQBlock* first_;
};

/// All instances share the code of the first, so each must fold and expose the same blocks and ports.
vqsvDiagnosticImpl* compareInstances(const VQCompBD* cbd) {
  const int opaqueBlockIdx = countKeptRecords(vqCGSysList(cbd).back()->getBlocks());
  for (const bdCompInfo* system : vqCGSysList(cbd)) {
    const VqCallGraphNode* node = system->getChildCallGraph();
    if (!node->isFurtherInstance())
      continue;
    int numKept = 0;
    int numKeptInFirst = 0;
    for (const VQBlock* block : system->getBlocks()) {
      const VQBlock* first = GetFirstInstanceBlock(block, node->getFirstInstance()->getCompInfo());
      const int blockIdx = bKeepZVBBlockRecord(block) ? numKept++ : opaqueBlockIdx;
      const int firstBlockIdx = bKeepZVBBlockRecord(first) ? numKeptInFirst++ : opaqueBlockIdx;
      if (vqsvDiagnosticImpl* diagnostic = InstanceComparison(block, first).run(blockIdx, firstBlockIdx))
        return diagnostic;
    }
  }
  return nullptr;
}

const VqCallGraphNode* nodeOfSubsystem(const VQBlock* block) {
  VQ_ASSERT(block != nullptr && block->getBlockType() == VQ_SUBSYSTEM_BLOCK);
  return gcg_SubsystemNode(block);
}

} // namespace

int ZVBCG_BlockIndex::getOutPortIndex(const VQBlock* block, int port) {
  return block->getCompCanEmitIR() && !bKeepZVBBlockRecord(block) ? -1 : port;
}

ZVBCG_Index::ZVBCG_Index(const bdCompInfo* system)
    : system_(system), systemIdx_(system->getChildCallGraph()->getSystemIdx()), records_(system->getBlocks().size()) {}

void ZVBCG_Index::compIndices() {
  const std::vector<VQBlock*>& blocks = system_->getBlocks();
  if (system_->getSubsystemBlock() || blocks.empty()) {
    numBlocks_ = countKeptRecords(blocks);
    return;
  }

  VQ_VERIFY_MSG(blocks.front()->getCompCanEmitIR() && !blocks.front()->getCompInNetList(),
                "firstBlk->getCompCanEmitIR() && !firstBlk->getBPI()->getCompInNetList()");
  MarkCompInfo(system_, /*inNetList=*/true);
  numBlocks_ = SetRegionOffsets(systemIdx_);
  MarkCompInfo(system_, /*inNetList=*/false);
}

int ZVBCG_Index::SetRegionOffsets(int rootSystemIdx) {
  const ZVBOpaqueSystemCount systems(system_);
  ZVBCGBlockList blockList(systems.getCount());
  blockList.generateBlockSet(system_);

  const int opaqueBlockIdx = countKeptRecords(blockList.sets().back().blocks);
  ZVBCG_BlockIndex folded{rootSystemIdx, opaqueBlockIdx, 0, 0};
  for (const ZVBCGBlockSet& set : blockList.sets()) {
    std::vector<ZVBCG_BlockIndex>& records = indexOfSystem(set.node)->records_;
    int numKept = 0;
    // The Outport blocks that end a set have no records; their indices follow from the system's.
    for (std::size_t position = 0; position < records.size(); ++position) {
      const VQBlock* block = set.blocks[position];
      records[position] =
          bKeepZVBBlockRecord(block) ? ZVBCG_BlockIndex{set.node->getSystemIdx(), numKept++, 0, 0} : folded;
      if (block->getCompPGTBlockFuncCalledFromIR())
        continue;
      storeExternalOutputs(block);
      folded.paramOffset += ZVBCGTest::getNumberOfParams(block);
      folded.dworkOffset += block->getCompNumDWork();
    }
  }
  blockList.reset();
  return opaqueBlockIdx + 1;
}

ZVBCG_BlockIndex ZVBCG_Index::getZVBBlockIndex(const VQBlock* block) const {
  if (const int simBlkIdx = sortedIndexOf(block); simBlkIdx >= 0) {
    if (block->getBlockType() == VQ_OPAQUE_BLOCK)
      return {systemIdx_, simBlkIdx, 0, 0};
    VQ_ASSERT_MSG(simBlkIdx < vq::count(records_), "simBlkIdx < b->getBPI()->getBdCompInfo()->getNumSortedBlocks()");
    return records_[simBlkIdx];
  }

  const SubsystemBlock* parent = block->getParent();
  if (block->getBlockType() != VQ_OUTPORT_BLOCK || !parent || parent->getGrVirtualBlock())
    return ZVBCG_BlockIndex::none();
  VQ_VERIFY_MSG(numBlocks_ != ZVBCG_INVALID_INDEX, "_numBlocks != ZVBCG_INVALID_INDEX");
  return {systemIdx_, numBlocks_ + block->getPortIndex(), 0, 0};
}

vqsvDiagnosticImpl* CompZVBCGIndices(VQCompBD* cbd) {
  // Numbering marks more outputs of the first instances as external, so the instances are compared before it.
  vqsvDiagnosticImpl* mismatch = compareInstances(cbd);

  for (const bdCompInfo* system : vqCGSysList(cbd)) {
    if (!IsFirstInstanceSys(system->getSubsystemBlock()))
      continue;
    system->getZvbCompInfo()->blockIndex = std::make_unique<ZVBCG_Index>(system);
    system->getZvbCompInfo()->blockIndex->compIndices();
  }
  for (const bdCompInfo* system : vqCGSysList(cbd)) {
    if (const SubsystemBlock* subsystem = system->getSubsystemBlock()) {
      const ZVBCG_BlockIndex index = GetZVBBlockIndex(subsystem);
      system->getChildCallGraph()->setParentBlockSysIdx(index.systemIdx);
      system->getChildCallGraph()->setParentBlockIdx(index.blockIdx);
    }
  }
  return mismatch;
}

ZVBCG_BlockIndex GetZVBBlockIndex(const VQBlock* block) {
  if (block->getIndexDonor())
    block = block->getIndexDonor();
  if (sortedIndexOf(block) >= 0)
    block = gcg_FirstInstanceBlock(block);
  const ZVBCG_Index* index = indexOfSystem(gcg_BlockParentNode(block));
  return index ? index->getZVBBlockIndex(block) : ZVBCG_BlockIndex();
}

int GetZVBSystemIndex(const VQBlock* subsystem) {
  return nodeOfSubsystem(subsystem)->getSystemIdx();
}

int GetZVBInstanceIndex(const VQBlock* subsystem) {
  return nodeOfSubsystem(subsystem)->getInstanceIdx();
}

int GetZVBBlockInstanceIndex(const VQBlock* block) {
  VQ_ASSERT(block != nullptr);
  return gcg_BlockParentNode(block)->getInstanceIdx();
}

int GetNumZVBBlocks(const bdCompInfo* system) {
  const ZVBCG_Index* index = indexOfSystem(system->getChildCallGraph());
  return index ? index->getNumBlocks() : ZVBCG_INVALID_INDEX;
}

void MarkCompInfo(const bdCompInfo* system, bool inNetList, const VQBlock* start) {
  const std::vector<VQBlock*>& blocks = system->getBlocks();
  for (auto block = start ? std::ranges::find(blocks, start) : blocks.begin(); block != blocks.end(); ++block)
    checkAndMarkBlock(*block, inNetList);
}

VQBlock* MarkCompInfoAndFindStart(const bdCompInfo* system, bool inNetList, int& count) {
  const std::vector<VQBlock*>& blocks = system->getBlocks();
  const auto start = std::ranges::find_if(
      blocks, [](const VQBlock* block) { return block->getCompCanEmitIR() && !block->getCompInNetList(); });
  const int pos = static_cast<int>(start - blocks.begin());
  count += pos;
  if (start == blocks.end())
    return nullptr;

  VQ_VERIFY_MSG(pos == 0, "pos==0");
  for (auto block = start; block != blocks.end(); ++block) {
    markBlock(*block, inNetList);
    count += bKeepZVBBlockRecord(*block);
  }
  return *start;
}

} // namespace ZVBCGIndex

int vqcomp::getBlockIndex(const VQBlock* block) {
  return ZVBCGIndex::GetZVBBlockIndex(block).blockIdx;
}

int vqcomp::getSystemIndex(const VQBlock* block) {
  return ZVBCGIndex::GetZVBBlockIndex(block).systemIdx;
}
