#include "vqcg_impl/modules/Tasks.h"

#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/rates/CompileService.h"
#include "ir/Fcn.h"
#include "ir/Printer.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/modules/Module.h"
#include "support/TestBuild.h"
#include "symbolic/VariantCodegenMgr.h"

namespace test {
namespace {

std::vector<int> taskIndicesOf(const VQCG::TaskInfoSummary& summary) {
  std::vector<int> indices;
  for (const VQCG::TaskInfo& task : summary.tasks)
    indices.push_back(task.getTaskIdx());
  return indices;
}

constexpr std::string_view kMultiTasking = R"("tasking": {"multiTasking": true})";

TEST(Tasks, RatesShareATaskUnlessEachPeriodicRateHasItsOwn) {
  const TestBuild single(example("multirate"), Phase::Compiled);
  const VQCG::TaskInfoSummary shared = VQCG::generateTaskInfo(single.compiled(), nullptr);
  EXPECT_EQ(shared.numRates, 2);
  EXPECT_EQ(shared.numTasks, 1);
  EXPECT_THAT(taskIndicesOf(shared), testing::ElementsAre(0, 0));
  EXPECT_FALSE(shared.multiTaskFlag);

  const TestBuild grouped(example("multirate", kMultiTasking), Phase::Compiled);
  const VQCG::TaskInfoSummary own = VQCG::generateTaskInfo(grouped.compiled(), nullptr);
  EXPECT_EQ(own.numTasks, 2);
  EXPECT_THAT(taskIndicesOf(own), testing::ElementsAre(0, 1));
  EXPECT_TRUE(own.multiTaskFlag);
  EXPECT_TRUE(own.multiTaskFcnFlag);
  EXPECT_EQ(own.tasks[1].getPeriod(), 0.1);
}

TEST(Tasks, AFunctionCallSystemCalledAtSeveralRatesRunsAsTheFirstOfThemWhenBranchedSignalsGiveItTheirUnion) {
  const std::string model = R"("rates": [{"period": 0.01}, {"period": 0.1}, {"kind": "Union", "members": [0, 1]}],
    "blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "fc", "type": "SubSystem", "code": "function", "subsystemType": "FunctionCall", "rate": 2,
     "inputs": ["u"], "blocks": [
      {"name": "in", "type": "Inport"}, {"name": "k", "type": "Gain", "inputs": ["in"]},
      {"name": "inner", "type": "SubSystem", "code": "function", "inputs": ["k"], "blocks": [
        {"name": "x", "type": "Inport"}, {"name": "g", "type": "Gain", "inputs": ["x"]},
        {"name": "o", "type": "Outport", "inputs": ["g"]}]},
      {"name": "y", "type": "Outport", "inputs": ["inner"]}]},
    {"name": "y", "type": "Outport", "inputs": ["fc"]}])";
  struct TaskRate {
    bool isUnion;
    int tid;
  };
  const auto rateOfOnlyTask = [&](std::string_view features, std::string_view system = "fc") {
    const TestBuild build(model + R"(, "features": )" + std::string(features), Phase::Compiled);
    const VQCG::TaskInfoSummary summary = VQCG::generateTaskInfo(build.compiled(), build.block(system));
    EXPECT_EQ(summary.tasks.size(), 1u) << features;
    const Rate* rate = summary.tasks.front().getRate();
    return TaskRate{rate->isUnion(), rate->tid()};
  };
  const TaskRate first = rateOfOnlyTask(R"({"MultiRateBranchedIO": 1, "GiveMultiCallerFunctionsUnion": 1})");
  EXPECT_FALSE(first.isUnion);
  EXPECT_EQ(first.tid, 0);
  // A system inside the called one runs as it does.
  const TaskRate inner =
      rateOfOnlyTask(R"({"MultiRateBranchedIO": 1, "GiveMultiCallerFunctionsUnion": 1})", "fc/inner");
  EXPECT_FALSE(inner.isUnion);
  EXPECT_EQ(inner.tid, 0);
  EXPECT_TRUE(rateOfOnlyTask(R"({"MultiRateBranchedIO": 1})").isUnion);
}

TEST(Tasks, UnderAVariableStepSolverEveryDiscreteRateCarriesTheContinuousStates) {
  const std::string model = R"("rates": [{"period": 0}, {"period": 0.1}], "blocks": [
    {"name": "u", "type": "Inport"}, {"name": "k", "type": "Gain", "inputs": ["u"], "rate": 1},
    {"name": "y", "type": "Outport", "inputs": ["k"], "rate": 1}])";
  const auto carriers = [&](std::string_view tasking) {
    const TestBuild build(model + R"(, "tasking": )" + std::string(tasking), Phase::Compiled);
    std::vector<bool> carries;
    for (const VQCG::TaskInfo& task : VQCG::generateTaskInfo(build.compiled(), nullptr).tasks)
      carries.push_back(task.hasContStates);
    return carries;
  };
  EXPECT_THAT(carriers(R"({"variableStep": true})"), testing::ElementsAre(false, true));
  // A fixed step runs the first discrete rate with the continuous one, and the model has no states to carry.
  EXPECT_THAT(carriers("{}"), testing::ElementsAre(false, false));
}

