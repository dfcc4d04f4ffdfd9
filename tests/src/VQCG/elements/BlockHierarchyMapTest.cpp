#include "cgmodel/hierarchy/BlockHierarchyMap.h"

#include "VQCG/elements/GraphicalSubsystem_Impl.h"
#include "build/Steps.h"
#include "cgmodel/CGModel.h"
#include "records/ZVBInfo.h"
#include "support/TestBuild.h"
#include "vqcg_impl/elements/GraphicalBlock_Impl.h"

#include <fmt/format.h>

namespace test {
namespace {

/// The map of a loaded model, with its writer's index hash.
class MappedBuild : public TestBuild {
public:
  explicit MappedBuild(std::string_view model) : TestBuild(model, Phase::Prepared) {
    host::createRecordRun(*this);
    host::buildHierarchyMap(*this);
  }

  const VQCG::BlockHierarchyMap& map() const { return *model()->getCGModel()->getBlockHierarchyMap(); }
  const VQCG::GraphicalSubsystem& system(int sys) const { return *map().getGraphicalSubsystems().at(sys); }

  /// The names of the blocks of system `sys`, in map order.
  std::vector<std::string> blockNames(int sys) const {
    std::vector<std::string> names;
    for (const auto& block : system(sys).getBlocks())
      names.push_back(block->getImpl()->getVQName());
    return names;
  }

  std::pair<int, int> indexOf(std::string_view path) const {
    const ZVBBhmIndex index = model()->getZVBInfo()->findBhmIndex(block(path));
    return {index.sys, index.blk};
  }
};

TEST(BlockHierarchyMap, OrdersPortsByNumberThenStoresSubsystemsChartsAndOthersByType) {
  const MappedBuild build(R"("blocks": [
    {"name": "z", "type": "Gain", "inputs": ["b"]},
    {"name": "a", "type": "Sum", "inputs": ["b", "c"]},
    {"name": "y", "type": "Outport", "inputs": ["a"]},
    {"name": "chart", "type": "SubSystem", "code": "auto", "maskType": "Lumetra", "blocks": [
      {"name": "g", "type": "Gain"}]},
    {"name": "b", "type": "Inport"},
    {"name": "store", "type": "DataStoreMemory", "outputs": []},
    {"name": "c", "type": "Inport"},
    {"name": "sub", "type": "SubSystem", "code": "auto", "blocks": []},
    {"name": "x", "type": "Outport", "inputs": ["z"]}])");

  // Ports by number, not by name; a chart after every other subsystem; the Gain (57) before the Sum (141).
  EXPECT_THAT(build.blockNames(0), testing::ElementsAre("b", "c", "y", "x", "store", "sub", "chart", "z", "a"));
  EXPECT_EQ(build.indexOf("z"), std::pair(0, 7));
  EXPECT_EQ(build.system(0).getSubsystemBlockIndex(), std::pair(-1, -1));
  // What a chart holds is mapped to the chart block.
  EXPECT_EQ(build.indexOf("chart"), std::pair(0, 6));
  EXPECT_EQ(build.indexOf("chart/g"), std::pair(0, 6));
  EXPECT_TRUE(build.blockNames(2).empty());
}

TEST(BlockHierarchyMap, GivesAChartsIndexToWhatTheEngineInsertedIntoItToo) {
  const MappedBuild build(R"("blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "chart", "type": "SubSystem", "code": "auto", "maskType": "Lumetra", "blocks": [
      {"name": "g", "type": "Gain"},
      {"name": "tap", "type": "Gain", "synthesizedReason": 51},
      {"name": "buffer", "type": "Gain", "synthesizedReason": 2}]},
    {"name": "y", "type": "Outport", "inputs": ["u"]}])");
  EXPECT_EQ(build.indexOf("chart"), std::pair(0, 2));
  for (const char* inner : {"chart/g", "chart/tap", "chart/buffer"})
    EXPECT_EQ(build.indexOf(inner), std::pair(0, 2)) << inner;
  // The chart's own system lists the block that is always mapped, which keeps the chart's index.
  EXPECT_THAT(build.blockNames(1), testing::ElementsAre("tap"));
}

