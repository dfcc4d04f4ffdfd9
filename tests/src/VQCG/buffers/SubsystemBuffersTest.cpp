/*
 * Compiles small JSON models and checks where signal conversion blocks, the buffers, end up at the
 * boundaries of subsystems, and with which refusal a model that cannot have them is turned down. A
 * test takes a fresh model from buffered(), changes it through blockOf or enclose, and dumps it to
 * text; edits must come before the dump, because the build sees that text alone. Placement tests
 * stop at Phase::Compiled and walk back from an input with sourceOf, and two of them go on to
 * Phase::Finished to count the buffers among the block records. Refusal tests hand the text to
 * refusalOf and compare the identifier and the block paths that come with it.
 */
#include "engine/blocks/BlockKinds.h"
#include "engine/connectivity/Connectivity.h"
#include "support/TestBuild.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace test {
namespace {

/// A reusable subsystem r whose two inputs read one signal and whose output is a test point, and a function f that
/// matches its graphical interface and reads one element of a wider signal.
nlohmann::json buffered() {
  // Order matters here as well as names: the blocks are u, r, w, split, f, out, out2, rest, at
  // indices 0 to 7. Tests insert new blocks at index 4 to place them right before f, and erase
  // index 6 to take away out2, the reader of f. A block added in the middle of this list would
  // silently change what those cases test.
  return nlohmann::json::parse(R"({"name": "m", "settings": {"embeddedTarget": true}, "blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "r", "type": "SubSystem", "code": "reusable", "inputs": ["u", "u"], "outputs": [{"testPoint": true}],
     "blocks": [
       {"name": "a", "type": "Inport"}, {"name": "b", "type": "Inport"},
       {"name": "s", "type": "Sum", "inputs": ["a", "b"]},
       {"name": "y", "type": "Outport", "inputs": ["s"]}]},
    {"name": "w", "type": "Inport", "outputs": [{"dims": [2]}]},
    {"name": "split", "type": "Demux", "virtual": true, "inputs": ["w"], "outputs": [{"dims": [1]}, {"dims": [1]}]},
    {"name": "f", "type": "SubSystem", "code": "function", "matchGraphicalInterface": true,
     "inputs": [{"block": "split", "port": 1}],
     "blocks": [
       {"name": "x", "type": "Inport"},
       {"name": "g", "type": "Gain", "inputs": ["x"]},
       {"name": "z", "type": "Outport", "inputs": ["g"]}]},
    {"name": "out", "type": "Outport", "inputs": ["r"]},
    {"name": "out2", "type": "Outport", "inputs": ["f"]},
    {"name": "rest", "type": "Terminator", "inputs": [{"block": "split", "port": 0}]}]})");
}

// Searches one level of blocks, so a block inside a subsystem takes a nested call on that
// subsystem's own "blocks". The result refers into the array: a later insert or push_back on the
// same array may move its elements and leave the reference dangling, so look the block up again
// after growing the list.
nlohmann::json& blockOf(nlohmann::json& blocks, std::string_view name) {
  for (nlohmann::json& block : blocks)
    if (block["name"] == name)
      return block;
  // A misspelt name ends the test with an exception that carries the name, instead of letting an
  // edit go nowhere and the test run on an unchanged model.
  throw std::out_of_range(std::string(name));
}

/// The block that feeds the input, short of entering a subsystem, when one block does.
const VQBlock* sourceOf(const VQBlock* block, int port) {
  // The bounded lookup stops at a subsystem's own output port. That is why a reader of r is
  // expected to report r itself, not the sum inside it.
  const VqeActSrcs sources = vqeGetBoundedSrcs(block, port);
  // Both no source and several sources give null, so an input put together from two signals gives
  // null until a buffer stands in front of it and becomes its one source. Callers check for null
  // before they use the block, or rely on the model to give exactly one source.
  return sources.size() == 1 ? sources.front().getBlock() : nullptr;
}

// Covers three reasons for a buffer in one model: two inputs of r that share a signal, a test
// point on r's output, and an input of f that is one element of a wider signal. The build is not
// const because it is taken on to a later phase further down.
TEST(SubsystemBuffers, StandBetweenASubsystemAndTheSignalsThatCannotBeItsArguments) {
  TestBuild build(buffered().dump(), Phase::Compiled);
  const SubsystemBlock* reused = build.subsystem("r");

  // The first input takes a copy; then the signal feeds the second input alone, and that needs none.
  const VQBlock* atInput = sourceOf(reused, 0);
  // ASSERT rather than EXPECT, since the following lines dereference the block and must not run on
  // null.
  ASSERT_NE(atInput, nullptr);
  EXPECT_EQ(atInput->getBlockType(), VQ_SIGNAL_CONVERSION_BLOCK);
  // This copy has to survive later optimization, unlike the one behind the output, which is marked
  // WhenUnneeded. The two values tell the kinds of buffer apart in the checks of the other tests
  // too.
  EXPECT_EQ(atInput->getBufferRemoval(), BufferRemoval::Never);
  EXPECT_EQ(sourceOf(atInput, 0), build.block("u"));
  EXPECT_EQ(sourceOf(reused, 1), build.block("u"));

  // Behind the output: the test point moves to the copy.
  const VQBlock* atOutput = sourceOf(build.block("out"), 0);
  ASSERT_NE(atOutput, nullptr);
  EXPECT_EQ(atOutput->getBlockType(), VQ_SIGNAL_CONVERSION_BLOCK);
  EXPECT_EQ(atOutput->getBufferRemoval(), BufferRemoval::WhenUnneeded);
  // Together with the lookup from out, this pins the whole chain: r feeds the copy, and the copy
  // feeds out. A buffer inserted elsewhere on the path would break one of the two links.
  EXPECT_EQ(sourceOf(atOutput, 0), reused);
  EXPECT_TRUE(atOutput->getOutputPort(0)->isTestPoint());
  EXPECT_FALSE(reused->getOutputPort(0)->isTestPoint());

  // A function that keeps its interface cannot take a part of a signal as its argument.
  const VQBlock* atFunction = sourceOf(build.subsystem("f"), 0);
  // f reads port 1 of the virtual split, the second of the two elements of w. The source expected
  // here is the copy, not split or w.
  ASSERT_NE(atFunction, nullptr);
  EXPECT_EQ(atFunction->getBlockType(), VQ_SIGNAL_CONVERSION_BLOCK);

  // The records are read after the build has run through Phase::Finished, so the counts below also
  // show which buffers are still listed once the later phases are done.
  build.runThrough(Phase::Finished);
  const std::vector<const Record*> hidden = build.records().descendants("Block");
  const auto named = [&](std::string_view name) {
    // Compares the whole path, so a buffer that sat in another system or carried another port
    // number would not be counted.
    return std::ranges::count_if(hidden, [&](const Record* block) { return (*block)["Name"] == name; });
  };
  // Port numbers in these names start at 1 while sourceOf counts from 0: input 0 of r is Inport1
  // and input 1 is Inport2. The zero count for Inport2 matches the direct link from u to the
  // second input checked above.
  EXPECT_EQ(named("<Root>/TmpBufferAtrInport1"), 1);
  EXPECT_EQ(named("<Root>/TmpBufferAtrInport2"), 0);
  EXPECT_EQ(named("<Root>/TmpBufferAtrOutport1"), 1);
  EXPECT_EQ(named("<Root>/TmpBufferAtfInport1"), 1);
}