// A function whose blocks run at both rates of the model.
constexpr std::string_view kTwoRateFunction = R"("rates": [{"period": 0.01}, {"period": 0.1}], "blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "both", "type": "SubSystem", "code": "function", "inputs": ["u"], "blocks": [
      {"name": "in", "type": "Inport"},
      {"name": "fast", "type": "Gain", "inputs": ["in"]},
      {"name": "slow", "type": "UnitDelay", "inputs": ["in"], "rate": 1, "dworks": [{"name": "DSTATE", "state": true}]},
      {"name": "y1", "type": "Outport", "inputs": ["fast"]},
      {"name": "y2", "type": "Outport", "inputs": ["slow"], "rate": 1}]},
    {"name": "a", "type": "Outport", "inputs": [{"block": "both", "port": 0}]},
    {"name": "b", "type": "Outport", "inputs": [{"block": "both", "port": 1}], "rate": 1}])";

std::vector<std::string> namesOf(const TestBuild& build, std::string_view subsystem, VQCG::SystemFcnEnum kind) {
  const VQCG::SystemFcns* fcns = build.model()->getZVBContext()->getSystemFcnsTable()->find(
      build.subsystem(subsystem)->GetSubsystemCompInfo()->getChildCallGraph());
  std::vector<std::string> names;
  for (const VQCG::FcnSetEntry& entry : fcns->getEntries())
    if (entry.kind == kind)
      names.push_back(entry.name);
  return names;
}

TEST(Tasks, AFunctionThatRunsInTwoTasksNamesEachAfterItsTask) {
  const TestBuild grouped(std::string(kTwoRateFunction) + ", " + std::string(kMultiTasking), Phase::VarGroupsMade);
  const std::vector<std::string> names = namesOf(grouped, "both", VQCG::OUTPUT_FCN);
  ASSERT_EQ(names.size(), 2u);
  EXPECT_THAT(names[0], testing::EndsWith("TID0"));
  EXPECT_THAT(names[1], testing::EndsWith("TID1"));

  const TestBuild single(kTwoRateFunction, Phase::VarGroupsMade);
  EXPECT_THAT(namesOf(single, "both", VQCG::OUTPUT_FCN), testing::ElementsAre(testing::Not(testing::HasSubstr("TID"))));

  // The task of an asynchronous rate that calls the function is the function's own, so its name has no TID.
  const TestBuild called(R"("tasking": {"multiTasking": true},
    "rates": [{"period": 0.01}, {"kind": "Async", "priority": 1, "task": "irq"}], "blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "both", "type": "SubSystem", "code": "function", "inputs": ["u"], "rate": {"triggeredBy": 1}, "blocks": [
      {"name": "in", "type": "Inport"},
      {"name": "now", "type": "Gain", "inputs": ["in"]},
      {"name": "fast", "type": "UnitDelay", "inputs": ["in"], "rate": 0, "dworks": [{"name": "DSTATE", "state": true}]},
      {"name": "y1", "type": "Outport", "inputs": ["now"]},
      {"name": "y2", "type": "Outport", "inputs": ["fast"], "rate": 0}]},
    {"name": "a", "type": "Outport", "inputs": [{"block": "both", "port": 0}], "rate": 1},
    {"name": "b", "type": "Outport", "inputs": [{"block": "both", "port": 1}]}])",
                         Phase::VarGroupsMade);
  EXPECT_THAT(namesOf(called, "both", VQCG::OUTPUT_FCN), testing::ElementsAre("m_bothTID0", "m_both"));

  // So is the task of a union of rates of explicit tasks that calls it, beside two periodic tasks that show theirs.
  const TestBuild united(R"("tasking": {"multiTasking": true}, "rates": [{"period": 0.01}, {"period": 0.1},
      {"period": 0.2, "task": "slow"}, {"kind": "Async", "priority": 1, "task": "irq"}, {"kind": "Union", "members": [2, 3]}],
    "blocks": [{"name": "u", "type": "Inport"},
    {"name": "both", "type": "SubSystem", "code": "function", "inputs": ["u"], "rate": {"triggeredBy": 4}, "blocks": [
      {"name": "in", "type": "Inport"}, {"name": "now", "type": "Gain", "inputs": ["in"]},
      {"name": "fast", "type": "UnitDelay", "inputs": ["in"], "rate": 0, "dworks": [{"name": "DSTATE", "state": true}]},
      {"name": "mid", "type": "UnitDelay", "inputs": ["in"], "rate": 1, "dworks": [{"name": "DSTATE", "state": true}]},
      {"name": "y1", "type": "Outport", "inputs": ["now"]}, {"name": "y2", "type": "Outport", "inputs": ["fast"], "rate": 0},
      {"name": "y3", "type": "Outport", "inputs": ["mid"], "rate": 1}]},
    {"name": "a", "type": "Outport", "inputs": [{"block": "both", "port": 0}], "rate": 4},
    {"name": "b", "type": "Outport", "inputs": [{"block": "both", "port": 1}]},
    {"name": "c", "type": "Outport", "inputs": [{"block": "both", "port": 2}], "rate": 1}])",
                         Phase::VarGroupsMade);
  EXPECT_THAT(namesOf(united, "both", VQCG::OUTPUT_FCN), testing::ElementsAre("m_bothTID0", "m_bothTID1", "m_both"));

  // The subsystem that holds a referenced model that exports its functions runs each of its partitions as a task of its
  // own; with one partition its output function is made per task for that one task, whose name shows no TID.
  const auto holderOutput = [](std::string_view deployment) {
    const TestBuild build(R"("settings": {"modelReferenceTarget": "Code", "exportFunctions": true,
        "concurrentTasks": true, "deploymentDiagram": true}, "tasking": {"multiTasking": true}, )" +
                              std::string(deployment) + R"("blocks": [{"name": "u", "type": "Inport"},
        {"name": "g", "type": "Gain", "inputs": ["u"]}, {"name": "y", "type": "Outport", "inputs": ["g"]}])",
                          Phase::VarGroupsMade);
    VQCG::SystemFcns& holder = *build.model()->getZVBContext()->getBaseSystemModule()->getRootFcnConst();
    return std::tuple(holder.isMadePerTask(VQCG::OUTPUT_FCN), holder.getNumTasks(VQCG::OUTPUT_FCN),
                      holder.getEntry(holder.getFcnIdxFromTaskIdx(VQCG::OUTPUT_FCN, 0)).name);
  };
  const auto [isSplit, numTasks, name] = holderOutput(R"("deployment": {"partitions": [{"functionName": "p0"}]}, )");
  EXPECT_TRUE(isSplit);
  EXPECT_EQ(numTasks, 1);
  const auto [isWhole, numWholeTasks, wholeName] = holderOutput("");
  EXPECT_FALSE(isWhole);
  EXPECT_FALSE(name.empty());
  EXPECT_EQ(name, wholeName);
  EXPECT_THAT(name, testing::Not(testing::HasSubstr("TID")));
}

