/*
 * Checks the "System" records of a build, which describe the root and the subsystems that have a
 * function of their own. The tests write a model as JSON text, build it, and look systems up by
 * path, type, index or identifier; two of them call the record writer directly through a helper
 * that parses its text back. Some also compare the records with the engine's own data, to show
 * that both agree or that writing has changed the engine's lists. Fields that do not apply are
 * left out, so presence is tested as well as value. References into the records must not outlive
 * their build.
 */
#include "vqcg_impl/systems/SystemRecords.h"

#include "build/records/RecordRun.h"
#include "cgmodel/CGModel.h"
#include "engine/blocks/VQBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/bdCompInfo.h"
#include "ir/Printer.h"
#include "ir_context/modules/SystemFcnEnum.h"
#include "ir_context/types/ZVBTypeContext.h"
#include "load/Node.h"
#include "support/TestBuild.h"

#include <array>
#include <regex>
#include <set>
#include <sstream>

namespace test {
namespace {

/// The "System" records that `WriteSystems` writes for the model once its files have been named.
Record systemRecords(const TestBuild& build) {
  // The info belongs to the run held by the build, so the writer works on the build's state even
  // though the build is passed as const.
  ZVBInfo& info = build.get<host::RecordRun>().info;
  std::ostringstream text;
  // The writer must be open on the stream before the systems are written, and it is closed before
  // the text is taken, so that the parser gets a finished text.
  info.writeInfo->openZVBFile(info.bd, text);
  WriteSystems(&info);
  info.writeInfo->close();
  // Returns a record of its own, which does not depend on the stream or the writer.
  return Record::parse(text.str());
}

// The build stops at the phase of the reduced records, and the helper then writes the systems
// itself. A model without subsystems leaves the root as the single system.
TEST(SystemRecords, TheRootSystemHasNoneOfTheFieldsOfASubsystem) {
  const TestBuild build(example("gain"), Phase::ReducedRecordsWritten);
  const Record records = systemRecords(build);
  EXPECT_EQ(records.integer("NumSystems"), 1);
  const Record& root = records.child("System");
  // Values are compared as text, because the record mixes two ways of saying no: "0" for some
  // fields and "no" for others.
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
  // The name used in comments is the identifier in single quotes, so an identifier abc would give
  // 'abc'.
  EXPECT_EQ(root["QIDCommentName"], "'" + root["Identifier"] + "'");
  // These are missing altogether, not present with an empty or zero value.
  for (const std::string_view field : {"SysName", "CalledByNonInlineBfcn", "CallSites", "NoCode", "MemSecFuncExecute",
                                       "TerminateFcn", "LivesInStandaloneSS"})
    EXPECT_FALSE(root.has(field)) << field;
  const Record& interface = root.child("Interface");
  EXPECT_EQ(interface["NumCanonicalInputArgDefs"], "0");
  EXPECT_EQ(interface["NumCanonicalOutputArgDefs"], "0");
  EXPECT_FALSE(interface.has("tsysRTM"));
  // The writer's count must match the number of systems that the model itself holds.
  EXPECT_EQ(build.model()->getCGModel()->getSystems().size(), 1u);
}

// A system names the runnable that runs it in a model that the compile made an AUTOSAR component.
TEST(SystemRecords, OnlyASystemOfAnAutosarModelNamesItsRunnable) {
  // The first two models are AUTOSAR ones, with and without the setting in the IR context, and
  // both give the index. The third sets the same runnable index in an ordinary model, where it
  // must not reach the record.
  const struct {
    std::string model;
    std::optional<std::string> runnable;
  } cases[] = {
      {example("autosar", R"("system": {"runnableIndex": 2})"), "2"},
      {example("autosar", R"("system": {"runnableIndex": 2}, "irContext": {"autosar": true})"), "2"},
      {example("gain", R"("system": {"runnableIndex": 2})"), std::nullopt},
  };
  for (const auto& [model, runnable] : cases) {
    const TestBuild build(model, Phase::ReducedRecordsWritten);
    const Record records = systemRecords(build);
    const Record& root = records.child("System");
    // Folding presence and value into one optional lets a single comparison cover both outcomes; a
    // missing field equals nullopt, and a field with another number fails just as a missing one
    // does.
    EXPECT_EQ(root.has("RunnableIdx") ? std::optional(root["RunnableIdx"]) : std::nullopt, runnable) << model;
  }
}

// Whether a system's states can start again is a fact of the system, which a subsystem gives under "system"; the
// root's record always says no.
TEST(SystemRecords, StatesCanResetWhereTheSystemSaysSo) {
  // This text goes in as an argument of the format call, so its braces stay single while those of
  // the surrounding text are doubled. Both subsystems share it and differ only in "statesReset".
  constexpr std::string_view kContents = R"("blocks": [{"name": "x", "type": "Inport"},
      {"name": "g", "type": "Gain", "inputs": ["x"]}, {"name": "y", "type": "Outport", "inputs": ["g"]}])";
  // The root is given the flag too, which is what makes its "no" below worth checking.
  TestBuild build(fmt::format(R"("system": {{"statesReset": true}}, "blocks": [{{"name": "u", "type": "Inport"}},
      {{"name": "a", "type": "SubSystem", "code": "function", "inputs": ["u"], "system": {{"statesReset": true}}, {}}},
      {{"name": "b", "type": "SubSystem", "code": "function", "inputs": ["u"], {}}},
      {{"name": "ya", "type": "Outport", "inputs": ["a"]}}, {{"name": "yb", "type": "Outport", "inputs": ["b"]}}])",
                              kContents, kContents));
  // The engine's own flags come first, so a wrong record can be told from a flag that was not
  // loaded.
  EXPECT_TRUE(build.subsystem("a")->getSystemStatesReset());
  EXPECT_FALSE(build.subsystem("b")->getSystemStatesReset());
  const Record& model = build.records();
  EXPECT_EQ(model.find("System", "Type", "root")["StatesCanReset"], "no");
  // Counts over the records of the whole model: a says yes, and neither b nor the root adds to it.
  EXPECT_EQ(std::ranges::count_if(model.descendants("System"),
                                  [](const Record* system) { return (*system)["StatesCanReset"] == "yes"; }),
            1);

  // The key is known under "system" but not beside the subsystem's other keys, and the load error
  // gives the path at which it was found.
  EXPECT_THAT(loadErrorOf(R"("blocks": [{"name": "s", "type": "SubSystem", "statesReset": true}])"),
              testing::HasSubstr("$.blocks[0].statesReset: unknown key"));
}

