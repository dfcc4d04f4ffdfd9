/*
 * Checks the answers that VQCG::ZVBCGContextInitHelper derives from a model's settings, feature
 * flags and IR context fields. Each test writes JSON patches and hands them to withRules, which
 * compiles the gain example with the patch, makes a helper for it and passes that to a lambda
 * holding the expectations. Most tests are tables whose rows differ by few keys, so that a changed
 * answer points to the key that caused it. A row compiles a model of its own.
 */
#include "ir_context/ZVBContext.h"
#include "support/TestBuild.h"
#include "vqcg_impl/zvbcg/ZVBCGContextInitHelper.h"

#include <fmt/format.h>

#include <limits>

namespace test {
namespace {

/// The rules for the gain example with `patch` applied, once its IR context exists.
template <class Check>
void withRules(std::string_view patch, const Check& check) {
  // The build is a named local because the helper is made from its model and that model's IR
  // context, so it has to outlive the check.
  const TestBuild build(example("gain", patch), Phase::Compiled);
  // The helper is a temporary that ends with this call, so a check must not keep a reference to
  // it. The lambdas take it by const reference and can therefore call only its const methods.
  check(VQCG::ZVBCGContextInitHelper(build.model(), build.model()->getZVBContext()));
}

TEST(ContextInitHelper, RangeAnalysisAndBlockReductionDecideWhatIsInlined) {
  struct Case {
    std::string_view settings;
    bool paramsAsMacros, invariantSignals;
  };
  // The first two rows request the opposite of what they expect on both counts, so a helper that
  // merely echoed the settings would fail them. The last two leave out both overriding switches
  // and get the requested values back.
  const Case cases[] = {
      // Range analysis wins over whatever the model asks for.
      {R"({"rangeAnalysis": true, "inlinedParametersAsMacros": true, "inlineInvariantSignals": false})", false, true},
      // Without block reduction parameters are always macros and invariant signals never inlined.
      {R"({"blockReduction": false, "inlinedParametersAsMacros": false, "inlineInvariantSignals": true})", true, false},
      {R"({"inlinedParametersAsMacros": false, "inlineInvariantSignals": true})", false, true},
      {R"({"inlinedParametersAsMacros": true, "inlineInvariantSignals": false})", true, false},
  };
  for (const Case& c : cases)
    withRules(std::string(R"("settings": )") + std::string(c.settings), [&](const auto& rules) {
      EXPECT_EQ(rules.shouldInlineParamsAsMacros(), c.paramsAsMacros) << c.settings;
      EXPECT_EQ(rules.shouldInlineInvariantSignals(), c.invariantSignals) << c.settings;
    });
}

TEST(ContextInitHelper, OnlyASingleInstanceReferencedModelGetsOneWorkVectorStructure) {
  struct Case {
    std::string_view patch;
    bool singleInstance, singleStructure;
  };
  // A single instance is needed for the one structure but does not suffice: instancesAllowed 1
  // without codeInspection gives true and false, and adding codeInspection gives true and true.
  // With instancesAllowed 2, codeInspection does not help.
  const Case cases[] = {
      {R"("settings": {"modelReferenceTarget": "Code", "instancesAllowed": 2, "codeInspection": true})", false, false},
      {R"("settings": {"modelReferenceTarget": "Code", "instancesAllowed": 1})", true, false},
      {R"("settings": {"modelReferenceTarget": "Code", "instancesAllowed": 1, "codeInspection": true})", true, true},
      // With individual globals supported, the other flag decides.
      {R"("settings": {"modelReferenceTarget": "Code", "instancesAllowed": 1, "codeInspection": true},
          "features": {"VQCISupportMdlRefIndividualGlobals": 1})",
       true, false},
      {R"("settings": {"modelReferenceTarget": "Code", "instancesAllowed": 1, "codeInspection": true},
          "features": {"VQCISupportMdlRefIndividualGlobals": 1, "VQCGGenSingleInstanceMdlRefDW": 1})",
       true, true},
  };
  for (const Case& c : cases)
    withRules(c.patch, [&](const auto& rules) {
      EXPECT_EQ(rules.isSingleInstanceModelReference(), c.singleInstance) << c.patch;
      EXPECT_EQ(rules.generateSingleInstanceMdlRefDW(), c.singleStructure) << c.patch;
    });
}

