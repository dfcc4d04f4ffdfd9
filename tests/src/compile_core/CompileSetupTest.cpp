/*
 * Checks what the compile phases prepare for code generation: the architecture object, mapping
 * information, identifiers, modules and runtime services, along with the diagnostics that stop a
 * build. Most tests lay a settings patch over an example model, run it to a given phase, and then
 * either read the compiled model and its context or capture the refusal. Two tests fire the setup
 * event a second time on a compiled model, after changing its context, to see what the step keeps
 * and how it fails. Tables of cases vary one condition at a time, so the failing row names the
 * rule that broke.
 */
#include "cgmodel/CGModel.h"
#include "descriptor/RuntimeEnvironment.h"
#include "engine/events/CompileEvents.h"
#include "engine/functions/zvbArchSpec.h"
#include "engine/parameters/AggParamTable.h"
#include "engine/parameters/vqParam.h"
#include "identifiers/NameSpace.h"
#include "ir_context/ZVBContext.h"
#include "load/Node.h"
#include "support/CompileStats.h"
#include "support/Switch.h"
#include "support/TestBuild.h"
#include "vqcg_impl/identifiers/GlobalVariableNames.h"
#include "vqcg_impl/prototypes/zvbCPPClass.h"
#include "vqcg_impl/prototypes/zvbFcnProtoCtrl.h"
#include "zvbgen/mappings/AutosarCoderGroupMappingInfo_Impl.h"
#include "zvbgen/mappings/MemorySectionsMappingInfo_Impl.h"

namespace test {
namespace {

constexpr std::string_view kStepPrototype = R"("settings": {"embeddedTarget": true,
    "stepPrototype": {"class": "ZVB.ModelSpecificCPrototype", "FunctionName": "step",
                      "InitFunctionName": "init", "ArgSpecData": []}})";

TEST(ArchitectureObject, TheFirstRowThatAppliesChoosesIt) {
  // The class example appears twice: the setting defaultArchitecture yields the default object
  // even though the second row also maps a class name.
  const struct {
    std::string model;
    std::string expected;
  } cases[] = {
      {example("gain"), "default"},
      {example("cppclass"), "class"},
      {example("cppclass", R"("settings": {"defaultArchitecture": true}, "cppMapping": {"className": "Controller"})"),
       "default"},
      {example("autosar"), "autosar"},
      {example("gain", kStepPrototype), "prototype"},
      // The mapping of the model's functions overrides the prototype of its settings.
      {example("prototype"), "default"},
  };
  for (const auto& [model, expected] : cases) {
    const TestBuild build(model, Phase::Compiled);
    const zvbArchSpec* spec = build.compiled()->archSpec.get();
    ASSERT_NE(spec, nullptr);
    // The kind is found by trying casts in turn, so "default" only means that none of the three
    // classes matched. The identity string checked further down confirms it.
    const std::string kind = dynamic_cast<const zvbCPPClass*>(spec)       ? "class"
                             : dynamic_cast<const zvbFcnProtoCtrl*>(spec) ? "prototype"
                             : dynamic_cast<const zvbAutosar*>(spec)      ? "autosar"
                                                                          : "default";
    EXPECT_EQ(kind, expected) << model;
    if (kind == "default") {
      EXPECT_EQ(spec->IdentityString(), "current configuration");
      EXPECT_TRUE(spec->allowCanonicalInputsAccessedByCAPI());
    }
  }
}

