#include "support/TestBuild.h"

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

} // namespace
} // namespace test