// A buffer has to take over the variant condition of the subsystem it serves, on the input side
// and on the output side alike. Otherwise a copy would remain in code from which the subsystem
// itself is left out, or the reverse.
TEST(SubsystemBuffers, ExistWhereTheSubsystemThatTheyServeExists) {
  nlohmann::json model = buffered();
  // The doubled braces make an object with one member, {"condition": "MODE == 1"}. A single pair
  // would make an array of two strings.
  blockOf(model["blocks"], "r")["variant"] = {{"condition", "MODE == 1"}};
  const TestBuild build(model.dump(), Phase::Compiled);
  // No null check is needed to catch an absent buffer: the lookup would then give u, which was
  // given no condition, and the comparison would fail.
  EXPECT_EQ(sourceOf(build.subsystem("r"), 0)->getVariant().condition, "MODE == 1");
  EXPECT_EQ(sourceOf(build.block("out"), 0)->getVariant().condition, "MODE == 1");
  // f was given no condition, so its buffer must have none either. This keeps the condition of r
  // from spreading to the buffers of its neighbours.
  EXPECT_EQ(sourceOf(build.subsystem("f"), 0)->getVariant().condition, "");
}

// A signal put together from pieces reaches the subsystem through its copy, which lies in one piece.
TEST(SubsystemBuffers, HandAnInputPutTogetherFromPiecesOnInOnePiece) {
  // The input of r lists two sources, a and b, for a single port. Inside, u is declared with two
  // elements, one for each piece.
  const TestBuild build(R"("blocks": [
    {"name": "a", "type": "Inport"}, {"name": "b", "type": "Inport"},
    {"name": "r", "type": "SubSystem", "code": "reusable", "inputs": [{"sources": ["a", "b"]}], "blocks": [
      {"name": "u", "type": "Inport", "outputs": [{"dims": [2]}]},
      {"name": "g", "type": "Gain", "inputs": ["u"], "outputs": [{"dims": [2]}]},
      {"name": "y", "type": "Outport", "inputs": ["g"]}]},
    {"name": "out", "type": "Outport", "inputs": ["r"]}])",
                        Phase::Compiled);
  const SubsystemBlock* reused = build.subsystem("r");
  const VQBlock* buffer = sourceOf(reused, 0);
  ASSERT_NE(buffer, nullptr);
  ASSERT_EQ(buffer->getBlockType(), VQ_SIGNAL_CONVERSION_BLOCK);
  // The pieces meet at the buffer's input, which is the place where the signal may still be
  // composite. From its output onwards the two elements must lie together.
  EXPECT_TRUE(buffer->getInputPort(0)->getDims().isComposite);
  // Checks both ends of the link from the buffer to r. If the buffer's output were in one piece
  // while r's input still carried the composite mark, r would go on treating its argument as
  // scattered.
  for (const vqPort* port : {buffer->getOutputPort(0), reused->getInputPort(0)}) {
    EXPECT_EQ(port->getDims().dims, DimsInfo::vector(2).dims);
    EXPECT_FALSE(port->getDims().isComposite);
  }

  // An input whose one source is also a piece of another input shares it, and takes a copy too.
  const TestBuild shared(R"("blocks": [
    {"name": "a", "type": "Inport"}, {"name": "b", "type": "Inport"},
    {"name": "r", "type": "SubSystem", "code": "reusable", "inputs": ["a", {"sources": ["a", "b"]}], "blocks": [
      {"name": "u", "type": "Inport"}, {"name": "v", "type": "Inport", "outputs": [{"dims": [2]}]},
      {"name": "g", "type": "Gain", "inputs": ["u"]}, {"name": "h", "type": "Gain", "inputs": ["v"],
       "outputs": [{"dims": [2]}]},
      {"name": "y", "type": "Outport", "inputs": ["g"]}, {"name": "z", "type": "Outport", "inputs": ["h"]}]},
    {"name": "out", "type": "Outport", "inputs": [{"block": "r", "port": 0}]},
    {"name": "out2", "type": "Outport", "inputs": [{"block": "r", "port": 1}]}])",
                         Phase::Compiled);
  // Input 0 reads a, and input 1 reads a and b, so the two overlap on a. Unlike in the buffered()
  // model, where the second input may read u directly, both inputs need a copy here: the first
  // because it shares a, the second because it is made of pieces.
  for (int port = 0; port < 2; ++port) {
    const VQBlock* copy = sourceOf(shared.subsystem("r"), port);
    ASSERT_NE(copy, nullptr) << port;
    EXPECT_EQ(copy->getBlockType(), VQ_SIGNAL_CONVERSION_BLOCK) << port;
  }
}

