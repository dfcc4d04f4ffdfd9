#include "support/TestBuild.h"
#include "vqcg_impl/zvbcg/ClassInterface.h"
#include "vqcg_impl/zvbcg/ZVBCGTest.h"

namespace test {
namespace {

TEST(ArchitectureQueries, AClassModelForcedToTheDefaultObjectAnswersWithoutAClassSpecification) {
  TestBuild build(example("cppclass", R"("settings": {"defaultArchitecture": true})"), Phase::Compiled);
  const VQCompBD* cbd = build.compiled();
  // The object is not the class interface, so the output questions fall through to the plain answers; on the way the
  // context asks whether the class takes its I/O as arguments, which is reported and denied.
  EXPECT_FALSE(ZVBCGTest::getRootOutputReturnedByValue(cbd, 0));
  EXPECT_FALSE(ZVBCGTest::isRootOutputFcnFPCConfigured(cbd));
  EXPECT_EQ(ZVBCG::getBaseStepFcnName(cbd), "");
  EXPECT_FALSE(ZVBCG::usesCppClassIOArgumentInterface(cbd));
  EXPECT_THAT(
      build.expectAssertions(),
      testing::AllOf(testing::SizeIs(4), testing::Each(testing::HasSubstr("C++ class specification not found"))));
}

TEST(ArchitectureQueries, AnOutputIndexBeyondTheRootOutportsIsNotConditionallyComputed) {
  const TestBuild build(example("gain"), Phase::Compiled);
  for (const int index : {-1, 1, 7})
    EXPECT_FALSE(ZVBCGTest::getRootOutputConditionallyComputed(build.compiled(), index, /*useTopSubsystem=*/false))
        << index;
}

} // namespace
} // namespace test
