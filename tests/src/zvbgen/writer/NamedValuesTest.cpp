/*
 * Exercises the calls with which a block's own writer puts named values, raw text, parameters and
 * work vector parts into the open record, and the typed array writers beneath them. Most tests go
 * through writtenByBlock, which makes "f" the current block, runs the calls on the write context
 * and returns the fields parsed from the text. The Exported functions answer 1 for success and 0
 * for refusal, and the tests read refusals of named values from the build's warnings. The typed
 * writers and work vector defines report bad input by throwing instead. Block parameters are taken
 * in sequence through an index in the context, so the order of those calls matters.
 */
#include "build/records/RecordRun.h"
#include "engine/blocks/VQBlock.h"
#include "engine/parameters/vqParam.h"
#include "numeric/Array.h"
#include "support/WrittenRecords.h"
#include "vqcg_impl/writer/BlockWriters.h"
#include "vqcg_impl/writer/TypedValues.h"

#include <sstream>

namespace test {
namespace {

// The work vector of "f" is 5 wide, which the work vector test below relies on.
constexpr std::string_view kModel = R"("blocks": [
  {"name": "u", "type": "Inport"},
  {"name": "f", "type": "BFunction", "inputs": ["u"], "dworks": [{"name": "P", "width": 5, "origin": "PWork"}]},
  {"name": "y", "type": "Outport", "inputs": ["f"]}])";

/// Writes through the entry points of a block's own writer while "f" is the block being written.
Record writtenByBlock(const TestBuild& build, const std::function<void(BdWriteInfo&)>& write) {
  return writtenRecords(build, [&](ZVBInfo& info) {
    // The current block has to be set before `write` runs, because calls such as
    // writeWorkVectorDefines receive no block and still have to find the widths of "f".
    info.writeInfo->startBlock(build.block("f"));
    write(*info.writeInfo);
  });
}

TEST(NamedValues, EachKindWritesItsOwnFieldText) {
  TestBuild build(kModel, Phase::Loaded);
  const double scalar = 2.5;
  const double matrix[] = {1, 2, 3, 4, 5, 6};
  // Real and imaginary parts alternate here: 1-2i, then 3+4i. The split form below keeps them in
  // two arrays and passes an array of the two pointers.
  const double interleaved[] = {1, -2, 3, 4};
  const double re[] = {7, 8}, im[] = {0.5, -1};
  const void* parts[] = {re, im};
  const Record written = writtenByBlock(build, [&](BdWriteInfo& context) {
    // A plain string is written bare if it is a single token and quoted if it holds a blank,
    // whereas BD_WRITE_QSTR quotes even a single token. BD_WRITE_VECT_STR takes text that is
    // already formatted as a vector.
    EXPECT_EQ(ExportedBdWriteNameValuePair(&context, BD_WRITE_STR, "Token", "abc", VQ_DOUBLE, 1, 1), 1);
    EXPECT_EQ(ExportedBdWriteNameValuePair(&context, BD_WRITE_STR, "Spaced", "a b", VQ_DOUBLE, 1, 1), 1);
    EXPECT_EQ(ExportedBdWriteNameValuePair(&context, BD_WRITE_QSTR, "Quoted", "abc", VQ_DOUBLE, 1, 1), 1);
    EXPECT_EQ(ExportedBdWriteNameValuePair(&context, BD_WRITE_VECT_STR, "Text", "[1, 2]", VQ_DOUBLE, 2, 1), 1);
    EXPECT_EQ(ExportedBdWriteNameValuePair(&context, BD_WRITE_NUM, "Num", &scalar, VQ_DOUBLE, 1, 1), 1);
    // Data is stored column by column: with 2 rows and 3 columns, row 0 takes elements 0, 2 and 4,
    // which are 1, 3 and 5.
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
    // BD_WRITE_NUM refuses both complex data and any type here other than real double; the kind 11
    // is refused as unknown. BD_WRITE_DTYPE_NUM fails on the same complex flag but with a warning
    // id of its own.
    EXPECT_EQ(ExportedBdWriteNameValuePair(&context, BD_WRITE_NUM, "A", &scalar, VQ_DOUBLE | BD_WRITE_COMPLEX, 1, 1),
              0);
    EXPECT_EQ(ExportedBdWriteNameValuePair(&context, BD_WRITE_NUM, "B", &scalar, VQ_INT8, 1, 1), 0);
    EXPECT_EQ(ExportedBdWriteNameValuePair(&context, 11, "C", &scalar, VQ_DOUBLE, 1, 1), 0);
    EXPECT_EQ(
        ExportedBdWriteNameValuePair(&context, BD_WRITE_DTYPE_NUM, "D", &scalar, VQ_DOUBLE | BD_WRITE_COMPLEX, 1, 1),
        0);
  });
  EXPECT_TRUE(written.fields.empty());
  // The warnings are listed in the order of the calls, one for each refusal.
  EXPECT_EQ(build.warnings(), (std::vector<std::string>{
                                  "Vequor:Engine:BdWriteInvBlockParamType",
                                  "Vequor:Engine:BdWriteInvBlockParamType",
                                  "Vequor:Engine:BdWriteInvBlockParamType",
                                  "Vequor:Engine:BdWriteParamInvComplexSig",
                              }));
}

