#include "engine/blocks/VQBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "support/TestBuild.h"
#include "vqcg_impl/zvbcg/BlockValidation.h"
#include "vqcg_impl/zvbcg/ZVBCGTest.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

namespace test {
namespace {

std::string gainModel(std::string_view settings, std::string_view gain = "") {
  return fmt::format(R"("settings": {{{}}},
    "blocks": [{{"name": "u", "type": "Inport"}},
               {{"name": "g", "type": "Gain", "inputs": ["u"], "parameters": {{"Gain": {{"value": 2}}}}{}}},
               {{"name": "y", "type": "Outport", "inputs": ["g"]}}])",
                     settings, gain);
}

std::string reasonOf(const VQBlock* block) {
  return block->getCanEmitIRReason() ? block->getCanEmitIRReason()->id() : "";
}

TEST(IREligibility, OrdinaryCodeKeepsABlockWithoutIRSupportWithItsTemplateFunctionAndTranslationRefusesIt) {
  TestBuild build(gainModel(""), Phase::Compiled);
  const VQBlock* g = build.block("g");
  EXPECT_TRUE(g->getCompCanEmitIR());
  EXPECT_TRUE(g->getCompPGTBlockFuncCalledFromIR());
  EXPECT_EQ(reasonOf(g), "Vequor:Engine:OVERRIDE_IR_SUPPORT_FLAG");
  // The pass runs once per compiled diagram.
  EXPECT_EQ(vqcomp::CompZVBCGIRCompability(build.compiled()), nullptr);

  TestBuild plc(gainModel(R"("translation": "PLC")"), Phase::Prepared);
  VQBlock* block = plc.block("g");
  EXPECT_FALSE(ZVBCGTest::BlockTransformTest(plc.model()).isTransformable(block));
  EXPECT_FALSE(block->getCompCanEmitIR());
  EXPECT_EQ(reasonOf(block), "Vequor:blocks:CGIRUnSupBlockType");
}

TEST(IREligibility, DataTypesWiderThanTheTargetsLargestIntegerAreRefused) {
  const std::string fixed = R"("types": [{"name": "F", "kind": "Fixed", "isSigned": true, "wordLength": %d,
                                          "fractionLength": 4}], )";
  const auto model = [&](int wordLength) {
    std::string types = fixed;
    types.replace(types.find("%d"), 2, std::to_string(wordLength));
    return types + gainModel(R"("bitsPerLong": 32, "bitsPerLongLong": 64, "longLongMode": true)",
                             R"(, "maxWordLength": 64, "outputs": [{"type": "F"}])");
  };
  // The gain handles at most 64 bits; the table is checked only when a type exceeds the target's 64-bit integer.
  EXPECT_EQ(refusalOf(model(64), Phase::Compiled).id, "");
  const Refusal wide = refusalOf(model(65), Phase::Compiled);
  EXPECT_EQ(wide.id, "Vequor:Engine:ZVBCGInvalidDTSize");
  EXPECT_THAT(wide.arguments, testing::ElementsAre(testing::HasSubstr("/g"), "F", "65", "64"));

  // Under verification translation, the verification tool's own built-in block function holds up to 128 bits.
  const auto stub = [&](std::string_view translation, std::string_view function) {
    std::string types = fixed;
    types.replace(types.find("%d"), 2, "128");
    const TestBuild build(fmt::format(R"({}"settings": {{"bitsPerLong": 32, "bitsPerLongLong": 64, "longLongMode": true,
                                                         "translation": "{}"}},
      "blocks": [{{"name": "u", "type": "Inport"}},
        {{"name": "b", "type": "B-Function", "inputs": ["u"], "maxWordLength": 64, "outputs": [{{"type": "F"}}],
         "blockFunction": {{"name": "{}", "kind": "Builtin"}}}},
        {{"name": "y", "type": "Outport", "inputs": ["b"]}}])",
                                      types, translation, function),
                          Phase::Prepared);
    return refusalOf(vqcomp::vqeCheckValidDataTypeSizeForCodeGen(build.compiled())).id;
  };
  EXPECT_EQ(stub("DesignVerification", "customQVTBlockBFcn"), "");
  EXPECT_EQ(stub("DesignVerification", "otherBFcn"), "Vequor:Engine:ZVBCGInvalidDTSize");
  EXPECT_EQ(stub("None", "customQVTBlockBFcn"), "Vequor:Engine:ZVBCGInvalidDTSize");
}

