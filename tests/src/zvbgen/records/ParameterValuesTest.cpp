/*
 * Builds small models from JSON text and checks the value fields that the parameter writer puts in
 * their records, above all Value and OrdinalValue. Most tests let TestBuild run through and look a
 * block up by its path in build.records(), then read its Parameter child. Others stop the build at
 * a named Phase and call the writer, the data reference table or suppressInZVB directly, which
 * lets them choose the arguments or see state that the records do not show. Each test makes its
 * own build, so no model is shared between tests, and the records and parameters a test looks at
 * belong to that build.
 */
#include "vqcg_impl/records/ParameterValues.h"

#include "engine/blocks/VQBlock.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/AggParamTable.h"
#include "engine/parameters/vqParam.h"
#include "records/DataRefTable.h"
#include "support/TestBuild.h"
#include "support/WrittenRecords.h"
#include "vqcg_impl/writer/DataReferences.h"

#include <fmt/format.h>

namespace test {
namespace {

// Literal indices count from zero in the order of declaration, not by value: Low (5) is 0 and High
// (7) is 1. High is also the default literal, so an element without a literal of its own shows up
// as 1. The five constants differ in which parameter, if any, supplies their literals.
TEST(ParameterValues, EnumeratedValuesCarryTheIndicesOfTheirLiterals) {
  TestBuild build(R"("types": [{"name": "Mode", "kind": "Enum", "defaultLiteral": "High",
      "literals": [{"name": "Low", "value": 5}, {"name": "High", "value": 7}]}],
    "workspace": {"M": {"value": [7, 5], "type": "Mode", "dims": [2], "storageClass": "ExportedGlobal"}},
    "blocks": [
      {"name": "c", "type": "Constant", "outputs": [{"type": "Mode", "dims": [2]}],
       "parameters": {"Value": {"value": [5, 7], "type": "Mode", "dims": [2], "asArray": false}}},
      {"name": "w", "type": "Constant", "outputs": [{"type": "Mode", "dims": [2]}],
       "parameters": {"Value": {"variable": "M"}}},
      {"name": "n", "type": "Constant", "outputs": [{"type": "Mode", "dims": [2]}],
       "parameters": {"Value": {"value": [5, 5], "type": "Mode", "dims": [2], "dialogParameters": []}}},
      {"name": "o", "type": "Constant", "outputs": [{"type": "Mode", "dims": [2]}],
       "parameters": [{"name": "Value", "value": [5, 7], "type": "Mode", "dims": [2], "dialogParameters": [1]},
                      {"name": "Literals", "value": [7, 5], "type": "Mode", "dims": [2], "dialogOnly": true}]},
      {"name": "s", "type": "Constant", "outputs": [{"type": "Mode", "dims": [2]}],
       "parameters": {"Value": {"value": [5, 7], "type": "Mode", "dims": [2], "dialogParameters": [3]}}},
      {"name": "y", "type": "Outport", "inputs": ["c"]}, {"name": "z", "type": "Outport", "inputs": ["w"]},
      {"name": "x", "type": "Outport", "inputs": ["n"]}, {"name": "v", "type": "Outport", "inputs": ["o"]},
      {"name": "t", "type": "Outport", "inputs": ["s"]}])");
  // The return type is spelled out because a lambda with a deduced one would return a copy of the
  // Record instead of a reference to it.
  const auto parameterOf = [&](std::string_view block) -> const Record& {
    return build.records().find("Block", "Name", block).child("Parameter");
  };
  // The run-time value, held as raw data as its description says, takes the literals of its dialog parameter's array.
  EXPECT_EQ(parameterOf("<Root>/c")["Value"], "[5, 7]");
  // The block lists no dialogParameters, and its own array supplies the literals: 5 is Low, index
  // 0, and 7 is High, index 1.
  EXPECT_EQ(parameterOf("<Root>/c")["OrdinalValue"], "[0, 1]");
  // The order follows the workspace variable M, which holds 7 then 5, hence High before Low.
  EXPECT_EQ(parameterOf("<Root>/w")["OrdinalValue"], "[1, 0]");
  // A value computed from no dialog parameter has no literals of its own: each element takes the default's index.
  EXPECT_EQ(parameterOf("<Root>/n")["OrdinalValue"], "[1, 1]");
  // One computed from another dialog parameter alone, listed after it, has that one's literals; one whose index names
  // no dialog parameter of the block has none.
  EXPECT_EQ(parameterOf("<Root>/o")["Value"], "[5, 7]");
  // Value and OrdinalValue deliberately disagree here. The value stays 5, 7, while the indices
  // follow the Literals array 7, 5; indices taken from the value itself would be 0, 1.
  EXPECT_EQ(parameterOf("<Root>/o")["OrdinalValue"], "[1, 0]");
  // Index 3 is out of range for a block with one parameter, so both elements fall back to High.
  // Matching the value 5, 7 would have given 0, 1, so the two outcomes can be told apart.
  EXPECT_EQ(parameterOf("<Root>/s")["OrdinalValue"], "[1, 1]");
}

