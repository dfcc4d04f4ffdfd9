#include "VQCG/var_group_population/KindModules.h"
#include "VQCG/var_group_population/VarTagging.h"
#include "build/var_groups/Population.h"
#include "cgmodel/coder_groups/CoderDI.h"
#include "cgmodel/coder_groups/CoderDataGroup.h"
#include "engine/blocks/VQBlock.h"
#include "engine/diagram/BlockIO.h"
#include "engine/diagram/VQCompBD.h"
#include "ir/Printer.h"
#include "ir/Tags.h"
#include "ir/Type.h"
#include "ir/Var.h"
#include "ir_context/DynamicMatrixUtility.h"
#include "ir_context/TflCGInterface.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/var_groups/ZVBCGVarGroup.h"
#include "ir_context/variables/VarInfo.h"
#include "ir_context/variables/VarTags.h"
#include "support/TestBuild.h"

namespace test {
namespace {

const vqBlockIOBuffer& bufferOf(const TestBuild& build, std::string_view block) {
  const vqBlockIOBuffer* buffer =
      const_cast<VQCompBD*>(build.compiled())->blockIO.find(build.block(block)->getOutputPort(0));
  EXPECT_NE(buffer, nullptr);
  return *buffer;
}

CG::Var* varOf(const TestBuild& build, std::string_view block) {
  return bufferOf(build, block).cgVar;
}

/// The index that the var tag records: the position in the buffer's section.
int positionInSection(const TestBuild& build, std::string_view block) {
  const vqBlockIOBuffer& buffer = bufferOf(build, block);
  const BlockIOTable& table = build.compiled()->blockIO;
  return static_cast<int>(&buffer - table.buffers.data()) - table.start(buffer.section);
}

// A local sum, a global delay output (its reader runs in the update), a constant, and outputs of storage classes.
constexpr std::string_view kOutputs = R"("settings": {"embeddedTarget": true},
  "storagePackages": {"Pkg": {"storageClasses": {"C": {"mayHaveSideEffect": true, "isAddressable": false,
                                                      "dataInit": "None"}}}},
  "blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "c", "type": "Constant", "rate": "constant", "parameters": {"Value": {"value": 3}}},
    {"name": "local", "type": "Sum", "inputs": ["u", "c"], "outputs": [{"reusableWithDifferentSize": true}]},
    {"name": "exported", "type": "Gain", "inputs": ["local"], "parameters": {"Gain": {"value": 2}},
     "outputs": [{"type": "double", "dims": [1], "storageClass": "ExportedGlobal", "identifier": "sigE"}]},
    {"name": "imported", "type": "Gain", "inputs": ["exported"], "parameters": {"Gain": {"value": 2}},
     "outputs": [{"type": "double", "dims": [1], "storageClass": "ImportedExtern"}]},
    {"name": "importedPtr", "type": "Gain", "inputs": ["imported"], "parameters": {"Gain": {"value": 2}},
     "outputs": [{"type": "double", "dims": [1], "storageClass": "ImportedExternPointer"}]},
    {"name": "tested", "type": "Gain", "inputs": ["importedPtr"], "parameters": {"Gain": {"value": 2}},
     "outputs": [{"type": "double", "dims": [1], "testPoint": true}]},
    {"name": "custom", "type": "Gain", "inputs": ["tested"], "parameters": {"Gain": {"value": 2}},
     "outputs": [{"type": "double", "dims": [1], "storageClass": "Custom",
       "signalObject": {"class": "Pkg.Signal", "customStorageClass": "C"}}]},
    {"name": "y", "type": "Outport", "inputs": ["custom"]}])";

