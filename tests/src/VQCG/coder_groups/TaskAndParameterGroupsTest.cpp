/*
 * Compiles small diagrams written as JSON and checks which data groups come out of them: first the
 * "_FuncGroup" groups that hold the internal data of step functions, then the groups of parameters
 * and model arguments. Each test compiles to Phase::Compiled and then reads the groups, warnings,
 * mappings or parameters of the build, or calls a VQCG function on it. Where input must be turned
 * down, refusalOf yields the message id and its arguments, and an empty id stands for acceptance.
 * Many parameter tests lay a patch over kParameters, so that a case states little more than what
 * differs.
 */
#include "engine/parameters/Workspace.h"
#include "engine/parameters/vqParam.h"
#include "src/VQCG/coder_groups/CoderGroupsOf.h"
#include "support/TestBuild.h"
#include "vqcg_impl/coder_groups/InternalDataGroups.h"
#include "vqcg_impl/coder_groups/ParameterGroups.h"
#include "vqcg_impl/coder_groups/SynthesizedGroups.h"

#include <fmt/format.h>

namespace test {
namespace {

// Tasks count from 0 and can have two groups each, "_FuncGroupX<n>" and "_FuncGroup<n>". The entry
// point with id "1" already maps its internal data to ExportedGlobal, so "_FuncGroup1" is missing
// while "_FuncGroupX1" is still made.
TEST(FunctionGroups, HoldTheInternalDataOfEachFunctionOfEachTask) {
  const TestBuild build(example("multirate", R"("settings": {"groupInternalDataByFunction": true},
    "rates": [{"period": 0.01, "task": "fast"}, {"period": 0.1, "task": "slow"}],
    "codeMapping": {"entryPoints": [{"kind": "Step", "id": "1", "internalData": "ExportedGlobal"}]})"),
                        Phase::Compiled);
  // Groups with other names are skipped, so further groups in a build do not disturb the test. The
  // order of registration is kept, and ElementsAre compares it too: for a task, the X group comes
  // before the plain one.
  std::vector<std::string> names;
  for (const VQCG::CoderDataGroup* group : groupsOf(build).getCoderDataGroups())
    if (group->getName().starts_with("_FuncGroup"))
      names.push_back(group->getName());
  // Task 1's step function has its internal data mapped already.
  EXPECT_THAT(names, testing::ElementsAre("_FuncGroupX0", "_FuncGroup0", "_FuncGroupX1"));

  const VQCG::CoderDataGroup& group = *groupOf(build, "_FuncGroupX1");
  EXPECT_EQ(group.identification, "Internal Data Grouped For Same Function");
  // Both rules carry the group's own name between the same two placeholders; the reference differs
  // from the argument by "_ref", which keeps the two names apart in one function.
  EXPECT_EQ(group.structureReferenceNameRule, "$R_FuncGroupX1_ref$M");
  EXPECT_EQ(group.structureArgumentNameRule, "$R_FuncGroupX1$M");
  EXPECT_EQ(group.dataInit, VQCG::DataInit::Dynamic);
  EXPECT_EQ(group.getSynthesizedReason(), VQCG::SynthesizedReason::NamedByGenerator);

  // A second run finds the groups and sets only their instantiation and initialisation again.
  auto& found = const_cast<VQCG::CoderDataGroup&>(group);
  // The cast edits the registered group itself and not a copy, so the second run meets these
  // values. Neither is what the first run set, which lets the checks below tell a field that was
  // left alone ("kept") from one that was written again (None back to Dynamic).
  found.identification = "kept";
  found.dataInit = VQCG::DataInit::None;
  EXPECT_EQ(VQCG::registerTaskBasedStorageClass(build.compiled()), nullptr);
  EXPECT_EQ(found.identification, "kept");
  EXPECT_EQ(found.dataInit, VQCG::DataInit::Dynamic);
}

// Runs the same diagram with the deployment setting on and off. The number of tasks in the
// deployment differs from that of the scheduler on purpose, since equal counts could not show
// which of the two was used.
TEST(FunctionGroups, AreMadeForTheTasksOfTheDeploymentOnlyInAPartitionedDiagram) {
  // Two tasks of the scheduler; the deployment counts three. Concurrent tasks alone make no partitioned diagram.
  for (const auto& [isDeploymentDiagram, lastGroup] :
       {std::pair(true, "_FuncGroup2"), std::pair(false, "_FuncGroup1")}) {
    // Doubled braces are fmt's escape for literal ones. The single pair takes the flag, which fmt
    // prints as true or false, the spelling that JSON expects.
    const TestBuild build(example("multirate", fmt::format(R"("settings": {{"groupInternalDataByFunction": true,
      "concurrentTasks": true, "deploymentDiagram": {}}}, "deployment": {{"numTasks": 3}},
      "rates": [{{"period": 0.01, "task": "fast"}}, {{"period": 0.1, "task": "slow"}}])",
                                                           isDeploymentDiagram)),
                          Phase::Compiled);
    std::vector<std::string> names;
    for (const VQCG::CoderDataGroup* group : groupsOf(build).getCoderDataGroups())
      if (group->getName().starts_with("_FuncGroup"))
        names.push_back(group->getName());
    // Two groups per task: three deployment tasks give 6 names ending in "_FuncGroup2", two
    // scheduler tasks give 4 ending in "_FuncGroup1". The streamed flag tells in a failure which
    // of the two runs it was.
    EXPECT_EQ(names.size(), isDeploymentDiagram ? 6U : 4U) << isDeploymentDiagram;
    EXPECT_EQ(names.back(), lastGroup) << isDeploymentDiagram;
  }
}