TEST(ArchitectureObject, AFailedConstructionLeavesNoObjectAndItsDiagnostic) {
  // The build is first brought to Prepared, so the refusal captured below can only come from the
  // compile step. It stays alive after the failure, which lets the test inspect what was left
  // behind.
  TestBuild build(example("cppclass", R"("settings": {"classInterface":
      {"class": "ZVB.ModelCPPDefaultClass", "validate": {"init": "the step method has no name"}}})"),
                  Phase::Prepared);
  // The captured arguments are the model's name and the message that the class's validation gave.
  const Refusal refusal = refusalOf([&] { build.runThrough(Phase::Compiled); });
  EXPECT_EQ(refusal.id, "Vequor:Engine:ZVBCGCPPClassGenValidateError");
  EXPECT_THAT(refusal.arguments, testing::ElementsAre("cppclass", "the step method has no name"));
  EXPECT_EQ(build.compiled()->archSpec.get(), nullptr);

  const auto& stages = vq::compileStages();
  const auto stage = std::ranges::find(stages, "Cache Software architecture objects", &vq::CompileStage::name);
  // The stage must be in the list at all, which shows that it was entered before the failure.
  ASSERT_NE(stage, stages.end());
  // A refusal leaves the stage early, and the stage has to be closed on that path too.
  EXPECT_FALSE(stage->isOpen);
}

TEST(ArchitectureObject, TheSharedLocationIsNotedForLaterPhases) {
  const struct {
    std::string_view settings;
    int shared;
    bool evaluatesReplacements;
  } cases[] = {
      {R"("settings": {})", 0, false},
      {R"("settings": {"sharedCodePlacement": true})", 1, false},
      {R"("settings": {"compileKind": 3})", 0, true},
  };
  for (const auto& [settings, shared, evaluatesReplacements] : cases) {
    const TestBuild build(example("gain", settings), Phase::Compiled);
    // The shared location is noted in two places, as a number in the compiled model and as a flag
    // in the context, and the two must agree. The last case leaves both at zero and affects only
    // the data type replacement.
    EXPECT_EQ(build.compiled()->getZvbGenSharedUtilities(), shared) << settings;
    EXPECT_EQ(build.model()->getZVBContext()->isGeneratingToSharedLocation(), shared == 1) << settings;
    EXPECT_EQ(build.model()->evaluatesDataTypeReplacement(), evaluatesReplacements) << settings;
  }
}

TEST(ArchitectureObject, ATestPointedModelParameterWithAGroupOfItsOwnIsNoted) {
  // A parameter is noted when three things hold together: it has storage of its own, through a
  // storage class or through its identity; the test points name it; and it does not live in the
  // "Base" workspace. The first two rows show the two ways to get storage, and each of the others
  // drops one condition.
  const struct {
    std::string_view variable;
    std::string_view testPoints;
    bool isNoted;
  } cases[] = {
      {R"({"value": 2, "storageClass": "ExportedGlobal"})", R"(["K"])", true},
      {R"({"value": 2, "identity": {"storageSetting": {"name": "ImportedExtern"}}})", R"(["K"])", true},
      {R"({"value": 2})", R"(["K"])", false},
      {R"({"value": 2, "storageClass": "ExportedGlobal"})", R"([])", false},
      {R"({"value": 2, "storageClass": "ExportedGlobal", "workspace": "Base"})", R"(["K"])", false},
  };
  for (const auto& [variable, testPoints, isNoted] : cases) {
    // Doubled braces stand for literal ones. The test points fill the first gap and the variable
    // the second, the reverse of their order in a row. Inserted text is not scanned again, so the
    // JSON in the rows needs no doubling.
    const std::string patch = fmt::format(R"("settings": {{"modelReferenceInfo": {{"modelTestPoints": {}}}}},
                                             "workspace": {{"K": {}}})",
                                          testPoints, variable);
    const TestBuild build(example("gain", patch), Phase::Compiled);
    EXPECT_EQ(build.compiled()->hasGroupedTestPointParameter(), isNoted) << variable << " " << testPoints;
  }
}