TEST(BlockOutputVars, TakeTheirVarTypeAndIndexFromTheirStorageAndSection) {
  TestBuild build(kOutputs, Phase::VarGroupsMade);
  struct Case {
    std::string_view block;
    ZVBCG::ZvbCgVarTypeEnum varType;
    bool isPointer;
  };
  for (const Case& c :
       {Case{"local", ZVBCG::ZVB_CG_LOCAL_BLOCKIO_VAR, false}, Case{"c", ZVBCG::ZVB_CG_CONST_BLOCKIO_VAR, false},
        Case{"exported", ZVBCG::ZVB_CG_EXTERNAL_BLOCKIO_VAR, false},
        Case{"imported", ZVBCG::ZVB_CG_EXTERNAL_BLOCKIO_VAR, false},
        Case{"importedPtr", ZVBCG::ZVB_CG_EXTERNAL_BLOCKIO_VAR, true},
        Case{"custom", ZVBCG::ZVB_CG_CUSTOM_BLOCKIO_VAR, false}}) {
    SCOPED_TRACE(c.block);
    CG::Var* var = varOf(build, c.block);
    ASSERT_NE(var, nullptr);
    EXPECT_EQ(ZVBCG::getVarInfo(var).varType, c.varType);
    EXPECT_EQ(ZVBCG::getVarInfo(var).index, positionInSection(build, c.block));
    EXPECT_EQ(ZVBCG::getIsPointer(var), c.isPointer);
    const auto* naming = var->getTag<ZVBCG::VQNameConfigTag>();
    ASSERT_NE(naming, nullptr);
    EXPECT_EQ(naming->block, build.block(c.block));
    EXPECT_EQ(naming->varType, c.varType);
  }

  // A global output keeps the index of its record; only it and the invariant one are read-only candidates.
  CG::Var* tested = varOf(build, "tested");
  const vqBlockIOBuffer& testedBuffer = bufferOf(build, "tested");
  EXPECT_EQ(testedBuffer.section, BufferSection::Global);
  EXPECT_EQ(ZVBCG::getVarInfo(tested).varType, ZVBCG::ZVB_CG_BLOCKIO_VAR);
  EXPECT_EQ(ZVBCG::getVarInfo(tested).index,
            static_cast<int>(&testedBuffer - build.compiled()->blockIO.buffers.data()));
  EXPECT_FALSE(tested->isReadOnly());
  EXPECT_TRUE(varOf(build, "c")->isReadOnly());

  // Only a buffer that signals of other sizes share is reused so.
  EXPECT_TRUE(build.model()->getZVBContext()->getReusableDiffSizedVarSet().contains(varOf(build, "local")));
  EXPECT_FALSE(build.model()->getZVBContext()->getReusableDiffSizedVarSet().contains(tested));

  // A custom storage class says whether reading its data has side effects and whether it has an address.
  CG::Var* custom = varOf(build, "custom");
  EXPECT_TRUE(ZVBCG::getCSCSideEffect(custom));
  EXPECT_FALSE(ZVBCG::getIsAddressable(custom));
  EXPECT_TRUE(build.model()->getZVBContext()->getNonAddressableVarSet().contains(custom));
  // Nor does the model's code initialise it.
  EXPECT_TRUE(build.model()->getZVBContext()->getExternInitializedVariables().contains(custom));
  EXPECT_FALSE(ZVBCG::getCSCSideEffect(varOf(build, "exported")));
  EXPECT_TRUE(ZVBCG::getIsAddressable(varOf(build, "exported")));

  // The interface role: global, invariant and storage-class outputs are part of the model's interface.
  for (std::string_view block : {"tested", "c", "exported"}) {
    SCOPED_TRACE(block);
    const auto* role = varOf(build, block)->getTag<CG::TagVequor>();
    ASSERT_NE(role, nullptr);
    EXPECT_EQ(role->value, CG::TagVequor::VequorTagValue::RootIO);
  }
}

TEST(BlockOutputVars, OfADataStoreMemoryOfACustomClassTellWhetherItsDataIsSharedBetweenTasks) {
  // The same signal object on a Gain's output and on a Data Store Memory block's: only the store's data is accessed
  // concurrently.
  std::string model(kOutputs);
  const std::string object = R"("signalObject": {"class": "Pkg.Signal", "customStorageClass": "C"})";
  const std::string concurrent =
      R"("signalObject": {"class": "Pkg.Signal", "customStorageClass": "C", "concurrentAccess": true})";
  model.replace(model.find(object), object.size(), concurrent);
  const std::string last = R"({"name": "y", "type": "Outport", "inputs": ["custom"]})";
  model.replace(model.find(last), last.size(),
                last + R"(, {"name": "store", "type": "DataStoreMemory", "outputs": [{"type": "double", "dims": [1],
                            "storageClass": "Custom", )" +
                    concurrent + "}]}");
  const TestBuild build(model, Phase::VarGroupsMade);
  ASSERT_NE(varOf(build, "store"), nullptr);
  EXPECT_TRUE(ZVBCG::getCSCHasConcurrentAccess(varOf(build, "store")));
  EXPECT_FALSE(ZVBCG::getCSCHasConcurrentAccess(varOf(build, "custom")));
}

