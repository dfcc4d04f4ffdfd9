/*
 * Checks, as exact printed text, the code generated for a root inport whose function calls drive a
 * subsystem. A test passes two JSON fragments to callingModel, which splices them into one fixed
 * model, and generatedCode builds that model, names the tasks, runs the generation and returns the
 * printed functions by kind. The tests cover a periodic inport, an asynchronous one with and
 * without a sample hit guard, and a stand-alone top model that counts its events. Since whole
 * functions are compared, the order of statements and the indentation matter as much as the calls.
 */
#include "engine/blocks/families/RootInportFcGenBlock.h"
#include "ir/Printer.h"
#include "ir_context/ZVBContext.h"
#include "support/TestBuild.h"
#include "vqcg_impl/zvbcg/RootInportFcGenZVBCG.h"

#include <fmt/format.h>

namespace test {
namespace {

/// A root Inport whose calls drive a function-call subsystem; `model` adds keys to the model, `generator` to the block.
std::string callingModel(std::string_view model, std::string_view generator) {
  // Doubled braces print as single ones, so only two slots are filled: model goes before "blocks"
  // and generator inside the block "gen". A non-empty model fragment must therefore end with a
  // comma and a non-empty generator fragment must begin with one; empty strings leave the JSON
  // well formed. The order of the inports counts too: "tick" is root input 0 and "level" is root
  // input 1, and the expected cache calls use these indices.
  return fmt::format(R"({}
    "blocks": [
      {{"name": "tick", "type": "Inport", "outputs": [{{"type": "fcn_call"}}]}},
      {{"name": "gen", "type": "RootInportFunctionCallGenerator", "inputs": ["tick"], "outputs": [{{"type": "fcn_call"}}]
       {}}},
      {{"name": "level", "type": "Inport"}},
      {{"name": "on tick", "type": "SubSystem", "code": "function", "inputs": ["level", "gen"], "blocks": [
        {{"name": "reading", "type": "Inport"}},
        {{"name": "call", "type": "TriggerPort", "outputs": []}},
        {{"name": "scale", "type": "Gain", "inputs": ["reading"]}},
        {{"name": "y", "type": "Outport", "inputs": ["scale"]}}]}},
      {{"name": "total", "type": "Outport", "inputs": ["on tick"]}}])",
                     model, generator);
}

/// The printed functions of the generator's code, after the naming of its tasks has given each kind a task.
std::map<VQCG::SystemFcnEnum, std::string> generatedCode(const std::string& model, Phase phase = Phase::Compiled) {
  // The build lives only until this function returns, so the result holds printed strings and no
  // pointers into the IR.
  const TestBuild build(model, phase);
  ZVBCG::ZVBContext* context = build.model()->getZVBContext();
  RootInportFcGenBlock* generator = RootInportFcGenBlock::findFor(build.block("tick"));
  // The names must be set before the generation below, because they end up as text in the cache
  // calls, such as "tick_Output".
  for (const VQCG::SystemFcnEnum kind : {VQCG::OUTPUT_FCN, VQCG::ENABLE_FCN, VQCG::DISABLE_FCN})
    generator->taskNames[kind] = fmt::format("tick_{}", ZVBCG::getSystemFcnName(kind));
  generator->getCompBlock()->ZVBCG(context);

  std::map<VQCG::SystemFcnEnum, std::string> code;
  const ZVBCG::ZVBBlock* block = context->getZVBBlockForVQBlock(generator);
  // The tests read the map with at(), which throws for a missing key, so a kind that a test checks
  // has to be in this list.
  for (const VQCG::SystemFcnEnum kind :
       {VQCG::SETUP_RUNTIME_RESOURCES_FCN, VQCG::OUTPUT_FCN, VQCG::ENABLE_FCN, VQCG::DISABLE_FCN})
    code[kind] = CG::toString(block->getFcn(kind));
  return code;
}

TEST(RootInportFcGen, APeriodicInportCallsItsSubsystemAndTellsTheCacheOfEachEvent) {
  struct Case {
    std::string_view name, model, generator, output, enable, disable;
  };
  // In the last case only the port index and the port name change, from 0 and "tick" to 1 and
  // "level"; the task name remains "tick_Output". In the virtual machine case the subsystem is
  // still called, but the cache calls are gone even with the events enabled.
  const Case cases[] = {
      {"plain", "", "",
       "Output() {\n  on tick();\n"
       "  VQibSetModelRefCachePeriodicFcnCallInputInfo(0, \"Output\", \"tick_Output\", 0, -1, \"tick\");\n}\n",
       "Enable() {\n}\n", "Disable() {\n}\n"},
      {"with enable and disable events", "", R"(, "enableDisableEvents": true)",
       "Output() {\n  on tick();\n"
       "  VQibSetModelRefCachePeriodicFcnCallInputInfo(0, \"Output\", \"tick_Output\", 0, -1, \"tick\");\n}\n",
       "Enable() {\n  VQibSetModelRefCachePeriodicFcnCallInputInfo(0, \"Enable\", \"tick_Enable\", 0, -1, "
       "\"tick\");\n}\n",
       "Disable() {\n"
       "  VQibSetModelRefCachePeriodicFcnCallInputInfo(0, \"Disable\", \"tick_Disable\", 0, -1, \"tick\");\n}\n"},
      {"virtual machine", R"("irContext": {"vmBasedExecution": true},)", R"(, "enableDisableEvents": true)",
       "Output() {\n  on tick();\n}\n", "Enable() {\n}\n", "Disable() {\n}\n"},
      // The compile gave the inport another compiled input port: the cache is told of that one.
      {"compiled elsewhere", R"("settings": {"compiledInputPorts": [[1]]},)", "",
       "Output() {\n  on tick();\n"
       "  VQibSetModelRefCachePeriodicFcnCallInputInfo(1, \"Output\", \"tick_Output\", 0, -1, \"level\");\n}\n",
       "Enable() {\n}\n", "Disable() {\n}\n"},
  };
  for (const Case& c : cases) {
    const auto code = generatedCode(callingModel(c.model, c.generator));
    EXPECT_EQ(code.at(VQCG::OUTPUT_FCN), c.output) << c.name;
    EXPECT_EQ(code.at(VQCG::ENABLE_FCN), c.enable) << c.name;
    EXPECT_EQ(code.at(VQCG::DISABLE_FCN), c.disable) << c.name;
    EXPECT_EQ(code.at(VQCG::SETUP_RUNTIME_RESOURCES_FCN), "SetupRuntimeResources() {\n}\n") << c.name;
  }
}

TEST(RootInportFcGen, AnAsynchronousInportGuardsItsCallAndNamesItsPortGroup) {
  // The generator's "rate": 1 picks the second entry of the rates, the asynchronous one, hence
  // VQibIsSampleHit(1). In the port groups [3, 0], inport 0 stands at position 1, which is the 1
  // after "Output" in the cache call.
  constexpr std::string_view kAsync = R"("rates": [{"period": 1}, {"kind": "Async", "priority": 1}],
    "settings": {"fcnCallPortGroups": [3, 0]},)";
  // The inport is the second port group's; the call and the cache call each test the hit of the generator's rate.
  const auto guarded = generatedCode(callingModel(kAsync, R"(, "rate": 1)"));
  EXPECT_EQ(
      guarded.at(VQCG::OUTPUT_FCN),
      "Output() {\n  if (VQibIsSampleHit(1)) {\n    on tick();\n  }\n"
      "  if (VQibIsSampleHit(1)) {\n"
      "    VQibSetModelRefCacheAsyncFcnCallInputInfo(\"tick_Output\", 0, 0, \"Output\", 1, -1, \"tick_Output\");\n"
      "  }\n}\n");

