#include "engine/blocks/vqPort.h"
#include "ir/Ctx.h"
#include "ir/Printer.h"
#include "ir/Type.h"
#include "support/TestBuild.h"
#include "symbolic/SymbolicDims.h"
#include "vqcg_impl/zvbcg/ZVBCGTypeVQ.h"

#include <fmt/format.h>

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

// An output of symbolic size, where asked, and one without symbols always, take the symbolic dimensions of the first
// input that reads it whole and has any; where that input's dimensions have another shape, the output has none.
TEST(BlockDataTypes, OfAnOutputTakeTheSymbolicDimensionsOfTheInputThatReadsItWholeWhereAsked) {
  const TestBuild build(R"("settings": {"symbolicDimensions": true}, "dimensionSymbols": {"N": 5, "M": 5, "W": 6},
    "blocks": [
    {"name": "u", "type": "Inport", "outputs": [{"dims": [5], "symbolicDims": ["N"]}]},
    {"name": "v", "type": "Inport", "outputs": [{"dims": [5]}]},
    {"name": "w", "type": "Inport", "outputs": [{"dims": [2, 3]}]},
    {"name": "g", "type": "Gain", "inputs": ["u"], "outputs": [{"dims": [5], "symbolicDims": ["N"]}]},
    {"name": "h", "type": "Gain", "inputs": ["g"], "outputs": [{"dims": [5], "symbolicDims": ["N"]}]},
    {"name": "k", "type": "Gain", "inputs": ["v"], "outputs": [{"dims": [5]}]},
    {"name": "p", "type": "Gain", "inputs": ["w"], "outputs": [{"dims": [2, 3]}]},
    {"name": "y", "type": "Outport", "inputs": ["h"]},
    {"name": "z", "type": "Outport", "inputs": ["k"]},
    {"name": "q", "type": "Outport", "inputs": ["p"]}])",
                        Phase::Prepared);
  // The readers' inputs of their own symbolic size, as the engine's propagation may leave them.
  VQTypeSys::SymbolicDimsTable& symbols = *build.model()->getSymbolicDimsTable();
  const int m = *symbols.registerSymbolicDims({"M"});
  build.block("h")->getInputPort(0)->setSymbolicDimsId(m);
  build.block("k")->getInputPort(0)->setSymbolicDimsId(m);
  build.block("p")->getInputPort(0)->setSymbolicDimsId(*symbols.registerSymbolicDims({"W"}));
  const auto output = [&](std::string_view block, ZVBCG::UseDestinationDims destination) {
    return CG::toString(ZVBCGTypeVQ::getBlockOutputType(build.block(block), 0, IS_FLAT::No, -1, KeepAllDims::No,
                                                        ZVBCG::CreateSymbolicDims::Yes, destination));
  };
  EXPECT_EQ(output("g", ZVBCG::UseDestinationDims::No), "real_T[N]");
  EXPECT_EQ(output("g", ZVBCG::UseDestinationDims::Yes), "real_T[M]");
  EXPECT_EQ(output("v", ZVBCG::UseDestinationDims::No), "real_T[M]");
  EXPECT_EQ(output("w", ZVBCG::UseDestinationDims::Yes), "real_T[2][3]");
}

// A bus element of symbolic size gives the field of the bus's structure its symbols where the code uses them.
TEST(BlockDataTypes, OfABusElementBySymbolsWhereTheCodeUsesThem) {
  const auto fields = [](bool usesSymbols) {
    const TestBuild build(fmt::format(R"("settings": {{"symbolicDimensions": {}}}, "dimensionSymbols": {{"N": 4}},
      "types": [{{"name": "B", "kind": "Bus", "elements": [{{"name": "a", "dims": [4], "symbolicDims": ["N"]}},
        {{"name": "b", "type": "int8", "dims": [2]}}]}}],
      "blocks": [{{"name": "u", "type": "Inport", "outputs": [{{"type": "B"}}]}},
        {{"name": "y", "type": "Outport", "inputs": ["u"]}}])",
                                      usesSymbols),
                          Phase::Prepared);
    const CG::Type* type = ZVBCGTypeVQ::getBlockOutputType(build.block("u"), 0, IS_FLAT::No);
    const auto* structure = dynamic_cast<const CG::StructType*>(type);
    std::vector<std::string> result;
    for (int field = 0; structure && field < structure->numFields(); ++field)
      result.push_back(CG::toString(structure->fieldType(field)));
    return result;
  };
  EXPECT_THAT(fields(true), testing::ElementsAre("real_T[N]", "int8_T[2]"));
  EXPECT_THAT(fields(false), testing::ElementsAre("real_T[4]", "int8_T[2]"));

  EXPECT_THAT(loadErrorOf(R"("dimensionSymbols": {"N": 4},
    "types": [{"name": "B", "kind": "Bus", "elements": [{"name": "a", "dims": [4, 1], "symbolicDims": ["N"]}]}],
    "blocks": [{"name": "u", "type": "Inport", "outputs": [{"type": "B"}]}])"),
              testing::HasSubstr("$.types[0].elements[0].symbolicDims: expected one expression for each dimension"));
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