TEST(BlockOutputVars, InsideAForEachAreSlicedUnlessAFunctionCallSubsystemRunsThemWhole) {
  const std::string model = R"("blocks": [
    {"name": "u", "type": "Inport", "outputs": [{"type": "double", "dims": [4]}]},
    {"name": "fe", "type": "SubSystem", "code": "reusable", "forEach": {"iterations": 4, "partitionedInputs": [0]},
     "inputs": ["u"], "blocks": [
      {"name": "in", "type": "Inport"},
      {"name": "d", "type": "UnitDelay", "inputs": ["in"], "dworks": [{"name": "DSTATE", "state": true}]},
      {"name": "g", "type": "Gain", "inputs": ["d"], "parameters": {"Gain": {"value": 2}},
       "outputs": [{"type": "double", "dims": [1], "testPoint": true}]},
      {"name": "out", "type": "Outport", "inputs": ["g"]}]},
    {"name": "y", "type": "Outport", "inputs": ["fe"]}])";
  TestBuild build(model, Phase::VarGroupsMade);
  const VQBlock* gain = build.block("fe/g");
  const vqBlockIOBuffer* buffer = const_cast<VQCompBD*>(build.compiled())->blockIO.find(gain->getOutputPort(0));
  ASSERT_NE(buffer, nullptr);
  ASSERT_NE(buffer->cgVar, nullptr);
  EXPECT_EQ(ZVBCG::getVarInfo(buffer->cgVar).varType, ZVBCG::ZVB_CG_BLOCKIO_VAR);
  EXPECT_TRUE(ZVBCG::getForEachSliced(buffer->cgVar));
}

/// A Gain whose output has a custom storage class of `package` with the alignment 16, as `flag` rules.
std::string alignedOutput(std::string_view package, int flag, std::string_view classRecord = R"({"isOtherType": true})",
                          int alignment = 16) {
  return R"({"name": "m", "features": {"CscDataAlignmentDiagnostic": )" + std::to_string(flag) +
         R"(}, "storagePackages": {")" + std::string(package) + R"(": {"storageClasses": {"C": )" +
         std::string(classRecord) + R"(}}},
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "g", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"value": 2}},
       "outputs": [{"type": "double", "dims": [1], "storageClass": "Custom",
         "signalObject": {"class": ")" +
         std::string(package) + R"(.Signal", "customStorageClass": "C", "alignment": )" + std::to_string(alignment) +
         R"(}}]},
      {"name": "y", "type": "Outport", "inputs": ["g"]}]})";
}

TEST(BlockOutputVars, APresetAlignmentOfACustomStorageClassIsRefusedAsTheDiagnosticLevelSays) {
  struct Case {
    std::string_view package;
    int flag;
    int alignment;
    bool isRefused;
  };
  for (const Case& c : {Case{"AUTOSAR", 2, 16, true}, Case{"RegionPlan", 2, 16, false}, Case{"AUTOSAR", 1, 16, true},
                        Case{"RegionPlan", 1, 16, false}, Case{"RegionPlan", 0, 16, true},
                        Case{"AUTOSAR", 3, 16, false}, Case{"AUTOSAR", 2, 8, false}}) {
    SCOPED_TRACE(std::string(c.package) + " " + std::to_string(c.flag) + " " + std::to_string(c.alignment));
    const Refusal refusal = refusalOf(alignedOutput(c.package, c.flag, R"({"isOtherType": true})", c.alignment));
    if (c.isRefused) {
      EXPECT_EQ(refusal.id, "ZevadUzovurirez:tfl:DataAlignUnsupportedCSC");
      EXPECT_THAT(refusal.arguments, testing::ElementsAre("g", "16"));
    } else {
      EXPECT_EQ(refusal.id, "");
    }
  }
  // Not of the kind "Other": refused at the default level whatever the package.
  EXPECT_EQ(refusalOf(alignedOutput("RegionPlan", 2, "{}")).id, "ZevadUzovurirez:tfl:DataAlignUnsupportedCSC");
}

