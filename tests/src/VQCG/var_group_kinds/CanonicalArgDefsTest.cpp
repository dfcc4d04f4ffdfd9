/*
 * Builds small models from JSON text and checks the variables that stand for the arguments of the
 * functions to be generated from them. Every model is taken only as far as Phase::VarGroupsMade,
 * so the tests look at IR variables and their tags, not at printed code. From the build a test
 * reaches a function's inputs and outputs through its compCanonicalIO, its parameters through its
 * CanonicalPrm, and data stores through the list of works that cross into a subsystem. The ZVBCG
 * getters then tell how a variable is passed: by pointer, by reference, as a member of a group, or
 * sliced by a loop. The last test expects the build to be refused instead.
 */
#include "cgmodel/coder_groups/CoderDI.h"
#include "cgmodel/coder_groups/CoderDataGroup.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/parameters/CanonicalPrm.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CanonicalIO.h"
#include "engine/systems/ModelReferenceTarget.h"
#include "engine/systems/bdCompInfo.h"
#include "ir/Printer.h"
#include "ir/Type.h"
#include "ir/Var.h"
#include "ir_context/DynamicMatrixUtility.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/var_groups/ZVBCGVarGroup.h"
#include "ir_context/variables/CoderDITag.h"
#include "ir_context/variables/VarInfo.h"
#include "support/TestBuild.h"
#include "vqcg_impl/coder_groups/SynthesizedGroups.h"

#include <fmt/format.h>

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
  // Systems without a subsystem block are passed over, so the arguments found belong to "filter".
  // The loop keeps the last match instead of stopping at the first, which comes to the same here
  // because kReusable holds a single subsystem.
  for (const bdCompInfo* system : vqCGSysList(build.compiled()))
    if (system->getSubsystemBlock() && system->getCanonicalIO())
      io = system->getCanonicalIO();
  // These are ASSERTs because the lines below dereference io and index its lists; a failed EXPECT
  // would let the test run on into them.
  ASSERT_NE(io, nullptr);
  ASSERT_EQ(io->getNumCanonicalInputs(), 1);
  ASSERT_EQ(io->getNumCanonicalOutputPorts(), 1);

  // Without a default coder group both are plain arguments, tagged with their kind and index.
  const CG::Var* input = io->inputs[0].var;
  ASSERT_NE(input, nullptr);
  // The kind and the index together identify a plain argument: the index counts within its own
  // kind, so 0 means the first canonical input.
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

// Where a referenced model takes its scalar inputs by reference, so does a function inside; an input of a size not
// known is no scalar: it is passed as it is, of its source's type.
TEST(CanonicalArgDefVars, OfASizeNotKnownAreNoScalarsPassedByReference) {
  // The inputs of "f" come in the order u, w, so canonical input 0 is the scalar and input 1 the
  // one with dims [-1]. Having both in one function shows that passRootInputsByReference is
  // applied argument by argument: the first becomes a pointer and the second does not.
  const TestBuild build(R"(
    "settings": {"modelReferenceTarget": "Code", "passRootInputsByReference": true},
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "w", "type": "Inport", "outputs": [{"dims": [-1]}]},
      {"name": "f", "type": "SubSystem", "code": "reusable", "inputs": ["u", "w"], "outputs": [{}, {"dims": [-1]}],
       "blocks": [
        {"name": "a", "type": "Inport"},
        {"name": "b", "type": "Inport", "outputs": [{"dims": [-1]}]},
        {"name": "ga", "type": "Gain", "inputs": ["a"]},
        {"name": "gb", "type": "Gain", "inputs": ["b"], "outputs": [{"dims": [-1]}]},
        {"name": "ya", "type": "Outport", "inputs": ["ga"]},
        {"name": "yb", "type": "Outport", "inputs": ["gb"]}]},
      {"name": "y", "type": "Outport", "inputs": [{"block": "f", "port": 0}]},
      {"name": "z", "type": "Outport", "inputs": [{"block": "f", "port": 1}]}])",
                        Phase::VarGroupsMade);
  const compCanonicalIO& io = *build.subsystem("f")->GetSubsystemCompInfo()->getCanonicalIO();
  ASSERT_EQ(io.getNumCanonicalInputs(), 2);
  EXPECT_TRUE(ZVBCG::getIsPointer(io.inputs[0].var));
  const CG::Var* unknown = io.inputs[1].var;
  EXPECT_FALSE(ZVBCG::getIsPointer(unknown));
  // The unknown size stays visible in the type as "?", next to the element type taken from the
  // source, so the argument is still an array and has not been reduced to a scalar.
  EXPECT_EQ(CG::toString(unknown->type()), "real_T[?]");
}

