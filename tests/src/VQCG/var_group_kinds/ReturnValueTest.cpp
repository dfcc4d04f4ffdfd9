#include "engine/blocks/SubsystemBlock.h"
#include "engine/systems/CanonicalIO.h"
#include "engine/systems/bdCompInfo.h"
#include "ir/Tags.h"
#include "ir/Var.h"
#include "support/TestBuild.h"

namespace test {
namespace {

/// A reusable subsystem used once, whose one scalar output is computed by a gain whose code the IR writes, in a model
/// with `settings`.
std::string reusedGain(std::string_view settings, std::string_view features = "{}", bool isIRCapable = true,
                       std::string_view irContext = "{}") {
  return R"("settings": )" + std::string(settings) + R"(, "features": )" + std::string(features) +
         R"(, "irContext": )" + std::string(irContext) + R"(,
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "f", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [
        {"name": "in", "type": "Inport"},
        {"name": "g", "type": "Gain", "inputs": ["in"], "irCapable": )" +
         std::string(isIRCapable ? "true" : "false") + R"(, "parameters": {"Gain": {"value": 3}}},
        {"name": "out", "type": "Outport", "inputs": ["g"]}]},
      {"name": "y", "type": "Outport", "inputs": ["f"]}])";
}

bool returnsItsOutput(const TestBuild& build) {
  const compCanonicalIO* arguments = build.subsystem("f")->GetSubsystemCompInfo()->getCanonicalIO();
  if (!arguments || arguments->outputs.empty() || !arguments->outputs.front().var)
    return false;
  const auto* role = arguments->outputs.front().var->getTag<CG::TagVequor>();
  return role && role->value == CG::TagVequor::VequorTagValue::ReturnValue;
}

TEST(CanonicalOutputReturn, AScalarOutputOfAnEmbeddedFunctionIsReturnedWhenTheModelAsks) {
  struct Case {
    std::string_view settings;
    std::string_view features;
    bool isReturned;
    bool isIRCapable = true;
    std::string_view irContext = "{}";
  };
  for (const Case& c : {
           // The analysis runs for every function when the feature asks for it, and C code on an embedded target
           // returns the single output.
           Case{R"({"embeddedTarget": true})", R"({"ZVBCGSubsysReturnByValue": 2})", true},
           Case{R"({"embeddedTarget": false})", R"({"ZVBCGSubsysReturnByValue": 2})", false},
           // Nor does a subsystem that uses no library's code return through it.
           Case{R"({"embeddedTarget": false})", R"({"ZVBCGSubsysReturnByValue": 2, "LibraryCodeGenFPC": 1})", false},
           // Without the feature only a function with a returned argument is analysed.
           Case{R"({"embeddedTarget": true})", "{}", false},
           // A value that a block's template computes cannot be returned.
           Case{R"({"embeddedTarget": true})", R"({"ZVBCGSubsysReturnByValue": 2})", false, /*isIRCapable=*/false},
           // Without reusable functions in the IR nothing is returned.
           Case{R"({"embeddedTarget": true})", R"({"ZVBCGSubsysReturnByValue": 2, "ReusableFcnInIR": 0})", false},
           // The IR context can rule out returning a single output.
           Case{R"({"embeddedTarget": true})", R"({"ZVBCGSubsysReturnByValue": 2})", false, true,
                R"({"excludeReturnByValue": true})"},
       }) {
    SCOPED_TRACE(std::string(c.settings) + " " + std::string(c.features) + " " + std::string(c.irContext));
    const TestBuild build(reusedGain(c.settings, c.features, c.isIRCapable, c.irContext), Phase::VarGroupsMade);
    EXPECT_EQ(returnsItsOutput(build), c.isReturned);
  }
}

/// For each canonical output of subsystem `path`: whether its function returns it.
std::vector<bool> returnedOutputs(const TestBuild& build, std::string_view path = "f") {
  std::vector<bool> returned;
  const compCanonicalIO* arguments = build.subsystem(path)->GetSubsystemCompInfo()->getCanonicalIO();
  if (!arguments)
    return returned;
  for (const compCanonicalIO::Output& output : arguments->outputs) {
    const auto* role = output.var ? output.var->getTag<CG::TagVequor>() : nullptr;
    returned.push_back(role && role->value == CG::TagVequor::VequorTagValue::ReturnValue);
  }
  return returned;
}