TEST(ParameterValues, AZeroOfATypeTheWriterCannotSpellIsZerosInItsShapeAndRowMajorOrdinalsAreReordered) {
  // A date-time wider than 64 bits has no integer to be stored in: its zeros are written as doubles, a matrix where the
  // value keeps its dimensions. A narrower one is stored in the integer of its size and written as that. An image is
  // stored as its base, and a base that only a constructor without data makes is zeros whatever the value. Column-major
  // Off Low High Low over 2x2 is Off High Low Low in rows, so the ordinals 0 1 2 1 become 0 2 1 1.
  TestBuild build(R"("irContext": {"rowMajor": true},
    "types": [{"name": "Mode", "kind": "Enum",
      "literals": [{"name": "Off", "value": 0}, {"name": "Low", "value": 5}, {"name": "High", "value": 7}]},
      {"name": "Stamp", "kind": "DateTime", "isSigned": true, "wordLength": 64, "fractionLength": 0},
      {"name": "WideStamp", "kind": "DateTime", "isSigned": true, "wordLength": 96, "fractionLength": 0},
      {"name": "Handle", "kind": "Opaque", "size": 8, "functions": {"construct": "handle_new"}},
      {"name": "Frame", "kind": "Image", "base": "Handle", "image": {"rows": 1, "columns": 1, "channels": 1}}],
    "blocks": [
      {"name": "grid", "type": "Constant", "outputs": [{"type": "Mode", "dims": [2, 2]}],
       "parameters": {"Value": {"value": [0, 5, 7, 5], "type": "Mode", "dims": [2, 2]}}},
      {"name": "stamps", "type": "Constant", "outputs": [{"type": "WideStamp", "dims": [2, 3]}],
       "parameters": {"Value": {"value": [0, 0, 0, 0, 0, 0], "type": "WideStamp", "dims": [2, 3],
         "preserveDimensions": true}}},
      {"name": "stamp", "type": "Constant", "outputs": [{"type": "Stamp", "dims": [2]}],
       "parameters": {"Value": {"value": [3, -4], "type": "Stamp", "dims": [2]}}},
      {"name": "frames", "type": "Constant", "outputs": [{"type": "Frame", "dims": [2]}],
       "parameters": {"Value": {"value": [1, 2], "type": "Frame", "dims": [2]}}},
      {"name": "y", "type": "Outport", "inputs": ["grid"]}, {"name": "z1", "type": "Outport", "inputs": ["stamps"]},
      {"name": "z2", "type": "Outport", "inputs": ["stamp"]}, {"name": "z3", "type": "Outport", "inputs": ["frames"]}])");
  const auto parameterOf = [&](std::string_view block) -> const Record& {
    return build.records().find("Block", "Name", block).child("Parameter");
  };
  // In column-major order 0, 5 is the first column and 7, 5 the second. Read by rows that is 0, 7
  // and then 5, 5.
  EXPECT_EQ(parameterOf("<Root>/grid")["Value"], "[0, 7, 5, 5]");
  // The ordinals have to go through the same reordering as the values, because element i of one
  // list describes element i of the other: 0, 7, 5, 5 pairs with Off, High, Low, Low.
  EXPECT_EQ(parameterOf("<Root>/grid")["OrdinalValue"], "[0, 2, 1, 1]");
  // The type is 96 bits wide, and preserveDimensions is set, so the six zeros are nested as two
  // rows of three rather than listed flat.
  EXPECT_EQ(parameterOf("<Root>/stamps")["Value"], "[[0.0, 0.0, 0.0], [0.0, 0.0, 0.0]]");
  // At exactly 64 bits the type still counts as one that an integer can hold, and being signed it
  // keeps the negative element.
  EXPECT_EQ(parameterOf("<Root>/stamp")["Value"], "[3, -4]");
  // The given 1 and 2 do not survive. Frame is stored as Handle, whose sole function is a
  // constructor, so what remains of the value is its element count, two.
  EXPECT_EQ(parameterOf("<Root>/frames")["Value"], "[0.0, 0.0]");
}

