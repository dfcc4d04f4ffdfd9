#include "engine/blocks/data/DWork.h"
#include "ir/Var.h"
#include "ir_context/blocks/ZVBBlock.h"
#include "load/Node.h"
#include "support/Switch.h"
#include "support/TestBuild.h"
#include "vqcg_impl/records/WorkVectors.h"

#include <fmt/format.h>

namespace test {
namespace {

struct Placed {
  std::string name;
  int recordIndex;
  std::int64_t offset;

  bool operator==(const Placed&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const Placed& placed) {
    return out << placed.name << "@" << placed.recordIndex << "+" << placed.offset;
  }
};

/// The work vectors of the model's blocks in the order of their records.
std::vector<Placed> placedDWorks(const TestBuild& build, std::initializer_list<std::string_view> blocks) {
  std::vector<Placed> placed;
  for (const std::string_view path : blocks) {
    const VQBlock* block = build.block(path);
    for (int i = 0; i < block->getCompNumDWork(); ++i) {
      const vqDWorkRec& dwork = block->getCompDWork(i);
      placed.push_back({dwork.name, dwork.recordIndex, dwork.vectorOffset});
    }
  }
  std::ranges::sort(placed, {}, [](const Placed& p) { return std::pair(p.recordIndex, p.name); });
  return placed;
}

// Scratch vectors stay in the structure, where they can share their storage.
constexpr std::string_view kGlobalScratch = R"("localBlockOutputs": false)";

TEST(DWorkLayout, LargerTypesComeFirstAndEachStartsWhereItsTypeCanStart) {
  const TestBuild build(R"("blocks": [
    {"name": "p", "type": "Memory", "dworks": [{"name": "flag", "type": "uint8"}, {"name": "value", "type": "double"},
                                               {"name": "twice", "type": "double", "complex": true}]},
    {"name": "q", "type": "Memory", "dworks": [{"name": "count", "type": "int32", "width": 3}]}])",
                        Phase::Compiled);
  EXPECT_THAT(placedDWorks(build, {"p", "q"}), testing::ElementsAre(Placed{"twice", 0, 0}, Placed{"value", 1, 16},
                                                                    Placed{"count", 2, 24}, Placed{"flag", 3, 36}));
}

std::vector<std::string> namesInRecordOrder(const std::vector<Placed>& placed) {
  std::vector<std::string> names;
  for (const Placed& dwork : placed)
    names.push_back(dwork.name);
  return names;
}

TEST(DWorkLayout, TheOrderFollowsSizeCategoryComplexityTypeAndPositionThenBitFieldsWidestFirst) {
  // Among doubles the categories here go state (5), plain (0), integer work (3), mode (1); between plain doubles a
  // complex one comes first, then the block that comes first. Of two types of one size, the smaller id goes first.
  constexpr std::string_view kModel = R"("blocks": [
    {"name": "a", "type": "Memory", "dworks": [{"name": "plain", "type": "double"},
      {"name": "narrowBits", "type": "uint8", "bitFieldWidth": 2}]},
    {"name": "b", "type": "Memory", "dworks": [{"name": "mode", "origin": "Mode"}, {"name": "state", "usage": "DState"}]},
    {"name": "c", "type": "Memory", "dworks": [{"name": "iwork", "origin": "IWork"},
      {"name": "complexPlain", "complex": true}, {"name": "wideBits", "type": "uint8", "bitFieldWidth": 5}]},
    {"name": "d", "type": "Memory", "dworks": [{"name": "flag", "type": "uint8"}, {"name": "count", "type": "int32"},
      {"name": "ratio", "type": "single"}, {"name": "plainToo"}]},
    {"name": "e", "type": "BigDWork", "dworks": [{"name": "big", "type": "uint8"}]}])";
  const TestBuild build(kModel, Phase::Compiled);
  const std::vector<Placed> placed = placedDWorks(build, {"a", "b", "c", "d", "e"});
  EXPECT_THAT(namesInRecordOrder(placed),
              testing::ElementsAre("state", "complexPlain", "plain", "plainToo", "iwork", "mode", "ratio", "count",
                                   "flag", "big", "wideBits", "narrowBits"));
  EXPECT_THAT(std::vector(placed.begin(), placed.begin() + 8),
              testing::ElementsAre(Placed{"state", 0, 0}, Placed{"complexPlain", 1, 8}, Placed{"plain", 2, 24},
                                   Placed{"plainToo", 3, 32}, Placed{"iwork", 4, 40}, Placed{"mode", 5, 48},
                                   Placed{"ratio", 6, 56}, Placed{"count", 7, 60}));

  // The testing hook puts blocks of its own type first.
  const TestBuild big(patched(fmt::format("{{\"name\": \"m\", {}}}", kModel), R"("hooks": {"DWork64Testing": 1})"),
                      Phase::Compiled);
  EXPECT_EQ(namesInRecordOrder(placedDWorks(big, {"a", "b", "c", "d", "e"})).front(), "big");
}

