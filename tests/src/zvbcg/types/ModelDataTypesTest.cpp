/*
 * Checks how the data types of a small model become the IR types that the code generator works
 * with. After the first test, which needs only dimensions, each test describes a model as text,
 * lets TestBuild carry it to the prepared phase, and takes type ids from that model's
 * DataTypeTable. The ids go to a type builder made on the same model, and the result is cast down
 * to the kind that the test inspects. Preparing a model already makes types and may report
 * problems, so the tests that count reports or watch the cache first take a baseline or clear the
 * cached type.
 */
#include "engine/diagram/VQRootBD.h"
#include "engine/types/DataTypeTable.h"
#include "ir/Printer.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/types/TypeTags.h"
#include "support/Assert.h"
#include "support/TestBuild.h"
#include "vqcg_impl/zvbcg/ZVBCGTypeBuilderVQ.h"
#include "vqcg_impl/zvbcg/ZVBCGTypeVQ.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

namespace test {
namespace {

using ZVBCG::ZVBCGMatrixDimsVQ;

TEST(ModelDataTypes, ExactlyOneDimensionOfTwoOrMoreMakesAVectorAndMissingDimensionsAreOne) {
  struct Case {
    std::vector<std::int64_t> dims;
    // The expected answer of getIsVector for `dims`.
    bool isVector;
  };
  // What counts is the number of entries that are two or more, not the rank. {1, 5} has one such
  // entry and is a vector, {3, 5} has two and is not, and {1} and {} have none. In {-1, 4} the
  // negative entry does not count, which leaves 4 as the only one.
  const Case cases[] = {{{1, 5}, true}, {{3, 5}, false}, {{7}, true}, {{1}, false}, {{-1, 4}, true}, {{}, false}};
  for (const Case& c : cases) {
    const VqDims dims(c.dims);
    EXPECT_EQ(ZVBCGMatrixDimsVQ::getIsVector(&dims), c.isVector) << testing::PrintToString(c.dims);
  }
  // Absent dimensions are accepted as a null pointer and are not a vector.
  EXPECT_FALSE(ZVBCGMatrixDimsVQ::getIsVector(nullptr));

  const VqDims matrix({3, 5});
  // The second argument is the variable-size flag that isVariable hands back below; it does not
  // come from the dimensions.
  const ZVBCGMatrixDimsVQ view(&matrix, true);
  // Indices start at zero, so 1 names the second dimension of {3, 5}.
  EXPECT_EQ(view.getDimension(1), 5);
  // Index 2 is the first one past the end. It and any later index tested here read as 1, so a
  // caller may ask for more dimensions than there are.
  EXPECT_EQ(view.getDimension(2), 1);
  EXPECT_EQ(view.getDimension(5), 1);
  EXPECT_TRUE(view.isVariable());
}

TEST(ModelDataTypes, TwoDataTypesAreEqualWhenTheyMapToOneIRType) {
  // P and Q each hold one element named a, but of type double in one and int8 in the other, so
  // they cannot map to one IR type.
  const TestBuild build(R"("types": [{"name": "P", "kind": "Struct", "elements": [{"name": "a", "type": "double"}]},
      {"name": "Q", "kind": "Struct", "elements": [{"name": "a", "type": "int8"}]}],
    "blocks": [{"name": "u", "type": "Inport"}, {"name": "y", "type": "Outport", "inputs": ["u"]}])",
                        Phase::Prepared);
  const DataTypeTable* table = build.model()->getDataTypeTable();
  // Both flags are off, so the types are compared in the form that is neither flat nor a
  // container.
  const auto equal = [&](DTypeId a, DTypeId b) {
    return ZVBCG::ZVBCGTypeVQ::getVQTypesEqual(build.model(), a, b, ZVBCG::IS_FLAT::No, ZVBCG::UseContainer::No);
  };
  EXPECT_TRUE(equal(VQ_DOUBLE, VQ_DOUBLE));
  EXPECT_FALSE(equal(VQ_DOUBLE, VQ_SINGLE));
  EXPECT_FALSE(equal(table->find("P"), table->find("Q")));
  EXPECT_TRUE(equal(table->find("P"), table->find("P")));
}

