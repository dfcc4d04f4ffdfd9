/*
 * Checks which parameters and workspace variables are reported for a block, and under which index.
 * BlockParameterHandler calls back once per tunable parameter with a running index, while
 * VqeRefWSVars is subclassed and passes its hooks the position of the run-time parameter. Most
 * tests build the same model text under different tuning settings, so that the same blocks show
 * what a setting adds or removes. A second model covers expressions with terms that no workspace
 * variable backs.
 */
#include "engine/parameters/vqParam.h"
#include "support/TestBuild.h"
#include "vqcg_impl/elements/Parameters.h"

namespace test {
namespace {

/// What the handler reports for a block: per call the names of the table's and the block's parameter, the index, and
/// whether an expression was referenced.
struct Report {
  // For a referenced variable this is the variable, such as K, while `blockParameter` is the
  // parameter whose expression names it, such as Gain. For a plain value both hold the same name.
  std::string tableParameter;
  std::string blockParameter;
  int index;
  bool hasReference;
  // ElementsAre compares whole reports with this, so a wrong name, index or reference flag is
  // enough to fail a test.
  bool operator==(const Report&) const = default;
  // GoogleTest finds this function by argument-dependent lookup and uses it for mismatches,
  // printing for example "K/Gain@0 by reference".
  friend void PrintTo(const Report& report, std::ostream* out) {
    *out << report.tableParameter << "/" << report.blockParameter << "@" << report.index
         << (report.hasReference ? " by reference" : "");
  }
};

std::vector<Report> reportsFor(const TestBuild& build, std::string_view path) {
  std::vector<Report> reports;
  const int count = VQCG::BlockParameterHandler::HandleBlockParameters(
      build.model(), build.block(path), [&](const VQCG::BlockParameterHandler::TunableParameter& parameter) {
        EXPECT_EQ(parameter.block, build.block(path));
        reports.push_back({gsp_name(parameter.tableParameter), gsp_name(parameter.blockParameter), parameter.index,
                           parameter.reference != nullptr});
      });
  // The handler's return value must equal the number of callbacks, so each test that goes through
  // this helper checks the count as well.
  EXPECT_EQ(count, vq::count(reports));
  return reports;
}

std::string model(std::string_view settings) {
  // `settings` lands inside the braces of the settings object, so it is a list of members or
  // empty. The gain's parameters form an array to leave a hole: Gain is at position 0, nothing at
  // 1 and Bias at 2. Several tests below depend on these positions.
  return fmt::format(R"("settings": {{{}}},
    "workspace": {{"K": {{"value": 2, "storageClass": "ExportedGlobal"}},
                  "L": {{"value": 3, "storageClass": "ExportedGlobal"}}}},
    "blocks": [
      {{"name": "u", "type": "Inport"}},
      {{"name": "g", "type": "Gain", "inputs": ["u"],
       "parameters": [{{"name": "Gain", "expression": "K * L", "value": 6}}, null, {{"name": "Bias", "value": 1}}]}},
      {{"name": "masked", "type": "SubSystem", "code": "auto", "inputs": ["g"],
       "parameters": {{"P": {{"value": 4}}, "Q": {{"value": 5}}}},
       "blocks": [
         {{"name": "x", "type": "Inport"}},
         {{"name": "p", "type": "Gain", "inputs": ["x"], "parameters": {{"Gain": {{"variable": "P"}}}}}},
         {{"name": "q", "type": "Gain", "inputs": ["p"], "parameters": {{"Gain": {{"variable": "Q"}}}}}},
         {{"name": "y", "type": "Outport", "inputs": ["q"]}}]}},
      {{"name": "table", "type": "LookupND", "inputs": ["masked"], "parameters": {{"Table": {{"value": [1, 2, 3]}}}}}},
      {{"name": "y", "type": "Outport", "inputs": ["table"]}}])",
                     settings);
}

TEST(BlockParameterHandler, ReportsEachReferencedVariableThenTheValuesWithRunningIndices) {
  // K and L take an index each although both belong to Gain, so Bias gets 2 as the third report,
  // not for its position 2.
  const TestBuild build(model(""), Phase::Prepared);
  // The empty position between the gain's two parameters takes no index.
  EXPECT_THAT(reportsFor(build, "g"), testing::ElementsAre(Report{"K", "Gain", 0, true}, Report{"L", "Gain", 1, true},
                                                           Report{"Bias", "Bias", 2, false}));
  // The mask's stored values come first; they have no run-time parameter of their own.
  EXPECT_THAT(reportsFor(build, "masked"),
              testing::ElementsAre(Report{"P", "P", 0, false}, Report{"Q", "Q", 1, false}));
}

TEST(BlockParameterHandler, WithInlinedParametersReportsOnlyVariablesAndCalibratedLookupTables) {
  const TestBuild plain(model(R"("parameterTuning": "Inlined")"), Phase::Prepared);
  // Bias is a plain value and drops out, while the expression K * L still yields both of its
  // variables.
  EXPECT_THAT(reportsFor(plain, "g"), testing::ElementsAre(Report{"K", "Gain", 0, true}, Report{"L", "Gain", 1, true}));
  EXPECT_THAT(reportsFor(plain, "masked"), testing::IsEmpty());
  EXPECT_THAT(reportsFor(plain, "table"), testing::IsEmpty());

  // Turning on `asap2` brings back the lookup table although its value names no variable. The gain
  // still has just two reports, so its plain Bias stays out.
  const TestBuild calibrated(model(R"("parameterTuning": "Inlined", "asap2": true)"), Phase::Prepared);
  EXPECT_THAT(reportsFor(calibrated, "table"), testing::ElementsAre(Report{"Table", "Table", 0, false}));
  EXPECT_THAT(reportsFor(calibrated, "g"), testing::SizeIs(2));
}

TEST(BlockParameterHandler, WithDialogValuesReportsEveryValueAsItIs) {
  // The expression K * L counts only as its value here and gives one report under Gain. Bias then
  // has index 1 although it sits at position 2, which shows that the index counts reports.
  const TestBuild build(model(R"("parameterTuning": "DialogOnly")"), Phase::Prepared);
  EXPECT_THAT(reportsFor(build, "g"),
              testing::ElementsAre(Report{"Gain", "Gain", 0, false}, Report{"Bias", "Bias", 1, false}));
}

TEST(BlockParameterHandler, FollowsTheArgumentsOfReusableFunctionsToTheVariable) {
  const TestBuild build(R"("workspace": {"K": {"value": 2, "storageClass": "ExportedGlobal"}}, "blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "r", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [
      {"name": "x", "type": "Inport"},
      {"name": "k", "type": "Gain", "inputs": ["x"], "parameters": {"Gain": {"variable": "K"}}},
      {"name": "y", "type": "Outport", "inputs": ["k"]}]},
    {"name": "y", "type": "Outport", "inputs": ["r"]}])",
                        Phase::Prepared);
  // The gain lies in a reusable function, yet the report names the workspace variable K and
  // carries a reference, just as for a gain at the root.
  EXPECT_THAT(reportsFor(build, "r/k"), testing::ElementsAre(Report{"K", "Gain", 0, true}));
}

