#include "vqcg_impl/parameters/ParameterTable.h"

#include "engine/diagram/VQCompBD.h"
#include "engine/layout/SharedCompLinkBDData.h"
#include "engine/parameters/AggParamTable.h"
#include "engine/parameters/Workspace.h"
#include "engine/systems/CallGraph.h"
#include "identifiers/ModelInfo.h"
#include "numeric/Array.h"
#include "support/TestBuild.h"
#include "vqcg_impl/parameters/ExternalMode.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <cstring>
#include <functional>

namespace test {
namespace {

/// Each element as "name@section", in the order of the table.
std::vector<std::string> layoutOf(const TestBuild& build) {
  std::vector<std::string> layout;
  for (const vqAggParamTableEl& element : build.compiled()->getParamRefTable()->table)
    layout.push_back(fmt::format("{}@{}", gsp_name(element.paramLink), static_cast<int>(element.section)));
  return layout;
}

vqAggParamTable& tableOf(const TestBuild& build) {
  return *build.compiled()->getParamRefTable();
}

const vqAggParamTableEl& elementNamed(const TestBuild& build, std::string_view name) {
  for (const vqAggParamTableEl& element : tableOf(build).table)
    if (gsp_name(element.paramLink) == name)
      return element;
  throw std::runtime_error("no element " + std::string(name));
}

TEST(ParameterTable, OrdersBySectionThenVariablesBeforeBlockValuesThenLargerTypesRealNumbersAndNames) {
  const TestBuild build(R"("workspace": {"b": {"value": 1}, "a": {"value": 2}, "c": {"value": 1, "imag": 2},
      "z": {"value": 3, "type": "int8"}, "e": {"value": 4, "storageClass": "ExportedGlobal"},
      "i": {"value": 5, "storageClass": "ImportedExtern"}, "ip": {"value": 6, "storageClass": "ImportedExternPointer"}},
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "g1", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"variable": "z"}}},
      {"name": "g2", "type": "Gain", "inputs": ["g1"], "parameters": {"Gain": {"variable": "i"}}},
      {"name": "g3", "type": "Gain", "inputs": ["g2"], "parameters": {"Gain": {"variable": "c"}}},
      {"name": "g4", "type": "Gain", "inputs": ["g3"], "parameters": {"Gain": {"value": 7}}},
      {"name": "g5", "type": "Gain", "inputs": ["g4"], "parameters": {"Gain": {"variable": "e"}}},
      {"name": "g6", "type": "Gain", "inputs": ["g5"], "parameters": {"Gain": {"variable": "b"}}},
      {"name": "g7", "type": "Gain", "inputs": ["g6"], "parameters": {"Gain": {"variable": "a"}}},
      {"name": "g8", "type": "Gain", "inputs": ["g7"], "parameters": {"Gain": {"variable": "ip"}}},
      {"name": "g9", "type": "Gain", "inputs": ["g8"], "parameters": {"Gain": {"value": 8, "constant": true}}},
      {"name": "y", "type": "Outport", "inputs": ["g9"]}])",
                        Phase::ParametersCollected);
  EXPECT_THAT(layoutOf(build),
              testing::ElementsAre("a@0", "b@0", "c@0", "z@0", "Gain@0", "Gain@2", "e@3", "i@4", "ip@5"));
  const vqAggParamTable& table = tableOf(build);
  EXPECT_EQ(table.sectionNumEls[AGG_TBL_SEC_TUNABLE], 5);
  EXPECT_EQ(table.sectionStart(AGG_TBL_SEC_IMPORTED_EXTERN), 7);
  for (int index = 0; index < table.numTblEls(); ++index) {
    EXPECT_EQ(table.table[index].index, index);
    EXPECT_EQ(table.table[index].paramLink->getAggPrmTblEl(), &table.table[index]);
  }
}

// The initial values of a function's Outports come in the order of their ports, which is also their order there.
TEST(ParameterTable, OrdersTheValuesOfOutportsByTheirPorts) {
  const TestBuild build(R"("blocks": [{"name": "u", "type": "Inport"},
      {"name": "e", "type": "SubSystem", "code": "function", "inputs": ["u"], "outputs": [{}, {}], "blocks": [
        {"name": "in", "type": "Inport"},
        {"name": "first", "type": "Outport", "inputs": ["in"], "parameters": {"InitialOutput": {"value": 2}}},
        {"name": "second", "type": "Outport", "inputs": ["in"], "parameters": {"InitialOutput": {"value": 1}}}]},
      {"name": "y", "type": "Outport", "inputs": [{"block": "e", "port": 0}]},
      {"name": "z", "type": "Outport", "inputs": [{"block": "e", "port": 1}]}])",
                        Phase::ParametersCollected);
  std::vector<std::string> owners;
  for (const vqAggParamTableEl& element : tableOf(build).table)
    owners.push_back(element.firstBlock()->getName());
  EXPECT_THAT(owners, testing::ElementsAre("first", "second"));
}

TEST(ParameterTable, KeepsThePaddingBeforeAnEmptyParameterForTheOneBeforeIt) {
  // The variable z ends the model's part of the structure after one byte; the subsystem's part starts aligned, and
  // its first parameter holds nothing. A replacement library that aligns whole structures has the table padded again
  // once the variables are known; none of these asks for an alignment, so the padding stays. No block reads w, which
  // only z needs, so it takes no room before z.
  for (const std::string_view replacement :
       {"", R"(, "codeReplacement": {"name": "lib", "supportsStructAlignment": true})"}) {
    TestBuild build(fmt::format(R"("settings": {{"padStructures": true{}}},
      "workspace": {{"z": {{"value": 3, "type": "int8"}}, "w": {{"value": 4, "type": "int8", "neededBy": "z"}}}},
      "blocks": [{{"name": "u", "type": "Inport"}},
        {{"name": "g", "type": "Gain", "inputs": ["u"], "parameters": {{"Gain": {{"variable": "z"}}}}}},
        {{"name": "s", "type": "SubSystem", "code": "function", "standalone": true, "inputs": ["g"], "blocks": [
          {{"name": "in", "type": "Inport"}},
          {{"name": "empty", "type": "Gain", "inputs": ["in"], "parameters": {{"Gain": {{"value": [], "dims": [0]}}}}}},
          {{"name": "full", "type": "Gain", "inputs": ["empty"], "parameters": {{"Gain": {{"value": 2}}}}}},
          {{"name": "out", "type": "Outport", "inputs": ["full"]}}]}},
        {{"name": "y", "type": "Outport", "inputs": ["s"]}}])",
                                replacement),
                    replacement.empty() ? Phase::ParametersCollected : Phase::VarGroupsMade);
    const std::span<vqAggParamTableEl> section = tableOf(build).section(AGG_TBL_SEC_TUNABLE);
    ASSERT_EQ(section.size(), 4u);
    EXPECT_EQ(gsp_name(section[0].paramLink), "w");
    EXPECT_EQ(section[0].padAfter, 0) << replacement;
    EXPECT_EQ(gsp_name(section[1].paramLink), "z");
    EXPECT_EQ(section[1].padAfter, 7) << replacement;
    EXPECT_EQ(section[2].padAfter, 0) << replacement;
    EXPECT_EQ(section[3].padAfter, 0) << replacement;
    EXPECT_EQ(vqUpdateAggParamTable(build.compiled()), 0) << replacement;
    EXPECT_EQ(build.compiled()->getSharedCompLinkBDData()->structAlignment, 0) << replacement;
  }
}

TEST(ParameterTable, IsPaddedAgainForAParameterThatAsksForAnAlignmentOfItsOwn) {
  // b asks for 16 bytes, which is known once it has its variable: then it starts at 16 after the one byte of a, and
  // the structure, now aligned to 16, ends at 32. Before, b follows a, and the structure ends at 8.
  const auto model = [](std::string_view replacement) {
    return fmt::format(R"("settings": {{"padStructures": true, "codeReplacement": {{{}}}}},
      "workspace": {{"a": {{"value": 1, "type": "int8"}},
                    "b": {{"value": 2, "type": "int8", "object": {{"class": "Vequor.Parameter", "alignment": 16}}}}}},
      "blocks": [{{"name": "u", "type": "Inport"}},
        {{"name": "ga", "type": "Gain", "inputs": ["u"], "parameters": {{"Gain": {{"variable": "a"}}}}}},
        {{"name": "gb", "type": "Gain", "inputs": ["ga"], "parameters": {{"Gain": {{"variable": "b"}}}}}},
        {{"name": "y", "type": "Outport", "inputs": ["gb"]}}])",
                       replacement);
  };
  const std::string_view structures = R"("supportsStructAlignment": true)";
  const TestBuild collected(model(structures), Phase::ParametersCollected);
  EXPECT_EQ(elementNamed(collected, "a").padAfter, 0);
  EXPECT_EQ(elementNamed(collected, "b").padAfter, 6);

  const TestBuild aligned(model(structures), Phase::VarGroupsMade);
  EXPECT_EQ(elementNamed(aligned, "b").alignment, 16);
  EXPECT_EQ(elementNamed(aligned, "a").padAfter, 15);
  EXPECT_EQ(elementNamed(aligned, "b").padAfter, 15);
  EXPECT_EQ(aligned.compiled()->getSharedCompLinkBDData()->structAlignment, 16);
  EXPECT_EQ(vqUpdateAggParamTable(aligned.compiled()), 16);

  // A replacement library that aligns fields itself leaves the table as it was.
  const TestBuild fields(model(R"("supportsStructAlignment": true, "supportsFieldAlignment": true)"),
                         Phase::VarGroupsMade);
  EXPECT_EQ(vqUpdateAggParamTable(fields.compiled()), 0);
  EXPECT_EQ(elementNamed(fields, "a").padAfter, 0);
  EXPECT_EQ(elementNamed(fields, "b").padAfter, 6);
}

