#include "vqcg_impl/signals/Signal.h"

#include "common/Features.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/blocks/vqPort.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/systems/CanonicalIO.h"
#include "engine/systems/bdCompInfo.h"
#include "ir/Printer.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/blocks/ZVBBlock.h"
#include "ir_context/types/ZVBTypeContext.h"
#include "support/Switch.h"
#include "support/TestBuild.h"
#include "vqcg_impl/signals/SourceSignal.h"
#include "vqcg_impl/zvbcg/ZVBCGSignal.h"

namespace test {
namespace {

// A reusable subsystem reads its inputs and writes its output through its function's arguments, even the second input,
// which a Ground block feeds. The Gain "lonely" is fed by nothing but a Ground block.
constexpr std::string_view kReusable = R"("blocks": [
  {"name": "u", "type": "Inport"},
  {"name": "s", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [
    {"name": "in", "type": "Inport"}, {"name": "spare", "type": "Inport"},
    {"name": "g", "type": "Gain", "inputs": ["in"]},
    {"name": "h", "type": "Gain", "inputs": ["spare"]},
    {"name": "out", "type": "Outport", "inputs": ["g"]}]},
  {"name": "root", "type": "Gain", "inputs": ["u"]},
  {"name": "lonely", "type": "Gain", "inputs": [null]},
  {"name": "y", "type": "Outport", "inputs": ["s"]}])";

std::string checksumOfInput(const VQBlock* block, int port) {
  std::string text = "unchanged";
  VQCG::getCompInputPortSignalSrcForChecksum(block, port, text);
  return text;
}

std::string checksumOfOutput(const VQBlock* block, int port) {
  std::string text = "unchanged";
  VQCG::getCompOutputPortSignalSrcForChecksum(block, port, text);
  return text;
}

TEST(Signal, ChecksumTextsNameOnlyTheArgumentsOfASystemFunction) {
  const TestBuild build(kReusable, Phase::Compiled);

  EXPECT_EQ(checksumOfInput(build.block("s/g"), 0), "{u0}");
  EXPECT_EQ(checksumOfInput(build.block("s/h"), 0), "{u1}");
  EXPECT_EQ(checksumOfOutput(build.block("s/g"), 0), "{y0}");
  // The root has no function with arguments, and a Ground source is no argument.
  EXPECT_EQ(checksumOfInput(build.block("root"), 0), "unchanged");
  EXPECT_EQ(checksumOfOutput(build.block("root"), 0), "unchanged");
  EXPECT_EQ(checksumOfInput(build.block("lonely"), 0), "unchanged");
}

TEST(Signal, NamesTheStorageOfASource) {
  const TestBuild build(kReusable, Phase::Compiled);

  const VQCG::ScopedSignal inport(build.block("u")->getOutputPort(0));
  EXPECT_EQ(inport.toSignalStr(), "[U0]");
  EXPECT_EQ(inport.toOffsetStr(), "[0]");

  const VQCG::SourceSignal ground(build.block("lonely"), 0);
  EXPECT_EQ(ground.toSignalStr(), "[G0]");
  EXPECT_EQ(ground.toOffsetStr(), "[0]");
  EXPECT_EQ(ground.toRegionStr(), "[0@1]");

  const VQCG::SourceSignal argument(build.block("s/g"), 0);
  EXPECT_EQ(argument.toSignalStr(), "[u0]");
}

// The engine writes `g` straight into the second element of `cat`'s buffer: what reads `g` reads that buffer from
// there. A virtual subsystem around `g` leaves it in the system of `cat`. In a reusable function `g` lies in `icat`, a
// layout block of its own system, whose output the caller lays out in `cat` and hands the function as that part of
// `cat`'s buffer: `g` is written there as well.
TEST(Signal, AnOutputWrittenIntoTheBufferOfItsLayoutBlockIsReadWhereItLiesInThatBuffer) {
  constexpr std::string_view kGain =
      R"({"name": "g", "type": "Gain", "inputs": ["u"], "outputs": [{"inLayoutMemory": true}]})";
  const std::string inVirtual = fmt::format(R"({{"name": "v", "type": "SubSystem", "inputs": ["u"], "blocks": [
      {{"name": "u", "type": "Inport"}}, {}, {{"name": "out", "type": "Outport", "inputs": ["g"]}}]}})",
                                            kGain);
  const std::string inFunction =
      fmt::format(R"({{"name": "f", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [
      {{"name": "u", "type": "Inport"}}, {},
      {{"name": "icat", "type": "Concatenate", "memoryLayout": true, "inputs": ["g"]}},
      {{"name": "out", "type": "Outport", "inputs": ["icat"]}}]}})",
                  kGain);
  for (const auto& [gain, path, source] : {std::tuple(std::string(kGain), "g", "g"), std::tuple(inVirtual, "v/g", "v"),
                                           std::tuple(inFunction, "f/g", "f")}) {
    SCOPED_TRACE(path);
    const TestBuild build(fmt::format(R"("blocks": [
      {{"name": "b", "type": "Inport"}}, {{"name": "u", "type": "Inport"}}, {},
      {{"name": "h", "type": "Gain", "inputs": ["{}"]}},
      {{"name": "cat", "type": "Concatenate", "memoryLayout": true, "inputs": ["b", "{}"], "outputs": [{{"dims": [2]}}]}},
      {{"name": "y", "type": "Outport", "inputs": ["cat"]}}, {{"name": "z", "type": "Outport", "inputs": ["h"]}}])",
                                      gain, source, source));
    const VQBlock* written = build.block(path);
    EXPECT_EQ(build.compiled()->blockIO.find(written->getOutputPort(0))->port, build.block("cat")->getOutputPort(0));
    if (std::string_view(source) == "f")
      EXPECT_EQ(build.compiled()->blockIO.find(build.block("f/icat")->getOutputPort(0))->port,
                build.block("cat")->getOutputPort(0));

    // Local block outputs in the order of their blocks: h's is the first, cat's the second.
    const VQCG::SourceSignal read(build.block("h"), 0);
    EXPECT_EQ(read.toSignalStr(), "[L1]");
    EXPECT_EQ(read.toOffsetStr(), "[1]");
    ASSERT_EQ(read.getSignalList().size(), 1u);
    EXPECT_EQ(read.getSignalList().front()->getWidth(), 2);
  }
}

