/*
 * Checks how the constants built by a ValueFactoryVQ read raw memory that is laid out by the
 * model's own data types. Most tests take a Values fixture, fill a buffer at the sizes and offsets
 * that its data type table reports, wrap the buffer through the factory and then compare printed
 * text, addresses or equality. The factory's last argument selects how its values compare: false
 * by the memory they read, true by their content. The wrapped buffers are locals of the test and
 * have to live as long as the values that read them. Where a call is expected to fail, the
 * assertions it recorded are fetched from the build afterwards.
 */
#include "engine/diagram/VQRootBD.h"
#include "engine/types/DataTypeTable.h"
#include "engine/types/DataValues.h"
#include "ir/Printer.h"
#include "ir/TypeFactory.h"
#include "ir_context/ZVBContext.h"
#include "support/Assert.h"
#include "support/TestBuild.h"
#include "vqcg_impl/zvbcg/ValueFactoryVQ.h"

#include <gmock/gmock.h>

#include <cstring>

namespace test {
namespace {

// A fragment of a model without its outer braces, so that settings can be put in front of it. The
// tests use only its types; the Inport wired to the Outport just makes it a model that can be
// built.
constexpr std::string_view kTypes = R"(
  "types": [{"name": "P", "kind": "Struct", "elements": [{"name": "a", "type": "int16"}, {"name": "b", "type": "double"}]},
            {"name": "Pair", "kind": "Struct", "elements": [{"name": "n", "type": "int16"}, {"name": "v", "type": "double", "dims": [2]}]},
            {"name": "Text", "kind": "String", "maxLength": 3},
            {"name": "Tagged", "kind": "Bus", "elements": [{"name": "label", "type": "Text"}, {"name": "x", "type": "double"}]}],
  "blocks": [{"name": "u", "type": "Inport"}, {"name": "y", "type": "Outport", "inputs": ["u"]}])";

struct Values {
  // The settings are pasted directly before the types, so text that is not empty must end with a
  // comma.
  explicit Values(std::string_view settings = "")
      : build(std::string(settings) + std::string(kTypes), Phase::Prepared), table(build.model()->getDataTypeTable()),
        ctx(build.model()->getZVBContext()->GetCGIRContext()), types(ctx) {}

  // The majority decides how subscripts become linear indices, column order being the default. The
  // cast to a static matrix type relies on callers passing fixed sizes.
  CG::StaticMatrixType* matrix(CG::Type* base, std::vector<CG::SymbolicSize> dims, bool rowMajor = false) {
    return CG::StaticMatrixType::cast(types.matrixType(
        base, {.dims = std::move(dims),
               .majority = rowMajor ? CG::MatrixType::Majority::Row : CG::MatrixType::Majority::Column}));
  }

