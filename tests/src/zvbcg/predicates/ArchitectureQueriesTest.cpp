/*
 * Checks what the queries on a built model say about its interface: whether it is a class, and
 * which output a function returns. Each test writes a model as JSON text, often through example()
 * with a patch, and hands it to a TestBuild, whose Phase argument sets how far the build goes. The
 * phase matters, because the subsystem query needs variables that do not exist yet at
 * Phase::Compiled. The root query answers yes or no for a given output index, while the subsystem
 * query gives the index itself, or -1 for none. Every table row builds its own model, so rows
 * share no state.
 */
#include "engine/functions/zvbArchSpec.h"
#include "engine/systems/CanonicalIO.h"
#include "engine/systems/bdCompInfo.h"
#include "ir_context/ZVBContext.h"
#include "support/PrototypeObjects.h"
#include "support/TestBuild.h"
#include "vqcg_impl/prototypes/zvbCPPClass.h"
#include "vqcg_impl/zvbcg/ZVBCGTest.h"

#include <algorithm>

namespace test {
namespace {

TEST(ArchitectureQueries, TheSimulationTargetOfAClassModelIsBuiltWithoutAClass) {
  const struct {
    std::string_view patch;
    // One flag drives all four checks: the spec's type, the context, the constructor and the
    // listed types must agree, so a half-made class fails at least one of them.
    bool isClass;
  } kCases[] = {{"", true}, {R"("settings": {"modelReferenceTarget": "Simulation"})", false}};
  for (const auto& [patch, isClass] : kCases) {
    SCOPED_TRACE(patch);
    const TestBuild build(example("cppclass", patch));
    // The cast gives null both for another kind of spec and for no spec at all, so the false case
    // does not tell these two apart.
    EXPECT_EQ(dynamic_cast<const zvbCPPClass*>(build.compiled()->archSpec.get()) != nullptr, isClass);
    EXPECT_EQ(build.model()->getZVBContext()->classSelf(), isClass);
    // The descriptor is const, so operator[] cannot add a missing key: both models must list
    // "types", and each type read must have a "kind".
    const nlohmann::json descriptor = build.descriptor();
    EXPECT_EQ(descriptor.contains("constructor"), isClass);
    EXPECT_EQ(
        std::ranges::any_of(descriptor["types"], [](const nlohmann::json& type) { return type["kind"] == "Class"; }),
        isClass);
  }
}

// The step function's arguments come from prototype control, from the mapping of a class, or from the class's own
// interface; only an output that the arguments take by value is returned.
TEST(ArchitectureQueries, TheRootOutputIsReturnedWhereTheStepArgumentsTakeItByValue) {
  // These entries go into the outer format strings as arguments, so their braces stay single where
  // those strings double theirs.
  const std::string valueArguments = fmt::format(
      "[{}, {}, {}]", R"({"category": "Value", "objectType": "Outport", "portNum": 0, "argName": "command"})",
      R"({"category": "Value", "objectType": "Inport", "portNum": 0, "argName": "setpoint"})",
      R"({"category": "Value", "objectType": "Inport", "portNum": 1, "argName": "measured"})");
  const struct {
    std::string name;
    // Holds its own string, since a view of text formatted in the initialiser would dangle before
    // the loop reads it.
    std::string model;
    // Kept apart from returnsOutput because configured does not mean returned: the plain C
    // prototype is configured and still returns nothing.
    bool isConfigured;
    bool returnsOutput;
  } kCases[] = {
      {"C prototype", example("prototype"), true, false},
      {"C prototype by value",
       example("prototype", fmt::format(R"("codeMapping": {{"stepArguments": {}}})", valueArguments)), true, true},
      {"class mapping", example("cppclass", fmt::format(R"("cppMapping": {{"stepArguments": {}}})", valueArguments)),
       true, true},
      {"class interface",
       example("cppclass",
               fmt::format(R"("settings": {{"classInterface": {{"class": "ZVB.ModelCPPArgsClass",
           "FunctionName": "step", "ModelClassName": "Controller", "ClassNamespace": "", "ArgSpecData": [{}, {}, {}]}}}})",
                           argument("Value", "Outport", 0, "command"), argument("Value", "Inport", 0, "setpoint"),
                           argument("Value", "Inport", 1, "measured"))),
       true, true},
      {"class without arguments", example("cppclass"), false, false},
      {"prototype object",
       example("gain", fmt::format(R"("settings": {{"embeddedTarget": true, "stepPrototype": {{
           "class": "ZVB.ModelSpecificCPrototype", "FunctionName": "step", "InitFunctionName": "init",
           "ArgSpecData": [{}, {}]}}}})",
                                   argument("Value", "Inport", 0, "u"), argument("Value", "Outport", 0, "y"))),
       true, true},
  };
  for (const auto& [name, model, isConfigured, returnsOutput] : kCases) {
    SCOPED_TRACE(name);
    const TestBuild build(model, Phase::Compiled);
    EXPECT_EQ(ZVBCGTest::isRootOutputFcnFPCConfigured(build.compiled()), isConfigured);
    // Index 0 is the root outport that the mappings above name as portNum 0.
    EXPECT_EQ(ZVBCGTest::getRootOutputReturnedByValue(build.compiled(), 0), returnsOutput);
  }
}