// A callable function has no argument for its output port, so `g` cannot be written into `cat` in the caller: it keeps
// the function's block-I/O variable, and `cat` reads that.
TEST(Signal, AnOutputOfACallableFunctionBesideItsCallersLayoutIsWrittenAndReadInItsOwnVariable) {
  const TestBuild build(R"("blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "f", "type": "SubSystem", "code": "function", "callableFunction": true, "callableFunctionName": "f",
     "inputs": ["u"], "blocks": [{"name": "in", "type": "Inport"}, {"name": "g", "type": "Gain", "inputs": ["in"]},
       {"name": "out", "type": "Outport", "inputs": ["g"]}]},
    {"name": "h", "type": "Gain", "inputs": ["u"]},
    {"name": "cat", "type": "Concatenate", "memoryLayout": true, "inputs": ["h", "f"], "outputs": [{"dims": [2]}]},
    {"name": "y", "type": "Outport", "inputs": ["cat"]}])");
  // A scoped signal names block I/O by "b".
  const VQCG::ScopedSignal written(build.block("f/g")->getOutputPort(0));
  EXPECT_EQ(written.toSignalStr(), "[b0]");
  EXPECT_EQ(written.toOffsetStr(), "[0]");
  EXPECT_EQ(VQCG::SourceSignal(build.block("cat"), 1).toSignalStr(), "[b0]");
}

// `p` lays each of its inputs out in a layout block of its own, and those blocks are its outputs: its function writes
// them to its output arguments. What the model hands in stays where the model keeps it.
TEST(Signal, AnOutputHandedToAFunctionThatLaysItOutKeepsItsOwnStorage) {
  const TestBuild build(R"("features": {"ZVBCGCodeInfoSubsystemInterface": 1}, "blocks": [
    {"name": "u", "type": "Inport"}, {"name": "g", "type": "Gain", "inputs": ["u"]},
    {"name": "p", "type": "SubSystem", "code": "reusable", "inputs": ["u", "g"], "blocks": [
      {"name": "in", "type": "Inport"}, {"name": "in2", "type": "Inport"},
      {"name": "copy", "type": "SignalConversion", "memoryLayout": true, "inputs": ["in"]},
      {"name": "copy2", "type": "SignalConversion", "memoryLayout": true, "inputs": ["in2"]},
      {"name": "out", "type": "Outport", "inputs": ["copy"]}, {"name": "out2", "type": "Outport", "inputs": ["copy2"]}]},
    {"name": "y", "type": "Outport", "inputs": [{"block": "p", "port": 0}]},
    {"name": "y2", "type": "Outport", "inputs": [{"block": "p", "port": 1}]}])");
  const VQBlock* inport = build.block("u");
  const VQBlock* gain = build.block("g");

  // The root input is the model's external input, in its function and everywhere else.
  const VQCG::ScopedSignal input(inport->getOutputPort(0));
  EXPECT_EQ(input.getSignalType(), CGModelMF0::SignalTypeEnum::EXTERNAL_INPUT_SIGNAL);
  EXPECT_EQ(input.toSignalStr(), "[U0]");
  EXPECT_EQ(ZVBCG::getBlockOutputPortModelVar(inport, 0, VQCG::ExprOutputVarOpt::Allow),
            build.model()->getZVBContext()->getFlattenedVarForRootInport(inport));

  // The Gain writes its own block output, the one that is handed to `p`, from its first element.
  const VQCG::ScopedSignal output(gain->getOutputPort(0));
  EXPECT_EQ(output.getBlock(), gain);
  EXPECT_EQ(output.getPortIdx(), 0);
  EXPECT_EQ(output.getStartIdx(), 0);
  EXPECT_EQ(VqMemLayoutBlkMgr::getPortRegionThruMemLayoutBlks(gain, 0).getOutputPort(), gain->getOutputPort(0));
}