// The loop has a derivative method and a parallel mode in both passes; the model setting is the
// one thing that changes.
TEST(SystemRecords, AParallelForEachSubsystemRunsItsDerivativesInParallelOnlyWhenTheModelAsks) {
  for (const bool parallel : {false, true}) {
    // Joined with plus signs instead of a format call, so the braces of the JSON stay single.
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
    // The subsystem's own "parallelMode" is enough for this field, with or without the model
    // setting. The derivative field needs the setting as well.
    EXPECT_EQ(loop["ParallelExecInRapidAccelSim"], "1");
    EXPECT_EQ(loop.has("ParallelExecInDerivFcn"), parallel);
  }
}

// Two separate questions: whether one function serves different iteration counts, and whether the
// iterated mask parameters are written out. The first needs two loops to compare, the second needs
// one loop with a partitioned parameter.
TEST(SystemRecords, AForEachSubsystemSaysWhetherItsCodeServesOtherCountsAndWhetherItsParametersAreExpanded) {
  // Two equal For Each subsystems whose count is an argument of their one function.
  const auto counting = [](int second) {
    // A template for one loop, filled with its name and its count. It is formatted before it is
    // put into the outer text, so its doubled braces are already single by then and pass through
    // unchanged.
    constexpr std::string_view kLoop = R"({{"name": "{}", "type": "SubSystem", "code": "reusable", "inputs": ["u"],
        "forEach": {{"iterations": {}, "reusesLoopBound": true}}, "blocks": [{{"name": "x", "type": "Inport"}},
          {{"name": "k", "type": "Gain", "inputs": ["x"]}}, {{"name": "y", "type": "Outport", "inputs": ["k"]}}]}})";
    return fmt::format(R"("blocks": [{{"name": "u", "type": "Inport"}}, {}, {},
        {{"name": "o1", "type": "Outport", "inputs": ["a"]}}, {{"name": "o2", "type": "Outport", "inputs": ["b"]}}])",
                       fmt::format(kLoop, "a", 2), fmt::format(kLoop, "b", second));
  };
  // The first loop runs twice. With a second count of 2 both agree and the field is missing; with
  // 3 the function has to serve the counts 2 and 3.
  for (const int second : {2, 3}) {
    TestBuild build(counting(second));
    const Record& loop = build.records().find("System", "ForEachSubsystem", "1");
    EXPECT_EQ(loop.has("IISCodeReuseForDiffNumIters"), second != 2) << second;
  }

  // The rapid accelerator expands the iterated mask parameters of each iteration.
  for (const bool rapid : {false, true}) {
    // K has three rows of two, taken along dimension 0 one at a time: the iterations read [1, 2],
    // [3, 4] and [5, 6]. Two outputs from each of three iterations fill the six elements of the
    // result.
    TestBuild build(fmt::format(R"("settings": {{"rapidAccelerator": {}}}, "blocks": [
      {{"name": "u", "type": "Inport", "outputs": [{{"dims": [3]}}]}},
      {{"name": "rows", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "outputs": [{{"dims": [6]}}],
       "forEach": {{"iterations": 3, "partitionedInputs": [0], "parameters": {{"K": {{"dimension": 0, "step": 1}}}}}},
       "parameters": {{"K": {{"value": [[1, 2], [3, 4], [5, 6]]}}}},
       "blocks": [
         {{"name": "x", "type": "Inport"}},
         {{"name": "weighted", "type": "Gain", "inputs": ["x"], "outputs": [{{"dims": [2]}}],
          "parameters": {{"Gain": {{"variable": "K", "value": [1, 2]}}}}}},
         {{"name": "y", "type": "Outport", "inputs": ["weighted"]}}]}},
      {{"name": "out", "type": "Outport", "inputs": ["rows"]}}])",
                                rapid));
    const Record& loop = build.records().find("System", "ForEachSubsystem", "1");
    EXPECT_EQ(loop.has("rtPExpanded"), rapid) << rapid;
  }
}

// Three subsystems carry the facts between them: f its interface and its place in the template
// list, fc its callers, and scope the lack of code. A fact given to one must not show up on
// another, as the last check does for f.
TEST(SystemRecords, OfAFunctionCarryWhatTheEngineSaysOfItsInterfaceCallersAndCode) {
  TestBuild build(R"("settings": {"embeddedTarget": true}, "blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "t", "type": "Inport", "outputs": [{"type": "fcn_call"}]},
    {"name": "f", "type": "SubSystem", "code": "function", "inputs": ["u"], "optimizedInterface": true,
     "matchGraphicalInterface": true, "listedForTemplates": true,
     "blocks": [{"name": "x", "type": "Inport"}, {"name": "k", "type": "Gain", "inputs": ["x"]},
                {"name": "y", "type": "Outport", "inputs": ["k"]}]},
    {"name": "fc", "type": "SubSystem", "code": "function", "inputs": ["u", "t"], "forceNonInline": true,
     "calledByNonInlinedBlockFunction": true,
     "blocks": [{"name": "x", "type": "Inport"}, {"name": "call", "type": "TriggerPort", "outputs": []},
                {"name": "y", "type": "Outport", "inputs": ["x"]}]},
    {"name": "scope", "type": "SubSystem", "code": "function", "inputs": ["u"], "system": {"simViewingDevice": true},
     "outputs": [], "blocks": [{"name": "x", "type": "Inport"}, {"name": "t", "type": "Terminator", "inputs": ["x"]}]},
    {"name": "y1", "type": "Outport", "inputs": ["f"]},
    {"name": "y2", "type": "Outport", "inputs": ["fc"]}])");
  const Record& f = build.records().find("System", "Name", "<Root>/f");
  EXPECT_EQ(f["ZVBSystemCodeOptIntf"], "1");
  EXPECT_EQ(f["ZVBSystemMatchGrInterface"], "1");
  // The list holds system indices and not blocks, so the node of f is asked for its own. No other
  // subsystem of the model asks to be listed.
  EXPECT_THAT(build.model()->getCGModel()->templateListedSystems,
              testing::ElementsAre(gcg_SubsystemNode(build.subsystem("f"))->getSystemIdx()));
  // Here fc is triggered by the function call from t, and its two flags about callers are set
  // directly on the subsystem.
  const Record& fc = build.records().find("System", "Name", "<Root>/fc");
  EXPECT_EQ(fc["ForceNonInline"], "1");
  EXPECT_EQ(fc["CalledByNonInlineBfcn"], "1");
  // A system that only shows what it sees in simulation has no code.
  EXPECT_EQ(build.records().find("System", "Name", "<Root>/scope")["NoCode"], "yes");
  EXPECT_FALSE(f.has("NoCode"));
}

