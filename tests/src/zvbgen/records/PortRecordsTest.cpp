#include "engine/diagram/BlockIO.h"
#include "ir_context/ZVBContext.h"
#include "support/TestBuild.h"
#include "support/WrittenRecords.h"
#include "vqcg_impl/records/BlockRecords.h"
#include "vqcg_impl/records/CommonFields.h"

#include <fmt/format.h>

namespace test {
namespace {

TEST(ControlInputPorts, NameTheirKindAndGroupTheTasksOfTheirElementsIntoRuns) {
  const struct {
    std::string portBlock;
    std::string text;
    std::string rate = "1";
  } cases[] = {
      {R"("type": "EnablePort", "elementTids": [1, 1, 1, -2])", "Type \"enable\"\nSignalSrcTID [1@3, constant]"},
      {R"("type": "EnablePort", "elementTids": [0, 1, 1, 0])", "SignalSrcTID [0, 1@2, 0]", "[0, 1]"},
      {R"("type": "EnablePort", "elementTids": [])", "SignalSrcTID [1@4]"},
      {R"("type": "TriggerPort")", "Type \"trigger\"\n"},
      {R"("type": "TriggerPort", "functionCall": true)", "Type \"function-call\"\n"},
      {R"("type": "ActionPort")", "Type \"ifaction\"\n"},
      // Elements at the task of a triggered subsystem's own rate are triggered.
      {R"("type": "TriggerPort", "elementTids": [-1, -1, -1, -2])", "SignalSrcTID [triggered@3, constant]",
       R"({"triggeredBy": 1})"},
      {R"("type": "TriggerPort")", "SignalSrcTID [triggered@4]", R"({"triggeredBy": 1})"},
      {R"("type": "ResetPort")", "Type \"reset\"\nSignalSrcTID [1@4]"},
      // A subsystem whose blocks run at two rates runs at both, which is no task: the elements run at the rate of
      // the port block, triggered where the port block is.
      {R"("type": "EnablePort", "rate": 0)", "SignalSrcTID [0@4]"},
      {R"("type": "TriggerPort", "rate": {"triggeredBy": 1})", "SignalSrcTID [triggered@4]", "0"},
  };
  const auto modelOf = [](const std::string& portBlock, const std::string& rate) {
    return R"("rates": [{"period": 0.1}, {"period": 0.2}], "blocks": [
        {"name": "u", "type": "Inport"}, {"name": "on", "type": "Inport", "outputs": [{"dims": [4]}], "rate": 1},
        {"name": "sub", "type": "SubSystem", "code": "function", "rate": )" +
           rate + R"(, "inputs": ["u", "on"], "blocks": [
          {"name": "x", "type": "Inport"}, {"name": "enable", "outputs": [], )" +
           portBlock + R"(},
          {"name": "g", "type": "Gain", "inputs": ["x"]}, {"name": "y", "type": "Outport", "inputs": ["g"]}]},
        {"name": "out", "type": "Outport", "inputs": ["sub"]}])";
  };
  for (const auto& [portBlock, text, rate] : cases) {
    const TestBuild build(modelOf(portBlock, rate), Phase::Compiled);
    const std::string written =
        writtenText(build, [&](ZVBInfo& info) { WriteControlInputPortInfo(&info, build.block("sub"), 1); });
    EXPECT_THAT(written, testing::HasSubstr(text)) << portBlock;
  }

  // An element at a task at which the subsystem does not run, or triggered where the subsystem is not, has no
  // valid task: the model is refused where it lists it, as is a list that does not match the input's width.
  const struct {
    std::string tids;
    std::string rate;
    std::string complaint;
  } refused[] = {
      {"[0, 0, 0, 0]", "1", "$.blocks[2].blocks[1].elementTids[0]: the subsystem runs at no rate of task 0"},
      {"[1, 1, 1, -1]", "1", "$.blocks[2].blocks[1].elementTids[3]: the subsystem runs at no rate of task -1"},
      {"[1, 1, 1, -1]", R"({"triggeredBy": 1})",
       "$.blocks[2].blocks[1].elementTids[0]: the subsystem runs at no rate of task 1"},
      {"[1, 1]", "1", "$.blocks[2].blocks[1].elementTids: expected a task for each of the 4 elements"},
  };
  for (const auto& [tids, rate, complaint] : refused)
    EXPECT_THAT(loadErrorOf(modelOf(fmt::format(R"("type": "EnablePort", "elementTids": {})", tids), rate)),
                testing::HasSubstr(complaint))
        << tids << " at " << rate;

  // The control port of a referenced model's root is the model's own and stands for no input of a subsystem block:
  // the model loads and keeps its tasks.
  const TestBuild rootPort(R"("settings": {"modelReferenceTarget": "Code", "embeddedTarget": true}, "blocks": [
      {"name": "u", "type": "Inport"}, {"name": "call", "type": "TriggerPort", "outputs": [], "elementTids": [0]},
      {"name": "g", "type": "Gain", "inputs": ["u"]}, {"name": "y", "type": "Outport", "inputs": ["g"]}])",
                           Phase::Loaded);
  EXPECT_EQ(rootPort.block("call")->getElementTids(), std::vector<int>{0});
}

