/*
 * Checks how blocks that were removed or replaced are looked at: how virtual such a block counts
 * as, which object stands for the lack of a substitute, and which block really drives an input
 * behind removed ones. The tests that need a diagram build it from model text up to the Compiled
 * phase and then ask the helper about blocks found by their path.
 */
#include "engine/connectivity/Connectivity.h"
#include "support/TestBuild.h"
#include "vqcg_impl/data_records/BHMHelperFcns.h"
#include "vqcg_impl/data_records/BlockSubstitutionNull.h"

namespace test {
namespace {

// A removed block gets a definite answer from an expanded substitute whose content settles the
// question. The subsystem wires holds just virtual ports, so byWires is Virtual, while works holds
// a plain gain, so byWorks is NonVirtual. The block unexpanded names the same wires as byWires and
// differs in isExpanded alone, which is enough to leave it ConditionallyVirtual.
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
    {"name": "remains", "type": "SubSystem", "inputs": ["u"], "blocks": [
      {"name": "in", "type": "Inport", "virtual": true}, {"name": "g", "type": "Gain", "inputs": ["in"], "removed": true},
      {"name": "out", "type": "Outport", "inputs": ["g"], "virtual": true}]},
    {"name": "byRemains", "type": "Gain", "inputs": ["u"], "removed": true, "substitute": {"block": "remains"}},
    {"name": "unexpanded", "type": "Gain", "inputs": ["u"], "removed": true,
     "substitute": {"block": "wires", "isExpanded": false}},
    {"name": "y", "type": "Outport", "inputs": ["plain"]}])",
                        Phase::Compiled);
  using enum VQCG::BHMHelper::BlockVirtuality;
  const std::pair<std::string_view, VQCG::BHMHelper::BlockVirtuality> kCases[] = {
      {"drawn", Virtual},
      {"plain", NonVirtual},
      {"gone", ConditionallyVirtual},
      {"byWires", Virtual},
      {"byWorks", NonVirtual},
      {"unexpanded", ConditionallyVirtual},
      // A substitute that still holds a removed block may yet turn out virtual.
      {"byRemains", ConditionallyVirtual}};
  for (const auto& [path, expected] : kCases)
    EXPECT_EQ(VQCG::BHMHelper::getBlockVirtuality(build.block(path)), expected) << path;
}

TEST(BlockSubstitution, TheOneOfABlockWithoutSubstituteIsSharedAndAppliesToNoCase) {
  const BlockSubstitution::Null& none = BlockSubstitution::Null::get();
  // Addresses are compared, not values: two calls must hand back the very same object.
  EXPECT_EQ(&none, &BlockSubstitution::Null::get());
  EXPECT_EQ(none.pGetSubstitute(), nullptr);
  EXPECT_FALSE(none.pcaseZVBWriteGraphMap());
  EXPECT_FALSE(none.pcaseExpanded());
}

TEST(ActualSource, IsFoundBehindTheRemovedBlocksOfOneInputThatLieBetween) {
  const TestBuild build(R"("blocks": [
    {"name": "u", "type": "Inport"}, {"name": "v", "type": "Inport"},
    {"name": "r1", "type": "Gain", "inputs": ["u"], "removed": true},
    {"name": "r2", "type": "Gain", "inputs": ["r1"], "removed": true},
    {"name": "two", "type": "Sum", "inputs": ["u", "v"], "removed": true},
    {"name": "a", "type": "Gain", "inputs": ["b"], "removed": true},
    {"name": "b", "type": "Gain", "inputs": ["a"], "removed": true},
    {"name": "y1", "type": "Outport", "inputs": ["r2"]}, {"name": "y2", "type": "Outport", "inputs": ["two"]},
    {"name": "y3", "type": "Outport", "inputs": ["b"]}, {"name": "y4", "type": "Outport", "inputs": ["v"]}])",
                        Phase::Compiled);
  // Starts at the first actual source of input 0 of the outport. A null source is turned into a
  // null block, so the checks below can compare plain block pointers.
  const auto behind = [&](std::string_view outport) -> const VQBlock* {
    const VqeActSrc* source = VQCG::BHMHelper::GetActSrcForActSrc(vqeGetActSrcs(build.block(outport), 0).data());
    return source ? source->getBlock() : nullptr;
  };
  // The way back from y1 leads through r2 and r1, both removed and of one input, and ends at u.
  EXPECT_EQ(behind("y1"), build.block("u"));
  // A removed block of two inputs has no one source, and a loop of removed blocks none at all.
  EXPECT_EQ(behind("y2"), nullptr);
  // The blocks a and b read each other, so the search has to notice the loop to come to an end at
  // all.
  EXPECT_EQ(behind("y3"), nullptr);
  // Here nothing removed lies between, so the source given is the source found.
  EXPECT_EQ(behind("y4"), build.block("v"));
}

} // namespace
} // namespace test