TEST(ModelDataTypes, StringLengthsAreLimitedAndOnlyReportedOutsideTheLimit) {
  struct Case {
    std::string_view types;
    int bufferSize;
    int maxLength;
    bool reported;
  };
  // A maxLength of 0 sets no length of its own, and the buffer size less one for the terminating
  // null is used: 32767 gives 32766, and 1 gives 0, which is reported. A length that is given wins
  // over the buffer, so 40 stays 40 with a buffer of 256.
  const Case cases[] = {
      {R"({"name": "S", "kind": "String", "maxLength": 0})", 32767, 32766, false},
      {R"({"name": "S", "kind": "String", "maxLength": 0})", 1, 0, true},
      {R"({"name": "S", "kind": "String", "maxLength": 40})", 256, 40, false},
  };
  for (const Case& c : cases) {
    // The doubled braces become single ones when fmt formats the text. The type is passed as an
    // argument, so the braces in `c.types` are written once.
    TestBuild build(fmt::format(R"("settings": {{"stringBufferSize": {}}}, "types": [{}], {})", c.bufferSize, c.types,
                                kPassThroughBlocks),
                    Phase::Prepared);
    // The build has made the type once already.
    const std::size_t before = build.expectAssertions().size();
    const ZVBCG::ZVBCGTypeBuilderVQ builder(build.model(), {});
    EXPECT_EQ(builder.getMaxStringLength(build.model()->getDataTypeTable()->find("S")), c.maxLength) << c.types;
    // The count is exact: one query for a bad length adds one report, not several, and a good
    // length adds none.
    EXPECT_EQ(build.expectAssertions().size() - before, c.reported ? 1U : 0U) << c.types;
  }

  // A model file cannot give a fixed length above the limit, but a type that the table is given is checked as well,
  // and keeps its length.
  TestBuild build(kPassThroughBlocks, Phase::Prepared);
  DataTypeTable* table = build.model()->getDataTypeTable();
  // Adding the type directly to the table gets round the reading of the model text. The length is
  // one above 32766, the longest that the cases above accept without a report.
  const std::optional<DTypeId> id =
      table->add({.name = "S", .category = VQTypeSys::DataTypeCategory::String, .maxLength = 32767});
  // The id is dereferenced below, so the test has to stop here if the table refused the type.
  ASSERT_TRUE(id);
  // Taken after the type is added, so that only what the query itself reports is counted.
  const std::size_t before = build.expectAssertions().size();
  const ZVBCG::ZVBCGTypeBuilderVQ builder(build.model(), {});
  // The length is reported but not clamped to 32766.
  EXPECT_EQ(builder.getMaxStringLength(*id), 32767);
  EXPECT_EQ(build.expectAssertions().size() - before, 1U);
}

// A string takes the form that generated code gives it only from a builder of flat types: a standard string where the
// model asks for one in a C++ class whose language has it, otherwise its characters and the terminating null.
TEST(ModelDataTypes, AFlatStringIsAStandardStringOnlyInAClassWhoseLanguageHasOne) {
  // The first case meets all the conditions for a standard string, and each later one takes a
  // single condition away: the language standard, the class, then the request for standard
  // strings. The array has 41 characters because the maximum length of 40 leaves out the
  // terminating null.
  const struct {
    std::string_view settings;
    std::string_view type;
  } kCases[] = {
      {R"("standardStrings": true, "cppClass": true, "targetLangStandard": 3)", "std::string"},
      {R"("standardStrings": true, "cppClass": true, "targetLangStandard": 1)", "char_T[41]"},
      {R"("standardStrings": true, "targetLangStandard": 3)", "char_T[41]"},
      {R"("cppClass": true, "targetLangStandard": 3)", "char_T[41]"},
  };
  for (const auto& [settings, type] : kCases) {
    SCOPED_TRACE(settings);
    // Of the three braces around the settings, the outer two on each side become one literal brace
    // and the inner pair is the placeholder. The settings are therefore listed without braces of
    // their own.
    const TestBuild build(
        fmt::format(R"("settings": {{{}}}, "types": [{{"name": "S", "kind": "String", "maxLength": 40}}],
        {})",
                    settings, kPassThroughBlocks),
        Phase::Prepared);
    const DTypeId id = build.model()->getDataTypeTable()->find("S");
    // Only the `flat` option differs between this builder and the one below, so the same id shows
    // both forms.
    ZVBCG::ZVBCGTypeBuilderVQ flat(build.model(), {.flat = true});
    EXPECT_EQ(CG::toString(flat.getCGTypeFromStringType(id)), type);
    ZVBCG::ZVBCGTypeBuilderVQ model(build.model(), {});
    // Without the flat option the type stays a string of the IR, whatever the settings of the case
    // are.
    EXPECT_EQ(model.getCGTypeFromStringType(id)->kind(), CG::TypeKind::String);
  }
}

