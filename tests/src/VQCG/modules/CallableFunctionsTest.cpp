#include "engine/systems/CallGraph.h"
#include "engine/systems/CanonicalIO.h"
#include "engine/systems/bdCompInfo.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/modules/Module.h"
#include "support/TestBuild.h"

namespace test {
namespace {

/// A model that defines the callable function f and calls it.
std::string definingF(std::string_view more) {
  return fmt::format(R"("settings": {{"embeddedTarget": true}}{}, {})", more, kCallingFBlocks);
}

constexpr std::string_view kMultiInstance = R"(, "callableFunctions": {"f": {"multiInstance": true}})";

TEST(CallableFunctions, AModelCannotDefineAMultiInstanceFunctionOfItsOwn) {
  const Refusal refusal = refusalOf(definingF(kMultiInstance), Phase::Compiled);
  EXPECT_EQ(refusal.id, "Vequor:PluggableInterfaceConstraints:NonExpFcnModelWithICM");
  EXPECT_THAT(refusal.arguments, testing::ElementsAre("m", "f"));
  // An accelerated simulation needs no code of the model's own, and its compile is let through.
  const auto accelerated = [](std::string_view codeGen) {
    return fmt::format(
        R"("settings": {{"embeddedTarget": true, "simulationMode": "Accelerator", "codeGenCompile": {}}}{}, {})",
        codeGen, kMultiInstance, kCallingFBlocks);
  };
  EXPECT_EQ(refusalOf(accelerated("false"), Phase::Compiled).id, "");
  EXPECT_EQ(refusalOf(accelerated("true"), Phase::Compiled).id,
            "Vequor:PluggableInterfaceConstraints:NonExpFcnModelWithICM");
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

  // Without pluggable interfaces it still exports its functions, which take the instance unless they are members of
  // the model's class.
  for (const bool isClass : {false, true}) {
    const TestBuild unplugged(
        definingF(std::string(kMultiInstance) + fmt::format(R"(, "features": {{"PluggableInterface": 0}},
          "hooks": {{"IgnoreICMConstraints": 1}}, "settings": {{"embeddedTarget": true, "cppClass": {0}, "nonreusableSubsystemsAsMethods": {0}}})",
                                                            isClass)),
        Phase::Compiled);
    const VQCG::SystemFcns* exported = unplugged.model()->getZVBContext()->getSystemFcnsTable()->find(
        unplugged.subsystem("f")->GetSubsystemCompInfo()->getChildCallGraph());
    ASSERT_NE(exported, nullptr) << isClass;
    EXPECT_FALSE(exported->hasSimplifiedInterface) << isClass;
    EXPECT_TRUE(exported->isExportedVequorFcn) << isClass;
    EXPECT_EQ(exported->getSetup().isMultiInstance, !isClass) << isClass;
  }
}

// f(x) scales x twice and hands the sum back in x; its output w is connected to nothing.
constexpr std::string_view kInOut = R"("settings": {"embeddedTarget": true}, "blocks": [
    {"name": "in0", "type": "Inport"},
    {"name": "f", "type": "SubSystem", "code": "function", "callableFunction": true, "callableFunctionName": "f",
     "callableFunctionIsGlobal": true, "blocks": [
       {"name": "a", "type": "ArgIn", "argumentName": "x"},
       {"name": "g", "type": "Gain", "inputs": ["a"]}, {"name": "h", "type": "Gain", "inputs": ["a"]},
       {"name": "s", "type": "Sum", "inputs": ["g", "h"]},
       {"name": "y", "type": "ArgOut", "argumentName": "x", "inputs": ["s"]},
       {"name": "z", "type": "ArgOut", "argumentName": "w", "inputs": [null]}]},
    {"name": "call", "type": "FunctionCaller", "calls": "f", "inputs": ["in0"], "outputs": [{}, {}]},
    {"name": "out", "type": "Outport", "inputs": ["call"]},
    {"name": "rest", "type": "Terminator", "inputs": [{"block": "call", "port": 1}]}])";

