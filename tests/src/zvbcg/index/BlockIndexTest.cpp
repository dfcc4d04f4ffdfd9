#include "engine/blocks/SubsystemBlock.h"
#include "engine/blocks/vqPort.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/systems/bdCompInfo.h"
#include "support/Diagnostics.h"
#include "support/TestBuild.h"
#include "vqcg_impl/zvbcg/ZVBCGIndex.h"
#include "vqcg_impl/zvbcg/ZVBCGTest.h"
#include "zvbcg/index/ZVBCGBlockList.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

namespace test {
namespace {

using ZVBCGIndex::ZVBCG_BlockIndex;

/// A model of three reusable subsystems A, B and C fed by u, each read by an Outport, with the blocks given for each.
std::string threeReusedSubsystems(std::string_view a, std::string_view b, std::string_view c) {
  return fmt::format(R"("blocks": [
    {{"name": "u", "type": "Inport"}},
    {{"name": "A", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [{}]}},
    {{"name": "B", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [{}]}},
    {{"name": "C", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [{}]}},
    {{"name": "y", "type": "Outport", "inputs": ["A"]}}, {{"name": "z", "type": "Outport", "inputs": ["B"]}},
    {{"name": "w", "type": "Outport", "inputs": ["C"]}}])",
                     a, b, c);
}

// Gains and the delay are built in the IR, so their records fold into the opaque block; the Inport keeps its
// template function and its record.
constexpr std::string_view kFoldingModel = R"("blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "g", "type": "Gain", "irCapable": true, "inputs": ["u"], "parameters": {"Gain": {"value": 2}}},
    {"name": "d", "type": "UnitDelay", "irCapable": true, "inputs": ["g"],
     "dworks": [{"name": "DSTATE", "type": "double", "width": 1, "state": true},
                {"name": "Prev", "type": "double", "width": 1}]},
    {"name": "S", "type": "SubSystem", "code": "function", "inputs": ["d"], "blocks": [
        {"name": "i", "type": "Inport"},
        {"name": "k", "type": "Gain", "irCapable": true, "inputs": ["i"], "parameters": {"Gain": {"value": 3}}},
        {"name": "o1", "type": "Outport", "inputs": ["k"]},
        {"name": "o2", "type": "Outport", "inputs": ["k"]}]},
    {"name": "h", "type": "Gain", "irCapable": true, "inputs": ["S"], "parameters": {"Gain": {"value": 4}}},
    {"name": "y", "type": "Outport", "inputs": ["h"]}])";

TEST(BlockIndex, BeforeTheBlocksAreNumberedTheyHaveNoIndexAndAReplacedBlockAnswersWithItsReplacement) {
  TestBuild build(kFoldingModel, Phase::Prepared);
  EXPECT_EQ(ZVBCGIndex::GetZVBBlockIndex(build.block("g")), ZVBCG_BlockIndex());
  ASSERT_FALSE(vqCGSysList(build.compiled()).empty());
  EXPECT_EQ(ZVBCGIndex::GetNumZVBBlocks(vqCGSysList(build.compiled()).back()), ZVBCG_INVALID_INDEX);

  TestBuild numbered(kFoldingModel, Phase::Compiled);
  numbered.block("h")->setIndexDonor(numbered.block("u"));
  EXPECT_EQ(ZVBCGIndex::GetZVBBlockIndex(numbered.block("h")), ZVBCGIndex::GetZVBBlockIndex(numbered.block("u")));
}