TEST(SetUpForCodeGeneration, ASimulationCompileGetsItsIdentifiersButNoModules) {
  TestBuild simulation(example("gain", R"("settings": {"codeGenCompile": false})"), Phase::Compiled);
  const ZVBCG::ZVBContext& context = *simulation.model()->getZVBContext();
  EXPECT_NE(context.getNameSpace()->getGlobalVariableNames(), nullptr);
  EXPECT_TRUE(context.getModules().empty());
  // Nor a code-generation model, unless the simulation runs generated code.
  EXPECT_EQ(simulation.model()->getCGModel(), nullptr);
  // The patch differs from the one above only in rapidAccelerator, so that setting alone accounts
  // for the code-generation model.
  const TestBuild accelerated(example("gain", R"("settings": {"codeGenCompile": false, "rapidAccelerator": true})"),
                              Phase::Compiled);
  EXPECT_NE(accelerated.model()->getCGModel(), nullptr);
  // Its settings are checked all the same.
  try {
    const TestBuild unchecked(
        example("gain", R"("settings": {"codeGenCompile": false}, "codeGenModel": {"colour": 1})"), Phase::Compiled);
    // Reached only if the constructor returns, that is, if the unknown key was let through.
    // Without this line the test would pass when nothing is thrown.
    ADD_FAILURE() << "a bad setting of the code-generation model was accepted";
  } catch (const host::ModelError& error) {
    EXPECT_THAT(error.what(), testing::HasSubstr("$.codeGenModel.colour: unknown key"));
  }

  const TestBuild build(example("gain"), Phase::Compiled);
  // The counterpart of the simulation above: with the example's own settings the same model gets
  // one module.
  EXPECT_EQ(build.model()->getZVBContext()->getModules().size(), 1u);
}

TEST(SetUpForCodeGeneration, ABuildThatWantsNoCodeDescriptorDescribesNothing) {
  const TestBuild build(example("gain", R"("settings": {"codeDescriptor": false})"));
  EXPECT_THROW(build.output(".krf"), std::runtime_error);
  // The other output is still written, so leaving out the descriptor does not cut the build short.
  EXPECT_FALSE(build.output(".zvb").empty());
}

// A build that may exit early describes its parameters while compiling, from a parameter table that goes with that
// step. The table that code generation builds next may lie where it lay: none of its elements may then find a
// description made for an element of the table that went, before code generation describes them itself.
TEST(SetUpForCodeGeneration, AnEarlyDescriptionLeavesNoDescriptionLinkedToTheTableThatWent) {
  TestBuild build(example("lookup", R"("features": {"ZVBCGCodeInfoEarlyExit": 1})"), Phase::Compiled);
  // The table made for the early description is gone once compilation ends, so the table found
  // below is a new one.
  ASSERT_EQ(build.compiled()->getParamRefTable(), nullptr);
  build.runThrough(Phase::ParametersCollected);
  const VQCG::CGModel& model = *build.model()->getZVBContext()->getCGModel();
  const vqAggParamTable* table = build.compiled()->getParamRefTable();
  ASSERT_NE(table, nullptr);
  // Guards the loop below, which would pass without checking anything if the table were empty.
  ASSERT_EQ(table->table.size(), 4U);
  for (const vqAggParamTableEl& element : table->table)
    EXPECT_EQ(model.getParameterDataInterface(&element), nullptr) << gsp_name(element.paramLink);

  // Going on to the end shows that the parameters still get their descriptions. It has to come
  // after the loop, which expects none to be linked yet.
  build.runThrough(Phase::Finished);
  EXPECT_EQ(build.descriptor()["parameters"].size(), 6U);
}

TEST(SetUpForCodeGeneration, IdentifiersThatExistAlreadyStay) {
  TestBuild build(example("gain"), Phase::Compiled);
  ZVBCG::ZVBContext& context = *build.model()->getZVBContext();
  const ZVBCG::GlobalVariableNamesBase* names = context.getNameSpace()->getGlobalVariableNames();
  // Drops the modules of the first setup before the event is fired again, while the identifiers
  // stay in place.
  context.setModules({});

  bool ok = false;
  // The compiled model is passed twice, once to say where the event is fired and once as the
  // handler's own argument. The flag starts as false, so true can only have come from the handler.
  fireCompileEvent<VQCGImplEvent::VQCOMP_SETUP_FOR_CODEGEN>(build.compiled(), build.compiled(), ok);
  EXPECT_TRUE(ok);
  // Compares addresses: the second run must keep the same object, not build an equal one.
  EXPECT_EQ(context.getNameSpace()->getGlobalVariableNames(), names);
}

