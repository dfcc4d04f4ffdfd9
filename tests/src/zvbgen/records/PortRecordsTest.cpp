#include "support/TestBuild.h"
#include "support/WrittenRecords.h"
#include "vqcg_impl/records/BlockRecords.h"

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

} // namespace
} // namespace test
