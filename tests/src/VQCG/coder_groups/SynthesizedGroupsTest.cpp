/*
 * Checks the coder data groups that the compile makes by itself, for rate transitions, access
 * functions, continuous states, root ports, data types, the model's self structure and more. Most
 * tests compile a small pass-through model whose settings, features or hooks call for a group,
 * then find it by its fixed name with groupOf or through its own getter. Others call a maker
 * directly on a compiled model, either to make a group that the compile did not or to show that a
 * repeated run leaves existing groups alone. Where a test needs to change a group, it casts away
 * the constness of the lookup's result, so the change is made in that build's own group.
 */
#include "vqcg_impl/coder_groups/SynthesizedGroups.h"

#include "cgmodel/coder_groups/AccessFunctions.h"
#include "cgmodel/coder_groups/ChildCoderGroups.h"
#include "src/VQCG/coder_groups/CoderGroupsOf.h"
#include "support/TestBuild.h"
#include "vqcg_impl/coder_groups/CoderDataGroup_Impl.h"
#include "vqcg_impl/coder_groups/InternalDataGroups.h"

#include <fmt/format.h>

namespace test {
namespace {

using SelfCategory = coder::descriptor::ModelSelfCategoryEnum;

/// A model that only passes its input through, with `members` besides.
std::string passThrough(std::string_view members) {
  // Doubled braces come out as literal ones. The template sets a comma on both sides of the
  // members, so they must be a nonempty list without a trailing comma; callers with nothing to add
  // pass an empty "settings" object.
  return fmt::format(R"({{"name": "m", {}, {}}})", members, kPassThroughBlocks);
}

// Two routes lead to "_RTB": the Function setting, which also brings an access method, and the
// UseDataTransferGroup feature, which makes the group without one for inline code.
TEST(RateTransitionGroup, IsMadeForFunctionsOfRateTransitionsWithAnAccessMethod) {
  struct Case {
    std::string_view settings;
    std::string_view features;
    bool hasAccessMethod;
    std::string_view headerFile;
  };
  // Compact file packaging changes the header rule from "$N_rtb.h" to the model's own "$N.h",
  // since the group then gets no file of its own.
  for (const Case& c :
       {Case{R"("rateTransitionCode": "Function")", "{}", true, "$N_rtb.h"},
        Case{R"("rateTransitionCode": "Function", "filePackaging": "Compact")", "{}", true, "$N.h"},
        Case{R"("rateTransitionCode": "Inline")", R"({"UseDataTransferGroup": 1})", false, "$N_rtb.h"}}) {
    const TestBuild build(passThrough(fmt::format(R"("settings": {{"embeddedTarget": true, {}}}, "features": {})",
                                                  c.settings, c.features)),
                          Phase::Compiled);
    const VQCG::CoderDataGroup* group = groupOf(build, "_RTB");
    ASSERT_NE(group, nullptr) << c.settings;
    EXPECT_TRUE(group->getIsDataTransferGroup());
    EXPECT_EQ(group->identification, "States of rate transition blocks");
    EXPECT_EQ(group->structureReferenceNameRule, "$N_RTB_ref$M");
    EXPECT_EQ(group->structureArgumentNameRule, "$R_RTB_arg$M");
    EXPECT_EQ(group->dataScope, "Exported");
    EXPECT_EQ(group->headerFileRule, c.headerFile);
    // The group is opaque just when bit 0 of DeferredDataTransfers is set, and no case here sets
    // that feature.
    EXPECT_FALSE(group->isOpaque);
    EXPECT_EQ(group->getAccessMethod() != nullptr, c.hasAccessMethod) << c.settings;
    EXPECT_EQ(vqcomp::getDataTransferGroupName(build.compiled()), "_RTB");
  }

  // With neither the Function setting nor the feature there is no group, and the name lookup
  // answers with an empty text instead of an error.
  const TestBuild inlined(passThrough(R"("settings": {"embeddedTarget": true})"), Phase::Compiled);
  EXPECT_EQ(groupOf(inlined, "_RTB"), nullptr);
  EXPECT_EQ(vqcomp::getDataTransferGroupName(inlined.compiled()), "");
}

// A group that the mapping already names for data transfers takes the place of the synthesized
// one, even though the settings would otherwise call for "_RTB".
TEST(RateTransitionGroup, IsNotMadeWhenTheMappingNamesADataTransferGroup) {
  const TestBuild build(passThrough(R"("settings": {"embeddedTarget": true, "rateTransitionCode": "Function"},
    "coderGroups": {"groups": [{"name": "transfers"}], "defaults": {"GroupDataTransfer": "transfers"}})"),
                        Phase::Compiled);
  EXPECT_EQ(groupOf(build, "_RTB"), nullptr);
  EXPECT_EQ(vqcomp::getDataTransferGroupName(build.compiled()), "transfers");
  // The mapping's data-transfer group is a group of that kind itself.
  EXPECT_TRUE(groupOf(build, "transfers")->getIsDataTransferGroup());
}

// The keys stand in the model as C, A, B, but the numbers follow the sorted keys, so A gets 1, B
// gets 2 and C gets 3. Generated names therefore do not depend on the order in which the model
// lists them.
TEST(DeferredRateTransitionGroups, AreNumberedInKeyOrderAfterTheDataTransferGroup) {
  // The feature is a bit set: 3 turns on bits 0 and 1, which lets one build cover the deferred
  // groups and the opaque flag together.
  const std::string model = passThrough(R"("settings": {"embeddedTarget": true, "rateTransitionCode": "Function",
      "deferredRateTransitions": {"C": "third", "A": "first", "B": "second"}},
    "features": {"DeferredDataTransfers": 3})");
  const TestBuild build(model, Phase::Compiled);
  // The key ends up in the group's name, the number in its naming rules and the source in its
  // identification. For B that gives "_deferredRTBB", "$N_RTB2_ref$M" and a text ending in "from
  // 'second'".
  for (const auto& [key, number, source] : {std::tuple{"A", 1, "first"}, {"B", 2, "second"}, {"C", 3, "third"}}) {
    const VQCG::CoderDataGroup* group = groupOf(build, std::string("_deferredRTB") + key);
    ASSERT_NE(group, nullptr) << key;
    EXPECT_EQ(group->structureReferenceNameRule, fmt::format("$N_RTB{}_ref$M", number));
    EXPECT_EQ(group->structureArgumentNameRule, fmt::format("$R_RTB{}_arg$M", number));
    EXPECT_EQ(group->asStructure, VQCG::AsStructure::InSelf);
    EXPECT_EQ(group->identification, fmt::format("Rate transition data, deferred from '{}'", source));
  }
  // Bit 0 of the feature makes the data-transfer groups opaque.
  EXPECT_TRUE(groupOf(build, "_RTB")->isOpaque);