// Two periodic rates that the caller starts as explicit tasks, and a reset event, all run by one function.
TEST(Tasks, AFunctionNamesItsExplicitTasksAfterThemAndItsEventsAfterTheEvent) {
  const TestBuild build(R"("tasking": {"multiTasking": true},
    "rates": [{"period": 0.01, "task": "base.fast"}, {"period": 0.1, "task": "base.slow"},
              {"kind": "ResetEvent", "event": "rst"}],
    "blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "both", "type": "SubSystem", "code": "function", "inputs": ["u"], "blocks": [
      {"name": "in", "type": "Inport"},
      {"name": "fast", "type": "Gain", "inputs": ["in"]},
      {"name": "slow", "type": "UnitDelay", "inputs": ["in"], "rate": 1, "dworks": [{"name": "DSTATE", "state": true}]},
      {"name": "rs", "type": "UnitDelay", "inputs": ["in"], "rate": 2, "dworks": [{"name": "DSTATE", "state": true}]},
      {"name": "t", "type": "Terminator", "inputs": ["rs"], "rate": 2},
      {"name": "y1", "type": "Outport", "inputs": ["fast"]},
      {"name": "y2", "type": "Outport", "inputs": ["slow"], "rate": 1}]},
    {"name": "a", "type": "Outport", "inputs": [{"block": "both", "port": 0}]},
    {"name": "b", "type": "Outport", "inputs": [{"block": "both", "port": 1}], "rate": 1}])",
                        Phase::VarGroupsMade);
  // The function's own name is "m_both": each dot of a task's name becomes an underscore.
  EXPECT_THAT(namesOf(build, "both", VQCG::OUTPUT_FCN),
              testing::ElementsAre("m_both_base_fast_TID0", "m_both_base_slow_TID1", "m_both_rst"));
  EXPECT_THAT(
      namesOf(build, "both", VQCG::UPDATE_FCN),
      testing::ElementsAre("m_both_Update_base_fast_TID0", "m_both_Update_base_slow_TID1", "m_both_Update_rst"));
  EXPECT_EQ(build.subsystem("both")->modelWideEventFcnNames.at("rst"), "m_both_rst");

  // An explicit event is named after itself only in an accelerated simulation target.
  const TestBuild accelerated(
      R"("settings": {"modelReferenceTarget": "Simulation", "modelReferenceSimTarget": "Accelerator"},
    "tasking": {"multiTasking": true}, "rates": [{"period": 0.01}, {"kind": "ExplicitEvent", "event": "ev"}],
    "blocks": [{"name": "u", "type": "Inport"},
    {"name": "both", "type": "SubSystem", "code": "function", "inputs": ["u"], "blocks": [
      {"name": "in", "type": "Inport"}, {"name": "fast", "type": "Gain", "inputs": ["in"]},
      {"name": "ev", "type": "UnitDelay", "inputs": ["in"], "rate": 1, "dworks": [{"name": "DSTATE", "state": true}]},
      {"name": "t", "type": "Terminator", "inputs": ["ev"], "rate": 1},
      {"name": "y1", "type": "Outport", "inputs": ["fast"]}]},
    {"name": "a", "type": "Outport", "inputs": ["both"]}])",
      Phase::VarGroupsMade);
  EXPECT_THAT(namesOf(accelerated, "both", VQCG::OUTPUT_FCN), testing::ElementsAre("m_bothTID0", "m_both_explicitev"));
  EXPECT_THAT(namesOf(accelerated, "both", VQCG::UPDATE_FCN),
              testing::ElementsAre("m_both_UpdateTID0", "m_both_Update_explicitev"));

  // The subsystem that holds a referenced model names its event functions after the event's task.
  const TestBuild referenced(R"("settings": {"modelReferenceTarget": "Code"}, "tasking": {"multiTasking": true},
      "rates": [{"period": 1}, {"kind": "ResetEvent", "event": "rst", "function": "myReset"}],
      "blocks": [{"name": "u", "type": "Inport"},
        {"name": "d", "type": "UnitDelay", "inputs": ["u"], "rate": 1, "dworks": [{"name": "DSTATE", "state": true}]},
        {"name": "t", "type": "Terminator", "inputs": ["d"], "rate": 1}, {"name": "y", "type": "Outport", "inputs": ["u"]}])",
                             Phase::VarGroupsMade);
  VQCG::SystemFcns& holder = *referenced.model()->getZVBContext()->getBaseSystemModule()->getRootFcnConst();
  for (const VQCG::SystemFcnEnum kind : {VQCG::OUTPUT_FCN, VQCG::UPDATE_FCN})
    EXPECT_EQ(holder.getEntry(holder.getFcnIdxFromTid(kind, 1)).name, "myReset") << kind;
}

