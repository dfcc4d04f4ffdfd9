#include "ir/Printer.h"
#include "support/TestBuild.h"
#include "vqcg_impl/zvbcg/ZVBCGTypeVQ.h"

namespace test {
namespace {

using ZVBCG::IS_FLAT;
using ZVBCG::KeepAllDims;
using ZVBCG::ZVBCGTypeVQ;

constexpr std::string_view kPorts = R"("blocks": [
  {"name": "grid", "type": "Inport", "outputs": [{"dims": [2, 3]}]},
  {"name": "row", "type": "Inport", "outputs": [{"type": "int8", "dims": [1, 4]}]},
  {"name": "wave", "type": "Inport", "outputs": [{"type": "single", "dims": [3], "complex": true}]},
  {"name": "scale", "type": "Gain", "inputs": ["grid"], "outputs": [{"dims": [2, 3]}]},
  {"name": "y1", "type": "Outport", "inputs": ["scale"]},
  {"name": "y2", "type": "Outport", "inputs": ["row"]},
  {"name": "y3", "type": "Outport", "inputs": ["wave"]}])";

TEST(BlockDataTypes, KeepTheShapeOfASignalUnlessFlatOrSingletonDimensionsAreAskedFor) {
  const TestBuild build(kPorts, Phase::Prepared);
  const auto output = [&](std::string_view block, IS_FLAT flat, KeepAllDims keep = KeepAllDims::No) {
    return CG::toString(ZVBCGTypeVQ::getBlockOutputType(build.block(block), 0, flat, -1, keep));
  };
  EXPECT_EQ(output("grid", IS_FLAT::No), "real_T[2][3]");
  EXPECT_EQ(output("grid", IS_FLAT::Yes), "real_T[6]");
  EXPECT_EQ(output("row", IS_FLAT::No), "int8_T[4]");
  EXPECT_EQ(output("row", IS_FLAT::No, KeepAllDims::Yes), "int8_T[1][4]");
  EXPECT_EQ(output("wave", IS_FLAT::No), "complex<real32_T>[3]");
  // An input has the type of the output that feeds it.
  EXPECT_EQ(CG::toString(ZVBCGTypeVQ::getBlockInputType(build.block("scale"), 0, IS_FLAT::No)),
            output("grid", IS_FLAT::No));
}

} // namespace
} // namespace test
