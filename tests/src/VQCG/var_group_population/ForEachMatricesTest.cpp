#include "engine/systems/CallGraphNode.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/var_groups/ZVBCGVarGroup.h"
#include "support/TestBuild.h"

namespace test {
namespace {

/// A For Each subsystem of five iterations with a state and a tunable mask parameter, in a model with `settings`.
std::string forEachModel(std::string_view settings, std::string_view features = "{}") {
  return R"("settings": )" + std::string(settings) + R"(, "features": )" + std::string(features) + R"(,
    "workspace": {"K": {"value": 2}},
    "blocks": [
      {"name": "u", "type": "Inport", "outputs": [{"dims": [5]}]},
      {"name": "loop", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "outputs": [{"dims": [5]}],
       "forEach": {"iterations": 5, "partitionedInputs": [0], "reusesLoopBound": true, "clonedParameterAttributes": 1},
       "blocks": [
         {"name": "s", "type": "Inport"},
         {"name": "d", "type": "UnitDelay", "inputs": ["s"], "dworks": [{"name": "DSTATE", "state": true}]},
         {"name": "g", "type": "Gain", "inputs": ["d"], "parameters": {"Gain": {"variable": "K"}},
          "outputs": [{"testPoint": true}]},
         {"name": "y", "type": "Outport", "inputs": ["g"]}]},
      {"name": "y", "type": "Outport", "inputs": ["loop"]}])";
}

/// The number of iterations of the loop's var group of the kind; -1 when it is no array of structures.
std::int64_t repetitions(const TestBuild& build, VQCG::VarGroupEnum kind) {
  for (const ZVBCG::ZVBCGVarGroup* group : build.model()->getZVBContext()->getVequorGlobalVarGroups()) {
    if (!group || group->getCategory() != kind || !group->getCallGraphNode() ||
        group->getCallGraphNode()->getSubsystemBlock() != build.block("loop"))
      continue;
    return group->isMatrixOfStruct() ? group->getMatrixOfStruct()->dimension.size().value() : -1;
  }
  return -2;
}

TEST(ForEachMatrices, RepeatTheDataOfEachIterationAndOneMoreForTheAccelerator) {
  const TestBuild plain(forEachModel("{}"), Phase::VarGroupsMade);
  EXPECT_EQ(repetitions(plain, VQCG::tBlockIO), 5);
  EXPECT_EQ(repetitions(plain, VQCG::tDWork), 5);
  // Parameters are shared by the iterations unless each has its own copy of their dialog values.
  EXPECT_EQ(repetitions(plain, VQCG::tParameters), -1);

  const TestBuild accelerated(forEachModel(R"({"acceleration": true})"), Phase::VarGroupsMade);
  EXPECT_EQ(repetitions(accelerated, VQCG::tBlockIO), 6);
  EXPECT_EQ(repetitions(accelerated, VQCG::tDWork), 6);
}

TEST(ForEachMatrices, RepeatParametersOnlyWithIndexedParametersAndDialogValues) {
  const TestBuild indexed(forEachModel(R"({"parameterTuning": "DialogOnly"})", R"({"ForEachIdxPrm": 1})"),
                          Phase::VarGroupsMade);
  EXPECT_EQ(repetitions(indexed, VQCG::tParameters), 5);

  const TestBuild allTunable(forEachModel("{}", R"({"ForEachIdxPrm": 1})"), Phase::VarGroupsMade);
  EXPECT_EQ(repetitions(allTunable, VQCG::tParameters), -1);
}

} // namespace
} // namespace test
