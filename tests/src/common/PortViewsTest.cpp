/*
 * Checks the views that tell where a block's output lies in the storage of the block that owns it,
 * as element numbers and as symbolic sizes. Each test compiles a small model and builds a
 * CompOutputPort or its canonical counterpart; the symbolic tests then build
 * CompOutputPortSymbolicDims on top of that view. Symbolic results are compared as ids, which
 * works because registering the same size again yields the same id. The last tests turn to
 * reusable functions, where the answer depends on the function from which an output is seen.
 */
#include "engine/blocks/vqPort.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/systems/CanonicalIO.h"
#include "engine/systems/bdCompInfo.h"
#include "support/TestBuild.h"
#include "symbolic/SymbolicDims.h"
#include "vqcg_impl/ports/VQCGPortUtils.h"

namespace test {
namespace {

// d's output lies at element 9 of the outer concatenation, after the nested one (a, b) and c.
constexpr std::string_view kNestedLayout = R"("settings": {"symbolicDimensions": true}, "blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "a", "type": "Gain", "inputs": ["u"], "outputs": [{"dims": [2]}]},
    {"name": "b", "type": "Gain", "inputs": ["u"], "outputs": [{"dims": [3]}]},
    {"name": "c", "type": "Gain", "inputs": ["u"], "outputs": [{"dims": [4]}]},
    {"name": "d", "type": "Gain", "inputs": ["u"]},
    {"name": "inner", "type": "Concatenate", "memoryLayout": true, "inputs": ["a", "b"], "outputs": [{"dims": [5]}]},
    {"name": "outer", "type": "Concatenate", "memoryLayout": true, "inputs": ["inner", "c", "d"],
     "outputs": [{"dims": [10]}]},
    {"name": "y", "type": "Outport", "inputs": ["outer"]}])";

// Compiles the nested layout and then puts symbols on its ports, so a test can still change a port
// before it builds a view. Neither d nor the output of the outer concatenation gets a symbolic
// size here.
class PortViews : public testing::Test {
protected:
  PortViews() : build_(kNestedLayout, Phase::Compiled), symbols_(*build_.model()->getSymbolicDimsTable()) {
    // The values match the compiled widths of a, b and c, so symbolic and numeric answers can be
    // compared: A + B + C is 2 + 3 + 4 = 9.
    symbols_.defineSymbol("A", 2);
    symbols_.defineSymbol("B", 3);
    symbols_.defineSymbol("C", 4);
    give("a", "A");
    give("b", "B");
    give("c", "C");
    // The output of the nested concatenation and the input it feeds both get the sum, 2 + 3 = 5,
    // which matches its dims of [5].
    build_.block("inner")->getOutputPort(0)->setSymbolicDimsId(idOf("A + B"));
    build_.block("outer")->getInputPort(0)->setSymbolicDimsId(idOf("A + B"));
  }

  // The result is dereferenced without a check, so the size must be one that the table accepts,
  // built from symbols that are already defined.
  int idOf(const std::string& size) { return *symbols_.registerSymbolicDims({size}); }

  /// The source's output, and the input that it feeds.
  void give(std::string_view source, const std::string& symbol) {
    const VQBlock* block = build_.block(source);
    block->getOutputPort(0)->setSymbolicDimsId(idOf(symbol));
    for (const VqeActDst& use : vqeGetActDsts(block, 0))
      use.getInputPort()->setSymbolicDimsId(idOf(symbol));
  }

  // Must stay declared before symbols_: members are initialized in declaration order, and symbols_
  // refers to a table that belongs to this build's model.
  TestBuild build_;
  VQTypeSys::SymbolicDimsTable& symbols_;
};