TEST(BlockIndex, KeptBlocksAreNumberedPerSystemAndFoldedOnesShareTheOpaqueBlockWithGrowingOffsets) {
  TestBuild build(kFoldingModel, Phase::Compiled);
  const int root = vqCGSysList(build.compiled()).back()->getChildCallGraph()->getSystemIdx();
  const int sub = ZVBCGIndex::GetZVBSystemIndex(build.block("S"));
  struct Case {
    std::string_view path;
    ZVBCG_BlockIndex index;
  };
  // Sets in system order, the subsystem's first: k folds before the root's blocks. The root keeps u, S and y, so
  // the opaque block is its block 3 and the root has 4 blocks.
  const Case cases[] = {
      {"S/k", {root, 3, 0, 0}},
      {"u", {root, 0, 0, 0}},
      {"g", {root, 3, 1, 0}},
      {"d", {root, 3, 2, 0}},
      {"S", {root, 1, 0, 0}},
      {"h", {root, 3, 2, 2}},
      {"y", {root, 2, 0, 0}},
      // Outport blocks follow the system's own records, by port number.
      {"S/o1", {sub, 0, 0, 0}},
      {"S/o2", {sub, 1, 0, 0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ZVBCGIndex::GetZVBBlockIndex(build.block(c.path)), c.index) << c.path;
  EXPECT_EQ(ZVBCGIndex::GetNumZVBBlocks(vqCGSysList(build.compiled()).back()), 4);
  EXPECT_EQ(ZVBCGIndex::GetNumZVBBlocks(build.subsystem("S")->GetSubsystemCompInfo()), 0);
  // A block outside every system's sorted list answers the none record.
  EXPECT_EQ(ZVBCGIndex::GetZVBBlockIndex(build.block("S/i")), ZVBCG_BlockIndex::none());

  EXPECT_EQ(ZVBCG_BlockIndex::getOutPortIndex(build.block("g"), 0), -1);
  EXPECT_EQ(ZVBCG_BlockIndex::getOutPortIndex(build.block("u"), 0), 0);
}

TEST(BlockIndex, OnlyTheFirstInstanceOfAReusedSystemIsCountedAndGetsABlockSet) {
  const std::string_view filter = R"({"name": "i", "type": "Inport"},
        {"name": "k", "type": "Gain", "irCapable": true, "inputs": ["i"], "parameters": {"Gain": {"value": 3}}},
        {"name": "o", "type": "Outport", "inputs": ["k"]})";
  TestBuild build(threeReusedSubsystems(filter, filter, filter), Phase::Compiled);
  const bdCompInfo* root = vqCGSysList(build.compiled()).back();
  {
    // As while the indices are computed, the blocks are in the net list.
    ZVBCGIndex::MarkCompInfo(root, true);
    for (const bdCompInfo* system : vqCGSysList(build.compiled()))
      system->getChildCallGraph()->setOpaqueSystemIdx(7);
    const ZVBOpaqueSystemCount systems(root);
    EXPECT_EQ(systems.getCount(), 2);
    ZVBCGBlockList blockList(systems.getCount());
    blockList.generateBlockSet(root);
    ASSERT_EQ(blockList.sets().size(), 2U);
    const ZVBCGBlockSet& shared = blockList.sets().front();
    // The shared function's Gain, then its Outport; the root's set comes last and has no Outport records.
    EXPECT_EQ(shared.blocks.size(), 2U);
    EXPECT_EQ(shared.blocks.back()->getName(), "o");
    EXPECT_EQ(blockList.sets().back().subsystem, nullptr);
    EXPECT_EQ(blockList.sets().back().blocks.size(), root->getBlocks().size());
    ZVBCGIndex::MarkCompInfo(root, false);
  }
  // The count going takes every system's opaque index with it, the root's too.
  for (const bdCompInfo* system : vqCGSysList(build.compiled()))
    EXPECT_EQ(system->getChildCallGraph()->getOpaqueSystemIdx(), std::nullopt);
  // An instance that reads an input from outside where the first does not cannot share its code either.
  ZVBCGTest::setOutPortExtern(build.block("A/k"), 0, ExtOutPortType::Internal);
  ZVBCGTest::setInPortExtern(build.block("C/k"), 0, ExtInPortType::External);
  const Refusal inputMismatch = refusalOf(ZVBCGIndex::CompZVBCGIndices(build.compiled()));
  EXPECT_EQ(inputMismatch.id, "Vequor:Engine:CompZVBCGDiffInputType");
  EXPECT_THAT(inputMismatch.arguments, testing::ElementsAre("m/C/k", "1", "0", "m/A/k"));
  ZVBCGTest::setInPortExtern(build.block("C/k"), 0, ExtInPortType::Internal);
  // An instance that exposes a port the first does not cannot share its code.
  ZVBCGTest::setOutPortExtern(build.block("A/k"), 0, ExtOutPortType::Internal);
  ZVBCGTest::setOutPortExtern(build.block("C/k"), 0, ExtOutPortType::External);
  const Refusal mismatch = refusalOf(ZVBCGIndex::CompZVBCGIndices(build.compiled()));
  EXPECT_EQ(mismatch.id, "Vequor:Engine:CompZVBCGDiffOutputType");
  EXPECT_THAT(mismatch.arguments, testing::ElementsAre("m/C/k", "1", "0", "m/A/k"));
  ZVBCGTest::setOutPortExtern(build.block("C/k"), 0, ExtOutPortType::Internal);

  // Every instance's blocks answer as those of the first.
  EXPECT_EQ(ZVBCGIndex::GetZVBBlockIndex(build.block("C/k")), ZVBCGIndex::GetZVBBlockIndex(build.block("A/k")));
  EXPECT_EQ(ZVBCGIndex::GetZVBInstanceIndex(build.block("A")), 0);
  EXPECT_EQ(ZVBCGIndex::GetZVBInstanceIndex(build.block("C")), 2);
  EXPECT_EQ(ZVBCGIndex::GetZVBBlockInstanceIndex(build.block("C/k")), 2);
  EXPECT_EQ(ZVBCGIndex::GetZVBBlockInstanceIndex(build.block("A/k")), 0);
  EXPECT_EQ(ZVBCGIndex::GetZVBSystemIndex(build.block("C")), ZVBCGIndex::GetZVBSystemIndex(build.block("A")));

  // A block's tag bears on no checksum, so a Gain that keeps its record by its tag leaves C an instance of A while
  // their blocks are numbered apart: C/k is C's block 0, and A/k folds into the root's opaque block, which follows the
  // root's ten kept records (the subsystems and Outports, and u and the buffers at the subsystems' outputs, which keep
  // their template functions).
  const std::string tagged = threeReusedSubsystems(filter, filter, R"({"name": "i", "type": "Inport"},
        {"name": "k", "type": "Gain", "irCapable": true, "tag": "keepZVBRecord", "inputs": ["i"],
         "parameters": {"Gain": {"value": 3}}},
        {"name": "o", "type": "Outport", "inputs": ["k"]})");
  const Refusal indexMismatch = refusalOf(tagged, Phase::Compiled);
  EXPECT_EQ(indexMismatch.id, "Vequor:Engine:CompZVBCGDiffZVBIndex");
  EXPECT_THAT(indexMismatch.arguments, testing::ElementsAre("m/C/k", "0", "10", "m/A/k"));
}

TEST(BlockIndex, TheBlockNumbersArePrintedPerSystemWhenAskedFor) {
  // The table names blocks by their short names also where comments name them by their IDs. A subsystem that the
  // engine inserted has no number of its own, so its blocks stand behind the tag of the drawn one around it.
  constexpr std::string_view model = R"("settings": {{"displayBlockIO": {}}}, "irContext": {{"blockQIDComments": true}},
   "blocks": [
    {{"name": "u", "type": "Inport"}},
    {{"name": "g", "type": "Gain", "inputs": ["u"]}},
    {{"name": "S", "type": "SubSystem", "code": "function", "inputs": ["g"], "blocks": [
      {{"name": "i", "type": "Inport"}}, {{"name": "k", "type": "Gain", "inputs": ["i"]}},
      {{"name": "w", "type": "SubSystem", "code": "function", "synthesizedReason": 46, "inputs": ["k"], "blocks": [
        {{"name": "i", "type": "Inport"}}, {{"name": "h", "type": "Gain", "inputs": ["i"]}},
        {{"name": "o", "type": "Outport", "inputs": ["h"]}}]}},
      {{"name": "o", "type": "Outport", "inputs": ["w"]}}]}},
    {{"name": "y", "type": "Outport", "inputs": ["S"]}}])";
  {
    const TestBuild build(fmt::format(model, "false"), Phase::Compiled);
    EXPECT_EQ(vq::console(), "");
  }
  const TestBuild build(fmt::format(model, "true"), Phase::Compiled);
  constexpr std::string_view rule = "----- --------- ----------------------------------\n";
  EXPECT_EQ(vq::console(), fmt::format("{0}                <root>\n{0}"
                                       "    0 /    -1 - <Root>/u\n"
                                       "    1 /    -1 - <Root>/g\n"
                                       "    2 /    -1 - <Root>/S\n"
                                       "    3 /    -1 - <Root>/y\n"
                                       "{0}                <Root>/S\n{0}"
                                       "    0 /    -1 - <S1>/k\n"
                                       "    1 /    -1 - <S1>/w\n"
                                       "{0}                <S1>/w\n{0}"
                                       "    0 /    -1 - <S1>/h\n",
                                       rule));
}

