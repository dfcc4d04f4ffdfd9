#include "ir/Ctx.h"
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

// A gain of three singles, and a delay whose state of 2 by 3 is stored as one vector of 6.
constexpr std::string_view kParametersAndStates = R"("blocks": [
  {"name": "u", "type": "Inport", "outputs": [{"dims": [3]}]},
  {"name": "k", "type": "Gain", "inputs": ["u"], "outputs": [{"dims": [3]}],
   "parameters": {"Gain": {"value": [1, 2, 3], "type": "single", "dims": [3]}}},
  {"name": "z", "type": "UnitDelay", "inputs": ["k"], "outputs": [{"dims": [3]}],
   "dworks": [{"name": "DSTATE", "width": 6, "dims": [2, 3], "storedDims": [6], "state": true}]},
  {"name": "y", "type": "Outport", "inputs": ["z"]}])";

TEST(BlockDataTypes, OfParametersAndOfWorkVectorsAsTheyAreStored) {
  const TestBuild build(kParametersAndStates, Phase::Prepared);
  const VQBlock* gain = build.block("k");
  EXPECT_EQ(CG::toString(ZVBCGTypeVQ::getDialogParamType(gain, 0)), "real32_T[3]");
  EXPECT_EQ(CG::toString(ZVBCGTypeVQ::getBlockParamType(gain, 0, IS_FLAT::No, KeepAllDims::No)), "real32_T[3]");
  const VQBlock* delay = build.block("z");
  EXPECT_EQ(CG::toString(ZVBCGTypeVQ::getBlockDWorkType(delay, 0, IS_FLAT::No)), "real_T[2][3]");
  EXPECT_EQ(CG::toString(ZVBCGTypeVQ::getBlockDWorkStoredType(delay, 0)), "real_T[6]");
}

/// Another library's IR context gets types of the model's table built in it, by width or by dimensions.
TEST(ForeignContextTypes, AreBuiltFromTheModelsTypesInTheCallersContext) {
  const TestBuild build(kPassThroughBlocks, Phase::Compiled);
  const VQTypeSys::DataTypeTable* table = build.model()->getDataTypeTable();
  CG::Ctx foreign;
  const CG::Type* byWidth =
      createCGTypeFromVQDataTypeAndWidthForCGJN(table, &foreign, VQ_SINGLE, 3, false, true, nullptr);
  ASSERT_NE(byWidth, nullptr);
  EXPECT_EQ(CG::toString(byWidth), "real32_T[3]");
  const CG::Type* byDims = createCGTypeFromVQTypeAndDimsInfoForCGJN(table, &foreign, VQ_DOUBLE, VqDims({2, 3}), false,
                                                                    false, false, nullptr);
  ASSERT_NE(byDims, nullptr);
  EXPECT_EQ(CG::toString(byDims), "real_T[2][3]");
}

} // namespace
} // namespace test