// a and b form one run of doubles around an empty one, c is complex, e lives outside the structure.
constexpr std::string_view kTransitions = R"("workspace": {"a": {"value": [1, 2]}, "a0": {"value": [], "dims": [0]},
      "b": {"value": [1, 2, 3]}, "c": {"value": 1, "imag": 2}, "e": {"value": 4, "storageClass": "ExportedGlobal"}},
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "ga", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"variable": "a"}}},
      {"name": "g0", "type": "Gain", "inputs": ["ga"], "parameters": {"Gain": {"variable": "a0"}}},
      {"name": "gb", "type": "Gain", "inputs": ["g0"], "parameters": {"Gain": {"variable": "b"}}},
      {"name": "gc", "type": "Gain", "inputs": ["gb"], "parameters": {"Gain": {"variable": "c"}}},
      {"name": "ge", "type": "Gain", "inputs": ["gc"], "parameters": {"Gain": {"variable": "e"}}},
      {"name": "y", "type": "Outport", "inputs": ["ge"]}])";

TEST(ParameterTransitions, RunOverEqualTypesAndGiveEachStoredParameterItsOwn) {
  const TestBuild build(kTransitions, Phase::ParametersCollected);
  vqAggParamTable& table = tableOf(build);
  EXPECT_EQ(vqCreateExternalAggTblForUnityMapping(&table).size(), 5u);
  ASSERT_EQ(vqAssignParamIdxsAndCreateDTTransitionsForUnityMap(&table), nullptr);

  const std::vector<VqDTTransitionRec>& transitions = table.dataTypeTransTable;
  ASSERT_EQ(transitions.size(), 3u);
  EXPECT_THAT(transitions[0].offsets, testing::ElementsAre(0));
  EXPECT_EQ(transitions[0].nEls, 5);
  EXPECT_EQ(transitions[0].firstEl, &elementNamed(build, "a"));
  EXPECT_EQ(elementNamed(build, "b").extMode.dtTransElOffset, 2);
  EXPECT_EQ(elementNamed(build, "a0").extMode.dtTransElOffset, -1);
  EXPECT_THAT(transitions[1].offsets, testing::ElementsAre(40));
  EXPECT_EQ(elementNamed(build, "c").extMode.dtTransIdx, 1);
  EXPECT_EQ(table.extModeSec0EndOffset, 56);
  EXPECT_THAT(transitions[2].offsets, testing::ElementsAre(56));
  EXPECT_EQ(elementNamed(build, "e").extMode.dtTransElOffset, 0);
  EXPECT_EQ(table.extModeEndOffset, 64);
}

TEST(ParameterTransitions, OfAnEmptyTunableSectionStartTheStoredParametersAtZero) {
  const TestBuild build(R"("workspace": {"a0": {"value": [], "dims": [0]},
      "e": {"value": 4, "storageClass": "ExportedGlobal"}},
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "g0", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"variable": "a0"}}},
      {"name": "ge", "type": "Gain", "inputs": ["g0"], "parameters": {"Gain": {"variable": "e"}}},
      {"name": "y", "type": "Outport", "inputs": ["ge"]}])",
                        Phase::ParametersCollected);
  vqAggParamTable& table = tableOf(build);
  ASSERT_EQ(vqAssignParamIdxsAndCreateDTTransitionsForUnityMap(&table), nullptr);
  ASSERT_EQ(table.dataTypeTransTable.size(), 1u);
  EXPECT_EQ(table.extModeSec0EndOffset, 0);
  EXPECT_THAT(table.dataTypeTransTable[0].offsets, testing::ElementsAre(0));
  EXPECT_EQ(table.dataTypeTransTable[0].firstEl, &elementNamed(build, "e"));
}

// Each of the three iterations of the For Each subsystem holds the values of k and m after each other: one transition
// with an offset per iteration, after the root's Gain.
TEST(ParameterTransitions, OfAForEachSubsystemRepeatForEachIterationAtOffsetsOfItsOwn) {
  const TestBuild build(R"("blocks": [{"name": "u", "type": "Inport", "outputs": [{"dims": [3]}]},
      {"name": "g", "type": "Gain", "inputs": ["u"], "outputs": [{"dims": [3]}], "parameters": {"Gain": {"value": 5}}},
      {"name": "each", "type": "SubSystem", "code": "reusable", "inputs": ["g"],
       "forEach": {"iterations": 3, "partitionedInputs": [0]}, "outputs": [{"dims": [3]}], "blocks": [
         {"name": "x", "type": "Inport"},
         {"name": "k", "type": "Gain", "inputs": ["x"], "parameters": {"Gain": {"value": 2}}},
         {"name": "m", "type": "Gain", "inputs": ["k"], "parameters": {"Gain": {"value": [3, 4], "dims": [2]}}},
         {"name": "y", "type": "Outport", "inputs": ["m"]}]},
      {"name": "out", "type": "Outport", "inputs": ["each"]}])",
                        Phase::ParametersCollected);
  vqAggParamTable& table = tableOf(build);
  ASSERT_EQ(vqAssignParamIdxsAndCreateDTTransitionsForUnityMap(&table), nullptr);
  const std::vector<VqDTTransitionRec>& transitions = table.dataTypeTransTable;
  ASSERT_EQ(transitions.size(), 2u);
  EXPECT_THAT(transitions[0].offsets, testing::ElementsAre(0));
  EXPECT_THAT(transitions[1].offsets, testing::ElementsAre(8, 32, 56));
  EXPECT_EQ(transitions[1].nEls, 3);
  const auto placeOf = [&](std::string_view block) {
    const auto element = std::ranges::find(table.table, build.block(block), &vqAggParamTableEl::firstBlock);
    return std::pair(element->extMode.dtTransIdx, element->extMode.dtTransElOffset);
  };
  EXPECT_EQ(placeOf("each/k"), std::pair(1, 0));
  EXPECT_EQ(placeOf("each/m"), std::pair(1, 1));
  EXPECT_EQ(table.extModeEndOffset, 80);
}

// The 10000 doubles of k take 80000 bytes in each iteration: 26843 iterations end at byte 2147440000, one more would
// end past the largest offset a table can have, 2147483647. So would the 10000 doubles of an exported workspace
// variable laid out after them, which no block owns.
TEST(ParameterTransitions, ThatEndPastTheLargestOffsetRefuseTheParameterThatPassesIt) {
  const auto modelOf = [](int iterations, bool withExported = false) {
    return fmt::format(
        R"("settings": {{"simulationMode": "External"}}{1},
      "blocks": [{{"name": "u", "type": "Inport", "outputs": [{{"dims": [{0}]}}]}},
        {{"name": "each", "type": "SubSystem", "code": "reusable", "inputs": ["u"],
         "forEach": {{"iterations": {0}, "partitionedInputs": [0]}}, "outputs": [{{"dims": [{0}]}}], "blocks": [
           {{"name": "x", "type": "Inport"}},
           {{"name": "k", "type": "Gain", "inputs": ["x"], "outputs": [{{"dims": [10000]}}],
            "parameters": {{"Gain": {{"value": 2, "dims": [10000]}}}}}},
           {{"name": "t", "type": "Terminator", "inputs": ["k"]}},
           {{"name": "y", "type": "Outport", "inputs": ["x"]}}]}},
        {{"name": "out", "type": "Outport", "inputs": ["each"]}}{2}])",
        iterations,
        withExported ? R"(, "workspace": {"E": {"value": 2, "dims": [10000], "storageClass": "ExportedGlobal"}})" : "",
        withExported ? R"(, {"name": "v", "type": "Inport"},
        {"name": "ge", "type": "Gain", "inputs": ["v"], "outputs": [{"dims": [10000]}],
         "parameters": {"Gain": {"variable": "E"}}}, {"name": "te", "type": "Terminator", "inputs": ["ge"]})"
                     : "");
  };

  const TestBuild fits(modelOf(26843), Phase::ParametersCollected);
  const vqAggParamTable& table = tableOf(fits);
  ASSERT_EQ(table.dataTypeTransTable.size(), 1u);
  EXPECT_EQ(table.dataTypeTransTable[0].offsets.size(), 26843u);
  EXPECT_EQ(table.dataTypeTransTable[0].offsets.back(), 2147360000);
  EXPECT_EQ(table.extModeEndOffset, 2147440000);

  const Refusal refusal = refusalOf(modelOf(26844), Phase::ParametersCollected);
  EXPECT_EQ(refusal.id, "Vequor:Engine:InvalidParameterSize");
  EXPECT_THAT(refusal.arguments, testing::ElementsAre("2147483647", "Gain", "m/each/k"));

  const Refusal ofWorkspace = refusalOf(modelOf(26843, /*withExported=*/true), Phase::ParametersCollected);
  EXPECT_EQ(ofWorkspace.id, "Vequor:Engine:InvalidParameterSize");
  EXPECT_THAT(ofWorkspace.arguments, testing::ElementsAre("2147483647", "E", ""));
}

