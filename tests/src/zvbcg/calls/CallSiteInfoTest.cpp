#include "vqcg_impl/zvbcg/CallSiteInfo.h"

#include "engine/parameters/CanonicalPrm.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/systems/CanonicalIO.h"
#include "engine/systems/bdCompInfo.h"
#include "ir/Printer.h"
#include "ir/Tags.h"
#include "ir/Var.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/blocks/ZVBBlock.h"
#include "ir_context/variables/DataConnector.h"
#include "ir_context/variables/VarInfo.h"
#include "support/LayoutModels.h"
#include "support/TestBuild.h"
#include "vqcg_impl/zvbcg/ZVBCGSignal.h"

#include <fmt/format.h>

namespace test {
namespace {

// One reusable function, twice: f1 reads the first element of u and has parameters of its own mask; f2 reads w and
// passes the workspace variable K, the expression K + 1 and the field S.a.
constexpr std::string_view kModel = R"(
  "workspace": {"K": {"value": 2, "storageClass": "ExportedGlobal"},
                "S": {"type": "SP", "value": {"a": 1, "b": 2}, "storageClass": "ExportedGlobal"}},
  "types": [{"name": "SP", "kind": "Struct", "elements": [{"name": "a", "type": "double"}, {"name": "b", "type": "double"}]}],
  "blocks": [
    {"name": "u", "type": "Inport", "outputs": [{"dims": [3]}]},
    {"name": "w", "type": "Inport"},
    {"name": "split", "type": "Demux", "virtual": true, "inputs": ["u"], "outputs": [{"dims": [1]}, {"dims": [2]}]},
    {"name": "f1", "type": "SubSystem", "code": "reusable", "inputs": [{"block": "split", "port": 0}],
     "parameters": {"k": {"value": 3}, "j": {"value": 5}, "m": {"value": 1}}, "blocks": [
      {"name": "raw", "type": "Inport"},
      {"name": "take", "type": "Gain", "inputs": ["raw"], "parameters": {"Gain": {"variable": "k"}}},
      {"name": "hold", "type": "UnitDelay", "inputs": ["take"], "dworks": [{"name": "DSTATE", "state": true}]},
      {"name": "more", "type": "Gain", "inputs": ["hold"], "parameters": {"Gain": {"variable": "j"}}},
      {"name": "most", "type": "Gain", "inputs": ["more"], "parameters": {"Gain": {"variable": "m"}}},
      {"name": "smooth", "type": "Outport", "inputs": ["most"]}]},
    {"name": "f2", "type": "SubSystem", "code": "reusable", "inputs": ["w"],
     "parameters": {"k": {"variable": "K"}, "j": {"expression": "K + 1", "value": 3}, "m": {"expression": "S.a", "value": 1}},
     "blocks": [
      {"name": "raw", "type": "Inport"},
      {"name": "take", "type": "Gain", "inputs": ["raw"], "parameters": {"Gain": {"variable": "k"}}},
      {"name": "hold", "type": "UnitDelay", "inputs": ["take"], "dworks": [{"name": "DSTATE", "state": true}]},
      {"name": "more", "type": "Gain", "inputs": ["hold"], "parameters": {"Gain": {"variable": "j"}}},
      {"name": "most", "type": "Gain", "inputs": ["more"], "parameters": {"Gain": {"variable": "m"}}},
      {"name": "smooth", "type": "Outport", "inputs": ["most"]}]},
    {"name": "y1", "type": "Outport", "inputs": ["f1"]},
    {"name": "y2", "type": "Outport", "inputs": ["f2"]}])";

std::string nameOf(const CG::Var* var) {
  return var ? std::string(var->name()) : "null";
}

/// Each entry of a call-site list: a number, a text, a variable's name, or "-" for none.
std::vector<std::string> entriesOf(const std::vector<CG_Obj*>& list) {
  std::vector<std::string> entries;
  for (const CG_Obj* entry : list) {
    if (const CG::Var* var = CG::Var::cast(entry))
      entries.push_back(nameOf(var));
    else if (const CG::Const* constant = CG::Const::cast(entry))
      entries.push_back(constant->isString() ? constant->text() : fmt::format("{}", constant->numericValue()));
    else
      entries.push_back(entry ? "?" : "-");
  }
  return entries;
}

TEST(CanonicalArguments, APartOfASourceOrAnythingButAPlainVariableGetsAVariableOfItsOwn) {
  const TestBuild build(kModel, Phase::VarGroupsMade);
  ZVBCG::ZVBContext* ctx = build.model()->getZVBContext();
  using Kind = ZVBCG::DataConnector::Kind;

  // f1 reads one element of u: a variable of the argument's type named after u, connected to that element.
  const std::vector<CG::Var*> partial = ZVBCG::getSubsystemCanonicalInputVars(build.block("f1"), true);
  ASSERT_EQ(partial.size(), 1);
  EXPECT_EQ(nameOf(partial[0]), "u");
  const auto* region = dynamic_cast<const ZVBCG::OutputConnector*>(ctx->getDataConnector(partial[0]));
  ASSERT_NE(region, nullptr);
  EXPECT_EQ(nameOf(region->getSrcVar()), "u");
  EXPECT_NE(region->getSrcVar(), partial[0]);
  EXPECT_EQ(std::pair(region->start, region->width), std::pair(0, 1));
  // f2 reads all of w, and its output is all of the block output's variable.
  const std::vector<CG::Var*> whole = ZVBCG::getSubsystemCanonicalInputVars(build.block("f2"), true);
  EXPECT_EQ(nameOf(whole.at(0)), "w");
  EXPECT_EQ(ctx->getDataConnector(whole.at(0)), nullptr);
  const CG::Var* output = ZVBCG::getSubsystemCanonicalOutputVar(build.block("f2"), 0, true);
  EXPECT_EQ(ctx->getDataConnector(output), nullptr);

  // The parameters of f2: the variable itself, an expression computed by a function, and a field of S.
  const VQBlock* f2 = build.block("f2");
  EXPECT_EQ(nameOf(ZVBCG::getSubsystemCanonicalPrmVar(f2, 0, true)), "K");
  CG::Var* computed = ZVBCG::getSubsystemCanonicalPrmVar(f2, 1, true);
  EXPECT_EQ(nameOf(computed), "P1");
  EXPECT_TRUE(ctx->getBlkPrmVarToFcnTable().contains(computed));
  CG::Var* field = ZVBCG::getSubsystemCanonicalPrmVar(f2, 2, true);
  EXPECT_EQ(nameOf(field), "P2");
  const auto* element = dynamic_cast<const ZVBCG::BusElementConnector*>(ctx->getDataConnector(field));
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(element->getKind(), Kind::BusElement);
  EXPECT_EQ(nameOf(element->getSrcVar()), "S");
  EXPECT_EQ(element->path, (ZVBCG::BusElementConnector::Path{{"a", -1}}));
  EXPECT_THROW(ZVBCG::getSubsystemCanonicalPrmVar(f2, 3, true), std::out_of_range);
}

// The second instance of one reusable function passes variables of the model: a double to the argument that the first
// instance's single makes, and a matrix of just the argument's shape.
TEST(CanonicalArguments, AVariableOfAnotherTypeThanTheArgumentIsPassedThroughOneOfTheArgumentsType) {
  const TestBuild build(R"(
    "workspace": {"G": {"value": 2, "storageClass": "ExportedGlobal"},
                  "M": {"value": [[1, 2, 3], [4, 5, 6]], "storageClass": "ExportedGlobal"}},
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "f1", "type": "SubSystem", "code": "reusable", "inputs": ["u"],
       "parameters": {"g": {"value": 3, "type": "single"}, "m": {"value": [[6, 5, 4], [3, 2, 1]]}}, "blocks": [
        {"name": "in", "type": "Inport"},
        {"name": "scale", "type": "Gain", "inputs": ["in"], "parameters": {"Gain": {"variable": "g", "type": "single"}}},
        {"name": "mix", "type": "Gain", "inputs": ["scale"], "parameters": {"Gain": {"variable": "m"}}},
        {"name": "out", "type": "Outport", "inputs": ["mix"]}]},
      {"name": "f2", "type": "SubSystem", "code": "reusable", "inputs": ["u"],
       "parameters": {"g": {"variable": "G", "type": "single"}, "m": {"variable": "M"}}, "blocks": [
        {"name": "in", "type": "Inport"},
        {"name": "scale", "type": "Gain", "inputs": ["in"], "parameters": {"Gain": {"variable": "g", "type": "single"}}},
        {"name": "mix", "type": "Gain", "inputs": ["scale"], "parameters": {"Gain": {"variable": "m"}}},
        {"name": "out", "type": "Outport", "inputs": ["mix"]}]},
      {"name": "y1", "type": "Outport", "inputs": ["f1"]},
      {"name": "y2", "type": "Outport", "inputs": ["f2"]}])",
                        Phase::VarGroupsMade);
  const ZVBCG::ZVBContext* ctx = build.model()->getZVBContext();
  const VQBlock* f2 = build.block("f2");
  // f2 shares the function of f1.
  ASSERT_EQ(gcg_SubsystemNode(f2)->getFirstInstance()->getCompInfo(), build.subsystem("f1")->GetSubsystemCompInfo());
  CG::Var* number = ZVBCG::getSubsystemCanonicalPrmVar(f2, 0, true);
  ASSERT_NE(number, nullptr);
  // The single of the argument, connected to the whole double G.
  EXPECT_EQ(nameOf(number), "P0");
  EXPECT_EQ(CG::toString(number->type()), "real32_T");
  const ZVBCG::DataConnector* connector = ctx->getDataConnector(number);
  ASSERT_NE(connector, nullptr);
  EXPECT_EQ(connector->getKind(), ZVBCG::DataConnector::Kind::Whole);
  EXPECT_EQ(nameOf(connector->getSrcVar()), "G");

  // The matrix is the variable itself.
  const CG::Var* matrix = ZVBCG::getSubsystemCanonicalPrmVar(f2, 1, true);
  ASSERT_NE(matrix, nullptr);
  EXPECT_EQ(nameOf(matrix), "M");
  EXPECT_EQ(CG::toString(matrix->type()), "real_T[2][3]");
  const CanPrmArgDef* formal = build.subsystem("f1")->GetSubsystemCompInfo()->canonicalPrm->getArgDef(1);
  ASSERT_NE(formal->nonFlatVar, nullptr);
  EXPECT_EQ(CG::toString(formal->nonFlatVar->type()), "real_T[2][3]");
}