// The runnable is tied to the group by its task number: "fast_step" runs task 0, so its address
// method "FAST" must turn up as the memory section of "_FuncGroup0".
TEST(FunctionGroups, OfAnAutosarComponentTakeTheMemoryOfTheirRunnableAndThePrivateHeader) {
  const TestBuild build(example("multirate", R"("settings": {"groupInternalDataByFunction": true, "autosar": true,
                                                             "embeddedTarget": true},
    "autosarMapping": {"componentName": "multirate", "defaultInternalData": "PrivateGlobal",
      "runnables": [{"symbol": "fast_step", "task": 0, "internalDataSwAddrMethod": "FAST"}]})"),
                        Phase::Compiled);
  const VQCG::CoderDataGroup* fast = groupOf(build, "_FuncGroup0");
  // Ends the test when the group is missing, because the lines below read through the pointer.
  ASSERT_NE(fast, nullptr);
  EXPECT_EQ(fast->memorySection, "FAST");
  EXPECT_FALSE(fast->isMemorySectionLegacy);
  EXPECT_EQ(fast->headerFileRule, "$R_private.h");
}

// A clash with another setting for internal data is a warning and no refusal: the groups are made
// all the same. They are left out for the code target of a referenced model and when the grouping
// setting is not given, and then none of these warnings may appear either.
TEST(FunctionGroups, WarnOfOtherSettingsForInternalDataOrAreNotMadeAtAll) {
  struct Case {
    std::string_view patch;
    std::vector<std::string> warnings;
    bool hasGroups;
  };
  // A default storage class and a default memory section for internal data have separate warnings,
  // though both stand under the same mapping entry. The memory section shares its warning with the
  // memSecDataInternal setting of the first case. The last case repeats that setting without
  // grouping, which shows that it causes no warning by itself.
  const Case cases[] = {
      {R"("settings": {"groupInternalDataByFunction": true, "memSecDataInternal": "Fast"})",
       {"Vequor:Data:GroupInternalDataAndMemSec"},
       true},
      {R"("settings": {"groupInternalDataByFunction": true}, "codeMapping": {"defaults": {"Internal": {"storageClass": "ExportedGlobal"}}})",
       {"Vequor:Data:GroupInternalDataAndDefaultMap"},
       true},
      {R"("settings": {"groupInternalDataByFunction": true}, "dictionary": {"memorySections": [{"name": "Fast"}]},
          "codeMapping": {"defaults": {"Internal": {"memorySection": "Fast"}}})",
       {"Vequor:Data:GroupInternalDataAndMemSec"},
       true},
      {R"("settings": {"groupInternalDataByFunction": true, "modelReferenceTarget": "Code"})", {}, false},
      {R"("settings": {"memSecDataInternal": "Fast"})", {}, false},
  };
  for (const Case& c : cases) {
    TestBuild build(example("multirate", c.patch), Phase::Compiled);
    std::vector<std::string> warnings = build.warnings();
    // Drops the warnings that have nothing to do with grouping, so that the example may gain
    // others. What remains is compared as a whole vector, so a warning given twice would fail the
    // test.
    std::erase_if(warnings, [](const std::string& id) { return !id.starts_with("Vequor:Data:GroupInternalData"); });
    EXPECT_EQ(warnings, c.warnings) << c.patch;
    EXPECT_EQ(groupOf(build, "_FuncGroup0") != nullptr, c.hasGroups) << c.patch;
  }
}