/// The parameter arguments of the last subsystem that has any.
const CanonicalPrm* subsystemArguments(const TestBuild& build) {
  // Stays null when no subsystem has parameter arguments, so callers assert on the result before
  // they look up a name in it. Systems without a subsystem block are skipped even if they carry
  // parameter arguments. The models that use this helper have one subsystem each, which makes the
  // last match the only one.
  const CanonicalPrm* arguments = nullptr;
  for (const bdCompInfo* system : vqCGSysList(build.compiled()))
    if (system->getSubsystemBlock() && system->canonicalPrm)
      arguments = system->canonicalPrm;
  return arguments;
}

// Mask parameters of a reusable subsystem become its parameter arguments: numbers are passed by value and arrays as
// arrays (a matrix flat, with a shaped twin); only a structure is passed through a pointer.
TEST(CanonicalArgDefVars, PassOnlyStructuresThroughAPointer) {
  // Each mask parameter is read by one block inside: P as the initial condition of "hold", and s,
  // K and M as the gains of "scaled", "weighted" and "mixed". The block parameters name the mask
  // parameter through "variable"; a new case needs both the mask entry and a block that reads it.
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
  const CanonicalPrm* arguments = subsystemArguments(build);
  ASSERT_NE(arguments, nullptr);

  // One row per mask parameter. An empty shapedType means that the argument must have no shaped
  // twin. M is the row that has one: its 2 by 2 value gives a flat variable of 4 elements,
  // real_T[4], and a twin of type real_T[2][2].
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
    // A missing twin is compared as an empty text, so this line fails both when M lacks its twin
    // and when P, s or K gets one that it should not have. K has a single dimension, so its flat
    // form already is its shape.
    EXPECT_EQ(argument->nonFlatVar ? CG::toString(argument->nonFlatVar->type()) : "", shapedType) << name;
  }
}

// The iterated mask parameter of a reusable For Each subsystem is an argument sliced by the loop; the other is whole.
TEST(CanonicalArgDefVars, OfAnIteratedMaskParameterAreSlicedByTheLoop) {
  // K has 3 rows of 2 and is cut along dimension 0 in steps of 1, so each of the 3 iterations sees
  // one row. That is why the gain of "weighted" is given as 2 elements here, and why the
  // subsystem's output has 3 * 2 = 6. The input u is partitioned too, one of its 3 elements per
  // iteration.
  const TestBuild build(R"("blocks": [
    {"name": "u", "type": "Inport", "outputs": [{"dims": [3]}]},
    {"name": "rows", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "outputs": [{"dims": [6]}],
     "forEach": {"iterations": 3, "partitionedInputs": [0], "parameters": {"K": {"dimension": 0, "step": 1}}},
     "parameters": {"K": {"value": [[1, 2], [3, 4], [5, 6]]}, "s": {"value": 3}},
     "blocks": [
       {"name": "x", "type": "Inport"},
       {"name": "scaled", "type": "Gain", "inputs": ["x"], "parameters": {"Gain": {"variable": "s", "value": 3}}},
       {"name": "weighted", "type": "Gain", "inputs": ["scaled"], "outputs": [{"dims": [2]}],
        "parameters": {"Gain": {"variable": "K", "value": [1, 2]}}},
       {"name": "y", "type": "Outport", "inputs": ["weighted"]}]},
    {"name": "out", "type": "Outport", "inputs": ["rows"]}])",
                        Phase::VarGroupsMade);
  const CanonicalPrm* arguments = subsystemArguments(build);
  ASSERT_NE(arguments, nullptr);
  // s is the counterexample: it is an argument of the same function but is not listed under the
  // forEach parameters, so a slicing tag put on all arguments alike would fail here.
  for (const auto& [name, isSliced] : {std::pair{"K", true}, std::pair{"s", false}}) {
    const CanPrmArgDef* argument = arguments->getArgDef(name);
    ASSERT_NE(argument, nullptr) << name;
    ASSERT_NE(argument->flatVar, nullptr) << name;
    EXPECT_EQ(ZVBCG::getForEachSliced(argument->flatVar), isSliced) << name;
  }
}

