#include "vqcg_impl/systems/SystemRecords.h"

#include "build/records/RecordRun.h"
#include "cgmodel/CGModel.h"
#include "support/TestBuild.h"

#include <sstream>

namespace test {
namespace {

/// The "System" records that `WriteSystems` writes for the model once its files have been named.
Record systemRecords(const TestBuild& build) {
  ZVBInfo& info = build.get<host::RecordRun>().info;
  std::ostringstream text;
  info.writeInfo->openZVBFile(info.bd, text);
  WriteSystems(&info);
  info.writeInfo->close();
  return Record::parse(text.str());
}

TEST(SystemRecords, TheRootSystemHasNoneOfTheFieldsOfASubsystem) {
  const TestBuild build(example("gain"), Phase::ReducedRecordsWritten);
  const Record records = systemRecords(build);
  EXPECT_EQ(records.integer("NumSystems"), 1);
  const Record& root = records.child("System");
  const std::pair<std::string_view, std::string_view> fields[] = {
      {"Type", "root"},
      {"Name", "<Root>"},
      {"IsService", "0"},
      {"IsGlobal", "0"},
      {"IsMultiInstanceVQFcn", "0"},
      {"IsModelScopedVQFcn", "0"},
      {"IsConstUncalledFunction", "no"},
      {"Synthesized", "0"},
      {"ForceNonInline", "0"},
      {"RunFcnCallSSInMinorStep", "no"},
      {"TriggerBlkIdx", "-1"},
      {"TriggerBlkReset", "0"},
      {"StatesCanReset", "no"},
      // The model's own node is a reusable function, whatever the model holds.
      {"ZVBSystemCode", "2"},
  };
  for (const auto& [field, value] : fields)
    EXPECT_EQ(root[field], value) << field;
  EXPECT_EQ(root["QIDCommentName"], "'" + root["Identifier"] + "'");
  for (const std::string_view field : {"SysName", "CalledByNonInlineBfcn", "CallSites", "NoCode", "MemSecFuncExecute",
                                       "TerminateFcn", "LivesInStandaloneSS"})
    EXPECT_FALSE(root.has(field)) << field;
  const Record& interface = root.child("Interface");
  EXPECT_EQ(interface["NumCanonicalInputArgDefs"], "0");
  EXPECT_EQ(interface["NumCanonicalOutputArgDefs"], "0");
  EXPECT_FALSE(interface.has("tsysRTM"));
  EXPECT_EQ(build.model()->getCGModel()->getSystems().size(), 1u);
}

TEST(SystemRecords, AParallelForEachSubsystemRunsItsDerivativesInParallelOnlyWhenTheModelAsks) {
  for (const bool parallel : {false, true}) {
    TestBuild build(std::string(R"("settings": {"parallelDerivatives": )") + (parallel ? "true" : "false") +
                    R"(}, "blocks": [
        {"name": "u", "type": "Inport", "outputs": [{"dims": [4]}]},
        {"name": "loop", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "outputs": [{"dims": [4]}],
         "forEach": {"iterations": 4, "partitionedInputs": [0], "parallelMode": 1},
         "system": {"methods": {"derivative": true}}, "blocks": [
           {"name": "s", "type": "Inport"}, {"name": "gain", "type": "Gain", "inputs": ["s"]},
           {"name": "y", "type": "Outport", "inputs": ["gain"]}]},
        {"name": "y", "type": "Outport", "inputs": ["loop"]}])");
    const Record& loop = build.records().find("System", "ForEachSubsystem", "1");
    EXPECT_EQ(loop["ParallelExecInRapidAccelSim"], "1");
    EXPECT_EQ(loop.has("ParallelExecInDerivFcn"), parallel);
  }
}

} // namespace
} // namespace test
