// Questions about a block's work vectors, each given by its index in the block.
#pragma once

#include "engine/Fwd.h"

namespace ZVBCGIndex {
struct ZVBCG_BlockIndex;
}

namespace VQCG {

/// The block that owns the storage.
const VQBlock* getDWorkFirstInstanceBlock(const VQBlock* block);
bool isDWorkLocalScratch(const VQBlock* block, int dworkIdx);
ssZVBStorageType getDWorkStorageClassForZVBFile(const VQBlock* block, int dworkIdx);
ZVBCGIndex::ZVBCG_BlockIndex getDWorkBlockIndex(const VQBlock* block);
bool isDWorkMdlRefBlkOutputDimSize(const VQBlock* block, int dworkIdx);
bool isDWorkMdlRefInitStatus(const VQBlock* block, int dworkIdx);
/// The tasks that write the block's work vectors.
std::vector<int> getDWorkTaskIDs(const VQBlock* block);

/// Marks an entry of the diagram's work-vector table when the templates need no storage for it.
void FcnSetOptimizedAwayInPGT(const VQCompBD* cbd, int recordIdx);

} // namespace VQCG