// An enumeration that a variant condition names is marked as such, unless the user defines where it lives. Under the
// message middleware's types, the C++ mapping names the traditional safe enumerations and the structures that code
// reaches through access functions.
TEST(ModelDataTypes, AnEnumerationOrAStructureIsMarkedForVariantConditionsAndTheMessageMiddleware) {
  // The loop below unpacks these fields by position, so a field that is added or moved here must
  // be changed there too.
  const struct {
    int feature;
    bool usedInVariant;            // Gear
    // False in both cases although the condition names Mode.On, because the type comes with a
    // header of its own.
    bool userDefinedUsedInVariant; // Mode, which names an exported header
    bool safeEnum;                 // Gear
    bool accessFunctions;          // Msg
  } kCases[] = {{0, true, false, false, false}, {1, true, false, true, true}};
  for (const auto& [feature, usedInVariant, userDefinedUsedInVariant, safeEnum, accessFunctions] : kCases) {
    SCOPED_TRACE(feature);
    // The C++ mapping is the same in both cases, so the feature alone decides whether it takes
    // effect. Other and Plain are named neither by the condition nor by the mapping, and show that
    // the marks go to the named types and not to every enumeration or structure.
    const TestBuild build(fmt::format(R"("features": {{"VQCGDDSStructTypes": {}}},
      "settings": {{"cppClass": true, "variantControls": {{"V": {{"condition": "W == Gear.Drive || M == Mode.On"}}}}}},
      "cppMapping": {{"safeEnums": ["Gear"], "accessFunctionStructs": ["Msg"]}},
      "types": [{{"name": "Gear", "kind": "Enum", "literals": [{{"name": "Park", "value": 0}}, {{"name": "Drive", "value": 1}}]}},
                {{"name": "Mode", "kind": "Enum", "literals": [{{"name": "On", "value": 1}}], "dataScope": "Exported",
                  "headerFile": "mode.h", "hasObject": true}},
                {{"name": "Other", "kind": "Enum", "literals": [{{"name": "A", "value": 0}}]}},
                {{"name": "Msg", "kind": "Struct", "elements": [{{"name": "a", "type": "double"}}]}},
                {{"name": "Plain", "kind": "Struct", "elements": [{{"name": "a", "type": "double"}}]}}], {})",
                                      feature, kPassThroughBlocks),
                          Phase::Prepared);
    const DataTypeTable* table = build.model()->getDataTypeTable();
    ZVBCG::ZVBCGTypeBuilderVQ builder(build.model(), {});
    // A type that is missing or no enumeration is recorded as a failure under its name, and an
    // empty definition is returned so that the remaining checks can still run.
    const auto definitionOf = [&](std::string_view name) {
      const auto* type = CG::EnumType::cast(builder.getCGTypeFromVQType(table->find(name), false));
      EXPECT_NE(type, nullptr) << name;
      return type ? type->definition() : CG::EnumType::Definition{};
    };
    EXPECT_EQ(definitionOf("Gear").isUsedInVariantControl, usedInVariant);
    EXPECT_EQ(definitionOf("Mode").isUsedInVariantControl, userDefinedUsedInVariant);
    EXPECT_FALSE(definitionOf("Other").isUsedInVariantControl);
    EXPECT_EQ(definitionOf("Gear").isTraditionalSafeEnum, safeEnum);
    EXPECT_FALSE(definitionOf("Other").isTraditionalSafeEnum);
    // Answers false as well when the type is not a structure, so it can be called without a check
    // of its own.
    const auto usesAccessFunctions = [&](std::string_view name) {
      const auto* type = CG::StructType::cast(builder.getCGTypeFromVQType(table->find(name), false));
      return type && type->usesAccessFunctions();
    };
    EXPECT_EQ(usesAccessFunctions("Msg"), accessFunctions);
    EXPECT_FALSE(usesAccessFunctions("Plain"));
  }
}

