#include "engine/connectivity/Connectivity.h"

#include "engine/connectivity/Editing.h"
#include "support/LayoutModels.h"
#include "support/TestBuild.h"

#include <fmt/format.h>

namespace test {
namespace {

/// Such as "a:0[1+2] b:0[0+1]": block, port, start and length of each region.
std::string describeRegions(const auto& regions) {
  std::vector<std::string> texts;
  for (const VqePortRegion& region : regions)
    texts.push_back(fmt::format("{}:{}[{}+{}]", region.getBlock()->getName(), region.getPort(), region.getStartEl(),
                                region.getRegionLen()));
  return fmt::to_string(fmt::join(texts, " "));
}

constexpr const char* kNestedSignal = R"("blocks": [
  {"name": "a", "type": "Inport", "outputs": [{"dims": [3]}]},
  {"name": "b", "type": "Inport"},
  {"name": "mux", "type": "Mux", "virtual": true, "inputs": ["a", "b"], "outputs": [{"dims": [4]}]},
  {"name": "outer", "type": "SubSystem", "inputs": ["mux"], "blocks": [
    {"name": "in", "type": "Inport"},
    {"name": "inner", "type": "SubSystem", "code": "function", "inputs": [{"block": "in", "start": 1}], "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "gain", "type": "Gain", "inputs": ["u"], "outputs": [{"dims": [3]}]},
      {"name": "v", "type": "Outport", "inputs": ["gain"]}]},
    {"name": "out", "type": "Outport", "inputs": ["inner"]}]},
  {"name": "y", "type": "Outport", "inputs": ["outer"]}])";

TEST(Connectivity, TracesRegionsThroughVirtualBlocksAndStopsBoundedOnesAtFunctions) {
  const TestBuild build(kNestedSignal, Phase::Loaded);
  const VQBlock* gain = build.block("outer/inner/gain");

  EXPECT_EQ(describeRegions(vqeGetActSrcs(gain, 0)), "a:0[1+2] b:0[0+1]");
  EXPECT_EQ(describeRegions(vqeGetBoundedSrcs(gain, 0)), "u:0[0+3]");
  EXPECT_EQ(describeRegions(vqeGetActDsts(build.block("b"), 0)), "gain:0[2+1]");
  EXPECT_EQ(describeRegions(vqeGetBoundedDsts(build.block("a"), 0)), "inner:0[0+2]");
  EXPECT_EQ(describeRegions(vqeGetActDsts(gain, 0)), "y:0[0+3]");
  EXPECT_EQ(describeRegions(vqeGetBoundedSrcs(build.block("y"), 0)), "inner:0[0+3]");
}

TEST(Connectivity, TracesASignalWhoseSizeIsNotKnownWholeThroughSubsystemPorts) {
  const TestBuild build(R"("blocks": [{"name": "a", "type": "Inport", "outputs": [{"dims": [-1]}]},
    {"name": "sub", "type": "SubSystem", "inputs": ["a"], "outputs": [{"dims": [-1]}], "blocks": [
      {"name": "u", "type": "Inport"}, {"name": "gain", "type": "Gain", "inputs": ["u"], "outputs": [{"dims": [-1]}]},
      {"name": "v", "type": "Outport", "inputs": ["gain"]}]},
    {"name": "y", "type": "Outport", "inputs": ["sub"]}])",
                        Phase::Loaded);
  const VQBlock* gain = build.block("sub/gain");
  EXPECT_EQ(describeRegions(vqeGetActSrcs(gain, 0)), "a:0[0+-1]");
  EXPECT_EQ(describeRegions(vqeGetActDsts(build.block("a"), 0)), "gain:0[0+-1]");
  EXPECT_EQ(describeRegions(vqeGetActDsts(gain, 0)), "y:0[0+-1]");
}

// What is taken of a part whose start is not known, inside the subsystem and through a Mux, starts where nobody knows.
TEST(Connectivity, KeepsTheStartOfAPartNotKnownWhereverAPieceOfItGoes) {
  const TestBuild build(R"("blocks": [{"name": "a", "type": "Inport", "outputs": [{"dims": [4]}]},
    {"name": "b", "type": "Inport"},
    {"name": "sub", "type": "SubSystem", "inputs": [{"block": "a", "start": -1, "width": 2}], "blocks": [
      {"name": "u", "type": "Inport", "outputs": [{"dims": [2]}]},
      {"name": "gain", "type": "Gain", "inputs": [{"block": "u", "start": 1, "width": 1}]},
      {"name": "v", "type": "Outport", "inputs": ["gain"]}]},
    {"name": "mux", "type": "Mux", "virtual": true, "inputs": ["b", {"block": "a", "start": -1, "width": 3}],
     "outputs": [{"dims": [4]}]},
    {"name": "last", "type": "Gain", "inputs": [{"block": "mux", "start": 2, "width": 2}]},
    {"name": "direct", "type": "Gain", "inputs": [{"block": "a", "start": -1, "width": 2}], "outputs": [{"dims": [2]}]},
    {"name": "y", "type": "Outport", "inputs": ["sub"]}])",
                        Phase::Loaded);
  EXPECT_EQ(describeRegions(vqeGetActSrcs(build.block("sub/gain"), 0)), "a:0[-1+1]");
  EXPECT_EQ(describeRegions(vqeGetActSrcs(build.block("last"), 0)), "a:0[-1+2]");
  // Seen from the source, each reader takes all that its line carries.
  EXPECT_EQ(describeRegions(vqeGetActDsts(build.block("a"), 0)), "direct:0[0+2] gain:0[0+1] last:0[0+2]");
}

