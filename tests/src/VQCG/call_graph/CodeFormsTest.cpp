#include "engine/systems/CallGraph.h"
#include "support/TestBuild.h"

namespace test {
namespace {

ZVBSysCode codeOf(const TestBuild& build, std::string_view path) {
  return build.subsystem(path)->GetSubsystemCompInfo()->getChildCallGraph()->getZVBSystemCode();
}

/// A subsystem of two gains in a row: not cheap enough to be inlined for its own sake.
std::string pair(std::string_view name, std::string_view code, std::string_view facts = "") {
  return fmt::format(R"({{"name": "{}", "type": "SubSystem", "code": "{}", {} "inputs": ["u"], "blocks": [
      {{"name": "in", "type": "Inport"}}, {{"name": "a", "type": "Gain", "inputs": ["in"]}},
      {{"name": "b", "type": "Gain", "inputs": ["a"]}}, {{"name": "out", "type": "Outport", "inputs": ["b"]}}]}})",
                     name, code, facts);
}

std::string rootOf(const std::vector<std::string>& subsystems) {
  std::string blocks = R"({"name": "u", "type": "Inport"})";
  for (std::size_t i = 0; i < subsystems.size(); ++i) {
    const std::string name = nlohmann::json::parse(subsystems[i])["name"];
    blocks +=
        ", " + subsystems[i] + fmt::format(R"(, {{"name": "y{}", "type": "Outport", "inputs": ["{}"]}})", i, name);
  }
  return R"("blocks": [)" + blocks + "]";
}

TEST(CodeForms, AnAutoSystemWhoseCopiesLieInCopiesOfItsParentIsInlinedWithThem) {
  const auto parent = [](std::string_view name) {
    return fmt::format(R"({{"name": "{}", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [
        {{"name": "u", "type": "Inport"}}, {}, {{"name": "out", "type": "Outport", "inputs": ["child"]}}]}})",
                       name, pair("child", "auto"));
  };
  const TestBuild nested(rootOf({parent("p1"), parent("p2"), parent("p3")}), Phase::Compiled);
  for (const std::string_view child : {"p1/child", "p2/child", "p3/child"})
    EXPECT_EQ(codeOf(nested, child), ZVBSYS_INLINED) << child;
  EXPECT_EQ(codeOf(nested, "p1"), ZVBSYS_REUSED_FCN);

  // Copies side by side share one function.
  const TestBuild sideBySide(rootOf({pair("a1", "auto"), pair("a2", "auto"), pair("a3", "auto")}), Phase::Compiled);
  for (const std::string_view copy : {"a1", "a2", "a3"})
    EXPECT_EQ(codeOf(sideBySide, copy), ZVBSYS_REUSED_FCN) << copy;
}

TEST(CodeForms, OptionsThatCannotBeKeptAreChangedWithAWarning) {
  // A block function of a chart in a subsystem that runs from several places.
  const std::string chartHolder = R"({"name": "h", "type": "SubSystem", "code": "inline", "calledMultipleTimes": true,
      "inputs": ["u"], "blocks": [{"name": "in", "type": "Inport"},
      {"name": "f", "type": "B-Function", "inputs": ["in"], "chartFunction": {}},
      {"name": "out", "type": "Outport", "inputs": ["f"]}]})";
  const struct {
    std::string subsystem;
    ZVBSysCode code;
    std::string warning;
  } cases[] = {
      {pair("s", "reusable", R"("inlineVariant": true,)"), ZVBSYS_NONREUSED_FCN,
       "Vequor:Engine:SwitchedReusedToNonreused"},
      {chartHolder, ZVBSYS_REUSED_FCN, "Vequor:Engine:LMBfcnInlinedToFunction"},
  };
  for (const auto& [subsystem, code, warning] : cases) {
    const TestBuild build(rootOf({subsystem}), Phase::Compiled);
    const std::string name = nlohmann::json::parse(subsystem)["name"];
    EXPECT_EQ(codeOf(build, name), code) << subsystem;
    EXPECT_THAT(build.warnings(), testing::ElementsAre(warning)) << subsystem;
  }
}