TEST(CanonicalArguments, AnOutputOfAReferencedModelIsItsRootOutputTaggedWithItsIndex) {
  const TestBuild build(R"("settings": {"modelReferenceTarget": "Code"}, "blocks": [
    {"name": "u", "type": "Inport"}, {"name": "g", "type": "Gain", "inputs": ["u"]},
    {"name": "h", "type": "Gain", "inputs": ["u"]},
    {"name": "y", "type": "Outport", "inputs": ["g"]}, {"name": "z", "type": "Outport", "inputs": ["h"]}])",
                        Phase::VarGroupsMade);
  const SubsystemBlock* model = build.compiled()->getHiddenRootSubsystem();
  ASSERT_NE(model, nullptr);
  const ZVBCG::ZVBContext* ctx = build.model()->getZVBContext();
  for (const int index : {0, 1}) {
    const CG::Var* output = ZVBCG::getSubsystemCanonicalOutputVar(model, index, false);
    ASSERT_NE(output, nullptr) << index;
    EXPECT_EQ(output, ctx->getRootOutputVar(index)) << index;
    const auto* tag = output->getTag<CG::OutputIndexTag>();
    ASSERT_NE(tag, nullptr) << index;
    EXPECT_EQ(tag->index, index);
  }
}

// `p` lays its input out in `copy2`, which is its output; `w` around it hands that output on as its own, since its own
// input lies in it.
TEST(CanonicalArguments, AnOutputThatTheCallerTakesAsItsOwnIsTheCallersArgumentInsideTheCaller) {
  const TestBuild build(R"("blocks": [{"name": "u", "type": "Inport"}, {"name": "gg", "type": "Gain", "inputs": ["u"]},
    {"name": "w", "type": "SubSystem", "code": "reusable", "inputs": ["gg"], "blocks": [
      {"name": "in", "type": "Inport"},
      {"name": "p", "type": "SubSystem", "code": "reusable", "inputs": ["in"], "blocks": [
        {"name": "in", "type": "Inport"},
        {"name": "copy", "type": "SignalConversion", "memoryLayout": true, "inputs": ["in"]},
        {"name": "copy2", "type": "Concatenate", "memoryLayout": true, "inputs": ["copy", "in"],
         "outputs": [{"dims": [2]}]},
        {"name": "out", "type": "Outport", "inputs": ["copy2"]}]},
      {"name": "k", "type": "Gain", "inputs": ["p"], "outputs": [{"dims": [2]}]},
      {"name": "out", "type": "Outport", "inputs": ["k"]}]},
    {"name": "y", "type": "Outport", "inputs": ["w"]}])",
                        Phase::VarGroupsMade);
  const compCanonicalIO& caller = *build.subsystem("w")->GetSubsystemCompInfo()->getCanonicalIO();
  const int index = caller.findOutput(build.block("w/p/copy2")->getOutputPort(0));
  ASSERT_GE(index, 0);

  // Seen inside `w`, the output of `p` is the argument of `w` that holds it, whole.
  const CG::Var* inside = ZVBCG::getSubsystemCanonicalOutputVar(build.block("w/p"), 0, /*useGlobalScope=*/false);
  EXPECT_EQ(inside, caller.outputs.at(index).var);
  EXPECT_EQ(build.model()->getZVBContext()->getDataConnector(inside), nullptr);
  // Seen from the model, it is the block output of the block that holds it.
  const CG::Var* global = ZVBCG::getSubsystemCanonicalOutputVar(build.block("w/p"), 0, /*useGlobalScope=*/true);
  ASSERT_NE(global, nullptr);
  EXPECT_NE(global, inside);
  EXPECT_EQ(ZVBCG::getVarInfo(global).varType, ZVBCG::ZVB_CG_LOCAL_BLOCKIO_VAR);
}

