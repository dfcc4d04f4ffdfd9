// What the host fills in as the engine does: the records of zero crossings, the records of Opaque blocks, and the
// options of the IR context.
#include "cgmodel/CGModel.h"
#include "ir_context/ZVBContext.h"
#include "support/TestBuild.h"
#include "vqcg_impl/blocks/OpaqueBlk.h"
#include "vqcg_impl/writer/RunData.h"

#include <limits>

namespace test {
namespace {

// An integrator and a template block that watches three signals, on a variable-step solver, so that the crossings
// have non-sampled records too.
constexpr std::string_view kCrossings = R"(
  "tasking": {"variableStep": true},
  "blocks": [
    {"name": "u", "type": "Inport", "outputs": [{"type": "double", "dims": [3]}]},
    {"name": "a", "type": "Integrator", "inputs": ["u"], "continuousStates": 3,
     "outputs": [{"type": "double", "dims": [3]}]},
    {"name": "s", "type": "Opaque", "inputs": ["a"], "outputs": [{"type": "double", "dims": [3]}],
     "template": {"file": "switch", "functions": ["Output"]},
     "continuousStates": 2,
     "zeroCrossings": [{"name": "lo"}, {"name": "mid", "width": 4}, {"name": "hi", "needsEvent": false}]},
    {"name": "y", "type": "Outport", "inputs": ["s"]}])";

TEST(ZeroCrossingRecords, EachRecordOfABlockIsFiledUnderItsIndex) {
  const TestBuild build(kCrossings);
  const VQCG::CGModel& model = *build.model()->getCGModel();
  const VQCG::BlockRecordIndices& indices = model.getBlockToCGModelIndexMap().find(build.block("s"));
  EXPECT_THAT(indices.zeroCrossingEvents, testing::ElementsAre(0, 1, 2));
  EXPECT_THAT(indices.nonSampledZeroCrossings, testing::ElementsAre(0, 1, 2));
  for (const int index : indices.zeroCrossingEvents) {
    const VQCG::DataInterfaceRecord* record = model.getRecord(VQCG::RecordTable::ZeroCrossingEvent, index);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->getBlock(), build.block("s"));
    EXPECT_EQ(record->getZVBFileIndex(), index);
  }
  EXPECT_NE(model.getRecord(VQCG::RecordTable::NonSampledZeroCrossing, 1), nullptr);
  EXPECT_TRUE(model.getBlockToCGModelIndexMap().find(build.block("a")).zeroCrossingEvents.empty());
}

TEST(OpaqueRecords, HoldThePlacesOfTheBlocksSolverData) {
  const TestBuild build(kCrossings);
  const VQBlock* block = build.block("s");
  ASSERT_EQ(OpaqueBlk::GetNumContStates(block), 1);
  EXPECT_EQ(OpaqueBlk::GetContStateRecIdx(block, 0), block->getCompContStateIdx());
  EXPECT_EQ(OpaqueBlk::GetContStateWidth(block, 0), 2);
  // Its record of states follows the integrator's.
  EXPECT_EQ(CStateRecIdx(block), 1);
  EXPECT_EQ(CStateRecIdx(build.block("a")), 0);

  ASSERT_EQ(OpaqueBlk::GetNumZCEs(block), 3);
  ASSERT_EQ(OpaqueBlk::GetNumNSZCs(block), 3);
  ASSERT_EQ(OpaqueBlk::GetNumBlkZcRecs(block), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(OpaqueBlk::GetZCERecIdx(block, i), i);
    EXPECT_EQ(OpaqueBlk::GetNSZCRecIdx(block, i), i);
    EXPECT_EQ(OpaqueBlk::GetBlkZcRecIdx(block, i), i);
  }
  EXPECT_EQ(OpaqueBlk::GetZCEWidth(block, 1), 4);
  EXPECT_EQ(OpaqueBlk::GetNSZCWidth(block, 2), 1);
  EXPECT_THAT(static_cast<const OpaqueBlk*>(block)->getSortedRateList(), testing::ElementsAre(block->getBlockRate()));
}

/// The options come from the model's settings through the library's rules; the model file has the last word.
TEST(IRContextOptions, FollowTheModelsSettings) {
  struct Case {
    const char* model;
    bool inlinesParameters;
    bool inlinesSignals;
    bool comments;
    int depthLimit;
  };
  const Case kCases[] = {
      // Without block reduction parameters are always macros, and invariant signals never inlined.
      {R"("settings": {"inlineInvariantSignals": true, "blockReduction": false})", true, false, true, 128},
      {R"("settings": {"inlinedParametersAsMacros": false, "inlineInvariantSignals": true})", false, true, true, 128},
      // Range analysis turns both around, whatever the settings say.
      {R"("settings": {"rangeAnalysis": true, "inlinedParametersAsMacros": true, "generateComments": false})", false,
       true, false, 128},
      {R"("irContext": {"expressionDepthLimit": 5})", false, false, true, 5},
  };
  for (const Case& c : kCases) {
    const TestBuild build(std::string(c.model) + R"(, "blocks": [{"name": "u", "type": "Inport"}])", Phase::Prepared);
    const ZVBCG::ZVBContext& ctx = *build.model()->getZVBContext();
    EXPECT_EQ(ctx.inlinesParamsAsMacros(), c.inlinesParameters) << c.model;
    EXPECT_EQ(ctx.inlinesInvariantSignals(), c.inlinesSignals) << c.model;
    EXPECT_EQ(ctx.generatesComments(), c.comments) << c.model;
    EXPECT_EQ(ctx.expressionDepthLimit(), c.depthLimit) << c.model;
  }
}

} // namespace
} // namespace test