/// The integers of a vector or matrix text, in the order written.
std::vector<int> integersOf(const std::string& text) {
  std::vector<int> values;
  // Brackets and commas become blanks, so nested rows run together: "[[1, 2], [3, 4]]" gives 1, 2,
  // 3, 4. Minus signs stay.
  std::istringstream items(std::regex_replace(text, std::regex("[\\[\\],]"), " "));
  // Reading ends at the end of the text or at the first item that is not an integer. The text "[]"
  // gives an empty vector.
  for (int value = 0; items >> value;)
    values.push_back(value);
  return values;
}

// Follows a single shared function through the fields that hold a row or an entry for each
// instance. The order of the rows is the point of most of the checks, since a reader of the
// records can match an instance to its data by position alone.
TEST(SystemRecords, AReusedSubsystemHasOneRecordWithARowForEachOfItsInstances) {
  // Three equal reusable subsystems share one function: its copies get no record of their own.
  constexpr std::string_view kCopy = R"({"name": "NAME", "type": "SubSystem", "code": "reusable", "inputs": ["u"],
      "blocks": [{"name": "x", "type": "Inport"}, {"name": "g", "type": "Gain", "inputs": ["x"]},
                 {"name": "y", "type": "Outport", "inputs": ["g"]}]})";
  // The text of the block list grows by a subsystem and its outport per name, each with a leading
  // comma, so the first block stands here on its own.
  std::string blocks = R"({"name": "u", "type": "Inport"})";
  for (const std::string_view name : {"a", "b", "c"})
    blocks += fmt::format(R"(, {}, {{"name": "y{}", "type": "Outport", "inputs": ["{}"]}})",
                          std::regex_replace(std::string(kCopy), std::regex("NAME"), std::string(name)), name, name);
  // The engine tells where b is called in the graphical hierarchy, and leaves two values for system 0.
  TestBuild build(fmt::format(R"("recordFile": {{"graphCallSites": [{{"subsystem": "b", "system": 1, "block": 6}}],
      "zvbDataLists": [{{"system": 0, "values": [2, "near"]}}]}}, "blocks": [{}])",
                              blocks));
  const Record& model = build.records();
  // One record for the shared function and one for the root. The test ends here if the copies got
  // records of their own, because the lookups by type would then be ambiguous.
  ASSERT_EQ(model.descendants("System").size(), 2u);
  const Record& reused = model.find("System", "Type", "atomic");
  const Record& root = model.find("System", "Type", "root");
  const int reusedIdx = reused.integer("SystemIdx");
  const int rootIdx = root.integer("SystemIdx");

  EXPECT_EQ(reused["ZVBSystemCode"], "2");
  // One entry for each of the three instances, even where they all say the same.
  EXPECT_EQ(reused["LivesInStandaloneSS"], "[0, 0, 0]");
  EXPECT_EQ(reused["StandaloneParentSysIdx"], "[-1, -1, -1]");
  EXPECT_EQ(integersOf(reused["DescSysIdx"]).size(), 3u);
  // The rows follow the instances a, b and c. The call site was listed for b, so [1, 6] is the
  // middle row; an instance without a listed site gets -1 twice.
  EXPECT_EQ(reused["GraphCallSites"], "[[-1, -1], [1, 6], [-1, -1]]");
  EXPECT_EQ(reused["DescInCallSite"], "0");
  // The instances keep their signals apart: a set of the three group indices still has three
  // members, so no two share one.
  const std::vector<int> blockIO = integersOf(reused["BlockIOVarGroupIndex"]);
  ASSERT_EQ(blockIO.size(), 3u);
  EXPECT_EQ(std::set<int>(blockIO.begin(), blockIO.end()).size(), 3u);

  // One call site per instance, the representative's first, each from a block of the root.
  const std::vector<int> calls = integersOf(reused["CallSites"]);
  // Three sites of four numbers each. The loop below reads past a shorter vector, so the size has
  // to be settled first.
  ASSERT_EQ(calls.size(), 12u);
  std::vector<int> callingBlocks;
  // In each group of four, the first and the third number give the calling system and the fourth
  // gives the block in it. For the second site these are elements 4, 6 and 7. The second number is
  // not looked at.
  for (std::size_t row = 0; row < 3; ++row) {
    EXPECT_EQ(calls[4 * row], rootIdx);
    EXPECT_EQ(calls[4 * row + 2], rootIdx);
    callingBlocks.push_back(calls[4 * row + 3]);
  }
  // The calling blocks rise from a to b to c, which puts the representative's call first.
  EXPECT_LT(callingBlocks[0], callingBlocks[1]);
  EXPECT_LT(callingBlocks[1], callingBlocks[2]);

  // The root lists its children last first; the parameter structures count the copies by their instance number.
  EXPECT_EQ(root.integer("NumChildSystems"), 3);
  // Builds the expected text for both child tables. The first row takes argument 7, the block that
  // calls c, and the last row takes argument 5, the block that calls a, so the rows run backwards.
  // The counter is the one column in which the tables differ.
  const auto rows = [&](std::array<int, 3> counters) {
    return fmt::format("[[{0}, {1}, {4}, {7}], [{0}, {2}, {4}, {6}], [{0}, {3}, {4}, {5}]]", reusedIdx, counters[0],
                       counters[1], counters[2], rootIdx, callingBlocks[0], callingBlocks[1], callingBlocks[2]);
  };
  // In this table the counter stays 0 for every copy, while in the next one it runs 2, 1, 0 for c,
  // b and a.
  EXPECT_EQ(root["ChildSystems"], rows({0, 0, 0}));
  EXPECT_EQ(root["ChildPrmStructs"], rows({2, 1, 0}));

  const Record& left = model.find("System", "SystemIdx", "0").child("EmptySubsysInfo");
  EXPECT_EQ(left["NumZVBdatas"], "2");
  std::vector<std::string> values;
  // The name "ZVBdata" occurs once per value, so the fields are walked in order instead of being
  // looked up by name.
  for (const auto& [name, value] : left.fields)
    if (name == "ZVBdata")
      values.push_back(value);
  // The number 2 is written as a real, "2.0", and the text keeps its quotation marks.
  EXPECT_THAT(values, testing::ElementsAre("2.0", R"("near")"));
  // No values were listed for system 1, and its record says so with a count of 0 instead of
  // leaving the count out.
  EXPECT_EQ(model.find("System", "SystemIdx", "1").child("EmptySubsysInfo")["NumZVBdatas"], "0");
}

