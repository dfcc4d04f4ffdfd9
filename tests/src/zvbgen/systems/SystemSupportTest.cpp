#include "zvbgen/systems/SystemSupport.h"

#include "engine/systems/CallGraph.h"
#include "engine/systems/ForEach.h"
#include "engine/systems/bdCompInfo.h"
#include "records/RecordWriter.h"
#include "support/TestBuild.h"
#include "vqcg_impl/systems/SystemRecords.h"
#include "vqcg_impl/systems/VariantConditions.h"

#include <fmt/format.h>

#include <sstream>

namespace test {
namespace {

/// Two function-call subsystems at the root, fed by a root input each; the second reads its input latched and
/// calls a third, which reads the first root input too, a fourth fed by a block, and a fifth that reads the second
/// root input through a conversion that the engine inserted at an AUTOSAR port.
constexpr std::string_view kExportedModel = R"("blocks": [
  {"name": "a", "type": "Inport"},
  {"name": "b", "type": "Inport"},
  {"name": "call", "type": "Inport", "outputs": [{"type": "fcn_call"}]},
  {"name": "ground", "type": "Ground", "outputs": [{"type": "fcn_call"}]},
  {"name": "first", "type": "SubSystem", "code": "function", "inputs": ["a", "call"], "blocks": [
    {"name": "x", "type": "Inport"},
    {"name": "t", "type": "TriggerPort", "outputs": []},
    {"name": "y", "type": "Outport", "inputs": ["x"]}]},
  {"name": "second", "type": "SubSystem", "code": "function", "inputs": ["b", "a", "call"], "blocks": [
    {"name": "x", "type": "Inport", "latchInput": true},
    {"name": "t", "type": "TriggerPort", "outputs": []},
    {"name": "z", "type": "Inport"},
    {"name": "inner", "type": "SubSystem", "code": "function", "inputs": ["z"], "blocks": [
      {"name": "w", "type": "Inport"},
      {"name": "v", "type": "Outport", "inputs": ["w"]}]},
    {"name": "k", "type": "Gain", "inputs": ["z"]},
    {"name": "fed", "type": "SubSystem", "code": "function", "inputs": ["k"], "blocks": [
      {"name": "w", "type": "Inport"},
      {"name": "v", "type": "Outport", "inputs": ["w"]}]},
    {"name": "conv", "type": "SignalConversion", "inputs": ["x"], "synthesizedReason": 1, "autosarCategory": 2},
    {"name": "through", "type": "SubSystem", "code": "function", "inputs": ["conv"], "blocks": [
      {"name": "w", "type": "Inport"},
      {"name": "v", "type": "Outport", "inputs": ["w"]}]},
    {"name": "y", "type": "Outport", "inputs": ["x"]}]},
  {"name": "grounded", "type": "SubSystem", "code": "function", "inputs": ["a", "ground"], "blocks": [
    {"name": "x", "type": "Inport"},
    {"name": "t", "type": "TriggerPort", "outputs": []},
    {"name": "y", "type": "Outport", "inputs": ["x"]}]},
  {"name": "out1", "type": "Outport", "inputs": ["first"]},
  {"name": "out2", "type": "Outport", "inputs": [{"block": "second", "port": 0}]}])";

TEST(ExportedFcnCallSubsystem, IsOneThatTheRootCallsUnlessItsTriggerIsGrounded) {
  const TestBuild build(kExportedModel, Phase::Compiled);
  const VQCompBD* cbd = build.compiled();
  const struct {
    std::string_view path;
    bool withTrigger;
    bool withoutTrigger;
  } cases[] = {
      {"first", true, true},
      {"second", true, true},
      {"second/inner", false, false},
      {"grounded", false, true},
      // A block that is no subsystem is no function.
      {"out1", false, false},
  };
  for (const auto& [path, withTrigger, withoutTrigger] : cases) {
    EXPECT_EQ(isExportedFcnCallSubsystem(cbd, build.block(path), true), withTrigger) << path;
    EXPECT_EQ(isExportedFcnCallSubsystem(cbd, build.block(path), false), withoutTrigger) << path;
  }
}