  // Turning the guard off removes both tests of the sample hit and leaves the two calls, their
  // order and their arguments as they were.
  const auto unguarded = generatedCode(callingModel(kAsync, R"(, "rate": 1, "noSampleHitGuard": true)"));
  EXPECT_EQ(unguarded.at(VQCG::OUTPUT_FCN),
            "Output() {\n  on tick();\n"
            "  VQibSetModelRefCacheAsyncFcnCallInputInfo(\"tick_Output\", 0, 0, \"Output\", 1, -1, \"tick_Output\");\n"
            "}\n");
  EXPECT_EQ(unguarded.at(VQCG::ENABLE_FCN), "Enable() {\n}\n");

  // Its cache information is that of its output alone, whatever events the block has.
  const auto events =
      generatedCode(callingModel(kAsync, R"(, "rate": 1, "noSampleHitGuard": true, "enableDisableEvents": true)"));
  // For the periodic inport the same key puts a cache call into both of these functions; here they
  // stay empty.
  EXPECT_EQ(events.at(VQCG::ENABLE_FCN), "Enable() {\n}\n");
  EXPECT_EQ(events.at(VQCG::DISABLE_FCN), "Disable() {\n}\n");
}

TEST(RootInportFcGen, AStandAloneTopModelCountsItsEventsAndCallsTheRootSystemOncePerEvent) {
  // The one port group is that of inport 0, at position 0, so the cache call now has 0 after
  // "Output" where the asynchronous test above had 1.
  constexpr std::string_view kStandAlone = R"("rates": [{"period": 1}, {"kind": "Async", "priority": 1}],
    "settings": {"fcnCallPortGroups": [0], "standAloneSimulation": true},)";
  // The generator has a work vector, count, which the code uses as the variable gen_count, so this
  // test builds to VarGroupsMade instead of the default phase.
  const auto code = generatedCode(
      callingModel(kStandAlone,
                   R"(, "rate": 1, "noSampleHitGuard": true, "dworks": [{"name": "count", "type": "uint32"}])"),
      Phase::VarGroupsMade);
  // The counter starts from none; each step calls the root system's function once for each event counted.
  EXPECT_EQ(code.at(VQCG::SETUP_RUNTIME_RESOURCES_FCN), "SetupRuntimeResources() {\n  gen_count = 0;\n}\n");
  // With gen_count at 3, m_ontick runs once and code_diverter three times; at 0 the loop body is
  // skipped, yet m_ontick and the cache call still run, as both are outside the loop.
  EXPECT_EQ(
      code.at(VQCG::OUTPUT_FCN),
      "Output() {\n  uint32_T loopIndex;\n  m_ontick();\n"
      "  for loopIndex from 0 below gen_count {\n    code_diverter();\n  }\n"
      "  VQibSetModelRefCacheAsyncFcnCallInputInfo(\"tick_Output\", 0, 0, \"Output\", 0, 0, \"tick_Output\");\n}\n");

  // Without a guard elsewhere, the reset of the counter and the loop each test the hit of the generator's rate.
  const auto guarded =
      generatedCode(callingModel(kStandAlone, R"(, "rate": 1, "dworks": [{"name": "count", "type": "uint32"}])"),
                    Phase::VarGroupsMade);
  EXPECT_EQ(guarded.at(VQCG::SETUP_RUNTIME_RESOURCES_FCN),
            "SetupRuntimeResources() {\n  if (VQibIsSampleHit(1)) {\n    gen_count = 0;\n  }\n}\n");
  // The loop variable is declared at the top of the function, outside the guards, and each of the
  // three steps has a guard of its own.
  EXPECT_EQ(
      guarded.at(VQCG::OUTPUT_FCN),
      "Output() {\n  uint32_T loopIndex;\n  if (VQibIsSampleHit(1)) {\n    m_ontick();\n  }\n"
      "  if (VQibIsSampleHit(1)) {\n    for loopIndex from 0 below gen_count {\n      code_diverter();\n    }\n  }\n"
      "  if (VQibIsSampleHit(1)) {\n"
      "    VQibSetModelRefCacheAsyncFcnCallInputInfo(\"tick_Output\", 0, 0, \"Output\", 0, 0, \"tick_Output\");\n"
      "  }\n}\n");
}

} // namespace
} // namespace test
