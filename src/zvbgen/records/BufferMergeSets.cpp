// Merges overlapping sets of buffers that must share storage into disjoint groups, each named by its smallest member.

#include "vqcg_impl/records/BufferMergeSets.h"

#include "support/Assert.h"

#include <limits>

namespace {

/// A forest over the buffers in which every group's root is its smallest member.
class MergeForest {
public:
  explicit MergeForest(std::size_t numBuffers) : parent_(numBuffers) {
    for (std::size_t i = 0; i < numBuffers; ++i)
      parent_[i] = i;
  }

  std::size_t root(std::size_t node) const {
    while (parent_[node] != node)
      node = parent_[node];
    return node;
  }

  /// Points every node on the path from `node` to its root, the root included, at `target`.
  std::size_t compress(std::size_t node, std::size_t target) {
    while (true) {
      const std::size_t next = parent_[node];
      parent_[node] = target;
      if (next == node)
        return node;
      node = next;
    }
  }

  void merge(const std::set<std::size_t>& members) {
    if (members.empty())
      return;
    std::size_t smallest = std::numeric_limits<std::size_t>::max();
    for (const std::size_t member : members)
      smallest = std::min(smallest, root(member));
    for (const std::size_t member : members)
      compress(member, smallest);
  }

  std::size_t parent(std::size_t node) const { return parent_[node]; }
  std::size_t size() const { return parent_.size(); }

private:
  std::vector<std::size_t> parent_;
};

} // namespace

std::map<std::size_t, std::set<std::size_t>> VQCG::bufferAllocMergeSets(const std::vector<std::set<std::size_t>>& aSets,
                                                                        std::size_t numBuffers) {
  if (numBuffers == 0) {
    VQ_ASSERT_MSG(aSets.empty(), "aSets.size() == 0");
    return {};
  }

  MergeForest forest(numBuffers);
  for (const std::set<std::size_t>& members : aSets)
    forest.merge(members);
  for (std::size_t i = 0; i < forest.size(); ++i) {
    const std::size_t pos = forest.root(i);
    const std::size_t final = forest.compress(i, pos);
    VQ_ASSERT_MSG(final == pos, "final == pos");
  }

  std::map<std::size_t, std::set<std::size_t>> groups;
  for (std::size_t k = 0; k < forest.size(); ++k) {
    const std::size_t num = forest.parent(k);
    VQ_ASSERT_MSG(num != std::numeric_limits<std::size_t>::max(), "num != SIZE_MAX");
    groups[num].insert(k);
  }
  return groups;
}
