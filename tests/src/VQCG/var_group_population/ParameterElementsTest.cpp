/*
 * Follows parameters from the model text to the variable group that their variables join, or to
 * none. Each build runs until the variable groups are made; the tests then go from a parameter to
 * its variable and ask the context for the group that holds it. A storage class, the instance
 * parameters or a default mapping changes the expected group, and a null group means that the
 * variable stands outside. One test instead looks at the loader, which refuses a key before there
 * is a build to inspect.
 */
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/AggParamTable.h"
#include "engine/parameters/Workspace.h"
#include "engine/parameters/vqParam.h"
#include "ir/Var.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/var_groups/ZVBCGVarGroup.h"
#include "ir_context/variables/VarInfo.h"
#include "support/TestBuild.h"
#include "vqcg_impl/coder_groups/SynthesizedGroups.h"

#include <gmock/gmock.h>

namespace test {
namespace {

// A tunable gain of the parameter structure, and one exported with a storage class of its own.
constexpr std::string_view kStorageClassParameters = R"(
  "workspace": {"K": {"value": 2.0}, "Kx": {"value": 3.0, "storageClass": "ExportedGlobal"}},
  "blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "a", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"variable": "K"}}},
    {"name": "b", "type": "Gain", "inputs": ["a"], "parameters": {"Gain": {"variable": "Kx"}}},
    {"name": "y", "type": "Outport", "inputs": ["b"]}])";

// Both gains go through the same build, so the storage class of Kx is the difference that counts:
// it keeps the variable out of the groups, while K falls into the tParameters category.
TEST(ParameterElements, ExportedParameterIsAGlobalOfItsOwnAndTheTunableOneJoinsTheParameterStructure) {
  const TestBuild build(kStorageClassParameters, Phase::VarGroupsMade);
  ZVBCG::ZVBContext* context = build.model()->getZVBContext();

  const vqParam* exported = build.tableParameter("Kx");
  ASSERT_NE(exported, nullptr);
  const CG::Var* exportedVar = gsp_cgVar(exported);
  ASSERT_NE(exportedVar, nullptr);
  // A variable without a group is declared by itself, so it has to sit in the scope of the
  // non-automatic variables. The null group checked below is the other half of that rule.
  EXPECT_EQ(exportedVar->scope(), context->getNonAutoSCVarScope());
  EXPECT_EQ(ZVBCG::getVarInfo(exportedVar).varType, ZVBCG::ZVB_CG_EXTERNAL_PARAM_VAR);
  EXPECT_EQ(context->GetVarGroupForCGVar(exportedVar), nullptr);

  const vqParam* tunable = build.tableParameter("K");
  ASSERT_NE(tunable, nullptr);
  ASSERT_NE(gsp_cgVar(tunable), nullptr);
  const ZVBCG::ZVBCGVarGroup* group = context->GetVarGroupForCGVar(gsp_cgVar(tunable));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->getCategory(), VQCG::tParameters);
}

// A model argument of a referenced model that each instance keeps in its instance parameters, for an embedded target
// or not.
std::string instanceParameterModel(bool embedded) {
  return std::string(R"(
  "settings": {"modelReferenceTarget": "Code", "embeddedTarget": )") +
         (embedded ? "true" : "false") + R"(, "multiInstance": true},
  "workspace": {"k": {"value": 2, "modelArgument": true}},
  "codeMapping": {"parameters": {"k": {"storageClass": "Model default"}}},
  "blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "g", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"variable": "k"}}},
    {"name": "y", "type": "Outport", "inputs": ["g"]}])";
}

// An embedded target finds the group among the model's parameter groups; any other falls back to it.
TEST(ParameterElements, AnInstanceSpecificModelArgumentJoinsTheInstanceParameterGroup) {
  for (const bool embedded : {true, false}) {
    SCOPED_TRACE(embedded);
    const TestBuild build(instanceParameterModel(embedded), Phase::VarGroupsMade);
    const vqParam* argument = build.model()->parameters.workspace->findVariable("k")->parameter;
    // The flag marks the parameter as a field of the instance parameters. The group is checked
    // separately, because the flag alone does not show where the variable went.
    EXPECT_TRUE(argument->getFieldInInstP());
    ASSERT_NE(gsp_cgVar(argument), nullptr);
    const ZVBCG::ZVBCGVarGroup* group = build.model()->getZVBContext()->GetVarGroupForCGVar(gsp_cgVar(argument));
    ASSERT_NE(group, nullptr);
    ASSERT_NE(group->getCoderDataGroup(), nullptr);
    EXPECT_EQ(group->getCoderDataGroup()->userProvidedName, VQCG::getInstPGroupName());
  }
}

// The refused key is instanceParameter: the other keys of this variable, value and modelArgument,
// also occur in the model above, which loads.
TEST(ParameterElements, OnlyTheCoderGroupOfAModelArgumentMakesItAnInstanceParameter) {
  // Claimed by the model file, it would bypass the checks that set up the group it joins.
  EXPECT_THAT(loadErrorOf(R"("settings": {"modelReferenceTarget": "Code", "embeddedTarget": true},
    "workspace": {"k": {"value": 2, "modelArgument": true, "instanceParameter": true}},
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "g", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"variable": "k"}}},
      {"name": "y", "type": "Outport", "inputs": ["g"]}])"),
              testing::HasSubstr("unknown key"));
}

TEST(ParameterElements, HoldingNonFiniteValuesStayOutOfTheCoderGroupThatTheOthersJoin) {
  // Every parameter is mapped to the exported class "Held"; only the finite gain K joins its group.
  const TestBuild build(R"("settings": {"embeddedTarget": true},
    "dictionary": {"storageClasses": [{"name": "Held", "uuid": "held",
      "implementations": {"Any": {"type": "Structured", "scope": "Exported", "dataInit": "Static"}}}]},
    "codeMapping": {"defaults": {"Parameters": {"storageClass": "held"}}},
    "workspace": {"K": {"value": 2.0}, "N": {"value": "Inf"}},
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "a", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"variable": "K"}}},
      {"name": "b", "type": "Gain", "inputs": ["a"], "parameters": {"Gain": {"variable": "N"}}},
      {"name": "y", "type": "Outport", "inputs": ["b"]}])",
                        Phase::VarGroupsMade);
  const ZVBCG::ZVBContext* context = build.model()->getZVBContext();
  // Follows a name to its coder data group. Null can mean no variable, no variable group or a
  // group without a coder data group, so the check on N accepts all three.
  const auto coderGroupOf = [&](std::string_view name) -> const VQCG::CoderDataGroup* {
    const CG::Var* var = gsp_cgVar(build.tableParameter(name));
    const ZVBCG::ZVBCGVarGroup* group = var ? context->GetVarGroupForCGVar(var) : nullptr;
    return group ? group->getCoderDataGroup() : nullptr;
  };
  // Shows that the default mapping takes effect at all; without it, the null expected for N would
  // prove nothing.
  ASSERT_NE(coderGroupOf("K"), nullptr);
  // The mapping refers to the class by its uuid, held, but the group carries the name of the
  // class, Held.
  EXPECT_EQ(coderGroupOf("K")->userProvidedName, "Held");
  EXPECT_EQ(coderGroupOf("N"), nullptr);
}

} // namespace
} // namespace test