/// Makes the sum behind r's output also feed a virtual conversion whose signal object has `initialValue`.
std::function<void(nlohmann::json&)> readByVirtualBlock(std::string_view initialValue) {
  // The capture copies the text into a string of its own, because the returned function is stored
  // in a table and called later, when the view's source need no longer exist.
  return [initialValue = std::string(initialValue)](nlohmann::json& model) {
    // The argument is spliced in right after the class member, so a text that is not empty must
    // begin with a comma. With `, "initialValue": 4` the object becomes {"class": "Vequor.Signal",
    // "initialValue": 4}; with no text it holds the class alone.
    blockOf(model["blocks"], "r")["blocks"] = nlohmann::json::parse(R"([{"name": "a", "type": "Inport"},
      {"name": "b", "type": "Inport"}, {"name": "s", "type": "Sum", "inputs": ["a", "b"]},
      {"name": "v", "type": "DataTypeConversion", "virtual": true, "inputs": ["s"],
       "outputs": [{"type": "single", "signalObject": {"class": "Vequor.Signal")" +
                                                                    initialValue + R"(}}]},
      {"name": "t", "type": "Terminator", "inputs": ["v"]}, {"name": "y", "type": "Outport", "inputs": ["s"]}])");
  };
}

// Runs one model per case and looks at what stands directly in front of out. A reusable output
// gets a copy where that changes nothing for its readers; the cases show readers and signals for
// which it would.
TEST(SubsystemBuffers, BehindAReusableOutputOnlyWhereACopyKeepsItsMeaning) {
  // Gives the removal setting of the buffer behind r, or nullopt when out reads something other
  // than a buffer. The source is used without a null check, so a change must leave out with
  // exactly one source.
  const auto behindR = [](const std::function<void(nlohmann::json&)>& change) {
    nlohmann::json model = buffered();
    change(model);
    const TestBuild build(model.dump(), Phase::Compiled);
    const VQBlock* source = sourceOf(build.block("out"), 0);
    return source->getBlockType() == VQ_SIGNAL_CONVERSION_BLOCK ? std::optional(source->getBufferRemoval())
                                                                : std::nullopt;
  };
  // The expected value has three outcomes: no buffer, a buffer that must stay, and one that may go
  // later. Comparing optionals checks presence and kind in one step.
  const struct {
    std::string name;
    std::function<void(nlohmann::json&)> change;
    std::optional<BufferRemoval> buffer;
  } cases[] = {
      {"always buffered", [](nlohmann::json& model) { model["features"]["AlwaysBufferReusableSubsysOutputs"] = 1; },
       BufferRemoval::Never},
      {"grounded",
       [](nlohmann::json& model) {
         // The sum still reads both inputs and ends in a terminator, so the inputs of r stay in
         // use. What changes is the output, which now comes from a ground block and gets no copy
         // although its port is a test point.
         blockOf(model["blocks"], "r")["blocks"] = nlohmann::json::parse(R"([{"name": "a", "type": "Inport"},
           {"name": "b", "type": "Inport"}, {"name": "s", "type": "Sum", "inputs": ["a", "b"]},
           {"name": "t", "type": "Terminator", "inputs": ["s"]}, {"name": "gnd", "type": "Ground"},
           {"name": "y", "type": "Outport", "inputs": ["gnd"]}])");
       },
       std::nullopt},
      // A copy would come between the signal and the memory that a signal object gives its initial value.
      {"read by a virtual block whose signal starts from its object", readByVirtualBlock(R"(, "initialValue": 4)"),
       std::nullopt},
      {"read by a virtual block whose signal has no initial value", readByVirtualBlock(""),
       BufferRemoval::WhenUnneeded},
      {"read at two rates",
       [](nlohmann::json& model) {
         // Rates are referred to by their index in this list, so "rate": 1 below means the one
         // with period 2. With slow and out3 added, r's output is read at period 1 by out and at
         // period 2 by slow.
         model["rates"] = nlohmann::json::parse(R"([{"period": 1}, {"period": 2}])");
         model["blocks"].push_back(nlohmann::json::parse(R"({"name": "slow", "type": "Gain", "rate": 1,
           "inputs": ["r"]})"));
         model["blocks"].push_back(nlohmann::json::parse(R"({"name": "out3", "type": "Outport", "rate": 1,
           "inputs": ["slow"]})"));
       },
       std::nullopt},
      // A rate transition that reads it at an asynchronous rate shares its memory.
      {"read by a rate transition at an asynchronous rate",
       [](nlohmann::json& model) {
         model["rates"] = nlohmann::json::parse(R"([{"period": 1}, {"kind": "Async", "priority": 1}])");
         // The "rates" member gives one entry per port, here index 1, the asynchronous rate, for
         // the input and the output. The transition therefore reads r's output directly at that
         // rate while out reads it at the periodic one.
         model["blocks"].push_back(nlohmann::json::parse(R"({"name": "rt", "type": "RateTransition",
           "inputs": ["r"], "rates": {"inputs": [1], "outputs": [1]}})"));
         model["blocks"].push_back(nlohmann::json::parse(R"({"name": "t3", "type": "Terminator", "rate": 1,
           "inputs": ["rt"]})"));
       },
       std::nullopt},
  };
  // A failed case reports its name and the loop goes on, so one run shows every case that went
  // wrong.
  for (const auto& [name, change, buffer] : cases)
    EXPECT_EQ(behindR(change), buffer) << name;

  // A constant output that the Outport of the enclosing subsystem passes on at the constant rate needs no copy.
  const auto enclosed = [](std::string_view rate) {
    // The text passes through fmt::format, which is why each literal brace is doubled and the two
    // single pairs take the rate. The same rate goes to r and to the Outport o around it, since
    // the two have to agree for the output to pass on without a copy.
    return TestBuild(fmt::format(R"("blocks": [{{"name": "w", "type": "SubSystem", "code": "auto", "blocks": [
      {{"name": "r", "type": "SubSystem", "code": "reusable", "rate": {}, "blocks": [
        {{"name": "c", "type": "Constant"}}, {{"name": "y", "type": "Outport", "inputs": ["c"]}}]}},
      {{"name": "o", "type": "Outport", "inputs": ["r"], "rate": {}}}]}},
      {{"name": "out", "type": "Outport", "inputs": ["w"]}}])",
                                 rate, rate),
                     Phase::Compiled);
  };
  // The argument is pasted in as raw JSON. The inner quotes are part of it and give the string
  // "constant", whereas the 0 used below gives a number, the index of a rate.
  const TestBuild constant = enclosed(R"("constant")");
  EXPECT_EQ(sourceOf(constant.block("w/o"), 0), constant.block("w/r"));
  const TestBuild periodic = enclosed("0");
  // Same model, other rate: with a periodic rate something must stand between r and o. The pair
  // shows that the rate decides, not the constant block inside r.
  EXPECT_NE(sourceOf(periodic.block("w/o"), 0), periodic.block("w/r"));
}

// Here the buffer stands inside the subsystem, in front of its Outport q, rather than outside at
// the boundary. The subsystem a is of the "auto" kind, so the copy does not depend on r or f,
// which stay in the model unchanged.
TEST(SubsystemBuffers, StandInFrontOfAnOutportThatTakesAnElementOfABus) {
  nlohmann::json model = buffered();
  model["types"] = nlohmann::json::parse(R"([{"name": "Wheel", "kind": "Bus", "elements": [
    {"name": "speed", "type": "double"}, {"name": "gear", "type": "double"}]}])");
  model["blocks"].push_back(
      nlohmann::json::parse(R"({"name": "bus", "type": "Inport", "outputs": [{"type": "Wheel"}]})"));
  // busElement counts from 0, so q takes element 1 of Wheel, which is gear. The element is part of
  // the bus signal that p delivers, not a signal of its own.
  model["blocks"].push_back(nlohmann::json::parse(R"({"name": "a", "type": "SubSystem", "code": "auto",
    "inputs": ["bus"], "blocks": [{"name": "p", "type": "Inport", "outputs": [{"type": "Wheel"}]},
    {"name": "q", "type": "Outport", "inputs": [{"block": "p", "busElement": 1}]}]})"));
  model["blocks"].push_back(nlohmann::json::parse(R"({"name": "out3", "type": "Outport", "inputs": ["a"]})"));
  TestBuild build(model.dump(), Phase::Compiled);

  // Blocks inside a subsystem are named by path, so "a/q" is the Outport q within a. The lookup
  // starts at q's input and should meet the buffer before it reaches p.
  const VQBlock* buffer = sourceOf(build.block("a/q"), 0);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->getBlockType(), VQ_SIGNAL_CONVERSION_BLOCK);
  EXPECT_EQ(buffer->getBufferRemoval(), BufferRemoval::Never);
  EXPECT_EQ(sourceOf(buffer, 0), build.block("a/p"));
  build.runThrough(Phase::Finished);
  // Matches the end of the name, which leaves the part before the slash, the system that holds the
  // buffer, out of the check. The buffer is named after the block it precedes, q, and its input
  // port 1.
  EXPECT_EQ(std::ranges::count_if(build.records().descendants("Block"),
                                  [](const Record* block) {
                                    return std::string_view((*block)["Name"]).ends_with("/TmpBufferAtqInport1");
                                  }),
            1);
}

