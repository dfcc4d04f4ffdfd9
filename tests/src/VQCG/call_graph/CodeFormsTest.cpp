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
      // The block function may lie deeper, in a system inlined into this one.
      {R"({"name": "h", "type": "SubSystem", "code": "inline", "calledMultipleTimes": true, "inputs": ["u"], "blocks": [
         {"name": "in", "type": "Inport"},
         {"name": "c", "type": "SubSystem", "code": "auto", "inputs": ["in"], "blocks": [{"name": "in", "type": "Inport"},
          {"name": "f", "type": "B-Function", "inputs": ["in"], "chartFunction": {}},
          {"name": "out", "type": "Outport", "inputs": ["f"]}]},
         {"name": "out", "type": "Outport", "inputs": ["c"]}]})",
       ZVBSYS_REUSED_FCN, "Vequor:Engine:LMBfcnInlinedToFunction"},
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
  // A class names the ground block too.
  const Refusal inClass =
      refusalOf(model(kGround, {wide("r", "reusable")}) + R"(, "settings": {"cppClass": true})", Phase::Compiled);
  EXPECT_EQ(inClass.id, "Vequor:Engine:ZVBNonReuseWideGroundCanInputGrndCPP");
  EXPECT_THAT(inClass.arguments, testing::ElementsAre("m/r", "m/u"));

  // Copies that would share a function are inlined instead.
  for (const auto& [source, code] :
       {std::pair(kGround, ZVBSYS_INLINED), std::pair(std::string_view(R"("type": "Inport")"), ZVBSYS_REUSED_FCN)}) {
    const TestBuild copies(model(source, {wide("a1", "auto"), wide("a2", "auto")}), Phase::Compiled);
    EXPECT_EQ(codeOf(copies, "a1"), code) << source;
    EXPECT_EQ(codeOf(copies, "a2"), code) << source;
  }
}

/// A state chart whose block function is described by `function`.
std::string chart(std::string_view name, std::string_view code, std::string_view function,
                  std::string_view facts = "") {
  return fmt::format(R"({{"name": "{}", "type": "SubSystem", "code": "{}", "maskType": "Lumetra", {} "inputs": ["u"],
      "blocks": [{{"name": "in", "type": "Inport"}},
      {{"name": "f", "type": "B-Function", "inputs": ["in"], "chartFunction": {}}},
      {{"name": "out", "type": "Outport", "inputs": ["f"]}}]}})",
                     name, code, facts, function);
}