TEST(Connectivity, FollowsInsertedBlocks) {
  const TestBuild build(kNestedSignal, Phase::Loaded);
  VQBlock* inner = build.block("outer/inner");
  const VQBlock* gain = build.block("outer/inner/gain");
  const auto makeBuffer = [&] {
    return SyntObjectPool::createUniqueHiddenBlock(VQ_SIGNAL_CONVERSION_BLOCK, inner->getGraph(), "inner",
                                                   VQ_SYNT_BLK_REASON_HIDDEN_BUFFER, inner);
  };
  ASSERT_EQ(describeRegions(vqeGetActDsts(build.block("b"), 0)), "gain:0[2+1]");
  ASSERT_EQ(describeRegions(vqeGetActDsts(gain, 0)), "y:0[0+3]");

  VqeCompModelAPI::insertBlockAtIPort(makeBuffer(), inner, 0);
  VqeCompModelAPI::insertBlockAtOPort(makeBuffer(), inner, 0);

  EXPECT_EQ(describeRegions(vqeGetActDsts(build.block("b"), 0)), "inner1:0[2+1]");
  EXPECT_EQ(describeRegions(vqeGetActSrcs(gain, 0)), "inner1:0[0+3]");
  EXPECT_EQ(describeRegions(vqeGetActDsts(gain, 0)), "inner2:0[0+3]");
  EXPECT_EQ(describeRegions(vqeGetActSrcs(build.block("y"), 0)), "inner2:0[0+3]");
}

TEST(Connectivity, FindsTheMemoryOfAnOutputAnewWhenALineDownTheLayoutChainChanges) {
  const TestBuild build(R"("blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "a", "type": "Gain", "inputs": ["u"], "outputs": [{"dims": [2]}]},
    {"name": "b", "type": "Gain", "inputs": ["u"]},
    {"name": "c", "type": "Gain", "inputs": ["u"]},
    {"name": "first", "type": "Concatenate", "memoryLayout": true, "inputs": ["a", "b"], "outputs": [{"dims": [3]}]},
    {"name": "second", "type": "Concatenate", "memoryLayout": true, "inputs": ["first", "c"],
     "outputs": [{"dims": [4]}]},
    {"name": "y", "type": "Outport", "inputs": ["second"]}])",
                        Phase::Loaded);
  VQBlock* second = build.block("second");
  const auto memoryOf = [&](std::string_view name) {
    return describeRegions(std::vector{VqMemLayoutBlkMgr::getPortRegionThruMemLayoutBlks(build.block(name), 0)});
  };
  ASSERT_EQ(memoryOf("b"), "second:0[2+1]");
  ASSERT_EQ(memoryOf("c"), "second:0[3+1]");

  // A buffer before the second layout block leaves the lines at the first one as they were.
  VqeCompModelAPI::insertBlockAtIPort(SyntObjectPool::createUniqueHiddenBlock(VQ_SIGNAL_CONVERSION_BLOCK,
                                                                              second->getGraph(), "buffer",
                                                                              VQ_SYNT_BLK_REASON_HIDDEN_BUFFER, second),
                                      second, 0);

  EXPECT_EQ(memoryOf("b"), "first:0[2+1]");
  EXPECT_EQ(memoryOf("c"), "second:0[3+1]");
}

// No code writes a root input, so a layout block takes none in; a block's output beside it still lies in the layout.
TEST(Connectivity, ARootInputKeepsItsOwnMemoryBesideALayoutBlock) {
  const TestBuild build(R"("blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "g", "type": "Gain", "inputs": ["u"]},
    {"name": "cat", "type": "Concatenate", "memoryLayout": true, "inputs": ["u", "g"], "outputs": [{"dims": [2]}]},
    {"name": "y", "type": "Outport", "inputs": ["cat"]}])",
                        Phase::Loaded);
  const auto memoryOf = [&](std::string_view name) {
    return describeRegions(std::vector{VqMemLayoutBlkMgr::getPortRegionThruMemLayoutBlks(build.block(name), 0)});
  };
  EXPECT_EQ(memoryOf("u"), "u:0[0+1]");
  EXPECT_EQ(memoryOf("g"), "cat:0[1+1]");
}

