#include "engine/blocks/vqPort.h"
#include "engine/diagram/VQContext.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/systems/CanonicalIO.h"
#include "engine/systems/bdCompInfo.h"
#include "ir/Printer.h"
#include "ir/Type.h"
#include "ir/Var.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/blocks/ZVBBlock.h"
#include "ir_context/var_groups/VarContainer.h"
#include "ir_context/variables/ConnectorText.h"
#include "ir_context/variables/DataConnector.h"
#include "ir_context/variables/VarInfo.h"
#include "support/BareContext.h"
#include "support/TestBuild.h"
#include "symbolic/SymbolicDims.h"
#include "vqcg_impl/records/CommonFields.h"
#include "vqcg_impl/writer/RunData.h"
#include "vqcg_impl/zvbcg/ZVBCGIndex.h"
#include "vqcg_impl/zvbcg/ZVBCGSignal.h"
#include "vqcg_impl/zvbcg/ZVBCGTypeVQ.h"

#include <fmt/format.h>

namespace test {
namespace {

// g feeds a whole, a slice (c) and, with a root input and ground, the three-piece input of d; r has a design range;
// f reads all of u and then one.
constexpr std::string_view kModel = R"("settings": {"derivedRanges": true}, "blocks": [
  {"name": "u", "type": "Inport", "outputs": [{"type": "double", "dims": [5]}]},
  {"name": "one", "type": "Inport"},
  {"name": "g", "type": "Gain", "inputs": ["u"], "outputs": [{"type": "double", "dims": [5]}]},
  {"name": "r", "type": "Gain", "inputs": ["u"], "outputs": [{"type": "double", "dims": [5], "min": -1, "max": 1}]},
  {"name": "split", "type": "Demux", "virtual": true, "inputs": ["g"],
   "outputs": [{"type": "double", "dims": [2]}, {"type": "double", "dims": [3]}]},
  {"name": "zero", "type": "Ground"},
  {"name": "mix", "type": "Mux", "virtual": true, "inputs": ["one", "zero", {"block": "split", "port": 0}],
   "outputs": [{"type": "double", "dims": [4]}]},
  {"name": "a", "type": "Gain", "inputs": ["g"], "outputs": [{"type": "double", "dims": [5]}]},
  {"name": "b", "type": "Gain", "inputs": ["r"], "outputs": [{"type": "double", "dims": [5]}]},
  {"name": "c", "type": "Gain", "inputs": [{"block": "split", "port": 1}], "outputs": [{"type": "double", "dims": [3]}]},
  {"name": "d", "type": "Gain", "inputs": ["mix"], "outputs": [{"type": "double", "dims": [4]}]},
  {"name": "e", "type": "Gain", "inputs": ["zero"]},
  {"name": "join", "type": "Mux", "virtual": true, "inputs": ["u", "one"], "outputs": [{"type": "double", "dims": [6]}]},
  {"name": "f", "type": "Gain", "inputs": ["join"], "outputs": [{"type": "double", "dims": [6]}]},
  {"name": "ya", "type": "Outport", "inputs": ["a"]},
  {"name": "yb", "type": "Outport", "inputs": ["b"]},
  {"name": "yc", "type": "Outport", "inputs": ["c"]},
  {"name": "yd", "type": "Outport", "inputs": ["d"]},
  {"name": "ye", "type": "Outport", "inputs": ["e"]},
  {"name": "yf", "type": "Outport", "inputs": ["f"]}])";

std::string nameOf(const CG::Var* var) {
  return var ? std::string(var->name()) : "null";
}

/// The variable of the block's input and how its connector assembles it.
std::string describeInput(const TestBuild& build, std::string_view block) {
  const CG::Var* var = ZVBCG::getBlockInputPortVar(build.block(block), 0);
  if (!var)
    return "null";
  const ZVBCG::DataConnector* connector = build.model()->getZVBContext()->getDataConnector(var);
  if (!connector)
    return nameOf(var);

  using Kind = ZVBCG::DataConnector::Kind;
  std::string text = fmt::format("{} =", var->name());
  switch (connector->getKind()) {
  case Kind::Whole: text += fmt::format(" {}", nameOf(connector->getSrcVar())); break;
  case Kind::Output: {
    const auto& part = static_cast<const ZVBCG::OutputConnector&>(*connector);
    text += fmt::format(" {}[{} +{}]", nameOf(part.getSrcVar()), part.start, part.width);
    break;
  }
  case Kind::SymbolicOutput: {
    const auto& part = static_cast<const ZVBCG::SymbolicOutputConnector&>(*connector);
    text += fmt::format(" {}[{} +{} ..{}]", nameOf(part.getSrcVar()), part.start.toString(), part.width.toString(),
                        part.last.toString());
    break;
  }
  case Kind::Input:
    for (const auto& element : static_cast<const ZVBCG::InputConnector&>(*connector).elements)
      text += fmt::format(" {}[{} +{}]", nameOf(element.source), element.offset, element.size.toString());
    break;
  default: text += " ?";
  }
  return text + fmt::format(", {} ranges", connector->getRanges().size());
}

TEST(InputVariables, AnInputReadsItsSourceOrAVariableJoinedToItsSources) {
  const TestBuild build(kModel, Phase::VarGroupsMade);
  // Same type and no design range: the source's own variable, with nothing made for the input.
  EXPECT_EQ(describeInput(build, "a"), "rtb_g");
  EXPECT_EQ(build.model()->getZVBContext()->getZVBCGGlobalDataScope()->findByName("a_U0"), nullptr);
  // A design range needs a variable of the input's own that carries it.
  EXPECT_EQ(describeInput(build, "b"), "b_U0 = rtb_r, 1 ranges");
  EXPECT_EQ(describeInput(build, "c"), "c_U0 = rtb_g[2 +3], 0 ranges");
  // The pieces in their order: a scalar, ground, and the first two elements of g.
  EXPECT_EQ(describeInput(build, "d"), "d_U0 = one[0 +1] ground[0 +1] rtb_g[0 +2], 0 ranges");
  // A whole wide source counts all of its elements.
  EXPECT_EQ(describeInput(build, "f"), "f_U0 = u[0 +5] one[0 +1], 0 ranges");
  // Ground of the input's type is read as it stands, and it holds its constant.
  EXPECT_EQ(describeInput(build, "e"), "ground");
  const CG::Var* ground = ZVBCG::getBlockInputPortVar(build.block("e"), 0);
  ASSERT_NE(ground->constant(), nullptr);
  EXPECT_EQ(CG::toString(ground), "readonly real_T ground = 0 {GROUND_VAR 0 0, value 0}");
}

