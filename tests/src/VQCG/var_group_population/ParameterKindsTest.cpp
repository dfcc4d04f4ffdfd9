/*
 * Covers the variables made for block and workspace parameters: their kind, name, alignment,
 * shape, stored value and group, and the refusal of parameters that a group cannot take. Two tests
 * stop the build at the populated phase and call createVar themselves; the others let the build
 * make the groups and read the results. The usual path goes from a name to the parameter, on to
 * its variable, and from there to the variable's info, tags or group. Expected refusals are
 * compared by identifier and arguments.
 */
#include "VQCG/var_group_population/KindModules.h"
#include "build/var_groups/Population.h"
#include "cgmodel/coder_groups/CoderDataGroup.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/parameters/AggParamTable.h"
#include "engine/parameters/vqParam.h"
#include "ir/Printer.h"
#include "ir/Tags.h"
#include "ir/Var.h"
#include "ir_context/TflCGInterface.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/var_groups/ZVBCGVarGroup.h"
#include "ir_context/variables/VarInfo.h"
#include "ir_context/variables/VarTags.h"
#include "support/TestBuild.h"
#include "symbolic/VariantCodegenMgr.h"

#include <fmt/format.h>

namespace test {
namespace {

// A tunable workspace gain, one with an exported storage class, an empty one, and a block's own gain computed from a
// tunable variable in a way that the code cannot repeat, which a block function then tunes.
constexpr std::string_view kParameters = R"(
  "settings": {"tunableBlockFunctionParameters": true},
  "workspace": {"K": {"value": 2.0}, "Kx": {"value": 3.0, "storageClass": "ExportedGlobal"},
                "E": {"value": [], "dims": [0]}},
  "blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "a", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"variable": "K"}}},
    {"name": "b", "type": "Gain", "inputs": ["a"], "parameters": {"Gain": {"variable": "Kx"}}},
    {"name": "e", "type": "Gain", "inputs": ["b"], "parameters": {"Gain": {"variable": "E"}}},
    {"name": "c", "type": "Gain", "inputs": ["e"],
     "parameters": {"Gain": {"expression": "K * 2", "value": 4, "cannotBeTunable": true}}},
    {"name": "y", "type": "Outport", "inputs": ["c"]}])";

// The build stops at the populated phase and the test makes the variables itself, in the scope of
// global variables that the population's context supplies.
TEST(ParameterVariables, AreReadOnlyAndTypedByStorageClassAndSection) {
  const TestBuild build(kParameters, Phase::Populated);
  const auto population = host::makeVarGroupPopulation(build.model());
  CG::Scope* scope = population->getZvbCtx()->getVequorGlobalVarScope();
  const VQCompBD* cbd = build.compiled();

  const struct {
    std::string_view name;
    ZVBCG::ZvbCgVarTypeEnum varType;
    // Whether the variable takes a place in the parameter structure. Kx does not, as its storage
    // class makes it a global of its own. The computed gain of block c has no workspace variable,
    // so the table lists it under the parameter's name, Gain.
    bool isNeeded;
  } kCases[] = {{"K", ZVBCG::ZVB_CG_PARAM_VAR, true},
                {"Kx", ZVBCG::ZVB_CG_EXTERNAL_PARAM_VAR, false},
                // A matrix without elements takes no place in the parameter structure.
                {"E", ZVBCG::ZVB_CG_PARAM_VAR, false},
                {"Gain", ZVBCG::ZVB_CG_BFCN_TUNABLE_PARAM_VAR, true}};
  for (const auto& [name, varType, isNeeded] : kCases) {
    // The table index ties the steps together: createVar takes it, the variable's info stores it,
    // and the table entry at that index must link back to the variable. A negative index means
    // that the parameter has no entry, so it is ruled out first.
    const int idx = vqGetParamTableIdx(build.tableParameter(name));
    ASSERT_GE(idx, 0) << name;
    CG::Var* var = VQCG::Parameters::createVar(*population, idx, scope);
    ASSERT_NE(var, nullptr) << name;
    EXPECT_EQ(ZVBCG::getVarInfo(var).varType, varType) << name;
    EXPECT_EQ(ZVBCG::getVarInfo(var).index, idx) << name;
    EXPECT_TRUE(var->isReadOnly()) << name;
    // createVar must also leave the new variable in the parameter, because getCGVar is how the
    // other tests here get from a parameter to its variable.
    EXPECT_EQ(cbd->getParamRefTable()->table.at(idx).paramLink->getCGVar(), var) << name;
    EXPECT_EQ(VQCG::Parameters::isNeeded(cbd, idx, var), isNeeded) << name;
  }
}