TEST(CodeForms, EachRuleTakesTheOptionToItsForm) {
  constexpr std::string_view kSubFunctions = R"({"hasSubFunctions": true})";
  constexpr std::string_view kCannotBeReused = R"("system": {"cannotBeReused": true},)";
  // A system that cannot be reused, runs from several places and holds the block function of a chart.
  const auto holder = [](std::string_view code) {
    return fmt::format(R"({{"name": "s", "type": "SubSystem", "code": "{}", "calledMultipleTimes": true,
        "system": {{"cannotBeReused": true}}, "inputs": ["u"], "blocks": [{{"name": "in", "type": "Inport"}},
        {{"name": "f", "type": "B-Function", "inputs": ["in"], "chartFunction": {{}}}},
        {{"name": "out", "type": "Outport", "inputs": ["f"]}}]}})",
                       code);
  };
  const struct {
    std::string subsystem;
    std::string settings;
    ZVBSysCode code;
    std::vector<std::string> warnings;
  } cases[] = {
      // A system of another domain is inlined whatever was asked.
      {pair("s", "reusable", R"("system": {"nonVequorDomain": true},)"),
       "",
       ZVBSYS_INLINED,
       {"Vequor:Engine:NonVQDomainFcnForceInline"}},
      {pair("s", "function", R"("system": {"nonVequorDomain": true},)"),
       "",
       ZVBSYS_INLINED,
       {"Vequor:Engine:NonVQDomainFcnForceInline"}},
      // A dataflow subsystem is inlined under acceleration; run on several threads, it is no reusable function.
      {pair("s", "reusable", R"("dataflow": true,)"), R"("rapidAccelerator": true)", ZVBSYS_INLINED, {}},
      {pair("s", "reusable", R"("dataflow": true, "multithreaded": true,)"), "", ZVBSYS_NONREUSED_FCN, {}},
      {pair("s", "reusable", R"("dataflow": true, "multithreaded": true,)"),
       R"("rapidAccelerator": true)",
       ZVBSYS_INLINED,
       {}},

      {pair("s", "auto", R"("dataflow": true, "multithreaded": true,)"), "", ZVBSYS_INLINED, {}},
      {pair("s", "reusable", R"("concurrent": true, "multithreaded": true,)"),
       R"("concurrentTasks": true)",
       ZVBSYS_NONREUSED_FCN,
       {}},
      {pair("s", "auto", R"("accessesSharedResources": true, "calledMultipleTimes": true,)"), "", ZVBSYS_INLINED, {}},
      {pair("s", "auto", R"("calledMultipleTimes": true,)"), R"("inlineAutoSubsystems": true)", ZVBSYS_INLINED, {}},
      // Called from several places, an Auto system is shared unless it is cheap.
      {pair("s", "auto", R"("calledMultipleTimes": true,)"), "", ZVBSYS_REUSED_FCN, {}},
      // A system that cannot be reused is not, with a warning when that was asked.
      {pair("s", "reusable", kCannotBeReused), "", ZVBSYS_NONREUSED_FCN, {"Vequor:Engine:SwitchedReusedToNonreused"}},
      {pair("s", "reusable",
            R"("reusableLibrary": true, "referenceBlock": "filters/pair", "system": {"cannotBeReused": true},)"),
       "",
       ZVBSYS_NONREUSED_FCN,
       {"Vequor:Engine:SwitchedReusedToNonreused"}},
      {pair("s", "auto", R"("calledMultipleTimes": true, "system": {"cannotBeReused": true},)"),
       "",
       ZVBSYS_NONREUSED_FCN,
       {}},
      // A chart whose functions cannot take its data as arguments is a function of its own.
      {chart("s", "reusable", kSubFunctions, kCannotBeReused),
       "",
       ZVBSYS_NONREUSED_FCN,
       {"Vequor:Engine:SwitchedReusedToNonreused", "Vequor:Engine:LMBfcnReusableToFunction"}},
      // As methods such functions are reusable, until the lone chart is made a plain function again.
      {chart("s", "function", kSubFunctions, kCannotBeReused),
       R"("nonreusableSubsystemsAsMethods": true)",
       ZVBSYS_NONREUSED_FCN,
       {"Vequor:Engine:LMBfcnFunctionToReusableFunctionCPP"}},
      {chart("s", "inline", kSubFunctions, kCannotBeReused),
       "",
       ZVBSYS_NONREUSED_FCN,
       {"Vequor:Engine:LMBfcnInlinedToFunction"}},
      {chart("s", "reusable", kSubFunctions), "", ZVBSYS_REUSED_FCN, {}},
      // Made reusable only for its sub-functions, a chart alone in the model needs no more than a function...
      {chart("s", "auto", kSubFunctions), "", ZVBSYS_NONREUSED_FCN, {}},
      {chart("s", "inline", kSubFunctions), "", ZVBSYS_NONREUSED_FCN, {"Vequor:Engine:LMBfcnInlinedToFunction"}},
      // ... unless the model has data for each of its instances.
      {chart("s", "inline", kSubFunctions),
       R"("multiInstance": true)",
       ZVBSYS_REUSED_FCN,
       {"Vequor:Engine:LMBfcnInlinedToFunction"}},
      // Functions that take the chart's data leave the option as it was.
      {chart("s", "auto", R"({"hasSubFunctions": true, "hasReusableCalls": true})"), "", ZVBSYS_INLINED, {}},
      // Unless the simulation target of a referenced model shares a data store with them; such a model may have
      // several instances, so the chart stays reusable.
      {chart("s", "auto", R"({"hasSubFunctions": true, "hasReusableCalls": true, "usesGlobalDataStore": true})"),
       R"("modelReferenceTarget": "Simulation")",
       ZVBSYS_REUSED_FCN,
       {}},
      // A reset function is a function of its own, unless the engine made it for the reset of its caller.
      {pair("s", "auto", R"("resetFunction": true,)"), "", ZVBSYS_NONREUSED_FCN, {}},
      {pair("s", "auto", R"("resetFunction": true, "synthesizedReason": 52,)"), "", ZVBSYS_INLINED, {}},
      {pair("s", "inline", R"("simulatedThroughJIT": true,)"), "", ZVBSYS_NONREUSED_FCN, {}},
      // Called several times but never shared, a system that holds a chart's block function is a function of its own.
      {holder("inline"), "", ZVBSYS_NONREUSED_FCN, {"Vequor:Engine:LMBfcnInlinedToFunction"}},
      {holder("auto"), "", ZVBSYS_NONREUSED_FCN, {}},
  };
  for (const auto& [subsystem, settings, code, warnings] : cases) {
    const TestBuild build(rootOf({subsystem}) + fmt::format(R"(, "settings": {{{}}})", settings), Phase::Compiled);
    EXPECT_EQ(codeOf(build, "s"), code) << subsystem << settings;
    EXPECT_EQ(build.warnings(), warnings) << subsystem << settings;
  }
  // A library subsystem that is not reused is no library subsystem any more, also where shared code would hold it.
  for (const std::string_view settings : {"", R"(, "settings": {"sharedFunctions": true})"}) {
    const TestBuild library(
        rootOf({pair(
            "s", "reusable",
            R"("reusableLibrary": true, "referenceBlock": "filters/pair", "system": {"cannotBeReused": true},)")}) +
            std::string(settings),
        Phase::Compiled);
    EXPECT_FALSE(library.subsystem("s")->getCompiledReusableLibrarySS()) << settings;
    EXPECT_EQ(codeOf(library, "s"), ZVBSYS_NONREUSED_FCN) << settings;
  }
}

