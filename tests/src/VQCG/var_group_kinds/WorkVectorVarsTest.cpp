/*
 * Builds small models from JSON text up to the phase in which variable groups are made, then
 * checks the variables that work vectors received there: their kind and index, whether they are
 * pointers, addressable, volatile or aligned, and whether they exist at all. A variable is reached
 * from its block, through the block's record index, in the compiled model's dworkMap. Buffers that
 * C++ code cannot hold never get that far, so their test goes through refusalOf and compares the
 * error's id and arguments. Several tests run one model under settings that differ in a single
 * point, so that point alone explains a changed result.
 */
#include "engine/blocks/VQBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "ir/Var.h"
#include "ir_context/TflCGInterface.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/variables/VarInfo.h"
#include "support/TestBuild.h"

namespace test {
namespace {

// `dwork` counts within the block, while dworkMap goes by the record's index in the whole compiled
// model, so the block translates one into the other first. A null result means that the record has
// no variable. Most callers rule that out with ASSERT_NE before they use the pointer; the test of
// Model blocks expects it.
CG::Var* dworkVar(const TestBuild& build, std::string_view block, int dwork = 0) {
  const VQBlock* owner = build.block(block);
  return build.compiled()->dworkMap.at(owner->getCompDWorkRecordIndex(dwork)).cgVar;
}

/// A rate transition whose buffer has the type `bufferType`, in C or in C++; `buffer` adds fields to the buffer, and
/// `irContext` to the IR context.
std::string rateTransition(bool isCpp, std::string_view bufferType, std::string_view buffer = "",
                           std::string_view irContext = "") {
  // The text is a run of members without outer braces. Both additions land directly behind a
  // value, so they must begin with a comma: `, "width": 2` after the type "double" gives {"name":
  // "Buffer", "type": "double", "width": 2}. `irContext` follows the true or false of
  // targetLangCpp in the same way.
  return std::string(R"("rates": [{"period": 0.01}, {"period": 0.1}],
    "types": [{"name": "Pair", "kind": "Bus", "elements": [{"name": "a"}, {"name": "b"}]}],
    "irContext": {"targetLangCpp": )") +
         (isCpp ? "true" : "false") + std::string(irContext) + R"(},
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "rt", "type": "RateTransition", "inputs": ["u"], "rate": 1,
       "dworks": [{"name": "Buffer", "type": ")" +
         std::string(bufferType) + "\"" + std::string(buffer) + R"(}]},
      {"name": "y", "type": "Outport", "inputs": ["rt"], "rate": 1}])";
}

TEST(WorkVectorVars, ARateTransitionBufferIsPseudoVolatileAndNotAddressable) {
  // This has to be C, since the next test shows that C++ refuses a buffer of the same Pair type,
  // and then there would be no variable to look at.
  TestBuild build(rateTransition(/*isCpp=*/false, "Pair"), Phase::VarGroupsMade);
  CG::Var* buffer = dworkVar(build, "rt");
  ASSERT_NE(buffer, nullptr);
  const ZVBCG::ZVBContext* context = build.model()->getZVBContext();
  // The two sets belong to the context, while addressability is asked of the variable itself, so
  // one property can be lost without the others and each has its own check.
  EXPECT_TRUE(context->getPseudoVolatileVarSet().contains(buffer));
  EXPECT_TRUE(context->getNonLocalizableVarSet().contains(buffer));
  EXPECT_FALSE(ZVBCG::getIsAddressable(buffer));
}

TEST(WorkVectorVars, CppCodeCannotKeepAStructureAComplexNumberOrAStandardContainerInAVolatileBuffer) {
  // Each tuple holds the buffer's type, its added fields, the added IR context fields and the
  // expected id. The third case needs both additions: the buffer is made two elements wide, and
  // the context chooses a container type for static matrices.
  for (const auto& [type, buffer, irContext, id] :
       {std::tuple{"Pair", "", "", "ZVB:codeGen:IncompRateTransCodeGenInCPPEncapStructType"},
        std::tuple{"double", R"(, "complex": true)", "", "ZVB:codeGen:IncompRateTransCodeGenInCPPEncapComplexType"},
        std::tuple{"double", R"(, "width": 2)", R"(, "staticMatrixContainerType": 2)",
                   "ZVB:codeGen:IncompRateTransCodeGenInCPPEncapStdContainerType"}}) {
    SCOPED_TRACE(id);
    const Refusal refusal = refusalOf(rateTransition(/*isCpp=*/true, type, buffer, irContext));
    EXPECT_EQ(refusal.id, id);
    // ElementsAre fixes both number and order: the model's name comes first, then the full path of
    // the rate transition.
    EXPECT_THAT(refusal.arguments, testing::ElementsAre("m", "m/rt"));
  }
  // The controls change one factor at a time: C++ with a plain real double, then C with the
  // complex double that C++ turned down above. Neither the language nor the complex type is
  // refused by itself.
  EXPECT_EQ(refusalOf(rateTransition(/*isCpp=*/true, "double")).id, "");
  EXPECT_EQ(refusalOf(rateTransition(/*isCpp=*/false, "double", R"(, "complex": true)")).id, "");
}

TEST(WorkVectorVars, AGlobalDataStoreOfASimulationTargetIsKnownByItsModelIndex) {
  // Only the target differs between the two builds; the store is marked as global and has model
  // index 4 in both.
  for (const std::string_view target : {"Simulation", "Code"}) {
    SCOPED_TRACE(target);
    TestBuild build(std::string(R"("settings": {"modelReferenceTarget": ")") + std::string(target) + R"("},
    "blocks": [
      {"name": "store", "type": "DataStoreMemory", "dworks": [{"name": "DSM", "globalDataStore": true}],
       "dataStore": {"modelIndex": 4}, "parameters": {"InitialValue": {"value": 0}}},
      {"name": "u", "type": "Inport"},
      {"name": "write", "type": "DataStoreWrite", "inputs": ["u"], "outputs": [], "dataStore": {"memory": "store"}}])",
                    Phase::VarGroupsMade);
    CG::Var* store = dworkVar(build, "store");
    ASSERT_NE(store, nullptr);
    const bool isSimulation = target == "Simulation";
    // Comparing two truth values tests both directions: the simulation target must give the global
    // data store kind, and the code target must give some other kind.
    EXPECT_EQ(ZVBCG::getVarInfo(store).varType == ZVBCG::ZVB_CG_GLOBAL_DSM_VAR, isSimulation);
    // index2 is compared with the modelIndex of the model text, 4, only where the variable has the
    // global data store kind.
    if (isSimulation)
      EXPECT_EQ(ZVBCG::getVarInfo(store).index2, 4);
    // The kind depends on the target, but membership in the context's set of data store variables
    // does not.
    EXPECT_TRUE(build.model()->getZVBContext()->getDataStoreVarSet().contains(store));
  }
}

TEST(WorkVectorVars, TheSizesOfAVariableSizeRootInputWithAStorageClassAreAGlobalOfTheirOwn) {
  // The storage class and settings go into the model text; the other two fields are what the sizes
  // variable must then show.
  struct Case {
    std::string_view storageClass;
    std::string_view settings;
    ZVBCG::ZvbCgVarTypeEnum varType;
    bool isPointer;
  };
  // The first two cases differ in storage class alone: both give an external work vector, but the
  // imported pointer makes the sizes variable a pointer too. The first and third differ in
  // acceleration alone, which changes the kind.
  for (const Case& c :
       {Case{"ExportedGlobal", "{}", ZVBCG::ZVB_CG_EXTERNAL_DWORK_VAR, false},
        Case{"ImportedExternPointer", "{}", ZVBCG::ZVB_CG_EXTERNAL_DWORK_VAR, true},
        // An accelerated compile keeps the sizes of every such input with the root inputs.
        Case{"ExportedGlobal", R"({"acceleration": true})", ZVBCG::ZVB_CG_ROOT_INPUT_SIZE_VAR, false}}) {
    SCOPED_TRACE(std::string(c.storageClass) + " " + std::string(c.settings));
    TestBuild build(R"("settings": )" + std::string(c.settings) + R"(, "blocks": [
      {"name": "u", "type": "Inport", "outputs": [{"dims": [4], "variableSize": true, "storageClass": ")" +
                        std::string(c.storageClass) + R"(", "identifier": "uSig"}]},
      {"name": "y", "type": "Outport", "inputs": ["u"]}])",
                    Phase::VarGroupsMade);
    const VQBlock* inport = build.block("u");
    // The model text lists no work vector for the inport, so the record for the sizes comes from
    // the compile. This assertion makes sure that record 0 exists before it is asked for.
    ASSERT_GT(inport->getCompNumDWork(), 0);
    const int record = inport->getCompDWorkRecordIndex(0);
    CG::Var* sizes = build.compiled()->dworkMap.at(record).cgVar;
    ASSERT_NE(sizes, nullptr);
    EXPECT_EQ(ZVBCG::getVarInfo(sizes).varType, c.varType);
    // The index is the work vector record even in the accelerated case, where the kind is that of
    // a root input's sizes.
    EXPECT_EQ(ZVBCG::getVarInfo(sizes).index, record);
    EXPECT_EQ(ZVBCG::getIsPointer(sizes), c.isPointer);
    // The input's variable knows where its sizes are.
    CG::Var* input = build.model()->getZVBContext()->getRootInputVar(0);
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(ZVBCG::getCGVarDimSizeVar(input), sizes);
  }
}

// A state that the mapping gives a legacy class of a package has that class as much as one whose signal object names
// it.
TEST(WorkVectorVars, OfACustomStorageClassTakeItsSideEffectsAddressConcurrentAccessAndInitialisation) {
  // The three stores of data reach their class by different routes: `d` names C in its signal
  // object, `mapped` gets C through the mapping's uuid "legacy-c", and `store` names Plain, which
  // sets no attributes.
  TestBuild build(R"("storagePackages": {"Pkg": {"storageClasses": {
      "C": {"mayHaveSideEffect": true, "isAddressable": false, "dataInit": "None"}, "Plain": {}}}},
    "dictionary": {"storageClasses": [{"name": "C", "uuid": "legacy-c", "isLegacy": true, "package": "Pkg",
                                       "className": "C"}]},
    "codeMapping": {"states": [{"block": "mapped", "storageClass": "legacy-c"}]},
    "blocks": [
      {"name": "mapped", "type": "UnitDelay", "inputs": ["u"], "dworks": [{"name": "DSTATE", "state": true}]},
      {"name": "u", "type": "Inport"},
      {"name": "d", "type": "UnitDelay", "inputs": ["u"], "dworks": [{"name": "DSTATE", "state": true,
        "storageClass": "Custom", "signalObject": {"class": "Pkg.Signal", "customStorageClass": "C"}}]},
      {"name": "y", "type": "Outport", "inputs": ["d"]},
      {"name": "store", "type": "DataStoreMemory", "parameters": {"InitialValue": {"value": 0}},
       "dworks": [{"name": "DSM", "storageClass": "Custom",
         "signalObject": {"class": "Pkg.Signal", "customStorageClass": "Plain", "concurrentAccess": true}}]},
      {"name": "write", "type": "DataStoreWrite", "inputs": ["u"], "outputs": [], "dataStore": {"memory": "store"}}])",
                  Phase::VarGroupsMade);
  // C gives `d` and `mapped` the same row: a side effect, no address, and initialisation elsewhere
  // because dataInit is None. Plain leaves `store` with the opposite three values. Its concurrent
  // access comes from its signal object and not from the class, which is why only `store` has it.
  const struct {
    std::string_view block;
    bool hasSideEffect;
    bool isAddressable;
    bool hasConcurrentAccess;
    bool isInitialisedElsewhere;
  } cases[] = {
      {"d", true, false, false, true}, {"store", false, true, true, false}, {"mapped", true, false, false, true}};
  for (const auto& [block, hasSideEffect, isAddressable, hasConcurrentAccess, isInitialisedElsewhere] : cases) {
    SCOPED_TRACE(block);
    CG::Var* var = dworkVar(build, block);
    ASSERT_NE(var, nullptr);
    EXPECT_EQ(ZVBCG::getVarInfo(var).varType, ZVBCG::ZVB_CG_CUSTOM_DWORK_VAR);
    EXPECT_EQ(ZVBCG::getCSCSideEffect(var), hasSideEffect);
    EXPECT_EQ(ZVBCG::getIsAddressable(var), isAddressable);
    EXPECT_EQ(ZVBCG::getCSCHasConcurrentAccess(var), hasConcurrentAccess);
    EXPECT_EQ(build.model()->getZVBContext()->getExternInitializedVariables().contains(var), isInitialisedElsewhere);
  }
}