// A model argument and a plain workspace parameter, each used by a gain.
constexpr std::string_view kParameters = R"({
  "name": "m",
  "settings": {"embeddedTarget": true},
  "workspace": {"arg": {"value": 2, "modelArgument": true}, "plain": {"value": 3}},
  "blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "ga", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"variable": "arg"}}},
    {"name": "gp", "type": "Gain", "inputs": ["ga"], "parameters": {"Gain": {"variable": "plain"}}},
    {"name": "y", "type": "Outport", "inputs": ["gp"]}]})";

// The argument is made without any group, so the lookup answers an empty name with isAuto set. A
// variable that does not exist gets an empty name as well instead of a failure, so the name alone
// does not tell the two apart.
TEST(ParameterGroups, OfAModelArgumentDefaultToTheInstanceParameterGroup) {
  const TestBuild build(kParameters, Phase::Compiled);
  const VQCG::ParameterCoderGroup argument = VQCG::getModelParameterCoderGroup(build.model(), "arg");
  EXPECT_EQ(argument.name, "");
  EXPECT_TRUE(argument.isAuto);
  EXPECT_EQ(VQCG::getModelParameterCoderGroup(build.model(), "missing").name, "");

  // The check of an argument without a group of its own makes the instance parameter group exist.
  EXPECT_EQ(VQCG::vqCheckInstanceSpecificParam(build.compiled(), "", build.block("ga"), "arg"), nullptr);
  EXPECT_NE(groupOf(build, VQCG::getInstPGroupName()), nullptr);
}

TEST(ParameterGroups, ConfiguredBlockParametersHaveTheInstanceParameterGroupMadeWithTheModelsGroups) {
  for (const auto& [feature, isMade] : {std::pair(1, true), std::pair(0, false)}) {
    // The blocks come in as an fmt argument and not as part of the format string, because fmt does
    // not read inserted text again and their braces can therefore stay single.
    const TestBuild build(fmt::format(R"("features": {{"BlockParameterConfiguration": {}}},
      "coderGroups": {{"groups": [{{"name": "g"}}]}}, {})",
                                      feature, kPassThroughBlocks),
                          Phase::Compiled);
    EXPECT_EQ(groupOf(build, VQCG::getInstPGroupName()) != nullptr, isMade) << feature;
    // The group "g" is expected with the feature on and off. It shows that the configured groups
    // were registered in both runs, so a missing instance parameter group is due to the feature.
    EXPECT_NE(groupOf(build, "g"), nullptr) << feature;
  }
}

TEST(ParameterGroups, AParameterThatABlockWritesIsMarkedAsWritten) {
  const TestBuild build(R"({"name": "m", "workspace": {"written": {"value": 3, "hasParameterWriter": true}},
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "g", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"variable": "written"}}},
      {"name": "y", "type": "Outport", "inputs": ["g"]}]})",
                        Phase::Compiled);
  const auto& variables = build.model()->parameters.wsParams;
  // The projection replaces each entry by its name for the comparison, so the search returns the
  // entry itself, whose flag is read below. The assertion in between keeps the end iterator from
  // being dereferenced.
  const auto written =
      std::ranges::find(variables, "written", [](const auto& variable) { return gsp_name(variable.get()); });
  ASSERT_NE(written, variables.end());
  EXPECT_TRUE((*written)->getHasParamWrite());
}

TEST(ParameterGroups, AParameterThatABlockWritesInItsOwnStorageIsNoInstanceParameter) {
  // The storage text brings its own leading comma. An empty text then leaves valid JSON behind,
  // with hasParameterWriter as the last member.
  const auto written = [](std::string_view storage) {
    return fmt::format(R"({{"name": "m", "workspace": {{"written": {{"value": 3, "hasParameterWriter": true{}}}}},
      "blocks": [{{"name": "u", "type": "Inport"}},
        {{"name": "g", "type": "Gain", "inputs": ["u"], "parameters": {{"Gain": {{"variable": "written"}}}}}},
        {{"name": "y", "type": "Outport", "inputs": ["g"]}}]}})",
                       storage);
  };
  // Only the check of an instance parameter makes their group exist.
  const TestBuild own(written(R"(, "storageClass": "ExportedGlobal")"), Phase::Compiled);
  // The two builds differ in nothing but the storage class: with ExportedGlobal the parameter is
  // not checked as an instance parameter and the group stays absent, without it the check takes
  // place and leaves the group behind.
  EXPECT_EQ(groupOf(own, VQCG::getInstPGroupName()), nullptr);
  const TestBuild automatic(written(""), Phase::Compiled);
  EXPECT_NE(groupOf(automatic, VQCG::getInstPGroupName()), nullptr);
}