// A structure that the compile made a bus stands for that bus where another structure holds it.
TEST(ModelDataTypes, AStructureElementOfAStructureThatTheCompileMadeABusIsThatBus) {
  // S and B have the same single element, and the workspace variable P ties them together: its
  // type is S and its bus type is B. Outer names only S, so the bus can reach it only through that
  // tie.
  const TestBuild build(
      fmt::format(R"("types": [{{"name": "S", "kind": "Struct", "elements": [{{"name": "a", "type": "double"}}]}},
      {{"name": "B", "kind": "Bus", "elements": [{{"name": "a", "type": "double"}}]}},
      {{"name": "Outer", "kind": "Struct", "elements": [{{"name": "s", "type": "S"}}, {{"name": "k", "type": "int8"}}]}}],
    "workspace": {{"P": {{"value": {{"a": 1}}, "type": "S", "busType": "B", "storageClass": "ExportedGlobal"}}}}, {})",
                  kPassThroughBlocks),
      Phase::Prepared);
  const DataTypeTable* table = build.model()->getDataTypeTable();
  const DTypeId outer = table->find("Outer");
  // This compares pointers, so the element has to be the very type made for B. A type that merely
  // has the same elements as B would not pass.
  EXPECT_EQ(ZVBCG::ZVBCGTypeVQ::getStructElementType(build.model(), outer, 0, ZVBCG::IS_FLAT::No),
            ZVBCG::ZVBCGTypeBuilderVQ(build.model(), {}).getCGTypeFromVQType(table->find("B"), false));
  // The element beside it has no bus and keeps its ordinary type.
  EXPECT_EQ(CG::toString(ZVBCG::ZVBCGTypeVQ::getStructElementType(build.model(), outer, 1, ZVBCG::IS_FLAT::No)),
            "int8_T");
}

TEST(ModelDataTypes, OnlyTheCachingBuilderRemembersTheTypesItBuilds) {
  TestBuild build(
      fmt::format(R"("types": [{{"name": "P", "kind": "Struct", "elements": [{{"name": "a", "type": "int16"}}]}}], {})",
                  kPassThroughBlocks),
      Phase::Prepared);
  const DataTypeTable* table = build.model()->getDataTypeTable();
  const DTypeId id = table->find("P");
  CG::Ctx* ctx = build.model()->getZVBContext()->GetCGIRContext();
  // Forget the type that the build made. A structure is cached in the table only in its flat, padded form.
  const ZVBCG::ZVBCGTypeBuilder::Options shared{.flat = true, .padded = true};
  // Without this the slot would still hold the type from the build, and the check for null below
  // could not tell whether the fresh builder had stored anything.
  table->setCGType(id, nullptr);
  // It gets the same options as the caching builder below, so options cannot explain why one
  // stores its type and the other does not.
  ZVBCG::CGJNTypeBuilderVQ fresh(table, ctx, shared);
  EXPECT_NE(fresh.getCGTypeFromVQType(id, false), nullptr);
  EXPECT_EQ(table->getCGType(id), nullptr);

  ZVBCG::ZVBCGTypeBuilderVQ cached(build.model(), shared);
  CG::Type* kept = cached.getCGTypeFromVQType(id, false);
  // The slot was null just before, so this builder must have filled it with the type that it
  // returned.
  EXPECT_EQ(table->getCGType(id), kept);
  // A second builder on the same model returns the same pointer, so the type outlives the builder
  // that made it.
  EXPECT_EQ(ZVBCG::ZVBCGTypeBuilderVQ(build.model(), shared).getCGTypeFromVQType(id, false), kept);
}