// The subsystem that holds a referenced model gives the function of an explicit task the task's function name and
// exports it; run on a virtual machine, it names the function after the task instead.
TEST(Tasks, TheSubsystemThatHoldsAReferencedModelNamesAnExplicitTasksFunctionAfterTheTask) {
  const auto outputNames = [](std::string_view irContext) {
    const TestBuild build(fmt::format(R"("settings": {{"modelReferenceTarget": "Code"}}, {}
      "tasking": {{"multiTasking": true}},
      "rates": [{{"period": 0.01}}, {{"period": 0.1, "task": "slow", "function": "slowStep"}}],
      "blocks": [{{"name": "u", "type": "Inport"}}, {{"name": "g", "type": "Gain", "inputs": ["u"]}},
        {{"name": "d", "type": "UnitDelay", "inputs": ["u"], "rate": 1,
          "dworks": [{{"name": "DSTATE", "state": true}}]}},
        {{"name": "y", "type": "Outport", "inputs": ["g"]}},
        {{"name": "z", "type": "Outport", "inputs": ["d"], "rate": 1}}])",
                                      irContext),
                          Phase::VarGroupsMade);
    const bdCompInfo* holder = build.compiled()->getHiddenRootSubsystem()->GetSubsystemCompInfo();
    VQCG::SystemFcns* fcns = build.model()->getZVBContext()->getSystemFcnsTable()->find(holder->getChildCallGraph());
    const VQCG::FcnSetEntry& slow = fcns->getEntry(fcns->getFcnIdxFromTid(VQCG::OUTPUT_FCN, 1));
    return std::tuple(holder->getZvbCompInfo()->functionName, slow.name, slow.isExported);
  };
  const auto [base, name, isExported] = outputNames("");
  EXPECT_EQ(name, "slowStep");
  EXPECT_TRUE(isExported);
  const auto [vmBase, vmName, vmIsExported] = outputNames(R"("irContext": {"vmBasedExecution": true},)");
  EXPECT_EQ(vmName, vmBase + "_slow_TID1");
  EXPECT_FALSE(vmIsExported);
}