// A virtual subsystem holding an atomic one, a virtual Mux and an empty atomic subsystem.
constexpr std::string_view kNestedSystems = R"("blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "outer", "type": "SubSystem", "inputs": ["u"], "blocks": [
      {"name": "in", "type": "Inport"},
      {"name": "inner", "type": "SubSystem", "code": "auto", "inputs": ["in"], "blocks": [
        {"name": "i", "type": "Inport"}, {"name": "k", "type": "Gain", "inputs": ["i"]},
        {"name": "o", "type": "Outport", "inputs": ["k"]}]},
      {"name": "out", "type": "Outport", "inputs": ["inner"]}]},
    {"name": "mux", "type": "Mux", "virtual": true, "inputs": ["outer"]},
    {"name": "b", "type": "SubSystem", "code": "auto", "blocks": []},
    {"name": "y", "type": "Outport", "inputs": ["mux"]}])";

TEST(BlockHierarchyMap, NumbersSystemsBreadthFirstAndLeavesVirtualBlocksOut) {
  const MappedBuild build(kNestedSystems);

  // The root, then its subsystems in map order, then theirs. A virtual subsystem keeps its place; the virtual Mux
  // and the port blocks inside subsystems have none.
  ASSERT_EQ(build.map().getGraphicalSubsystems().size(), 4U);
  EXPECT_THAT(build.blockNames(0), testing::ElementsAre("u", "y", "b", "outer"));
  EXPECT_EQ(build.system(1).getName(), "<Root>/b");
  EXPECT_EQ(build.system(2).getSubsystemBlockIndex(), std::pair(0, 3));
  EXPECT_THAT(build.blockNames(2), testing::ElementsAre("inner"));
  EXPECT_EQ(build.system(3).getSubsystemBlockIndex(), std::pair(2, 0));
  EXPECT_EQ(build.indexOf("outer/inner/k"), std::pair(3, 0));
  EXPECT_EQ(build.indexOf("mux"), std::pair(-1, -1));
  EXPECT_EQ(build.indexOf("outer/inner/i"), std::pair(-1, -1));

  // A model may ask for the port blocks to be kept.
  const MappedBuild kept(R"("codeGenModel": {"keepPortBlocks": true}, )" + std::string(kNestedSystems));
  EXPECT_THAT(kept.blockNames(3), testing::IsSupersetOf({"i", "k", "o"}));
  EXPECT_EQ(kept.indexOf("outer/inner/i").first, 3);
  EXPECT_EQ(kept.indexOf("mux"), std::pair(-1, -1));
}

TEST(BlockHierarchyMap, GivesBlocksWithDiscreteStatesTheTextOfTheirStateNameParameter) {
  const MappedBuild build(R"("blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "named", "type": "UnitDelay", "inputs": ["u"], "dworks": [{"name": "DSTATE", "usage": "DState"}],
     "dialog": [{"name": "InitialCondition", "value": "0"}, {"name": "StateName", "value": "pos"}]},
    {"name": "unnamed", "type": "UnitDelay", "inputs": ["named"], "dworks": [{"name": "DSTATE", "usage": "DState"}]},
    {"name": "scratch", "type": "Gain", "inputs": ["unnamed"], "dworks": [{"name": "tmp", "usage": "Scratch"}]},
    {"name": "y", "type": "Outport", "inputs": ["scratch"]}])");

  const auto stateNameOf = [&](std::string_view name) -> std::optional<std::string> {
    for (const auto& block : build.system(0).getBlocks())
      if (block->getImpl()->getVQName() == name) {
        const auto* withStates = dynamic_cast<const VQCG::DiscreteStateBlock*>(block.get());
        return withStates ? std::optional(withStates->getFace().getStateName()) : std::nullopt;
      }
    ADD_FAILURE() << "no block " << name;
    return std::nullopt;
  };
  EXPECT_EQ(stateNameOf("named"), "pos");
  EXPECT_EQ(stateNameOf("unnamed"), "");
  // A work vector that is no discrete state makes no such block.
  EXPECT_EQ(stateNameOf("scratch"), std::nullopt);
}

