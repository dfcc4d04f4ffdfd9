#include "engine/blocks/SubsystemBlock.h"
#include "support/TestBuild.h"
#include "vqcg_impl/zvbcg/ClassInterface.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

namespace test {
namespace {

/// Two instances of a reusable subsystem, and a subsystem that is not reused.
std::string classModel(std::string_view options, std::string_view subsystem, std::string_view code = "reusable") {
  return fmt::format(R"({0}
    "blocks": [{{"name": "u", "type": "Inport"}},
      {{"name": "A", "type": "SubSystem", "code": "{2}", "inputs": ["u"], {1}
       "blocks": [{{"name": "i", "type": "Inport"}}, {{"name": "o", "type": "Outport", "inputs": ["i"]}}]}},
      {{"name": "B", "type": "SubSystem", "code": "{2}", "inputs": ["u"], {1}
       "blocks": [{{"name": "i", "type": "Inport"}}, {{"name": "o", "type": "Outport", "inputs": ["i"]}}]}},
      {{"name": "y", "type": "Outport", "inputs": ["A"]}}, {{"name": "z", "type": "Outport", "inputs": ["B"]}}])",
                     options, subsystem, code);
}

constexpr std::string_view kFeature = R"("features": {"EmitSubsystemAsClass": 1},)";
constexpr std::string_view kClassBuild = R"("features": {"EmitSubsystemAsClass": 1}, "settings": {"cppClass": true},)";
constexpr std::string_view kAsClass = R"("packageAsClass": true, "fileNameOption": "FunctionName",)";

TEST(ClassPackaging, AReusableSubsystemThatAsksForAClassIsRefusedUnlessTheBuildCanMakeOne) {
  struct Case {
    std::string_view options, subsystem, refusal;
  };
  const Case cases[] = {
      {kFeature, kAsClass, "ZVB:ssclass:SubsystemParamSetInNonCPPMode"},
      {kClassBuild, R"("packageAsClass": true,)", "ZVB:ssclass:SubsystemFilePackagingAuto"},
      {kClassBuild, R"("packageAsClass": true, "fileNameOption": "FunctionName", "maskType": "Lumetra",)",
       "ZVB:ssclass:LumetraSubsystem"},
  };
  for (const Case& c : cases) {
    const Refusal refusal = refusalOf(classModel(c.options, c.subsystem), Phase::Compiled);
    EXPECT_EQ(refusal.id, c.refusal) << c.subsystem;
    EXPECT_THAT(refusal.arguments, testing::ElementsAre(testing::HasSubstr("/A"))) << c.subsystem;
  }
}

TEST(ClassPackaging, OnlyReusableSubsystemsAreMarkedAndOnlyWithTheFeature) {
  {
    TestBuild build(classModel(kClassBuild, kAsClass), Phase::Compiled);
    EXPECT_TRUE(build.subsystem("A")->isEmittedAsClass());
    EXPECT_TRUE(build.subsystem("B")->isEmittedAsClass());
  }
  {
    // The check is off, whatever the options say.
    TestBuild build(classModel(R"("settings": {"cppClass": true},)", kAsClass), Phase::Compiled);
    EXPECT_FALSE(build.subsystem("A")->isEmittedAsClass());
  }
  {
    TestBuild build(classModel(kFeature, kAsClass, "function"), Phase::Compiled);
    EXPECT_FALSE(build.subsystem("A")->isEmittedAsClass());
  }
  {
    // The hook makes every reusable subsystem ask for a class.
    const std::string options =
        R"("features": {"EmitSubsystemAsClass": 1}, "hooks": {"MarkReusableSubsystemsAsClass": 1},
                                   "settings": {"cppClass": true},)";
    TestBuild build(classModel(options, R"("fileNameOption": "FunctionName",)"), Phase::Compiled);
    EXPECT_TRUE(build.subsystem("A")->isEmittedAsClass());
  }
}

// Without a C++ mapping or a class specification, the model's class and step method are named by the build: a
// placeholder in a compile for simulation, the adaptive AUTOSAR mapping's names where it customizes them, and a step
// or an output method by whether the two are combined. A C++ mapping names the step or output function of the first
// task where there are several.
TEST(ClassInterface, NamesTheModelsClassAndStepMethodByTheBuild) {
  const struct {
    std::string_view patch;
    std::string_view className;
    std::string_view classNamespace;
    std::string_view stepName;
  } kCases[] = {
      {R"("settings": {"codeGenCompile": false})", "placeholderClassName", "", "step"},
      {R"("settings": {"adaptiveAutosar": true}, "autosarMapping": {"className": "Gain", "classNamespace": "app"})",
       "Gain", "app", ""},
      {R"("settings": {"combineOutputUpdate": false})", "", "", "output"},
      {R"("settings": {"combineOutputUpdate": true})", "", "", "step"},
      {R"("settings": {"cppClass": true, "combineOutputUpdate": true},
          "cppMapping": {"entryPoints": [{"kind": "Step", "namingRule": "advance"}]})",
       "", "", "advance"},
      {R"("settings": {"cppClass": true, "combineOutputUpdate": false}, "tasking": {"multiTasking": true},
          "rates": [{"period": 1}, {"period": 2}],
          "cppMapping": {"entryPoints": [{"kind": "Output", "id": "0", "namingRule": "fastOutput"},
                                         {"kind": "Output", "id": "1", "namingRule": "slowOutput"}]})",
       "", "", "fastOutput"},
  };
  for (const auto& [patch, className, classNamespace, stepName] : kCases) {
    SCOPED_TRACE(patch);
    TestBuild build(example("gain", patch), Phase::Compiled);
    const VQCompBD* cbd = build.compiled();
    if (!className.empty())
      EXPECT_EQ(ZVBCG::getModelClassName(cbd), className);
    EXPECT_EQ(ZVBCG::getModelClassNamespace(cbd), classNamespace);
    if (!stepName.empty())
      EXPECT_EQ(ZVBCG::getBaseStepFcnName(cbd), stepName);
  }
}

} // namespace
} // namespace test