// The model lays the output of `f` out after `h` in `cat`. A function with output arguments writes it there through its
// argument, so `g` has no buffer of its own: the call hands element 1 of `cat`'s variable, and the records and the
// descriptor name that variable.
TEST(CanonicalArguments, AnOutputThatTheCallerLaysOutInAWiderVariableIsPassedAsThatPartOfIt) {
  for (const std::string_view code : {R"("reusable")", R"("function", "optimizedInterface": true)"}) {
    SCOPED_TRACE(code);
    TestBuild build(fmt::format(R"("features": {{"ZVBCGCodeInfoSubsystemInterface": 1}}, {})",
                                fmt::format(kFunctionInCallersLayoutBlocks, code)));
    const vqPort* wide = build.block("cat")->getOutputPort(0);
    EXPECT_EQ(const_cast<VQCompBD*>(build.compiled())->blockIO.find(build.block("f/g")->getOutputPort(0))->port, wide);

    const CG::Var* wideVar = ZVBCG::getBlockOutputPortModelVar(build.block("cat"), 0, VQCG::ExprOutputVarOpt::Allow);
    const CG::Var* argument = ZVBCG::getSubsystemCanonicalOutputVar(build.block("f"), 0, /*useGlobalScope=*/false);
    ASSERT_NE(argument, nullptr);
    EXPECT_EQ(nameOf(argument), "rtb_cat");
    EXPECT_EQ(CG::toString(argument->type()), "real_T");
    const auto* part =
        dynamic_cast<const ZVBCG::OutputConnector*>(build.model()->getZVBContext()->getDataConnector(argument));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->getSrcVar(), wideVar);
    EXPECT_EQ(std::pair(part->start, part->width), std::pair(1, 1));

    // The local block outputs of the model are those of `h` and `cat` alone.
    const Record& output =
        build.records().find("System", "Name", "<Root>/f").child("Interface").child("CanonicalOutputArgDef");
    EXPECT_EQ(output["SignalSrc"], "[L1]");
    EXPECT_EQ(output["SignalOffset"], "[1]");
    const nlohmann::json subsystems = build.descriptor().at("subsystems");
    const auto f = std::ranges::find_if(subsystems, [](const nlohmann::json& s) { return s.at("blockPath") == "m/f"; });
    ASSERT_NE(f, subsystems.end());
    EXPECT_EQ(f->at("outports").at(0).at("implementation").at("identifier"), "rtb_cat");
  }
}