/// The memory of a block's inputs cannot become an output that is an expression of them. Where the block's template
/// function computes that expression, its inputs and their sources keep their memory of their own too.
TEST(BlockIOReusability, AnExpressionOutputPinsTheMemoryAroundItsBlock) {
  const TestBuild build(R"("blocks": [
    {"name": "u", "type": "Inport"}, {"name": "v", "type": "Inport"},
    {"name": "ir", "type": "Gain", "irCapable": true, "inputs": [{"block": "u", "overwritable": true}],
     "outputs": [{"outputExpression": true}]},
    {"name": "pgt", "type": "Gain", "inputs": [{"block": "v", "overwritable": true}],
     "outputs": [{"outputExpression": true}]},
    {"name": "y", "type": "Outport", "inputs": ["ir"]}, {"name": "z", "type": "Outport", "inputs": ["pgt"]}])",
                        Phase::Compiled);
  for (const std::string_view name : {"ir", "pgt"}) {
    const VQBlock* block = build.block(name);
    EXPECT_TRUE(block->getOutputPort(0)->isNotReusable()) << name;
    EXPECT_FALSE(block->getInputPort(0)->isOverwritable()) << name;
  }
  EXPECT_FALSE(build.block("ir")->getInputPort(0)->isNotReusable());
  EXPECT_FALSE(build.block("u")->getOutputPort(0)->isNotReusable());
  EXPECT_TRUE(build.block("pgt")->getInputPort(0)->isNotReusable());
  EXPECT_TRUE(build.block("v")->getOutputPort(0)->isNotReusable());
}

