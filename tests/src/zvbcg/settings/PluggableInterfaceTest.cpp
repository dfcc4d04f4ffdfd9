#include "engine/systems/CallGraph.h"
#include "engine/systems/bdCompInfo.h"
#include "ir_context/ZVBContext.h"
#include "support/TestBuild.h"
#include "vqcg_impl/zvbcg/SubsysPluggableInterfaceManager.h"

#include <fmt/format.h>

namespace test {
namespace {

/// A function subsystem of `name` with `facts`, holding `inner` and passing its input on.
std::string functionSubsystem(std::string_view name, std::string_view facts, std::string_view inner = "") {
  return fmt::format(R"({{"name": "{0}", "type": "SubSystem", "code": "function", "inputs": ["u"] {1}, "blocks": [
      {{"name": "in", "type": "Inport"}}, {2}
      {{"name": "out", "type": "Outport", "inputs": ["in"]}}]}},
    {{"name": "y {0}", "type": "Outport", "inputs": ["{0}"]}},)",
                     name, facts, inner.empty() ? "" : std::string(inner) + ",");
}

std::string model(std::string_view top) {
  const std::string innerBlock = R"({"name": "inner", "type": "SubSystem", "code": "function", "inputs": ["in"],
      "blocks": [{"name": "in", "type": "Inport"}, {"name": "out", "type": "Outport", "inputs": ["in"]}]})";
  return fmt::format(R"({} "blocks": [{{"name": "u", "type": "Inport"}}, {} {} {} {} {}
    {{"name": "last", "type": "Outport", "inputs": ["u"]}}])",
                     top, functionSubsystem("plain", "", innerBlock),
                     functionSubsystem("linked", R"(, "referenceBlock": "lib/filter")", innerBlock),
                     functionSubsystem("choice", R"(, "variantSubsystem": true)"),
                     functionSubsystem("shared1", R"(, "variantSubsystem": true, "code": "reusable")"),
                     functionSubsystem("shared2", R"(, "variantSubsystem": true, "code": "reusable")"));
}

bool modelAnswer(std::string_view top) {
  const TestBuild build(model(top), Phase::Compiled);
  return build.model()->getZVBContext()->getSubsysPluggableInterfaceManager()->SubsysUsesPluggableInterface();
}

TEST(PluggableInterface, TheModelAnswerFollowsTheFeatureTheHookAndTheTarget) {
  struct Case {
    std::string_view top;
    bool answer;
  };
  const Case cases[] = {
      // Below level 2 nothing has it, whatever the hook says.
      {R"("features": {"PluggableInterface": 1}, "hooks": {"IgnoreICMConstraints": 1},
          "settings": {"pluggableInterface": true},)",
       false},
      {R"("features": {"PluggableInterface": 2}, "settings": {"pluggableInterface": true},)", true},
      {R"("features": {"PluggableInterface": 2}, "settings": {"pluggableInterface": true, "autosar": true},)", false},
      // The hook lifts the constraints, even that of an AUTOSAR top model.
      {R"("features": {"PluggableInterface": 2}, "hooks": {"IgnoreICMConstraints": 1}, "settings": {"autosar": true},)",
       true},
      {R"("features": {"PluggableInterface": 2},
          "settings": {"pluggableInterface": true, "autosar": true, "modelReferenceTarget": "Code", "instancesAllowed": 1},)",
       true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(modelAnswer(c.top), c.answer) << c.top;
}