  // A value of 1 leaves bit 0 alone set; the deferred groups vanish, so they hang on bit 1.
  const TestBuild withoutBit(patched(model, R"("features": {"DeferredDataTransfers": 1})"), Phase::Compiled);
  EXPECT_EQ(groupOf(withoutBit, "_deferredRTBA"), nullptr);
}

// One feature makes all three groups, and their data and access functions share the same header
// and scope.
TEST(AccessFunctionGroups, AreMadeForEachKindOfReference) {
  const TestBuild build(passThrough(R"("features": {"ModelElementUseRefAccessFunction": 1})"), Phase::Compiled);
  for (const std::string_view name : {"_AFREFI", "_AFREFO", "_AFSCAL"}) {
    const VQCG::CoderDataGroup* group = groupOf(build, name);
    ASSERT_NE(group, nullptr) << name;
    EXPECT_TRUE(group->getIsDataTransferGroup());
    EXPECT_EQ(group->asStructure, VQCG::AsStructure::Standalone);
    EXPECT_EQ(group->dataInit, VQCG::DataInit::None);
    EXPECT_EQ(group->dataScope, "Imported");
    EXPECT_EQ(group->headerFileRule, "$N_rte.h");
    EXPECT_EQ(group->definitionFileRule, "$N_rte.c");
    EXPECT_EQ(group->identification, "Access Function state for " + std::string(name));
    // The next lines dereference the access method, so its absence must end the test.
    ASSERT_NE(group->getAccessMethod(), nullptr);
    EXPECT_EQ(group->getAccessMethod()->headerFileNamingRule, "$N_rte.h");
    EXPECT_EQ(group->getAccessMethod()->accessFunctionScope, "Imported");
  }
  EXPECT_EQ(groupOf(build, "_AFREFO")->getAccessMethod()->getFunctionNamingRule, "Read_$N$F$M");

  // The second feature turns the data scope from "Imported" to "Exported"; the first is still
  // needed for the group to exist at all.
  const TestBuild exported(
      passThrough(R"("features": {"ModelElementUseRefAccessFunction": 1, "SupportExportedDataAccess": 1})"),
      Phase::Compiled);
  EXPECT_EQ(groupOf(exported, "_AFSCAL")->dataScope, "Exported");
}

// Given a group, the maker fills in that one instead of making its own: Explicit attaches the
// method of "_AFREFO" and Implicit that of "_AFREFI".
TEST(AccessFunctionGroups, CanBeMadeOfAnExistingGroup) {
  for (const auto& [kind, method] :
       {std::pair("Explicit", "AccessMethodFor_AFREFO"), std::pair("Implicit", "AccessMethodFor_AFREFI")}) {
    const TestBuild build(passThrough(R"("coderGroups": {"groups": [{"name": "mine"}]})"), Phase::Compiled);
    // The lookup returns a pointer to const, but the maker has to write to the group.
    auto* group = const_cast<VQCG::CoderDataGroup*>(groupOf(build, "mine"));
    createSynthesizedAccessFunctionCoderDataGroups(build.model(), kind, group);
    EXPECT_EQ(group->getAccessMethod()->name, method) << kind;
    // The identification takes the name of the group passed in, not that of the kind whose access
    // method it got.
    EXPECT_EQ(group->identification, "Access Function state for mine") << kind;
  }
}

// The hook's value alone calls for these groups; the model has no setting or mapping that would
// ask for them.
TEST(TestingHookGroups, AreMadeForEachTaskAndForTheFourKindsOfData) {
  const TestBuild build(passThrough(R"("hooks": {"CoderDataGroupTesting": 161})"), Phase::Compiled);
  EXPECT_EQ(groupOf(build, "_Task0")->dataInit, VQCG::DataInit::Dynamic);
  const VQCG::CoderDataGroup* crossTasks = groupOf(build, "_CrossTasks");
  EXPECT_EQ(crossTasks->memorySection, "Volatile");
  // The memory section "Volatile" is marked as legacy here although the model sets no
  // memorySectionPackage.
  EXPECT_TRUE(crossTasks->isMemorySectionLegacy);
  EXPECT_EQ(groupOf(build, "_myBIO")->asStructure, VQCG::AsStructure::InSelf);
  const VQCG::CoderDataGroup* parameters = groupOf(build, "_myP");
  EXPECT_EQ(parameters->asStructure, VQCG::AsStructure::Standalone);
  EXPECT_EQ(parameters->dataInstantiation, VQCG::DataInstantiation::Shared);
  EXPECT_EQ(parameters->dataInit, VQCG::DataInit::Static);

  // A second run finds the groups of the data there already and leaves them as they are.
  auto* dworks = const_cast<VQCG::CoderDataGroup*>(groupOf(build, "_myDW"));
  // The value is changed before the second run so that a maker that filled in the group again
  // would give itself away.
  dworks->asStructure = VQCG::AsStructure::None;
  createCoderDataGroupsForFBT(build.model());
  EXPECT_EQ(groupOf(build, "_myDW")->asStructure, VQCG::AsStructure::None);
}

// Covers the makers in one model: the group pointers must stay the same, which rules out
// replacement, and the marker text must survive, which rules out overwriting.
TEST(SynthesizedGroups, ThatExistAlreadyAreLeftAsTheyAre) {
  // Each part of the model is there for a maker: the rate-transition setting for "_RTB", the
  // access-function feature for the "_AF" groups, and the integrator's continuous state together
  // with the solver feature for "_XLoc" and "_XDotLoc".
  const TestBuild build(R"({"name": "m", "settings": {"embeddedTarget": true, "rateTransitionCode": "Function",
      "cppClass": true},
    "features": {"ModelElementUseRefAccessFunction": 1, "MultiSolverSimulationSupport": 2},
    "blocks": [{"name": "u", "type": "Inport"}, {"name": "x", "type": "Integrator", "inputs": ["u"], "continuousStates": 1},
               {"name": "y", "type": "Outport", "inputs": ["x"]}]})",
                        Phase::Compiled);
  // The deep-learning group is asked for by an explicit call after the compile, so that it exists
  // before the markers are set.
  createCoderDataGroupForDeepLearning(build.model());
  const std::vector<std::string_view> names{"_RTB",  "_AFREFI",  "_AFREFO",      "_AFSCAL",
                                            "_XLoc", "_XDotLoc", "_DeepLearning"};
  std::vector<const VQCG::CoderDataGroup*> groups;
  for (const std::string_view name : names) {
    auto* group = const_cast<VQCG::CoderDataGroup*>(groupOf(build, name));
    ASSERT_NE(group, nullptr) << name;
    // No maker writes this text, so finding it afterwards shows that the group was not filled in
    // again.
    group->identification = "kept";
    groups.push_back(group);
  }

  // Each maker runs again and finds its groups there.
  createSynthesizedDataTransferCoderDataGroup(build.model());
  createSynthesizedAccessFunctionCoderDataGroups(build.model());
  // Starts as false so that the check below proves that the maker sets it, even when it finds its
  // groups already there.
  bool done = false;
  createCoderDataGroupsForMultiSolverContStates(build.compiled(), done);
  EXPECT_TRUE(done);
  createCoderDataGroupForDeepLearning(build.model());
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The build keeps the groups, so a fresh lookup must return the very pointer recorded before
    // the second run.
    EXPECT_EQ(groupOf(build, names[i]), groups[i]) << names[i];
    EXPECT_EQ(groups[i]->identification, "kept") << names[i];
  }
}