// The systems inside it, the hidden core of a For Each among them, are removed with it.
TEST(BlockIndex, ASystemThatTheCompileRemovedHasNoCodeAndIsNotCounted) {
  TestBuild build(R"("blocks": [
    {"name": "u", "type": "Inport", "outputs": [{"dims": [2]}]},
    {"name": "S", "type": "SubSystem", "code": "function", "removed": true, "inputs": ["u"], "blocks": [
        {"name": "i", "type": "Inport"},
        {"name": "k", "type": "Gain", "removed": true, "inputs": ["i"], "parameters": {"Gain": {"value": 3}}},
        {"name": "t", "type": "Terminator", "removed": true, "inputs": ["k"]},
        {"name": "N", "type": "SubSystem", "code": "function", "inputs": ["i"], "blocks": [
          {"name": "a", "type": "Inport"},
          {"name": "h", "type": "Gain", "inputs": ["a"], "parameters": {"Gain": {"value": 4}}},
          {"name": "b", "type": "Outport", "inputs": ["h"]}]},
        {"name": "F", "type": "SubSystem", "code": "reusable", "inputs": ["i"], "outputs": [{"dims": [2]}],
         "forEach": {"iterations": 2, "partitionedInputs": [0]}, "blocks": [
          {"name": "a", "type": "Inport"},
          {"name": "d", "type": "UnitDelay", "inputs": ["a"], "dworks": [{"name": "DSTATE", "state": true}]},
          {"name": "b", "type": "Outport", "inputs": ["d"]}]}]},
    {"name": "g", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"value": 2}}},
    {"name": "y", "type": "Outport", "inputs": ["g"]}])");
  for (const char* system : {"S", "S/N", "S/F"})
    EXPECT_FALSE(IsFirstInstanceSys(build.subsystem(system))) << system;
  const bdCompInfo* root = vqCGSysList(build.compiled()).back();
  ZVBCGIndex::MarkCompInfo(root, true);
  EXPECT_EQ(ZVBOpaqueSystemCount(root).getCount(), 1);
  ZVBCGIndex::MarkCompInfo(root, false);
}

/// Marking a system from its start counts the records that stay; a system already marked has no start.
TEST(BlockIndex, MarkingASystemFromItsStartCountsItsKeptRecords) {
  TestBuild build(R"("blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "A", "type": "SubSystem", "code": "function", "inputs": ["u"], "blocks": [
      {"name": "i", "type": "Inport"},
      {"name": "k", "type": "Gain", "irCapable": true, "inputs": ["i"], "parameters": {"Gain": {"value": 3}}},
      {"name": "kept", "type": "Gain", "irCapable": true, "inputs": ["k"], "tag": "keepZVBRecord"},
      {"name": "o", "type": "Outport", "inputs": ["kept"]}]},
    {"name": "y", "type": "Outport", "inputs": ["A"]}])",
                  Phase::Compiled);
  const bdCompInfo* system = build.subsystem("A")->GetSubsystemCompInfo();
  int count = 0;
  const VQBlock* start = ZVBCGIndex::MarkCompInfoAndFindStart(system, true, count);
  EXPECT_EQ(start, system->getBlocks().front());
  // Only the tagged Gain's record is kept.
  EXPECT_EQ(count, 1);
  EXPECT_TRUE(build.block("A/k")->getCompInNetList());

  count = 0;
  EXPECT_EQ(ZVBCGIndex::MarkCompInfoAndFindStart(system, true, count), nullptr);
  EXPECT_EQ(count, vq::count(system->getBlocks()));
  ZVBCGIndex::MarkCompInfo(system, false);

  // Marked from a block on, the blocks before it keep their marks.
  ZVBCGIndex::MarkCompInfo(system, true, build.block("A/kept"));
  EXPECT_FALSE(build.block("A/k")->getCompInNetList());
  EXPECT_TRUE(build.block("A/kept")->getCompInNetList());
  ZVBCGIndex::MarkCompInfo(system, false, build.block("A/kept"));
}

