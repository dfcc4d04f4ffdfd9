#include "engine/diagram/VQCompBD.h"
#include "engine/systems/ForEach.h"
#include "engine/systems/bdCompInfo.h"
#include "ir/Fcn.h"
#include "ir/Printer.h"
#include "ir/Var.h"
#include "ir_context/ZVBContext.h"
#include "support/TestBuild.h"

#include <fmt/format.h>

namespace test {
namespace {

// Three iterations, each taking one row of a 3x2 gain.
/// What the code computes for parameter K of the For Each subsystem at `path`: the whole value and its slice, each
/// empty where the code computes none, and the type of the slice.
struct Computations {
  std::string whole;
  std::string slice;
  std::string sliceType;
};

Computations computationsOfK(const TestBuild& build, std::string_view path) {
  const ForEachInfo::Partition& partition =
      VQImplicitIterSSUtil::getForEachInfo(build.subsystem(path)).parameters.at("K");
  const auto& functions = build.model()->getZVBContext()->getBlkPrmVarToFcnTable();
  const auto code = [&](const auto* var) { return functions.contains(var) ? CG::toString(functions.at(var)) : ""; };
  return {code(partition.wholeVar), code(partition.sliceVar), CG::toString(partition.sliceVar->type())};
}

constexpr std::string_view kRowPerIteration = R"("blocks": [
    {"name": "u", "type": "Inport", "outputs": [{"dims": [3]}]},
    {"name": "rows", "type": "SubSystem", "code": "function", "inputs": ["u"], "outputs": [{"dims": [6]}],
     "forEach": {"iterations": 3, "partitionedInputs": [0], "parameters": {"K": {"dimension": 0, "step": 1}}},
     "parameters": {"K": {"value": [[1, 2], [3, 4], [5, 6]], "expression": "1 + 1"}},
     "blocks": [
       {"name": "x", "type": "Inport"},
       {"name": "last", "type": "UnitDelay", "inputs": ["x"], "dworks": [{"name": "DSTATE", "state": true}]},
       {"name": "scaled", "type": "Gain", "inputs": ["last"], "outputs": [{"dims": [2]}],
        "parameters": {"Gain": {"variable": "K", "value": [1, 2]}}},
       {"name": "y", "type": "Outport", "inputs": ["scaled"]}]},
    {"name": "out", "type": "Outport", "inputs": ["rows"]}])";

TEST(ForEachMaskParameters, APartitionedParameterHasAWholeAndASliceVariable) {
  const TestBuild build(kRowPerIteration, Phase::Compiled);
  const ForEachInfo::Partition& partition =
      VQImplicitIterSSUtil::getForEachInfo(build.subsystem("rows")).parameters.at("K");
  ASSERT_NE(partition.wholeVar, nullptr);
  ASSERT_NE(partition.sliceVar, nullptr);
  EXPECT_EQ(partition.wholeVar->name(), "group_K");
  EXPECT_EQ(partition.sliceVar->name(), "K");
  EXPECT_EQ(CG::toString(partition.wholeVar->type()), "real_T[3][2]");
  EXPECT_EQ(CG::toString(partition.sliceVar->type()), "real_T[2]");
}

TEST(ForEachMaskParameters, TheSliceIsTheRowOfTheIteration) {
  const TestBuild build(kRowPerIteration, Phase::VarGroupsMade);
  const ForEachInfo::Partition& partition =
      VQImplicitIterSSUtil::getForEachInfo(build.subsystem("rows")).parameters.at("K");
  const auto& functions = build.model()->getZVBContext()->getBlkPrmVarToFcnTable();
  const auto slice = functions.find(partition.sliceVar);
  ASSERT_NE(slice, functions.end());
  EXPECT_EQ(slice->second->name(), "prmidxing");
  const std::string body = CG::toString(slice->second);
  // The row of the iteration, and all of its columns.
  EXPECT_THAT(body, testing::HasSubstr("group_K[ForEach_itr, 0 .. 1]"));
}

TEST(ForEachMaskParameters, TheIterationsOfTheCoreFollowItsFirstCopyInTheStructure) {
  const TestBuild build(kRowPerIteration, Phase::Compiled);
  const bdCompInfo* core = VQImplicitIterSSUtil::GetHiddenCoreSS(build.subsystem("rows"))->GetSubsystemCompInfo();
  EXPECT_EQ(core->getDWorkByteRange().size, 8u);
  // One copy for the layout, and one for each iteration.
  EXPECT_EQ(build.compiled()->getRootCompInfo()->getDWorkByteRange().size, 32u);
}

