/*
 * Checks the reduced record file that is written for the templates, and the block objects that go
 * with it. The tests build a model up to the phase that writes the file, then compare the parsed
 * records with the objects in the code-generation model; an object is found by the index that its
 * block holds, with -1 for none. Later tests change such an object by hand and ask the block
 * functions again, which shows that the answers come from the object and not from the block.
 */
#include "cgmodel/CGModel.h"
#include "cgmodel/persistent/Elements.h"
#include "support/TestBuild.h"
#include "vqcg_impl/pgt/BlockFcnUtils.h"

#include <map>

namespace test {
namespace {

TEST(ReducedRecordFile, GivesTheFixedTypeIdsThoseOfTheModelsTableAndOneSystemRecordPerSystem) {
  TestBuild build(example("gain"), Phase::ReducedRecordsWritten);
  const Record& model = build.reducedRecords();
  EXPECT_EQ(model["IsPreCodeGenPhase"], "1");
  EXPECT_EQ(model["SolverType"], "FixedStep");
  EXPECT_EQ(model.integer("NumSystems"), 1);
  // The fixed types count up from INT32_MIN: plus 0, plus 1 and plus 6 for the three read here.
  // That keeps them far from the small numbers of the model's own table, such as 0 for double and
  // 11 for pointer.
  EXPECT_EQ(model.integer("tBS_LONG"), INT32_MIN);
  EXPECT_EQ(model.integer("tBS_VOID"), INT32_MIN + 1);
  EXPECT_EQ(model.integer("tBS_UINTEGER"), INT32_MIN + 6);
  EXPECT_EQ(model.integer("tBS_DOUBLE"), 0);
  EXPECT_EQ(model.integer("tBS_POINTER"), 11);
  // A type that has no id in this model is left out, not written with an invalid id; the invalid
  // id has an entry of its own.
  EXPECT_FALSE(model.has("tBS_HALF"));
  EXPECT_EQ(model.integer("tBS_INVALID_DATA_TYPE_ID"), -10);

  const Record& system = model.child("System");
  EXPECT_EQ(system["Name"], "<Root>");
  const std::vector<const Record*> blocks = system.children("Block");
  ASSERT_EQ(blocks.size(), 3u);
  EXPECT_EQ((*blocks[1])["Type"], "Gain");
  EXPECT_EQ((*blocks[1])["BlockIdx"], "[0, 0, 1]");
  // The gain has one parameter and so one Parameter record below it. The Outport still writes its
  // count, as "[0]", but has no such record.
  EXPECT_EQ((*blocks[1])["Parameters"], "[1]");
  EXPECT_EQ(blocks[1]->child("Parameter")["Name"], "Gain");
  EXPECT_EQ((*blocks[2])["Parameters"], "[0]");
  EXPECT_FALSE(blocks[2]->has("Parameter"));
}

TEST(ReducedRecordFile, GivesBlockObjectsToTemplatedBlocksAndToThoseThatKeepTheirRecords) {
  // An index of -1 means no object, and the others count the objects in block order. In the second
  // case the tag alone gives the gain object 0, yet its block functions stay off. In the third the
  // Inport and the gain take objects 0 and 1 and lose the field that turns the functions off,
  // while the Outport keeps it.
  const struct {
    std::string_view patch;
    std::vector<int> objectIndices;
    std::vector<std::string> executes;
  } cases[] = {
      {"", {-1, -1, -1}, {"0", "0", "0"}},
      {R"("blocks": [{"name": "u", "type": "Inport"},
         {"name": "scale", "type": "Gain", "inputs": ["u"], "tag": "keepZVBRecord"},
         {"name": "y", "type": "Outport", "inputs": ["scale"]}])",
       {-1, 0, -1},
       {"0", "0", "0"}},
      {R"("recordFile": {"allBlocksUsePGTV3": true})", {0, 1, -1}, {"<absent>", "<absent>", "0"}},
  };
  for (const auto& [patch, objectIndices, executes] : cases) {
    TestBuild build(example("gain", patch), Phase::ReducedRecordsWritten);
    const auto& blocks = build.model()->getCGModel()->getCompiledSystem(0)->getCompiledBlocks();
    const std::vector<const Record*> records = build.reducedRecords().child("System").children("Block");
    for (std::size_t j = 0; j < 3; ++j) {
      EXPECT_EQ(blocks[j]->getPGTBlockObjectIdx(), objectIndices[j]) << patch << j;
      // A field that the record lacks reads as "<absent>", so one comparison covers both the value
      // and the absence.
      EXPECT_EQ((*records[j])["ExecuteBlockFcns"], executes[j]) << patch << j;
    }
  }
}