TEST(IREligibility, AMultiwordWorkspaceParameterOfACustomStorageClassIsRefusedWithTheWidthThatWouldDo) {
  // The table holds the Gain of h too, which is no workspace parameter and has no storage class of its own.
  const auto model = [](int wordLength, std::string_view storageClass) {
    return fmt::format(R"("types": [{{"name": "F", "kind": "Fixed", "isSigned": true, "wordLength": {0},
                                      "fractionLength": 0}}],
      "settings": {{"bitsPerLong": 32, "bitsPerLongLong": 64, "parameterTuning": "AllTunable"}},
      "workspace": {{"K": {{"value": 1, "type": "F", "storageClass": "{1}"}}}},
      "blocks": [{{"name": "u", "type": "Inport"}},
                 {{"name": "h", "type": "Gain", "inputs": ["u"], "parameters": {{"Gain": {{"value": 1, "type": "F"}}}}}},
                 {{"name": "g", "type": "Gain", "inputs": ["h"], "parameters": {{"Gain": {{"variable": "K"}}}}}},
                 {{"name": "y", "type": "Outport", "inputs": ["g"]}}])",
                       wordLength, storageClass);
  };
  const auto refusalFor = [](const std::string& text) {
    const TestBuild build(text, Phase::ParametersCollected);
    return refusalOf(ZVBCGTest::BlockTypeValidation(build.compiled())
                         .checkValidDataTypesForCSC(build.compiled()->getParamRefTable()));
  };
  // A word that a long long holds could be one, without long long mode; a wider one could not.
  const Refusal fits = refusalFor(model(40, "Custom"));
  EXPECT_EQ(fits.id, "Vequor:Engine:ZVBCGInvalidCSCDataTypeForWSParam");
  EXPECT_THAT(fits.arguments, testing::ElementsAre("K", "40", "32", "m", "zvb_suggestion,zvb_fixit"));
  const Refusal wide = refusalFor(model(96, "Custom"));
  EXPECT_EQ(wide.id, "Vequor:Engine:ZVBCGInvalidCSCDataTypeForWSParam");
  EXPECT_THAT(wide.arguments, testing::ElementsAre("K", "96", "64", "m", "zvb_suggestion"));
  // A single word, or another storage class, is fine.
  EXPECT_EQ(refusalFor(model(16, "Custom")).id, "");
  EXPECT_EQ(refusalFor(model(40, "ExportedGlobal")).id, "");
}

// A block's multiword output or state in custom storage, or such a signal at a root outport, refuses the model
// with its kind of item; a single word, or another storage class, is fine.
TEST(IREligibility, AMultiwordItemOfABlockInCustomStorageIsRefusedByItsKind) {
  const auto model = [](int wordLength, std::string_view customItem, std::string_view storageClass = "Custom") {
    const auto storageOf = [&](std::string_view item) { return item == customItem ? storageClass : "Auto"; };
    return fmt::format(R"("types": [{{"name": "F", "kind": "Fixed", "isSigned": true, "wordLength": {},
                                      "fractionLength": 0}}],
      "settings": {{"bitsPerLong": 32, "bitsPerLongLong": 64}},
      "blocks": [{{"name": "u", "type": "Inport"}},
        {{"name": "out", "type": "Gain", "inputs": ["u"], "outputs": [{{"type": "F", "storageClass": "{}"}}]}},
        {{"name": "state", "type": "UnitDelay", "inputs": ["u"],
         "dworks": [{{"name": "DSTATE", "type": "F", "storageClass": "{}", "state": true}}]}},
        {{"name": "y", "type": "Outport", "inputs": [{{"block": "out", "storageClass": "{}", "identifier": "y"}}]}},
        {{"name": "z", "type": "Outport", "inputs": ["state"]}}])",
                       wordLength, storageOf("out"), storageOf("state"), storageOf("y"));
  };
  const struct {
    int wordLength;
    std::string_view item;
    std::string_view id;
    std::vector<std::string> arguments;
  } kCases[] = {
      {40,
       "out",
       "Vequor:Engine:ZVBCGInvalidCSCDataTypeForOutput",
       {"1", "m/out", "40", "32", "m", "zvb_suggestion,zvb_fixit"}},
      {96, "out", "Vequor:Engine:ZVBCGInvalidCSCDataTypeForOutput", {"1", "m/out", "96", "32", "m", "zvb_suggestion"}},
      {96, "state", "Vequor:Engine:ZVBCGInvalidCSCDataTypeForState", {"m/state", "96", "64", "m", "zvb_suggestion"}},
      {40,
       "y",
       "Vequor:Engine:ZVBCGInvalidCSCDataTypeForRootOutport",
       {"m/y", "40", "32", "m", "zvb_suggestion,zvb_fixit"}},
      {16, "out", "", {}},
      {16, "state", "", {}},
  };
  for (const auto& [wordLength, item, id, arguments] : kCases) {
    SCOPED_TRACE(fmt::format("{} {}", item, wordLength));
    const Refusal refusal = refusalOf(model(wordLength, item), Phase::Compiled);
    EXPECT_EQ(refusal.id, id);
    EXPECT_THAT(refusal.arguments, testing::ElementsAreArray(arguments));
  }
  for (const std::string_view item : {"out", "state", "y"})
    EXPECT_EQ(refusalOf(model(96, item, "ExportedGlobal"), Phase::Compiled).id, "") << item;
}