TEST(NamedValues, RawTextGoesIntoTheOpenRecordAsItStands) {
  TestBuild build(kModel, Phase::Loaded);
  // The text brings its own field name, separator and line end, so the parsed record shows it as
  // an ordinary field.
  const Record written =
      writtenByBlock(build, [&](BdWriteInfo& context) { EXPECT_EQ(ExportedBdWriteStr(&context, "Raw 1\n"), 1); });
  EXPECT_EQ(written["Raw"], "1");
}

/// A block-function block with a vector and a matrix parameter, which its own writer names. The first cannot be tuned,
/// so the code computes it.
constexpr std::string_view kNamingModel = R"("recordFile": {"writeDataRefs": true}, "blocks": [
  {"name": "u", "type": "Inport"},
  {"name": "f", "type": "BFunction", "inputs": ["u"], "parameters": [
    {"name": "P1", "value": [1, 2, 3], "cannotBeTunable": true},
    {"name": "P2", "value": [1, 2, 3, 4], "dims": [2, 2], "asMatrix": true}],
   "record": {"parameterNames": ["gains", "table"], "settings": {
     "Offsets": [1, 2, 3], "Grid": {"class": "double", "value": [1, 2, 3, 4, 5, 6], "dims": [2, 3]},
     "Poles": {"class": "double", "value": [1, 2], "imag": [3, -4]},
     "Cube": {"class": "double", "value": [1, 2, 3, 4, 5, 6, 7, 8], "dims": [2, 2, 2]},
     "Flags": {"class": "logical", "value": [1, 0, 1, 0, 1, 0, 1, 0], "dims": [2, 2, 2]}}}},
  {"name": "y", "type": "Outport", "inputs": ["f"]}])";

TEST(BlockParameters, TheBlocksOwnWriterNamesItsParametersAndWritesArraysAsVectorsAndMatrices) {
  TestBuild build(kNamingModel);
  const VQBlock* block = build.block("f");
  // The names in "parameterNames" apply by position and replace P1 and P2.
  EXPECT_EQ(gsp_name(block->getCompRTP(0)), "gains");
  EXPECT_FALSE(gsp_outputAsMatrix(block->getCompRTP(0)));
  EXPECT_EQ(gsp_name(block->getCompRTP(1)), "table");
  EXPECT_TRUE(gsp_outputAsMatrix(block->getCompRTP(1)));
  EXPECT_EQ(gsp_dims(block->getCompRTP(1)).numDims(), 2);
  const Record& settings = build.records().find("Block", "Name", "<Root>/f").child("ParamSettings");
  EXPECT_EQ(settings["Offsets"], "[1.0, 2.0, 3.0]");
  // Column by column: element (r, c) is element r + 2c.
  EXPECT_EQ(settings["Grid"], "[[1.0, 3.0, 5.0], [2.0, 4.0, 6.0]]");
  // The imaginary parts come from a separate list, so 2 with -4 reads 2.0-4.0i.
  EXPECT_EQ(settings["Poles"], "[1.0+3.0i, 2.0-4.0i]");
  // An array of more than two dimensions goes into the table of data references.
  EXPECT_THAT(settings["Cube"], testing::MatchesRegex(R"(VQData\([0-9]+\))"));
  // Logical arrays follow the same rule as doubles. The pattern leaves the number open because it
  // depends on the table's other entries.
  EXPECT_THAT(settings["Flags"], testing::MatchesRegex(R"(VQData\([0-9]+\))"));
  const Record& record = build.records().find("Block", "Name", "<Root>/f");
  // P1 is marked as not tunable and so counts as calculated; P2 has no such mark and stays a
  // parameter that is not inlined.
  EXPECT_EQ(record.find("Parameter", "Name", "gains").child("ASTNode")["Op"], "VQ_CALCULATED");
  EXPECT_EQ(record.find("Parameter", "Name", "table").child("ASTNode")["Op"], "VQ_NOT_INLINED");
}

