#include "engine/connectivity/Connectivity.h"
#include "support/TestBuild.h"
#include "vqcg_impl/zvbcg/ZVBCGTest.h"

#include <fmt/format.h>

namespace test {
namespace {

TEST(BlockPortPredicates, ARecordStaysForSubsystemsOutportsConstantExpressionsAndTaggedBlocks) {
  const TestBuild build(R"("blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "plain", "type": "Gain", "inputs": ["u"]},
    {"name": "tagged", "type": "Gain", "inputs": ["u"], "tag": "please keepZVBRecord here"},
    {"name": "almost", "type": "Gain", "inputs": ["u"], "tag": "keepZVBRecor"},
    {"name": "k", "type": "Constant", "outputs": [{"constOutputExpression": true}]},
    {"name": "c", "type": "Constant"},
    {"name": "s", "type": "SubSystem", "code": "function", "inputs": ["u"], "blocks": [
      {"name": "i", "type": "Inport"}, {"name": "o", "type": "Outport", "inputs": ["i"]}]},
    {"name": "y", "type": "Outport", "inputs": ["plain"]}])",
                        Phase::Prepared);
  const std::vector<std::pair<std::string_view, bool>> cases = {
      {"plain", false}, {"tagged", true}, {"almost", false}, {"k", true}, {"c", false}, {"s", true}, {"y", true}};
  for (const auto& [name, keeps] : cases)
    EXPECT_EQ(ZVBCGTest::bKeepZVBBlockRecord(build.block(name)), keeps) << name;
  EXPECT_TRUE(ZVBCGTest::hasKeepZVBRecordTag(build.block("tagged")));
  EXPECT_FALSE(ZVBCGTest::hasKeepZVBRecordTag(build.block("plain")));
}

// k's output is a constant expression read by g; g's output reaches nobody.
std::string externModel(std::string_view settings) {
  return fmt::format(R"("settings": {{{}}}, "blocks": [
    {{"name": "k", "type": "Constant", "outputs": [{{"constOutputExpression": true}}]}},
    {{"name": "g", "type": "Gain", "inputs": ["k"]}},
    {{"name": "h", "type": "Gain", "inputs": ["k"]}},
    {{"name": "y", "type": "Outport", "inputs": ["h"]}}])",
                     settings);
}

TEST(BlockPortPredicates, AnOutputIsExternalByTranslationMarkOrAnUnreadOutputWhileBlocksAreKept) {
  using Ext = ExtOutPortType;
  {
    const TestBuild build(externModel(R"("translation": "DesignVerification")"), Phase::Prepared);
    EXPECT_EQ(ZVBCGTest::isOutPortExtern(build.block("k"), 0), Ext::Constant);
  }
  {
    const TestBuild build(externModel(R"("blockReduction": false)"), Phase::Prepared);
    const VQBlock* constant = build.block("k");
    EXPECT_EQ(ZVBCGTest::isOutPortExtern(constant, 0), Ext::Internal);
    // Nobody reads g, and unread outputs stay while blocks are not reduced.
    EXPECT_EQ(ZVBCGTest::isOutPortExtern(build.block("g"), 0), Ext::External);
    ZVBCGTest::setOutPortExtern(constant, 0, Ext::External);
    EXPECT_EQ(ZVBCGTest::isOutPortExtern(constant, 0), Ext::External);
  }
  {
    const TestBuild build(externModel(""), Phase::Prepared);
    EXPECT_EQ(ZVBCGTest::isOutPortExtern(build.block("g"), 0), Ext::Internal);
  }
}