// A block's run-time parameter has no storage class of its own; a public one is stored as its default group says,
// and a grouped legacy class there holds the words one by one.
TEST(IREligibility, AMultiwordPublicBlockParameterOfACustomStorageDefaultIsRefused) {
  const auto model = [](int wordLength, bool isPublic, std::string_view access = "", bool afterAnEmptySlot = false) {
    const std::string gain = fmt::format(R"("value": 1, "type": "F", "public": {})", isPublic);
    const std::string parameters = afterAnEmptySlot ? fmt::format(R"([null, {{"name": "Gain", {}}}])", gain)
                                                    : fmt::format(R"({{"Gain": {{{}}}}})", gain);
    return fmt::format(R"("types": [{{"name": "F", "kind": "Fixed", "isSigned": true, "wordLength": {},
                                      "fractionLength": 0}}],
      "settings": {{"bitsPerLong": 32, "bitsPerLongLong": 64}},
      "dictionary": {{"storageClasses": [{{"name": "Grouped", "isLegacy": true, "className": "Struct",
                                           "isGrouped": true{}}}]}},
      "codeMapping": {{"defaults": {{"Parameters": {{"storageClass": "Grouped"}}}}}},
      "blocks": [{{"name": "u", "type": "Inport"}},
                 {{"name": "g", "type": "Gain", "inputs": ["u"], "parameters": {}}},
                 {{"name": "y", "type": "Outport", "inputs": ["g"]}}])",
                       wordLength, access, parameters);
  };
  const Refusal fits = refusalOf(model(40, true), Phase::Compiled);
  EXPECT_EQ(fits.id, "Vequor:Engine:ZVBCGInvalidCSCDataTypeForParam");
  EXPECT_THAT(fits.arguments, testing::ElementsAre("m/g", "40", "32", "m", "zvb_suggestion,zvb_fixit"));
  const Refusal wide = refusalOf(model(96, true), Phase::Compiled);
  EXPECT_EQ(wide.id, "Vequor:Engine:ZVBCGInvalidCSCDataTypeForParam");
  EXPECT_THAT(wide.arguments, testing::ElementsAre("m/g", "96", "64", "m", "zvb_suggestion"));
  // An empty place among the block's run-time parameters is passed over.
  const Refusal behindAnEmptySlot = refusalOf(model(40, true, "", /*afterAnEmptySlot=*/true), Phase::Compiled);
  EXPECT_EQ(behindAnEmptySlot.id, "Vequor:Engine:ZVBCGInvalidCSCDataTypeForParam");
  EXPECT_THAT(behindAnEmptySlot.arguments, testing::ElementsAre("m/g", "40", "32", "m", "zvb_suggestion,zvb_fixit"));
  EXPECT_EQ(refusalOf(model(96, false), Phase::Compiled).id, "");
  EXPECT_EQ(refusalOf(model(16, true), Phase::Compiled).id, "");
  // Access functions that hand the value over whole keep the words out of the code; by a pointer they do not.
  EXPECT_EQ(refusalOf(model(40, true, R"(, "packaging": "AccessFunction")"), Phase::Compiled).id, "");
  EXPECT_EQ(
      refusalOf(model(40, true, R"(, "packaging": "AccessFunction", "dataAccess": "Pointer")"), Phase::Compiled).id,
      "Vequor:Engine:ZVBCGInvalidCSCDataTypeForParam");
}