// In an accelerated build the block structure "S" reserves "S_", which the dictionary has given the child structure.
TEST(SetUpForCodeGeneration, IdentifiersThatCannotBeMadeLeaveNoneBehind) {
  TestBuild build(example("gain", R"("settings": {"acceleration": true, "internalIdentifiers": "Dictionary",
    "internalIdentifierFile": "ids.dd", "dataDictionaries": {"ids.dd": {"Internal.tChildBlkStruct": "S_"}}})"),
                  Phase::Prepared);
  const Refusal clash = refusalOf([&] { build.runThrough(Phase::Compiled); });
  EXPECT_EQ(clash.id, "Vequor:Engine:ZVBReservedIdentifier");
  EXPECT_THAT(clash.arguments, testing::ElementsAre("S_"));
  // The clash appears while the set of names is being made. The name space must then hold null,
  // not a partly filled set that a later step could take for a finished one.
  EXPECT_EQ(build.model()->getZVBContext()->getNameSpace()->getGlobalVariableNames(), nullptr);
}

TEST(SetUpForCodeGeneration, EachServiceIsMadeOnlyWhenTheEnvironmentAsksForIt) {
  // Covers the four combinations of the two services, so a service that is made because the other
  // was requested fails the second or third row.
  const struct {
    std::string_view services;
    bool timing;
    bool dataTransfer;
  } cases[] = {
      {R"({})", false, false},
      {R"({"timingService": "Interface"})", true, false},
      {R"({"dataSharingService": "Interface"})", false, true},
      {R"({"timingService": "Interface", "dataSharingService": "Interface"})", true, true},
  };
  for (const auto& [services, timing, dataTransfer] : cases) {
    const TestBuild build(example("gain", R"("settings": {"runtimeServices": )" + std::string(services) + "}"),
                          Phase::Compiled);
    const VQCG::RuntimeEnvironmentManagerImpl* manager = build.model()->getZVBContext()->getRuntimeEnvironmentManager();
    // The manager exists even in the first row, where no service is requested; only the services
    // inside it depend on the settings.
    ASSERT_NE(manager, nullptr) << services;
    EXPECT_EQ(manager->getTimingService() != nullptr, timing) << services;
    // The cast gives null both for a missing service and for one of another class, so a true row
    // demands this very implementation.
    const auto* transfer = dynamic_cast<const VQCG::DataTransferServiceImpl*>(manager->getDataTransferService());
    EXPECT_EQ(transfer != nullptr, dataTransfer) << services;
    if (transfer)
      EXPECT_EQ(transfer->getManager(), manager) << services;
  }
}

TEST(SetUpForCodeGeneration, AContextThatCannotTakeTheServicesStopsTheBuild) {
  TestBuild build(example("gain", R"("settings": {"runtimeServices": {"timingService": "Interface"}})"),
                  Phase::Compiled);
  ZVBCG::ZVBContext& context = *build.model()->getZVBContext();
  // Takes away the modules and the manager while the settings still request a timing service, so
  // the repeated setup has nowhere to put it.
  context.setModules({});
  context.setRuntimeEnvironmentManager(nullptr);

  bool ok = false;
  EXPECT_THROW(fireCompileEvent<VQCGImplEvent::VQCOMP_SETUP_FOR_CODEGEN>(build.compiled(), build.compiled(), ok),
               vq::InternalError);
  // The exception leaves the handler before it reports success, so the flag keeps its starting
  // value.
  EXPECT_FALSE(ok);
  // The raised assertions are fetched but not compared, so the test leaves open how many there are
  // and what they say.
  build.expectAssertions();
}

