/*
 * Checks how the generator behind a root function-call Inport names the functions it calls, and
 * which code it emits for an asynchronous call. One helper writes the text of a model in which the
 * Inport feeds the generator and the generator calls the subsystem f; the tests vary its settings,
 * names and rates. Tests of names build through Phase::Named and read the generator's taskNames or
 * the function names in the rate table. The test of the emitted code stops at Phase::Compiled,
 * enters the name by hand and generates the block's code directly.
 */
#include "engine/blocks/families/RootInportFcGenBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/rates/CompileService.h"
#include "ir/Printer.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/blocks/ZVBBlock.h"
#include "support/Strings.h"
#include "support/TestBuild.h"

#include <fmt/format.h>

namespace test {
namespace {

/// An export-function model whose one function-call Inport is `inport`, with `label` on its line.
std::string exportedFunction(std::string_view settings, std::string_view inport, std::string_view label = "") {
  // Doubled braces are escapes of fmt and come out as single ones. The Inport's name is passed
  // twice because the generator's input has to refer to the same block. Some tests below search
  // this text for exact pieces and replace them, so a change of spelling, spacing or line breaks
  // here has to be repeated there.
  return fmt::format(R"("settings": {{{}}}, "rates": [{{"period": 1}}, {{"kind": "Async", "priority": 1, "task": "a"}}],
    "blocks": [
    {{"name": "{}", "type": "Inport", "outputs": [{{"type": "fcn_call", "label": "{}"}}], "rate": 1}},
    {{"name": "gen", "type": "RootInportFunctionCallGenerator", "inputs": ["{}"], "outputs": [{{"type": "fcn_call"}}],
     "rate": 1}},
    {{"name": "level", "type": "Inport"}},
    {{"name": "f", "type": "SubSystem", "code": "function", "inputs": ["level", "gen"], "rate": 1, "blocks": [
       {{"name": "r", "type": "Inport"}}, {{"name": "call", "type": "TriggerPort", "outputs": []}},
       {{"name": "g", "type": "Gain", "inputs": ["r"]}}, {{"name": "y", "type": "Outport", "inputs": ["g"]}}]}},
    {{"name": "o", "type": "Outport", "inputs": ["f"], "rate": 1}}])",
                     settings, inport, label, inport);
}

// Gives the generator's name for its output function, or an empty string if it has none. The
// callers build through Phase::Named, so that the names have been given by then.
std::string outputTaskName(const TestBuild& build) {
  const auto* generator = dynamic_cast<const RootInportFcGenBlock*>(build.block("gen"));
  EXPECT_NE(generator, nullptr);
  const auto found = generator->taskNames.find(VQCG::OUTPUT_FCN);
  return found == generator->taskNames.end() ? "" : found->second;
}

TEST(RootInportFunctionCalls, AreNamedAfterTheSignalOrElseTheInportOfAnExportedFunction) {
  // The label on the line names the signal and wins over the Inport: without a label the result is
  // "tick", with the label "step" it is "step".
  EXPECT_EQ(outputTaskName(TestBuild(exportedFunction(R"("exportFunctions": true)", "tick"), Phase::Named)), "tick");
  EXPECT_EQ(outputTaskName(TestBuild(exportedFunction(R"("exportFunctions": true)", "tick", "step"), Phase::Named)),
            "step");
  // Outside an export-function model the registry may decorate the name; it still starts from the Inport's.
  EXPECT_THAT(outputTaskName(TestBuild(exportedFunction("", "tick", "step"), Phase::Named)),
              testing::HasSubstr("tick"));
}

TEST(RootInportFunctionCalls, OfAReferencedModelNameTheirEnableAndDisableFunctionsToo) {
  const TestBuild build(
      exportedFunction(R"("exportFunctions": true, "modelReferenceTarget": "Code", "instancesAllowed": 1)", "tick"),
      Phase::Named);
  const auto* generator = dynamic_cast<const RootInportFcGenBlock*>(build.block("gen"));
  ASSERT_NE(generator, nullptr);
  // The registry decorates the name in a referenced model; each further method's name is the output's with the
  // method's suffix, and only the output function names the task.
  ASSERT_EQ(generator->taskNames.size(), 3U);
  // The exact decoration is left open, so the other two names are compared with whatever the
  // output function is called.
  const std::string output = generator->taskNames.at(VQCG::OUTPUT_FCN);
  EXPECT_THAT(output, testing::HasSubstr("tick"));
  EXPECT_EQ(generator->taskNames.at(VQCG::ENABLE_FCN), output + "_Enable");
  EXPECT_EQ(generator->taskNames.at(VQCG::DISABLE_FCN), output + "_Disable");
  // Entry 1 of the table is the asynchronous rate, the second one in the model's list. The table
  // holds UTF-16 names, hence the conversion.
  EXPECT_EQ(build.compiled()->stoService().rootTsTable()[1]->task()->functionName(), vq::toUtf16(output));
}

// A referenced model's asynchronous generator calls its subsystem when its rate has a hit, and tells the cache.
TEST(RootInportFunctionCalls, OfAReferencedModelOrAPartitionedDiagramGuardTheirAsynchronousCall) {
  const TestBuild build(
      exportedFunction(R"("exportFunctions": true, "modelReferenceTarget": "Code", "instancesAllowed": 1,
    "fcnCallPortGroups": [0])",
                       "tick"),
      Phase::Compiled);
  ZVBCG::ZVBContext* context = build.model()->getZVBContext();
  // The lookup starts from the Inport and finds the generator that it feeds.
  RootInportFcGenBlock* generator = RootInportFcGenBlock::findFor(build.block("tick"));
  ASSERT_NE(generator, nullptr);
  // This build goes only to Phase::Compiled, so the test enters the name itself. It comes back as
  // the first argument of the cache call.
  generator->taskNames[VQCG::OUTPUT_FCN] = "tick";
  // Generates the block's code into the context, from which the output function is read next.
  generator->getCompBlock()->ZVBCG(context);
  const std::string output = CG::toString(context->getZVBBlockForVQBlock(generator)->getFcn(VQCG::OUTPUT_FCN));
  EXPECT_THAT(output, testing::HasSubstr("if (VQibIsSampleHit(1)) {\n    f();\n  }"));
  EXPECT_THAT(output, testing::HasSubstr("VQibSetModelRefCacheAsyncFcnCallInputInfo(\"tick\""));

