// How the C++ class of a model encapsulates its data, as the descriptor builders hand it to the code-generation model.

#include "cgmodel/CGModel.h"
#include "cgmodel/CppEncapConfig.h"
#include "support/TestBuild.h"

#include <fmt/format.h>

namespace test {
namespace {

using Config = VQCG::CppEncapConfig;

const Config& encapsulationOf(const TestBuild& build) {
  return build.model()->getCGModel()->getCPPConfig().getCPPEncapConfig();
}

/// The class example with a C++ mapping; the step method takes the setpoint, and x both in and out.
constexpr std::string_view kMapping = R"("cppMapping": {
    "inports": {"method": "None", "visibility": "protected"},
    "outports": {"method": "Auto", "visibility": "private"},
    "parameters": {"method": "Inlined method", "visibility": "Public"},
    "dataStores": {"method": "Inlined structure-based method", "visibility": "public"},
    "stepArguments": [
      {"category": "Pointer", "objectType": "Inport", "portNum": 0, "qualifier": "const * const", "argName": "setpoint"},
      {"category": "Pointer", "objectType": "Inport", "portNum": 1, "qualifier": "const", "argName": "x"},
      {"category": "Value", "objectType": "Outport", "portNum": 0, "qualifier": "const const const", "argName": "x"}]
  })";

TEST(CppEncapsulation, EachCategoryTakesItsAccessFromTheMethodAndVisibilityTexts) {
  TestBuild build(example("cppclass", kMapping));
  const Config& config = encapsulationOf(build);
  const struct {
    const Config::DataAccess& access;
    bool isStructureAccessed;
    bool hasAccessMethod;
    int visibility;
    Config::MethodKind kind;
  } cases[] = {
      {config.inports, true, false, 2, Config::MethodKind::None},
      {config.outports, false, true, 3, Config::MethodKind::Auto},
      // The visibility texts are compared case by case.
      {config.parameters, false, true, 0, Config::MethodKind::InlinedMethod},
      {config.dataStores, true, true, 1, Config::MethodKind::InlinedStructureBasedMethod},
  };
  for (const auto& [access, isStructureAccessed, hasAccessMethod, visibility, kind] : cases) {
    EXPECT_EQ(access.isStructureAccessed, isStructureAccessed);
    EXPECT_EQ(access.hasAccessMethod, hasAccessMethod);
    EXPECT_EQ(access.visibility, visibility);
    EXPECT_EQ(access.methodKind, kind);
  }
  EXPECT_EQ(config.initializeMethodName, "initialize");
  EXPECT_EQ(config.terminateMethodName, "terminate");
  EXPECT_TRUE(config.hasActiveRootInport);
  EXPECT_TRUE(config.hasActiveRootOutport);
}

TEST(CppEncapsulation, NeighbouringArgumentsOfOneNameAreOneArgument) {
  TestBuild build(example("cppclass", kMapping));
  const std::vector<Config::IOArgument>& arguments = encapsulationOf(build).ioArguments;
  ASSERT_EQ(arguments.size(), 2u);
  EXPECT_EQ(arguments[0].name, "setpoint");
  EXPECT_TRUE(arguments[0].isInport);
  EXPECT_TRUE(arguments[0].isPointer);
  EXPECT_TRUE(arguments[0].isConst);
  EXPECT_TRUE(arguments[0].isConstPointerToConst);
  EXPECT_FALSE(arguments[0].isReturnValue);
  // The x that stands for both ports is taken from its last position; three occurrences of "const" are no pointer
  // to a constant.
  EXPECT_EQ(arguments[1].name, "x");
  EXPECT_FALSE(arguments[1].isInport);
  EXPECT_FALSE(arguments[1].isPointer);
  EXPECT_FALSE(arguments[1].isReference);
  EXPECT_TRUE(arguments[1].isConst);
  EXPECT_FALSE(arguments[1].isConstPointerToConst);
  EXPECT_FALSE(arguments[1].isReturnValue);
}

// A root port that a variant condition removes from the code is listed by its index, and carries no data.
TEST(CppEncapsulation, InactiveRootPortsAreListedByIndex) {
  TestBuild build(
      example("cppclass", R"("settings": {"codeVariants": true, "removeInactiveRootPorts": true}, "blocks": [
      {"name": "off", "type": "Inport", "variant": {"condition": "false", "active": false}},
      {"name": "on", "type": "Inport"},
      {"name": "later", "type": "Inport", "variant": {"condition": "false", "active": false}},
      {"name": "gone", "type": "Outport", "inputs": ["off"], "variant": {"condition": "false", "active": false}}])"));
  const Config& config = encapsulationOf(build);
  EXPECT_EQ(config.inactiveRootInports, (std::set<int>{0, 2}));
  EXPECT_TRUE(config.hasActiveRootInport);
  EXPECT_EQ(config.inactiveRootOutports, std::set<int>{0});
  EXPECT_FALSE(config.hasActiveRootOutport);
}

// The class of a referenced model passes its ports to its step method; a function of a subsystem that the step calls
// without arguments of its own has to reach them otherwise. A reusable function takes them as arguments.
TEST(CppEncapsulation, AReferencedClassWithANonreusableSubsystemFunctionHasSideIO) {
  const auto withFunction = [](std::string_view code, std::string_view target) {
    return example("cppclass", fmt::format(R"("settings": {{"modelReferenceTarget": "{}",
        "nonreusableSubsystemsAsMethods": true}}, "blocks": [{{"name": "u", "type": "Inport"}},
      {{"name": "f", "type": "SubSystem", "code": "{}", "inputs": ["u"], "blocks": [{{"name": "i", "type": "Inport"}},
        {{"name": "g", "type": "Gain", "inputs": ["i"]}}, {{"name": "o", "type": "Outport", "inputs": ["g"]}}]}},
      {{"name": "y", "type": "Outport", "inputs": ["f"]}}])",
                                           target, code));
  };
  const struct {
    std::string_view code;
    std::string_view target;
    bool hasSideIO;
  } kCases[] = {{"function", "Code", true}, {"reusable", "Code", false}, {"function", "None", false}};
  for (const auto& [code, target, hasSideIO] : kCases) {
    const TestBuild build(withFunction(code, target));
    EXPECT_EQ(encapsulationOf(build).hasSideIO, hasSideIO) << code << " " << target;
  }
}

TEST(CppEncapsulation, CCodeHandsNoConfigurationOver) {
  TestBuild build(example("gain"));
  EXPECT_TRUE(encapsulationOf(build).initializeMethodName.empty());
}

} // namespace
} // namespace test