TEST(RootIOForPrototypes, AVirtualBusCannotBeAnArgumentOfAControlledStep) {
  const std::string prototype = R"("stepPrototype": {"class": "ZVB.ModelSpecificCPrototype", "FunctionName": "step",
      "InitFunctionName": "init", "ArgSpecData": []})";
  // The fragments go into the JSON as they are, so they carry their own commas: `target` follows
  // another setting and must begin with one, while `port` and `outport` stand before another key
  // and must end with one.
  const auto refusalFor = [&](std::string_view target, std::string_view port, std::string_view outport = "") {
    return refusalOf(fmt::format(R"("settings": {{"embeddedTarget": true, {}{}}}, "blocks": [
        {{"name": "u", "type": "Inport", {}"outputs": [{{"virtualBus": true}}]}},
        {{"name": "y", "type": "Outport", {}"inputs": ["u"]}}])",
                                 prototype, target, port, outport),
                     Phase::Compiled);
  };
  // An empty id means that nothing was refused: in a model that is not built as a referenced one,
  // a virtual bus at the root is accepted on its own.
  EXPECT_EQ(refusalFor("", "").id, "");
  // Bus element ports are refused even without a model reference target, with a separate id for
  // each direction.
  EXPECT_EQ(refusalFor("", R"("busElementPort": true, )").id, "ZVB:fcnClass:busElementInport");
  EXPECT_EQ(refusalFor("", "", R"("busElementPort": true, )").id, "ZVB:fcnClass:busElementOutport");
  const Refusal referenced = refusalFor(R"(, "modelReferenceTarget": "Code")", "");
  EXPECT_EQ(referenced.id, "Vequor:Engine:ZVBCGFcnProtoCtlMdlRefVirtualBusRootIO");
  // The arguments name the model and then the path of the root port that carries the bus.
  EXPECT_THAT(referenced.arguments, testing::ElementsAre("m", "m/u"));

  // A mapping of the step function's arguments controls it too, in an export-function model as well.
  const Refusal mapped = refusalOf(R"("settings": {"embeddedTarget": true, "modelReferenceTarget": "Code",
      "exportFunctions": true},
    "codeMapping": {"entryPoints": [{"kind": "Step", "namingRule": "$R_step"}],
      "stepArguments": [{"category": "Value", "objectType": "Inport", "portNum": 0, "argName": "u"},
                        {"category": "Pointer", "objectType": "Outport", "portNum": 0, "argName": "y"}]},
    "blocks": [{"name": "u", "type": "Inport", "outputs": [{"virtualBus": true}]},
               {"name": "y", "type": "Outport", "inputs": ["u"]}])",
                                   Phase::Compiled);
  // The id is the one that the prototype gave, although these settings contain no stepPrototype.
  EXPECT_EQ(mapped.id, "Vequor:Engine:ZVBCGFcnProtoCtlMdlRefVirtualBusRootIO");

  // Nor of the step method of a referenced class whose root ports are its arguments.
  const Refusal method = refusalOf(R"("settings": {"embeddedTarget": true, "cppClass": true, "targetLang": "Cpp",
      "modelReferenceTarget": "Code"},
    "cppMapping": {"stepArguments": [{"category": "Reference", "objectType": "Inport", "portNum": 0, "argName": "u"},
                                     {"category": "Pointer", "objectType": "Outport", "portNum": 0, "argName": "y"}]},
    "blocks": [{"name": "u", "type": "Inport", "outputs": [{"virtualBus": true}]},
               {"name": "y", "type": "Outport", "inputs": ["u"]}])",
                                   Phase::Compiled);
  // A class has an id of its own for this refusal, but the arguments follow the same pattern of
  // model and port.
  EXPECT_EQ(method.id, "Vequor:Engine:ZVBCGCPPClassMdlRefVirtualBusRootIO");
  EXPECT_THAT(method.arguments, testing::ElementsAre("m", "m/u"));
}