/// An input shares its source's variable only where neither its reuse level nor its own mark forbids it; and a signal
/// conversion that other code reads is external though nobody in the model reads it.
TEST(BlockPortPredicates, AnInputSharesItsSourcesVariableUnlessItForbidsReuse) {
  TestBuild build(R"("blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "g", "type": "Gain", "inputs": ["u"]},
    {"name": "blocked", "type": "Gain", "inputs": [{"block": "u", "sourceReuseBlocked": true}]},
    {"name": "levelled", "type": "Gain", "inputs": [{"block": "u", "reuseLevel": 1}]},
    {"name": "read", "type": "SignalConversion", "inputs": ["u"], "externalConversion": true},
    {"name": "unread", "type": "SignalConversion", "inputs": ["u"]},
    {"name": "reduced", "type": "Gain", "inputs": ["u"]},
    {"name": "gone", "type": "Gain", "inputs": ["reduced"], "removed": true},
    {"name": "layout", "type": "Concatenate", "memoryLayout": true, "inputs": ["u", "u"], "outputs": [{"dims": [2]}]},
    {"name": "goneToo", "type": "Gain", "inputs": ["layout"], "removed": true, "outputs": [{"dims": [2]}]},
    {"name": "y1", "type": "Outport", "inputs": ["g"]}, {"name": "y2", "type": "Outport", "inputs": ["blocked"]},
    {"name": "y3", "type": "Outport", "inputs": ["levelled"]}])",
                  Phase::Prepared);
  VQBlock* source = build.block("u");
  source->setCompInNetList(true);
  source->setCompPGTBlockFuncCalledFromIR(false);
  const ZVBCGTest::SourceOutput shared = ZVBCGTest::bUseBlockOutputVar(build.block("g"), 0);
  EXPECT_EQ(shared.block, source);
  EXPECT_TRUE(shared.isShared);
  const ZVBCGTest::SourceOutput blocked = ZVBCGTest::bUseBlockOutputVar(build.block("blocked"), 0);
  EXPECT_EQ(blocked.block, source);
  EXPECT_FALSE(blocked.isShared);
  EXPECT_EQ(ZVBCGTest::bGetReusableBlockOutputVar(build.block("levelled"), 0).block, nullptr);

  EXPECT_EQ(ZVBCGTest::isOutPortExtern(build.block("read"), 0), ExtOutPortType::External);
  EXPECT_EQ(ZVBCGTest::isOutPortExtern(build.block("unread"), 0), ExtOutPortType::Internal);
  // A reader that the compile removed needs nothing; a memory-layout block read by none is external only while some
  // writer of it is outside the net list.
  EXPECT_EQ(ZVBCGTest::isOutPortExtern(build.block("reduced"), 0), ExtOutPortType::Internal);
  EXPECT_EQ(ZVBCGTest::isOutPortExtern(build.block("layout"), 0), ExtOutPortType::Internal);
  source->setCompInNetList(false);
  EXPECT_EQ(ZVBCGTest::isOutPortExtern(build.block("layout"), 0), ExtOutPortType::External);
}

/// A system whose output function the update calls puts the code of every block in it into the update, unless the
/// search stops at a system outside the net list; a value that crosses between output and update must be global.
TEST(BlockPortPredicates, CodeIsInTheUpdateBelowASystemCalledThereAndAValueCrossingToItIsGlobal) {
  TestBuild build(R"("blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "g", "type": "Gain", "inputs": ["u"]},
    {"name": "upd", "type": "SubSystem", "code": "function", "outputCalledInUpdate": true, "inputs": ["g"], "blocks": [
      {"name": "i", "type": "Inport"},
      {"name": "inner", "type": "SubSystem", "code": "function", "inputs": ["i"], "blocks": [
        {"name": "j", "type": "Inport"}, {"name": "n", "type": "Gain", "inputs": ["j"]},
        {"name": "o", "type": "Outport", "inputs": ["n"]}]},
      {"name": "o", "type": "Outport", "inputs": ["inner"]}]},
    {"name": "local", "type": "Gain", "inputs": [{"block": "g", "noGlobalSource": true}]},
    {"name": "plain", "type": "Gain", "inputs": ["g"]},
    {"name": "y", "type": "Outport", "inputs": ["upd"]}, {"name": "z", "type": "Outport", "inputs": ["local"]},
    {"name": "w", "type": "Outport", "inputs": ["plain"]}])",
                  Phase::Compiled);
  const VQBlock* inside = build.block("upd/inner/n");
  build.block("upd")->setCompInNetList(true);
  build.block("upd/inner")->setCompInNetList(true);
  EXPECT_TRUE(ZVBCGTest::blockCodeIsInUpdate(inside, /*throughIR=*/false));
  EXPECT_FALSE(ZVBCGTest::blockCodeIsInUpdate(build.block("plain"), /*throughIR=*/false));
  build.block("upd/inner")->setCompInNetList(false);
  EXPECT_FALSE(ZVBCGTest::blockCodeIsInUpdate(inside, /*throughIR=*/false));
  EXPECT_TRUE(ZVBCGTest::blockCodeIsInUpdate(inside, /*throughIR=*/true));

  // From the output function into the update, a value must outlive the output function; the other way it need not.
  build.block("upd/inner")->setCompInNetList(true);
  EXPECT_TRUE(ZVBCGTest::bNeedsToBeGlobal(inside, 0, /*producerInUpdate=*/false));
  EXPECT_FALSE(ZVBCGTest::bNeedsToBeGlobal(build.block("plain"), 0, /*producerInUpdate=*/true));
  // In the same function, an input marked so may read a local source.
  EXPECT_FALSE(ZVBCGTest::bNeedsToBeGlobal(build.block("local"), 0, /*producerInUpdate=*/false));
}

