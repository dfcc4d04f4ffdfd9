#include "engine/events/CompileEvents.h"
#include "engine/functions/zvbArchSpec.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CanonicalIO.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/modules/Module.h"
#include "support/TestBuild.h"
#include "vqcg_impl/modules/Tasks.h"

namespace test {
namespace {

/// A filter whose inlined child scales what it smooths.
std::string filter(std::string_view name, std::string_view code = "reusable") {
  return fmt::format(R"({{"name": "{}", "type": "SubSystem", "code": "{}", "inputs": ["u"], "blocks": [
      {{"name": "in", "type": "Inport"}},
      {{"name": "last", "type": "UnitDelay", "inputs": ["sum"], "dworks": [{{"name": "DSTATE", "state": true}}]}},
      {{"name": "sum", "type": "Sum", "inputs": ["in", "last"]}},
      {{"name": "scale", "type": "SubSystem", "code": "inline", "inputs": ["sum"], "blocks": [
        {{"name": "x", "type": "Inport"}}, {{"name": "k", "type": "Gain", "inputs": ["x"]}},
        {{"name": "y", "type": "Outport", "inputs": ["k"]}}]}},
      {{"name": "out", "type": "Outport", "inputs": ["scale"]}}]}})",
                     name, code);
}

std::string sharedFilters() {
  return R"("blocks": [{"name": "u", "type": "Inport"}, )" + filter("r1") + ", " + filter("r2") + ", " + filter("r3") +
         ", " + filter("f", "function") + R"(,
    {"name": "cheap", "type": "SubSystem", "code": "auto", "inputs": ["u"], "blocks": [
      {"name": "in", "type": "Inport"}, {"name": "k", "type": "Gain", "inputs": ["in"]},
      {"name": "out", "type": "Outport", "inputs": ["k"]}]},
    {"name": "y1", "type": "Outport", "inputs": ["r1"]}, {"name": "y2", "type": "Outport", "inputs": ["r2"]},
    {"name": "y3", "type": "Outport", "inputs": ["r3"]}, {"name": "y4", "type": "Outport", "inputs": ["f"]},
    {"name": "y5", "type": "Outport", "inputs": ["cheap"]}])";
}

const VqCallGraphNode* nodeOf(const TestBuild& build, std::string_view path) {
  return build.subsystem(path)->GetSubsystemCompInfo()->getChildCallGraph();
}

TEST(CodeReuse, EqualSystemsShareOneFunctionAndIndicesAreDense) {
  const TestBuild build(sharedFilters(), Phase::Compiled);
  const VqCallGraphNode* first = nodeOf(build, "r1");
  EXPECT_EQ(first->getZVBSystemCode(), ZVBSYS_REUSED_FCN);
  EXPECT_EQ(nodeOf(build, "f")->getZVBSystemCode(), ZVBSYS_NONREUSED_FCN);
  EXPECT_EQ(nodeOf(build, "cheap")->getZVBSystemCode(), ZVBSYS_INLINED);
  for (const std::string_view copy : {"r2", "r3"}) {
    EXPECT_TRUE(nodeOf(build, copy)->isFurtherInstance()) << copy;
    EXPECT_EQ(nodeOf(build, copy)->getFirstInstance(), first) << copy;
    EXPECT_EQ(nodeOf(build, copy)->getSystemIdx(), first->getSystemIdx()) << copy;
  }
  // The inlined child of each copy is the child of the first copy; the one inside another function is not.
  EXPECT_EQ(nodeOf(build, "r3/scale")->getFirstInstance(), nodeOf(build, "r1/scale"));
  EXPECT_FALSE(nodeOf(build, "f/scale")->isFurtherInstance());
  EXPECT_NE(nodeOf(build, "f/scale")->getSystemIdx(), nodeOf(build, "r1/scale")->getSystemIdx());

  // r1/scale, r1, f/scale, f, cheap and the model.
  std::set<int> indices;
  for (const bdCompInfo* system : vqCGSysList(build.compiled()))
    if (const int index = system->getChildCallGraph()->getSystemIdx(); index >= 0)
      indices.insert(index);
  EXPECT_THAT(indices, testing::ElementsAre(0, 1, 2, 3, 4, 5));
  EXPECT_EQ(build.compiled()->getCallGraph()->getRootNode()->getSystemIdx(), 5);
}

