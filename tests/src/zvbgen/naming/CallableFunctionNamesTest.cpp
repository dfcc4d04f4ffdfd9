/*
 * Builds models with a callable function "f" and checks the name that its generated function
 * receives. The result depends on a feature switch, on whether callable functions are named before
 * or after the others, and on the naming rule of the code mapping. Every case stops at
 * Phase::Named and reads the name from the subsystem's comp info.
 */
#include "engine/systems/bdCompInfo.h"
#include "support/TestBuild.h"

namespace test {
namespace {

/// The class example with a callable function f of the model's own scope, called once.
std::string classWithCallableFunction(int useFunctionName) {
  nlohmann::json model = nlohmann::json::parse(example("cppclass"));
  // The feature is part of the model's own record, so each build can have its own setting.
  model["features"] = {{"UseFunctionNameForCPPPublicFuctions", useFunctionName}};
  // The function, its caller and the output go in as a chain: "call" reads the example's
  // "setpoint" and "called" consumes the result, so "f" has a call site.
  for (const std::string_view block : {
           R"({"name": "f", "type": "SubSystem", "code": "reusable", "callableFunction": true,
               "callableFunctionName": "f", "blocks": [{"name": "a", "type": "ArgIn"},
               {"name": "g", "type": "Gain", "inputs": ["a"], "parameters": {"Gain": {"value": 2}}},
               {"name": "b", "type": "ArgOut", "inputs": ["g"]}]})",
           R"({"name": "call", "type": "FunctionCaller", "calls": "f", "inputs": ["setpoint"]})",
           R"({"name": "called", "type": "Outport", "inputs": ["call"]})"})
    model["blocks"].push_back(nlohmann::json::parse(block));
  return model.dump();
}

TEST(SystemFcnNames, AClassMethodForACallableFunctionIsNamedByTheFunctionAloneUnlessTheFeatureIsOff) {
  const auto nameOfF = [](int useFunctionName) {
    const TestBuild build(classWithCallableFunction(useFunctionName), Phase::Named);
    // The lambda returns by value, so the name outlives the build, which ends here.
    return build.subsystem("f")->GetSubsystemCompInfo()->getZvbCompInfo()->functionName;
  };
  // "$N$M" on, the entry-function rule "$R$N$M" off.
  EXPECT_EQ(nameOfF(1), "f");
  // The rule puts the model's name in front and may add more between the two, so only both ends
  // are fixed.
  EXPECT_THAT(nameOfF(0), testing::AllOf(testing::StartsWith("cppclass"), testing::EndsWith("f")));
}

TEST(SystemFcnNames, AUserNamedCallableFunctionTakesItsNameFirstUnlessItYieldsToTheOtherFunctions) {
  const auto nameOfF = [](bool yields) {
    nlohmann::json model = nlohmann::json::parse(classWithCallableFunction(/*useFunctionName=*/1));
    // The flag alone decides the order of naming; the user's name "run" is the same in both runs.
    model["irContext"]["nameCallableFunctionsLast"] = yields;
    for (nlohmann::json& block : model["blocks"])
      if (block["name"] == "f")
        block.update({{"functionNameOption", "UserSpecified"}, {"functionName", "run"}});
    const TestBuild build(model.dump(), Phase::Named);
    return build.subsystem("f")->GetSubsystemCompInfo()->getZvbCompInfo()->functionName;
  };
  // First, it is the model's entry point as named; last, a system function of the model, named by the system rule.
  EXPECT_EQ(nameOfF(false), "run");
  // Named last, "run" gets the model's name in front under the system rule: "cppclass" and "run"
  // give "cppclass_run".
  EXPECT_EQ(nameOfF(true), "cppclass_run");
}

TEST(SystemFcnNames, ACallableFunctionFollowsTheMappingsRuleForExecutionFunctions) {
  // The "{}" is a marker for text replacement, not for fmt, which is why the JSON braces are not
  // doubled here.
  constexpr std::string_view kModel = R"("settings": {"embeddedTarget": true}, {} "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "f", "type": "SubSystem", "code": "function", "callableFunction": true, "callableFunctionName": "f",
       "blocks": [{"name": "a", "type": "ArgIn"},
        {"name": "g", "type": "Gain", "inputs": ["a"], "parameters": {"Gain": {"value": 2}}},
        {"name": "b", "type": "ArgOut", "inputs": ["g"]}]},
      {"name": "call", "type": "FunctionCaller", "calls": "f", "inputs": ["u"]},
      {"name": "y", "type": "Outport", "inputs": ["call"]}])";
  const auto nameOfF = [&](std::string_view mapping) {
    std::string model(kModel);
    // Replaces the first "{}" in the text, so no other empty object may stand before the marker. A
    // mapping has to bring its own trailing comma; an empty one just removes the marker.
    model.replace(model.find("{}"), 2, mapping);
    const TestBuild build(model, Phase::Named);
    return build.subsystem("f")->GetSubsystemCompInfo()->getZvbCompInfo()->functionName;
  };
  // "$N" stands for the function's name, so "exec_$N" makes "exec_f" out of "f".
  EXPECT_EQ(nameOfF(R"("codeMapping": {"defaults": {"ExecutionFunctions": {"namingRule": "exec_$N"}}},)"), "exec_f");
  // Without the mapping the same model must give another name, which shows that the prefix came
  // from the rule.
  EXPECT_NE(nameOfF(""), "exec_f");
}

} // namespace
} // namespace test
