#include "engine/systems/CanonicalIO.h"

#include "VQCG/call_graph/VQCGCallGraphUtils.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/ForEach.h"
#include "support/TestBuild.h"

#include <fmt/format.h>

namespace test {
namespace {

// `p` copies its input straight to an output and hands it, with a signal of its own, to its child `c`; `r` sets the
// states of `q` back.
constexpr std::string_view kNested = R"("blocks": [{"name": "u", "type": "Inport"}, {"name": "r", "type": "Inport"},
    {"name": "p", "type": "SubSystem", "code": "function", "inputs": ["u"], "blocks": [
      {"name": "in", "type": "Inport"},
      {"name": "copy", "type": "SignalConversion", "memoryLayout": true, "inputs": ["in"]},
      {"name": "g", "type": "Gain", "inputs": ["in"]},
      {"name": "c", "type": "SubSystem", "code": "function", "inputs": ["in", "g"], "blocks": [
        {"name": "a", "type": "Inport"}, {"name": "b", "type": "Inport"},
        {"name": "s", "type": "Sum", "inputs": ["a", "b"]}, {"name": "o", "type": "Outport", "inputs": ["s"]}]},
      {"name": "out", "type": "Outport", "inputs": ["copy"]}, {"name": "out2", "type": "Outport", "inputs": ["c"]}]},
    {"name": "q", "type": "SubSystem", "code": "function", "inputs": ["u", "r"], "blocks": [
      {"name": "in", "type": "Inport"}, {"name": "reset", "type": "ResetPort", "outputs": []},
      {"name": "k", "type": "Gain", "inputs": ["in"]},
      {"name": "out", "type": "Outport", "inputs": ["k"]}]},
    {"name": "y1", "type": "Outport", "inputs": [{"block": "p", "port": 0}]},
    {"name": "y2", "type": "Outport", "inputs": [{"block": "p", "port": 1}]},
    {"name": "y3", "type": "Outport", "inputs": ["q"]}])";

/// The canonical I/O as the compile event that computes it leaves it, before the code forms prune it.
class CanonicalIOPass : public testing::Test {
protected:
  void compute(std::string_view model) {
    build_.emplace(model, Phase::Prepared);
    computeCanonicalIOListener(build_->compiled());
  }
  const bdCompInfo* system(std::string_view path) const { return build_->subsystem(path)->GetSubsystemCompInfo(); }
  std::vector<std::string> inputsOf(std::string_view path) const {
    std::vector<std::string> sources;
    for (const compCanonicalIO::Input& input : system(path)->getCanonicalIO()->inputs)
      sources.push_back(input.source.getBlock()->getFullPath());
    return sources;
  }

  std::optional<TestBuild> build_;
};

TEST_F(CanonicalIOPass, ASystemTakesTheInputsOfItsChildrenThatComeFromOutsideIt) {
  compute(kNested);
  EXPECT_THAT(inputsOf("p/c"), testing::UnorderedElementsAre("m/u", "m/p/g"));
  EXPECT_THAT(inputsOf("p"), testing::ElementsAre("m/u"));
  // A control port block stands for the input that it controls.
  EXPECT_THAT(inputsOf("q"), testing::UnorderedElementsAre("m/u", "m/r"));
}

TEST_F(CanonicalIOPass, AnOutputWrittenOverAnInputMakesItAndTheSystemsBelowTakeScalarsByReference) {
  compute(kNested);
  EXPECT_TRUE(system("p")->getCanonicalIO()->requestsPassByReference);
  EXPECT_FALSE(system("p/c")->getCanonicalIO()->requestsPassByReference);
  EXPECT_FALSE(system("q")->getCanonicalIO()->requestsPassByReference);
  for (const std::string_view path : {"p", "p/c"})
    EXPECT_TRUE(system(path)->getChildCallGraph()->getPassScalarInputsByReference()) << path;
  EXPECT_FALSE(system("q")->getChildCallGraph()->getPassScalarInputsByReference());

  // Only a compile for code generation marks the systems.
  compute(std::string(kNested) + R"(, "settings": {"codeGenCompile": false})");
  EXPECT_TRUE(system("p")->getCanonicalIO()->requestsPassByReference);
  EXPECT_FALSE(system("p")->getChildCallGraph()->getPassScalarInputsByReference());
}