TEST(InputVariables, AStateIsReadFromTheStatesVariableAndAGroundArgumentFromTheGroundVariable) {
  const TestBuild build(R"("blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "d", "type": "UnitDelay", "inputs": ["u"], "outputs": [{}, {"kind": "State"}],
     "dworks": [{"name": "DSTATE", "usage": "DState"}]},
    {"name": "k", "type": "Gain", "inputs": [{"block": "d", "port": 1}]},
    {"name": "x", "type": "Integrator", "inputs": ["u"], "continuousStates": 1, "outputs": [{}, {"kind": "State"}]},
    {"name": "j", "type": "Gain", "inputs": [{"block": "x", "port": 1}]},
    {"name": "zero", "type": "Ground"},
    {"name": "wide", "type": "Ground", "outputs": [{"dims": [3]}]},
    {"name": "w", "type": "Gain", "inputs": ["wide"], "outputs": [{"dims": [3]}]},
    {"name": "n", "type": "Gain", "inputs": [{"block": "zero", "complex": null}]},
    {"name": "f", "type": "SubSystem", "code": "reusable", "inputs": ["zero"], "blocks": [
      {"name": "in", "type": "Inport"}, {"name": "twice", "type": "Gain", "inputs": ["in"]},
      {"name": "out", "type": "Outport", "inputs": ["twice"]}]},
    {"name": "yd", "type": "Outport", "inputs": ["d"]}, {"name": "yk", "type": "Outport", "inputs": ["k"]},
    {"name": "yx", "type": "Outport", "inputs": ["x"]}, {"name": "yj", "type": "Outport", "inputs": ["j"]},
    {"name": "yf", "type": "Outport", "inputs": ["f"]}, {"name": "yw", "type": "Outport", "inputs": ["w"]}])",
                        Phase::VarGroupsMade);
  // The state port of a discrete block is its state's work vector; that of a continuous one its continuous state.
  EXPECT_EQ(ZVBCG::getBlockInputPortVar(build.block("k"), 0), ZVBUtil::GetBlockDWorkCGVar(build.block("d"), 0));
  const ZVBCG::ZVBCGVarContainer* states = build.model()->getZVBContext()->getCStateCGVars();
  ASSERT_NE(states, nullptr);
  EXPECT_EQ(ZVBCG::getBlockInputPortVar(build.block("j"), 0),
            states->getCGVar(static_cast<unsigned>(build.block("x")->getCompContStateIdx())));
  // A function's input fed by ground is passed the ground variable of the Ground's own type.
  const std::vector<CG::Var*> arguments = ZVBCG::getSubsystemCanonicalInputVars(build.block("f"), false);
  ASSERT_EQ(arguments.size(), 1u);
  EXPECT_EQ(nameOf(arguments[0]), "ground");
  // A wide ground of the input's type is read through the variable that its connector spreads the ground over.
  EXPECT_EQ(nameOf(ZVBCG::getBlockInputPortVar(build.block("w"), 0)), "grndBlkOutput");
  // An input whose complexity the engine did not settle has no IR type, and so no variable.
  EXPECT_EQ(ZVBCG::getBlockInputPortVar(build.block("n"), 0), nullptr);
}

TEST(InputVariables, ASelectedBusElementIsReadThroughAVariableConnectedToItsPathInTheBus) {
  const TestBuild build(R"("types": [{"name": "Pair", "kind": "Bus",
      "elements": [{"name": "a", "type": "double", "dims": [2]}, {"name": "b", "type": "int8"}]}],
    "blocks": [{"name": "u", "type": "Inport", "outputs": [{"type": "Pair"}]},
      {"name": "d", "type": "UnitDelay", "inputs": ["u"], "outputs": [{"type": "Pair"}]},
      {"name": "k", "type": "Gain", "inputs": [{"block": "d", "busElement": 1}],
       "outputs": [{"type": "double", "dims": [2]}]},
      {"name": "y", "type": "Outport", "inputs": ["k"]}])",
                        Phase::VarGroupsMade);
  const ZVBCG::ZVBContext& context = *build.model()->getZVBContext();
  // The element is the whole of what the input reads, so the input's connector takes all of it.
  const CG::Var* input = ZVBCG::getBlockInputPortVar(build.block("k"), 0);
  ASSERT_NE(input, nullptr);
  const ZVBCG::DataConnector* connector = context.getDataConnector(input);
  ASSERT_NE(connector, nullptr);
  EXPECT_EQ(connector->getKind(), ZVBCG::DataConnector::Kind::Whole);
  const CG::Var* element = connector->getSrcVar();
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(CG::toString(element->type()), "real_T[2]");
  EXPECT_EQ(ZVBCG::describeConnection(context, element), "rtb_d.a");
}

// A bus that its virtual source holds in no storage reads as ground: an element of it is the ground of the element's
// type, which a piece reads as it stands, and a whole reader of a wide element reads a ground of the element's width.
TEST(InputVariables, AnElementOfABusWithoutStorageIsTheGroundOfTheElement) {
  const TestBuild build(R"("types": [{"name": "Pair", "kind": "Bus",
      "elements": [{"name": "a", "type": "double", "dims": [2]}, {"name": "b", "type": "int8"}]}],
    "blocks": [{"name": "u", "type": "Inport", "outputs": [{"type": "int8"}]},
      {"name": "z", "type": "Constant", "virtual": true, "outputs": [{"type": "Pair"}]},
      {"name": "mix", "type": "Mux", "virtual": true, "inputs": [{"block": "z", "busElement": 2}, "u"],
       "outputs": [{"type": "int8", "dims": [2]}]},
      {"name": "d", "type": "Gain", "inputs": ["mix"], "outputs": [{"type": "int8", "dims": [2]}]},
      {"name": "h", "type": "Gain", "inputs": [{"block": "z", "busElement": 1}],
       "outputs": [{"type": "double", "dims": [2]}]},
      {"name": "y", "type": "Outport", "inputs": ["h"]}, {"name": "x", "type": "Outport", "inputs": ["d"]}])",
                        Phase::VarGroupsMade);
  const ZVBCG::ZVBContext& context = *build.model()->getZVBContext();
  EXPECT_EQ(describeInput(build, "d"), "d_U0 = ground[0 +1] u[0 +1], 0 ranges");
  const CG::Var* pieces = ZVBCG::getBlockInputPortVar(build.block("d"), 0);
  ASSERT_NE(pieces, nullptr);
  const auto& elements = static_cast<const ZVBCG::InputConnector&>(*context.getDataConnector(pieces)).elements;
  ASSERT_EQ(elements.size(), 2u);
  EXPECT_EQ(CG::toString(elements[0].source->type()), "int8_T");

  const CG::Var* wide = ZVBCG::getBlockInputPortVar(build.block("h"), 0);
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(CG::toString(wide->type()), "real_T[2]");
  const ZVBCG::DataConnector* spread = context.getDataConnector(wide);
  ASSERT_NE(spread, nullptr);
  EXPECT_EQ(spread->getKind(), ZVBCG::DataConnector::Kind::Ground);
  EXPECT_EQ(CG::toString(spread->getSrcVar()->type()), "real_T");
}