TEST(ReducedRecordFile, AsksTheBlockFunctionTableByTheNameThatEachKindOfBlockGives) {
  // The K-B-Function is known by the function that the engine says it runs, not by its record's name; one whose
  // function the engine does not name is known by the empty name.
  TestBuild build(R"("settings": {"templateV3BlockTypes": ["Gain"]},
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "k", "type": "K-B-Function", "inputs": ["u"], "usePGT": true,
       "blockFunction": {"name": "driver", "usesPGTV3": true}, "kestrumFunction": "myFilter"},
      {"name": "unnamed", "type": "K-B-Function", "inputs": ["u"], "usePGT": true,
       "blockFunction": {"name": "myFilter"}},
      {"name": "c", "type": "B-Function", "inputs": ["u"], "usePGT": true,
       "blockFunction": {"name": "caller", "usesPGTV3": true}},
      {"name": "b", "type": "B-Function", "inputs": ["u"], "usePGT": true, "blockFunction": {"name": "plain"}},
      {"name": "g", "type": "Gain", "inputs": ["u"], "usePGT": true},
      {"name": "yk", "type": "Outport", "inputs": ["k"]},
      {"name": "yn", "type": "Outport", "inputs": ["unnamed"]},
      {"name": "yc", "type": "Outport", "inputs": ["c"]},
      {"name": "yb", "type": "Outport", "inputs": ["b"]},
      {"name": "yg", "type": "Outport", "inputs": ["g"]}])",
                  Phase::ReducedRecordsWritten);
  std::map<std::string, bool> executes;
  // The field is written only to switch the block functions off, so a block without it executes
  // them.
  for (const Record* block : build.reducedRecords().child("System").children("Block"))
    executes[(*block)["Name"]] = !block->has("ExecuteBlockFcns");
  EXPECT_TRUE(executes.at("<Root>/k"));
  // The record of this block names "myFilter", which is the function that "k" runs. Looked up by
  // that name it would get the answer of "k"; the empty name finds nothing.
  EXPECT_FALSE(executes.at("<Root>/unnamed"));
  EXPECT_TRUE(executes.at("<Root>/c"));
  // The gain has no block function at all; its type is listed in the settings, and that is enough.
  EXPECT_TRUE(executes.at("<Root>/g"));
  // It is marked for the templates like "c", but its function does not say that it uses the third
  // version.
  EXPECT_FALSE(executes.at("<Root>/b"));
  EXPECT_FALSE(executes.at("<Root>/u"));
}

TEST(ReducedRecordFile, LeavesOutTheBlocksOwnFieldsOnlyWhenTheDebugFlagIsOne) {
  // The value 2 is here to show that the flag is compared with one: it leaves the fields in place
  // just as 0 does.
  for (const auto& [flag, hasOwnFields] : {std::pair{0, true}, {1, false}, {2, true}}) {
    TestBuild build(example("gain", fmt::format(R"("features": {{"PGT_Interface_v3_debug": {}}})", flag)),
                    Phase::ReducedRecordsWritten);
    const Record& gain = build.reducedRecords().child("System").child("Block", 1);
    EXPECT_EQ(gain.has("RollRegions"), hasOwnFields) << flag;
  }
}

TEST(ReducedRecordFile, IsNotWrittenWhenABlocksOwnFieldsCannotBe) {
  // The block names two run-time parameters and has one.
  const std::string model = R"("blocks": [{"name": "u", "type": "Inport"},
    {"name": "f", "type": "BFunction", "inputs": ["u"], "usePGT": true, "parameters": [{"name": "P1", "value": [1, 2]}],
     "record": {"parameterNames": ["gains", "extra"]}},
    {"name": "y", "type": "Outport", "inputs": ["f"]}])";
  const Refusal refusal = refusalOf(model, Phase::ReducedRecordsWritten);
  // The first name of the record, "gains", is matched by the one parameter, so the second is the
  // one reported, together with the path of the block.
  EXPECT_EQ(refusal.id, "Vequor:Engine:BdWriteNoSuchBlockParam");
  EXPECT_THAT(refusal.arguments, testing::ElementsAre("extra", "m/f"));
  // Everything before the reduced file is made without complaint.
  EXPECT_EQ(refusalOf(model, Phase::Populated).id, "");
}