/// A rate-grouped callable function whose blocks run at two rates, called by a caller at the root.
TEST(ControlInputPorts, OfAFunctionThatRunsAtTwoRatesRunAtTheRateOfTheirPortBlock) {
  TestBuild build(R"({"name": "m", "tasking": {"multiTasking": true},
    "rates": [{"period": 0.01}, {"period": 0.1, "task": "slow"}],
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "f", "type": "SubSystem", "code": "function", "subsystemType": "FunctionCall", "callableFunction": true,
       "callableFunctionName": "f", "callableFunctionIsGlobal": true, "callableFunctionIsRateGrouped": true,
       "rate": 1, "blocks": [{"name": "a", "type": "ArgIn"}, {"name": "t", "type": "TriggerPort", "outputs": []},
         {"name": "g", "type": "Gain", "inputs": ["a"]},
         {"name": "fast", "type": "Gain", "inputs": ["a"], "rate": 0},
         {"name": "o", "type": "ArgOut", "inputs": ["g"]}, {"name": "o2", "type": "ArgOut", "inputs": ["fast"]}]},
      {"name": "call", "type": "FunctionCaller", "calls": "f", "inputs": ["u"], "outputs": [{}, {}]},
      {"name": "y", "type": "Outport", "inputs": ["call"]}]})");
  const Record& input = build.records().find("Block", "Name", "<Root>/f").child("ControlInputPort");
  EXPECT_EQ(input["Type"], "trigger");
  EXPECT_EQ(input["SignalSrcTID"], "[1]");
}

/// Only a subsystem's control input names its kind and the tasks of its elements; another block's, such as a reset
/// port that stands for a parameter, is described as a data input is.
TEST(ControlInputPorts, OfABlockOtherThanASubsystemAreDescribedAsDataInputs) {
  TestBuild build(R"("blocks": [{"name": "u", "type": "Inport"}, {"name": "e", "type": "Inport"},
      {"name": "r", "type": "Gain", "inputs": ["u", {"block": "e", "kind": "Reset"}], "controlParameterPorts": true},
      {"name": "y", "type": "Outport", "inputs": ["r"]}])");
  const Record& block = build.records().find("Block", "Name", "<Root>/r");
  EXPECT_EQ(block.integer("NumDataInputPorts"), 1);
  EXPECT_EQ(block.integer("NumControlInputPorts"), 1);
  const Record& input = block.child("ControlInputPort");
  EXPECT_FALSE(input.has("Type"));
  EXPECT_FALSE(input.has("SignalSrcTID"));
}

TEST(DataPorts, NameTheSystemTheyCallTheirBufferAndTheirMixedFrames) {
  const TestBuild build(R"("blocks": [
      {"name": "u", "type": "Inport", "outputs": [{"composite": true, "frameElements": true}]},
      {"name": "g", "type": "Gain", "inputs": [{"block": "u", "port": 0}],
       "outputs": [{"systemToCall": [1, 0], "frame": true}]},
      {"name": "y", "type": "Outport", "inputs": ["g"]},
      {"name": "f", "type": "SubSystem", "subsystemType": "FunctionCall", "blocks": []},
      {"name": "h", "type": "SubSystem", "subsystemType": "FunctionCall", "blocks": []}])",
                        Phase::Compiled);
  const Record output = writtenRecords(build, [&](ZVBInfo& info) { WriteOutputPortInfo(&info, build.block("g"), 0); });
  EXPECT_EQ(output.child("DataOutputPort")["SystemToCall"], "[1, 0]");
  EXPECT_EQ(output.child("DataOutputPort")["FrameData"], "yes");
  const Record input =
      writtenRecords(build, [&](ZVBInfo& info) { WriteDataInputPortInfo(&info, build.block("y"), 0); });
  EXPECT_FALSE(input.has("SystemToCall"));
  const Record composite =
      writtenRecords(build, [&](ZVBInfo& info) { WriteOutputPortInfo(&info, build.block("u"), 0); });
  EXPECT_EQ(composite.child("DataOutputPort")["FrameData"], "mixed");
}

