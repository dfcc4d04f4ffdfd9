// Whether the output and the update of a system can be one function.
#pragma once

#include "engine/Fwd.h"

namespace VQCG {

/// Separates output and update in the systems between an input and its source, if the input is read before the source
/// has been written: the update has to wait for the value.
void separateOutputUpdateForEarlyRead(const VQBlock* block, int port);

} // namespace VQCG
