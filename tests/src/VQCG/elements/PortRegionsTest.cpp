/*
 * Checks the regions that describe which part of which signal a port of a block reads or hands on.
 * Models are built up to the Described phase, and GraphicalBlock_Impl::find then gives the wrapper
 * whose ports hold the regions. The tests cover whole and partial signals, root outputs, selected
 * bus elements and Ground blocks behind a subsystem's output. Regions are read through pointers
 * and references into the build, so the build has to stay alive while they are inspected.
 */
#include "cgmodel/CGModel.h"
#include "support/TestBuild.h"
#include "vqcg_impl/elements/GraphicalBlock_Impl.h"

#include <fmt/format.h>

namespace test {
namespace {

// Virtual Demux blocks hand parts of a 2-by-3 and of a 1-by-8 signal on.
constexpr std::string_view kParts = R"("blocks": [
  {"name": "u", "type": "Inport", "outputs": [{"dims": [2, 3]}]},
  {"name": "v", "type": "Inport", "outputs": [{"dims": [1, 8]}]},
  {"name": "whole", "type": "Gain", "inputs": ["u"], "outputs": [{"dims": [2, 3]}]},
  {"name": "cut", "type": "Demux", "virtual": true, "inputs": ["u"], "outputs": [{"dims": [3]}, {"dims": [3]}]},
  {"name": "column", "type": "Gain", "inputs": ["cut"], "outputs": [{"dims": [3]}]},
  {"name": "halves", "type": "Demux", "virtual": true, "inputs": ["v"], "outputs": [{"dims": [4]}, {"dims": [4]}]},
  {"name": "row", "type": "Gain", "inputs": [{"block": "halves", "port": 1}], "outputs": [{"dims": [4]}]},
  {"name": "y", "type": "Outport", "inputs": ["whole"]},
  {"name": "z", "type": "Outport", "inputs": ["column"]},
  {"name": "w", "type": "Outport", "inputs": ["row"]}])";

/// The one region of the first input of a block, as "source offset+length dims".
std::string regionOf(const TestBuild& build, std::string_view block) {
  const VQCG::GraphicalBlock_Impl* wrapper = VQCG::GraphicalBlock_Impl::find(build.block(block));
  // The checks must run in this order, as each one makes the next access valid. A block without
  // exactly one region gives a readable text that fails the comparison instead of a bad access.
  if (!wrapper || wrapper->getDataInputPorts().empty() || wrapper->getDataInputPorts()[0]->getRegions().size() != 1)
    return "no one region";
  const VQCG::Region& region = *wrapper->getDataInputPorts()[0]->getRegions()[0];
  return fmt::format("{} {}+{} [{}]", region.getSource(), region.getOffset(), region.getLength(),
                     fmt::join(region.getDimensions(), ", "));
}

TEST(PortRegions, KeepTheShapeOfAWholeMatrixAndMakeAColumnOrARowOfAPart) {
  const TestBuild build(kParts, Phase::Described);
  // The number behind the @ equals the region's length: the whole 2-by-3 signal gives 6 elements
  // from offset 0.
  EXPECT_EQ(regionOf(build, "whole"), "[U0@6] 0+6 [2, 3]");
  // The first output of `cut` is 3 of the 6 elements. A part of a matrix no longer has its 2-by-3
  // shape and is described as a 3-by-1 column.
  EXPECT_EQ(regionOf(build, "column"), "[U0@3] 0+3 [3, 1]");
  // Port 1 of `halves` is its second output, elements 4 to 7 of `v`, hence offset 4 and length 4.
  // The source is a row, so the part stays one.
  EXPECT_EQ(regionOf(build, "row"), "[U1@4] 4+4 [1, 4]");
}

TEST(PortRegions, OfAnOutportDescribeTheRootOutputOfItsNumber) {
  const TestBuild build(kParts, Phase::Described);
  const VQCG::CGModel& model = *build.model()->getCGModel();
  // The numbers follow the order in which the Outport blocks appear in the model text. Reordering
  // them in kParts would break these pairs.
  for (const auto& [block, index] : {std::pair("y", 0), std::pair("z", 1), std::pair("w", 2)}) {
    const VQCG::GraphicalBlock_Impl* wrapper = VQCG::GraphicalBlock_Impl::find(build.block(block));
    ASSERT_NE(wrapper, nullptr) << block;
    const VQCG::DataInterfaceRecord* output = model.getRecord(VQCG::RecordTable::ExternalOutput, index);
    ASSERT_NE(output, nullptr) << block;
    // The region at the Outport's input must lead to the same data interface as the external
    // output record, so both describe one piece of data.
    EXPECT_EQ(wrapper->getDataInputPorts()[0]->getRegions().at(0)->getDataInterface(), output->getDataInterface())
        << block;
  }
}

