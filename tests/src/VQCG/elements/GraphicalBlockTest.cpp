#include "support/TestBuild.h"
#include "vqcg_impl/elements/GraphicalBlock_Impl.h"

namespace test {
namespace {

const VQCG::GraphicalBlock_Impl& wrapperOf(const TestBuild& build, std::string_view path) {
  const VQCG::GraphicalBlock_Impl* wrapper = VQCG::GraphicalBlock_Impl::find(build.block(path));
  if (!wrapper)
    throw std::runtime_error("no wrapper of " + std::string(path));
  return *wrapper;
}

TEST(GraphicalBlock, AnswersWithTheNamesAndTheShapeThatTheCompileGaveItsBlock) {
  const TestBuild build(R"("rates": [{"period": 0.1}, {"period": 0.2}], "blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "sub", "type": "SubSystem", "code": "function", "inputs": ["u"], "blocks": [
      {"name": "in", "type": "Inport"},
      {"name": "scale\nby two", "type": "Gain", "inputs": ["in"], "qid": 7, "description": "scales", "rate": [0, 1]},
      {"name": "out", "type": "Outport", "inputs": ["scale\nby two"]}]},
    {"name": "gone", "type": "Gain", "inputs": ["u"], "removed": true, "transformed": true,
     "transformedInto": ["into"]},
    {"name": "into", "type": "Gain", "inputs": ["u"]},
    {"name": "caller", "type": "B-Function", "inputs": ["u"], "outputs": [{"type": "fcn_call"}, {}]},
    {"name": "y", "type": "Outport", "inputs": ["sub"]},
    {"name": "z", "type": "Outport", "inputs": [{"block": "caller", "port": 1}]}])",
                        Phase::Described);
  const VQCG::GraphicalBlock_Impl& gain = wrapperOf(build, "sub/scale\nby two");
  EXPECT_EQ(gain.getSanitizedVQName(), "sub/scale by two");
  EXPECT_EQ(gain.getCompactQID(), ":7");
  EXPECT_EQ(gain.getDescription(), "scales");
  EXPECT_EQ(gain.getRLSCommentName(), "");
  EXPECT_TRUE(gain.isMultirate());
  EXPECT_FALSE(gain.isReduced());
  EXPECT_FALSE(gain.getTransformed());
  EXPECT_FALSE(gain.isInport() || gain.isOutport());
  EXPECT_EQ(gain.getNumDataOutputPorts(), 1);
  EXPECT_EQ(gain.getNumFcnCallOutputPorts(), 0);

  EXPECT_TRUE(wrapperOf(build, "u").isInport());
  EXPECT_FALSE(wrapperOf(build, "u").isMultirate());
  EXPECT_TRUE(wrapperOf(build, "y").isOutport());

  // A block that the compile transformed into others keeps its outputs; it stays reduced.
  const VQCG::GraphicalBlock_Impl& gone = wrapperOf(build, "gone");
  EXPECT_TRUE(gone.getTransformed());
  EXPECT_TRUE(gone.isReduced());
  EXPECT_EQ(gone.getNumDataOutputPorts(), 1);

  // The function-call output of a B-Function block is no data output.
  const VQCG::GraphicalBlock_Impl& caller = wrapperOf(build, "caller");
  EXPECT_EQ(caller.getNumFcnCallOutputPorts(), 1);
  EXPECT_EQ(caller.getNumDataOutputPorts(), 1);
  ASSERT_EQ(caller.getDataOutputPorts().size(), 1u);
}

} // namespace
} // namespace test
