#include "cgmodel/CGModel.h"
#include "cgmodel/persistent/Elements.h"
#include "support/Strings.h"
#include "support/TestBuild.h"

namespace test {
namespace {

const CGModelMF0::CompiledModel& compiledModelOf(const TestBuild& build) {
  return *build.model()->getCGModel()->getCompiledModel();
}

std::vector<std::string> texts(const auto& elements, auto getter) {
  std::vector<std::string> result;
  for (const auto& element : elements)
    result.push_back(vq::toUtf8(((*element).*getter)()));
  return result;
}

TEST(Population, DescribesTheModelAndItsRootSystem) {
  const TestBuild build(R"("name": "flat", "blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "g", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"value": 2.5}}},
    {"name": "y", "type": "Outport", "inputs": ["g"]}])",
                        Phase::Populated);
  const CGModelMF0::CompiledModel& model = compiledModelOf(build);

  EXPECT_EQ(model.getOrigName(), u"flat");
  EXPECT_EQ(model.getBlockDiagramType(), u"model");
  EXPECT_FALSE(model.getConcurrentTasks());
  EXPECT_FALSE(model.getModelRefGenScalableCode());
  // The address of the IR context, low word first.
  EXPECT_EQ(model.getZVBContext().size(), 2U);
  EXPECT_EQ(model.getExternalInputs().size(), 1U);
  EXPECT_EQ(model.getExternalOutputs().size(), 1U);
  EXPECT_FALSE(model.getExternalInputs().front()->hasIndexMode());
  EXPECT_TRUE(model.getSubsystems().empty());

  const VQCG::CGModel& cgModel = *build.model()->getCGModel();
  ASSERT_EQ(cgModel.getNumCompiledSystems(), 1);
  const CGModelMF0::CompiledSystem& root = *cgModel.getCompiledSystem(0);
  EXPECT_EQ(root.getType(), u"root");
  EXPECT_EQ(root.getName(), u"<Root>");
  EXPECT_EQ(root.getNumVirtualOutportBlocks(), 0);
  EXPECT_EQ(root.getNumBlocks(), vq::count(root.getCompiledBlocks()));
  EXPECT_EQ(cgModel.getVQSystems().size(), 1U);

  ASSERT_EQ(model.getGraphicalSystems().size(), 1U);
  EXPECT_EQ(model.getGraphicalSystems().front()->getBlocks().size(), 3U);
}

constexpr std::string_view kNested = R"(
  "blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "A", "type": "SubSystem", "code": "function", "inputs": ["u"], "blocks": [
      {"name": "i", "type": "Inport"},
      {"name": "A1", "type": "SubSystem", "code": "function", "inputs": ["i"], "blocks": [
        {"name": "i", "type": "Inport"}, {"name": "o", "type": "Outport", "inputs": ["i"]}]},
      {"name": "o", "type": "Outport", "inputs": ["A1"]}]},
    {"name": "B", "type": "SubSystem", "code": "function", "inputs": ["u"], "blocks": [
      {"name": "i", "type": "Inport"}, {"name": "o", "type": "Outport", "inputs": ["i"]}]},
    {"name": "y", "type": "Outport", "inputs": ["A"]},
    {"name": "z", "type": "Outport", "inputs": ["B"]}])";

TEST(Population, ListsTheSubsystemsOfAGraphBeforeTheirs) {
  const TestBuild build(kNested, Phase::Populated);
  EXPECT_THAT(texts(compiledModelOf(build).getSubsystems(), &CGModelMF0::Subsystem::getName),
              testing::ElementsAre(testing::EndsWith("/A"), testing::EndsWith("/B"), testing::EndsWith("/A1")));

  // Names made of indices say nothing of the subsystems.
  const TestBuild mangled(std::string(kNested) + R"(, "recordFile": {"useAcceleratorIds": true})", Phase::Populated);
  EXPECT_TRUE(compiledModelOf(mangled).getSubsystems().empty());
}