TEST(CodeReuse, ModelsWhoseSystemsCannotBeSharedGiveEachItsOwnIndex) {
  const auto sharesR1 = [](std::string_view more) {
    const TestBuild build(sharedFilters() + std::string(more), Phase::Compiled);
    return nodeOf(build, "r2")->isFurtherInstance();
  };
  EXPECT_TRUE(sharesR1(""));
  // A class with discrete-event domains, and a component behind a pluggable interface unless so enabled.
  EXPECT_FALSE(sharesR1(
      R"(, "settings": {"cppClass": true, "nonreusableSubsystemsAsMethods": true, "discreteEventDomains": true})"));
  EXPECT_TRUE(sharesR1(R"(, "settings": {"cppClass": true, "nonreusableSubsystemsAsMethods": true})"));
  constexpr std::string_view kComponent =
      R"(, "irContext": {"componentModel": true}, "settings": {"pluggableInterface": true})";
  EXPECT_FALSE(sharesR1(kComponent));
  EXPECT_TRUE(sharesR1(std::string(kComponent) + R"(, "features": {"VQCGCodeReuseInCompoentModels": 1})"));
}

TEST(CodeReuse, CopiesOfAFunctionCallSystemInASharedFunctionPairUpInTheOrderOfTheirCallers) {
  // Two equal function-call systems in each copy, the first listed called by the second generator.
  const auto caller = [](std::string_view name) {
    const auto called = [](std::string_view system, std::string_view trigger) {
      return fmt::format(R"({{"name": "{}", "type": "SubSystem", "code": "inline", "subsystemType": "FunctionCall",
          "inputs": ["in", "{}"], "blocks": [
          {{"name": "x", "type": "Inport"}}, {{"name": "call", "type": "TriggerPort", "outputs": []}},
          {{"name": "k", "type": "Gain", "inputs": ["x"]}}, {{"name": "y", "type": "Outport", "inputs": ["k"]}}]}})",
                         system, trigger);
    };
    return fmt::format(R"({{"name": "{}", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [
        {{"name": "in", "type": "Inport"}},
        {{"name": "g1", "type": "FunctionCallGenerator", "outputs": [{{"type": "fcn_call"}}]}},
        {{"name": "g2", "type": "FunctionCallGenerator", "outputs": [{{"type": "fcn_call"}}]}},
        {}, {}, {{"name": "sum", "type": "Sum", "inputs": ["late", "early"]}},
        {{"name": "out", "type": "Outport", "inputs": ["sum"]}}]}})",
                       name, called("late", "g2"), called("early", "g1"));
  };
  const TestBuild build(R"("blocks": [{"name": "u", "type": "Inport"}, )" + caller("r1") + ", " + caller("r2") + R"(,
    {"name": "y1", "type": "Outport", "inputs": ["r1"]}, {"name": "y2", "type": "Outport", "inputs": ["r2"]}])",
                        Phase::Compiled);
  ASSERT_EQ(nodeOf(build, "r2")->getFirstInstance(), nodeOf(build, "r1"));
  for (const std::string_view system : {"early", "late"}) {
    const std::string first = "r1/" + std::string(system);
    EXPECT_EQ(nodeOf(build, "r2/" + std::string(system))->getFirstInstance(), nodeOf(build, first)) << system;
    EXPECT_FALSE(nodeOf(build, first)->isFurtherInstance()) << system;
  }
  EXPECT_NE(nodeOf(build, "r1/early")->getSystemIdx(), nodeOf(build, "r1/late")->getSystemIdx());
}

TEST(CodeReuse, ARapidAcceleratorTellsTheAssertionsOfASharedFunctionWhichCopyRuns) {
  const auto checked = [](std::string_view name, std::string_view code) {
    return fmt::format(R"({{"name": "{}", "type": "SubSystem", "code": "{}", "inputs": ["u"], "blocks": [
        {{"name": "in", "type": "Inport"}},
        {{"name": "c", "type": "SubSystem", "code": "function", "inputs": ["in"], "blocks": [
          {{"name": "x", "type": "Inport"}}, {{"name": "check", "type": "Assertion", "inputs": ["x"], "outputs": []}},
          {{"name": "k", "type": "Gain", "inputs": ["x"]}}, {{"name": "y", "type": "Outport", "inputs": ["k"]}}]}},
        {{"name": "out", "type": "Outport", "inputs": ["c"]}}]}})",
                       name, code);
  };
  const TestBuild build(
      fmt::format(R"("settings": {{"rapidAccelerator": true}}, "blocks": [{{"name": "u", "type": "Inport"}},
      {}, {}, {{"name": "y1", "type": "Outport", "inputs": ["r"]}}, {{"name": "y2", "type": "Outport", "inputs": ["f"]}}])",
                  checked("r", "reusable"), checked("f", "function")),
      Phase::Compiled);
  const SubsystemBlock* inShared = build.subsystem("r/c");
  ASSERT_EQ(inShared->getSysIdxToRunDWorkIdx(), 0);
  const vqDWorkRec& index = inShared->getCompDWork(0);
  EXPECT_EQ(index.name, "sysIdxToRun");
  EXPECT_EQ(index.dataType, VQ_INT32);
  // Outside a reusable function there is one copy, and systems without an assertion need no index.
  EXPECT_EQ(build.subsystem("f/c")->getSysIdxToRunDWorkIdx(), -1);
  EXPECT_EQ(build.subsystem("f/c")->getCompNumDWork(), 0);
  EXPECT_EQ(build.subsystem("r")->getSysIdxToRunDWorkIdx(), -1);
}