TEST_F(CanonicalIOPass, RestrictedCombinationOfOutputAndUpdateCanBeOverridden) {
  const auto combinesQ = [&](std::string_view settings) {
    compute(std::string(kNested) + R"(, "settings": {"restrictCombineOutputUpdate": true)" + std::string(settings) +
            "}");
    return system("q")->getChildCallGraph()->getOutputUpdateCombined();
  };
  EXPECT_FALSE(combinesQ(""));
  EXPECT_TRUE(combinesQ(R"(, "advancedOptControl": "-VQCI")"));
}

TEST_F(CanonicalIOPass, ASystemThatReadsAValueWrittenInTheUpdateKeepsItsOutputAndUpdateApart) {
  const auto model = [](std::string_view writer) {
    return fmt::format(R"("blocks": [{{"name": "u", "type": "Inport"}},
      {{"name": "w", "type": "Gain", "inputs": ["u"] {}}},
      {{"name": "s", "type": "SubSystem", "code": "function", "inputs": ["w"], "blocks": [
        {{"name": "in", "type": "Inport"}},
        {{"name": "r", "type": "Gain", "inputs": ["in"], "outputs": [{{"outputExpression": true,
          "trivialOutputExpression": true}}]}},
        {{"name": "out", "type": "Outport", "inputs": ["r"]}}]}},
      {{"name": "y", "type": "Outport", "inputs": ["s"]}}])",
                       writer);
  };
  compute(model(""));
  EXPECT_TRUE(system("s")->getChildCallGraph()->getOutputUpdateCombined());
  EXPECT_TRUE(build_->block("s/r")->getOutputPort(0)->isOutputExpression());

  // The reader's outputs that leave its system are kept in memory.
  compute(model(R"(, "selectsInUpdate": true)"));
  EXPECT_FALSE(system("s")->getChildCallGraph()->getOutputUpdateCombined());
  EXPECT_FALSE(build_->block("s/r")->getOutputPort(0)->isOutputExpression());
  EXPECT_FALSE(build_->block("s/r")->getOutputPort(0)->isTrivialOutputExpression());
}