TEST(CallableFunctions, AnInputAndAnOutputOfOneNameAreOneArgument) {
  const auto inOutOf = [](std::string_view features) {
    const TestBuild build(std::string(kInOut) + std::string(features), Phase::VarGroupsMade);
    const bdCompInfo& system = *build.subsystem("f")->GetSubsystemCompInfo();
    const compCanonicalIO& io = *system.getCanonicalIO();
    // An output that nothing writes is no argument.
    EXPECT_EQ(io.outputs.size(), 1u);
    // The output argument is written in the storage of the input of its name.
    const ZVBCG::ZVBContext::VarPairs& shared = build.model()->getZVBContext()->getLocalReusableVarMap();
    EXPECT_EQ(shared.size(), system.inOutArguments.size());
    for (const FunctionInOutInfo& pair : system.inOutArguments) {
      const std::pair expected{io.inputs.at(pair.canonicalInputIndex).var,
                               io.outputs.at(pair.canonicalOutputIndex).var};
      EXPECT_NE(expected.first, nullptr);
      EXPECT_NE(std::ranges::find(shared, expected), shared.end());
    }
    return system.inOutArguments;
  };
  // The input feeds two blocks, and is still one argument.
  const std::vector<FunctionInOutInfo> paired = inOutOf(R"(, "features": {"UseInOutArguments": 1})");
  ASSERT_EQ(paired.size(), 1u);
  EXPECT_EQ(paired[0].name, "x");
  EXPECT_EQ(paired[0].canonicalInputIndex, 0);
  EXPECT_EQ(paired[0].canonicalOutputIndex, 0);

  EXPECT_TRUE(inOutOf("").empty());

  // A paired input that a later reader takes through a Mux beside another source is no input read alone, which the
  // loader refuses.
  nlohmann::json model = nlohmann::json::parse(fmt::format("{{\"name\": \"m\", {}}}", kInOut));
  nlohmann::json& contents = model["blocks"][1]["blocks"];
  contents[2]["inputs"] = {"mux"};
  contents.insert(contents.begin() + 2, nlohmann::json::parse(R"({"name": "c", "type": "Constant"})"));
  contents.insert(contents.begin() + 3, nlohmann::json::parse(R"({"name": "mux", "type": "Mux", "virtual": true,
                                                                  "inputs": ["a", "c"], "outputs": [{"dims": [2]}]})"));
  EXPECT_NO_THROW(TestBuild(model.dump(), Phase::Compiled));
  model["features"]["UseInOutArguments"] = 1;
  EXPECT_EQ(loadErrorOf(model.dump()), "$.blocks[1].blocks[0]: with the feature UseInOutArguments on, a block that "
                                       "reads an argument input reads it alone, and \"h\" reads it with other signals");
}

TEST(CallableFunctions, AReaderOfAnArgumentAndAnotherSignalTakesBothAsInputs) {
  // Without pairing, `t` reads the argument `a` and the constant `c` through one port.
  const TestBuild build(R"("settings": {"embeddedTarget": true}, "blocks": [
    {"name": "in0", "type": "Inport"},
    {"name": "f", "type": "SubSystem", "code": "function", "callableFunction": true, "callableFunctionName": "f",
     "callableFunctionIsGlobal": true, "blocks": [
       {"name": "a", "type": "ArgIn", "argumentName": "x"}, {"name": "c", "type": "Constant"},
       {"name": "both", "type": "Mux", "virtual": true, "inputs": ["a", "c"], "outputs": [{"dims": [2]}]},
       {"name": "t", "type": "Gain", "inputs": ["both"], "outputs": [{"dims": [2]}]},
       {"name": "y", "type": "ArgOut", "argumentName": "w", "inputs": ["t"]}]},
    {"name": "call", "type": "FunctionCaller", "calls": "f", "inputs": ["in0"], "outputs": [{"dims": [2]}]},
    {"name": "out", "type": "Outport", "inputs": ["call"]}])",
                        Phase::Compiled);
  std::vector<std::string> sources;
  for (const compCanonicalIO::Input& input : build.subsystem("f")->GetSubsystemCompInfo()->getCanonicalIO()->inputs)
    sources.push_back(input.source.getBlock()->getFullPath());
  EXPECT_THAT(sources, testing::ElementsAre("m/f/a", "m/f/c"));
  EXPECT_TRUE(build.block("f/t")->getInputPort(0)->isCanonicalInput());
}

} // namespace
} // namespace test