// Two conditions meet here: the model has a continuous state, and MultiSolverSimulationSupport is
// 2.
TEST(ContinuousStateGroups, AreMadeForLocalSolversOfAModelWithContinuousStates) {
  constexpr std::string_view kIntegrator = R"({"name": "m",
    "blocks": [{"name": "u", "type": "Inport"}, {"name": "x", "type": "Integrator", "inputs": ["u"], "continuousStates": 1},
               {"name": "y", "type": "Outport", "inputs": ["x"]}]})";
  // The reason tells later code which kind of solver data a group holds, so the pairing with the
  // name has to stay fixed.
  const std::vector<std::pair<std::string_view, VQCG::SynthesizedReason>> kGroups{
      {"_XLoc", VQCG::SynthesizedReason::LocalStates},
      {"_XDisLoc", VQCG::SynthesizedReason::LocalStatesDisabled},
      {"_XDotLoc", VQCG::SynthesizedReason::LocalDerivatives},
      {"_AbsTolLoc", VQCG::SynthesizedReason::LocalAbsoluteTolerances},
      {"_XPerturbMinLoc", VQCG::SynthesizedReason::LocalPerturbMin},
      {"_XPerturbMaxLoc", VQCG::SynthesizedReason::LocalPerturbMax}};

  const TestBuild build(patched(kIntegrator, R"("features": {"MultiSolverSimulationSupport": 2})"), Phase::Compiled);
  for (const auto& [name, reason] : kGroups) {
    const VQCG::CoderDataGroup* group = groupOf(build, name);
    ASSERT_NE(group, nullptr) << name;
    EXPECT_EQ(group->getSynthesizedReason(), reason);
    EXPECT_TRUE(group->getIsDataTransferGroup());
    // These groups have no descriptive text; the identification simply repeats the name.
    EXPECT_EQ(group->identification, name);
    EXPECT_EQ(group->headerFileRule, "$N.h");
    EXPECT_EQ(group->dataInit, VQCG::DataInit::None);
  }

  // The same model with the feature at 1 gets no such group, so the continuous state by itself is
  // not enough.
  const TestBuild oneSolver(patched(kIntegrator, R"("features": {"MultiSolverSimulationSupport": 1})"),
                            Phase::Compiled);
  EXPECT_EQ(groupOf(oneSolver, "_XLoc"), nullptr);
}

