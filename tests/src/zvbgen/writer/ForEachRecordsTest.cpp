/*
 * Checks the loop bounds, mass matrix sizes and diagram flags written for models with nested For
 * Each subsystems. The model text comes from one helper, whose two arguments vary the outer
 * iteration count and the outer subsystem's options. Most tests call a static writer function
 * directly on a loaded model and read the captured record; one runs a whole build and looks the
 * block up in the finished records, which shows that the build itself calls the writer.
 */
#include "support/WrittenRecords.h"
#include "vqcg_impl/records/BlockRecords.h"

#include <fmt/format.h>

namespace test {
namespace {

// An outer For Each subsystem of `outer` iterations around an inner one of 4, which holds the block "gain".
std::string nestedForEach(std::string_view outer, std::string_view extra = "") {
  // Doubled braces are literal braces to fmt; the two single pairs take `outer` and `extra`.
  // `extra` lands inside the outer "forEach" object after its last entry, so a non-empty one must
  // begin with a comma. The widths fit 3 outer iterations: 12 elements split into 4 per iteration,
  // and the inner 4 iterations then see one element each.
  return fmt::format(R"("blocks": [
    {{"name": "u", "type": "Inport", "outputs": [{{"dims": [12]}}]}},
    {{"name": "outer", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "outputs": [{{"dims": [12]}}],
     "forEach": {{"iterations": {}, "partitionedInputs": [0]{}}},
     "blocks": [
       {{"name": "x", "type": "Inport", "outputs": [{{"dims": [4]}}]}},
       {{"name": "inner", "type": "SubSystem", "code": "reusable", "inputs": ["x"], "outputs": [{{"dims": [4]}}],
        "forEach": {{"iterations": 4, "partitionedInputs": [0]}},
        "blocks": [
          {{"name": "s", "type": "Inport"}},
          {{"name": "gain", "type": "Gain", "inputs": ["s"], "parameters": {{"Gain": {{"value": 2}}}}}},
          {{"name": "y", "type": "Outport", "inputs": ["gain"]}}
        ]}},
       {{"name": "y", "type": "Outport", "inputs": ["inner"]}}
     ]}},
    {{"name": "top", "type": "Gain", "inputs": ["u"], "outputs": [{{"dims": [12]}}], "parameters": {{"Gain": {{"value": 1}}}}}},
    {{"name": "y", "type": "Outport", "inputs": ["outer"]}}])",
                     outer, extra);
}

TEST(ForEachRecords, LoopBoundsRunFromTheInnermostSubsystemOutwards) {
  TestBuild build(nestedForEach("3"), Phase::Loaded);
  const Record written = writtenRecords(build, [&](ZVBInfo& info) {
    VQImplicitIterSSWriter::WriteModelRefParentForEachSSInfo(&info, build.block("outer/inner/gain"));
  });
  // The inner count 4 comes first, then the outer count 3.
  EXPECT_EQ(written["ForEachSSLoopBnds"], "[4, 3]");
}

TEST(ForEachRecords, ABlockOutsideEveryForEachSubsystemGetsNoField) {
  TestBuild build(nestedForEach("3"), Phase::Loaded);
  const Record written = writtenRecords(build, [&](ZVBInfo& info) {
    // "top" sits beside "outer" at the root and so has no For Each parent. Both writers share one
    // record here, so a field from either would fail the check.
    VQImplicitIterSSWriter::WriteModelRefParentForEachSSInfo(&info, build.block("top"));
    VQImplicitIterSSWriter::WriteMassMatrixBlkParentForEachSSInfo(&info, build.block("top"));
  });
  EXPECT_TRUE(written.fields.empty());
}

TEST(ForEachRecords, MassMatrixSizesComeFromEachLevelsCoreSubsystem) {
  TestBuild build(nestedForEach("3"), Phase::Loaded);
  const Record written = writtenRecords(build, [&](ZVBInfo& info) {
    VQImplicitIterSSWriter::WriteMassMatrixBlkParentForEachSSInfo(&info, build.block("outer/inner/gain"));
  });
  EXPECT_EQ(written.fields.size(), 2);
  EXPECT_EQ(written["ForEachSSLoopBnds"], "[4, 3]");
  // One size per nesting level, in the same order as the loop bounds.
  EXPECT_EQ(written["ForEachSSMassMatrixPrSize"], "[0, 0]");
}

TEST(ForEachRecords, ABlockWithAMassMatrixGetsTheLoopsInItsRecord) {
  std::string model = nestedForEach("3");
  const std::string_view gain = R"("name": "gain", "type": "Gain",)";
  // Adds the work vector right behind the type of "gain". The search text includes the name, so
  // the other Gain block, "top", is not hit. It ends after a comma, which is why the inserted
  // entry has to bring its own trailing comma.
  model.insert(model.find(gain) + gain.size(), R"( "dworks": [{"name": "MM", "origin": "MassMatrix"}],)");
  TestBuild build(model);
  const Record& block = build.records().find("Block", "Name", "<S2>/gain");
  EXPECT_EQ(block["ForEachSSLoopBnds"], "[4, 3]");
  EXPECT_EQ(block["ForEachSSMassMatrixPrSize"], "[0, 0]");
  EXPECT_FALSE(build.records().find("Block", "Name", "<Root>/top").has("ForEachSSLoopBnds"));
}

TEST(ForEachRecords, DiagramFlagsSayWhySeveralInstancesCannotRun) {
  TestBuild plain(nestedForEach("3"), Phase::Loaded);
  const Record supported =
      writtenRecords(plain, [&](ZVBInfo& info) { VQImplicitIterSSWriter::WriteBdForEachSubsystemFlags(&info); });
  EXPECT_EQ(supported["ModelSupportsMultipleExecInstances"], "1");
  EXPECT_FALSE(supported.has("ModelMultipleExecInstancesNoSupportMsg"));
  // Without a parallel subsystem the flag is absent, not "0".
  EXPECT_FALSE(supported.has("ModelHasParallelForEachSS"));

  // The two additions go to different places: "parallelMode" into the outer "forEach" object,
  // "settings" behind the "blocks" list at the top level. The backslashes in the raw string are
  // part of the model text, where they escape the quotes of the message.
  TestBuild unsupported(nestedForEach("3", R"(, "parallelMode": 1)") + R"(, "settings": {"multipleExecInstances": false,
                        "multipleExecInstancesMessage": "a \"static\" buffer"})",
                        Phase::Loaded);
  const Record refused =
      writtenRecords(unsupported, [&](ZVBInfo& info) { VQImplicitIterSSWriter::WriteBdForEachSubsystemFlags(&info); });
  EXPECT_EQ(refused["ModelSupportsMultipleExecInstances"], "0");
  // The message comes back with its inner quotes intact, so they survive being written and parsed.
  EXPECT_EQ(refused["ModelMultipleExecInstancesNoSupportMsg"], "a \"static\" buffer");
  EXPECT_EQ(refused["ModelHasParallelForEachSS"], "1");
}

} // namespace
} // namespace test