// Under the prototype of a referenced model's step function, a chart whose functions take its data cannot keep
// them when its output leaves the model by value. Alone in a model of one instance it becomes a function of its own;
// a model of several instances keeps it reusable.
TEST(CodeForms, AChartFeedingAnOutputReturnedByValueGivesUpItsReusableCalls) {
  const auto model = [](std::string_view category, int instances) {
    return rootOf({chart("s", "auto", R"({"hasSubFunctions": true, "hasReusableCalls": true})")}) +
           fmt::format(R"(, "settings": {{"embeddedTarget": true, "modelReferenceTarget": "Code",
        "instancesAllowed": {}}}, "codeMapping": {{"stepArguments": [
          {{"category": "Pointer", "objectType": "Inport", "portNum": 0, "argName": "u"}},
          {{"category": "{}", "objectType": "Outport", "portNum": 0, "argName": "y"}}]}})",
                       instances, category);
  };
  const struct {
    std::string_view category;
    int instances;
    ZVBSysCode code;
  } cases[] = {
      {"Value", 1, ZVBSYS_NONREUSED_FCN},
      {"Value", 2, ZVBSYS_REUSED_FCN},
      {"Pointer", 1, ZVBSYS_INLINED},
  };
  for (const auto& [category, instances, code] : cases) {
    const TestBuild build(model(category, instances), Phase::Compiled);
    EXPECT_EQ(codeOf(build, "s"), code) << category << instances;
    EXPECT_TRUE(build.warnings().empty()) << category << instances;
  }
}

// A chart whose exported functions others can call keeps its code in a function of its own, to define them in.
TEST(CodeForms, AChartThatDefinesCallableFunctionsIsNeverInlined) {
  const std::string model = rootOf(
      {chart("s", "inline", R"({"hasSubFunctions": true, "hasReusableCalls": true, "exportsFunctions": true})")});
  EXPECT_EQ(codeOf(TestBuild(model, Phase::Compiled), "s"), ZVBSYS_INLINED);
  const TestBuild build(model + R"(, "callableFunctions": {"tick": {"block": "s/f", "definition": "ThisModel"}})",
                        Phase::Compiled);
  EXPECT_EQ(codeOf(build, "s"), ZVBSYS_NONREUSED_FCN);

  // Inside a rate-grouped callable function its functions need data of their own: it is reusable.
  const auto inFunction = [](std::string_view rateGrouped) {
    return fmt::format(
        R"("settings": {{"embeddedTarget": true}}, "blocks": [{{"name": "in0", "type": "Inport"}},
      {{"name": "g", "type": "SubSystem", "code": "function", "callableFunction": true, "callableFunctionName": "g",
       "callableFunctionIsGlobal": true, "callableFunctionIsRateGrouped": {}, "blocks": [
         {{"name": "u", "type": "ArgIn"}}, {}, {{"name": "y", "type": "ArgOut", "inputs": ["s"]}}]}},
      {{"name": "call", "type": "FunctionCaller", "calls": "g", "inputs": ["in0"]}},
      {{"name": "out", "type": "Outport", "inputs": ["call"]}}])",
        rateGrouped,
        chart("s", "inline", R"({"hasSubFunctions": true, "hasReusableCalls": true, "exportsFunctions": true})"));
  };
  EXPECT_EQ(codeOf(TestBuild(inFunction("true"), Phase::Compiled), "g/s"), ZVBSYS_REUSED_FCN);
  EXPECT_EQ(codeOf(TestBuild(inFunction("false"), Phase::Compiled), "g/s"), ZVBSYS_INLINED);
}