// This build leaves generateCodeOnly and sampleMain at their defaults and is accepted; the loop
// below turns both off to provoke the refusals.
TEST(DeepLearningGroup, NeedsATargetThatOnlyGeneratesCodeOrHasAMainProgram) {
  const TestBuild build(passThrough(R"("settings": {"embeddedTarget": true, "cppClass": true})"), Phase::Compiled);
  createCoderDataGroupForDeepLearning(build.model());
  const VQCG::CoderDataGroup* group = groupOf(build, "_DeepLearning");
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->identification, "Deep learning network");
  EXPECT_EQ(group->structureInstanceNameRule, "$R_DL_data$M");
  EXPECT_EQ(group->structureReferenceNameRule, "$N_DL_ref$M");

  // With both settings off, the target decides the message: an embedded one is told about the
  // missing main program, another one that it must only generate code.
  for (const auto& [embedded, key] : {std::pair{true, "ZVB:codeGen:DeepLearningRequiresSampleKVTMain"},
                                      std::pair{false, "ZVB:codeGen:DeepLearningRequiresCodegenOnly"}}) {
    // The braces of the JSON are doubled for fmt, and the bool is formatted as true or false,
    // which is valid JSON as it stands.
    const TestBuild program(passThrough(fmt::format(R"("settings": {{"embeddedTarget": {}, "cppClass": true,
        "generateCodeOnly": false, "sampleMain": false}})",
                                                    embedded)),
                            Phase::Compiled);
    const Refusal refusal = refusalOf([&] { createCoderDataGroupForDeepLearning(program.model()); });
    EXPECT_EQ(refusal.id, key);
    EXPECT_EQ(refusal.arguments, (std::vector<std::string>{"m"}));
    // The refusal comes before anything is registered, so a failed call leaves no half-made group
    // behind.
    EXPECT_EQ(groupOf(program, "_DeepLearning"), nullptr);
  }
}

// Acceleration moves the group from the parent structure into the self structure and changes its
// reference rule from "$N_InstP_ref$M" to "$N_InstP_init$M"; the argument rule stays the same.
TEST(InstanceParameterGroup, IsInTheSelfStructureOfAnAcceleratedCompile) {
  for (const auto& [settings, inSelf] : {std::pair{"{}", false}, std::pair{R"({"acceleration": true})", true}}) {
    const TestBuild build(passThrough(fmt::format(R"("settings": {})", settings)), Phase::Compiled);
    const VQCG::CoderDataGroup& group = *VQCG::getInstPGroup(build.compiled());
    // A second call must return the same object, so callers may ask for the group repeatedly
    // without making another.
    EXPECT_EQ(&group, VQCG::getInstPGroup(build.compiled()));
    EXPECT_EQ(group.getName(), VQCG::getInstPGroupName());
    EXPECT_EQ(group.dataInit, VQCG::DataInit::Static);
    EXPECT_EQ(group.asStructure, inSelf ? VQCG::AsStructure::InSelf : VQCG::AsStructure::InParent);
    EXPECT_EQ(group.structureReferenceNameRule, inSelf ? "$N_InstP_init$M" : "$N_InstP_ref$M");
    EXPECT_EQ(group.structureArgumentNameRule, "$R_InstP_arg$M");
  }
}

// The getter needs no feature or setting: an empty "settings" object is enough.
TEST(SharedDataStoreGroup, IsAStandaloneSharedStructure) {
  const TestBuild build(passThrough(R"("settings": {})"), Phase::Compiled);
  const VQCG::CoderDataGroup& group = *VQCG::getClassDSMGroup(build.model());
  // Repeated calls give the same group, as with the instance parameters.
  EXPECT_EQ(&group, VQCG::getClassDSMGroup(build.model()));
  EXPECT_EQ(group.dataInstantiation, VQCG::DataInstantiation::Shared);
  EXPECT_EQ(group.asStructure, VQCG::AsStructure::Standalone);
  EXPECT_EQ(group.structureReferenceNameRule, "$N_SharedDSM_ref$M");
  EXPECT_TRUE(VQCG::isInternalSynthesizedGroupName(group.getName()));
  // Being synthesized does not make a group internal: "_RTB" is made by the compile too, yet its
  // name does not count as an internal one.
  EXPECT_FALSE(VQCG::isInternalSynthesizedGroupName("_RTB"));
}

