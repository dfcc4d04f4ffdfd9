#include "engine/diagram/VQCompBD.h"
#include "engine/parameters/CanonicalPrm.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CanonicalIO.h"
#include "engine/systems/bdCompInfo.h"
#include "ir/Printer.h"
#include "ir/Var.h"
#include "ir_context/variables/VarInfo.h"
#include "support/TestBuild.h"

namespace test {
namespace {

// A reusable subsystem with one scalar input and one scalar output.
constexpr std::string_view kReusable = R"(
  "blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "filter", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [
      {"name": "raw", "type": "Inport"},
      {"name": "take", "type": "Gain", "inputs": ["raw"], "parameters": {"Gain": {"value": 0.1}}},
      {"name": "smooth", "type": "Outport", "inputs": ["take"]}
    ]},
    {"name": "y", "type": "Outport", "inputs": ["filter"]}])";

TEST(CanonicalArgDefVars, AreMadeForTheInputsAndOutputsOfAReusableFunction) {
  const TestBuild build(kReusable, Phase::VarGroupsMade);
  const compCanonicalIO* io = nullptr;
  for (const bdCompInfo* system : vqCGSysList(build.compiled()))
    if (system->getSubsystemBlock() && system->getCanonicalIO())
      io = system->getCanonicalIO();
  ASSERT_NE(io, nullptr);
  ASSERT_EQ(io->getNumCanonicalInputs(), 1);
  ASSERT_EQ(io->getNumCanonicalOutputPorts(), 1);

  // Without a default coder group both are plain arguments, tagged with their kind and index.
  const CG::Var* input = io->inputs[0].var;
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(ZVBCG::getVarInfo(input).varType, ZVBCG::ZVB_CG_CAN_INPUT_VAR);
  EXPECT_EQ(ZVBCG::getVarInfo(input).index, 0);
  EXPECT_TRUE(input->isReadOnly());
  EXPECT_NE(io->inputs[0].type, nullptr);

  const CG::Var* output = io->outputs[0].var;
  ASSERT_NE(output, nullptr);
  EXPECT_EQ(ZVBCG::getVarInfo(output).varType, ZVBCG::ZVB_CG_CAN_OUTPUT_VAR);
  // A scalar output that is not returned by value is written through a pointer.
  EXPECT_TRUE(ZVBCG::getIsPointer(output));
  EXPECT_FALSE(ZVBCG::getIsReturnByVal(output));
}

// Mask parameters of a reusable subsystem become its parameter arguments: numbers are passed by value and arrays as
// arrays (a matrix flat, with a shaped twin); only a structure is passed through a pointer.
TEST(CanonicalArgDefVars, PassOnlyStructuresThroughAPointer) {
  const TestBuild build(R"(
    "types": [{"name": "SP", "kind": "Bus", "elements": [{"name": "a", "type": "double"}, {"name": "b", "type": "double"}]}],
    "blocks": [
      {"name": "u", "type": "Inport", "outputs": [{"type": "SP"}]},
      {"name": "w", "type": "Inport", "outputs": [{"dims": [2]}]},
      {"name": "filter", "type": "SubSystem", "code": "reusable", "inputs": ["u", "w"],
       "outputs": [{"type": "SP"}, {"dims": [2]}, {"dims": [2]}, {"dims": [2]}],
       "parameters": {"P": {"type": "SP", "value": {"a": 1, "b": 2}}, "s": {"value": 3}, "K": {"value": [1, 2]},
                      "M": {"value": [[1, 2], [3, 4]]}},
       "blocks": [
        {"name": "x", "type": "Inport", "outputs": [{"type": "SP"}]},
        {"name": "v", "type": "Inport", "outputs": [{"dims": [2]}]},
        {"name": "hold", "type": "UnitDelay", "inputs": ["x"], "outputs": [{"type": "SP"}],
         "parameters": {"InitialCondition": {"variable": "P", "type": "SP", "value": {"a": 1, "b": 2}}},
         "dworks": [{"name": "DSTATE", "state": true, "type": "SP"}]},
        {"name": "scaled", "type": "Gain", "inputs": ["v"], "outputs": [{"dims": [2]}],
         "parameters": {"Gain": {"variable": "s", "value": 3}}},
        {"name": "weighted", "type": "Gain", "inputs": ["v"], "outputs": [{"dims": [2]}],
         "parameters": {"Gain": {"variable": "K", "value": [1, 2]}}},
        {"name": "mixed", "type": "Gain", "inputs": ["v"], "outputs": [{"dims": [2]}],
         "parameters": {"Gain": {"variable": "M", "value": [[1, 2], [3, 4]]}}},
        {"name": "y1", "type": "Outport", "inputs": ["hold"]},
        {"name": "y2", "type": "Outport", "inputs": ["scaled"]},
        {"name": "y3", "type": "Outport", "inputs": ["weighted"]},
        {"name": "y4", "type": "Outport", "inputs": ["mixed"]}]},
      {"name": "o1", "type": "Outport", "inputs": [{"block": "filter", "port": 0}]},
      {"name": "o2", "type": "Outport", "inputs": [{"block": "filter", "port": 1}]},
      {"name": "o3", "type": "Outport", "inputs": [{"block": "filter", "port": 2}]},
      {"name": "o4", "type": "Outport", "inputs": [{"block": "filter", "port": 3}]}])",
                        Phase::VarGroupsMade);
  const CanonicalPrm* arguments = nullptr;
  for (const bdCompInfo* system : vqCGSysList(build.compiled()))
    if (system->getSubsystemBlock() && system->canonicalPrm)
      arguments = system->canonicalPrm;
  ASSERT_NE(arguments, nullptr);

  const struct {
    std::string_view name;
    bool isPointer;
    std::string_view flatType;
    std::string_view shapedType;
  } cases[] = {
      {"P", true, "SP", ""},
      {"s", false, "real_T", ""},
      {"K", false, "real_T[2]", ""},
      {"M", false, "real_T[4]", "real_T[2][2]"},
  };
  for (const auto& [name, isPointer, flatType, shapedType] : cases) {
    const CanPrmArgDef* argument = arguments->getArgDef(name);
    ASSERT_NE(argument, nullptr) << name;
    ASSERT_NE(argument->flatVar, nullptr) << name;
    EXPECT_EQ(ZVBCG::getIsPointer(argument->flatVar), isPointer) << name;
    EXPECT_EQ(CG::toString(argument->flatVar->type()), flatType) << name;
    EXPECT_EQ(argument->nonFlatVar ? CG::toString(argument->nonFlatVar->type()) : "", shapedType) << name;
  }
}

} // namespace
} // namespace test