/// A host's map of one section with the entries (element, offset in the transition).
krArrayPtr hostMap(int numTotal, const std::vector<std::pair<int, int>>& entries) {
  krArrayPtr data = krCreateStructMatrix(1, entries.size(), {"logicalSrcIdx", "dtTransOffset"});
  for (std::size_t entry = 0; entry < entries.size(); ++entry) {
    data->setField(entry, "logicalSrcIdx", krCreateDoubleScalar(entries[entry].first));
    data->setField(entry, "dtTransOffset", krCreateDoubleScalar(entries[entry].second));
  }
  krArrayPtr sections = krCreateStructMatrix(1, 1, {"nData", "data"});
  sections->setField(0, "nData", krCreateDoubleScalar(static_cast<double>(entries.size())));
  sections->setField(0, "data", data);
  krArrayPtr map = krCreateStructMatrix(1, 1, {"nTotData", "nSections", "sectIdxOffset", "sections"});
  map->setField(0, "nTotData", krCreateDoubleScalar(numTotal));
  map->setField(0, "nSections", krCreateDoubleScalar(1));
  map->setField(0, "sectIdxOffset", krCreateDoubleScalar(0));
  map->setField(0, "sections", sections);
  return map;
}

TEST(ExternalParameterMap, LaysOutTheHostsSectionsAndRefusesOneThatDoesNotFitTheTable) {
  const TestBuild build(kTransitions, Phase::ParametersCollected);
  vqAggParamTable& table = tableOf(build);
  const int a = elementNamed(build, "a").index;
  const int b = elementNamed(build, "b").index;
  std::vector<vqAggParamTableEl*> elements;

  for (const auto& [numTotal, entries, field] :
       std::vector<std::tuple<int, std::vector<std::pair<int, int>>, std::string>>{
           {2, {{a, 0}, {99, 2}}, "logicalSrcIdx"},
           {1, {{a, 0}, {b, 2}}, "nData"},
           {3, {{a, 0}, {b, 2}}, "nTotData"}}) {
    const Refusal refusal = refusalOf(vqCreateExternalAggTbl(hostMap(numTotal, entries).get(), &table, elements));
    EXPECT_EQ(refusal.id, "Vequor:Parameters:InvalidExternalModeMap");
    EXPECT_THAT(refusal.arguments, testing::ElementsAre(field));
    EXPECT_TRUE(elements.empty());
    EXPECT_TRUE(table.dataTypeTransTable.empty());
    EXPECT_FALSE(elementNamed(build, "a").extMode.isMapped);
  }

  // A map without data lays nothing out; no map at all has no count of its data.
  ASSERT_EQ(vqCreateExternalAggTbl(hostMap(0, {}).get(), &table, elements), nullptr);
  EXPECT_TRUE(elements.empty());
  EXPECT_TRUE(table.dataTypeTransTable.empty());
  EXPECT_THAT(refusalOf(vqCreateExternalAggTbl(nullptr, &table, elements)).arguments, testing::ElementsAre("nTotData"));

  ASSERT_EQ(vqCreateExternalAggTbl(hostMap(2, {{a, 0}, {b, 2}}).get(), &table, elements), nullptr);
  EXPECT_THAT(elements, testing::ElementsAre(&table.table[a], &table.table[b]));
  ASSERT_EQ(table.dataTypeTransTable.size(), 1u);
  EXPECT_EQ(table.dataTypeTransTable[0].nEls, 5);
  EXPECT_EQ(table.table[b].extMode.dtTransElOffset, 2);
  EXPECT_TRUE(table.table[b].extMode.isMapped);
  EXPECT_EQ(table.extModeEndOffset, 40);
}

/// The blocks that refer to an element, as "g1 g2".
std::string readersOf(const vqAggParamTableEl& element) {
  std::vector<std::string> blocks;
  for (const vqParamRefNode& reference : element.bRefList)
    blocks.push_back(reference.block->getName());
  return fmt::format("{}", fmt::join(blocks, " "));
}

/// Each element of the table as "name:g1 g2".
std::vector<std::string> namedUsesOf(const TestBuild& build) {
  std::vector<std::string> uses;
  for (const vqAggParamTableEl& element : tableOf(build).table)
    uses.push_back(fmt::format("{}:{}", gsp_name(element.paramLink), readersOf(element)));
  return uses;
}

/// The blocks that refer to each element, as "g1 g2". `second` is what g2's value has in place of `value`.
std::vector<std::string> usesOf(std::string_view tuning, std::string_view value,
                                std::optional<std::string_view> second = {}) {
  const TestBuild build(fmt::format(R"("settings": {{"parameterTuning": "{}"}},
    "blocks": [{{"name": "u", "type": "Inport"}},
      {{"name": "g1", "type": "Gain", "inputs": ["u"], "parameters": {{"Gain": {{"value": 3{}}}}}}},
      {{"name": "g2", "type": "Gain", "inputs": ["g1"], "parameters": {{"Gain": {{"value": 3{}}}}}}},
      {{"name": "g3", "type": "Gain", "inputs": ["g2"], "parameters": {{"Gain": {{"value": 4{}}}}}}},
      {{"name": "y", "type": "Outport", "inputs": ["g3"]}}])",
                                    tuning, value, second.value_or(value), value),
                        Phase::ParametersCollected);
  std::vector<std::string> uses;
  for (const vqAggParamTableEl& element : tableOf(build).table)
    uses.push_back(readersOf(element));
  return uses;
}

TEST(ParameterTable, PoolsEqualBlockValuesThatNoVariableTunes) {
  using testing::ElementsAre;
  using testing::UnorderedElementsAre;
  EXPECT_THAT(usesOf("Inlined", ""), ElementsAre("g1 g2", "g3"));
  // When only the dialogs count, only constants share their storage.
  EXPECT_THAT(usesOf("DialogOnly", ""), ElementsAre("g1", "g2", "g3"));
  EXPECT_THAT(usesOf("DialogOnly", R"(, "constant": true)"), ElementsAre("g1 g2", "g3"));
  // A constant does not read the storage of an equal value that can be tuned.
  EXPECT_THAT(usesOf("DialogOnly", "", R"(, "constant": true)"), UnorderedElementsAre("g1", "g2", "g3"));
  // Nor does a value that the user can tune by itself share its storage.
  EXPECT_THAT(usesOf("Inlined", "", R"(, "public": true)"), UnorderedElementsAre("g1", "g2", "g3"));
  EXPECT_THAT(usesOf("Inlined", R"(, "public": true)"), UnorderedElementsAre("g1", "g2", "g3"));
}

TEST(ParameterTable, LeavesTheArraysAndStructuresThatModelsShareAsConstantsEachInItsOwnElement) {
  // With the values built in, equal values pool; a structure or an array that models share keeps its own element.
  for (const bool sharesConstants : {false, true}) {
    const TestBuild build(fmt::format(R"("settings": {{"parameterTuning": "Inlined", "sharedConstants": {}}},
      "types": [{{"name": "S", "kind": "Struct", "elements": [{{"name": "a", "type": "double"}}]}}],
      "blocks": [{{"name": "u", "type": "Inport"}},
        {{"name": "g1", "type": "Gain", "inputs": ["u"], "parameters": {{"Gain": {{"value": 3}}}}}},
        {{"name": "g2", "type": "Gain", "inputs": ["g1"], "parameters": {{"Gain": {{"value": 3}}}}}},
        {{"name": "s1", "type": "Constant", "outputs": [{{"type": "S"}}], "parameters": {{"Value": {{"value": {{"a": 1}}, "type": "S"}}}}}},
        {{"name": "s2", "type": "Constant", "outputs": [{{"type": "S"}}], "parameters": {{"Value": {{"value": {{"a": 1}}, "type": "S"}}}}}},
        {{"name": "y", "type": "Outport", "inputs": ["g2"]}}, {{"name": "z1", "type": "Outport", "inputs": ["s1"]}},
        {{"name": "z2", "type": "Outport", "inputs": ["s2"]}}])",
                                      sharesConstants),
                          Phase::ParametersCollected);
    if (sharesConstants)
      EXPECT_THAT(namedUsesOf(build), testing::UnorderedElementsAre("Gain:g1 g2", "Value:s1", "Value:s2"));
    else
      EXPECT_THAT(namedUsesOf(build), testing::UnorderedElementsAre("Gain:g1 g2", "Value:s1 s2"));
  }
}