// Starts from a model that gets the groups and then takes away one condition at a time: several
// instances, the code-generation model, and, for the second route, the service interface.
TEST(RootPortGroups, EncapsulateTheRootPortsOfAMultiInstanceModelReference) {
  const std::string model = passThrough(R"("settings": {"modelReferenceTarget": "Code"},
                                           "features": {"EncapsulatedRootIOForMdlRef": 1})");
  const TestBuild build(model, Phase::Compiled);
  const VQCG::CoderDataGroup* inputs = VQCG::getSynthesizedRootInportGroup(build.model());
  const VQCG::CoderDataGroup* outputs = VQCG::getSynthesizedRootOutportGroup(build.model());
  // Both groups are dereferenced below, so the test cannot go on without them.
  ASSERT_TRUE(inputs && outputs);
  EXPECT_EQ(inputs->asStructure, VQCG::AsStructure::InSelf);
  EXPECT_EQ(inputs->structureReferenceNameRule, "$R_U_ref$M");
  EXPECT_EQ(outputs->structureArgumentNameRule, "$R_Y$M");
  EXPECT_EQ(outputs->identification, "external outport data");
  // The groups become the defaults of their categories.
  EXPECT_EQ(mappingsOf(build).getDefaultRootInputsCoderGroupName(), inputs->getName());
  // The outport "y" has no mapping of its own, so asking for its group shows that the new default
  // is really used.
  EXPECT_EQ(mappingsOf(build).getRootOutputCoderGroupName(build.block("y")), outputs->getName());
  // They are no groups of the user's that the root ports of a referenced model would share.
  EXPECT_EQ(refusalOf([&] { VQCG::checkCoderGroupsWithZVBModelRefRootIO(build.model(), build.compiled()); }).id, "");

  // A model that allows a single instance gets no such group, though the feature stays on.
  const TestBuild single(patched(model, R"("settings": {"instancesAllowed": 1})"), Phase::Compiled);
  EXPECT_EQ(VQCG::getSynthesizedRootInportGroup(single.model()), nullptr);
  // A compile for simulation alone has no code-generation model to hold them.
  const TestBuild simulation(patched(model, R"("settings": {"codeGenCompile": false})"), Phase::Compiled);
  EXPECT_EQ(VQCG::getSynthesizedRootInportGroup(simulation.model()), nullptr);
  EXPECT_EQ(VQCG::getSynthesizedRootOutportGroup(simulation.model()), nullptr);

  // Without the feature, so are those of a pluggable export-function model whose parent serves its ports.
  const std::string served = passThrough(R"("settings": {"modelReferenceTarget": "Code", "exportFunctions": true,
                                                         "serviceInterface": true, "pluggableInterface": true})");
  // This route needs no EncapsulatedRootIOForMdlRef; the settings for export functions, service
  // interface and pluggable interface stand in for it.
  const TestBuild service(served, Phase::Compiled);
  EXPECT_NE(VQCG::getSynthesizedRootInportGroup(service.model()), nullptr);
  EXPECT_NE(VQCG::getSynthesizedRootOutportGroup(service.model()), nullptr);
  // Turning off the service interface alone is enough to lose the groups.
  const TestBuild unserved(patched(served, R"("settings": {"serviceInterface": false})"), Phase::Compiled);
  EXPECT_EQ(VQCG::getSynthesizedRootOutportGroup(unserved.model()), nullptr);
}

// The compile itself accepts the mapping; the conflict shows when the check is called, because
// inputs and outputs both default to the user's group "io".
TEST(RootPortGroups, OfAModelReferenceCannotShareOneStructure) {
  const TestBuild build(passThrough(R"("settings": {"modelReferenceTarget": "Code"},
    "coderGroups": {"groups": [{"name": "io"}], "defaults": {"GroupRootInputs": "io", "GroupRootOutputs": "io"}})"),
                        Phase::Compiled);
  // The check is called inside a lambda so that refusalOf can catch its error and hand back the
  // id.
  const Refusal refusal =
      refusalOf([&] { VQCG::checkCoderGroupsWithZVBModelRefRootIO(build.model(), build.compiled()); });
  EXPECT_EQ(refusal.id, "Vequor:Data:CoderGroupSharedByModelRefRootIO");
  // A compile for simulation alone, without a code-generation model, checks nothing.
  const TestBuild simulation(passThrough(R"("settings": {"modelReferenceTarget": "Code", "codeGenCompile": false},
    "coderGroups": {"groups": [{"name": "io"}], "defaults": {"GroupRootInputs": "io", "GroupRootOutputs": "io"}})"),
                             Phase::Compiled);
  EXPECT_EQ(
      refusalOf([&] { VQCG::checkCoderGroupsWithZVBModelRefRootIO(simulation.model(), simulation.compiled()); }).id,
      "");
}

