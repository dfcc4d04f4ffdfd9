// Which blocks the hierarchy map shows, and in which order.
#pragma once

#include "engine/blocks/BlockKinds.h"

#include <array>
#include <vector>

class VQBlock;

namespace VQCG {

/// These come first in a system, in this order.
inline constexpr std::array blkTypeVec{VQ_INPORT_BLOCK, VQ_OUTPORT_BLOCK, VQ_DATA_STORE_MEMORY_BLOCK,
                                       VQ_SUBSYSTEM_BLOCK};

/// Whether a drawn block is left out because the generated code has no trace of it.
bool isExcludedInBHM(const VQBlock* block, bool keepPortBlocks);
/// The blocks that the map shows in place of a drawn one. Most stand for themselves.
std::vector<const VQBlock*> getBlocksShownFor(const VQBlock* block);
/// The synthesized blocks inside a subsystem that compute its outputs. Empty for a drawn subsystem.
std::vector<const VQBlock*> getBlocksHiddenWithin(const VQBlock* ssBlk);
bool feedsInstrumentation(const VQBlock* block);
/// The block that does the lookup for an interpolation or prelookup block that was expanded for a bus; or null.
const VQBlock* adjustBlockForInterpNDAndPreLookupBusExpansion(const VQBlock* block);

/// Puts the blocks of one system in their order in the map: first the types of `blkTypeVec`, then the others by
/// type; within a type, ports by their number and other blocks by name, those of Lumetra last.
void sortForBlockMap(std::vector<const VQBlock*>& blocks);

} // namespace VQCG