TEST(DataInputPorts, NameTheirGroundsTheirExpressionSourceAndTheOutputThatSharesTheirBuffer) {
  const TestBuild build(R"("blocks": [
      {"name": "u", "type": "Inport"}, {"name": "gnd", "type": "Ground"},
      {"name": "both", "type": "Mux", "virtual": true, "inputs": ["u", "gnd"], "outputs": [{"dims": [2]}]},
      {"name": "s", "type": "Sum", "inputs": [
        {"block": "u", "port": 0, "acceptsExpression": true, "directFeedThrough": false, "bufferDestination": 0},
        "gnd", "both"]},
      {"name": "y", "type": "Outport", "inputs": ["s"]}])",
                        Phase::Compiled);
  const auto inputOf = [&](int port) {
    return writtenRecords(build, [&](ZVBInfo& info) {
      info.recordFeedThrough = true;
      WriteDataInputPortInfo(&info, build.block("s"), port);
    });
  };
  const Record first = inputOf(0);
  EXPECT_EQ(first["SrcIdx"], "[0, 0, 0]");
  EXPECT_EQ(first["DirectFeedThrough"], "no");
  EXPECT_EQ(first.integer("BufferDstPort"), 0);
  EXPECT_FALSE(first.has("HaveGround"));
  const Record second = inputOf(1);
  EXPECT_EQ(second["HaveGround"], "all");
  EXPECT_FALSE(second.has("SrcIdx"));
  EXPECT_FALSE(second.has("DirectFeedThrough"));
  EXPECT_FALSE(second.has("BufferDstPort"));
  EXPECT_EQ(inputOf(2)["HaveGround"], "yes");
  // A run that records feed-through gives the default for the inputs that leave it out.
  const Record defaults = writtenRecords(build, [&](ZVBInfo& info) {
    info.recordFeedThrough = true;
    WriteInputPortDefaults(&info);
  });
  EXPECT_EQ(defaults.child("DataInputPortDefaults")["DirectFeedThrough"], "yes");
}

/// An input whose complexity the engine left unsettled has no IR type: its record names its data type, unless that is
/// double, and its complexity instead of the type indices.
TEST(DataInputPorts, WithoutAnIRTypeNameTheirDataTypeInstead) {
  const TestBuild build(R"("blocks": [
      {"name": "z", "type": "Ground", "virtual": true, "outputs": [{"type": null}]},
      {"name": "small", "type": "Gain", "inputs": [{"block": "z", "type": "int8", "complex": null}],
       "outputs": [{"type": "int8"}]},
      {"name": "plain", "type": "Gain", "inputs": [{"block": "z", "complex": null}]},
      {"name": "zc", "type": "Ground", "virtual": true, "outputs": [{"type": null, "complex": true}]},
      {"name": "wave", "type": "Gain", "inputs": [{"block": "zc", "type": null}], "outputs": [{"complex": true}]},
      {"name": "a", "type": "Outport", "inputs": ["small"]}, {"name": "b", "type": "Outport", "inputs": ["plain"]},
      {"name": "c", "type": "Outport", "inputs": ["wave"]}])",
                        Phase::Compiled);
  const auto inputOf = [&](std::string_view block) {
    return writtenRecords(build, [&](ZVBInfo& info) { WriteDataInputPortInfo(&info, build.block(block), 0); });
  };
  const Record small = inputOf("small");
  EXPECT_FALSE(small.has("CGTypeIdx"));
  EXPECT_FALSE(small.has("ContainerCGTypeIdx"));
  EXPECT_EQ(small.integer("DataTypeIdx"), VQ_INT8);
  EXPECT_FALSE(small.has("ComplexSignal"));
  const Record plain = inputOf("plain");
  EXPECT_FALSE(plain.has("CGTypeIdx"));
  EXPECT_FALSE(plain.has("DataTypeIdx"));
  // A complex input of a type not settled says only that it is complex.
  const Record wave = inputOf("wave");
  EXPECT_FALSE(wave.has("CGTypeIdx"));
  EXPECT_FALSE(wave.has("DataTypeIdx"));
  EXPECT_EQ(wave["ComplexSignal"], "yes");
}

TEST(DataInputPorts, OfAForEachSubsystemThatGathersItsSlicesSayTheyComeFromItsSelector) {
  const TestBuild build(R"("blocks": [{"name": "a", "type": "Inport", "outputs": [{"dims": [2]}]},
      {"name": "b", "type": "Inport", "outputs": [{"dims": [2]}]},
      {"name": "both", "type": "Mux", "virtual": true, "inputs": ["a", "b"], "outputs": [{"dims": [4]}]},
      {"name": "each", "type": "SubSystem", "code": "reusable", "inputs": ["both"],
       "forEach": {"iterations": 4, "partitionedInputs": [0]}, "outputs": [{"dims": [4]}], "blocks": [
         {"name": "x", "type": "Inport"}, {"name": "k", "type": "Gain", "inputs": ["x"]},
         {"name": "y", "type": "Outport", "inputs": ["k"]}]},
      {"name": "after", "type": "Gain", "synthesizedReason": 3, "originalBlock": "each", "inputs": ["each"],
       "outputs": [{"dims": [4]}]},
      {"name": "out", "type": "Outport", "inputs": ["after"]}])",
                        Phase::Compiled);
  const auto inputOf = [&](std::string_view block) {
    return writtenRecords(build, [&](ZVBInfo& info) { WriteDataInputPortInfo(&info, build.block(block), 0); });
  };
  EXPECT_EQ(inputOf("each").integer("HasImplicitSelectSrc"), 1);
  // The outport reads another block that the compile made for the subsystem, which is no selector.
  EXPECT_FALSE(inputOf("out").has("HasImplicitSelectSrc"));
}