TEST(Population, GivesSharedCodeOneSystemWithItsOutportsAfterItsBlocks) {
  const TestBuild build(R"("blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "A", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [
      {"name": "i", "type": "Inport"}, {"name": "g", "type": "Gain", "inputs": ["i"]},
      {"name": "o", "type": "Outport", "inputs": ["g"]}, {"name": "p", "type": "Outport", "inputs": ["g"]}]},
    {"name": "B", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [
      {"name": "i", "type": "Inport"}, {"name": "g", "type": "Gain", "inputs": ["i"]},
      {"name": "o", "type": "Outport", "inputs": ["g"]}, {"name": "p", "type": "Outport", "inputs": ["g"]}]},
    {"name": "y", "type": "Outport", "inputs": ["A"]},
    {"name": "z", "type": "Outport", "inputs": ["B"]}])",
                        Phase::Populated);

  // B is a further instance of A's code: no system of its own.
  const VQCG::CGModel& cgModel = *build.model()->getCGModel();
  ASSERT_EQ(cgModel.getNumCompiledSystems(), 2);
  const CGModelMF0::CompiledSystem& shared = *cgModel.getCompiledSystem(0);
  EXPECT_EQ(shared.getSysFcnEnum(), CGModelMF0::CompiledSystemFcnEnum::ReusableFunction);
  // Its two Outport blocks follow its kept blocks, and are not counted.
  EXPECT_EQ(shared.getNumVirtualOutportBlocks(), 2);
  EXPECT_EQ(vq::count(shared.getCompiledBlocks()), shared.getNumBlocks() + 2);
  EXPECT_EQ(cgModel.getVQSystems().size(), 2U);
}

TEST(Population, FillsTheWorkVectorsConnectionsAndTypesOfTheBlocks) {
  const TestBuild build(R"("types": [{"name": "Gear", "kind": "Enum",
                                       "literals": [{"name": "Park", "value": 0}, {"name": "Drive", "value": 3}]}],
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "gnd", "type": "Ground"},
      {"name": "d", "type": "UnitDelay", "inputs": ["gnd"],
       "dworks": [{"usage": "DState"}, {"name": "buf", "usage": "Scratch"}]},
      {"name": "end", "type": "Terminator", "inputs": ["d"], "outputs": []},
      {"name": "g", "type": "Gain", "inputs": ["u"]},
      {"name": "y", "type": "Outport", "inputs": ["g"]}])",
                        Phase::Populated);
  const VQCG::CGModel& cgModel = *build.model()->getCGModel();
  const auto blockNamed = [&](std::u16string_view name) -> const CGModelMF0::CompiledBlock& {
    for (const auto& block : cgModel.getCompiledSystem(0)->getCompiledBlocks())
      if (block->getName() == name)
        return *block;
    throw std::runtime_error("no such block");
  };

  // An unnamed work vector is named by its position from 1.
  const CGModelMF0::CompiledBlock& delay = blockNamed(u"<Root>/d");
  EXPECT_EQ(texts(delay.getDWorks(), &CGModelMF0::CompiledDWork::getName), (std::vector<std::string>{"DWORK1", "buf"}));
  EXPECT_EQ(texts(delay.getDWorks(), &CGModelMF0::CompiledDWork::getUsedAs),
            (std::vector<std::string>{"DSTATE", "SCRATCH"}));
  // Ground feeds nothing, and a Terminator reads nothing.
  EXPECT_THAT(delay.getConnections()->getInputConnected(), testing::ElementsAre(false));
  EXPECT_THAT(delay.getConnections()->getOutputConnected(), testing::ElementsAre(false));
  const CGModelMF0::CompiledBlock& gain = blockNamed(u"<Root>/g");
  EXPECT_THAT(gain.getConnections()->getInputConnected(), testing::ElementsAre(true));
  EXPECT_THAT(gain.getConnections()->getOutputConnected(), testing::ElementsAre(true));
  EXPECT_THAT(gain.getConnections()->getOutputPortBeingMerged(), testing::ElementsAre(false));

  const auto& types = cgModel.getDataTypes()->getDTypes();
  const auto gear = std::ranges::find(types, u"Gear", &CGModelMF0::DataType::getDTName);
  ASSERT_NE(gear, types.end());
  EXPECT_EQ(std::distance(types.begin(), gear), (*gear)->getId());
  EXPECT_TRUE((*gear)->getIsEnumType());
  EXPECT_EQ(texts((*gear)->getEnumerations(), &CGModelMF0::Enumeration::getString),
            (std::vector<std::string>{"Park", "Drive"}));
  EXPECT_EQ((*gear)->getEnumerations().back()->getValue(), 3);
  EXPECT_TRUE((*types.front()).getEnumerations().empty());
}

} // namespace
} // namespace test