TEST(MappingInformation, TheTargetKindChoosesItsClasses) {
  const auto kindsOf = [](std::string_view settings) {
    const TestBuild build(example("gain", settings), Phase::Compiled);
    const VQCompBD& cbd = *build.compiled();
    // The casts are tried in order and the first match wins. A null pointer fails each of them, so
    // "none" covers a missing object as well as one of an unrelated class.
    const std::string groups =
        dynamic_cast<const VQCG::AutosarCoderGroupMappingInfo_Impl*>(cbd.coderGroupMappingInfo.get()) ? "autosar"
        : dynamic_cast<const VQCG::AutosarCppCoderGroupMappingInfo_Impl*>(cbd.coderGroupMappingInfo.get())
            ? "autosar c++"
        : dynamic_cast<const VQCG::CCoderGroupMappingInfo_Impl*>(cbd.coderGroupMappingInfo.get()) ? "c"
                                                                                                  : "none";
    const std::string sections =
        dynamic_cast<const VQCG::AutosarMemorySectionsMappingInfo_Impl*>(cbd.memorySectionsMappingInfo.get())
            ? "autosar"
        : dynamic_cast<const VQCG::CMemorySectionsMappingInfo_Impl*>(cbd.memorySectionsMappingInfo.get()) ? "c"
                                                                                                          : "none";
    return groups + " groups, " + sections + " sections";
  };
  EXPECT_EQ(kindsOf(R"("settings": {})"), "c groups, c sections");
  // The classic kind comes first.
  EXPECT_EQ(kindsOf(R"("settings": {"autosar": true, "adaptiveAutosar": true})"), "autosar groups, autosar sections");
  // The two kinds are chosen independently: an adaptive class build gets AUTOSAR groups for C++
  // but keeps the plain C memory sections.
  EXPECT_EQ(kindsOf(R"("settings": {"adaptiveAutosar": true, "cppClass": true})"), "autosar c++ groups, c sections");
}

TEST(InactiveVariantRemoval, LibrarySubsystemsKeepTheirMarkOnlyWhereCodeGoesToTheSharedLocation) {
  // The first row sets only the placement. The second switches off shared functions and shared
  // constants as well, so that none of the three settings calls for the shared location.
  const struct {
    std::string_view settings;
    bool keepsMark;
  } cases[] = {
      {R"("settings": {"sharedCodePlacement": true})", true},
      {R"("settings": {"sharedCodePlacement": false, "sharedFunctions": false, "sharedConstants": false})", false},
  };
  for (const auto& [settings, keepsMark] : cases) {
    const TestBuild build(example("library", settings), Phase::Compiled);
    EXPECT_EQ(build.subsystem("left filter")->IsReusableLibrarySS(), keepsMark) << settings;
  }
}

TEST(FunctionArguments, OfAFunctionThatOthersCanCallHaveTypesThatTheyCanSee) {
  // The argument's structure type has no object that says where it is defined.
  const auto model = [](std::string_view functions) {
    // In "{{{}}}" the outer pairs become literal braces and the inner one is the gap, so an empty
    // string gives an empty object and the function f then has no entry.
    return fmt::format(
        R"("types": [{{"name": "Pair", "kind": "Struct", "elements": [{{"name": "x", "type": "double"}}]}}],
      "callableFunctions": {{{}}},
      "blocks": [{{"name": "in0", "type": "Inport", "outputs": [{{"type": "Pair"}}]}},
        {{"name": "f", "type": "SubSystem", "code": "function", "callableFunction": true, "callableFunctionName": "f",
          "blocks": [{{"name": "a", "type": "ArgIn", "outputs": [{{"type": "Pair"}}]}},
                     {{"name": "y", "type": "ArgOut", "inputs": ["a"]}}]}},
        {{"name": "call", "type": "FunctionCaller", "calls": "f", "inputs": ["in0"], "outputs": [{{"type": "Pair"}}]}},
        {{"name": "out", "type": "Outport", "inputs": ["call"]}}])",
        functions);
  };
  const Refusal refusal = refusalOf(model(""), Phase::Compiled);
  EXPECT_EQ(refusal.id, "Vequor:FcnCall:FcnCallArgNotShared");
  // The arguments name the function's argument, the path of its block and the structure type that
  // callers could not see.
  EXPECT_THAT(refusal.arguments, testing::ElementsAre("a", "m/f", "Pair"));
  // A private function is called from this model only.
  EXPECT_EQ(refusalOf(model(R"("f": {"visibility": "Private"})"), Phase::Compiled).id, "");
}

} // namespace
} // namespace test