TEST(ModelDataTypes, ADynamicVectorAlwaysGrowsAndAnUnsettledSizeIsMinusTwo) {
  TestBuild build(
      fmt::format(R"("types": [{{"name": "D", "kind": "DynamicMatrix", "contained": {{"type": "double"}}}}], {})",
                  kPassThroughBlocks),
      Phase::Prepared);
  const DTypeId id = build.model()->getDataTypeTable()->find("D");
  ZVBCG::ZVBCGTypeBuilderVQ builder(build.model(), {});
  const VqDims vector({4});
  // The dimensions are passed as not variable, yet the one dimension comes out variable and of
  // unknown size; the 4 is not kept even as a bound.
  auto* grows = CG::MatrixType::cast(builder.getCGTypeForVQDynamicMatrix(id, false, ZVBCGMatrixDimsVQ(&vector, false)));
  ASSERT_NE(grows, nullptr);
  EXPECT_EQ(grows->shape().isVariable, std::vector<bool>{true});
  EXPECT_EQ(grows->shape().dims[0].toString(), "?");

  // Both dimensions stay and neither grows, although getIsVector takes {-1, 4}, which has the same
  // form, for a vector. The unsettled -1 becomes -2 and the 3 is kept.
  const VqDims matrix({-1, 3});
  auto* fixed = CG::MatrixType::cast(builder.getCGTypeForVQDynamicMatrix(id, false, ZVBCGMatrixDimsVQ(&matrix, false)));
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(fixed->shape().isVariable, (std::vector<bool>{false, false}));
  EXPECT_EQ(fixed->shape().dims[0].size().value(), -2);
  EXPECT_EQ(fixed->shape().dims[1].size().value(), 3);

  // A type that is not a dynamic matrix gives null, with or without dimensions, so callers have to
  // check the result.
  EXPECT_EQ(builder.getCGTypeForVQDynamicMatrix(VQ_DOUBLE, false), nullptr);
  EXPECT_EQ(builder.getCGTypeForVQDynamicMatrix(VQ_DOUBLE, false, ZVBCGMatrixDimsVQ(&vector, false)), nullptr);
  EXPECT_EQ(grows->shape().majority, CG::MatrixType::Majority::Column);

  // A target that lays out matrices by rows lays out dynamic ones so too.
  TestBuild byRows(fmt::format(R"("irContext": {{"rowMajor": true}},
        "types": [{{"name": "D", "kind": "DynamicMatrix", "contained": {{"type": "double"}}}}], {})",
                               kPassThroughBlocks),
                   Phase::Prepared);
  // The options are the same as for the first builder. The row layout comes from the IR context of
  // the model, so it needs a model of its own.
  ZVBCG::ZVBCGTypeBuilderVQ rowBuilder(byRows.model(), {});
  auto* rows = CG::MatrixType::cast(rowBuilder.getCGTypeForVQDynamicMatrix(
      byRows.model()->getDataTypeTable()->find("D"), false, ZVBCGMatrixDimsVQ(&matrix, false)));
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(rows->shape().majority, CG::MatrixType::Majority::Row);
}