TEST(BlockHierarchyMap, HasTheModelMakeAndKeepItsRateTransitionBlocks) {
  const MappedBuild build(R"("rates": [{"period": 0.01}, {"period": 0.1}], "blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "slow", "type": "RateTransition", "inputs": ["u"], "rate": 1,
     "rateTransition": {"integrity": false, "deterministic": true}},
    {"name": "inserted", "type": "RateTransition", "inputs": ["slow"], "rate": 1, "synthesizedReason": 51},
    {"name": "y", "type": "Outport", "inputs": ["inserted"], "rate": 1}])");

  std::map<std::string, const VQCG::RateTransitionBlock*> transitions;
  for (const VQCG::RateTransitionBlock* transition : build.model()->getCGModel()->getRateTransitionBlocks())
    transitions[transition->getImpl()->getVQName()] = transition;
  ASSERT_THAT(transitions, testing::ElementsAre(testing::Key("inserted"), testing::Key("slow")));

  VQCG::RateTransitionBlockImpl_Interface& drawn = transitions["slow"]->getCompanion();
  EXPECT_EQ(drawn.getBlock(), build.block("slow"));
  EXPECT_FALSE(drawn.getDataIntegrity());
  EXPECT_TRUE(drawn.getDataDeterminism());
  EXPECT_FALSE(drawn.hasBeenResolved());
  EXPECT_EQ(drawn.getRateData(), nullptr);
  // The code-generation model settles the tasks later.
  drawn.setRateData(std::make_unique<VQCG::RateData>(VQCG::RateData{.inputTid = 0, .outputTid = 1}));
  drawn.markAsResolved(true);
  ASSERT_NE(drawn.getRateData(), nullptr);
  EXPECT_EQ(drawn.getRateData()->outputTid, 1);
  EXPECT_TRUE(drawn.hasBeenResolved());
  // A synthesized block gets the face that keeps its names from when it was made.
  EXPECT_EQ(dynamic_cast<const VQCG::InsertedBlock*>(transitions["slow"]->getImpl()), nullptr);
  EXPECT_NE(dynamic_cast<const VQCG::InsertedBlock*>(transitions["inserted"]->getImpl()), nullptr);
  EXPECT_TRUE(transitions["inserted"]->getCompanion().getDataIntegrity());
  EXPECT_THAT(build.blockNames(0), testing::IsSupersetOf({"slow", "inserted"}));
}

TEST(BlockHierarchyMap, GivesAModelBlockTheTasksOfItsModelAndTheirPartitions) {
  const std::string model = example("multirate", R"("tasking": {"multiTasking": true},
    "settings": {"concurrentTasks": true, "deploymentDiagram": true},
    "deployment": {"partitions": [{"functionName": "p0", "task": 0}, {"functionName": "p1", "task": 1,
                                   "blocks": ["ref"]}]},
    "blocks": [
      {"name": "sensor", "type": "Inport"},
      {"name": "ref", "type": "ModelReference", "inputs": ["sensor"], "referencedModel": {"parentTids": [1, 0]}},
      {"name": "fast", "type": "Outport", "inputs": ["ref"]}])");
  const auto modelBlockOf = [](const MappedBuild& build) -> const VQCG::ModelBlockImpl_Interface& {
    for (const auto& block : build.system(0).getBlocks())
      if (const auto* reference = dynamic_cast<const VQCG::ModelBlock*>(block.get()))
        return reference->getCompanion();
    throw std::runtime_error("no model block");
  };
  const MappedBuild partitioned(model);
  const VQCG::ModelBlockTimingMaps maps = modelBlockOf(partitioned).getTimingMaps();
  EXPECT_THAT(maps.childToParentTid, testing::ElementsAre(std::pair(0, 1), std::pair(1, 0)));
  EXPECT_THAT(maps.partitionOfParentTid, testing::ElementsAre(std::pair(0, 1), std::pair(1, 1)));
  // The identifier is chosen after the map is made.
  EXPECT_EQ(modelBlockOf(partitioned).getIdentifier(), "");

  const MappedBuild plain(patched(model, R"("settings": {"concurrentTasks": false})"));
  EXPECT_EQ(modelBlockOf(plain).getTimingMaps().childToParentTid.size(), 2u);
  EXPECT_TRUE(modelBlockOf(plain).getTimingMaps().partitionOfParentTid.empty());
}