TEST_F(CanonicalIOPass, ASystemInALoopOrTriggeredByUnsettledValuesKeepsItsOutputAndUpdateApart) {
  const auto combines = [&](std::string_view facts, std::string_view settings = "", std::string_view source = "") {
    compute(fmt::format(R"("settings": {{{}}}, "blocks": [{{"name": "u", "type": "Inport" {}}},
      {{"name": "q", "type": "SubSystem", "code": "function", {} "inputs": ["u"], "blocks": [
        {{"name": "in", "type": "Inport"}}, {{"name": "k", "type": "Gain", "inputs": ["in"]}},
        {{"name": "out", "type": "Outport", "inputs": ["k"]}}]}},
      {{"name": "y", "type": "Outport", "inputs": ["q"]}}])",
                        settings, source, facts));
    return system("q")->getChildCallGraph()->getOutputUpdateCombined();
  };
  EXPECT_TRUE(combines(""));
  EXPECT_FALSE(combines(R"("algebraicLoop": -1,)"));
  EXPECT_FALSE(combines(R"("system": {"algebraicLoops": true},)"));
  // Where loops are solved, an input from a block in a loop is a constraint of the solution.
  EXPECT_TRUE(combines("", R"("solveAlgebraicLoops": true)"));
  EXPECT_FALSE(combines("", R"("solveAlgebraicLoops": true)", R"(, "algebraicLoop": 2)"));
  EXPECT_TRUE(combines("", "", R"(, "algebraicLoop": 2)"));
  // So is a system inside that breaks a loop.
  const auto withLoopBreaker = [&](std::string_view settings) {
    compute(fmt::format(R"("settings": {{{}}}, "blocks": [{{"name": "u", "type": "Inport"}},
      {{"name": "q", "type": "SubSystem", "code": "function", "inputs": ["u"], "blocks": [{{"name": "in", "type": "Inport"}},
        {{"name": "inner", "type": "SubSystem", "code": "function", "algebraicLoop": -1, "inputs": ["in"], "blocks": [
          {{"name": "x", "type": "Inport"}}, {{"name": "o", "type": "Outport", "inputs": ["x"]}}]}},
        {{"name": "out", "type": "Outport", "inputs": ["inner"]}}]}},
      {{"name": "y", "type": "Outport", "inputs": ["q"]}}])",
                        settings));
    return system("q")->getChildCallGraph()->getOutputUpdateCombined();
  };
  EXPECT_FALSE(withLoopBreaker(R"("solveAlgebraicLoops": true)"));
  EXPECT_TRUE(withLoopBreaker(""));
  // The core of a For Each subsystem is constrained where an input of the subsystem lies in a loop: as the source of
  // the core's input, and, where the subsystem keeps its loops small, as its Inport.
  const auto coreCombines = [&](std::string_view forEachFacts, std::string_view inportFacts) {
    compute(fmt::format(R"("settings": {{"solveAlgebraicLoops": true}}, "blocks": [{{"name": "u", "type": "Inport"}},
      {{"name": "fe", "type": "SubSystem", "forEach": {{"iterations": 2}}, {} "inputs": ["u"], "blocks": [
        {{"name": "in", "type": "Inport" {}}}, {{"name": "k", "type": "Gain", "inputs": ["in"]}},
        {{"name": "out", "type": "Outport", "inputs": ["k"]}}]}},
      {{"name": "y", "type": "Outport", "inputs": ["fe"]}}])",
                        forEachFacts, inportFacts));
    return build_->subsystem("fe")
        ->forEach->core->GetSubsystemCompInfo()
        ->getChildCallGraph()
        ->getOutputUpdateCombined();
  };
  EXPECT_TRUE(coreCombines("", ""));
  EXPECT_TRUE(coreCombines(R"("minimizeAlgebraicLoops": true,)", ""));
  EXPECT_FALSE(coreCombines("", R"(, "algebraicLoop": 2)"));
  EXPECT_FALSE(coreCombines(R"("minimizeAlgebraicLoops": true,)", R"(, "algebraicLoop": 2)"));
  // A triggered system combines whatever else holds, unless a value that it reads is settled only later.
  EXPECT_TRUE(combines(R"("subsystemType": "Triggered", "outputUpdateCombinable": false,)"));
  EXPECT_FALSE(combines(R"("subsystemType": "Triggered",)", "", R"(, "outputs": [{"settled": false}])"));
  // A dataflow system, where combination is restricted.
  EXPECT_FALSE(
      combines(R"("dataflow": true,)", R"("restrictCombineOutputUpdate": true, "advancedOptControl": "-VQCI")"));
  EXPECT_TRUE(combines(R"("synthesizedForDataflow": false,)",
                       R"("restrictCombineOutputUpdate": true, "advancedOptControl": "-VQCI")"));
}

TEST_F(CanonicalIOPass, AStateReadInAnotherSystemSeparatesTheSystemsBetweenOwnerAndReader) {
  const auto model = [](std::string_view readerFacts) {
    return fmt::format(R"("blocks": [{{"name": "u", "type": "Inport"}},
      {{"name": "p", "type": "SubSystem", "code": "function", "inputs": ["u"], "blocks": [
        {{"name": "in", "type": "Inport"}},
        {{"name": "x", "type": "DiscreteIntegrator", "inputs": ["in"], "outputs": [{{}}, {{"kind": "State"}}]}},
        {{"name": "out", "type": "Outport", "inputs": ["x"]}}, {{"name": "state", "type": "Outport",
          "inputs": [{{"block": "x", "port": 1}}]}}]}},
      {{"name": "r", "type": "SubSystem", "code": "function", {} "inputs": [{{"block": "p", "port": 1}}], "blocks": [
        {{"name": "in", "type": "Inport"}}, {{"name": "k", "type": "Gain", "inputs": ["in"]}},
        {{"name": "out", "type": "Outport", "inputs": ["k"]}}]}},
      {{"name": "y1", "type": "Outport", "inputs": [{{"block": "p", "port": 0}}]}},
      {{"name": "y2", "type": "Outport", "inputs": ["r"]}}])",
                       readerFacts);
  };
  compute(model(""));
  EXPECT_FALSE(system("p")->getChildCallGraph()->getOutputUpdateCombined());
  EXPECT_FALSE(system("r")->getChildCallGraph()->getOutputUpdateCombined());
  // A system between them that must combine leaves both as they were.
  compute(model(R"("requiresCombinedOutputUpdate": true,)"));
  EXPECT_TRUE(system("p")->getChildCallGraph()->getOutputUpdateCombined());
  EXPECT_TRUE(system("r")->getChildCallGraph()->getOutputUpdateCombined());
}