/// A For Each subsystem with the partitioned mask parameter K, read by the gain inside.
std::string forEachOf(std::string_view forEach, std::string_view value, std::string_view expression = "1 + 1") {
  return fmt::format(R"("workspace": {{"W": {{"value": 1}}}}, "blocks": [
    {{"name": "u", "type": "Inport", "outputs": [{{"dims": [3]}}]}},
    {{"name": "each", "type": "SubSystem", "code": "function", "inputs": ["u"], "outputs": [{{"dims": [6]}}],
     "forEach": {{"partitionedInputs": [0], {}}}, "parameters": {{"K": {{"value": {}, "expression": "{}"}}}},
     "blocks": [
       {{"name": "x", "type": "Inport"}},
       {{"name": "scaled", "type": "Gain", "inputs": ["x"], "outputs": [{{"dims": [2]}}],
        "parameters": {{"Gain": {{"variable": "K", "value": [1, 2]}}}}}},
       {{"name": "y", "type": "Outport", "inputs": ["scaled"]}}]}},
    {{"name": "out", "type": "Outport", "inputs": ["each"]}}])",
                     forEach, value, expression);
}

TEST(ForEachMaskParameters, EachIterationTakesItsSliceOfTheValue) {
  constexpr std::string_view kRow = "[[1, 2, 3, 4, 5, 6]]";
  const struct {
    std::string forEach;
    std::string value;
    std::string sliceType;
    std::string slice;
  } cases[] = {
      // Columns 2i and 2i + 1 of the one row.
      {R"("iterations": 3, "parameters": {"K": {"dimension": 1, "step": 2}})", std::string(kRow), "real_T[2]",
       "group_K[(0 .. 1) + (ForEach_itr * 2)]"},
      // The count of iterations is an argument of the code: each takes one element, or the column of its turn.
      {R"("iterations": 6, "reusesLoopBound": true, "slicesByLoopBound": true,
          "parameters": {"K": {"dimension": 1, "step": 1}})",
       std::string(kRow), "real_T", "group_K[ForEach_itr]"},
      {R"("iterations": 3, "reusesLoopBound": true, "slicesByLoopBound": true,
          "parameters": {"K": {"dimension": 1, "step": 1}})",
       "[[1, 2, 3], [4, 5, 6]]", "real_T[2]", "group_K[(0 .. 1) + (ForEach_itr * 2)]"},
      // A three-dimensional value: each dimension has an index, and the slice drops its extents of 1.
      {R"("iterations": 3, "parameters": {"K": {"dimension": 0, "step": 1}})",
       R"([1, 2, 3, 4, 5, 6], "dims": [3, 2, 1])", "real_T[2]", "group_K[ForEach_itr, 0 .. 1, 0]"},
      // A scalar is its own slice.
      {R"("iterations": 1, "parameters": {"K": {"dimension": 1, "step": 1}})", "5", "real_T", "= group_K;"},
      // No such dimension: every iteration sees all of it.
      {R"("iterations": 3, "parameters": {"K": {"dimension": 2, "step": 1}})", std::string(kRow), "real_T[6]",
       "group_K[0 .. 5]"},
  };
  for (const auto& [forEach, value, sliceType, slice] : cases) {
    const TestBuild build(forEachOf(forEach, value), Phase::VarGroupsMade);
    const Computations computed = computationsOfK(build, "each");
    EXPECT_EQ(computed.sliceType, sliceType) << forEach;
    EXPECT_FALSE(computed.whole.empty()) << forEach;
    EXPECT_THAT(computed.slice, testing::HasSubstr(slice)) << forEach;
  }

  // An expression that reads a variable that the code has no parameter for is computed where the workspace is; one
  // that reads a tunable parameter of the model reads the parameter's variable in the code.
  const std::string reading =
      forEachOf(R"("iterations": 3, "parameters": {"K": {"dimension": 1, "step": 2}})", kRow, "W");
  for (const auto& [tuning, isComputed] : {std::pair("Inlined", false), std::pair("AllTunable", true)}) {
    const TestBuild workspace(fmt::format(R"("settings": {{"parameterTuning": "{}"}}, {})", tuning, reading),
                              Phase::VarGroupsMade);
    const Computations computed = computationsOfK(workspace, "each");
    EXPECT_EQ(!computed.whole.empty(), isComputed) << tuning;
    EXPECT_EQ(!computed.slice.empty(), isComputed) << tuning;
    if (isComputed)
      EXPECT_THAT(computed.whole, testing::HasSubstr("= W;"));
  }

  // Nor has the code a variable for the parameter of an enclosing mask that is no argument of a function; that of a
  // reusable function is its argument, from which the value is computed.
  for (const auto& [code, isComputed] : {std::pair("virtual", false), std::pair("reusable", true)}) {
    const TestBuild masked(fmt::format(R"("blocks": [
      {{"name": "u", "type": "Inport", "outputs": [{{"dims": [3]}}]}},
      {{"name": "outer", "type": "SubSystem", "code": "{}", "inputs": ["u"], "outputs": [{{"dims": [6]}}],
       "parameters": {{"A": {{"value": [[1, 2, 3, 4, 5, 6]]}}}},
       "blocks": [
         {{"name": "in", "type": "Inport", "outputs": [{{"dims": [3]}}]}},
         {{"name": "each", "type": "SubSystem", "code": "function", "inputs": ["in"], "outputs": [{{"dims": [6]}}],
          "forEach": {{"partitionedInputs": [0], "iterations": 3, "parameters": {{"K": {{"dimension": 1, "step": 2}}}}}},
          "parameters": {{"K": {{"value": [[1, 2, 3, 4, 5, 6]], "expression": "A"}}}},
          "blocks": [
            {{"name": "x", "type": "Inport"}},
            {{"name": "scaled", "type": "Gain", "inputs": ["x"], "outputs": [{{"dims": [2]}}],
             "parameters": {{"Gain": {{"variable": "K", "value": [1, 2]}}}}}},
            {{"name": "y", "type": "Outport", "inputs": ["scaled"]}}]}},
         {{"name": "out", "type": "Outport", "inputs": ["each"]}}]}},
      {{"name": "out", "type": "Outport", "inputs": ["outer"]}}])",
                                       code),
                           Phase::VarGroupsMade);
    const Computations computed = computationsOfK(masked, "outer/each");
    EXPECT_EQ(!computed.whole.empty(), isComputed) << code;
    EXPECT_EQ(!computed.slice.empty(), isComputed) << code;
    if (isComputed) {
      EXPECT_THAT(computed.whole, testing::HasSubstr("= rtp_A;"));
      EXPECT_THAT(computed.slice, testing::HasSubstr("group_K[(0 .. 1) + (ForEach_itr * 2)]"));
    }
  }
}

