/*
 * Checks the fields that two record writers produce for loading root inputs from a data file. A
 * test builds a small model from inline text up to Phase::Prepared, and writtenRecords hands its
 * callback an open record and returns what was written there. The bus tests pass an input block
 * with the prefix for its leaf names; the file-variable tests pass a name list and the number of
 * root inputs. Whole field lists are compared where the absence of further fields matters.
 */
#include "support/WrittenRecords.h"
#include "vqcg_impl/records/ExternalIO.h"
#include "vqcg_impl/writer/BdWriteInfo.h"

namespace test {
namespace {

// Outer nests Inner at "b", so listing the leaves has to recurse. The single "c" lies between the
// doubles "a" and "d", which lets the type indices show the order too. Input "v" names no type and
// serves as the plain case.
constexpr std::string_view kBusInput = R"(
  "types": [
    {"name": "Inner", "kind": "Bus", "elements": [{"name": "c", "type": "single"}, {"name": "d", "type": "double"}]},
    {"name": "Outer", "kind": "Bus", "elements": [{"name": "a", "type": "double"}, {"name": "b", "type": "Inner"}]}
  ],
  "blocks": [
    {"name": "u", "type": "Inport", "outputs": [{"type": "Outer"}]},
    {"name": "v", "type": "Inport"},
    {"name": "y", "type": "Outport", "inputs": ["u"]},
    {"name": "z", "type": "Outport", "inputs": ["v"]}
  ])";

TEST(DataFileLoading, ABusInputLoadsItsLeavesDepthFirst) {
  TestBuild build(kBusInput, Phase::Prepared);
  const Record written = writtenRecords(build, [&](ZVBInfo& info) {
    WriteKRFFileLoadingBusInfo(info.bd, getRecordWriter(&info), build.block("u"), "rtU_u");
  });
  EXPECT_FALSE(written.has("isBEPForKRFFileLoading"));
  // The two lists pair up by position: the dotted path rtU_u.b.c goes with the flat name
  // rtU_u_b_c.
  EXPECT_EQ(written["KRFFileLoadingLHSVec"], R"(["rtU_u.a","rtU_u.b.c","rtU_u.b.d"])");
  EXPECT_EQ(written["KRFFileLoadingRHSVec"], R"(["rtU_u_a","rtU_u_b_c","rtU_u_b_d"])");
  EXPECT_EQ(written["KRFFileLoadingNumElements"], "3");

  // Both doubles have one IR type, the single another.
  const std::string types = written["KRFFileLoadingTypeIdxVec"];
  // The indices themselves depend on the type table, so just their equality is tested. For a text
  // such as "[0,1,0]" the commas are at 2 and 4, and the three substrings are "0", "1" and "0".
  const std::size_t first = types.find(','), second = types.rfind(',');
  EXPECT_EQ(types.substr(1, first - 1), types.substr(second + 1, types.size() - second - 2)) << types;
  EXPECT_NE(types.substr(1, first - 1), types.substr(first + 1, second - first - 1)) << types;
}

TEST(DataFileLoading, AnInputThatIsNoBusLoadsNoLeaves) {
  TestBuild build(kBusInput, Phase::Prepared);
  const Record written = writtenRecords(build, [&](ZVBInfo& info) {
    WriteKRFFileLoadingBusInfo(info.bd, getRecordWriter(&info), build.block("v"), "rtU_v");
  });
  // Not even a count of 0 is written for such an input.
  EXPECT_TRUE(written.fields.empty());
}

// A root port that the engine made for one element of a bus element port says so, whatever its type.
TEST(DataFileLoading, ARootPortMadeForABusElementSaysSo) {
  TestBuild build(R"("blocks": [
      {"name": "drawn", "type": "Inport", "busElementPort": true},
      {"name": "element", "type": "Inport", "busElementPort": true, "synthesizedReason": 11, "originalBlock": "drawn"},
      {"name": "y", "type": "Outport", "inputs": ["drawn"]}, {"name": "z", "type": "Outport", "inputs": ["element"]}])",
                  Phase::Prepared);
  const Record written = writtenRecords(build, [&](ZVBInfo& info) {
    WriteKRFFileLoadingBusInfo(info.bd, getRecordWriter(&info), build.block("element"), "rtU_e");
  });
  // Comparing the whole list also shows that no leaf lists accompany the flag.
  EXPECT_EQ(written.fields, (std::vector<std::pair<std::string, std::string>>{{"isBEPForKRFFileLoading", "1"}}));
}

TEST(DataFileLoading, WithoutFileVariablesTheListsAreEmpty) {
  TestBuild build(kBusInput, Phase::Prepared);
  const Record written = writtenRecords(build, [&](ZVBInfo& info) {
    // The count 2 stands for the inputs "u" and "v". With no names, the name field is left out,
    // while the other two are still written as empty lists.
    WriteKRFFileVariables({}, 2, getRecordWriter(&info), info.cbd->getCompRoot(), info.cbd);
  });
  EXPECT_FALSE(written.has("KRFFileVariable"));
  EXPECT_EQ(written["VariantConditionsForKRFFileLoadingVars"], "[]");
  EXPECT_EQ(written["InactiveVarsForKRFFileLoading"], "[]");
}

// Three root inputs for two drawn ports: the first input of a port decides its variable's condition and flag.
TEST(DataFileLoading, EachFileVariableTakesTheConditionOfTheFirstInputOfItsPort) {
  const TestBuild build(R"("settings": {
      "variantControls": {"MODE": {}},
      "rootInportExpansions": [{"originalPortIndex": 1},
                               {"originalPortIndex": 0},
                               {"originalPortIndex": 1}],
      "dataFileVariables": ["first var", "v1", "unused"]},
    "blocks": [
      {"name": "a", "type": "Inport", "variant": {"condition": "MODE == 1", "active": false}},
      {"name": "b", "type": "Inport"},
      {"name": "c", "type": "Inport", "variant": {"condition": "MODE == 2"}},
      {"name": "y", "type": "Outport", "inputs": ["b"]}
    ])",
                        Phase::Prepared);
  const Record written = writtenRecords(build, [&](ZVBInfo& info) {
    WriteKRFFileVariables(info.cbd->getKRFFileVariableNames(), 3, getRecordWriter(&info), info.cbd->getCompRoot(),
                          info.cbd);
  });
  // Port indices count from 0. Input "b" maps to port 0 and has no variant, giving "" and 0.
  // Inputs "a" and "c" both map to port 1, where "a" comes first, so "MODE == 1" and the inactive
  // flag 1 win over "MODE == 2". No input maps to the third name, which gets "" and 0. A name with
  // a blank is quoted, the others stay bare.
  EXPECT_EQ(written.fields, (std::vector<std::pair<std::string, std::string>>{
                                {"KRFFileVariable", R"(["first var",v1,unused])"},
                                {"VariantConditionsForKRFFileLoadingVars", R"(["","MODE == 1",""])"},
                                {"InactiveVarsForKRFFileLoading", "[0,1,0]"},
                            }));
}

} // namespace
} // namespace test
