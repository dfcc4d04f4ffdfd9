#include "VQCG/var_group_population/KindModules.h"
#include "VQCG/var_group_population/PortDataKinds.h"
#include "VQCG/var_group_population/RootIOVars.h"
#include "VQCG/var_group_population/VarTagging.h"
#include "build/var_groups/Population.h"
#include "cgmodel/coder_groups/CoderDI.h"
#include "cgmodel/coder_groups/CoderDataGroup.h"
#include "engine/diagram/BlockIO.h"
#include "engine/diagram/VQCompBD.h"
#include "ir/Printer.h"
#include "ir/Tags.h"
#include "ir/TypeFactory.h"
#include "ir/TypeTools.h"
#include "ir/Var.h"
#include "ir_context/TflCGInterface.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/var_groups/ZVBCGVarGroup.h"
#include "ir_context/variables/VarInfo.h"
#include "ir_context/variables/VarTags.h"
#include "support/PrototypeObjects.h"
#include "support/TestBuild.h"
#include "vqcg_impl/records/CanonicalArguments.h"

#include <fmt/format.h>

#include <limits>

namespace test {
namespace {

// Two inports, one of them with a storage class of its own, a gain and two outports, the first of which keeps a
// storage class of its own but takes its place from the model's defaults.
constexpr std::string_view kPorts = R"(
  "blocks": [
    {"name": "u", "type": "Inport", "outputs": [{"type": "double", "dims": [3]}]},
    {"name": "v", "type": "Inport", "outputs": [{"type": "double", "dims": [1], "storageClass": "ExportedGlobal",
                                                 "identifier": "vSig"}]},
    {"name": "k", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"value": 2.5}}},
    {"name": "y", "type": "Outport", "inputs": [{"block": "k", "storageClass": "ModelDefault"}]},
    {"name": "z", "type": "Outport", "inputs": ["v"]}])";

TEST(RootPortElements, AreThoseWithoutAnExportedStorageClass) {
  const TestBuild build(kPorts, Phase::Populated);
  const VQCompBD* cbd = build.compiled();
  ASSERT_EQ(cbd->getNumExternalInports(), 2);
  EXPECT_TRUE(VQCG::ExternalInputs::isInGroup(cbd, 0));
  EXPECT_FALSE(VQCG::ExternalInputs::isInGroup(cbd, 1));
  EXPECT_TRUE(VQCG::ExternalOutputs::isInGroup(cbd, 0));
}

// An input that its mapping sends to the model's default takes the class of the inputs' default, here an exported one,
// yet is held in the group of the inputs as a default datum is; only where a referenced model's code is built does it
// keep the class's own storage. An input mapped to the same class itself is exported everywhere.
TEST(RootPortElements, ThatTakeTheModelDefaultAreHeldInTheGroupUnlessTheCodeOfAReferencedModelIsBuilt) {
  for (const auto& [target, isDefaultInGroup] : {std::pair{"None", true}, {"Code", false}}) {
    SCOPED_TRACE(target);
    const TestBuild build(fmt::format(R"("settings": {{"embeddedTarget": true, "modelReferenceTarget": "{}"}},
      "codeMapping": {{"defaults": {{"Inputs": {{"storageClass": "ExportedGlobal"}}}},
        "signals": [{{"block": "u", "storageClass": "Model default"}}, {{"block": "w", "storageClass": "ExportedGlobal"}}]}},
      "blocks": [{{"name": "u", "type": "Inport"}}, {{"name": "w", "type": "Inport"}},
        {{"name": "s", "type": "Sum", "inputs": ["u", "w"]}}, {{"name": "y", "type": "Outport", "inputs": ["s"]}}])",
                                      target),
                          Phase::Populated);
    const ZVB_CORE::CoderDI* u = GetCoderDIForSignal(build.block("u"), 0);
    EXPECT_TRUE(u->isMarkedAsModelDefault());
    EXPECT_EQ(u->filteredStorageClass(), ssZVBStorageType::ExportedGlobal);
    EXPECT_FALSE(u->isNewStorageClass());
    EXPECT_EQ(VQCG::ExternalInputs::isInGroup(build.compiled(), 0), isDefaultInGroup);
    EXPECT_FALSE(GetCoderDIForSignal(build.block("w"), 0)->isMarkedAsModelDefault());
    EXPECT_FALSE(VQCG::ExternalInputs::isInGroup(build.compiled(), 1));
  }
}

// The variable of a root port's matrix keeps its dimensions where the features ask for it.
// A root variable of another type than its port's has a twin of the port's type, which keeps the dimensions as it does.
// The types differ where the variable is flat, and where the types are made without their dimensions however asked.
TEST(RootPortVariables, OfAMatrixKeepItsDimensionsWhereTheFeaturesAsk) {
  for (const bool keeps : {false, true}) {
    for (const bool ndIndexing : {false, true}) {
      SCOPED_TRACE(::testing::Message() << keeps << ndIndexing);
      const TestBuild build(std::string(R"("settings": {"embeddedTarget": true}, "irContext": {"rowMajor": true},
        "features": {"NdIndexingRootIoSupport": )") +
                                (keeps ? "3" : "0") +
                                R"(, "NdIndexingStatesAndSignalsSupport": 2, "NdIndexingSupport": )" +
                                (ndIndexing ? "1" : "0") + R"(},
        "blocks": [{"name": "u", "type": "Inport", "outputs": [{"type": "double", "dims": [2, 3]}]},
          {"name": "y", "type": "Outport", "inputs": ["u"]}])",
                            Phase::VarGroupsMade);
      const ZVBCG::ZVBContext* context = build.model()->getZVBContext();
      for (const CG::Var* var : {context->getRootInputVar(0), context->getRootOutputVar(0)}) {
        ASSERT_NE(var, nullptr);
        EXPECT_EQ(var->hasTag<CG::PreserveDimensionsTag>(), keeps) << var->name();
      }
      for (const char* name : {"ROOT_U0", "ROOT_Y0"}) {
        const auto* twin = dynamic_cast<const CG::Var*>(context->getRootIONonFlatVarScope()->findByName(name));
        if (keeps && !ndIndexing) {
          EXPECT_EQ(twin, nullptr) << name;
          continue;
        }
        ASSERT_NE(twin, nullptr) << name;
        EXPECT_EQ(twin->hasTag<CG::PreserveDimensionsTag>(), keeps) << name;
      }
    }
  }
}