// Without local block outputs the Gain's output is global (section index 0), and the delay's state is its only DWork.
constexpr std::string_view kParts = R"("settings": {"localBlockOutputs": false}, "blocks": [
  {"name": "u", "type": "Inport", "outputs": [{"dims": [8]}]},
  {"name": "g", "type": "Gain", "inputs": ["u"], "outputs": [{"dims": [8]}]},
  {"name": "d", "type": "Demux", "virtual": true, "inputs": ["g"], "outputs": [{"dims": [4]}, {"dims": [4]}]},
  {"name": "h", "type": "Gain", "inputs": [{"block": "d", "port": 1}], "outputs": [{"dims": [4]}]},
  {"name": "s", "type": "UnitDelay", "inputs": ["h"], "outputs": [{"dims": [4]}, {"dims": [4], "kind": "State"}],
   "dworks": [{"name": "DSTATE", "usage": "DState", "width": 4}]},
  {"name": "k", "type": "Gain", "inputs": [{"block": "s", "port": 1}], "outputs": [{"dims": [4]}]},
  {"name": "p", "type": "Gain", "inputs": [{"block": "g", "start": -1, "width": 2}], "outputs": [{"dims": [2]}]},
  {"name": "y", "type": "Outport", "inputs": ["k"]},
  {"name": "w", "type": "Outport", "inputs": ["s"]},
  {"name": "z", "type": "Outport", "inputs": ["p"]}])";

TEST(Signal, NamesAContinuousStateAndAnOutputScopedToItsFunction) {
  // The integrator's state output is its continuous state; the Gain's output is a variable of its function.
  const TestBuild build(R"("rates": [{"period": 0}], "blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "x", "type": "Integrator", "inputs": ["u"], "continuousStates": 1,
     "outputs": [{}, {"kind": "State"}]},
    {"name": "g", "type": "Gain", "inputs": ["x"], "outputs": [{"functionScoped": true}]},
    {"name": "k", "type": "Gain", "inputs": [{"block": "x", "port": 1}]},
    {"name": "y", "type": "Outport", "inputs": ["g"]}, {"name": "w", "type": "Outport", "inputs": ["k"]}])",
                        Phase::Compiled);
  const VQCG::SourceSignal state(build.block("k"), 0);
  EXPECT_EQ(state.getSignalList().front()->getSignalType(), CGModelMF0::SignalTypeEnum::CONTINUOUS_STATE_SIGNAL);
  EXPECT_EQ(state.toSignalStr(), fmt::format("[x{}]", build.block("x")->getCompContStateIdx()));

  const VQCG::SourceSignal scoped(build.block("y"), 0);
  EXPECT_EQ(scoped.getSignalList().front()->getSignalType(), CGModelMF0::SignalTypeEnum::FUNCTION_SCOPED_SIGNAL);
  EXPECT_EQ(scoped.toSignalStr().substr(0, 2), "[C");
}

TEST(Signal, WritesPartsOfStorageInScopedAndUnscopedLetters) {
  const TestBuild build(kParts, Phase::Compiled);
  const VQCG::SourceSignal half(build.block("h"), 0);
  EXPECT_EQ(half.toSignalStr(), "[b0@4]");
  EXPECT_EQ(half.toOffsetStr(), "[4:7]");
  EXPECT_EQ(half.toRegionStr(), "[0@4]");
  EXPECT_EQ(half.toChecksumStr(), "{b0[4]}");
  EXPECT_EQ(VQCG::UnscopedSignal(&vqeGetActSrcs(build.block("h"), 0).front()).toSignalStr(), "[B0@4]");

  const VQCG::SourceSignal state(build.block("k"), 0);
  EXPECT_EQ(state.toSignalStr(), "[d0@4]");
  EXPECT_EQ(VQCG::UnscopedSignal(&vqeGetActSrcs(build.block("k"), 0).front()).toSignalStr(), "[D0@4]");

  // A part whose place the engine does not know at compile time has none in its source's buffer either.
  const VQCG::SourceSignal unplaced(build.block("p"), 0);
  EXPECT_EQ(unplaced.getSignalList().front()->getStartIdx(), -1);
  EXPECT_EQ(unplaced.toSignalStr(), "[b0@2]");
  EXPECT_EQ(unplaced.toOffsetStr(), "[-1:0]");
  EXPECT_EQ(unplaced.toRegionStr(), "[0@2]");
}

