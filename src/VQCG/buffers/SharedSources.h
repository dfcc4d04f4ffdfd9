// Which inputs of a block read the same elements of one source: the inputs that a buffer must tell apart.
#pragma once

#include "engine/Fwd.h"

#include <cstdint>
#include <limits>
#include <map>
#include <vector>

namespace VQCG {

/// A run of an output, or of one element of its bus, that feeds the input `input` of a block.
struct FedRun {
  std::int64_t start;
  std::int64_t end;
  int input;
};

/// The runs of one source that feed a block. Asks whether one of them overlaps a run of another input, in logarithmic
/// time, also after inputs have been taken away.
class SharedRuns {
public:
  void add(const FedRun& run) { runs_.push_back(run); }
  /// After the last `add`.
  void index();
  bool isShared(int input) const;
  void forget(int input);

private:
  struct Entry {
    std::int64_t end = std::numeric_limits<std::int64_t>::min();
    int input = -1;
  };
  /// The two runs that end last, of two different inputs.
  struct LastTwo {
    Entry first;
    Entry second;
  };
  static LastTwo merge(const LastTwo& a, const LastTwo& b);
  /// Of the runs that start before `end`.
  LastTwo lastTwoStartingBefore(std::int64_t end) const;
  void set(std::size_t position, const Entry& entry);

  /// Sorted by their start.
  std::vector<FedRun> runs_;
  std::size_t numLeaves_ = 0;
  std::vector<LastTwo> tree_;
  std::map<int, std::vector<std::size_t>> positionsOfInput_;
};

/// The inputs of one block, with their sources grouped by the output (or bus element) that they come from.
class InputsSharingASource {
public:
  explicit InputsSharingASource(const VQBlock* block);

  /// Whether a run that feeds `input` also feeds another input.
  bool isShared(int input) const;
  /// Something else feeds `input` now.
  void forget(int input);

private:
  std::map<std::pair<const vqPort*, std::int64_t>, SharedRuns> groups_;
  std::vector<std::vector<SharedRuns*>> groupsOfInput_;
};

} // namespace VQCG
