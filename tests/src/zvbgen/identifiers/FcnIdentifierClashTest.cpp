/*
 * Builds small models from text and checks when two function subsystems may end up with the same
 * function identifier. The first tests stop at the compiled phase and call the clash helper by
 * hand on the blocks "a" and "b". The later ones run the build through naming, so that the clash
 * comes up where the names are really given out. In both cases the refusal's id and its list of
 * arguments are compared, and an empty id stands for a build that went through. The text builders
 * leave slots in the model for the facts that decide the outcome.
 */
#include "support/TestBuild.h"
#include "zvbgen/identifiers/HandleFcnIdentifierClashHelper.h"

#include <fmt/format.h>

namespace test {
namespace {

/// Two function subsystems, each with its own facts.
std::string twoSubsystems(std::string_view first, std::string_view second) {
  // The text is a format string, so every literal brace is doubled. Each slot follows the "inputs"
  // entry directly, so a non-empty fact has to begin with a comma, as in `, "referenceBlock":
  // "lib/f"`, and an empty one leaves valid text.
  return fmt::format(R"("blocks": [
    {{"name": "u", "type": "Inport"}},
    {{"name": "a", "type": "SubSystem", "code": "function", "inputs": ["u"]{}, "blocks": [
      {{"name": "in", "type": "Inport"}}, {{"name": "out", "type": "Outport", "inputs": ["in"]}}]}},
    {{"name": "b", "type": "SubSystem", "code": "function", "inputs": ["u"]{}, "blocks": [
      {{"name": "in", "type": "Inport"}}, {{"name": "out", "type": "Outport", "inputs": ["in"]}}]}},
    {{"name": "y", "type": "Outport", "inputs": ["a"]}}, {{"name": "z", "type": "Outport", "inputs": ["b"]}}])",
                     first, second);
}

// Calls the helper as if "a" wanted the identifier "fcn" in model "m". A null second block stands
// for a clash with the model's own function, which is why those calls expect the id
// SysGenSameFcnAsMdl and not MultSysGenSameFcn. With no clash the returned refusal has an empty
// id.
Refusal clashOf(const TestBuild& build, bool withSecond, bool skipSameFunctionCheck = false) {
  return refusalOf([&] {
    HandleFcnIdentifierClashHelper(build.block("a"), withSecond ? build.block("b") : nullptr, "m", "fcn",
                                   skipSameFunctionCheck, /*exportedFunctions=*/false, build.compiled())
        .reportClash();
  });
}

TEST(HandleFcnIdentifierClashHelper, AllowsASecondUseOnlyForTheSameFunction) {
  // Skipping the same-function check lifts the refusal between two systems but not the one against
  // the model, as the first four rows show. With the check on, sharing needs the same reference
  // block on both sides: "lib/f" with "lib/f" passes, while "lib/f" with "lib/g", or with no
  // reference at all, is refused.
  const struct {
    std::string_view first, second;
    bool withSecond;
    bool skipSameFunctionCheck;
    std::string_view refusal;
  } cases[] = {
      {"", "", false, false, "Vequor:Engine:SysGenSameFcnAsMdl"},
      {"", "", false, true, "Vequor:Engine:SysGenSameFcnAsMdl"},
      {"", "", true, false, "Vequor:Engine:MultSysGenSameFcn"},
      {"", "", true, true, ""},
      {R"(, "referenceBlock": "lib/f")", R"(, "referenceBlock": "lib/f")", true, false, ""},
      {R"(, "referenceBlock": "lib/f")", R"(, "referenceBlock": "lib/g")", true, false,
       "Vequor:Engine:MultSysGenSameFcn"},
      {R"(, "referenceBlock": "lib/f")", "", true, false, "Vequor:Engine:MultSysGenSameFcn"},
  };
  for (const auto& [first, second, withSecond, skip, refusal] : cases) {
    // The compiled phase is enough here, because the helper is called directly and the naming
    // phase would raise clashes of its own.
    const TestBuild build(twoSubsystems(first, second), Phase::Compiled);
    const Refusal clash = clashOf(build, withSecond, skip);
    EXPECT_EQ(clash.id, refusal) << first << " / " << second << " " << withSecond << skip;
  }
}

TEST(HandleFcnIdentifierClashHelper, NamesTheModelAndTheIdentifier) {
  const TestBuild build(twoSubsystems("", ""), Phase::Compiled);
  // The place of the identifier depends on the kind of clash. Against the model it stands between
  // the block and the model name, and between two systems it comes last.
  EXPECT_THAT(clashOf(build, /*withSecond=*/false).arguments, testing::ElementsAre("m/a", "fcn", "m"));
  EXPECT_THAT(clashOf(build, /*withSecond=*/true).arguments, testing::ElementsAre("m/a", "m/b", "fcn"));

  // The model's own function comes after the systems' functions, so the system that took its name is named.
  const Refusal named =
      refusalOf(twoSubsystems(R"(, "functionNameOption": "UserSpecified", "functionName": "m")", ""), Phase::Named);
  EXPECT_EQ(named.id, "Vequor:Engine:SysGenSameFcnAsMdl");
  EXPECT_THAT(named.arguments, testing::ElementsAre("m/a", "m", "m"));
}

} // namespace
} // namespace test