/// Embedded C code of the blocks `blocks`, whose functions return an output where the feature's `level` allows.
std::string embedded(int level, std::string_view blocks, std::string_view settings = "") {
  return R"("settings": {"embeddedTarget": true)" + std::string(settings) +
         R"(}, "features": {"ZVBCGSubsysReturnByValue": )" + std::to_string(level) + R"(}, "blocks": [)" +
         std::string(blocks) + "]";
}

/// A subsystem `f` of code `code` and facts `facts` with the blocks `inner`, feeding `outside`. Blocks whose values
/// may be returned are written by the IR, since the code of a template cannot return them.
std::string subsystemF(std::string_view code, std::string_view facts, std::string_view inner,
                       std::string_view outside = R"({"name": "y", "type": "Outport", "inputs": ["f"]})") {
  return R"({"name": "u", "type": "Inport"},
    {"name": "f", "type": "SubSystem", "code": ")" +
         std::string(code) + R"(", "inputs": ["u"])" + std::string(facts) + R"(, "blocks": [
      {"name": "in", "type": "Inport"}, )" +
         std::string(inner) + R"(]}, )" + std::string(outside);
}

constexpr std::string_view kGainOut = R"({"name": "g", "type": "Gain", "inputs": ["in"], "irCapable": true},
  {"name": "out", "type": "Outport", "inputs": ["g"]})";

/// A code mapping whose step function takes the input by pointer and returns the output.
constexpr std::string_view kMapping = R"(, "codeMapping": {"stepArguments": [
    {"category": "Pointer", "objectType": "Inport", "portNum": 0, "argName": "lib_in"},
    {"category": "Value", "objectType": "Outport", "portNum": 0, "argName": "lib_out"}]})";

