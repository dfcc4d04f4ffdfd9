#include "support/TestBuild.h"
#include "vqcg_impl/zvbcg/ZVBCGPartitionUtils.h"

namespace test {
namespace {

// The slow rate of the multi-rate example runs in two partitions, the fast one in one.
std::string deployed(std::string_view settings) {
  return example("multirate", std::string(R"("tasking": {"multiTasking": true}, "settings": )") +
                                  std::string(settings) +
                                  R"(, "deployment": {"partitions": [{"functionName": "p0", "task": 0},
                                       {"functionName": "p1", "task": 1}, {"functionName": "p2", "task": 1}],
                                       "continuousPartition": 2})");
}

TEST(PartitionUtils, CountThePartitionsOfATaskAndRunAStatelessBlockInEach) {
  const TestBuild build(deployed(R"({"concurrentTasks": true, "deploymentDiagram": true})"), Phase::Compiled);
  const ZVBCG::ZVBCGPartitionUtils partitions(build.compiled());
  EXPECT_EQ(partitions.getNumPartitionsInTID(0), 1);
  EXPECT_EQ(partitions.getNumPartitionsInTID(1), 2);
  for (const int partition : {-1, 0, 2})
    EXPECT_TRUE(partitions.isProcessingPID(build.block("average"), partition)) << partition;
  EXPECT_EQ(partitions.getPartitionsInDiagram(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(partitions.getPartitionFcnName(1), "p1");
  EXPECT_EQ(partitions.getSyntPartitionIDForContRate(), 2);
  partitions.setPartitionIDForBlock(build.block("average"), 1, 2);
  EXPECT_EQ(partitions.getPartitionIDOfBlock(build.block("average"), 1), 2);
}

TEST(PartitionUtils, AModelWithoutConcurrentTasksHasNone) {
  const TestBuild build(deployed(R"({"deploymentDiagram": true})"), Phase::Compiled);
  const ZVBCG::ZVBCGPartitionUtils partitions(build.compiled());
  EXPECT_EQ(partitions.getNumPartitionsInTID(1), 0);
  EXPECT_TRUE(partitions.isProcessingPID(build.block("average"), 1));
  EXPECT_THAT(partitions.getPartitionsInDiagram(), testing::IsEmpty());
  EXPECT_EQ(partitions.getPartitionFcnName(1), "");
  EXPECT_EQ(partitions.getSyntPartitionIDForContRate(), -1);
  partitions.setPartitionIDForBlock(build.block("average"), 1, 2);
  EXPECT_EQ(partitions.getPartitionIDOfBlock(build.block("average"), 1), -1);
}

} // namespace
} // namespace test