// With every value tunable, K's element holds both of its uses; the value that h computes from K cannot follow K,
// so it has an element of its own, which no block refers to and the root owns. l's value shares its section.
TEST(ParameterTable, GivesAValueComputedFromAVariableAnElementOfTheRootWithoutReferences) {
  const TestBuild build(R"("settings": {"parameterTuning": "AllTunable"}, "workspace": {"K": {"value": 2}},
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "g", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"variable": "K"}}},
      {"name": "h", "type": "Gain", "inputs": ["g"], "parameters": {"Gain": {"variable": "K", "transformed": true}}},
      {"name": "l", "type": "Gain", "inputs": ["h"], "parameters": {"Gain": {"value": 5}}},
      {"name": "y", "type": "Outport", "inputs": ["l"]}])",
                        Phase::ParametersCollected);
  EXPECT_THAT(namedUsesOf(build), testing::UnorderedElementsAre("K:g h", "Gain:", "Gain:l"));
  // The variable comes before the values of blocks; the value without references has no first use to order by.
  EXPECT_THAT(layoutOf(build), testing::ElementsAre("K@0", "Gain@0", "Gain@0"));
  EXPECT_EQ(elementNamed(build, "Gain").ownerCGNode, build.compiled()->getCallGraph()->getRootNode());
}

TEST(ParameterTable, BuildsInTheValueOfAParameterThatCannotFollowItsVariables) {
  // K is untyped, so it takes the type of its uses, and gk uses it as a single: gk's value is built into the code.
  // E has a storage of its own, and ge's value is built in on request, so E stops being tunable there. c1 and c2
  // hold one value through aliases of one type, and share it as the type that both stand for.
  TestBuild build(R"("types": [{"name": "A1", "kind": "Alias", "base": "double"},
                               {"name": "A2", "kind": "Alias", "base": "A1"}],
    "workspace": {"K": {"value": 2}, "E": {"value": 3, "storageClass": "ExportedGlobal"}},
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "gk", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"variable": "K", "type": "single"}}},
      {"name": "ge", "type": "Gain", "inputs": ["gk"], "parameters": {"Gain": {"variable": "E", "collapse": true}}},
      {"name": "c1", "type": "Gain", "inputs": ["ge"], "parameters": {"Gain": {"value": 5, "type": "A2", "constant": true}}},
      {"name": "c2", "type": "Gain", "inputs": ["c1"], "parameters": {"Gain": {"value": 5, "type": "A1", "constant": true}}},
      {"name": "y", "type": "Outport", "inputs": ["c2"]}])",
                  Phase::ParametersCollected);
  EXPECT_THAT(namedUsesOf(build), testing::UnorderedElementsAre("Gain:gk", "Gain:ge", "Gain:c1 c2"));
  EXPECT_FALSE(build.block("gk")->getCompRTP(0)->getMapsToInterfacedVars());
  EXPECT_THAT(build.warnings(), testing::Contains("Vequor:Parameters:LossOfTunability"));

  const vqParam* shared = build.block("c1")->getCompRTP(0);
  const DataTypeTable* types = build.compiled()->getRootBD()->getDataTypeTable();
  EXPECT_EQ(gsp_dataTypeId(shared), types->find("A1"));
}

TEST(ParameterTable, GivesAVariableThatBlocksUseWithTwoTypesNoElementThoughAFunctionStillTakesIt) {
  // gk reads K as a single, so K cannot be stored for all of its uses; the function r still takes K as the value of
  // its mask, yet K gets no storage of its own, and gk's value is built into the code.
  const TestBuild build(R"("workspace": {"K": {"value": 2}},
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "gk", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"variable": "K", "type": "single"}}},
      {"name": "r", "type": "SubSystem", "code": "reusable", "inputs": ["gk"], "parameters": {"M": {"variable": "K"}},
       "blocks": [{"name": "in", "type": "Inport"},
         {"name": "g", "type": "Gain", "inputs": ["in"], "parameters": {"Gain": {"variable": "M"}}},
         {"name": "out", "type": "Outport", "inputs": ["g"]}]},
      {"name": "y", "type": "Outport", "inputs": ["r"]}])",
                        Phase::ParametersCollected);
  const vqParam* variable = build.model()->parameters.workspace->findVariable("K")->parameter;
  ASSERT_FALSE(variable->getWSPbRefList().empty());
  EXPECT_EQ(variable->getAggPrmTblEl(), nullptr);
  EXPECT_THAT(namedUsesOf(build), testing::Contains("Gain:gk"));
  EXPECT_THAT(namedUsesOf(build), testing::Not(testing::Contains(testing::StartsWith("K:"))));
}

TEST(ParameterTable, PoolsTheEqualMaskValuesOfFunctionsUnderTheFirstName) {
  // Each reusable function takes its mask value as an argument; with the values built in, the equal ones share the
  // storage of L, the first of their names, and the other value has its own.
  const auto function = [](std::string_view name, std::string_view mask, int value) {
    return fmt::format(R"({{"name": "{}", "type": "SubSystem", "code": "reusable", "inputs": ["u"],
        "parameters": {{"{}": {{"value": {}}}}}, "blocks": [{{"name": "in", "type": "Inport"}},
          {{"name": "g", "type": "Gain", "inputs": ["in"], "parameters": {{"Gain": {{"variable": "{}"}}}}}},
          {{"name": "out", "type": "Outport", "inputs": ["g"]}}]}}, {{"name": "y{}", "type": "Outport", "inputs": ["{}"]}})",
                       name, mask, value, mask, name, name);
  };
  for (const bool sharesConstants : {false, true}) {
    TestBuild build(fmt::format(R"("settings": {{"parameterTuning": "Inlined", "sharedConstants": {}}},
      "blocks": [{{"name": "u", "type": "Inport"}}, {}, {}, {}, {}])",
                                sharesConstants, function("a", "M", 3), function("b", "N", 3), function("c", "L", 3),
                                function("d", "K", 4)),
                    Phase::ParametersCollected);
    EXPECT_THAT(namedUsesOf(build), testing::UnorderedElementsAre("L:c a b", "K:d")) << sharesConstants;
    for (const auto& variable : build.compiled()->getRootBD()->parameters.wsParams) {
      const std::string name = gsp_name(variable.get());
      const vqParam* pooled = variable->getWSPPooledDstPrm();
      EXPECT_EQ(pooled ? gsp_name(pooled) : "", name == "M" || name == "N" ? "L" : "") << name;
      // Shared constants keep the checksum of each head by which other models find the value.
      EXPECT_EQ(variable->getWSPPoolingChecksum().has_value(), sharesConstants && (name == "L" || name == "K")) << name;
    }
  }
}

TEST(ParameterTable, PutsAGlobalVariableOfAReferencedModelInASectionOfItsOwnWhereOnlyTheDialogsCount) {
  const struct {
    std::string_view settings;
    AggTableSection section;
  } kCases[] = {
      {R"("parameterTuning": "DialogOnly", "modelReferenceTarget": "Code")", AGG_TBL_SEC_MDLREF_GLOBAL},
      {R"("parameterTuning": "DialogOnly")", AGG_TBL_SEC_TUNABLE},
  };
  for (const auto& [settings, section] : kCases) {
    const TestBuild build(fmt::format(R"("settings": {{{}}}, "blocks": [{{"name": "u", "type": "Inport"}},
      {{"name": "ref", "type": "ModelReference", "inputs": ["u"],
       "referencedModel": {{"parameters": [{{"name": "k", "type": "GlobalVariable"}}]}}, "parameters": {{"k": {{"value": 3}}}}}},
      {{"name": "y", "type": "Outport", "inputs": ["ref"]}}])",
                                      settings),
                          Phase::ParametersCollected);
    const vqAggParamTableEl& element = elementNamed(build, "k");
    EXPECT_EQ(element.section, section) << settings;
    EXPECT_TRUE(element.isMdlRefGlobal) << settings;
  }
}