// A callable function whose callers hand it arguments is a function, whatever it asks: no inlined copy of its blocks
// could take them. Without argument blocks it may still be inlined.
TEST(CodeForms, ACallableFunctionThatTakesArgumentsIsNeverInlined) {
  const auto model = [](std::string_view code, std::string_view visibility, bool takesArguments) {
    return fmt::format(
        R"("settings": {{"embeddedTarget": true}}, "callableFunctions": {{"f": {{"visibility": "{}"}}}},
      "blocks": [{{"name": "in0", "type": "Inport"}},
      {{"name": "f", "type": "SubSystem", "code": "{}", "callableFunction": true, "callableFunctionName": "f",
       "callableFunctionIsGlobal": true, "blocks": [{}]}},
      {{"name": "call", "type": "FunctionCaller", "calls": "f", {}}}, {{"name": "out", "type": "Outport", "inputs": ["{}"]}}])",
        visibility, code,
        takesArguments ? R"({"name": "a", "type": "ArgIn", "argumentName": "x"},
         {"name": "g", "type": "Gain", "inputs": ["a"]}, {"name": "y", "type": "ArgOut", "argumentName": "w", "inputs": ["g"]})"
                       : R"({"name": "c", "type": "Constant"}, {"name": "t", "type": "Terminator", "inputs": ["c"]})",
        takesArguments ? R"("inputs": ["in0"])" : R"("outputs": [])", takesArguments ? "call" : "in0");
  };
  for (const std::string_view code : {"inline", "auto"})
    for (const std::string_view visibility : {"Global", "Private"}) {
      SCOPED_TRACE(fmt::format("{} {}", code, visibility));
      TestBuild build(model(code, visibility, true));
      EXPECT_EQ(codeOf(build, "f"), ZVBSYS_REUSED_FCN);
      // The definition names the arguments that the callers pass.
      const Record& interface = build.records().find("System", "Name", "<Root>/f").child("Interface");
      EXPECT_EQ(interface.integer("NumCanonicalInputArgDefs"), 1);
      EXPECT_EQ(interface.integer("NumCanonicalOutputArgDefs"), 1);
    }
  EXPECT_EQ(codeOf(TestBuild(model("inline", "Global", false), Phase::Compiled), "f"), ZVBSYS_INLINED);
}