/// A gain of the workspace variable K, which has `variable` as its fields.
std::string gainOf(std::string_view variable) {
  // The text starts with a plain member, so a caller can put further members in front, as the
  // alignment test does with its features. `variable` must be a complete JSON object, braces
  // included.
  return R"("storagePackages": {"AUTOSAR": {"storageClasses": {"C": {"isOtherType": true}}}},
    "workspace": {"K": )" +
         std::string(variable) + R"(},
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "a", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"variable": "K"}}},
      {"name": "y", "type": "Outport", "inputs": ["a"]}])";
}

TEST(ParameterVariables, KeepAPresetAlignmentOnlyWhereTheirStorageSupportsIt) {
  // An exported parameter is aligned as its object asks.
  const TestBuild exported(
      gainOf(
          R"({"value": 3.0, "storageClass": "ExportedGlobal", "object": {"class": "Vequor.Parameter", "alignment": 16}})"),
      Phase::VarGroupsMade);
  const vqParam* param = exported.tableParameter("K");
  const ZVBCG::TflCGInterface* tfl = exported.model()->getZVBContext()->getTflZVBCGInterface();
  EXPECT_EQ(tfl->getPresetAlignment(param->getCGVar()), 16);

  // A custom storage class of the kind "Other" of a standard package cannot align its data at the default level.
  const Refusal refusal = refusalOf(gainOf(
      R"({"value": 2.0, "storageClass": "Custom", "object": {"class": "AUTOSAR.Parameter", "customStorageClass": "C", "alignment": 32}})"));
  EXPECT_EQ(refusal.id, "ZevadUzovurirez:tfl:DataAlignUnsupportedCSC");
  EXPECT_THAT(refusal.arguments, testing::ElementsAre("K", "32"));

  // Allowed, it still leaves the layout to the storage class.
  const TestBuild custom(
      R"("features": {"CscDataAlignmentDiagnostic": 3}, )" +
          gainOf(
              R"({"value": 2.0, "storageClass": "Custom", "object": {"class": "AUTOSAR.Parameter", "customStorageClass": "C", "alignment": 32}})"),
      Phase::VarGroupsMade);
  // The feature lets the model build but does not make the storage class support the alignment:
  // the object still asks for 32, yet the preset alignment stays empty.
  const vqParam* customParam = custom.tableParameter("K");
  EXPECT_EQ(ZVBCG::getVarInfo(customParam->getCGVar()).varType, ZVBCG::ZVB_CG_CUSTOM_PARAM_VAR);
  EXPECT_EQ(custom.model()->getZVBContext()->getTflZVBCGInterface()->getPresetAlignment(customParam->getCGVar()),
            std::nullopt);
}

TEST(ParameterVariables, OfAnEnumerationStoredInOtherBitsThanTheTargetsIntegerGetNoValue) {
  // The enumeration's base is int8. With 8 bits per char its variables have a value; with 16 they
  // have none and tunableValue is null.
  for (const auto& [bitsPerChar, hasValue] : {std::pair{8, true}, std::pair{16, false}}) {
    SCOPED_TRACE(bitsPerChar);
    // Both variables have a custom storage class because an ordinary tunable parameter has no
    // tunable value in any case, as the next test shows. A null would then say nothing about the
    // bits.
    const TestBuild build(R"("settings": {"bitsPerChar": )" + std::to_string(bitsPerChar) + R"(},
      "types": [{"name": "Mode", "kind": "Enum", "base": "int8",
                 "literals": [{"name": "Low", "value": 0}, {"name": "High", "value": 1}]},
                {"name": "S", "kind": "Bus", "elements": [{"name": "g", "type": "double"}, {"name": "m", "type": "Mode"}]}],
      "workspace": {"M": {"value": 1, "type": "Mode", "storageClass": "Custom"},
                    "P": {"value": {"g": 2, "m": 1}, "type": "S", "storageClass": "Custom"}},
      "blocks": [{"name": "c", "type": "Constant", "outputs": [{"type": "Mode"}],
                  "parameters": {"Value": {"variable": "M"}}},
                 {"name": "y", "type": "Outport", "inputs": ["c"]},
                 {"name": "s", "type": "Constant", "outputs": [{"type": "S"}],
                  "parameters": {"Value": {"variable": "P"}}},
                 {"name": "z", "type": "Outport", "inputs": ["s"]}])",
                          Phase::VarGroupsMade);
    // An enumeration in a field of a structure counts as one on its own.
    for (const std::string_view name : {"M", "P"}) {
      const vqParam* param = build.tableParameter(name);
      // P is a structure of the double g and the enumeration m. One such field is enough for the
      // whole structure to lose its value, the double included.
      EXPECT_EQ(ZVBCG::getVarInfo(param->getCGVar()).tunableValue() != nullptr, hasValue) << name;
    }
  }
}