TEST(BlockPortPredicates, AVirtualInputIsNeverExternalAndAPieceOfASignalSharesNoVariable) {
  const TestBuild build(R"("blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "zero", "type": "Ground"},
    {"name": "mix", "type": "Mux", "virtual": true, "inputs": ["u", "zero"], "outputs": [{"dims": [2]}]},
    {"name": "d", "type": "Gain", "inputs": ["mix"], "outputs": [{"dims": [2]}]},
    {"name": "s", "type": "SubSystem", "inputs": ["u"], "blocks": [
      {"name": "i", "type": "Inport"}, {"name": "g", "type": "Gain", "inputs": ["i"]},
      {"name": "o", "type": "Outport", "inputs": ["g"]}]},
    {"name": "y", "type": "Outport", "inputs": ["d"]},
    {"name": "z", "type": "Outport", "inputs": ["s"]}])",
                        Phase::Prepared);
  const VQBlock* subsystem = build.block("s");
  ASSERT_TRUE(ZVBCGTest::isVirtualInputPort(subsystem, 0));
  ZVBCGTest::setInPortExtern(subsystem, 0, ExtInPortType::External);
  EXPECT_EQ(ZVBCGTest::getInPortExtern(subsystem, 0), ExtInPortType::Internal);

  // Two pieces feed d: no variable is shared, but the first piece's source is still told.
  const ZVBCGTest::SourceOutput source = ZVBCGTest::bGetReusableBlockOutputVar(build.block("d"), 0);
  EXPECT_FALSE(source.isShared);
  EXPECT_EQ(source.block, build.block("u"));
  EXPECT_EQ(source.port, 0);

  EXPECT_TRUE(ZVBCGTest::getSubsystemGeneratesCode(nullptr));
}

/// A test-pointed output lies in the global block I/O, one read nearby in a local variable, and a virtual subsystem's
/// output has no buffer at all. A source is never external.
TEST(BlockPortPredicates, OfBuffersAndExpressionsFollowTheCompiledModel) {
  TestBuild build(R"("blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "g", "type": "Gain", "inputs": ["u"], "outputs": [{"testPoint": true}]},
    {"name": "h", "type": "Gain", "inputs": ["g"]},
    {"name": "v", "type": "SubSystem", "inputs": ["h"], "blocks": [
      {"name": "i", "type": "Inport"}, {"name": "k", "type": "Gain", "inputs": ["i"]},
      {"name": "o", "type": "Outport", "inputs": ["k"]}]},
    {"name": "y", "type": "Outport", "inputs": ["v"]}])",
                  Phase::Compiled);
  const VQBlock* global = build.block("g");
  EXPECT_EQ(ZVBCGTest::getZVBBlockIOBufferIndex(global, 0), global->getCompOutputPortBufferIndex(0));
  EXPECT_GE(ZVBCGTest::getZVBBlockIOBufferIndex(global, 0), 0);
  EXPECT_TRUE(gcb_OutputIsGlobal(global, 0));
  EXPECT_TRUE(gcb_OutputIsGlobalAndMotifiable(global, 0));
  EXPECT_FALSE(gcb_OutputIsGlobal(build.block("h"), 0));
  EXPECT_FALSE(gcb_OutputIsGlobalAndMotifiable(build.block("h"), 0));

  VQBlock* subsystem = build.block("v");
  EXPECT_EQ(ZVBCGTest::getZVBBlockIOBufferIndex(subsystem, 0), -1);
  EXPECT_FALSE(gcb_OutputIsGlobal(subsystem, 0));

  // An inport asks its subsystem's input; a root inport has none to ask.
  EXPECT_FALSE(ZVBCGTest::getInputPortAcceptExpr(build.block("u"), 0));
  subsystem->getInputPort(0)->setAcceptsExpression(true);
  EXPECT_TRUE(ZVBCGTest::getInputPortAcceptExpr(build.block("v/i"), 0));
  EXPECT_FALSE(ZVBCGTest::getInputPortAcceptExpr(build.block("v/k"), 0));

  // The interface's view of the net list keeps a block whose code comes from its template function.
  VQBlock* gain = build.block("h");
  gain->setCompInNetList(true);
  gain->setCompPGTBlockFuncCalledFromIR(true);
  EXPECT_TRUE(gcb_InNetListAndIRInterface(gain));
  EXPECT_FALSE(gcb_InNetListAndIR(gain));

  const VqeActSrcs sources = vqeGetActSrcs(global, 0);
  ASSERT_FALSE(sources.empty());
  EXPECT_FALSE(ZVBCGTest::isSrcBlkExtern(global, &sources.front()));
}

