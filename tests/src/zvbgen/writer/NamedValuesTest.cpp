#include "build/records/RecordRun.h"
#include "support/WrittenRecords.h"
#include "vqcg_impl/writer/BlockWriters.h"
#include "vqcg_impl/writer/TypedValues.h"

#include <sstream>

namespace test {
namespace {

constexpr std::string_view kModel = R"("blocks": [
  {"name": "u", "type": "Inport"},
  {"name": "f", "type": "BFunction", "inputs": ["u"], "dworks": [{"name": "P", "width": 5, "origin": "PWork"}]},
  {"name": "y", "type": "Outport", "inputs": ["f"]}])";

/// Writes through the entry points of a block's own writer while "f" is the block being written.
Record writtenByBlock(const TestBuild& build, const std::function<void(BdWriteInfo&)>& write) {
  return writtenRecords(build, [&](ZVBInfo& info) {
    info.writeInfo->startBlock(build.block("f"));
    write(*info.writeInfo);
  });
}

TEST(NamedValues, EachKindWritesItsOwnFieldText) {
  TestBuild build(kModel, Phase::Loaded);
  const double scalar = 2.5;
  const double matrix[] = {1, 2, 3, 4, 5, 6};
  const double interleaved[] = {1, -2, 3, 4};
  const double re[] = {7, 8}, im[] = {0.5, -1};
  const void* parts[] = {re, im};
  const Record written = writtenByBlock(build, [&](BdWriteInfo& context) {
    EXPECT_EQ(ExportedBdWriteNameValuePair(&context, BD_WRITE_STR, "Token", "abc", VQ_DOUBLE, 1, 1), 1);
    EXPECT_EQ(ExportedBdWriteNameValuePair(&context, BD_WRITE_STR, "Spaced", "a b", VQ_DOUBLE, 1, 1), 1);
    EXPECT_EQ(ExportedBdWriteNameValuePair(&context, BD_WRITE_QSTR, "Quoted", "abc", VQ_DOUBLE, 1, 1), 1);
    EXPECT_EQ(ExportedBdWriteNameValuePair(&context, BD_WRITE_VECT_STR, "Text", "[1, 2]", VQ_DOUBLE, 2, 1), 1);
    EXPECT_EQ(ExportedBdWriteNameValuePair(&context, BD_WRITE_NUM, "Num", &scalar, VQ_DOUBLE, 1, 1), 1);
    EXPECT_EQ(ExportedBdWriteNameValuePair(&context, BD_WRITE_2DMAT, "Matrix", matrix, VQ_DOUBLE, 2, 3), 1);
    EXPECT_EQ(ExportedBdWriteNameValuePair(&context, BD_WRITE_DTYPE_VECT, "Complex", interleaved,
                                           VQ_DOUBLE | BD_WRITE_COMPLEX, 2, 1),
              1);
    EXPECT_EQ(ExportedBdWriteNameValuePair(&context, BD_WRITE_DTYPE_SPLIT_VECT, "Split", parts,
                                           VQ_DOUBLE | BD_WRITE_COMPLEX, 2, 1),
              1);
  });
  EXPECT_EQ(written.fields, (std::vector<std::pair<std::string, std::string>>{
                                {"Token", "abc"},
                                {"Spaced", "\"a b\""},
                                {"Quoted", "\"abc\""},
                                {"Text", "[1, 2]"},
                                {"Num", "2.5"},
                                {"Matrix", "[[1.0, 3.0, 5.0], [2.0, 4.0, 6.0]]"},
                                {"Complex", "[1.0-2.0i, 3.0+4.0i]"},
                                {"Split", "[7.0+0.5i, 8.0-1.0i]"},
                            }));
  EXPECT_TRUE(build.warnings().empty());
}

TEST(NamedValues, AKindThatDoesNotSuitItsDataIsAWarning) {
  TestBuild build(kModel, Phase::Loaded);
  const double scalar = 2.5;
  const Record written = writtenByBlock(build, [&](BdWriteInfo& context) {
    EXPECT_EQ(ExportedBdWriteNameValuePair(&context, BD_WRITE_NUM, "A", &scalar, VQ_DOUBLE | BD_WRITE_COMPLEX, 1, 1),
              0);
    EXPECT_EQ(ExportedBdWriteNameValuePair(&context, BD_WRITE_NUM, "B", &scalar, VQ_INT8, 1, 1), 0);
    EXPECT_EQ(ExportedBdWriteNameValuePair(&context, 11, "C", &scalar, VQ_DOUBLE, 1, 1), 0);
    EXPECT_EQ(
        ExportedBdWriteNameValuePair(&context, BD_WRITE_DTYPE_NUM, "D", &scalar, VQ_DOUBLE | BD_WRITE_COMPLEX, 1, 1),
        0);
  });
  EXPECT_TRUE(written.fields.empty());
  EXPECT_EQ(build.warnings(), (std::vector<std::string>{
                                  "Vequor:Engine:BdWriteInvBlockParamType",
                                  "Vequor:Engine:BdWriteInvBlockParamType",
                                  "Vequor:Engine:BdWriteInvBlockParamType",
                                  "Vequor:Engine:BdWriteParamInvComplexSig",
                              }));
}