TEST_F(CanonicalIOPass, ABlockThatUpdatesFromAValueOfAnotherTaskKeepsItsSystemsOutputAndUpdateApart) {
  const auto combines = [&](std::string_view writerRate, std::string_view readerFacts) {
    compute(fmt::format(R"("rates": [{{"period": 0.1}}, {{"period": 1}}], "tasking": {{"multiTasking": true}},
      "blocks": [{{"name": "u", "type": "Inport"}},
      {{"name": "w", "type": "Gain", "inputs": ["u"], "rate": {}}},
      {{"name": "s", "type": "SubSystem", "code": "function", "inputs": ["w"], "blocks": [
        {{"name": "in", "type": "Inport"}},
        {{"name": "r", "type": "UnitDelay", "dworks": [{{"name": "DSTATE", "state": true}}], {}}},
        {{"name": "out", "type": "Outport", "inputs": ["r"]}}]}},
      {{"name": "y", "type": "Outport", "inputs": ["s"]}}])",
                        writerRate, readerFacts));
    return system("s")->getChildCallGraph()->getOutputUpdateCombined();
  };
  // From a slower task the order is unknown: a reader whose output does not follow its input updates too late.
  EXPECT_FALSE(combines("1", R"("inputs": [{"block": "in", "directFeedThrough": false}])"));
  EXPECT_TRUE(combines("1", R"("inputs": ["in"])"));
  // In one task the writer runs first, which only a block that reads its input in its update and has a state
  // port minds.
  EXPECT_TRUE(combines("0", R"("inputs": ["in"])"));
  EXPECT_FALSE(combines("0", R"("inputs": ["in"], "readsInputsInUpdate": true, "outputs": [{}, {"kind": "State"}])"));
}

TEST_F(CanonicalIOPass, AChainOfLayoutBlocksMakesItsLastOutputTheSystemsAndItsParentsToo) {
  // `p` copies its input through two layout blocks, the second of which also reads the input itself. `w` reads that
  // output only inside, through `k`.
  const auto model = [](std::string_view secondReads) {
    return fmt::format(R"("blocks": [{{"name": "u", "type": "Inport"}},
      {{"name": "w", "type": "SubSystem", "code": "function", "inputs": ["u"], "blocks": [
        {{"name": "in", "type": "Inport"}},
        {{"name": "p", "type": "SubSystem", "code": "function", "inputs": ["in"], "blocks": [
          {{"name": "in", "type": "Inport"}},
          {{"name": "copy", "type": "SignalConversion", "memoryLayout": true, "inputs": ["in"]}},
          {{"name": "copy2", "type": "Concatenate", "memoryLayout": true, "inputs": ["copy", "{}"],
           "outputs": [{{"dims": [2]}}]}},
          {{"name": "out", "type": "Outport", "inputs": ["copy2"]}}]}},
        {{"name": "k", "type": "Gain", "inputs": ["p"], "outputs": [{{"dims": [2]}}]}},
        {{"name": "out", "type": "Outport", "inputs": ["k"]}}]}},
      {{"name": "y", "type": "Outport", "inputs": ["w"]}}])",
                       secondReads);
  };
  const auto outputsOf = [&](std::string_view path) {
    std::vector<std::string> blocks;
    for (const compCanonicalIO::Output& output : system(path)->getCanonicalIO()->outputs)
      blocks.push_back(output.port->getBlock()->getFullPath());
    return blocks;
  };
  compute(model("in"));
  EXPECT_THAT(outputsOf("w/p"), testing::ElementsAre("m/w/p/copy2"));
  // What feeds the last layout block inside the system is marked too, through the first.
  EXPECT_TRUE(build_->block("w/p/copy")->getOutputPort(0)->isCanonicalOutput());
  EXPECT_THAT(inputsOf("w"), testing::ElementsAre("m/u"));
  // The parent sees that output laid out straight from outside, so it is the parent's too, though it stays inside.
  EXPECT_THAT(outputsOf("w"), testing::ElementsAre("m/w/k", "m/w/p/copy2"));

  // Laid out only from what the child makes itself, it is not.
  compute(model("copy"));
  EXPECT_THAT(outputsOf("w/p"), testing::ElementsAre("m/w/p/copy2"));
  EXPECT_THAT(outputsOf("w"), testing::ElementsAre("m/w/k"));
}