TEST(IREligibility, ATargetWhoseLongHasFewerThan32BitsIsRefused) {
  const Refusal narrow = refusalOf(gainModel(R"("bitsPerLong": 16, "productionIsTarget": false)"), Phase::Compiled);
  EXPECT_EQ(narrow.id, "Vequor:Engine:ZVBCGInvalidTargetLongSize");
  EXPECT_THAT(narrow.arguments, testing::ElementsAre("16"));
  // The production hardware decides when it is the target.
  EXPECT_EQ(refusalOf(gainModel(R"("bitsPerLong": 16, "productionBitsPerLong": 32)"), Phase::Compiled).id, "");
}

TEST(IREligibility, ATranslationEndsWithTheBlocksThatTheIRCannotBuildAndFinishesWhenItCanBuildThemAll) {
  for (const std::string_view translation : {"DesignVerification", "PLC"}) {
    SCOPED_TRACE(translation);
    const std::string settings = fmt::format(R"("translation": "{}")", translation);
    const Refusal refused = refusalOf(gainModel(settings));
    EXPECT_EQ(refused.id, "Vequor:blocks:CGIRUnSupBlockType");
    EXPECT_THAT(refused.arguments, testing::ElementsAre("Inport"));

    const std::string capable = fmt::format(R"("settings": {{{}}},
      "blocks": [{{"name": "u", "type": "Inport", "irCapable": true}},
                 {{"name": "g", "type": "Gain", "inputs": ["u"], "parameters": {{"Gain": {{"value": 2}}}}, "irCapable": true}},
                 {{"name": "y", "type": "Outport", "inputs": ["g"]}}])",
                                            settings);
    EXPECT_EQ(refusalOf(capable).id, "");
  }
}

/// A translated model takes a block into the IR only at a rate that its tool can run, and for design verification
/// only with parameters that it can state: no text, nothing infinite, unless the parameter is tunable.
TEST(IREligibility, ATranslationRefusesRatesWithAnOffsetAndVerificationUnstatableParameters) {
  const struct {
    std::string_view translation;
    std::string_view gain;
    std::string_view reason; // empty when the block is taken in, else why the translation ends
  } kCases[] = {
      {"PLC", R"("rate": 1)", "Vequor:blocks:CGIRUnSupNnZOffset"},
      {"PLC", R"("rate": 0)", ""},
      {"PLC", R"("rate": "constant")", ""},
      {"DesignVerification", R"("rate": 1)", "Vequor:blocks:CGIRUnSupNnZOffset"},
      // Continuous, fixed in minor steps, asynchronous, several and triggered rates are the tools' own; events only
      // verification runs, and a rate without a period neither.
      {"PLC", R"("rate": 2)", ""},
      {"PLC", R"("rate": 3)", ""},
      {"PLC", R"("rate": 4)", ""},
      {"PLC", R"("rate": [0, 2])", ""},
      {"PLC", R"("rate": {"triggeredBy": 0})", ""},
      {"PLC", R"("rate": 5)", "Vequor:blocks:CGIRUnSupNnZOffset"},
      {"PLC", R"("rate": 6)", "Vequor:blocks:CGIRUnSupNnZOffset"},
      {"PLC", R"("rate": 7)", "Vequor:blocks:CGIRUnSupNnZOffset"},
      {"DesignVerification", R"("rate": 2)", ""},
      {"DesignVerification", R"("rate": 5)", ""},
      {"DesignVerification", R"("rate": 6)", ""},
      {"DesignVerification", R"("rate": 7)", "Vequor:blocks:CGIRUnSupNnZOffset"},
      {"DesignVerification", R"("parameters": {"Gain": {"value": "Inf"}})", "Vequor:Parameters:InfParamUnSup"},
      {"DesignVerification", R"("parameters": {"Gain": {"value": "gain", "type": "string"}})",
       "Vequor:Parameters:StringParamUnSup"},
      {"DesignVerification", R"("parameters": {"Gain": {"value": 2}})", ""},
  };
  for (const auto& [translation, gain, reason] : kCases) {
    SCOPED_TRACE(std::string(translation) + " " + std::string(gain));
    const Refusal refusal = refusalOf(fmt::format(R"("settings": {{"translation": "{}", "parameterTuning": "Inlined"}},
        "rates": [{{"period": 0.1}}, {{"period": 0.1, "offset": 0.05}}, {{"period": 0}}, {{"kind": "FixedInMinorStep"}},
                  {{"kind": "Async"}}, {{"kind": "PowerUpEvent"}}, {{"kind": "ResetEvent"}}, {{"kind": "Aperiodic"}}],
        "blocks": [{{"name": "u", "type": "Inport", "irCapable": true}},
                   {{"name": "g", "type": "Gain", "inputs": ["u"], "irCapable": true, {}}},
                   {{"name": "y", "type": "Outport", "inputs": ["g"]}}])",
                                                  translation, gain),
                                      Phase::Compiled);
    EXPECT_EQ(refusal.id, reason);
  }
}