TEST(BlockOutputVars, ImportedAccessorDataOfTheStandardPackagesGetsNoAlignmentAndNoMessage) {
  for (std::string_view package : {"zel", "mine"}) {
    SCOPED_TRACE(package);
    std::string model = alignedOutput(package, 0, R"({"dataScope": "Imported"})");
    // The accessor class of the standard packages is "GetSet".
    for (std::string::size_type at; (at = model.find("\"C\"")) != std::string::npos;)
      model.replace(at, 3, "\"GetSet\"");
    TestBuild build(model, Phase::VarGroupsMade);
    CG::Var* var = varOf(build, "g");
    ASSERT_NE(var, nullptr);
    const std::optional<int> alignment =
        build.model()->getZVBContext()->getTflZVBCGInterface()->getPresetAlignment(var);
    if (package == "zel")
      EXPECT_EQ(alignment, std::nullopt);
    else
      EXPECT_EQ(alignment, 16);
  }
}

TEST(BlockOutputVars, AStringOutputKeepsItsTypeInATagOfItsOwn) {
  TestBuild build(R"("types": [{"name": "text", "kind": "String", "maxLength": 16}], "blocks": [
    {"name": "s", "type": "StringConstant", "outputs": [{"type": "text", "dims": [1], "testPoint": true}]},
    {"name": "g", "type": "Gain", "inputs": ["s"], "parameters": {"Gain": {"value": 2}},
     "outputs": [{"type": "double", "dims": [1], "testPoint": true}]},
    {"name": "y", "type": "Outport", "inputs": ["g"]}])",
                  Phase::VarGroupsMade);
  const auto* tag = varOf(build, "s")->getTag<CG::StringBlockIOVarTag>();
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(tag->unflattenedType->kind(), CG::TypeKind::String);
  EXPECT_EQ(varOf(build, "g")->getTag<CG::StringBlockIOVarTag>(), nullptr);
}

// Code for verification: an observed output, one whose signal object gives its initial value, a constant that the
// simulator evaluates and one computed from it, a rate transition's volatile output and a row-major matrix that a data
// file logs.
std::string verificationModel(std::string_view features) {
  return R"("settings": {"translation": "DesignVerification", "parameterTuning": "Inlined"}, "irContext": {"rowMajor": true},
    "features": {)" +
         std::string(features) + R"(},
    "rates": [{"period": 0.01}, {"period": 0.1}],
    "blocks": [
      {"name": "u", "type": "Inport", "irCapable": true},
      {"name": "c", "type": "Constant", "irCapable": true, "rate": "constant", "parameters": {"Value": {"value": 3}}},
      {"name": "twice", "type": "Gain", "irCapable": true, "inputs": ["c"], "rate": "constant",
       "parameters": {"Gain": {"value": 2}}},
      {"name": "watched", "type": "Gain", "irCapable": true, "inputs": ["u"], "observedInTranslation": true,
       "outputs": [{"type": "double", "dims": [1], "testPoint": true}]},
      {"name": "held", "type": "Gain", "irCapable": true, "inputs": ["watched"],
       "outputs": [{"type": "double", "dims": [1], "testPoint": true, "storageClass": "ModelDefault",
                    "signalObject": {"class": "Vequor.Signal", "initialValue": 4}}]},
      {"name": "heldWide", "type": "Gain", "irCapable": true, "inputs": ["watched"],
       "outputs": [{"type": "int16", "dims": [3], "testPoint": true, "storageClass": "ModelDefault",
                    "signalObject": {"class": "Vequor.Signal", "initialValue": 4}}]},
      {"name": "sum", "type": "Sum", "irCapable": true, "inputs": ["held", "c"]},
      {"name": "slow", "type": "RateTransition", "irCapable": true, "inputs": ["sum"], "rate": 1},
      {"name": "y", "type": "Outport", "irCapable": true, "inputs": ["slow"], "rate": 1},
      {"name": "wide", "type": "Gain", "irCapable": true, "inputs": ["u"], "outputs": [{"type": "double", "dims": [2, 3]}]},
      {"name": "log", "type": "ToFile", "irCapable": true, "inputs": ["wide"], "outputs": []}])";
}