TEST(RootPortVariables, AreTypedByStorageAndRecordedAsTheRootVariablesOfTheirIndex) {
  const TestBuild build(kPorts, Phase::Populated);
  const auto population = host::makeVarGroupPopulation(build.model());
  ZVBCG::ZVBContext* context = population->getZvbCtx();
  CG::Scope* scope = context->getVequorGlobalVarScope();

  CG::Var* u = VQCG::ExternalInputs::createVar(*population, 0, scope);
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(ZVBCG::getVarInfo(u).varType, ZVBCG::ZVB_CG_ROOT_INPUT_VAR);
  EXPECT_EQ(ZVBCG::getVarInfo(u).index, 0);
  EXPECT_TRUE(u->isReadOnly());
  EXPECT_EQ(u->getTag<CG::InputIndexTag>()->index, 0);
  EXPECT_EQ(context->getRootInputVar(0), u);

  // An exported global keeps the identifier of its signal and lives outside the group.
  CG::Var* v = VQCG::ExternalInputs::createVar(*population, 1, scope);
  EXPECT_EQ(ZVBCG::getVarInfo(v).varType, ZVBCG::ZVB_CG_EXTERNAL_ROOT_INPUT_VAR);
  EXPECT_EQ(v->name(), "vSig");

  CG::Var* y = VQCG::ExternalOutputs::createVar(*population, 0, scope);
  EXPECT_EQ(ZVBCG::getVarInfo(y).varType, ZVBCG::ZVB_CG_ROOT_OUTPUT_VAR);
  EXPECT_FALSE(y->isReadOnly());
  EXPECT_EQ(context->getRootOutputVar(0), y);
  EXPECT_TRUE(VQCG::ExternalOutputs::isNeeded(build.compiled(), 0, y));
  EXPECT_TRUE(VQCG::ExternalInputs::isNeeded(build.compiled(), 0, u));
  EXPECT_FALSE(VQCG::ExternalInputs::isNeeded(build.compiled(), 1, v));

  // So the signal of an exported root port always has one, whether its own storage class or its object's exports it; a
  // custom class that the model ignores exports nothing.
  for (const std::string_view signal :
       {R"({"storageClass": "ExportedGlobal", "label": "speed"})",
        R"({"signalObject": {"class": "Vequor.Signal", "customStorageClass": "Static"}})"}) {
    EXPECT_THAT(loadErrorOf(fmt::format(R"("blocks": [{{"name": "u", "type": "Inport", "outputs": [{}]}},
        {{"name": "y", "type": "Outport", "inputs": ["u"]}}])",
                                        signal)),
                testing::HasSubstr("$.blocks[0].outputs[0]: the signal of a root Inport stored as"))
        << signal;
    EXPECT_THAT(loadErrorOf(fmt::format(R"("blocks": [{{"name": "u", "type": "Inport"}},
        {{"name": "k", "type": "Gain", "inputs": ["u"]}},
        {{"name": "y", "type": "Outport", "inputs": [{{"block": "k", {}]}}])",
                                        signal.substr(1, signal.size() - 1))),
                testing::HasSubstr("$.blocks[2].inputs[0]: the signal of a root Outport stored as"))
        << signal;
  }
  EXPECT_NO_THROW(TestBuild(R"("settings": {"ignoreCustomStorageClasses": true}, "blocks": [
      {"name": "u", "type": "Inport", "outputs": [{"storageClass": "Custom"}]},
      {"name": "y", "type": "Outport", "inputs": ["u"]}])"));
}

TEST(RootPortSizes, ExistOnlyForPortsWhoseDimensionsVary) {
  const TestBuild build(kPorts, Phase::Populated);
  const auto population = host::makeVarGroupPopulation(build.model());
  CG::Scope* scope = population->getZvbCtx()->getVequorGlobalVarScope();
  const VQCompBD* cbd = build.compiled();
  for (const VQCG::VarGroupEnum kind : {VQCG::tInputSize, VQCG::tOutputSize}) {
    for (int idx = 0; idx < 2; ++idx) {
      EXPECT_FALSE(VQCG::PortSizes::isInGroup(kind, cbd, idx)) << kind << " " << idx;
      EXPECT_FALSE(VQCG::PortSizes::hasSizeOutsideGroup(kind, cbd, idx)) << kind << " " << idx;
      EXPECT_EQ(VQCG::PortSizes::createVar(kind, *population, idx, scope), nullptr) << kind << " " << idx;
    }
  }
}