  // The order of these four members matters: table and ctx are fetched from the finished build,
  // and types is constructed from ctx. Being first, the build is also destroyed last, after the
  // members that point into it.
  TestBuild build;
  const DataTypeTable* table;
  CG::Ctx* ctx;
  CG::TypeFactory types;
};

TEST(ModelBackedValues, SubscriptsMapToLinearIndicesInTheMatrixOwnOrder) {
  Values values;
  // Each element equals its own linear index, so the text printed for an element tells which index
  // was read.
  const double data[6] = {0, 1, 2, 3, 4, 5};
  const CG::ValueFactoryVQ factory(values.table, values.ctx, false);
  auto* columns = CG::StaticMatrixValueVQ::cast(
      factory.staticMatrixValueVQPtr(values.matrix(values.types.doubleType(), {2, 3}), VQ_DOUBLE, data));
  auto* rows = CG::StaticMatrixValueVQ::cast(
      factory.staticMatrixValueVQPtr(values.matrix(values.types.doubleType(), {2, 3}, true), VQ_DOUBLE, data));
  using Index = std::vector<CG::Size64>;
  // The last element has the same index in both orders: 1 + 2 * 2 = 5 by columns and 1 * 3 + 2 = 5
  // by rows. Only a subscript such as {0, 2} tells the orders apart.
  EXPECT_EQ(columns->elementIndex(Index{1, 2}).value(), 5);
  EXPECT_EQ(rows->elementIndex(Index{1, 2}).value(), 5);
  // By columns, two full columns of two elements come first, 0 + 2 * 2 = 4; by rows, {0, 2} is
  // still in the first row, 0 * 3 + 2 = 2.
  EXPECT_EQ(columns->elementIndex(Index{0, 2}).value(), 4);
  EXPECT_EQ(rows->elementIndex(Index{0, 2}).value(), 2);
  EXPECT_EQ(CG::toString(columns->elementReference(Index{0, 2}).get()), "4");
  EXPECT_EQ(CG::toString(rows->elementReference(Index{0, 2}).get()), "2");
  // The number of subscripts must match the number of dimensions; a single one is not taken as a
  // linear index into a 2-by-3 matrix.
  EXPECT_THROW(columns->elementIndex(Index{1}), vq::InternalError);
  values.build.expectAssertions();

  // Complex elements take two element sizes each.
  auto* complex = CG::StaticMatrixValueVQ::cast(factory.staticMatrixValueVQPtr(
      values.matrix(values.types.complexType(values.types.doubleType()), {3}), VQ_DOUBLE, data));
  // Element 2 follows two complex numbers of two 8-byte doubles each, 2 * 2 * 8 = 32 bytes. The
  // six doubles hold exactly three such elements.
  EXPECT_EQ(complex->elementData(2) - reinterpret_cast<const std::byte*>(data), 32);
}

TEST(ModelBackedValues, EqualByDataMeansTheSameMemoryAndByValueTheSameElements) {
  Values values;
  const double a[2] = {1.5, 2.5};
  const double b[2] = {1.5, 2.5};
  CG::StaticMatrixType* type = values.matrix(values.types.doubleType(), {2});
  CG::StaticMatrixType* other = values.matrix(values.types.singleType(), {2});
  const CG::ValueFactoryVQ byData(values.table, values.ctx, false);
  const CG::ValueFactoryVQ byValue(values.table, values.ctx, true);
  // The two matrix types differ, double and single, and still the values are equal, because
  // comparison by data looks at the address and not at the IR type of the elements.
  EXPECT_TRUE(CG::Value::equalsValue(byData.staticMatrixValueVQPtr(type, VQ_DOUBLE, a),
                                     byData.staticMatrixValueVQPtr(other, VQ_DOUBLE, a)));
  EXPECT_FALSE(CG::Value::equalsValue(byData.staticMatrixValueVQPtr(type, VQ_DOUBLE, a),
                                      byData.staticMatrixValueVQPtr(type, VQ_DOUBLE, b)));
  EXPECT_TRUE(CG::Value::equalsValue(byValue.staticMatrixValueVQPtr(type, VQ_DOUBLE, a),
                                     byValue.staticMatrixValueVQPtr(type, VQ_DOUBLE, b)));
  // Differs from a only in the second element, so a comparison that stopped after the first would
  // wrongly find them equal.
  const double c[2] = {1.5, 3.5};
  EXPECT_FALSE(CG::Value::equalsValue(byValue.staticMatrixValueVQPtr(type, VQ_DOUBLE, a),
                                      byValue.staticMatrixValueVQPtr(type, VQ_DOUBLE, c)));
}

TEST(ModelBackedValues, StructureFieldsReadTheirElementsByNameAndPaddingOnlyWhenItIsWrittenOut) {
  for (const bool explicitPadding : {false, true}) {
    Values values(explicitPadding ? R"("irContext": {"explicitPadding": true},)" : "");
    const DTypeId id = values.table->find("P");
    const VQTypeSys::StructElement& b = DtGetDataTypeElement(values.table, id, 1);
    std::vector<std::byte> data(DtGetDataTypeSize(values.table, id));
    const std::int16_t aValue = 7;
    const double bValue = 2.5;
    std::memcpy(data.data(), &aValue, sizeof aValue);
    // The offset comes from the table because b need not follow the two bytes of a directly; the
    // bytes between them are what the padding field stands for.
    std::memcpy(data.data() + b.offset, &bValue, sizeof bValue);

    // The IR type has three fields where the model's P has two elements, so the field indices of
    // the two no longer agree after a.
    CG::StructType* type = values.types.structType({{"a", values.types.integerType(16, true)},
                                                    {"vq_padding0", values.types.integerType(8, false), -1, true},
                                                    {"b", values.types.doubleType()}},
                                                   explicitPadding ? "P_padded" : "P_plain");
    const CG::ValueFactoryVQ factory(values.table, values.ctx, true);
    auto* value = CG::StructValueVQ::cast(factory.structValueVQPtr(type, id, data.data()));
    // IR field 2 is matched by its name b to element 1 of the model's type. The padding has no
    // element there, which -1 reports without an assertion.
    EXPECT_EQ(value->getVQFieldIdx(2), 1);
    EXPECT_EQ(value->getVQFieldIdx(1), -1);
    EXPECT_EQ(value->fieldData(2), data.data() + b.offset);
    EXPECT_EQ(CG::toString(value->fieldReference(0).get()), "7");
    EXPECT_EQ(CG::toString(value->fieldReference(2).get()), "2.5");
    // The padding lies right after a.
    EXPECT_EQ(value->fieldVQType(1), explicitPadding ? VQ_UINT8 : -1);
    // Padding that is not written out gives a null reference, so code that walks the fields has to
    // check for null before it uses one.
    EXPECT_EQ(value->fieldReference(1) != nullptr, explicitPadding);
    if (explicitPadding)
      EXPECT_EQ(value->fieldData(1), data.data() + sizeof aValue);
  }
}

// Where the IR has lowered a complex number to a structure, its fields are the real and the imaginary part, one
// element size after the other, both of the value's own data type.
TEST(ModelBackedValues, AComplexNumberLoweredToAStructureReadsItsPartsOneAfterTheOther) {
  Values values;
  const double data[4] = {1.5, -2, 3, 4.25};
  const CG::ValueFactoryVQ factory(values.table, values.ctx, false);
  CG::StructType* lowered = values.types.loweredComplexType(values.types.doubleType());

  auto* matrix =
      CG::StaticMatrixValueVQ::cast(factory.staticMatrixValueVQPtr(values.matrix(lowered, {2}), VQ_DOUBLE, data));
  const CG::ValueRef second = matrix->elementReference(1);
  auto* parts = CG::StructValueVQ::cast(second.get());
  ASSERT_NE(parts, nullptr);
  // One lowered complex element spans two doubles, so element 1 starts at data + 2 and its parts
  // are 3 and 4.25.
  EXPECT_EQ(parts->data(), static_cast<const void*>(data + 2));
  EXPECT_EQ(parts->fieldVQType(1), VQ_DOUBLE);
  EXPECT_EQ(CG::toString(parts->fieldReference(0).get()), "3");
  EXPECT_EQ(CG::toString(parts->fieldReference(1).get()), "4.25");

  // Built without a matrix, the structure starts at the data itself, so its second field is the
  // second double, -2.
  auto* direct = CG::StructValueVQ::cast(factory.createDirectValuePtrWithStorageType(VQ_DOUBLE, data, lowered));
  ASSERT_NE(direct, nullptr);
  EXPECT_EQ(CG::toString(direct->fieldReference(1).get()), "-2");
}

// A field that is itself a matrix reads its elements from the field's own data, one element size after the other.
TEST(ModelBackedValues, AMatrixFieldReadsItsElementsFromItsOwnData) {
  Values values;
  const DTypeId id = values.table->find("Pair");
  const VQTypeSys::StructElement& v = DtGetDataTypeElement(values.table, id, 1);
  std::vector<std::byte> data(DtGetDataTypeSize(values.table, id));
  const double vValue[2] = {-1.5, 6};
  std::memcpy(data.data() + v.offset, vValue, sizeof vValue);

  CG::StructType* type = values.types.structType(
      {{"n", values.types.integerType(16, true)}, {"v", values.matrix(values.types.doubleType(), {2})}}, "Pair");
  const CG::ValueFactoryVQ factory(values.table, values.ctx, true);
  auto* value = CG::StructValueVQ::cast(factory.structValueVQPtr(type, id, data.data()));
  const CG::ValueRef field = value->fieldReference(1);
  auto* elements = CG::StaticMatrixValueVQ::cast(field.get());
  ASSERT_NE(elements, nullptr);
  // The same address shows that the field's matrix reads inside the structure's buffer and not
  // from a copy.
  EXPECT_EQ(elements->data(), static_cast<const void*>(data.data() + v.offset));
  EXPECT_EQ(CG::toString(elements->elementReference(0).get()), "-1.5");
  EXPECT_EQ(CG::toString(elements->elementReference(1).get()), "6");
}

TEST(ModelBackedValues, AFieldThatMatchesNoElementFailsOnlyWhenItIsAskedFor) {
  Values values;
  const DTypeId id = values.table->find("P");
  std::vector<std::byte> data(DtGetDataTypeSize(values.table, id));
  // The unmatched field sits between the two good ones, to show that it neither prevents the value
  // from being made nor shifts the lookup of b, which still finds element 1.
  CG::StructType* type = values.types.structType({{"a", values.types.integerType(16, true)},
                                                  {"stray", values.types.doubleType()},
                                                  {"b", values.types.doubleType()}},
                                                 "P_stray");
  const CG::ValueFactoryVQ factory(values.table, values.ctx, true);
  auto* value = CG::StructValueVQ::cast(factory.structValueVQPtr(type, id, data.data()));
  EXPECT_EQ(value->getVQFieldIdx(2), 1);
  EXPECT_EQ(value->getVQFieldIdx(0), 0);
  EXPECT_THROW(value->getVQFieldIdx(1), vq::InternalError);
  // Exactly one assertion is recorded, the one for the stray field; making the value and looking
  // up a and b recorded none.
  EXPECT_THAT(values.build.expectAssertions(), testing::ElementsAre(testing::HasSubstr("fieldName(field)")));
}

TEST(ModelBackedValues, ADirectValueReadsABuiltInTypeInPlaceAndNoOtherType) {
  Values values;
  const std::int16_t number = -7;
  const CG::ValueFactoryVQ factory(values.table, values.ctx, false);
  const CG::Value* value = factory.createDirectValuePtr(VQ_INT16, &number);
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(CG::toString(value), "-7");
  // A structure's type id yields null and one recorded assertion instead of an exception.
  // Structures need a call that is also given the IR type.
  EXPECT_EQ(factory.createDirectValuePtr(values.table->find("P"), &number), nullptr);
  EXPECT_EQ(values.build.expectAssertions().size(), 1u);
}

TEST(ModelBackedValues, EachStorageTypeGetsItsOwnClassOfValue) {
  Values values;
  const CG::ValueFactoryVQ factory(values.table, values.ctx, false);
  const double pair[2] = {1, 2};
  // What the IR cannot hold a value of has none.
  EXPECT_EQ(
      factory.createDirectValuePtrWithStorageType(VQ_DOUBLE, pair, values.types.pointerType(values.types.doubleType())),
      nullptr);

  // An enumeration is the element whose value the data holds, alone or in a matrix.
  CG::EnumType* mode =
      values.types.enumType("Mode", {.elements = {{"Off", 0}, {"On", 5}}, .storageType = values.types.sint32Type()});
  // The data holds the values of the enumeration's elements, not their positions: 5 is On,
  // although On is the second element, and 0 is Off.
  const std::int32_t modes[2] = {5, 0};
  EXPECT_EQ(CG::toString(factory.createDirectValuePtrWithStorageType(VQ_INT32, modes, mode)), "On");
  EXPECT_EQ(CG::toString(factory.staticMatrixValueVQPtr(values.matrix(mode, {2}), VQ_INT32, modes)), "[On, Off]");

  // The elements of a complex matrix take both parts.
  EXPECT_EQ(CG::toString(factory.staticMatrixValueVQPtr(
                values.matrix(values.types.complexType(values.types.doubleType()), {1}), VQ_DOUBLE, pair)),
            "[(1, 2)]");

  // A matrix of structures reads each element as a structure of the model's type.
  const DTypeId id = values.table->find("P");
  const std::int64_t size = DtGetDataTypeSize(values.table, id);
  std::vector<std::byte> data(2 * size);
  const std::int16_t second = 9;
  // Writes the field a of the second structure, which starts one whole structure size into the
  // buffer. All other bytes stay zero, so reading 9 from element 1 proves the step between
  // elements.
  std::memcpy(data.data() + size, &second, sizeof second);
  CG::StructType* structure = values.types.structType(
      {{"a", values.types.integerType(16, true)}, {"b", values.types.doubleType()}}, "P_matrix");
  auto* elements =
      CG::StaticMatrixValueVQ::cast(factory.staticMatrixValueVQPtr(values.matrix(structure, {2}), id, data.data()));
  const CG::ValueRef element = elements->elementReference(CG::Size64(1));
  ASSERT_TRUE(CG::StructValueVQ::isa(element.get()));
  EXPECT_EQ(CG::toString(CG::StructValueVQ::cast(element.get())->fieldReference(0).get()), "9");

  // Structures over the same memory are equal by data; by value, those of equal fields are.
  const CG::ValueFactoryVQ byValue(values.table, values.ctx, true);
  // The same bytes at another address: equal by value, but not by data.
  std::vector<std::byte> copy = data;
  EXPECT_TRUE(CG::Value::equalsValue(factory.structValueVQPtr(structure, id, data.data()),
                                     factory.structValueVQPtr(structure, id, data.data())));
  EXPECT_FALSE(CG::Value::equalsValue(factory.structValueVQPtr(structure, id, data.data()),
                                      factory.structValueVQPtr(structure, id, copy.data())));
  EXPECT_TRUE(CG::Value::equalsValue(byValue.structValueVQPtr(structure, id, data.data()),
                                     byValue.structValueVQPtr(structure, id, copy.data())));
  // The first structure has 0 in a and the second has 9, so they differ by value.
  EXPECT_FALSE(CG::Value::equalsValue(byValue.structValueVQPtr(structure, id, data.data()),
                                      byValue.structValueVQPtr(structure, id, data.data() + size)));
  // The same address is not enough for equality by data: a structure and a matrix of structures
  // over one buffer remain different values.
  EXPECT_FALSE(CG::Value::equalsValue(factory.structValueVQPtr(structure, id, data.data()),
                                      factory.staticMatrixValueVQPtr(values.matrix(structure, {2}), id, data.data())));

  // A bus that holds text is the IR's own zero structure, whose data must be the bus's ground.
  const DTypeId tagged = values.table->find("Tagged");
  // The label takes four characters, the three that Text allows at most and its terminator.
  CG::StructType* taggedType = values.types.structType(
      {{"label", values.matrix(values.types.charType(), {4})}, {"x", values.types.doubleType()}}, "Tagged");
  std::vector<std::byte> ground(DtGetDataTypeSize(values.table, tagged));
  std::memcpy(ground.data(), DtGetDataTypeGround(values.table, tagged), ground.size());
  const CG::Value* zero = factory.createDirectValuePtrWithStorageType(tagged, ground.data(), taggedType);
  ASSERT_NE(zero, nullptr);
  EXPECT_FALSE(CG::StructValueVQ::isa(zero));
  // The zero structure does not read the buffer it was made from, unlike the structures above.
  EXPECT_NE(zero->data(), static_cast<const void*>(ground.data()));
  EXPECT_TRUE(values.build.expectAssertions().empty());
  // One changed byte makes the data differ from the ground. The call then records an assertion but
  // does not throw, and the result is still no StructValueVQ.
  ground.back() = std::byte{1};
  EXPECT_FALSE(CG::StructValueVQ::isa(factory.createDirectValuePtrWithStorageType(tagged, ground.data(), taggedType)));
  EXPECT_THAT(values.build.expectAssertions(), testing::ElementsAre(testing::HasSubstr("IsVQStructDataGround")));
}

TEST(ModelBackedValues, AStringAlwaysEndsWithItsTerminator) {
  Values values;
  const DTypeId id = values.table->find("Text");
  std::vector<char> text(DtGetDataTypeSize(values.table, id), '\0');
  std::memcpy(text.data(), "abc", 3);
  const CG::ValueFactoryVQ factory(values.table, values.ctx, false);
  // The matrix size decides what is kept of "abc". With 3 characters the last place goes to the
  // terminator and the c is lost; with 5 the text is whole and zeros fill the rest.
  for (const auto& [size, printed] : {std::pair{3, "[97, 98, 0]"}, {5, "[97, 98, 99, 0, 0]"}}) {
    CG::Value* value =
        factory.createDirectValuePtrWithStorageType(id, text.data(), values.matrix(values.types.charType(), {size}));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(CG::toString(value), printed) << size;
  }
}

} // namespace
} // namespace test