TEST_F(CanonicalIOPass, AFunctionThatTheEngineInsertedTakesInputsOnlyWhereItsNodeSaysSo) {
  const auto model = [](std::string_view takesInputs) {
    return fmt::format(R"("blocks": [{{"name": "u", "type": "Inport"}},
      {{"name": "p", "type": "SubSystem", "code": "function", "inputs": ["u"], "blocks": [
        {{"name": "in", "type": "Inport"}},
        {{"name": "s", "type": "SubSystem", "code": "function", "insertedFunction": true,
         "system": {{"insertedTakesInputs": {}}}, "inputs": ["in"], "blocks": [{{"name": "x", "type": "Inport"}},
          {{"name": "k", "type": "Gain", "inputs": ["x"]}}, {{"name": "o", "type": "Outport", "inputs": ["k"]}}]}},
        {{"name": "out", "type": "Outport", "inputs": ["s"]}}]}},
      {{"name": "y", "type": "Outport", "inputs": ["p"]}}])",
                       takesInputs);
  };
  compute(model("false"));
  EXPECT_THAT(inputsOf("p/s"), testing::ElementsAre("m/u"));
  EXPECT_TRUE(inputsOf("p").empty());
  compute(model("true"));
  EXPECT_THAT(inputsOf("p"), testing::ElementsAre("m/u"));
}

TEST_F(CanonicalIOPass, AnOptimizedInterfacePassesNeitherATestPointNorAGround) {
  compute(R"("blocks": [{"name": "u", "type": "Inport"},
    {"name": "t", "type": "Gain", "inputs": ["u"], "outputs": [{"testPoint": true}]},
    {"name": "z", "type": "Ground"},
    {"name": "o", "type": "SubSystem", "code": "function", "optimizedInterface": true, "inputs": ["u", "t", "z"],
     "blocks": [{"name": "a", "type": "Inport"}, {"name": "b", "type": "Inport"}, {"name": "c", "type": "Inport"},
                {"name": "s", "type": "Sum", "inputs": ["a", "b", "c"]},
                {"name": "out", "type": "Outport", "inputs": ["s"]}]},
    {"name": "y", "type": "Outport", "inputs": ["o"]}])");
  EXPECT_THAT(inputsOf("o"), testing::ElementsAre("m/u"));
  // The port blocks are virtual, so the reader's inputs carry the mark of an outside source, passed or not.
  for (int port = 0; port < 3; ++port)
    EXPECT_TRUE(build_->block("o/s")->getInputPort(port)->isCanonicalInput()) << port;

  // A referenced model passes a test-pointed root input all the same.
  const auto testPointedRootInput = [](std::string_view settings) {
    return fmt::format(R"("settings": {{{}}}, "blocks": [
      {{"name": "u", "type": "Inport", "outputs": [{{"testPoint": true}}]}},
      {{"name": "o", "type": "SubSystem", "code": "function", "optimizedInterface": true, "inputs": ["u"],
       "blocks": [{{"name": "a", "type": "Inport"}}, {{"name": "k", "type": "Gain", "inputs": ["a"]}},
                  {{"name": "out", "type": "Outport", "inputs": ["k"]}}]}},
      {{"name": "y", "type": "Outport", "inputs": ["o"]}}])",
                       settings);
  };
  compute(testPointedRootInput(""));
  EXPECT_TRUE(inputsOf("o").empty());
  compute(testPointedRootInput(R"("modelReferenceTarget": "Code")"));
  EXPECT_THAT(inputsOf("o"), testing::ElementsAre("m/u"));
}