TEST(RootPortVariables, CarryTheirBlockTheirStorageForTheIRAndTheAlignmentOfTheirSignalObject) {
  const struct {
    std::string_view storageClass;
    // Of the package of the signal object's class, for custom storage.
    std::string_view customClass;
    VQCG::StorageClassType forIR;
    // Imported data is defined, and so initialised, outside the model.
    bool isInitialisedOutside;
    bool isAddressable = true;
  } kCases[] = {{"ExportedGlobal", "", VQCG::StorageClassType::ExportedGlobal, false},
                {"ImportedExtern", "", VQCG::StorageClassType::ImportedExtern, true},
                {"ImportedExternPointer", "", VQCG::StorageClassType::ImportedExternPointer, true},
                {"Custom", "Default", VQCG::StorageClassType::Custom, false},
                {"Custom", "ImportFromFile", VQCG::StorageClassType::Custom, true},
                // A macro has no address.
                {"Custom", "Define", VQCG::StorageClassType::Custom, false, false}};
  for (const auto& [storageClass, customClass, forIR, isInitialisedOutside, isAddressable] : kCases) {
    SCOPED_TRACE(std::string(storageClass) + " " + std::string(customClass));
    const std::string object =
        customClass.empty() ? R"("alignment": 16)" : R"("customStorageClass": ")" + std::string(customClass) + "\"";
    const TestBuild build(R"("features": {"UseIRModelInitCode": 1}, "blocks": [
      {"name": "v", "type": "Inport", "outputs": [{"type": "double", "dims": [1], "storageClass": ")" +
                              std::string(storageClass) + R"(",
        "identifier": "vSig", "signalObject": {"class": "Vequor.Signal", )" +
                              object + R"(}}]},
      {"name": "y", "type": "Outport", "inputs": ["v"]}])",
                          Phase::VarGroupsMade);
    ZVBCG::ZVBContext* context = build.model()->getZVBContext();
    CG::Var* v = context->getFlattenedVarForRootInport(build.block("v"));
    ASSERT_NE(v, nullptr);
    const auto* location = v->getTag<ZVBCG::ZVBBlockTag>();
    ASSERT_NE(location, nullptr);
    ASSERT_EQ(location->locations.size(), 1u);
    EXPECT_EQ(location->locations.front().block, build.block("v"));
    const auto* storage = v->getTag<CG::StorageClassTag>();
    ASSERT_NE(storage, nullptr);
    EXPECT_EQ(storage->storageClass, static_cast<int>(forIR));
    EXPECT_EQ(context->getExternInitializedVariables().contains(v), isInitialisedOutside);
    EXPECT_EQ(ZVBCG::getIsAddressable(v), isAddressable);
    EXPECT_EQ(context->getNonAddressableVarSet().contains(v), !isAddressable);
    if (storageClass == "ExportedGlobal")
      EXPECT_EQ(context->getTflZVBCGInterface()->getPresetAlignment(v), 16);
    // Outputs are initialised by the IR only when it is asked to.
    CG::Var* y = context->getFlattenedVarForRootOutport(build.block("y"));
    ASSERT_NE(y, nullptr);
    EXPECT_FALSE(y->hasTag<CG::StorageClassTag>());
  }
}

// A root port mapped to its category's default, which names a legacy class, takes that class and lies in the default's
// group; it has an address only where the class gives its data one.
TEST(RootPortVariables, MappedToALegacyDefaultLieInItsGroupAndHaveAnAddressWhereTheClassGivesOne) {
  for (const auto& [customClass, isAddressable] : {std::pair{"BitField", false}, std::pair{"Default", true}}) {
    SCOPED_TRACE(customClass);
    const TestBuild build(fmt::format(R"("settings": {{"embeddedTarget": true}},
      "irContext": {{"rootPortDataObjects": true}},
      "dictionary": {{"storageClasses": [{{"name": "Legacy", "uuid": "legacy", "isLegacy": true, "package": "Vequor",
        "className": "{}"}}]}},
      "codeMapping": {{"defaults": {{"Inputs": {{"storageClass": "legacy"}}}},
        "signals": [{{"block": "u", "storageClass": "Model default"}}]}},
      "blocks": [{{"name": "u", "type": "Inport", "outputs": [{{"type": "boolean"}}]}},
        {{"name": "y", "type": "Outport", "inputs": ["u"]}}])",
                                      customClass),
                          Phase::VarGroupsMade);
    EXPECT_EQ(GetCoderDIForSignal(build.block("u"), 0)->getCoderGroupName(), "LegacyCSC_Inputs");
    ZVBCG::ZVBContext* context = build.model()->getZVBContext();
    CG::Var* u = context->getFlattenedVarForRootInport(build.block("u"));
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(ZVBCG::getIsAddressable(u), isAddressable);
    EXPECT_EQ(context->getNonAddressableVarSet().contains(u), !isAddressable);
  }
}

TEST(RootPortVariables, OfAMessageReceivingInportAreNamedForTheMessage) {
  const TestBuild build(R"("blocks": [{"name": "m", "type": "Inport", "transportsMessages": true},
    {"name": "y", "type": "Outport", "inputs": ["m"]}])",
                        Phase::VarGroupsMade);
  CG::Var* m = build.model()->getZVBContext()->getFlattenedVarForRootInport(build.block("m"));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->name(), "msg");

  // The name of the messages comes before that of an exported class, which then needs no identifier of the signal.
  struct Case {
    std::string_view blocks;
    bool ofOutport;
  };
  for (const auto& [blocks, ofOutport] :
       {Case{R"({"name": "m", "type": "Inport", "transportsMessages": true,
                    "outputs": [{"storageClass": "ExportedGlobal"}]},
                   {"name": "y", "type": "Outport", "inputs": ["m"]})",
             false},
        Case{R"({"name": "m", "type": "Inport", "outputs": [{"message": true, "storageClass": "ImportedExtern"}]},
                   {"name": "y", "type": "Outport", "inputs": ["m"]})",
             false},
        Case{R"({"name": "m", "type": "Inport", "outputs": [{"message": true}]},
                   {"name": "y", "type": "Outport",
                    "inputs": [{"block": "m", "message": true, "storageClass": "ExportedGlobal"}]})",
             true}}) {
    SCOPED_TRACE(blocks);
    const TestBuild exported(fmt::format(R"("blocks": [{}])", blocks), Phase::VarGroupsMade);
    const ZVBCG::ZVBContext* context = exported.model()->getZVBContext();
    CG::Var* var = ofOutport ? context->getFlattenedVarForRootOutport(exported.block("y"))
                             : context->getFlattenedVarForRootInport(exported.block("m"));
    ASSERT_NE(var, nullptr);
    EXPECT_EQ(var->name(), "msg");
  }
}