TEST(BlockOutputVars, OfVerificationCodeAreObservedTracedAndGivenTheValuesThatTheModelKnows) {
  TestBuild build(verificationModel(R"("TraceVarSource": 1, "IRTSupportInVQDV": 2)"), Phase::VarGroupsMade);
  const ZVBCG::ZVBContext* context = build.model()->getZVBContext();
  const auto isIn = [](const ZVBCG::VarSet& set, const CG::Var* var) { return set.contains(var); };

  // An observed output is kept whole and visible.
  CG::Var* watched = varOf(build, "watched");
  ASSERT_NE(watched, nullptr);
  EXPECT_TRUE(isIn(context->getTraceableVarSet(), watched));
  EXPECT_TRUE(isIn(context->getNonLocalizableVarSet(), watched));
  EXPECT_TRUE(isIn(context->getObservableVarSet(), watched));
  // Each block output points at the output of its block.
  const auto* location = watched->getTag<ZVBCG::ZVBBlockTag>();
  ASSERT_NE(location, nullptr);
  ASSERT_EQ(location->locations.size(), 1u);
  EXPECT_EQ(location->locations.front().block, build.block("watched"));
  EXPECT_EQ(location->locations.front().elementType, static_cast<int>(ZVBCG::ModelElementType::BlockOutput));
  EXPECT_EQ(location->locations.front().elementIndex, 0);

  // The signal object's initial value is that of the variable, which is then observed as well; a scalar stands for
  // every element, in the output's own type.
  for (const auto& [block, value] : {std::pair{"held", "4"}, std::pair{"heldWide", "[4, 4, 4]"}}) {
    SCOPED_TRACE(block);
    CG::Var* held = varOf(build, block);
    ASSERT_NE(held, nullptr);
    const auto* initial = held->getTag<SignalObjectInitializationTag>();
    ASSERT_NE(initial, nullptr);
    ASSERT_NE(initial->value, nullptr);
    EXPECT_EQ(CG::toString(initial->value), value);
    EXPECT_TRUE(isIn(context->getObservableVarSet(), held));
  }

  // The simulator's value of a constant becomes the value of its variable.
  CG::Var* constant = varOf(build, "c");
  ASSERT_NE(constant, nullptr);
  ASSERT_NE(ZVBCG::getCGVarCGValue(constant), nullptr);
  EXPECT_EQ(CG::toString(ZVBCG::getCGVarCGValue(constant)), "3");
  // Of a constant that another block computes the simulator holds no value here.
  CG::Var* twice = varOf(build, "twice");
  ASSERT_NE(twice, nullptr);
  EXPECT_EQ(ZVBCG::getCGVarCGValue(twice), nullptr);

  // A row-major matrix logged to a data file keeps its shaped type for the logging code.
  CG::Var* wide = varOf(build, "wide");
  ASSERT_NE(wide, nullptr);
  const auto* logging = wide->getTag<ZVBCG::KrfFileLoggingPreprocessingFunctionTag>();
  ASSERT_NE(logging, nullptr);
  EXPECT_EQ(CG::toString(logging->highType), "real_T[2][3] row-major");
}

TEST(BlockOutputVars, OfARateTransitionAreVolatileAsTheFeatureChooses) {
  for (const bool isIntrinsic : {true, false}) {
    SCOPED_TRACE(isIntrinsic);
    TestBuild build(verificationModel(isIntrinsic ? R"("ZVBCGVolatileVarIntrinsicFcn": 1)" : ""), Phase::VarGroupsMade);
    const ZVBCG::ZVBContext* context = build.model()->getZVBContext();
    CG::Var* slow = varOf(build, "slow");
    ASSERT_NE(slow, nullptr);
    EXPECT_EQ(context->getTraceableVarSet().contains(slow), isIntrinsic);
    EXPECT_EQ(context->getPseudoVolatileVarSet().contains(slow), !isIntrinsic);
    EXPECT_EQ(context->getNonLocalizableVarSet().contains(slow), !isIntrinsic);
    EXPECT_EQ(slow->getTag<ZVBCG::ZVBBlockTag>(), nullptr);
  }
}