/// For design verification the tool approves a block that the IR cannot take as it is; two types state no
/// parameters, and a B-Function block answers for itself, and may hold its parameters as arrays.
TEST(IREligibility, VerificationAsksItsToolForABlockThatKeepsItsTemplateFunctionAndChecksParametersByType) {
  const auto model = [](std::string_view settings, std::string_view blocks, std::string_view environment = "") {
    return fmt::format(R"("settings": {{"translation": "DesignVerification", "parameterTuning": "Inlined"{}}}, {}
      "blocks": [{{"name": "u", "type": "Inport", "irCapable": true}}, {},
                 {{"name": "y", "type": "Outport", "inputs": ["x"]}}])",
                       settings, environment, blocks);
  };
  constexpr std::string_view kApproves = R"("environment": {"functions": {"vqavteng": [{"outputs": [true]}]}},)";
  const auto gain = [](std::string_view facts) {
    return fmt::format(R"({{"name": "x", "type": "Gain", "inputs": ["u"], "irCapable": true{}}})", facts);
  };
  const auto function = [](std::string_view parameter) {
    return fmt::format(R"({{"name": "x", "type": "B-Function", "inputs": ["u"], "irCapable": true,
                           "parameters": {{"P": {}}}}})",
                       parameter);
  };
  const struct {
    std::string what;
    std::string model;
    std::string_view reason;
  } kCases[] = {
      {"both implementations, the IR preferred", model("", gain(R"(, "templateFunction": true)")), ""},
      {"both implementations, refused by the tool",
       model(R"(, "preferIR": false)", gain(R"(, "templateFunction": true)")), "Vequor:blocks:CGIRUnSupBlockType"},
      {"both implementations, approved by the tool",
       model(R"(, "preferIR": false)", gain(R"(, "templateFunction": true)"), kApproves), ""},
      {"an infinite value held as an array", model("", function(R"({"value": "Inf", "asArray": true})")),
       "Vequor:Parameters:InfParamUnSup"},
      {"a logical array", model("", function(R"({"value": true, "asArray": true})")), ""},
      {"a merge", model("", R"({"name": "x", "type": "Merge", "inputs": ["u", "u"], "irCapable": true,
                                "parameters": {"InitialOutput": {"value": "Inf"}}})"),
       ""},
      {"a B-Function block", model("", R"({"name": "x", "type": "B-Function", "inputs": ["u"], "irCapable": true})"),
       ""},
  };
  for (const auto& [what, text, reason] : kCases) {
    SCOPED_TRACE(what);
    EXPECT_EQ(refusalOf(text, Phase::Compiled).id, reason);
  }

  // A parameter without a name of its own is named as its dialog parameter.
  const Refusal unnamed =
      refusalOf(model("", gain(R"(, "parameters": {"Gain": {"value": "Inf", "named": false}})")), Phase::Compiled);
  EXPECT_EQ(unnamed.id, "Vequor:Parameters:InfParamUnSup");
  EXPECT_THAT(unnamed.arguments, testing::ElementsAre("Gain", "m/x"));
}