TEST(InputVariables, ACodeConstantThatFeedsAnInputIsFoldedIntoItsVariableOnlyWhenTheContextFoldsConstantInputs) {
  constexpr std::string_view kConstant = R"("settings": {"parameterTuning": "Inlined"}, "blocks": [
    {"name": "c", "type": "Constant", "rate": "constant", "outputs": [{"type": "int16", "dims": [2]}],
     "parameters": {"Value": {"value": [3, 5], "type": "int16", "dims": [2]}}},
    {"name": "k", "type": "Gain", "inputs": ["c"], "outputs": [{"type": "int16", "dims": [2]}]},
    {"name": "y", "type": "Outport", "inputs": ["k"]}])";
  const auto constantOf = [](const TestBuild& build) {
    const CG::Var* var = ZVBCG::getBlockInputPortVar(build.block("k"), 0);
    return var && var->constant() ? CG::toString(ZVBCG::getCGVarCGValue(var)) : std::string("none");
  };
  EXPECT_EQ(constantOf(TestBuild(kConstant, Phase::VarGroupsMade)), "none");
  const TestBuild folding(
      patched(fmt::format(R"({{"name": "m", {}}})", kConstant), R"("irContext": {"foldConstantInputs": true})"),
      Phase::VarGroupsMade);
  EXPECT_EQ(constantOf(folding), "[3, 5]");
  // Asked again, the variable keeps the value that it holds.
  EXPECT_EQ(constantOf(folding), "[3, 5]");

  // Where the IR builds both blocks, the input is the output of the constant's IR block, which takes the value.
  const TestBuild netList(patched(fmt::format(R"({{"name": "m", {}}})", kConstant),
                                  R"("irContext": {"foldConstantInputs": true},
      "blocks": [{"name": "c", "type": "Constant", "rate": "constant", "irCapable": true,
                  "outputs": [{"type": "int16", "dims": [2]}],
                  "parameters": {"Value": {"value": [3, 5], "type": "int16", "dims": [2]}}},
                 {"name": "k", "type": "Gain", "irCapable": true, "inputs": ["c"], "outputs": [{"type": "int16", "dims": [2]}]},
                 {"name": "y", "type": "Outport", "irCapable": true, "inputs": ["k"]}])"),
                          Phase::VarGroupsMade);
  const bdCompInfo* root = netList.compiled()->getCallGraph()->getRootNode()->getCompInfo();
  ZVBCGIndex::MarkCompInfo(root, true);
  EXPECT_EQ(ZVBCG::getBlockInputPortVar(netList.block("k"), 0),
            netList.model()->getZVBContext()->getZVBBlockForVQBlock(netList.block("c"))->getOutputVar(0));
  EXPECT_EQ(constantOf(netList), "[3, 5]");
  ZVBCGIndex::MarkCompInfo(root, false);
}

TEST(InputVariables, AFoldedConstantOfSymbolicSizeIsRefusedWhenTheContextUsesDimensionSymbols) {
  const TestBuild build(R"("settings": {"parameterTuning": "Inlined", "symbolicDimensions": true},
    "dimensionSymbols": {"N": 2}, "irContext": {"foldConstantInputs": true, "dimensionSymbols": true}, "blocks": [
    {"name": "c", "type": "Constant", "rate": "constant", "outputs": [{"type": "int16", "dims": [2], "symbolicDims": ["N"]}],
     "parameters": {"Value": {"value": [3, 5], "type": "int16", "dims": [2]}}},
    {"name": "k", "type": "Gain", "inputs": ["c"], "outputs": [{"type": "int16", "dims": [2], "symbolicDims": ["N"]}]},
    {"name": "y", "type": "Outport", "inputs": ["k"]}])",
                        Phase::VarGroupsMade);
  const Refusal refusal = refusalOf([&] { ZVBCG::getBlockInputPortVar(build.block("k"), 0); });
  EXPECT_EQ(refusal.id, "Vequor:SymbolicDims:SymbolicSizeForConstBlockInput");
  EXPECT_EQ(refusal.arguments, (std::vector<std::string>{"m/k", "1"}));
  // The value is attached before the refusal; the constant is not made.
  const CG::Var* source = ZVBCG::getBlockOutputPortModelVar(build.block("c"), 0, VQCG::ExprOutputVarOpt::Allow);
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(CG::toString(ZVBCG::getCGVarCGValue(source)), "[3, 5]");
  EXPECT_EQ(source->constant(), nullptr);
}

/// An engine that connects one block's first input to a variable of the parent's input.
class ParentInputContext final : public VqGrClasses::VQContext {
public:
  ParentInputContext(const VQBlock* block, CG::Var* var) : block_(block), var_(var) {}
  CG::Var* ctx_isInportConnectedToParentInport(const VQBlock* block, int port) override {
    return block == block_ && port == 0 ? var_ : nullptr;
  }

private:
  const VQBlock* block_;
  CG::Var* var_;
};