// The simulation target of a referenced model simulated in normal mode stores a fixed-point value that code cannot
// hold, and its record gives the value's stored integers; simulated through its code, the same model is refused.
TEST(ParameterValues, OfAFixedPointTypeThatCodeCannotHoldAreTheStoredIntegersWhereNoCodeHoldsThem) {
  // The text passes through fmt::format, so each literal brace of the JSON is doubled and the
  // single {} receives the simulation mode. The model is otherwise identical for both cases, which
  // ties the different outcomes to the mode alone.
  const auto model = [](std::string_view simulation) {
    return fmt::format(R"("settings": {{"modelReferenceTarget": "Simulation", "modelReferenceSimTarget": "{}"}},
      "types": [{{"name": "F", "kind": "Fixed", "isSigned": true, "wordLength": 40, "fractionLength": 2,
        "supportsCodeGen": false}}],
      "blocks": [{{"name": "u", "type": "Inport"}},
        {{"name": "g", "type": "Gain", "inputs": ["u"], "parameters": {{"Gain": {{"value": [2.5, -1], "type": "F",
          "dims": [2]}}}}, "outputs": [{{"dims": [2]}}]}},
        {{"name": "y", "type": "Outport", "inputs": ["g"]}}])",
                       simulation);
  };
  TestBuild build(model("Normal"));
  // With a fraction length of 2 the stored integer is the value times 4: 2.5 becomes 10 and -1
  // becomes -4.
  EXPECT_EQ(build.records().find("Block", "Name", "<Root>/g").child("Parameter")["Value"], "[10, -4]");
  // The refusal must come no later than the collection of parameters, which is as far as this
  // build is asked to run. The identifier is compared, so a refusal for some other reason fails
  // the test.
  EXPECT_EQ(refusalOf(model("Accelerator"), Phase::ParametersCollected).id, "Vequor:Parameters:RTPInvalidFixptDtype");
}

TEST(ParameterValues, OfEachIterationOfAForEachSubsystemReferToTheirOwnData) {
  // A minimum size of 1 lets even a scalar go by reference, and writeDataRefs turns the references
  // on in the record file. The gain has a different value in each of the four iterations, so a
  // reference to the wrong iteration's data would be noticed.
  TestBuild build(R"("settings": {"dataReferenceMinSize": 1}, "recordFile": {"writeDataRefs": true},
    "blocks": [{"name": "u", "type": "Inport", "outputs": [{"dims": [4]}]},
      {"name": "each", "type": "SubSystem", "code": "reusable", "inputs": ["u"],
       "forEach": {"iterations": 4, "partitionedInputs": [0]}, "outputs": [{"dims": [4]}], "blocks": [
         {"name": "x", "type": "Inport"},
         {"name": "k", "type": "Gain", "inputs": ["x"], "parameters": {"Gain": {"value": 1, "iterations": [3, 0, 5, 7]}}},
         {"name": "y", "type": "Outport", "inputs": ["k"]}]},
      {"name": "out", "type": "Outport", "inputs": ["each"]}])",
                  Phase::RecordsWritten);
  const Record& parameter = build.records().find("Block", "Name", "<S1>/k").child("Parameter");
  // One value is counted per iteration, including the second, whose gain is zero.
  EXPECT_EQ(parameter.integer("NumPrmValues"), 4);
  std::vector<std::string> values;
  for (const Record* value : parameter.children("Values")) {
    const std::string& text = (*value)["Value"];
    // This is an assertion that ends the test, because the parsing below relies on the prefix:
    // std::stoi throws when it finds no number.
    ASSERT_TRUE(text.starts_with("VQData(")) << text;
    // The prefix "VQData(" is seven characters long, so the number starts at offset 7. Parsing
    // stops at the closing parenthesis: "VQData(12)" gives 12.
    const int index = std::stoi(text.substr(7));
    // The index is followed into the model's data reference table and element 0 of that entry is
    // read. Checking the text of the reference alone would not show that it leads to the right
    // data.
    values.push_back(zvbgenDataRefWriteRealPart(
        ZVBGenDataRefTableUtils::zvbgenDataRefGet(build.model()->dataRefTable.get(), index), 0));
  }
  // The order matters as well as the contents: the Values records run in iteration order, matching
  // the array 3, 0, 5, 7 of the model.
  EXPECT_THAT(values, testing::ElementsAre("3.0", "0.0", "5.0", "7.0"));
}