/// What is external about an input is the variable it reads; and verification tells its tool when no block is left.
TEST(IREligibility, VerificationMarksTheSourceOfAnExternalInputAndNotesAModelWithoutBlocks) {
  const TestBuild build(R"("settings": {"translation": "DesignVerification"},
    "blocks": [{"name": "u", "type": "Inport", "irCapable": true},
               {"name": "g", "type": "Gain", "irCapable": true,
                "inputs": [{"block": "u", "externalInput": "External"}]},
               {"name": "y", "type": "Outport", "inputs": ["g"]}])",
                        Phase::Compiled);
  EXPECT_EQ(ZVBCGTest::getOutPortExtern(build.block("u"), 0), ExtOutPortType::External);
  EXPECT_EQ(ZVBCGTest::getInPortExtern(build.block("g"), 0), ExtInPortType::Internal);
  EXPECT_EQ(ZVBCGTest::getOutPortExtern(build.block("g"), 0), ExtOutPortType::Internal);

  // The tool's notice is seen here as its failure.
  const auto empty = [](std::string_view translation) {
    return refusalOf(fmt::format(R"("settings": {{"translation": "{}"}},
      "environment": {{"functions": {{"vqdvprivate": [{{"outputs": [], "error": "noticed"}}]}}}}, "blocks": [])",
                                 translation),
                     Phase::Compiled);
  };
  const Refusal noticed = empty("DesignVerification");
  EXPECT_EQ(noticed.id, "Vequor:Platform:FunctionCallFailed");
  EXPECT_THAT(noticed.arguments, testing::ElementsAre("vqdvprivate", "noticed"));
  EXPECT_EQ(empty("PLC").id, "");
}

