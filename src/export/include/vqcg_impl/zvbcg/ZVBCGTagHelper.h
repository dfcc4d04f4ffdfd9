// Where the data of a block is initialised.
#pragma once

#include "engine/Fwd.h"

namespace VQCG {

struct ZVBCGTagHelper {
  /// In the start function, as is the data of a block inside a For Each subsystem.
  static bool DataInitInStart(const VQBlock* block);
};

} // namespace VQCG