// A referenced model's argument that a dictionary class reads through access functions by value has no address; the
// functions learn the model's instance.
TEST(CanonicalArgDefVars, OfAModelArgumentReadThroughAccessFunctionsHaveNoAddress) {
  const TestBuild build(R"("settings": {"embeddedTarget": true, "modelReferenceTarget": "Code"},
    "dictionary": {"storageClasses": [{"name": "GetSet", "uuid": "gs", "dataAccess": "Function",
      "implementations": {"Any": {"type": "AccessMethod"}},
      "accessMethod": {"accessInterface": "None", "accessMode": "Value", "getNamingRule": "get_$N",
                       "setNamingRule": "set_$N"}}]},
    "codeMapping": {"parameters": {"K": {"storageClass": "gs"}}},
    "workspace": {"K": {"value": 2.0, "modelArgument": true}},
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "g", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"variable": "K"}}},
      {"name": "y", "type": "Outport", "inputs": ["g"]}])",
                        Phase::VarGroupsMade);
  // The arguments of the model itself hang on its hidden subsystem. The diagram has no SubSystem
  // block, so they are looked up there and not through subsystemArguments.
  const bdCompInfo* hidden = ModelrefGetHiddenSubsystemCompInfo(build.compiled());
  ASSERT_TRUE(hidden && hidden->canonicalPrm);
  const CanPrmArgDef* argument = hidden->canonicalPrm->getArgDef("K");
  ASSERT_NE(argument, nullptr);
  // The code mapping refers to the storage class by its uuid, "gs", while the argument definition
  // carries the class's name.
  EXPECT_EQ(argument->coderGroupName, "GetSet");
  ASSERT_TRUE(argument->coderDI && argument->flatVar);
  const ZVBCG::ZVBContext* context = build.model()->getZVBContext();
  // Compares pointers: the variable's tag must lead to the very object that the argument
  // definition holds, and an equal copy would not do.
  EXPECT_EQ(ZVB_CORE::CoderDITag::getCoderDI(argument->flatVar), argument->coderDI.get());
  EXPECT_FALSE(ZVBCG::getIsAddressable(argument->flatVar));
  // That the variable has no address is recorded twice, as a property of the variable and as
  // membership in a set of the context. Both are checked, since code that consults one must not
  // get a different answer from the other.
  EXPECT_TRUE(context->getNonAddressableVarSet().contains(argument->flatVar));
  // Must be an ASSERT, because the next line asks the support object for its instance handle. That
  // handle has to be the context's own instance variable, not another variable made for this
  // argument.
  ASSERT_NE(argument->coderDI->getAccessFunctionSupport(), nullptr);
  EXPECT_EQ(argument->coderDI->getAccessFunctionSupport()->getInstanceHandle(),
            context->getInstanceHandleVarForAccessFunctions());
}

/// The canonical inputs and outputs of the function that holds a referenced model's code.
const compCanonicalIO& referencedModelIO(const TestBuild& build) {
  // GoogleTest's ASSERT macros return without a value, so they cannot be used in a function that
  // returns a reference; EXPECT records the failure instead. Callers must therefore pass the build
  // of a model that is itself a referenced model and has canonical inputs and outputs.
  const bdCompInfo* hidden = ModelrefGetHiddenSubsystemCompInfo(build.compiled());
  EXPECT_NE(hidden, nullptr);
  EXPECT_NE(hidden->getCanonicalIO(), nullptr);
  return *hidden->getCanonicalIO();
}