TEST(SystemRecords, TheEnginesTablesOfTheRunHoldOneEntryForEachSystemAndEachSubsystem) {
  // A subsystem with a function of its own and the root: systems 0 and 1, and no system 2.
  const auto errorOf = [](std::string_view tables) -> std::string {
    try {
      const TestBuild build(fmt::format(R"("recordFile": {{{}}}, "blocks": [{{"name": "u", "type": "Inport"}},
          {{"name": "s", "type": "SubSystem", "code": "function", "inputs": ["u"],
           "blocks": [{{"name": "x", "type": "Inport"}}, {{"name": "y", "type": "Outport", "inputs": ["x"]}}]}},
          {{"name": "g", "type": "Gain", "inputs": ["s"]}}, {{"name": "y", "type": "Outport", "inputs": ["g"]}}])",
                                        tables));
      return "";
    } catch (const host::ModelError& error) {
      return error.what();
    }
  };
  // An empty error marks the tables that must be accepted. The refused ones come in groups: an
  // index out of range, an entry given twice, and a block that is not a subsystem. Where both
  // numbers of a call site are wrong, as with -7 and -9, the system is the one reported. The block
  // indices -1 and 4 lie just outside the valid range of 0 to 3.
  const struct {
    std::string_view tables;
    std::string_view error;
  } cases[] = {
      {R"("zvbDataLists": [{"system": 1, "values": [1]}], "graphCallSites": [{"subsystem": "s", "system": 1, "block": 1}])",
       ""},
      {R"("zvbDataLists": [{"system": 2, "values": [1]}])",
       "$.recordFile.zvbDataLists[0].system: expected the index of a system of the model"},
      {R"("zvbDataLists": [{"system": 0, "values": [1]}, {"system": 0, "values": [2]}])",
       "$.recordFile.zvbDataLists[1].system: the system has its values listed already"},
      {R"("graphCallSites": [{"subsystem": "g", "system": 1, "block": 2}])",
       "$.recordFile.graphCallSites[0].subsystem: expected a subsystem"},
      {R"("graphCallSites": [{"subsystem": "s", "system": 1, "block": 1}, {"subsystem": "s", "system": 0, "block": 0}])",
       "$.recordFile.graphCallSites[1].subsystem: the subsystem has its call site listed already"},
      // The call is made from a block of a system of the model: the root has four.
      {R"("graphCallSites": [{"subsystem": "s", "system": -7, "block": -9}])",
       "$.recordFile.graphCallSites[0].system: expected the index of a system of the model"},
      {R"("graphCallSites": [{"subsystem": "s", "system": 2, "block": 0}])",
       "$.recordFile.graphCallSites[0].system: expected the index of a system of the model"},
      {R"("graphCallSites": [{"subsystem": "s", "system": 1, "block": -1}])",
       "$.recordFile.graphCallSites[0].block: expected the index of one of the 4 blocks of system 1"},
      {R"("graphCallSites": [{"subsystem": "s", "system": 1, "block": 4}])",
       "$.recordFile.graphCallSites[0].block: expected the index of one of the 4 blocks of system 1"},
  };
  // The accepted case is compared for equality, because an empty text is a substring of every
  // message and would let any error pass.
  for (const auto& [tables, error] : cases)
    if (error.empty())
      EXPECT_EQ(errorOf(tables), "") << tables;
    else
      EXPECT_THAT(errorOf(tables), testing::HasSubstr(std::string(error))) << tables;
}

/// A model whose reusable subsystem r is called once inside each holder; a holder's variant condition is the
/// condition of its copy of r, and a holder with an empty condition has none.
std::string variantHolders(std::initializer_list<std::string_view> conditions) {
  std::string blocks = R"({"name": "u", "type": "Inport"})";
  // Numbers the holders and their outports, h0 with y0, h1 with y1, so that the names differ while
  // each holder contains an r of the same shape.
  int position = 0;
  for (const std::string_view condition : conditions) {
    // The text brings its own trailing comma, so leaving it empty keeps the JSON around it valid.
    const std::string variant =
        condition.empty() ? std::string() : fmt::format(R"("variant": {{"condition": "{}"}},)", condition);
    // Argument 0 is used four times in the text but evaluated once, so the counter moves on by one
    // for each holder.
    blocks += fmt::format(R"(, {{"name": "h{0}", "type": "SubSystem", "code": "inline", "inputs": ["u"], {1}
        "blocks": [{{"name": "x", "type": "Inport"}},
          {{"name": "r", "type": "SubSystem", "code": "reusable", "inputs": ["x"], "blocks": [
            {{"name": "x", "type": "Inport"}}, {{"name": "g", "type": "Gain", "inputs": ["x"]}},
            {{"name": "y", "type": "Outport", "inputs": ["g"]}}]}},
          {{"name": "y", "type": "Outport", "inputs": ["r"]}}]}},
        {{"name": "y{0}", "type": "Outport", "inputs": ["h{0}"]}})",
                          position++, variant);
  }
  // The conditions refer to MODE, so the workspace has to define it.
  return fmt::format(R"("settings": {{"codeVariants": true}}, "workspace": {{"MODE": {{"value": 1, "type": "int32"}}}},
                        "blocks": [{}])",
                     blocks);
}

