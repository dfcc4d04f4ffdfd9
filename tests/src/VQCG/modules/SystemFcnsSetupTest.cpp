#include "engine/systems/CallGraph.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/modules/Module.h"
#include "support/TestBuild.h"

#include <fmt/format.h>

namespace test {
namespace {

const VQCG::SystemFcns& fcnsOf(const TestBuild& build, std::string_view path, bool isInlined = false) {
  const ZVBCG::SystemFcnsTable& table = *build.model()->getZVBContext()->getSystemFcnsTable();
  const VQCG::SystemFcns* fcns = isInlined
                                     ? table.find(build.subsystem(path))
                                     : table.find(build.subsystem(path)->GetSubsystemCompInfo()->getChildCallGraph());
  if (!fcns)
    throw std::runtime_error("no functions for " + std::string(path));
  return *fcns;
}

// The callable function f holds a function g and a chart c that is inlined into it.
constexpr std::string_view kExported = R"("settings": {"embeddedTarget": true, "exportFunctions": true}, "blocks": [
    {"name": "in0", "type": "Inport"},
    {"name": "f", "type": "SubSystem", "code": "function", "callableFunction": true, "callableFunctionName": "f",
     "callableFunctionIsGlobal": true, "blocks": [
       {"name": "a", "type": "ArgIn"},
       {"name": "g", "type": "SubSystem", "code": "function", "inputs": ["a"], "blocks": [
         {"name": "x", "type": "Inport"}, {"name": "k", "type": "Gain", "inputs": ["x"]},
         {"name": "y", "type": "Outport", "inputs": ["k"]}]},
       {"name": "c", "type": "SubSystem", "code": "inline", "maskType": "Lumetra", "inputs": ["g"], "blocks": [
         {"name": "x", "type": "Inport"}, {"name": "k", "type": "Gain", "inputs": ["x"]},
         {"name": "y", "type": "Outport", "inputs": ["k"]}]},
       {"name": "y", "type": "ArgOut", "inputs": ["c"]}]},
    {"name": "call", "type": "FunctionCaller", "calls": "f", "inputs": ["in0"]},
    {"name": "out", "type": "Outport", "inputs": ["call"]}])";

TEST(SystemFcnsSetup, InAnExportedFunctionTheSystemsBelowItRunConcurrentlyAndItsChartsAreMarked) {
  const TestBuild build(kExported, Phase::Compiled);
  EXPECT_FALSE(fcnsOf(build, "f").getSetup().isConcurrent);
  EXPECT_TRUE(fcnsOf(build, "f/g").getSetup().isConcurrent);
  EXPECT_TRUE(fcnsOf(build, "f/c", true).getSetup().isChart);
  EXPECT_FALSE(fcnsOf(build, "f/c", true).getSetup().isConcurrent);
  EXPECT_FALSE(fcnsOf(build, "f/g", true).getSetup().isChart);

  // The function itself runs concurrently when the model's tasks do.
  std::string concurrent(kExported);
  concurrent.insert(concurrent.find(R"("exportFunctions")"), R"("concurrentTasks": true, )");
  EXPECT_TRUE(fcnsOf(TestBuild(concurrent, Phase::Compiled), "f").getSetup().isConcurrent);

  // Only the functions of an export-function model do so.
  std::string plain(kExported);
  plain.erase(plain.find(R"(, "exportFunctions": true)"), std::string_view(R"(, "exportFunctions": true)").size());
  const TestBuild model(plain, Phase::Compiled);
  EXPECT_FALSE(fcnsOf(model, "f/g").getSetup().isConcurrent);
  EXPECT_FALSE(fcnsOf(model, "f/c", true).getSetup().isChart);
}