TEST(CallSiteInfo, TheHeaderDescribesTheCallAndTheArgumentsFollowInTheirOrder) {
  const TestBuild build(kModel, Phase::VarGroupsMade);
  const VqCallGraphNode* f1 = gcg_SubsystemNode(build.block("f1"));
  const VqCallGraphNode* f2 = gcg_SubsystemNode(build.block("f2"));
  const std::string system = std::to_string(f1->getSystemIdx());
  const std::string output = std::to_string(VQCG::OUTPUT_FCN);

  // A call from the model: no caller block, a direct call, no arguments counted.
  const std::vector<std::string> header =
      entriesOf(ZVBCG::getCallSiteInfo(nullptr, f1, VQCG::OUTPUT_FCN, false, /*useGlobalScope=*/true));
  ASSERT_EQ(header.size(), 15);
  EXPECT_THAT(std::vector(header.begin() + 4, header.end()),
              testing::ElementsAre(output, "-3333", "-3333", "0", "0", "0", "1", "0", "0", "0", "0"));
  EXPECT_EQ(header[0], "-");
  EXPECT_EQ(header[1], system);

  const auto withArgs = [&](const VqCallGraphNode* node) {
    return entriesOf(ZVBCG::getCallSiteInfoWithArgs(nullptr, node, VQCG::OUTPUT_FCN, false, true));
  };
  const std::vector<std::string> first = withArgs(f1);
  EXPECT_THAT(std::vector(first.begin() + 1, first.begin() + 3), testing::ElementsAre(system, "0"));
  EXPECT_THAT(std::vector(first.begin() + 10, first.end()),
              testing::ElementsAre("0", "1", "1", "3", "0", "u",
                                   nameOf(ZVBCG::getSubsystemCanonicalOutputVar(build.block("f1"), 0, true)), "f1_k",
                                   "f1_j", "f1_m"));
  // The second instance shares the system and passes its own arguments.
  const std::vector<std::string> second = withArgs(f2);
  EXPECT_THAT(std::vector(second.begin() + 1, second.begin() + 3), testing::ElementsAre(system, "1"));
  EXPECT_THAT(std::vector(second.end() - 5, second.end()), testing::ElementsAre("w", testing::_, "K", "P1", "P2"));
}