// A function without arguments has no output argument to write its caller's memory through, nor has a callable one
// for its output ports, its only arguments being those of its argument blocks: a block inside either keeps its own
// output beside a layout block of the caller. A reusable function, or one with an interface of arguments, is handed
// that part of the caller's buffer; so is a callable one left to the code generator, which makes it reusable or
// inlines it.
TEST(Connectivity, AnOutputOfAFunctionLiesInItsCallersLayoutOnlyThroughAnArgument) {
  for (const auto& [code, memory] :
       {std::pair{R"("function")", "g:0[0+1]"}, std::pair{R"("reusable")", "cat:0[1+1]"},
        std::pair{R"("function", "optimizedInterface": true)", "cat:0[1+1]"},
        std::pair{R"("function", "callableFunction": true, "callableFunctionName": "f")", "g:0[0+1]"},
        std::pair{R"("reusable", "callableFunction": true, "callableFunctionName": "f")", "cat:0[1+1]"},
        std::pair{R"("auto", "callableFunction": true, "callableFunctionName": "f")", "cat:0[1+1]"}}) {
    SCOPED_TRACE(code);
    const TestBuild build(fmt::format(kFunctionInCallersLayoutBlocks, code), Phase::Loaded);
    EXPECT_EQ(describeRegions(std::vector{VqMemLayoutBlkMgr::getPortRegionThruMemLayoutBlks(build.block("f/g"), 0)}),
              memory);
    // The block beside it at the root still lies in the layout.
    EXPECT_EQ(describeRegions(std::vector{VqMemLayoutBlkMgr::getPortRegionThruMemLayoutBlks(build.block("h"), 0)}),
              "cat:0[0+1]");
  }
}

TEST(Connectivity, TracesAChainTooLongForRecursion) {
  constexpr int kLength = 20'000;
  std::string blocks = fmt::format(
      R"({{"name": "y", "type": "Outport", "inputs": ["b{}"]}}, {{"name": "b0", "type": "Inport"}})", kLength);
  for (int i = 1; i <= kLength; ++i)
    blocks += fmt::format(R"(, {{"name": "b{}", "type": "Mux", "virtual": true, "inputs": ["b{}"]}})", i, i - 1);
  const TestBuild build(fmt::format(R"({{"name": "m", "blocks": [{}]}})", blocks), Phase::Loaded);

  EXPECT_EQ(describeRegions(vqeGetActSrcs(build.block("y"), 0)), "b0:0[0+1]");
  EXPECT_EQ(describeRegions(vqeGetActDsts(build.block("b0"), 0)), "y:0[0+1]");
}

// The enable port block reads the signal of its subsystem's enable input also after the model's root has been wrapped
// into the function of a referenced model, and after a block has been put in front of that input.
TEST(Connectivity, AControlPortBlockReadsWhatItsSubsystemsControlInputReads) {
  const TestBuild build(R"("settings": {"modelReferenceTarget": "Code"}, "blocks": [
    {"name": "u", "type": "Inport"}, {"name": "e", "type": "Inport"},
    {"name": "c", "type": "SubSystem", "code": "function", "inputs": ["u", "e"], "blocks": [
      {"name": "x", "type": "Inport"},
      {"name": "enable", "type": "EnablePort", "outputs": [], "readsControlSignal": true},
      {"name": "o", "type": "Outport", "inputs": ["x"]}]},
    {"name": "y", "type": "Outport", "inputs": ["c"]}])",
                        Phase::Loaded);
  VQBlock* enabled = build.block("c");
  const VQBlock* enable = build.block("c/enable");
  // Inside the function, the signal comes from the function's second input.
  EXPECT_EQ(describeRegions(vqeGetBoundedSrcs(enabled, 1)), "In2:0[0+1]");
  EXPECT_EQ(describeRegions(vqeGetBoundedSrcs(enable, 0)), "In2:0[0+1]");
  EXPECT_EQ(describeRegions(vqeGetActDsts(build.block("e"), 0)), "c:1[0+1] enable:0[0+1]");

  VQBlock* copy = SyntObjectPool::createUniqueHiddenBlock(VQ_SIGNAL_CONVERSION_BLOCK, enabled->getGraph(), "copy",
                                                          VQ_SYNT_BLK_REASON_HIDDEN_BUFFER, enabled);
  VqeCompModelAPI::insertBlockAtIPort(copy, enabled, 1);
  EXPECT_EQ(describeRegions(vqeGetActSrcs(enabled, 1)), "copy:0[0+1]");
  EXPECT_EQ(describeRegions(vqeGetActSrcs(enable, 0)), "copy:0[0+1]");
}

} // namespace
} // namespace test