// Output argument j of a referenced model's function is root output j, of that output's size: an output that reads
// part of a signal, an element of a bus, or a signal that another root output reads as well, is an argument of its own.
TEST(CanonicalArgDefVars, OfAReferencedModelAreItsRootOutputsEachOfItsOwnSize) {
  const TestBuild build(R"("settings": {"modelReferenceTarget": "Code", "embeddedTarget": true},
    "types": [{"name": "Wheel", "kind": "Bus", "elements": [{"name": "speed", "type": "double"},
                                                            {"name": "count", "type": "int16", "dims": [2]}]}],
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "w", "type": "Inport", "outputs": [{"dims": [3]}]},
      {"name": "v", "type": "Inport", "outputs": [{"type": "Wheel"}]},
      {"name": "c", "type": "SignalConversion", "inputs": ["v"], "outputs": [{"type": "Wheel"}]},
      {"name": "g", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"value": 2}}},
      {"name": "k", "type": "Gain", "inputs": ["w"], "outputs": [{"dims": [3]}], "parameters": {"Gain": {"value": 2}}},
      {"name": "lo", "type": "Outport", "inputs": [{"block": "k", "start": 0, "width": 1}]},
      {"name": "hi", "type": "Outport", "inputs": [{"block": "k", "start": 1, "width": 2}]},
      {"name": "a", "type": "Outport", "inputs": ["g"]},
      {"name": "b", "type": "Outport", "inputs": ["g"]},
      {"name": "all", "type": "Outport", "inputs": ["k"]},
      {"name": "speed", "type": "Outport", "inputs": [{"block": "c", "busElement": 1}]},
      {"name": "count", "type": "Outport", "inputs": [{"block": "c", "busElement": 2}]}])",
                        Phase::VarGroupsMade);
  const compCanonicalIO& io = referencedModelIO(build);
  // The rows follow the root outputs in block order: lo, hi, a, b, all, speed, count. For example,
  // lo takes 1 element of k from index 0, hi takes 2 from index 1, and all takes the 3 elements
  // whole, so one signal of width 3 yields arguments of widths 1, 2 and 3. The bus elements speed
  // and count bring their own types, the second as int16_T[2].
  const struct {
    const char* type;
    std::int64_t width;
  } expected[] = {{"real_T", 1},    {"real_T[2]", 2}, {"real_T", 1},    {"real_T", 1},
                  {"real_T[3]", 3}, {"real_T", 1},    {"int16_T[2]", 2}};
  // Must hold before the loop, which indexes the expected rows with the count of canonical
  // outputs. std::ssize gives a signed length, so that the comparison with the signed count does
  // not mix signs.
  ASSERT_EQ(io.getNumCanonicalOutputPorts(), std::ssize(expected));
  for (int index = 0; index < io.getNumCanonicalOutputPorts(); ++index) {
    const compCanonicalIO::Output& output = io.outputs[index];
    // Goes the other way, from the argument's port back to the root output it drives. Outputs 2
    // and 3 both read g, yet the lookup has to answer 2 for one and 3 for the other, so they
    // cannot share a port.
    EXPECT_EQ(mdlref::getDrivenRootOutportIdx(output.port->getBlock(), output.port->getIndex()), index);
    // The width is read from the port and the type below from the variable, so the two
    // descriptions of one argument are held to agree: width 2 goes with real_T[2], and width 1
    // with a type that has no dimension.
    EXPECT_EQ(output.port->getCompDimsWidth(), expected[index].width) << index;
    ASSERT_NE(output.var, nullptr) << index;
    EXPECT_EQ(CG::toString(output.var->type()), expected[index].type) << index;
  }
}

TEST(CanonicalArgDefVars, OfAReferencedModelWithEncapsulatedPortsJoinTheGroupsOfItsPorts) {
  // Takes a shared example and switches on one feature through the added JSON. The checks below
  // rely on the example having at least two scalar root inputs of type real_T and one such output.
  const TestBuild build(example("modelref", R"("features": {"EncapsulatedRootIOForMdlRef": 1})"), Phase::VarGroupsMade);
  const compCanonicalIO& io = referencedModelIO(build);
  ZVBCG::ZVBContext* context = build.model()->getZVBContext();
  const std::vector<CG::Var*>& grouped = context->getVarGroupVars();
  // Both inputs are expected in one and the same group, the synthesized one for root inputs, and
  // the output in the one for root outputs.
  const struct {
    const CG::Var* var;
    const VQCG::CoderDataGroup* group;
  } cases[] = {{io.inputs.at(0).var, VQCG::getSynthesizedRootInportGroup(build.model())},
               {io.inputs.at(1).var, VQCG::getSynthesizedRootInportGroup(build.model())},
               {io.outputs.at(0).var, VQCG::getSynthesizedRootOutportGroup(build.model())}};
  for (const auto& [var, group] : cases) {
    ASSERT_NE(var, nullptr);
    SCOPED_TRACE(var->name());
    // A global of the model's scope, tagged with its place among the grouped variables, and passed by no pointer.
    EXPECT_EQ(ZVBCG::getVarInfo(var).varType, ZVBCG::ZVB_CG_GROUPED_CAN_IO_VAR);
    // For a grouped variable the index in its tag is its position in the context's list of grouped
    // variables, not its port number as with a plain argument. The search must succeed first, as
    // the distance from begin to end would be no position at all.
    const auto at = std::ranges::find(grouped, var);
    ASSERT_NE(at, grouped.end());
    EXPECT_EQ(ZVBCG::getVarInfo(var).index, at - grouped.begin());
    EXPECT_EQ(var->scope(), context->getVequorGlobalVarScope());
    EXPECT_FALSE(ZVBCG::getIsPointer(var));
    EXPECT_EQ(CG::toString(var->type()), "real_T");
    const ZVBCG::ZVBCGVarGroup* varGroup = context->GetVarGroupForCGVar(var);
    ASSERT_NE(varGroup, nullptr);
    // The expected group is asserted to exist before the comparison, because two null pointers
    // would compare equal and let the test pass without any group.
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(varGroup->getCoderDataGroup(), group);
  }
}

