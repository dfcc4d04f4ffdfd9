/*
 * Checks the containers that hold a record for each block with continuous states and one for each
 * zero-crossing signal, and the variables made from these records. The tests describe a model as
 * JSON text and build it up to a given phase. After Phase::Populated a test makes its own
 * population and has to call createVarContainers on it before it looks up containers or asks
 * createVarContainerRecordVar for a record's variable. The tests of finished groups build on to
 * Phase::VarGroupsMade and read the containers from the model's context, or look at the error that
 * stopped the build.
 */
#include "VQCG/var_group_population/KindCreators.h"
#include "VQCG/var_group_population/KindModules.h"
#include "build/var_groups/Population.h"
#include "cgmodel/coder_groups/CoderDataGroup.h"
#include "engine/blocks/VQBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/systems/CallGraph.h"
#include "ir/Type.h"
#include "ir/Var.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/var_groups/VarContainer.h"
#include "ir_context/var_groups/ZVBCGVarGroup.h"
#include "ir_context/variables/DataConnector.h"
#include "ir_context/variables/VarInfo.h"
#include "support/TestBuild.h"

namespace test {
namespace {

// Two integrators, one of which names its states, and a switch that watches three signals.
constexpr std::string_view kStatesAndCrossings = R"(
  "blocks": [
    {"name": "u", "type": "Inport", "outputs": [{"type": "double", "dims": [3]}]},
    {"name": "a", "type": "Integrator", "inputs": ["u"], "continuousStates": 3,
     "outputs": [{"type": "double", "dims": [3]}]},
    {"name": "b", "type": "Integrator", "inputs": ["a"], "continuousStates": 3, "stateName": "pos",
     "outputs": [{"type": "double", "dims": [3]}]},
    {"name": "s", "type": "Abs", "inputs": ["b"], "outputs": [{"type": "double", "dims": [3]}],
     "zeroCrossings": [{"name": "lo"}, {"name": "mid", "width": 4}, {"name": "hi"}]},
    {"name": "y", "type": "Outport", "inputs": ["s"]}])";

TEST(VarContainers, ModelWithoutStatesOrCrossingsRegistersNone) {
  const TestBuild build(example("gain"), Phase::Populated);
  const auto population = host::makeVarGroupPopulation(build.model());
  VQCG::createVarContainers(*population);
  // The lookup gives null, not an empty container, when the model has nothing of the type, so a
  // caller has to test the pointer before it asks for a size.
  for (const ZVBCG::ZvbCgVarTypeEnum type : {ZVBCG::ZVB_CG_CSTATE_CGVAR, ZVBCG::ZVB_CG_ZCE_VAR, ZVBCG::ZVB_CG_NSZC_VAR})
    EXPECT_EQ(population->getVarContainer(type), nullptr);
}

TEST(VarContainers, HoldOneRecordPerStatefulBlockAndOnePerCrossingSignal) {
  const TestBuild build(kStatesAndCrossings, Phase::Populated);
  const auto population = host::makeVarGroupPopulation(build.model());
  VQCG::createVarContainers(*population);

  const ZVBCG::ZVBCGVarContainer* states = population->getVarContainer(ZVBCG::ZVB_CG_CSTATE_CGVAR);
  ASSERT_NE(states, nullptr);
  // The size counts blocks, not state elements: a and b have three continuous states each, which
  // gives 2 records, not 6. Block a has no state name, so its identifier is the block name with
  // _CSTATE added.
  ASSERT_EQ(states->getSize(), 2u);
  EXPECT_EQ(states->getIdentifier(build.block("a")), "a_CSTATE");
  // A state name is the whole base name.
  EXPECT_EQ(states->getIdentifier(build.block("b")), "pos");
  // The root is the last entry of the system list. Its range of records is half open: start 0 and
  // end 2 cover the records 0 and 1.
  const bdCompInfo* root = vqCGSysList(build.compiled()).back();
  EXPECT_EQ(states->getStartIdx(root), 0u);
  EXPECT_EQ(states->getEndIdx(root), 2u);

  // A fixed-step model has no tolerances, and the top model no non-sampled crossing values.
  EXPECT_EQ(population->getVarContainer(ZVBCG::ZVB_CG_CSTATE_ABSOLUTE_TOLERANCE_CGVAR), nullptr);
  EXPECT_EQ(population->getVarContainer(ZVBCG::ZVB_CG_NSZC_VAR), nullptr);

  const ZVBCG::ZVBCGVarContainer* events = population->getVarContainer(ZVBCG::ZVB_CG_ZCE_VAR);
  ASSERT_NE(events, nullptr);
  // A wide signal stays one record: mid is 4 wide, yet the three signals of s give 3 records. The
  // index found for the block is that of its first record, and the others follow it in the order
  // in which the model lists the signals.
  ASSERT_EQ(events->getSize(), 3u);
  EXPECT_EQ(events->getIndex(build.block("s")), 0);
  // The identifier joins the block, the signal and the suffix _ZCE.
  EXPECT_EQ(events->getIdentifier(0u), "s_lo_ZCE");
  EXPECT_EQ(events->getIdentifier(1u), "s_mid_ZCE");
  EXPECT_EQ(events->getIdentifier(2u), "s_hi_ZCE");
}

TEST(VarContainers, NameTheRecordsOfEveryInstanceOfAReusedSystemAsThoseOfTheFirst) {
  const TestBuild build(R"("blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "a", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "zeroCrossings": [{"name": "en"}],
     "blocks": [
      {"name": "in", "type": "Inport"}, {"name": "x", "type": "Integrator", "inputs": ["in"], "continuousStates": 1,
       "zeroCrossings": [{"name": "hit"}]},
      {"name": "out", "type": "Outport", "inputs": ["x"]}]},
    {"name": "b", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "zeroCrossings": [{"name": "en"}],
     "blocks": [
      {"name": "in", "type": "Inport"}, {"name": "x", "type": "Integrator", "inputs": ["in"], "continuousStates": 1,
       "zeroCrossings": [{"name": "hit"}]},
      {"name": "out", "type": "Outport", "inputs": ["x"]}]},
    {"name": "ya", "type": "Outport", "inputs": ["a"]}, {"name": "yb", "type": "Outport", "inputs": ["b"]}])",
                        Phase::Populated);
  const auto population = host::makeVarGroupPopulation(build.model());
  VQCG::createVarContainers(*population);
  // Both instances have records of their own: x in a and x in b give 2 state records, and the
  // crossings en and hit, once per instance, give 4. Equal identifiers therefore do not mean that
  // two blocks share a record.
  for (const auto& [type, size] : {std::pair{ZVBCG::ZVB_CG_CSTATE_CGVAR, 2u}, std::pair{ZVBCG::ZVB_CG_ZCE_VAR, 4u}}) {
    const ZVBCG::ZVBCGVarContainer* container = population->getVarContainer(type);
    ASSERT_NE(container, nullptr);
    ASSERT_EQ(container->getSize(), size);
    EXPECT_EQ(container->getIdentifier(build.block("a/x")), container->getIdentifier(build.block("b/x")));
  }
  // So are those of the subsystem blocks themselves.
  const ZVBCG::ZVBCGVarContainer* events = population->getVarContainer(ZVBCG::ZVB_CG_ZCE_VAR);
  // Block b keeps its own record but takes the name of block a, so its identifier cannot be used
  // to find the block again.
  EXPECT_EQ(events->getIdentifier(build.block("a")), "a_en_ZCE");
  EXPECT_EQ(events->getIdentifier(build.block("b")), "a_en_ZCE");
  // Record 0 belongs to x inside the reused system, not to the subsystem block a. The records of
  // the inner system come before those of the root's blocks, which fits the root being last in the
  // system list.
  EXPECT_EQ(population->getVarContainer(ZVBCG::ZVB_CG_ZCE_VAR)->getIdentifier(0u), "x_hit_ZCE");
}

