/*
 * Runs single VqVarDimsWriter functions on a loaded model and compares the fields they write.
 * referencedModel() supplies the same blocks to each test and takes the settings as a parameter,
 * so the tests differ in whether the model is a referenced one and how its root outputs are
 * expanded. writtenRecords() hands the build's ZVBInfo to a callback and returns what the callback
 * wrote as a Record. The loader's own checks are tested through loadErrorOf(), which needs no
 * writer.
 */
#include "support/WrittenRecords.h"
#include "vqcg_impl/records/ExternalIO.h"

#include <fmt/format.h>

namespace test {
namespace {

// Two root inputs, the first of variable size, and four outputs whose sizes follow different rules.
std::string referencedModel(std::string_view settings) {
  // fmt turns each doubled brace into a single one, so `{{{}}}` becomes the settings object with
  // the caller's members inside; empty `settings` gives `{}`.
  return fmt::format(R"("settings": {{{}}},
    "blocks": [
      {{"name": "a", "type": "Inport", "outputs": [{{"dims": [4], "variableSize": true}}]}},
      {{"name": "b", "type": "Inport", "outputs": [{{"dims": [4], "variableSize": true}}]}},
      {{"name": "ga", "type": "Gain", "inputs": ["a"],
        "outputs": [{{"dims": [4], "variableSize": true, "dimsDependRules": [[2, 0], [1]]}}]}},
      {{"name": "gb", "type": "Gain", "inputs": ["b"],
        "outputs": [{{"dims": [4], "variableSize": true, "dimsDependRules": [[1]]}}]}},
      {{"name": "gc", "type": "Gain", "inputs": ["b"], "outputs": [{{"dims": [4], "variableSize": true}}]}},
      {{"name": "gd", "type": "Gain", "inputs": ["b"],
        "outputs": [{{"dims": [4], "variableSize": true, "dimsDependRules": [[1], []]}}]}},
      {{"name": "two rules", "type": "Outport", "inputs": ["ga"]}},
      {{"name": "one rule", "type": "Outport", "inputs": ["gb"]}},
      {{"name": "no rule", "type": "Outport", "inputs": ["gc"]}},
      {{"name": "empty last rule", "type": "Outport", "inputs": ["gd"]}}
    ])",
                     settings);
}

TEST(VarDimsRecords, RulesListEachRulesInputsInAscendingOrder) {
  TestBuild build(referencedModel(R"("modelReferenceTarget": "Code")"), Phase::Loaded);
  // The number passed to the writer is the zero-based position among the root Outports: 0 is "two
  // rules", 2 is "no rule" and 3 is "empty last rule".
  const Record written = writtenRecords(build, [](ZVBInfo& info) {
    VqVarDimsWriter::writeVarDimsOutputSetDimsRules(&info, 0);
    VqVarDimsWriter::writeVarDimsOutputSetDimsRules(&info, 2);
    VqVarDimsWriter::writeVarDimsOutputSetDimsRules(&info, 3);
  });
  // Output 0 has the rules [2, 0] and [1]: the counts are 2 and 1, and the indices are sorted
  // within each rule and then joined, giving 0, 2, 1. Output 2 has no rules and adds no field.
  // Output 3 has [1] and an empty rule, which keeps its place as a count of 0 but adds no index.
  EXPECT_EQ(written.fields, (std::vector<std::pair<std::string, std::string>>{
                                {"NumInputsDimsDependRules", "[2, 1]"},
                                {"DimsDependRulesInputIndices", "[0, 2, 1]"},
                                {"NumInputsDimsDependRules", "[1, 0]"},
                                {"DimsDependRulesInputIndices", "[1]"},
                            }));
}

TEST(VarDimsRecords, AnOutputThatIsABusElementHasNoRulesOfItsOwn) {
  // Entry 0 has an elementOffset and the others have none. The offset is 0, so it is the presence
  // of the member that marks a bus element, not its value.
  TestBuild build(referencedModel(R"("modelReferenceTarget": "Code", "rootOutportExpansions": [
                      {"originalPortIndex": 0, "elementOffset": 0},
                      {"originalPortIndex": 1}, {"originalPortIndex": 2},
                      {"originalPortIndex": 3}])"),
                  Phase::Loaded);
  const Record written = writtenRecords(build, [](ZVBInfo& info) {
    VqVarDimsWriter::writeVarDimsOutputSetDimsRules(&info, 0);
    VqVarDimsWriter::writeVarDimsOutputSetDimsRules(&info, 1);
  });
  EXPECT_EQ(written["NumInputsDimsDependRules"], "[1]");
  EXPECT_EQ(written["DimsDependRulesInputIndices"], "[1]");
  // Two fields in total show that output 0 wrote nothing and that both values above come from
  // output 1.
  EXPECT_EQ(written.fields.size(), 2);
}

// The writers look their outputs' drawn ports up by these lists, so the loader takes no entry they cannot follow.
TEST(VarDimsRecords, TheExpansionsOfRootPortsAreOnePerPortAndNameOnlyPortsThatExist) {
  // The first list is too short for the four Outports. The second has the right length, so it gets
  // past that check and fails on its last entry, whose index 4 is one past the end.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {R"([{"originalPortIndex": 0}])", "$.settings.rootOutportExpansions: the model has 4 root ports"},
      {R"([{"originalPortIndex": 0}, {"originalPortIndex": 1}, {"originalPortIndex": 2}, {"originalPortIndex": 4}])",
       "$.settings.rootOutportExpansions[3].originalPortIndex: 4 is not between 0 and 3"},
  };
  for (const auto& [expansions, error] : cases)
    EXPECT_THAT(loadErrorOf(referencedModel(
                    fmt::format(R"("modelReferenceTarget": "Code", "rootOutportExpansions": {})", expansions))),
                testing::HasSubstr(error))
        << expansions;
}

TEST(VarDimsRecords, OnlyAReferencedModelWithAVariableSizeInputSaysHowSizesAreComputed) {
  // The first case names no computation and gets the default, the second shows that a setting
  // replaces it, and the third is no referenced model and gets no field.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {R"("modelReferenceTarget": "Code")", "FromInputValueAndSize"},
      {R"("modelReferenceTarget": "Code", "signalSizeComputation": "FromInputSize")", "FromInputSize"},
      {"", "<absent>"},
  };
  for (const auto& [settings, computation] : cases) {
    TestBuild build(referencedModel(settings), Phase::Loaded);
    const Record written =
        writtenRecords(build, [](ZVBInfo& info) { VqVarDimsWriter::writeVarDimsBlockDiagramInfo(&info); });
    EXPECT_EQ(written["SignalSizeComputeType"], computation) << settings;
    // Allows zero fields for the last case and one for the others, so a further field would fail
    // the test.
    EXPECT_LE(written.fields.size(), 1);
  }
}

} // namespace
} // namespace test
