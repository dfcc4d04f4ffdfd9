/*
 * Builds small models from record text and checks how identifiers are chosen and kept: iteration
 * variables, scoped record names, accelerator ids, saved work-vector ids and replaced constants.
 * The Phase given to TestBuild decides how far a model is processed, and so which names exist when
 * a helper is called. Expected names that depend on the build, such as a subsystem's number, are
 * read from it, while the others are written out. Where misuse must be caught, a test expects both
 * the throw and the text of the recorded assertion.
 */
#include "vqcg_impl/identifiers/IdentifierScopes.h"

#include "identifiers/IdentifierRegistry.h"
#include "support/TestBuild.h"
#include "vqcg_impl/writer/RunData.h"

#include <fmt/format.h>

namespace test {
namespace {

// Longer than the 255 characters that survive in an iteration variable's name, so the block "long"
// shows the cut.
const std::string kLongLabel(300, 'n');

std::string iteratorModel() {
  // The text passes through fmt, so JSON braces are doubled; the one single pair takes the long
  // label. The block "mapped" has both a mapping and the label "speed", which lets the test show
  // that the mapping wins.
  return fmt::format(R"("codeMapping": {{"signals": [{{"block": "mapped", "identifier": "mapped_id"}}]}},
    "blocks": [
      {{"name": "u", "type": "Inport"}},
      {{"name": "mapped", "type": "Gain", "inputs": ["u"], "outputs": [{{"label": "speed"}}]}},
      {{"name": "labelled", "type": "Gain", "inputs": ["u"], "outputs": [{{"label": "speed"}}]}},
      {{"name": "long", "type": "Gain", "inputs": ["u"], "outputs": [{{"label": "{}"}}]}},
      {{"name": "plain", "type": "Gain", "inputs": ["u"]}},
      {{"name": "two", "type": "Demux", "inputs": ["u"], "outputs": [{{"label": "a"}}, {{"label": "b"}}]}},
      {{"name": "sub", "type": "SubSystem", "code": "function", "inputs": ["u"], "blocks": [
        {{"name": "in", "type": "Inport"}},
        {{"name": "inner", "type": "Gain", "inputs": ["in"]}},
        {{"name": "out", "type": "Outport", "inputs": ["inner"]}}]}},
      {{"name": "y", "type": "Outport", "inputs": ["sub"]}}
    ])",
                     kLongLabel);
}

TEST(IdentifierScopes, AnIterationVariableIsNamedByTheMappingTheSignalOrTheSystem) {
  const TestBuild build(iteratorModel(), Phase::Prepared);
  const int sub = build.subsystem("sub")->getZVBid();
  // The root's variables are named "s0_iter". A subsystem number of 0 would make the "sub/inner"
  // case equal to the root's and prove nothing.
  ASSERT_GT(sub, 0);
  const std::pair<std::string_view, std::string> cases[] = {
      {"mapped", "mapped_id"},
      {"labelled", "speed"},
      {"long", kLongLabel.substr(0, 255)},
      {"plain", "s0_iter"},
      // With two outputs neither signal names it.
      {"two", "s0_iter"},
      {"sub/inner", fmt::format("s{}_iter", sub)},
  };
  for (const auto& [path, name] : cases)
    EXPECT_EQ(getItervarName(build.block(path)), name) << path;
}

TEST(IdentifierScopes, OnlyReusableFunctionsReserveTheirRecordIdentifiers) {
  const TestBuild build(R"("blocks": [{"name": "u", "type": "Inport"},
    {"name": "r", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [
      {"name": "in", "type": "Inport"}, {"name": "out", "type": "Outport", "inputs": ["in"]}]},
    {"name": "f", "type": "SubSystem", "code": "function", "inputs": ["r"], "blocks": [
      {"name": "in", "type": "Inport"}, {"name": "out", "type": "Outport", "inputs": ["in"]}]},
    {"name": "y", "type": "Outport", "inputs": ["f"]}])",
                        Phase::Named);
  const std::string& reusable = gcb_ZVBIdentifier(build.block("r"));
  // The checks below look for this name in the scope, and an empty one would match the answer for
  // "not found".
  ASSERT_FALSE(reusable.empty());
  // Must come before the IdentifierScope below: "first" then belongs to the outermost scope, and
  // what is added later goes into the inner one.
  addToScope(build.model(), ZVBCG_ENV_MEMBERS, "first");
  const IdentifierScope scope(build.model(), ZVBCG_ENV_MEMBERS);
  addReusableSubsystemNamesToScope(build.compiled(), ZVBCG_ENV_MEMBERS);
  EXPECT_EQ(topSymbolInEnv(build.model(), ZVBCG_ENV_MEMBERS), reusable);
  // An empty answer means that nothing precedes the name in its own scope. It shows that "first"
  // does not count as a predecessor and that the function "f" put nothing ahead of it.
  EXPECT_EQ(prevSymbolInScope(build.model(), ZVBCG_ENV_MEMBERS, reusable), "");
  EXPECT_EQ(getValueInScope(build.model(), ZVBCG_ENV_MEMBERS, gcb_ZVBIdentifier(build.block("f"))), "");
  // Only what the outermost scope holds is a symbol of the top level.
  EXPECT_TRUE(isTopLevelSymbol(build.model(), ZVBCG_ENV_MEMBERS, "first"));
  // The name is the latest symbol of the environment, yet it was added inside the nested scope, so
  // it is no symbol of the top level.
  EXPECT_FALSE(isTopLevelSymbol(build.model(), ZVBCG_ENV_MEMBERS, reusable));
}