TEST(ExportedFcnCallSubsystem, MarksTheRootInputsItReadsAndWhichOnlyLatched) {
  const TestBuild build(kExportedModel, Phase::Compiled);
  const struct {
    std::string_view path;
    std::vector<std::uint8_t> used;
    std::vector<std::uint8_t> latched;
  } cases[] = {
      // Root inputs a, b and call: the first reads a plainly.
      {"first", {1, 0, 0}, {0, 1, 1}},
      // The second reads b latched, and a through its system "inner", whose input is not latched; "fed" reads no
      // root input, and "through" reads b once more, not latched.
      {"second", {1, 1, 0}, {0, 0, 1}},
  };
  for (const auto& [path, used, latched] : cases) {
    std::vector<std::uint8_t> isUsed(3, 0);
    std::vector<std::uint8_t> isLatched(3, 1);
    markRootInputsOfExportedFcnCallSubsystem(build.subsystem(path), isUsed, isLatched);
    EXPECT_EQ(isUsed, used) << path;
    EXPECT_EQ(isLatched, latched) << path;
  }
}

TEST(HStructChildSystems, TakesEachOwnerOnceAndDoesNotDescendBelowIt) {
  const TestBuild build(R"("blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "outer", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [
      {"name": "x", "type": "Inport"},
      {"name": "mid", "type": "SubSystem", "code": "auto", "inputs": ["x"], "blocks": [
        {"name": "p", "type": "Inport"},
        {"name": "deep", "type": "SubSystem", "code": "reusable", "inputs": ["p"], "blocks": [
          {"name": "q", "type": "Inport"},
          {"name": "r", "type": "Outport", "inputs": ["q"]}]},
        {"name": "s", "type": "Outport", "inputs": ["deep"]}]},
      {"name": "y", "type": "Outport", "inputs": ["mid"]}]},
    {"name": "out", "type": "Outport", "inputs": ["outer"]}])",
                        Phase::Compiled);
  const VqCallGraphNode* root = build.compiled()->getRootCompInfo()->getChildCallGraph();
  const VqCallGraphNode* outer = gcg_SubsystemNode(build.block("outer"));
  ASSERT_EQ(outer->getHStructCGNode(), outer);

  int count = 0;
  countHStructChildSystems(root, count);
  EXPECT_EQ(count, 1);
  // A second count of the same kind finds the nodes marked already.
  countHStructChildSystems(root, count);
  EXPECT_EQ(count, 1);

  std::vector<std::int32_t> rows(4, -7);
  int position = 0;
  collectHStructChildSystems(root, position, rows, 1);
  EXPECT_EQ(position, 1);
  EXPECT_EQ(rows[0], outer->getSystemIdx());
  EXPECT_EQ(rows[3], outer->getId());
}

// The structure of the model holds that of a reusable system inside an inlined one, unless the engine ignores the
// inlined system: nothing below it is walked.
TEST(HStructChildSystems, OfASystemThatTheEngineIgnoresAreNone) {
  for (const bool ignored : {false, true}) {
    TestBuild build(fmt::format(R"("blocks": [
      {{"name": "u", "type": "Inport"}},
      {{"name": "f", "type": "SubSystem", "code": "inline", "inputs": ["u"], "system": {{"ignored": {}}}, "blocks": [
        {{"name": "x", "type": "Inport"}},
        {{"name": "g", "type": "SubSystem", "code": "reusable", "inputs": ["x"],
          "blocks": [{{"name": "a", "type": "Inport"}}, {{"name": "b", "type": "Outport", "inputs": ["a"]}}]}},
        {{"name": "y", "type": "Outport", "inputs": ["g"]}}]}},
      {{"name": "y", "type": "Outport", "inputs": ["f"]}}])",
                                ignored));
    const int expected = ignored ? 0 : 1;
    EXPECT_EQ(build.records().find("System", "Name", "<Root>").integer("NumHStructChildSystems"), expected) << ignored;
  }
}

TEST(SystemTags, NameTheRootTheInactiveAndNumberedSystems) {
  const TestBuild build(R"("blocks": [{"name": "s", "type": "SubSystem", "code": "function", "blocks": []}])",
                        Phase::Loaded);
  SubsystemBlock* subsystem = build.subsystem("s");
  EXPECT_EQ(getSubsystemZVBIdTag(nullptr), "<Root>");
  for (const auto& [id, tag] : {std::pair{0, "<Root>"}, {-1, "<S_Inactive>"}, {7, "<S7>"}}) {
    subsystem->setZVBid(id);
    EXPECT_EQ(getSubsystemZVBIdTag(subsystem), tag) << id;
  }
}