TEST(ParameterTable, GivesAVariableTheStorageThatTheModelConfiguresForItsName) {
  // The model configures K itself; the base workspace's Gain is configured through the block parameter of its name,
  // which counts only from the second level of block parameter configuration on.
  const struct {
    std::string_view features, variable, workspace, identity;
    AggTableSection section;
  } cases[] = {
      {"", "K", "Model", "", AGG_TBL_SEC_EXPORTED_GLOBAL},
      {R"("BlockParameterConfiguration": 2)", "Gain", "Base", R"(, "identity": {"isConfigured": true,
         "storageClass": "ExportedGlobal"})",
       AGG_TBL_SEC_EXPORTED_GLOBAL},
      {R"("BlockParameterConfiguration": 1)", "Gain", "Base", R"(, "identity": {"isConfigured": true,
         "storageClass": "ExportedGlobal"})",
       AGG_TBL_SEC_TUNABLE},
  };
  for (const auto& [features, variable, workspace, identity, section] : cases) {
    const TestBuild build(fmt::format(R"("features": {{{0}}},
      "workspace": {{"{1}": {{"value": 2, "workspace": "{2}", "object": {{"class": "Vequor.Parameter"}},
                             "identity": {{"storageClass": "ExportedGlobal"}}}}}},
      "blocks": [{{"name": "u", "type": "Inport"}},
        {{"name": "g", "type": "Gain", "inputs": ["u"], "parameters": {{"Gain": {{"variable": "{1}"{3}}}}}}},
        {{"name": "y", "type": "Outport", "inputs": ["g"]}}])",
                                      features, variable, workspace, identity),
                          Phase::ParametersCollected);
    const vqAggParamTableEl& element = elementNamed(build, variable);
    EXPECT_EQ(element.section, section) << variable << features;
    const bool isSynthesized = section == AGG_TBL_SEC_EXPORTED_GLOBAL;
    EXPECT_EQ(element.paramLink->getIsLegacyIMSC(), isSynthesized) << variable << features;
    EXPECT_EQ(element.paramLink->getStorageClass(),
              isSynthesized ? ssZVBStorageType::ExportedGlobal : ssZVBStorageType::Auto)
        << variable << features;
  }
}

TEST(ParameterTable, PutsTheSizesOfABlockFunctionsParameterInFrontOfIt) {
  const TestBuild build(R"("workspace": {"M": {"value": [[1, 2, 3, 4], [5, 6, 7, 8], [9, 10, 11, 12]]}},
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "f1", "type": "B-Function", "inputs": ["u"], "blockFunction": {"isInlined": false},
       "parameters": {"P": {"variable": "M"}}},
      {"name": "f2", "type": "B-Function", "inputs": ["f1"], "blockFunction": {"isInlined": false},
       "parameters": {"P": {"variable": "M"}, "Q": {"value": 1}}},
      {"name": "y", "type": "Outport", "inputs": ["f2"]}])",
                        Phase::ParametersCollected);
  const auto usesOf = [](const vqAggParamTableEl& element) {
    std::vector<std::string> uses;
    for (const vqParamRefNode& reference : element.bRefList)
      uses.push_back(fmt::format("{}#{}", reference.block->getName(), reference.paramIdx));
    return uses;
  };
  // A block function reads each parameter at an odd position, right after its sizes.
  const std::vector<vqAggParamTableEl>& table = tableOf(build).table;
  ASSERT_EQ(table.size(), 4u);
  EXPECT_EQ(gsp_name(table[0].paramLink), "P_Size");
  EXPECT_TRUE(table[0].isSynthesized);
  EXPECT_THAT(usesOf(table[0]), testing::ElementsAre("f1#0", "f2#0"));
  EXPECT_EQ(gsp_name(table[1].paramLink), "M");
  EXPECT_THAT(usesOf(table[1]), testing::ElementsAre("f1#1", "f2#1"));
  EXPECT_THAT(usesOf(table[2]), testing::ElementsAre("f2#2"));
  EXPECT_THAT(usesOf(table[3]), testing::ElementsAre("f2#3"));
  // The sizes have no position among the block's parameters, so that none of them is mapped to the sizes.
  ASSERT_EQ(gsp_name(table[2].paramLink), "Q_Size");
  EXPECT_EQ(getOrigRTPThruMapping(table[2].paramLink), table[2].paramLink);

  const VqArray& sizes = table[0].paramLink->getPrmDataAttribs()->value;
  ASSERT_EQ(sizes.bytes.size(), 2 * sizeof(double));
  double rowsAndColumns[2];
  std::memcpy(rowsAndColumns, sizes.bytes.data(), sizeof(rowsAndColumns));
  EXPECT_THAT(rowsAndColumns, testing::ElementsAre(3, 4));
  EXPECT_EQ(tableOf(build).sizesParams.size(), 2u);
}

std::string pointerModel(int feature) {
  return fmt::format(R"("features": {{"VariableSizeLookupTables": {}}},
    "types": [{{"name": "PD", "kind": "Pointer", "contained": {{"type": "double"}}}},
              {{"name": "S", "kind": "Struct", "elements": [{{"name": "n", "type": "double"}},
                 {{"name": "x", "type": "PD"}}, {{"name": "y", "type": "PD"}}]}}],
    "workspace": {{"K": {{"value": {{"n": 2, "x": [1, 2, 3], "y": [4, 5]}}, "type": "S"}}}},
    "blocks": [{{"name": "u", "type": "Inport"}},
      {{"name": "t", "type": "B-Function", "inputs": ["u"], "parameters": {{"P": {{"variable": "K"}}}}}},
      {{"name": "y", "type": "Outport", "inputs": ["t"]}}])",
                     feature);
}

TEST(PointerParameters, GiveTheDataOfEachPointerFieldAnElementOfItsOwn) {
  TestBuild build(pointerModel(1), Phase::ParametersCollected);
  EXPECT_THAT(layoutOf(build), testing::ElementsAre("K@0", "K_data1@0", "K_data2@0"));
  for (const vqAggParamTableEl& element : tableOf(build).table)
    EXPECT_EQ(element.isSynthesized, gsp_name(element.paramLink) != "K");
  EXPECT_EQ(gsp_width(elementNamed(build, "K_data1").paramLink), 3);

  const int k = elementNamed(build, "K").index;
  EXPECT_THAT(VQCG::getDimensionsForStructParamWithPointerField(build.compiled(), k, 1), testing::ElementsAre(3));
  EXPECT_THAT(VQCG::getDimensionsForStructParamWithPointerField(build.compiled(), k, 2), testing::ElementsAre(2));
  // A field before the first is no field either.
  EXPECT_THROW(VQCG::getDimensionsForStructParamWithPointerField(build.compiled(), k, -1), std::exception);
  EXPECT_THAT(build.expectAssertions(), testing::ElementsAre(testing::HasSubstr("fieldIdx")));

  const TestBuild off(pointerModel(0), Phase::ParametersCollected);
  EXPECT_THAT(layoutOf(off), testing::ElementsAre("K@0"));

  // Only a variable, or the parameter of a Model block, has data of its own to point to.
  std::string model = pointerModel(1);
  model.replace(model.find(R"({"variable": "K"})"), 17,
                R"({"value": {"n": 2, "x": [1, 2, 3], "y": [4, 5]}, "type": "S"})");
  const TestBuild own(model, Phase::ParametersCollected);
  EXPECT_THAT(layoutOf(own), testing::ElementsAre("P@0"));

  // So does a parameter that a Model block passes to its model.
  const std::string passed = R"("features": {"VariableSizeLookupTables": 1},
    "types": [{"name": "PD", "kind": "Pointer", "contained": {"type": "double"}},
              {"name": "S", "kind": "Struct", "elements": [{"name": "n", "type": "double"},
                 {"name": "x", "type": "PD"}, {"name": "y", "type": "PD"}]}],
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "ref", "type": "ModelReference", "inputs": ["u"], "referencedModel": {"parameters": [{"name": "k"}]},
       "parameters": {"k": {"value": {"n": 2, "x": [1, 2, 3], "y": [4, 5]}, "type": "S"}}},
      {"name": "y", "type": "Outport", "inputs": ["ref"]}])";
  const TestBuild argument(passed, Phase::ParametersCollected);
  EXPECT_THAT(layoutOf(argument), testing::ElementsAre("k@0", "k_data1@0", "k_data2@0"));
  // The data of a Model block's own parameter is read through that parameter of the block.
  const vqAggParamTableEl& pointee = elementNamed(argument, "k_data2");
  ASSERT_EQ(pointee.bRefList.size(), 1u);
  EXPECT_EQ(pointee.bRefList.front().block, argument.block("ref"));
  EXPECT_EQ(pointee.bRefList.front().param, elementNamed(argument, "k").paramLink);
  // In a referenced model an instance parameter of a Model block lies outside the parameter structure, where it has
  // no data of its own, unless its value is inlined: then it is a constant, and so is its data.
  for (const auto& [tuning, layout] : {std::pair<std::string_view, std::vector<std::string>>{"AllTunable", {"k@0"}},
                                       {"Inlined", {"k@2", "k_data1@2", "k_data2@2"}}}) {
    nlohmann::json model = nlohmann::json::parse(R"({"name": "m", )" + passed + "}");
    model.merge_patch(nlohmann::json::parse(fmt::format(R"({{"settings": {{"modelReferenceTarget": "Code",
      "parameterTuning": "{}"}}, "irContext": {{"rootPortDataObjects": true}}}})",
                                                        tuning)));
    model["blocks"][1]["referencedModel"]["parameters"][0]["type"] = "InstanceParameter";
    const TestBuild instance(model.dump(), Phase::ParametersCollected);
    EXPECT_EQ(layoutOf(instance), layout) << tuning;
  }

  // A pointer field that the value leaves out points to no data.
  std::string unset = pointerModel(1);
  unset.replace(unset.find(R"(, "y": [4, 5])"), 13, "");
  const TestBuild partial(unset, Phase::ParametersCollected);
  EXPECT_THAT(layoutOf(partial), testing::ElementsAre("K@0", "K_data1@0", "K_data2@0"));
  EXPECT_EQ(gsp_width(elementNamed(partial, "K_data2").paramLink), 0);
  EXPECT_EQ(gsp_dataTypeId(elementNamed(partial, "K_data2").paramLink), VQ_DOUBLE);

  // Nor under the rapid accelerator, and under an accelerator only for a parameter global to its referenced model.
  for (const std::string_view setting : {R"("rapidAccelerator": true)", R"("acceleration": true)"}) {
    const TestBuild accelerated(R"("settings": {)" + std::string(setting) + "}, " + pointerModel(1),
                                Phase::ParametersCollected);
    EXPECT_THAT(layoutOf(accelerated), testing::ElementsAre("K@0")) << setting;
  }
}