TEST(IdentifierScopes, ABufferNameGetsOneAcceleratorIdentifier) {
  TestBuild build(R"("blocks": [{"name": "u", "type": "Inport"}, {"name": "g", "type": "Gain", "inputs": ["u"]},
                                {"name": "y", "type": "Outport", "inputs": ["g"]}])",
                  Phase::Compiled);
  const VQBlock* gain = build.block("g");
  const std::string first = registerAccelId(build.compiled(), gain, "g_out");
  // A different buffer name on the same block gets a different identifier, so the block alone does
  // not determine it.
  const std::string second = registerAccelId(build.compiled(), gain, "g_out2");
  EXPECT_NE(first, second);
  EXPECT_EQ(getBiobName(build.model(), "g_out"), first);
  EXPECT_EQ(getBiobName(build.model(), "other"), std::nullopt);

  // The pair for "g_out" exists since the first call, and registering the name again is an error
  // rather than a lookup.
  EXPECT_ANY_THROW(registerAccelId(build.compiled(), gain, "g_out"));
  EXPECT_THAT(build.expectAssertions(), testing::ElementsAre(testing::HasSubstr("getBiobName(bd, biob) == nullptr")));
}

TEST(IdentifierScopes, WorkVectorIdentifiersGoBackToTheSavedOnes) {
  constexpr std::string_view kDelay = R"("blocks": [{"name": "u", "type": "Inport"},
    {"name": "d", "type": "UnitDelay", "inputs": ["u"], "dworks": [{"name": "DSTATE", "state": true}]},
    {"name": "y", "type": "Outport", "inputs": ["d"]}])";
  const TestBuild loaded(kDelay, Phase::Loaded);
  ASSERT_EQ(loaded.model()->getZVBContext(), nullptr);
  // A model that is only loaded has no context yet, and restoring must cope with that; a throw
  // here would fail the test.
  restoreOriginalBlockDWorkIds(loaded.model());

  const TestBuild build(kDelay, Phase::Prepared);
  VQBlock* delay = build.block("d");
  // The order matters: "before" is saved for work vector 0, the block then takes "after", and the
  // restore has to bring the saved name back.
  saveOriginalBlockDWorkIds(build.model(), delay, 0, "before");
  delay->setCompDWorkZVBIdentifierAndMustNotResolve(0, "after");
  restoreOriginalBlockDWorkIds(build.model());
  EXPECT_EQ(delay->getCompDWork(0).identifier, "before");
}

/// The identifiers of truth values and integer limits follow the replacements of the settings; types without limits
/// have no identifier.
TEST(IdentifierScopes, TruthValuesAndTypeLimitsTakeTheirReplacements) {
  const TestBuild plain(kPassThroughBlocks, Phase::Prepared);
  EXPECT_EQ(getBooleanValueIdReplacement(plain.model(), true), "true");
  EXPECT_EQ(getBooleanValueIdReplacement(plain.model(), false), "false");
  EXPECT_EQ(getTypeLimitReplacement(plain.model(), "int8", true), "MAX_int8_T");
  EXPECT_EQ(getTypeLimitReplacement(plain.model(), "uint32", false), "MIN_uint32_T");
  // A floating-point type yields an empty string, not a name made from the pattern "MAX_..._T".
  EXPECT_EQ(getTypeLimitReplacement(plain.model(), "double", true), "");

  // One name of each pair is replaced, so the checks on "false" and the minimum of int8 show that
  // a replacement does not touch its counterpart.
  const TestBuild replaced(
      std::string(R"("settings": {"identifierReplacements": {"true": "ON", "MAX_int8_T": "I8_TOP"}},)") +
          std::string(kPassThroughBlocks),
      Phase::Prepared);
  EXPECT_EQ(getBooleanValueIdReplacement(replaced.model(), true), "ON");
  EXPECT_EQ(getBooleanValueIdReplacement(replaced.model(), false), "false");
  EXPECT_EQ(getTypeLimitReplacement(replaced.model(), "int8", true), "I8_TOP");
  EXPECT_EQ(getTypeLimitReplacement(replaced.model(), "int8", false), "MIN_int8_T");
}

} // namespace
} // namespace test