TEST(VarContainerRecords, AreGlobalsTypedByStatesAndSignalWidths) {
  const TestBuild build(kStatesAndCrossings, Phase::Populated);
  const auto population = host::makeVarGroupPopulation(build.model());
  VQCG::createVarContainers(*population);
  CG::Scope* scope = population->getZvbCtx()->getVequorGlobalVarScope();

  // A record's variable is made on request, for one container type and one index; record 0 is that
  // of block a. The container hands out the same variable afterwards. The name ends in _CSTATE
  // although the type is that of the disabled states, so the type in the variable's info, not the
  // name, tells the two kinds apart.
  CG::Var* disabled = VQCG::createVarContainerRecordVar(*population, ZVBCG::ZVB_CG_CSTATE_DISABLED_CGVAR, 0, scope);
  ASSERT_NE(disabled, nullptr);
  EXPECT_EQ(disabled->name(), "a_CSTATE");
  EXPECT_EQ(ZVBCG::getVarInfo(disabled).varType, ZVBCG::ZVB_CG_CSTATE_DISABLED_CGVAR);
  EXPECT_EQ(population->getVarContainer(ZVBCG::ZVB_CG_CSTATE_DISABLED_CGVAR)->getCGVar(0u), disabled);

  // Width 1 is the state type itself, width 4 a vector of it.
  ZVBCG::ZVBContext* context = population->getZvbCtx();
  CG::Var* lo = VQCG::createVarContainerRecordVar(*population, ZVBCG::ZVB_CG_ZCE_VAR, 0, scope);
  EXPECT_EQ(lo->type(), context->getZCStateType());
  CG::Var* mid = VQCG::createVarContainerRecordVar(*population, ZVBCG::ZVB_CG_ZCE_VAR, 1, scope);
  // This asserts only that the type of a wide signal differs from the scalar state type; the
  // length of the vector is not compared.
  EXPECT_NE(mid->type(), context->getZCStateType());
  EXPECT_EQ(ZVBCG::getVarInfo(mid).varType, ZVBCG::ZVB_CG_ZCE_VAR);
}