TEST(BlockParameters, EachCallShapesTheNextParameterAndAFailedOneIsStillCounted) {
  TestBuild build(kNamingModel, Phase::Compiled);
  const VQBlock* block = build.block("f");
  int answers[4] = {};
  writtenByBlock(build, [&](BdWriteInfo& context) {
    // The index selects the parameter that the next call describes. Three calls move it from 0 to
    // 3, although the block has two parameters and the last call fails.
    context.mRunTimeParamIndex = 0;
    // A vector shape leaves the parameter one dimension.
    answers[0] = ExportedBdWriteBlockParam(&context, BD_WRITE_VECT, "first", "", nullptr, VQ_DOUBLE, 3, 1);
    // VQ_INT8 is accepted here since the kind is a DTYPE one; the table of refused cases below
    // shows BD_WRITE_VECT rejecting the same type.
    answers[1] = ExportedBdWriteBlockParam(&context, BD_WRITE_DTYPE_2DMAT, "second", "", nullptr, VQ_INT8, 2, 2);
    answers[2] = ExportedBdWriteBlockParam(&context, BD_WRITE_DTYPE_VECT, "third", "", nullptr, VQ_DOUBLE, 1, 1);
    EXPECT_EQ(context.mRunTimeParamIndex, 3);
  });
  EXPECT_EQ(answers[0], 1);
  EXPECT_EQ(gsp_name(block->getCompRTP(0)), "first");
  EXPECT_EQ(gsp_dims(block->getCompRTP(0)).numDims(), 1);
  EXPECT_TRUE(build.warnings().empty());
  // Matrix kinds of any built-in type suit; a third parameter does not exist.
  EXPECT_EQ(answers[1], 1);
  EXPECT_TRUE(gsp_outputAsMatrix(block->getCompRTP(1)));
  EXPECT_EQ(answers[2], 0);
  // A vector shape gives the matrix one dimension of all its elements.
  writtenByBlock(build, [&](BdWriteInfo& context) {
    // Setting the index back aims the call at the second parameter again. It was shaped as a 2 by
    // 2 matrix above, and the new shape of 4 by 1 keeps its 4 elements while clearing the matrix
    // flag.
    context.mRunTimeParamIndex = 1;
    answers[3] = ExportedBdWriteBlockParam(&context, BD_WRITE_DTYPE_VECT, "flat", "", nullptr, VQ_DOUBLE, 4, 1);
  });
  EXPECT_EQ(answers[3], 1);
  EXPECT_FALSE(gsp_outputAsMatrix(block->getCompRTP(1)));
  EXPECT_EQ(gsp_dims(block->getCompRTP(1)).numDims(), 1);
  EXPECT_EQ(gsp_width(block->getCompRTP(1)), 4);

  const struct {
    int kind;
    int dataType;
  } kRefused[] = {
      {BD_WRITE_VECT, VQ_INT8}, // kinds 4 and 5 take real doubles only
      {BD_WRITE_2DMAT, VQ_DOUBLE | BD_WRITE_COMPLEX},
      {BD_WRITE_NUM, VQ_DOUBLE},          // a scalar kind gives no shape
      {BD_WRITE_DTYPE_VECT, VQ_FCN_CALL}, // not a built-in type
  };
  for (const auto& refused : kRefused) {
    // Starts at 1 so that the 0 expected below has to come from the call.
    int answer = 1;
    writtenByBlock(build, [&](BdWriteInfo& context) {
      context.mRunTimeParamIndex = 0;
      answer = ExportedBdWriteBlockParam(&context, refused.kind, "P", "", nullptr, refused.dataType, 3, 1);
      // A refused call uses up its parameter as well, so later calls still match their positions.
      EXPECT_EQ(context.mRunTimeParamIndex, 1);
    });
    EXPECT_EQ(answer, 0) << refused.kind << " " << refused.dataType;
  }
}

TEST(NamedValues, NothingIsWrittenWhileWritingIsOff) {
  TestBuild build(kModel, Phase::Loaded);
  const Record written = writtenByBlock(build, [&](BdWriteInfo& context) {
    context.mDontWrite = true;
    // Kind 11 gives a warning and 0 while writing is on. Here it answers 1 without a warning, so
    // the switch takes effect before the kind is checked.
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
    // With expansion one element is enough for any count: the single 7 fills 3 places. For the
    // complex matrix one element is a pair, so {1, 2} becomes 1.0+2.0i in all 4 places, and the
    // array needs no further data.
    deprecated::wrDataTypeVectParam(&context, "Expanded", &seven, nullptr, 3, VQ_DOUBLE, false, /*expand=*/true);
    deprecated::wrDataType2dMatrix(&context, "Pairs", pair, nullptr, 2, 2, VQ_DOUBLE, true, /*expand=*/true);
    // Zero rows give "[]" rather than a list of empty rows. The null result goes with a field that
    // was written.
    EXPECT_EQ(deprecated::BdWriteDataType2dMatParam(&context, "Empty", pair, nullptr, 0, 2, VQ_DOUBLE), nullptr);
  });
  EXPECT_EQ(written["Expanded"], "[7.0, 7.0, 7.0]");
  EXPECT_EQ(written["Pairs"], "[[1.0+2.0i, 1.0+2.0i], [1.0+2.0i, 1.0+2.0i]]");
  EXPECT_EQ(written["Empty"], "[]");
}

