#include "support/Assert.h"
#include "support/BuildEnvironment.h"
#include "support/Checksum.h"
#include "support/Diagnostics.h"
#include "support/Strings.h"
#include "support/Switch.h"

#include <gmock/gmock.h>

namespace {

TEST(Diagnostics, KeepArgumentsAndCausesWhenThrown) {
  vq::BuildEnvironment build;
  vqsvDiagnosticImpl* diagnostic = nullptr;
  vqsvConcatenateDiagnosticsNoCheck(diagnostic, vqsvCreateDiagnostic(Vequor::Platform::UnexpectedException(u"{0} é")));
  vqsvAddCauseToDiagnosticItem(diagnostic, 0, vqsvCreateDiagnostic(Vequor::Platform::UnexpectedException(7)));

  const vqsvDiagnosticImpl* caught = vq::catchDiagnostic([&] { vq::throwIfError(diagnostic); });

  ASSERT_EQ(vqsvGetNumItemsInDiagnostic(caught), 1);
  EXPECT_EQ(vq::formatDiagnostic("error", caught->items[0]),
            "error: The build was interrupted: {0} é [Vequor:Platform:UnexpectedException]\n"
            "  cause: The build was interrupted: 7 [Vequor:Platform:UnexpectedException]\n");
}

TEST(Assertions, AreLoggedInBothStrengthsAndNeverBecomeDiagnostics) {
  vq::BuildEnvironment build;
  EXPECT_FALSE(VQ_VERIFY(1 > 2));
  EXPECT_THROW((void)vq::catchDiagnostic([] { VQ_ASSERT_MSG(false, "bd != nullptr"); }), vq::InternalError);
  EXPECT_THAT(vq::failedAssertions(),
              testing::ElementsAre(testing::EndsWith("1 > 2"), testing::EndsWith("bd != nullptr")));
}

TEST(BuildEnvironment, KeepsBuildsApart) {
  const VqFeature flag("OnlyInThisTest", 1, "", "support/SupportTest", "Tests");
  vq::BuildEnvironment outer;
  flag.setValue(3);
  vq::warn(Vequor::Platform::OutOfMemory());
  {
    vq::BuildEnvironment inner;
    EXPECT_EQ(flag.value(), 1);
    EXPECT_TRUE(vq::reportedWarnings().empty());
  }
  EXPECT_EQ(flag.value(), 3);
  EXPECT_EQ(vq::reportedWarnings().size(), 1u);
}

TEST(Checksum, IsMd5AndResets) {
  vqChecksumRec checksum;
  checksum.add("a");
  checksum.add("bc");
  EXPECT_EQ(checksum.getValueAndReset().toHex(), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(checksum.getValueAndReset().toHex(), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(Strings, NeverSplitACharacter) {
  EXPECT_EQ(vq::toUtf8(vq::toUtf16("a€😀")), "a€😀");
  EXPECT_EQ(vq::truncated("a€", 3), "a");
  EXPECT_EQ(vq::truncated("a€", 4), "a€");
}

} // namespace