TEST(VarContainerRecords, OfRowMajorCodeKeepARowMajorGlobalAndAColumnMajorMatrixBehindIt) {
  // The shared constant holds only the members of a model, so it is wrapped into a complete JSON
  // object with a name before the row-major setting is added.
  const TestBuild build(patched(std::string(R"({"name": "m",)") + std::string(kStatesAndCrossings) + "}",
                                R"("irContext": {"rowMajor": true})"),
                        Phase::Populated);
  const auto population = host::makeVarGroupPopulation(build.model());
  VQCG::createVarContainers(*population);
  ZVBCG::ZVBContext* context = population->getZvbCtx();
  CG::Scope* scope = context->getVequorGlobalVarScope();

  // A matrix record: the record's variable is the raised one in the given scope, fed by the row-major global.
  const ZVBCG::ZVBCGVarContainer* states = population->getVarContainer(ZVBCG::ZVB_CG_CSTATE_CGVAR);
  CG::Var* state = VQCG::createVarContainerRecordVar(*population, ZVBCG::ZVB_CG_CSTATE_CGVAR, 0, scope);
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(states->getCGVar(0u), state);
  CG::Var* rowMajor = states->getRowMajorCGVar(0u);
  ASSERT_NE(rowMajor, nullptr);
  EXPECT_NE(rowMajor, state);
  EXPECT_EQ(state->scope(), scope);
  // The two variables of the record live in different scopes: the raised one where the caller
  // asked for it, the other in the context's global data scope. As they have the same name, a
  // search by name has to pick the right scope.
  EXPECT_EQ(rowMajor->scope(), context->getZVBCGGlobalDataScope());
  EXPECT_EQ(state->name(), rowMajor->name());
  EXPECT_EQ(ZVBCG::getVarInfo(state).varType, ZVBCG::ZVB_CG_CSTATE_CGVAR);
  const ZVBCG::DataConnector* connector = context->getDataConnector(rowMajor);
  ASSERT_NE(connector, nullptr);
  // The lookup starts from the row-major variable and leads back to the raised one.
  EXPECT_EQ(connector->getSrcVar(), state);

  // A scalar record is one global for both.
  const ZVBCG::ZVBCGVarContainer* events = population->getVarContainer(ZVBCG::ZVB_CG_ZCE_VAR);
  CG::Var* lo = VQCG::createVarContainerRecordVar(*population, ZVBCG::ZVB_CG_ZCE_VAR, 0, scope);
  EXPECT_EQ(events->getRowMajorCGVar(0u), lo);
  EXPECT_EQ(events->getCGVar(0u), lo);
}

