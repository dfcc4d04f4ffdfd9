// The order of the work vectors in a structure, and the scratch vectors that share their storage.
#pragma once

#include "engine/blocks/data/DWork.h"

#include <vector>

namespace VQCG {

/// Larger types first, so that little padding is needed; bit fields last.
void sortDWorks(std::vector<vqDWorkMap>& entries);

/// A scratch work vector that uses the storage of another.
struct DWorkFollower {
  vqDWorkRec* follower;
  const vqDWorkRec* leader;
};

/// Takes the work vectors that need no storage of their own out of `entries`.
std::vector<DWorkFollower> shareScratchDWorks(std::vector<vqDWorkMap>& entries);

} // namespace VQCG