/// The record of r, named after the model.
const Record& reusedSystem(const Record& model) {
  // Looked up by identifier because each copy of r lies under a different holder and has a path of
  // its own. With a root identifier m this finds m_r.
  return model.find("System", "Identifier", model.find("System", "Type", "root")["Identifier"] + "_r");
}

// The system's own guard is the union of its copies' conditions, so it can exist only where every
// copy has one. The list of instance conditions is written as soon as one copy has a condition.
TEST(SystemRecords, AReusedSystemIsGuardedByTheConditionsOfItsCopies) {
  {
    TestBuild build(variantHolders({"MODE == 1", "MODE == 2"}));
    const Record& reused = reusedSystem(build.records());
    // The conditions are joined in the order of the holders.
    EXPECT_EQ(reused["SystemInlineVariantPreprocessorCondition"], "MODE == 1 || MODE == 2");
    EXPECT_EQ(reused["NetInlineVariantPreprocessorInstanceConditions"], R"(["MODE == 1","MODE == 2"])");
    // The copies have no conditions of their own within their holders.
    EXPECT_FALSE(reused.has("RelativeInlineVariantPreprocessorInstanceConditions"));
  }
  {
    // A copy that is always there leaves the system unguarded, and its own entry empty.
    TestBuild build(variantHolders({"MODE == 1", "", "MODE == 2"}));
    const Record& reused = reusedSystem(build.records());
    // The copy in the middle holder has no condition, so a guard of the other two would remove
    // code that this copy still calls.
    EXPECT_FALSE(reused.has("SystemInlineVariantPreprocessorCondition"));
    EXPECT_EQ(reused["NetInlineVariantPreprocessorInstanceConditions"], R"(["MODE == 1","","MODE == 2"])");
  }
  {
    TestBuild build(variantHolders({"", ""}));
    const Record& reused = reusedSystem(build.records());
    EXPECT_FALSE(reused.has("SystemInlineVariantPreprocessorCondition"));
    // With no condition on any copy the list is left out as a whole, not written as empty entries.
    EXPECT_FALSE(reused.has("NetInlineVariantPreprocessorInstanceConditions"));
  }
}

// Facts that a subsystem gives of itself, each with the field of its record that says it.
TEST(SystemRecords, WriteWhatASubsystemSaysOfItself) {
  // One fact in JSON, the field that it leads to and the text expected there. A fact may need more
  // than one key, as the elapsed time does.
  struct Case {
    std::string_view facts;
    std::string_view field;
    std::string_view value;
  };
  // Naming Case in the list gives the loop its element type, and the list lives until the loop
  // ends.
  for (const auto& [facts, field, value] : {
           Case{R"("topAsynchronous": true)", "IsTopAsyncSS", "yes"},
           // The counter of elapsed time is an unsigned 32-bit integer unless the subsystem names another type.
           Case{R"("needsElapsedTime": true)", "ElapseTimeDataTypeId", "7"},
           Case{R"("needsElapsedTime": true, "elapsedTimeType": "int16", "maintainsElapsedTime": true)",
                "ElapseTimeDataTypeId", "4"},
           Case{R"("needsElapsedTime": true, "maintainsElapsedTime": true)", "SysMaintainElapseTime", "yes"},
           Case{R"("registersTask": true)", "RegistersTask", "1"},
           Case{R"("standalone": true)", "StandaloneSubsystem", "1"},
           // A subsystem of several rates runs at its first where that one is their common divisor.
           Case{R"("rate": [1, 3])", "DescSysNonTrigTID", "[1]"},
           Case{R"("rate": [1, 2])", "DescSysNonTrigTID", "[-5]"},
           Case{R"("rate": 2)", "DescSysNonTrigTID", "[2]"},
       }) {
    // Rates are counted from 0. Rates 1 and 3 have the periods 0.2 and 0.4, whose common divisor
    // is 0.2, so the subsystem runs at rate 1. Rates 1 and 2 have 0.2 and 0.3, whose common
    // divisor 0.1 is not the first rate, and the record gives -5.
    TestBuild build(
        fmt::format(R"("rates": [{{"period": 0.1}}, {{"period": 0.2}}, {{"period": 0.3}}, {{"period": 0.4}}],
      "blocks": [
      {{"name": "u", "type": "Inport"}},
      {{"name": "f", "type": "SubSystem", "code": "function", "inputs": ["u"], {},
       "blocks": [{{"name": "x", "type": "Inport"}}, {{"name": "g", "type": "Gain", "inputs": ["x"]}},
                  {{"name": "y", "type": "Outport", "inputs": ["g"]}}]}},
      {{"name": "y", "type": "Outport", "inputs": ["f"]}}])",
                    facts));
    EXPECT_EQ(build.records().find("System", "Name", "<Root>/f")[field], value) << facts;
    // The fact belongs to the subsystem, so the root must not have the field at all, not even with
    // a default value.
    EXPECT_FALSE(build.records().find("System", "Type", "root").has(field)) << facts;
  }
}