TEST(ContextInitHelper, AnUnsetDepthLimitTakesTheFlagAndOthersStayAsTheyAre) {
  withRules("", [](const auto& rules) {
    // The largest int stands for a limit that was not set and is replaced by the flag's value.
    // Zero and negative limits count as set and come back unchanged, so a test for "not positive"
    // in the helper would break the next two lines.
    EXPECT_EQ(rules.getExpressionDepthLimit(std::numeric_limits<int>::max()), 128);
    EXPECT_EQ(rules.getExpressionDepthLimit(0), 0);
    EXPECT_EQ(rules.getExpressionDepthLimit(-5), -5);
  });
  // With the flag at 7 the same argument gives 7, which shows that the replacement follows the
  // flag and is not fixed at 128.
  withRules(R"("features": {"VQCGExpressionDepthLimitDefault": 7})",
            [](const auto& rules) { EXPECT_EQ(rules.getExpressionDepthLimit(std::numeric_limits<int>::max()), 7); });
}

TEST(ContextInitHelper, CommentsUnderAccelerationNeedALevelAboveOne) {
  struct Case {
    std::string_view patch;
    bool comments;
  };
  // Without acceleration, generateComments decides, except that an Analysis translation turns
  // comments off. With acceleration the level has to be above one as well: 1 is refused and 2 is
  // the lowest whole number that passes.
  const Case cases[] = {
      {R"("settings": {"generateComments": true})", true},
      {R"("settings": {"generateComments": false})", false},
      {R"("settings": {"generateComments": true, "translation": "Analysis"})", false},
      {R"("settings": {"generateComments": true, "acceleration": true}, "irContext": {"accelCommentLevel": 1})", false},
      {R"("settings": {"generateComments": true, "acceleration": true}, "irContext": {"accelCommentLevel": 2})", true},
  };
  for (const Case& c : cases)
    withRules(c.patch, [&](const auto& rules) { EXPECT_EQ(rules.shouldSetGenerateComments(), c.comments) << c.patch; });
}

/// The work vectors and block outputs share one structure only in embedded code that nothing reaches apart.
TEST(ContextInitHelper, WorkVectorsAndBlockOutputsAreCombinedOnlyInEmbeddedCodeThatNothingReachesApart) {
  constexpr std::string_view kCombined = R"("combineSignalStateStructs": true)";
  struct Case {
    std::string_view settings, irContext;
    bool combined;
  };
  // The first row is the one combination that is accepted. The next six each add a single setting
  // to it that is enough to refuse, the eighth drops embeddedTarget, and the last keeps the
  // settings but withdraws the request in the IR context.
  const Case cases[] = {
      {R"(, "embeddedTarget": true)", "", true},
      {R"(, "embeddedTarget": true, "modelReferenceTarget": "Simulation")", "", false},
      {R"(, "embeddedTarget": true, "acceleration": true)", "", false},
      {R"(, "embeddedTarget": true, "rapidSimulation": true)", "", false},
      {R"(, "embeddedTarget": true, "requiresRealTimeModel": true)", "", false},
      {R"(, "embeddedTarget": true, "combinedStructsExcluded": true)", "", false},
      {R"(, "embeddedTarget": true, "signalStateStructsCombinable": false)", "", false},
      {"", "", false},
      {R"(, "embeddedTarget": true)", R"(, "irContext": {"combinedStructsRequested": false})", false},
  };
  // Doubled braces are literal ones in the format string. The row's fragments bring their own
  // leading comma, so an empty fragment still leaves valid JSON: the eighth row becomes
  // "settings": {"combineSignalStateStructs": true}.
  for (const Case& c : cases)
    withRules(fmt::format(R"("settings": {{{}{}}}{})", kCombined, c.settings, c.irContext), [&](const auto& rules) {
      EXPECT_EQ(rules.shouldSetDWorkAndBlockIOCombined(), c.combined) << c.settings << c.irContext;
    });
  withRules("", [](const auto& rules) { EXPECT_FALSE(rules.shouldSetDWorkAndBlockIOCombined()); });
}

TEST(ContextInitHelper, SkippedObfuscationAndTheFlagsOfTheContextAnswerNo) {
  withRules(R"("settings": {"obfuscateCode": true})", [](const auto& rules) {
    EXPECT_TRUE(rules.getObfuscateCode(false));
    EXPECT_FALSE(rules.getObfuscateCode(true));
  });
  // The unpatched model answers yes, so each of the two patches that follow is shown to be enough
  // on its own to turn the answer to no.
  withRules("", [](const auto& rules) { EXPECT_TRUE(rules.shouldCreateModelInitialize()); });
  withRules(R"("irContext": {"modelInitializeBuiltElsewhere": true})",
            [](const auto& rules) { EXPECT_FALSE(rules.shouldCreateModelInitialize()); });
  withRules(R"("features": {"VQCGModelInitInIR": 0})",
            [](const auto& rules) { EXPECT_FALSE(rules.shouldCreateModelInitialize()); });
  withRules(R"("irContext": {"interfaceRestricted": true})",
            [](const auto& rules) { EXPECT_FALSE(rules.shouldSetInterfaceableVarInIR()); });
}

} // namespace
} // namespace test