  // In the production code of a partitioned diagram it only guards the call.
  const TestBuild partitioned(exportedFunction(R"("exportFunctions": true, "concurrentTasks": true,
    "deploymentDiagram": true, "fcnCallPortGroups": [0])",
                                               "tick"),
                              Phase::Compiled);
  ZVBCG::ZVBContext* partitionedContext = partitioned.model()->getZVBContext();
  RootInportFcGenBlock* partitionedGenerator = RootInportFcGenBlock::findFor(partitioned.block("tick"));
  ASSERT_NE(partitionedGenerator, nullptr);
  partitionedGenerator->taskNames[VQCG::OUTPUT_FCN] = "tick";
  partitionedGenerator->getCompBlock()->ZVBCG(partitionedContext);
  // The whole function is compared, since a search for the guarded call alone would also pass if
  // the cache call were still there.
  EXPECT_EQ(CG::toString(partitionedContext->getZVBBlockForVQBlock(partitionedGenerator)->getFcn(VQCG::OUTPUT_FCN)),
            "Output() {\n  if (VQibIsSampleHit(1)) {\n    f();\n  }\n}\n");
}

TEST(RootInportFunctionCalls, NameTheTaskOfEachAsynchronousRateThatTheyRunAt) {
  std::string model = exportedFunction(R"("exportFunctions": true)", "tick");
  const std::string rates = R"({"kind": "Async", "priority": 1, "task": "a"}])";
  // The searched text must occur in the model exactly as written: otherwise find returns npos and
  // replace throws std::out_of_range. The added rate becomes number 2, after the periodic rate 0
  // and the asynchronous rate 1.
  model.replace(model.find(rates), rates.size(), R"({"kind": "Async", "priority": 1, "task": "a"},
    {"kind": "Async", "priority": 2, "task": "b"}])");
  const std::string generatorRate = R"("outputs": [{"type": "fcn_call"}],
     "rate": 1)";
  // The generator now runs at both asynchronous rates, so both of their tasks are expected to bear
  // its one name.
  model.replace(model.find(generatorRate), generatorRate.size(),
                R"("outputs": [{"type": "fcn_call"}], "rate": [1, 2])");
  const TestBuild build(model, Phase::Named);
  const vqRootGraphTsTable& table = build.compiled()->stoService().rootTsTable();
  EXPECT_EQ(table[1]->task()->functionName(), u"tick");
  EXPECT_EQ(table[2]->task()->functionName(), u"tick");
}

