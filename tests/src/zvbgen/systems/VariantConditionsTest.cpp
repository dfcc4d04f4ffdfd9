#include "build/records/RecordRun.h"
#include "support/TestBuild.h"

namespace test {
namespace {

TEST(RootOutputConditions, ShareAnIndexPerConditionTextAndCombineIntoTheSystems) {
  TestBuild build(R"("settings": {"codeVariants": true}, "workspace": {"MODE": {"value": 1, "type": "int32"}},
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "y1", "type": "Outport", "inputs": ["u"], "variant": {"condition": "MODE == 1"}},
      {"name": "y2", "type": "Outport", "inputs": ["u"], "variant": {"condition": "MODE == 2"}},
      {"name": "y3", "type": "Outport", "inputs": ["u"], "variant": {"condition": "MODE == 1"}},
      {"name": "y4", "type": "Outport", "inputs": ["u"]}])");
  const Record& outputs = build.records().child("ExternalOutputs");
  std::vector<std::string> indices;
  for (const Record* output : outputs.children("ExternalOutput"))
    indices.push_back(output->has("LocalCGVCEIdx") ? (*output)["LocalCGVCEIdx"] : "none");
  EXPECT_EQ(indices, (std::vector<std::string>{"0", "1", "0", "none"}));
  EXPECT_EQ(outputs["SystemCGVCEIdx"], "2");
  EXPECT_EQ(build.get<host::RecordRun>().info.variantConditionTexts,
            (std::vector<std::string>{"MODE == 1", "MODE == 2", "MODE == 1 || MODE == 2"}));
}

} // namespace
} // namespace test