// Two values are kept apart: the constant that getCGVarCGValue returns, and the tunable value from
// which tuning starts. K has neither and Kc has the second alone. A constant on either would
// contradict that its value can change at run time.
TEST(ParameterVariables, OfTunableParametersHoldNoConstantButACustomStorageClassKeepsWhereTuningStarts) {
  const TestBuild build(R"("workspace": {"K": {"value": 2.0}, "Kc": {"value": 3.0, "storageClass": "Custom"}},
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "a", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"variable": "K"}}},
      {"name": "b", "type": "Gain", "inputs": ["a"], "parameters": {"Gain": {"variable": "Kc"}}},
      {"name": "y", "type": "Outport", "inputs": ["b"]}])",
                        Phase::VarGroupsMade);
  const CG::Var* k = build.tableParameter("K")->getCGVar();
  EXPECT_EQ(ZVBCG::getCGVarCGValue(k), nullptr);
  EXPECT_EQ(ZVBCG::getVarInfo(k).tunableValue(), nullptr);
  const CG::Var* kc = build.tableParameter("Kc")->getCGVar();
  EXPECT_EQ(ZVBCG::getVarInfo(kc).varType, ZVBCG::ZVB_CG_CUSTOM_PARAM_VAR);
  EXPECT_EQ(ZVBCG::getCGVarCGValue(kc), nullptr);
  EXPECT_NE(ZVBCG::getVarInfo(kc).tunableValue(), nullptr);
}

TEST(ParameterVariables, OfAnUnstructuredParameterAreGlobalsOfTheirOwnWithThePrefixOfParameters) {
  const TestBuild build(R"("irContext": {"rootPortDataObjects": true}, "workspace": {"Gain": {"value": 2.0}},
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "a", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"variable": "Gain"}}},
      {"name": "y", "type": "Outport", "inputs": ["a"]}])",
                        Phase::VarGroupsMade);
  // The context setting rootPortDataObjects goes with a different kind of variable here: the
  // tunable K of the first test is a ZVB_CG_PARAM_VAR, this one is unstructured.
  const CG::Var* var = build.tableParameter("Gain")->getCGVar();
  ASSERT_NE(var, nullptr);
  EXPECT_EQ(ZVBCG::getVarInfo(var).varType, ZVBCG::ZVB_CG_UNSTRUCTURED_PARAM_VAR);
  EXPECT_EQ(var->name(), "rtP_Gain");
  // The model has a single parameter, so its table index is 0. Like Kx in the first test, a global
  // of its own takes no place in the parameter structure. The cast is there because `var` is held
  // as a pointer to const and isNeeded takes one to non-const.
  EXPECT_FALSE(VQCG::Parameters::isNeeded(build.compiled(), 0, const_cast<CG::Var*>(var)));
}

// Tuned in dialogs only, the parameter of a Model block that its referenced model reads as a global variable is a
// global of its own; one that the referenced model groups is marked for its group there.
TEST(ParameterVariables, OfAModelBlockAreGlobalOrMarkedAsTheReferencedModelReadsThem) {
  // The arguments differ in how the referenced model declares them: k as a GlobalVariable, j with
  // a group. The declaration decides the table section too, AGG_TBL_SEC_MDLREF_GLOBAL for k and
  // AGG_TBL_SEC_TUNABLE for j.
  const TestBuild build(R"("settings": {"parameterTuning": "DialogOnly", "modelReferenceTarget": "Code"},
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "g", "type": "ModelReference", "inputs": ["u"],
       "referencedModel": {"parameters": [{"name": "k", "type": "GlobalVariable"}, {"name": "j", "group": "Args"}]},
       "parameters": {"k": {"value": 3}, "j": {"value": 4}}},
      {"name": "y", "type": "Outport", "inputs": ["g"]}])",
                        Phase::VarGroupsMade);
  const vqParam* global = build.tableParameter("k");
  ASSERT_NE(global, nullptr);
  EXPECT_EQ(global->getAggPrmTblEl()->section, AGG_TBL_SEC_MDLREF_GLOBAL);
  const CG::Var* var = global->getCGVar();
  ASSERT_NE(var, nullptr);
  EXPECT_EQ(ZVBCG::getVarInfo(var).varType, ZVBCG::ZVB_CG_UNSTRUCTURED_PARAM_VAR);
  // The parameter belongs to a block, so the name of the block stands between the prefix and the
  // parameter: rtP_, g and k give rtP_g_k. A second Model block with an argument k would thus get
  // a name of its own.
  EXPECT_EQ(var->name(), "rtP_g_k");
  EXPECT_FALSE(var->hasTag<ZVBCG::GroupedModelArgumentInChildTag>());

  const vqParam* grouped = build.tableParameter("j");
  ASSERT_NE(grouped, nullptr);
  EXPECT_EQ(grouped->getAggPrmTblEl()->section, AGG_TBL_SEC_TUNABLE);
  ASSERT_NE(grouped->getCGVar(), nullptr);
  EXPECT_TRUE(grouped->getCGVar()->hasTag<ZVBCG::GroupedModelArgumentInChildTag>());
}