TEST(PortRegions, OfASelectedBusElementNameItAndItsType) {
  const TestBuild build(R"("types": [{"name": "Pair", "kind": "Bus",
      "elements": [{"name": "a", "type": "double", "dims": [2]}, {"name": "b", "type": "int8"}]}],
    "blocks": [{"name": "u", "type": "Inport", "outputs": [{"type": "Pair"}]},
      {"name": "d", "type": "UnitDelay", "inputs": ["u"], "outputs": [{"type": "Pair"}]},
      {"name": "k", "type": "Gain", "inputs": [{"block": "d", "busElement": 1}]},
      {"name": "y", "type": "Outport", "inputs": ["k"]}])",
                        Phase::Described);
  const VQCG::GraphicalBlock_Impl* wrapper = VQCG::GraphicalBlock_Impl::find(build.block("k"));
  ASSERT_NE(wrapper, nullptr);
  // `busElement` 1 selects `a`, the first element of Pair, so that number counts from one, unlike
  // `port`, which counts from zero.
  const VQCG::Region& selection = *wrapper->getDataInputPorts().at(0)->getRegions().at(0);
  // The element holds two values.
  EXPECT_EQ(selection.getBusSelElIdx(), R"([".a"@2])");
  // The type's number is matched by a pattern, as the test does not depend on its value. The 2
  // behind it is the width of `a`.
  EXPECT_THAT(selection.getBusSelElCGTypeId(), testing::MatchesRegex(R"(\[[0-9]+@2\])"));
  // A region of a whole signal selects nothing.
  const VQCG::Region& whole =
      *VQCG::GraphicalBlock_Impl::find(build.block("d"))->getDataInputPorts().at(0)->getRegions().at(0);
  EXPECT_EQ(whole.getBusSelElIdx(), "");
  EXPECT_EQ(whole.getBusSelElCGTypeId(), "");
}

// In the simulation target of a referenced model, a test-pointed Ground block (one that keeps its buffer) behind a
// subsystem's output stays visible as a ground of its own type and label.
TEST(PortRegions, OfATestPointedGroundInAReferencedModelsSimulationDescribeTheGround) {
  // The outputs of `s` follow its Outports o, p and q. `zero` sets every property, `none` gives
  // little more than a synthesized reason, and `plain` lacks the test point that the other two
  // have.
  const TestBuild build(R"("settings": {"modelReferenceTarget": "Simulation"}, "blocks": [
    {"name": "s", "type": "SubSystem", "code": "function", "blocks": [
      {"name": "zero", "type": "Ground", "virtual": false,
       "outputs": [{"type": "int16", "dims": [3], "complex": true, "label": "level", "testPoint": true}]},
      {"name": "none", "type": "Ground", "virtual": false, "synthesizedReason": 3, "outputs": [{"testPoint": true}]},
      {"name": "plain", "type": "Ground", "virtual": false},
      {"name": "o", "type": "Outport", "inputs": ["zero"]}, {"name": "p", "type": "Outport", "inputs": ["none"]},
      {"name": "q", "type": "Outport", "inputs": ["plain"]}]},
    {"name": "y", "type": "Outport", "inputs": ["s"]}, {"name": "z", "type": "Outport", "inputs": [{"block": "s", "port": 1}]},
    {"name": "w", "type": "Outport", "inputs": [{"block": "s", "port": 2}]}])",
                        Phase::Described);
  const VQCG::GraphicalBlock_Impl* wrapper = VQCG::GraphicalBlock_Impl::find(build.block("s"));
  ASSERT_NE(wrapper, nullptr);
  // Stops the test here if a port is missing, because the ports are indexed without a check below.
  ASSERT_EQ(wrapper->getDataOutputPorts().size(), 3u);
  // The return type is spelled out because a lambda would otherwise deduce a plain Region and
  // return a copy.
  const auto groundOf = [&](int output) -> const VQCG::Region& {
    return *wrapper->getDataOutputPorts()[output]->getRegions().at(0);
  };
  EXPECT_EQ(groundOf(0).getGroundDataTypeIdx(), VQ_INT16);
  EXPECT_EQ(groundOf(0).getGroundLabel(), "level");
  EXPECT_TRUE(groundOf(0).getGroundIsComplex());
  // `zero` gives no synthesized reason. `none` does, which makes the same question true for output
  // 1.
  EXPECT_FALSE(groundOf(0).getGroundIsSynthesized());
  // A Ground block without a label gives none.
  EXPECT_EQ(groundOf(1).getGroundDataTypeIdx(), VQ_DOUBLE);
  EXPECT_EQ(groundOf(1).getGroundLabel(), "");
  EXPECT_FALSE(groundOf(1).getGroundIsComplex());
  EXPECT_TRUE(groundOf(1).getGroundIsSynthesized());
  // A Ground block whose output is no test point leaves the subsystem's output without a region.
  EXPECT_TRUE(wrapper->getDataOutputPorts()[2]->getRegions().empty());
}

} // namespace
} // namespace test
