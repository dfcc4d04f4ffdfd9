#include "support/TestBuild.h"

namespace test {
namespace {

/// The descriptions of lookup tables among the parameters of the descriptor.
std::vector<nlohmann::json> tablesOf(const nlohmann::json& descriptor) {
  std::vector<nlohmann::json> tables;
  for (const nlohmann::json& parameter : descriptor.at("parameters"))
    if (parameter.at("kind") == "LookupTableDataInterface")
      tables.push_back(parameter);
  return tables;
}

TEST(LookupTableBlock, AppendsItsTableAfterTheParametersOfTheModel) {
  TestBuild build(example("lookup"));
  const nlohmann::json descriptor = build.descriptor();
  const std::vector<nlohmann::json> tables = tablesOf(descriptor);
  // One per block, each with one axis per dimension, and after the four parameters that the blocks read.
  ASSERT_EQ(tables.size(), 2U);
  EXPECT_EQ(descriptor.at("parameters").size(), 6U);
  EXPECT_EQ(descriptor.at("parameters").back().at("kind"), "LookupTableDataInterface");
  for (const nlohmann::json& table : tables) {
    ASSERT_EQ(table.at("breakpoints").size(), 1U) << table;
    // A root Inport feeds the axis and a root Outport takes the output: both are described.
    EXPECT_TRUE(table.at("breakpoints")[0].contains("operatingPoint")) << table;
    EXPECT_TRUE(table.contains("output")) << table;
  }
}

} // namespace
} // namespace test
