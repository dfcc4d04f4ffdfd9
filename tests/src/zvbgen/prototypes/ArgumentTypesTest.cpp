#include "ir/TypeFactory.h"
#include "ir_context/ZVBContext.h"
#include "support/TestBuild.h"
#include "vqcg_impl/prototypes/VqFcnFpcFacadeImpl.h"

namespace test {
namespace {

using EmbeddedTypeSystem::Type;
using EmbeddedTypeSystem::TypeKind;
using ZVBCG::VqFcnFpcFacadeImpl;

std::shared_ptr<Type> embedded(TypeKind kind, std::shared_ptr<Type> base = nullptr,
                               std::vector<std::uint16_t> dims = {}) {
  return std::make_shared<Type>(Type{.kind = kind, .base = std::move(base), .dims = std::move(dims)});
}

class ArgumentTypes : public testing::Test {
protected:
  ArgumentTypes()
      : build_(R"("blocks": [])", Phase::Prepared), types_(build_.model()->getZVBContext()->GetCGIRContext()) {}

  TestBuild build_;
  CG::TypeFactory types_;
};

TEST_F(ArgumentTypes, OfAnAutosarRunnableArePointersOnlyWhereTheRunnableAsksForThem) {
  const std::shared_ptr<Type> scalar = embedded(TypeKind::Numeric);
  EXPECT_EQ(VqFcnFpcFacadeImpl::convertAutosarFpcTToContainerCgT(scalar.get(), types_), nullptr);
  EXPECT_EQ(VqFcnFpcFacadeImpl::convertAutosarFpcTToContainerCgT(embedded(TypeKind::Matrix, scalar, {3}).get(), types_),
            nullptr);

  // An array of one element is passed as a pointer to that element.
  const CG::Type* single =
      VqFcnFpcFacadeImpl::convertAutosarFpcTToContainerCgT(embedded(TypeKind::Matrix, scalar, {1}).get(), types_);
  ASSERT_NE(single, nullptr);
  ASSERT_EQ(single->kind(), CG::TypeKind::Pointer);
  EXPECT_EQ(CG::PointerType::cast(single)->base()->kind(), CG::TypeKind::Double);

  const CG::Type* pointer =
      VqFcnFpcFacadeImpl::convertAutosarFpcTToContainerCgT(embedded(TypeKind::Pointer, scalar).get(), types_);
  ASSERT_NE(pointer, nullptr);
  EXPECT_EQ(pointer->kind(), CG::TypeKind::Pointer);
  // A pointer to a pointer, a matrix or an opaque type keeps the default passing.
  for (const TypeKind inner : {TypeKind::Pointer, TypeKind::Matrix, TypeKind::Opaque})
    EXPECT_EQ(VqFcnFpcFacadeImpl::convertAutosarFpcTToContainerCgT(
                  embedded(TypeKind::Pointer, embedded(inner, scalar)).get(), types_),
              nullptr);
}

TEST_F(ArgumentTypes, OfEachEmbeddedKindAreTheCorrespondingTypes) {
  using EmbeddedTypeSystem::NumericMode;
  const auto numeric = [](NumericMode mode) {
    return std::make_shared<Type>(Type{.kind = TypeKind::Numeric, .numeric = {.mode = mode}});
  };
  const struct {
    std::shared_ptr<Type> type;
    CG::TypeKind kind;
  } cases[] = {
      {numeric(NumericMode::Boolean), CG::TypeKind::Bool},
      {numeric(NumericMode::Single), CG::TypeKind::Single},
      {embedded(TypeKind::Char), CG::TypeKind::Char},
      {embedded(TypeKind::Void), CG::TypeKind::Void},
      {embedded(TypeKind::Complex, numeric(NumericMode::Single)), CG::TypeKind::Complex},
      {embedded(TypeKind::Matrix, numeric(NumericMode::Double), {2, 3}), CG::TypeKind::StaticMatrix},
      // What the type system cannot say is unknown.
      {std::make_shared<Type>(Type{.kind = TypeKind::Enumeration, .name = "Gear"}), CG::TypeKind::Unknown},
  };
  for (const auto& [type, kind] : cases)
    EXPECT_EQ(VqFcnFpcFacadeImpl::convertEmbTToContainerCgT(type.get(), types_)->kind(), kind)
        << static_cast<int>(type->kind);
  EXPECT_EQ(VqFcnFpcFacadeImpl::convertEmbTToContainerCgT(nullptr, types_), nullptr);

  // A pointer that names no base points at nothing known, not at void.
  const CG::Type* untyped = VqFcnFpcFacadeImpl::convertEmbTToContainerCgT(embedded(TypeKind::Pointer).get(), types_);
  ASSERT_EQ(untyped->kind(), CG::TypeKind::Pointer);
  EXPECT_EQ(CG::PointerType::cast(untyped)->base(), nullptr);

  // A fixed-point number is held in the integer of its word length and signedness.
  const Type fixed{.numeric = {.mode = NumericMode::Fixed, .isSigned = false, .wordLength = 16, .fixedExponent = -4}};
  EXPECT_EQ(VqFcnFpcFacadeImpl::convertEmbTToContainerCgT(&fixed, types_), types_.integerType(16, false));

  // An aggregate is an imported structure with its elements in order.
  const Type aggregate{
      .kind = TypeKind::Aggregate, .name = "Pair", .elements = {{"a", Type{}}, {"b", Type{.kind = TypeKind::Char}}}};
  const CG::StructType* structure =
      CG::StructType::cast(VqFcnFpcFacadeImpl::convertEmbTToContainerCgT(&aggregate, types_));
  ASSERT_NE(structure, nullptr);
  EXPECT_EQ(structure->name(), "Pair");
  ASSERT_EQ(structure->numFields(), 2);
  EXPECT_EQ(structure->fieldName(1), "b");
  EXPECT_EQ(structure->fieldType(0)->kind(), CG::TypeKind::Double);
  EXPECT_EQ(structure->fieldType(1)->kind(), CG::TypeKind::Char);
}

TEST_F(ArgumentTypes, KeepTheirQualifiers) {
  Type qualified{.kind = TypeKind::Numeric, .isConst = true, .isVolatile = true};
  const CG::Type* type = VqFcnFpcFacadeImpl::convertEmbTToContainerCgT(&qualified, types_);
  EXPECT_TRUE(type->isReadOnly());
  EXPECT_TRUE(type->isVolatile());
}

TEST_F(ArgumentTypes, MadeReadOnlyAreSoAtEveryLevelAndDecideThePassing) {
  CG::Type* pointerToPointer = types_.pointerType(types_.pointerType(types_.doubleType()));
  CG::Type* readOnly = VqFcnFpcFacadeImpl::makeReadOnly(pointerToPointer);
  for (const CG::Type* level = readOnly; level;
       level = level->kind() == CG::TypeKind::Pointer ? CG::PointerType::cast(level)->base() : nullptr)
    EXPECT_TRUE(level->isReadOnly());

  // Of a matrix only the elements become read-only.
  CG::Type* matrix = VqFcnFpcFacadeImpl::makeReadOnly(types_.matrixType(types_.doubleType(), {3}));
  EXPECT_FALSE(matrix->isReadOnly());

  CG::Type* doubleType = types_.doubleType();
  const std::vector<CG::Type*> arguments = {
      nullptr,
      doubleType,
      VqFcnFpcFacadeImpl::makeReadOnly(doubleType),
      types_.pointerType(doubleType),
      types_.pointerType(types_.voidType()),
      types_.pointerType(VqFcnFpcFacadeImpl::makeReadOnly(doubleType)),
      readOnly,
      matrix,
      types_.matrixType(doubleType, {1}),
      types_.pointerType(nullptr),
      types_.matrixType(doubleType, {3}),
      VqFcnFpcFacadeImpl::makeReadOnly(types_.matrixType(doubleType, {1})),
  };
  using enum ArgPassBy;
  EXPECT_EQ(
      VqFcnFpcFacadeImpl::isCgTPassByPtr(arguments),
      (std::vector<ArgPassBy>{Value, Value, ConstValue, WrittenPointer, VoidPointer, PointerToConst, ReadPointer,
                              PointerToConst, ElementPointer, WrittenPointer, WrittenPointer, ConstElementPointer}));
  EXPECT_EQ(VqFcnFpcFacadeImpl::makeReadOnly(nullptr), nullptr);
  EXPECT_TRUE(VqFcnFpcFacadeImpl::isCgTPassByPtr({}).empty());
  // A read-only pointer must point at read-only data, even when it points at nothing known.
  EXPECT_THROW(VqFcnFpcFacadeImpl::isCgTPassByPtr({types_.pointerType(nullptr, "", /*isReadOnly=*/true)}),
               vq::InternalError);
  EXPECT_THAT(build_.expectAssertions(),
              testing::ElementsAre(testing::HasSubstr("const pointer non-const data is not supported")));
}

} // namespace
} // namespace test