// The group's name is built from the data type, so double gives "_doubleStruct".
TEST(DataTypeGroups, AreOnePerDataTypeOfTheModelsData) {
  const TestBuild build(passThrough(R"("features": {"GroupModelDataByDataTypeOrSize": 1})"), Phase::Compiled);
  const VQCG::CoderDataGroup* group = groupOf(build, "_doubleStruct");
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->identification, "data type double");
  EXPECT_EQ(group->structureTypeNameRule, "$R_DT_$G_$N_$M");
  // The lookup goes by kind of data and index: output 0 finds the group of its type, while
  // parameter 0 gives an empty name instead of an error.
  EXPECT_EQ(VQCG::getDataTypeCoderGroupName(build.compiled(), VQCG::tOutput, 0), "_doubleStruct");
  EXPECT_EQ(VQCG::getDataTypeCoderGroupName(build.compiled(), VQCG::tParameters, 0), "");

  const TestBuild off(passThrough(R"("settings": {})"), Phase::Compiled);
  // Without the feature even the output that had a group above has none, and the lookup again
  // answers with an empty name.
  EXPECT_EQ(VQCG::getDataTypeCoderGroupName(off.compiled(), VQCG::tOutput, 0), "");
}

// Runs through the conditions under which a model gets a self group, and which category it then
// has.
TEST(SelfGroup, IsMadeForTheModelsSelfCategory) {
  struct Case {
    std::string_view members;
    // Empty when the model must get no self group at all.
    std::optional<SelfCategory> category;
  };
  // Many cases come in pairs that differ in one condition. The pluggable interface, for example,
  // gives a group, but not with the PluggableInterface feature at 0, and not when the mapping has
  // "md" as the default for model data.
  for (const Case& c :
       {Case{R"("settings": {})", std::nullopt},
        Case{R"("settings": {"pluggableInterface": true})", SelfCategory::PluggableInterface},
        Case{R"("settings": {"pluggableInterface": true}, "features": {"PluggableInterface": 0})", std::nullopt},
        // A model-data group of the model's own stands in for it.
        Case{R"("settings": {"pluggableInterface": true, "embeddedTarget": true})", SelfCategory::PluggableInterface},
        Case{R"("settings": {"pluggableInterface": true, "embeddedTarget": true},
             "coderGroups": {"groups": [{"name": "md"}], "defaults": {"GroupModelData": "md"}})",
             std::nullopt},
        Case{R"("settings": {"cppClass": true}, "coderGroups": {"groups": [{"name": "g"}]})",
             SelfCategory::ClassWithCoderGroups},
        Case{R"("settings": {"cppClass": true, "customClassInterface": "Mine"})",
             SelfCategory::ClassWithCustomInterface},
        Case{R"("settings": {"cppClass": true},
             "types": [{"name": "_DeepLearning", "kind": "Struct", "elements": [{"name": "weights"}]}])",
             SelfCategory::ClassWithDeepLearning},
        // Embedded C code in the JKAAB B style has a pluggable interface once the feature asks for it.
        Case{R"("settings": {"embeddedTarget": true}, "irContext": {"jkaabBStyle": true},
             "features": {"JkaabBStyleMultiInst": 1})",
             SelfCategory::PluggableInterface},
        Case{R"("settings": {"embeddedTarget": true}, "irContext": {"jkaabBStyle": true})", std::nullopt},
        Case{R"("hooks": {"IgnoreICMConstraints": 1})", SelfCategory::ForcedForTesting},
        // At level 3 the prototype of a multi-instance step function asks for a self structure.
        Case{R"("settings": {"embeddedTarget": true, "multiInstance": true}, "features": {"PluggableInterface": 3},
             "codeMapping": {"stepArguments": [{"category": "Value", "objectType": "Inport", "portNum": 0, "argName": "in"},
                                {"category": "Pointer", "objectType": "Outport", "portNum": 0, "argName": "out"}]})",
             SelfCategory::MultiInstancePrototypeControl},
        Case{R"("settings": {"embeddedTarget": true}, "features": {"PluggableInterface": 3},
             "codeMapping": {"stepArguments": [{"category": "Value", "objectType": "Inport", "portNum": 0, "argName": "in"},
                                {"category": "Pointer", "objectType": "Outport", "portNum": 0, "argName": "out"}]})",
             std::nullopt},
        Case{R"("settings": {"embeddedTarget": true}, "features": {"PluggableInterface": 3},
             "hooks": {"PluggableInterfaceTesting": 1})",
             SelfCategory::ForcedForTesting},
        // A referenced model has an instance each unless its groups stand alone.
        Case{R"("settings": {"embeddedTarget": true, "modelReferenceTarget": "Code", "stepPrototype": {
               "class": "ZVB.ModelSpecificCPrototype", "FunctionName": "step", "InitFunctionName": "init",
               "ArgSpecData": []}}, "features": {"PluggableInterface": 3})",
             SelfCategory::MultiInstancePrototypeControl},
        Case{R"("settings": {"embeddedTarget": true, "modelReferenceTarget": "Code", "stepPrototype": {
               "class": "ZVB.ModelSpecificCPrototype", "FunctionName": "step", "InitFunctionName": "init",
               "ArgSpecData": []}}, "irContext": {"standaloneGroups": true}, "features": {"PluggableInterface": 3})",
             std::nullopt}}) {
    const TestBuild build(passThrough(c.members), Phase::Compiled);
    // Casting a null pointer gives null again, so a missing group and one of another class both
    // end up as null here.
    const auto* self = dynamic_cast<const VQCG::SelfCoderDataGroup_Impl*>(VQCG::getSynthesizedSelfGroup(build.model()));
    // Comparing the two conditions catches a group that is missing as well as one that should not
    // be there.
    ASSERT_EQ(self != nullptr, c.category.has_value()) << c.members;
    if (!self)
      continue;
    EXPECT_EQ(self->getModelSelfCategory(), *c.category) << c.members;
    EXPECT_TRUE(self->isSelfGroup());
    EXPECT_EQ(self->identification, "model data");
    EXPECT_EQ(self->selfStructureTypeNameRule, "RT_MODEL_$R_T$M");
    EXPECT_EQ(self->structureReferenceNameRule, "$N_self_ref$M");
    // The self group enters the mapping under its userProvidedName, while the serialized element
    // below carries getName().
    EXPECT_EQ(mappingsOf(build).getDefaultModelDataCoderGroupName(), self->userProvidedName);

    // Until the code-generation model says that it instantiates the self structure, it does not.
    EXPECT_FALSE(self->getIsModelSelfInstantiated());
    // The setter needs a mutable object, and the getter for the self group hands out a const one.
    auto& instantiated = const_cast<VQCG::SelfCoderDataGroup_Impl&>(*self);
    instantiated.setIsModelSelfInstantiated(true);
    EXPECT_TRUE(self->getIsModelSelfInstantiated());
    // Serialized after the flag is set, so the element must carry the new state and not the
    // initial one.
    const auto element = self->serializeMF0();
    // A cast to a reference throws when the element is of another type, so the test fails here
    // instead of reading through a null pointer.
    const auto& selfElement = dynamic_cast<const coder::descriptor::SelfCoderGroup&>(*element);
    EXPECT_EQ(selfElement.modelSelfCategory, *c.category);
    EXPECT_TRUE(selfElement.isModelSelfInstantiated);
    EXPECT_EQ(selfElement.name, self->getName());
  }
}