// The clean-up of the code writes the removable output of g, which the root Outports y and then x read whole, into the
// first, y; k then reads y's variable. The delay's output shares a reusable storage class with its state, whose
// variable alone stays; the model keeps its block outputs local, as sharing a reusable class with a state asks. The
// removable output of q, which no code reads, goes without a replacement; that of p, which no code but the root Outport
// t reads, is written into t. The state of e, which held e's output, goes without a replacement too.
TEST(Signal, FollowsAnOutputWhoseVariableTheCleanUpOfTheCodeReplaced) {
  const TestBuild build(R"("blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "g", "type": "Gain", "inputs": ["u"], "outputs": [{"removableBuffer": true}]},
    {"name": "k", "type": "Gain", "inputs": ["g"]},
    {"name": "d", "type": "UnitDelay", "inputs": ["u"], "outputs": [{"heldByDWork": 0}],
     "dworks": [{"name": "DSTATE", "state": true}]},
    {"name": "h", "type": "Gain", "inputs": ["d"], "outputs": [{"dims": [2], "removableBuffer": true}]},
    {"name": "y", "type": "Outport", "inputs": ["g"]},
    {"name": "x", "type": "Outport", "inputs": ["g"]},
    {"name": "z", "type": "Outport", "inputs": ["k"]},
    {"name": "w", "type": "Outport", "inputs": ["d"]},
    {"name": "v", "type": "Outport", "inputs": [{"block": "h", "start": 0, "width": 1}]},
    {"name": "q", "type": "Gain", "inputs": ["u"], "outputs": [{"removableBuffer": true, "unusedInCode": true}]},
    {"name": "p", "type": "Gain", "inputs": ["u"], "outputs": [{"removableBuffer": true, "unusedInCode": true}]},
    {"name": "t", "type": "Outport", "inputs": ["p"]},
    {"name": "e", "type": "UnitDelay", "inputs": ["u"], "outputs": [{"heldByDWork": 0}],
     "dworks": [{"name": "DSTATE", "state": true, "removedInCode": true}]},
    {"name": "s", "type": "Outport", "inputs": ["e"]}])",
                        Phase::VarGroupsMade);
  const ZVBCG::ZVBContext& context = *build.model()->getZVBContext();
  EXPECT_EQ(VQCG::ScopedSignal(build.block("g")->getOutputPort(0)).toSignalStr(), "[Y0]");
  EXPECT_EQ(VQCG::SourceSignal(build.block("k"), 0).toSignalStr(), "[Y0]");
  EXPECT_THAT(ZVBCG::getBlockInputModelVars(build.block("k"), 0, VQCG::ExprOutputVarOpt::Allow),
              testing::ElementsAre(context.getRootOutputVar(0)));

  const int state = build.block("d")->getCompDWorkRecordIndex(0);
  EXPECT_EQ(VQCG::ScopedSignal(build.block("d")->getOutputPort(0)).toSignalStr(), fmt::format("[d{}]", state));
  // Without the reuse of storage for reusable storage classes, the delay keeps an output variable of its own.
  {
    const vq::ScopedSwitch reuseOff(VQFEAT_SetBlockInplaceForRCSC, 0);
    EXPECT_EQ(VQCG::ScopedSignal(build.block("d")->getOutputPort(0)).toSignalStr().substr(0, 2), "[L");
  }
  // A root Outport that reads only a part of an output cannot hold it.
  EXPECT_EQ(VQCG::ScopedSignal(build.block("h")->getOutputPort(0)).toSignalStr().substr(0, 2), "[L");
  // An output whose variable went without a replacement is still named by its record.
  const vqPort* unread = build.block("q")->getOutputPort(0);
  const vqBlockIOBuffer& buffer = *build.compiled()->blockIO.find(unread);
  ASSERT_TRUE(context.getRemovedVariables().contains(buffer.cgVar));
  EXPECT_EQ(VQCG::ScopedSignal(unread).toSignalStr(), fmt::format("[L{}]", buffer.indexInSection));
  EXPECT_EQ(VQCG::ScopedSignal(build.block("p")->getOutputPort(0)).toSignalStr(), "[Y5]");
  // An output held by a work vector whose variable went too is named by its record.
  const vqBlockIOBuffer& held = *build.compiled()->blockIO.find(build.block("e")->getOutputPort(0));
  ASSERT_TRUE(context.getRemovedVariables().contains(ZVBUtil::GetBlockDWorkCGVar(build.block("e"), 0)));
  EXPECT_EQ(VQCG::ScopedSignal(build.block("e")->getOutputPort(0)).toSignalStr(),
            fmt::format("[L{}]", held.indexInSection));

  EXPECT_THAT(loadErrorOf(R"("blocks": [{"name": "u", "type": "Inport"},
    {"name": "d", "type": "UnitDelay", "inputs": ["u"], "outputs": [{"heldByDWork": 1}],
     "dworks": [{"name": "DSTATE", "state": true}]}, {"name": "y", "type": "Outport", "inputs": ["d"]}])"),
              testing::HasSubstr("$.blocks[1].outputs[0].heldByDWork: the block has no work vector 1"));
}