TEST(CallSiteInfo, AFlagPutsTheWorkVectorsThatCrossTheBoundaryBeforeTheParameters) {
  for (const auto& [features, tail] :
       {std::pair{std::string_view(R"("features": {"EarlyCanParamAndDWorkArgBinding": 0},)"),
                  std::vector<std::string>{"f1_k", "f1_j", "f1_m", "DSTATE"}},
        std::pair{std::string_view(R"("features": {"EarlyCanParamAndDWorkArgBinding": 1},)"),
                  std::vector<std::string>{"DSTATE", "f1_k", "f1_j", "f1_m"}}}) {
    const TestBuild build(std::string(features) + std::string(kModel), Phase::VarGroupsMade);
    const VQBlock* hold = build.block("f1/hold");
    bdCompInfo* system = build.subsystem("f1")->GetSubsystemCompInfo();
    SystemAddToDWorkListCrossingBoundary(system, hold, 0);
    std::vector<std::string> expected = tail;
    for (std::string& name : expected)
      if (name == "DSTATE")
        name = nameOf(ZVBUtil::GetBlockDWorkCGVar(hold, 0));

    const std::vector<std::string> list = entriesOf(
        ZVBCG::getCallSiteInfoWithArgs(nullptr, gcg_SubsystemNode(hold->getParent()), VQCG::OUTPUT_FCN, false, true));
    ASSERT_EQ(list.size(), 21) << features;
    EXPECT_EQ(list[14], "1") << features;
    EXPECT_EQ(std::vector(list.end() - 4, list.end()), expected) << features;
  }
}