TEST(ParameterValues, AWorkspaceArrayReferredToHasTheLayoutOfTheCodeUnlessTheCodeIsRowMajor) {
  for (const bool isRowMajor : {false, true}) {
    const TestBuild build(fmt::format(R"("irContext": {{"rowMajor": {}}},
      "workspace": {{"K": {{"value": [1, 2, 3], "dims": [3], "asArray": true, "storageClass": "ExportedGlobal"}}}},
      "blocks": [{{"name": "u", "type": "Inport"}},
        {{"name": "g", "type": "Gain", "inputs": ["u"], "outputs": [{{"dims": [3]}}],
         "parameters": {{"Gain": {{"variable": "K"}}}}}},
        {{"name": "y", "type": "Outport", "inputs": ["g"]}}])",
                                      isRowMajor),
                          Phase::Named);
    // K is the one variable in the workspace, so the front of the list is K.
    const vqParam* variable = build.model()->parameters.wsParams.front().get();
    const ZVBGenDataRefTable& table = *build.model()->dataRefTable;
    // addTableElem returns the index of the variable's entry, which is then used to look the entry
    // up. No data pointer is passed here, unlike in the call below, so the entry describes the
    // variable itself.
    const ZVBGenDataRef& array =
        table.entries().at(ZVBGenDataRefTableUtils::addTableElem(variable, vqprmeng::PreserveDimensions::No));
    EXPECT_TRUE(array.isArray) << isRowMajor;
    // The flag is the opposite of isRowMajor: set for a column-major build, clear for a row-major
    // one. The variable is an array either way, as the check above shows.
    EXPECT_EQ(array.hasTargetLayout, !isRowMajor);
    // Raw data has no layout of its own.
    const ZVBGenDataRef& raw = table.entries().at(
        ZVBGenDataRefTableUtils::addTableElem(variable, vqprmeng::PreserveDimensions::No,
                                              variable->getPrmDataAttribs()->getDataAsVoidPtr(), PRM_DATA_VOID_PTR));
    // The variable and its data are the same as before, but the data is passed explicitly as a
    // void pointer. The result must therefore not change with isRowMajor.
    EXPECT_FALSE(raw.hasTargetLayout) << isRowMajor;
  }
}

