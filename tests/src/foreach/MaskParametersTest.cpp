#include "engine/diagram/VQCompBD.h"
#include "engine/systems/ForEach.h"
#include "engine/systems/bdCompInfo.h"
#include "ir/Fcn.h"
#include "ir/Printer.h"
#include "ir/Var.h"
#include "ir_context/ZVBContext.h"
#include "support/TestBuild.h"

namespace test {
namespace {

// Three iterations, each taking one row of a 3x2 gain.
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

} // namespace
} // namespace test