TEST(ParameterElements, OfSymbolicDimensionsCannotJoinAnExportedStaticallyInitialisedGroup) {
  /// The block `block` fed by a root input, with `workspace` and `mapping` to the exported class "Held".
  const auto model = [](std::string_view settings, std::string_view workspace, std::string_view block,
                        std::string_view mapping) {
    // `settings` is empty or starts with a comma, `workspace` is a list of members that may be
    // empty, and `mapping` is a whole object. `block` must contain a block named g, since the
    // outport y reads it; more blocks may follow after a comma. The input has three elements to
    // match the symbol A, which is 3.
    return R"("settings": {"embeddedTarget": true, "symbolicDimensions": true)" + std::string(settings) +
           R"(}, "dimensionSymbols": {"A": 3},
      "dictionary": {"storageClasses": [{"name": "Held", "uuid": "held",
        "implementations": {"Any": {"type": "Structured", "scope": "Exported", "dataInit": "Static"}}}]},
      "codeMapping": )" +
           std::string(mapping) + R"(, "workspace": {)" + std::string(workspace) + R"(},
      "blocks": [{"name": "u", "type": "Inport", "outputs": [{"dims": [3]}]}, )" +
           std::string(block) + R"(, {"name": "y", "type": "Outport", "inputs": ["g"]}])";
  };
  // Hides the function of the same name outside the test: this one gives the block alone, that one
  // a whole model.
  const auto gainOf = [](std::string_view gain) {
    return R"({"name": "g", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": )" + std::string(gain) + "}}";
  };
  // Maps K by its name. A block's own value has no such name in the workspace, so the block cases
  // use the default mapping of kHeldByDefault instead.
  constexpr std::string_view kHeldK = R"({"parameters": {"K": {"storageClass": "held"}}})";
  constexpr std::string_view kHeldByDefault = R"({"defaults": {"Parameters": {"storageClass": "held"}}})";
  constexpr std::string_view kSymbolic = R"({"value": [1, 2, 3], "symbolicDims": ["A"]})";
  const struct {
    std::string what;
    // An owned string, as the text is put together from temporaries that are gone once the table
    // is initialised. `id` can be a view because it points at literals.
    std::string model;
    std::string_view id;
    // What the message is filled with, in order. The same parameter error names the block as m/g
    // for a block's own value, but leaves that place empty for the unstructured variable.
    std::vector<std::string> arguments;
  } cases[] = {
      // A workspace variable belongs to the model as a whole; a block's own value names its block.
      {"workspace variable",
       model("", R"("K": )" + std::string(kSymbolic), gainOf(R"({"variable": "K"})"), kHeldK),
       "Vequor:Data:CoderGroupForModelArgWithSymbDim",
       {"m", "Held", "K"}},
      {"block parameter",
       model("", "", gainOf(kSymbolic), kHeldByDefault),
       "Vequor:Data:CoderGroupForParamWithSymbDim",
       {"Gain", "m/g", "Held"}},
      // The argument of a referenced model's instance is named by the block that makes the instance.
      {"argument of a model block",
       model("", "",
             R"({"name": "g", "type": "ModelReference", "inputs": ["u"], "outputs": [{"dims": [3]}],
         "parameters": {"k": )" +
                 std::string(kSymbolic) + "}}",
             kHeldByDefault),
       "Vequor:Data:CoderGroupForMdlrefBlockParamWithSymbDim",
       {"m/g", "Held"}},
      // Where the instance parameters are ignored, a mapped variable of a model with Model blocks is unstructured,
      // outside the parameter structure: the message names no block for it.
      {"unstructured workspace variable",
       model(R"(, "ignoreInstanceParameters": true)", R"("K": )" + std::string(kSymbolic),
             gainOf(R"({"variable": "K"})") +
                 R"(, {"name": "r", "type": "ModelReference", "inputs": ["u"], "outputs": [{"dims": [3]}]})",
             kHeldK),
       "Vequor:Data:CoderGroupForParamWithSymbDim",
       {"K", "", "Held"}},
      // Fixed dimensions fit, and so does a model argument of a referenced model, which each instance gives.
      {"fixed dimensions", model("", R"("K": {"value": [1, 2, 3]})", gainOf(R"({"variable": "K"})"), kHeldK), "", {}},
      {"model argument",
       model(R"(, "modelReferenceTarget": "Code")",
             R"("K": {"value": [1, 2, 3], "symbolicDims": ["A"], "modelArgument": true})",
             gainOf(R"({"variable": "K"})"), kHeldK),
       "",
       {}},
  };
  for (const auto& [what, text, id, arguments] : cases) {
    SCOPED_TRACE(what);
    // An empty identifier and no arguments stand for a model that is accepted, so the two valid
    // models go through the same checks as the four refused ones. The build has to run until the
    // variable groups are made, because this is about joining a group.
    const Refusal refusal = refusalOf(text, Phase::VarGroupsMade);
    EXPECT_EQ(refusal.id, id);
    EXPECT_EQ(refusal.arguments, arguments);
  }
}