TEST(ParameterValues, ADynamicStringLongerThanTheBufferIsCutWithAWarning) {
  // The text is an opening quote and 299 letters, 300 characters in all. There is no closing
  // quote.
  const std::string text = "\"" + std::string(299, 'a');
  // A text held as an array, as a B-Function block may hold it, is not bound by the buffer either.
  for (const auto& [isDynamic, isArray] : {std::pair(true, false), std::pair(false, false), std::pair(true, true)}) {
    // A maxLength of 0 makes the string type dynamic, while 400 is a bound that the 300 characters
    // fit in. The quote is escaped by hand in the JSON, so substr(1) drops it from the text to
    // avoid giving it twice.
    TestBuild build(fmt::format(R"("types": [{{"name": "str", "kind": "String", "maxLength": {}}}],
      "blocks": [{{"name": "s", "type": "{}", "outputs": [{{"type": "str"}}],
         "parameters": {{"Value": {{"value": "\"{}", "type": "str", "asArray": {}}}}}}},
        {{"name": "y", "type": "Outport", "inputs": ["s"]}}])",
                                isDynamic ? 0 : 400, isArray ? "B-Function" : "StringConstant", text.substr(1),
                                isArray));
    const std::string written = build.records().find("Block", "Name", "<Root>/s").child("Parameter")["Value"];
    // Both conditions are needed for a cut: the bounded string and the dynamic one held as an
    // array are written whole.
    const bool isCut = isDynamic && !isArray;
    // The limit of 255 counts characters before escaping, so the quote and 254 letters remain.
    const std::string kept = isCut ? text.substr(0, 255) : text;
    // Each writing of the value warns.
    EXPECT_EQ(written, "\\" + kept) << isDynamic << isArray;
    // The test asks for at least one warning, not an exact number, since a build may write the
    // value more than once.
    EXPECT_EQ(std::ranges::count(build.warnings(), "Vequor:Engine:TruncateWrittenStringParam") > 0, isCut);
  }
}

TEST(ParameterValues, AMatrixUnderRowMajorLayoutIsWrittenFromTheReorderedData) {
  // Column-major 1..6 over 2x3 reorders to 1 3 5 2 4 6; element (r, c) of the matrix is element r + 2c of that.
  TestBuild build(R"("irContext": {"rowMajor": true}, "blocks": [
      {"name": "c", "type": "Constant", "outputs": [{"dims": [2, 3]}],
       "parameters": {"Value": {"value": [1, 2, 3, 4, 5, 6], "dims": [2, 3], "asMatrix": true}}},
      {"name": "y", "type": "Outport", "inputs": ["c"]}])");
  // Row 0 takes elements 0, 2 and 4 of the reordered 1 3 5 2 4 6, which are 1, 5 and 4. Row 1
  // takes elements 1, 3 and 5, which are 3, 2 and 6.
  EXPECT_EQ(build.records().find("Block", "Name", "<Root>/c").child("Parameter")["Value"],
            "[[1.0, 5.0, 4.0], [3.0, 2.0, 6.0]]");
}

TEST(ParameterValues, AComplexValueGivenInTwoPartsIsReorderedPartByPart) {
  // The engine may hand the real and the imaginary parts apart. Column-major 1 2 3 4 over 2x2 reorders to 1 3 2 4,
  // and the imaginary 5 6 7 8 to 5 7 6 8; element (r, c) of the matrix is element r + 2c of those.
  const TestBuild build(R"("irContext": {"rowMajor": true}, "blocks": [
      {"name": "c", "type": "Constant", "outputs": [{"dims": [2, 2], "complex": true}],
       "parameters": {"Value": {"value": [1, 2, 3, 4], "imag": [5, 6, 7, 8], "dims": [2, 2], "asMatrix": true}}},
      {"name": "y", "type": "Outport", "inputs": ["c"]}])",
                        Phase::VarGroupsMade);
  const vqParam* value = build.block("c")->getCompRTP(0);
  // These repeat the numbers of the model, but as two separate arrays, so the writer gets a
  // pointer for each part.
  constexpr double kReal[] = {1, 2, 3, 4};
  constexpr double kImaginary[] = {5, 6, 7, 8};
  const Record written = writtenRecords(build, [&](ZVBInfo& info) {
    WriteZVBParameterValueHelper(&info, value, kReal, kImaginary, /*alwaysWrite=*/true);
  });
  // Both parts use the same index for an element. Element (0, 1) is at 0 + 2 * 1 = 2, where the
  // reordered parts hold 2 and 6. Had the imaginary part been left in its original order, that
  // element would read 2.0+7.0i.
  EXPECT_EQ(written["Value"], "[[1.0+5.0i, 2.0+6.0i], [3.0+7.0i, 4.0+8.0i]]");
}

