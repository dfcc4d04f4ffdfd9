/*
 * Tests the services that the rest of a build leans on: diagnostics, assertions, output files,
 * build-wide state, checksums and string conversion. Several tests open a BuildEnvironment first,
 * which holds the state that warnings, flags and failed assertions are kept in for as long as it
 * lives.
 */
#include "support/Assert.h"
#include "support/BuildEnvironment.h"
#include "support/Checksum.h"
#include "support/Diagnostics.h"
#include "support/OutputFiles.h"
#include "support/Strings.h"
#include "support/Switch.h"

#include <gmock/gmock.h>
#include <unistd.h>

namespace {

TEST(Diagnostics, KeepArgumentsAndCausesWhenThrown) {
  vq::BuildEnvironment build;
  vqsvDiagnosticImpl* diagnostic = nullptr;
  // Appending to a null diagnostic creates it. The argument holds "{0}" itself, which must come
  // out as plain text and not be filled in again.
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
  // The internal error passes through catchDiagnostic instead of being turned into a diagnostic.
  EXPECT_THROW((void)vq::catchDiagnostic([] { VQ_ASSERT_MSG(false, "bd != nullptr"); }), vq::InternalError);
  EXPECT_THAT(vq::failedAssertions(),
              testing::ElementsAre(testing::EndsWith("1 > 2"), testing::EndsWith("bd != nullptr")));
}

/// A file written ahead waits on disk under a temporary name: a build that ends without committing leaves nothing.
TEST(OutputFiles, WrittenAheadShowOnlyWhenCommitted) {
  // The process number keeps runs at the same time out of each other's folder.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("vqcg-ahead-" + std::to_string(getpid()));
  const auto namesIn = [&] {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
      names.insert(entry.path().lexically_relative(folder).string());
    return names;
  };
  for (const bool commits : {false, true}) {
    std::filesystem::remove_all(folder);
    {
      // The inner block ends the life of the files object before the folder is examined, so that
      // its cleanup has happened.
      vq::OutputFiles files;
      files.setFolder(folder);
      files.writeAhead();
      files.write("sub/a.txt", "first");
      files.write("sub/a.txt", "second");
      // A file written ahead is not held in memory, so it cannot be found there.
      EXPECT_EQ(files.find("sub/a.txt"), nullptr);
      // Two writes to one path leave a single temporary file, and the later text wins.
      EXPECT_THAT(namesIn(), testing::ElementsAre("sub", testing::StartsWith("sub/.vqcg-")));
      EXPECT_THROW(files.write("../b.txt", ""), vq::OutputError);
      if (commits)
        EXPECT_THAT(files.commit(), testing::ElementsAre(folder / "sub/a.txt"));
    }
    // Without a commit the temporary file goes, but the subfolder made for it stays.
    const std::set<std::string> expected =
        commits ? std::set<std::string>{"sub", "sub/a.txt"} : std::set<std::string>{"sub"};
    EXPECT_EQ(namesIn(), expected);
  }
  // The last pass of the loop committed, so the file is there to read.
  EXPECT_EQ(vq::readFile(folder / "sub/a.txt"), "second");
  std::filesystem::remove_all(folder);
}

/// A file written piece by piece is the same file, in memory or ahead; one whose writing stops half-way is none.
TEST(OutputFiles, WrittenPieceByPieceOrNotAtAll) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("vqcg-pieces-" + std::to_string(getpid()));
  const auto pieces = [](std::ostream& out) { out << "sec" << std::string(100'000, 'o') << "nd"; };
  // Throws after much text has gone out, so a partial file has to be dropped.
  const auto failing = [](std::ostream& out) {
    out << std::string(100'000, 'x');
    throw std::runtime_error("stopped");
  };
  const std::string expected = "sec" + std::string(100'000, 'o') + "nd";
  for (const bool ahead : {false, true}) {
    std::filesystem::remove_all(folder);
    vq::OutputFiles files;
    files.setFolder(folder);
    if (ahead)
      files.writeAhead();
    files.write("a.txt", pieces);
    EXPECT_THROW(files.write("b.txt", failing), std::runtime_error);
    if (!ahead)
      EXPECT_EQ(*files.find("a.txt"), expected);
    // In both modes the commit names only the finished file; the failed one is not among them.
    EXPECT_THAT(files.commit(), testing::ElementsAre(folder / "a.txt"));
    EXPECT_EQ(vq::readFile(folder / "a.txt"), expected);
    EXPECT_FALSE(std::filesystem::exists(folder / "b.txt"));
    // A count of one also rules out a temporary file left by the failed write.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
  }
  std::filesystem::remove_all(folder);
}

TEST(BuildEnvironment, KeepsBuildsApart) {
  const VqFeature flag("OnlyInThisTest", 1, "", "support/SupportTest", "Tests");
  vq::BuildEnvironment outer;
  flag.setValue(3);
  vq::warn(Vequor::Platform::OutOfMemory());
  {
    vq::BuildEnvironment inner;
    // The inner build starts from the flag's default of 1 and without warnings; once it ends, the
    // outer build has its 3 and its one warning again.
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
  // The digest of "abc", added in two parts. The second digest is that of empty input, which shows
  // that reading the value cleared the state.
  EXPECT_EQ(checksum.getValueAndReset().toHex(), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(checksum.getValueAndReset().toHex(), "d41d8cd98f00b204e9800998ecf8427e");
}

// The test suite of the MD5 definition: one and two blocks, the padding that needs a block of its own, and input
// that arrives in pieces across the blocks.
TEST(Checksum, GivesTheDigestsOfTheMd5TestSuiteWholeAndInPieces) {
  // The text of 62 bytes needs the extra padding block: with one marker byte and eight length
  // bytes it comes to 71, over the 64 of a block. The text of 80 bytes fills one block and part of
  // a second.
  const std::pair<std::string_view, std::string_view> kCases[] = {
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"}};
  vqChecksumRec checksum;
  for (const auto& [text, digest] : kCases) {
    checksum.add(text);
    EXPECT_EQ(checksum.getValueAndReset().toHex(), digest) << text;
    // Since 7 does not divide 64, the piece starting at byte 63 of the longest text straddles the
    // block border.
    for (std::size_t start = 0; start < text.size(); start += 7)
      checksum.add(text.substr(start, 7));
    EXPECT_EQ(checksum.getValueAndReset().toHex(), digest) << text << " in pieces";
  }
}

TEST(Strings, NeverSplitACharacter) {
  EXPECT_EQ(vq::toUtf8(vq::toUtf16("a€😀")), "a€😀");
  // The euro sign takes three bytes in UTF-8, so the text has four. A limit of 3 would cut into
  // the sign, which is dropped whole.
  EXPECT_EQ(vq::truncated("a€", 3), "a");
  EXPECT_EQ(vq::truncated("a€", 4), "a€");
}

} // namespace