// A tunable expression may also name what only the code computes: the iteration's slice of a For Each subsystem's
// parameter, or a mask value that nothing tunes. Only the workspace variable beside it is reported.
constexpr std::string_view kComputedTerms = R"("settings": {"parameterTuning": "Inlined"},
  "workspace": {"W": {"value": 2, "storageClass": "ExportedGlobal"}}, "blocks": [
    {"name": "u", "type": "Inport", "outputs": [{"dims": [3]}]},
    {"name": "each", "type": "SubSystem", "code": "function", "inputs": ["u"], "outputs": [{"dims": [6]}],
     "forEach": {"iterations": 3, "partitionedInputs": [0], "parameters": {"K": {"dimension": 1, "step": 2}}},
     "parameters": {"K": {"value": [[1, 2, 3, 4, 5, 6]], "partitioned": true}}, "blocks": [
       {"name": "x", "type": "Inport"},
       {"name": "k", "type": "Gain", "inputs": ["x"], "outputs": [{"dims": [2]}],
        "parameters": {"Gain": {"expression": "K * W", "value": [2, 4]}}},
       {"name": "y", "type": "Outport", "inputs": ["k"]}]},
    {"name": "masked", "type": "SubSystem", "code": "function", "inputs": ["u"], "outputs": [{"dims": [3]}],
     "parameters": {"M": {"value": 3}}, "blocks": [
       {"name": "x", "type": "Inport"},
       {"name": "m", "type": "Gain", "inputs": ["x"], "parameters": {"Gain": {"expression": "M * W", "value": 6}}},
       {"name": "y", "type": "Outport", "inputs": ["m"]}]},
    {"name": "plain", "type": "Gain", "inputs": ["u"], "outputs": [{"dims": [3]}], "parameters": {"Gain": {"value": 4}}},
    {"name": "y1", "type": "Outport", "inputs": ["each"]}, {"name": "y2", "type": "Outport", "inputs": ["masked"]},
    {"name": "y3", "type": "Outport", "inputs": ["plain"]}])";