// The code of a library follows its mapping: a subsystem returns the output that the mapping takes by value, even one
// of two, which a subsystem of another diagram would not return.
TEST(ArchitectureQueries, ASubsystemOfALibraryReturnsTheOutputThatItsMappingTakesByValue) {
  const struct {
    bool isLibrary;
    std::string_view second;
    // Counts outputs only: "second" is entry 2 of the step arguments, counted from zero, but
    // output port 1, so the first row expects 1. Without the library, or with both outputs by
    // pointer, the answer is -1.
    int returned;
  } kCases[] = {{true, "Value", 1}, {false, "Value", -1}, {true, "Pointer", -1}};
  for (const auto& [isLibrary, second, returned] : kCases) {
    SCOPED_TRACE(fmt::format("{} {}", isLibrary, second));
    // Doubled braces come out single, so the subsystem's "outputs" become two empty objects, one
    // for each port. The bool prints as true or false, which is valid JSON.
    const TestBuild build(fmt::format(R"("features": {{"LibraryCodeGenFPC": 1}}, "libraryCode": {{"isLibrary": {}}},
      "codeMapping": {{"stepArguments": [
        {{"category": "Value", "objectType": "Inport", "portNum": 0, "argName": "in"}},
        {{"category": "Pointer", "objectType": "Outport", "portNum": 0, "argName": "first"}},
        {{"category": "{}", "objectType": "Outport", "portNum": 1, "argName": "second"}}]}},
      "blocks": [{{"name": "u", "type": "Inport"}},
        {{"name": "f", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "outputs": [{{}}, {{}}], "blocks": [
          {{"name": "in", "type": "Inport"}}, {{"name": "g", "type": "Gain", "inputs": ["in"]}},
          {{"name": "h", "type": "Gain", "inputs": ["in"]}},
          {{"name": "a", "type": "Outport", "inputs": ["g"]}}, {{"name": "b", "type": "Outport", "inputs": ["h"]}}]}},
        {{"name": "y", "type": "Outport", "inputs": [{{"block": "f", "port": 0}}]}},
        {{"name": "z", "type": "Outport", "inputs": [{{"block": "f", "port": 1}}]}}])",
                                      isLibrary, second),
                          Phase::VarGroupsMade);
    EXPECT_EQ(ZVBCGTest::getSubsystemReturnArgIdx(build.subsystem("f")->GetSubsystemCompInfo()), returned);
  }
}

// Whether a function returns its one output is settled only when the output's variable is made.
TEST(ArchitectureQueries, AFunctionReturnsNoOutputBeforeItsVariableIsMade) {
  const TestBuild build(R"("blocks": [{"name": "u", "type": "Inport"},
      {"name": "f", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [
        {"name": "i", "type": "Inport"}, {"name": "k", "type": "Gain", "inputs": ["i"]},
        {"name": "o", "type": "Outport", "inputs": ["k"]}]},
      {"name": "y", "type": "Outport", "inputs": ["f"]}])",
                        Phase::Compiled);
  const bdCompInfo* system = build.subsystem("f")->GetSubsystemCompInfo();
  // Stops the test here if there is no output, as the next line indexes the first one.
  ASSERT_EQ(system->getNumCanonicalOutputPorts(), 1);
  // Without this check, the -1 below could come from some other cause than the missing variable.
  ASSERT_EQ(system->getCanonicalIO()->outputs[0].var, nullptr);
  EXPECT_EQ(ZVBCGTest::getSubsystemReturnArgIdx(system), -1);
}

TEST(ArchitectureQueries, AnOutputIndexBeyondTheRootOutportsIsNotConditionallyComputed) {
  const TestBuild build(example("gain"), Phase::Compiled);
  // Tries both ends of the range: -1 lies below it, 1 is the first index past a single outport,
  // and 7 is well past it.
  for (const int index : {-1, 1, 7})
    EXPECT_FALSE(ZVBCGTest::getRootOutputConditionallyComputed(build.compiled(), index, /*useTopSubsystem=*/false))
        << index;
}

} // namespace
} // namespace test