// Apart from "arg", the parameters here name the group "g" in their identity, yet "g" is not the
// answer for any of them: in simulation the result is the instance parameter group or an empty
// name.
TEST(ParameterGroups, OfAModelParameterInSimulationAreOnlyTheInstanceParameterGroup) {
  const TestBuild build(patched(kParameters, R"(
    "settings": {"compiledForSimulation": true},
    "coderGroups": {"groups": [{"name": "g", "dataInit": "Static"}]},
    "workspace": {
      "stored": {"value": 1, "modelArgument": true, "identity": {"storageSetting": {"name": "g"}}},
      "grouped": {"value": 1, "modelArgument": true, "identity": {"coderGroup": "g"}},
      "mapped": {"value": 1, "modelArgument": true,
                 "identity": {"storageSetting": {"name": "g", "isMapped": true, "isMappedToGroup": false}}},
      "mappedToGroup": {"value": 1, "modelArgument": true,
                        "identity": {"storageSetting": {"name": "g", "isMapped": true, "isMappedToGroup": true}}},
      "public": {"value": 1, "identity": {"storageSetting": {"name": "g"}}}})"),
                        Phase::Compiled);
  const std::string instP = VQCG::getInstPGroupName();
  struct Case {
    std::string_view parameter;
    std::string_view group;
    bool isAuto;
  };
  // An argument is an instance parameter once it asks for storage: by a setting, a group of its own or a mapping.
  for (const Case& c : {Case{"arg", "", true}, Case{"stored", instP, false}, Case{"grouped", instP, true},
                        Case{"mapped", "", false}, Case{"mappedToGroup", instP, false}, Case{"public", "", true}}) {
    // The name and isAuto vary independently, so both are compared. "grouped" lands in the
    // instance parameter group and still counts as automatic, "mapped" has no group and is not
    // automatic, and "public" is no argument, so its storage setting is passed over.
    const VQCG::ParameterCoderGroup group = VQCG::getModelParameterCoderGroup(build.model(), std::string(c.parameter));
    EXPECT_EQ(group.name, c.group) << c.parameter;
    EXPECT_EQ(group.isAuto, c.isAuto) << c.parameter;
    EXPECT_FALSE(group.isDefault) << c.parameter;
  }
}

TEST(ParameterGroups, OfAModelArgumentOfAClassWithPrivateArgumentsAreTheInstanceParameterGroup) {
  const std::string model = patched(kParameters, R"(
    "settings": {"cppClass": true},
    "workspace": {"object": {"value": 1, "modelArgument": true, "object": {"class": "Vequor.Parameter"}}},
    "cppMapping": {"modelArguments": {"visibility": "private"}})");
  // The two arguments differ in kind: "object" is a parameter object with a class, "arg" a plain
  // variable. Private visibility moves the first into the instance parameter group and leaves the
  // second where it was.
  const TestBuild build(model, Phase::Compiled);
  const VQCG::ParameterCoderGroup object = VQCG::getModelParameterCoderGroup(build.model(), "object");
  EXPECT_EQ(object.name, VQCG::getInstPGroupName());
  EXPECT_FALSE(object.isAuto);
  // A plain variable keeps the group that its storage gives it.
  EXPECT_EQ(VQCG::getModelParameterCoderGroup(build.model(), "arg").name, "");

  // Patches the visibility alone and keeps the rest of the model, so the change from the instance
  // parameter group to an empty name can come from nothing else.
  const TestBuild publicArguments(patched(model, R"("cppMapping": {"modelArguments": {"visibility": "public"}})"),
                                  Phase::Compiled);
  EXPECT_FALSE(VQCG::ModelArgsAreInstPforCPP(publicArguments.model()));
  EXPECT_EQ(VQCG::getModelParameterCoderGroup(publicArguments.model(), "object").name, "");
}

