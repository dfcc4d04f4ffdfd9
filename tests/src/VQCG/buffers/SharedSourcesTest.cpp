#include "VQCG/buffers/SharedSources.h"

#include <gtest/gtest.h>

namespace test {
namespace {

using VQCG::SharedRuns;

std::vector<bool> sharedInputs(SharedRuns& runs, int numInputs) {
  std::vector<bool> shared;
  for (int input = 0; input < numInputs; ++input)
    shared.push_back(runs.isShared(input));
  return shared;
}

TEST(SharedRuns, AreThoseThatOverlapARunOfAnotherInput) {
  SharedRuns runs;
  // 0 overlaps 1 at element 2; 2 touches 1 but shares nothing; 3 reads two runs of its own; 4 lies inside 5.
  for (const VQCG::FedRun& run :
       {VQCG::FedRun{0, 3, 0}, {2, 4, 1}, {4, 5, 2}, {6, 7, 3}, {7, 8, 3}, {10, 11, 4}, {9, 12, 5}})
    runs.add(run);
  runs.index();
  EXPECT_EQ(sharedInputs(runs, 6), (std::vector<bool>{true, true, false, false, true, true}));

  // Once input 1 reads something else, input 0 has its run to itself.
  runs.forget(1);
  EXPECT_EQ(sharedInputs(runs, 6), (std::vector<bool>{false, false, false, false, true, true}));
  // An input that reads none of the runs changes nothing.
  runs.forget(9);
  EXPECT_EQ(sharedInputs(runs, 6), (std::vector<bool>{false, false, false, false, true, true}));
}

} // namespace
} // namespace test
