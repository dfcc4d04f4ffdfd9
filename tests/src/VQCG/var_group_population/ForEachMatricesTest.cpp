/*
 * Builds small models around one For Each subsystem, stops them once their var groups are made,
 * and checks whether the loop's groups have become arrays of structures, and with what dimension,
 * container and iteration counter. Most tests take their model text from forEachModel, find a
 * group through loopGroup and read its length through repetitions. The last test writes its own
 * model, because the states lie one level below the loop, where loopGroup does not look. Tests
 * share no state: a TestBuild is made afresh for every model.
 */
#include "engine/systems/CallGraphNode.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/var_groups/ZVBCGVarGroup.h"
#include "support/TestBuild.h"

namespace test {
namespace {

/// A For Each subsystem of five iterations with a state, a tunable mask parameter and the blocks `inner`, in a model
/// with `settings`.
std::string forEachModel(std::string_view settings, std::string_view features = "{}", std::string_view irContext = "{}",
                         std::string_view inner = "") {
  // The text begins at a key and has no outer braces, so a caller can put further top-level keys
  // in front of it. The first three arguments are pasted as they are and must be whole JSON
  // objects. `inner` follows the last block of the loop, so it is either empty or begins with a
  // comma.
  return R"("settings": )" + std::string(settings) + R"(, "features": )" + std::string(features) +
         R"(, "irContext": )" + std::string(irContext) + R"(,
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
         {"name": "y", "type": "Outport", "inputs": ["g"]})" +
         std::string(inner) + R"(]},
      {"name": "y", "type": "Outport", "inputs": ["loop"]}])";
}

/// The loop's var group of the kind; null when there is none.
const ZVBCG::ZVBCGVarGroup* loopGroup(const TestBuild& build, VQCG::VarGroupEnum kind) {
  // Kind alone does not identify the group: its call graph node must also stand for the loop
  // itself. Null entries and groups without a node are passed over before they are followed.
  for (const ZVBCG::ZVBCGVarGroup* group : build.model()->getZVBContext()->getVequorGlobalVarGroups())
    if (group && group->getCategory() == kind && group->getCallGraphNode() &&
        group->getCallGraphNode()->getSubsystemBlock() == build.block("loop"))
      return group;
  return nullptr;
}

/// The number of iterations of the loop's var group of the kind; -1 when it is no array of structures.
std::int64_t repetitions(const TestBuild& build, VQCG::VarGroupEnum kind) {
  const ZVBCG::ZVBCGVarGroup* group = loopGroup(build, kind);
  // A missing group gives -2, apart from the -1 of a group that is there but not repeated, so an
  // expected -1 also proves that the group exists.
  if (!group)
    return -2;
  return group->isMatrixOfStruct() ? group->getMatrixOfStruct()->dimension.size().value() : -1;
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

  // Behind a pluggable interface the subsystem keeps its signals and states itself.
  const TestBuild pluggable(forEachModel(R"({"pluggableInterface": true})", R"({"PluggableInterface": 2})"),
                            Phase::VarGroupsMade);
  EXPECT_EQ(repetitions(pluggable, VQCG::tBlockIO), -1);
  EXPECT_EQ(repetitions(pluggable, VQCG::tDWork), -1);
}

TEST(ForEachMatrices, CountTheIterationsByTheirSymbolWhereTheCodeUsesSymbols) {
  const auto countOf = [](bool usesSymbols) {
    // Both builds carry the symbol N with the value 5, so the setting alone turns the text from
    // "5" into "N".
    std::string model = forEachModel(usesSymbols ? R"({"symbolicDimensions": true})" : "{}");
    const std::string_view count = R"("clonedParameterAttributes": 1)";
    // The marker is put back with the symbol's key behind it. It must match the text in
    // forEachModel to the letter: otherwise find gives npos and replace throws std::out_of_range,
    // so the test fails instead of running without the symbol.
    model.replace(model.find(count), count.size(), std::string(count) + R"(, "symbolicIterations": "N")");
    const TestBuild build(R"("dimensionSymbols": {"N": 5}, )" + model, Phase::VarGroupsMade);
    const ZVBCG::ZVBCGVarGroup* group = loopGroup(build, VQCG::tDWork);
    return group && group->isMatrixOfStruct() ? group->getMatrixOfStruct()->dimension.toString() : "(none)";
  };
  EXPECT_EQ(countOf(/*usesSymbols=*/true), "N");
  EXPECT_EQ(countOf(/*usesSymbols=*/false), "5");
}