// A gain that reads a variable of symbolic dimensions, under the given settings and facts of the gain.
std::string symbolicGain(std::string_view settings, std::string_view gainFacts = "",
                         std::string_view parameterFacts = "") {
  return R"("settings": {)" + std::string(settings) + R"(}, "dimensionSymbols": {"A": 3},
  "workspace": {"K": {"value": [1, 2, 3], "symbolicDims": ["A"]}},
  "blocks": [{"name": "u", "type": "Inport", "outputs": [{"dims": [3]}]},
    {"name": "g", "type": "Gain", "inputs": ["u"], "outputs": [{"dims": [3]}],
     "parameters": {"Gain": {"variable": "K", "symbolicDims": ["A"])" +
         std::string(parameterFacts) + "}}" + std::string(gainFacts) + R"(},
    {"name": "y", "type": "Outport", "inputs": ["g"]}])";
}

TEST(BlockDataTypes, OfARunTimeParameterBySymbolsOnlyWhereTheCodeComputesItFromTheVariable) {
  const auto type = [](const std::string& model) {
    const TestBuild build(model, Phase::Prepared);
    return CG::toString(ZVBCGTypeVQ::getBlockParamType(build.block("g"), 0, IS_FLAT::No, KeepAllDims::No));
  };
  EXPECT_EQ(type(symbolicGain(R"("symbolicDimensions": true)")), "real_T[A]");
  // Kept in the dialog alone, or in code without symbols, the value has its numeric dimensions.
  EXPECT_EQ(type(symbolicGain(R"("symbolicDimensions": true, "parameterTuning": "DialogOnly")")), "real_T[3]");
  EXPECT_EQ(type(symbolicGain(R"("symbolicDimensions": false)")), "real_T[3]");
  // So has a value that the code cannot compute from the variable.
  EXPECT_EQ(type(symbolicGain(R"("symbolicDimensions": true)", "", R"(, "cannotBeTunable": true)")), "real_T[3]");
  // And one computed from no dialog parameter of the block, which has no symbols to give it.
  EXPECT_EQ(type(symbolicGain(R"("symbolicDimensions": true)", "", R"(, "dialogParameters": [])")), "real_T[3]");
  // A block that cannot take symbols in its parameters refuses them.
  const TestBuild refusing(symbolicGain(R"("symbolicDimensions": true)", R"(, "symbolicParameterDimensions": false)"),
                           Phase::Prepared);
  const Refusal refusal =
      refusalOf([&] { ZVBCGTypeVQ::getBlockParamType(refusing.block("g"), 0, IS_FLAT::No, KeepAllDims::No); });
  EXPECT_EQ(refusal.id, "Vequor:SymbolicDims:UnsupportedBlockWithSymbolicDimsParam");
  EXPECT_EQ(refusal.arguments, (std::vector<std::string>{"m/g", "Gain"}));
}

// Work vectors of one block that the engine describes in each way it can: without dimensions of their own (`"dims":
// []`), stored with other dimensions, stored with an unbounded dimension, of symbolic dimensions, and of dynamic
// matrix types, one of them of two dimensions.
constexpr std::string_view kWorkVectors = R"("dimensionSymbols": {"A": 2, "B": 3},
  "types": [{"name": "D", "kind": "DynamicMatrix", "contained": {"type": "double"}},
    {"name": "E", "kind": "DynamicMatrix", "contained": {"type": "double", "dims": [2, 3]}}],
  "blocks": [{"name": "u", "type": "Inport"},
    {"name": "w", "type": "UnitDelay", "inputs": ["u"], "dworks": [
      {"name": "plain", "dims": [], "width": 6},
      {"name": "stored", "dims": [], "width": 6, "storedDims": [2, 3]},
      {"name": "unbounded", "dims": [], "width": 6, "storedDims": [-1, 3]},
      {"name": "symbolic", "dims": [2, 3], "symbolicDims": ["A", "B"]},
      {"name": "dynamic", "type": "D"}, {"name": "bounded", "type": "E"}]},
    {"name": "y", "type": "Outport", "inputs": ["w"]}])";