// A reusable r holds a scoped system s and a function-call system fc that it calls; each is a For Each subsystem whose
// count of iterations is an argument.
constexpr std::string_view kHolders = R"("blocks": [{"name": "u", "type": "Inport"},
    {"name": "r", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [
      {"name": "x", "type": "Inport"},
      {"name": "s", "type": "SubSystem", "code": "inline", "system": {"scoped": true}, "inputs": ["x"], "blocks": [
        {"name": "x", "type": "Inport"}, {"name": "k", "type": "Gain", "inputs": ["x"]},
        {"name": "y", "type": "Outport", "inputs": ["k"]}]},
      {"name": "tick", "type": "FunctionCallGenerator", "outputs": [{"type": "fcn_call"}]},
      {"name": "fc", "type": "SubSystem", "code": "inline", "inputs": ["s", "tick"], "blocks": [
        {"name": "x", "type": "Inport"}, {"name": "call", "type": "TriggerPort", "outputs": []},
        {"name": "k", "type": "Gain", "inputs": ["x"]}, {"name": "y", "type": "Outport", "inputs": ["k"]}]},
      {"name": "y", "type": "Outport", "inputs": ["fc"]}]},
    {"name": "each", "type": "SubSystem", "code": "reusable", "inputs": ["u"],
     "forEach": {"iterations": 2, "reusesLoopBound": true, "partitionedInputs": [0]}, "blocks": [
       {"name": "x", "type": "Inport"}, {"name": "k", "type": "Gain", "inputs": ["x"]},
       {"name": "y", "type": "Outport", "inputs": ["k"]}]},
    {"name": "o1", "type": "Outport", "inputs": ["r"]}, {"name": "o2", "type": "Outport", "inputs": ["each"]}])";

TEST(SystemFcnsSetup, EachSystemGetsTheFunctionsOfTheFormItsCodeTakes) {
  const TestBuild build(kHolders, Phase::Compiled);
  // A scoped system reaches its data as the reusable function that it is inlined into does.
  const VQCG::SystemFcns& scoped = fcnsOf(build, "r/s");
  EXPECT_NE(dynamic_cast<const VQCG::ReusableSystemFcns*>(&scoped), nullptr);
  EXPECT_TRUE(scoped.isScoped);

  // A called system inlined into r has a second set in r's module.
  const VQCG::SystemFcns& called = fcnsOf(build, "r/fc");
  const ZVBCG::ZVBCGModule* module = called.getModule();
  EXPECT_EQ(module, fcnsOf(build, "r").getModule());
  const auto& inlined = module->getInlinedFcnConsts();
  EXPECT_TRUE(std::ranges::any_of(inlined, [&](const auto& fcns) { return fcns.get() == &called; }));
  EXPECT_TRUE(
      std::ranges::any_of(inlined, [&](const auto& fcns) { return fcns.get() == &fcnsOf(build, "r/fc", true); }));

  for (const bool isInlined : {true, false})
    EXPECT_TRUE(fcnsOf(build, "each", isInlined).hasNumItersArg()) << isInlined;
  EXPECT_FALSE(fcnsOf(build, "r").hasNumItersArg());
}

// A function without arguments holds a multi-instance callable function, to which it must pass the model's instance.
TEST(SystemFcnsSetup, AFunctionThatHoldsAMultiInstanceFunctionTakesTheInstance) {
  const auto model = [](bool isMultiInstance) {
    return fmt::format(R"("settings": {{"embeddedTarget": true, "modelReferenceTarget": "Simulation"}},
      "hooks": {{"IgnoreICMConstraints": 1}}, "callableFunctions": {{"f": {{"multiInstance": {}}}}}, "blocks": [
      {{"name": "in0", "type": "Inport"}},
      {{"name": "p", "type": "SubSystem", "code": "function", "inputs": ["in0"], "blocks": [
        {{"name": "x", "type": "Inport"}},
        {{"name": "f", "type": "SubSystem", "code": "function", "callableFunction": true, "callableFunctionName": "f",
         "callableFunctionIsGlobal": true, "blocks": [
           {{"name": "a", "type": "ArgIn"}}, {{"name": "g", "type": "Gain", "inputs": ["a"]}},
           {{"name": "y", "type": "ArgOut", "inputs": ["g"]}}]}},
        {{"name": "call", "type": "FunctionCaller", "calls": "f", "inputs": ["x"]}},
        {{"name": "z", "type": "Outport", "inputs": ["call"]}}]}},
      {{"name": "out", "type": "Outport", "inputs": ["p"]}}])",
                       isMultiInstance);
  };
  for (const bool isMultiInstance : {true, false}) {
    const TestBuild build(model(isMultiInstance), Phase::Compiled);
    EXPECT_EQ(fcnsOf(build, "p").getSetup().isMultiInstance, isMultiInstance) << isMultiInstance;
  }
}