TEST(CanonicalOutputReturn, IsTheReturnArgumentOrTheOnlyOutputThatNothingStandsAgainst) {
  struct Case {
    std::string_view what;
    std::string model;
    std::vector<bool> returned;
  };
  const std::string twoOutputs = subsystemF("reusable", R"(, "returnArgument": 1, "outputs": [{}, {}])",
                                            R"({"name": "g", "type": "Gain", "inputs": ["in"]},
      {"name": "h", "type": "Gain", "inputs": ["in"]},
      {"name": "o0", "type": "Outport", "inputs": ["g"]}, {"name": "o1", "type": "Outport", "inputs": ["h"]})",
                                            R"({"name": "y0", "type": "Outport", "inputs": [{"block": "f", "port": 0}]},
      {"name": "y1", "type": "Outport", "inputs": [{"block": "f", "port": 1}]})");
  std::string callable(kCallingFBlocks.substr(kCallingFBlocks.find('[') + 1));
  callable.pop_back();
  callable.replace(callable.find(R"("code": "function",)"), 19, R"("code": "function", "returnArgument": 0,)");
  for (const Case& c : {
           // Only the output of the return argument is returned, and it is so without the feature's level 2.
           Case{"return argument", embedded(1, twoOutputs), {false, true}},
           Case{"argument of a callable function", embedded(1, callable), {true}},
           // A non-reusable function with arguments returns its single output at level 1, unless its code is inspected.
           Case{"optimized interface",
                embedded(1, subsystemF("function", R"(, "optimizedInterface": true)", kGainOut)),
                {true}},
           Case{"inspected code",
                embedded(1, subsystemF("function", R"(, "optimizedInterface": true)", kGainOut),
                         R"(, "codeInspection": true)"),
                {false}},
           // In a referenced model an output that the model's root system reads lies in the caller's memory; one that
           // only a block of the model reads is still returned.
           Case{"read by the root of a referenced model",
                embedded(1, subsystemF("function", R"(, "optimizedInterface": true)", kGainOut),
                         R"(, "modelReferenceTarget": "Code", "instancesAllowed": 1)"),
                {false}},
           Case{"read within a referenced model",
                embedded(1,
                         subsystemF("function", R"(, "optimizedInterface": true)", kGainOut,
                                    R"({"name": "h", "type": "Gain", "inputs": ["f"]},
               {"name": "y", "type": "Outport", "inputs": ["h"]})"),
                         R"(, "modelReferenceTarget": "Code", "instancesAllowed": 1)"),
                {true}},
           // Nor is one that the control port block of an enabled subsystem reads as its control signal.
           Case{"read by a control port block",
                embedded(1, subsystemF("function", R"(, "optimizedInterface": true)", kGainOut,
                                       R"({"name": "c", "type": "SubSystem", "code": "function", "inputs": ["u", "f"],
               "blocks": [{"name": "x", "type": "Inport"},
                 {"name": "enable", "type": "EnablePort", "outputs": [], "readsControlSignal": true},
                 {"name": "k", "type": "Gain", "inputs": ["x"]}, {"name": "o", "type": "Outport", "inputs": ["k"]}]},
               {"name": "y", "type": "Outport", "inputs": ["c"]})")),
                {false}},
           // The engine may rule the output out.
           Case{"excluded source",
                embedded(2, subsystemF("reusable", "", R"({"name": "g", "type": "Gain",
               "inputs": ["in"], "irCapable": true, "outputs": [{"notReturnedByValue": true}]}, {"name": "out", "type": "Outport",
               "inputs": ["g"]})")),
                {false}},
           // Nor is a value that its block computes when triggered.
           Case{"triggered source",
                embedded(2, subsystemF("reusable", "", R"({"name": "g", "type": "Gain", "inputs": ["in"],
               "irCapable": true, "rates": {"outputs": [{"triggeredBy": 0}]}}, {"name": "out", "type": "Outport",
               "inputs": ["g"]})")),
                {false}},
           // A value that a conditionally executed subsystem writes through any input of a Merge block may keep its
           // old value.
           Case{"merged conditional value",
                embedded(2, subsystemF("reusable", "", R"(
               {"name": "on", "type": "Inport"},
               {"name": "e", "type": "SubSystem", "code": "function", "inputs": ["in", "on"], "blocks": [
                 {"name": "x", "type": "Inport"}, {"name": "enable", "type": "EnablePort", "outputs": []},
                 {"name": "k", "type": "Gain", "inputs": ["x"]}, {"name": "o", "type": "Outport", "inputs": ["k"]}]},
               {"name": "join", "type": "Merge", "inputs": ["in", "e"], "irCapable": true},
               {"name": "out", "type": "Outport", "inputs": ["join"]})")),
                {false}},
           // A value that a conditionally executed subsystem writes straight into the output may keep its old value.
           Case{"conditional value",
                embedded(2, subsystemF("reusable", "", R"(
               {"name": "on", "type": "Inport"},
               {"name": "e", "type": "SubSystem", "code": "function", "inputs": ["in", "on"], "blocks": [
                 {"name": "x", "type": "Inport"}, {"name": "enable", "type": "EnablePort", "outputs": []},
                 {"name": "k", "type": "Gain", "inputs": ["x"]}, {"name": "o", "type": "Outport", "inputs": ["k"]}]},
               {"name": "out", "type": "Outport", "inputs": ["e"]})")),
                {false}},
           // What rules out returning the output of a plain function also rules out returning it as the library's
           // mapping would.
           Case{"excluded source under a library's mapping",
                R"("settings": {"embeddedTarget": true, "libraryMapping": true},
               "features": {"ZVBCGSubsysReturnByValue": 2, "LibraryCodeGenFPC": 1}, "blocks": [)" +
                    subsystemF("reusable", "", R"({"name": "g", "type": "Gain", "inputs": ["in"], "irCapable": true,
               "outputs": [{"notReturnedByValue": true}]}, {"name": "out", "type": "Outport", "inputs": ["g"]})") +
                    "]" + std::string(kMapping),
                {false}},
           // Only a scalar is a value to return.
           Case{"vector",
                embedded(2, subsystemF("reusable", R"(, "outputs": [{"dims": [2]}])",
                                       R"({"name": "g", "type": "Gain", "inputs": ["in"], "irCapable": true,
               "outputs": [{"dims": [2]}]}, {"name": "out", "type": "Outport", "inputs": ["g"]})")),
                {false}},
           // A message is sent, not returned.
           Case{"message",
                embedded(2, subsystemF("reusable", R"(, "outputs": [{"message": true}])",
                                       R"({"name": "g", "type": "Gain", "inputs": ["in"], "irCapable": true,
               "outputs": [{"message": true}]}, {"name": "out", "type": "Outport", "inputs": ["g"]})")),
                {false}},
           // An output that exists only under a variant of its own may not be there to return.
           Case{"output of its own variant",
                embedded(2, subsystemF("reusable", "", R"({"name": "g", "type": "Gain", "inputs": ["in"],
               "irCapable": true}, {"name": "out", "type": "Outport", "inputs": ["g"],
               "variant": {"condition": "MODE == 1"}})")),
                {false}},
           // Off an embedded target the return argument is returned where the IR context returns any output.
           Case{"return argument off an embedded target",
                R"("features": {"ZVBCGSubsysReturnByValue": 1}, "irContext": {"returnArgument": true},
               "blocks": [)" +
                    twoOutputs + "]",
                {false, true}},
           Case{"return argument off an embedded target without the IR context's return",
                R"("features": {"ZVBCGSubsysReturnByValue": 1}, "blocks": [)" + twoOutputs + "]",
                {false, false}},
       }) {
    SCOPED_TRACE(c.what);
    const TestBuild build(c.model, Phase::VarGroupsMade);
    EXPECT_EQ(returnedOutputs(build), c.returned);
  }
}