// Systems inside a reusable function that take no arguments of their own are called with those of the function: an
// inlined subsystem, and a function that has no optimized interface, whose call marks the crossing. A function with an
// optimized interface takes its own inputs and outputs.
TEST(CallSiteInfo, ASystemWithoutArgumentsOfItsOwnPassesThoseOfTheReusableFunctionAroundIt) {
  const auto model = [](std::string_view functionFacts) {
    return fmt::format(R"("blocks": [
      {{"name": "u", "type": "Inport"}},
      {{"name": "f", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "parameters": {{"k": {{"value": 3}}}},
       "blocks": [
        {{"name": "raw", "type": "Inport"}},
        {{"name": "inner", "type": "SubSystem", "code": "inline", "inputs": ["raw"], "blocks": [
          {{"name": "i", "type": "Inport"}},
          {{"name": "g", "type": "Gain", "inputs": ["i"], "parameters": {{"Gain": {{"variable": "k"}}}}}},
          {{"name": "o", "type": "Outport", "inputs": ["g"]}}]}},
        {{"name": "fn", "type": "SubSystem", "code": "function", "inputs": ["inner"] {}, "blocks": [
          {{"name": "i", "type": "Inport"}},
          {{"name": "hold", "type": "UnitDelay", "inputs": ["i"], "dworks": [{{"name": "DSTATE", "state": true}}]}},
          {{"name": "o", "type": "Outport", "inputs": ["hold"]}}]}},
        {{"name": "smooth", "type": "Outport", "inputs": ["fn"]}}]}},
      {{"name": "y", "type": "Outport", "inputs": ["f"]}}])",
                       functionFacts);
  };
  {
    const TestBuild build(model(""), Phase::VarGroupsMade);
    const bdCompInfo* function = build.subsystem("f")->GetSubsystemCompInfo();
    const compCanonicalIO& io = *function->getCanonicalIO();
    ASSERT_EQ(io.getNumCanonicalInputs(), 1);
    ASSERT_EQ(function->getNumCanonicalOutputPorts(), 1);
    ASSERT_EQ(function->canonicalPrm->getNumArgDefs(), 1);
    const std::vector<std::string> own = {nameOf(io.inputs[0].var), nameOf(io.outputs[0].var),
                                          nameOf(function->canonicalPrm->getArgDef(0)->flatVar)};
    for (const auto& [path, crosses] : {std::pair{"f/inner", "0"}, std::pair{"f/fn", "1"}}) {
      SCOPED_TRACE(path);
      const std::vector<std::string> list = entriesOf(
          ZVBCG::getCallSiteInfoWithArgs(nullptr, gcg_SubsystemNode(build.block(path)), VQCG::OUTPUT_FCN, false, true));
      ASSERT_EQ(list.size(), 18);
      EXPECT_EQ(list[7], crosses);
      EXPECT_EQ(list[8], "0");
      EXPECT_THAT(std::vector(list.begin() + 11, list.begin() + 15), testing::ElementsAre("1", "1", "1", "0"));
      EXPECT_EQ(std::vector(list.begin() + 15, list.end()), own);
    }
  }
  {
    // The optimized interface keeps the function's own inputs and outputs, while the parameters still come from the
    // reusable function.
    const TestBuild build(model(R"(, "optimizedInterface": true)"), Phase::VarGroupsMade);
    const std::vector<std::string> list = entriesOf(
        ZVBCG::getCallSiteInfoWithArgs(nullptr, gcg_SubsystemNode(build.block("f/fn")), VQCG::OUTPUT_FCN, false, true));
    ASSERT_GE(list.size(), 15);
    EXPECT_EQ(list[7], "1");
    EXPECT_EQ(list[8], "1");
    EXPECT_EQ(list[13], "1");
  }
}