// In multi-instance code (accelerated, where such a function is allowed), a function inside a reusable one reaches the
// instance's data through the structure around it.
TEST(SystemFcnsSetup, AFunctionInsideAReusableOneOfMultiInstanceCodeTakesTheInstance) {
  const auto model = [](bool isMultiInstance) {
    return fmt::format(R"("settings": {{"embeddedTarget": true, "acceleration": true, "multiInstance": {}}}, "blocks": [
      {{"name": "u", "type": "Inport"}},
      {{"name": "f", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [
        {{"name": "raw", "type": "Inport"}},
        {{"name": "fn", "type": "SubSystem", "code": "function", "inputs": ["raw"], "blocks": [
          {{"name": "i", "type": "Inport"}},
          {{"name": "hold", "type": "UnitDelay", "inputs": ["i"], "dworks": [{{"name": "DSTATE", "state": true}}]}},
          {{"name": "o", "type": "Outport", "inputs": ["hold"]}}]}},
        {{"name": "smooth", "type": "Outport", "inputs": ["fn"]}}]}},
      {{"name": "y", "type": "Outport", "inputs": ["f"]}}])",
                       isMultiInstance);
  };
  for (const bool isMultiInstance : {true, false}) {
    const TestBuild build(model(isMultiInstance), Phase::Compiled);
    EXPECT_EQ(fcnsOf(build, "f/fn").getSetup().isMultiInstance, isMultiInstance) << isMultiInstance;
  }
}

// In the production code of a partitioned diagram, a function with continuous states runs in its block's partition.
TEST(SystemFcnsSetup, AFunctionWithContinuousStatesOfAPartitionedDiagramTakesItsPartition) {
  const auto model = [](std::string_view inner) {
    return fmt::format(R"("settings": {{"concurrentTasks": true, "deploymentDiagram": true}},
      "deployment": {{"partitions": [{{"functionName": "p0", "task": 0}}, {{"functionName": "p1", "task": 0,
        "blocks": ["s"]}}]}},
      "blocks": [{{"name": "u", "type": "Inport"}},
        {{"name": "s", "type": "SubSystem", "code": "function", "inputs": ["u"], "blocks": [
          {{"name": "x", "type": "Inport"}}, {}, {{"name": "y", "type": "Outport", "inputs": ["k"]}}]}},
        {{"name": "out", "type": "Outport", "inputs": ["s"]}}])",
                       inner);
  };
  const TestBuild integrating(model(R"({"name": "k", "type": "Integrator", "inputs": ["x"], "continuousStates": 1})"),
                              Phase::Compiled);
  EXPECT_EQ(fcnsOf(integrating, "s").partitionId, 1);
  const TestBuild plain(model(R"({"name": "k", "type": "Gain", "inputs": ["x"]})"), Phase::Compiled);
  EXPECT_EQ(fcnsOf(plain, "s").partitionId, -1);
}

// With pluggable interfaces, a subsystem with a pluggable self of its own takes a simplified interface when it is
// reusable; a plain function keeps its own.
TEST(SystemFcnsSetup, ASubsystemWithAPluggableSelfOfItsOwnIsSimplifiedWhenReusable) {
  const auto subsystem = [](std::string_view name, std::string_view code) {
    return fmt::format(R"({{"name": "{0}", "type": "SubSystem", "code": "{1}", "inputs": ["u"], "blocks": [
        {{"name": "in", "type": "Inport"}}, {{"name": "g", "type": "Gain", "inputs": ["in"]}},
        {{"name": "h", "type": "Gain", "inputs": ["g"]}}, {{"name": "out", "type": "Outport", "inputs": ["h"]}}]}},
      {{"name": "y {0}", "type": "Outport", "inputs": ["{0}"]}})",
                       name, code);
  };
  const TestBuild build(
      fmt::format(R"("features": {{"PluggableInterface": 2}}, "settings": {{"pluggableInterface": true}},
    "blocks": [{{"name": "u", "type": "Inport"}}, {}, {}])",
                  subsystem("plain", "function"), subsystem("shared", "reusable")),
      Phase::Compiled);
  EXPECT_FALSE(fcnsOf(build, "plain").hasSimplifiedInterface);
  EXPECT_FALSE(fcnsOf(build, "plain").getSetup().isMultiInstance);
  EXPECT_TRUE(fcnsOf(build, "shared").hasSimplifiedInterface);
}

} // namespace
} // namespace test
