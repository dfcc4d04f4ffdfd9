// Kinds of blocks that the port records single out.
#pragma once

#include "engine/blocks/SubsystemBlock.h"
#include "engine/systems/ForEach.h"

namespace zvbgen::records {

/// The block inside a subsystem that stands for one of its control inputs.
inline bool isControlPortBlock(const VQBlock* block) {
  switch (block->getBlockType()) {
  case VQ_ENABLE_PORT_BLOCK:
  case VQ_TRIGGER_PORT_BLOCK:
  case VQ_ACTION_PORT_BLOCK:
  case VQ_RESET_PORT_BLOCK: return true;
  default: return false;
  }
}

/// The buffer that hands one slice of a partitioned input to each iteration of a For Each subsystem. It lies in the
/// graph that holds the subsystem, and stands for the subsystem that it feeds.
inline bool isImplicitSelector(const VQBlock* block) {
  const VQBlock* forEach = block->getGrOriginalBlock();
  if (!forEach || !VQImplicitIterSSUtil::IsForEachSS(forEach))
    return false;
  for (const int input : VQImplicitIterSSUtil::getForEachInfo(forEach).partitionedInputs)
    if (VQImplicitIterSSUtil::GetForEachHiddenBufferBlk(forEach, input) == block)
      return true;
  return false;
}

} // namespace zvbgen::records