TEST(PointerParameters, AreRefusedWhereTheirDataKeepsItsDimensionsOrIsReachedThroughFunctions) {
  const auto refusalWith = [](std::string_view patch) {
    nlohmann::json model = nlohmann::json::parse(R"({"name": "m", )" + pointerModel(1) + "}");
    model.merge_patch(nlohmann::json::parse(patch));
    return refusalOf(model.dump(), Phase::ParametersCollected);
  };
  const struct {
    std::string_view patch;
    std::string_view id;
  } kCases[] = {
      {R"({"workspace": {"K": {"value": [{"n": 2, "x": [1, 2, 3], "y": [4, 5]}, {"n": 1, "x": [6], "y": [7]}],
                               "dims": [1, 2], "preserveDimensions": true}}})",
       "Vequor:Data:VequorLUTWithAllowDifferentlySizedArraysND"},
      // The data that K points to would belong to the model's default group of parameters.
      {R"({"settings": {"embeddedTarget": true, "parameterTuning": "Inlined"},
           "workspace": {"K": {"storageClass": "ExportedGlobal"}},
           "dictionary": {"storageClasses": [{"name": "Calls", "uuid": "calls", "dataAccess": "Function",
             "accessMethod": {"accessInterface": "Explicit", "getNamingRule": "read_$N", "setNamingRule": "write_$N"},
             "implementations": {"Any": {"type": "Unstructured", "headerFile": "calls.h", "scope": "Imported"}}}]},
           "codeMapping": {"defaults": {"Parameters": {"storageClass": "calls"}}}})",
       "Vequor:Data:SynthesizedParamWithFunctionDataAccess"},
  };
  for (const auto& [patch, id] : kCases) {
    const Refusal refusal = refusalWith(patch);
    EXPECT_EQ(refusal.id, id);
    EXPECT_THAT(refusal.arguments, testing::ElementsAre("K"));
  }
}

TEST(PointerParameters, OfAReferencedModelGetDataOnlyWithinTheParameterStructure) {
  // With data objects for its root ports, a referenced model keeps its variables outside the parameter structure, and
  // they get no data of their own; a global variable that a legacy class holds by default stays inside.
  constexpr std::string_view kLegacyDefault = R"({
    "dictionary": {"storageClasses": [{"name": "Old", "isLegacy": true, "package": "P", "className": "Kept"}]},
    "storagePackages": {"P": {"storageClasses": {"Kept": {}}}},
    "codeMapping": {"defaults": {"GlobalParameters": {"storageClass": "Old"}}}})";
  const struct {
    std::string_view patch;
    bool hasLegacyDefault;
    std::vector<std::string> layout;
  } kCases[] = {
      {R"({"settings": {"modelReferenceTarget": "Code"}})", false, {"K@0", "K_data1@0", "K_data2@0"}},
      {R"({"settings": {"modelReferenceTarget": "Code"}, "irContext": {"rootPortDataObjects": true}})", false, {"K@0"}},
      {R"({"settings": {"modelReferenceTarget": "Code"}, "irContext": {"rootPortDataObjects": true},
           "workspace": {"K": {"workspace": "Base"}}})",
       false,
       {"K@0"}},
      {R"({"settings": {"modelReferenceTarget": "Code"}, "irContext": {"rootPortDataObjects": true},
           "workspace": {"K": {"workspace": "Base"}}})",
       true,
       {"K@0", "K_data1@0", "K_data2@0"}},
  };
  for (const auto& [patch, hasLegacyDefault, layout] : kCases) {
    nlohmann::json model = nlohmann::json::parse(R"({"name": "m", )" + pointerModel(1) + "}");
    model.merge_patch(nlohmann::json::parse(patch));
    if (hasLegacyDefault)
      model.merge_patch(nlohmann::json::parse(kLegacyDefault));
    const TestBuild build(model.dump(), Phase::ParametersCollected);
    EXPECT_EQ(layoutOf(build), layout) << patch << hasLegacyDefault;
  }
}

TEST(PointerParameters, OfAStructureHeldAsAnArrayFollowTheFieldsThatItsFirstBlockReads) {
  // K is no raw data, so the fields that its users read stand for its pointers: t1 reads x, t2 reads y, and the
  // element of K belongs to t1.
  const TestBuild build(R"("features": {"VariableSizeLookupTables": 1},
    "types": [{"name": "PD", "kind": "Pointer", "contained": {"type": "double"}},
              {"name": "S", "kind": "Struct", "elements": [{"name": "n", "type": "double"},
                 {"name": "x", "type": "PD"}, {"name": "y", "type": "PD"}]}],
    "workspace": {"K": {"value": {"n": 2, "x": [1, 2, 3], "y": [4, 5]}, "type": "S", "asArray": true}},
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "t1", "type": "B-Function", "inputs": ["u"], "parameters": {"P": {"expression": "K.x"}}},
      {"name": "t2", "type": "B-Function", "inputs": ["t1"], "parameters": {"P": {"expression": "K.y"}}},
      {"name": "y", "type": "Outport", "inputs": ["t2"]}])",
                        Phase::ParametersCollected);
  EXPECT_THAT(layoutOf(build), testing::Contains("K_data1@0"));
  EXPECT_THAT(layoutOf(build), testing::Not(testing::Contains("K_data2@0")));
  const vqAggParamTableEl& data = elementNamed(build, "K_data1");
  EXPECT_TRUE(data.isSynthesized);
  EXPECT_EQ(gsp_width(data.paramLink), 3);
  ASSERT_EQ(data.bRefList.size(), 1u);
  EXPECT_EQ(data.bRefList.front().block->getName(), "t1");

  // A block that reads the whole structure holds it as raw data, from which every pointer field comes.
  const std::string whole = R"("features": {"VariableSizeLookupTables": 1},
    "types": [{"name": "PD", "kind": "Pointer", "contained": {"type": "double"}},
              {"name": "S", "kind": "Struct", "elements": [{"name": "n", "type": "double"},
                 {"name": "x", "type": "PD"}, {"name": "y", "type": "PD"}]}],
    "workspace": {"K": {"value": {"n": 2, "x": [1, 2, 3], "y": [4, 5]}, "type": "S", "asArray": true}},
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "t1", "type": "B-Function", "inputs": ["u"], "parameters": {"P": {"expression": "K.x"}}},
      {"name": "t0", "type": "B-Function", "inputs": ["t1"], "parameters": {"P": {"variable": "K"}}},
      {"name": "y", "type": "Outport", "inputs": ["t0"]}])";
  const TestBuild both(whole, Phase::ParametersCollected);
  EXPECT_THAT(layoutOf(both), testing::ElementsAre("K@0", "K_data1@0", "K_data2@0"));
}