TEST(PluggableInterface, LinkedSubsystemsSharedVariantsAndTheirContentsDoWithout) {
  const TestBuild build(model(R"("features": {"PluggableInterface": 2}, "settings": {"pluggableInterface": true},)"),
                        Phase::Compiled);
  VQCG::SubsysPluggableInterfaceManager& manager =
      *build.model()->getZVBContext()->getSubsysPluggableInterfaceManager();
  struct Case {
    std::string_view path;
    bool answer;
  };
  const Case cases[] = {
      {"plain", true},  {"plain/inner", true}, {"linked", false},  {"linked/inner", false},
      {"choice", true}, {"shared1", false},    {"shared2", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(manager.SubsysUsesPluggableInterface(build.block(c.path)), c.answer) << c.path;
    // A second question is answered the same.
    EXPECT_EQ(manager.SubsysUsesPluggableInterface(build.block(c.path)), c.answer) << c.path;
  }
}

// A reused function-call subsystem that a chart calls is the chart's own function and does without; one that a
// plain subsystem calls keeps it.
TEST(PluggableInterface, AReusedFunctionOfAChartDoesWithout) {
  const auto caller = [](std::string_view name, std::string_view facts) {
    return fmt::format(R"({{"name": "{0}", "type": "SubSystem", "code": "function", "inputs": ["u"] {1}, "blocks": [
        {{"name": "in", "type": "Inport"}},
        {{"name": "caller", "type": "B-Function", "inputs": ["in"], "outputs": [{{"type": "fcn_call"}}]}},
        {{"name": "f", "type": "SubSystem", "code": "reusable", "inputs": ["in", "caller"], "blocks": [
          {{"name": "i", "type": "Inport"}}, {{"name": "call", "type": "TriggerPort", "outputs": []}},
          {{"name": "g", "type": "Gain", "inputs": ["i"]}}, {{"name": "o", "type": "Outport", "inputs": ["g"]}}]}},
        {{"name": "out", "type": "Outport", "inputs": ["f"]}}]}},
      {{"name": "y {0}", "type": "Outport", "inputs": ["{0}"]}})",
                       name, facts);
  };
  const TestBuild build(
      fmt::format(R"("features": {{"PluggableInterface": 2}}, "settings": {{"pluggableInterface": true}},
      "blocks": [{{"name": "u", "type": "Inport"}}, {}, {}])",
                  caller("chart", R"(, "maskType": "Lumetra")"), caller("plain", "")),
      Phase::Compiled);
  ASSERT_EQ(build.subsystem("chart/f")->getSubsystemType(), SubsystemType::FunctionCall);
  VQCG::SubsysPluggableInterfaceManager& manager =
      *build.model()->getZVBContext()->getSubsysPluggableInterfaceManager();
  EXPECT_FALSE(manager.SubsysUsesPluggableInterface(build.block("chart/f")));
  EXPECT_TRUE(manager.SubsysUsesPluggableInterface(build.block("plain/f")));
}

// A C++ class has the interface where it has a self structure; the hidden core of a linked For Each subsystem shares
// its code with the library as the subsystem does.
TEST(PluggableInterface, AClassWithASelfHasItAndTheCoreOfALinkedForEachDoesWithout) {
  const TestBuild build(
      R"("features": {"PluggableInterface": 2}, "settings": {"cppClass": true, "embeddedTarget": true},
    "coderGroups": {"groups": [{"name": "internal"}], "defaults": {"GroupInternal": "internal"}},
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "fe", "type": "SubSystem", "code": "reusable", "referenceBlock": "lib/fe", "forEach": {"iterations": 2},
       "inputs": ["u"], "blocks": [{"name": "in", "type": "Inport"}, {"name": "g", "type": "Gain", "inputs": ["in"]},
                                   {"name": "out", "type": "Outport", "inputs": ["g"]}]},
      {"name": "y", "type": "Outport", "inputs": ["fe"]}])",
      Phase::VarGroupsMade);
  ASSERT_NE(build.model()->getZVBContext()->getSelfVarGroup(), nullptr);
  ASSERT_FALSE(build.model()->getZVBContext()->ModelUsesPluggableInterface());
  VQCG::SubsysPluggableInterfaceManager& manager =
      *build.model()->getZVBContext()->getSubsysPluggableInterfaceManager();
  EXPECT_TRUE(manager.SubsysUsesPluggableInterface());
  const auto core = std::ranges::find_if(vqCGSysList(build.compiled()), [](const bdCompInfo* system) {
    return system->getSubsystemBlock() && system->getSubsystemBlock()->getFullPath() == "m/fe/CoreSubsys";
  });
  ASSERT_NE(core, vqCGSysList(build.compiled()).end());
  EXPECT_FALSE(manager.SubsysUsesPluggableInterface((*core)->getSubsystemBlock()));
  EXPECT_FALSE(manager.SubsysUsesPluggableInterface(build.block("fe")));
}

} // namespace
} // namespace test
