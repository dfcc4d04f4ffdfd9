#include "engine/blocks/SubsystemBlock.h"
#include "engine/systems/CanonicalIO.h"
#include "engine/systems/bdCompInfo.h"
#include "ir/Tags.h"
#include "ir/Var.h"
#include "support/TestBuild.h"

namespace test {
namespace {

/// A reusable subsystem used once, whose one scalar output is computed by a gain whose code the IR writes, in a model
/// with `settings`.
std::string reusedGain(std::string_view settings, std::string_view features = "{}", bool isIRCapable = true,
                       std::string_view irContext = "{}") {
  return R"("settings": )" + std::string(settings) + R"(, "features": )" + std::string(features) +
         R"(, "irContext": )" + std::string(irContext) + R"(,
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "f", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [
        {"name": "in", "type": "Inport"},
        {"name": "g", "type": "Gain", "inputs": ["in"], "irCapable": )" +
         std::string(isIRCapable ? "true" : "false") + R"(, "parameters": {"Gain": {"value": 3}}},
        {"name": "out", "type": "Outport", "inputs": ["g"]}]},
      {"name": "y", "type": "Outport", "inputs": ["f"]}])";
}

bool returnsItsOutput(const TestBuild& build) {
  const compCanonicalIO* arguments = build.subsystem("f")->GetSubsystemCompInfo()->getCanonicalIO();
  if (!arguments || arguments->outputs.empty() || !arguments->outputs.front().var)
    return false;
  const auto* role = arguments->outputs.front().var->getTag<CG::TagVequor>();
  return role && role->value == CG::TagVequor::VequorTagValue::ReturnValue;
}

TEST(CanonicalOutputReturn, AScalarOutputOfAnEmbeddedFunctionIsReturnedWhenTheModelAsks) {
  struct Case {
    std::string_view settings;
    std::string_view features;
    bool isReturned;
    bool isIRCapable = true;
    std::string_view irContext = "{}";
  };
  for (const Case& c : {
           // The analysis runs for every function when the feature asks for it, and C code on an embedded target
           // returns the single output.
           Case{R"({"embeddedTarget": true})", R"({"ZVBCGSubsysReturnByValue": 2})", true},
           Case{R"({"embeddedTarget": false})", R"({"ZVBCGSubsysReturnByValue": 2})", false},
           // Without the feature only a function with a returned argument is analysed.
           Case{R"({"embeddedTarget": true})", "{}", false},
           // A value that a block's template computes cannot be returned.
           Case{R"({"embeddedTarget": true})", R"({"ZVBCGSubsysReturnByValue": 2})", false, /*isIRCapable=*/false},
           // Without reusable functions in the IR nothing is returned.
           Case{R"({"embeddedTarget": true})", R"({"ZVBCGSubsysReturnByValue": 2, "ReusableFcnInIR": 0})", false},
           // The IR context can rule out returning a single output.
           Case{R"({"embeddedTarget": true})", R"({"ZVBCGSubsysReturnByValue": 2})", false, true,
                R"({"excludeReturnByValue": true})"},
       }) {
    SCOPED_TRACE(std::string(c.settings) + " " + std::string(c.features) + " " + std::string(c.irContext));
    const TestBuild build(reusedGain(c.settings, c.features, c.isIRCapable, c.irContext), Phase::VarGroupsMade);
    EXPECT_EQ(returnsItsOutput(build), c.isReturned);
  }
}

} // namespace
} // namespace test