TEST(RootPortElements, OfAFunctionCallInputAreNeededOnlyWhereATaskSpecificationFeedsIt) {
  for (const auto& [specification, isNeeded] :
       {std::pair{R"(, "taskSpecification": "level")", true}, std::pair{"", false}}) {
    SCOPED_TRACE(specification);
    const TestBuild build(R"("blocks": [
      {"name": "tick", "type": "Inport", "outputs": [{"type": "fcn_call"}])" +
                              std::string(specification) + R"(},
      {"name": "gen", "type": "RootInportFunctionCallGenerator", "inputs": ["tick"], "outputs": [{"type": "fcn_call"}]},
      {"name": "level", "type": "Inport"},
      {"name": "on tick", "type": "SubSystem", "code": "function", "inputs": ["level", "gen"], "blocks": [
        {"name": "reading", "type": "Inport"}, {"name": "call", "type": "TriggerPort", "outputs": []},
        {"name": "twice", "type": "Gain", "inputs": ["reading"]}, {"name": "out", "type": "Outport", "inputs": ["twice"]}]},
      {"name": "total", "type": "Outport", "inputs": ["on tick"]}])",
                          Phase::VarGroupsMade);
    ZVBCG::ZVBContext* context = build.model()->getZVBContext();
    CG::Var* tick = context->getFlattenedVarForRootInport(build.block("tick"));
    ASSERT_NE(tick, nullptr);
    EXPECT_EQ(VQCG::IsVarGroupElemNeededForExternalInput(build.compiled(), 0, tick), isNeeded);
    // An input that an AUTOSAR access function replaces is not data of the model.
    CG::Var* level = context->getFlattenedVarForRootInport(build.block("level"));
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(VQCG::IsVarGroupElemNeededForExternalInput(build.compiled(), 1, level));
    if (!level->ctx()->categoryIsRegistered<ZVBCG::AutosarAccessFcnReplaceTag>())
      level->ctx()->registerCategory<ZVBCG::AutosarAccessFcnReplaceTag>();
    level->getOrCreateTag<ZVBCG::AutosarAccessFcnReplaceTag>();
    EXPECT_FALSE(VQCG::IsVarGroupElemNeededForExternalInput(build.compiled(), 1, level));
  }
}

// A port whose AUTOSAR access function replaces its variable leaves the structure of root inputs; a model that is no
// AUTOSAR component has no such functions, so there the port stays a member, whatever its mapping says.
TEST(RootPortVariables, LeaveTheRootInputsOnlyWhereAnAutosarAccessFunctionReplacesThem) {
  for (const bool isAutosar : {true, false}) {
    SCOPED_TRACE(isAutosar);
    const TestBuild build(R"("settings": {"autosar": )" + std::string(isAutosar ? "true" : "false") +
                              R"(, "embeddedTarget": true}, "blocks": [{"name": "u", "type": "Inport"},
      {"name": "v", "type": "Inport"}, {"name": "s", "type": "Sum", "inputs": ["u", "v"]},
      {"name": "y", "type": "Outport", "inputs": ["s"]}],
      "autosarMapping": {"ports": [
        {"block": "u", "accessMode": "ExplicitReceive", "port": "P", "element": "E", "replacesVariable": true},
        {"block": "v", "accessMode": "ExplicitReceive", "port": "Q", "element": "E"}]})",
                          Phase::VarGroupsMade);
    ZVBCG::ZVBContext* context = build.model()->getZVBContext();
    CG::Var* u = context->getFlattenedVarForRootInport(build.block("u"));
    CG::Var* v = context->getFlattenedVarForRootInport(build.block("v"));
    ASSERT_NE(u, nullptr);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(u->hasTag<ZVBCG::AutosarAccessFcnReplaceTag>(), isAutosar);
    EXPECT_EQ(context->GetVarGroupForCGVar(u) == nullptr, isAutosar);
    EXPECT_FALSE(v->hasTag<ZVBCG::AutosarAccessFcnReplaceTag>());
    EXPECT_NE(context->GetVarGroupForCGVar(v), nullptr);
  }
}