// A rate-grouped function that runs at the slower rate of a model whose rates run as tasks of their own.
TEST(Tasks, ARateGroupedFunctionIsTheModelsTaskFunctionOfItsRate) {
  const TestBuild build(R"("tasking": {"multiTasking": true}, "rates": [{"period": 0.01}, {"period": 0.1}],
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "f", "type": "SubSystem", "code": "function", "callableFunctionIsRateGrouped": true, "inputs": ["u"],
       "rate": 1, "blocks": [{"name": "in", "type": "Inport"}, {"name": "g", "type": "Gain", "inputs": ["in"]},
         {"name": "out", "type": "Outport", "inputs": ["g"]}]},
      {"name": "y", "type": "Outport", "inputs": ["f"], "rate": 1}])",
                        Phase::VarGroupsMade);
  EXPECT_THAT(namesOf(build, "f", VQCG::OUTPUT_FCN), testing::ElementsAre("m_f"));
  VQCG::SystemFcns& model = *build.model()->getZVBContext()->getModules().back()->getRootFcnConst();
  const VQCG::FcnSetEntry& task = model.getEntry(model.getFcnIdxFromTid(VQCG::OUTPUT_FCN, 1));
  EXPECT_EQ(task.name, "m_f");
  EXPECT_TRUE(task.isExported);
  EXPECT_TRUE(task.isTaskFcn);
  EXPECT_EQ(build.compiled()->stoService().rootTsTable()[1]->task()->functionName(), u"m_f");
  // The faster rate keeps its own task function.
  EXPECT_FALSE(model.getEntry(model.getFcnIdxFromTid(VQCG::OUTPUT_FCN, 0)).isTaskFcn);

  // Triggered by the slower rate, the function is still the model's task function of that rate, but its own rate
  // refers to the slower one and has no task whose function it would become.
  std::string triggered = R"("tasking": {"multiTasking": true}, "rates": [{"period": 0.01}, {"period": 0.1}],
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "f", "type": "SubSystem", "code": "function", "callableFunctionIsRateGrouped": true, "inputs": ["u"],
       "rate": {"triggeredBy": 1}, "blocks": [{"name": "in", "type": "Inport"},
         {"name": "g", "type": "Gain", "inputs": ["in"]}, {"name": "out", "type": "Outport", "inputs": ["g"]}]},
      {"name": "y", "type": "Outport", "inputs": ["f"], "rate": 1}])";
  const TestBuild referring(triggered, Phase::VarGroupsMade);
  VQCG::SystemFcns& referringModel = *referring.model()->getZVBContext()->getModules().back()->getRootFcnConst();
  const VQCG::FcnSetEntry& referredTask = referringModel.getEntry(referringModel.getFcnIdxFromTid(VQCG::OUTPUT_FCN, 1));
  EXPECT_EQ(referredTask.name, "m_f");
  EXPECT_TRUE(referredTask.isExported);
  EXPECT_TRUE(referredTask.isTaskFcn);
  EXPECT_EQ(referring.compiled()->stoService().rootTsTable()[1]->task()->functionName(), u"");

  // Run at a union of rates of explicit tasks, the function is that of the task of its asynchronous member.
  const TestBuild united(R"("tasking": {"multiTasking": true},
    "rates": [{"period": 0.01}, {"period": 0.1, "task": "slow"}, {"kind": "Async", "priority": 1, "task": "irq"},
              {"kind": "Union", "members": [1, 2]}],
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "f", "type": "SubSystem", "code": "function", "callableFunctionIsRateGrouped": true, "inputs": ["u"],
       "rate": 3, "blocks": [{"name": "in", "type": "Inport"}, {"name": "g", "type": "Gain", "inputs": ["in"]},
         {"name": "out", "type": "Outport", "inputs": ["g"]}]},
      {"name": "y", "type": "Outport", "inputs": ["f"], "rate": 3}])",
                         Phase::VarGroupsMade);
  EXPECT_THAT(namesOf(united, "f", VQCG::OUTPUT_FCN), testing::ElementsAre("m_f"));
  const vqRootGraphTsTable& rates = united.compiled()->stoService().rootTsTable();
  EXPECT_EQ(rates[2]->task()->functionName(), u"m_f");
  EXPECT_EQ(rates[1]->task()->functionName(), u"");
  VQCG::SystemFcns& unitedModel = *united.model()->getZVBContext()->getModules().back()->getRootFcnConst();
  const VQCG::FcnSetEntry& unionTask = unitedModel.getEntry(unitedModel.getFcnIdxFromTid(VQCG::OUTPUT_FCN, 3));
  EXPECT_EQ(unionTask.name, "m_f");
  EXPECT_TRUE(unionTask.isTaskFcn);

  // Run at the base rate as well, the function has two tasks but is made once, since a union's task does not split it:
  // the entry of its first task takes the name. Its rate, the base rate with the union, holds no asynchronous rate
  // itself, so no task is the function's: it is rate grouped, yet no task function of the model.
  const TestBuild mixed(R"("tasking": {"multiTasking": true},
    "rates": [{"period": 0.01}, {"period": 0.1, "task": "slow"}, {"kind": "Async", "priority": 1, "task": "irq"},
              {"kind": "Union", "members": [1, 2]}],
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "f", "type": "SubSystem", "code": "function", "callableFunctionIsRateGrouped": true, "inputs": ["u"],
       "rate": 3, "blocks": [{"name": "in", "type": "Inport"}, {"name": "g", "type": "Gain", "inputs": ["in"]},
         {"name": "fast", "type": "Gain", "inputs": ["in"], "rate": 0},
         {"name": "out", "type": "Outport", "inputs": ["g"]}, {"name": "out2", "type": "Outport", "inputs": ["fast"]}]},
      {"name": "y", "type": "Outport", "inputs": ["f"], "rate": 3},
      {"name": "z", "type": "Outport", "inputs": [{"block": "f", "port": 1}]}])",
                        Phase::VarGroupsMade);
  EXPECT_THAT(namesOf(mixed, "f", VQCG::OUTPUT_FCN), testing::ElementsAre("m_f", ""));
  const VQCG::SystemFcns* mixedFcns = mixed.model()->getZVBContext()->getSystemFcnsTable()->find(
      mixed.subsystem("f")->GetSubsystemCompInfo()->getChildCallGraph());
  EXPECT_TRUE(mixedFcns->hasRegisteredTask);
  EXPECT_EQ(mixed.compiled()->stoService().rootTsTable()[2]->task()->functionName(), u"");
  VQCG::SystemFcns& mixedModel = *mixed.model()->getZVBContext()->getModules().back()->getRootFcnConst();
  for (int tid = 0; tid < 4; ++tid)
    EXPECT_FALSE(mixedModel.getEntry(mixedModel.getFcnIdxFromTid(VQCG::OUTPUT_FCN, tid)).isTaskFcn) << tid;
}

// Run in two tasks, one of them an explicit task, a rate-grouped function names each function after its task, the
// explicit one by the task's name, and so is no task's function.
TEST(Tasks, ARateGroupedFunctionInTwoTasksNamesTheExplicitOneAfterItsTask) {
  const TestBuild build(R"("tasking": {"multiTasking": true},
    "rates": [{"period": 0.01}, {"period": 0.1, "task": "slow"}], "blocks": [{"name": "u", "type": "Inport"},
      {"name": "f", "type": "SubSystem", "code": "function", "callableFunctionIsRateGrouped": true, "inputs": ["u"],
       "rate": 1, "blocks": [{"name": "in", "type": "Inport"}, {"name": "g", "type": "Gain", "inputs": ["in"]},
         {"name": "fast", "type": "Gain", "inputs": ["in"], "rate": 0},
         {"name": "out", "type": "Outport", "inputs": ["g"]}, {"name": "out2", "type": "Outport", "inputs": ["fast"]}]},
      {"name": "y", "type": "Outport", "inputs": ["f"], "rate": 1},
      {"name": "z", "type": "Outport", "inputs": [{"block": "f", "port": 1}]}])",
                        Phase::VarGroupsMade);
  EXPECT_THAT(namesOf(build, "f", VQCG::OUTPUT_FCN), testing::ElementsAre("m_fTID0", "m_f_slow_TID1"));
  EXPECT_EQ(build.compiled()->stoService().rootTsTable()[1]->task()->functionName(), u"");
}

