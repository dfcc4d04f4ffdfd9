#include "records/DataRefTable.h"
#include "support/TestBuild.h"
#include "vqcg_impl/writer/DataReferences.h"

namespace test {
namespace {

TEST(ParameterValues, EnumeratedValuesCarryTheIndicesOfTheirLiterals) {
  TestBuild build(R"("types": [{"name": "Mode", "kind": "Enum", "defaultLiteral": "High",
      "literals": [{"name": "Low", "value": 5}, {"name": "High", "value": 7}]}],
    "workspace": {"M": {"value": [7, 5], "type": "Mode", "dims": [2], "storageClass": "ExportedGlobal"}},
    "blocks": [
      {"name": "c", "type": "Constant", "outputs": [{"type": "Mode", "dims": [2]}],
       "parameters": {"Value": {"value": [5, 7], "type": "Mode", "dims": [2]}}},
      {"name": "w", "type": "Constant", "outputs": [{"type": "Mode", "dims": [2]}],
       "parameters": {"Value": {"variable": "M"}}},
      {"name": "y", "type": "Outport", "inputs": ["c"]}, {"name": "z", "type": "Outport", "inputs": ["w"]}])");
  const auto parameterOf = [&](std::string_view block) -> const Record& {
    return build.records().find("Block", "Name", block).child("Parameter");
  };
  EXPECT_EQ(parameterOf("<Root>/c")["Value"], "[5, 7]");
  EXPECT_EQ(parameterOf("<Root>/c")["OrdinalValue"], "[0, 1]");
  EXPECT_EQ(parameterOf("<Root>/w")["OrdinalValue"], "[1, 0]");
}

TEST(ParameterValues, OfEachIterationOfAForEachSubsystemReferToTheirOwnData) {
  TestBuild build(R"("settings": {"dataReferenceMinSize": 1}, "recordFile": {"writeDataRefs": true},
    "blocks": [{"name": "u", "type": "Inport", "outputs": [{"dims": [4]}]},
      {"name": "each", "type": "SubSystem", "code": "reusable", "inputs": ["u"],
       "forEach": {"iterations": 4, "partitionedInputs": [0]}, "outputs": [{"dims": [4]}], "blocks": [
         {"name": "x", "type": "Inport"},
         {"name": "k", "type": "Gain", "inputs": ["x"], "parameters": {"Gain": {"value": 1, "iterations": [3, 0, 5, 7]}}},
         {"name": "y", "type": "Outport", "inputs": ["k"]}]},
      {"name": "out", "type": "Outport", "inputs": ["each"]}])",
                  Phase::RecordsWritten);
  const Record& parameter = build.records().find("Block", "Name", "<S1>/k").child("Parameter");
  EXPECT_EQ(parameter.integer("NumPrmValues"), 4);
  std::vector<std::string> values;
  for (const Record* value : parameter.children("Values")) {
    const std::string& text = (*value)["Value"];
    ASSERT_TRUE(text.starts_with("VQData(")) << text;
    const int index = std::stoi(text.substr(7));
    values.push_back(zvbgenDataRefWriteRealPart(
        ZVBGenDataRefTableUtils::zvbgenDataRefGet(build.model()->dataRefTable.get(), index), 0));
  }
  EXPECT_THAT(values, testing::ElementsAre("3.0", "0.0", "5.0", "7.0"));
}

} // namespace
} // namespace test