TEST(RootPortVariables, OfAnOutputMatrixAreTaggedForDataFileLoggingWithTheirOwnType) {
  const TestBuild build(R"("irContext": {"rowMajor": true},
    "types": [{"name": "Mode", "kind": "Enum", "literals": [{"name": "Off", "value": 0}, {"name": "On", "value": 1}]}],
    "blocks": [
    {"name": "u", "type": "Inport", "outputs": [{"type": "double", "dims": [2, 3]}]},
    {"name": "y", "type": "Outport", "inputs": ["u"]},
    {"name": "m", "type": "Inport", "outputs": [{"type": "Mode", "dims": [2, 3]}]},
    {"name": "z", "type": "Outport", "inputs": ["m"]}])",
                        Phase::VarGroupsMade);
  ZVBCG::ZVBContext* context = build.model()->getZVBContext();
  CG::Var* y = context->getFlattenedVarForRootOutport(build.block("y"));
  ASSERT_NE(y, nullptr);
  const auto* logging = y->getTag<ZVBCG::KrfFileLoggingPreprocessingFunctionTag>();
  ASSERT_NE(logging, nullptr);
  EXPECT_EQ(logging->highType, context->getRootOutputVar(0)->type());
  EXPECT_NE(logging->highType, y->type());
  // A matrix of enumerations is logged as it is.
  CG::Var* z = context->getFlattenedVarForRootOutport(build.block("z"));
  ASSERT_NE(z, nullptr);
  EXPECT_FALSE(z->hasTag<ZVBCG::KrfFileLoggingPreprocessingFunctionTag>());

  // A matrix of structures is logged as it is too, unless the structures are complex numbers that the IR lowered.
  CG::TypeFactory factory(y->type()->ctx());
  CG::Type* real = CG::TypeTools::baseType(y->type());
  const CG::MatrixType::Shape rowMajor{.dims = {2, 3}, .majority = CG::MatrixType::Majority::Row};
  const struct {
    CG::Type* element;
    bool isTagged;
  } kElements[] = {{factory.loweredComplexType(real), true}, {factory.structType({{"a", real}}, "S"), false}};
  for (const auto& [element, isTagged] : kElements) {
    CG::Type* matrix = factory.matrixType(element, rowMajor);
    CG::Var* var = cg_var_create(context->getVequorGlobalVarScope(), matrix, "logged");
    VQCG::attachKrfFileLoggingPreprocessingFunctionTag(var, matrix);
    const auto* tag = var->getTag<ZVBCG::KrfFileLoggingPreprocessingFunctionTag>();
    EXPECT_EQ(tag != nullptr, isTagged) << static_cast<int>(element->kind());
    if (tag)
      EXPECT_EQ(tag->highType, matrix);
  }
}

/// A model whose root port `port` is mapped to the structured dictionary class "Held"; `extra` adds members.
std::string heldRootPort(std::string_view port, std::string_view settings, std::string_view extra = "") {
  return R"("settings": {"embeddedTarget": true)" + std::string(settings) + R"(},
    "dictionary": {"storageClasses": [{"name": "Held", "uuid": "held",
      "implementations": {"Any": {"type": "Structured"}}}]},
    "codeMapping": {"signals": [{"block": ")" +
         std::string(port) + R"(", "storageClass": "held"}])" + std::string(extra) + R"(},
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "k", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"value": 4}}},
      {"name": "y", "type": "Outport", "inputs": ["k"]}])";
}

TEST(RootPortGroups, AreRefusedUnderPrototypeControlAndForAReusableInterfaceOutsideTheModelData) {
  constexpr std::string_view kPrototype = R"(, "entryPoints": [{"kind": "Step", "namingRule": "$R_step"}],
    "stepArguments": [{"category": "Value", "objectType": "Inport", "portNum": 0, "argName": "in"},
                      {"category": "Pointer", "objectType": "Outport", "portNum": 0, "argName": "out"}])";
  const struct {
    std::string_view port;
    std::string_view settings;
    std::string_view extra;
    std::string_view id;
  } kCases[] = {
      {"u", "", kPrototype, "Vequor:Data:RootIOGroupOnSignalWithFPC"},
      {"y", "", kPrototype, "Vequor:Data:RootIOGroupOnSignalWithFPC"},
      {"u", R"(, "multiInstance": true)", "", "Vequor:Data:RootIOGroupOnSignalWithReuseableInterface"},
      {"y", R"(, "multiInstance": true, "rootIOPassing": "IndividualArguments")", "",
       "Vequor:Data:RootIOGroupOnSignalWithReuseableInterface"},
  };
  for (const auto& [port, settings, extra, id] : kCases) {
    SCOPED_TRACE(std::string(port) + std::string(settings));
    const Refusal refusal = refusalOf(heldRootPort(port, settings, extra));
    EXPECT_EQ(refusal.id, id);
    EXPECT_THAT(refusal.arguments, testing::ElementsAre("m", "Held"));
  }
  // Passed as part of the model data, a reusable interface keeps the group.
  EXPECT_NO_THROW(TestBuild(heldRootPort("u", R"(, "multiInstance": true, "rootIOPassing": "PartOfModelData")"),
                            Phase::VarGroupsMade));
}

