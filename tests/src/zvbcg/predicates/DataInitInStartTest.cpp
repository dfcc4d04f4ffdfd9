#include "engine/blocks/vqGraph.h"
#include "engine/systems/ForEach.h"
#include "support/TestBuild.h"
#include "vqcg_impl/zvbcg/ZVBCGTagHelper.h"

#include <algorithm>

namespace test {
namespace {

TEST(DataInitInStart, OnlyBlocksInsideAForEachSubsystemInitialiseTheirDataInTheStartFunction) {
  const TestBuild build(example("foreach"), Phase::Compiled);
  EXPECT_TRUE(VQCG::ZVBCGTagHelper::DataInitInStart(build.block("per wheel/previous")));
  EXPECT_FALSE(VQCG::ZVBCGTagHelper::DataInitInStart(build.block("wheel speeds")));
  // The iterator of the For Each subsystem is no block whose data is initialised there.
  const VQBlock* iterator = VQImplicitIterSSUtil::getIteratorBlock(build.subsystem("per wheel"));
  ASSERT_NE(iterator, nullptr);
  EXPECT_FALSE(VQCG::ZVBCGTagHelper::DataInitInStart(iterator));
  // Nor is the block that collects the results of each iteration into the subsystem's output.
  const vqGraph* graph = build.subsystem("per wheel")->get_subsystem_graph();
  const auto assignment = std::ranges::find(graph->blocks(), VQ_FOR_EACH_ASSIGNMENT_BLOCK, &VQBlock::getBlockType);
  ASSERT_NE(assignment, graph->blocks().end());
  EXPECT_FALSE(VQCG::ZVBCGTagHelper::DataInitInStart(*assignment));
}

} // namespace
} // namespace test