TEST_F(PortViews, AnOutputLaidOutInAConcatenationIsOwnedByIt) {
  const VQCG::CompOutputPort view(build_.block("d"), 0, build_.compiled()->getRootCompInfo());
  EXPECT_EQ(view.getOwnerBlock(), build_.block("outer"));
  EXPECT_EQ(view.getOwnerPortIndex(), 0);
  // Elements are counted from zero: 2 + 3 in the nested concatenation and 4 from c come first, so
  // d takes element 9, the last of 10.
  EXPECT_EQ(view.getStartEl(), 9);
  EXPECT_EQ(view.getRegionLen(), 1);
  // The whole of the owner's output.
  EXPECT_EQ(view.getSourceWidth(), 10);
  EXPECT_EQ(view.getBusSelElIdx(), -1);
  EXPECT_FALSE(view.isCanonicalOutput());
}

TEST_F(PortViews, TheStartCountsEachElementBeforeItOnceInSymbols) {
  // The fixture leaves d without a symbolic size, so it gets the constant size 1, equal to its
  // real width.
  build_.block("d")->getOutputPort(0)->setSymbolicDimsId(idOf("1"));
  const VQCG::CompOutputPort view(build_.block("d"), 0, build_.compiled()->getRootCompInfo());
  const VQCG::CompOutputPortSymbolicDims dims(build_.block("d"), 0, view);
  ASSERT_TRUE(dims.hasSymbolicDimensions());
  // The nested concatenation adds A + B a single time. Counting its sources a and b as well as its
  // own output would give 2A + 2B + C, or 14 instead of 9.
  EXPECT_EQ(dims.getStartIndex(), idOf("A + B + C"));
  // The end index is inclusive, start + width - 1. With a width of 1 it equals the start.
  EXPECT_EQ(dims.getEndIndex(), idOf("A + B + C"));

  const VQCG::CompOutputPort second(build_.block("b"), 0, build_.compiled()->getRootCompInfo());
  // The nested concatenation starts at element 0 of the outer one, so only a's two elements lie
  // before b.
  EXPECT_EQ(second.getStartEl(), 2);
  const VQCG::CompOutputPortSymbolicDims inside(build_.block("b"), 0, second);
  EXPECT_EQ(inside.getStartIndex(), idOf("A"));
  // With A = 2 and B = 3, b covers elements 2 to 4, and A + B - 1 is 4.
  EXPECT_EQ(inside.getEndIndex(), idOf("A + B - 1"));
  EXPECT_EQ(inside.getWidth(), idOf("B"));
}

// Has a suite name of its own because googletest does not allow TEST and TEST_F to share one
// suite.
TEST(PortViewsThroughAMux, TheStartCountsTheSourcesBeforeItInTheSameInput) {
  // d lies in the second input of the concatenation, after b, which a virtual Mux puts before it.
  TestBuild build(R"("settings": {"symbolicDimensions": true}, "blocks": [
      {"name": "a", "type": "Inport", "outputs": [{"dims": [2]}]},
      {"name": "b", "type": "Inport", "outputs": [{"dims": [3]}]},
      {"name": "u", "type": "Inport"},
      {"name": "d", "type": "Gain", "inputs": ["u"]},
      {"name": "mux", "type": "Mux", "virtual": true, "inputs": ["b", "d"], "outputs": [{"dims": [4]}]},
      {"name": "cat", "type": "Concatenate", "memoryLayout": true, "inputs": ["a", "mux"], "outputs": [{"dims": [6]}]},
      {"name": "y", "type": "Outport", "inputs": ["cat"]}])",
                  Phase::Compiled);
  VQTypeSys::SymbolicDimsTable& symbols = *build.model()->getSymbolicDimsTable();
  symbols.defineSymbol("A", 2);
  symbols.defineSymbol("B", 3);
  const auto idOf = [&](const std::string& size) { return *symbols.registerSymbolicDims({size}); };
  for (const auto& [source, symbol] : {std::pair("a", "A"), std::pair("b", "B"), std::pair("d", "1")}) {
    build.block(source)->getOutputPort(0)->setSymbolicDimsId(idOf(symbol));
    for (const VqeActDst& use : vqeGetActDsts(build.block(source), 0))
      use.getInputPort()->setSymbolicDimsId(idOf(symbol));
  }

  const VQCG::CompOutputPort view(build.block("d"), 0, build.compiled()->getRootCompInfo());
  ASSERT_EQ(view.getOwnerBlock(), build.block("cat"));
  // The first input brings a's 2 elements, and b brings 3 more within the second input, so d
  // starts at 5.
  EXPECT_EQ(view.getStartEl(), 5);
  const VQCG::CompOutputPortSymbolicDims dims(build.block("d"), 0, view);
  ASSERT_TRUE(dims.hasSymbolicDimensions());
  // The symbolic start has to look inside the second input. Stopping at the input's own start
  // would give only A, which is 2.
  EXPECT_EQ(dims.getStartIndex(), idOf("A + B"));
  EXPECT_EQ(dims.getWidth(), idOf("1"));
}

