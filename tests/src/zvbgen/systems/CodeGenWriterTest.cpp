/*
 * Writes three name and value pairs through a parameter writer into a string stream and compares
 * the text that results.
 */
#include "zvbgen/systems/CodeGenWriter.h"

#include "build/records/RecordRun.h"
#include "support/TestBuild.h"
#include "vqcg_impl/writer/BdWriteInfo.h"

#include <sstream>

namespace test {
namespace {

TEST(CodeGenWriter, QuotesTextValuesAlwaysAndOtherValuesOnlyWhenTheyNeedIt) {
  const TestBuild build(kPassThroughBlocks, Phase::Named);
  ZVBInfo& info = build.get<host::RecordRun>().info;
  std::ostringstream text;
  info.writeInfo->openZVBFile(info.bd, text);
  VQCG::CodeGenWriter writer(info.writeInfo->getWriter());
  using Kind = ASTWriter::ValueKind;
  EXPECT_EQ(writer.writeParam("A", "12", Kind::String), nullptr);
  EXPECT_EQ(writer.writeParam("B", "12", Kind::Token), nullptr);
  // This value has the same kind as the bare 12 above; the blank inside it is what brings the
  // quotes.
  EXPECT_EQ(writer.writeParam("C", "a b", Kind::Token), nullptr);
  info.writeInfo->close();
  EXPECT_EQ(text.str(), "A \"12\"\nB 12\nC \"a b\"\n");
}

} // namespace
} // namespace test
