#include "engine/systems/ForEach.h"
#include "support/TestBuild.h"
#include "vqcg_impl/zvbcg/ZVBCGTagHelper.h"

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
}

} // namespace
} // namespace test