TEST(ParameterGroups, OfABlockDialogParameterComeFromItsIdentityOrTheReferencedModel) {
  const TestBuild build(R"({"name": "m", "settings": {"embeddedTarget": true},
    "coderGroups": {"groups": [{"name": "fine", "dataInit": "Static"}, {"name": "cal", "dataInit": "Static"}]},
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "g", "type": "Gain", "inputs": ["u"], "parameters": {
        "Gain": {"value": 2, "identity": {"kind": "Dialog", "isArgument": true, "coderGroup": "<default>"}}}},
      {"name": "h", "type": "Gain", "inputs": ["g"], "parameters": {
        "Gain": {"value": 2, "identity": {"kind": "Dialog", "coderGroup": "cal"}}}},
      {"name": "ref", "type": "ModelReference", "inputs": ["h"],
       "referencedModel": {"parameters": [{"name": "k", "group": "fine"}]}},
      {"name": "y", "type": "Outport", "inputs": ["ref"]}]})",
                        Phase::Compiled);
  struct Case {
    std::string_view block;
    std::string_view parameter;
    // Decides whether a default is followed to a real group. For block "g", false leaves the name
    // empty with isDefault set, while true fills in the name of the instance parameter group and
    // keeps isDefault, so a caller can still see that the group was not named directly.
    bool resolve;
    VQCG::ParameterCoderGroup expected;
  };
  // Block "h" names its group and is no argument, so it gets "cal" without being an instance
  // parameter. For the reference block the answer comes from the parameter list of the referenced
  // model: "k" is found there with "fine", "other" is not and yields a default-constructed result.
  for (const Case& c :
       {// "<default>" names no group; an instance parameter then takes the default group of its kind.
        Case{"g", "Gain", false, {.name = "", .isAuto = false, .isDefault = true, .isInstanceParameter = true}},
        Case{"g",
             "Gain",
             true,
             {.name = VQCG::getInstPGroupName(), .isAuto = false, .isDefault = true, .isInstanceParameter = true}},
        Case{"h", "Gain", true, {.name = "cal", .isAuto = false, .isDefault = false, .isInstanceParameter = false}},
        Case{"ref", "k", true, {.name = "fine", .isAuto = false, .isDefault = false, .isInstanceParameter = true}},
        Case{"ref", "other", true, {}}}) {
    const VQCG::ParameterCoderGroup group =
        VQCG::vqGetDlgPrmCoderGroup(build.block(c.block), std::string(c.parameter), c.resolve);
    SCOPED_TRACE(std::string(c.block) + " " + std::string(c.parameter));
    EXPECT_EQ(group.name, c.expected.name);
    EXPECT_EQ(group.isAuto, c.expected.isAuto);
    EXPECT_EQ(group.isDefault, c.expected.isDefault);
    EXPECT_EQ(group.isInstanceParameter, c.expected.isInstanceParameter);
  }

  // The mapping may name the default group of instance parameters.
  const TestBuild mapped(R"({"name": "m", "settings": {"embeddedTarget": true},
    "coderGroups": {"groups": [{"name": "fine", "dataInit": "Static"}],
                    "defaults": {"GroupInstanceSpecificParameters": "fine"}},
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "g", "type": "Gain", "inputs": ["u"], "parameters": {
        "Gain": {"value": 2, "identity": {"kind": "Dialog", "isArgument": true, "coderGroup": "<default>"}}}},
      {"name": "y", "type": "Outport", "inputs": ["g"]}]})",
                         Phase::Compiled);
  // The block is the same as "g" above. With a default configured for instance parameters,
  // resolving "<default>" ends at "fine" instead of the built-in group.
  EXPECT_EQ(VQCG::vqGetDlgPrmCoderGroup(mapped.block("g"), "Gain", true).name, "fine");
}

