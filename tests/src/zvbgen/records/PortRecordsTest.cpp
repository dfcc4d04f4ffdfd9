#include "engine/diagram/BlockIO.h"
#include "ir_context/ZVBContext.h"
#include "support/TestBuild.h"
#include "support/WrittenRecords.h"
#include "vqcg_impl/records/BlockRecords.h"
#include "vqcg_impl/records/CommonFields.h"

#include <fmt/format.h>

namespace test {
namespace {

TEST(ControlInputPorts, GroupTheTasksOfTheirElementsIntoRuns) {
  const struct {
    std::string portBlock;
    std::string text;
  } cases[] = {
      {R"("elementTids": [1, 1, 1, -2])", "SignalSrcTID [1@3, constant]"},
      {R"("elementTids": [0, 1, 1, 0])", "SignalSrcTID [0, 1@2, 0]"},
      {R"("elementTids": [])", "SignalSrcTID [1@4]"},
  };
  for (const auto& [portBlock, text] : cases) {
    const TestBuild build(R"("rates": [{"period": 0.1}, {"period": 0.2}], "blocks": [
        {"name": "u", "type": "Inport"}, {"name": "on", "type": "Inport", "outputs": [{"dims": [4]}], "rate": 1},
        {"name": "sub", "type": "SubSystem", "code": "function", "rate": 1, "inputs": ["u", "on"], "blocks": [
          {"name": "x", "type": "Inport"}, {"name": "enable", "type": "EnablePort", "outputs": [], )" +
                              portBlock + R"(},
          {"name": "g", "type": "Gain", "inputs": ["x"]}, {"name": "y", "type": "Outport", "inputs": ["g"]}]},
        {"name": "out", "type": "Outport", "inputs": ["sub"]}])",
                          Phase::Compiled);
    const std::string written =
        writtenText(build, [&](ZVBInfo& info) { WriteControlInputPortInfo(&info, build.block("sub"), 1); });
    EXPECT_THAT(written, testing::HasSubstr(text + "\n")) << portBlock;
  }
}

TEST(DataPorts, NameTheSystemTheyCallTheirBufferAndTheirMixedFrames) {
  const TestBuild build(R"("blocks": [
      {"name": "u", "type": "Inport", "outputs": [{"composite": true, "frameElements": true}]},
      {"name": "g", "type": "Gain", "inputs": [{"block": "u", "port": 0}],
       "outputs": [{"systemToCall": [3, 0], "frame": true}]},
      {"name": "y", "type": "Outport", "inputs": ["g"]}])",
                        Phase::Compiled);
  const Record output = writtenRecords(build, [&](ZVBInfo& info) { WriteOutputPortInfo(&info, build.block("g"), 0); });
  EXPECT_EQ(output.child("DataOutputPort")["SystemToCall"], "[3, 0]");
  EXPECT_EQ(output.child("DataOutputPort")["FrameData"], "yes");
  const Record input =
      writtenRecords(build, [&](ZVBInfo& info) { WriteDataInputPortInfo(&info, build.block("y"), 0); });
  EXPECT_FALSE(input.has("SystemToCall"));
  const Record composite =
      writtenRecords(build, [&](ZVBInfo& info) { WriteOutputPortInfo(&info, build.block("u"), 0); });
  EXPECT_EQ(composite.child("DataOutputPort")["FrameData"], "mixed");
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

  const Record none = write([&](ZVBInfo& info) { WriteVarGroupSysCsIdx(&info, nullptr, inner); });
  EXPECT_FALSE(none.has("SysCsIdx"));
  EXPECT_EQ(none["VarGroupIdx"], "[" + placeOf(inner) + "]");

  const Record both = write([&](ZVBInfo& info) { WriteVarGroupSysCsIdx2(&info, build.block("g"), outer, inner); });
  EXPECT_EQ(both["VarGroupIdx"], "[" + placeOf(outer) + ", " + placeOf(inner) + "]");
}

} // namespace
} // namespace test