TEST(CanonicalArgDefVars, OfAReferencedModelsClassTakeTheArgumentsOfItsStepMethodFromTheMapping) {
  // The three entries cover a reference, a pointer to const and a plain pointer. The portNum
  // counts inputs and outputs separately, so the output is number 0 again. The mapping must decide
  // the name, the way of passing and the qualifier of each argument together.
  const TestBuild build(example("cppclass", R"("settings": {"modelReferenceTarget": "Code"}, "cppMapping": {
      "stepArguments": [
        {"category": "Reference", "objectType": "Inport", "portNum": 0, "argName": "wanted"},
        {"category": "Pointer", "objectType": "Inport", "portNum": 1, "qualifier": "const", "argName": "seen"},
        {"category": "Pointer", "objectType": "Outport", "portNum": 0, "argName": "result"}]})"),
                        Phase::VarGroupsMade);
  const compCanonicalIO& io = referencedModelIO(build);
  // Only "seen" has a qualifier in the mapping, and only it may be const: "wanted" is an input
  // too, but being an input is not enough to set the custom const.
  const struct {
    const CG::Var* var;
    std::string_view name;
    bool isReference;
    bool isPointer;
    bool isConst;
  } cases[] = {{io.inputs.at(0).var, "wanted", true, false, false},
               {io.inputs.at(1).var, "seen", false, true, true},
               {io.outputs.at(0).var, "result", false, true, false}};
  for (const auto& [var, name, isReference, isPointer, isConst] : cases) {
    ASSERT_NE(var, nullptr);
    SCOPED_TRACE(name);
    EXPECT_EQ(var->name(), name);
    EXPECT_EQ(ZVBCG::getIsCppReference(var), isReference);
    EXPECT_EQ(ZVBCG::getIsPointer(var), isPointer);
    EXPECT_EQ(ZVBCG::getIsCustomConst(var), isConst);
  }
}