TEST(RootPortGroups, OfSymbolicDimensionsAreRefusedInTheExportedDefaultGroupOrWhereTheFeatureAsks) {
  /// Root ports of the dimension A, mapped as `mapping` says to the exported class "Held", initialised statically only
  /// where the feature asks (a default group of root ports cannot be).
  const auto model = [](std::string_view mapping, int feature) {
    return R"("settings": {"embeddedTarget": true, "symbolicDimensions": true}, "dimensionSymbols": {"A": 3},
      "features": {"SymbolicDimensionForDynamicInitCoderGroup": )" +
           std::to_string(feature) + R"(},
      "dictionary": {"storageClasses": [{"name": "Held", "uuid": "held",
        "implementations": {"Any": {"type": "Structured", "scope": "Exported", "dataInit": ")" +
           (feature > 0 ? "Static" : "Dynamic") + R"("}}}]},
      "codeMapping": )" +
           std::string(mapping) + R"(,
      "blocks": [{"name": "u", "type": "Inport", "outputs": [{"dims": [3], "symbolicDims": ["A"]}]},
        {"name": "k", "type": "Gain", "inputs": ["u"], "outputs": [{"dims": [3], "symbolicDims": ["A"]}],
         "parameters": {"Gain": {"value": 4}}},
        {"name": "y", "type": "Outport", "inputs": ["k"]}])";
  };
  const struct {
    std::string_view mapping;
    int feature;
    std::string_view id;
  } kCases[] = {
      {R"({"defaults": {"Inputs": {"storageClass": "held"}}})", 0, "Vequor:Data:CoderGroupRootInputsWithSymbDim"},
      {R"({"defaults": {"Outputs": {"storageClass": "held"}}})", 0, "Vequor:Data:CoderGroupRootOutputsWithSymbDim"},
      {R"({"signals": [{"block": "u", "storageClass": "held"}]})", 1, "Vequor:Data:CoderGroupRootInputsWithSymbDim"},
  };
  for (const auto& [mapping, feature, id] : kCases) {
    SCOPED_TRACE(mapping);
    const Refusal refusal = refusalOf(model(mapping, feature));
    EXPECT_EQ(refusal.id, id);
    EXPECT_THAT(refusal.arguments, testing::ElementsAre("m", "Held"));
  }
  // A group that is not the default one may hold them while the feature is off.
  EXPECT_NO_THROW(
      TestBuild(model(R"({"signals": [{"block": "u", "storageClass": "held"}]})", 0), Phase::VarGroupsMade));
}

// The root ports of a model built as a referenced model's code join a group of their own only where they cross tasks,
// or, where the feature asks, where a storage class of the dictionary holds them.
TEST(RootPortGroups, OfACodeTargetJoinTheGroupOfADictionaryClassOnlyWhereTheyCrossTasksOrTheFeatureAsks) {
  const struct {
    bool asks;
    bool crossesTasks;
  } kCases[] = {{false, false}, {true, false}, {false, true}};
  for (const auto& [asks, crossesTasks] : kCases) {
    SCOPED_TRACE(fmt::format("asks {}, crosses tasks {}", asks, crossesTasks));
    const std::string_view crossing = crossesTasks ? R"(, "carriesDataTransfer": true)" : "";
    const TestBuild build(fmt::format(R"("settings": {{"embeddedTarget": true, "modelReferenceTarget": "Code"}},
      "features": {{"UnstructuredNewStorageClassAtMdlRefIO": {}}},
      "dictionary": {{"storageClasses": [{{"name": "Held", "uuid": "held",
        "implementations": {{"Any": {{"type": "Structured", "scope": "Exported"}}}}}}]}},
      "codeMapping": {{"signals": [{{"block": "u", "storageClass": "held"}}, {{"block": "y", "storageClass": "held"}}]}},
      "blocks": [{{"name": "u", "type": "Inport"{}}},
        {{"name": "k", "type": "Gain", "inputs": ["u"], "parameters": {{"Gain": {{"value": 4}}}}}},
        {{"name": "y", "type": "Outport", "inputs": ["k"]{}}}])",
                                      asks ? 1 : 0, crossing, crossing),
                          Phase::VarGroupsMade);
    const bool joins = asks || crossesTasks;
    const ZVBCG::ZVBContext* context = build.model()->getZVBContext();
    const std::pair<const CG::Var*, VQCG::VarGroupEnum> kPorts[] = {{context->getRootInputVar(0), VQCG::tInput},
                                                                    {context->getRootOutputVar(0), VQCG::tOutput}};
    for (const auto& [var, kind] : kPorts) {
      ASSERT_NE(var, nullptr);
      const ZVBCG::ZVBCGVarGroup* group = context->GetVarGroupForCGVar(var);
      ASSERT_NE(group, nullptr) << var->name();
      EXPECT_EQ(group->getCategory(), joins ? VQCG::tCoderDataGroup : kind) << var->name();
      if (joins)
        EXPECT_EQ(group->getCoderDataGroup()->userProvidedName, "Held") << var->name();
    }
  }
  // Only the data of a root port is moved between tasks as a whole.
  EXPECT_THAT(loadErrorOf(R"("blocks": [{"name": "u", "type": "Inport"},
      {"name": "k", "type": "Gain", "inputs": ["u"], "carriesDataTransfer": true}])"),
              testing::HasSubstr("$.blocks[1].carriesDataTransfer: only a root Inport or Outport"));
}

TEST(RootPortVariables, OfAnOutputAreReturnedByValueWhereTheStepPrototypeSaysSo) {
  const struct {
    std::string_view category;
    std::string_view settings;
    std::string_view outport;
    std::string_view name;
    bool isReturned;
  } cases[] = {
      {"Value", "", "", "out", true},
      {"Pointer", "", "", "out", false},
      // Outputs that the program logs to a data file are globals of the model, which are not returned unless a
      // variant decides whether the output exists at all.
      {"Value", R"(, "dataFileLogging": true, "saveOutput": true)", "", "y", false},
      {"Value", R"(, "dataFileLogging": true, "saveOutput": true)", R"(, "variant": {"condition": "MODE == 1"})", "y",
       true},
  };
  for (const auto& [category, settings, outport, name, isReturned] : cases) {
    SCOPED_TRACE(std::string(category) + std::string(settings) + std::string(outport));
    const TestBuild build(R"("settings": {"embeddedTarget": true)" + std::string(settings) + R"(},
      "codeMapping": {"entryPoints": [{"kind": "Step", "namingRule": "$R_step"}],
        "stepArguments": [{"category": "Value", "objectType": "Inport", "portNum": 0, "argName": "in"},
                          {"category": ")" +
                              std::string(category) + R"(", "objectType": "Outport", "portNum": 0, "argName": "out"}]},
      "blocks": [{"name": "u", "type": "Inport"},
        {"name": "k", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"value": 4}}},
        {"name": "y", "type": "Outport", "inputs": ["k"])" +
                              std::string(outport) + R"(}])",
                          Phase::VarGroupsMade);
    CG::Var* y = build.model()->getZVBContext()->getFlattenedVarForRootOutport(build.block("y"));
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(y->name(), name);
    EXPECT_EQ(ZVBCG::getIsReturnByVal(y), isReturned);
  }
}