TEST(StringSetField, EscapesTextsQuotedAtBothEndsAndKeepsEveryItemWhole) {
  std::ostringstream text;
  vqs::writer::blockDiagram writer(text);
  WriteStringSetField(&writer, {R"("a.h")", R"("b.h)", R"(c"d)", R"("inc\e.h")"}, "Includes");
  // Each item reads back whole: a quote at one end or inside, and a backslash, keep their place in the text.
  EXPECT_EQ(text.str(),
            fmt::format("Includes [{}, {}, {}, {}]\n", R"("\"a.h\"")", R"("\"b.h")", R"("\"inc\\e.h\"")", R"("c\"d")"));
}

/// The engine's subsystem types pass through, and a chart says whether its system is inlined.
TEST(SubsystemBlockTypes, AreTheEnginesOrThoseOfACharts) {
  const TestBuild build(R"("blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "g", "type": "Gain", "inputs": ["u"]},
    {"name": "v", "type": "SubSystem", "inputs": ["u"], "blocks": [{"name": "i", "type": "Inport"}]},
    {"name": "f", "type": "SubSystem", "code": "function", "inputs": ["u"], "blocks": [{"name": "i", "type": "Inport"}]},
    {"name": "e", "type": "SubSystem", "code": "function", "subsystemType": "Enabled", "inputs": ["u"],
     "blocks": [{"name": "i", "type": "Inport"}]},
    {"name": "r", "type": "SubSystem", "inputs": ["u", "u"],
     "blocks": [{"name": "i", "type": "Inport"}, {"name": "reset", "type": "ResetPort", "outputs": []}]},
    {"name": "inlined chart", "type": "SubSystem", "code": "inline", "maskType": "Lumetra", "inputs": ["u"],
     "blocks": [{"name": "i", "type": "Inport"}]},
    {"name": "chart", "type": "SubSystem", "code": "function", "maskType": "Lumetra", "inputs": ["u"],
     "blocks": [{"name": "i", "type": "Inport"}]},
    {"name": "each", "type": "SubSystem", "code": "function", "inputs": ["u"], "forEach": {"iterations": 2},
     "blocks": [{"name": "i", "type": "Inport"}, {"name": "k", "type": "Gain", "inputs": ["i"]},
                {"name": "o", "type": "Outport", "inputs": ["k"]}]}])",
                        Phase::Compiled);
  using enum ZVBCG::SubsystemBlockType;
  const std::pair<std::string_view, ZVBCG::SubsystemBlockType> cases[] = {
      {"g", None},
      {"v", Virtual},
      {"f", Atomic},
      {"e", Enabled},
      {"r", Resettable},
      {"inlined chart", InlinedChart},
      {"chart", ChartFunction},
      {"each", Iterator},
  };
  for (const auto& [name, type] : cases)
    EXPECT_EQ(ZVBCG::GetSubsystemBlockTypeImpl(build.block(name)), type) << name;
  // What a For Each subsystem runs in each iteration runs as an atomic subsystem does.
  EXPECT_EQ(ZVBCG::GetSubsystemBlockTypeImpl(build.subsystem("each")->forEach->core), Atomic);
}

/// A subsystem with code inherits the requirements of the virtual subsystems inside it, once the record run exists.
TEST(SubsystemRequirements, AreThoseInheritedFromTheVirtualSubsystemsInside) {
  constexpr std::string_view kModel = R"("settings": {"requirementsInCode": true},
    "environment": {"functions": {"tulvex": [{"outputs": ["R7"]}]}},
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "f", "type": "SubSystem", "code": "function", "inputs": ["u"], "blocks": [
        {"name": "i", "type": "Inport"},
        {"name": "v", "type": "SubSystem", "inputs": ["i"], "blocks": [
          {"name": "x", "type": "Inport"}, {"name": "z", "type": "Outport", "inputs": ["x"]}]},
        {"name": "o", "type": "Outport", "inputs": ["v"]}]},
      {"name": "y", "type": "Outport", "inputs": ["f"]}])";
  const TestBuild compiled(kModel, Phase::Compiled);
  EXPECT_EQ(ZVBCG::GetSubsystemRequirementsImpl(compiled.block("f")), "");

  const TestBuild named(kModel, Phase::Named);
  EXPECT_EQ(ZVBCG::GetSubsystemRequirementsImpl(named.block("f")), " *\n * Inherited requirements for 'm/f/v':\nR7\n");
  EXPECT_EQ(ZVBCG::GetSubsystemRequirementsImpl(named.block("f/v")), "");
}

} // namespace
} // namespace test