TEST(ParameterGroups, CheckTheGroupOfAnInstanceParameter) {
  // "dyn" and "shared" each break one rule for instance parameters, dynamic initialisation and
  // shared instantiation. "poly" is declared twice under one name, once per implementation, and
  // must pass although its single-instance entry is Shared.
  const std::string model = patched(kParameters, R"("coderGroups": {"groups": [
    {"name": "dyn", "dataInit": "Dynamic"}, {"name": "shared", "dataInstantiation": "Shared"},
    {"name": "fine", "dataInit": "Static"},
    {"name": "poly", "implementation": "SingleInstance", "dataInstantiation": "Shared", "dataInit": "Static"},
    {"name": "poly", "implementation": "MultiInstance", "dataInit": "Static"}]})");
  const TestBuild build(model, Phase::Compiled);
  struct Case {
    std::string_view group;
    std::string_view id;
  };
  for (const Case& c : {Case{"nowhere", "Vequor:Data:ParameterCoderGroupUndefinedForBlockParam"},
                        Case{"dyn", "Vequor:Data:CoderGroupDynamicInitForParam"},
                        Case{"shared", "Vequor:Data:CoderGroupNotInstanceSpecificForParam"}, Case{"fine", ""},
                        Case{"poly", ""}, Case{"<default>", ""}}) {
    // The check returns its error, null when the group is accepted, and refusalOf turns that into
    // an id that is empty for null. "<default>" belongs to the accepted names and is not reported
    // as undefined the way "nowhere" is.
    const Refusal refusal =
        refusalOf(VQCG::vqCheckInstanceSpecificParam(build.compiled(), std::string(c.group), build.block("ga"), "arg"));
    EXPECT_EQ(refusal.id, c.id) << c.group;
  }

  // Model arguments are checked on the root, whose messages name the model.
  const Refusal root = refusalOf(
      VQCG::vqCheckInstanceSpecificParam(build.compiled(), "dyn", build.compiled()->getRootSubsystem(), "arg"));
  // The same group "dyn" was refused for a block with an id ending in "ForParam". With the root
  // subsystem as owner the id ends in "ForModelArg", and the arguments are, in this order, the
  // model, the group and the parameter.
  EXPECT_EQ(root.id, "Vequor:Data:CoderGroupDynamicInitForModelArg");
  EXPECT_EQ(root.arguments, (std::vector<std::string>{"m", "dyn", "arg"}));

  // Without pure code for an embedded target every group passes.
  const TestBuild generic(patched(model, R"("settings": {"embeddedTarget": false})"), Phase::Compiled);
  // Uses "dyn" because the embedded build above refuses it. A group that passes there as well
  // would prove nothing about the setting.
  EXPECT_EQ(VQCG::vqCheckInstanceSpecificParam(generic.compiled(), "dyn", generic.block("ga"), "arg"), nullptr);
  // Nor does a compile for simulation alone, which has no code-generation model.
  const TestBuild simulation(patched(model, R"("settings": {"codeGenCompile": false})"), Phase::Compiled);
  EXPECT_EQ(VQCG::vqCheckInstanceSpecificParam(simulation.compiled(), "dyn", simulation.block("ga"), "arg"), nullptr);
}

TEST(ParameterGroups, OfAWorkspaceParameterFollowItsMapping) {
  const TestBuild build(patched(kParameters, R"(
    "coderGroups": {"groups": [{"name": "cal", "dataInstantiation": "Shared", "dataInit": "Static"},
                               {"name": "fine", "dataInstantiation": "Shared", "dataInit": "Static"}],
                    "defaults": {"GroupParameters": "cal"}},
    "workspace": {"own": {"value": 1, "identity": {"coderGroup": "fine"}}},
    "dictionary": {"storageClasses": [{"name": "Tuned"}]},
    "codeMapping": {"parameters": {"plain": {"storageClass": "Model default"}}})"),
                        Phase::Compiled);
  // "Model default" sends "plain" on to the configured GroupParameters default, so its group is
  // "cal" and isDefault is set. "own" has no mapping entry and stays with "fine", which shows that
  // the default does not override a group that a variable names.
  const VQCG::ParameterCoderGroup plain = VQCG::getModelParameterCoderGroup(build.model(), "plain");
  EXPECT_TRUE(plain.isDefault);
  EXPECT_EQ(plain.name, "cal");
  EXPECT_EQ(mappingsOf(build).getParameterCoderGroupName("plain"), "cal");
  // Without a mapping of its own, a variable keeps the group that it names.
  EXPECT_EQ(mappingsOf(build).getParameterCoderGroupName("own"), "fine");
}

