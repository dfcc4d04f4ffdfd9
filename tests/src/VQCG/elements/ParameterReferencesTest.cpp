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

  std::vector<std::string> seen;
};

std::vector<std::string> referencesOf(std::string_view tuning, std::string_view block) {
  const TestBuild build(fmt::format(R"m("settings": {{"parameterTuning": "{}"}},
      "workspace": {{"K": {{"value": 2}}, "J": {{"value": 3}}}},
      "blocks": [{{"name": "u", "type": "Inport"}},
        {{"name": "scale", "type": "Gain", "inputs": ["u"], "parameters": {{"Gain": {{"variable": "K"}}}}}},
        {{"name": "sum", "type": "Gain", "inputs": ["scale"],
          "parameters": {{"Gain": {{"expression": "J * (K + J)", "value": 15}}}}}},
        {{"name": "fixed", "type": "Gain", "inputs": ["sum"], "parameters": {{"Gain": {{"value": 4}}}}}},
        {{"name": "y", "type": "Outport", "inputs": ["fixed"]}}])m",
                                    tuning),
                        Phase::Compiled);
  ReferenceList references(build.block(block));
  references.scanEachRTParameter();
  return references.seen;
}

TEST(WorkspaceReferences, AreTheVariablesOfTunableExpressionsInTheOrderTheyAreWritten) {
  using testing::ElementsAre;
  EXPECT_THAT(referencesOf("AllTunable", "scale"), ElementsAre("K@0"));
  EXPECT_THAT(referencesOf("AllTunable", "sum"), ElementsAre("J@0", "K@0", "J@0"));
  // A value that names no variable, and any value whose dialog is all that counts, is the parameter itself.
  EXPECT_THAT(referencesOf("AllTunable", "fixed"), ElementsAre("Gain@0"));
  EXPECT_THAT(referencesOf("DialogOnly", "sum"), ElementsAre("Gain@0"));
}

} // namespace
} // namespace test