// A referenced model under the pluggable interface keeps the ports that a callable function reads in the structure of
// their default group, which holds a pointer to the data of each: where a port is passed by pointer anyway.
TEST(CanonicalArgDefVars, OfAPluggableReferencedModelPointToTheirDataFromTheGroupOfTheirPorts) {
  // The same model is built twice and only pluggableInterface differs. The second run keeps the
  // Held storage class mapped to the ports, which shows that the mapping alone does not move the
  // arguments into a group.
  for (const bool isPluggable : {true, false}) {
    SCOPED_TRACE(isPluggable);
    const TestBuild build(std::string(R"("settings": {"modelReferenceTarget": "Code", "embeddedTarget": true,
        "passRootInputsByReference": true, "pluggableInterface": )") +
                              (isPluggable ? "true" : "false") + R"(},
      "dictionary": {"storageClasses": [{"name": "Held", "uuid": "held",
        "implementations": {"Any": {"type": "Structured"}}}]},
      "codeMapping": {"defaults": {"Inputs": {"storageClass": "held"}, "Outputs": {"storageClass": "held"}}},
      "blocks": [{"name": "u", "type": "Inport"},
        {"name": "f", "type": "SubSystem", "code": "reusable", "callableFunction": true, "callableFunctionName": "f",
         "inputs": ["u"], "blocks": [{"name": "i", "type": "Inport"}, {"name": "g", "type": "Gain", "inputs": ["i"]},
           {"name": "o", "type": "Outport", "inputs": ["g"]}]},
        {"name": "y", "type": "Outport", "inputs": ["f"]}])",
                          Phase::VarGroupsMade);
    const compCanonicalIO& io = referencedModelIO(build);
    ZVBCG::ZVBContext* context = build.model()->getZVBContext();
    for (const CG::Var* var : {io.inputs.at(0).var, io.outputs.at(0).var}) {
      ASSERT_NE(var, nullptr);
      SCOPED_TRACE(var->name());
      // Holds in both runs, though the types differ. A plain argument keeps the type of its data,
      // real_T, and only its tag says that it is a pointer; a member of the group has the pointer
      // in its type as well, real_T*.
      EXPECT_TRUE(ZVBCG::getIsPointer(var));
      if (!isPluggable) {
        EXPECT_EQ(ZVBCG::getVarInfo(var).varType,
                  var == io.inputs.at(0).var ? ZVBCG::ZVB_CG_CAN_INPUT_VAR : ZVBCG::ZVB_CG_CAN_OUTPUT_VAR);
        EXPECT_EQ(CG::toString(var->type()), "real_T");
        // What follows looks up the variable's group, which is expected only under the pluggable
        // interface.
        continue;
      }
      EXPECT_EQ(ZVBCG::getVarInfo(var).varType, ZVBCG::ZVB_CG_GROUPED_CAN_IO_VAR);
      EXPECT_EQ(var->scope(), context->getVequorGlobalVarScope());
      EXPECT_EQ(CG::toString(var->type()), "real_T*");
      const ZVBCG::ZVBCGVarGroup* varGroup = context->GetVarGroupForCGVar(var);
      ASSERT_NE(varGroup, nullptr);
      ASSERT_NE(varGroup->getCoderDataGroup(), nullptr);
      // The group carries the name of the storage class, "Held", whereas the mapping refers to the
      // class by the uuid "held".
      EXPECT_EQ(varGroup->getCoderDataGroup()->userProvidedName, "Held");
    }
  }
}

// The code of two For Each subsystems that run 2 and 3 times serves both counts, so an input of several elements, an
// unbounded one among them, has no size known to the function; a scalar keeps its size.
TEST(CanonicalArgDefVars, OfAForEachFunctionForSeveralCountsHaveNoKnownSizeUnlessScalar) {
  // A format string, so the braces of the JSON are doubled and the two single pairs take the
  // subsystem's name and its iteration count. It is filled first, with ("a", 2) and ("b", 3); the
  // results then go as arguments into the outer format string, and fmt does not interpret braces
  // inside arguments again.
  constexpr std::string_view kLoop = R"({{"name": "{}", "type": "SubSystem", "code": "reusable",
      "inputs": ["u", "w", "s"], "forEach": {{"iterations": {}, "reusesLoopBound": true}}, "blocks": [
      {{"name": "x", "type": "Inport", "outputs": [{{"dims": [4]}}]}},
      {{"name": "z", "type": "Inport", "outputs": [{{"dims": ["Inf"]}}]}}, {{"name": "q", "type": "Inport"}},
      {{"name": "tx", "type": "Terminator", "inputs": ["x"], "outputs": []}},
      {{"name": "tz", "type": "Terminator", "inputs": ["z"], "outputs": []}},
      {{"name": "y", "type": "Outport", "inputs": ["q"]}}]}})";
  const TestBuild build(fmt::format(R"("blocks": [{{"name": "u", "type": "Inport", "outputs": [{{"dims": [4]}}]}},
      {{"name": "w", "type": "Inport", "outputs": [{{"dims": ["Inf"]}}]}}, {{"name": "s", "type": "Inport"}}, {}, {},
      {{"name": "o1", "type": "Outport", "inputs": ["a"]}}, {{"name": "o2", "type": "Outport", "inputs": ["b"]}}])",
                                    fmt::format(kLoop, "a", 2), fmt::format(kLoop, "b", 3)),
                        Phase::VarGroupsMade);
  // Looking at "a" alone is enough for the function that both subsystems share. Its count is 2, so
  // a size worked out from its own count would show up here as known.
  const compCanonicalIO* io = build.subsystem("a")->GetSubsystemCompInfo()->getCanonicalIO();
  ASSERT_NE(io, nullptr);
  ASSERT_EQ(io->inputs.size(), 3u);
  // Keyed by the blocks outside that feed the subsystem, since input.source leads to u, w and s
  // and not to the inner x, z and q. Looking up by name keeps the test free of the order of the
  // inputs, and an input from another block makes at() throw.
  const std::map<std::string, bool> hasUnknownSize = {{"u", true}, {"w", true}, {"s", false}};
  for (const compCanonicalIO::Input& input : io->inputs) {
    const std::string& source = input.source.getBlock()->getName();
    ASSERT_NE(input.var, nullptr) << source;
    EXPECT_EQ(ZVBCG::getUnknownSize(input.var), hasUnknownSize.at(source)) << source;
  }
}