/// A function-call subsystem called from a root inport has a caller outside the net list; any other subsystem asks
/// whether it is in the net list itself.
TEST(IREligibility, ASubsystemsCallersAreOutsideTheNetListByTheirSourceOrItsOwnMark) {
  const TestBuild build(example("exportfcn"), Phase::Compiled);
  EXPECT_TRUE(ZVBCGTest::SubSysCallersNotInNetlist(build.block("on tick")));

  const TestBuild plain(R"("blocks": [{"name": "u", "type": "Inport"},
      {"name": "f", "type": "SubSystem", "code": "function", "inputs": ["u"], "blocks": [
        {"name": "i", "type": "Inport"}, {"name": "o", "type": "Outport", "inputs": ["i"]}]},
      {"name": "y", "type": "Outport", "inputs": ["f"]}])",
                        Phase::Compiled);
  VQBlock* function = plain.block("f");
  function->setCompInNetList(false);
  EXPECT_TRUE(ZVBCGTest::SubSysCallersNotInNetlist(function));
  function->setCompInNetList(true);
  EXPECT_FALSE(ZVBCGTest::SubSysCallersNotInNetlist(function));

  // An action subsystem asks of the block that drives its action port.
  const TestBuild action(R"("blocks": [{"name": "u", "type": "Inport"}, {"name": "c", "type": "Inport"},
      {"name": "decide", "type": "Gain", "inputs": ["c"]},
      {"name": "a", "type": "SubSystem", "code": "function", "inputs": ["u", "decide"], "blocks": [
        {"name": "i", "type": "Inport"}, {"name": "act", "type": "ActionPort"},
        {"name": "o", "type": "Outport", "inputs": ["i"]}]},
      {"name": "y", "type": "Outport", "inputs": ["a"]}])",
                         Phase::Compiled);
  VQBlock* decide = action.block("decide");
  ASSERT_EQ(action.subsystem("a")->getSubsystemType(), SubsystemType::Action);
  decide->setCompInNetList(true);
  EXPECT_FALSE(ZVBCGTest::SubSysCallersNotInNetlist(action.block("a")));
  decide->setCompInNetList(false);
  EXPECT_TRUE(ZVBCGTest::SubSysCallersNotInNetlist(action.block("a")));

  // A function-call subsystem called by a ground has no caller in the net list; one called by a block function has
  // one while that block function is in it.
  const TestBuild called(R"("blocks": [{"name": "u", "type": "Inport"},
      {"name": "caller", "type": "B-Function", "inputs": ["u"], "outputs": [{"type": "fcn_call"}]},
      {"name": "none", "type": "Ground", "outputs": [{"type": "fcn_call"}]},
      {"name": "byCaller", "type": "SubSystem", "code": "function", "inputs": ["u", "caller"], "blocks": [
        {"name": "i", "type": "Inport"}, {"name": "call", "type": "TriggerPort", "outputs": []},
        {"name": "o", "type": "Outport", "inputs": ["i"]}]},
      {"name": "byGround", "type": "SubSystem", "code": "function", "inputs": ["u", "none"], "blocks": [
        {"name": "i", "type": "Inport"}, {"name": "call", "type": "TriggerPort", "outputs": []},
        {"name": "o", "type": "Outport", "inputs": ["i"]}]},
      {"name": "y", "type": "Outport", "inputs": ["byCaller"]}, {"name": "z", "type": "Outport", "inputs": ["byGround"]}])",
                         Phase::Compiled);
  ASSERT_EQ(called.subsystem("byCaller")->getSubsystemType(), SubsystemType::FunctionCall);
  EXPECT_TRUE(ZVBCGTest::SubSysCallersNotInNetlist(called.block("byGround")));
  VQBlock* caller = called.block("caller");
  caller->setCompInNetList(true);
  EXPECT_FALSE(ZVBCGTest::SubSysCallersNotInNetlist(called.block("byCaller")));
  caller->setCompInNetList(false);
  EXPECT_TRUE(ZVBCGTest::SubSysCallersNotInNetlist(called.block("byCaller")));

  // A subsystem whose type stands for a control port that the file leaves out: an action subsystem without an action
  // port has no caller in the net list, a function-call subsystem without a trigger port has no caller outside it.
  const TestBuild unported(R"("blocks": [{"name": "u", "type": "Inport"},
      {"name": "act", "type": "SubSystem", "code": "function", "subsystemType": "Action", "inputs": ["u"], "blocks": [
        {"name": "i", "type": "Inport"}, {"name": "o", "type": "Outport", "inputs": ["i"]}]},
      {"name": "call", "type": "SubSystem", "code": "function", "subsystemType": "FunctionCall", "inputs": ["u"],
       "blocks": [{"name": "i", "type": "Inport"}, {"name": "o", "type": "Outport", "inputs": ["i"]}]},
      {"name": "y", "type": "Outport", "inputs": ["act"]}, {"name": "z", "type": "Outport", "inputs": ["call"]}])",
                           Phase::Compiled);
  EXPECT_TRUE(ZVBCGTest::SubSysCallersNotInNetlist(unported.block("act")));
  EXPECT_FALSE(ZVBCGTest::SubSysCallersNotInNetlist(unported.block("call")));
}

/// A model that opts out of multiword code refuses a block whose fixed-point type is wider than a long.
TEST(IREligibility, WithoutMultiwordCodeAFixedPointTypeMustFitALong) {
  const auto check = [](int wordLength, bool noMultiword) {
    const TestBuild build(fmt::format(R"("types": [{{"name": "F", "kind": "Fixed", "isSigned": true,
                                                    "wordLength": {}, "fractionLength": 4}}], {})",
                                      wordLength,
                                      gainModel(fmt::format(R"("bitsPerLong": 32, "bitsPerLongLong": 64,
                                                               "noMultiword": {})",
                                                            noMultiword),
                                                R"(, "maxWordLength": 64, "outputs": [{"type": "F"}])")),
                          Phase::Compiled);
    return refusalOf(ZVBCGTest::CheckValidBlockDataTypesForOptOutZVB33Plus(build.block("g")));
  };
  const Refusal wide = check(40, true);
  EXPECT_EQ(wide.id, "Vequor:Engine:ZVBCGInvalidDTSize");
  EXPECT_THAT(wide.arguments, testing::ElementsAre(testing::HasSubstr("/g"), "F", "40", "32"));
  EXPECT_EQ(check(32, true).id, "");
  EXPECT_EQ(check(40, false).id, "");
}

