#include "engine/blocks/VQBlock.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/systems/bdCompInfo.h"
#include "support/TestBuild.h"
#include "vqcg_impl/zvbcg/ZVBCGTest.h"

#include <fmt/format.h>

namespace test {
namespace {

TEST(SettingsPredicates, TheRealTimeModelIsNeededByTargetNameReferenceOrAPositiveSetting) {
  const std::vector<std::pair<std::string_view, bool>> cases = {
      {R"("systemTargetFile": "nbr_target.pgt", "generationSettings": {"GenRTModel": "0"})", true},
      {R"("generationSettings": {"GenRTModel": "0"})", false},
      {R"("generationSettings": {"GenRTModel": "2"})", true},
      {R"("generationSettings": {"GenRTModel": ""})", false},
      {"", false}};
  for (const auto& [settings, needed] : cases) {
    const TestBuild build(fmt::format(R"("settings": {{{}}}, "blocks": [{{"name": "u", "type": "Inport"}}])", settings),
                          Phase::Loaded);
    EXPECT_EQ(ZVBCGTest::needRTModel(build.model()), needed) << settings;
  }
  const TestBuild build(
      R"("settings": {"generationSettings": {"PreCodeGenExecCompliant": "1", "RetainObsoletedZVBFileRecords": "0"}},
         "blocks": [{"name": "u", "type": "Inport"}])",
      Phase::Loaded);
  EXPECT_TRUE(ZVBCGTest::preCodeGenPGTExecEnabled(build.model()));
  EXPECT_FALSE(ZVBCGTest::retainObsoletedZVBFileRecords(build.model()));
}

TEST(StartCodePredicates, AConstantRateBlockWithoutOutputsRunsInStartAndGroundRunsFirst) {
  const TestBuild build(R"("blocks": [
    {"name": "zero", "type": "Ground"},
    {"name": "g", "type": "Gain", "inputs": ["zero"]},
    {"name": "sink", "type": "Terminator", "rate": "constant", "inputs": ["zero"], "outputs": []},
    {"name": "y", "type": "Outport", "inputs": ["g"]}])",
                        Phase::Prepared);
  EXPECT_TRUE(ZVBCGTest::needsToRunInStart(build.block("sink")));
  EXPECT_FALSE(ZVBCGTest::needsToRunInStart(build.block("g")));
  EXPECT_EQ(ZVBCGTest::vqcgGetRelativeExecutionOrder(build.block("zero"), 0, build.block("g"), 0), 1);
}