TEST(DWorkLayout, PlainWorkVectorsOfTheIntegerAndPointerTypesSortAsIntegerAndPointerWork) {
  // Of one size, an integer work vector goes after a pointer work vector, and a pointer work vector after a real one;
  // a plain one would go before either.
  const TestBuild build(R"("blocks": [
    {"name": "a", "type": "Memory", "dworks": [{"name": "integer", "type": "integer"}, {"name": "pointer", "type": "pointer"}]},
    {"name": "b", "type": "Memory", "dworks": [{"name": "pwork", "type": "int32", "origin": "PWork"},
                                               {"name": "rwork", "origin": "RWork"}]}])",
                        Phase::Compiled);
  EXPECT_THAT(namesInRecordOrder(placedDWorks(build, {"a", "b"})),
              testing::ElementsAre("rwork", "pointer", "pwork", "integer"));
}

TEST(DWorkLayout, TheWorkVectorsOfASystemThatTheEngineIgnoresAreLaidOutNowhere) {
  const TestBuild build(R"("blocks": [
    {"name": "kept", "type": "Memory", "dworks": [{"name": "state", "state": true}]},
    {"name": "s", "type": "SubSystem", "code": "inline", "system": {"ignored": true}, "blocks": [
      {"name": "gone", "type": "Memory", "dworks": [{"name": "state", "state": true}]}]}])",
                        Phase::Compiled);
  ASSERT_EQ(build.compiled()->dworkMap.size(), 1u);
  EXPECT_EQ(build.compiled()->dworkMap.front().block, build.block("kept"));
}

TEST(DWorkLayout, ScratchVectorsOfOneClassShareTheStorageOfTheWidest) {
  const TestBuild build(std::string(R"("settings": {)") + std::string(kGlobalScratch) + R"(}, "blocks": [
    {"name": "a", "type": "Memory", "dworks": [{"name": "narrow", "usage": "Scratch", "width": 4}]},
    {"name": "b", "type": "Memory", "dworks": [{"name": "wide", "usage": "Scratch", "width": 6}]},
    {"name": "c", "type": "Memory", "dworks": [{"name": "single", "usage": "Scratch"}]},
    {"name": "d", "type": "Memory", "dworks": [{"name": "state", "state": true}]}])",
                        Phase::Compiled);
  const VQBlock* narrow = build.block("a");
  const VQBlock* wide = build.block("b");
  EXPECT_EQ(narrow->getCompDWork(0).vectorOffset, wide->getCompDWork(0).vectorOffset);
  EXPECT_EQ(narrow->getCompDWork(0).recordIndex, wide->getCompDWork(0).recordIndex);
  // A vector of width 1 is of another class; a state never shares.
  EXPECT_NE(build.block("c")->getCompDWork(0).vectorOffset, wide->getCompDWork(0).vectorOffset);
  EXPECT_EQ(build.compiled()->dworkMap.size(), 3u);
}

