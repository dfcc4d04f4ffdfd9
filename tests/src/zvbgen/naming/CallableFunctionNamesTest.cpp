#include "engine/systems/bdCompInfo.h"
#include "support/TestBuild.h"

namespace test {
namespace {

/// The class example with a callable function f of the model's own scope, called once.
std::string classWithCallableFunction(int useFunctionName) {
  nlohmann::json model = nlohmann::json::parse(example("cppclass"));
  model["features"] = {{"UseFunctionNameForCPPPublicFuctions", useFunctionName}};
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
    return build.subsystem("f")->GetSubsystemCompInfo()->getZvbCompInfo()->functionName;
  };
  // "$N$M" on, the entry-function rule "$R$N$M" off.
  EXPECT_EQ(nameOfF(1), "f");
  EXPECT_THAT(nameOfF(0), testing::AllOf(testing::StartsWith("cppclass"), testing::EndsWith("f")));
}

} // namespace
} // namespace test