TEST(BlockIOElements, OfAReferencedModelsConstantVariableSizeOutputKeepTheirNameWhereTheInterfaceSaysSo) {
  // Only an accelerated compile makes an output with a storage class an element of the block I/O group. A global
  // output comes first, so that the constant's position among the outputs with a storage class is not its record's.
  for (const bool isKeptAsIO : {true, false}) {
    SCOPED_TRACE(isKeptAsIO);
    const TestBuild build(R"("settings": {"embeddedTarget": true, "modelReferenceTarget": "Code", "acceleration": true},
      "blocks": [{"name": "u", "type": "Inport"},
                 {"name": "t", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"value": 2}},
                  "outputs": [{"type": "double", "dims": [1], "testPoint": true}]},
                 {"name": "z", "type": "Outport", "inputs": ["t"]},
                 {"name": "c", "type": "Constant", "rate": "constant", "parameters": {"Value": {"value": [1, 2, 3]}},
                  "outputs": [{"type": "double", "dims": [3], "variableSize": true, "storageClass": "ExportedGlobal",
                               "constantRateIO": )" +
                              std::string(isKeptAsIO ? "true" : "false") + R"(}]},
                 {"name": "y", "type": "Outport", "inputs": ["c"]}])",
                          Phase::VarGroupsMade);
    const auto population = host::makeVarGroupPopulation(build.model());
    VarGroupElementData data;
    data.var = varOf(build, "c");
    ASSERT_NE(data.var, nullptr);
    EXPECT_EQ(VQCG::BlockIO::coderDI(build.compiled(), data), GetCoderDIForSignal(build.block("c"), 0));
    VQCG::BlockIO::updateElementData(data, *population);
    EXPECT_EQ(data.isConstantRateModelRefIO, isKeptAsIO);
  }
}

TEST(BlockIOElements, OfFixedDimensionsMayJoinAStaticallyInitialisedExportedGroup) {
  // Only symbolic dimensions keep internal data out of such a group, whatever the feature says.
  const TestBuild build(R"("settings": {"embeddedTarget": true},
    "dictionary": {"storageClasses": [{"name": "Held", "implementations": {"Any": {"type": "Structured",
                                       "scope": "Exported", "dataInit": "Static"}}}]},
    "codeMapping": {"signals": [{"block": "k", "storageClass": "Held"}]},
    "blocks": [{"name": "u", "type": "Inport"},
               {"name": "k", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"value": 2}},
                "outputs": [{"type": "double", "dims": [3]}]},
               {"name": "d", "type": "UnitDelay", "inputs": ["k"]},
               {"name": "y", "type": "Outport", "inputs": ["d"]}])",
                        Phase::VarGroupsMade);
  const ZVBCG::ZVBCGVarGroup* group = build.model()->getZVBContext()->GetVarGroupForCGVar(varOf(build, "k"));
  ASSERT_NE(group, nullptr);
  ASSERT_NE(group->getCoderDataGroup(), nullptr);
  EXPECT_EQ(group->getCoderDataGroup()->userProvidedName, "Held");
}

TEST(BlockOutputVars, OfAnOpaqueTypeThatCodeConstructsCarryTheVariantConditionOfTheirBlock) {
  TestBuild build(R"("settings": {"codeVariants": true}, "workspace": {"MODE": {"value": 1, "type": "int32"}},
    "types": [{"name": "Handle", "kind": "Opaque", "size": 8, "functions": {"construct": "handle_new"}},
              {"name": "Blob", "kind": "Opaque", "size": 8}],
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "filter", "type": "SubSystem", "code": "auto", "variantSubsystem": true, "codeVariants": true,
       "inputs": ["u"], "blocks": [{"name": "in", "type": "Inport"},
         {"name": "gentle", "type": "SubSystem", "code": "auto", "variant": {"condition": "MODE == 1"},
          "inputs": ["in"], "blocks": [{"name": "x", "type": "Inport"},
            {"name": "h", "type": "Source", "outputs": [{"type": "Handle", "testPoint": true}]},
            {"name": "b", "type": "Source", "outputs": [{"type": "Blob", "testPoint": true}]},
            {"name": "th", "type": "Terminator", "inputs": ["h"]}, {"name": "tb", "type": "Terminator", "inputs": ["b"]},
            {"name": "y", "type": "Outport", "inputs": ["x"]}]},
         {"name": "out", "type": "Outport", "inputs": ["gentle"]}]},
      {"name": "always", "type": "Source", "outputs": [{"type": "Handle", "testPoint": true}]},
      {"name": "ta", "type": "Terminator", "inputs": ["always"]},
      {"name": "y", "type": "Outport", "inputs": ["filter"]}])",
                  Phase::VarGroupsMade);
  // Only what code constructs needs the condition under which it exists, and only where that is not always.
  const std::pair<std::string_view, bool> kCases[] = {
      {"filter/gentle/h", true}, {"filter/gentle/b", false}, {"always", false}};
  for (const auto& [block, isConditional] : kCases) {
    CG::Var* var = varOf(build, block);
    ASSERT_NE(var, nullptr) << block;
    EXPECT_EQ(var->hasTag<CG::NetVariantConditionTag>(), isConditional) << block;
  }
}