TEST(NamedValues, NothingIsWrittenWhileWritingIsOff) {
  TestBuild build(kModel, Phase::Loaded);
  const Record written = writtenByBlock(build, [&](BdWriteInfo& context) {
    context.mDontWrite = true;
    EXPECT_EQ(ExportedBdWriteNameValuePair(&context, 11, "Invalid", "", VQ_DOUBLE, 1, 1), 1);
    EXPECT_EQ(ExportedBdWriteStr(&context, "Raw 1\n"), 1);
  });
  EXPECT_TRUE(written.fields.empty());
  EXPECT_TRUE(build.warnings().empty());
}

TEST(TypedValues, ExpansionRepeatsTheFirstElementAndAnEmptyMatrixIsAnEmptyVector) {
  TestBuild build(kModel, Phase::Loaded);
  const double seven = 7;
  const double pair[] = {1, 2};
  const Record written = writtenByBlock(build, [&](BdWriteInfo& context) {
    deprecated::wrDataTypeVectParam(&context, "Expanded", &seven, nullptr, 3, VQ_DOUBLE, false, /*expand=*/true);
    deprecated::wrDataType2dMatrix(&context, "Pairs", pair, nullptr, 2, 2, VQ_DOUBLE, true, /*expand=*/true);
    EXPECT_EQ(deprecated::BdWriteDataType2dMatParam(&context, "Empty", pair, nullptr, 0, 2, VQ_DOUBLE), nullptr);
  });
  EXPECT_EQ(written["Expanded"], "[7.0, 7.0, 7.0]");
  EXPECT_EQ(written["Pairs"], "[[1.0+2.0i, 1.0+2.0i], [1.0+2.0i, 1.0+2.0i]]");
  EXPECT_EQ(written["Empty"], "[]");
}

TEST(TypedValues, QuotedPartsGiveOneQuotedComplexText) {
  EXPECT_EQ(zvb::writer::detail::formatComplex("1.5", "-2"), "1.5-2i");
  EXPECT_EQ(zvb::writer::detail::formatComplex("1.5", "2"), "1.5+2i");
  EXPECT_EQ(zvb::writer::detail::formatComplex("\"a\"", "\"-b\""), "\" a + -b i\"");
}

TEST(BlockWriters, ThroughTheEnginesInterfaceWriteToTheOpenFile) {
  TestBuild build(kModel, Phase::Loaded);
  const std::int32_t counts[] = {3, -1};
  const Record written = writtenByBlock(build, [&](BdWriteInfo& context) {
    ZVBWriter& engine = context;
    EXPECT_EQ(engine.getRecordWriter(), context.getWriter());
    engine.writeTypedVectorParam("Counts", counts, 2, VQ_INT32);
  });
  EXPECT_EQ(written["Counts"], "[3, -1]");
}

TEST(WorkVectorDefines, PartsMustCoverTheBlocksWorkVector) {
  TestBuild build(kModel, Phase::Loaded);
  const Record written = writtenByBlock(build, [](BdWriteInfo& context) {
    context.writeWorkVectorDefines("PWork", {{"a", 2}, {"b", 3}});
  });
  EXPECT_EQ(written["NumPWorkDefines"], "2");
  const std::vector<const Record*> defines = written.children("PWorkDefine");
  ASSERT_EQ(defines.size(), 2);
  EXPECT_EQ((*defines[1])["Name"], "b");
  EXPECT_EQ((*defines[1])["StartIndex"], "2");

  EXPECT_ANY_THROW(writtenByBlock(build, [](BdWriteInfo& context) {
    context.writeWorkVectorDefines("PWork", {{"a", 2}});
  }));
  EXPECT_EQ(build.expectAssertions().size(), 1);
}

TEST(BdWriteInfo, ClosingTwiceIsHarmlessAndANewFileReplacesTheOpenOne) {
  TestBuild build(kModel, Phase::Loaded);
  BdWriteInfo context;
  context.close();
  std::ostringstream first, second;
  context.openZVBFile(build.model(), first);
  context.openZVBFile(build.model(), second);
  context.getWriter()->wrIntegerParam("N", 1);
  context.close();
  context.close();
  EXPECT_EQ(first.str(), "");
  EXPECT_EQ(Record::parse(second.str())["N"], "1");
}

} // namespace
} // namespace test