TEST(BlockParameterHandler, ReportsNoVariableForATermThatOnlyTheCodeComputes) {
  // K of `each` has six columns cut in steps of 2, which makes three slices. The first iteration
  // computes [1, 2] * 2 = [2, 4], the value given for the gain. In `masked`, M * W is 3 * 2 = 6.
  const TestBuild build(kComputedTerms, Phase::Prepared);
  // W has index 0 although it is the second term of its expression: a term that is not reported
  // uses up no index.
  EXPECT_THAT(reportsFor(build, "each/k"), testing::ElementsAre(Report{"W", "Gain", 0, true}));
  EXPECT_THAT(reportsFor(build, "masked/m"), testing::ElementsAre(Report{"W", "Gain", 0, true}));
}

TEST(VqeRefWSVars, ReportsTheVariablesOfExpressionsAndTheValuesByRunTimeParameter) {
  struct Recorder : VqeRefWSVars {
    using VqeRefWSVars::VqeRefWSVars;
    // The base class walks the block's parameters and calls this hook for what it finds, so `seen`
    // keeps the order of the scan.
    void forEachRefWSVar(const vqParam* parameter, int index) override {
      seen.emplace_back(gsp_name(parameter), index);
    }
    std::vector<std::pair<std::string, int>> seen;
  };
  const TestBuild build(model(""), Phase::Prepared);
  Recorder recorder(build.block("g"));
  recorder.scanEachRTParameter();
  // The index is the position of the run-time parameter, not a running count as in
  // BlockParameterHandler. K and L share 0 because both stand in Gain, and Bias has 2 because the
  // empty position counts.
  EXPECT_THAT(recorder.seen, testing::ElementsAre(std::pair("K", 0), std::pair("L", 0), std::pair("Bias", 2)));

  // The slice of a For Each subsystem's parameter is a variable that no workspace holds.
  struct TermRecorder : Recorder {
    using Recorder::Recorder;
    // This hook gets a node of the expression instead of a parameter, so the term is recorded by
    // its text.
    void forEachTermVarPrm(const AST* terminal, int index) override { terms.emplace_back(terminal->text, index); }
    std::vector<std::pair<std::string, int>> terms;
  };
  const TestBuild computed(kComputedTerms, Phase::Prepared);
  TermRecorder slice(computed.block("each/k"));
  slice.scanEachRTParameter();
  // The two terms of K * W part ways here: the slice K arrives as a term and W as a workspace
  // variable, both with the position of Gain.
  EXPECT_THAT(slice.terms, testing::ElementsAre(std::pair("K", 0)));
  EXPECT_THAT(slice.seen, testing::ElementsAre(std::pair("W", 0)));
  // Inlined, a value that names no tunable variable has nothing to report.
  Recorder inlined(computed.block("plain"));
  inlined.scanEachRTParameter();
  EXPECT_THAT(inlined.seen, testing::IsEmpty());
}

TEST(ParameterVQImpl, AnswersNoModelParameterPastTheLast) {
  const TestBuild build(model(""), Phase::Prepared);
  // Position 2 is Bias, since the empty position counts. Its value is a plain number, so index 0
  // is already past its last model parameter and the answer is null, which callers have to expect.
  const VQCG::ParameterVQImpl parameter(build.block("g")->getCompRTP(2));
  EXPECT_EQ(parameter.getName(), "Bias");
  EXPECT_EQ(parameter.getModelParameter(0), nullptr);
}

} // namespace
} // namespace test
