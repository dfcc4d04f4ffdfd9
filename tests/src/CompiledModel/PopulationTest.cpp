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

} // namespace
} // namespace test