TEST(ParameterGroups, OfAPublicParameterMustBeStaticSharedAndFiniteOrAStructure) {
  struct Case {
    std::string_view group;
    // Pasted as it stands behind the "value" key, so it may carry further members: the last case
    // closes the structure and adds its "type".
    std::string_view value;
    std::string_view id;
    std::vector<std::string> arguments;
  };
  // The first three cases each break a single rule and meet the others: Dynamic but Shared, Static
  // but not Shared, then a proper group with an infinite value. The last two pass, one with a
  // finite number and one with a structure.
  for (const Case& c : {Case{R"({"name": "g", "dataInit": "Dynamic", "dataInstantiation": "Shared"})",
                             "3",
                             "Vequor:Data:CoderGroupDynamicInitForPublicParam",
                             {"m", "g", "plain"}},
                        Case{R"({"name": "g", "dataInit": "Static"})",
                             "3",
                             "Vequor:Data:CoderGroupInstanceSpecificForPublicParam",
                             {"m", "g", "plain"}},
                        Case{R"({"name": "g", "dataInit": "Static", "dataInstantiation": "Shared"})",
                             R"("Inf")",
                             "Vequor:Data:NonFiniteWSParam",
                             {"plain"}},
                        Case{R"({"name": "g", "dataInit": "Static", "dataInstantiation": "Shared"})", "3", "", {}},
                        Case{R"({"name": "g", "dataInit": "Static", "dataInstantiation": "Shared"})",
                             R"({"a": 1, "b": 2}, "type": "SP")",
                             "",
                             {}}}) {
    SCOPED_TRACE(std::string(c.group) + " " + std::string(c.value));
    // The text is joined with + and not formatted, so the many JSON braces need no doubling. The
    // bus type "SP" is declared for all cases but named only by the structure.
    const Refusal refusal = refusalOf(patched(kParameters, R"(
      "types": [{"name": "SP", "kind": "Bus", "elements": [{"name": "a"}, {"name": "b"}]}],
      "workspace": {"plain": {"value": )" + std::string(c.value) +
                                                               R"(, "identity": {"storageSetting": {"name": "g"}}}},
      "coderGroups": {"groups": [)" + std::string(c.group) + R"(]})"),
                                      Phase::Compiled);
    EXPECT_EQ(refusal.id, c.id);
    EXPECT_EQ(refusal.arguments, c.arguments);
  }
}

TEST(ParameterGroups, OfAGroupedModelArgumentMustBeFiniteAndNotInspected) {
  struct Case {
    std::string_view settings;
    std::string_view value;
    std::string_view id;
    std::vector<std::string> arguments;
  };
  // A model built as a C++ class has its own message ids. For inspected code the arguments differ
  // too: the class variant names just the model, the other one also the parameter. Unlike the
  // group of a public parameter, this one is accepted without being Shared.
  for (const Case& c :
       {Case{R"({})", R"("Inf")", "Vequor:Data:NonFiniteInstanceSpecificForModelArg", {"m", "arg"}},
        Case{R"({"cppClass": true})", R"("NaN")", "Vequor:Data:NonFiniteInstanceSpecificForModelArgCPP", {"m", "arg"}},
        Case{R"({"codeInspection": true})", "2", "Vequor:Data:VQCIInstanceSpecificForModelArg", {"m", "arg"}},
        Case{R"({"codeInspection": true, "cppClass": true})",
             "2",
             "Vequor:Data:VQCIInstanceSpecificForModelArgCPP",
             {"m"}},
        Case{R"({})", "2", "", {}}}) {
    SCOPED_TRACE(std::string(c.settings) + " " + std::string(c.value));
    // The patch does not repeat modelArgument. It is merged into the "arg" of kParameters, which
    // already has the flag, and without that flag "arg" would be treated as a public parameter.
    const Refusal refusal = refusalOf(patched(kParameters, R"("settings": )" + std::string(c.settings) + R"(,
      "workspace": {"arg": {"value": )" + std::string(c.value) +
                                                               R"(, "identity": {"storageSetting": {"name": "g"}}}},
      "coderGroups": {"groups": [{"name": "g", "dataInit": "Static"}]})"),
                                      Phase::Compiled);
    EXPECT_EQ(refusal.id, c.id);
    EXPECT_EQ(refusal.arguments, c.arguments);
  }
}

TEST(ParameterGroups, AreCheckedForTheWorkspaceParameterThatATermNamesAndNotForAnInlinedVariable) {
  struct Case {
    std::string_view settings;
    std::string_view gain;
    bool isParameter; // whether the variable stands for a parameter the block uses
  };
  // A use inside a larger expression, and a mapped variable that inlined parameters leave without a parameter.
  for (const Case& use : {Case{R"({})", R"({"expression": "2*K", "value": 4})", true},
                          Case{R"({"parameterTuning": "Inlined"})", R"({"variable": "K"})", false}}) {
    SCOPED_TRACE(use.settings);
    // The settings case "{}" is inserted as an argument, so fmt does not take it for another
    // placeholder and it arrives as an empty JSON object. In the expression case the value 4
    // agrees with 2*K for K = 2.
    const TestBuild build(fmt::format(R"("settings": {}, "workspace": {{"K": {{"value": 2}}}},
      "codeMapping": {{"parameters": {{"K": {{"storageClass": "ExportedGlobal"}}}}}},
      "blocks": [{{"name": "u", "type": "Inport"}},
        {{"name": "g", "type": "Gain", "inputs": ["u"], "parameters": {{"Gain": {}}}}},
        {{"name": "y", "type": "Outport", "inputs": ["g"]}}])",
                                      use.settings, use.gain),
                          Phase::Compiled);
    const vqParam* parameter = build.model()->parameters.workspace->findVariable("K")->parameter;
    // A public parameter in no group: only the public flag is set.
    EXPECT_EQ(parameter->getIsPublic(), use.isParameter);
  }
}

TEST(ParameterGroups, OfAReferencedModelsArgumentsDecideWhetherTheyAreTunableFromTheTop) {
  // The referenced model offers three parameters for three outcomes: "k" in a static group, "d" in
  // a dynamic one and "free" in none. The block itself marks "free" as an argument, which makes no
  // difference until the simulation build at the end.
  const std::string model = R"({"name": "m", "settings": {"embeddedTarget": true},
    "features": {"ParameterTestPoint": 2},
    "coderGroups": {"groups": [{"name": "dyn", "dataInit": "Dynamic"}, {"name": "fine", "dataInit": "Static"}]},
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "ref", "type": "ModelReference", "inputs": ["u"],
       "parameters": {"free": {"value": 1, "identity": {"isArgument": true}}},
       "referencedModel": {"parameters": [{"name": "k", "group": "fine"}, {"name": "d", "group": "dyn"},
                                          {"name": "free"}]}},
      {"name": "y", "type": "Outport", "inputs": ["ref"]}]})";
  const TestBuild build(model, Phase::Compiled);
  const VQBlock* reference = build.block("ref");

  // The result is written into this pair, which is reused for the calls below. After "k" it holds
  // true and "fine", so the check of "free" also proves that a negative answer overwrites both
  // members and leaves no old group name behind.
  std::pair<bool, std::string> tunability;
  VQCG::isParameterTunableFromTop(reference, "k", tunability);
  EXPECT_EQ(tunability, std::pair(true, std::string("fine")));
  VQCG::isParameterTunableFromTop(reference, "free", tunability);
  EXPECT_EQ(tunability, std::pair(false, std::string()));

  // The call is wrapped in a lambda so that refusalOf runs it and can report the refusal. What the
  // pair holds afterwards is not checked; the next call fills it anew.
  const Refusal refusal = refusalOf([&] { VQCG::isParameterTunableFromTop(reference, "d", tunability); });
  EXPECT_EQ(refusal.id, "Vequor:Data:CoderGroupDynamicInitForMdlrefBlockParam");
  EXPECT_THAT(refusal.arguments, testing::Contains("dyn"));

  // Without grouped arguments nothing is tunable through a group.
  const TestBuild ungrouped(patched(model, R"("features": {"ParameterTestPoint": 0})"), Phase::Compiled);
  // "k" still names the group "fine" here and was tunable in the first build; the changed feature
  // value alone turns the answer around.
  VQCG::isParameterTunableFromTop(ungrouped.block("ref"), "k", tunability);
  EXPECT_EQ(tunability, std::pair(false, std::string()));

  // The simulation target of a referenced model keeps every argument of a block in the instance parameter group.
  const TestBuild simulation(
      patched(model, R"("features": {"ParameterTestPoint": 3}, "settings": {"modelReferenceTarget": "Simulation"})"),
      Phase::Compiled);
  // "free" was not tunable in the first build because it has no group. Here the same parameter is
  // tunable and reported with the instance parameter group, although the model still names none
  // for it.
  VQCG::isParameterTunableFromTop(simulation.block("ref"), "free", tunability);
  EXPECT_EQ(tunability, std::pair(true, VQCG::getInstPGroupName()));
}

} // namespace
} // namespace test