/// An Outport of a reusable function returns its source as the function's canonical output; the model's own Outports
/// belong to no function with canonical outputs.
TEST(CanonicalOutputSources, AreThoseOfTheFunctionThatHoldsTheOutport) {
  const TestBuild build(R"("blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "r", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [
      {"name": "i", "type": "Inport"}, {"name": "k", "type": "Gain", "inputs": ["i"]},
      {"name": "o", "type": "Outport", "inputs": ["k"]}]},
    {"name": "g", "type": "Gain", "inputs": ["r"]},
    {"name": "y", "type": "Outport", "inputs": ["g"]}])",
                        Phase::Compiled);
  EXPECT_TRUE(VQCG::isSrcCanonicalOutputOfOutportBlock(build.block("r/o"), build.block("r/k"), 0));
  EXPECT_FALSE(VQCG::isSrcCanonicalOutputOfOutportBlock(build.block("y"), build.block("g"), 0));

  // The walk outwards stops at the first function that does not return the source: r returns g, not q's k.
  const TestBuild nested(R"("blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "r", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [
      {"name": "i", "type": "Inport"},
      {"name": "q", "type": "SubSystem", "code": "reusable", "inputs": ["i"], "blocks": [
        {"name": "j", "type": "Inport"}, {"name": "k", "type": "Gain", "inputs": ["j"]},
        {"name": "o", "type": "Outport", "inputs": ["k"]}]},
      {"name": "g", "type": "Gain", "inputs": ["q"]},
      {"name": "o", "type": "Outport", "inputs": ["g"]}]},
    {"name": "y", "type": "Outport", "inputs": ["r"]}])",
                         Phase::Compiled);
  EXPECT_TRUE(VQCG::isSrcCanonicalOutputOfOutportBlock(nested.block("r/q/o"), nested.block("r/q/k"), 0));
  EXPECT_FALSE(VQCG::isSrcCanonicalOutputOfOutportBlock(nested.block("r/o"), nested.block("r/q/k"), 0));
  EXPECT_TRUE(VQCG::isSrcCanonicalOutputOfOutportBlock(nested.block("r/o"), nested.block("r/g"), 0));
}

// The delay holds two entries of a bus (three where a case says so); the Gain reads one element of the first entry,
// or a part of it, or entries from the first on.
TEST(Signal, NamesAnElementOfAnArrayOfBusesByItsEntryAndSaysWhetherItReadsOnlyPartOfIt) {
  const struct {
    std::string_view selection;
    std::string_view path;
    std::int64_t element;
    bool isPart;
    int entries = 2;
  } kCases[] = {
      {"0", R"(["[0]"])", 0, false},
      // From the first entry over all entries, the selection is the whole signal; over two of three, its first two
      // entries, a part of it. Neither selects the bus of the first entry alone.
      {R"(0, "width": 2)", R"([""@2])", -1, false},
      {R"(0, "width": 2)", R"([""@2])", -1, true, /*entries=*/3},
      {"1", R"(["[0].a"@2])", 1, false},
      {R"(1, "start": 0, "width": 1)", R"(["[0].a"])", 1, true},
      {R"(1, "start": 1, "width": 1)", R"(["[0].a"])", 1, true},
      {"2", R"(["[0].b"])", 2, false},
      {"4", R"(["[1].a"@2])", 4, false},
  };
  for (const auto& [selection, path, element, isPart, entries] : kCases) {
    const TestBuild build(fmt::format(R"("types": [{{"name": "Pair", "kind": "Bus",
        "elements": [{{"name": "a", "type": "double", "dims": [2]}}, {{"name": "b", "type": "int8"}}]}}],
      "blocks": [{{"name": "u", "type": "Inport", "outputs": [{{"type": "Pair", "dims": [{1}]}}]}},
        {{"name": "d", "type": "UnitDelay", "inputs": ["u"], "outputs": [{{"type": "Pair", "dims": [{1}]}}]}},
        {{"name": "k", "type": "Gain", "inputs": [{{"block": "d", "busElement": {0}}}]}},
        {{"name": "y", "type": "Outport", "inputs": ["k"]}}])",
                                      selection, entries),
                          Phase::Compiled);
    const VQCG::UnscopedSignal signal(&vqeGetActSrcs(build.block("k"), 0).front());
    EXPECT_EQ(signal.toBusSelElOffsetStr(), path) << selection << " of " << entries;
    EXPECT_EQ(signal.getBusSelElIdx(), element) << selection << " of " << entries;
    EXPECT_EQ(signal.hasArraySelection(), isPart) << selection << " of " << entries;
  }
}

// Inside the reusable function, k reads an element of the bus that the function returns through its first output
// argument, so it reads that element of the argument. `both` reads both entries of the array of buses that the third
// argument returns, from the bus of the first entry on.
constexpr std::string_view kBusesInOutputArguments = R"("types": [{"name": "Pair", "kind": "Bus",
      "elements": [{"name": "a", "type": "double", "dims": [2]}, {"name": "b", "type": "int8"}]}],
    "blocks": [{"name": "u", "type": "Inport", "outputs": [{"type": "Pair"}]},
      {"name": "v", "type": "Inport", "outputs": [{"type": "Pair", "dims": [2]}]},
      {"name": "f", "type": "SubSystem", "code": "reusable", "inputs": ["u", "v"],
       "outputs": [{"type": "Pair"}, {"dims": [2]}, {"type": "Pair", "dims": [2]}],
       "blocks": [{"name": "in", "type": "Inport", "outputs": [{"type": "Pair"}]},
        {"name": "in2", "type": "Inport", "outputs": [{"type": "Pair", "dims": [2]}]},
        {"name": "d", "type": "UnitDelay", "inputs": ["in"], "outputs": [{"type": "Pair"}]},
        {"name": "k", "type": "Gain", "inputs": [{"block": "d", "busElement": 1}], "outputs": [{"dims": [2]}]},
        {"name": "d2", "type": "UnitDelay", "inputs": ["in2"], "outputs": [{"type": "Pair", "dims": [2]}]},
        {"name": "both", "type": "SignalConversion", "inputs": [{"block": "d2", "busElement": 0, "width": 2}],
         "outputs": [{"type": "Pair", "dims": [2]}]},
        {"name": "end", "type": "Terminator", "inputs": ["both"]},
        {"name": "o", "type": "Outport", "inputs": ["d"]}, {"name": "o2", "type": "Outport", "inputs": ["k"]},
        {"name": "o3", "type": "Outport", "inputs": ["d2"]}]},
      {"name": "y", "type": "Outport", "inputs": [{"block": "f", "port": 0}]},
      {"name": "y2", "type": "Outport", "inputs": [{"block": "f", "port": 1}]},
      {"name": "y3", "type": "Outport", "inputs": [{"block": "f", "port": 2}]}])";