TEST(InputVariables, InsideSimulationCodeAnInputVariableIsNamedAfterTheBlocksPlaceInItsSystem) {
  const TestBuild build(R"("settings": {"derivedRanges": true}, "blocks": [
    {"name": "u", "type": "Inport", "outputs": [{"dims": [5]}]},
    {"name": "s", "type": "SubSystem", "code": "function", "simulationCode": true, "inputs": ["u"],
     "outputs": [{"dims": [5]}], "blocks": [
      {"name": "in", "type": "Inport", "outputs": [{"dims": [5]}]},
      {"name": "r", "type": "Gain", "inputs": ["in"], "outputs": [{"dims": [5], "min": -1, "max": 1}]},
      {"name": "b", "type": "Gain", "inputs": ["r"], "outputs": [{"dims": [5]}]},
      {"name": "o", "type": "Outport", "inputs": ["b"]}]},
    {"name": "y", "type": "Outport", "inputs": ["s"]}])",
                        Phase::VarGroupsMade);
  // b comes second in the order of s, after r: the input port of s is no block of its own there.
  const CG::Var* input = ZVBCG::getBlockInputPortVar(build.block("s/b"), 0);
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(input->name(), "B1_U0");
  EXPECT_EQ(input->scope(), build.model()->getZVBContext()->getVequorGlobalVarZVBCGScope());

  // Where the engine connects an input of such a subsystem's block to the subsystem's input, the block reads that.
  CG::Var* parentInput = ZVBCG::getBlockOutputPortModelVar(build.block("u"), 0, VQCG::ExprOutputVarOpt::Allow);
  ASSERT_NE(parentInput, nullptr);
  VqGrClasses::SetVQContext(std::make_unique<ParentInputContext>(build.block("s/r"), parentInput));
  EXPECT_EQ(ZVBCG::getBlockInputPortVar(build.block("s/r"), 0), parentInput);
  EXPECT_EQ(nameOf(ZVBCG::getBlockInputPortVar(build.block("s/b"), 0)), "B1_U0");
  VqGrClasses::SetVQContext(std::make_unique<VqGrClasses::VQContext>());
}

// From outside, a subsystem built as simulation code is one block: a reader of its output shares the output of the
// subsystem's IR block, not that of the block inside that feeds it.
TEST(InputVariables, AReaderOfSimulationCodeSharesTheOutputOfTheSubsystemsIRBlock) {
  const TestBuild build(R"("blocks": [{"name": "u", "type": "Inport", "irCapable": true},
    {"name": "s", "type": "SubSystem", "code": "function", "simulationCode": true, "irCapable": true, "inputs": ["u"],
     "blocks": [{"name": "in", "type": "Inport", "irCapable": true},
                {"name": "g1", "type": "Gain", "irCapable": true, "inputs": ["in"]},
                {"name": "o", "type": "Outport", "irCapable": true, "inputs": ["g1"]}]},
    {"name": "g2", "type": "Gain", "irCapable": true, "inputs": ["s"]},
    {"name": "y", "type": "Outport", "irCapable": true, "inputs": ["g2"]}])",
                        Phase::VarGroupsMade);
  const ZVBCG::ZVBContext* context = build.model()->getZVBContext();
  const bdCompInfo* root = build.compiled()->getCallGraph()->getRootNode()->getCompInfo();
  ZVBCGIndex::MarkCompInfo(root, true);
  CG::Var* output = context->getZVBBlockForVQBlock(build.block("s"))->getOutputVar(0);
  ASSERT_NE(output, nullptr);
  EXPECT_NE(output, context->getZVBBlockForVQBlock(build.block("s/g1"))->getOutputVar(0));
  EXPECT_EQ(ZVBCG::getBlockInputPortVar(build.block("g2"), 0), output);
  ZVBCGIndex::MarkCompInfo(root, false);
}

TEST(InputVariables, ASliceIntoASymbolicallySizedInputEndsAtStartPlusWidthMinusOne) {
  const TestBuild build(kModel, Phase::VarGroupsMade);
  VQTypeSys::SymbolicDimsTable& symbols = *build.model()->getSymbolicDimsTable();
  symbols.defineSymbol("N", 3);
  build.block("c")->getInputPort(0)->setSymbolicDimsId(*symbols.registerSymbolicDims({"N"}));
  EXPECT_EQ(describeInput(build, "c"), "c_U0 = rtb_g[2 +N ..N + 1], 0 ranges");

  // A whole source of symbolic size among several counts its elements symbolically.
  const TestBuild symbolic(R"("settings": {"symbolicDimensions": true}, "dimensionSymbols": {"N": 5}, "blocks": [
    {"name": "u", "type": "Inport", "outputs": [{"type": "double", "dims": [5], "symbolicDims": ["N"]}]},
    {"name": "one", "type": "Inport"},
    {"name": "join", "type": "Mux", "virtual": true, "inputs": ["u", "one"], "outputs": [{"type": "double", "dims": [6]}]},
    {"name": "f", "type": "Gain", "inputs": ["join"], "outputs": [{"type": "double", "dims": [6]}]},
    {"name": "yf", "type": "Outport", "inputs": ["f"]}])",
                           Phase::VarGroupsMade);
  EXPECT_EQ(describeInput(symbolic, "f"), "f_U0 = u[0 +N] one[0 +1], 0 ranges");
}

TEST(InputVariables, AFunctionScopedSignalIsReadAsTheExpressionOfItsOutput) {
  const TestBuild build(R"("blocks": [{"name": "u", "type": "Inport"},
    {"name": "a", "type": "Gain", "inputs": ["u"], "outputs": [{"storageClass": "ExportedGlobal", "functionScoped": true}]},
    {"name": "b", "type": "Gain", "inputs": ["a"]}, {"name": "y", "type": "Outport", "inputs": ["b"]}])",
                        Phase::VarGroupsMade);
  // a is no block of the IR's net list, so its output is the variable named after its system, block and port.
  EXPECT_EQ(nameOf(ZVBCG::getBlockInputPortVar(build.block("b"), 0)), "expr_0_1_0");

  // Once the IR builds a, its output is the variable of its IR block; b may not share it, so it reads it as a piece.
  const TestBuild netList(R"("blocks": [{"name": "u", "type": "Inport"},
    {"name": "a", "type": "Gain", "irCapable": true, "inputs": ["u"],
     "outputs": [{"storageClass": "ExportedGlobal", "functionScoped": true}]},
    {"name": "b", "type": "Gain", "inputs": [{"block": "a", "sourceReuseBlocked": true}]},
    {"name": "y", "type": "Outport", "inputs": ["b"]}])",
                          Phase::VarGroupsMade);
  netList.block("a")->setCompInNetList(true);
  const CG::Var* output = netList.model()->getZVBContext()->getZVBBlockForVQBlock(netList.block("a"))->getOutputVar(0);
  ASSERT_NE(output, nullptr);
  EXPECT_EQ(ZVBCG::getBlockInputPortVar(netList.block("b"), 0), output);
  netList.block("a")->setCompInNetList(false);
}