TEST(ForEachMaskParameters, AnExpressionComputesEveryNumberThatItsParserTakes) {
  // Below the least normal double, and so out of the range of a conversion that asks for one.
  const TestBuild build(forEachOf(R"("iterations": 3, "parameters": {"K": {"dimension": 1, "step": 2}})",
                                  "[[1, 2, 3, 4, 5, 6]]", "2 * 1e-310"),
                        Phase::VarGroupsMade);
  const ForEachInfo::Partition& partition =
      VQImplicitIterSSUtil::getForEachInfo(build.subsystem("each")).parameters.at("K");
  const auto& functions = build.model()->getZVBContext()->getBlkPrmVarToFcnTable();
  ASSERT_TRUE(functions.contains(partition.wholeVar));
  EXPECT_THAT(CG::toString(functions.at(partition.wholeVar)), testing::HasSubstr("1e-310"));
}

TEST(ForEachMaskParameters, AValueOfSymbolicSizeIsIndexedByItsSymbols) {
  std::string model = forEachOf(R"("iterations": 3, "parameters": {"K": {"dimension": 0, "step": 1}})",
                                R"([[1, 2], [3, 4], [5, 6]], "symbolicDims": ["3", "S"])");
  model = R"("settings": {"symbolicDimensions": true}, "dimensionSymbols": {"S": 2}, )" + model;
  const TestBuild build(model, Phase::VarGroupsMade);
  const ForEachInfo::Partition& partition =
      VQImplicitIterSSUtil::getForEachInfo(build.subsystem("each")).parameters.at("K");
  EXPECT_EQ(CG::toString(partition.wholeVar->type()), "real_T[3][S]");
  const auto& functions = build.model()->getZVBContext()->getBlkPrmVarToFcnTable();
  ASSERT_TRUE(functions.contains(partition.sliceVar));
  // The row of the iteration, and all S of its columns.
  EXPECT_THAT(CG::toString(functions.at(partition.sliceVar)), testing::HasSubstr("group_K[ForEach_itr, 0 .. (S - 1)]"));
}