// A callable function triggered by the slower rate, an explicit task's, runs a block at the base rate too. Its own rate
// is the slower one, so the function of that task keeps the plain name and becomes the task's function and the model's.
TEST(Tasks, ACallableFunctionAtTheRateOfAnExplicitTaskIsThatTasksFunctionUnderItsPlainName) {
  const TestBuild build(R"("tasking": {"multiTasking": true},
    "rates": [{"period": 0.01}, {"period": 0.1, "task": "slow"}], "blocks": [{"name": "u", "type": "Inport"},
      {"name": "f", "type": "SubSystem", "code": "function", "subsystemType": "FunctionCall", "callableFunction": true,
       "callableFunctionName": "f", "callableFunctionIsRateGrouped": true, "rate": {"triggeredBy": 1}, "blocks": [
         {"name": "a", "type": "ArgIn", "argumentName": "x"}, {"name": "g", "type": "Gain", "inputs": ["a"], "rate": 1},
         {"name": "fast", "type": "Gain", "inputs": ["a"], "rate": 0},
         {"name": "y", "type": "ArgOut", "argumentName": "y", "inputs": ["g"]},
         {"name": "z", "type": "ArgOut", "argumentName": "z", "inputs": ["fast"]}]},
      {"name": "call", "type": "FunctionCaller", "calls": "f", "inputs": ["u"], "outputs": [{}, {}], "rate": 1},
      {"name": "y", "type": "Outport", "inputs": ["call"], "rate": 1},
      {"name": "w", "type": "Outport", "inputs": [{"block": "call", "port": 1}], "rate": 1}])",
                        Phase::VarGroupsMade);
  EXPECT_THAT(namesOf(build, "f", VQCG::OUTPUT_FCN), testing::ElementsAre("m_fTID0", "m_f"));
  EXPECT_EQ(build.compiled()->stoService().rootTsTable()[1]->task()->functionName(), u"m_f");
  VQCG::SystemFcns& model = *build.model()->getZVBContext()->getModules().back()->getRootFcnConst();
  const VQCG::FcnSetEntry& task = model.getEntry(model.getFcnIdxFromTid(VQCG::OUTPUT_FCN, 1));
  EXPECT_EQ(task.name, "m_f");
  EXPECT_TRUE(task.isExported);
  EXPECT_TRUE(task.isTaskFcn);
  EXPECT_FALSE(model.getEntry(model.getFcnIdxFromTid(VQCG::OUTPUT_FCN, 0)).isTaskFcn);
}

TEST(Tasks, ARateGroupedFunctionUnderAVariantConditionGivesItToTheTaskWhoseFunctionItIs) {
  const TestBuild build(R"("tasking": {"multiTasking": true},
    "rates": [{"period": 0.01}, {"period": 0.1, "task": "slow"}], "blocks": [{"name": "u", "type": "Inport"},
      {"name": "f", "type": "SubSystem", "code": "function", "callableFunctionIsRateGrouped": true, "inputs": ["u"],
       "rate": 1, "variant": {"condition": "MODE == 1"}, "blocks": [{"name": "in", "type": "Inport"},
         {"name": "g", "type": "Gain", "inputs": ["in"]}, {"name": "out", "type": "Outport", "inputs": ["g"]}]},
      {"name": "y", "type": "Outport", "inputs": ["f"], "rate": 1}])",
                        Phase::VarGroupsMade);
  const Rate& slow = *build.compiled()->stoService().rootTsTable()[1];
  EXPECT_EQ(slow.task()->functionName(), u"m_f");
  const TaskVariantInfo* info =
      getVariantCodegenMgr(build.compiled())->getPropagatedCGVCEInfoForTask("slow" + slow.clockIdentifier());
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->emvce, "MODE == 1");
}

TEST(Tasks, TaskZeroCallsTheOtherTasksWhenTheyHaveASampleHit) {
  // The slower rate runs as a task of its own, or as an explicit task bound to it.
  for (const std::string_view rates : {"", R"(, "rates": [{"period": 0.01}, {"period": 0.1, "task": "slow"}])"}) {
    const TestBuild build(example("multirate", std::string(kMultiTasking) +
                                                   R"(, "irContext": {"vmBasedExecution": true})" + std::string(rates)),
                          Phase::VarGroupsMade);
    const VQCG::SystemFcns& model = *build.model()->getZVBContext()->getModules().back()->getRootFcnConst();
    const CG::Fcn* task0 = model.getFcnFromIdx(model.getFcnIdxFromTid(VQCG::OUTPUT_FCN, 0));
    const CG::Fcn* task1 = model.getFcnFromIdx(model.getFcnIdxFromTid(VQCG::OUTPUT_FCN, 1));
    ASSERT_NE(task0, nullptr) << rates;
    ASSERT_NE(task1, nullptr) << rates;
    EXPECT_NE(task0, task1) << rates;
    const std::string body = CG::toString(task0);
    EXPECT_THAT(body, testing::HasSubstr("VQibIsSampleHit(1)")) << rates;
    EXPECT_THAT(body, testing::HasSubstr(task1->name() + "(")) << rates;
    EXPECT_THAT(CG::toString(task1), testing::Not(testing::HasSubstr("VQibIsSampleHit"))) << rates;
  }

  // Without rate grouping, explicit partitions of a referenced model call only the tasks bound to an explicit task.
  const TestBuild partitioned(
      example("multirate", R"("settings": {"modelReferenceInfo": {"hasExplicitPartitions": true}},
      "irContext": {"vmBasedExecution": true}, "rates": [{"period": 0.01}, {"period": 0.1, "task": "slow"}])"),
      Phase::VarGroupsMade);
  const VQCG::SystemFcns& model = *partitioned.model()->getZVBContext()->getModules().back()->getRootFcnConst();
  const CG::Fcn* task0 = model.getFcnFromIdx(model.getFcnIdxFromTid(VQCG::OUTPUT_FCN, 0));
  const CG::Fcn* task1 = model.getFcnFromIdx(model.getFcnIdxFromTid(VQCG::OUTPUT_FCN, 1));
  ASSERT_NE(task0, nullptr);
  ASSERT_NE(task1, nullptr);
  EXPECT_THAT(CG::toString(task0), testing::HasSubstr("if (VQibIsSampleHit(1)) {\n    " + task1->name() + "("));
}