TEST(DWorkLayout, AScratchVectorIsLocalUnlessItsBlockRunsInStartOrIsABlockFunctionThatIsNotInlined) {
  constexpr std::string_view kModel = R"({"name": "m", "blocks": [
    {"name": "plain", "type": "Memory", "dworks": [{"name": "s", "usage": "Scratch"}]},
    {"name": "constant", "type": "Memory", "rate": "constant", "dworks": [{"name": "s", "usage": "Scratch"}]},
    {"name": "inStart", "type": "Memory", "rate": "constant", "outputInStart": true,
     "dworks": [{"name": "s", "usage": "Scratch"}]},
    {"name": "inlined", "type": "B-Function", "dworks": [{"name": "s", "usage": "Scratch"}]},
    {"name": "called", "type": "B-Function", "blockFunction": {"isInlined": false},
     "dworks": [{"name": "s", "usage": "Scratch"}]},
    {"name": "skipped", "type": "B-Function", "blockFunction": {"isInlined": false, "isSkipped": true},
     "dworks": [{"name": "s", "usage": "Scratch"}]}]})";
  struct Case {
    std::string_view block;
    bool isLocal;
    bool isLocalInSimulation;
  };
  const TestBuild build(kModel, Phase::Compiled);
  const TestBuild simulation(patched(kModel, R"("settings": {"codeGenCompile": false})"), Phase::Compiled);
  for (const Case& c : {Case{"plain", true, true}, Case{"constant", true, false}, Case{"inStart", false, false},
                        Case{"inlined", true, true}, Case{"called", false, false}, Case{"skipped", true, true}}) {
    EXPECT_EQ(VQCG::isDWorkLocalScratch(build.block(c.block), 0), c.isLocal) << c.block;
    EXPECT_EQ(VQCG::isDWorkLocalScratch(simulation.block(c.block), 0), c.isLocalInSimulation) << c.block;
  }
}

// The local work vectors are laid out after the global ones, so the local record of a function's scratch vector
// follows the delay's state; its function's interface finds it there, and its name is given there too.
TEST(DWorkLayout, AFunctionFindsItsLocalWorkVectorsAtTheirRecordsAfterTheGlobalOnes) {
  TestBuild build(R"("blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "d", "type": "UnitDelay", "inputs": ["u"], "dworks": [{"name": "DSTATE", "state": true}]},
    {"name": "f", "type": "SubSystem", "code": "function", "inputs": ["d"], "blocks": [
      {"name": "i", "type": "Inport"},
      {"name": "m", "type": "Memory", "inputs": ["i"], "dworks": [{"name": "s", "usage": "Scratch"}]},
      {"name": "o", "type": "Outport", "inputs": ["m"]}]},
    {"name": "y", "type": "Outport", "inputs": ["f"]}])");
  EXPECT_EQ(build.block("f/m")->getCompDWork(0).recordIndex, 1);
  EXPECT_EQ(ZVBUtil::GetBlockDWorkCGVar(build.block("f/m"), 0)->name(), "m_s");
  const Record& locals =
      build.records().find("System", "Name", "<Root>/f").child("Interface").child("LocalSDWorkArgDef");
  EXPECT_EQ(locals.integer("FirstLocation"), 1);
  EXPECT_EQ(locals.integer("NumFlatFields"), 1);
}

// 600 doubles take 4800 bytes, more than the default limit of 4096 on a variable on the stack.
TEST(DWorkLayout, AScratchVectorAsLargeAsTheStackLimitAllowsIsLocalAndTheInternalOptionsSetNoLimit) {
  const struct {
    std::string_view irContext;
    bool isLocal;
  } kCases[] = {{"{}", false},
                {R"({"maxStackVariableSize": 4800})", false},
                {R"({"maxStackVariableSize": 4801})", true},
                {R"({"internalOptions": true, "maxStackVariableSize": 8})", true}};
  for (const auto& [irContext, isLocal] : kCases) {
    const TestBuild build(R"("irContext": )" + std::string(irContext) + R"(, "blocks": [
      {"name": "a", "type": "Memory", "dworks": [{"name": "s", "usage": "Scratch", "width": 600}]}])",
                          Phase::Compiled);
    EXPECT_EQ(VQCG::isDWorkLocalScratch(build.block("a"), 0), isLocal) << irContext;
  }
}