TEST(WorkVectorVars, KeepTheAlignmentThatTheirSignalObjectAsksFor) {
  TestBuild build(R"("blocks": [{"name": "u", "type": "Inport"},
      {"name": "d", "type": "UnitDelay", "inputs": ["u"], "dworks": [{"name": "DSTATE", "state": true,
        "storageClass": "ExportedGlobal", "identifier": "held",
        "signalObject": {"class": "Vequor.Signal", "alignment": 16}}]},
      {"name": "e", "type": "UnitDelay", "inputs": ["d"], "dworks": [{"name": "DSTATE", "state": true}]},
      {"name": "y", "type": "Outport", "inputs": ["e"]}])",
                  Phase::VarGroupsMade);
  const ZVBCG::TflCGInterface* tfl = build.model()->getZVBContext()->getTflZVBCGInterface();
  // The second delay has no signal object, so its alignment must be an absent value, not zero or
  // some default number. That tells "nothing asked for" apart from a real request such as 16.
  EXPECT_EQ(tfl->getPresetAlignment(dworkVar(build, "d")), 16);
  EXPECT_EQ(tfl->getPresetAlignment(dworkVar(build, "e")), std::nullopt);
}

// A Model block under the pluggable interface keeps its own data, so of its work vectors only the sizes of its
// variable-size output get a variable here: in pure code generation for a pluggable Model block, and in a model
// simulated as a referenced model when the block's model has a self group.
TEST(WorkVectorVars, OfAPluggableModelBlockAreOnlyTheSizesOfItsOutputs) {
  // The feature switch and the child's `_self` group are the same in every case, so the settings
  // alone decide whether the instance gets a variable.
  const auto build = [](std::string_view settings) {
    return std::make_unique<TestBuild>(std::string(R"("features": {"PluggableInterface": 1}, "settings": )") +
                                           std::string(settings) + R"(,
      "coderGroups": {"referencedModels": {"child": [{"name": "_self", "selfCategory": 4}]}},
      "blocks": [{"name": "u", "type": "Inport"},
        {"name": "ref", "type": "ModelReference", "inputs": ["u"], "referencedModel": {"name": "child"},
         "outputs": [{"dims": [4], "variableSize": true}], "dworks": [{"name": "instance"}]},
        {"name": "y", "type": "Outport", "inputs": ["ref"]}])",
                                       Phase::VarGroupsMade);
  };
  // The first two rows are the two situations in which the instance is dropped. The last two each
  // undo one condition of the first row: the third leaves out the pluggable interface setting, and
  // the fourth turns pure code generation off. Either is enough to bring the instance back.
  const struct {
    std::string_view settings;
    bool keepsInstance;
  } cases[] = {
      {R"({"embeddedTarget": true, "pluggableInterface": true})", false},
      {R"({"modelReferenceTarget": "Simulation"})", false},
      {R"({"embeddedTarget": true})", true},
      {R"({"embeddedTarget": true, "pluggableInterface": true, "pureCodeGen": false})", true},
  };
  for (const auto& [settings, keepsInstance] : cases) {
    SCOPED_TRACE(settings);
    const std::unique_ptr<TestBuild> model = build(settings);
    const VQBlock* ref = model->block("ref");
    // The model text lists only "instance", which is record 0. The compile adds record 1 for the
    // sizes of the variable-size output, and the count is asserted so that both indexes below are
    // valid.
    ASSERT_EQ(ref->getCompNumDWork(), 2);
    EXPECT_EQ(dworkVar(*model, "ref", 0) != nullptr, keepsInstance);
    EXPECT_NE(dworkVar(*model, "ref", 1), nullptr);
  }
}

} // namespace
} // namespace test