TEST(PortViewsThroughAMux, APartOfASourceCountsItsElementsAsTheyAre) {
  // d lies in the second input of the concatenation, after the last two of w's four elements.
  const TestBuild build(R"("settings": {"symbolicDimensions": true}, "dimensionSymbols": {"A": 2}, "blocks": [
      {"name": "a", "type": "Inport", "outputs": [{"dims": [2], "symbolicDims": ["A"]}]},
      {"name": "w", "type": "Inport", "outputs": [{"dims": [4]}]},
      {"name": "u", "type": "Inport"},
      {"name": "split", "type": "Demux", "virtual": true, "inputs": ["w"], "outputs": [{"dims": [2]}, {"dims": [2]}]},
      {"name": "d", "type": "Gain", "inputs": ["u"], "outputs": [{"dims": [1], "symbolicDims": ["1"]}]},
      {"name": "mux", "type": "Mux", "virtual": true, "inputs": [{"block": "split", "port": 1}, "d"],
       "outputs": [{"dims": [3]}]},
      {"name": "cat", "type": "Concatenate", "memoryLayout": true, "inputs": ["a", "mux"],
       "outputs": [{"dims": [5], "symbolicDims": ["A + 3"]}]},
      {"name": "y", "type": "Outport", "inputs": ["cat"]}])",
                        Phase::Compiled);
  const VQCG::CompOutputPort view(build.block("d"), 0, build.compiled()->getRootCompInfo());
  ASSERT_EQ(view.getOwnerBlock(), build.block("cat"));
  // Two elements of a and the two that the Demux passes on give 4. Counting the whole of w would
  // give 6.
  EXPECT_EQ(view.getStartEl(), 4);
  const VQCG::CompOutputPortSymbolicDims dims(build.block("d"), 0, view);
  ASSERT_TRUE(dims.hasSymbolicDimensions());
  VQTypeSys::SymbolicDimsTable& symbols = *build.model()->getSymbolicDimsTable();
  // Only part of w lies before d, so the number of elements taken from it, 2, enters the
  // expression as a plain constant after A.
  EXPECT_EQ(dims.getStartIndex(), *symbols.registerSymbolicDims({"A + 2"}));
  EXPECT_EQ(dims.getEndIndex(), *symbols.registerSymbolicDims({"A + 2"}));
}

TEST_F(PortViews, WithoutSymbolsInCodeThereAreNone) {
  // Replaces the first "true" in the text, which is the value of symbolicDimensions. The
  // memoryLayout flags come later and keep theirs; a "true" placed earlier in the layout would be
  // changed instead.
  const TestBuild plain(std::string(kNestedLayout).replace(kNestedLayout.find("true"), 4, "false"), Phase::Compiled);
  const VQCG::CompOutputPort view(plain.block("b"), 0, plain.compiled()->getRootCompInfo());
  const VQCG::CompOutputPortSymbolicDims dims(plain.block("b"), 0, view);
  EXPECT_FALSE(dims.hasSymbolicDimensions());
  for (const int id : {0, -1, -2})
    EXPECT_FALSE(dims.isSymbolicDimension(id));
  // The query judges the id by itself: 7 counts as symbolic even though this view has no symbolic
  // dimensions.
  EXPECT_TRUE(dims.isSymbolicDimension(7));
}