TEST(BlockHierarchyMap, NamesASystemAfterItsBlockAndCountsItsOrderedBlocks) {
  const MappedBuild build(R"("codeGenModel": {"subsystemBuildPath": "plant/ctrl"}, "blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "a/b", "type": "SubSystem", "code": "auto", "maskType": "Filter", "inputs": ["u"], "blocks": [
      {"name": "in", "type": "Inport"}, {"name": "k", "type": "Gain", "inputs": ["in"]},
      {"name": "out", "type": "Outport", "inputs": ["k"]}]},
    {"name": "y", "type": "Outport", "inputs": ["a/b"]}])");
  const auto& root = dynamic_cast<const VQCG::GraphicalSubsystem_Impl&>(build.system(0));
  EXPECT_EQ(root.getVQName(), "m");
  EXPECT_EQ(root.getMangledPathName(), "");
  EXPECT_EQ(root.getCGModel(), build.model()->getCGModel());
  EXPECT_EQ(root.getBlockCount(VQ_INPORT_BLOCK), 1);
  EXPECT_EQ(root.getBlockCount(VQ_SUBSYSTEM_BLOCK), 1);
  EXPECT_EQ(root.getBlockCount(VQ_GAIN_BLOCK), -1);

  const auto& filter = dynamic_cast<const VQCG::GraphicalSubsystem_Impl&>(build.system(1));
  EXPECT_EQ(filter.getVQName(), "a//b");
  EXPECT_EQ(filter.getMaskType(), "Filter");
  EXPECT_EQ(filter.getMangledPathName(), "m/a//b");
  // Built on its own, the subsystem's path starts where it came from.
  EXPECT_EQ(filter.getMangledSubsystemPathName(), "plant/ctrl/a//b");
}

TEST(BlockHierarchyMap, ShowsAConditionallyRunModelBlockAsTheOneThatRunsInItsPlace) {
  const MappedBuild build(R"("blocks": [{"name": "u", "type": "Inport"},
    {"name": "ref", "type": "ModelReference", "inputs": ["u"], "synthesizedModelBlock": "runner"},
    {"name": "runner", "type": "ModelReference", "inputs": ["u"], "synthesizedReason": 1},
    {"name": "y", "type": "Outport", "inputs": ["ref"]}, {"name": "z", "type": "Outport", "inputs": ["runner"]}])");
  EXPECT_THAT(build.blockNames(0), testing::Contains("runner"));
  EXPECT_THAT(build.blockNames(0), testing::Not(testing::Contains("ref")));
}

TEST(BlockHierarchyMap, ASystemThatTheEngineInsertedAnswersWhatItWasWhenTheMapWasMade) {
  const MappedBuild build(R"("blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "w", "type": "SubSystem", "code": "auto", "synthesizedReason": 46, "maskType": "Wrap", "inputs": ["u"],
     "blocks": [{"name": "in", "type": "Inport"}, {"name": "k", "type": "Gain", "inputs": ["in"]},
                {"name": "out", "type": "Outport", "inputs": ["k"]}]},
    {"name": "y", "type": "Outport", "inputs": ["w"]}])");
  ASSERT_EQ(build.map().getGraphicalSubsystems().size(), 2U);
  const auto* inserted = dynamic_cast<const VQCG::InsertedSubsystem*>(&build.system(1));
  ASSERT_NE(inserted, nullptr);
  EXPECT_EQ(inserted->getName(), "<Root>/w");
  EXPECT_EQ(inserted->getVQName(), "w");
  EXPECT_EQ(inserted->getMaskType(), "Wrap");
  EXPECT_EQ(inserted->getMangledSubsystemPathName(), "m/w");
  // An atomic subsystem.
  EXPECT_EQ(static_cast<int>(inserted->getSubsystemType()), 2);
  EXPECT_EQ(inserted->getSubsystemBlock(), build.subsystem("w"));
  // Its ports keep the names of its port blocks as they were then.
  const VQCG::GraphicalBlock_Impl* block = VQCG::GraphicalBlock_Impl::find(build.subsystem("w"));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->getDataInputPorts().at(0)->getVQName(), "in");
  EXPECT_EQ(block->getDataOutputPorts().at(0)->getVQName(), "out");
}