TEST(SystemRecords, NameTheMethodsThatCarryUserDataOrCustomCode) {
  // Methods are given by their number in the enumeration of system functions: 6 and 18 carry user
  // data, 7 custom code.
  TestBuild build(R"("blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "f", "type": "SubSystem", "code": "function", "inputs": ["u"],
     "system": {"methodsWithUserData": [6, 18], "methodsWithCustomCode": [7]},
     "blocks": [{"name": "x", "type": "Inport"}, {"name": "y", "type": "Outport", "inputs": ["x"]}]},
    {"name": "y", "type": "Outport", "inputs": ["f"]}])");
  const Record& function = build.records().find("System", "Name", "<Root>/f");
  // Puts a field name together from the method's own name and a suffix, so the test follows the
  // names that the code generator uses.
  const auto named = [](int kind, std::string_view suffix) {
    return fmt::format("{}{}", ZVBCG::getSystemFcnName(static_cast<VQCG::SystemFcnEnum>(kind)), suffix);
  };
  EXPECT_EQ(function["HasZVBUserData"], "1");
  EXPECT_EQ(function[named(6, "MethodHasUserData")], "1");
  EXPECT_EQ(function[named(18, "MethodHasUserData")], "1");
  EXPECT_EQ(function[named(7, "UserDataPGTInserted")], "1");
  // The two lists must not run into each other: a method with custom code does not count as one
  // with user data, nor the other way round.
  EXPECT_FALSE(function.has(named(7, "MethodHasUserData")));
  EXPECT_FALSE(function.has(named(6, "UserDataPGTInserted")));
  EXPECT_FALSE(build.records().find("System", "Type", "root").has("HasZVBUserData"));
}

// Only systems with an "includes" entry get the fields. The root has full lists, f an empty entry
// and a none, which makes three different results.
TEST(SystemRecords, ListTheIncludedSystemsAndEachReferencedModelOnce) {
  TestBuild build(R"("system": {"includes": {"childSystems": ["f"], "reusableParents": ["a", "b"],
                                                 "modelReferences": ["r1", "r4", "r2", "r3"]}},
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "f", "type": "SubSystem", "code": "function", "inputs": ["u"], "system": {"includes": {}},
       "blocks": [{"name": "x", "type": "Inport"}, {"name": "y", "type": "Outport", "inputs": ["x"]}]},
      {"name": "a", "type": "SubSystem", "code": "reusable", "inputs": ["u"],
       "blocks": [{"name": "x", "type": "Inport"}, {"name": "y", "type": "Outport", "inputs": ["x"]}]},
      {"name": "b", "type": "SubSystem", "code": "reusable", "inputs": ["u"],
       "blocks": [{"name": "x", "type": "Inport"}, {"name": "g", "type": "Gain", "inputs": ["x"]},
                  {"name": "y", "type": "Outport", "inputs": ["g"]}]},
      {"name": "r1", "type": "ModelReference", "inputs": ["u"], "referencedModel": {"name": "child"}},
      {"name": "r2", "type": "ModelReference", "inputs": ["u"], "referencedModel": {"name": "child"}},
      {"name": "r3", "type": "ModelReference", "inputs": ["u"], "referencedModel": {"name": "other"}},
      {"name": "r4", "type": "ModelReference", "inputs": ["u"], "referencedModel": {"name": "third"},
       "templateFunctionRemoved": true},
      {"name": "yf", "type": "Outport", "inputs": ["f"]}, {"name": "ya", "type": "Outport", "inputs": ["a"]},
      {"name": "yb", "type": "Outport", "inputs": ["b"]}, {"name": "y1", "type": "Outport", "inputs": ["r1"]},
      {"name": "y2", "type": "Outport", "inputs": ["r2"]}, {"name": "y3", "type": "Outport", "inputs": ["r3"]},
      {"name": "y4", "type": "Outport", "inputs": ["r4"]}])");
  const Record& model = build.records();
  // Indices are read from the records by path, as the test does not fix the order in which systems
  // are numbered.
  const auto systemIdx = [&](std::string_view name) {
    return model.find("System", "Name", fmt::format("<Root>/{}", name)).integer("SystemIdx");
  };
  const Record& root = model.find("System", "Type", "root");
  EXPECT_EQ(root["IncludedChildSystemIdx"], fmt::format("[{}]", systemIdx("f")));
  // The two parents keep the order in which they were listed.
  EXPECT_EQ(root["IncludedReusableParentSystemIdx"], fmt::format("[{}, {}]", systemIdx("a"), systemIdx("b")));
  // Both parents are declared in the model's own header, which is listed once.
  EXPECT_EQ(root["IncludedReusableParentHeaderFiles"], fmt::format("[{}]", systemIdx("a")));
  // The second block of the model "child" is dropped, from the record and from the engine's list, and so is a block
  // whose code the IR holds.
  EXPECT_EQ(root.integer("NumIncludedModelReference"), 2);
  // The list r1, r4, r2, r3 shrinks in two ways: r4 goes because its function was removed from the
  // template, and r2 because r1 already stands for the model "child". That leaves r1 and r3.
  EXPECT_EQ(root.children("IncludedModelReference").size(), 2u);
  // Reads the engine's list after the records were asked for, since it is the writing that
  // shortens it.
  std::vector<std::string> kept;
  for (const VQBlock* block :
       build.model()->getCompBd()->getRootCompInfo()->getChildCallGraph()->includes->modelReferences)
    kept.push_back(block->getName());
  EXPECT_EQ(kept, (std::vector<std::string>{"r1", "r3"}));

  const Record& function = model.find("System", "Name", "<Root>/f");
  // An empty "includes" entry still writes the fields, with empty lists.
  for (const std::string_view field :
       {"IncludedChildSystemIdx", "IncludedReusableParentSystemIdx", "IncludedReusableParentHeaderFiles"})
    EXPECT_EQ(function[field], "[]") << field;
  EXPECT_EQ(function["NumIncludedModelReference"], "0");
  // Without an "includes" entry not even the count is written.
  EXPECT_FALSE(model.find("System", "Name", "<Root>/a").has("NumIncludedModelReference"));
}

