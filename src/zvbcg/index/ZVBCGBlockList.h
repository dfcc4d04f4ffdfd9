// The blocks of each system that has code of its own, in execution order.
#pragma once

#include "engine/Fwd.h"
#include "engine/blocks/IRFacts.h"

#include <limits>

namespace VqFcnCallMgr {
class VqCallGraphNode;
}

/// One turn of a block in the execution order: the whole block, or a group of its ports.
struct BlockAndPortsInSameTask {
  static constexpr int kWholeBlock = std::numeric_limits<int>::min();
  static constexpr int kOutport = std::numeric_limits<int>::max();

  const VQBlock* block;
  int portGroup;
  /// The position of the block in its set.
  int blockIdx;
};

struct ZVBCGBlockSet {
  /// Null for the root system.
  const SubsystemBlock* subsystem = nullptr;
  const VqFcnCallMgr::VqCallGraphNode* node = nullptr;
  std::string ownerName;
  /// The sorted blocks, then the Outport blocks.
  std::vector<VQBlock*> blocks;
  std::vector<BlockAndPortsInSameTask> entries;
  bool isOutputAndUpdateCombined = false;
  bool isOutputCalledInUpdate = false;
};

class ZVBCGBlockList {
public:
  explicit ZVBCGBlockList(int numSystems) : mBlkSetVec(numSystems) {}

  /// Fills one set for each first instance, with the root system last.
  void generateBlockSet(const bdCompInfo* aRootCompInfo);
  void reset();
  /// Checks that there is a set for each system, and answers their number.
  int sanityCheck(int numSystemsInIR) const;
  /// Highlights the blocks that the diagnostic names; all blocks when it names none.
  void hiliteError(const vqsvDiagnosticImpl* diagnostic) const;

  const std::vector<ZVBCGBlockSet>& sets() const { return mBlkSetVec; }

private:
  std::vector<ZVBCGBlockSet> mBlkSetVec;
};

/// Counts the systems that have code of their own, whose blocks must all be in the net list. When it goes, the nodes
/// forget their opaque system indices.
class ZVBOpaqueSystemCount {
public:
  explicit ZVBOpaqueSystemCount(const bdCompInfo* aRootCompInfo);
  ~ZVBOpaqueSystemCount();
  ZVBOpaqueSystemCount(const ZVBOpaqueSystemCount&) = delete;
  ZVBOpaqueSystemCount& operator=(const ZVBOpaqueSystemCount&) = delete;

  int getCount() const { return count_; }

private:
  int count_ = 0;
  const bdCompInfo* root_;
};

/// Highlights a block and the subsystems around it.
void setGrHiliteAncestors(const VQBlock* block, BlockHighlight highlight);