// A function-call system of several rates that a chart calls keeps a function of its own, so that each rate's code
// can be called.
TEST(CodeForms, AFunctionCallSystemOfSeveralRatesCalledFromAChartIsNotInlined) {
  const auto model = [](std::string_view code, std::string_view secondRate) {
    return fmt::format(R"("rates": [{{"period": 1}}, {{"period": 2}}], "blocks": [{{"name": "u", "type": "Inport"}},
      {{"name": "ch", "type": "SubSystem", "code": "function", "maskType": "Lumetra", "inputs": ["u"], "blocks": [
        {{"name": "in", "type": "Inport"}}, {{"name": "f", "type": "B-Function", "inputs": ["in"],
         "outputs": [{{"type": "fcn_call"}}], "chartFunction": {{}}}},
        {{"name": "out", "type": "Outport", "inputs": ["f"]}}]}},
      {{"name": "s", "type": "SubSystem", "code": "{}", "subsystemType": "FunctionCall", "inputs": ["u", "ch"],
       "blocks": [{{"name": "in", "type": "Inport"}}, {{"name": "trigger", "type": "TriggerPort", "outputs": []}},
        {{"name": "a", "type": "Gain", "inputs": ["in"], "rate": 0}},
        {{"name": "b", "type": "Gain", "inputs": ["a"], "rate": {}}},
        {{"name": "out", "type": "Outport", "inputs": ["b"]}}]}},
      {{"name": "y", "type": "Outport", "inputs": ["s"]}}])",
                       code, secondRate);
  };
  const struct {
    std::string_view code;
    std::string_view secondRate;
    ZVBSysCode form;
    std::vector<std::string> warnings;
  } cases[] = {
      {"auto", "1", ZVBSYS_REUSED_FCN, {}},
      {"inline", "1", ZVBSYS_REUSED_FCN, {"Vequor:Engine:FcnCallSysWithMulTidsCalledFromLMBfcn"}},
      // Of one rate it is inlined as asked.
      {"inline", "0", ZVBSYS_INLINED, {}},
  };
  for (const auto& [code, secondRate, form, warnings] : cases) {
    const TestBuild build(model(code, secondRate), Phase::Compiled);
    EXPECT_EQ(codeOf(build, "s"), form) << code << secondRate;
    EXPECT_EQ(build.warnings(), warnings) << code << secondRate;
  }
}

// A called system that two generators of a reusable function call is inlined into each instance of the function;
// the copy in the second instance is an instance of the copy in the first.
TEST(CodeForms, ACalledSystemInlinedIntoInstancesOfAReusableFunctionIsOneCopyPerPlace) {
  const auto instance = [](std::string_view name, std::string_view callers) {
    return fmt::format(R"({{"name": "{}", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [
      {{"name": "in", "type": "Inport"}},
      {{"name": "g1", "type": "FunctionCallGenerator", "outputs": [{{"type": "fcn_call"}}]}},
      {{"name": "g2", "type": "FunctionCallGenerator", "outputs": [{{"type": "fcn_call"}}]}},
      {{"name": "gone", "type": "FunctionCallGenerator", "removed": true, "outputs": [{{"type": "fcn_call"}}]}},
      {{"name": "F", "type": "SubSystem", "code": "inline", "subsystemType": "FunctionCall",
       "inputs": ["in", {{"sources": [{}]}}], "blocks": [
         {{"name": "x", "type": "Inport"}}, {{"name": "call", "type": "TriggerPort", "outputs": []}},
         {{"name": "k", "type": "Gain", "inputs": ["x"]}}, {{"name": "o", "type": "Outport", "inputs": ["k"]}}]}},
      {{"name": "out", "type": "Outport", "inputs": ["F"]}}]}})",
                       name, callers);
  };
  // A caller that the compile took out has no place of its own; the copy then takes the place of its system.
  for (const std::string_view callers : {R"("g1", "g2")", R"("gone")"}) {
    const TestBuild build(rootOf({instance("R1", callers), instance("R2", callers)}), Phase::Compiled);
    const auto nodeOf = [&](std::string_view path) {
      return build.subsystem(path)->GetSubsystemCompInfo()->getChildCallGraph();
    };
    EXPECT_EQ(codeOf(build, "R1/F"), ZVBSYS_INLINED) << callers;
    EXPECT_EQ(nodeOf("R2")->getFirstInstance(), nodeOf("R1")) << callers;
    EXPECT_EQ(nodeOf("R2/F")->getFirstInstance(), nodeOf("R1/F")) << callers;
    EXPECT_EQ(nodeOf("R2/F")->getSystemIdx(), nodeOf("R1/F")->getSystemIdx()) << callers;
  }
}