// The same message-sending model is compiled for three target files, and the file name alone
// decides: "lvt.pgt" gives a self group, "vqrt.pgt" and "my_murel.pgt" do not.
TEST(SelfGroup, OfAModelThatSendsMessagesToOthersIsMadeUnlessARealTimeTargetRunsIt) {
  for (const auto& [targetFile, hasSelf] :
       {std::pair{"lvt.pgt", true}, std::pair{"vqrt.pgt", false}, std::pair{"my_murel.pgt", false}}) {
    // Names the target in the failure message, since the three runs share the same assertions.
    SCOPED_TRACE(targetFile);
    // The message goes from the Send block to the root outport "outbox". The service "SendData"
    // ties the two together: the outport's input is the provider, the output of "send" is the
    // requester, and index 0 picks the outport's one "Service" dwork.
    const TestBuild build(fmt::format(R"({{"name": "m",
      "features": {{"ServiceFunctions": 1, "ServiceFunctionsPluggableInterface": 1}},
      "settings": {{"embeddedTarget": true, "systemTargetFile": "{}"}},
      "types": [{{"name": "Service", "kind": "Bus",
                  "elements": [{{"name": "host", "type": "pointer"}}, {{"name": "fcn", "type": "pointer"}}]}}],
      "blocks": [
        {{"name": "level", "type": "Inport"}},
        {{"name": "send", "type": "Send", "inputs": ["level"], "outputs": [{{"message": true}}]}},
        {{"name": "outbox", "type": "Outport", "inputs": ["send"], "dworks": [{{"name": "Service", "type": "Service"}}]}}],
      "services": [{{"name": "SendData", "provider": {{"block": "outbox", "side": "Input", "index": 0}},
                    "requester": {{"block": "send", "side": "Output", "index": 0}}, "dwork": 0}}]}})",
                                      targetFile),
                          Phase::Compiled);
    const auto* self = dynamic_cast<const VQCG::SelfCoderDataGroup_Impl*>(VQCG::getSynthesizedSelfGroup(build.model()));
    ASSERT_EQ(self != nullptr, hasSelf);
    if (self)
      EXPECT_EQ(self->getModelSelfCategory(), SelfCategory::MessageServices);
  }
}