TEST(CanonicalOutputView, GivesTheArgumentVariableOfAReusedFunctionsOutputAndNoneElsewhere) {
  TestBuild build(R"("blocks": [{"name": "u", "type": "Inport"},
      {"name": "f", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [
        {"name": "in", "type": "Inport"}, {"name": "k", "type": "Gain", "inputs": ["in"]},
        {"name": "out", "type": "Outport", "inputs": ["k"]}]},
      {"name": "y", "type": "Outport", "inputs": ["f"]}])",
                  Phase::VarGroupsMade);
  // Seen from f, the output of k is what f passes out through its Outport, so the view reports a
  // canonical output and has an argument variable to give.
  const bdCompInfo* function = build.subsystem("f")->GetSubsystemCompInfo();
  const VQCG::CompOutputPort argument(build.block("f/k"), 0, function);
  ASSERT_TRUE(argument.isCanonicalOutput());
  ASSERT_NE(argument.getCanonicalOutputVar(), nullptr);
  // It must be the very variable that the function's own list holds, not one like it. The call to
  // at() throws if that list is empty.
  EXPECT_EQ(argument.getCanonicalOutputVar(), function->getCanonicalIO()->outputs.at(0).var);

  const VQCG::CompOutputPort plain(build.block("u"), 0, build.compiled()->getRootCompInfo());
  // The output of u is no canonical output of the root, so the request gives null and raises
  // exactly one assertion, which the next line collects.
  EXPECT_EQ(plain.getCanonicalOutputVar(), nullptr);
  EXPECT_THAT(build.expectAssertions(), testing::ElementsAre(testing::HasSubstr("isCanonicalOutput()")));
}

TEST(CanonicalOutputView, OfAFunctionInAFunctionThatDoesNotPassItOnIsItsOwnBlocksOutput) {
  // g's output feeds h, not an output of f: f lists no canonical output for it.
  const TestBuild build(R"("blocks": [{"name": "u", "type": "Inport"},
      {"name": "f", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [
        {"name": "in", "type": "Inport"},
        {"name": "g", "type": "SubSystem", "code": "reusable", "inputs": ["in"], "blocks": [
          {"name": "x", "type": "Inport"}, {"name": "k", "type": "Gain", "inputs": ["x"]},
          {"name": "o", "type": "Outport", "inputs": ["k"]}]},
        {"name": "h", "type": "Gain", "inputs": ["g"]}, {"name": "out", "type": "Outport", "inputs": ["h"]}]},
      {"name": "y", "type": "Outport", "inputs": ["f"]}])",
                        Phase::VarGroupsMade);
  // The scope flag must make no difference here: with either value the view falls back on k, the
  // block inside g that computes the output.
  for (const bool useGlobalScope : {false, true}) {
    const VQCG::CompCanonicalOutputPort output(build.subsystem("f/g"), 0, useGlobalScope);
    EXPECT_EQ(output.getBlock(), build.block("f/g/k")) << useGlobalScope;
    EXPECT_EQ(output.getOwnerBlock(), build.block("f/g/k")) << useGlobalScope;
    EXPECT_EQ(output.getOwnerPortIndex(), 0) << useGlobalScope;
    EXPECT_EQ(output.getRegionLen(), 1) << useGlobalScope;
  }
  // Seen from g, k computes g's output; seen from f, which has no such output, it is the plain output of k.
  const VQCG::CompOutputPort inside(build.block("f/g/k"), 0, build.subsystem("f/g")->GetSubsystemCompInfo());
  EXPECT_TRUE(inside.isCanonicalOutput());
  const VQCG::CompOutputPort outside(build.block("f/g/k"), 0, build.subsystem("f")->GetSubsystemCompInfo());
  EXPECT_FALSE(outside.isCanonicalOutput());
  // Without a canonical output to stand for it, k owns its own storage and starts at element 0 of
  // it.
  EXPECT_EQ(outside.getOwnerBlock(), build.block("f/g/k"));
  EXPECT_EQ(outside.getStartEl(), 0);
}

} // namespace
} // namespace test