// With the feature off, what counts is the file in which a parent is declared. Both parents stay
// included either way; only the list of headers changes.
TEST(SystemRecords, ListTheHeaderOfIncludedReusableParentsByTheirFileNameWithoutSourceFileNaming) {
  for (const bool hasOwnFile : {false, true}) {
    // The last placeholder comes straight after the inputs of b, so its text starts with a comma
    // or is empty.
    TestBuild build(fmt::format(R"("features": {{"ControlSourceFileNaming": 0}},
      "system": {{"includes": {{"reusableParents": ["a", "b"]}}}}, "blocks": [
      {{"name": "u", "type": "Inport"}},
      {{"name": "a", "type": "SubSystem", "code": "reusable", "inputs": ["u"],
       "blocks": [{{"name": "x", "type": "Inport"}}, {{"name": "y", "type": "Outport", "inputs": ["x"]}}]}},
      {{"name": "b", "type": "SubSystem", "code": "reusable", "inputs": ["u"] {},
       "blocks": [{{"name": "x", "type": "Inport"}}, {{"name": "g", "type": "Gain", "inputs": ["x"]}},
                  {{"name": "y", "type": "Outport", "inputs": ["g"]}}]}},
      {{"name": "ya", "type": "Outport", "inputs": ["a"]}}, {{"name": "yb", "type": "Outport", "inputs": ["b"]}}])",
                                hasOwnFile ? R"(, "fileNameOption": "UserSpecified", "fileName": "bfile")" : ""));
    const Record& model = build.records();
    const auto systemIdx = [&](std::string_view name) {
      return model.find("System", "Name", fmt::format("<Root>/{}", name)).integer("SystemIdx");
    };
    // Without a file of its own, b shares a header with a, and a stands for both. With the file
    // name "bfile" its header is a second one, and both indices are listed.
    const std::string expected =
        hasOwnFile ? fmt::format("[{}, {}]", systemIdx("a"), systemIdx("b")) : fmt::format("[{}]", systemIdx("a"));
    EXPECT_EQ(model.find("System", "Type", "root")["IncludedReusableParentHeaderFiles"], expected) << hasOwnFile;
  }
}

TEST(SystemRecords, AnExportedFunctionNamesTheRootOutputsItWritesAndTheirRegionsWhenAsked) {
  // f1 writes the first element of the root output and f2 the three after it, through a virtual Mux.
  constexpr std::string_view kModel = R"("settings": {"exportFunctions": true, "embeddedTarget": true},
    "features": {"SSBuildExportFunctions": FLAG}, "blocks": [
      {"name": "t1", "type": "Inport", "outputs": [{"type": "fcn_call"}]},
      {"name": "t2", "type": "Inport", "outputs": [{"type": "fcn_call"}]},
      {"name": "level", "type": "Inport"},
      {"name": "f1", "type": "SubSystem", "code": "function", "inputs": ["level", "t1"],
       "blocks": [{"name": "x", "type": "Inport"}, {"name": "call", "type": "TriggerPort", "outputs": []},
                  {"name": "y", "type": "Outport", "inputs": ["x"]}]},
      {"name": "f2", "type": "SubSystem", "code": "function", "inputs": ["level", "t2"], "outputs": [{"dims": [3]}],
       "blocks": [{"name": "x", "type": "Inport"}, {"name": "call", "type": "TriggerPort", "outputs": []},
                  {"name": "g", "type": "Gain", "inputs": ["x"], "outputs": [{"dims": [3]}]},
                  {"name": "y", "type": "Outport", "inputs": ["g"]}]},
      {"name": "mux", "type": "Mux", "virtual": true, "inputs": ["f1", "f2"], "outputs": [{"dims": [4]}]},
      {"name": "out", "type": "Outport", "inputs": ["mux"]},
      {"name": "t3", "type": "Inport", "outputs": [{"type": "fcn_call"}]},
      {"name": "t4", "type": "Inport", "outputs": [{"type": "fcn_call"}]},
      {"name": "f3", "type": "SubSystem", "code": "function", "inputs": ["t3"],
       "blocks": [{"name": "call", "type": "TriggerPort", "outputs": []}, {"name": "c", "type": "Constant"},
                  {"name": "inner", "type": "SubSystem", "code": "function", "inputs": ["c"],
                   "blocks": [{"name": "x", "type": "Inport"}, {"name": "y", "type": "Outport", "inputs": ["x"]}]},
                  {"name": "y", "type": "Outport", "inputs": ["inner"]}]},
      {"name": "f4", "type": "SubSystem", "code": "function", "inputs": ["t4"], "outputs": [],
       "blocks": [{"name": "call", "type": "TriggerPort", "outputs": []}, {"name": "c", "type": "Constant"},
                  {"name": "t", "type": "Terminator", "inputs": ["c"]}]},
      {"name": "merge", "type": "Merge", "inputs": ["f3"]},
      {"name": "merged", "type": "Outport", "inputs": ["merge"]}])";
  // The flag is put in by replacement, so the long text needs no doubled braces. The inputs and
  // outputs of the functions must come out the same for both flags.
  for (const int flag : {1, 2}) {
    TestBuild build(std::regex_replace(std::string(kModel), std::regex("FLAG"), std::to_string(flag)));
    const Record& first = build.records().find("System", "Name", "<Root>/f1");
    const Record& second = build.records().find("System", "Name", "<Root>/f2");
    // Both read the third root input, "level".
    EXPECT_EQ(first["ExternalInputs"], "[2]");
    // The Mux is virtual, so both functions write straight into the one root output and name the
    // same index 0. Only the regions further down tell their parts apart.
    EXPECT_EQ(first["ExternalOutputs"], "[0]");
    EXPECT_EQ(second["ExternalOutputs"], "[0]");
    // f3 writes the second root output through a Merge; f4 reads and writes none.
    const Record& third = build.records().find("System", "Name", "<Root>/f3");
    // The trigger of f4 is a root Inport, yet a function call is not listed as an input that the
    // function reads. It does take a number, which is why "level" is 2 and not 0.
    const Record& fourth = build.records().find("System", "Name", "<Root>/f4");
    // f3 works from a constant, so like f4 it has no inputs to name, and the field is left out
    // instead of holding an empty list.
    EXPECT_FALSE(third.has("ExternalInputs"));
    EXPECT_EQ(third["ExternalOutputs"], "[1]");
    EXPECT_FALSE(fourth.has("ExternalInputs"));
    EXPECT_FALSE(fourth.has("ExternalOutputs"));
    // Flag 1 names the outputs alone, flag 2 adds the regions within them.
    EXPECT_EQ(first.has("NumExternalOutputRollRegions"), flag > 1) << flag;
    if (flag > 1) {
      EXPECT_EQ(first.child("ExternalOutputRollRegion")["Elements"], "[0]");
      // The output has four elements: f1 fills element 0 and f2 the three after it. Both ends of
      // "1:3" belong to the region.
      EXPECT_EQ(second.child("ExternalOutputRollRegion")["Elements"], "[1:3]");
    }
  }
}