TEST(InputVariables, AFoldedOutputHasTheVariableThatTheContextKeepsOrElseANewOneAtEachRequest) {
  TestBuild build(R"("blocks": [{"name": "u", "type": "Inport"},
    {"name": "a", "type": "Gain", "inputs": ["u"], "outputs": [{"outputExpression": true}]},
    {"name": "b", "type": "Gain", "inputs": ["a"]}, {"name": "y", "type": "Outport", "inputs": ["b"]}])",
                  Phase::VarGroupsMade);
  const auto request = [&] {
    const std::vector<CG::Var*> vars =
        ZVBCG::getBlockInputModelVars(build.block("b"), 0, VQCG::ExprOutputVarOpt::Allow);
    return vars.size() == 1 ? vars.front() : nullptr;
  };
  // Named after the system, the block and the port of the output.
  CG::Var* kept = request();
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->name(), "expr_0_1_0");
  EXPECT_EQ(request(), kept);

  ZVBCG::ZVBContext* context = build.model()->getZVBContext();
  // The base's answer keeps no variable of an output folded into an expression.
  BareContext forgetful(build.model());
  build.model()->setZVBContext(&forgetful);
  CG::Var* first = request();
  CG::Var* second = request();
  build.model()->setZVBContext(context);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
  EXPECT_NE(first, kept);
  EXPECT_EQ(second->name(), "expr_0_1_0");
}

/// Each variable with how it is connected to its source; "null" for none.
std::vector<std::string> describeRegions(const TestBuild& build, const std::vector<CG::Var*>& vars) {
  std::vector<std::string> texts;
  for (const CG::Var* var : vars)
    texts.push_back(var ? ZVBCG::describeConnection(*build.model()->getZVBContext(), var) : "null");
  return texts;
}

TEST(RegionVariables, EachSourceRegionOfAnInputGetsAVariableConnectedToItsSource) {
  const TestBuild build(kModel, Phase::VarGroupsMade);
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

// A Ground whose type the engine left unsettled gives each input that reads a part of it that input's own type, and a
// whole reader its own type too.
TEST(RegionVariables, OfAPartOfAGroundOfUnsettledTypeTakeTheTypeOfTheInput) {
  const TestBuild build(R"("blocks": [
    {"name": "zero", "type": "Ground", "outputs": [{"type": null, "dims": [3]}]},
    {"name": "h", "type": "Gain", "inputs": [{"block": "zero", "start": 1, "width": 2, "type": "int8"}],
     "outputs": [{"type": "int8", "dims": [2]}]},
    {"name": "k", "type": "Gain", "inputs": [{"block": "zero", "type": "single"}],
     "outputs": [{"type": "single", "dims": [3]}]},
    {"name": "y", "type": "Outport", "inputs": ["h"]}, {"name": "z", "type": "Outport", "inputs": ["k"]}])",
                        Phase::VarGroupsMade);
  EXPECT_EQ(build.block("h")->getInputPort(0)->getDataType(), VQ_INT8);
  EXPECT_EQ(build.block("k")->getInputPort(0)->getDataType(), VQ_SINGLE);
  // The Ground's output has no type of its own in the IR.
  EXPECT_EQ(ZVBCG::ZVBCGTypeVQ::getBlockOutputType(build.block("zero"), 0, ZVBCG::IS_FLAT::No), nullptr);

  const std::vector<CG::Var*> pieces = ZVBCG::getBlockInputVars(build.block("h"), 0);
  ASSERT_EQ(pieces.size(), 1u);
  ASSERT_NE(pieces[0], nullptr);
  EXPECT_EQ(CG::toString(pieces[0]->type()), "int8_T[2]");
}

// A reusable function of one gain, between a root input and a root output.
constexpr std::string_view kReusableGain = R"("blocks": [{"name": "u", "type": "Inport"},
    {"name": "f", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [
      {"name": "in", "type": "Inport"},
      {"name": "twice", "type": "Gain", "inputs": ["in"]},
      {"name": "out", "type": "Outport", "inputs": ["twice"]}]},
    {"name": "y", "type": "Outport", "inputs": ["f"]}])";

TEST(RegionVariables, AnOutputThatDrivesACanonicalOutputIsThatArgument) {
  const TestBuild build(kReusableGain, Phase::VarGroupsMade);
  const VQBlock* twice = build.block("f/twice");
  const bdCompInfo* function = gcg_BlockParentNode(twice)->getCanIOParent()->getCompInfo();
  ASSERT_NE(function->getCanonicalIO(), nullptr);
  ASSERT_EQ(function->getCanonicalIO()->outputs.size(), 1u);
  CG::Var* argument = function->getCanonicalIO()->outputs[0].var;
  ASSERT_NE(argument, nullptr);
  EXPECT_EQ(ZVBCG::getBlockOutputPortModelVar(twice, 0, VQCG::ExprOutputVarOpt::Allow), argument);

  // Another block of the function that reads the same output reads the argument too.
  const TestBuild twoReaders(R"("blocks": [{"name": "u", "type": "Inport"},
    {"name": "f", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [
      {"name": "in", "type": "Inport"},
      {"name": "twice", "type": "Gain", "inputs": ["in"]},
      {"name": "again", "type": "Gain", "inputs": ["twice"]},
      {"name": "out", "type": "Outport", "inputs": ["twice"]},
      {"name": "out2", "type": "Outport", "inputs": ["again"]}]},
    {"name": "y", "type": "Outport", "inputs": ["f"]},
    {"name": "y2", "type": "Outport", "inputs": [{"block": "f", "port": 1}]}])",
                             Phase::VarGroupsMade);
  const VQBlock* again = twoReaders.block("f/again");
  const compCanonicalIO* canonical = gcg_BlockParentNode(again)->getCanIOParent()->getCompInfo()->getCanonicalIO();
  ASSERT_NE(canonical, nullptr);
  ASSERT_EQ(canonical->outputs.size(), 2u);
  ASSERT_NE(canonical->outputs[0].var, nullptr);
  EXPECT_EQ(ZVBCG::getBlockInputPortVar(again, 0), canonical->outputs[0].var);
}

TEST(RegionVariables, AFunctionOutputOfRunTimeSizeIsPassedAsItStandsWhenTheCodeIgnoresBounds) {
  const TestBuild build(R"("irContext": {"ignoreDynamicMatrixBounds": true},
    "types": [{"name": "dmat", "kind": "DynamicMatrix", "contained": {"type": "double"}}],
    "blocks": [{"name": "u", "type": "Inport", "outputs": [{"type": "dmat", "dims": [2147483645]}]},
      {"name": "f", "type": "SubSystem", "code": "reusable", "inputs": ["u"],
       "outputs": [{"type": "dmat", "dims": [2147483645]}], "blocks": [
        {"name": "in", "type": "Inport", "outputs": [{"type": "dmat", "dims": [2147483645]}]},
        {"name": "g", "type": "Gain", "inputs": ["in"], "outputs": [{"type": "dmat", "dims": [2147483645]}]},
        {"name": "out", "type": "Outport", "inputs": ["g"]}]},
      {"name": "y", "type": "Outport", "inputs": ["f"]}])",
                        Phase::VarGroupsMade);
  const CG::Var* argument = ZVBCG::getSubsystemCanonicalOutputVar(build.block("f"), 0, false);
  ASSERT_NE(argument, nullptr);
  EXPECT_EQ(argument->type()->kind(), CG::TypeKind::DynamicMatrix);
  // Its whole, whatever its size at run time: no variable of its own is connected to it.
  EXPECT_EQ(build.model()->getZVBContext()->getDataConnector(argument), nullptr);
}