TEST(ForEachMatrices, RepeatParametersOnlyWithIndexedParametersAndDialogValues) {
  const TestBuild indexed(forEachModel(R"({"parameterTuning": "DialogOnly"})", R"({"ForEachIdxPrm": 1})"),
                          Phase::VarGroupsMade);
  EXPECT_EQ(repetitions(indexed, VQCG::tParameters), 5);

  // The feature without the "DialogOnly" setting leaves one set of parameters for the five
  // iterations.
  const TestBuild allTunable(forEachModel("{}", R"({"ForEachIdxPrm": 1})"), Phase::VarGroupsMade);
  EXPECT_EQ(repetitions(allTunable, VQCG::tParameters), -1);
}

TEST(ForEachMatrices, AreNoStandardArraysWhateverHoldsTheOtherMatrices) {
  using Container = CG::MatrixType::ContainerType;
  // Of the three settings, 1 alone gives the loop's array a container; 0 and 2 both leave it with
  // none.
  for (const auto& [setting, container] :
       {std::pair{0, Container::None}, std::pair{1, Container::StdVector}, std::pair{2, Container::None}}) {
    SCOPED_TRACE(setting);
    const TestBuild build(forEachModel("{}", "{}", R"({"staticMatrixContainerType": )" + std::to_string(setting) + "}"),
                          Phase::VarGroupsMade);
    const ZVBCG::ZVBCGVarGroup* group = loopGroup(build, VQCG::tDWork);
    ASSERT_NE(group, nullptr);
    ASSERT_TRUE(group->isMatrixOfStruct());
    EXPECT_EQ(group->getMatrixOfStruct()->containerType, container);
  }
}

TEST(ForEachMatrices, RunTheirIterationsInParallelThreadsUnlessABlockFunctionIsInside) {
  // The comma in front joins the block to the loop's own block list, behind its outport.
  constexpr std::string_view kBlockFunction =
      R"(, {"name": "b", "type": "B-Function", "inputs": ["s"], "outputs": []})";
  for (const auto& [inner, isParallel] : {std::pair{std::string_view(), true}, std::pair{kBlockFunction, false}}) {
    SCOPED_TRACE(isParallel);
    const TestBuild build(forEachModel("{}", "{}", R"({"parallelForEach": true})", inner), Phase::VarGroupsMade);
    const ZVBCG::ZVBContext* context = build.model()->getZVBContext();
    const ZVBCG::ZVBCGVarGroup* group = loopGroup(build, VQCG::tDWork);
    ASSERT_NE(group, nullptr);
    CG::Var* counter = group->indexingVar();
    ASSERT_NE(counter, nullptr);
    // The counter is a loop variable in both cases; the inner block decides only whether it is
    // also among the variables of the threads.
    EXPECT_TRUE(context->getLocalScratchForEachLoopVars().contains(counter));
    EXPECT_EQ(context->getParForThreadVars().contains(counter), isParallel);
  }
}

// Where the engine ignores the loop's system, its work vectors have no variables: the array has no counter to index it.
TEST(ForEachMatrices, OfALoopWhoseSystemTheEngineIgnoresHaveNoIterationCounter) {
  const TestBuild build(R"("blocks": [
      {"name": "u", "type": "Inport", "outputs": [{"dims": [4]}]},
      {"name": "loop", "type": "SubSystem", "code": "inline", "inputs": ["u"], "outputs": [{"dims": [4]}],
       "forEach": {"iterations": 4, "partitionedInputs": [0]}, "system": {"ignored": true}, "blocks": [
         {"name": "s", "type": "Inport"},
         {"name": "d", "type": "UnitDelay", "inputs": ["s"], "dworks": [{"name": "DSTATE", "state": true}]},
         {"name": "y", "type": "Outport", "inputs": ["d"]}]},
      {"name": "y", "type": "Outport", "inputs": ["loop"]}])",
                        Phase::VarGroupsMade);
  const ZVBCG::ZVBContext* context = build.model()->getZVBContext();
  // The states lie in the hidden core of the loop.
  const ZVBCG::ZVBCGVarGroup* states = nullptr;
  // The node's subsystem is a child of the loop here, so the parent is compared, not the subsystem
  // itself.
  for (const ZVBCG::ZVBCGVarGroup* group : context->getVequorGlobalVarGroups())
    if (group && group->getCategory() == VQCG::tDWork && group->getCallGraphNode() &&
        group->getCallGraphNode()->getSubsystemBlock() &&
        group->getCallGraphNode()->getSubsystemBlock()->getParent() == build.block("loop"))
      states = group;
  ASSERT_NE(states, nullptr);
  ASSERT_TRUE(states->isMatrixOfStruct());
  EXPECT_EQ(states->getMatrixOfStruct()->dimension.size().value(), 4);
  // The array still has its four elements, one per iteration, although no variable counts through
  // them.
  EXPECT_EQ(states->indexingVar(), nullptr);
  EXPECT_TRUE(context->getLocalScratchForEachLoopVars().empty());
}

} // namespace
} // namespace test