TEST(TypedValues, AnArrayThatIsNoNumberOrNoVectorIsRefused) {
  TestBuild build(kModel, Phase::Loaded);
  // The cell array fails in both writers because of its class. The numeric 2 by 2 array has a
  // valid class and fails in the vector writer because of its shape.
  const krArrayPtr cells = krCreateCellArray({krCreateDoubleScalar(1)});
  const krArrayPtr square = krCreateNumericArray(krDOUBLE_CLASS, {2, 2});
  const auto refusal = [&](const std::function<void(BdWriteInfo&)>& write) {
    return refusalOf([&] { writtenByBlock(build, write); }).id;
  };
  EXPECT_EQ(refusal([&](BdWriteInfo& context) { zvb::writer::vector(&context, "Cells", cells.get()); }),
            "Vequor:Platform:UnsupportedArrayClass");
  EXPECT_EQ(refusal([&](BdWriteInfo& context) { zvb::writer::matrix(&context, "Cells", cells.get()); }),
            "Vequor:Platform:UnsupportedArrayClass");
  EXPECT_EQ(refusal([&](BdWriteInfo& context) { zvb::writer::vector(&context, "Square", square.get()); }),
            "Vequor:Platform:ArrayIsNoVector");
}

TEST(TypedValues, QuotedPartsGiveOneQuotedComplexText) {
  // A negative imaginary part already carries its sign, so a plus is added just for "2".
  EXPECT_EQ(zvb::writer::detail::formatComplex("1.5", "-2"), "1.5-2i");
  EXPECT_EQ(zvb::writer::detail::formatComplex("1.5", "2"), "1.5+2i");
  // Quoted parts are expressions, not numbers: their quotes are removed, they are joined with " +
  // " even before a minus, and one pair of quotes encloses the whole.
  EXPECT_EQ(zvb::writer::detail::formatComplex("\"a\"", "\"-b\""), "\" a + -b i\"");
}

TEST(BlockWriters, ThroughTheEnginesInterfaceWriteToTheOpenFile) {
  TestBuild build(kModel, Phase::Loaded);
  const std::int32_t counts[] = {3, -1};
  const Record written = writtenByBlock(build, [&](BdWriteInfo& context) {
    // Calling through the base reference checks that the interface reaches the same open record as
    // the context itself. The integer type shows in the text, which has no decimal point.
    ZVBWriter& engine = context;
    EXPECT_EQ(engine.getRecordWriter(), context.getWriter());
    engine.writeTypedVectorParam("Counts", counts, 2, VQ_INT32);
  });
  EXPECT_EQ(written["Counts"], "[3, -1]");
}

TEST(WorkVectorDefines, PartsMustCoverTheBlocksWorkVector) {
  TestBuild build(kModel, Phase::Loaded);
  const Record written = writtenByBlock(build, [](BdWriteInfo& context) {
    // The widths 2 and 3 add up to the 5 of the block's PWork. A part starts where the previous
    // ones end, so "b" has StartIndex 2.
    context.writeWorkVectorDefines("PWork", {{"a", 2}, {"b", 3}});
  });
  EXPECT_EQ(written["NumPWorkDefines"], "2");
  const std::vector<const Record*> defines = written.children("PWorkDefine");
  ASSERT_EQ(defines.size(), 2);
  EXPECT_EQ((*defines[1])["Name"], "b");
  EXPECT_EQ((*defines[1])["StartIndex"], "2");

  // A single part of 2 leaves 3 of the 5 elements uncovered, which throws and records one
  // assertion.
  EXPECT_ANY_THROW(writtenByBlock(build, [](BdWriteInfo& context) {
    context.writeWorkVectorDefines("PWork", {{"a", 2}});
  }));
  EXPECT_EQ(build.expectAssertions().size(), 1);
}

TEST(BdWriteInfo, ClosingTwiceIsHarmlessAndANewFileReplacesTheOpenOne) {
  TestBuild build(kModel, Phase::Loaded);
  BdWriteInfo context;
  // Closing is allowed before any file has been opened.
  context.close();
  std::ostringstream first, second;
  context.openZVBFile(build.model(), first);
  // Opening again without a close redirects the writer, so "N" reaches `second` and `first` stays
  // empty.
  context.openZVBFile(build.model(), second);
  context.getWriter()->wrIntegerParam("N", 1);
  // The text is read after closing. The streams are declared after the context and are therefore
  // destroyed before it, so the context should not still have one open at the end of the scope.
  context.close();
  context.close();
  EXPECT_EQ(first.str(), "");
  EXPECT_EQ(Record::parse(second.str())["N"], "1");
}

} // namespace
} // namespace test