// Inside `f` the outputs of `a` and `b` are laid out one after the other in `f`'s own output, of N + 1 elements: each
// is a part of `f`'s output argument.
TEST(RegionVariables, AnOutputLaidOutInTheCallersOutputIsThatPartOfTheCallersArgument) {
  constexpr std::string_view kLaidOut = R"({}"dimensionSymbols": {{"N": 2}}, "blocks": [
    {{"name": "u", "type": "Inport"}},
    {{"name": "f", "type": "SubSystem", "code": "reusable", "inputs": ["u"],
     "outputs": [{{"dims": [3], "symbolicDims": ["N + 1"]}}], "blocks": [
      {{"name": "in", "type": "Inport"}},
      {{"name": "a", "type": "SubSystem", "code": "reusable", "inputs": ["in"], "blocks": [
        {{"name": "in", "type": "Inport"}}, {{"name": "g", "type": "Gain", "inputs": ["in"]}},
        {{"name": "out", "type": "Outport", "inputs": ["g"]}}]}},
      {{"name": "b", "type": "SubSystem", "code": "reusable", "inputs": ["in"],
       "outputs": [{{"dims": [2], "symbolicDims": ["N"]}}], "blocks": [
        {{"name": "in", "type": "Inport"}},
        {{"name": "g", "type": "Gain", "inputs": ["in"], "outputs": [{{"dims": [2], "symbolicDims": ["N"]}}]}},
        {{"name": "out", "type": "Outport", "inputs": ["g"]}}]}},
      {{"name": "cat", "type": "Concatenate", "memoryLayout": true, "inputs": ["a", "b"],
       "outputs": [{{"dims": [3], "symbolicDims": ["N + 1"]}}]}},
      {{"name": "out", "type": "Outport", "inputs": ["cat"]}}]}},
    {{"name": "y", "type": "Outport", "inputs": ["f"]}}])";
  struct Case {
    std::string_view settings;
    std::string first, second, secondType;
  };
  // With dimension symbols in the code, `b`'s part runs from the element after `a`'s to element N.
  for (const Case& c : {Case{"", "rty_out = rty_out[0, 1]", "rty_out = rty_out[1, 2]", "real_T[2]"},
                        Case{R"("settings": {"symbolicDimensions": true}, )", "rty_out = rty_out[0 .. 0]",
                             "rty_out = rty_out[1 .. N]", "real_T[N]"}}) {
    SCOPED_TRACE(c.settings);
    const TestBuild build(fmt::format(kLaidOut, c.settings), Phase::VarGroupsMade);
    const ZVBCG::ZVBContext& context = *build.model()->getZVBContext();
    const CG::Var* first = ZVBCG::getSubsystemCanonicalOutputVar(build.block("f/a"), 0, false);
    const CG::Var* second = ZVBCG::getSubsystemCanonicalOutputVar(build.block("f/b"), 0, false);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(ZVBCG::describeConnection(context, first), c.first);
    EXPECT_EQ(ZVBCG::describeConnection(context, second), c.second);
    // Each has the type of the argument of its own function, and the name of the caller's.
    EXPECT_EQ(CG::toString(first->type()), "real_T");
    EXPECT_EQ(CG::toString(second->type()), c.secondType);
  }
}

TEST(InputVariables, AnInputIsSeenFromTheSystemThatTheCallerNames) {
  const TestBuild build(kReusableGain, Phase::VarGroupsMade);
  const VQBlock* twice = build.block("f/twice");
  const bdCompInfo* function = gcg_BlockParentNode(twice)->getCanIOParent()->getCompInfo();
  ASSERT_EQ(function->getCanonicalIO()->inputs.size(), 1u);
  const CG::Var* argument = function->getCanonicalIO()->inputs[0].var;
  ASSERT_NE(argument, nullptr);
  // The function reads its argument; the root system, which calls it, the root input itself.
  EXPECT_EQ(ZVBCG::getBlockInputPortVar(function, twice, 0), argument);
  EXPECT_EQ(ZVBCG::getBlockInputPortVar(twice, 0), argument);
  const bdCompInfo* root = build.compiled()->getCallGraph()->getRootNode()->getCompInfo();
  EXPECT_EQ(nameOf(ZVBCG::getBlockInputPortVar(root, twice, 0)), "u");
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

  // A matrix of run-time size carries its sizes itself: no work vector holds them, and its region reads none.
  const TestBuild dynamic(R"("types": [{"name": "dmat", "kind": "DynamicMatrix", "contained": {"type": "double"}}],
    "blocks": [{"name": "u", "type": "Inport", "outputs": [{"type": "dmat", "dims": [2147483645]}]},
      {"name": "s", "type": "Gain", "inputs": ["u"],
       "outputs": [{"type": "dmat", "dims": [2147483645], "variableSize": true}]},
      {"name": "t", "type": "Gain", "inputs": ["s"], "outputs": [{"type": "dmat", "dims": [2147483645]}]},
      {"name": "y", "type": "Outport", "inputs": ["t"]}])",
                          Phase::VarGroupsMade);
  const std::vector<CG::Var*> whole = ZVBCG::getBlockInputVars(dynamic.block("t"), 0);
  ASSERT_EQ(whole.size(), 1u);
  ASSERT_NE(whole[0], nullptr);
  EXPECT_EQ(ZVBCG::getVarDimsDWorkVar(dynamic.block("t"), dynamic.block("s"), 0), nullptr);
  EXPECT_EQ(ZVBCG::getCGVarDimSizeVar(whole[0]), nullptr);
}

