#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/systems/CanonicalIO.h"
#include "engine/systems/bdCompInfo.h"
#include "ir/Printer.h"
#include "ir/Var.h"
#include "ir_context/ConnectorText.h"
#include "ir_context/VarInfo.h"
#include "ir_context/ZVBContext.h"
#include "support/TestBuild.h"
#include "vqcg_impl/zvbcg/ZVBCGSignal.h"

namespace test {
namespace {

// r has a design range and feeds b whole; c takes the last three elements of g; d is fed by a root input, ground and
// the first two elements of g; f is a reusable function whose inner gain drives its output.
constexpr std::string_view kRegionModel = R"("settings": {"derivedRanges": true}, "blocks": [
  {"name": "u", "type": "Inport", "outputs": [{"type": "double", "dims": [5]}]},
  {"name": "one", "type": "Inport"},
  {"name": "g", "type": "Gain", "inputs": ["u"], "outputs": [{"type": "double", "dims": [5]}]},
  {"name": "r", "type": "Gain", "inputs": ["u"], "outputs": [{"type": "double", "dims": [5], "min": -1, "max": 1}]},
  {"name": "split", "type": "Demux", "virtual": true, "inputs": ["g"],
   "outputs": [{"type": "double", "dims": [2]}, {"type": "double", "dims": [3]}]},
  {"name": "zero", "type": "Ground"},
  {"name": "mix", "type": "Mux", "virtual": true, "inputs": ["one", "zero", {"block": "split", "port": 0}],
   "outputs": [{"type": "double", "dims": [4]}]},
  {"name": "b", "type": "Gain", "inputs": ["r"], "outputs": [{"type": "double", "dims": [5]}]},
  {"name": "c", "type": "Gain", "inputs": [{"block": "split", "port": 1}], "outputs": [{"type": "double", "dims": [3]}]},
  {"name": "d", "type": "Gain", "inputs": ["mix"], "outputs": [{"type": "double", "dims": [4]}]},
  {"name": "f", "type": "SubSystem", "code": "reusable", "inputs": ["one"], "blocks": [
    {"name": "in", "type": "Inport"},
    {"name": "twice", "type": "Gain", "inputs": ["in"]},
    {"name": "out", "type": "Outport", "inputs": ["twice"]}]},
  {"name": "yb", "type": "Outport", "inputs": ["b"]},
  {"name": "yc", "type": "Outport", "inputs": ["c"]},
  {"name": "yd", "type": "Outport", "inputs": ["d"]},
  {"name": "yf", "type": "Outport", "inputs": ["f"]}])";

/// Each variable with how it is connected to its source; "null" for none.
std::vector<std::string> describeRegions(const TestBuild& build, const std::vector<CG::Var*>& vars) {
  std::vector<std::string> texts;
  for (const CG::Var* var : vars)
    texts.push_back(var ? ZVBCG::describeConnection(*build.model()->getZVBContext(), var) : "null");
  return texts;
}

TEST(RegionVariables, EachSourceRegionOfAnInputGetsAVariableConnectedToItsSource) {
  const TestBuild build(kRegionModel, Phase::VarGroupsMade);
  using Texts = std::vector<std::string>;
  // A whole source carries the design range of the output it comes from.
  EXPECT_EQ(describeRegions(build, ZVBCG::getBlockInputVars(build.block("b"), 0)), Texts{"b_U0_R0 = rtb_r in [-1, 1]"});
  EXPECT_EQ(describeRegions(build, ZVBCG::getBlockInputVars(build.block("c"), 0)), Texts{"c_U0_R0 = rtb_g[2, 3]"});
  // One variable per piece, numbered in piece order; a part of a source is cut out of it.
  const std::vector<CG::Var*> pieces = ZVBCG::getBlockInputVars(build.block("d"), 0);
  EXPECT_EQ(describeRegions(build, pieces), (Texts{"d_U0_R0 = one", "d_U0_R1 = ground", "d_U0_R2 = rtb_g[0, 2]"}));
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(CG::toString(pieces[2]->type()), "real_T[2]");
  EXPECT_EQ(build.model()->getZVBContext()->getZVBCGGlobalDataScope()->findByName("d_U0_R2"), pieces[2]);

  // The model variables of the same pieces: the sources themselves, and none for ground.
  EXPECT_EQ(describeRegions(build, ZVBCG::getBlockInputModelVars(build.block("d"), 0, VQCG::ExprOutputVarOpt::Allow)),
            (Texts{"one", "null", "rtb_g"}));
}

TEST(RegionVariables, AnOutputThatDrivesACanonicalOutputIsThatArgument) {
  const TestBuild build(kRegionModel, Phase::VarGroupsMade);
  const VQBlock* twice = build.block("f/twice");
  const bdCompInfo* function = gcg_BlockParentNode(twice)->getCanIOParent()->getCompInfo();
  ASSERT_NE(function->getCanonicalIO(), nullptr);
  ASSERT_EQ(function->getCanonicalIO()->outputs.size(), 1u);
  CG::Var* argument = function->getCanonicalIO()->outputs[0].var;
  ASSERT_NE(argument, nullptr);
  EXPECT_EQ(ZVBCG::getBlockOutputPortModelVar(twice, 0, VQCG::ExprOutputVarOpt::Allow), argument);
}

TEST(RegionVariables, AVariableSizeRegionReadsItsSizesFromTheSourceOutputsSizeWorkVector) {
  const TestBuild build(R"("settings": {"embeddedTarget": true}, "blocks": [
    {"name": "u", "type": "Inport", "outputs": [{"dims": [4]}]},
    {"name": "s", "type": "Gain", "inputs": ["u"], "outputs": [{"dims": [4], "variableSize": true}]},
    {"name": "t", "type": "Gain", "inputs": ["s"], "outputs": [{"dims": [4], "variableSize": true}]},
    {"name": "y", "type": "Outport", "inputs": ["t"]}])",
                        Phase::VarGroupsMade);
  const VQBlock* t = build.block("t");
  const std::vector<CG::Var*> regions = ZVBCG::getBlockInputVars(t, 0);
  ASSERT_EQ(regions.size(), 1u);
  const CG::Var* sizes = ZVBCG::getVarDimsDWorkVar(t, build.block("s"), 0);
  ASSERT_NE(sizes, nullptr);
  EXPECT_EQ(ZVBCG::getCGVarDimSizeVar(regions[0]), sizes);
}

} // namespace
} // namespace test
