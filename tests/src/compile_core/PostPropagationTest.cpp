// What the engine's side of the post-propagation handler leaves in the compiled model: the partitions of global data
// stores, the early rebuild conditions and the data transfers of a software platform.
#include "engine/blocks/VQBlock.h"
#include "engine/blocks/families/KTSysBlocks.h"
#include "engine/diagram/DataTransfers.h"
#include "support/CompileStats.h"
#include "support/TestBuild.h"

#include <fmt/format.h>

namespace test {
namespace {

// A global store read in the fast partition and written in the slow one and on an event, and a rate transition from
// the fast to the slow rate into a system-object block.
constexpr std::string_view kPlatformModel = R"(
    "rates": [{"period": 0.01, "partition": "fast"}, {"period": 0.1, "partition": "slow"},
              {"kind": "Async", "partition": "onEvent"}],
    "settings": {"dataTransfers": [{"block": "rt", "name": "toSlow"}, {"block": "obj"}],
                 "hierarchyDataStores": [{"name": "shared", "qid": "other:4", "partitionNames": ["p"]}]},
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "g", "type": "DataStoreMemory", "dworks": [{"name": "DSM", "width": 1, "globalDataStore": true}]},
      {"name": "w1", "type": "DataStoreWrite", "inputs": ["u"], "outputs": [], "dataStore": {"memory": "g"}, "rate": 1},
      {"name": "w2", "type": "DataStoreWrite", "inputs": ["u"], "outputs": [], "dataStore": {"memory": "g"}, "rate": 2},
      {"name": "r", "type": "DataStoreRead", "dataStore": {"memory": "g"}},
      {"name": "rt", "type": "RateTransition", "inputs": ["r"], "rates": {"inputs": [0], "outputs": [1]}},
      {"name": "obj", "type": "KestrumSystem", "inputs": ["rt"], "rate": 1, "rebuildCondition": "its class changed"},
      {"name": "y", "type": "Outport", "inputs": ["obj"], "rate": 1}
    ])";

TEST(PostPropagation, GlobalStoresListThePartitionsThatRunAtARateAndAccessThem) {
  const TestBuild build(kPlatformModel, Phase::Compiled);
  const auto& records = build.model()->getCompBd()->registeredGlobalDSMs;
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].name, "g");
  // The reader's partition first, then the writers'; the event's partition is started by a call.
  EXPECT_EQ(records[0].partitionNames, (std::vector<std::string>{"fast", "slow"}));
  EXPECT_EQ(records[1].partitionNames, std::vector<std::string>{"p"});
}

TEST(PostPropagation, RebuildConditionsAreCapturedOnlyInTheirTwoModes) {
  for (const int mode : {0, 1, 2, 3}) {
    SCOPED_TRACE(mode);
    const TestBuild build(patched(fmt::format("{{\"name\": \"m\", {}}}", kPlatformModel),
                                  fmt::format(R"("hooks": {{"CGJN_RebuildConditionFeature": {}}})", mode)),
                          Phase::Compiled);
    const std::vector<RebuildCondition>& captured = build.model()->getCompBd()->capturedRebuildConditions;
    if (mode < 2) {
      EXPECT_TRUE(captured.empty());
      continue;
    }
    ASSERT_EQ(captured.size(), 1u);
    EXPECT_EQ(captured[0].blockPath, "m/obj");
    EXPECT_EQ(captured[0].condition, "its class changed");
  }
}

TEST(PostPropagation, EachMappedBlockBecomesADataTransferBetweenItsTasks) {
  const TestBuild build(kPlatformModel, Phase::Compiled);
  const auto& elements = build.model()->getCompBd()->dataTransferRegistry.elements();
  ASSERT_EQ(elements.size(), 2u);
  EXPECT_EQ(elements[0].name, "toSlow");
  EXPECT_EQ(elements[0].block, build.block("rt"));
  EXPECT_EQ(elements[0].writerTask, 0);
  EXPECT_EQ(elements[0].readerTask, 1);
  // Without a name of its own it takes the block's.
  EXPECT_EQ(elements[1].name, "obj");
  EXPECT_EQ(elements[1].writerTask, 1);

  EXPECT_TRUE(std::ranges::any_of(vq::compileStages(), [](const vq::CompileStage& stage) {
    return stage.name == "Populate Data Transfer for Software Platform" && !stage.isOpen;
  }));
}

TEST(PostPropagation, TheLoaderRefusesADataTransferWithoutABlockThatCarriesData) {
  EXPECT_THAT(loadErrorOf(R"("settings": {"dataTransfers": [{"name": "x"}]}, "blocks": [])"),
              testing::HasSubstr("needs its \"block\""));
  EXPECT_THAT(loadErrorOf(R"("settings": {"dataTransfers": [{"block": "u"}]},
                             "blocks": [{"name": "u", "type": "Inport"}])"),
              testing::HasSubstr("has an input and an output"));
}

} // namespace
} // namespace test