// Hands a child's self group to the maker by hand instead of compiling a referenced model, so each
// pairing of category and flag can be tried directly.
TEST(SelfGroup, OfAReferencedModelDecidesTheParentsCategory) {
  struct Case {
    SelfCategory child;
    bool isInstantiated;
    std::optional<SelfCategory> parent;
  };
  // Some categories pass up unchanged, such as ClassWithServices, even when not instantiated.
  // MultiInstancePrototypeControl and MultiInstanceFunction turn into a "Child" category for the
  // parent, the latter only if instantiated, and PluggableInterface asks nothing of the parent.
  for (const Case& c :
       {Case{SelfCategory::ClassWithServices, false, SelfCategory::ClassWithServices},
        Case{SelfCategory::MultiInstancePrototypeControl, true, SelfCategory::ChildWithPrototypeControl},
        Case{SelfCategory::MultiInstanceFunction, true, SelfCategory::ChildWithMultiInstanceFunction},
        Case{SelfCategory::MultiInstanceFunction, false, std::nullopt},
        Case{SelfCategory::PluggableInterface, true, std::nullopt},
        Case{SelfCategory::ForcedForTesting, true, SelfCategory::ForcedForTesting}}) {
    // A plain pass-through model gets no self group from its own compile, so one found below must
    // come from the call. A new build for each case keeps a group from one case out of the next.
    const TestBuild build(passThrough(R"("settings": {})"), Phase::Compiled);
    const VQCG::ChildCoderDataGroup child{
        .name = "_self", .selfCategory = c.child, .isModelSelfInstantiated = c.isInstantiated};
    VQCG::synthesizeMF0SelfGroup(&child, build.compiled());
    const auto* self = dynamic_cast<const VQCG::SelfCoderDataGroup_Impl*>(VQCG::getSynthesizedSelfGroup(build.model()));
    ASSERT_EQ(self != nullptr, c.parent.has_value()) << static_cast<int>(c.child);
    if (self)
      EXPECT_EQ(self->getModelSelfCategory(), *c.parent);
  }

  // A parent whose model data has a default group of its own takes none.
  const TestBuild mapped(passThrough(R"("settings": {"embeddedTarget": true},
        "coderGroups": {"groups": [{"name": "data"}], "defaults": {"GroupModelData": "data"}})"),
                         Phase::Compiled);
  // The same child category gave the parent a group in the first case above, so the null result
  // here is due to the mapping's "data" group.
  const VQCG::ChildCoderDataGroup child{.name = "_self", .selfCategory = SelfCategory::ClassWithServices};
  VQCG::synthesizeMF0SelfGroup(&child, mapped.compiled());
  EXPECT_EQ(VQCG::getSynthesizedSelfGroup(mapped.model()), nullptr);
}

/// A Model block has a self var group when its referenced model's self group is instantiated by the model itself.
TEST(SelfGroup, OfAReferencedModelIsAVarGroupOfTheModelBlockWhenTheModelInstantiatesIt) {
  // The settings come last so that they can be left out, though they fill the first gap in the
  // model text; the format arguments are therefore in the opposite order to the parameters.
  const auto hasSelfVarGroup = [](std::string_view groups, std::string_view settings = "{}") {
    // The child's groups are supplied under "referencedModels" by the child's name, so the Model
    // block "mb" has to refer to that same name, "child".
    const TestBuild build(fmt::format(R"("settings": {}, "coderGroups": {{"referencedModels": {{"child": [{}]}}}},
      "blocks": [
        {{"name": "u", "type": "Inport"}},
        {{"name": "mb", "type": "ModelReference", "inputs": ["u"], "referencedModel": {{"name": "child"}}}},
        {{"name": "y", "type": "Outport", "inputs": ["mb"]}}])",
                                      settings, groups),
                          Phase::Compiled);
    return VQCG::mdlrefHasSelfVarGroup(build.block("mb"), build.model());
  };
  // The definition leaves out isModelSelfInstantiated and still counts as instantiated; only an
  // explicit false, as below, turns it off.
  EXPECT_TRUE(hasSelfVarGroup(R"({"name": "_self", "selfCategory": 4})"));
  // A compile for simulation alone has no code-generation model, whose child groups these are.
  EXPECT_FALSE(hasSelfVarGroup(R"({"name": "_self", "selfCategory": 4})", R"({"codeGenCompile": false})"));
  EXPECT_FALSE(hasSelfVarGroup(R"({"name": "_self", "selfCategory": 4, "isModelSelfInstantiated": false})"));
  // A group without a self category is an ordinary group of the child and does not count, whatever
  // its name.
  EXPECT_FALSE(hasSelfVarGroup(R"({"name": "shared"})"));
}

// Both runs use level 4 and differ just in the callable function "f": it leads to a self group
// when it is marked as multi-instance and to none otherwise.
TEST(SelfGroup, OfAModelWithAFunctionOfAnInstanceEachIsMadeAboveThePrototypeLevel) {
  for (const auto& [level, multiInstance, hasSelf] : {std::tuple{4, true, true}, std::tuple{4, false, false}}) {
    SCOPED_TRACE(multiInstance);
    // The level and the bool are formatted straight into the JSON, where the bool becomes true or
    // false, and the block list that calls "f" fills the last gap.
    const TestBuild build(
        fmt::format(R"("settings": {{"embeddedTarget": true}}, "features": {{"PluggableInterface": {}}},
      "callableFunctions": {{"f": {{"multiInstance": {}}}}}, {})",
                    level, multiInstance, kCallingFBlocks),
        Phase::Compiled);
    const auto* self = dynamic_cast<const VQCG::SelfCoderDataGroup_Impl*>(VQCG::getSynthesizedSelfGroup(build.model()));
    ASSERT_EQ(self != nullptr, hasSelf) << level << multiInstance;
    if (self)
      EXPECT_EQ(self->getModelSelfCategory(), SelfCategory::MultiInstanceFunction);
  }
}

} // namespace
} // namespace test