// A block that runs in turns of its port groups has an entry for each turn of the whole block; a Model block that
// shows its periodic event ports has one for every port group. An error that names no block highlights all of them.
TEST(BlockSets, TakeTheTurnsOfABlockAsAWholeAndHighlightTheBlocksThatAnErrorNames) {
  TestBuild build(R"("blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "g", "type": "Gain", "irCapable": true, "inputs": ["u"], "portGroups": [0, -1]},
    {"name": "ref", "type": "ModelReference", "inputs": ["g"], "portGroups": [0, 1],
     "referencedModel": {"name": "child", "showsPeriodicEventPorts": true}},
    {"name": "S", "type": "SubSystem", "code": "function", "inputs": ["ref"], "outputs": [{}, {}], "blocks": [
      {"name": "i", "type": "Inport"}, {"name": "k", "type": "Gain", "irCapable": true, "inputs": ["i"]},
      {"name": "o", "type": "Outport", "inputs": ["k"]}, {"name": "gone", "type": "Outport", "inputs": ["k"],
                                                         "removed": true}]},
    {"name": "y", "type": "Outport", "inputs": ["S"]}, {"name": "z", "type": "Outport", "inputs": [{"block": "S", "port": 1}]}])",
                  Phase::Compiled);
  const bdCompInfo* root = vqCGSysList(build.compiled()).back();
  ZVBCGIndex::MarkCompInfo(root, true);
  const ZVBOpaqueSystemCount systems(root);
  ZVBCGBlockList blockList(systems.getCount());
  blockList.generateBlockSet(root);
  EXPECT_EQ(blockList.sanityCheck(systems.getCount()), systems.getCount());

  std::vector<std::string> turns;
  for (const BlockAndPortsInSameTask& entry : blockList.sets().back().entries)
    turns.push_back(fmt::format(
        "{} {}", entry.block->getName(),
        entry.portGroup == BlockAndPortsInSameTask::kWholeBlock ? "whole" : std::to_string(entry.portGroup)));
  EXPECT_THAT(turns, testing::ElementsAre("u whole", "g -1", "ref 0", "ref 1", "S whole", "y whole", "z whole"));
  // A subsystem's outports follow its blocks, but not one that the compile removed.
  std::vector<std::string> inS;
  for (const BlockAndPortsInSameTask& entry : blockList.sets().front().entries)
    inS.push_back(entry.block->getName());
  EXPECT_THAT(inS, testing::ElementsAre("k", "o"));

  vqsvDiagnosticImpl naming;
  naming.items.push_back({.blocks = {build.block("S/k")}});
  blockList.hiliteError(&naming);
  EXPECT_EQ(build.block("S/k")->getGrHighlight(), BlockHighlight::Error);
  EXPECT_EQ(build.block("S")->getGrHighlight(), BlockHighlight::Error);
  EXPECT_EQ(build.block("g")->getGrHighlight(), BlockHighlight::None);
  const vqsvDiagnosticImpl namingNone;
  blockList.hiliteError(&namingNone);
  for (const std::string_view path : {"u", "g", "ref", "y", "z", "S/o"})
    EXPECT_EQ(build.block(path)->getGrHighlight(), BlockHighlight::Error) << path;

  blockList.reset();
  for (const ZVBCGBlockSet& set : blockList.sets()) {
    EXPECT_THAT(set.blocks, testing::IsEmpty());
    EXPECT_THAT(set.entries, testing::IsEmpty());
  }
  ZVBCGIndex::MarkCompInfo(root, false);
}

} // namespace
} // namespace test
