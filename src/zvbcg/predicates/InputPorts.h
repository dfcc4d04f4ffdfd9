// The inputs of a block as the predicates count them.
#pragma once

#include "engine/Fwd.h"

namespace ZVBCGTest {

/// An input of the block; for an Inport block, which has none, its output.
const vqPort* portThatDelivers(const VQBlock* block, int input);

} // namespace ZVBCGTest
