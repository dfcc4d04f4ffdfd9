// The pair of numbers by which the record file and the IR refer to a block.
//
// A block whose code the IR builds has no record of its own. All such blocks are folded into one opaque block, which
// follows the kept blocks of the root system.
#pragma once

#include "engine/Fwd.h"

#include <vector>

class bdCompInfo;

inline constexpr int ZVBCG_INVALID_INDEX = -3333;

namespace ZVBCGIndex {

struct ZVBCG_BlockIndex {
  /// The index of a block that has no place in any system.
  static constexpr ZVBCG_BlockIndex none() { return {-1, -1, -1, -1}; }
  /// -1 for an output of a folded block.
  static int getOutPortIndex(const VQBlock* block, int port);

  bool operator==(const ZVBCG_BlockIndex&) const = default;

  int systemIdx = ZVBCG_INVALID_INDEX;
  int blockIdx = ZVBCG_INVALID_INDEX;
  /// Of a folded block: where its parameters and work vectors start among those of the opaque block.
  int paramOffset = ZVBCG_INVALID_INDEX;
  int dworkOffset = ZVBCG_INVALID_INDEX;
};

/// The indices of one system's blocks, which its `zvbCompInfo` owns.
class ZVBCG_Index {
public:
  explicit ZVBCG_Index(const bdCompInfo* system);

  /// Counts the system's records. For the root, which must come last, it also numbers the blocks of every system.
  void compIndices();
  /// Numbers the blocks of every system, and answers the number of records of the root system.
  int SetRegionOffsets(int rootSystemIdx);

  int getNumBlocks() const { return numBlocks_; }
  ZVBCG_BlockIndex getZVBBlockIndex(const VQBlock* block) const;

private:
  const bdCompInfo* system_;
  int systemIdx_;
  int numBlocks_ = ZVBCG_INVALID_INDEX;
  std::vector<ZVBCG_BlockIndex> records_;
};

/// Builds the index of every system and checks that the instances of a reused system agree.
[[nodiscard]] vqsvDiagnosticImpl* CompZVBCGIndices(VQCompBD* cbd);

/// A block of a further instance answers as its counterpart in the first.
ZVBCG_BlockIndex GetZVBBlockIndex(const VQBlock* block);
/// Of the system inside a subsystem block.
int GetZVBSystemIndex(const VQBlock* subsystem);
int GetZVBInstanceIndex(const VQBlock* subsystem);
/// Of the system that holds the block.
int GetZVBBlockInstanceIndex(const VQBlock* block);
int GetNumZVBBlocks(const bdCompInfo* system);

/// Sets or clears the net-list mark of the system's blocks from `start` on, and of the systems in them.
void MarkCompInfo(const bdCompInfo* system, bool inNetList, const VQBlock* start = nullptr);
/// The same from the first block that is not in the net list, which it answers. Adds the kept records to `count`.
VQBlock* MarkCompInfoAndFindStart(const bdCompInfo* system, bool inNetList, int& count);

} // namespace ZVBCGIndex

namespace vqcomp {

int getBlockIndex(const VQBlock* block);
int getSystemIndex(const VQBlock* block);
/// Marks the ports whose buffers cannot be reused because an output is an expression.
void CompZVBBockIOReusability(VQCompBD* cbd);

} // namespace vqcomp