// A model argument with a group of its own is a field of the instance parameters. Where the code is not generated
// for itself alone, the group of the instance parameters holds it, whichever way the feature names that group.
TEST(ParameterElements, OfAGroupedModelArgumentJoinTheInstanceParametersUnlessTheCodeIsGeneratedAlone) {
  // The feature is varied where isPure is false, since both of its values must lead to _InstP
  // there. With pure code generation the argument stays in its own group g.
  const struct {
    bool isPure;
    int feature;
    std::string_view group;
  } kCases[] = {{false, 0, "_InstP"}, {false, 1, "_InstP"}, {true, 0, "g"}};
  for (const auto& [isPure, feature, group] : kCases) {
    SCOPED_TRACE(fmt::format("{} {}", isPure, feature));
    // The text goes through fmt::format, so the braces of the JSON are doubled and the two single
    // pairs take the arguments. A bool is written as true or false, which is valid JSON as it
    // stands.
    const TestBuild build(fmt::format(R"("settings": {{"embeddedTarget": true, "modelReferenceTarget": "Code",
        "pureCodeGen": {}}}, "features": {{"ModelRefVMSimulations": {}}},
      "coderGroups": {{"groups": [{{"name": "g"}}]}},
      "workspace": {{"K": {{"value": 2.0, "modelArgument": true, "identity": {{"coderGroup": "g"}}}}}},
      "blocks": [{{"name": "u", "type": "Inport"}},
        {{"name": "a", "type": "Gain", "inputs": ["u"], "parameters": {{"Gain": {{"variable": "K"}}}}}},
        {{"name": "y", "type": "Outport", "inputs": ["a"]}}])",
                                      isPure, feature),
                          Phase::VarGroupsMade);
    const vqParam* param = build.tableParameter("K");
    ASSERT_NE(param, nullptr);
    // Holds in the pure case too: the parameter counts as a field of the instance parameters even
    // where its group is g, so the flag does not tell which group has the variable.
    EXPECT_TRUE(param->getFieldInInstP());
    const ZVBCG::ZVBCGVarGroup* varGroup = build.model()->getZVBContext()->GetVarGroupForCGVar(param->getCGVar());
    ASSERT_NE(varGroup, nullptr);
    ASSERT_NE(varGroup->getCoderDataGroup(), nullptr);
    EXPECT_EQ(varGroup->getCoderDataGroup()->userProvidedName, group);
  }
}

TEST(ParameterVariables, OfARunTimeVariantControlHoldTheControlForTheVariantManager) {
  const TestBuild build(R"("workspace": {"V": {"value": 1, "runtimeVariantControl": true}, "K": {"value": 2}},
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "a", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"variable": "V"}}},
      {"name": "b", "type": "Gain", "inputs": ["a"], "parameters": {"Gain": {"variable": "K"}}},
      {"name": "y", "type": "Outport", "inputs": ["b"]}])",
                        Phase::VarGroupsMade);
  const VQCompBD* cbd = build.compiled();
  const auto varOf = [&](std::string_view name) { return build.tableParameter(name)->getCGVar(); };
  // The manager is asked by variable and not by name, so the link must have been recorded by the
  // time the groups are made. V gives its own name; K, an ordinary parameter in the same chain,
  // gives an empty list and shows that the link is not made for every parameter.
  EXPECT_THAT(getVariantCodegenMgr(cbd)->getVariantControlSymbols(varOf("V")), testing::ElementsAre("V"));
  EXPECT_TRUE(getVariantCodegenMgr(cbd)->getVariantControlSymbols(varOf("K")).empty());
}