/// Whether a block is a buffer that the compile inserted.
bool isBuffer(const VQBlock* block) {
  // The null test must come first, because sourceOf gives null for an input with no source or
  // several. Such an input then simply counts as having no buffer, and the expectation fails
  // instead of the program.
  return block && block->getBlockType() == VQ_SIGNAL_CONVERSION_BLOCK;
}

// Builds two models that differ in one setting of the Outport y inside r. The input is buffered in
// the first model; the output gains its buffer in the second, once y has an initial value.
TEST(SubsystemBuffers, StandAtTheInputOfAFunctionCallSubsystemThatNoCallFeeds) {
  nlohmann::json model = buffered();
  blockOf(model["blocks"], "r")["subsystemType"] = "FunctionCall";
  const TestBuild build(model.dump(), Phase::Compiled);
  EXPECT_TRUE(isBuffer(sourceOf(build.subsystem("r"), 0)));
  // Its output keeps the value of the last call, so a copy behind it needs the Outport's initial value, and no
  // function-call subsystem downstream.
  EXPECT_FALSE(isBuffer(sourceOf(build.block("out"), 0)));
  // Two nested lookups, since y lives in the block list of r and not at the top. The model is
  // changed further rather than rebuilt, so r is still a function-call subsystem in the second
  // build.
  blockOf(blockOf(model["blocks"], "r")["blocks"], "y")["hasInitialOutput"] = true;
  const TestBuild initialized(model.dump(), Phase::Compiled);
  EXPECT_TRUE(isBuffer(sourceOf(initialized.block("out"), 0)));
}

// The gains g and h are joined by a virtual mux, so the Outport z would read two separate signals.
// The buffer gathers them into one two-element signal that f can hand out as a single output.
TEST(SubsystemBuffers, StandInFrontOfAnOutputThatSeveralSignalsMakeUp) {
  nlohmann::json model = buffered();
  nlohmann::json& function = blockOf(model["blocks"], "f");
  // The declared output of f has to grow to two elements along with its contents, one for g and
  // one for h.
  function["outputs"] = nlohmann::json::parse(R"([{"dims": [2]}])");
  function["blocks"] = nlohmann::json::parse(R"([{"name": "x", "type": "Inport"},
    {"name": "g", "type": "Gain", "inputs": ["x"]}, {"name": "h", "type": "Gain", "inputs": ["x"]},
    {"name": "both", "type": "Mux", "virtual": true, "inputs": ["g", "h"], "outputs": [{"dims": [2]}]},
    {"name": "z", "type": "Outport", "inputs": ["both"]}])");
  const TestBuild build(model.dump(), Phase::Compiled);
  // Without the buffer, z would have two sources, sourceOf would give null, and the check would
  // fail cleanly.
  EXPECT_TRUE(isBuffer(sourceOf(build.block("f/z"), 0)));
}

// Counterpart of the refusal tests: a function that does not have to keep its interface, or an
// input that cannot take a buffer for another reason, compiles without the buffer and without a
// refusal. Each block starts from a fresh buffered() model, so the changes do not add up.
TEST(SubsystemBuffers, OfAFunctionThatNeedNotKeepItsInterfaceAreLeftOutSilently) {
  nlohmann::json model = buffered();
  nlohmann::json& function = blockOf(model["blocks"], "f");
  function["matchGraphicalInterface"] = false;
  function["optimizedInterface"] = true;
  // A Merge block behind the input would refuse a buffer; here no buffer is asked for.
  function["blocks"] = nlohmann::json::parse(R"([
    {"name": "x", "type": "Inport"}, {"name": "c", "type": "Constant"},
    {"name": "join", "type": "Merge", "memoryLayout": true, "inputs": ["x", "c"]},
    {"name": "z", "type": "Outport", "inputs": ["join"]}])");
  const TestBuild build(model.dump(), Phase::Compiled);
  // Uses the full source lookup, which sees through the virtual split to w. A buffer in front of f
  // would be a block of its own and would be found in place of w.
  EXPECT_EQ(vqeGetActSrcs(build.subsystem("f"), 0).front().getBlock(), build.block("w"));

  // An input read at an initialize event goes without its buffer, though its function keeps its interface.
  nlohmann::json atEvent = buffered();
  atEvent["rates"] = nlohmann::json::parse(R"([{"period": 1}, {"kind": "PowerUpEvent", "event": "init"}])");
  // Rate index 1 is the initialize event in the list above. f still matches its graphical
  // interface here, so it is the rate of x that lets the input go without a buffer.
  blockOf(blockOf(atEvent["blocks"], "f")["blocks"], "x")["rate"] = 1;
  EXPECT_EQ(refusalOf(atEvent.dump(), Phase::Compiled).id, "");
  const TestBuild initialized(atEvent.dump(), Phase::Compiled);
  EXPECT_EQ(vqeGetActSrcs(initialized.subsystem("f"), 0).front().getBlock(), initialized.block("w"));

  // A reusable function goes without the buffer that its input needs where the input could not take one.
  nlohmann::json reused = buffered();
  reused["rates"] = nlohmann::json::parse(R"([{"period": 1}, {"period": 2}])");
  // A list of two indices puts the Inport a at both periods. Its input would otherwise take the
  // copy, as in the first test; now r's first input must read u directly.
  blockOf(blockOf(reused["blocks"], "r")["blocks"], "a")["rate"] = {0, 1};
  const TestBuild multiRate(reused.dump(), Phase::Compiled);
  EXPECT_EQ(sourceOf(multiRate.subsystem("r"), 0), multiRate.block("u"));

  // So does one of two rates whose input is read by nothing.
  nlohmann::json unread = buffered();
  unread["rates"] = nlohmann::json::parse(R"([{"period": 1}, {"period": 2}])");
  // Block a has no reader, and slow adds the second rate to r.
  blockOf(unread["blocks"], "r")["blocks"] = nlohmann::json::parse(R"([{"name": "a", "type": "Inport"},
    {"name": "b", "type": "Inport"}, {"name": "s", "type": "Gain", "inputs": ["b"]},
    {"name": "slow", "type": "Gain", "rate": 1, "inputs": ["b"]}, {"name": "t", "type": "Terminator", "inputs": ["slow"]},
    {"name": "y", "type": "Outport", "inputs": ["s"]}])");
  const TestBuild unreadInput(unread.dump(), Phase::Compiled);
  EXPECT_EQ(sourceOf(unreadInput.subsystem("r"), 0), unreadInput.block("u"));
  // The copy moves to the other input. In the plain model the first input takes it and the second
  // reads u directly; here the first goes without, so both still read u and the second needs the
  // copy.
  EXPECT_TRUE(isBuffer(sourceOf(unreadInput.subsystem("r"), 1)));

  // So does an input whose Inport block is never in the code.
  nlohmann::json absent = buffered();
  // The condition sits on the Inport a inside r, not on r, so r itself stays in the model while
  // its first input has no block that could ever read it.
  blockOf(blockOf(absent["blocks"], "r")["blocks"], "a")["variant"] = {{"condition", "false"}};
  const TestBuild absentInport(absent.dump(), Phase::Compiled);
  EXPECT_EQ(sourceOf(absentInport.subsystem("r"), 0), absentInport.block("u"));

  // The functions at the top of a model that exports them take their inputs as they are.
  nlohmann::json exporting = buffered();
  // This setting concerns the whole model. r still has two inputs that share u, which in the plain
  // model would call for a copy at the first one.
  exporting["settings"]["exportFunctions"] = true;
  const TestBuild exported(exporting.dump(), Phase::Compiled);
  EXPECT_EQ(sourceOf(exported.subsystem("r"), 0), exported.block("u"));
}

