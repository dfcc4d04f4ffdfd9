/*
 * Checks the two ways in which types count as the same. The factory hands out one pointer for
 * equal requests, so pointers can be compared, while equals() compares the structure of types that
 * may be distinct objects. Changing a structure in place breaks the first rule for it, and classes
 * are exempt from it.
 */
#include "ir/TypeFactory.h"

#include <gtest/gtest.h>

namespace test {
namespace {

class InternedTypesTest : public testing::Test {
protected:
  // Must stay declared before the factory, which is built with its address: members are
  // constructed in the order of their declaration.
  CG::Ctx ctx_;
  CG::TypeFactory types_{&ctx_};
};

TEST_F(InternedTypesTest, EqualRequestsGiveOneType) {
  EXPECT_EQ(types_.integerType(16, true), types_.integerType(16, true));
  EXPECT_NE(types_.integerType(16, true), types_.integerType(16, false));
  EXPECT_EQ(types_.matrixType(types_.doubleType(), {2, 3}), types_.matrixType(types_.doubleType(), {2, 3}));
  EXPECT_EQ(types_.pointerType(types_.singleType()), types_.pointerType(types_.singleType()));
  const std::vector<CG::StructType::Field> fields = {{"a", types_.doubleType()}, {"b", types_.boolType()}};
  EXPECT_EQ(types_.structType(fields, "S"), types_.structType(fields, "S"));
}

// A structure whose field changes is no longer what its request asked for, whatever the length of its key.
TEST_F(InternedTypesTest, AChangedStructureIsNotHandedOutAgain) {
  std::vector<CG::StructType::Field> one = {{"a", types_.doubleType()}};
  std::vector<CG::StructType::Field> many;
  // 200 fields make a long key, beside the short one of a single field.
  for (int field = 0; field < 200; ++field)
    many.push_back({"field" + std::to_string(field), types_.doubleType()});
  for (const std::vector<CG::StructType::Field>* fields : {&one, &many}) {
    CG::StructType* first = types_.structType(*fields, "S");
    // The type no longer fits the request that made it, so the same request must build a new one.
    first->setFieldType(0, types_.boolType());
    CG::StructType* second = types_.structType(*fields, "S");
    EXPECT_NE(first, second);
    EXPECT_EQ(types_.structType(*fields, "S"), second);
    first->setFieldType(0, types_.singleType()); // given up already: the new structure stays found
    EXPECT_EQ(types_.structType(*fields, "S"), second);
  }
}

TEST_F(InternedTypesTest, EqualityIsStructural) {
  CG::Type* real = types_.doubleType();
  const std::vector<CG::StructType::Field> fields = {{"a", real}, {"b", types_.boolType()}};
  // Names do not count where a type has more to compare.
  EXPECT_TRUE(types_.structType(fields, "S")->equals(types_.structType(fields, "T")));
  EXPECT_FALSE(types_.structType(fields, "S")->equals(types_.structType({{"a", real}}, "S")));
  EXPECT_FALSE(types_.structType(fields, "S")->equals(types_.structType({{"a", real}, {"c", real}}, "S")));

  // An alias of the element type compares equal to that type, but the order of the dimensions
  // counts: 2 by 3 is not 3 by 2.
  EXPECT_TRUE(types_.matrixType(real, {2, 3})->equals(types_.matrixType(types_.aliasType(real, "speed_T"), {2, 3})));
  EXPECT_FALSE(types_.matrixType(real, {2, 3})->equals(types_.matrixType(real, {3, 2})));
  EXPECT_FALSE(types_.matrixType(real, {2})->equals(types_.matrixType(types_.singleType(), {2})));

  // Qualifiers count.
  EXPECT_FALSE(real->equals(types_.makeReadOnly(real)));
  // Both ways of asking for a read-only type give equal types.
  EXPECT_TRUE(types_.makeReadOnly(real)->equals(types_.qualifiedType(real, /*isReadOnly=*/true, false)));
  EXPECT_FALSE(types_.pointerType(real)->equals(types_.pointerType(types_.singleType())));

  CG::FixptProperties scaled{.isSigned = true, .wordLength = 16, .fixedExponent = -4};
  EXPECT_TRUE(types_.fixptType(scaled, "a")->equals(types_.fixptType(scaled, "b")));
  CG::FixptProperties other = scaled;
  // Scaling is part of the structure: exponents -4 and -5 differ, while the names "a" and "b"
  // above do not matter.
  other.fixedExponent = -5;
  EXPECT_FALSE(types_.fixptType(scaled)->equals(types_.fixptType(other)));
}

TEST_F(InternedTypesTest, ClassesAreNeverShared) {
  // Even the same name gives a new class at each request.
  EXPECT_NE(types_.classType("C"), types_.classType("C"));
}

} // namespace
} // namespace test
