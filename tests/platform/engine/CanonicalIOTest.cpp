// The searches among the canonical inputs and outputs of a system, through the memory of memory-layout blocks.
#include "engine/systems/CanonicalIO.h"

#include "engine/blocks/SubsystemBlock.h"
#include "engine/systems/CallGraph.h"
#include "support/TestBuild.h"

namespace test {
namespace {

// The reusable r scales its two inputs into one concatenation, which leaves it; kc stays inside.
constexpr std::string_view kConcatenation = R"("blocks": [
    {"name": "u", "type": "Inport", "outputs": [{"dims": [2]}]},
    {"name": "v", "type": "Inport", "outputs": [{"dims": [3]}]},
    {"name": "r", "type": "SubSystem", "code": "reusable", "inputs": ["u", "v"], "outputs": [{"dims": [5]}],
     "blocks": [
      {"name": "a", "type": "Inport", "outputs": [{"dims": [2]}]},
      {"name": "b", "type": "Inport", "outputs": [{"dims": [3]}]},
      {"name": "ka", "type": "Gain", "inputs": ["a"], "outputs": [{"dims": [2]}]},
      {"name": "kb", "type": "Gain", "inputs": ["b"], "outputs": [{"dims": [3]}]},
      {"name": "kc", "type": "Gain", "inputs": ["a"], "outputs": [{"dims": [2]}]},
      {"name": "t", "type": "Terminator", "inputs": ["kc"], "outputs": []},
      {"name": "cat", "type": "Concatenate", "memoryLayout": true, "inputs": ["ka", "kb"], "outputs": [{"dims": [5]}]},
      {"name": "o", "type": "Outport", "inputs": ["cat"]}]},
    {"name": "y", "type": "Outport", "inputs": ["r"]}])";

TEST(CanonicalIO, OutputsAreFoundThroughTheMemoryTheyAreWrittenTo) {
  const TestBuild build(kConcatenation, Phase::Compiled);
  const bdCompInfo* r = build.subsystem("r")->GetSubsystemCompInfo();
  const compCanonicalIO& io = *r->getCanonicalIO();
  ASSERT_EQ(io.getNumCanonicalOutputPorts(), 1);
  EXPECT_EQ(io.outputs[0].port, build.block("r/cat")->getOutputPort(0));

  // kb's output is the part of the concatenation after ka's two elements.
  const std::optional<ZVB::CanOutputRegion> second = ZVB::findCanOutput(build.block("r/kb")->getOutputPort(0), r);
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(second->index, 0);
  EXPECT_EQ(second->start, 2);
  EXPECT_EQ(second->length, 3);
  // A part of it lies further on by as much.
  const std::optional<ZVB::CanOutputRegion> part =
      ZVB::findCanOutput(VqeActSrc(build.block("r/kb")->getOutputPort(0), /*start=*/1, /*length=*/2), r);
  ASSERT_TRUE(part.has_value());
  EXPECT_EQ(part->start, 3);
  EXPECT_EQ(part->length, 2);

  EXPECT_TRUE(ZVB::isCanonicalOutput(build.block("r/ka"), 0));
  EXPECT_FALSE(ZVB::isCanonicalOutput(build.block("r/kc"), 0));
  EXPECT_FALSE(ZVB::findCanOutput(build.block("r/kc")->getOutputPort(0), r).has_value());
}

TEST(CanonicalIO, AnInputCoversEveryPartOfTheSourceThatItTakes) {
  const TestBuild build(kConcatenation, Phase::Compiled);
  const bdCompInfo* r = build.subsystem("r")->GetSubsystemCompInfo();
  vqPort* u = build.block("u")->getOutputPort(0);
  vqPort* v = build.block("v")->getOutputPort(0);
  ASSERT_EQ(r->getCanonicalIO()->getNumCanonicalInputs(), 2);
  EXPECT_EQ(vqcomp::findCanInput(VqeActSrc(u), r), 0);
  EXPECT_EQ(vqcomp::findCanInput(VqeActSrc(v), r), 1);
  EXPECT_EQ(vqcomp::findCanInput(VqeActSrc(v, /*start=*/1, /*length=*/2), r), 1);
  EXPECT_EQ(vqcomp::findCanInput(VqeActSrc(u), build.compiled()->getRootCompInfo()), -1);
  EXPECT_EQ(r->getCanonicalIO()->getSubsystemPortIdxForSrc(1), 1);
}

} // namespace
} // namespace test