TEST(DWorkLayout, AStackLimitBelowZeroIsRefusedWithItsPath) {
  try {
    const TestBuild build(R"("irContext": {"maxStackVariableSize": -1}, "blocks": [
      {"name": "a", "type": "Memory", "dworks": [{"name": "s", "usage": "Scratch", "width": 6}]}])",
                          Phase::Compiled);
    ADD_FAILURE() << "a stack limit below zero was accepted";
  } catch (const host::ModelError& error) {
    EXPECT_THAT(error.what(), testing::HasSubstr("$.irContext.maxStackVariableSize: expected a size of at least 0"));
  }
}

TEST(DWorkLayout, WorkVectorsThatCannotBeLaidOutAreRefused) {
  const struct {
    std::string_view dwork;
    std::string_view id;
    std::vector<std::string> arguments;
  } cases[] = {
      {R"({"type": "boolean", "complex": true})", "Vequor:DataType:InvDWorkBooleanComplexDwork", {"0", "m/b"}},
      {R"({"type": "uint8", "complex": true, "bitFieldWidth": 3})",
       "Vequor:BFunctions:DWorkWithPaddingHasConstraints",
       {"m/b"}},
      {R"({"type": "int8", "bitFieldWidth": 3})", "Vequor:BFunctions:DWorkWithPaddingHasConstraints", {"m/b"}},
      {R"({"type": "Gear", "complex": true})", "Vequor:DataType:InvDWorkEnumTypeComplexDwork", {"0", "m/b", "Gear"}},
      {R"({"type": "Handle", "complex": true})", "Vequor:DataType:InvDWorkOpaqueComplexDwork", {"0", "m/b", "Handle"}},
      {R"({"type": "Pair", "complex": true})", "Vequor:DataType:InvDWorkStructComplexDwork", {"0", "m/b", "Pair"}},
      // 2^28 doubles are 2^31 bytes, one more than a 32-bit offset reaches.
      {R"({"type": "double", "width": 268435456})",
       "Vequor:DWork:DWorkArraySizeOverflowsInteger",
       {"m/b", "0", "268435456", "8"}},
      // Each fits, but the second ends past the last 32-bit offset.
      {R"({"type": "double", "width": 134217728}, {"type": "double", "width": 134217728})",
       "Vequor:Engine:InvalidDWorkOffsetSize",
       {"2147483647", "m/b", "2147483647"}},
  };
  for (const auto& [dwork, id, arguments] : cases) {
    const Refusal refusal = refusalOf(R"("types": [
        {"name": "Gear", "kind": "Enum", "literals": [{"name": "Park", "value": 0}, {"name": "Drive", "value": 1}]},
        {"name": "Handle", "kind": "Opaque", "size": 8},
        {"name": "Pair", "kind": "Struct", "elements": [{"name": "x", "type": "double"}]}],
      "blocks": [{"name": "b", "type": "Memory", "dworks": [)" +
                                          std::string(dwork) + "]}]",
                                      Phase::Compiled);
    EXPECT_EQ(refusal.id, id) << dwork;
    EXPECT_EQ(refusal.arguments, arguments) << dwork;
  }
}

TEST(DWorkLayout, WorkVectorsBeyondEveryOffsetRefuseTheBuildForWantOfMemory) {
  // With 64-bit offsets each of the five fits, but together they pass the last one: about 2^31 elements of 2^31 bytes.
  std::string dworks;
  for (const char name : std::string_view("ABCDE"))
    dworks +=
        fmt::format(R"({}{{"name": "{}", "type": "Big", "width": 2147483645}})", dworks.empty() ? "" : ", ", name);
  const Refusal refusal = refusalOf(fmt::format(R"("features": {{"64DWork": 1}},
      "types": [{{"name": "Big", "kind": "Struct", "elements": [{{"name": "x", "type": "double", "dims": [268435455]}}]}}],
      "blocks": [{{"name": "b", "type": "Memory", "dworks": [{}]}}])",
                                                dworks),
                                    Phase::Compiled);
  EXPECT_EQ(refusal.id, "Vequor:Platform:OutOfMemory");
}