TEST(ParameterValues, OfABlockInAParameterizedForEachSubsystemNeedExpansion) {
  TestBuild build(R"("blocks": [
    {"name": "u", "type": "Inport", "outputs": [{"dims": [3]}]},
    {"name": "rows", "type": "SubSystem", "code": "function", "inputs": ["u"], "outputs": [{"dims": [3]}],
     "forEach": {"iterations": 3, "partitionedInputs": [0], "parameters": {"K": {"dimension": 0, "step": 1}}},
     "parameters": {"K": {"value": [[1, 2], [3, 4], [5, 6]]}},
     "blocks": [{"name": "x", "type": "Inport"},
       {"name": "k", "type": "Gain", "inputs": ["x"], "parameters": {"Gain": {"value": 4}}},
       {"name": "s", "type": "Opaque", "inputs": ["k"], "parameters": {"Gain": {"value": 3, "asArray": true}}},
       {"name": "y", "type": "Outport", "inputs": ["s"]}]},
    {"name": "out", "type": "Outport", "inputs": ["rows"]},
    {"name": "g", "type": "Gain", "inputs": ["u"], "outputs": [{"dims": [3]}], "parameters": {"Gain": {"value": 5}}},
    {"name": "z", "type": "Outport", "inputs": ["g"]}])");
  // The gain is a plain 4 and does not refer to K. It is marked because of the subsystem it lies
  // in, whose parameter K is split by rows over the three iterations.
  EXPECT_EQ(build.records().find("Block", "Name", "<S1>/k").child("Parameter")["NeedExpansion"], "1");
  // A value that the block holds as an array is not marked.
  EXPECT_FALSE(build.records().find("Block", "Name", "<S1>/s").child("Parameter").has("NeedExpansion"));
  // This gain has the same block type but lies at the root, outside the subsystem, so it has no
  // mark.
  EXPECT_FALSE(build.records().find("Block", "Name", "<Root>/g").child("Parameter").has("NeedExpansion"));
}

TEST(ParameterValues, AParameterWhoseNameStartsWithADigitHasNoAliasButIsCounted) {
  TestBuild build(R"("blocks": [{"name": "u", "type": "Inport"},
      {"name": "g", "type": "Gain", "inputs": ["u"],
       "parameters": [{"name": "2nd", "value": 1}, {"name": "Gain", "value": 2}]},
      {"name": "y", "type": "Outport", "inputs": ["g"]}])");
  const Record& block = build.records().find("Block", "Name", "<Root>/g");
  // The index is the position among all parameters of the block. "2nd" takes position 0 although
  // it has no alias; if it were skipped in the count, Gain would wrongly point at Parameter[0].
  EXPECT_EQ(block["Gain"], "Parameter[1]");
  EXPECT_FALSE(block.has("2nd"));
}

TEST(ParameterValues, APositiveZeroScalarIsLeftOutUnlessTheCallerAsksForEveryValue) {
  // The gains cover a positive zero, a negative zero and a pair of zeros. Since -0.0 compares
  // equal to 0.0, leaving out just the positive one depends on the sign and not on a plain
  // comparison.
  const TestBuild build(R"("blocks": [{"name": "u", "type": "Inport"},
      {"name": "plus", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"value": 0}}},
      {"name": "minus", "type": "Gain", "inputs": ["plus"], "parameters": {"Gain": {"value": -0.0}}},
      {"name": "pair", "type": "Gain", "inputs": ["minus"], "outputs": [{"dims": [2]}],
       "parameters": {"Gain": {"value": [0, 0]}}},
      {"name": "y", "type": "Outport", "inputs": ["pair"]}])",
                        Phase::VarGroupsMade);
  const vqParam* plus = build.block("plus")->getCompRTP(0);
  const vqParam* minus = build.block("minus")->getCompRTP(0);
  // It starts at 1 so that the zero expected below must have come from info and cannot be a
  // leftover initial value.
  std::uint64_t widthAfterSkip = 1;
  const Record written = writtenRecords(build, [&](ZVBInfo& info) {
    // A null parameter is accepted when not every value is asked for, and it adds no Value field.
    WriteZVBParameterValue(&info, nullptr, /*alwaysWrite=*/false);
    WriteZVBParameterValue(&info, plus, /*alwaysWrite=*/false);
    // The width has to be read here, before the next call writes a value that could raise it.
    widthAfterSkip = info.maxParamWidth;
    WriteZVBParameterValue(&info, minus, /*alwaysWrite=*/false);
    WriteZVBParameterValue(&info, plus, /*alwaysWrite=*/true);
  });
  EXPECT_EQ(widthAfterSkip, 0u);
  // Only a real double scalar is left out.
  const vqParam* pair = build.block("pair")->getCompRTP(0);
  // The whole field list is compared, so the pair must be written and must bring no further field
  // with it.
  EXPECT_EQ(
      writtenRecords(build, [&](ZVBInfo& info) { WriteZVBParameterValue(&info, pair, /*alwaysWrite=*/false); }).fields,
      (std::vector<std::pair<std::string, std::string>>{{"Value", "[0.0, 0.0]"}}));
  std::vector<std::string> values;
  // The record holds the field Value more than once, so the field list is walked in order instead
  // of looking up a single value by name.
  for (const auto& [name, value] : written.fields)
    if (name == "Value")
      values.push_back(value);
  // Four calls leave two values: the negative zero, then the positive zero that was forced. The
  // null parameter and the first try at the positive zero left nothing.
  EXPECT_THAT(values, testing::ElementsAre("[-0.0]", "[0.0]"));
}