TEST(RootInportFunctionCalls, OfAnAutosarComponentAreNamedAfterTheRunnableOfTheirInport) {
  const std::string model =
      R"({"name": "m", )" +
      exportedFunction(R"("exportFunctions": true, "autosar": true, "embeddedTarget": true)", "tick", "step") + "}";
  const TestBuild build(patched(model, R"("autosarMapping": {"componentName": "m",
    "runnables": [{"symbol": "Run_tick", "block": "tick"}]})"),
                        Phase::Named);
  // The line has the label "step" as well, so this also shows that the runnable's name goes before
  // that of the signal.
  EXPECT_EQ(outputTaskName(build), "Run_tick");
}

TEST(RootInportFunctionCalls, OfAnExportedFunctionRefuseANameThatIsNoIdentifier) {
  // Code outside the model calls the function by the Inport's name, so a name that the registry must change, as it
  // changes a keyword, is refused.
  for (const std::string name : {"on tick", "while"}) {
    const Refusal refusal = refusalOf(exportedFunction(R"("exportFunctions": true)", name), Phase::Named);
    EXPECT_EQ(refusal.id, "Vequor:modelReference:topLevelFunctionCallInvalidName") << name;
    // The arguments are the path of the Inport and its bare name, for instance "m/while" and
    // "while".
    EXPECT_THAT(refusal.arguments, testing::ElementsAre("m/" + name, name));
  }
}

TEST(RootInportFunctionCalls, SimulatedThroughCodeAreNamedAfterTheirPlace) {
  const TestBuild build(exportedFunction(R"("vmSimulation": true)", "on tick"), Phase::Named);
  // The model's system is numbered after that of its function, and the generator is its second block.
  EXPECT_EQ(outputTaskName(build), "on_tick_1_1_inp_fcncall");
}

TEST(RootInportFunctionCalls, TakeTheNameThatTheMappingGivesTheFunctionOfTheirInport) {
  // The mapping has to give the same name whether or not the model exports its functions.
  for (const std::string_view settings :
       {R"("embeddedTarget": true)", R"("embeddedTarget": true, "exportFunctions": true)"}) {
    std::string model = R"({"name": "m", )" + exportedFunction(settings, "tick") + "}";
    const std::string inport = R"("name": "tick", "type": "Inport")";
    // The mapping finds the Inport by its id, so the Inport gets the qid 5 to which ":5" refers.
    model.replace(model.find(inport), inport.size(), std::string(inport) + R"(, "qid": 5)");
    const TestBuild build(
        patched(model, R"("codeMapping": {"entryPoints": [{"kind": "Exported", "id": ":5", "namingRule": "run_$N"}]})"),
        Phase::Named);
    // The rule "run_$N" puts the Inport's name in place of $N, which turns "tick" into "run_tick".
    EXPECT_EQ(outputTaskName(build), "run_tick") << settings;
  }
}

} // namespace
} // namespace test