/// A memory-layout block is written unconditionally when every block that writes into it, through other memory-layout
/// blocks too, runs in its system at its rate.
TEST(IREligibility, AMemoryLayoutBlockIsWrittenUnconditionallyByWritersOfItsSystemAndRate) {
  const TestBuild build(R"("rates": [{"period": 0.1}, {"period": 0.2}], "blocks": [
    {"name": "u", "type": "Inport", "outputs": [{"dims": [2]}]},
    {"name": "a", "type": "Gain", "inputs": ["u"], "outputs": [{"dims": [2]}]},
    {"name": "b", "type": "Gain", "inputs": ["u"], "rate": 1, "outputs": [{"dims": [2]}]},
    {"name": "same", "type": "Concatenate", "memoryLayout": true, "inputs": ["a", "a"], "outputs": [{"dims": [4]}]},
    {"name": "through", "type": "Concatenate", "memoryLayout": true, "inputs": ["same", "a"], "outputs": [{"dims": [6]}]},
    {"name": "slow", "type": "Concatenate", "memoryLayout": true, "inputs": ["a", "b"], "outputs": [{"dims": [4]}]},
    {"name": "outer", "type": "Concatenate", "memoryLayout": true, "inputs": ["slow", "a"], "outputs": [{"dims": [6]}]},
    {"name": "loop", "type": "SubSystem", "code": "inline", "subsystemType": "Iterator", "inputs": ["u"], "blocks": [
      {"name": "i", "type": "Inport", "outputs": [{"dims": [2]}]},
      {"name": "inside", "type": "Concatenate", "memoryLayout": true, "inputs": ["i", "i"], "outputs": [{"dims": [4]}]},
      {"name": "o", "type": "Outport", "inputs": ["inside"]}]},
    {"name": "each", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "outputs": [{"dims": [4]}],
     "forEach": {"iterations": 2, "partitionedInputs": [0]}, "blocks": [
      {"name": "i", "type": "Inport"},
      {"name": "inside", "type": "Concatenate", "memoryLayout": true, "inputs": ["i", "i"], "outputs": [{"dims": [2]}]},
      {"name": "o", "type": "Outport", "inputs": ["inside"]}]},
    {"name": "y1", "type": "Outport", "inputs": ["through"]}, {"name": "y2", "type": "Outport", "inputs": ["outer"]},
    {"name": "y3", "type": "Outport", "inputs": ["loop"]}, {"name": "y4", "type": "Outport", "inputs": ["each"]}])",
                        Phase::Compiled);
  // A block in an iterator or a For Each subsystem runs once an iteration, so it is never written unconditionally.
  const std::pair<std::string_view, bool> cases[] = {{"same", true},   {"through", true},      {"slow", false},
                                                     {"outer", false}, {"loop/inside", false}, {"each/inside", false}};
  for (const auto& [name, unconditionally] : cases)
    EXPECT_EQ(ZVBCGTest::memoryLayoutBlockWrittenUnconditionally(build.block(name)), unconditionally) << name;

  // Its writers are external when the IR does not make one of them, also behind another memory-layout block.
  for (const std::string_view name : {"u", "a", "b", "same", "slow"})
    build.block(name)->setCompInNetList(true);
  EXPECT_FALSE(ZVBCGTest::hasExternalWriters(build.block("outer")));
  build.block("b")->setCompInNetList(false);
  EXPECT_TRUE(ZVBCGTest::hasExternalWriters(build.block("outer")));
  EXPECT_FALSE(ZVBCGTest::hasExternalWriters(build.block("through")));
}

/// A block whose output is read only in its own system or below keeps it there; one read outside its system does not.
TEST(IREligibility, AnOutputStaysInItsSystemWhenEveryReaderIsInItOrBelow) {
  const TestBuild build(R"("blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "g", "type": "Gain", "inputs": ["u"]},
    {"name": "f", "type": "SubSystem", "code": "function", "inputs": ["g"], "blocks": [
      {"name": "i", "type": "Inport"}, {"name": "k", "type": "Gain", "inputs": ["i"]},
      {"name": "o", "type": "Outport", "inputs": ["k"]}]},
    {"name": "h", "type": "Gain", "inputs": ["f"]},
    {"name": "y", "type": "Outport", "inputs": ["h"]}])",
                        Phase::Compiled);
  EXPECT_TRUE(ZVBCGTest::blockDestsAreSameOrChildCompInfo(build.block("g"), 0));
  EXPECT_FALSE(ZVBCGTest::blockDestsAreSameOrChildCompInfo(build.block("f/k"), 0));
}

} // namespace
} // namespace test
