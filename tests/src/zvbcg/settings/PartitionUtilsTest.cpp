/*
 * Checks how ZVBCG::ZVBCGPartitionUtils relates the tasks and blocks of a compiled model to the
 * partitions of its deployment, and what it answers when the model is not partitioned. Most tests
 * vary the settings of one shared deployment built by deployed, while the test for continuous
 * states describes a model of its own. A partition is assigned to a block for one rate, and
 * isProcessingPID then tells whether the block runs in a given partition, so for blocks tied to a
 * rate the assignment has to come before the query.
 */
#include "support/TestBuild.h"
#include "vqcg_impl/zvbcg/ZVBCGPartitionUtils.h"

namespace test {
namespace {

// The slow rate of the multi-rate example runs in two partitions, the fast one in one.
std::string deployed(std::string_view settings) {
  // The settings must be a complete JSON object, braces included, since they are placed directly
  // behind their key. Partitions are numbered by their position in the list, so p0, p1 and p2 are
  // 0, 1 and 2.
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
  // The block runs in every partition asked for, even for -1, which is no index in the list. This
  // is asked before the block is given a partition below.
  for (const int partition : {-1, 0, 2})
    EXPECT_TRUE(partitions.isProcessingPID(build.block("average"), partition)) << partition;
  EXPECT_EQ(partitions.getPartitionsInDiagram(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(partitions.getPartitionFcnName(1), "p1");
  EXPECT_EQ(partitions.getSyntPartitionIDForContRate(), 2);
  // The arguments are the block, the rate and the partition; the getter has to be asked with the
  // same rate to find the 2 again.
  partitions.setPartitionIDForBlock(build.block("average"), 1, 2);
  EXPECT_EQ(partitions.getPartitionIDOfBlock(build.block("average"), 1), 2);
}

TEST(PartitionUtils, AModelWithoutConcurrentTasksHasNone) {
  // Only concurrentTasks is left out. The deployment still lists three partitions, so the empty
  // answers below come from the setting and not from a lack of data.
  const TestBuild build(deployed(R"({"deploymentDiagram": true})"), Phase::Compiled);
  const ZVBCG::ZVBCGPartitionUtils partitions(build.compiled());
  EXPECT_EQ(partitions.getNumPartitionsInTID(1), 0);
  EXPECT_TRUE(partitions.isProcessingPID(build.block("average"), 1));
  EXPECT_THAT(partitions.getPartitionsInDiagram(), testing::IsEmpty());
  EXPECT_EQ(partitions.getPartitionFcnName(1), "");
  EXPECT_EQ(partitions.getSyntPartitionIDForContRate(), -1);
  EXPECT_EQ(partitions.getNumContStatesInPartition(0), 0);
  // Without partitioning the assignment has no effect: reading it back gives -1, not 2.
  partitions.setPartitionIDForBlock(build.block("average"), 1, 2);
  EXPECT_EQ(partitions.getPartitionIDOfBlock(build.block("average"), 1), -1);
}

// Continuous states tie a block to the partition of one of its rates: that of the block, of the first member of a
// union, of the rate that triggers it, of its first continuous port, or the first that it lists as its own beside
// those of its ports; blocks without such a rate run in each.
TEST(PartitionUtils, TieABlockWithStatesToThePartitionOfItsContinuousRate) {
  // Rate 0 has period 0 and is the continuous one; rate 1 is discrete. Each integrator gives its
  // rates in a different form, so that each way of finding the deciding rate is used. For example,
  // "output" has a discrete input and a continuous output and is tied to rate 0, while "indexed"
  // has only discrete ports and is tied by the rate 1 it lists itself.
  const TestBuild build(R"("rates": [{"period": 0}, {"period": 0.1}], "tasking": {"multiTasking": true},
    "settings": {"concurrentTasks": true, "deploymentDiagram": true},
    "deployment": {"partitions": [{"functionName": "p0", "task": 0, "numContStates": 4},
                                  {"functionName": "p1", "task": 1}]},
    "blocks": [{"name": "u", "type": "Inport", "rate": 1},
      {"name": "own", "type": "Integrator", "inputs": ["u"], "rate": 0, "continuousStates": 1},
      {"name": "union", "type": "Integrator", "inputs": ["u"], "rate": [0, 1], "continuousStates": 1},
      {"name": "triggered", "type": "Integrator", "inputs": ["u"], "rate": {"triggeredBy": 1}, "continuousStates": 1},
      {"name": "output", "type": "Integrator", "inputs": ["u"], "rates": {"inputs": [1], "outputs": [0]},
       "continuousStates": 1},
      {"name": "input", "type": "Integrator", "inputs": ["u"], "rates": {"inputs": [0], "outputs": [1]},
       "continuousStates": 1},
      {"name": "discrete", "type": "Integrator", "inputs": ["u"], "rates": {"inputs": [1], "outputs": [1]},
       "continuousStates": 1},
      {"name": "indexed", "type": "Integrator", "inputs": ["u"], "rates": {"inputs": [1], "outputs": [1], "indexed": [1]},
       "continuousStates": 1},
      {"name": "y", "type": "Outport", "inputs": ["own"]}])",
                        Phase::Compiled);
  const ZVBCG::ZVBCGPartitionUtils partitions(build.compiled());
  // The 4 is the numContStates of the deployment, not a sum over the blocks, of which seven
  // declare one state each. A partition that gives no number counts as 0.
  EXPECT_EQ(partitions.getNumContStatesInPartition(0), 4);
  EXPECT_EQ(partitions.getNumContStatesInPartition(1), 0);

  const struct {
    const char* block;
    int rate;
  } tied[] = {{"own", 0}, {"union", 0}, {"triggered", 1}, {"output", 0}, {"input", 0}, {"indexed", 1}};
  for (const auto& [path, rate] : tied) {
    // The partition is set only for the expected rate, so a lookup under the other rate would not
    // find it. For "own", rate 0 is sent to partition 1 although the deployment puts p1 in task 1,
    // which shows that the assignment decides.
    partitions.setPartitionIDForBlock(build.block(path), rate, 1);
    EXPECT_TRUE(partitions.isProcessingPID(build.block(path), 1)) << path;
    // This line sets a tied block apart from one that runs in each partition, which would pass the
    // line above as well.
    EXPECT_FALSE(partitions.isProcessingPID(build.block(path), 0)) << path;
  }
  // Both ports of this block are discrete and it lists no rate of its own, so despite its state it
  // is not tied, and no partition is assigned to it first.
  for (const int partition : {0, 1})
    EXPECT_TRUE(partitions.isProcessingPID(build.block("discrete"), partition)) << partition;
}

// Only a partitioned model that is not compiled for a target inserts subsystems, and only under either feature.
TEST(PartitionUtils, InsertSubsystemsOnlyOutsideATargetsCompileUnderEitherFeature) {
  // The third and fourth rows show that either feature suffices. The first differs from the fourth
  // only by leaving out codeGenCompile, and the fifth only by leaving out concurrentTasks; each
  // omission alone turns the answer to no.
  const struct {
    const char* settings;
    const char* features;
    bool inserts;
  } cases[] = {
      {R"({"concurrentTasks": true, "deploymentDiagram": true})", R"({"MultiSolver": 1})", false},
      {R"({"concurrentTasks": true, "deploymentDiagram": true, "codeGenCompile": false})", "{}", false},
      {R"({"concurrentTasks": true, "deploymentDiagram": true, "codeGenCompile": false})",
       R"({"SkipContentCheckInTaskDiagram": 1})", true},
      {R"({"concurrentTasks": true, "deploymentDiagram": true, "codeGenCompile": false})", R"({"MultiSolver": 1})",
       true},
      {R"({"deploymentDiagram": true, "codeGenCompile": false})", R"({"MultiSolver": 1})", false},
  };
  for (const auto& [settings, features, inserts] : cases) {
    // The features go in as a second patch because deployed already returns a whole model. An
    // empty object leaves them as they are.
    const TestBuild build(patched(deployed(settings), std::string(R"("features": )") + features), Phase::Compiled);
    EXPECT_EQ(ZVBCG::ZVBCGPartitionUtils(build.compiled()).needSubsystemInsertion(), inserts) << settings << features;
  }
}

} // namespace
} // namespace test