// An inlined system inside a reusable function passes the work vectors that cross the function's boundary as the
// function itself holds them: here the sizes of its variable-size input.
TEST(CallSiteInfo, AnInlinedSystemPassesTheWorkVectorsThatCrossTheBoundaryOfItsFunction) {
  constexpr std::string_view body = R"([{"name": "i", "type": "Inport"},
      {"name": "inner", "type": "SubSystem", "code": "inline", "inputs": ["i"], "blocks": [
        {"name": "j", "type": "Inport"}, {"name": "k", "type": "Gain", "inputs": ["j"]},
        {"name": "o", "type": "Outport", "inputs": ["k"]}]},
      {"name": "o", "type": "Outport", "inputs": ["inner"]}])";
  const TestBuild build(fmt::format(R"("settings": {{"embeddedTarget": true}},
    "blocks": [{{"name": "u", "type": "Inport", "outputs": [{{"dims": [4], "variableSize": true}}]}},
      {{"name": "A", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": {0}}},
      {{"name": "B", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": {0}}},
      {{"name": "y", "type": "Outport", "inputs": ["A"]}}, {{"name": "z", "type": "Outport", "inputs": ["B"]}}])",
                                    body),
                        Phase::VarGroupsMade);
  const bdCompInfo* function = build.subsystem("A")->GetSubsystemCompInfo();
  ASSERT_EQ(function->getNumDWorksCrossSysBound(), 1);
  const CG::Var* sizes = function->getDWorksCrossSysBound().front().var;
  ASSERT_NE(sizes, nullptr);
  const std::vector<std::string> list = entriesOf(ZVBCG::getCallSiteInfoWithArgs(
      nullptr, gcg_SubsystemNode(build.block("A/inner")), VQCG::OUTPUT_FCN, false, true));
  ASSERT_GE(list.size(), 15);
  EXPECT_EQ(list[14], "1");
  EXPECT_EQ(list.back(), nameOf(sizes));
}

// The base system of a referenced model is called with the model's own interface, so its call site passes nothing.
TEST(CallSiteInfo, AReferencedModelsBaseSystemPassesNoArguments) {
  const TestBuild build(R"("settings": {"modelReferenceTarget": "Code"}, "workspace": {"K": {"value": 2}},
    "blocks": [{"name": "u", "type": "Inport"},
               {"name": "g", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"variable": "K"}}},
               {"name": "y", "type": "Outport", "inputs": ["g"]}])",
                        Phase::VarGroupsMade);
  const VqCallGraphNode* base = mdlref::ModelrefGetBasesysCgNode(build.compiled());
  ASSERT_NE(base, nullptr);
  ASSERT_TRUE(base->isModelRefNode());
  const std::vector<std::string> list =
      entriesOf(ZVBCG::getCallSiteInfoWithArgs(nullptr, base, VQCG::OUTPUT_FCN, false, true));
  ASSERT_EQ(list.size(), 15);
  EXPECT_THAT(std::vector(list.begin() + 11, list.end()), testing::ElementsAre("0", "0", "0", "0"));
}

// A virtual call from a block function that does not guard its calls itself is guarded by the IR; any other virtual
// call is plainly virtual, and a call that is not virtual is direct.
TEST(CallSiteInfo, AVirtualCallIsGuardedWhereTheCallingBlockFunctionDoesNotGuardIt) {
  const TestBuild build(withBlocks(kModel, R"({"name": "unguarded", "type": "B-Function", "inputs": ["w"]},
      {"name": "guarded", "type": "B-Function", "inputs": ["w"], "blockFunction": {"guardsItsCalls": true}},
      {"name": "gain", "type": "Gain", "inputs": ["w"]})"),
                        Phase::VarGroupsMade);
  const VqCallGraphNode* f1 = gcg_SubsystemNode(build.block("f1"));
  const auto modeOf = [&](std::string_view caller, bool isVirtual) {
    return entriesOf(ZVBCG::getCallSiteInfo(build.block(caller), f1, VQCG::OUTPUT_FCN, isVirtual, true)).at(9);
  };
  EXPECT_EQ(modeOf("gain", false), "0");
  EXPECT_EQ(modeOf("guarded", true), "1");
  EXPECT_EQ(modeOf("gain", true), "1");
  EXPECT_FALSE(build.model()->getZVBContext()->getGuardVirtualFcnCalls());
  EXPECT_EQ(modeOf("unguarded", true), "2");
  EXPECT_TRUE(build.model()->getZVBContext()->getGuardVirtualFcnCalls());
}

} // namespace
} // namespace test