TEST(ParameterElements, WithoutAMappingOfTheirOwnTakeTheDefaultGroupOfTheirKindOfParameter) {
  // A block's own parameter has no mapping of its own.
  const TestBuild build(R"("settings": {"embeddedTarget": true, "parameterTuning": "AllTunable"},
    "dictionary": {"storageClasses": [
      {"name": "Args", "implementations": {"Any": {"type": "Unstructured", "headerFile": "$R_args.h"}}},
      {"name": "Public", "implementations": {"Any": {"type": "Unstructured", "headerFile": "$R_public.h"}}}]},
    "codeMapping": {"defaults": {"InstanceSpecificParameters": {"storageClass": "Args"},
      "Parameters": {"storageClass": "Public"}}},
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "a", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"value": 2.0}}},
      {"name": "y", "type": "Outport", "inputs": ["a"]}])",
                        Phase::Populated);
  const auto population = host::makeVarGroupPopulation(build.model());
  CG::Var* var = VQCG::Parameters::createVar(*population, vqGetParamTableIdx(build.tableParameter("Gain")),
                                             population->getZvbCtx()->getVequorGlobalVarScope());
  ASSERT_NE(var, nullptr);
  const struct {
    // The rows show which flag wins. With all three set, the model argument decides and the group
    // is Args. Without it, the global parameter decides and yields no group although the default
    // flag is set. With the default flag alone the group is Public, and with no flag there is
    // none.
    bool isModelArgument, isGlobalParameter, isDefaultParameterGroup;
    std::string_view group;
  } kCases[] = {{true, true, true, "Args"},
                // A global parameter takes the default of global parameters, which this model leaves empty.
                {false, true, true, ""},
                {false, false, true, "Public"},
                {false, false, false, ""}};
  for (const auto& expected : kCases) {
    SCOPED_TRACE(expected.group);
    // Made anew for each row, so that no flag is left over from the row before. The variable is
    // the same throughout; the flags alone change the answer.
    VarGroupElementData data;
    data.var = var;
    data.isModelArgument = expected.isModelArgument;
    data.isGlobalParameter = expected.isGlobalParameter;
    data.isDefaultParameterGroup = expected.isDefaultParameterGroup;
    EXPECT_EQ(VQCG::Parameters::mappedGroupName(*population, data, build.compiled()), expected.group);
  }
}

TEST(ParameterVariables, OfAConstantThatModelsShareAreReachedUnderTheNameOfTheSharedConstant) {
  for (const bool shared : {false, true}) {
    SCOPED_TRACE(shared);
    // The same model is built with sharing off and on. Tuning is inlined so that the vector gain
    // becomes a constant of the table, the section that the loop looks for.
    const TestBuild build(std::string(R"("settings": {"parameterTuning": "Inlined", "sharedConstants": )") +
                              (shared ? "true" : "false") + R"(}, "blocks": [
        {"name": "u", "type": "Inport", "outputs": [{"dims": [3]}]},
        {"name": "a", "type": "Gain", "inputs": ["u"], "outputs": [{"dims": [3]}],
         "parameters": {"Gain": {"value": [1, 2, 3], "dims": [3]}}},
        {"name": "y", "type": "Outport", "inputs": ["a"]}])",
                          Phase::VarGroupsMade);
    int constants = 0;
    for (const vqAggParamTableEl& element : build.compiled()->getParamRefTable()->table) {
      if (element.section != AGG_TBL_SEC_CONST)
        continue;
      ++constants;
      const CG::Var* var = element.paramLink->getCGVar();
      ASSERT_NE(var, nullptr);
      EXPECT_TRUE(var->isConstInC());
      EXPECT_EQ(ZVBCG::getIsSharedConst(var), shared);
      // Compared with `shared` itself, so the prefix must be present when sharing is on and absent
      // when it is off.
      EXPECT_EQ(var->name().starts_with("rtCP_"), shared) << var->name();
    }
    // Without a constant in the table the loop would check nothing and the test would pass, so at
    // least one is required.
    EXPECT_GT(constants, 0);
  }
}