TEST(BlockDataTypes, OfWorkVectorsByTheDimensionsThatTheyHave) {
  using ZVBCG::PreserveDimensions;
  const auto types = [](bool usesSymbols) {
    const TestBuild build(fmt::format(R"("settings": {{"symbolicDimensions": {}}}, {})", usesSymbols, kWorkVectors),
                          Phase::Prepared);
    const VQBlock* block = build.block("w");
    std::vector<std::string> result;
    for (int dwork = 0; dwork < block->getCompNumDWork(); ++dwork)
      result.push_back(fmt::format(
          "{} {} {}",
          CG::toString(ZVBCGTypeVQ::getBlockDWorkTypeHelper(block, dwork, IS_FLAT::No, PreserveDimensions::No)),
          CG::toString(ZVBCGTypeVQ::getBlockDWorkTypeHelper(block, dwork, IS_FLAT::No, PreserveDimensions::Yes)),
          CG::toString(ZVBCGTypeVQ::getBlockDWorkStoredType(block, dwork))));
    return result;
  };
  // Without dimensions of its own a work vector is flat, unless the dimensions it is stored with are kept and known;
  // its stored type has them whenever they are given. A dynamic matrix has the dimensions of its type, and grows
  // where its type gives none.
  EXPECT_THAT(types(/*usesSymbols=*/true),
              testing::ElementsAre("real_T[6] real_T[6] real_T[6]", "real_T[6] real_T[2][3] real_T[2][3]",
                                   "real_T[6] real_T[6] real_T[?][3]", "real_T[A][B] real_T[A][B] real_T[A][B]",
                                   "real_T[:?] real_T[:?] real_T[:?]", "real_T[2][3] real_T[2][3] real_T[2][3]"));
  // Symbols are only for code that uses them.
  EXPECT_EQ(types(/*usesSymbols=*/false)[3], "real_T[2][3] real_T[2][3] real_T[2][3]");
}

TEST(BlockDataTypes, OfStorageKeepTheDimensionsOnlyWhenAskedAndHoldWideFixedPointInAContainer) {
  const TestBuild build(R"("types": [{"name": "wide", "kind": "Fixed", "isSigned": true, "wordLength": 40},
      {"name": "narrow", "kind": "Fixed", "isSigned": true, "wordLength": 16, "fractionLength": 4}],
    "blocks": [{"name": "u", "type": "Inport"}, {"name": "y", "type": "Outport", "inputs": ["u"]}])",
                        Phase::Prepared);
  const VQTypeSys::DataTypeTable* table = build.model()->getDataTypeTable();
  const VqDims grid({2, 3});
  const auto storage = [&](std::string_view type, ZVBCG::PreserveDimensions preserve) {
    const DTypeId id = type == "double" ? VQ_DOUBLE : table->find(std::string(type));
    return CG::toString(ZVBCGTypeVQ::getStorageTypeFromVQType(build.model(), id, false, 6, &grid, preserve));
  };
  EXPECT_EQ(storage("double", ZVBCG::PreserveDimensions::No), "real_T[6]");
  EXPECT_EQ(storage("double", ZVBCG::PreserveDimensions::Yes), "real_T[2][3]");
  // A fixed-point number is stored as the integer that holds it; one wider than every built-in integer keeps its
  // own type.
  EXPECT_EQ(storage("narrow", ZVBCG::PreserveDimensions::No), "int16_T[6]");
  EXPECT_EQ(storage("wide", ZVBCG::PreserveDimensions::No), "wide[6]");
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

  // A type asked for in a scope of the caller's: the plain numeric ones are shared in the caller's outermost scope,
  // a structure stays in the scope asked for.
  const TestBuild structures(
      R"("types": [{"name": "P", "kind": "Struct", "elements": [{"name": "a", "type": "double"}]}],
    "blocks": [{"name": "u", "type": "Inport"}, {"name": "y", "type": "Outport", "inputs": ["u"]}])",
      Phase::Compiled);
  CG::Ctx caller;
  CG::Scope* local = caller.globalScope()->createChild("local");
  const VQTypeSys::DataTypeTable* types = structures.model()->getDataTypeTable();
  const CG::Type* number = createCGTypeFromVQDataTypeAndWidthForCGJN(types, &caller, VQ_INT16, 1, false, true, local);
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(number->scope(), caller.globalScope());
  const CG::Type* structure =
      createCGTypeFromVQDataTypeAndWidthForCGJN(types, &caller, types->find("P"), 1, false, true, local);
  ASSERT_NE(structure, nullptr);
  EXPECT_EQ(structure->scope(), local);

  // Where the context resolves aliases, an alias is built as the type that it stands for.
  for (const auto& [resolves, name] : {std::pair{false, "Speed"}, std::pair{true, "real_T"}}) {
    const TestBuild aliases(fmt::format(R"("irContext": {{"resolveAliasTypes": {}}},
      "types": [{{"name": "Speed", "kind": "Alias", "base": "double"}}], {})",
                                        resolves, kPassThroughBlocks),
                            Phase::Compiled);
    CG::Ctx other;
    const CG::Type* speed = createCGTypeFromVQDataTypeAndWidthForCGJN(
        aliases.model()->getDataTypeTable(), &other, aliases.model()->getDataTypeTable()->find("Speed"), 1, false, true,
        nullptr);
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(CG::toString(speed), name) << resolves;
  }
}

} // namespace
} // namespace test