TEST(ModelDataTypes, ADynamicMatrixHasAnUnknownVariableDimensionForEachOfItsOwnAndAtLeastOne) {
  TestBuild build(fmt::format(R"("types": [{{"name": "D", "kind": "DynamicMatrix", "contained": {{"type": "double"}}}},
      {{"name": "D2", "kind": "DynamicMatrix", "contained": {{"type": "double", "dims": [2, 3]}}}}], {})",
                              kPassThroughBlocks),
                  Phase::Prepared);
  ZVBCG::ZVBCGTypeBuilderVQ builder(build.model(), {});
  // The rank comes from the dimensions of the contained data: [2, 3] gives D2 two, while D gives
  // none and still gets one.
  for (const auto& [name, rank] : {std::pair("D2", 2u), std::pair("D", 1u)}) {
    const CG::Type* type = builder.getCGTypeForVQDynamicMatrix(build.model()->getDataTypeTable()->find(name), false);
    const auto* matrix = CG::MatrixType::cast(type);
    ASSERT_NE(matrix, nullptr) << name;
    // Without a variable dimension it would be a matrix of fixed size.
    EXPECT_EQ(CG::StaticMatrixType::cast(type), nullptr) << name;
    // The parentheses make `rank` copies of true, so D2 is compared with two of them. In braces
    // the two values would be read as the elements themselves.
    EXPECT_EQ(matrix->shape().isVariable, std::vector<bool>(rank, true)) << name;
    for (const CG::SymbolicSize& dim : matrix->shape().dims)
      EXPECT_EQ(dim.toString(), "?") << name;
  }
}

// An image is a class of its own only where the model asks for one; either way its type carries the description.
TEST(ModelDataTypes, AnImageIsAMatrixOfItsPixelsInAnImageClassOnlyWhereTheModelAsksForOne) {
  for (const bool asClass : {false, true}) {
    SCOPED_TRACE(asClass);
    // The base type is uint8 and the element type uint16, so the checks below can tell which of
    // the two is used. fmt writes the bool as true or false, as the model text needs it.
    const TestBuild build(fmt::format(R"("settings": {{"imagesAsMatrixClass": {}}},
        "types": [{{"name": "Frame", "kind": "Image", "base": "uint8",
                    "image": {{"channels": 3, "rows": 4, "columns": 6, "colorFormat": 1, "layout": 2,
                               "elementType": "uint16"}}}}], {})",
                                      asClass, kPassThroughBlocks),
                          Phase::Prepared);
    ZVBCG::ZVBCGTypeBuilderVQ builder(build.model(), {});
    const CG::Type* type = builder.getCGTypeFromVQType(build.model()->getDataTypeTable()->find("Frame"), false);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->name(), "Frame");
    const auto* tag = type->getTag<ZVB_CORE::ImageTypeTag>();
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->name, "Image");
    // The order is channels, rows, columns. The matrix inside the image class has only the last
    // two, 4 by 6.
    EXPECT_THAT(tag->sizes, testing::ElementsAre(3, 4, 6));
    EXPECT_EQ(tag->colorFormat, 1);
    EXPECT_EQ(tag->layout, 2);
    EXPECT_EQ(tag->elementClass, VQ_UINT16);

    const auto* image = CG::ImageType::cast(type);
    // The tag has been checked by now, so the plain form has nothing left to test except that it
    // is not an image class.
    if (!asClass) {
      EXPECT_EQ(image, nullptr);
      continue;
    }
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->colorFormat(), 1);
    EXPECT_EQ(image->layout(), 2);
    // Rows by columns of the element class, of fixed size.
    const auto* data = CG::MatrixType::cast(image->dataType());
    ASSERT_NE(data, nullptr);
    // Stops the test before the two dimensions are indexed, which would read past the end if there
    // were fewer.
    ASSERT_EQ(data->shape().dims.size(), 2u);
    EXPECT_EQ(data->shape().dims[0].size().value(), 4);
    EXPECT_EQ(data->shape().dims[1].size().value(), 6);
    EXPECT_EQ(data->shape().isVariable, (std::vector<bool>{false, false}));
    EXPECT_EQ(data->base(), builder.getCGTypeFromVQType(VQ_UINT16, false));
  }
}