TEST(BlockHierarchyMap, AnInputOfAnInsertedSystemHasTheSourceOfTheDrawnBlocksInput) {
  const MappedBuild build(R"("settings": {"embeddedTarget": true}, "blocks": [
    {"name": "u", "type": "Inport"}, {"name": "v", "type": "Inport"},
    {"name": "drawn", "type": "Gain", "inputs": ["v"]},
    {"name": "w", "type": "SubSystem", "code": "function", "synthesizedReason": 46, "originalBlock": "drawn",
     "inputs": ["u", "v"], "blocks": [{"name": "in1", "type": "Inport"}, {"name": "in2", "type": "Inport"},
       {"name": "s", "type": "Sum", "inputs": ["in1", "in2"]}, {"name": "out", "type": "Outport", "inputs": ["s"]}]},
    {"name": "y0", "type": "Outport", "inputs": ["drawn"]}, {"name": "y", "type": "Outport", "inputs": ["w"]}])");
  auto* block = const_cast<VQCG::GraphicalBlock_Impl*>(VQCG::GraphicalBlock_Impl::find(build.subsystem("w")));
  ASSERT_NE(block, nullptr);
  block->initializePorts();
  const auto& inputs = block->getDataInputPorts();
  ASSERT_EQ(inputs.size(), 2U);
  // The drawn block reads v, port 0 of the block at v's place in the map.
  const auto [system, position] = build.indexOf("v");
  EXPECT_EQ(inputs[0]->getGrSrcPortIdx(), (VQCG::GraphicalPortIndex{system, position, 0}));
  // It has no second input to take a source from.
  EXPECT_FALSE(inputs[1]->getGrSrcPortIdx().has_value());
}

TEST(BlockHierarchyMap, KeepsAVirtualBlockWhoseOutputIsWatched) {
  const auto keeps = [](std::string_view output, std::string_view settings = "") {
    const MappedBuild build(fmt::format(R"("settings": {{{}}}, "blocks": [{{"name": "u", "type": "Inport"}},
      {{"name": "mux", "type": "Mux", "virtual": true, "inputs": ["u"], "outputs": [{}]}},
      {{"name": "y", "type": "Outport", "inputs": ["mux"]}}])",
                                        settings, output));
    return build.indexOf("mux") != std::pair(-1, -1);
  };
  EXPECT_FALSE(keeps("{}"));
  EXPECT_TRUE(keeps(R"({"logged": true})"));
  // The simulation target of a referenced model logs only what reaches its parent's dataset.
  EXPECT_FALSE(keeps(R"({"logged": true})", R"("modelReferenceTarget": "Simulation")"));
  EXPECT_TRUE(keeps(R"({"logged": true, "loggedToDataset": true})", R"("modelReferenceTarget": "Simulation")"));
  // A test point, where the code keeps the hierarchy of buses.
  EXPECT_FALSE(keeps(R"({"testPoint": true})"));
  EXPECT_TRUE(keeps(R"({"testPoint": true})", R"("busHierarchy": true)"));
}