TEST(ForEachMaskParameters, AReusableFunctionSlicesTheValueThatItIsPassed) {
  std::string model =
      forEachOf(R"("iterations": 3, "parameters": {"K": {"dimension": 1, "step": 2}})", "[[1, 2, 3, 4, 5, 6]]");
  model.replace(model.find(R"("code": "function")"), 18, R"("code": "reusable")");
  const TestBuild build(model, Phase::VarGroupsMade);
  const ForEachInfo::Partition& partition =
      VQImplicitIterSSUtil::getForEachInfo(build.subsystem("each")).parameters.at("K");
  const auto& functions = build.model()->getZVBContext()->getBlkPrmVarToFcnTable();
  ASSERT_TRUE(functions.contains(partition.sliceVar));
  // The function's parameter argument, not the whole value of the model.
  const std::string slice = CG::toString(functions.at(partition.sliceVar));
  EXPECT_THAT(slice, testing::HasSubstr("rtp_K[(0 .. 1) + (ForEach_itr * 2)]"));
  EXPECT_THAT(slice, testing::Not(testing::HasSubstr("group_K")));
}

TEST(ForEachMaskParameters, TheIterationsMustCoverThePartitionedDimension) {
  const std::string slicedByCount = R"("iterations": 3, "reusesLoopBound": true, "slicesByLoopBound": true,
      "parameters": {"K": {"dimension": 1, "step": 1}})";
  EXPECT_THAT(loadErrorOf(forEachOf(slicedByCount, "[[1, 2, 3, 4, 5, 6], [1, 2, 3, 4, 5, 6]]")),
              testing::HasSubstr("\"K\" has 6 elements along dimension 1, not 3 iterations of 1"));
}

TEST(ForEachMaskParameters, ASliceFollowsTheLayoutAndTheCountThatTheModelAsksFor) {
  const struct {
    std::string features;
    std::string forEach;
    std::string value;
    std::string slice;
  } cases[] = {
      // Row by row, the columns of one iteration lie a row's length apart.
      {R"("ForEachRowMajorIndexing": 1)",
       R"("iterations": 3, "reusesLoopBound": true, "slicesByLoopBound": true,
          "parameters": {"K": {"dimension": 1, "step": 1}})",
       "[[1, 2, 3], [4, 5, 6]]", R"(group_K\[ForEach_itr \+ \(.+ \* \(0 \.\. 1\)\)\])"},
      // One iteration takes all of it, unless the count is given and the model asks for that count.
      {"", R"("iterations": 1, "parameters": {"K": {"dimension": 1, "step": 2}})", "[[1, 2]]",
       R"(reshape<real_T\[2\]>\(group_K\))"},
      {R"("ForEachSubsystemSpecifyNumIters": 1)",
       R"("iterations": 1, "isCountSpecified": true, "parameters": {"K": {"dimension": 1, "step": 2}})", "[[1, 2]]",
       R"(group_K\[\(0 \.\. 1\) \+ \(ForEach_itr \* 2\)\])"},
  };
  for (const auto& [features, forEach, value, slice] : cases) {
    const TestBuild build(R"("features": {)" + features + "}, " + forEachOf(forEach, value), Phase::VarGroupsMade);
    const ForEachInfo::Partition& partition =
        VQImplicitIterSSUtil::getForEachInfo(build.subsystem("each")).parameters.at("K");
    const auto& functions = build.model()->getZVBContext()->getBlkPrmVarToFcnTable();
    ASSERT_TRUE(functions.contains(partition.sliceVar)) << forEach;
    EXPECT_THAT(CG::toString(functions.at(partition.sliceVar)), testing::ContainsRegex(slice)) << forEach;
  }
}

} // namespace
} // namespace test