TEST(Tasks, InAnAcceleratedSimulationTaskZeroRunsOnlyOnItsOwnSampleHits) {
  const TestBuild build(example("multirate", std::string(kMultiTasking) +
                                                 R"(, "settings": {"acceleration": true},
                                                    "irContext": {"vmBasedExecution": true})"),
                        Phase::VarGroupsMade);
  const VQCG::SystemFcns& model = *build.model()->getZVBContext()->getModules().back()->getRootFcnConst();
  for (const VQCG::SystemFcnEnum kind : {VQCG::OUTPUT_FCN, VQCG::UPDATE_FCN}) {
    const CG::Fcn* task0 = model.getFcnFromIdx(model.getFcnIdxFromTid(kind, 0));
    if (!task0)
      continue;
    const std::string body = CG::toString(task0);
    const std::size_t guard = body.find("VQibIsSampleHit(0)");
    ASSERT_NE(guard, std::string::npos) << body;
    // The calls of the other tasks come after the guarded body.
    EXPECT_LT(guard, body.find("VQibIsSampleHit(1)")) << body;
  }
}

TEST(Tasks, EachPartitionOfARateIsATaskOfItsOwn) {
  const auto deployed = [](std::string_view partitions) {
    return example("multirate", std::string(kMultiTasking) +
                                    R"(, "settings": {"concurrentTasks": true, "deploymentDiagram": true},
                                       "deployment": {"partitions": )" +
                                    std::string(partitions) + "}");
  };
  const TestBuild build(deployed(R"([{"functionName": "p0", "task": 0}, {"functionName": "p1", "task": 1},
                                     {"functionName": "p2", "task": 1}])"),
                        Phase::Compiled);
  const VQCG::TaskInfoSummary summary = VQCG::generateTaskInfo(build.compiled(), nullptr);
  std::vector<std::pair<int, int>> partitions;
  for (const VQCG::TaskInfo& task : summary.tasks)
    partitions.emplace_back(task.getTid(), task.partitionId);
  EXPECT_THAT(partitions, testing::ElementsAre(std::pair(0, 0), std::pair(1, 1), std::pair(1, 2)));

  // Each rate runs as the partitions of its task, so a deployment that leaves one without any is refused.
  EXPECT_THAT(loadErrorOf(deployed(R"([{"functionName": "p1", "task": 1}])")),
              testing::HasSubstr("$.deployment.partitions: no partition has the task 0 of rate 0"));
  EXPECT_THAT(loadErrorOf(deployed(R"([{"functionName": "p0", "task": 0}, {"functionName": "p1", "task": 0}])")),
              testing::HasSubstr("$.deployment.partitions: no partition has the task 1 of rate 1"));
  // Where a continuous rate and the first periodic one share a task, only the periodic one needs a partition.
  EXPECT_EQ(loadErrorOf(R"("tasking": {"multiTasking": true}, "rates": [{"period": 0}, {"period": 0.1}],
                           "deployment": {"partitions": [{"functionName": "p1", "task": 1}]}, "blocks": [])"),
            "");
}

TEST(Tasks, AsciiTextWidensByteForByte) {
  EXPECT_EQ(VQCG::asciiToU16String("serviceFunction1", /*check=*/true), u"serviceFunction1");
  EXPECT_EQ(VQCG::asciiToU16String("\xc3\xa9", /*check=*/false).size(), 2u);
  EXPECT_THROW(VQCG::asciiToU16String("\xc3\xa9", /*check=*/true), std::invalid_argument);
}

// A service task of a referenced model: its functions are those of the subsystem that holds the model.
TEST(Tasks, AServiceTaskOfAReferencedModelNamesTheFunctionsOfTheHoldingSubsystem) {
  const TestBuild build(R"("settings": {"modelReferenceTarget": "Code"}, "tasking": {"multiTasking": true},
      "rates": [{"period": 1}, {"kind": "Async", "priority": 1, "task": "svc", "service": true}],
      "blocks": [{"name": "u", "type": "Inport"}, {"name": "g", "type": "Gain", "inputs": ["u"], "rate": 1},
        {"name": "y", "type": "Outport", "inputs": ["g"], "rate": 1}])",
                        Phase::VarGroupsMade);
  const ZVBCG::ZVBContext& context = *build.model()->getZVBContext();
  ASSERT_EQ(context.getModules().size(), 2u);
  VQCG::SystemFcns& model = *context.getModules().back()->getRootFcnConst();
  VQCG::SystemFcns& holder = *context.getBaseSystemModule()->getRootFcnConst();
  const auto entryOf = [](VQCG::SystemFcns& fcns, VQCG::SystemFcnEnum kind) -> const VQCG::FcnSetEntry& {
    return fcns.getEntry(fcns.getFcnIdxFromTid(kind, 1));
  };

  // Output comes first: the task has no function name yet, so the holder's output function gets one and gives it
  // to the task; the model's own entry keeps its name.
  const VQCG::FcnSetEntry& output = entryOf(holder, VQCG::OUTPUT_FCN);
  EXPECT_EQ(output.name, "serviceFunction1");
  EXPECT_TRUE(output.isServiceFcn);
  EXPECT_TRUE(output.isExported);
  EXPECT_EQ(entryOf(model, VQCG::OUTPUT_FCN).name, "");
  EXPECT_FALSE(entryOf(model, VQCG::OUTPUT_FCN).isServiceFcn);

  // By the update function the task has its name: the holder's entry is marked and keeps its own name, and the
  // model's entry is named after the task.
  const VQCG::FcnSetEntry& update = entryOf(holder, VQCG::UPDATE_FCN);
  EXPECT_TRUE(update.isServiceFcn);
  EXPECT_TRUE(update.isExported);
  EXPECT_THAT(update.name, testing::EndsWith("TID1"));
  EXPECT_EQ(entryOf(model, VQCG::UPDATE_FCN).name, "serviceFunction1");
  EXPECT_TRUE(entryOf(model, VQCG::UPDATE_FCN).isExported);
}

