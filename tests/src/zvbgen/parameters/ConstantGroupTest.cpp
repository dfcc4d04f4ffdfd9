/*
 * Builds one model in which a constant's output is summed and then delayed, and checks that
 * isMemberOfConstantVargroup accepts the variable of that output but not those of the delay's
 * state.
 */
#include "cgmodel/CGModel.h"
#include "support/TestBuild.h"
#include "vqcg_impl/parameters/ParameterTable.h"

namespace test {
namespace {

// A constant's output lives in the constant block I/O structure; the delay's state does not.
constexpr std::string_view kOutputs = R"(
  "settings": {"parameterTuning": "Inlined"},
  "blocks": [
    {"name": "c", "type": "Constant", "rate": "constant", "parameters": {"Value": {"value": 3}}},
    {"name": "u", "type": "Inport"},
    {"name": "sum", "type": "Sum", "inputs": ["u", "c"]},
    {"name": "z", "type": "UnitDelay", "inputs": ["sum"],
     "dworks": [{"name": "DSTATE", "type": "double", "width": 1, "state": true}]},
    {"name": "y", "type": "Outport", "inputs": ["z"]}])";

TEST(ConstantGroup, HoldsTheOutputsOfConstantBlocks) {
  const TestBuild build(kOutputs);
  const VQCG::CGModel& model = *build.model()->getCGModel();
  const auto& constants = model.getRecords(VQCG::RecordTable::ConstantBlockOutput);
  const auto& states = model.getRecords(VQCG::RecordTable::DWork);
  // Both tables must have records first: front() needs one, and the loop over the states would
  // otherwise pass without checking anything.
  ASSERT_FALSE(constants.empty());
  ASSERT_FALSE(states.empty());
  EXPECT_TRUE(VarProperties::isMemberOfConstantVargroup(constants.front()->getFlatVar(), build.model()));
  for (const auto& record : states)
    EXPECT_FALSE(VarProperties::isMemberOfConstantVargroup(record->getFlatVar(), build.model()));
  // A null variable may be asked about and counts as no member.
  EXPECT_FALSE(VarProperties::isMemberOfConstantVargroup(nullptr, build.model()));
}

} // namespace
} // namespace test