// An opaque type is tagged with the functions by which code handles it, unless it names none.
TEST(ModelDataTypes, AnOpaqueTypeCarriesItsFunctionsWhenItNamesAny) {
  // Handle names several functions but holds no data, Blob names no function, and Box holds a
  // double and names only the function that reaches it.
  const TestBuild build(fmt::format(R"("types": [
      {{"name": "Handle", "kind": "Opaque", "size": 8,
        "functions": {{"construct": "handle_new", "destruct": "handle_free", "deepCopy": "handle_copy",
                       "serialize": "handle_save", "containedDataDims": "handle_dims", "hasCoderProperties": true}}}},
      {{"name": "Blob", "kind": "Opaque", "size": 8}},
      {{"name": "Box", "kind": "Opaque", "size": 8, "contained": {{"type": "double"}},
        "functions": {{"containedData": "box_data"}}}}], {})",
                                    kPassThroughBlocks),
                        Phase::Prepared);
  ZVBCG::ZVBCGTypeBuilderVQ builder(build.model(), {});
  const DataTypeTable* table = build.model()->getDataTypeTable();
  const CG::Type* handle = builder.getCGTypeFromVQType(table->find("Handle"), false);
  ASSERT_NE(handle, nullptr);
  const auto* tag = handle->getTag<ZVB_CORE::OpaqueTypeTag>();
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(tag->constructFcn, "handle_new");
  EXPECT_EQ(tag->destructFcn, "handle_free");
  EXPECT_EQ(tag->deepCopyFcn, "handle_copy");
  EXPECT_EQ(tag->serializeFcn, "handle_save");
  EXPECT_EQ(tag->deserializeFcn, "");
  EXPECT_EQ(tag->containedDataDimsFcn, "handle_dims");
  // Without contained data there is no contained type to name.
  EXPECT_EQ(tag->containedDataType, "");
  EXPECT_EQ(builder.getContainedDataType(table->find("Handle")), "");
  // Only a type with all three of its handling functions is opaque to the IR.
  EXPECT_TRUE(builder.isOpaqueType(table->find("Handle")));
  // Blob is declared with the kind Opaque, but the kind alone is not enough for this query.
  EXPECT_FALSE(builder.isOpaqueType(table->find("Blob")));
  // The count stays 0 even though Handle names a function for the dimensions, since it has no
  // contained data.
  EXPECT_EQ(tag->containedDataNumDims, 0);
  EXPECT_FALSE(tag->isPointer);
  EXPECT_TRUE(tag->hasCoderProperties);
  // Outside the virtual machine an opaque type has no size that the code may rely on.
  EXPECT_FALSE(handle->sizeInBytes().isKnown());

  const CG::Type* blob = builder.getCGTypeFromVQType(table->find("Blob"), false);
  ASSERT_NE(blob, nullptr);
  EXPECT_EQ(blob->getTag<ZVB_CORE::OpaqueTypeTag>(), nullptr);

  // A type that holds data names itself as the type of what it holds.
  const CG::Type* box = builder.getCGTypeFromVQType(table->find("Box"), false);
  ASSERT_NE(box, nullptr);
  const auto* boxTag = box->getTag<ZVB_CORE::OpaqueTypeTag>();
  // One function is enough for a tag; it need not be one that constructs, destroys or copies.
  ASSERT_NE(boxTag, nullptr);
  EXPECT_EQ(boxTag->containedDataFcn, "box_data");
  EXPECT_EQ(boxTag->containedDataType, "Box");

  // On the virtual machine it has the size of its type.
  const TestBuild vm(fmt::format(R"("settings": {{"vmSimulation": true}},
      "types": [{{"name": "Blob", "kind": "Opaque", "size": 24}}], {})",
                                 kPassThroughBlocks),
                     Phase::Prepared);
  ZVBCG::ZVBCGTypeBuilderVQ vmBuilder(vm.model(), {});
  const CG::Type* vmBlob = vmBuilder.getCGTypeFromVQType(vm.model()->getDataTypeTable()->find("Blob"), false);
  ASSERT_NE(vmBlob, nullptr);
  // Checked first because the next line reads the value, which only a known size has.
  ASSERT_TRUE(vmBlob->sizeInBytes().isKnown());
  EXPECT_EQ(vmBlob->sizeInBytes().value(), 24);
}

} // namespace
} // namespace test