// Inside a reusable function the sizes of a source outside come in with the input: the function's size argument.
TEST(RegionVariables, InsideAReusableFunctionAVariableSizeRegionReadsTheSizesArgument) {
  const TestBuild build(R"("settings": {"embeddedTarget": true}, "blocks": [
    {"name": "u", "type": "Inport", "outputs": [{"dims": [4]}]},
    {"name": "s", "type": "Gain", "inputs": ["u"], "outputs": [{"dims": [4], "variableSize": true}]},
    {"name": "f", "type": "SubSystem", "code": "reusable", "inputs": ["s"],
     "outputs": [{"dims": [4], "variableSize": true}], "blocks": [
      {"name": "in", "type": "Inport", "outputs": [{"dims": [4], "variableSize": true}]},
      {"name": "t", "type": "Gain", "inputs": ["in"], "outputs": [{"dims": [4], "variableSize": true}]},
      {"name": "out", "type": "Outport", "inputs": ["t"]}]},
    {"name": "y", "type": "Outport", "inputs": ["f"]}])",
                        Phase::VarGroupsMade);
  const VQBlock* t = build.block("f/t");
  ASSERT_EQ(vqeGetActSrcs(t, 0).front().getBlock(), build.block("s"));
  const std::vector<CG::Var*> regions = ZVBCG::getBlockInputVars(t, 0);
  ASSERT_EQ(regions.size(), 1u);
  const CG::Var* sizes = ZVBCG::getCGVarDimSizeVar(regions[0]);
  ASSERT_NE(sizes, nullptr);
  EXPECT_EQ(sizes->name(), "rtu_in_DIMS1");
  EXPECT_EQ(sizes, ZVBCG::getVarDimsDWorkVar(t, build.block("s"), 0));
  EXPECT_NE(sizes, ZVBCG::getVarDimsDWorkVar(build.block("y"), build.block("s"), 0));
}

// Once the IR builds both blocks, an input that reads the whole output of its source shares the source's variable
// instead of a region variable of its own.
TEST(RegionVariables, AnInputOfABlockInTheNetListReadsTheVariableOfItsSourceThere) {
  const TestBuild build(R"("blocks": [{"name": "u", "type": "Inport", "irCapable": true},
    {"name": "g1", "type": "Gain", "irCapable": true, "inputs": ["u"]},
    {"name": "g2", "type": "Gain", "irCapable": true, "inputs": ["g1"]},
    {"name": "y", "type": "Outport", "irCapable": true, "inputs": ["g2"]}])",
                        Phase::VarGroupsMade);
  const VQBlock* g2 = build.block("g2");
  using Texts = std::vector<std::string>;
  EXPECT_EQ(describeRegions(build, ZVBCG::getBlockInputVars(g2, 0)), Texts{"g2_U0_R0 = rtb_g1"});

  const bdCompInfo* root = build.compiled()->getCallGraph()->getRootNode()->getCompInfo();
  ZVBCGIndex::MarkCompInfo(root, true);
  CG::Var* output = build.model()->getZVBContext()->getZVBBlockForVQBlock(build.block("g1"))->getOutputVar(0);
  ASSERT_NE(output, nullptr);
  EXPECT_EQ(ZVBCG::getBlockInputVars(g2, 0), std::vector<CG::Var*>{output});
  EXPECT_EQ(ZVBCG::getBlockInputPortVar(g2, 0), output);
  ZVBCGIndex::MarkCompInfo(root, false);
}

// The variable of a region that takes its whole source has the shape of the source's variable and the elements of the
// source's type: those that a matrix of run-time size contains. Row-major code lays out the same flat variable.
TEST(RegionVariables, OfAWholeSourceHaveItsShapeWithTheElementsOfItsType) {
  const struct {
    std::string_view members;
    std::string_view type;
  } kCases[] = {
      {R"("irContext": {"rowMajor": true}, "types": [], "blocks": [{"name": "u", "type": "Inport", "outputs": [{"dims": [2, 3]}]},
        {"name": "g", "type": "Gain", "inputs": ["u"], "outputs": [{"dims": [2, 3]}]},
        {"name": "h", "type": "Gain", "inputs": ["g"], "outputs": [{"dims": [2, 3]}]},
        {"name": "y", "type": "Outport", "inputs": ["h"]}])",
       "real_T[6]"},
      {R"("types": [{"name": "dmat", "kind": "DynamicMatrix", "contained": {"type": "double"}}],
        "blocks": [{"name": "u", "type": "Inport", "outputs": [{"type": "dmat", "dims": [2147483645]}]},
        {"name": "g", "type": "Gain", "inputs": ["u"], "outputs": [{"type": "dmat", "dims": [2147483645]}]},
        {"name": "h", "type": "Gain", "inputs": ["g"], "outputs": [{"type": "dmat", "dims": [2147483645]}]},
        {"name": "y", "type": "Outport", "inputs": ["h"]}])",
       "real_T[:?]"},
  };
  for (const auto& [members, type] : kCases) {
    SCOPED_TRACE(type);
    const TestBuild build(members, Phase::VarGroupsMade);
    const std::vector<CG::Var*> regions = ZVBCG::getBlockInputVars(build.block("h"), 0);
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(CG::toString(regions.front()->type()), type);
  }
}

/// d reads a root input, a ground and two elements of g: each element's source region ends where that piece ends.
TEST(InputRegions, EndWhereTheirSourceStopsBeingContiguous) {
  const TestBuild build(kModel, Phase::Compiled);
  const VQBlock* d = build.block("d");
  const std::pair<int, int> ends[] = {{0, 0}, {1, 1}, {2, 3}, {3, 3}};
  for (const auto& [index, end] : ends)
    EXPECT_EQ(GetIndexUntilNextDiscontiguity(d, 0, index, /*stopAtRootInport=*/false), end) << index;
  // A root input stops at the element asked for.
  EXPECT_EQ(GetIndexUntilNextDiscontiguity(d, 0, 0, /*stopAtRootInport=*/true), 0);
  EXPECT_EQ(GetIndexUntilNextDiscontiguity(d, 0, 2, /*stopAtRootInport=*/true), 3);
  // A cursor asked for an element before the last one that it was asked for looks again from the first piece.
  ContiguityCursor cursor(d, 0, /*stopAtRootInport=*/false);
  EXPECT_EQ(cursor.endOf(2), 3);
  EXPECT_EQ(cursor.endOf(1), 1);
  EXPECT_EQ(cursor.endOf(0), 0);
}