/// Where the code of a block that is constant over the run goes: dead code that runs in the start function, by the
/// translation of the model, the block's own marks and whether it is observed.
TEST(StartCodePredicates, AConstantBlockRunsInStartByTheTranslationAndItsMarks) {
  struct Placement {
    bool genDeadCode;
    bool outputInStart;
    bool startOnly;
  };
  constexpr std::string_view kBlocks = R"(
    {"name": "u", "type": "Inport"},
    {"name": "varying", "type": "Gain", "inputs": ["u"]},
    {"name": "sink", "type": "Terminator", "rate": "constant", "inputs": ["u"], "outputs": []},
    {"name": "kept", "type": "Terminator", "rate": "constant", "alwaysRuns": true, "inputs": ["u"], "outputs": []},
    {"name": "c", "type": "Constant", "outputs": [{"constOutputExpression": true}],
     "parameters": {"Value": {"value": 2}}},
    {"name": "k", "type": "Gain", "rate": "constant", "inputs": ["c"]},
    {"name": "marked", "type": "Gain", "rate": "constant", "inputs": ["c"], "outputInStart": true,
     "outputs": [{"constOutputExpression": true}]},
    {"name": "logged", "type": "Terminator", "rate": "constant", "fixedPointLogging": true, "inputs": ["u"],
     "outputs": []},
    {"name": "stored", "type": "Gain", "rate": "constant", "inputs": ["c"],
     "outputs": [{"storageClass": "ExportedGlobal"}]},
    {"name": "trig", "type": "SubSystem", "code": "function", "subsystemType": "Triggered", "rate": "constant",
     "inputs": ["c"], "blocks": [{"name": "i", "type": "Inport"}, {"name": "o", "type": "Outport", "inputs": ["i"]}]},
    {"name": "both", "type": "SubSystem", "code": "function", "subsystemType": "EnabledAndTriggered",
     "rate": "constant", "inputs": ["c"],
     "blocks": [{"name": "i", "type": "Inport"}, {"name": "o", "type": "Outport", "inputs": ["i"]}]},
    {"name": "withDefault", "type": "SubSystem", "variantSubsystem": true, "containsDefaultVariant": true,
     "inputs": ["c"], "blocks": [{"name": "i", "type": "Inport"},
       {"name": "k", "type": "Gain", "rate": "constant", "inputs": ["i"]}, {"name": "o", "type": "Outport", "inputs": ["k"]}]},
    {"name": "noDefault", "type": "SubSystem", "variantSubsystem": true, "inputs": ["c"], "blocks": [
       {"name": "i", "type": "Inport"}, {"name": "k", "type": "Gain", "rate": "constant", "inputs": ["i"]},
       {"name": "o", "type": "Outport", "inputs": ["k"]}]},
    {"name": "into", "type": "Gain", "rate": "constant", "inputs": ["c"], "outputs": [{"constOutputExpression": true}]},
    {"name": "joined", "type": "Concatenate", "memoryLayout": true, "inputs": ["into", "varying"],
     "outputs": [{"dims": [2]}]},
    {"name": "y", "type": "Outport", "inputs": ["varying"]},
    {"name": "yk", "type": "Outport", "inputs": ["k"]},
    {"name": "ym", "type": "Outport", "inputs": ["marked"]},
    {"name": "ys", "type": "Outport", "inputs": ["stored"]},
    {"name": "yt", "type": "Outport", "inputs": ["trig"]},
    {"name": "yb", "type": "Outport", "inputs": ["both"]},
    {"name": "yd", "type": "Outport", "inputs": ["withDefault"]},
    {"name": "yn", "type": "Outport", "inputs": ["noDefault"]},
    {"name": "yj", "type": "Outport", "inputs": ["joined"]})";
  const struct {
    std::string_view top;
    std::string_view block;
    Placement placement;
  } kCases[] = {
      // A block that writes no output, or an output that it computes, must run in start; one whose outputs are
      // expressions may, by its own mark.
      {"", "sink", {true, true, true}},
      {"", "k", {true, true, true}},
      {"", "marked", {true, true, false}},
      // An output with storage of its own is computed too; a triggered subsystem waits for its trigger.
      {"", "stored", {true, true, true}},
      {"", "trig", {true, false, false}},
      {"", "both", {true, false, false}},
      // Which choice of a variant subsystem with a default runs is known only once the others have been tested.
      {"", "withDefault/k", {false, false, false}},
      {"", "noDefault/k", {true, true, true}},
      // An expression that lands in the memory of a varying signal is computed once, at the start.
      {"", "into", {true, true, true}},
      // A constant output expression needs no code; a block that always runs, or one that varies, is left alone.
      {"", "c", {true, false, false}},
      {"", "kept", {false, false, false}},
      {"", "varying", {false, false, false}},
      // Logged or observed blocks keep their code where it is.
      {"", "logged", {false, false, false}},
      {R"("features": {"ObserversInstrumentationInjection": 1},)", "sink", {false, false, false}},
      // Translated for a controller, all of it runs in start, but only for a block with outputs.
      {R"("settings": {"translation": "PLC"},)", "k", {true, true, true}},
      {R"("settings": {"translation": "PLC"},)", "sink", {false, false, false}},
      {R"("settings": {"translation": "Analysis"},)", "k", {false, false, false}},
  };
  for (const auto& [top, block, placement] : kCases) {
    SCOPED_TRACE(std::string(top) + std::string(block));
    const TestBuild build(fmt::format(R"({} "blocks": [{}])", top, kBlocks), Phase::Prepared);
    const ZVBCGTest::StartCodePlacement found = ZVBCGTest::getGenDeadCodeAndOutputInStart(build.block(block));
    EXPECT_EQ(found.genDeadCode, placement.genDeadCode);
    EXPECT_EQ(found.outputInStart, placement.outputInStart);
    EXPECT_EQ(found.startOnly, placement.startOnly);
  }
}

/// A block of an enabled algorithm subsystem leaves its output and update to the algorithm unless it must have them;
/// only the nearest configured subsystem decides.
TEST(StartCodePredicates, AnEnabledAlgorithmSubsystemSuppressesTheOutputOfItsBlocks) {
  const TestBuild build(R"("blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "g", "type": "Gain", "inputs": ["u"]},
    {"name": "on", "type": "SubSystem", "code": "function", "algorithmConfigurator": true, "inputs": ["u"], "blocks": [
      {"name": "i", "type": "Inport"},
      {"name": "plain", "type": "Gain", "inputs": ["i"]},
      {"name": "needed", "type": "Gain", "inputs": ["i"], "outputMethodRequired": true},
      {"name": "group", "type": "SubSystem", "inputs": ["i"],
       "blocks": [{"name": "j", "type": "Inport"}, {"name": "m", "type": "Gain", "inputs": ["j"]}]},
      {"name": "off", "type": "SubSystem", "code": "function", "algorithmConfigurator": false, "inputs": ["i"],
       "blocks": [{"name": "j", "type": "Inport"}, {"name": "k", "type": "Gain", "inputs": ["j"]}]}]}])",
                        Phase::Compiled);
  const std::pair<std::string_view, bool> cases[] = {
      {"g", false}, {"on/plain", true}, {"on/needed", false}, {"on/group/m", true}, {"on/off/k", false}};
  for (const auto& [path, suppressed] : cases)
    EXPECT_EQ(ZVBCGTest::suppressOutputUpdateByAlgorithmDescriptor(build.block(path)), suppressed) << path;
}