TEST(ParameterVariables, OfANonFiniteConstantJoinTheConstantsThatTheCodeInitialises) {
  const TestBuild build(R"("settings": {"parameterTuning": "Inlined"}, "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "a", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"value": "Inf"}}},
      {"name": "y", "type": "Outport", "inputs": ["a"]}])",
                        Phase::VarGroupsMade);
  const vqAggParamTableEl* withInit = nullptr;
  // The loop binds each entry by reference and keeps its address, which points into the table that
  // the build holds. Looping over copies would leave the pointer dangling.
  for (const vqAggParamTableEl& element : build.compiled()->getParamRefTable()->table)
    if (element.section == AGG_TBL_SEC_CONST_WITH_INIT)
      withInit = &element;
  ASSERT_NE(withInit, nullptr);
  const CG::Var* var = withInit->paramLink->getCGVar();
  ASSERT_NE(var, nullptr);
  EXPECT_EQ(ZVBCG::getVarInfo(var).varType, ZVBCG::ZVB_CG_CONST_PARAM_WITH_INIT_VAR);
  const ZVBCG::ZVBCGVarGroup* group = build.model()->getZVBContext()->GetVarGroupForCGVar(var);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->getCategory(), VQCG::tConstParamWithInitStruct);
  // The category would also fit a group filled with other parameters; the search by pointer shows
  // that this very variable is an element of the group.
  EXPECT_TRUE(std::ranges::any_of(group->getElements(),
                                  [&](const ZVBCG::VarGroupElement* element) { return element->var() == var; }));
}

// A matrix parameter keeps its dimensions where it asks for them; otherwise its variable is flat and a shaped twin
// reads it. A twin also carries the design range of the parameter's object, and the constant's value where a
// translation of the model or the IR's value mode asks for it.
TEST(ParameterVariables, OfAMatrixKeepItsDimensionsWhereTheParameterAsks) {
  // Tunable, the parameter is the variable K; inlined, it is the block's own constant.
  constexpr std::string_view kInlined = R"(, "parameterTuning": "Inlined")";
  const struct {
    // `settings` follows another setting, so it starts with a comma unless it is empty.
    // `irContext` is a whole object, and `parameter` holds further members of the variable K.
    std::string_view what, settings, irContext, parameter;
    // Types of the parameter's variable and of its shaped twin. The matrix is 2 by 3, so the flat
    // form has 2 * 3 = 6 elements. An empty `shaped` means that no twin is expected.
    std::string_view flat, shaped;
    // Whether the twin holds the constant, while `hasValue` says the same of the variable. The two
    // need not agree: in the case "constant" the variable has a value and the twin has none.
    bool shapedHasValue;
    bool hasValue = false;
  } kCases[] = {
      {"preserved", "", "{}", R"("preserveDimensions": true)", "real_T[2][3]", "", false},
      {"flat", "", "{}", R"("preserveDimensions": false)", "real_T[6]", "real_T[2][3]", false},
      {"preserved with a range", R"(, "derivedRanges": true)", "{}",
       R"("preserveDimensions": true, "object": {"class": "Vequor.Parameter", "min": 0, "max": 9})", "real_T[2][3]",
       "real_T[2][3]", false},
      {"constant", kInlined, "{}", R"("preserveDimensions": false)", "real_T[6]", "real_T[2][3]", false, true},
      // The IR may leave out initial values, unless its value mode asks for them.
      {"no initial values", kInlined, R"({"omitInitialValues": true})", R"("preserveDimensions": false)", "real_T[6]",
       "real_T[2][3]", false},
      {"no initial values but the value mode's", kInlined, R"({"omitInitialValues": true, "valueMode": 1})",
       R"("preserveDimensions": false)", "real_T[6]", "real_T[2][3]", true, true},
      // A translated model reads its parameters by width, so needs no twin, unless the IR keeps their dimensions.
      {"translated", R"(, "parameterTuning": "Inlined", "translation": "DesignVerification")", "{}",
       R"("preserveDimensions": false)", "real_T[6]", "", false, true},
      {"translated, dimensions kept", R"(, "parameterTuning": "Inlined", "translation": "DesignVerification")",
       R"({"keepParameterDimensions": true})", R"("preserveDimensions": false)", "real_T[6]", "real_T[2][3]", true,
       true},
      {"value mode", kInlined, R"({"valueMode": 1})", R"("preserveDimensions": false)", "real_T[6]", "real_T[2][3]",
       true, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const TestBuild build(fmt::format(R"("settings": {{"embeddedTarget": true{}}}, "irContext": {},
      "workspace": {{"K": {{"value": [[1, 2, 3], [4, 5, 6]], "dims": [2, 3], {}}}}},
      "blocks": [{{"name": "u", "type": "Inport", "irCapable": true, "outputs": [{{"dims": [2, 3]}}]}},
        {{"name": "a", "type": "Gain", "irCapable": true, "inputs": ["u"], "outputs": [{{"dims": [2, 3]}}],
         "parameters": {{"Gain": {{"variable": "K"}}}}}},
        {{"name": "y", "type": "Outport", "irCapable": true, "inputs": ["a"]}}])",
                                      c.settings, c.irContext, c.parameter),
                          Phase::VarGroupsMade);
    // An inlined parameter is listed in the table as the block's own Gain, a tunable one as the
    // variable K, so the name to look up depends on the case. It is read from the settings text,
    // so a new case must use the word Inlined there for the tuning alone.
    const bool isInlined = c.settings.find("Inlined") != std::string_view::npos;
    const vqParam* parameter = build.tableParameter(isInlined ? "Gain" : "K");
    ASSERT_NE(parameter, nullptr);
    const CG::Var* var = parameter->getCGVar();
    ASSERT_NE(var, nullptr);
    EXPECT_EQ(CG::toString(var->type()), c.flat);
    EXPECT_EQ(ZVBCG::getCGVarCGValue(var) != nullptr, c.hasValue);
    // Derived from the expected type: a variable that is still two-dimensional must carry the tag,
    // and a flat one must not.
    const bool preserves = c.flat == "real_T[2][3]";
    EXPECT_EQ(var->hasTag<CG::PreserveDimensionsTag>(), preserves);
    const CG::Var* shaped = parameter->getDataConnectorVar();
    // ASSERT ends the test on a mismatch, so a null twin after this line is an expected one and
    // the case can stop there. Note that a twin can also exist beside a variable that is already
    // shaped, as in the case with a range.
    ASSERT_EQ(shaped != nullptr, !c.shaped.empty());
    if (!shaped)
      continue;
    EXPECT_EQ(CG::toString(shaped->type()), c.shaped);
    EXPECT_EQ(ZVBCG::getVarInfo(shaped).varType, ZVBCG::ZVB_CG_CONNECTOR_VAR);
    // The twin has the shaped type in either case, but carries the tag only if the parameter
    // itself keeps its dimensions. For a flat K the twin is real_T[2][3] without the tag.
    EXPECT_EQ(shaped->hasTag<CG::PreserveDimensionsTag>(), preserves);
    EXPECT_EQ(ZVBCG::getCGVarCGValue(shaped) != nullptr, c.shapedHasValue);
  }
}

