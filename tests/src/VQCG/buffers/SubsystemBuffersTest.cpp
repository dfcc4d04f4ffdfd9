#include "engine/blocks/BlockKinds.h"
#include "engine/connectivity/Connectivity.h"
#include "support/TestBuild.h"

#include <nlohmann/json.hpp>

namespace test {
namespace {

/// A reusable subsystem r whose two inputs read one signal and whose output is a test point, and a function f that
/// matches its graphical interface and reads one element of a wider signal.
nlohmann::json buffered() {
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

nlohmann::json& blockOf(nlohmann::json& blocks, std::string_view name) {
  for (nlohmann::json& block : blocks)
    if (block["name"] == name)
      return block;
  throw std::out_of_range(std::string(name));
}

/// The block that feeds the input, short of entering a subsystem, when one block does.
const VQBlock* sourceOf(const VQBlock* block, int port) {
  const VqeActSrcs sources = vqeGetBoundedSrcs(block, port);
  return sources.size() == 1 ? sources.front().getBlock() : nullptr;
}

TEST(SubsystemBuffers, StandBetweenASubsystemAndTheSignalsThatCannotBeItsArguments) {
  TestBuild build(buffered().dump(), Phase::Compiled);
  const SubsystemBlock* reused = build.subsystem("r");

  // The first input takes a copy; then the signal feeds the second input alone, and that needs none.
  const VQBlock* atInput = sourceOf(reused, 0);
  ASSERT_NE(atInput, nullptr);
  EXPECT_EQ(atInput->getBlockType(), VQ_SIGNAL_CONVERSION_BLOCK);
  EXPECT_EQ(atInput->getBufferRemoval(), BufferRemoval::Never);
  EXPECT_EQ(sourceOf(atInput, 0), build.block("u"));
  EXPECT_EQ(sourceOf(reused, 1), build.block("u"));

  // Behind the output: the test point moves to the copy.
  const VQBlock* atOutput = sourceOf(build.block("out"), 0);
  ASSERT_NE(atOutput, nullptr);
  EXPECT_EQ(atOutput->getBlockType(), VQ_SIGNAL_CONVERSION_BLOCK);
  EXPECT_EQ(atOutput->getBufferRemoval(), BufferRemoval::WhenUnneeded);
  EXPECT_EQ(sourceOf(atOutput, 0), reused);
  EXPECT_TRUE(atOutput->getOutputPort(0)->isTestPoint());
  EXPECT_FALSE(reused->getOutputPort(0)->isTestPoint());

  // A function that keeps its interface cannot take a part of a signal as its argument.
  const VQBlock* atFunction = sourceOf(build.subsystem("f"), 0);
  ASSERT_NE(atFunction, nullptr);
  EXPECT_EQ(atFunction->getBlockType(), VQ_SIGNAL_CONVERSION_BLOCK);

  build.runThrough(Phase::Finished);
  const std::vector<const Record*> hidden = build.records().descendants("Block");
  const auto named = [&](std::string_view name) {
    return std::ranges::count_if(hidden, [&](const Record* block) { return (*block)["Name"] == name; });
  };
  EXPECT_EQ(named("<Root>/TmpBufferAtrInport1"), 1);
  EXPECT_EQ(named("<Root>/TmpBufferAtrInport2"), 0);
  EXPECT_EQ(named("<Root>/TmpBufferAtrOutport1"), 1);
  EXPECT_EQ(named("<Root>/TmpBufferAtfInport1"), 1);
}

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
  EXPECT_EQ(vqeGetActSrcs(build.subsystem("f"), 0).front().getBlock(), build.block("w"));
}

TEST(SubsystemBuffers, RefuseWhatAFunctionThatKeepsItsInterfaceCannotHave) {
  const auto variant = [](const std::function<void(nlohmann::json&)>& change) {
    nlohmann::json model = buffered();
    change(model);
    return model.dump();
  };
  const auto insideF = [](std::string_view blocks) {
    return [blocks](nlohmann::json& model) { blockOf(model["blocks"], "f")["blocks"] = nlohmann::json::parse(blocks); };
  };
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
      {"virtual bus, not buffered",
       variant([](nlohmann::json& model) {
         blockOf(model["blocks"], "split")["outputs"][1]["virtualBus"] = true;
         model["features"]["InsertBufferForBusAtReusableBoundary"] = 0;
       }),
       "Vequor:nonreusesubsystemfpc:VirtualBusDuringBufferInsertion",
       {"m/f", "m/f/x"}},
      {"virtual bus, buffered",
       variant([](nlohmann::json& model) { blockOf(model["blocks"], "split")["outputs"][1]["virtualBus"] = true; }),
       "Vequor:nonreusesubsystemfpc:VirtualBusSignalNotSupported",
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
  };
  for (const auto& [name, model, refusal, arguments] : cases) {
    const Refusal found = refusalOf(model, Phase::Compiled);
    EXPECT_EQ(found.id, refusal) << name;
    EXPECT_EQ(found.arguments, arguments) << name;
  }
}

} // namespace
} // namespace test
