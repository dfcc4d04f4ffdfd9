#include "engine/blocks/VQBlock.h"
#include "engine/systems/ModelReferenceTarget.h"
#include "support/TestBuild.h"
#include "vqcg_impl/coder_groups/SynthesizedGroups.h"

#include <fmt/format.h>

namespace test {
namespace {

/// The grouped arguments that a build of the referenced model leaves, with the identifier of the argument
/// "Gain" of block "g" as "g".
std::map<std::string, std::string> groupedArguments(std::string_view identity, std::string_view more) {
  const TestBuild build(fmt::format(R"({}, "blocks": [{{"name": "u", "type": "Inport"}},
      {{"name": "g", "type": "Gain", "inputs": ["u"], "parameters": {{"Gain": {{"value": 2, "identity": {}}}}}}},
      {{"name": "y", "type": "Outport", "inputs": ["g"]}}])",
                                    more, identity),
                        Phase::Compiled);
  const std::string& identifier = build.block("g")->parameters.identity.findParameter("Gain")->qualifiedIdentifier;
  std::map<std::string, std::string> grouped;
  for (const auto& [parameter, group] : build.compiled()->modelReferenceInfo.groupedArguments)
    grouped[parameter == identifier ? "g" : parameter] = group;
  return grouped;
}

TEST(ModelArguments, AnArgumentOfABlockIsRecordedWithItsGroupWhenTestPointsGoThatFar) {
  constexpr std::string_view kCode =
      R"("settings": {"modelReferenceTarget": "Code"}, "features": {"ParameterTestPoint": 3})";
  const std::string instP = VQCG::getInstPGroupName();
  const struct {
    std::string_view identity;
    std::string_view more;
    std::map<std::string, std::string> grouped;
  } cases[] = {
      {R"({"kind": "Dialog", "isArgument": true, "coderGroup": "Tuning"})", kCode, {{"g", "Tuning"}}},
      // Without a group of its own, its storage class names one.
      {R"({"kind": "Dialog", "isArgument": true, "storageSetting": {"name": "Fast"}})", kCode, {{"g", "Fast"}}},
      {R"({"kind": "Dialog", "isArgument": true, "storageSetting": {"name": "Auto"}})", kCode, {}},
      // The default group of instance parameters, which the model does not name.
      {R"({"kind": "Dialog", "isArgument": true, "storageSetting": {"name": "Model default"}})", kCode, {{"g", instP}}},
      {R"({"kind": "Dialog", "coderGroup": "Tuning"})", kCode, {}},
      // Below level 3 only the model's own arguments are.
      {R"({"kind": "Dialog", "isArgument": true, "coderGroup": "Tuning"})",
       R"("settings": {"modelReferenceTarget": "Code"}, "features": {"ParameterTestPoint": 2})",
       {}},
      // AUTOSAR code puts every argument in the default group.
      {R"({"kind": "Dialog", "isArgument": true, "coderGroup": "Tuning"})",
       R"("settings": {"modelReferenceTarget": "Code", "autosar": true}, "features": {"ParameterTestPoint": 3})",
       {{"g", instP}}},
      // A simulation target takes test-pointed block parameters as instance parameters.
      {R"({"kind": "Dialog", "isArgument": true})",
       R"("settings": {"modelReferenceTarget": "Simulation"}, "features": {"BlockParameterConfiguration": 1})",
       {{"g", "_InstP"}}},
      {R"({"kind": "Dialog", "isArgument": true})", R"("settings": {"modelReferenceTarget": "Simulation"})", {}},
      // The model's own arguments from level 2, unless a simulation target is to take them ungrouped.
      {R"({"kind": "Dialog"})",
       R"("settings": {"modelReferenceTarget": "Simulation"}, "features": {"ParameterTestPoint": 3},
          "workspace": {"K": {"value": 1, "modelArgument": true, "identity": {"storageSetting": {"name": "Fast"}}}})",
       {{"m#var:K", "Fast"}}},
      {R"({"kind": "Dialog"})",
       R"("settings": {"modelReferenceTarget": "Simulation"},
          "features": {"ParameterTestPoint": 3, "GroupedToUngroupedArgsMdlRefSim": 1},
          "workspace": {"K": {"value": 1, "modelArgument": true, "identity": {"storageSetting": {"name": "Fast"}}}})",
       {}},
      {R"({"kind": "Dialog"})",
       R"("settings": {"modelReferenceTarget": "Code"},
          "features": {"ParameterTestPoint": 3, "GroupedToUngroupedArgsMdlRefSim": 1},
          "workspace": {"K": {"value": 1, "modelArgument": true, "identity": {"storageSetting": {"name": "Fast"}}}})",
       {{"m#var:K", "Fast"}}},
  };
  for (const auto& [identity, more, grouped] : cases)
    EXPECT_EQ(groupedArguments(identity, more), grouped) << identity << more;
}

} // namespace
} // namespace test