TEST(Signal, ReadsAnElementOfABusThatItsFunctionWritesToAnOutputArgumentThere) {
  const TestBuild build(kBusesInOutputArguments, Phase::VarGroupsMade);
  const VQCG::SourceSignal element(build.block("f/k"), 0);
  EXPECT_EQ(element.toSignalStr(), "[y0@2]");
  EXPECT_EQ(element.toOffsetStr(), "[0:1]");
  EXPECT_EQ(element.toBusSelElOffsetStr(), R"([".a"@2])");
  const std::string typeIndex = element.toBusSelElCGTypeIdStr();
  EXPECT_EQ(CG::toString(build.model()->getZVBTypeContext()->getCGTypeForIndex(
                std::stoi(typeIndex.substr(1, typeIndex.find('@') - 1)))),
            "real_T[2]");

  // A part that goes on past the bus of the first entry selects no element: it is the whole argument.
  const VQCG::SourceSignal both(build.block("f/both"), 0);
  EXPECT_EQ(both.toSignalStr(), "[y2@2]");
  EXPECT_EQ(both.toOffsetStr(), "[0:1]");
  EXPECT_EQ(both.toBusSelElOffsetStr(), R"([""@2])");
  EXPECT_EQ(both.toBusSelElCGTypeIdStr(), "[-1@2]");
  EXPECT_FALSE(both.isBusSelElOffsetPresent());
}

// Unless the index is lowered, the same part names the bus of the first entry, as the engine gives it.
TEST(Signal, ReadsTheFirstEntryOfAnArgumentWhereTheBusSelectionIndexIsTakenAsGiven) {
  const TestBuild build(std::string(R"("features": {"VQCGAdjustBusselectionIndex": 0}, )") +
                            std::string(kBusesInOutputArguments),
                        Phase::VarGroupsMade);
  const VQCG::SourceSignal both(build.block("f/both"), 0);
  EXPECT_EQ(both.toSignalStr(), "[y2@2]");
  EXPECT_EQ(both.toBusSelElOffsetStr(), R"(["[0]"@2])");
  EXPECT_TRUE(both.isBusSelElOffsetPresent());
  const std::string typeIndex = both.toBusSelElCGTypeIdStr();
  EXPECT_EQ(CG::toString(build.model()->getZVBTypeContext()->getCGTypeForIndex(
                std::stoi(typeIndex.substr(1, typeIndex.find('@') - 1)))),
            "Pair");
}

