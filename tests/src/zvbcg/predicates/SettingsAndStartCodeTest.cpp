#include "support/TestBuild.h"
#include "vqcg_impl/zvbcg/ZVBCGTest.h"

#include <fmt/format.h>

namespace test {
namespace {

TEST(SettingsPredicates, TheRealTimeModelIsNeededByTargetNameReferenceOrAPositiveSetting) {
  const std::vector<std::pair<std::string_view, bool>> cases = {
      {R"("systemTargetFile": "nbr_target.pgt", "generationSettings": {"GenRTModel": "0"})", true},
      {R"("generationSettings": {"GenRTModel": "0"})", false},
      {R"("generationSettings": {"GenRTModel": "2"})", true},
      {R"("generationSettings": {"GenRTModel": ""})", false},
      {"", false}};
  for (const auto& [settings, needed] : cases) {
    const TestBuild build(fmt::format(R"("settings": {{{}}}, "blocks": [{{"name": "u", "type": "Inport"}}])", settings),
                          Phase::Loaded);
    EXPECT_EQ(ZVBCGTest::needRTModel(build.model()), needed) << settings;
  }
  const TestBuild build(
      R"("settings": {"generationSettings": {"PreCodeGenExecCompliant": "1", "RetainObsoletedZVBFileRecords": "0"}},
         "blocks": [{"name": "u", "type": "Inport"}])",
      Phase::Loaded);
  EXPECT_TRUE(ZVBCGTest::preCodeGenPGTExecEnabled(build.model()));
  EXPECT_FALSE(ZVBCGTest::retainObsoletedZVBFileRecords(build.model()));
}

TEST(StartCodePredicates, AConstantRateBlockWithoutOutputsRunsInStartAndGroundRunsFirst) {
  const TestBuild build(R"("blocks": [
    {"name": "zero", "type": "Ground"},
    {"name": "g", "type": "Gain", "inputs": ["zero"]},
    {"name": "sink", "type": "Terminator", "rate": "constant", "inputs": ["zero"], "outputs": []},
    {"name": "y", "type": "Outport", "inputs": ["g"]}])",
                        Phase::Prepared);
  EXPECT_TRUE(ZVBCGTest::needsToRunInStart(build.block("sink")));
  EXPECT_FALSE(ZVBCGTest::needsToRunInStart(build.block("g")));
  EXPECT_EQ(ZVBCGTest::vqcgGetRelativeExecutionOrder(build.block("zero"), 0, build.block("g"), 0), 1);
}

} // namespace
} // namespace test