TEST(SystemRecords, AnExportedFunctionOfAModelWithoutRootInputsOrOutputsNamesNone) {
  // The one Inport carries the function call and the one result ends in a Terminator, so the
  // function has nothing from outside to read or write.
  TestBuild build(R"("settings": {"exportFunctions": true, "embeddedTarget": true}, "blocks": [
      {"name": "t", "type": "Inport", "outputs": [{"type": "fcn_call"}]},
      {"name": "f", "type": "SubSystem", "code": "function", "inputs": ["t"], "outputs": [],
       "blocks": [{"name": "call", "type": "TriggerPort", "outputs": []}, {"name": "c", "type": "Constant"},
                  {"name": "s", "type": "Terminator", "inputs": ["c"]}]}])");
  const Record& f = build.records().find("System", "Name", "<Root>/f");
  // Shows that the function really is an exported one; otherwise the missing fields would prove
  // nothing.
  EXPECT_TRUE(f.has("ExportedId"));
  EXPECT_FALSE(f.has("ExternalInputs"));
  EXPECT_FALSE(f.has("ExternalOutputs"));

  // A block of the model calls the function, so the model has no root input.
  TestBuild generated(R"("settings": {"exportFunctions": true, "embeddedTarget": true}, "blocks": [
      {"name": "t", "type": "FunctionCallGenerator", "outputs": [{"type": "fcn_call"}]},
      {"name": "f", "type": "SubSystem", "code": "function", "inputs": ["t"],
       "blocks": [{"name": "call", "type": "TriggerPort", "outputs": []}, {"name": "c", "type": "Constant"},
                  {"name": "out", "type": "Outport", "inputs": ["c"]}]},
      {"name": "y", "type": "Outport", "inputs": ["f"]}])");
  const Record& called = generated.records().find("System", "Name", "<Root>/f");
  EXPECT_TRUE(called.has("ExportedId"));
  EXPECT_FALSE(called.has("ExternalInputs"));
  // The model still has a root output, so the field is written even though there is no root input
  // to name.
  EXPECT_EQ(called["ExternalOutputs"], "[0]");
}

TEST(SystemRecords, ASynthesizedSubsystemIsCommentedAndNamedAfterTheBlockItStandsFor) {
  // Within the raw text \n is the escape of JSON, while in the ordinary literals below it is a
  // line feed itself. Both therefore mean the same block name.
  TestBuild build(R"("blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "two\nlines", "type": "SubSystem", "code": "function", "inputs": ["u"],
     "blocks": [{"name": "x", "type": "Inport"}, {"name": "y", "type": "Outport", "inputs": ["x"]}]},
    {"name": "wrap", "type": "SubSystem", "code": "function", "inputs": ["u"], "synthesizedReason": 5,
     "originalBlock": "two\nlines",
     "blocks": [{"name": "x", "type": "Inport"}, {"name": "y", "type": "Outport", "inputs": ["x"]}]},
    {"name": "y", "type": "Outport", "inputs": ["two\nlines"]}, {"name": "y2", "type": "Outport", "inputs": ["wrap"]}])");
  const Record& drawn = build.records().find("System", "Name", "<Root>/two\nlines");
  // The block as drawn in the model is the comparison: not synthesized, and with no originator to
  // name.
  EXPECT_EQ(drawn["Synthesized"], "0");
  EXPECT_FALSE(drawn.has("OriginatorBlock"));
  const Record& wrapper = build.records().find("System", "Name", "<Root>/wrap");
  EXPECT_EQ(wrapper["Synthesized"], "1");
  // The comment name comes from the original block and not from "wrap".
  EXPECT_EQ(wrapper["QIDCommentName"], drawn["QIDCommentName"]);
  // A line feed of the name would end the line of the field.
  EXPECT_EQ(wrapper["OriginatorBlock"], "<Root>/two lines");
}

// The symbol is given on the root Inport u alone. The blocks inside s state the plain size 3, so
// the symbolic type of the argument has to come from the signal that is passed in.
TEST(SystemRecords, ACanonicalInputOfSymbolicSizeTakesTheTypeOfThatSize) {
  TestBuild build(R"("settings": {"symbolicDimensions": true}, "dimensionSymbols": {"A": 3}, "blocks": [
    {"name": "u", "type": "Inport", "outputs": [{"dims": [3], "symbolicDims": ["A"]}]},
    {"name": "s", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "outputs": [{"dims": [3]}], "blocks": [
      {"name": "x", "type": "Inport", "outputs": [{"dims": [3]}]},
      {"name": "g", "type": "Gain", "inputs": ["x"], "outputs": [{"dims": [3]}]},
      {"name": "o", "type": "Outport", "inputs": ["g"]}]},
    {"name": "y", "type": "Outport", "inputs": ["s"]}])",
                  Phase::RecordsWritten);
  const Record& argument =
      build.records().find("System", "Name", "<Root>/s").child("Interface").child("CanonicalInputArgDef");
  // The record holds just an index, which is turned back into the type through the context of the
  // same model. An index means nothing in another build.
  const CG::Type* type = build.model()->getZVBTypeContext()->getCGTypeForIndex(argument.integer("CGTypeIdx"));
  // The extent is the symbol A and not its value 3; a type of fixed size would show the number.
  EXPECT_EQ(CG::toString(type), "real_T[A]");
  EXPECT_FALSE(argument.has("ContainerCGTypeIdx"));
}

} // namespace
} // namespace test