// A Ground block whose type the engine left unsettled is no variable: an argument that it feeds takes the type of the
// subsystem's port, and one Ground cannot stand for values of two types.
TEST(CanonicalInputs, FedByAGroundOfUnsettledTypeTakeTheirPortsTypeAndRefuseASecondType) {
  constexpr std::string_view kGround = R"("blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "zero", "type": "Ground", "outputs": [{"type": null}]},
    {"name": "sub", "type": "SubSystem", "code": "reusable", "inputs": ["u", {"block": "zero", "type": "int8"}],
     "blocks": [{"name": "a", "type": "Inport"}, {"name": "b", "type": "Inport"},
      {"name": "s", "type": "Sum", "inputs": ["a", "b"]}, {"name": "y", "type": "Outport", "inputs": ["s"]}]},
    {"name": "out", "type": "Outport", "inputs": ["sub"]}])";
  const TestBuild build(kGround, Phase::Compiled);
  EXPECT_EQ(build.block("zero")->getOutputPort(0)->getDataType(), VQ_NO_DTYPE_ID);
  const std::vector<VQCG::CanonicalInputSource> inputs =
      VQCG::getCanonicalInputs(build.block("sub"), /*useGlobalScope=*/false);
  ASSERT_EQ(inputs.size(), 2u);
  EXPECT_EQ(inputs[0].signal.getDataTypeId(), VQ_DOUBLE);
  EXPECT_EQ(inputs[1].signal.getDataTypeId(), VQ_INT8);

  // The Gain reads the Ground as a double.
  const Refusal refusal = refusalOf(withBlocks(kGround, R"({"name": "k", "type": "Gain", "inputs": ["zero"]},
    {"name": "out2", "type": "Outport", "inputs": ["k"]})"));
  EXPECT_EQ(refusal.id, "ZVB:codeGen:GrndBlkHasMixedTypeFromReusableSubSys");
  EXPECT_THAT(refusal.arguments, testing::ElementsAre(build.block("sub")->getFullPath(), "1"));

  // Only a Ground whose first reader is the atomic subsystem is refused: read first by the Gain, the same two types
  // build, and the argument still takes its port's type.
  const TestBuild gainFirst(R"("blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "zero", "type": "Ground", "outputs": [{"type": null}]},
    {"name": "k", "type": "Gain", "inputs": ["zero"]},
    {"name": "sub", "type": "SubSystem", "code": "reusable", "inputs": ["u", {"block": "zero", "type": "int8"}],
     "blocks": [{"name": "a", "type": "Inport"}, {"name": "b", "type": "Inport"},
      {"name": "s", "type": "Sum", "inputs": ["a", "b"]}, {"name": "y", "type": "Outport", "inputs": ["s"]}]},
    {"name": "out", "type": "Outport", "inputs": ["sub"]}, {"name": "out2", "type": "Outport", "inputs": ["k"]}])");
  const std::vector<VQCG::CanonicalInputSource> gainFirstInputs =
      VQCG::getCanonicalInputs(gainFirst.block("sub"), /*useGlobalScope=*/false);
  ASSERT_EQ(gainFirstInputs.size(), 2u);
  EXPECT_EQ(gainFirstInputs[1].signal.getDataTypeId(), VQ_INT8);

  // Where the subsystem's port leaves its type unsettled too, the argument takes the type of the input that the
  // Ground feeds inside.
  const TestBuild portOfNoType(R"("blocks": [
    {"name": "zero", "type": "Ground", "outputs": [{"type": null}]},
    {"name": "sub", "type": "SubSystem", "code": "reusable", "inputs": [{"block": "zero", "type": null}],
     "blocks": [{"name": "b", "type": "Inport"}, {"name": "k", "type": "Gain", "inputs": [{"block": "b", "type": "int16"}],
       "outputs": [{"type": "int16"}]}, {"name": "y", "type": "Outport", "inputs": ["k"]}]},
    {"name": "out", "type": "Outport", "inputs": ["sub"]}])",
                               Phase::Compiled);
  ASSERT_EQ(portOfNoType.block("sub")->getInputPort(0)->getDataType(), VQ_NO_DTYPE_ID);
  const std::vector<VQCG::CanonicalInputSource> insideInputs =
      VQCG::getCanonicalInputs(portOfNoType.block("sub"), /*useGlobalScope=*/false);
  ASSERT_EQ(insideInputs.size(), 1u);
  EXPECT_EQ(insideInputs[0].signal.getDataTypeId(), VQ_INT16);
}

// A Ground block of unsettled type that feeds only a part of an input leaves the input its own type, which its argument
// takes.
TEST(CanonicalInputs, FedInPartByAGroundOfUnsettledTypeTakeTheirPortsType) {
  const TestBuild build(R"("blocks": [
    {"name": "u", "type": "Inport", "outputs": [{"type": "int8"}]},
    {"name": "zero", "type": "Ground", "outputs": [{"type": null}]},
    {"name": "sub", "type": "SubSystem", "code": "reusable", "inputs": [{"sources": ["zero", "u"], "type": "int8"}],
     "blocks": [{"name": "a", "type": "Inport"}, {"name": "k", "type": "Gain", "inputs": ["a"]},
      {"name": "y", "type": "Outport", "inputs": ["k"]}]},
    {"name": "out", "type": "Outport", "inputs": ["sub"]}])",
                        Phase::Compiled);
  EXPECT_EQ(build.block("sub")->getInputPort(0)->getDataType(), VQ_INT8);
  const std::vector<VQCG::CanonicalInputSource> inputs =
      VQCG::getCanonicalInputs(build.block("sub"), /*useGlobalScope=*/false);
  ASSERT_FALSE(inputs.empty());
  for (const VQCG::CanonicalInputSource& input : inputs)
    EXPECT_EQ(input.signal.getDataTypeId(), VQ_INT8);
}