TEST(CodeReuse, OnlyFunctionsThatTakeArgumentsKeepTheirCanonicalIO) {
  const TestBuild build(sharedFilters(), Phase::Compiled);
  const auto inputsOf = [&](std::string_view path) {
    return build.subsystem(path)->GetSubsystemCompInfo()->getCanonicalIO()->inputs.size();
  };
  EXPECT_EQ(inputsOf("r1"), 1u);
  EXPECT_EQ(inputsOf("f"), 0u);
  EXPECT_EQ(inputsOf("cheap"), 0u);
  EXPECT_EQ(inputsOf("r1/scale"), 0u);
}

TEST(CodeReuse, SystemsThatCannotHaveTheirFormAreRefused) {
  const auto inner = [](std::string_view code, std::string_view inputs) {
    return fmt::format(R"("blocks": [{{"name": "u", "type": "Inport", "outputs": [{{"dims": [4]}}]}},
        {{"name": "s", "type": "SubSystem", "code": "{}", "inputs": {}, "blocks": [
          {{"name": "in", "type": "Inport", "outputs": [{{"dims": [4]}}]}},
          {{"name": "k", "type": "Gain", "inputs": ["in"], "outputs": [{{"dims": [4]}}]}},
          {{"name": "out", "type": "Outport", "inputs": ["k"]}}]}},
        {{"name": "y", "type": "Outport", "inputs": ["s"]}}])",
                       code, inputs);
  };
  const struct {
    std::string model;
    std::string id;
  } cases[] = {
      {inner("function", R"(["u"])") + R"(, "settings": {"multiInstance": true})",
       "Vequor:Engine:SubsystemCannotBeReusableForMultiInstanceCode"},
      {inner("function", R"(["u"])") + R"(, "settings": {"cppClass": true, "embeddedTarget": true})",
       "Vequor:Engine:SubsystemCannotBeReusableForMultiInstanceCodeCPP"},
  };
  for (const auto& [model, id] : cases) {
    const Refusal refusal = refusalOf(model, Phase::Compiled);
    EXPECT_EQ(refusal.id, id) << model;
    EXPECT_THAT(refusal.arguments, testing::ElementsAre("m/s")) << model;
  }
  EXPECT_EQ(refusalOf(inner("function", R"(["u"])"), Phase::Compiled).id, "");
}

TEST(Modules, OneForEachModuleRootWithTheModelLast) {
  const TestBuild build(sharedFilters(), Phase::Compiled);
  const std::vector<ZVBCG::ZVBCGModule*>& modules = build.model()->getZVBContext()->getModules();
  ASSERT_EQ(modules.size(), 3u);

  const ZVBCG::ZVBCGModule& model = *modules.back();
  EXPECT_EQ(model.getModuleIdx(), 2);
  EXPECT_EQ(model.getSystemIdx(), 5);
  EXPECT_TRUE(model.parentModules.empty());
  EXPECT_FALSE(model.getDescription().isReusableFcn);

  for (const ZVBCG::ZVBCGModule* module : {modules[0], modules[1]})
    EXPECT_THAT(module->parentModules, testing::ElementsAre(&model));
  const auto reusable = std::ranges::find_if(modules, [](const auto* m) { return m->getDescription().isReusableFcn; });
  ASSERT_NE(reusable, modules.end());
  EXPECT_EQ((*reusable)->getNumInstances(), 3);
  EXPECT_EQ((*reusable)->getDescription().ownerName, "r1");
}

