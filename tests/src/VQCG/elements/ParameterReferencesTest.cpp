/*
 * Records, in order, every reference that a scan of a block's run-time parameters reports, and
 * compares the list under different tuning settings. ReferenceList overrides the hooks of
 * VqeRefWSVars so that variables, function arguments and whole expressions leave differently
 * worded entries in one list. The tests cover ordinary gains, Model blocks and reusable functions.
 * A list thus shows both what was found and through which hook it came.
 */
#include "engine/parameters/CanonicalPrm.h"
#include "engine/parameters/vqParam.h"
#include "support/TestBuild.h"
#include "vqcg_impl/elements/Parameters.h"

#include <fmt/format.h>

namespace test {
namespace {

/// Each reference as "name@index".
class ReferenceList final : public VqeRefWSVars {
public:
  using VqeRefWSVars::VqeRefWSVars;

  void forEachRefWSVar(const vqParam* parameter, int index) override {
    seen.push_back(fmt::format("{}@{}", gsp_name(parameter), index));
  }
  void forEachCanPrm(const CanPrmArgDef* argument) override { seen.push_back("argument " + argument->name); }
  // This override has to descend into the tree itself: scanAST is what leads to the variables
  // inside, so their entries follow the one for the expression.
  void parseAST(const AST* tree, const VQBlock* block, int index) override {
    seen.push_back(fmt::format("expression of {}@{}", block->getName(), index));
    scanAST(tree, index);
  }

  std::vector<std::string> seen;
};

std::vector<std::string> referencesOf(std::string_view tuning, std::string_view block, std::string_view more = "") {
  // The raw string needs the delimiter `m` because the expression J * (K + J) ends in a
  // parenthesis and a quote, which would close a plain raw string. `more` continues the workspace
  // object after J, so it must begin with a comma.
  const TestBuild build(fmt::format(R"m("settings": {{"parameterTuning": "{}"}},
      "workspace": {{"K": {{"value": 2}}, "J": {{"value": 3}} {}}},
      "blocks": [{{"name": "u", "type": "Inport"}},
        {{"name": "scale", "type": "Gain", "inputs": ["u"], "parameters": {{"Gain": {{"variable": "K"}}}}}},
        {{"name": "sum", "type": "Gain", "inputs": ["scale"],
          "parameters": {{"Gain": {{"expression": "J * (K + J)", "value": 15}}}}}},
        {{"name": "fixed", "type": "Gain", "inputs": ["sum"], "parameters": {{"Gain": {{"value": 4}}}}}},
        {{"name": "y", "type": "Outport", "inputs": ["fixed"]}}])m",
                                    tuning, more),
                        Phase::Compiled);
  ReferenceList references(build.block(block));
  references.scanEachRTParameter();
  return references.seen;
}

TEST(WorkspaceReferences, AreTheVariablesOfTunableExpressionsInTheOrderTheyAreWritten) {
  using testing::ElementsAre;
  EXPECT_THAT(referencesOf("AllTunable", "scale"), ElementsAre("K@0"));
  // J is listed twice because it is written twice; repeated variables are not merged. There is no
  // "expression of" entry either, so a gain's expression does not pass through parseAST as that of
  // a Model block does.
  EXPECT_THAT(referencesOf("AllTunable", "sum"), ElementsAre("J@0", "K@0", "J@0"));
  // A value that names no variable, and any value whose dialog is all that counts, is the parameter itself.
  EXPECT_THAT(referencesOf("AllTunable", "fixed"), ElementsAre("Gain@0"));
  // The expression is ignored and the value 15, from 3 * (2 + 3), stands under the parameter's own
  // name.
  EXPECT_THAT(referencesOf("DialogOnly", "sum"), ElementsAre("Gain@0"));
  // A variable that the code needs though no block names it comes after every variable that a block names.
  EXPECT_THAT(referencesOf("AllTunable", "sum", R"(, "W": {"value": 5, "neededBy": "K"})"),
              ElementsAre("J@0", "W@-1", "K@0", "W@-1", "J@0", "W@-1"));
}

TEST(WorkspaceReferences, OfAModelBlockAreItsInlinedArgumentsAndTheExpressionsItPasses) {
  const auto referencesOf = [](std::string_view tuning, std::string_view argument) {
    // `argument` becomes the whole value of the block's parameter `k`, so each call can pass a
    // number, an expression or a variable in the same model.
    const TestBuild build(fmt::format(R"("settings": {{"parameterTuning": "{}"}}, "workspace": {{"K": {{"value": 2}}}},
      "blocks": [{{"name": "u", "type": "Inport"}},
        {{"name": "ref", "type": "ModelReference", "inputs": ["u"],
         "referencedModel": {{"parameters": [{{"name": "k"}}]}}, "parameters": {{"k": {}}}}},
        {{"name": "y", "type": "Outport", "inputs": ["ref"]}}])",
                                      tuning, argument),
                          Phase::Compiled);
    ReferenceList references(build.block("ref"));
    references.scanEachRTParameter();
    return references.seen;
  };
  using testing::ElementsAre;
  // Inlined, the argument is itself the reference of a Model block, and of no other block.
  EXPECT_THAT(referencesOf("Inlined", R"({"value": 3})"), ElementsAre("k@0"));
  // The expression is reported first and then the variable in it. The bare variable in the next
  // check gives no expression entry.
  EXPECT_THAT(referencesOf("AllTunable", R"({"expression": "2 * K", "value": 4})"),
              ElementsAre("expression of ref@0", "K@0"));
  EXPECT_THAT(referencesOf("AllTunable", R"({"variable": "K"})"), ElementsAre("K@0"));
}

TEST(WorkspaceReferences, OfAReusableFunctionAreItsArgumentsAndInsideItTheArgumentsThemselves) {
  // `r` passes its mask parameter K to the gain inside as an argument.
  const TestBuild build(R"("settings": {"parameterTuning": "AllTunable"}, "blocks": [
    {"name": "u", "type": "Inport", "outputs": [{"dims": [3]}]},
    {"name": "r", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "outputs": [{"dims": [3]}],
     "parameters": {"K": {"value": 3}}, "blocks": [
       {"name": "x", "type": "Inport"},
       {"name": "k", "type": "Gain", "inputs": ["x"], "parameters": {"Gain": {"variable": "K"}}},
       {"name": "y", "type": "Outport", "inputs": ["k"]}]},
    {"name": "out", "type": "Outport", "inputs": ["r"]}])",
                        Phase::Compiled);
  const auto referencesOfBlock = [&](std::string_view path) {
    ReferenceList references(build.block(path));
    references.scanEachRTParameter();
    return references.seen;
  };
  using testing::ElementsAre;
  // Seen from outside, the function refers to the mask parameter it passes. The index is -1, as
  // for the variable W above that no block names, and not the position of a run-time parameter.
  EXPECT_THAT(referencesOfBlock("r"), ElementsAre("K@-1"));
  // Inside the function the same K arrives through forEachCanPrm as an argument, and the scan does
  // not go on to the mask parameter behind it.
  EXPECT_THAT(referencesOfBlock("r/k"), ElementsAre("argument K"));
}

} // namespace
} // namespace test