// With reduced bus inputs, the function takes the part of the bus that it reads: d reads the whole bus, or its element
// n, and k reads the element x of n inside that argument.
TEST(CanonicalInputs, SelectAnElementInsideTheBusElementThatTheyCarry) {
  const struct {
    std::string_view carried;
    std::string_view type;
    std::string_view path;
  } kCases[] = {
      {R"("i")", "B", R"([".n.x"])"},
      {R"({"block": "i", "busElement": 2})", "Inner", R"([".x"])"},
  };
  for (const auto& [carried, type, path] : kCases) {
    const TestBuild build(fmt::format(R"("types": [
        {{"name": "Inner", "kind": "Bus", "elements": [{{"name": "x", "type": "double"}}, {{"name": "y", "type": "double"}}]}},
        {{"name": "B", "kind": "Bus", "elements": [{{"name": "a", "type": "double"}}, {{"name": "n", "type": "Inner"}}]}}],
      "blocks": [{{"name": "u", "type": "Inport", "outputs": [{{"type": "B"}}]}},
        {{"name": "r", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "outputs": [{{}}, {{"type": "{1}"}}],
         "blocks": [{{"name": "i", "type": "Inport", "outputs": [{{"type": "B"}}]}},
          {{"name": "d", "type": "UnitDelay", "inputs": [{0}], "outputs": [{{"type": "{1}"}}]}},
          {{"name": "k", "type": "Gain", "inputs": [{{"block": "i", "busElement": 3}}]}},
          {{"name": "o", "type": "Outport", "inputs": ["k"]}}, {{"name": "o2", "type": "Outport", "inputs": ["d"]}}]}},
        {{"name": "y", "type": "Outport", "inputs": [{{"block": "r", "port": 0}}]}},
        {{"name": "y2", "type": "Outport", "inputs": [{{"block": "r", "port": 1}}]}}])",
                                      carried, type),
                          Phase::Compiled);
    ASSERT_EQ(build.subsystem("r")->GetSubsystemCompInfo()->getCanonicalIO()->getNumCanonicalInputs(), 1) << carried;
    const VQCG::SourceSignal element(build.block("r/k"), 0);
    EXPECT_EQ(element.toSignalStr(), "[u0]") << carried;
    EXPECT_EQ(element.toBusSelElOffsetStr(), path) << carried;
  }

  // The function takes the last two entries of an array of three buses, and k reads the element a of the second of
  // them: that of the third entry of u, which is the second of the argument.
  const TestBuild entries(R"("types": [{"name": "Pair", "kind": "Bus",
      "elements": [{"name": "a", "type": "double"}, {"name": "b", "type": "int8"}]}],
    "blocks": [{"name": "u", "type": "Inport", "outputs": [{"type": "Pair", "dims": [3]}]},
      {"name": "r", "type": "SubSystem", "code": "reusable", "inputs": [{"block": "u", "start": 1, "width": 2}],
       "outputs": [{}, {"type": "Pair", "dims": [2]}],
       "blocks": [{"name": "i", "type": "Inport", "outputs": [{"type": "Pair", "dims": [2]}]},
        {"name": "d", "type": "UnitDelay", "inputs": ["i"], "outputs": [{"type": "Pair", "dims": [2]}]},
        {"name": "k", "type": "Gain", "inputs": [{"block": "i", "busElement": 4}]},
        {"name": "o", "type": "Outport", "inputs": ["k"]}, {"name": "o2", "type": "Outport", "inputs": ["d"]}]},
      {"name": "y", "type": "Outport", "inputs": [{"block": "r", "port": 0}]},
      {"name": "y2", "type": "Outport", "inputs": [{"block": "r", "port": 1}]}])",
                          Phase::Compiled);
  EXPECT_EQ(vqeGetActSrcs(entries.block("r/k"), 0).front().getBusSelElIdx(), 7);
  ASSERT_EQ(entries.subsystem("r")->GetSubsystemCompInfo()->getCanonicalIO()->getNumCanonicalInputs(), 1);
  const VQCG::SourceSignal second(entries.block("r/k"), 0);
  EXPECT_EQ(second.toSignalStr(), "[u0]");
  EXPECT_EQ(second.toBusSelElOffsetStr(), R"(["[1].a"])");
}

// With reduced bus inputs, a canonical input names the block that the function reads it from: its source outside, or,
// for design ranges, the subsystem's Inport block where that one is not virtual.
TEST(CanonicalInputs, NameTheInportOfTheirPortForDesignRangesWhereItIsNotVirtual) {
  const struct {
    std::string_view features;
    std::string_view virtuality;
    std::string_view block;
  } kCases[] = {
      {R"("VQEReducedBusInputs": 1, "VQCGVirtualSelectionForDesignMinMax": 1)", "false", "sub/x"},
      {R"("VQEReducedBusInputs": 1, "VQCGVirtualSelectionForDesignMinMax": 1)", "true", "u"},
      {R"("VQEReducedBusInputs": 1)", "false", "u"},
  };
  for (const auto& [features, virtuality, block] : kCases) {
    const TestBuild build(fmt::format(R"("features": {{{}}}, "blocks": [{{"name": "u", "type": "Inport"}},
        {{"name": "sub", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [
          {{"name": "x", "type": "Inport", "virtual": {}}}, {{"name": "g", "type": "Gain", "inputs": ["x"]}},
          {{"name": "y", "type": "Outport", "inputs": ["g"]}}]}},
        {{"name": "out", "type": "Outport", "inputs": ["sub"]}}])",
                                      features, virtuality),
                          Phase::Compiled);
    const bdCompInfo* system = build.subsystem("sub")->GetSubsystemCompInfo();
    const VQCG::CanonicalInput input(system, 0, &system->getCanonicalIO()->inputs.at(0).source);
    EXPECT_EQ(input.getBlock(), build.block(block)) << features << virtuality;
    EXPECT_EQ(input.getPortIdx(), 0);
    EXPECT_EQ(input.toSignalStr(), "[u0]");
  }
}

} // namespace
} // namespace test
