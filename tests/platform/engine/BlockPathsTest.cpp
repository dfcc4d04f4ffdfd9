#include "engine/blocks/BlockPaths.h"

#include "support/TestBuild.h"

namespace test {
namespace {

// A slash in a name is doubled, a wrapper subsystem never shows, and other synthesized levels show unless hidden
// levels are left out. The block itself always shows.
TEST(BlockPaths, EscapeSlashesAndLeaveOutTheLevelsThatTheFormatHides) {
  const TestBuild build(R"("blocks": [
    {"name": "ab", "type": "SubSystem", "blocks": [
      {"name": "wrap", "type": "SubSystem", "blocks": [
        {"name": "hid", "type": "SubSystem", "blocks": [
          {"name": "gh", "type": "Constant"}]}]}]}])",
                        Phase::Loaded);
  VQBlock* wrap = build.block("ab/wrap");
  wrap->setGrSynthesizedBlockReason(VQ_SYNT_BLK_REASON_WRAPPER);
  build.block("ab/wrap/hid")->setGrSynthesizedBlockReason(VQ_SYNT_BLK_REASON_HIDDEN_BUFFER);
  VQBlock* constant = build.block("ab/wrap/hid/gh");
  constant->setGrName("g\nh");
  build.block("ab")->setGrName("a/b");

  EXPECT_EQ(getFormattedBlockPath(constant, kPathAsDrawn), "m/a//b/hid/g\nh");
  EXPECT_EQ(getFormattedBlockPath(constant, kPathOnOneLine), "m/a//b/hid/g h");
  EXPECT_EQ(getFormattedBlockPath(constant, kPathWithoutModel | kPathOnOneLine), "a//b/hid/g h");
  EXPECT_EQ(getFormattedBlockPath(constant, kPathWithoutHiddenLevels), "m/a//b/g\nh");
  EXPECT_EQ(getFormattedBlockPath(wrap, kPathWithoutHiddenLevels | kPathWithoutModel), "a//b/wrap");
}

} // namespace
} // namespace test