namespace test {
namespace {

/// An export-function model: `a` is called by the root's function call, `b` has the facts given; both want "run".
std::string exportedFunctions(std::string_view b) {
  // The slot is the whole rest of block "b", so the text put there must bring its own "inputs" and
  // "blocks" and must not begin with a comma. Block "a" lists "level" before "t1", in the order of
  // its inner Inport and TriggerPort.
  return fmt::format(R"("settings": {{"exportFunctions": true, "embeddedTarget": true}}, "blocks": [
    {{"name": "t1", "type": "Inport", "outputs": [{{"type": "fcn_call"}}]}},
    {{"name": "t2", "type": "Inport", "outputs": [{{"type": "fcn_call"}}]}},
    {{"name": "level", "type": "Inport"}},
    {{"name": "a", "type": "SubSystem", "code": "function", "functionNameOption": "UserSpecified", "functionName": "run",
     "inputs": ["level", "t1"], "blocks": [{{"name": "in", "type": "Inport"}},
       {{"name": "call", "type": "TriggerPort", "outputs": []}}, {{"name": "out", "type": "Outport", "inputs": ["in"]}}]}},
    {{"name": "b", "type": "SubSystem", "code": "function", "functionNameOption": "UserSpecified", "functionName": "run",
     {}}},
    {{"name": "y", "type": "Outport", "inputs": ["a"]}}, {{"name": "z", "type": "Outport", "inputs": ["b"]}}])",
                     b);
}

TEST(HandleFcnIdentifierClashHelper, AnExportedFunctionSharesItsNameWithNoOtherSystem) {
  // This text is inserted as an argument and is not itself parsed as a format, so its braces stay
  // single. It uses "t2" because "t1" already calls "a".
  constexpr std::string_view kCalled = R"("inputs": ["level", "t2"], "blocks": [{"name": "in", "type": "Inport"},
    {"name": "call", "type": "TriggerPort", "outputs": []}, {"name": "out", "type": "Outport", "inputs": ["in"]}])";
  // Without a TriggerPort "b" is an ordinary system, and "t2" stays unconnected. That difference
  // alone turns the expected id from ZVBGenExportedIdClash1 into ZVBGenExportedIdClash3.
  constexpr std::string_view kPlain = R"("inputs": ["level"], "blocks": [{"name": "in", "type": "Inport"},
    {"name": "out", "type": "Outport", "inputs": ["in"]}])";
  const Refusal both = refusalOf(exportedFunctions(kCalled), Phase::Named);
  EXPECT_EQ(both.id, "Vequor:Engine:ZVBGenExportedIdClash1");
  EXPECT_THAT(both.arguments, testing::ElementsAre("run"));

  // The build stays, so that the blocks that the diagnostic names do too.
  TestBuild build(exportedFunctions(kPlain), Phase::Loaded);
  try {
    build.runThrough(Phase::Named);
    ADD_FAILURE() << "an ordinary system took the name of an exported function";
  } catch (const vq::IException& exception) {
    // The item is a reference into the exception's diagnostic, so it may be used only inside this
    // handler.
    const vqsvDiagnosticImpl::Item& item = exception.diagnostic().items.front();
    EXPECT_EQ(item.message.id(), "Vequor:Engine:ZVBGenExportedIdClash3");
    EXPECT_THAT(refusalOf(&exception.diagnostic()).arguments, testing::ElementsAre("run", "m/b"));
    // An assertion and not an expectation, since the next line takes the front of the list and
    // needs it to be non-empty.
    ASSERT_EQ(item.blocks.size(), 1u);
    EXPECT_EQ(item.blocks.front()->getName(), "b");
  }
}

/// Two reusable library subsystems that want the function name "scale", with the gains and the facts given.
std::string twoLibrarySubsystems(double left, double right, std::string_view facts = "") {
  // This text is formatted first and then handed to the outer format as an argument, so its braces
  // need doubling only once. The fact slot comes after a comma and before the next entry, so a
  // non-empty fact must end with a comma, unlike in `twoSubsystems`. The format goes through
  // `fmt::runtime` because it is passed as a variable and is parsed when the test runs.
  constexpr std::string_view kSubsystem = R"({{"name": "{}", "type": "SubSystem", "code": "reusable",{}
    "reusableLibrary": true, "referenceBlock": "lib/scale", "functionNameOption": "UserSpecified",
    "functionName": "scale", "inputs": ["u"], "blocks": [{{"name": "in", "type": "Inport"}},
      {{"name": "k", "type": "Gain", "inputs": ["in"], "parameters": {{"Gain": {{"value": {}}}}}}},
      {{"name": "out", "type": "Outport", "inputs": ["k"]}}]}})";
  return fmt::format(R"("settings": {{"embeddedTarget": true, "sharedFunctions": true}},
    "libraryCode": {{"libraries": {{"lib": "lib"}}}}, "blocks": [{{"name": "u", "type": "Inport"}}, {}, {},
    {{"name": "y", "type": "Outport", "inputs": ["l"]}}, {{"name": "z", "type": "Outport", "inputs": ["r"]}}])",
                     fmt::format(fmt::runtime(kSubsystem), "l", facts, left),
                     fmt::format(fmt::runtime(kSubsystem), "r", facts, right));
}

TEST(HandleFcnIdentifierClashHelper, ReusableLibrarySubsystemsShareANameOnlyWithEqualChecksums) {
  EXPECT_EQ(refusalOf(twoLibrarySubsystems(2, 2), Phase::Named).id, "");
  // Equal subsystems that each keep a function of their own still share the name.
  EXPECT_EQ(refusalOf(twoLibrarySubsystems(2, 2, R"( "system": {"unique": true},)"), Phase::Named).id, "");
  const Refusal differ = refusalOf(twoLibrarySubsystems(2, 3), Phase::Named);
  EXPECT_EQ(differ.id, "Vequor:Engine:ZVBReusedFcnNameClashIntraModel");
  // The order in which the two blocks are reported is left open. Both paths and the shared name
  // must be there.
  EXPECT_THAT(differ.arguments, testing::UnorderedElementsAre("m/l", "m/r", "scale"));
}

} // namespace
} // namespace test