TEST(DWorkLayout, AQueueTooLargeToAddressIsRefusedWhateverItsSizeIsModulo32Bits) {
  // 2^29 doubles are 2^32 bytes, which 32-bit arithmetic would take for none.
  const Refusal refusal = refusalOf(R"("blocks": [{"name": "queue", "type": "vqMsgMgr",
      "dworks": [{"name": "Q", "type": "double", "width": 536870912}]}])",
                                    Phase::Compiled);
  EXPECT_EQ(refusal.id, "Vequor:Message:CannotAllocQueue");
  EXPECT_THAT(refusal.arguments, testing::ElementsAre("2147483647"));
}

TEST(DWorkValidation, AReusableStorageClassNeedsAStateThatTheInputAndOutputCanShare) {
  const auto model = [](std::string_view patch, std::string_view block = "", std::string_view dwork = "") {
    return patched(
        fmt::format(
            R"({{"name": "m", "settings": {{"embeddedTarget": true}}, "features": {{"ReuseInputOutputState": 1}},
      "blocks": [{{"name": "u", "type": "Inport"}},
        {{"name": "d", "type": "UnitDelay", "inputs": ["u"], {} "dworks": [{{"name": "DSTATE", "state": true,
          "identifier": "shared", "storageClass": "Custom", "signalObject": {{"class": "Vequor.Signal", "reusable": true}}
          {}}}]}},
        {{"name": "y", "type": "Outport", "inputs": ["d"]}}]}})",
            block, dwork),
        patch);
  };
  const struct {
    std::string model;
    std::string id;
  } cases[] = {
      {model(""), ""},
      {model("", "", R"(, "bitFieldWidth": 1)"), "Vequor:Engine:ZVBCGReusableCSCStateWithPackedBool"},
      {model("", R"("stateAccessedFromOutside": true,)"), "Vequor:Engine:ZVBCGReusableCSCStateWithStateRW"},
      {model(R"("features": {"ReuseInputOutputState": 0})"), "Vequor:Engine:ZVBCGReusableCSCStateProblem"},
      {model(R"("settings": {"embeddedTarget": false})"), "Vequor:Engine:ZVBCGReusableCSCStateNotKVT"},
      {model(R"("settings": {"bufferReuse": false})"), "Vequor:Engine:ZVBCGReusableCSCStateNeedLocalReuse"},
      {model(R"("irContext": {"codeInspection": true})"), "Vequor:Engine:ZVBCGReusableCSCStateWithVQCI"},
      // Sizes named by symbols only where the code uses them.
      {model(R"("dimensionSymbols": {"N": 1})", "", R"(, "symbolicDims": ["N"])"), ""},
      {model(R"("dimensionSymbols": {"N": 1}, "irContext": {"dimensionSymbols": true})", "",
             R"(, "symbolicDims": ["N"])"),
       "Vequor:Engine:ZVBCGReusableCSCDimVarUnsupportedAtDW"},
  };
  for (const auto& [text, id] : cases) {
    const Refusal refusal = refusalOf(text, Phase::Compiled);
    EXPECT_EQ(refusal.id, id) << text;
    if (!id.empty())
      EXPECT_THAT(refusal.arguments, testing::ElementsAre("m/d")) << text;
  }
}