/// A variable is placed by its var group and member; the system is written only when the block's system differs from
/// the one whose structure holds the variable. A function that is not reused keeps its outputs in the model's block
/// I/O, so its Gain writes the root's system.
TEST(VarPlacementFields, NameTheGroupAndMemberAndTheSystemWhenItDiffers) {
  const TestBuild build(R"("blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "g", "type": "Gain", "inputs": ["u"], "outputs": [{"testPoint": true}]},
    {"name": "f", "type": "SubSystem", "code": "function", "inputs": ["g"], "blocks": [
      {"name": "i", "type": "Inport"}, {"name": "k", "type": "Gain", "inputs": ["i"], "outputs": [{"testPoint": true}]},
      {"name": "o", "type": "Outport", "inputs": ["k"]}]},
    {"name": "l", "type": "Gain", "inputs": ["g"]}, {"name": "t", "type": "Terminator", "inputs": ["l"]},
    {"name": "y", "type": "Outport", "inputs": ["f"]}])",
                        Phase::VarGroupsMade);
  const auto varOf = [&](std::string_view path) {
    return build.compiled()->blockIO.find(build.block(path)->getOutputPort(0))->cgVar;
  };
  CG::Var* outer = varOf("g");
  CG::Var* inner = varOf("f/k");
  ASSERT_TRUE(outer && inner);
  const ZVBCG::ZVBContext& context = *build.model()->getZVBContext();
  const auto placeOf = [&](const CG::Var* var) {
    return fmt::format("{}, {}", context.GetVarGroupIdxForCGVar(var), context.GetVarGroupMemberIdxForCGVar(var));
  };
  const auto write = [&](const std::function<void(ZVBInfo&)>& writer) { return writtenRecords(build, writer); };

  const Record own = write([&](ZVBInfo& info) { WriteVarGroupSysCsIdx(&info, build.block("g"), outer); });
  EXPECT_FALSE(own.has("SysCsIdx"));
  EXPECT_EQ(own["VarGroupIdx"], "[" + placeOf(outer) + "]");

  const Record inside = write([&](ZVBInfo& info) { WriteVarGroupSysCsIdx(&info, build.block("f/k"), inner); });
  EXPECT_TRUE(inside.has("SysCsIdx"));
  EXPECT_EQ(inside["VarGroupIdx"], "[" + placeOf(inner) + "]");
  EXPECT_TRUE(
      write([&](ZVBInfo& info) { WriteOutputVarGroupSysCsIdx(&info, build.block("f/k"), 0, inner); }).has("SysCsIdx"));

  // Without a variable there is no var group: only the block's system is written.
  const Record noVar = write([&](ZVBInfo& info) { WriteVarGroupSysCsIdx(&info, build.block("g"), nullptr); });
  EXPECT_TRUE(noVar.has("SysCsIdx"));
  EXPECT_FALSE(noVar.has("VarGroupIdx"));

  const Record none = write([&](ZVBInfo& info) { WriteVarGroupSysCsIdx(&info, nullptr, inner); });
  EXPECT_FALSE(none.has("SysCsIdx"));
  EXPECT_EQ(none["VarGroupIdx"], "[" + placeOf(inner) + "]");

  const Record both = write([&](ZVBInfo& info) { WriteVarGroupSysCsIdx2(&info, build.block("g"), outer, inner); });
  EXPECT_EQ(both["VarGroupIdx"], "[" + placeOf(outer) + ", " + placeOf(inner) + "]");

  // A local variable lives in no var group, so no structure of its system holds it.
  CG::Var* local = varOf("l");
  ASSERT_TRUE(local && !context.GetVarGroupForCGVar(local));
  const Record outside = write([&](ZVBInfo& info) { WriteVarGroupSysCsIdx(&info, build.block("l"), local); });
  EXPECT_TRUE(outside.has("SysCsIdx"));
  EXPECT_FALSE(outside.has("VarGroupIdx"));
}

} // namespace
} // namespace test
