#include "engine/systems/CallGraph.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/modules/Module.h"
#include "support/TestBuild.h"

namespace test {
namespace {

/// A model that defines the callable function f and calls it.
std::string definingF(std::string_view more) {
  return fmt::format(R"("settings": {{"embeddedTarget": true}}{}, "blocks": [
    {{"name": "in0", "type": "Inport"}},
    {{"name": "f", "type": "SubSystem", "code": "function", "callableFunction": true, "callableFunctionName": "f",
     "callableFunctionIsGlobal": true, "blocks": [
       {{"name": "a", "type": "ArgIn"}}, {{"name": "g", "type": "Gain", "inputs": ["a"]}},
       {{"name": "y", "type": "ArgOut", "inputs": ["g"]}}]}},
    {{"name": "call", "type": "FunctionCaller", "calls": "f", "inputs": ["in0"]}},
    {{"name": "out", "type": "Outport", "inputs": ["call"]}}])",
                     more);
}

constexpr std::string_view kMultiInstance = R"(, "callableFunctions": {"f": {"multiInstance": true}})";

TEST(CallableFunctions, AModelCannotDefineAMultiInstanceFunctionOfItsOwn) {
  const Refusal refusal = refusalOf(definingF(kMultiInstance), Phase::Compiled);
  EXPECT_EQ(refusal.id, "Vequor:PluggableInterfaceConstraints:NonExpFcnModelWithICM");
  EXPECT_THAT(refusal.arguments, testing::ElementsAre("m", "f"));
}

TEST(CallableFunctions, AMultiInstanceFunctionTakesItsInstanceThroughASimplifiedInterface) {
  const TestBuild build(definingF(std::string(kMultiInstance) +
                                  R"(, "features": {"PluggableInterface": 1}, "hooks": {"IgnoreICMConstraints": 1})"),
                        Phase::Compiled);
  const VQCG::SystemFcns* fcns = build.model()->getZVBContext()->getSystemFcnsTable()->find(
      build.subsystem("f")->GetSubsystemCompInfo()->getChildCallGraph());
  ASSERT_NE(fcns, nullptr);
  EXPECT_TRUE(fcns->hasSimplifiedInterface);
  EXPECT_TRUE(fcns->isExportedVequorFcn);
  EXPECT_TRUE(fcns->getSetup().isMultiInstance);

  const TestBuild single(definingF(""), Phase::Compiled);
  const VQCG::SystemFcns* plain = single.model()->getZVBContext()->getSystemFcnsTable()->find(
      single.subsystem("f")->GetSubsystemCompInfo()->getChildCallGraph());
  ASSERT_NE(plain, nullptr);
  EXPECT_FALSE(plain->hasSimplifiedInterface);
  EXPECT_FALSE(plain->isExportedVequorFcn);
}

} // namespace
} // namespace test
