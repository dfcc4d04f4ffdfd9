#include "engine/diagram/VQCompBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CanonicalIO.h"
#include "engine/systems/bdCompInfo.h"
#include "ir/Var.h"
#include "ir_context/VarInfo.h"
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

} // namespace
} // namespace test
