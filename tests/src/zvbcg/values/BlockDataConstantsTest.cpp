#include "engine/blocks/VQBlock.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/types/DataTypeTable.h"
#include "ir/Printer.h"
#include "ir/Value.h"
#include "ir/Var.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/variables/DataConnector.h"
#include "ir_context/variables/VarInfo.h"
#include "support/TestBuild.h"
#include "vqcg_impl/zvbcg/ZVBCGTypeVQ.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

namespace test {
namespace {

/// A model with inlined parameters whose block `source`, named `name`, feeds two instances, A and B, of one reusable
/// function of the given blocks, each read by an Outport.
std::string twoReusedInstances(std::string_view source, std::string_view name, std::string_view blocks) {
  return fmt::format(R"("settings": {{"parameterTuning": "Inlined"}},
    "blocks": [{0},
      {{"name": "A", "type": "SubSystem", "code": "reusable", "inputs": ["{1}"], "blocks": {2}}},
      {{"name": "B", "type": "SubSystem", "code": "reusable", "inputs": ["{1}"], "blocks": {2}}},
      {{"name": "y", "type": "Outport", "inputs": ["A"]}}, {{"name": "z", "type": "Outport", "inputs": ["B"]}}])",
                     source, name, blocks);
}

using ZVBCG::ZVBCGTypeVQ;

TEST(BlockDataConstants, AWideGroundIsAnOutputConnectedToTheScalarGround) {
  const TestBuild build(kPassThroughBlocks, Phase::Prepared);
  const DataTypeTable* table = build.model()->getDataTypeTable();
  const ZVBCG::ZVBContext* ctx = build.model()->getZVBContext();

  CG::Var* scalar = ZVBCGTypeVQ::getGroundVar(table, 1, false, nullptr, VQ_INT16);
  ASSERT_NE(scalar, nullptr);
  EXPECT_EQ(scalar->name(), "ground");
  EXPECT_TRUE(scalar->isReadOnly());
  EXPECT_EQ(ctx->getDataConnector(scalar), nullptr);

  const VqDims dims({2, 2});
  CG::Var* wide = ZVBCGTypeVQ::getGroundVar(table, 4, false, &dims, VQ_INT16);
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(wide->name(), "grndBlkOutput");
  const auto* connector = dynamic_cast<const ZVBCG::GroundConnector*>(ctx->getDataConnector(wide));
  ASSERT_NE(connector, nullptr);
  EXPECT_EQ(connector->getSrcVar()->name(), "ground");
  EXPECT_NE(connector->getSrcVar(), scalar);

  // Only code that a virtual machine runs gives the ground its value, both parts of it for a complex one.
  EXPECT_EQ(ZVBCG::getCGVarCGValue(scalar), nullptr);
  const TestBuild vm(
      patched(fmt::format(R"({{"name": "m", {}}})", kPassThroughBlocks), R"("irContext": {"vmBasedExecution": true})"),
      Phase::Prepared);
  const DataTypeTable* vmTable = vm.model()->getDataTypeTable();
  const CG::Value* real = ZVBCG::getCGVarCGValue(ZVBCGTypeVQ::getGroundVar(vmTable, 1, false, nullptr, VQ_INT16));
  const CG::Value* complex = ZVBCG::getCGVarCGValue(ZVBCGTypeVQ::getGroundVar(vmTable, 1, true, nullptr, VQ_DOUBLE));
  ASSERT_TRUE(real && complex);
  EXPECT_EQ(CG::toString(real), "0");
  EXPECT_EQ(CG::toString(complex), "(0, 0)");
}

/// A constant outside a reused function may differ between its instances, so only one inside is known there.
TEST(BlockDataConstants, AConstantIsKnownInsideAReusedFunctionOnlyWhenItLiesInThatFunction) {
  constexpr std::string_view body = R"([{{"name": "i", "type": "Inport"}},
        {{"name": "c", "type": "Constant", "rate": "constant", "parameters": {{"Value": {{"value": 4}}}}}},
        {{"name": "add", "type": "Sum", "inputs": ["i", "c"]}},
        {{"name": "g", "type": "Gain", "rate": "constant", "inputs": ["c"]}},
        {{"name": "twice", "type": "Sum", "rate": "constant", "inputs": ["g", "g"]}},
        {{"name": "add2", "type": "Sum", "inputs": ["i", "twice"]}},
        {{"name": "o", "type": "Outport", "inputs": ["add"]}}, {{"name": "o2", "type": "Outport", "inputs": ["add2"]}}])";
  const std::string subsystem = fmt::format(body);
  const TestBuild build(
      twoReusedInstances(
          R"({"name": "k", "type": "Constant", "rate": "constant", "parameters": {"Value": {"value": 3}}})", "k",
          subsystem),
      Phase::Compiled);
  const CG::Value* inside = ZVBCGTypeVQ::getBlockInPortCGValue(build.block("A/add"), 1);
  ASSERT_NE(inside, nullptr);
  EXPECT_EQ(CG::toString(inside), "4");
  // The first input's actual source is the constant outside the function.
  EXPECT_EQ(vqeGetActSrcs(build.block("A/add"), 0).front().getBlock(), build.block("k"));
  EXPECT_EQ(ZVBCGTypeVQ::getBlockInPortCGValue(build.block("A/add"), 0), nullptr);
  // A chain of constant rate that lies in the function, reaching one block twice, passes; but only a Constant's output
  // is known.
  EXPECT_EQ(ZVBCGTypeVQ::getBlockInPortCGValue(build.block("A/add2"), 1), nullptr);
}