// Two called systems of equal contents that one call of a generator runs are one function; inlined into the
// instances of a reusable function, they are two copies at one place, which keep the order of the first instance.
TEST(CodeForms, TwoEqualSystemsOfOneCallAreOneFunction) {
  const auto instance = [](std::string_view name, std::string_view code) {
    const auto called = [code](std::string_view called) {
      return fmt::format(R"({{"name": "{}", "type": "SubSystem", "code": "{}", "subsystemType": "FunctionCall",
       "inputs": ["in", {{"sources": ["g"]}}], "blocks": [
         {{"name": "x", "type": "Inport"}}, {{"name": "call", "type": "TriggerPort", "outputs": []}},
         {{"name": "k", "type": "Gain", "inputs": ["x"]}}, {{"name": "o", "type": "Outport", "inputs": ["k"]}}]}})",
                         called, code);
    };
    return fmt::format(R"({{"name": "{}", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [
      {{"name": "in", "type": "Inport"}},
      {{"name": "g", "type": "FunctionCallGenerator", "outputs": [{{"type": "fcn_call"}}]}}, {}, {},
      {{"name": "out1", "type": "Outport", "inputs": ["F"]}}, {{"name": "out2", "type": "Outport", "inputs": ["G"]}}]}})",
                       name, called("F"), called("G"));
  };
  for (const std::string_view code : {"reusable", "inline"}) {
    // Both outputs of each instance are used: a called system whose output nobody reads writes no argument.
    const TestBuild build(fmt::format(R"("blocks": [{{"name": "u", "type": "Inport"}}, {}, {},
      {{"name": "y0", "type": "Outport", "inputs": [{{"block": "R1", "port": 0}}]}},
      {{"name": "y1", "type": "Outport", "inputs": [{{"block": "R1", "port": 1}}]}},
      {{"name": "y2", "type": "Outport", "inputs": [{{"block": "R2", "port": 0}}]}},
      {{"name": "y3", "type": "Outport", "inputs": [{{"block": "R2", "port": 1}}]}}])",
                                      instance("R1", code), instance("R2", code)),
                          Phase::Compiled);
    const auto nodeOf = [&](std::string_view path) {
      return build.subsystem(path)->GetSubsystemCompInfo()->getChildCallGraph();
    };
    EXPECT_EQ(nodeOf("R2")->getFirstInstance(), nodeOf("R1")) << code;
    if (code == "reusable") {
      EXPECT_EQ(codeOf(build, "R1/G"), ZVBSYS_REUSED_FCN);
      for (const std::string_view path : {"R1/G", "R2/F", "R2/G"})
        EXPECT_EQ(nodeOf(path)->getFirstInstance(), nodeOf("R1/F")) << path;
      continue;
    }
    // Copies in one function get indices of their own; the k-th in the second instance is one of the k-th in the
    // first.
    EXPECT_EQ(codeOf(build, "R1/G"), ZVBSYS_INLINED);
    EXPECT_NE(nodeOf("R1/G")->getSystemIdx(), nodeOf("R1/F")->getSystemIdx());
    EXPECT_EQ(nodeOf("R2/F")->getFirstInstance(), nodeOf("R1/F"));
    EXPECT_EQ(nodeOf("R2/G")->getFirstInstance(), nodeOf("R1/G"));
    EXPECT_EQ(nodeOf("R2/G")->getSystemIdx(), nodeOf("R1/G")->getSystemIdx());
  }
}

TEST(CodeForms, AFormThatTheModelCannotHoldIsRefused) {
  const auto inReusable = [](std::string_view facts = "") {
    return fmt::format(R"({{"name": "p", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [
        {{"name": "u", "type": "Inport"}}, {}, {{"name": "out", "type": "Outport", "inputs": ["s"]}}]}})",
                       pair("s", "function", facts));
  };
  const struct {
    std::string subsystem;
    std::string settings;
    std::string refusal;
    std::vector<std::string> arguments;
  } cases[] = {
      // Code of several instances cannot have functions of one.
      {pair("s", "function"),
       R"("cppClass": true)",
       "Vequor:Engine:SubsystemCannotBeReusableForMultiInstanceCodeCPP",
       {"m/s"}},
      {pair("s", "function"), R"("cppClass": true, "nonreusableSubsystemsAsMethods": true)", "", {}},
      {pair("s", "function"),
       R"("multiInstance": true, "pluggableInterface": true, "rootIOPassing": "IndividualArguments")",
       "Vequor:PluggableInterfaceConstraints:RootIOAsPartOfModelDataStructure",
       {"m"}},
      // A method of the class cannot lie in a reusable function.
      {inReusable(),
       R"("cppClass": true, "nonreusableSubsystemsAsMethods": true)",
       "Vequor:Engine:SubsystemNonReusableInReusableSubsysCPP",
       {"m/p/s", "m/p"}},
      // Nor can a function that observes the messages of a block.
      {inReusable(R"("observes": "u",)"),
       R"("cppClass": true, "nonreusableSubsystemsAsMethods": true)",
       "Vequor:Message:ObserveMessageReusableSubsystemCpp",
       {"m/u", "m/p"}},
      // The class of an export-function model has no For Each subsystem.
      {pair("s", "reusable", R"("forEach": {"iterations": 2},)"),
       R"("multiInstance": true, "exportFunctions": true)",
       "Vequor:PluggableInterfaceConstraints:ForEachSSInClassModel",
       {"m", "m/s"}},
      // One that calls a system several times with variant conditions must inline it.
      {pair("s", "auto", R"("calledMultipleTimes": true, "inlineVariant": true,)"),
       R"("codeVariants": true)",
       "Vequor:Variants:InlineVariantFunctionCallCodeReuseOnlyInline",
       {"m/s"}},
  };
  for (const auto& [subsystem, settings, id, arguments] : cases) {
    const Refusal refusal =
        refusalOf(rootOf({subsystem}) + fmt::format(R"(, "settings": {{{}}})", settings), Phase::Compiled);
    EXPECT_EQ(refusal.id, id) << subsystem << settings;
    EXPECT_EQ(refusal.arguments, arguments) << subsystem << settings;
  }
}

