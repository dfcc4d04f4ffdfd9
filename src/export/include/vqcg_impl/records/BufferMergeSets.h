// Groups the buffers that have to share their storage.
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <vector>

namespace VQCG {

/// Merges overlapping sets of the buffers 0 to `numBuffers` - 1. Every buffer is in the group of its smallest member.
std::map<std::size_t, std::set<std::size_t>> bufferAllocMergeSets(const std::vector<std::set<std::size_t>>& aSets,
                                                                  std::size_t numBuffers);

} // namespace VQCG
