#include "engine/systems/CallGraph.h"
#include "engine/systems/ForEach.h"
#include "engine/systems/bdCompInfo.h"
#include "ir/Var.h"
#include "support/TestBuild.h"
#include "vqcg_impl/zvbcg/ZVBCGEktApiAdapterImpl.h"

namespace test {
namespace {

// Three iterations, each taking one row of a 3x2 gain.
constexpr std::string_view kRowPerIteration = R"("blocks": [
    {"name": "u", "type": "Inport", "outputs": [{"dims": [3]}]},
    {"name": "rows", "type": "SubSystem", "code": "function", "inputs": ["u"], "outputs": [{"dims": [6]}],
     "forEach": {"iterations": 3, "partitionedInputs": [0], "parameters": {"K": {"dimension": 0, "step": 1}}},
     "parameters": {"K": {"value": [[1, 2], [3, 4], [5, 6]]}},
     "blocks": [
       {"name": "x", "type": "Inport"},
       {"name": "scaled", "type": "Gain", "inputs": ["x"], "outputs": [{"dims": [2]}],
        "parameters": {"Gain": {"variable": "K", "value": [1, 2]}}},
       {"name": "y", "type": "Outport", "inputs": ["scaled"]}]},
    {"name": "out", "type": "Outport", "inputs": ["rows"]}])";

TEST(EktDataNames, AMangledNameResolvesByItsKindAndAMalformedOneToNull) {
  TestBuild build(kRowPerIteration, Phase::Compiled);
  const SubsystemBlock* rows = build.subsystem("rows");
  const std::string system = std::to_string(rows->GetSubsystemCompInfo()->getSystemNumber());
  const ForEachInfo::Partition& partition = VQImplicitIterSSUtil::getForEachInfo(rows).parameters.at("K");
  const VqFcnCallMgr::VqCallGraphNode* context = gcg_SubsystemNode(rows);
  ASSERT_NE(partition.wholeVar, nullptr);
  ASSERT_NE(partition.sliceVar, nullptr);

  struct Case {
    std::string name;
    const CG::Var* var;
  };
  const Case cases[] = {
      {"xqzjvzV0S" + system, partition.wholeVar},
      {"xqzjvzP0S" + system, partition.sliceVar},
      // An unknown kind is read as a partitioned parameter, after a report.
      {"xqzjvzQ0S" + system, partition.sliceVar},
      {"plainName", nullptr},
      {"xqzjvz", nullptr},
      {"xqzjvzM", nullptr},
      {"xqzjvzMx", nullptr},
      {"xqzjvzM99999", nullptr},
      {"xqzjvzI99999", nullptr},
      {"xqzjvzV0", nullptr},
      {"xqzjvzP0S", nullptr},
      {"xqzjvzP7S" + system, nullptr},
      // The system takes no canonical parameters: reported, and null.
      {"xqzjvzC0", nullptr},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ZVBCG::ZVBCGEktApiAdapterImpl().resolve_data_name(c.name, context), c.var) << c.name;
  EXPECT_THAT(build.expectAssertions(), testing::ElementsAre(testing::HasSubstr("name[mangleLen] == 'P'"),
                                                             testing::HasSubstr("canPrm != nullptr")));
}

} // namespace
} // namespace test