TEST(BlockHierarchyMap, ShowsWhatASubsystemThatTheEngineInsertedComputesForItsOutputs) {
  const MappedBuild build(R"("blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "w", "type": "SubSystem", "code": "auto", "synthesizedReason": 5, "inputs": ["u"],
     "blocks": [{"name": "in", "type": "Inport"}, {"name": "k", "type": "Gain", "inputs": ["in"], "synthesizedReason": 4},
                {"name": "o1", "type": "Outport", "inputs": ["k"]}, {"name": "o2", "type": "Outport", "inputs": ["k"]}]},
    {"name": "y1", "type": "Outport", "inputs": [{"block": "w", "port": 0}]},
    {"name": "y2", "type": "Outport", "inputs": [{"block": "w", "port": 1}]}])");
  // Once, in the system that holds the inserted subsystem.
  EXPECT_EQ(build.indexOf("w/k").first, 0);
  EXPECT_EQ(std::ranges::count(build.blockNames(0), "k"), 1);
}

TEST(BlockHierarchyMap, ListsWhatTheEngineInsertedWhereItIsSeenAndSubstitutesAtTheirBlocksPlace) {
  const MappedBuild build(R"("blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "w", "type": "SubSystem", "code": "auto", "synthesizedReason": 5, "inputs": ["u"], "blocks": [
      {"name": "in", "type": "Inport"}, {"name": "k", "type": "Gain", "inputs": ["in"], "synthesizedReason": 4},
      {"name": "out", "type": "Outport", "inputs": ["k"]}]},
    {"name": "tap", "type": "Gain", "inputs": ["u"], "synthesizedReason": 3},
    {"name": "probe", "type": "Gain", "inputs": ["tap"], "instrumentation": true},
    {"name": "fluvane", "type": "Gain", "inputs": ["u"], "synthesizedReason": 46},
    {"name": "startup", "type": "Gain", "inputs": ["u"], "synthesizedReason": 78},
    {"name": "unseen", "type": "Gain", "inputs": ["u"], "synthesizedReason": 3},
    {"name": "lut", "type": "InterpolationND", "inputs": ["u", "u"], "substitute": {"block": "expanded/lut"}},
    {"name": "scale", "type": "Gain", "inputs": ["u"], "substitute": {"block": "expanded/scale"}},
    {"name": "v", "type": "VariantSource", "inputs": ["u"]},
    {"name": "conv", "type": "SignalConversion", "inputs": ["v"], "synthesizedReason": 7},
    {"name": "y", "type": "Outport", "inputs": ["w"]},
    {"name": "expanded", "type": "SubSystem", "blocks": [
      {"name": "lut", "type": "SubSystem", "code": "auto", "synthesizedReason": 1, "inputs": [], "blocks": [
        {"name": "inner", "type": "InterpolationND", "inputs": [null, null]}, {"name": "g", "type": "Gain", "inputs": ["inner"]}]},
      {"name": "scale", "type": "Gain", "synthesizedReason": 1, "inputs": []}]}])");
  const std::vector<std::string> root = build.blockNames(0);
  // The block that computes an inserted subsystem's output, a block that feeds instrumentation, and blocks of the
  // two synthesis reasons that are always shown; not an inserted block that feeds nothing of the sort.
  EXPECT_THAT(root, testing::IsSupersetOf({"k", "tap", "fluvane", "startup"}));
  EXPECT_THAT(root, testing::Not(testing::Contains("unseen")));
  // A variant source is shown as the conversion inserted at its output.
  EXPECT_THAT(root, testing::Contains("conv"));
  EXPECT_THAT(root, testing::Not(testing::Contains("v")));

  // The substitute and its direct contents share the index of the block they stand for.
  const std::pair<int, int> lut = build.indexOf("lut");
  EXPECT_EQ(build.indexOf("expanded/lut"), lut);
  EXPECT_EQ(build.indexOf("expanded/lut/g"), lut);
  EXPECT_EQ(build.indexOf("expanded/scale"), build.indexOf("scale"));
  // The lookup table is described by the block that the bus expansion put in the substitute.
  const auto& blocks = build.system(0).getBlocks();
  EXPECT_EQ(blocks.at(static_cast<std::size_t>(lut.second))->getImpl()->getVQName(), "inner");
}

} // namespace
} // namespace test