/// Puts f into a subsystem of its own, with the given facts and blocks, between the signal and the outport.
void enclose(nlohmann::json& model, std::string_view facts, std::string_view maskType = "") {
  // The reference stays valid to the end of the function, because the top-level block list is not
  // resized in between; the new subsystem takes the place of f in that list. Its position matters
  // to nobody else here, but its name changes, so later lookups must use the outer name.
  nlohmann::json& function = blockOf(model["blocks"], "f");
  if (!maskType.empty())
    function["maskType"] = maskType;
  nlohmann::json outer = nlohmann::json::parse(R"({"type": "SubSystem", "code": "auto", "blocks": []})");
  // Merges the given facts over the defaults, so they supply the name and may replace the empty
  // block list with further blocks, as the variant case does.
  outer.update(nlohmann::json::parse(facts));
  // Moves the connection outwards in one step: the outer subsystem takes over f's input from
  // split, and f now reads the new Inport i. This must happen before f is copied into the block
  // list below, or the copy would still refer to split, which is not a block inside the outer
  // subsystem.
  outer["inputs"] = std::exchange(function["inputs"], nlohmann::json::array({"i"}));
  nlohmann::json blocks =
      nlohmann::json::array({nlohmann::json::parse(R"({"name": "i", "type": "Inport"})"), function});
  // Blocks that came with the facts go after i and f and before o. They are kept here because the
  // list in outer is overwritten right afterwards.
  for (nlohmann::json& block : outer["blocks"])
    blocks.push_back(block);
  blocks.push_back(nlohmann::json::parse(R"({"name": "o", "type": "Outport", "inputs": ["f"]})"));
  outer["blocks"] = blocks;
  // out2 used to read f at the top level, where f can no longer be found by name, so it has to
  // read the outer subsystem instead.
  blockOf(model["blocks"], "out2")["inputs"] = nlohmann::json::array({outer["name"]});
  // Done last: f has already been copied into the new block list, and this assignment overwrites
  // the place it came from.
  function = outer;
}

