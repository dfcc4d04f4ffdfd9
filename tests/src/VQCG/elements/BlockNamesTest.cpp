#include "vqcg_impl/elements/BlockNames.h"

#include "support/TestBuild.h"

namespace test {
namespace {

/// A name that would end a comment or hold a line break is mangled; the root has a name of its own.
TEST(BlockNames, AreMangledSoThatCommentsHoldThem) {
  const TestBuild build(R"("blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "x */ y", "type": "Gain", "inputs": ["u"]},
    {"name": "two\nlines", "type": "Gain", "inputs": ["x */ y"]},
    {"name": "y", "type": "Outport", "inputs": ["two\nlines"]}])",
                        Phase::Named);
  const VQCG::CGModel* model = build.model()->getCGModel();
  EXPECT_EQ(VQCG::getMangledBlockName(nullptr, model), "<Root>");
  EXPECT_EQ(VQCG::getMangledBlockName(build.block("u"), model), VQCG::getBlockName(build.block("u")));
  // A slash in a name is no path, so the block is found by its name.
  const auto blocks = build.compiled()->allBlocks();
  const auto comment = std::ranges::find(blocks, std::string("x */ y"), &VQBlock::getName);
  ASSERT_NE(comment, blocks.end());
  // The path doubles the slash of the name, and the comment end before it is broken.
  EXPECT_EQ(VQCG::getMangledBlockName(*comment, model), "<Root>/x +// y");
  EXPECT_EQ(VQCG::getMangledBlockName(build.block("two\nlines"), model), "<Root>/two lines");
}

TEST(BlockNames, GiveEachKindOfSystemItsKindInTheMap) {
  using Type = VQCG::GraphicalSubsystemType;
  const struct {
    std::string_view type;
    Type expected;
  } cases[] = {{"Atomic", Type::Atomic},       {"Enabled", Type::Enabled},
               {"Triggered", Type::Triggered}, {"EnabledAndTriggered", Type::EnabledAndTriggered},
               {"Action", Type::Action},       {"FunctionCall", Type::FunctionCall},
               {"Iterator", Type::Iterator}};
  for (const auto& [type, expected] : cases) {
    const TestBuild build(R"("blocks": [{"name": "s", "type": "SubSystem", "code": "auto", "subsystemType": ")" +
                              std::string(type) + R"(", "blocks": []}])",
                          Phase::Compiled);
    EXPECT_EQ(VQCG::computeSubsystemType(build.subsystem("s")), expected) << type;
  }
  EXPECT_EQ(VQCG::computeSubsystemType(nullptr), Type::Root);
}

TEST(BlockNames, AServiceIsNamedAfterTheDrawnPortThatABlockOfTheRootStandsFor) {
  const TestBuild build(R"("blocks": [{"name": "drawn", "type": "Inport", "qid": 4},
    {"name": "stand", "type": "Inport", "qid": 9, "synthesizedReason": 11, "originalBlock": "drawn"}])",
                        Phase::Compiled);
  EXPECT_EQ(VQCG::getServiceBlockQIDString(build.block("stand")), "m:4");
  EXPECT_EQ(VQCG::getServiceBlockQIDString(build.block("drawn")), "m:4");
}

} // namespace
} // namespace test