TEST(ReducedRecordFile, StaysInThePersistentModelOnlyWhileSomethingPrintsIt) {
  // The last member is the ending of the output that prints the file. An empty ending means that
  // nothing does, and then the text must be gone once the build has finished.
  const struct {
    std::string_view patch;
    bool dump;
    std::string_view printedAs;
  } cases[] = {
      {"", false, ""},
      {"", true, ".dump.txt"},
      {R"("settings": {"opCountCollection": "ParameterMetricsCollection"})", false, ".cgmodel.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.printedAs);
    const TestBuild build(example("gain", c.patch), Phase::Finished, {.writeDump = c.dump});
    const std::string& kept = build.model()->getCGModel()->getPGTContext()->getReducedZVBFile();
    EXPECT_EQ(kept.empty(), c.printedAs.empty());
    if (!c.printedAs.empty())
      EXPECT_THAT(build.output(c.printedAs), testing::HasSubstr(R"(ReducedZVBFile="CompiledModel {\n  Name \"gain\")"));
  }
}

TEST(ReducedRecordFile, ABlockObjectSaysWhatTheTemplatesMadeOfTheBlock) {
  // A block that only keeps its record has an object, yet none that the templates fill.
  const TestBuild kept(example("gain", R"("blocks": [{"name": "u", "type": "Inport"},
      {"name": "scale", "type": "Gain", "inputs": ["u"], "tag": "keepZVBRecord", "canEmitIR": "Decided"},
      {"name": "y", "type": "Outport", "inputs": ["scale"]}])"),
                       Phase::ReducedRecordsWritten);
  // The tag gives a block an object in the model, as the cases above show, but this query answers
  // only for blocks that the templates handle, hence -1. The two questions below then have no
  // object to read and answer no.
  EXPECT_EQ(VQCG::getPGTBlockObjectIdx(kept.block("scale")), -1);
  EXPECT_FALSE(VQCG::getPGTBlockInterfaceV3Enabled(kept.block("scale")));
  EXPECT_FALSE(VQCG::getPGTBlockInlineUsingCompiler(kept.block("scale")));
  // A compile for simulation alone has no code-generation model to hold objects, even for a block of the templates.
  const TestBuild simulation(example("gain", R"("settings": {"codeGenCompile": false}, "blocks": [
      {"name": "u", "type": "Inport"}, {"name": "scale", "type": "Gain", "inputs": ["u"], "usePGT": true},
      {"name": "y", "type": "Outport", "inputs": ["scale"]}])"),
                             Phase::Compiled);
  EXPECT_EQ(VQCG::getPGTBlockObjectIdx(simulation.block("scale")), -1);

  // What the templates leave in an object decides; here they ask to inline the code of the gain.
  TestBuild templated(example("gain", R"("recordFile": {"allBlocksUsePGTV3": true})"), Phase::ReducedRecordsWritten);
  // All blocks go to the templates here, so the Inport takes object 0 and the gain object 1. That
  // is why the object is fetched as element 1 below.
  EXPECT_EQ(VQCG::getPGTBlockObjectIdx(templated.block("scale")), 1);
  EXPECT_EQ(VQCG::getPGTBlockObjectIdx(templated.block("y")), -1);
  EXPECT_FALSE(VQCG::getPGTBlockInterfaceV3Enabled(templated.block("scale")));
  CGModelMF0::PGTBlock& object = *templated.model()->getCGModel()->getPGTContext()->getBlocks()[1];
  object.setInterfaceV3Enabled(true);
  EXPECT_TRUE(VQCG::getPGTBlockInterfaceV3Enabled(templated.block("scale")));
  // A caller that passes an index overrules the one that the block holds. With -1 there is no
  // object to ask, and the answer is no although the gain's object has just been enabled.
  EXPECT_FALSE(VQCG::getPGTBlockInterfaceV3Enabled(templated.block("scale"), /*objectIdx=*/-1));
  EXPECT_FALSE(VQCG::getPGTBlockInlineUsingCompiler(templated.block("scale")));
  object.setInlineOption(CGModelMF0::PGTBlockInlineOption::InlineUsingCompiler);
  EXPECT_TRUE(VQCG::getPGTBlockInlineUsingCompiler(templated.block("scale")));
  // Only an object of the third interface is inlined.
  object.setInterfaceV3Enabled(false);
  EXPECT_FALSE(VQCG::getPGTBlockInlineUsingCompiler(templated.block("scale")));
  EXPECT_FALSE(VQCG::getPGTBlockInlineUsingCompiler(templated.block("y")));
}

TEST(ReducedRecordFile, ABlockOfALaterInstanceAnswersWithTheObjectOfItsCounterpartInTheFirst) {
  TestBuild build(R"("recordFile": {"allBlocksUsePGTV3": true}, "blocks": [{"name": "u", "type": "Inport"},
      {"name": "r1", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [
        {"name": "in", "type": "Inport"}, {"name": "g", "type": "Gain", "inputs": ["in"], "usePGT": true},
        {"name": "out", "type": "Outport", "inputs": ["g"]}]},
      {"name": "r2", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [
        {"name": "in", "type": "Inport"}, {"name": "g", "type": "Gain", "inputs": ["in"], "usePGT": true},
        {"name": "out", "type": "Outport", "inputs": ["g"]}]},
      {"name": "y1", "type": "Outport", "inputs": ["r1"]}, {"name": "y2", "type": "Outport", "inputs": ["r2"]}])",
                  Phase::ReducedRecordsWritten);
  // The reused system's blocks come first, and the gain's object is the first of them.
  EXPECT_EQ(VQCG::getPGTBlockObjectIdx(build.block("r1/g")), 0);
  // The gain of the second instance is answered with the index found for the first. Only object 0
  // is changed below, and the block in "r2" reports both changes.
  EXPECT_EQ(VQCG::getPGTBlockObjectIdx(build.block("r2/g")), 0);
  CGModelMF0::PGTBlock& object = *build.model()->getCGModel()->getPGTContext()->getBlocks()[0];
  object.setInterfaceV3Enabled(true);
  object.setInlineOption(CGModelMF0::PGTBlockInlineOption::InlineUsingCompiler);
  EXPECT_TRUE(VQCG::getPGTBlockInterfaceV3Enabled(build.block("r2/g")));
  EXPECT_TRUE(VQCG::getPGTBlockInlineUsingCompiler(build.block("r2/g")));
}

} // namespace
} // namespace test