TEST(Modules, EverySystemHasItsFunctionsWhereLaterPassesLookForThem) {
  const TestBuild build(sharedFilters(), Phase::Compiled);
  const ZVBCG::SystemFcnsTable& table = *build.model()->getZVBContext()->getSystemFcnsTable();
  const VqCallGraphNode* root = build.compiled()->getCallGraph()->getRootNode();
  ASSERT_NE(table.find(root), nullptr);
  EXPECT_EQ(table.find(root), build.model()->getZVBContext()->getModules().back()->getRootFcnConst());
  EXPECT_EQ(table.find(build.model()), table.find(root));

  for (const std::string_view path : {"r1", "f"}) {
    EXPECT_NE(table.find(build.subsystem(path)), nullptr) << path;
    EXPECT_NE(table.find(nodeOf(build, path)), nullptr) << path;
  }
  // The copies share the functions of the first; an inlined system has only its inlined set.
  EXPECT_EQ(table.find(build.subsystem("r2")), nullptr);
  EXPECT_NE(table.find(build.subsystem("cheap")), nullptr);
  EXPECT_EQ(table.find(nodeOf(build, "cheap")), nullptr);
}

TEST(Modules, TheAutosarDescriptionAsksTheSystemRecordsForVariantConditions) {
  const TestBuild build(R"("settings": {"autosar": true, "embeddedTarget": true, "codeVariants": true},
    "blocks": [{"name": "u", "type": "Inport"},
               {"name": "k", "type": "Gain", "inputs": ["u"], "variant": {"condition": "MODE == 1"}},
               {"name": "y", "type": "Outport", "inputs": ["k"]}],
    "autosarMapping": {"componentName": "m", "runnables": [{"symbol": "m_step", "task": 0}]})",
                        Phase::Compiled);
  const auto* autosar = dynamic_cast<const zvbAutosar*>(build.compiled()->archSpec.get());
  ASSERT_NE(autosar, nullptr);
  EXPECT_EQ(autosar->getVariantCondition(build.block("k")), "MODE == 1");
  EXPECT_EQ(autosar->getVariantCondition(build.block("u")), "");
  EXPECT_TRUE(build.model()->getZVBContext()->getSystemFcnsTable()->find(build.model())->isAutosarEntry);
}

TEST(Modules, TheExportedFunctionsOfAnAutosarComponentAreItsEntryPointsBesideTheModel) {
  const TestBuild build(example("exportfcn", R"("settings": {"autosar": true},
    "autosarMapping": {"componentName": "exportfcn", "runnables": [{"symbol": "on_tick", "task": 0}]},
    "blocks": [
      {"name": "tick", "type": "Inport", "outputs": [{"type": "fcn_call"}]},
      {"name": "level", "type": "Inport"},
      {"name": "on tick", "type": "SubSystem", "code": "function", "subsystemType": "FunctionCall",
       "inputs": ["level", "tick"], "blocks": [
         {"name": "reading", "type": "Inport"}, {"name": "call", "type": "TriggerPort", "outputs": []},
         {"name": "twice", "type": "Gain", "inputs": ["reading"]}, {"name": "out", "type": "Outport", "inputs": ["twice"]}]},
      {"name": "plain", "type": "SubSystem", "code": "function", "inputs": ["level"], "blocks": [
         {"name": "x", "type": "Inport"}, {"name": "k", "type": "Gain", "inputs": ["x"]},
         {"name": "y", "type": "Outport", "inputs": ["k"]}]},
      {"name": "total", "type": "Outport", "inputs": ["on tick"]},
      {"name": "scaled", "type": "Outport", "inputs": ["plain"]}])"),
                        Phase::Compiled);
  const ZVBCG::SystemFcnsTable& table = *build.model()->getZVBContext()->getSystemFcnsTable();
  const VQCG::SystemFcns* exported = table.find(nodeOf(build, "on tick")->getParentModuleRootNode());
  ASSERT_NE(exported, nullptr);
  EXPECT_TRUE(exported->isAutosarEntry);
  EXPECT_TRUE(table.find(build.model())->isAutosarEntry);
  // A function that no event calls is the model's own.
  EXPECT_FALSE(table.find(nodeOf(build, "plain"))->isAutosarEntry);
}

TEST(Modules, ASecondCreationStopsTheBuild) {
  TestBuild build(example("gain"), Phase::Compiled);
  bool ok = false;
  EXPECT_THROW(fireCompileEvent<VQCGImplEvent::VQCOMP_SETUP_FOR_CODEGEN>(build.compiled(), build.compiled(), ok),
               vq::InternalError);
  build.expectAssertions();
}

} // namespace
} // namespace test