TEST(ParameterTable, RefusesAStorageClassForTheParameterOfANonInlinedBlockFunction) {
  const Refusal refusal = refusalOf(R"("workspace": {"K": {"value": 2, "storageClass": "ExportedGlobal"}},
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "f", "type": "B-Function", "inputs": ["u"], "blockFunction": {"isInlined": false},
       "parameters": {"P": {"variable": "K"}}},
      {"name": "g", "type": "B-Function", "inputs": ["f"], "parameters": {"P": {"variable": "K"}}},
      {"name": "y", "type": "Outport", "inputs": ["g"]}])",
                                    Phase::ParametersCollected);
  EXPECT_EQ(refusal.id, "Vequor:Parameters:NonAutoParamRefByNonInlinedBFcn");
  EXPECT_THAT(refusal.arguments, testing::ElementsAre("0", "K", "m/f"));

  // So is the legacy class that the code mapping gives the global parameters by default.
  const Refusal byDefault = refusalOf(R"("workspace": {"K": {"value": 2, "workspace": "Base"}},
    "dictionary": {"storageClasses": [{"name": "Old", "isLegacy": true, "package": "P", "className": "Kept"}]},
    "storagePackages": {"P": {"storageClasses": {"Kept": {}}}},
    "codeMapping": {"defaults": {"GlobalParameters": {"storageClass": "Old"}}},
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "f", "type": "B-Function", "inputs": ["u"], "blockFunction": {"isInlined": false},
       "parameters": {"P": {"variable": "K"}}},
      {"name": "y", "type": "Outport", "inputs": ["f"]}])",
                                      Phase::ParametersCollected);
  EXPECT_EQ(byDefault.id, "Vequor:Parameters:NonAutoParamRefByNonInlinedBFcn");
  EXPECT_THAT(byDefault.arguments, testing::ElementsAre("0", "K", "m/f"));

  // The default class of the dictionary for parameters that the user tunes makes storage of their own only where the
  // code reaches them through functions.
  const auto withDefaultClass = [](std::string_view storageClass) {
    return fmt::format(
        R"("settings": {{"parameterTuning": "Inlined"}}, "workspace": {{"K": {{"value": 2, "public": true}}}},
      "dictionary": {{"storageClasses": [{}]}},
      "codeMapping": {{"defaults": {{"Parameters": {{"storageClass": "C"}}}}}},
      "blocks": [{{"name": "u", "type": "Inport"}},
        {{"name": "f", "type": "B-Function", "inputs": ["u"], "blockFunction": {{"isInlined": false}},
         "parameters": {{"P": {{"variable": "K"}}}}}},
        {{"name": "y", "type": "Outport", "inputs": ["f"]}}])",
        storageClass);
  };
  const Refusal byFunctions = refusalOf(withDefaultClass(R"({"name": "C", "uuid": "C", "dataAccess": "Function",
      "implementations": {"Any": {"type": "AccessMethod"}},
      "accessMethod": {"accessInterface": "None", "accessMode": "Value", "getNamingRule": "get_$N",
                       "setNamingRule": "set_$N"}})"),
                                        Phase::ParametersCollected);
  EXPECT_EQ(byFunctions.id, "Vequor:Parameters:NonAutoParamRefByNonInlinedBFcn");
  EXPECT_THAT(byFunctions.arguments, testing::ElementsAre("0", "K", "m/f"));
  EXPECT_EQ(refusalOf(withDefaultClass(R"({"name": "C", "uuid": "C"})"), Phase::ParametersCollected).id, "");

  // A simulation that runs on the virtual machine reuses a function that works with code reuse as it is.
  const TestBuild reused(R"("settings": {"vmSimulation": true},
    "workspace": {"K": {"value": 2, "storageClass": "ExportedGlobal"}},
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "f", "type": "B-Function", "inputs": ["u"], "blockFunction": {"isInlined": false, "worksWithCodeReuse": true},
       "parameters": {"P": {"variable": "K"}}},
      {"name": "y", "type": "Outport", "inputs": ["f"]}])",
                         Phase::ParametersCollected);
  EXPECT_FALSE(elementNamed(reused, "K").refByNonInlinedBFcn);
}

TEST(ParameterTable, WarnsThatOnlyTheDialogsCountWhenVariablesAskToBeTunable) {
  const TestBuild build(R"("settings": {"parameterTuning": "DialogOnly", "tunableVariables": ["K"]},
    "workspace": {"K": {"value": 2, "object": {"class": "Vequor.Parameter"}, "storageClass": "ExportedGlobal"},
                  "J": {"value": 3, "object": {"class": "Vequor.Parameter"}}},
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "g", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"variable": "K"}}},
      {"name": "y", "type": "Outport", "inputs": ["g"]}])",
                        Phase::ParametersCollected);
  EXPECT_THAT(build.warnings(), testing::IsSupersetOf({"Vequor:Parameters:TunableParamsUsedInNonInlinedBD",
                                                       "Vequor:Parameters:NonAutoParamsUsedInNonInlinedBD"}));
  EXPECT_EQ(std::ranges::count(build.warnings(), "Vequor:Parameters:NonAutoParamsUsedInNonInlinedBD"), 1);
}

TEST(ParameterTable, ClaimsTheGlobalNameOfEachVariableInStorageOfItsOwn) {
  // P lives in the structure calib, which has the global name; Q is named Z in the code. A name already claimed for
  // another owner is refused.
  const std::string model = R"("storagePackages": {"Cal": {"storageClasses": {"Grouped": {"isGrouped": true}}}},
    "workspace": {"P": {"value": 2, "storageClass": "Custom", "object": {"class": "Cal.Parameter",
                        "customStorageClass": "Grouped", "struct": true, "structName": "calib"}},
                  "Q": {"value": 3, "storageClass": "ExportedGlobal", "object": {"class": "Vequor.Parameter",
                        "identifier": "NAME"}},
                  "R": {"value": 4}},
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "g", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"variable": "P"}}},
      {"name": "h", "type": "Gain", "inputs": ["g"], "parameters": {"Gain": {"variable": "Q"}}},
      {"name": "k", "type": "Gain", "inputs": ["h"], "parameters": {"Gain": {"variable": "R"}}},
      {"name": "y", "type": "Outport", "inputs": ["k"]}])";
  std::string named = model;
  named.replace(named.find("NAME"), 4, "Z");
  const TestBuild build(named, Phase::ParametersCollected);
  std::vector<std::string> claims;
  for (const auto& [name, claim] : getMdlInfoMapSet(build.compiled()->getRootBD()).identifiers)
    claims.push_back(fmt::format("{} {} {}", name, static_cast<int>(claim.info.type), claim.info.ownerText));
  EXPECT_THAT(claims,
              testing::UnorderedElementsAre(fmt::format("calib {} calib", static_cast<int>(MDLINFO_GLOBAL_DATA)),
                                            fmt::format("Z {} Q", static_cast<int>(MDLINFO_MODEL_PARAM))));

  std::string clashing = model;
  clashing.replace(clashing.find("NAME"), 4, "calib");
  const Refusal refusal = refusalOf(clashing, Phase::ParametersCollected);
  EXPECT_EQ(refusal.id, "Vequor:Platform:IdentifierClash");
  EXPECT_THAT(refusal.arguments, testing::Contains("calib"));

  EXPECT_THAT(loadErrorOf(R"("workspace": {"Q": {"value": 3, "object": {"class": "Vequor.Parameter", "identifier": 1}}},
    "blocks": [{"name": "u", "type": "Inport"}, {"name": "y", "type": "Outport", "inputs": ["u"]}])"),
              testing::HasSubstr("$.workspace.Q.object.identifier"));
}

