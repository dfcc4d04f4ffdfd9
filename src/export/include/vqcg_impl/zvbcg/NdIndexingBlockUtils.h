// Whether generated code declares and indexes a datum with its dimensions, and not as a flat vector.
#pragma once

#include "engine/Fwd.h"

namespace VQCG {

/// Each throws a diagnostic for a datum that asks for its dimensions where it cannot have them.
class NdIndexingBlockUtils {
public:
  static bool isRootIoND(const VQBlock* block);
  static bool isBlockIoND(const VQBlock* block, int port);
  static bool isDWorkND(const VQBlock* block, int dwork);
};

} // namespace VQCG
