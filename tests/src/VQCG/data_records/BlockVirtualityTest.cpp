#include "support/TestBuild.h"
#include "vqcg_impl/data_records/BHMHelperFcns.h"
#include "vqcg_impl/data_records/BlockSubstitutionNull.h"

namespace test {
namespace {

TEST(BlockVirtuality, OfARemovedBlockFollowsItsExpandedSubstitute) {
  const TestBuild build(R"("blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "drawn", "type": "Gain", "inputs": ["u"], "virtual": true},
    {"name": "plain", "type": "Gain", "inputs": ["u"]},
    {"name": "gone", "type": "Gain", "inputs": ["u"], "removed": true},
    {"name": "wires", "type": "SubSystem", "inputs": ["u"], "blocks": [
      {"name": "in", "type": "Inport", "virtual": true}, {"name": "out", "type": "Outport", "inputs": ["in"], "virtual": true}]},
    {"name": "works", "type": "SubSystem", "inputs": ["u"], "blocks": [
      {"name": "in", "type": "Inport", "virtual": true}, {"name": "g", "type": "Gain", "inputs": ["in"]},
      {"name": "out", "type": "Outport", "inputs": ["g"], "virtual": true}]},
    {"name": "byWires", "type": "Gain", "inputs": ["u"], "removed": true, "substitute": {"block": "wires"}},
    {"name": "byWorks", "type": "Gain", "inputs": ["u"], "removed": true, "substitute": {"block": "works"}},
    {"name": "unexpanded", "type": "Gain", "inputs": ["u"], "removed": true,
     "substitute": {"block": "wires", "isExpanded": false}},
    {"name": "y", "type": "Outport", "inputs": ["plain"]}])",
                        Phase::Compiled);
  using enum VQCG::BHMHelper::BlockVirtuality;
  const std::pair<std::string_view, VQCG::BHMHelper::BlockVirtuality> kCases[] = {
      {"drawn", Virtual},   {"plain", NonVirtual},   {"gone", ConditionallyVirtual},
      {"byWires", Virtual}, {"byWorks", NonVirtual}, {"unexpanded", ConditionallyVirtual}};
  for (const auto& [path, expected] : kCases)
    EXPECT_EQ(VQCG::BHMHelper::getBlockVirtuality(build.block(path)), expected) << path;
}

TEST(BlockSubstitution, TheOneOfABlockWithoutSubstituteIsSharedAndAppliesToNoCase) {
  const BlockSubstitution::Null& none = BlockSubstitution::Null::get();
  EXPECT_EQ(&none, &BlockSubstitution::Null::get());
  EXPECT_EQ(none.pGetSubstitute(), nullptr);
  EXPECT_FALSE(none.pcaseZVBWriteGraphMap());
  EXPECT_FALSE(none.pcaseExpanded());
}

} // namespace
} // namespace test