TEST(DWorkValidation, AStateOfSymbolicSizeNeedsACustomStorageClassThatItsDataCanBeAddressedIn) {
  const auto model = [](std::string_view storageClass, std::string_view context) {
    return fmt::format(R"("dimensionSymbols": {{"N": 3}}, "irContext": {{"dimensionSymbols": {}}},
      "blocks": [{{"name": "u", "type": "Inport", "outputs": [{{"dims": [3]}}]}},
        {{"name": "d", "type": "UnitDelay", "inputs": ["u"], "outputs": [{{"dims": [3]}}],
          "dworks": [{{"name": "DSTATE", "state": true, "dims": [3], "symbolicDims": ["N"], "identifier": "held",
            "storageClass": "Custom", "signalObject": {{"class": "Vequor.Signal", "customStorageClass": "{}"}}}}]}},
        {{"name": "y", "type": "Outport", "inputs": ["d"]}}])",
                       context, storageClass);
  };
  const Refusal refusal = refusalOf(model("BitField", "true"), Phase::Compiled);
  EXPECT_EQ(refusal.id, "Vequor:Engine:SymbolicDimsNeedAddressableStorage");
  EXPECT_THAT(refusal.arguments, testing::ElementsAre("held", "m/d"));
  EXPECT_EQ(refusalOf(model("Default", "true"), Phase::Compiled).id, "");
  EXPECT_EQ(refusalOf(model("BitField", "false"), Phase::Compiled).id, "");
}

TEST(DWorkValidation, AReusableStorageClassServesOneStateOnly) {
  const std::string state = R"({"name": "DSTATE", "state": true, "identifier": "shared", "storageClass": "Custom",
      "signalObject": {"class": "Vequor.Signal", "reusable": true}})";
  const std::string model = R"("settings": {"embeddedTarget": true}, "features": {"ReuseInputOutputState": 1},
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "first", "type": "UnitDelay", "inputs": ["u"], "dworks": [)" +
                            state + R"(]},
      {"name": "second", "type": "UnitDelay", "inputs": ["first"], "dworks": [)" +
                            state + R"(]}])";
  const Refusal refusal = refusalOf(model, Phase::Compiled);
  EXPECT_EQ(refusal.id, "Vequor:Engine:ZVBCGReusableCSCCannotBeUsedByMultipleStates");
  EXPECT_THAT(refusal.arguments, testing::ElementsAre("m/second", "m/first"));
}

TEST(DWorkValidation, AGlobalStateOfMultiInstanceCodeIsReportedAtTheModelsLevelUnlessItIsAGlobalDataStore) {
  const auto model = [](std::string_view level, std::string_view dwork, std::string_view settings) {
    return fmt::format(
        R"("settings": {{"embeddedTarget": true, "multiInstance": true, "multiInstanceDiagnostic": "{}"{}}},
      "blocks": [{{"name": "u", "type": "Inport"}},
        {{"name": "d", "type": "UnitDelay", "inputs": ["u"], "dworks": [{{"name": "DSTATE", "state": true,
          "identifier": "kept", "storageClass": "ExportedGlobal"{}}}]}},
        {{"name": "y", "type": "Outport", "inputs": ["d"]}}])",
        level, settings, dwork);
  };
  constexpr std::string_view kId = "Vequor:Engine:DWorkDataNotReusableSC";
  const struct {
    std::string level;
    std::string dwork;
    std::string error;
    std::vector<std::string> warnings;
    std::string settings = "";
  } cases[] = {
      {"None", "", "", {}},
      {"Warning", "", "", {std::string(kId)}},
      {"Error", "", std::string(kId), {}},
      {"Error", R"(, "globalDataStore": true)", "", {}},
      // A generic target is held to the same, and so is the malloc target; a compile for simulation, a target of
      // none of these kinds, or an AUTOSAR state per instance, is not.
      {"Error", "", std::string(kId), {}, R"(, "embeddedTarget": false)"},
      {"Error", "", std::string(kId), {}, R"(, "embeddedTarget": false, "genericTarget": false, "mallocTarget": true)"},
      {"Error", "", "", {}, R"(, "embeddedTarget": false, "genericTarget": false)"},
      {"Error", "", "", {}, R"(, "codeGenCompile": false)"},
      {"Error",
       R"(, "signalObject": {"class": "AUTOSAR.Signal", "customStorageClass": "PerInstanceMemory"})",
       "",
       {},
       R"(, "autosar": true)"},
  };
  for (const auto& [level, dwork, error, warnings, settings] : cases) {
    TestBuild build(model(level, dwork, settings), Phase::Prepared);
    const Refusal refusal = refusalOf([&] { build.runThrough(Phase::Compiled); });
    EXPECT_EQ(refusal.id, error) << level << dwork;
    if (!error.empty())
      EXPECT_THAT(refusal.arguments, testing::ElementsAre("m/d"));
    EXPECT_EQ(build.warnings(), warnings) << level << dwork;
  }
}

