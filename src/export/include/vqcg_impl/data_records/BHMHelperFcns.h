// What the block hierarchy map needs to know about blocks that the compile removed.
#pragma once

#include "engine/connectivity/Regions.h"

namespace VQCG::BHMHelper {

enum BlockVirtuality { NonVirtual = 0, Virtual = 1, ConditionallyVirtual = 2 };

/// The first source, following the single inputs of removed blocks, whose block is not removed. Null when the way ends
/// or loops, and for a null `source`.
const VqeActSrc* GetActSrcForActSrc(const VqeActSrc* source);

BlockVirtuality getBlockVirtuality(const VQBlock* block);

} // namespace VQCG::BHMHelper
