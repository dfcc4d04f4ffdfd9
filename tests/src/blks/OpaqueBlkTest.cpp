/*
 * Checks opaque blocks from two sides: the records written for the code templates, and the lists
 * that the block object holds. Each test builds a small model from JSON text. The first test reads
 * the finished records, while the others stop the build at Phase::Compiled and work on the block
 * objects themselves, either through the static accessors of OpaqueBlk or through its sorted rate
 * list.
 */
#include "vqcg_impl/blocks/OpaqueBlk.h"

#include "support/TestBuild.h"

namespace test {
namespace {

constexpr std::string_view kModel = R"("blocks": [
  {"name": "u", "type": "Inport"},
  {"name": "legacy", "type": "Opaque", "inputs": ["u"],
   "template": {"file": "legacy_code", "functions": ["Update", "Start"], "instanceSetup": true}},
  {"name": "plain", "type": "Opaque", "inputs": ["legacy"]},
  {"name": "y", "type": "Outport", "inputs": ["plain"]}])";

TEST(OpaqueBlock, WritesItsTemplateAndItsFunctionsInTheOrderOfTheirKinds) {
  TestBuild build(kModel);
  const Record& legacy = build.records().find("Block", "Name", "<Root>/legacy");
  EXPECT_EQ(legacy["PGTFileName"], "legacy_code");
  std::vector<std::string> methods;
  for (const auto& [name, value] : legacy.child("OpaqueBlockMethode").fields)
    methods.push_back(name + "=" + value);
  // Start is kind 0 and Update kind 7, whatever order the template lists them in.
  EXPECT_THAT(methods, testing::ElementsAre("HasInstanceSetup=1", "HasStart=1", "HasUpdate=1"));

  const Record& plain = build.records().find("Block", "Name", "<Root>/plain");
  // A block without a template takes its own name as the file name and lists no functions.
  EXPECT_EQ(plain["PGTFileName"], "plain");
  EXPECT_TRUE(plain.child("OpaqueBlockMethode").fields.empty());

  // The defaults name every kind of function once.
  ASSERT_EQ(build.records().children("OpaqueBlockMethodeDefaults").size(), 1U);
  EXPECT_EQ(build.records().child("OpaqueBlockMethodeDefaults").fields.size(), 1U + VQCG::NUM_SYSTEM_FCNS);
}

TEST(OpaqueBlock, ResizingAListDiscardsItsEntriesAndACloneStartsEmpty) {
  const TestBuild build(kModel, Phase::Compiled);
  const VQBlock* block = build.block("legacy");
  ASSERT_EQ(OpaqueBlk::SetNumZCEs(block, 3), nullptr);
  // The 7 gives the second call something to discard. The count stays at 3, so a resize that
  // returned early for an equal count would leave the 7 at index 1.
  OpaqueBlk::SetZCERecIdx(block, 1, 7);
  ASSERT_EQ(OpaqueBlk::SetNumZCEs(block, 3), nullptr);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(OpaqueBlk::GetZCERecIdx(block, i), -1);
    EXPECT_EQ(OpaqueBlk::GetZCEWidth(block, i), -1);
  }
  // A negative count is no error and is kept as zero.
  ASSERT_EQ(OpaqueBlk::SetNumContStates(block, -2), nullptr);
  EXPECT_EQ(OpaqueBlk::GetNumContStates(block), 0);

  // At this point the original has a template file and three entries, so the empty results below
  // show that neither is copied.
  const std::unique_ptr<OpaqueBlk> clone = dynamic_cast<const OpaqueBlk*>(block)->Clone();
  EXPECT_EQ(OpaqueBlk::GetBlockFileName(clone.get()), std::nullopt);
  EXPECT_EQ(OpaqueBlk::GetNumZCEs(clone.get()), 0);
}

TEST(OpaqueBlock, ListsEachOfItsRatesOnceFastestFirst) {
  // The triggered input runs at the rate of its trigger, which another input has as well.
  const TestBuild build(R"("rates": [{"period": 0.01}, {"period": 0.1}], "blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "v", "type": "Inport", "rate": 1},
    {"name": "legacy", "type": "Opaque", "inputs": ["v", "v", "u"],
     "rates": {"inputs": [1, {"triggeredBy": 1}, 0]}},
    {"name": "held", "type": "Opaque", "inputs": ["u"], "rate": ["constant", 1, 0]},
    {"name": "y", "type": "Outport", "inputs": ["legacy"]},
    {"name": "z", "type": "Outport", "inputs": ["held"]}])",
                        Phase::Compiled);
  const auto sortedTids = [&](std::string_view name) {
    auto* block = dynamic_cast<OpaqueBlk*>(build.block(name));
    EXPECT_NE(block, nullptr);
    // The list has to be built before it is read.
    block->buildSortedRateList();
    std::vector<int> tids;
    for (const Rate* rate : block->getSortedRateList())
      tids.push_back(rate->tid());
    return tids;
  };
  // The three inputs run at rates 1, 1 and 0. The repeated rate is dropped, and task 0 with its
  // period of 0.01 goes before task 1 with 0.1.
  EXPECT_THAT(sortedTids("legacy"), testing::ElementsAre(0, 1));
  // The constant rate comes last, after the rates that run in tasks.
  EXPECT_THAT(sortedTids("held"), testing::ElementsAre(0, 1, CONSTANT_TID));
}

} // namespace
} // namespace test