// Where variable-size signals are dynamic matrices whatever their bounds, the output argument of a function is set up
// when the model starts, unless the block output that it hands back is a local of the function.
TEST(CanonicalArgDefVars, OfADynamicMatrixOutputAreSetUpByTheModelUnlessTheirSourceIsALocal) {
  // The first member of each pair is text that is spliced into the JSON as a literal, the second
  // is the expected answer. Making the gain's output a test point keeps it from being a local of
  // the function, and nothing else changes between the two runs.
  for (const auto& [testPoint, isSetUpByModel] : {std::pair{"false", false}, std::pair{"true", true}}) {
    SCOPED_TRACE(testPoint);
    const TestBuild build(std::string(R"("irContext": {"ignoreDynamicMatrixBounds": true},
      "types": [{"name": "dmat", "kind": "DynamicMatrix", "contained": {"type": "double"}}],
      "blocks": [{"name": "u", "type": "Inport", "outputs": [{"type": "dmat", "dims": [2147483645]}]},
        {"name": "f", "type": "SubSystem", "code": "reusable", "inputs": ["u"],
         "outputs": [{"type": "dmat", "dims": [2147483645]}], "blocks": [
           {"name": "i", "type": "Inport", "outputs": [{"type": "dmat", "dims": [2147483645]}]},
           {"name": "g", "type": "Gain", "inputs": ["i"],
            "outputs": [{"type": "dmat", "dims": [2147483645], "testPoint": )") +
                              testPoint + R"(}]},
           {"name": "o", "type": "Outport", "inputs": ["g"]}]},
        {"name": "y", "type": "Outport", "inputs": ["f"]}])",
                          Phase::VarGroupsMade);
    const compCanonicalIO* io = build.subsystem("f")->GetSubsystemCompInfo()->getCanonicalIO();
    ASSERT_NE(io, nullptr);
    ASSERT_EQ(io->outputs.size(), 1u);
    const CG::Var* output = io->outputs[0].var;
    ASSERT_NE(output, nullptr);
    const ZVBCG::DynamicMatrixUtility* dynamic = build.model()->getZVBContext()->getDynamicMatrixUtility();
    // Compares membership with the expectation in both directions, so an output set up by the
    // model although its source is a local fails as surely as one that is left out.
    EXPECT_EQ(dynamic->getInitTermVars().contains(output), isSetUpByModel);
  }
}

// The sizes of a variable-size signal that a callable function computes cannot reach a reusable function inside it
// as a work vector of their own.
// A data store outside a reusable function reaches it as an argument of its flat type, even where N-D indexing keeps
// the store's own variable a matrix, and also where a service that the store provides holds its work vector.
TEST(CanonicalArgDefVars, OfADataStoreThatCrossesIntoAReusableFunctionAreFlat) {
  // The services text is placed directly in front of "settings", so it has to end with its own
  // comma. In the run with a service, the provider is the output side of "store" and the service
  // refers to that block's work vector 0.
  for (const std::string_view services :
       {"",
        R"("services": [{"name": "s", "provider": {"block": "store", "side": "Output", "index": 0}, "dwork": 0}],)"}) {
    SCOPED_TRACE(services);
    const TestBuild build(std::string(services) +
                              R"("settings": {"embeddedTarget": true}, "irContext": {"rowMajor": true},
      "features": {"NdIndexingRootIoSupport": 1, "NdIndexingStatesAndSignalsSupport": 2},
      "blocks": [{"name": "u", "type": "Inport", "outputs": [{"dims": [2, 3]}]},
        {"name": "store", "type": "DataStoreMemory", "parameters": {"InitialValue": {"value": 0}},
         "dworks": [{"name": "DSM", "width": 6, "dims": [2, 3]}]},
        {"name": "write", "type": "DataStoreWrite", "inputs": ["u"], "outputs": [], "dataStore": {"memory": "store"}},
        {"name": "f", "type": "SubSystem", "code": "reusable", "outputs": [{"dims": [2, 3]}], "blocks": [
          {"name": "read", "type": "DataStoreRead", "outputs": [{"dims": [2, 3]}], "dataStore": {"memory": "store"}},
          {"name": "z", "type": "Outport", "inputs": ["read"]}]},
        {"name": "y", "type": "Outport", "inputs": ["f"]}])",
                          Phase::VarGroupsMade);
    // The store's own variable is found through the work vector record of the block: the block
    // gives the record index of its work vector 0, and the compiled model maps that index to the
    // variable.
    const CG::Var* own = build.compiled()->dworkMap.at(build.block("store")->getCompDWorkRecordIndex(0)).cgVar;
    ASSERT_NE(own, nullptr);
    const auto* ownType = CG::MatrixType::cast(own->type());
    ASSERT_NE(ownType, nullptr);
    // Sets the ground for the check on the argument: were the store's own variable flat already, a
    // flat argument would say nothing about the crossing.
    EXPECT_TRUE(ownType->isMultiDimensional());

    const std::vector<DWorkCrossSysBound>& crossing =
        build.subsystem("f")->GetSubsystemCompInfo()->getDWorksCrossSysBound();
    // "f" reads a single store, so exactly one work vector crosses into it, also in the run where
    // a service refers to the same one.
    ASSERT_EQ(crossing.size(), 1U);
    ASSERT_NE(crossing.front().var, nullptr);
    const auto* argumentType = CG::MatrixType::cast(crossing.front().var->type());
    ASSERT_NE(argumentType, nullptr);
    EXPECT_FALSE(argumentType->isMultiDimensional());
    // Flattening changes the shape but not the amount of data: the 2 by 3 store becomes one
    // dimension of 2 * 3 = 6 elements.
    EXPECT_EQ(argumentType->numElements().value(), 6);
    // An array is passed as it is, not through a pointer.
    EXPECT_FALSE(ZVBCG::getIsPointer(crossing.front().var));
  }
}

TEST(CanonicalArgDefVars, RefuseTheSizesOfASignalOfACallableFunctionThatCrossIntoAnotherFunction) {
  // The signal v is computed inside the callable function "f" and has a variable size; the
  // reusable "R" reads it, and its gain k takes its sizes from that input. The sizes of v would
  // thus have to pass from one function into the other, and that is what gets the model refused.
  const Refusal refusal = refusalOf(R"("settings": {"embeddedTarget": true}, "blocks": [
    {"name": "in0", "type": "Inport", "outputs": [{"dims": [4]}]},
    {"name": "f", "type": "SubSystem", "code": "function", "callableFunction": true, "callableFunctionName": "f",
     "callableFunctionIsGlobal": true, "blocks": [
       {"name": "a", "type": "ArgIn", "outputs": [{"dims": [4]}]},
       {"name": "v", "type": "Gain", "inputs": ["a"], "outputs": [{"dims": [4], "variableSize": true}]},
       {"name": "R", "type": "SubSystem", "code": "reusable", "inputs": ["v"], "blocks": [
         {"name": "i", "type": "Inport", "outputs": [{"dims": [4], "variableSize": true}]},
         {"name": "k", "type": "Gain", "inputs": ["i"],
          "outputs": [{"dims": [4], "variableSize": true, "sizesFromInput": 0}]},
         {"name": "o", "type": "Outport", "inputs": ["k"]}]},
       {"name": "w", "type": "Gain", "inputs": ["R"], "outputs": [{"dims": [4]}]},
       {"name": "y", "type": "ArgOut", "inputs": ["w"]}]},
    {"name": "call", "type": "FunctionCaller", "calls": "f", "inputs": ["in0"], "outputs": [{"dims": [4]}]},
    {"name": "out", "type": "Outport", "inputs": ["call"]}])",
                                    Phase::VarGroupsMade);
  EXPECT_EQ(refusal.id, "Vequor:FcnCall:VqFcnCodeGenVarSizedSideIO");
  // The refusal names the block that computes the signal, v inside f, and not the subsystem R that
  // reads it. Comparing the whole vector also requires this path to be the only argument.
  EXPECT_EQ(refusal.arguments, std::vector<std::string>{"m/f/v"});
}

} // namespace
} // namespace test
