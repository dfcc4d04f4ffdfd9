// Runs of sources kept in a tree of the two runs that end last, so that overlaps are found without pairing every two.

#include "VQCG/buffers/SharedSources.h"

#include "engine/blocks/VQBlock.h"
#include "engine/connectivity/Connectivity.h"

#include <algorithm>
#include <bit>

namespace VQCG {

// The inputs of the two results must differ, or a query could find only its own input and miss
// another. Merging ends 9 (input 0) and 5 (input 2) with 8 (input 1) keeps 9 and 8. Empty entries
// have the lowest possible end and so never win.
SharedRuns::LastTwo SharedRuns::merge(const LastTwo& a, const LastTwo& b) {
  const Entry candidates[] = {a.first, a.second, b.first, b.second};
  LastTwo result;
  for (const Entry& entry : candidates) {
    if (entry.end > result.first.end) {
      if (entry.input != result.first.input)
        result.second = result.first;
      result.first = entry;
    } else if (entry.input != result.first.input && entry.end > result.second.end) {
      result.second = entry;
    }
  }
  return result;
}

void SharedRuns::index() {
  // Sorting comes first because the leaves and `positionsOfInput_` both refer to positions in the
  // sorted order.
  std::ranges::sort(runs_, {}, &FedRun::start);
  // Three runs give four leaves and eight tree entries: node 1 is the root, node n has children 2n
  // and 2n + 1, and the spare leaf stays empty.
  numLeaves_ = std::bit_ceil(std::max<std::size_t>(runs_.size(), 1));
  tree_.assign(2 * numLeaves_, {});
  for (std::size_t position = 0; position < runs_.size(); ++position) {
    tree_[numLeaves_ + position].first = {runs_[position].end, runs_[position].input};
    positionsOfInput_[runs_[position].input].push_back(position);
  }
  // Goes downwards so that both children are finished before their parent.
  for (std::size_t node = numLeaves_ - 1; node > 0; --node)
    tree_[node] = merge(tree_[2 * node], tree_[2 * node + 1]);
}

// Only the ancestors of the leaf are merged again, which keeps a change logarithmic.
void SharedRuns::set(std::size_t position, const Entry& entry) {
  std::size_t node = numLeaves_ + position;
  tree_[node] = {entry, {}};
  for (node /= 2; node > 0; node /= 2)
    tree_[node] = merge(tree_[2 * node], tree_[2 * node + 1]);
}

SharedRuns::LastTwo SharedRuns::lastTwoStartingBefore(std::int64_t end) const {
  const auto count = static_cast<std::size_t>(std::ranges::lower_bound(runs_, end, {}, &FedRun::start) - runs_.begin());
  LastTwo result;
  // Covers the first `count` leaves with whole subtrees. With four leaves and a count of 3, the
  // range 4 to 7 takes node 6, then node 2 for the first two leaves.
  for (std::size_t low = numLeaves_, high = numLeaves_ + count; low < high; low /= 2, high /= 2) {
    if (low % 2 == 1)
      result = merge(result, tree_[low++]);
    if (high % 2 == 1)
      result = merge(result, tree_[--high]);
  }
  return result;
}

bool SharedRuns::isShared(int input) const {
  const auto positions = positionsOfInput_.find(input);
  if (positions == positionsOfInput_.end())
    return false;
  // A run that starts before this one ends overlaps it unless it ends before this one starts.
  return std::ranges::any_of(positions->second, [&](std::size_t position) {
    const FedRun& run = runs_[position];
    const LastTwo last = lastTwoStartingBefore(run.end);
    // For input 0 with run 0 to 4 and input 1 with run 2 to 6, the last end is 6, of input 1; it
    // exceeds 0, so they overlap. Runs that merely touch do not.
    const Entry& other = last.first.input == input ? last.second : last.first;
    return other.input >= 0 && other.end > run.start;
  });
}

void SharedRuns::forget(int input) {
  const auto positions = positionsOfInput_.find(input);
  if (positions == positionsOfInput_.end())
    return;
  // The runs stay in `runs_`, so positions and the binary search remain valid; only their leaves
  // are emptied.
  for (const std::size_t position : positions->second)
    set(position, {});
  positionsOfInput_.erase(positions);
}

InputsSharingASource::InputsSharingASource(const VQBlock* block) : groupsOfInput_(block->inputPorts().size()) {
  for (const vqPort* input : block->inputPorts()) {
    for (const VqeActSrc& source : vqeGetActSrcs(block, input->getIndex())) {
      SharedRuns& group = groups_[{source.getOutputPort(), source.getBusSelElIdx()}];
      group.add({source.getStartEl(), source.getStartEl() + source.getRegionLen(), input->getIndex()});
      std::vector<SharedRuns*>& groups = groupsOfInput_[input->getIndex()];
      // Skips repeats in a row only. A group listed twice does no harm, since a second `forget`
      // finds nothing. The pointers hold because a `std::map` does not move its elements.
      if (groups.empty() || groups.back() != &group)
        groups.push_back(&group);
    }
  }
  for (auto& [source, group] : groups_)
    group.index();
}

bool InputsSharingASource::isShared(int input) const {
  return std::ranges::any_of(groupsOfInput_.at(input),
                             [input](const SharedRuns* group) { return group->isShared(input); });
}

void InputsSharingASource::forget(int input) {
  for (SharedRuns* group : std::exchange(groupsOfInput_.at(input), {}))
    group->forget(input);
}

} // namespace VQCG