TEST(BlockOutputVars, OfRunTimeSizeAreSetUpByTheirFunctionWhenLocalAndByTheModelOtherwise) {
  TestBuild build(R"("irContext": {"ignoreDynamicMatrixBounds": true},
    "types": [{"name": "dmat", "kind": "DynamicMatrix", "contained": {"type": "double"}}],
    "blocks": [{"name": "u", "type": "Inport", "outputs": [{"type": "dmat", "dims": [2147483645]}]},
      {"name": "local", "type": "Gain", "inputs": ["u"], "outputs": [{"type": "dmat", "dims": [2147483645]}]},
      {"name": "kept", "type": "Gain", "inputs": ["local"],
       "outputs": [{"type": "dmat", "dims": [2147483645], "testPoint": true}]},
      {"name": "d", "type": "UnitDelay", "inputs": ["kept"], "outputs": [{"type": "dmat", "dims": [2147483645]}],
       "dworks": [{"name": "DSTATE", "type": "dmat", "state": true}]},
      {"name": "f", "type": "BFunction", "inputs": ["d"], "outputs": [{"type": "dmat", "dims": [2147483645]}],
       "dworks": [{"name": "S", "type": "dmat", "usage": "Scratch"}]},
      {"name": "w", "type": "Inport"},
      {"name": "p", "type": "UnitDelay", "inputs": ["w"], "dworks": [{"name": "DSTATE", "state": true}]},
      {"name": "y", "type": "Outport", "inputs": ["f"]}, {"name": "z", "type": "Outport", "inputs": ["p"]}])",
                  Phase::VarGroupsMade);
  const ZVBCG::ZVBContext* context = build.model()->getZVBContext();
  const ZVBCG::DynamicMatrixUtility* dynamic = context->getDynamicMatrixUtility();
  ASSERT_EQ(bufferOf(build, "local").section, BufferSection::Local);
  EXPECT_TRUE(dynamic->getLocalVars().contains(varOf(build, "local")));
  EXPECT_FALSE(dynamic->getInitTermVars().contains(varOf(build, "local")));
  // So is a scratch work vector, a variable of the function that uses it.
  const CG::Var* scratch = build.compiled()->dworkMap.at(build.block("f")->getCompDWorkRecordIndex(0)).cgVar;
  ASSERT_NE(scratch, nullptr);
  EXPECT_TRUE(dynamic->getLocalVars().contains(scratch));
  EXPECT_FALSE(dynamic->getInitTermVars().contains(scratch));
  const CG::Var* state = build.compiled()->dworkMap.at(build.block("d")->getCompDWorkRecordIndex(0)).cgVar;
  for (const CG::Var* var :
       std::initializer_list<const CG::Var*>{varOf(build, "kept"), state, context->getRootInputVar(0)}) {
    ASSERT_NE(var, nullptr);
    EXPECT_TRUE(dynamic->getInitTermVars().contains(var)) << var->name();
    EXPECT_FALSE(dynamic->getLocalVars().contains(var)) << var->name();
  }
  // A work vector of a plain number is none of the utility's.
  const CG::Var* plain = build.compiled()->dworkMap.at(build.block("p")->getCompDWorkRecordIndex(0)).cgVar;
  ASSERT_NE(plain, nullptr);
  EXPECT_FALSE(dynamic->getInitTermVars().contains(plain));
  EXPECT_FALSE(dynamic->getLocalVars().contains(plain));
}