TEST(CodeForms, AnEmbeddedTargetWeighsTheBlocksOfASystem) {
  const auto called = [](std::string_view type) {
    return fmt::format(R"({{"name": "s", "type": "SubSystem", "code": "auto", "calledMultipleTimes": true,
        "inputs": ["u"], "blocks": [{{"name": "in", "type": "Inport"}}, {{"name": "b", "type": "{}", "inputs": ["in"]}},
        {{"name": "out", "type": "Outport", "inputs": ["b"]}}]}})",
                       type);
  };
  const struct {
    std::string_view type;
    ZVBSysCode code;
  } cases[] = {
      // Below two it is cheap enough to be copied to each caller.
      {"Gain", ZVBSYS_INLINED},          {"UnitDelay", ZVBSYS_REUSED_FCN},
      {"Fcn", ZVBSYS_REUSED_FCN},        {"AlgebraicConstraint", ZVBSYS_REUSED_FCN},
      {"KestrumFcn", ZVBSYS_REUSED_FCN},
  };
  for (const auto& [type, code] : cases) {
    const TestBuild build(rootOf({called(type)}) + R"(, "settings": {"embeddedTarget": true})", Phase::Compiled);
    EXPECT_EQ(codeOf(build, "s"), code) << type;
  }
  // Blocks that only end or ground signals weigh nothing, so beside a gain they leave the system cheap.
  const std::string ending = R"({"name": "s", "type": "SubSystem", "code": "auto", "calledMultipleTimes": true,
      "inputs": ["u"], "blocks": [{"name": "in", "type": "Inport"}, {"name": "b", "type": "Gain", "inputs": ["in"]},
      {"name": "end", "type": "Terminator", "inputs": ["in"]}, {"name": "g", "type": "Ground"},
      {"name": "out", "type": "Outport", "inputs": ["b"]}]})";
  EXPECT_EQ(codeOf(TestBuild(rootOf({ending}) + R"(, "settings": {"embeddedTarget": true})", Phase::Compiled), "s"),
            ZVBSYS_INLINED);
  // Otherwise only a constant is cheap.
  EXPECT_EQ(codeOf(TestBuild(rootOf({called("Gain")}), Phase::Compiled), "s"), ZVBSYS_REUSED_FCN);

  // A system of more than 500 in a parent of more than 500 (five Fcn blocks, and the subsystem's own 10) is a function
  // of its own, if so enabled.
  const auto inBigParent = [](std::string_view type, int count) {
    std::string heavy;
    for (int i = 0; i < count; ++i)
      heavy += fmt::format(R"({{"name": "f{}", "type": "{}", "inputs": ["in"]}}, )", i, type);
    const std::string big = fmt::format(R"({{"name": "s", "type": "SubSystem", "code": "auto", "inputs": ["u"],
        "blocks": [{{"name": "in", "type": "Inport"}}, {}{{"name": "out", "type": "Outport", "inputs": ["f0"]}}]}})",
                                        heavy);
    std::string model = rootOf({big});
    for (int i = 0; i < 5; ++i)
      model.insert(model.size() - 1, fmt::format(R"(, {{"name": "r{}", "type": "Fcn", "inputs": ["u"]}})", i));
    return model;
  };
  const auto outlined = [](int outline) {
    return fmt::format(R"(, "settings": {{"embeddedTarget": true}}, "features": {{"EnhancedSubsystemOutline": {}}})",
                       outline);
  };
  for (const auto& [outline, code] : {std::pair(1, ZVBSYS_REUSED_FCN), std::pair(0, ZVBSYS_INLINED)})
    EXPECT_EQ(codeOf(TestBuild(inBigParent("Fcn", 6) + outlined(outline), Phase::Compiled), "s"), code) << outline;
  // A block of a type that has no cost of its own weighs 10: fifty of them are not above 500, fifty-one are.
  for (const auto& [count, code] : {std::pair(50, ZVBSYS_INLINED), std::pair(51, ZVBSYS_REUSED_FCN)})
    EXPECT_EQ(codeOf(TestBuild(inBigParent("UnitDelay", count) + outlined(1), Phase::Compiled), "s"), code) << count;
}