TEST(ParameterTable, RefusesATypeThatCodeCannotStoreAndAnObjectAlignedApartFromItsType) {
  const Refusal stored = refusalOf(R"("types": [{"name": "S", "kind": "Struct", "supportsCodeGen": false,
      "elements": [{"name": "a", "type": "double"}, {"name": "t", "type": "string"}]}],
    "blocks": [{"name": "c", "type": "Constant", "outputs": [{"type": "S"}],
       "parameters": {"Value": {"value": {"a": 1, "t": "x"}, "type": "S"}}},
      {"name": "y", "type": "Outport", "inputs": ["c"]}])",
                                   Phase::ParametersCollected);
  EXPECT_EQ(stored.id, "Vequor:Parameters:RTPInvalidDtype");
  EXPECT_THAT(stored.arguments, testing::ElementsAre("m/c"));
  // A fixed-point type that code cannot hold, stored as itself for want of an integer of its size, has a message of
  // its own.
  const Refusal fixedPoint = refusalOf(R"("types": [{"name": "F", "kind": "Fixed", "isSigned": true,
      "wordLength": 40, "fractionLength": 2, "supportsCodeGen": false}],
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "g", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"value": 2, "type": "F"}}},
      {"name": "y", "type": "Outport", "inputs": ["g"]}])",
                                       Phase::ParametersCollected);
  EXPECT_EQ(fixedPoint.id, "Vequor:Parameters:RTPInvalidFixptDtype");
  EXPECT_THAT(fixedPoint.arguments, testing::ElementsAre("m/g"));
  // One of 16 bits is stored as a 16-bit integer, which code holds, whatever the type says of itself.
  EXPECT_EQ(refusalOf(R"("types": [{"name": "F", "kind": "Fixed", "isSigned": true, "wordLength": 16,
      "fractionLength": 2, "supportsCodeGen": false}],
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "g", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"value": 2, "type": "F"}}},
      {"name": "y", "type": "Outport", "inputs": ["g"]}])",
                      Phase::ParametersCollected)
                .id,
            "");
  // A variable that no block reads, but another variable needs, is refused in the name of the model.
  const Refusal needed = refusalOf(R"("types": [{"name": "S", "kind": "Struct", "supportsCodeGen": false,
      "elements": [{"name": "a", "type": "double"}, {"name": "t", "type": "string"}]}],
    "workspace": {"K": {"value": 2, "storageClass": "ExportedGlobal"},
                  "B": {"value": {"a": 1, "t": "x"}, "type": "S", "storageClass": "ExportedGlobal", "neededBy": "K"}},
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "g", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"variable": "K"}}},
      {"name": "y", "type": "Outport", "inputs": ["g"]}])",
                                   Phase::ParametersCollected);
  EXPECT_EQ(needed.id, "Vequor:Parameters:RTPInvalidDtype");
  EXPECT_THAT(needed.arguments, testing::ElementsAre("m"));

  // A structure that holds text is stored where its type supports code, also in the simulation target of a
  // referenced model.
  for (const std::string_view target : {"None", "Simulation"})
    EXPECT_EQ(refusalOf(fmt::format(R"("settings": {{"modelReferenceTarget": "{}"}},
      "types": [{{"name": "S", "kind": "Struct",
        "elements": [{{"name": "a", "type": "double"}}, {{"name": "t", "type": "string"}}]}}],
      "blocks": [{{"name": "c", "type": "Constant", "outputs": [{{"type": "S"}}],
         "parameters": {{"Value": {{"value": {{"a": 1, "t": "x"}}, "type": "S"}}}}}},
        {{"name": "y", "type": "Outport", "inputs": ["c"]}}])",
                                    target),
                        Phase::ParametersCollected)
                  .id,
              "")
        << target;

  const Refusal aligned = refusalOf(R"("types": [{"name": "S", "kind": "Struct", "requestedAlignment": 8,
      "elements": [{"name": "a", "type": "double"}]}],
    "workspace": {"P": {"value": {"a": 1}, "type": "S", "storageClass": "ExportedGlobal",
                        "object": {"class": "Vequor.Parameter", "alignment": 16}}},
    "blocks": [{"name": "c", "type": "Constant", "outputs": [{"type": "S"}], "parameters": {"Value": {"variable": "P"}}},
      {"name": "y", "type": "Outport", "inputs": ["c"]}])",
                                    Phase::ParametersCollected);
  EXPECT_EQ(aligned.id, "Vequor:Parameters:ConflictingAlignments");
  EXPECT_THAT(aligned.arguments, testing::ElementsAre("P", "S", "8", "16"));
}

/// The host's list of a block's table elements: one cell per run-time parameter, each naming its element. There is
/// no list before the table exists.
TEST(ParameterTableQueries, ListTheElementsOfABlocksRunTimeParameters) {
  const TestBuild compiled(example("gain"), Phase::Compiled);
  EXPECT_EQ(get_runTimeParamAggTblEls(compiled.block("scale")), nullptr);

  const TestBuild build(example("gain"), Phase::ParametersCollected);
  const std::shared_ptr<krArray> cells = get_runTimeParamAggTblEls(build.block("scale"));
  ASSERT_NE(cells, nullptr);
  ASSERT_EQ(cells->getNumberOfElements(), 1U);
  const krArray* entry = cells->getCell(0).get();
  ASSERT_EQ(entry->getNumberOfElements(), 1U);
  // The model has this one parameter, so it is the table's first element.
  EXPECT_EQ(krGetScalar(entry->getField(0, "elIdx").get()), 0);
  EXPECT_EQ(krArrayToStdString(entry->getField(0, "name").get()), "Gain");

  // A value that follows an argument of the referenced model has no element of its own: its cell names the element
  // of the argument.
  const TestBuild tuned(R"("settings": {"modelReferenceTarget": "Code"},
    "workspace": {"K": {"value": 2, "modelArgument": true}},
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "g", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"variable": "K"}}},
      {"name": "y", "type": "Outport", "inputs": ["g"]}])",
                        Phase::ParametersCollected);
  const std::shared_ptr<krArray> variables = get_runTimeParamAggTblEls(tuned.block("g"));
  ASSERT_NE(variables, nullptr);
  const krArray* names = variables->getCell(0).get();
  ASSERT_EQ(names->getNumberOfElements(), 1U);
  EXPECT_EQ(krArrayToStdString(names->getField(0, "name").get()), "K");
  EXPECT_EQ(krGetScalar(names->getField(0, "elIdx").get()), elementNamed(tuned, "K").index);
}

/// The mask of a virtual subsystem inside a function that two subsystems reuse: the parameter of each instance is
/// owned, for the code descriptor, by the virtual subsystem of the first instance, which alone has code of its own.
/// Only the first instance's element is named ("masked" and "K"); the second instance's structure is of the same
/// type, so its field goes by that name too. The reused function may be a hidden subsystem inside the drawn one: the
/// counterpart is then found from the drawn subsystems, whose paths are the ones a user sees. A build that may exit
/// early describes the parameters while compiling, before any identifier is chosen, and finds the same owners.
TEST(ParameterTableQueries, OwnAParameterOfAVirtualSubsystemInAFurtherInstanceByItsCounterpartInTheFirst) {
  const auto function = [](std::string_view name, int qid, std::string_view hidden) {
    return fmt::format(R"({{"name": "{}", "type": "SubSystem", "code": "reusable", {} "inputs": ["u"], "blocks": [
        {{"name": "in", "type": "Inport"}},
        {{"name": "masked", "type": "SubSystem", "inputs": ["in"], "qid": {}, "parameters": {{"K": {{"value": 2}}}},
         "blocks": [{{"name": "a", "type": "Inport"}},
           {{"name": "g", "type": "Gain", "inputs": ["a"], "parameters": {{"Gain": {{"variable": "K"}}}}}},
           {{"name": "b", "type": "Outport", "inputs": ["g"]}}]}},
        {{"name": "out", "type": "Outport", "inputs": ["masked"]}}]}})",
                       name, hidden, qid);
  };
  const auto drawn = [&](std::string_view name, int qid) {
    return fmt::format(R"({}, {{"name": "y{}", "type": "Outport", "inputs": ["{}"]}})", function(name, qid, ""), name,
                       name);
  };
  const auto wrapped = [&](std::string_view name, int qid) {
    return fmt::format(R"({{"name": "{}", "type": "SubSystem", "inputs": ["u"], "blocks": [
        {{"name": "u", "type": "Inport"}}, {},
        {{"name": "v", "type": "Outport", "inputs": ["hidden"]}}]}},
      {{"name": "y{}", "type": "Outport", "inputs": ["{}"]}})",
                       name, function("hidden", qid, R"("synthesizedReason": 1,)"), name, name);
  };
  using Instance = std::function<std::string(std::string_view, int)>;
  for (const auto& [label, instance] : {std::pair<const char*, Instance>("drawn", drawn), {"hidden", wrapped}})
    for (const int earlyExit : {0, 1}) {
      SCOPED_TRACE(fmt::format("{}, early exit {}", label, earlyExit));
      const TestBuild build(fmt::format(R"("features": {{"ZVBCGCodeInfoEarlyExit": {}}},
        "blocks": [{{"name": "u", "type": "Inport"}}, {}, {}])",
                                        earlyExit, instance("first", 7), instance("second", 8)));
      const nlohmann::json parameters = build.descriptor()["parameters"];
      ASSERT_EQ(parameters.size(), 2U);
      for (const nlohmann::json& parameter : parameters) {
        EXPECT_EQ(parameter["graphicalName"], "Dialog:K");
        EXPECT_EQ(parameter["qid"], "m:7");
        EXPECT_EQ(parameter["implementation"]["elementIdentifier"], "masked_K");
      }
      EXPECT_EQ(parameters[0]["implementation"]["baseRegion"]["type"],
                parameters[1]["implementation"]["baseRegion"]["type"]);
    }
}

} // namespace
} // namespace test