// A referenced model simulated in the virtual machine keeps only the slot of a variable-size output inside a callable
// function: it gets no variable, while a variable-size output outside the function keeps its own, marked as a slot
// that the code running in the virtual machine does not use.
TEST(BlockOutputVars, OfVariableSizeInAFunctionOfAModelSimulatedInTheVirtualMachineKeepOnlyTheirSlot) {
  const TestBuild build(R"("irContext": {"vmBasedExecution": true},
    "settings": {"modelReferenceTarget": "Code", "modelReferenceVmSimulation": true,
                 "dropVarSizeFunctionOutputs": true},
    "blocks": [
      {"name": "u", "type": "Inport", "outputs": [{"dims": [4], "variableSize": true}]},
      {"name": "f", "type": "SubSystem", "code": "reusable", "callableFunction": true, "callableFunctionName": "f",
       "callableFunctionIsGlobal": true, "blocks": [
         {"name": "a", "type": "ArgIn", "outputs": [{"dims": [4], "variableSize": true, "unusedBlockIOOffset": true}]},
         {"name": "g", "type": "Gain", "inputs": ["a"],
          "outputs": [{"dims": [4], "variableSize": true, "unusedBlockIOOffset": true}]},
         {"name": "y", "type": "ArgOut", "inputs": ["g"]}]},
      {"name": "call", "type": "FunctionCaller", "calls": "f", "inputs": ["u"],
       "outputs": [{"dims": [4], "variableSize": true}]},
      {"name": "outside", "type": "Gain", "inputs": ["call"],
       "outputs": [{"dims": [4], "variableSize": true, "unusedBlockIOOffset": true}]},
      {"name": "used", "type": "Gain", "inputs": ["outside"], "outputs": [{"dims": [4], "variableSize": true}]},
      {"name": "out", "type": "Outport", "inputs": ["used"]}])",
                        Phase::VarGroupsMade);
  EXPECT_EQ(varOf(build, "f/g"), nullptr);
  for (const auto& [block, isUnusedSlot] : {std::pair{"outside", true}, std::pair{"used", false}}) {
    const CG::Var* var = varOf(build, block);
    ASSERT_NE(var, nullptr) << block;
    EXPECT_EQ(var->getTag<VQCG::UnusedModelRefBlockIOTag>() != nullptr, isUnusedSlot) << block;
  }
}

// Where N-D indexing keeps a matrix whole, the variables of the block's output and of its work vector say so, and a
// vector's output stays flat.
TEST(BlockOutputVars, AndWorkVectorsThatKeepTheirDimensionsAreTaggedSo) {
  const TestBuild build(R"("settings": {"embeddedTarget": true}, "irContext": {"rowMajor": true},
    "features": {"NdIndexingRootIoSupport": 1, "NdIndexingStatesAndSignalsSupport": 2},
    "blocks": [
      {"name": "u", "type": "Inport", "outputs": [{"type": "double", "dims": [2, 3]}]},
      {"name": "g", "type": "Gain", "inputs": ["u"], "outputs": [{"type": "double", "dims": [2, 3]}],
       "dworks": [{"name": "held", "type": "double", "width": 6, "dims": [2, 3]}]},
      {"name": "v", "type": "Gain", "inputs": ["g"], "outputs": [{"type": "double", "dims": [6]}]},
      {"name": "y", "type": "Outport", "inputs": ["v"]}])",
                        Phase::VarGroupsMade);
  const CG::Var* dwork = build.compiled()->dworkMap.at(build.block("g")->getCompDWorkRecordIndex(0)).cgVar;
  const struct {
    const CG::Var* var;
    bool keepsDimensions;
  } cases[] = {{varOf(build, "g"), true}, {dwork, true}, {varOf(build, "v"), false}};
  for (const auto& [var, keepsDimensions] : cases) {
    ASSERT_NE(var, nullptr);
    EXPECT_EQ(var->getTag<CG::PreserveDimensionsTag>() != nullptr, keepsDimensions) << var->name();
  }
}

} // namespace
} // namespace test
