// Values of the IR as arrays of the numeric environment.
#pragma once

#include "numeric/Array.h"

namespace CG {
class Value;
}

namespace VQCG {

/// Null for a null value, and for one that holds anything but numbers.
krArrayPtr convertCGValueTokrArray(const CG::Value* value);

} // namespace VQCG