// The engine may keep the default architecture object where the model asks for prototype control; then only a code
// mapping names the step function's arguments, and this model has none.
TEST(RootPortVariables, UnderTheDefaultArchitectureObjectTakeTheirArgumentsFromTheCodeMappingAlone) {
  const auto model = [](int outputRate, std::string_view settings = "") {
    return fmt::format(R"("settings": {{"embeddedTarget": true, "defaultArchitecture": true, {}
        "stepPrototype": {{"class": "ZVB.ModelSpecificCPrototype", "FunctionName": "step", "InitFunctionName": "init",
          "ArgSpecData": [{}]}}}},
      "rates": [{{"period": 0.01}}, {{"period": 0.1}}],
      "blocks": [{{"name": "u", "type": "Inport"}}, {{"name": "y", "type": "Outport", "inputs": ["u"], "rate": {}}}])",
                       settings, argument("Value", "Outport", 0, "out"), outputRate);
  };
  // An output of a slower rate is a global of the model under its own name; no argument gives it a category, so it is
  // not returned.
  const TestBuild slow(model(1), Phase::VarGroupsMade);
  const CG::Var* y = slow.model()->getZVBContext()->getFlattenedVarForRootOutport(slow.block("y"));
  ASSERT_NE(y, nullptr);
  EXPECT_EQ(y->name(), "y");
  EXPECT_FALSE(ZVBCG::getIsReturnByVal(y));
  // One of the base rate is an argument, which nothing names; the refusal names the mapping that was asked, not the
  // prototype that the engine set aside.
  const Refusal refusal = refusalOf(model(0), Phase::VarGroupsMade);
  EXPECT_EQ(refusal.id, "Vequor:Engine:ZVBCGMappingArgumentMissing");
  EXPECT_THAT(refusal.arguments, testing::ElementsAre("m", "m/y"));
  // A referenced model, which passes its root ports as arguments, finds no name for its input in the mapping either.
  const Refusal referenced = refusalOf(model(1, R"("modelReferenceTarget": "Code",)"));
  EXPECT_EQ(referenced.id, "Vequor:Engine:ZVBCGMappingArgumentMissing");
  EXPECT_THAT(referenced.arguments, testing::ElementsAre("m", "m/u"));
  // Ports of storage classes of their own need no argument, so such a referenced model builds. Its output is returned
  // only where the prototype in use passes it by value: not where the engine set that prototype aside and no mapping
  // names it, nor where the prototype leaves the port out. Its input, which no prototype names, is not passed by
  // pointer.
  const struct {
    std::string_view architecture;
    std::string arguments;
    bool isReturned;
  } kCases[] = {
      {R"("defaultArchitecture": true,)", argument("Value", "Outport", 0, "out"), false},
      {"", "", false},
      {"", argument("Value", "Outport", 0, "out"), true},
  };
  for (const auto& [architecture, arguments, isReturned] : kCases) {
    SCOPED_TRACE(std::string(architecture) + arguments);
    const TestBuild own(fmt::format(R"("settings": {{"embeddedTarget": true, {} "modelReferenceTarget": "Code",
          "stepPrototype": {{"class": "ZVB.ModelSpecificCPrototype", "FunctionName": "step", "InitFunctionName": "init",
            "ArgSpecData": [{}]}}}},
        "blocks": [{{"name": "u", "type": "Inport", "outputs": [{{"storageClass": "ExportedGlobal", "identifier": "uIn"}}]}},
          {{"name": "y", "type": "Outport",
           "inputs": [{{"block": "u", "port": 0, "storageClass": "ExportedGlobal", "identifier": "yOut"}}]}}])",
                                    architecture, arguments),
                        Phase::VarGroupsMade);
    EXPECT_EQ(VQCG::isMdlRefRootOutportPassByReturn(own.compiled(), 0), isReturned);
    EXPECT_FALSE(VQCG::CanInpScalarPassByRef(own.compiled(), own.block("u"), 0, 0,
                                             own.compiled()->getHiddenRootSubsystem()->GetSubsystemCompInfo()));
  }
}

// A class's step method returns an output that its C++ mapping passes by value; a mapping without arguments of the
// step method, or a class interface that is not of arguments, returns none.
TEST(RootPortVariables, OfAClassOutputAreReturnedByValueWhereTheStepMethodSaysSo) {
  const auto stepArguments = [](std::string_view category) {
    return R"(, "stepArguments": [{"category": "Value", "objectType": "Inport", "portNum": 0, "argName": "sp"},
      {"category": "Value", "objectType": "Inport", "portNum": 1, "argName": "me"},
      {"category": ")" +
           std::string(category) + R"(", "objectType": "Outport", "portNum": 0, "argName": "cmd"}])";
  };
  const struct {
    std::string what, patch;
    bool isReturned;
  } kCases[] = {
      {"value", R"("cppMapping": {"className": "Controller")" + stepArguments("Value") + "}", true},
      {"pointer", R"("cppMapping": {"className": "Controller")" + stepArguments("Pointer") + "}", false},
      {"mapping without step arguments", R"("cppMapping": {"className": "Controller"})", false},
      {"default class interface", "", false},
      // Nor to a C++ mapping of a model that generates no class.
      {"no class",
       R"("settings": {"cppClass": false}, "cppMapping": {"className": "Controller")" + stepArguments("Value") + "}",
       false},
  };
  for (const auto& [what, patch, isReturned] : kCases) {
    SCOPED_TRACE(what);
    const TestBuild build(example("cppclass", patch), Phase::VarGroupsMade);
    const CG::Var* command = build.model()->getZVBContext()->getRootOutputVar(0);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(ZVBCG::getIsReturnByVal(command), isReturned);
  }
}