TEST(ParameterValues, OfAParameterGivenByDimensionSymbolsAreThoseSymbolsWhereTheCodeKeepsThem) {
  for (const bool keepsSymbols : {true, false}) {
    TestBuild build(fmt::format(R"("dimensionSymbols": {{"N": 3}}, "settings": {{"symbolicDimensions": {}}},
        "blocks": [{{"name": "u", "type": "Inport"}},
        {{"name": "g", "type": "Gain", "inputs": ["u"], "parameters": {{"Gain": {{"value": [3, 4], "symbolicValue": ["N", "N+1"]}}}}}},
        {{"name": "y", "type": "Outport", "inputs": ["g"]}}])",
                                keepsSymbols));
    const Record& parameter = build.records().find("Block", "Name", "<Root>/g").child("Parameter");
    // With N equal to 3 the symbols N and N+1 stand for 3 and 4, the same numbers that appear when
    // the symbols are not kept. Symbols are written as quoted strings, numbers as doubles.
    EXPECT_EQ(parameter["Value"], keepsSymbols ? R"(["N", "N+1"])" : "[3.0, 4.0]") << keepsSymbols;
    // The field is absent, not merely false, when numbers are written.
    EXPECT_EQ(parameter.has("IsSymbolicValue"), keepsSymbols);
  }
}

TEST(ParameterValues, AStructureGoesByReferenceABusWithTextAsZerosAndTextEscaped) {
  TestBuild build(R"("types": [
      {"name": "Pair", "kind": "Struct", "elements": [{"name": "a", "type": "double"}, {"name": "b", "type": "int8"}]},
      {"name": "str", "kind": "String", "maxLength": 10},
      {"name": "Named", "kind": "Bus", "elements": [{"name": "label", "type": "str"}]}],
    "blocks": [
      {"name": "pair", "type": "B-Function", "outputs": [{"type": "Pair"}],
       "parameters": {"Value": {"value": {"a": 1.5, "b": 2}, "type": "Pair", "asArray": true}}},
      {"name": "named", "type": "B-Function", "outputs": [{"type": "Named"}],
       "parameters": {"Value": {"value": {"label": "abc"}, "type": "Named", "asArray": true}}},
      {"name": "text", "type": "StringConstant", "outputs": [{"type": "str"}],
       "parameters": {"Value": {"value": "a\\b\n\t\r", "type": "str"}}},
      {"name": "y1", "type": "Outport", "inputs": ["pair"]}, {"name": "y2", "type": "Outport", "inputs": ["named"]},
      {"name": "y3", "type": "Outport", "inputs": ["text"]}])");
  const auto valueOf = [&](std::string_view block) {
    return build.records().find("Block", "Name", block).child("Parameter")["Value"];
  };
  // The index inside the parentheses depends on the entries of the data reference table, so the
  // pattern accepts any number.
  EXPECT_THAT(valueOf("<Root>/pair"), testing::MatchesRegex(R"(VQData\([0-9]+\))"));
  // One zero stands for the whole of a value that holds text.
  EXPECT_EQ(valueOf("<Root>/named"), "[0.0]");
  // JSON decodes the text to six characters: a, a backslash, b, a newline, a tab and a carriage
  // return. The writer escapes the last three and the backslash again, so the record has
  // two-character sequences and no raw control characters.
  EXPECT_EQ(valueOf("<Root>/text"), R"(a\\b\n\t\r)");
}

