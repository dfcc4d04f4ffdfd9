#include "support/TestBuild.h"
#include "support/WrittenRecords.h"
#include "vqcg_impl/records/SignalSources.h"
#include "vqcg_impl/writer/BdWriteInfo.h"

namespace test {
namespace {

using Writer = void (*)(BdWriteInfo*, const VQBlock*, int);

/// What one signal-source writer adds to an open record.
std::string written(const TestBuild& build, Writer writer, std::string_view block, int port) {
  return writtenText(build, [&](ZVBInfo& info) { writer(info.writeInfo, build.block(block), port); });
}

TEST(ModelReferenceSignalSources, NameTheHiddenSystemsArgumentsAtTheRootPorts) {
  const TestBuild build(R"("settings": {"modelReferenceTarget": "Code"},
    "blocks": [{"name": "u", "type": "Inport", "outputs": [{"dims": [3]}]},
      {"name": "k", "type": "Gain", "inputs": ["u"], "outputs": [{"dims": [3]}]},
      {"name": "d", "type": "UnitDelay", "inputs": ["k"], "outputs": [{"dims": [3]}]},
      {"name": "y", "type": "Outport", "inputs": ["d"]}])",
                        Phase::Compiled);
  const struct {
    Writer writer;
    std::string_view block;
    std::string_view text;
  } kCases[] = {
      // A root inport is the hidden system's input argument, the output that drives a root outport its output one.
      {VQCG::WriteMdlRefInputPortSignalSrc, "k", "SignalSrc [u0]\nSignalOffset [0:2]\n"},
      {VQCG::WriteMdlRefInputPortSignalSrc, "y", "SignalSrc [y0]\nSignalOffset [0:2]\n"},
      {VQCG::WriteMdlRefOutputPortSignalSrc, "d", "SignalSrc [y0]\nSignalOffset [0:2]\n"},
      // Anything else is the block output itself.
      {VQCG::WriteMdlRefInputPortSignalSrc, "d", "SignalSrc [L0@3]\nSignalOffset [0:2]\n"},
      {VQCG::WriteMdlRefOutputPortSignalSrc, "k", "SignalSrc [L0@3]\nSignalOffset [0:2]\n"},
  };
  for (const auto& [writer, block, text] : kCases)
    EXPECT_EQ(written(build, writer, block, 0), text) << block;
}

TEST(SignalSourceRecords, TraceAVirtualOutputToTheRegionsThatItGathers) {
  const TestBuild build(R"("blocks": [{"name": "a", "type": "Inport", "outputs": [{"dims": [2]}]},
      {"name": "b", "type": "Inport"},
      {"name": "ka", "type": "Gain", "inputs": ["a"], "outputs": [{"dims": [2]}]},
      {"name": "kb", "type": "Gain", "inputs": ["b"]},
      {"name": "mux", "type": "Mux", "virtual": true, "inputs": ["ka", "kb"], "outputs": [{"dims": [3]}]},
      {"name": "v", "type": "SubSystem", "inputs": ["mux"], "outputs": [{"dims": [3]}], "blocks": [
        {"name": "in", "type": "Inport", "outputs": [{"dims": [3]}]},
        {"name": "out", "type": "Outport", "inputs": ["in"]}]},
      {"name": "unread", "type": "Mux", "virtual": true, "inputs": ["kb", "ka"], "outputs": [{"dims": [3]}]},
      {"name": "y", "type": "Outport", "inputs": ["v"]}])",
                        Phase::Compiled);
  const struct {
    std::string_view block;
    std::string_view text;
  } kCases[] = {
      {"ka", "SignalSrc [L0@2]\nSignalOffset [0:1]\n"},
      {"mux", "SignalSrc [L0@2, L1]\nSignalOffset [0:1, 0]\n"},
      // Through a virtual subsystem, and from an output that feeds nothing.
      {"v", "SignalSrc [L0@2, L1]\nSignalOffset [0:1, 0]\n"},
      {"unread", "SignalSrc [L1, L0@2]\nSignalOffset [0, 0:1]\n"},
  };
  for (const auto& [block, text] : kCases)
    EXPECT_EQ(written(build, VQCG::WriteSignalSrcForSignal, block, 0), text) << block;
  // A single whole output has no offset to give.
  EXPECT_EQ(written(build, VQCG::WriteSignalSrcForSignal, "kb", 0), "SignalSrc [L1]\n");
}

} // namespace
} // namespace test