TEST(RootPortWidth, KeepsTheUnknownMarkAndCapsTheLargestWidth) {
  EXPECT_EQ(VQCG::narrowPortWidth(-1), -1);
  EXPECT_EQ(VQCG::narrowPortWidth(std::numeric_limits<std::int64_t>::max()), 2147483646);
  EXPECT_EQ(VQCG::narrowPortWidth(12), 12);
}

TEST(RootPortElements, InAGroupWithoutStructureAreNamedForTheirPort) {
  const TestBuild build(R"("settings": {"embeddedTarget": true},
    "coderGroups": {"groups": [{"name": "flat", "asStructure": "None"}],
                    "defaults": {"GroupRootInputs": "flat", "GroupRootOutputs": "flat"}},
    "blocks": [{"name": "speed", "type": "Inport"},
      {"name": "k", "type": "Gain", "inputs": ["speed"], "parameters": {"Gain": {"value": 4}}},
      {"name": "torque", "type": "Outport", "inputs": ["k"]}])",
                        Phase::VarGroupsMade);
  const ZVBCG::ZVBContext* context = build.model()->getZVBContext();
  const CG::Var* input = context->getRootInputVar(0);
  const CG::Var* output = context->getRootOutputVar(0);
  ASSERT_NE(input, nullptr);
  ASSERT_NE(output, nullptr);
  // Each is a global of its own, which the registry's rule for globals names after its port.
  EXPECT_EQ(input->name(), "m_speed");
  EXPECT_EQ(output->name(), "m_torque");
}

TEST(RootPortVariables, OfAnOutputAreTypedByTheStorageOfTheSignalThatTheyTake) {
  const TestBuild build(R"("blocks": [{"name": "u", "type": "Inport"},
    {"name": "plain", "type": "Outport", "inputs": ["u"]},
    {"name": "exported", "type": "Outport", "inputs": [{"block": "u", "storageClass": "ExportedGlobal",
      "identifier": "yE"}]},
    {"name": "custom", "type": "Outport", "inputs": [{"block": "u", "storageClass": "Custom", "identifier": "yC",
      "signalObject": {"class": "Vequor.Signal", "customStorageClass": "Default"}}]}])",
                        Phase::VarGroupsMade);
  const std::pair<std::string_view, ZVBCG::ZvbCgVarTypeEnum> kCases[] = {
      {"plain", ZVBCG::ZVB_CG_ROOT_OUTPUT_VAR},
      {"exported", ZVBCG::ZVB_CG_EXTERNAL_ROOT_OUTPUT_VAR},
      {"custom", ZVBCG::ZVB_CG_CUSTOM_ROOT_OUTPUT_VAR}};
  for (const auto& [block, varType] : kCases) {
    CG::Var* var = build.model()->getZVBContext()->getFlattenedVarForRootOutport(build.block(block));
    ASSERT_NE(var, nullptr) << block;
    EXPECT_EQ(ZVBCG::getVarInfo(var).varType, varType) << block;
  }
}

// The conversion that an AUTOSAR build puts at a root port of its component writes the port's data; one of the model
// does not, and without AUTOSAR no block does.
TEST(RootPortVariables, OfAnAutosarComponentIncludeTheConversionInsertedAtThePort) {
  for (const bool isAutosar : {true, false}) {
    SCOPED_TRACE(isAutosar);
    const TestBuild build(std::string(R"("settings": {"embeddedTarget": true, "autosar": )") +
                              (isAutosar ? "true" : "false") + R"(},
      "blocks": [{"name": "u", "type": "Inport"},
        {"name": "inserted", "type": "SignalConversion", "inputs": ["u"], "insertionReason": 1},
        {"name": "g", "type": "Gain", "inputs": ["inserted"]},
        {"name": "drawn", "type": "SignalConversion", "inputs": ["g"]},
        {"name": "y", "type": "Outport", "inputs": ["drawn"]}],
      "autosarMapping": {"componentName": "m",
        "ports": [{"block": "u", "accessMode": "ImplicitReceive", "port": "In", "element": "Value"},
                  {"block": "y", "accessMode": "ImplicitSend", "port": "Out", "element": "Value"}],
        "runnables": [{"symbol": "m_step", "task": 0}]})",
                          Phase::VarGroupsMade);
    for (const auto& [block, isAutosarIO] :
         {std::pair{"inserted", isAutosar}, std::pair{"g", false}, std::pair{"drawn", false}}) {
      const vqBlockIOBuffer* buffer =
          const_cast<VQCompBD*>(build.compiled())->blockIO.find(build.block(block)->getOutputPort(0));
      ASSERT_TRUE(buffer && buffer->cgVar) << block;
      EXPECT_EQ(ZVBCG::getIsAutosarIO(buffer->cgVar), isAutosarIO) << block;
    }
  }
}

} // namespace
} // namespace test