/// An enable or reset port stands for a parameter only on a block whose enable and reset ports are parameter ports.
TEST(DataPredicates, AControlParameterPortIsAnEnableOrResetPortOfABlockWithParameterPorts) {
  for (const bool parameterPorts : {true, false}) {
    const TestBuild build(fmt::format(R"("blocks": [
        {{"name": "u", "type": "Inport"}}, {{"name": "e", "type": "Inport"}},
        {{"name": "s", "type": "SubSystem", "inputs": ["u", "e"], "controlParameterPorts": {0}, "blocks": [
          {{"name": "i", "type": "Inport"}}, {{"name": "enable", "type": "EnablePort", "outputs": []}},
          {{"name": "o", "type": "Outport", "inputs": ["i"]}}]}},
        {{"name": "r", "type": "Gain", "inputs": ["u", {{"block": "e", "kind": "Reset"}}],
         "controlParameterPorts": {0}}},
        {{"name": "y", "type": "Outport", "inputs": ["s"]}}, {{"name": "z", "type": "Outport", "inputs": ["r"]}}])",
                                      parameterPorts),
                          Phase::Compiled);
    EXPECT_EQ(ZVBCGTest::getControlPrmPortOn(build.block("s")), parameterPorts);
    EXPECT_EQ(ZVBCGTest::getEnablePrmPortOn(build.block("s")), parameterPorts);
    EXPECT_FALSE(ZVBCGTest::getResetPrmPortOn(build.block("s")));
    EXPECT_EQ(ZVBCGTest::getResetPrmPortOn(build.block("r")), parameterPorts);
    EXPECT_EQ(ZVBCGTest::getControlPrmPortOn(build.block("r")), parameterPorts);
    EXPECT_FALSE(ZVBCGTest::getEnablePrmPortOn(build.block("r")));
    EXPECT_FALSE(ZVBCGTest::getControlPrmPortOn(build.block("u")));
  }
}

/// A block-function parameter is tunable only where the model says so, for a real value of a built-in type that its
/// block computes from tunable variables without transforming it.
TEST(DataPredicates, ABlockFunctionParameterIsTunableWhenItReadsTunableVariablesOfABuiltInRealType) {
  const auto tunable = [](bool allowed, std::string_view variable, std::string_view parameter = "") {
    const TestBuild build(fmt::format(R"("settings": {{"tunableBlockFunctionParameters": {}}},
        "types": [{{"name": "F", "kind": "Fixed", "isSigned": true, "wordLength": 16, "fractionLength": 4}}],
        "workspace": {{"K": {{"value": 2{}}}}},
        "blocks": [{{"name": "u", "type": "Inport"}},
          {{"name": "g", "type": "Gain", "inputs": ["u"], "parameters": {{"Gain": {{"variable": "K"{}}}}}}},
          {{"name": "y", "type": "Outport", "inputs": ["g"]}}])",
                                      allowed, variable, parameter),
                          Phase::Compiled);
    return ZVBCGTest::isBFcnTunablePrm(build.block("g")->getCompRTP(0), build.compiled());
  };
  EXPECT_TRUE(tunable(true, ""));
  EXPECT_FALSE(tunable(false, ""));
  EXPECT_FALSE(tunable(true, R"(, "imag": 1)", R"(, "imag": 1)"));
  EXPECT_FALSE(tunable(true, R"(, "type": "F")", R"(, "type": "F")"));
  EXPECT_FALSE(tunable(true, "", R"(, "transformed": true)"));
}