// f keeps its graphical interface in these cases, so a buffer that it needs but cannot have, or an
// input or output that does not fit, must stop the compile. The arguments of a refusal name the
// function first, then in most cases the port block at fault.
TEST(SubsystemBuffers, RefuseWhatAFunctionThatKeepsItsInterfaceCannotHave) {
  // Applies a change to a fresh model and returns its text at once, so the table holds finished
  // models and no case can affect another.
  const auto variant = [](const std::function<void(nlohmann::json&)>& change) {
    nlohmann::json model = buffered();
    change(model);
    return model.dump();
  };
  // Replaces the whole contents of f but not its declared inputs and outputs, so the new blocks
  // need an Inport for each input. The returned function keeps a view of the text; that works
  // because callers pass string literals, which live as long as the program.
  const auto insideF = [](std::string_view blocks) {
    return [blocks](nlohmann::json& model) { blockOf(model["blocks"], "f")["blocks"] = nlohmann::json::parse(blocks); };
  };
  // Two inputs that read one signal, so that the first needs a buffer.
  const std::string_view twoInputs = R"([{"name": "x", "type": "Inport"}, {"name": "x2", "type": "Inport"},
    {"name": "g", "type": "Gain", "inputs": ["x"]}, {"name": "t", "type": "Terminator", "inputs": ["x2"]},
    {"name": "z", "type": "Outport", "inputs": ["g"]}])";
  const struct {
    std::string name;
    std::string model;
    std::string refusal;
    std::vector<std::string> arguments;
  } cases[] = {
      {"input read by a Merge block",
       variant(insideF(R"([{"name": "x", "type": "Inport"}, {"name": "c", "type": "Constant"},
         {"name": "join", "type": "Merge", "memoryLayout": true, "inputs": ["x", "c"]},
         {"name": "z", "type": "Outport", "inputs": ["join"]}])")),
       "Vequor:nonreusesubsystemfpc:InputSigFeededToMergeBlock",
       {"m/f", "m/f/x"}},
      {"line break in a name",
       variant(insideF(R"([{"name": "x\nfirst", "type": "Inport"}, {"name": "c", "type": "Constant"},
         {"name": "join", "type": "Merge", "memoryLayout": true, "inputs": ["x\nfirst", "c"]},
         {"name": "z", "type": "Outport", "inputs": ["join"]}])")),
       "Vequor:nonreusesubsystemfpc:InputSigFeededToMergeBlock",
       {"m/f", "m/f/x first"}},
      {"virtual bus, not buffered",
       variant([](nlohmann::json& model) {
         // Index 1 is the output of split that f reads. With the feature turned off the refusal
         // comes from the insertion of the buffer; the later case with the same bus and the
         // feature left alone gets a different identifier.
         blockOf(model["blocks"], "split")["outputs"][1]["virtualBus"] = true;
         model["features"]["InsertBufferForBusAtReusableBoundary"] = 0;
       }),
       "Vequor:nonreusesubsystemfpc:VirtualBusDuringBufferInsertion",
       {"m/f", "m/f/x"}},
      {"input whose complexity is not settled",
       variant([&](nlohmann::json& model) {
         // Goes in at index 4, directly before f, so that the block list still shows sources ahead
         // of their readers.
         model["blocks"].insert(model["blocks"].begin() + 4,
                                nlohmann::json::parse(R"({"name": "gnd", "type": "Ground"})"));
         // Both inputs read the same ground signal, which makes the first one need a buffer, and a
         // null complexity leaves open whether the signal is complex.
         blockOf(model["blocks"], "f")["inputs"] =
             nlohmann::json::parse(R"([{"block": "gnd", "complex": null}, {"block": "gnd", "complex": null}])");
         // Gives f a second Inport to match the two inputs set just above. Changing one without
         // the other would leave the number of ports and of Inports at odds.
         insideF(twoInputs)(model);
       }),
       "Vequor:nonreusesubsystemfpc:VirtualBusDuringBufferInsertion",
       {"m/f", "m/f/x"}},
      {"virtual bus, buffered",
       variant([](nlohmann::json& model) { blockOf(model["blocks"], "split")["outputs"][1]["virtualBus"] = true; }),
       "Vequor:nonreusesubsystemfpc:VirtualBusSignalNotSupported",
       {"m/f", "m/f/x"}},
      {"input read by nothing in a system of two rates",
       variant([&](nlohmann::json& model) {
         model["rates"] = nlohmann::json::parse(R"([{"period": 1}, {"period": 2}])");
         // The second rate is used outside f, by the terminator rest, while f itself runs at one.
         // The next case puts the second rate inside f; both must end in the same refusal.
         blockOf(model["blocks"], "rest")["rate"] = 1;
         insideF(R"([{"name": "x", "type": "Inport"}, {"name": "c", "type": "Constant"},
           {"name": "z", "type": "Outport", "inputs": ["c"]}])")(model);
       }),
       "Vequor:nonreusesubsystemfpc:DisconnectedSignalNotSupported",
       {"m/f", "m/f/x"}},
      {"input read by nothing in a function of two rates",
       variant([&](nlohmann::json& model) {
         model["rates"] = nlohmann::json::parse(R"([{"period": 1}, {"period": 2}])");
         insideF(R"([{"name": "x", "type": "Inport"}, {"name": "c", "type": "Constant"},
           {"name": "slow", "type": "Gain", "rate": 1, "inputs": ["c"]}, {"name": "t", "type": "Terminator",
           "inputs": ["slow"]}, {"name": "z", "type": "Outport", "inputs": ["c"]}])")(model);
       }),
       "Vequor:nonreusesubsystemfpc:DisconnectedSignalNotSupported",
       {"m/f", "m/f/x"}},
      {"input read by nothing",
       variant(insideF(R"([{"name": "x", "type": "Inport"}, {"name": "c", "type": "Constant"},
         {"name": "z", "type": "Outport", "inputs": ["c"]}])")),
       "Vequor:nonreusesubsystemfpc:DisconnectedSignalNotSupported",
       {"m/f", "m/f/x"}},
      {"output read by nothing",
       variant([](nlohmann::json& model) { model["blocks"].erase(6); }),
       "Vequor:nonreusesubsystemfpc:DisconnectedSignalNotSupported",
       {"m/f", "m/f/z"}},
      {"input of a function-call subsystem fed by one",
       variant([&](nlohmann::json& model) {
         // A function-call subsystem h is placed before f and feeds both of its inputs. Since f
         // becomes a function-call subsystem too, the buffer for the shared signal would have to
         // stand between two of them.
         model["blocks"].insert(model["blocks"].begin() + 4, nlohmann::json::parse(R"({"name": "h", "type": "SubSystem",
           "code": "function", "subsystemType": "FunctionCall", "blocks": [{"name": "c", "type": "Constant"},
           {"name": "o", "type": "Outport", "inputs": ["c"]}]})"));
         nlohmann::json& function = blockOf(model["blocks"], "f");
         function["subsystemType"] = "FunctionCall";
         function["inputs"] = {"h", "h"};
         insideF(twoInputs)(model);
       }),
       "Vequor:nonreusesubsystemfpc:AlgebraicLoopInBufInsertion",
       {"m/f", "m/f/x"}},
      {"input fed by an asynchronous rate transition",
       variant([&](nlohmann::json& model) {
         model["rates"] = nlohmann::json::parse(R"([{"period": 1}, {"kind": "Async"}])");
         // The transition reads the same element of w that f read before and delivers it at rate
         // 1, the asynchronous one. Feeding it to both inputs of f is what calls for the buffer.
         model["blocks"].insert(model["blocks"].begin() + 4, nlohmann::json::parse(R"({"name": "rt",
           "type": "RateTransition", "inputs": [{"block": "split", "port": 1}], "rates": {"outputs": [1]}})"));
         blockOf(model["blocks"], "f")["inputs"] = {"rt", "rt"};
         insideF(twoInputs)(model);
       }),
       "Vequor:nonreusesubsystemfpc:AsyncRateTransSig",
       {"m/f", "m/f/x"}},
      {"input at several rates",
       variant([&](nlohmann::json& model) {
         model["rates"] = nlohmann::json::parse(R"([{"period": 1}, {"period": 2}])");
         // One Inport at both rates. The reusable r with the same kind of input goes without its
         // buffer silently, but f keeps its interface and is refused.
         insideF(R"([{"name": "x", "type": "Inport", "rate": [0, 1]}, {"name": "g", "type": "Gain", "inputs": ["x"]},
           {"name": "z", "type": "Outport", "inputs": ["g"]}])")(model);
       }),
       "Vequor:nonreusesubsystemfpc:MultiRateInput",
       {"m/f", "m/f/x"}},
      {"chart in a chart",
       variant([](nlohmann::json& model) { enclose(model, R"({"name": "ch", "maskType": "Lumetra"})", "Lumetra"); }),
       "Vequor:nonreusesubsystemfpc:NestedLumetraChartFPC",
       {"m/ch/f"}},
      {"choice beside a default one",
       variant([](nlohmann::json& model) {
         // The raw string needs the delimiter json because the condition "(default)" contains a
         // closing parenthesis followed by a quote, which would end a plain R"( literal there. The
         // extra choice d ends up beside f in vs, and the refusal names f, not d.
         enclose(model, R"json({"name": "vs", "variantSubsystem": true, "blocks": [{"name": "d", "type": "SubSystem",
           "code": "auto", "variant": {"condition": "(default)"}, "blocks": [{"name": "x", "type": "Inport"},
           {"name": "z", "type": "Outport", "inputs": ["x"]}]}]})json");
       }),
       "Vequor:nonreusesubsystemfpc:VariantChoiceWithDefaultCondition",
       {"m/vs/f"}},
      // Outputs that are also read inside need a buffer of their own.
      {"output made of function calls",
       variant(insideF(R"([{"name": "x", "type": "Inport"}, {"name": "t0", "type": "Terminator", "inputs": ["x"]},
         {"name": "gen", "type": "FunctionCallGenerator", "outputs": [{"type": "fcn_call"}]},
         {"name": "t", "type": "Terminator", "inputs": ["gen"]}, {"name": "z", "type": "Outport", "inputs": ["gen"]}])")),
       "Vequor:nonreusesubsystemfpc:PortHasFunctionCall",
       {"m/f", "m/f/z"}},
      {"output of function calls that needs no buffer",
       variant(insideF(R"([{"name": "x", "type": "Inport"}, {"name": "t0", "type": "Terminator", "inputs": ["x"]},
         {"name": "gen", "type": "FunctionCallGenerator", "outputs": [{"type": "fcn_call"}]},
         {"name": "z", "type": "Outport", "inputs": ["gen"]}])")),
       "Vequor:nonreusesubsystemfpc:PortHasFunctionCall",
       {"m/f", "m/f/z"}},
      // An output that is also read inside needs a buffer, which a virtual bus or messages cannot pass through.
      {"virtual bus at an output that needs a buffer",
       variant(insideF(R"([{"name": "x", "type": "Inport"},
         {"name": "g", "type": "Gain", "inputs": ["x"], "outputs": [{"virtualBus": true}]},
         {"name": "t", "type": "Terminator", "inputs": ["g"]}, {"name": "z", "type": "Outport", "inputs": ["g"]}])")),
       "Vequor:nonreusesubsystemfpc:VirtualBusDuringBufferInsertion",
       {"m/f", "m/f/z"}},
      {"messages at an output that needs a buffer",
       variant(insideF(R"([{"name": "x", "type": "Inport"},
         {"name": "g", "type": "Gain", "inputs": ["x"], "outputs": [{"message": true}]},
         {"name": "t", "type": "Terminator", "inputs": ["g"]}, {"name": "z", "type": "Outport", "inputs": ["g"]}])")),
       "Vequor:nonreusesubsystemfpc:MessageModeOnPort",
       {"m/f", "m/f/z"}},
      {"conditional output without consistent initialization",
       variant([&](nlohmann::json& model) {
         // Three conditions meet here: f is enabled conditionally, initialization is not
         // consistent, and the added terminator reads g inside f as well, so the output needs a
         // buffer.
         model["settings"]["consistentOutportInitialization"] = false;
         blockOf(model["blocks"], "f")["subsystemType"] = "Enabled";
         blockOf(model["blocks"], "f")["blocks"].push_back(
             nlohmann::json::parse(R"({"name": "t", "type": "Terminator", "inputs": ["g"]})"));
       }),
       "Vequor:nonreusesubsystemfpc:EnsureVirtualPortEnabled",
       {"m/f", "m/f/z"}},
  };
  // The models are already complete text, so this loop does nothing but compile and compare. Both
  // checks are EXPECTs, which lets the remaining cases run after a mismatch.
  for (const auto& [name, model, refusal, arguments] : cases) {
    const Refusal found = refusalOf(model, Phase::Compiled);
    EXPECT_EQ(found.id, refusal) << name;
    EXPECT_EQ(found.arguments, arguments) << name;
  }
}

