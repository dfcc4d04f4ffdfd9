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

TEST(SubsystemBuffers, RefuseAPrototypeThatAFunctionCannotKeep) {
  const auto variant = [](const std::function<void(nlohmann::json&)>& change) {
    nlohmann::json model = buffered();
    change(model);
    return model.dump();
  };
  const auto onF = [](std::string_view facts) {
    return [facts](nlohmann::json& model) { blockOf(model["blocks"], "f").update(nlohmann::json::parse(facts)); };
  };
  const auto insideF = [](std::string_view blocks) {
    return [blocks](nlohmann::json& model) { blockOf(model["blocks"], "f")["blocks"] = nlohmann::json::parse(blocks); };
  };
  // f reads the whole of a signal of its own.
  const auto fedBy = [](std::string_view port) {
    return [port](nlohmann::json& model) {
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
      {"variable-size output",
       variant(insideF(R"([{"name": "x", "type": "Inport"},
         {"name": "g", "type": "Gain", "inputs": ["x"], "outputs": [{"variableSize": true}]},
         {"name": "z", "type": "Outport", "inputs": ["g"]}])")),
       "Vequor:nonreusesubsystemfpc:VariableSizeSignalNotSupported",
       {"m/f", "m/f/z"}},
      {"reused in multi-instance code",
       variant([](nlohmann::json& model) {
         model["settings"]["multiInstance"] = true;
         blockOf(model["blocks"], "f")["code"] = "reusable";
       }),
       "Vequor:nonreusesubsystemfpc:FPCChangedToBeReusableForMultiInstanceCode",
       {"m/f"}},
      {"reused inside a server",
       variant([](nlohmann::json& model) {
         model["settings"]["translation"] = "PLC";
         blockOf(model["blocks"], "f")["insideServer"] = true;
       }),
       "Vequor:nonreusesubsystemfpc:FPCChangedToBeReusableInsideServer",
       {"m/f"}},
      {"reused",
       variant(onF(R"({"code": "reusable"})")),
       "Vequor:nonreusesubsystemfpc:FPCChangedToBeReusable",
       {"m/f"}},
  };
  for (const auto& [name, model, refusal, arguments] : cases) {
    const Refusal found = refusalOf(model, Phase::Compiled);
    EXPECT_EQ(found.id, refusal) << name;
    EXPECT_EQ(found.arguments, arguments) << name;
  }
}

} // namespace
} // namespace test