// Only a control port block inside a subsystem has a control input to read, and it reads no lines of its own.
TEST(CanonicalOutputReturn, OnlyAControlPortBlockOfASubsystemReadsItsControlInput) {
  const std::pair<std::string_view, std::string_view> refused[] = {
      {R"("settings": {"modelReferenceTarget": "Code"}, "blocks": [{"name": "u", "type": "Inport"},
        {"name": "call", "type": "TriggerPort", "outputs": [], "readsControlSignal": true},
        {"name": "y", "type": "Outport", "inputs": ["u"]}])",
       "$.blocks[1].readsControlSignal: a control port block of the model's root reads no control input"},
      {R"("blocks": [{"name": "u", "type": "Inport"}, {"name": "g", "type": "Gain", "inputs": ["u"],
        "readsControlSignal": true}, {"name": "y", "type": "Outport", "inputs": ["g"]}])",
       "$.blocks[1].readsControlSignal: only a control port block reads a control input"},
      {R"("blocks": [{"name": "u", "type": "Inport"}, {"name": "c", "type": "SubSystem", "inputs": ["u", "u"],
        "blocks": [{"name": "x", "type": "Inport"}, {"name": "enable", "type": "EnablePort", "outputs": [],
          "readsControlSignal": true, "inputs": ["x"]}, {"name": "o", "type": "Outport", "inputs": ["x"]}]},
        {"name": "y", "type": "Outport", "inputs": ["c"]}])",
       "$.blocks[1].blocks[1].inputs: a control port block reads its subsystem's control input, not lines of its own"},
  };
  for (const auto& [model, complaint] : refused)
    EXPECT_THAT(loadErrorOf(model), testing::HasSubstr(complaint)) << model;
}

// A subsystem of a diagram whose code follows a library's mapping names its arguments as the mapping does, and returns
// the output that the mapping passes by value, though rule A (no embedded target here) would not return it.
TEST(CanonicalOutputReturn, FollowsTheLibraryMappingOfTheDiagram) {
  const struct {
    std::string_view features;
    std::string_view mapping;
    std::string_view inputName;
    std::string_view outputName;
    bool isReturned;
  } cases[] = {
      // Library code generation names the input; its prototype control also names and returns the output, which
      // otherwise keeps its own identifier.
      {R"({"ZVBCGSubsysReturnByValue": 2, "LibraryCodeGenFPC": 1})", kMapping, "lib_in", "lib_out", true},
      {R"({"ZVBCGSubsysReturnByValue": 2})", kMapping, "lib_in", "rty_out", false},
      // A mapping without a prototype of the step function names and returns nothing.
      {R"({"ZVBCGSubsysReturnByValue": 2, "LibraryCodeGenFPC": 1})", "", "rtu_in", "rty_out", false},
  };
  for (const auto& [features, mapping, inputName, outputName, isReturned] : cases) {
    SCOPED_TRACE(std::string(features) + std::string(mapping));
    const TestBuild build(reusedGain(R"({"libraryMapping": true})", features) + std::string(mapping),
                          Phase::VarGroupsMade);
    const compCanonicalIO* arguments = build.subsystem("f")->GetSubsystemCompInfo()->getCanonicalIO();
    ASSERT_NE(arguments, nullptr);
    ASSERT_NE(arguments->inputs.at(0).var, nullptr);
    ASSERT_NE(arguments->outputs.at(0).var, nullptr);
    EXPECT_EQ(arguments->inputs.at(0).var->name(), inputName);
    EXPECT_EQ(arguments->outputs.at(0).var->name(), outputName);
    EXPECT_EQ(returnsItsOutput(build), isReturned);
  }
}

} // namespace
} // namespace test