// Covers refusals that come from the function or its signals as such, such as its rate, a message
// signal or a change to reusable code, where the test above mostly looks at buffers. The case
// table and the loop have the same form in both.
TEST(SubsystemBuffers, RefuseAPrototypeThatAFunctionCannotKeep) {
  const auto variant = [](const std::function<void(nlohmann::json&)>& change) {
    nlohmann::json model = buffered();
    change(model);
    return model.dump();
  };
  // Merges members into f, replacing those with the same name and keeping the others. Giving a new
  // "code", for example, leaves the interface setting, the input and the blocks as they were.
  const auto onF = [](std::string_view facts) {
    return [facts](nlohmann::json& model) { blockOf(model["blocks"], "f").update(nlohmann::json::parse(facts)); };
  };
  const auto insideF = [](std::string_view blocks) {
    return [blocks](nlohmann::json& model) { blockOf(model["blocks"], "f")["blocks"] = nlohmann::json::parse(blocks); };
  };
  // f's output is a gain's whose output has `facts`.
  const auto gainOutput = [](std::string_view facts) {
    // The text is joined from pieces, so the returned function has to own it as a string. A view,
    // as insideF keeps, would point to a temporary that is gone before the function is called.
    return
        [blocks = R"([{"name": "x", "type": "Inport"}, {"name": "g", "type": "Gain", "inputs": ["x"], "outputs": [)" +
                  std::string(facts) + R"(]}, {"name": "z", "type": "Outport", "inputs": ["g"]}])"](
            nlohmann::json& model) { blockOf(model["blocks"], "f")["blocks"] = nlohmann::json::parse(blocks); };
  };
  // f reads the whole of a signal of its own.
  const auto fedBy = [](std::string_view port) {
    return [port](nlohmann::json& model) {
      // The given text describes the output port of the new Inport v, such as {"message": true}. v
      // goes to the front of the list, which shifts the index of every other block by one, so f is
      // looked up by name afterwards.
      nlohmann::json inport = nlohmann::json::parse(R"({"name": "v", "type": "Inport"})");
      inport["outputs"] = nlohmann::json::array({nlohmann::json::parse(port)});
      model["blocks"].insert(model["blocks"].begin(), inport);
      blockOf(model["blocks"], "f")["inputs"] = {"v"};
    };
  };
  const struct {
    std::string name;
    std::string model;
    std::string refusal;
    std::vector<std::string> arguments;
  } cases[] = {
      {"separate update",
       variant([&](nlohmann::json& model) {
         // The unit delay has a state to update besides computing its output. With this setting
         // off, output and update are not combined into one function, which f would need in order
         // to keep its single prototype.
         model["settings"]["combineOutputUpdate"] = false;
         insideF(R"([{"name": "x", "type": "Inport"},
         {"name": "d", "type": "UnitDelay", "inputs": ["x"], "dworks": [{"name": "DSTATE", "state": true}]},
         {"name": "z", "type": "Outport", "inputs": ["d"]}])")(model);
       }),
       "Vequor:nonreusesubsystemfpc:OutputUpdateNotCombined",
       {"m/f"}},
      {"constant rate",
       variant(onF(R"({"rate": "constant"})")),
       "Vequor:nonreusesubsystemfpc:SubsysWithConstSampleTime",
       {"m/f"}},
      {"two tasks",
       variant([](nlohmann::json& model) {
         // Two rates alone are not what is refused here: multitasking is turned on as well, and h
         // inside f runs at index 1, the rate with period 2, while g feeds it from the faster one.
         model["rates"] = nlohmann::json::parse(R"([{"period": 1}, {"period": 2}])");
         model["tasking"]["multiTasking"] = true;
         blockOf(model["blocks"], "f")["blocks"] = nlohmann::json::parse(R"([{"name": "x", "type": "Inport"},
           {"name": "g", "type": "Gain", "inputs": ["x"]}, {"name": "h", "type": "Gain", "rate": 1, "inputs": ["g"]},
           {"name": "z", "type": "Outport", "inputs": ["h"]}])");
       }),
       "Vequor:nonreusesubsystemfpc:MultiTaskSystem",
       {"m/f"}},
      {"constant input",
       variant(insideF(R"([{"name": "x", "type": "Inport", "rate": "constant"},
         {"name": "g", "type": "Gain", "inputs": ["x"]}, {"name": "z", "type": "Outport", "inputs": ["g"]}])")),
       "Vequor:nonreusesubsystemfpc:ConstantSampleTimeSignalNotSupported",
       {"m/f", "m/f/x"}},
      // A port block with rates of its ports is judged by the rate of the port that faces inside.
      {"constant input by its port",
       variant(insideF(R"([{"name": "x", "type": "Inport", "rates": {"outputs": ["constant"]}},
         {"name": "g", "type": "Gain", "inputs": ["x"]}, {"name": "z", "type": "Outport", "inputs": ["g"]}])")),
       "Vequor:nonreusesubsystemfpc:ConstantSampleTimeSignalNotSupported",
       {"m/f", "m/f/x"}},
      {"variable-size input",
       variant(fedBy(R"({"variableSize": true})")),
       "Vequor:nonreusesubsystemfpc:VariableSizeSignalNotSupported",
       {"m/f", "m/f/x"}},
      {"message input",
       variant(fedBy(R"({"message": true})")),
       "Vequor:nonreusesubsystemfpc:MessageModeOnPort",
       {"m/f", "m/f/x"}},
      {"input read in a function without arguments",
       variant(insideF(R"([{"name": "x", "type": "Inport"},
         {"name": "n", "type": "SubSystem", "code": "function", "inputs": ["x"], "blocks": [
           {"name": "a", "type": "Inport"}, {"name": "g", "type": "Gain", "inputs": ["a"]},
           {"name": "b", "type": "Outport", "inputs": ["g"]}]},
         {"name": "z", "type": "Outport", "inputs": ["n"]}])")),
       "Vequor:nonreusesubsystemfpc:InputsConnectedToNoArgumentFunction",
       {"m/f", "m/f/n", "m/f/x"}},
      {"reset event",
       variant([](nlohmann::json& model) {
         // Index 1 in this list is the reset event, and the constant c inside f refers to it. That
         // is enough for the refusal, which names f alone and no port.
         model["rates"] = nlohmann::json::parse(R"([{"period": 1}, {"kind": "ResetEvent", "event": "reset"}])");
         // A reset function inside runs at the event.
         blockOf(model["blocks"], "f")["blocks"] = nlohmann::json::parse(R"([{"name": "x", "type": "Inport"},
           {"name": "g", "type": "Gain", "inputs": ["x"]}, {"name": "z", "type": "Outport", "inputs": ["g"]},
           {"name": "c", "type": "Constant", "rate": 1}, {"name": "t", "type": "Terminator", "inputs": ["c"]}])");
       }),
       "Vequor:nonreusesubsystemfpc:SubsysWithResetEvent",
       {"m/f"}},
      {"output written in a function without arguments",
       variant(insideF(R"([{"name": "x", "type": "Inport"}, {"name": "g", "type": "Gain", "inputs": ["x"]},
         {"name": "n", "type": "SubSystem", "code": "function", "inputs": ["g"], "blocks": [
           {"name": "a", "type": "Inport"}, {"name": "k", "type": "Gain", "inputs": ["a"]},
           {"name": "b", "type": "Outport", "inputs": ["k"]}]},
         {"name": "z", "type": "Outport", "inputs": ["n"]}])")),
       "Vequor:nonreusesubsystemfpc:OutputsConnectedToNoArgumentFunction",
       {"m/f", "m/f/n", "m/f/z"}},
      {"constant output",
       variant(insideF(R"([{"name": "x", "type": "Inport"}, {"name": "t", "type": "Terminator", "inputs": ["x"]},
         {"name": "c", "type": "Constant", "rate": "constant"},
         {"name": "z", "type": "Outport", "rate": "constant", "inputs": ["c"]}])")),
       "Vequor:nonreusesubsystemfpc:ConstantSampleTimeSignalNotSupported",
       {"m/f", "m/f/z"}},
      {"constant output by its port",
       variant(insideF(R"([{"name": "x", "type": "Inport"}, {"name": "t", "type": "Terminator", "inputs": ["x"]},
         {"name": "c", "type": "Constant", "rate": "constant"},
         {"name": "z", "type": "Outport", "rates": {"inputs": ["constant"]}, "inputs": ["c"]}])")),
       "Vequor:nonreusesubsystemfpc:ConstantSampleTimeSignalNotSupported",
       {"m/f", "m/f/z"}},
      {"output at several rates",
       variant([](nlohmann::json& model) {
         // The Outport itself lists both rates, indices 0 and 1. The following case reaches the
         // same refusal through the rate of the port instead.
         model["rates"] = nlohmann::json::parse(R"([{"period": 1}, {"period": 2}])");
         blockOf(model["blocks"], "f")["blocks"] = nlohmann::json::parse(R"([{"name": "x", "type": "Inport"},
           {"name": "g", "type": "Gain", "inputs": ["x"]}, {"name": "z", "type": "Outport", "rate": [0, 1],
           "inputs": ["g"]}])");
       }),
       "Vequor:nonreusesubsystemfpc:MultiRateOutput",
       {"m/f", "m/f/z"}},
      {"output whose port runs at several rates",
       variant([](nlohmann::json& model) {
         model["rates"] = nlohmann::json::parse(R"([{"period": 1}, {"period": 2}])");
         // The outer list has one entry per port and the inner one holds the rates of that port,
         // so [[0, 1]] puts the single input at both rates. A flat [0, 1] would give one rate each
         // to two ports.
         blockOf(model["blocks"], "f")["blocks"] = nlohmann::json::parse(R"([{"name": "x", "type": "Inport"},
           {"name": "g", "type": "Gain", "inputs": ["x"]}, {"name": "z", "type": "Outport",
           "rates": {"inputs": [[0, 1]]}, "inputs": ["g"]}])");
       }),
       "Vequor:nonreusesubsystemfpc:MultiRateOutput",
       {"m/f", "m/f/z"}},
      {"virtual bus output",
       variant(gainOutput(R"({"virtualBus": true})")),
       "Vequor:nonreusesubsystemfpc:VirtualBusSignalNotSupported",
       {"m/f", "m/f/z"}},
      {"message output",
       variant(gainOutput(R"({"message": true})")),
       "Vequor:nonreusesubsystemfpc:MessageModeOnPort",
       {"m/f", "m/f/z"}},
      {"variable-size output",
       variant(gainOutput(R"({"variableSize": true})")),
       "Vequor:nonreusesubsystemfpc:VariableSizeSignalNotSupported",
       {"m/f", "m/f/z"}},
      {"reused in multi-instance code",
       variant([](nlohmann::json& model) {
         // The code kind is "reusable" in this case and in the last one of the table; the
         // multi-instance setting decides which of the two identifiers is reported.
         model["settings"]["multiInstance"] = true;
         blockOf(model["blocks"], "f")["code"] = "reusable";
       }),
       "Vequor:nonreusesubsystemfpc:FPCChangedToBeReusableForMultiInstanceCode",
       {"m/f"}},
      {"reused inside a server",
       variant([](nlohmann::json& model) {
         model["settings"]["translation"] = "PLC";
         // The code kind of f stays "function" here. What makes it reusable is its place inside a
         // server together with the translation setting, and the identifier says so.
         blockOf(model["blocks"], "f")["insideServer"] = true;
       }),
       "Vequor:nonreusesubsystemfpc:FPCChangedToBeReusableInsideServer",
       {"m/f"}},
      {"reused",
       variant(onF(R"({"code": "reusable"})")),
       "Vequor:nonreusesubsystemfpc:FPCChangedToBeReusable",
       {"m/f"}},
  };
  // Compares the identifier and the exact list of paths, order included: where a nested function
  // is involved it comes between f and the port block, as in m/f, m/f/n, m/f/x.
  for (const auto& [name, model, refusal, arguments] : cases) {
    const Refusal found = refusalOf(model, Phase::Compiled);
    EXPECT_EQ(found.id, refusal) << name;
    EXPECT_EQ(found.arguments, arguments) << name;
  }
}

} // namespace
} // namespace test