/// A work vector with a storage class of its own, or one that the mapping gives a legacy class, lives outside the
/// reusable function that reads it, so it is never passed in, even where it crosses the function's boundary.
TEST(DataPredicates, OnlyAWorkVectorOfTheAutomaticStorageClassIsPassedIntoAReusableFunction) {
  constexpr std::string_view kLegacyMapping = R"("storagePackages": {"Pkg": {"storageClasses": {"C": {}}}},
    "dictionary": {"storageClasses": [{"name": "C", "uuid": "legacy-c", "isLegacy": true, "package": "Pkg",
                                       "className": "C"}]},
    "codeMapping": {"states": [{"block": "A/hold", "storageClass": "legacy-c"}]},)";
  const struct {
    std::string_view top, storageClass;
    bool passedIn;
  } kCases[] = {{"", "Auto", true}, {"", "ExportedGlobal", false}, {kLegacyMapping, "Auto", false}};
  for (const auto& [top, storageClass, passedIn] : kCases) {
    TestBuild build(fmt::format(R"({}"blocks": [{{"name": "u", "type": "Inport"}},
      {{"name": "A", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [
        {{"name": "i", "type": "Inport"}},
        {{"name": "hold", "type": "UnitDelay", "inputs": ["i"],
         "dworks": [{{"name": "DSTATE", "state": true, "storageClass": "{}"}}]}},
        {{"name": "k", "type": "Gain", "inputs": ["hold"]}}, {{"name": "o", "type": "Outport", "inputs": ["k"]}}]}},
      {{"name": "y", "type": "Outport", "inputs": ["A"]}}])",
                                top, storageClass),
                    Phase::Compiled);
    const VQBlock* hold = build.block("A/hold");
    SystemAddToDWorkListCrossingBoundary(build.subsystem("A")->GetSubsystemCompInfo(), hold, 0);
    EXPECT_EQ(ZVBCGTest::isPhysicalDWorkPassedIn(build.block("A/k"), hold, 0), passedIn) << top << storageClass;
  }
}

/// Before the canonical inputs and outputs of a system exist, none of them has sizes to pass; a root input answers
/// for its own output.
TEST(DataPredicates, WithoutCanonicalIOAnOutputPassesNoSizesAndARootInputAnswersForItsBus) {
  const TestBuild build(R"("features": {"EarlyCanParamAndDWorkArgBinding": 1},
    "types": [{"name": "B", "kind": "Bus", "elements": [{"name": "x", "dims": [4], "variableSize": true}]}],
    "blocks": [{"name": "u", "type": "Inport", "outputs": [{"dims": [4], "variableSize": true}]},
      {"name": "bus", "type": "Inport", "outputs": [{"type": "B"}]},
      {"name": "f", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [
        {"name": "i", "type": "Inport", "outputs": [{"dims": [4], "variableSize": true}]},
        {"name": "o", "type": "Outport", "inputs": ["i"]}]},
      {"name": "y", "type": "Outport", "inputs": ["f"]}, {"name": "z", "type": "Outport", "inputs": ["bus"]}])",
                        Phase::Loaded);
  const VqCallGraphNode* node = gcg_SubsystemNode(build.block("f"));
  ASSERT_EQ(node->getCompInfo()->getCanonicalIO(), nullptr);
  EXPECT_FALSE(ZVBCGTest::hasCanOutputVarDims(node, 0, /*early=*/false));
  EXPECT_EQ(ZVBCGTest::getCanOutputVarDimsCanDWorkIdx(node, 0), -1);

  EXPECT_TRUE(ZVBCGTest::getInputPortIsBusWithVarDimsElement(build.block("bus"), 0));
  EXPECT_FALSE(ZVBCGTest::getInputPortIsBusWithVarDimsElement(build.block("u"), 0));
  EXPECT_TRUE(ZVBCGTest::getInputPortIsVarDims(build.block("u"), 0));
  EXPECT_FALSE(ZVBCGTest::getInputPortIsVarDims(build.block("bus"), 0));
}

/// Only a data store memory block can sit in a block-function wrapper: by its work vector's mark, as a global store, or
/// as a store shared by the model's instances where the model wraps those.
TEST(DataPredicates, ADataStoreIsWrappedByItsWorkVectorsMark) {
  for (const bool wrapsShared : {false, true}) {
    const TestBuild build(fmt::format(R"("settings": {{"wrapSharedDataStores": {}}}, "blocks": [
      {{"name": "wrapped", "type": "DataStoreMemory", "dworks": [{{"name": "DSTATE", "inBlockFunctionWrapper": true}}]}},
      {{"name": "plain", "type": "DataStoreMemory", "dworks": [{{"name": "DSTATE"}}]}},
      {{"name": "global", "type": "DataStoreMemory", "dworks": [{{"name": "DSTATE", "globalDataStore": true}}]}},
      {{"name": "shared", "type": "DataStoreMemory", "dworks": [{{"name": "DSTATE", "sharedLocalDataStore": true}}]}},
      {{"name": "g", "type": "UnitDelay", "dworks": [{{"name": "DSTATE", "inBlockFunctionWrapper": true}}]}}])",
                                      wrapsShared),
                          Phase::Compiled);
    EXPECT_TRUE(ZVBCGTest::isBFcnWrapperDSM(build.block("wrapped"), 0));
    EXPECT_FALSE(ZVBCGTest::isBFcnWrapperDSM(build.block("plain"), 0));
    EXPECT_TRUE(ZVBCGTest::isBFcnWrapperDSM(build.block("global"), 0));
    EXPECT_EQ(ZVBCGTest::isBFcnWrapperDSM(build.block("shared"), 0), wrapsShared);
    EXPECT_FALSE(ZVBCGTest::isBFcnWrapperDSM(build.block("g"), 0));
  }
}

} // namespace
} // namespace test