// The model variable of a Ground block's own output is the ground of the output's type.
constexpr std::string_view kGround = R"("blocks": [{"name": "zero", "type": "Ground", "outputs": [{"type": "int8"}]},
    {"name": "g", "type": "Gain", "inputs": ["zero"], "outputs": [{"type": "int8"}]},
    {"name": "r", "type": "Gain", "removed": true, "inputs": ["zero"], "outputs": [{"type": "int8"}]},
    {"name": "s", "type": "Sum", "removed": true, "inputs": ["zero", "zero"], "outputs": [{"type": "int8"}]},
    {"name": "y", "type": "Outport", "inputs": ["g"]}])";

TEST(RegionVariables, TheOutputOfAGroundIsTheGroundVariableOfItsType) {
  const TestBuild build(kGround, Phase::VarGroupsMade);
  const CG::Var* ground = ZVBCG::getBlockOutputPortModelVar(build.block("zero"), 0, VQCG::ExprOutputVarOpt::Allow);
  ASSERT_NE(ground, nullptr);
  EXPECT_EQ(ground->name(), "ground");
  EXPECT_EQ(CG::toString(ground->type()), "int8_T");
  // A block that the compile reduced away reads the ground of its own output's type, with its constant.
  const CG::Var* removed = ZVBCG::getBlockInputPortVar(build.block("r"), 0);
  ASSERT_NE(removed, nullptr);
  EXPECT_EQ(CG::toString(removed), "readonly int8_T ground = 0 {GROUND_VAR 0 2, value 0}");
  // An input beyond its outputs takes the type of the signal that it reads.
  const CG::Var* second = ZVBCG::getBlockInputPortVar(build.block("s"), 1);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(CG::toString(second->type()), "int8_T");

  // In code run in the virtual machine, the ground of a wide output is its own variable, which takes the value of the
  // input that it feeds, for it has none yet.
  const TestBuild virtualMachine(R"("irContext": {"vmBasedExecution": true}, "blocks": [
    {"name": "zero", "type": "Ground", "outputs": [{"type": "int8", "dims": [2]}]},
    {"name": "g", "type": "Gain", "inputs": ["zero"], "outputs": [{"type": "int8", "dims": [2]}]},
    {"name": "y", "type": "Outport", "inputs": ["g"]}])",
                                 Phase::VarGroupsMade);
  const CG::Var* wide = ZVBCG::getBlockInputPortVar(virtualMachine.block("g"), 0);
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(CG::toString(wide), "int8_T[2] grndBlkOutput = 0 {CONNECTOR_VAR, value 0}");
}

// A subsystem's output holds no block I/O of its own, so it has no variable, even where it lies in the output of the
// memory-layout block that it feeds; marking it unused in the code leaves that block's output, which y reads, in use.
TEST(RegionVariables, ASubsystemsOutputInTheMemoryOfALayoutBlockHasNoVariable) {
  const TestBuild build(R"("blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "s", "type": "SubSystem", "code": "function", "inputs": ["u"], "outputs": [{"unusedInCode": true}],
     "blocks": [
      {"name": "in", "type": "Inport"},
      {"name": "g", "type": "Gain", "inputs": ["in"]},
      {"name": "out", "type": "Outport", "inputs": ["g"]}]},
    {"name": "c", "type": "Concatenate", "memoryLayout": true, "inputs": ["s", "u"], "outputs": [{"dims": [2]}]},
    {"name": "y", "type": "Outport", "inputs": ["c"]}])",
                        Phase::VarGroupsMade);
  EXPECT_EQ(ZVBCG::getBlockOutputPortModelVar(build.block("s"), 0, VQCG::ExprOutputVarOpt::Allow), nullptr);
  const CG::Var* laidOut = ZVBCG::getBlockOutputPortModelVar(build.block("c"), 0, VQCG::ExprOutputVarOpt::Allow);
  ASSERT_NE(laidOut, nullptr);
  EXPECT_TRUE(ZVBCG::getCGVarIsUsed(laidOut));
}

// A reusable function whose inner function-call subsystem is called from outside takes the call as its first canonical
// input, which has no variable: the caller hands it no data.
TEST(InputVariables, ACallThatAFunctionTakesAsItsArgumentHasNoVariable) {
  const TestBuild build(R"("settings": {"functionCallArguments": true}, "blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "tick", "type": "FunctionCallGenerator", "outputs": [{"type": "fcn_call"}]},
    {"name": "f", "type": "SubSystem", "code": "reusable", "inputs": ["u", "tick"], "blocks": [
      {"name": "in", "type": "Inport"},
      {"name": "call", "type": "Inport", "outputs": [{"type": "fcn_call"}]},
      {"name": "s", "type": "SubSystem", "code": "inline", "subsystemType": "FunctionCall", "inputs": ["in", "call"],
       "blocks": [
        {"name": "x", "type": "Inport"}, {"name": "t", "type": "TriggerPort", "outputs": []},
        {"name": "k", "type": "Gain", "inputs": ["x"]}, {"name": "y", "type": "Outport", "inputs": ["k"]}]},
      {"name": "out", "type": "Outport", "inputs": ["s"]}]},
    {"name": "y", "type": "Outport", "inputs": ["f"]}])",
                        Phase::VarGroupsMade);
  const std::vector<CG::Var*> arguments = ZVBCG::getSubsystemCanonicalInputVars(build.block("f"), false);
  ASSERT_EQ(arguments.size(), 2u);
  EXPECT_EQ(nameOf(arguments[0]), "null");
  EXPECT_EQ(nameOf(arguments[1]), "u");
}

// A block of a later copy of a reused function has no identifier of its own: it goes by that of its counterpart in the
// first copy.
TEST(InputVariables, ABlockOfALaterCopyOfAFunctionGoesByTheIdentifierOfItsFirstCopy) {
  const auto copy = [](std::string_view name) {
    return fmt::format(R"({{"name": "{}", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [
      {{"name": "in", "type": "Inport"}}, {{"name": "twice", "type": "Gain", "inputs": ["in"]}},
      {{"name": "out", "type": "Outport", "inputs": ["twice"]}}]}})",
                       name);
  };
  const TestBuild build(R"("blocks": [{"name": "u", "type": "Inport"}, )" + copy("r1") + ", " + copy("r2") + R"(,
    {"name": "y1", "type": "Outport", "inputs": ["r1"]}, {"name": "y2", "type": "Outport", "inputs": ["r2"]}])",
                        Phase::VarGroupsMade);
  ASSERT_TRUE(gcb_ZVBIdentifier(build.block("r2/twice")).empty());
  EXPECT_EQ(ZVBCG::getZVBIdentifier(build.block("r2/twice")), "twice");
  EXPECT_EQ(ZVBCG::getZVBIdentifier(build.block("r1/twice")), "twice");
}

} // namespace
} // namespace test
