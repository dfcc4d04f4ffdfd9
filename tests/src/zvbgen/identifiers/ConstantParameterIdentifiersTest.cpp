#include "engine/diagram/VQCompBD.h"
#include "engine/parameters/AggParamTable.h"
#include "engine/parameters/vqParam.h"
#include "support/TestBuild.h"
#include "vqcg_impl/zvbcg/ZVBCGTypeVQ.h"

namespace test {
namespace {

/// The elements of the two constant sections, in table order.
std::vector<const vqAggParamTableEl*> constants(const TestBuild& build) {
  std::vector<const vqAggParamTableEl*> elements;
  vqAggParamTable* table = build.compiled()->getParamRefTable();
  for (const AggTableSection section : {AGG_TBL_SEC_CONST_WITH_INIT, AGG_TBL_SEC_CONST})
    for (const vqAggParamTableEl& element : table->section(section))
      elements.push_back(&element);
  return elements;
}

TEST(ConstantParameterIdentifiers, PoolSharedConstantsUnderOneIdentifierOnlyWhenTheModelSharesThem) {
  for (const bool shared : {false, true}) {
    const TestBuild build(std::string(R"("settings": {"parameterTuning": "Inlined", "sharedConstants": )") +
                              (shared ? "true" : "false") + R"(}, "blocks": [
        {"name": "u", "type": "Inport", "outputs": [{"dims": [3]}]},
        {"name": "a", "type": "Gain", "inputs": ["u"], "outputs": [{"dims": [3]}],
         "parameters": {"Gain": {"value": [1, 2, 3], "dims": [3]}}},
        {"name": "b", "type": "Gain", "inputs": ["a"], "outputs": [{"dims": [3]}],
         "parameters": {"Gain": {"value": [1, 2, 3], "dims": [3]}}},
        {"name": "y", "type": "Outport", "inputs": ["b"]}])",
                          Phase::Named);
    const std::vector<const vqAggParamTableEl*> elements = constants(build);
    ASSERT_FALSE(elements.empty()) << shared;
    for (const vqAggParamTableEl* element : elements) {
      EXPECT_FALSE(element->identifier.empty());
      EXPECT_EQ(element->isSharedConstant, shared);
    }
    if (!shared) {
      EXPECT_TRUE(std::ranges::all_of(elements,
                                      [](const auto* element) { return element->sharedConstantIdentifier().empty(); }));
      continue;
    }
    // The first element of the two equal values defines the pooled constant, named by 12 characters of its checksum.
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_THAT(elements[0]->sharedConstantIdentifier(), testing::MatchesRegex("pooled_.{12}"));
    EXPECT_TRUE(elements[1]->sharedConstantIdentifier().empty());
    // Each of them is reached under the pooled name.
    const vqAggParamTableEl* first = build.compiled()->getParamRefTable()->table.data();
    for (const vqAggParamTableEl* element : elements)
      EXPECT_EQ(ZVBCG::ZVBCGTypeVQ::getSharedParamCheckSumName(build.compiled(), static_cast<int>(element - first)),
                elements[0]->sharedConstantIdentifier());
  }
}

} // namespace
} // namespace test