/// A block's zero crossings count as signals only where the solver detects them; the events are counted in any case.
TEST(BlockPortPredicates, ZeroCrossingsAreSignalsWhereTheSolverLooksForThemOrWhereTheBlockCountsItsOwn) {
  constexpr std::string_view kBlocks = R"("blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "a", "type": "Abs", "inputs": ["u"], "zeroCrossings": [{"name": "lo"}, {"name": "hi"}]},
    {"name": "y", "type": "Outport", "inputs": ["a"]}])";
  for (const bool detects : {true, false}) {
    const TestBuild build(fmt::format(R"("settings": {{"zeroCrossingDetection": {}}}, {})", detects, kBlocks),
                          Phase::Compiled);
    EXPECT_EQ(ZVBCGTest::getNumberOfZcEvents(build.block("a")), 2);
    EXPECT_EQ(ZVBCGTest::getNumberOfContZcSignals(build.block("a")), detects ? 2 : 0);
    EXPECT_EQ(ZVBCGTest::getNumberOfZcEvents(build.block("u")), 0);
  }

  // An opaque block counts its own, and a subsystem that simulation compiles counts its system's non-sampled ones,
  // element by element, whether the solver looks for them or not.
  const TestBuild build(R"("settings": {"zeroCrossingDetection": false}, "tasking": {"variableStep": true},
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "o", "type": "Opaque", "inputs": ["u"], "opaqueZeroCrossings": 3, "opaqueZeroCrossingEvents": 1,
       "zeroCrossings": [{"name": "ignored"}]},
      {"name": "s", "type": "SubSystem", "code": "function", "simulatedThroughJIT": true, "inputs": ["u"], "blocks": [
        {"name": "i", "type": "Inport"},
        {"name": "a", "type": "Abs", "inputs": ["i"], "zeroCrossings": [{"name": "lo", "width": 2},
                                                                     {"name": "sampled", "isNonsampled": false}]},
        {"name": "o", "type": "Outport", "inputs": ["a"]}]},
      {"name": "v", "type": "SubSystem", "simulatedThroughJIT": true, "inputs": ["u"], "blocks": [
        {"name": "i", "type": "Inport"},
        {"name": "a", "type": "Abs", "inputs": ["i"], "zeroCrossings": [{"name": "lo"}]},
        {"name": "o", "type": "Outport", "inputs": ["a"]}]},
      {"name": "y", "type": "Outport", "inputs": ["o"]}, {"name": "z", "type": "Outport", "inputs": ["s"]},
      {"name": "w", "type": "Outport", "inputs": ["v"]}])",
                        Phase::Compiled);
  EXPECT_EQ(ZVBCGTest::getNumberOfContZcSignals(build.block("o")), 3);
  EXPECT_EQ(ZVBCGTest::getNumberOfZcEvents(build.block("o")), 1);
  EXPECT_EQ(ZVBCGTest::getNumberOfContZcSignals(build.block("s")), 2);
  // A virtual subsystem is compiled into the system around it and counts none of its own.
  EXPECT_EQ(ZVBCGTest::getNumberOfContZcSignals(build.block("v")), 0);
}

} // namespace
} // namespace test