/// Inside a reused function the search for what feeds a constant follows the inputs of each block, also those that a
/// model gives a Constant, ten blocks deep and no further: a block with inputs eleven blocks up ends it.
TEST(BlockDataConstants, AConstantInsideAReusedFunctionIsKnownOnlyWithinTenBlocksOfWhatFeedsIt) {
  for (const int length : {10, 11}) {
    SCOPED_TRACE(length);
    std::string chain = R"({"name": "k0", "type": "Constant", "rate": "constant"})";
    for (int link = 1; link <= length; ++link)
      chain += fmt::format(R"(, {{"name": "g{}", "type": "Gain", "rate": "constant", "inputs": ["{}"]}})", link,
                           link == 1 ? "k0" : fmt::format("g{}", link - 1));
    const std::string body = fmt::format(R"([{{"name": "i", "type": "Inport"}}, {},
        {{"name": "c", "type": "Constant", "rate": "constant", "inputs": ["g{}"], "parameters": {{"Value": {{"value": 4}}}}}},
        {{"name": "add", "type": "Sum", "inputs": ["i", "c"]}}, {{"name": "o", "type": "Outport", "inputs": ["add"]}}])",
                                         chain, length);
    const TestBuild build(twoReusedInstances(R"({"name": "u", "type": "Inport"})", "u", body), Phase::Compiled);
    const CG::Value* value = ZVBCGTypeVQ::getBlockInPortCGValue(build.block("A/add"), 1);
    if (length == 10) {
      ASSERT_NE(value, nullptr);
      EXPECT_EQ(CG::toString(value), "4");
    } else {
      EXPECT_EQ(value, nullptr);
    }
  }
}

/// A PLC compares its constants by value, so two Constants of the same elements give equal inputs; other code compares
/// them by the memory they read.
TEST(BlockDataConstants, TwoEqualConstantsAreOneValueOnlyToAPLC) {
  for (const bool plc : {false, true}) {
    SCOPED_TRACE(plc);
    const TestBuild build(fmt::format(R"("settings": {{"parameterTuning": "Inlined"}}, "irContext": {{"plc": {}}},
      "blocks": [{{"name": "k1", "type": "Constant", "rate": "constant", "outputs": [{{"dims": [2]}}],
                   "parameters": {{"Value": {{"value": [1, 2], "dims": [2]}}}}}},
        {{"name": "k2", "type": "Constant", "rate": "constant", "outputs": [{{"dims": [2]}}],
          "parameters": {{"Value": {{"value": [1, 2], "dims": [2]}}}}}},
        {{"name": "g1", "type": "Gain", "inputs": ["k1"], "outputs": [{{"dims": [2]}}]}},
        {{"name": "g2", "type": "Gain", "inputs": ["k2"], "outputs": [{{"dims": [2]}}]}},
        {{"name": "y1", "type": "Outport", "inputs": ["g1"]}}, {{"name": "y2", "type": "Outport", "inputs": ["g2"]}}])",
                                      plc),
                          Phase::Prepared);
    const CG::Value* first = ZVBCGTypeVQ::getBlockInPortCGValue(build.block("g1"), 0);
    const CG::Value* second = ZVBCGTypeVQ::getBlockInPortCGValue(build.block("g2"), 0);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(CG::toString(first), "[1, 2]");
    EXPECT_EQ(CG::Value::equalsValue(first, second), plc);
  }
}