// The variable of a subsystem's mask parameter points at the subsystem that owns it, unless that subsystem is virtual
// and so has no code of its own.
TEST(ParameterVariables, OfAMaskPointAtTheirSubsystemUnlessItIsVirtual) {
  // The two builds differ in the code setting of v alone. The mask parameter s is read by the gain
  // inside v, so it is in use and gets a variable both times.
  for (const auto& [code, pointsAtOwner] : {std::pair{"virtual", false}, std::pair{"function", true}}) {
    SCOPED_TRACE(code);
    const TestBuild build(std::string(R"("settings": {"embeddedTarget": true},
      "blocks": [{"name": "u", "type": "Inport"},
        {"name": "v", "type": "SubSystem", "code": ")") +
                              code + R"(", "inputs": ["u"], "parameters": {"s": {"value": 3}}, "blocks": [
          {"name": "x", "type": "Inport"},
          {"name": "g", "type": "Gain", "inputs": ["x"], "parameters": {"Gain": {"variable": "s", "value": 3}}},
          {"name": "o", "type": "Outport", "inputs": ["g"]}]},
        {"name": "y", "type": "Outport", "inputs": ["v"]}])",
                          Phase::VarGroupsMade);
    const CG::Var* var = build.tableParameter("s")->getCGVar();
    ASSERT_NE(var, nullptr);
    // The kind is the same for both settings: ownership shows in the tag below and not in the kind
    // of variable.
    EXPECT_EQ(ZVBCG::getVarInfo(var).varType, ZVBCG::ZVB_CG_PARAM_VAR);
    const auto* location = var->getTag<ZVBCG::ZVBBlockTag>();
    ASSERT_EQ(location != nullptr, pointsAtOwner);
    if (location) {
      // Checked with ASSERT because front() on an empty list is undefined. The one location is the
      // owner v, not the gain g that reads the parameter.
      ASSERT_EQ(location->locations.size(), 1u);
      EXPECT_EQ(location->locations.front().block, build.block("v"));
    }
  }
}

} // namespace
} // namespace test