TEST(ParameterValues, AWorkspaceEnumerationGivesTheOrdinalsOfItsOwnValue) {
  const TestBuild build(R"("types": [{"name": "Mode", "kind": "Enum",
      "literals": [{"name": "Low", "value": 5}, {"name": "High", "value": 7}]}],
    "workspace": {"M": {"value": [7, 7, 5], "type": "Mode", "dims": [3], "storageClass": "ExportedGlobal"}},
    "blocks": [{"name": "w", "type": "Constant", "outputs": [{"type": "Mode", "dims": [3]}],
       "parameters": {"Value": {"variable": "M"}}},
      {"name": "y", "type": "Outport", "inputs": ["w"]}])",
                        Phase::VarGroupsMade);
  const vqParam* variable = build.model()->parameters.wsParams.front().get();
  // The workspace variable is handed to the writer directly, with no block or dialog parameter in
  // between, so its own array is the source of the literals.
  const Record written =
      writtenRecords(build, [&](ZVBInfo& info) { WriteZVBParameterValue(&info, variable, /*alwaysWrite=*/false); });
  // 7, 7, 5 is High, High, Low. The repeated value gives a repeated index.
  EXPECT_EQ(written["OrdinalValue"], "[1, 1, 0]");
}

TEST(ParameterValues, OfAStructureWhosePointerFieldsHaveParametersOfTheirOwnAreLeftOut) {
  // P reads the structure K, whose fields x and y point to data that the code holds apart.
  for (const int feature : {1, 0}) {
    // The feature is the one thing that differs between the two passes. The structure mixes a
    // plain field n with the pointer fields x and y, which point to arrays of different lengths.
    TestBuild build(fmt::format(R"("features": {{"VariableSizeLookupTables": {}}},
      "types": [{{"name": "PD", "kind": "Pointer", "contained": {{"type": "double"}}}},
                {{"name": "S", "kind": "Struct", "elements": [{{"name": "n", "type": "double"}},
                   {{"name": "x", "type": "PD"}}, {{"name": "y", "type": "PD"}}]}}],
      "workspace": {{"K": {{"value": {{"n": 2, "x": [1, 2, 3], "y": [4, 5]}}, "type": "S"}}}},
      "blocks": [{{"name": "u", "type": "Inport"}},
        {{"name": "t", "type": "B-Function", "inputs": ["u"], "parameters": {{"P": {{"variable": "K"}}}}}},
        {{"name": "y", "type": "Outport", "inputs": ["t"]}}])",
                                feature));
    const Record& parameter = build.records().find("Block", "Name", "<Root>/t").child("Parameter");
    // The parameter keeps its record and its name in both passes; what the feature removes is the
    // value.
    EXPECT_EQ(parameter["Name"], "P");
    EXPECT_EQ(parameter.has("Value"), feature == 0) << feature;
  }
}

TEST(ParameterValues, OnlyTheInitialValueOfAStoreThatNeedsNoInitializationIsLeftOut) {
  for (const bool initRequired : {false, true}) {
    // The store has no inputs or outputs, and its initial value is the one parameter it has, so
    // getCompRTP(0) below is that value.
    const TestBuild build(fmt::format(R"("blocks": [{{"name": "store", "type": "DataStoreMemory", "outputs": [],
        "dataStore": {{"initRequired": {}}}, "dworks": [{{"name": "store", "width": 2}}],
        "parameters": {{"InitialValue": {{"value": [1, 2]}}}}}}])",
                                      initRequired),
                          Phase::ParametersCollected);
    const vqAggParamTableEl* element = build.block("store")->getCompRTP(0)->getAggPrmTblEl();
    // The test ends here on null, so that suppressInZVB is not called without an element.
    ASSERT_NE(element, nullptr);
    // The value is suppressed when initialization is not required and kept when it is, hence the
    // negation.
    EXPECT_EQ(suppressInZVB(element), !initRequired);
  }
}

} // namespace
} // namespace test