TEST(VarContainerElements, OfZeroCrossingStatesCannotBeReachedThroughOneWayAccessFunctions) {
  // ReadOnly and WriteOnly each allow one direction and are refused with the same id. ReadWrite is
  // the counterexample: its empty id means that the build was not refused.
  for (const auto& [access, id] :
       {std::pair{"ReadOnly", "Vequor:Data:UseAccessFunctionOnZeroCrossingData"},
        std::pair{"WriteOnly", "Vequor:Data:UseAccessFunctionOnZeroCrossingData"}, std::pair{"ReadWrite", ""}}) {
    SCOPED_TRACE(access);
    // The storage class becomes the default for internal data, so it reaches the zero-crossing
    // states although the model does not map them one by one.
    const Refusal refusal = refusalOf(patched(std::string(R"({"name": "m",)") + std::string(kStatesAndCrossings) + "}",
                                              std::string(R"("settings": {"embeddedTarget": true},
          "dictionary": {"storageClasses": [{"name": "Calls", "uuid": "calls", "dataAccess": "Function",
            "accessMethod": {"accessInterface": "Explicit", "allowedAccess": ")") +
                                                  access + R"("},
            "implementations": {"Any": {"type": "Structured"}}}]},
          "codeMapping": {"defaults": {"Internal": {"storageClass": "calls"}}})"),
                                      Phase::VarGroupsMade);
    EXPECT_EQ(refusal.id, id);
    if (!refusal.id.empty())
      EXPECT_THAT(refusal.arguments, testing::ElementsAre("m"));
  }
}

TEST(VarContainerRecords, OfAModelBlockWithItsOwnSolverGoToTheGroupsOfLocalSolvers) {
  constexpr std::string_view kModel = R"({"name": "m",
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "ref", "type": "ModelReference", "inputs": ["u"], "continuousStates": 2,
       "zeroCrossings": [{"name": "hit"}], "referencedModel": {"usesLocalSolver": true}},
      {"name": "x", "type": "Integrator", "inputs": ["u"], "continuousStates": 1},
      {"name": "y", "type": "Outport", "inputs": ["ref"]}, {"name": "z", "type": "Outport", "inputs": ["x"]}]})";
  // Goes from the block to its record's index, from there to the variable and on to the group that
  // holds it. The cast to unsigned presumes that the block has a record in the container. A group
  // without a coder data group gives the empty string, which the checks below read as the ordinary
  // place of the data.
  const auto groupOf = [](const TestBuild& build, ZVBCG::ZvbCgVarTypeEnum type, std::string_view block) {
    const ZVBCG::ZVBContext* context = build.model()->getZVBContext();
    const ZVBCG::ZVBCGVarContainer* container = context->getVarContainer(type);
    const CG::Var* var = container->getCGVar(static_cast<unsigned>(container->getIndex(build.block(block))));
    const VQCG::CoderDataGroup* group = context->GetVarGroupForCGVar(var)->getCoderDataGroup();
    return group ? group->getName() : std::string();
  };

  const TestBuild build(patched(kModel, R"("features": {"MultiSolverSimulationSupport": 2})"), Phase::VarGroupsMade);
  EXPECT_EQ(groupOf(build, ZVBCG::ZVB_CG_CSTATE_CGVAR, "ref"), "_XLoc");
  EXPECT_EQ(groupOf(build, ZVBCG::ZVB_CG_CSTATE_DISABLED_CGVAR, "ref"), "_XDisLoc");
  EXPECT_EQ(groupOf(build, ZVBCG::ZVB_CG_DERIVATIVE_CGVAR, "ref"), "_XDotLoc");
  // The states of the model's own solver, and zero crossings, which have no such group, stay where they were.
  EXPECT_EQ(groupOf(build, ZVBCG::ZVB_CG_CSTATE_CGVAR, "x"), "");
  EXPECT_EQ(groupOf(build, ZVBCG::ZVB_CG_ZCE_VAR, "ref"), "");

  // The same model with the feature at 1 leaves the states of ref in the ordinary group: a local
  // solver in the referenced model is not enough to move them.
  const TestBuild oneSolver(patched(kModel, R"("features": {"MultiSolverSimulationSupport": 1})"),
                            Phase::VarGroupsMade);
  EXPECT_EQ(groupOf(oneSolver, ZVBCG::ZVB_CG_CSTATE_CGVAR, "ref"), "");
}

} // namespace
} // namespace test