// Two function-call inports of an export-function model, each run by a task of its own, and one of the base rate.
TEST(Tasks, TaskZeroOfAnExportFunctionModelCallsTheTaskOfEachFunctionCallInportInPortOrder) {
  const TestBuild build(R"("settings": {"exportFunctions": true}, "irContext": {"vmBasedExecution": true},
    "rates": [{"period": 1}, {"kind": "Async", "priority": 2, "task": "a"}, {"kind": "Async", "priority": 1, "task": "b"}],
    "blocks": [
    {"name": "t2", "type": "Inport", "outputs": [{"type": "fcn_call"}], "rate": 2},
    {"name": "t1", "type": "Inport", "outputs": [{"type": "fcn_call"}], "rate": 1},
    {"name": "g1", "type": "RootInportFunctionCallGenerator", "inputs": ["t1"], "outputs": [{"type": "fcn_call"}], "rate": 1},
    {"name": "g2", "type": "RootInportFunctionCallGenerator", "inputs": ["t2"], "outputs": [{"type": "fcn_call"}], "rate": 2},
    {"name": "level", "type": "Inport"},
    {"name": "f1", "type": "SubSystem", "code": "function", "inputs": ["level", "g1"], "rate": 1, "blocks": [
       {"name": "r", "type": "Inport"}, {"name": "call", "type": "TriggerPort", "outputs": []},
       {"name": "g", "type": "Gain", "inputs": ["r"]}, {"name": "y", "type": "Outport", "inputs": ["g"]}]},
    {"name": "f2", "type": "SubSystem", "code": "function", "inputs": ["level", "g2"], "rate": 2, "blocks": [
       {"name": "r", "type": "Inport"}, {"name": "call", "type": "TriggerPort", "outputs": []},
       {"name": "g", "type": "Gain", "inputs": ["r"]}, {"name": "y", "type": "Outport", "inputs": ["g"]}]},
    {"name": "o1", "type": "Outport", "inputs": ["f1"], "rate": 1},
    {"name": "o2", "type": "Outport", "inputs": ["f2"], "rate": 2},
    {"name": "t0", "type": "Inport", "outputs": [{"type": "fcn_call"}]},
    {"name": "g0", "type": "RootInportFunctionCallGenerator", "inputs": ["t0"], "outputs": [{"type": "fcn_call"}]},
    {"name": "f0", "type": "SubSystem", "code": "function", "inputs": ["level", "g0"], "blocks": [
       {"name": "r", "type": "Inport"}, {"name": "call", "type": "TriggerPort", "outputs": []},
       {"name": "g", "type": "Gain", "inputs": ["r"]}, {"name": "y", "type": "Outport", "inputs": ["g"]}]},
    {"name": "o0", "type": "Outport", "inputs": ["f0"]}])",
                        Phase::VarGroupsMade);
  const VQCG::SystemFcns& model = *build.model()->getZVBContext()->getModules().back()->getRootFcnConst();
  const CG::Fcn* output = model.getFcnFromIdx(model.getFcnIdxFromTid(VQCG::OUTPUT_FCN, 0));
  ASSERT_NE(output, nullptr);
  const std::string body = CG::toString(output);
  const std::size_t second = body.find("if (VQibIsSampleHit(2)) {\n    t2(S,");
  const std::size_t first = body.find("if (VQibIsSampleHit(1)) {\n    t1(S,");
  ASSERT_NE(second, std::string::npos) << body;
  ASSERT_NE(first, std::string::npos) << body;
  EXPECT_LT(second, first) << body;
  // The function-call Inport of the base rate has no explicit task, so task zero does not call it.
  EXPECT_THAT(body, testing::Not(testing::HasSubstr("t0("))) << body;

  // Only the output function calls the tasks.
  if (const CG::Fcn* update = model.getFcnFromIdx(model.getFcnIdxFromTid(VQCG::UPDATE_FCN, 0)))
    EXPECT_THAT(CG::toString(update), testing::Not(testing::HasSubstr("VQibIsSampleHit"))) << CG::toString(update);

  // A root without blocks has no output function at task 0, so there is nothing to call tasks from, and nothing fails.
  const TestBuild empty(R"("settings": {"exportFunctions": true}, "irContext": {"vmBasedExecution": true},
    "blocks": [])",
                        Phase::VarGroupsMade);
  const VQCG::SystemFcns& bare = *empty.model()->getZVBContext()->getModules().back()->getRootFcnConst();
  EXPECT_EQ(bare.getFcnFromIdx(bare.getFcnIdxFromTid(VQCG::OUTPUT_FCN, 0)), nullptr);
}

} // namespace
} // namespace test
