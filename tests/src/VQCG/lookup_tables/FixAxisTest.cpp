#include "VQCG/lookup_tables/FixAxisLookupTableHelper.h"
#include "build/Steps.h"
#include "engine/parameters/vqParam.h"
#include "support/TestBuild.h"

namespace test {
namespace {

// A fixed-point type of resolution 0.25.
constexpr std::string_view kQuarters =
    R"("types": [{"name": "quarters", "kind": "Fixed", "isSigned": true, "wordLength": 16, "fractionLength": 2}])";

/// The fixed-axis description of one axis (the first by default) of a one-block lookup table.
ZVB_CORE::FixAxisMetadata describeAxis(std::string_view breakpoints, std::string_view table = "[1, 2, 3, 4]",
                                       std::string_view dialog = R"({"breakpoints": "ExplicitValues"})",
                                       int dimension = 0) {
  TestBuild build(fmt::format(R"({}, "blocks": [
    {{"name": "u", "type": "Inport"}},
    {{"name": "t", "type": "LookupND", "inputs": ["u"], "lookup": {},
     "parameters": {{"Table": {{"value": {}}}, "Breakpoints{}": {}}}}},
    {{"name": "y", "type": "Outport", "inputs": ["t"]}}])",
                              kQuarters, dialog, table, dimension + 1, breakpoints),
                  Phase::Prepared);
  host::createRecordRun(build);
  host::buildHierarchyMap(build);

  const VQBlock* block = build.block("t");
  const VQCG::FixAxisLookupTableHelper helper(block, *VQCG::GraphicalBlock_Impl::find(block));
  VQCG::Breakpoint axis;
  helper.populateFixAxisMetadata(VQCG::LookupTable(), block, helper.getBreakpointParameter(block, dimension), axis,
                                 dimension);
  EXPECT_NE(axis.fixAxisMetadata, nullptr);
  return axis.fixAxisMetadata ? *axis.fixAxisMetadata : ZVB_CORE::FixAxisMetadata();
}

TEST(FixAxis, ListsExplicitBreakpointsUnlessTheyAreEvenlySpaced) {
  struct Case {
    std::string_view breakpoints;
    double spacing;
    std::vector<double> listed;
  };
  const Case cases[] = {
      {R"({"value": [0, 0.1, 0.2, 0.3]})", 0.1, {}},
      {R"({"value": [-1, -0.5, 0, 0.5]})", 0.5, {}},
      {R"({"value": [1, 2, 3, 5]})", 0, {1, 2, 3, 5}},
      {R"({"value": [0, 10, 20, 30], "type": "int32"})", 10, {}},
      {R"({"value": [0, 10, 20, 31], "type": "int32"})", 0, {0, 10, 20, 31}},
      // Cut to 32 bits these would be 0, 1, 2.
      {R"({"value": [0, 4294967297, 4294967298, 4294967299], "type": "int64"})",
       0,
       {0, 4294967297, 4294967298, 4294967299}},
      {R"({"value": [-1, -0.5, 0, 0.5], "type": "single"})", 0.5, {}},
      {R"({"value": [0, 1, 2, 4], "type": "single"})", 0, {0, 1, 2, 4}},
      // Fixed-point values compare as stored integers.
      {R"({"value": [0.25, 0.75, 1.25, 1.75], "type": "quarters"})", 0.5, {}},
      {R"({"value": [0.25, 0.5, 1.25, 1.75], "type": "quarters"})", 0, {0.25, 0.5, 1.25, 1.75}},
  };
  for (const Case& c : cases) {
    const ZVB_CORE::FixAxisMetadata metadata = describeAxis(c.breakpoints);
    EXPECT_EQ(metadata.numPoints, 4U) << c.breakpoints;
    EXPECT_DOUBLE_EQ(metadata.spacing, c.spacing) << c.breakpoints;
    EXPECT_EQ(metadata.explicitValues.value_or(std::vector<double>()), c.listed) << c.breakpoints;
  }
}

TEST(FixAxis, GivesAPowerOfTwoSpacingAsItsExponent) {
  const ZVB_CORE::FixAxisMetadata four = describeAxis(R"({"value": [0, 4, 8, 12]})");
  EXPECT_TRUE(four.isPowerOfTwo);
  EXPECT_DOUBLE_EQ(four.spacing, 2);
  // log2 of 1 is 0, which is no exponent.
  EXPECT_FALSE(describeAxis(R"({"value": [0, 1, 2, 3]})").isPowerOfTwo);
}

TEST(FixAxis, ReadsNoMoreBreakpointsThanTheParameterHolds) {
  // A table of one row reports its length for both dimensions; the axis of extent 1 has one point.
  const ZVB_CORE::FixAxisMetadata single =
      describeAxis(R"({"value": [7]})", "[[1, 2, 3, 4, 5]]", R"({"breakpoints": "ExplicitValues", "dimensions": 2})");
  EXPECT_EQ(single.numPoints, 1U);
  EXPECT_DOUBLE_EQ(single.firstPoint, 7);
  EXPECT_DOUBLE_EQ(single.spacing, 0);

  // So does a table of one column.
  EXPECT_EQ(describeAxis(R"({"value": [0, 1, 2, 4, 8]})", "[[1], [2], [3], [4], [5]]",
                         R"({"breakpoints": "ExplicitValues", "dimensions": 2})")
                .numPoints,
            5U);
  // An axis beyond the table's dimensions, whose last extent of 1 the table leaves out, has one point.
  const ZVB_CORE::FixAxisMetadata beyond = describeAxis(R"({"value": [3, 4]})", "[[1, 2], [3, 4]]",
                                                        R"({"breakpoints": "ExplicitValues", "dimensions": 3})", 2);
  EXPECT_EQ(beyond.numPoints, 1U);
  EXPECT_DOUBLE_EQ(beyond.firstPoint, 3);

  // An empty axis has no points; the first point and the spacing that it lacks are 0.
  const ZVB_CORE::FixAxisMetadata empty = describeAxis(R"({"value": [], "dims": [0]})", "[]");
  EXPECT_EQ(empty.numPoints, 0U);
  EXPECT_DOUBLE_EQ(empty.firstPoint, 0);
  EXPECT_DOUBLE_EQ(empty.spacing, 0);
}

} // namespace
} // namespace test
