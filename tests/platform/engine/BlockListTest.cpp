/*
 * Builds a small model with one nested subsystem, edits its graphs step by step and compares the
 * flattened block names after each edit. The expected order is depth first: a subsystem comes
 * right before its own blocks, then its next sibling follows.
 */
#include "engine/blocks/vqGraph.h"
#include "support/TestBuild.h"

namespace test {
namespace {

std::vector<std::string> namesOfAllBlocks(const TestBuild& build) {
  std::vector<std::string> names;
  for (const VQBlock* block : build.compiled()->allBlocks())
    names.push_back(block->getName());
  return names;
}

// The model's list of blocks follows every edit of a graph made after it was first asked for, and a list already
// handed out stays as it was.
TEST(BlockList, FollowsEveryEditOfTheGraphs) {
  const TestBuild build(R"("blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "s", "type": "SubSystem", "blocks": [
      {"name": "a", "type": "Constant"}, {"name": "b", "type": "Constant"}]},
    {"name": "c", "type": "Constant"}])",
                        Phase::Loaded);
  // Asks for the list before the first edit, so the later checks cover a list that was already
  // requested once.
  const std::vector<VQBlock*> before = build.compiled()->allBlocks();
  ASSERT_THAT(namesOfAllBlocks(build), testing::ElementsAre("u", "s", "a", "b", "c"));

  VQBlock* a = build.block("s/a");
  VQBlock* b = build.block("s/b");
  vqGraph* root = build.compiled()->getCompRoot();
  vqGraph* inner = build.subsystem("s")->get_subsystem_graph();
  // The new block goes last in its graph, after b, which puts it ahead of c in the flattened list.
  VQBlock* added = inner->add(std::make_unique<VQBlock>(VQ_CONSTANT_BLOCK, "Constant"));
  added->setGrName("d");
  EXPECT_THAT(namesOfAllBlocks(build), testing::ElementsAre("u", "s", "a", "b", "d", "c"));

  inner->moveBefore(added, a);
  EXPECT_THAT(namesOfAllBlocks(build), testing::ElementsAre("u", "s", "d", "a", "b", "c"));
  inner->moveAfter(a, b);
  EXPECT_THAT(namesOfAllBlocks(build), testing::ElementsAre("u", "s", "d", "b", "a", "c"));

  // b leaves the subsystem for the end of the root graph, so it outlives the removal of s below,
  // which drops d and a as well.
  root->take(b);
  EXPECT_THAT(namesOfAllBlocks(build), testing::ElementsAre("u", "s", "d", "a", "c", "b"));

  root->remove(build.block("s"));
  EXPECT_THAT(namesOfAllBlocks(build), testing::ElementsAre("u", "c", "b"));
  EXPECT_EQ(before.size(), 5u);
}

} // namespace
} // namespace test