TEST(CodeForms, AFunctionOutsideTheCallersCodeCannotFeedAVariantSource) {
  const auto model = [](std::string_view code) {
    return fmt::format(R"("rates": [{{"period": 1}}, {{"kind": "Async", "priority": 2, "task": "a"}}], "blocks": [
      {{"name": "u", "type": "Inport"}},
      {{"name": "t", "type": "Inport", "outputs": [{{"type": "fcn_call"}}], "rate": 1}},
      {{"name": "g", "type": "RootInportFunctionCallGenerator", "inputs": ["t"], "outputs": [{{"type": "fcn_call"}}],
        "rate": 1}},
      {{"name": "f", "type": "SubSystem", "code": "{}", "forceNonInline": true, "inputs": ["u", "g"], "rate": 1,
        "blocks": [{{"name": "in", "type": "Inport"}}, {{"name": "call", "type": "TriggerPort", "outputs": []}},
        {{"name": "k", "type": "Gain", "inputs": ["in"]}}, {{"name": "out", "type": "Outport", "inputs": ["k"]}}]}},
      {{"name": "v", "type": "VariantSource", "inputs": ["f", "u"]}}, {{"name": "y", "type": "Outport", "inputs": ["v"]}}])",
                       code);
  };
  for (const std::string_view code : {"reusable", "auto"}) {
    const Refusal refusal = refusalOf(model(code), Phase::Compiled);
    EXPECT_EQ(refusal.id, "Vequor:Variants:IVFunctionCallCodeReuseDstFcnJoin") << code;
    EXPECT_THAT(refusal.arguments, testing::ElementsAre("m/f")) << code;
  }
  EXPECT_EQ(refusalOf(model("function"), Phase::Compiled).id, "");
}

TEST(CodeForms, TranslationForOtherToolsSettlesTheFormsOfFunctions) {
  const auto translated = [](std::string_view translation) {
    const std::string systems = rootOf({pair("r", "reusable"), pair("f", "function"), pair("i", "inline")});
    auto build = std::make_unique<TestBuild>(
        systems + fmt::format(R"(, "settings": {{"translation": "{}"}})", translation), Phase::Prepared);
    // Blocks that the IR cannot build are refused, once the forms are settled.
    EXPECT_EQ(refusalOf([&] { build->runThrough(Phase::Compiled); }).id, "Vequor:blocks:CGIRUnSupBlockType");
    return build;
  };
  const auto verification = translated("DesignVerification");
  EXPECT_EQ(codeOf(*verification, "r"), ZVBSYS_NONREUSED_FCN);
  EXPECT_EQ(codeOf(*verification, "f"), ZVBSYS_NONREUSED_FCN);
  EXPECT_EQ(verification->compiled()->getCallGraph()->getRootNode()->getZVBSystemCode(), ZVBSYS_NONREUSED_FCN);

  const auto plc = translated("PLC");
  EXPECT_EQ(codeOf(*plc, "f"), ZVBSYS_REUSED_FCN);
  EXPECT_EQ(codeOf(*plc, "i"), ZVBSYS_INLINED);
  EXPECT_EQ(plc->compiled()->getCallGraph()->getRootNode()->getZVBSystemCode(), ZVBSYS_REUSED_FCN);
}

TEST(CodeForms, AWideGroundOnAnArgumentRefusesAReusableFunctionAndInlinesAnAutoOne) {
  const auto model = [](std::string_view source, std::initializer_list<std::string> subsystems) {
    std::string blocks = fmt::format(R"("blocks": [{{"name": "u", "outputs": [{{"dims": [4]}}], {}}})", source);
    for (const std::string& subsystem : subsystems)
      blocks += ", " + subsystem;
    return blocks + "]";
  };
  const auto wide = [](std::string_view name, std::string_view code) {
    return fmt::format(R"({{"name": "{}", "type": "SubSystem", "code": "{}", "inputs": ["u"], "blocks": [
        {{"name": "in", "type": "Inport", "outputs": [{{"dims": [4]}}]}},
        {{"name": "a", "type": "Gain", "inputs": ["in"], "outputs": [{{"dims": [4]}}]}},
        {{"name": "b", "type": "Gain", "inputs": ["a"], "outputs": [{{"dims": [4]}}]}},
        {{"name": "out", "type": "Outport", "inputs": ["b"]}}]}})",
                       name, code);
  };
  constexpr std::string_view kGround = R"("type": "Ground")";

  // In place of an unconnected input, the subsystem alone is named.
  const Refusal unconnected =
      refusalOf(model(R"("type": "Ground", "synthesizedReason": 3)", {wide("r", "reusable")}), Phase::Compiled);
  EXPECT_EQ(unconnected.id, "Vequor:Engine:ZVBNonReuseWideGroundCanInputUnconn");
  EXPECT_THAT(unconnected.arguments, testing::ElementsAre("m/r"));

  // Copies that would share a function are inlined instead.
  for (const auto& [source, code] :
       {std::pair(kGround, ZVBSYS_INLINED), std::pair(std::string_view(R"("type": "Inport")"), ZVBSYS_REUSED_FCN)}) {
    const TestBuild copies(model(source, {wide("a1", "auto"), wide("a2", "auto")}), Phase::Compiled);
    EXPECT_EQ(codeOf(copies, "a1"), code) << source;
    EXPECT_EQ(codeOf(copies, "a2"), code) << source;
  }
}

} // namespace
} // namespace test