TEST(DWorkValidation, AGlobalStateCannotServeSeveralInstancesUnlessFunctionsReachIt) {
  const auto model = [](std::string_view settings, std::string_view hooks, std::string_view object) {
    return fmt::format(R"("settings": {{"embeddedTarget": true, "modelReferenceTarget": "Code"{}}}, "hooks": {{{}}},
      "blocks": [{{"name": "u", "type": "Inport"}},
        {{"name": "d", "type": "UnitDelay", "inputs": ["u"], "dworks": [{{"name": "DSTATE", "state": true,
          "identifier": "kept", "storageClass": "ExportedGlobal"{}}}]}},
        {{"name": "y", "type": "Outport", "inputs": ["d"]}}])",
                       settings, hooks, object);
  };
  constexpr std::string_view kThroughFunctions =
      R"(, "signalObject": {"class": "Vequor.Signal", "accessMethod": true})";
  const struct {
    std::string model;
    std::string id;
  } cases[] = {
      {model("", "", ""), "Vequor:modelReference:GlobalDWorkInMultiInstanceModel"},
      {model(R"(, "instancesAllowed": 1)", "", ""), ""},
      {model("", R"("GenerateImportedAccessFunctionFiles": 1)", kThroughFunctions), ""},
      {model("", "", kThroughFunctions), "Vequor:modelReference:GlobalDWorkInMultiInstanceModel"},
  };
  for (const auto& [text, id] : cases) {
    const Refusal refusal = refusalOf(text, Phase::Compiled);
    EXPECT_EQ(refusal.id, id) << text;
    if (!id.empty())
      EXPECT_THAT(refusal.arguments, testing::ElementsAre("m", "m/d")) << text;
  }

  // Nor the iterations of a For Each subsystem, in generated code; a simulation that runs generated code keeps the
  // iterations' states in its own memory.
  const auto iterated = [](std::string_view settings) {
    return refusalOf(
        fmt::format(R"("settings": {{"embeddedTarget": true{}}}, "blocks": [{{"name": "u", "type": "Inport"}},
    {{"name": "fe", "type": "SubSystem", "code": "reusable", "forEach": {{"iterations": 2}}, "inputs": ["u"], "blocks": [
      {{"name": "in", "type": "Inport"}},
      {{"name": "d", "type": "UnitDelay", "inputs": ["in"], "dworks": [{{"name": "DSTATE", "state": true,
        "identifier": "kept", "storageClass": "ExportedGlobal"}}]}},
      {{"name": "out", "type": "Outport", "inputs": ["d"]}}]}},
    {{"name": "y", "type": "Outport", "inputs": ["fe"]}}])",
                    settings),
        Phase::Compiled);
  };
  const Refusal generated = iterated("");
  EXPECT_EQ(generated.id, "Vequor:Engine:ForEachGlobalDWork");
  EXPECT_THAT(generated.arguments, testing::ElementsAre("m/fe/d", "m/fe"));
  EXPECT_EQ(iterated(R"(, "codeGenCompile": false, "rapidAccelerator": true)").id, "");
}

TEST(DWorkLayout, OnlyGeneratedCodeKeepsItsBitFields) {
  for (const auto& [settings, width] :
       {std::pair(R"("codeGenCompile": true)", 1), std::pair(R"("codeGenCompile": false)", 0),
        std::pair(R"("rapidAccelerator": true)", 0)}) {
    const TestBuild build(std::string(R"("settings": {)") + settings + R"(}, "blocks": [
      {"name": "a", "type": "Memory", "dworks": [{"name": "bit", "type": "boolean", "bitFieldWidth": 1}]}])",
                          Phase::Compiled);
    EXPECT_EQ(build.block("a")->getCompDWork(0).bitFieldWidth, width) << settings;
  }
}

} // namespace
} // namespace test