TEST(BlockDataConstants, AnInputHasAValueOnlyFromAConstantOfABuiltInType) {
  const TestBuild build(R"("settings": {"parameterTuning": "Inlined"},
    "types": [{"name": "Mode", "kind": "Enum", "literals": [{"name": "Low", "value": 0}, {"name": "High", "value": 1}]}],
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "k", "type": "Constant", "rate": "constant", "parameters": {"Value": {"value": 3}}},
      {"name": "m", "type": "Constant", "rate": "constant", "outputs": [{"type": "Mode"}],
       "parameters": {"Value": {"value": 1, "type": "Mode"}}},
      {"name": "m0", "type": "Constant", "rate": "constant", "outputs": [{"type": "Mode"}],
       "parameters": {"Value": {"value": 1, "type": "Mode", "dialogParameters": []}}},
      {"name": "plain", "type": "Gain", "inputs": ["k"]},
      {"name": "fed", "type": "Gain", "inputs": ["u"]},
      {"name": "w", "type": "Inport"},
      {"name": "free", "type": "Gain", "inputs": ["w"]},
      {"name": "mode", "type": "Gain", "inputs": ["m"], "outputs": [{"type": "Mode"}]},
      {"name": "k2", "type": "Constant", "rate": "constant", "parameters": {"Value": {"value": 5}}},
      {"name": "cat", "type": "Concatenate", "memoryLayout": true, "inputs": ["k2", "u"], "outputs": [{"dims": [2]}]},
      {"name": "laid", "type": "Gain", "inputs": ["k2"]},
      {"name": "A", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [
        {"name": "i", "type": "Inport"},
        {"name": "c", "type": "Constant", "rate": "constant", "parameters": {"Value": {"value": 4}}},
        {"name": "g", "type": "Gain", "rate": "constant", "inputs": ["c"]},
        {"name": "add", "type": "Sum", "inputs": ["i", "g"]},
        {"name": "o", "type": "Outport", "inputs": ["add"]}]},
      {"name": "y1", "type": "Outport", "inputs": ["plain"]},
      {"name": "y3", "type": "Outport", "inputs": ["fed"]}, {"name": "y4", "type": "Outport", "inputs": ["mode"]},
      {"name": "y8", "type": "Outport", "inputs": ["free"]},
      {"name": "y5", "type": "Outport", "inputs": ["A"]}, {"name": "y6", "type": "Outport", "inputs": ["cat"]},
      {"name": "y7", "type": "Outport", "inputs": ["laid"]}, {"name": "y9", "type": "Outport", "inputs": ["m0"]}])",
                        Phase::Prepared);
  const auto text = [&](std::string_view block, int port) {
    const CG::Value* value = ZVBCGTypeVQ::getBlockInPortCGValue(build.block(block), port);
    return value ? CG::toString(value) : std::string("none");
  };
  EXPECT_EQ(text("plain", 0), "3");
  // A source of no constant rate (u is laid out in the concatenation, w is not), an enumeration, a port the block does
  // not have.
  EXPECT_EQ(text("fed", 0), "none");
  EXPECT_EQ(text("free", 0), "none");
  EXPECT_EQ(text("mode", 0), "none");
  // The enumerated parameter of the constant is its literal, from the evaluated dialog value behind it.
  const CG::Value* literal = ZVBCGTypeVQ::getBlockParamValue(build.block("m"), 0);
  ASSERT_NE(literal, nullptr);
  EXPECT_EQ(CG::toString(literal), "High");
  // Without a dialog value behind it, the literal is the one that the run-time value holds.
  const CG::Value* computed = ZVBCGTypeVQ::getBlockParamValue(build.block("m0"), 0);
  ASSERT_NE(computed, nullptr);
  EXPECT_EQ(CG::toString(computed), "High");
  EXPECT_EQ(text("fed", 1), "none");
  // A constant whose memory is that of a concatenation it feeds is no constant of its own.
  EXPECT_EQ(text("laid", 0), "none");
  const VqeActSrcs laidSources = vqeGetActSrcs(build.block("laid"), 0);
  ASSERT_EQ(laidSources.size(), 1u);
  EXPECT_EQ(ZVBCGTypeVQ::getInputCGValueFromOneOfActSrcs(build.block("laid"), &laidSources.front()), nullptr);

  // Inside a reused function the chain that feeds the input lies in the function, but only a Constant has a value.
  EXPECT_EQ(text("A/add", 1), "none");
}

TEST(BlockDataConstants, AGroundedInputHoldsTheGroundOfItsTypeInEachPartOfAComplexNumber) {
  const TestBuild build(R"("blocks": [{"name": "zr", "type": "Ground", "outputs": [{"type": "int8"}]},
      {"name": "zc", "type": "Ground", "outputs": [{"type": "double", "complex": true}]},
      {"name": "a", "type": "Gain", "inputs": ["zr"], "outputs": [{"type": "int8"}]},
      {"name": "b", "type": "Gain", "inputs": ["zc"], "outputs": [{"type": "double", "complex": true}]},
      {"name": "ya", "type": "Outport", "inputs": ["a"]}, {"name": "yb", "type": "Outport", "inputs": ["b"]}])",
                        Phase::Prepared);
  const auto text = [](const CG::Value* value) { return value ? CG::toString(value) : std::string("none"); };
  EXPECT_EQ(text(ZVBCGTypeVQ::getBlockInPortCGValue(build.block("a"), 0)), "0");
  EXPECT_EQ(text(ZVBCGTypeVQ::getBlockInPortCGValue(build.block("b"), 0)), "(0, 0)");
  const VqeActSrcs sources = vqeGetActSrcs(build.block("b"), 0);
  ASSERT_EQ(sources.size(), 1u);
  EXPECT_EQ(text(ZVBCGTypeVQ::getInputCGValueFromOneOfActSrcs(build.block("b"), &sources.front())), "(0, 0)");
}

} // namespace
} // namespace test