TEST(CodeForms, InAnExportFunctionModelASystemOfSeveralRatesWhoseOutputsReachAnOutportIsInlined) {
  // Called from several places, such a system would otherwise be shared.
  const std::string model = rootOf({pair("s", "auto", R"("rate": 2, "calledMultipleTimes": true,)")}) +
                            R"(, "rates": [{"period": 1}, {"period": 2}, {"kind": "Union", "members": [0, 1]}])";
  EXPECT_EQ(codeOf(TestBuild(model, Phase::Compiled), "s"), ZVBSYS_REUSED_FCN);
  EXPECT_EQ(codeOf(TestBuild(model + R"(, "settings": {"exportFunctions": true})", Phase::Compiled), "s"),
            ZVBSYS_INLINED);

  // The outputs reach the Outport through blocks that only lay them out, but not through a block that computes.
  const auto reading = [](std::string_view reader) {
    return R"("settings": {"exportFunctions": true},
      "rates": [{"period": 1}, {"period": 2}, {"kind": "Union", "members": [0, 1]}],
      "blocks": [{"name": "u", "type": "Inport"}, )" +
           pair("s", "auto", R"("rate": 2, "calledMultipleTimes": true,)") + ", " + std::string(reader) +
           R"(, {"name": "y", "type": "Outport", "inputs": ["r"]}])";
  };
  EXPECT_EQ(codeOf(TestBuild(reading(R"({"name": "c", "type": "Concatenate", "memoryLayout": true,
                                          "inputs": ["s", "u"], "outputs": [{"dims": [2]}]},
                                         {"name": "r", "type": "Concatenate", "memoryLayout": true,
                                          "inputs": ["c", "u"], "outputs": [{"dims": [3]}]})"),
                             Phase::Compiled),
                   "s"),
            ZVBSYS_INLINED);
  EXPECT_EQ(codeOf(TestBuild(reading(R"({"name": "r", "type": "Gain", "inputs": ["s"]})"), Phase::Compiled), "s"),
            ZVBSYS_REUSED_FCN);

  // A reusable one becomes a function of its own, with a warning. Its output is a Ground's, so no buffer lies between
  // it and the Outport.
  const TestBuild reusable(R"("settings": {"exportFunctions": true},
    "rates": [{"period": 1}, {"period": 2}, {"kind": "Union", "members": [0, 1]}],
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "s", "type": "SubSystem", "code": "reusable", "rate": 2, "inputs": ["u"], "blocks": [
        {"name": "in", "type": "Inport"}, {"name": "t", "type": "Terminator", "inputs": ["in"], "outputs": []},
        {"name": "z", "type": "Ground"}, {"name": "out", "type": "Outport", "inputs": ["z"]}]},
      {"name": "y", "type": "Outport", "inputs": ["s"]}])",
                           Phase::Compiled);
  EXPECT_EQ(codeOf(reusable, "s"), ZVBSYS_NONREUSED_FCN);
  EXPECT_THAT(reusable.warnings(), testing::ElementsAre("Vequor:Engine:SwitchedReusedToNonreused"));
}

} // namespace
} // namespace test