TEST_F(CanonicalIOPass, AReaderUnderATighterConditionThanAReusableCallerTakesNoArgumentsFromOutside) {
  // `gen` in `caller` calls the function-call system `f`, whose `k` exists only under MODE == 1.
  const auto model = [](std::string_view callerCode, std::string_view readerCondition) {
    return fmt::format(R"("blocks": [{{"name": "u", "type": "Inport"}},
      {{"name": "caller", "type": "SubSystem", "code": "{}", "blocks": [
        {{"name": "gen", "type": "FunctionCallGenerator", "outputs": [{{"type": "fcn_call"}}]}},
        {{"name": "call", "type": "Outport", "inputs": ["gen"]}}]}},
      {{"name": "f", "type": "SubSystem", "code": "function", "subsystemType": "FunctionCall",
       "inputs": ["u", "caller"], "blocks": [
         {{"name": "in", "type": "Inport"}}, {{"name": "trigger", "type": "TriggerPort", "outputs": []}},
         {{"name": "k", "type": "Gain", "inputs": ["in"] {}}},
         {{"name": "out", "type": "Outport", "inputs": ["k"]}}]}},
      {{"name": "y", "type": "Outport", "inputs": ["f"]}}])",
                       callerCode, readerCondition);
  };
  constexpr std::string_view kTighter = R"(, "variant": {"condition": "MODE == 1"})";
  const struct {
    std::string_view callerCode;
    std::string_view readerCondition;
    bool takesInput;
    bool marksCaller;
  } cases[] = {
      {"reusable", kTighter, false, true},
      // An Auto caller is marked, and the argument stays.
      {"auto", kTighter, true, true},
      // A caller that is a plain function, or a reader under no condition, leaves both as they are.
      {"function", kTighter, true, false},
      {"reusable", "", true, false},
  };
  for (const auto& [callerCode, readerCondition, takesInput, marksCaller] : cases) {
    compute(model(callerCode, readerCondition));
    EXPECT_EQ(inputsOf("f"), takesInput ? std::vector<std::string>{"m/u"} : std::vector<std::string>{})
        << callerCode << readerCondition;
    EXPECT_EQ(build_->subsystem("caller")->hasInlineVariantMark(), marksCaller) << callerCode << readerCondition;
  }
}

TEST(CanonicalIOPruning, AnOptimizedInterfaceDoesNotReachThroughAFunctionWithoutArguments) {
  // `k` lies in `inner`, a function of its own without arguments, inside the optimized `o`.
  const auto model = [](std::string_view innerFacts) {
    return fmt::format(R"("blocks": [{{"name": "u", "type": "Inport"}},
      {{"name": "o", "type": "SubSystem", "code": "function", "optimizedInterface": true, "inputs": ["u"], "blocks": [
        {{"name": "a", "type": "Inport"}},
        {{"name": "inner", "type": "SubSystem", "code": "function", {} "inputs": ["a"], "blocks": [
          {{"name": "x", "type": "Inport"}}, {{"name": "k", "type": "Gain", "inputs": ["x"]}},
          {{"name": "z", "type": "Outport", "inputs": ["k"]}}]}},
        {{"name": "out", "type": "Outport", "inputs": ["inner"]}}]}},
      {{"name": "y", "type": "Outport", "inputs": ["o"]}}])",
                       innerFacts);
  };
  const auto inputsOf = [](const TestBuild& build, std::string_view path) {
    std::vector<std::string> sources;
    for (const compCanonicalIO::Input& input : build.subsystem(path)->GetSubsystemCompInfo()->getCanonicalIO()->inputs)
      sources.push_back(input.source.getBlock()->getFullPath());
    return sources;
  };
  const TestBuild crossing(model(""), Phase::Compiled);
  EXPECT_TRUE(inputsOf(crossing, "o").empty());
  EXPECT_TRUE(crossing.subsystem("o")->isSwitchedToNonreused());
  // A function that takes arguments itself is no such barrier.
  const TestBuild optimized(model(R"("optimizedInterface": true,)"), Phase::Compiled);
  EXPECT_THAT(inputsOf(optimized, "o"), testing::ElementsAre("m/u"));
  EXPECT_FALSE(optimized.subsystem("o")->isSwitchedToNonreused());
}

} // namespace
} // namespace test
