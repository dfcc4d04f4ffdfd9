#include "ir/Type.h"

#include "ir/TypeFactory.h"
#include "support/Assert.h"

#include <algorithm>

namespace CG {
namespace {

/// Words come in 1, 2, 4 and 8 bytes; anything wider is a row of 8-byte words.
std::int64_t containerBytes(int wordLength) {
  for (int bytes : {1, 2, 4})
    if (wordLength <= bytes * 8)
      return bytes;
  return (std::int64_t{wordLength} + 63) / 64 * 8;
}

} // namespace

bool Type::equals(const Type* other) const {
  if (other == this)
    return true;
  return other && kind_ == other->kind_ && isReadOnly_ == other->isReadOnly_ && isVolatile_ == other->isVolatile_ &&
         equalsImpl(*other);
}

ScalarType::ScalarType(Scope* scope, TypeKind kind, std::string name, int wordLength, bool isSigned)
    : Type(scope, kind, std::move(name), containerBytes(wordLength)), wordLength_(wordLength), isSigned_(isSigned) {
  VQ_ASSERT(canHaveKind(kind));
}

bool ScalarType::equalsImpl(const Type& other) const {
  const auto& scalar = static_cast<const ScalarType&>(other);
  return wordLength_ == scalar.wordLength_ && isSigned_ == scalar.isSigned_;
}

bool FixptType::equalsImpl(const Type& other) const {
  return properties_ == static_cast<const FixptType&>(other).properties_;
}

EnumType::EnumType(Scope* scope, std::string name, Definition definition)
    : ScalarType(scope, TypeKind::Enum, std::move(name), definition.storageType->wordLength(),
                 definition.storageType->isSigned()),
      definition_(std::move(definition)) {}

int EnumType::elementOrdinal(std::int64_t value) const {
  const auto& elements = definition_.elements;
  auto found = std::ranges::find(elements, value, &Element::value);
  return found == elements.end() ? -1 : static_cast<int>(found - elements.begin());
}

bool EnumType::equalsImpl(const Type& other) const {
  return ScalarType::equalsImpl(other) &&
         definition_.elements == static_cast<const EnumType&>(other).definition_.elements;
}

PointerType::PointerType(Scope* scope, TypeKind kind, Type* base)
    : ScalarType(scope, kind, {}, /*wordLength=*/64, /*isSigned=*/false), base_(base) {
  VQ_ASSERT(canHaveKind(kind));
}

bool PointerType::equalsImpl(const Type& other) const {
  return cg_type_equals_type(base_, static_cast<const PointerType&>(other).base_);
}

bool ComplexType::equalsImpl(const Type& other) const {
  return base_->equals(static_cast<const ComplexType&>(other).base_);
}

MatrixType::MatrixType(Scope* scope, Type* base, Shape shape)
    : Type(scope, shape.isVariable.empty() ? TypeKind::StaticMatrix : TypeKind::DynamicMatrix, {}), base_(base),
      shape_(std::move(shape)) {}

Size64 MatrixType::numElements() const {
  Size64 count = 1;
  for (const SymbolicSize& dim : shape_.dims)
    count = count * dim.size();
  return count;
}

SymbolicSize MatrixType::symbolicNumElements() const {
  SymbolicSize count = 1;
  for (const SymbolicSize& dim : shape_.dims)
    count = count * dim;
  return count;
}

bool MatrixType::hasSymbolicDimensions() const {
  return std::ranges::any_of(shape_.dims, &SymbolicSize::isSymbolic);
}

bool MatrixType::isVector() const {
  return std::ranges::count(shape_.dims, SymbolicSize(1)) >= numDimensions() - 1;
}

bool MatrixType::sameShape(const MatrixType* a, const MatrixType* b) {
  return a->shape_.dims == b->shape_.dims && a->shape_.isVariable == b->shape_.isVariable &&
         a->shape_.majority == b->shape_.majority;
}

bool MatrixType::equalsImpl(const Type& other) const {
  const auto& matrix = static_cast<const MatrixType&>(other);
  return shape_ == matrix.shape_ && base_->equals(matrix.base_);
}

int StructType::fieldIndex(std::string_view name) const {
  auto found = std::ranges::find(fields_, name, &Field::name);
  return found == fields_.end() ? -1 : static_cast<int>(found - fields_.begin());
}

void StructType::setFieldType(int i, Type* type) {
  if (origin() == this) {
    ctx()->internedStructs_.erase(internKey_);
    std::string().swap(internKey_);
  }
  fields_.at(i).type = type;
}

Size64 StructType::sizeInBytes() const {
  std::int64_t total = 0;
  for (const Field& field : fields_) {
    Size64 size = field.type ? field.type->sizeInBytes() : Size64();
    if (!size.isKnown() || __builtin_add_overflow(total, size.value(), &total))
      return {};
  }
  return total;
}

bool StructType::equalsImpl(const Type& other) const {
  auto sameField = [](const Field& a, const Field& b) {
    if (a.name != b.name || a.bitWidth != b.bitWidth)
      return false;
    // A structure can point to itself, so pointers are not followed.
    return PointerType::isa(a.type) ? a.type == b.type : cg_type_equals_type(a.type, b.type);
  };
  const auto& theirs = static_cast<const StructType&>(other);
  return isComplex_ == theirs.isComplex_ && std::ranges::equal(fields_, theirs.fields_, sameField);
}

bool FcnType::equalsImpl(const Type& other) const {
  const Signature& theirs = static_cast<const FcnType&>(other).signature_;
  return signature_.isVariadic == theirs.isVariadic && signature_.owner == theirs.owner &&
         std::ranges::equal(signature_.inputs, theirs.inputs, cg_type_equals_type) &&
         std::ranges::equal(signature_.outputs, theirs.outputs, cg_type_equals_type);
}

VQStringType::VQStringType(Scope* scope, TypeKind kind, std::string name, int maxLength, bool isDynamic)
    : Type(scope, kind, std::move(name)), maxLength_(maxLength), isDynamic_(isDynamic) {
  VQ_ASSERT(canHaveKind(kind));
}

Type* VQStringType::lowType(bool wantsStdString, bool targetHasStdString) const {
  TypeFactory factory(ctx());
  if (wantsStdString && targetHasStdString)
    return factory.lowStringType(maxLength_, isDynamic_);
  return factory.vectorType(factory.charType(), maxLength_ + 1);
}

bool VQStringType::equalsImpl(const Type& other) const {
  const auto& string = static_cast<const VQStringType&>(other);
  return maxLength_ == string.maxLength_ && isDynamic_ == string.isDynamic_;
}

bool ImageType::equalsImpl(const Type& other) const {
  const auto& image = static_cast<const ImageType&>(other);
  return colorFormat_ == image.colorFormat_ && layout_ == image.layout_ && data_->equals(image.data_);
}

} // namespace CG

bool cg_type_equals_type(const CG::Type* a, const CG::Type* b) {
  return a ? a->equals(b) : !b;
}

bool cg_type_is_complex_lo(const CG::Type* type) {
  const auto* structure = CG::StructType::cast(type);
  return structure && structure->isComplex();
}

bool cg_type_is_complex_any(const CG::Type* type) {
  return CG::ComplexType::isa(type) || cg_type_is_complex_lo(type);
}

CG::Type* cg_type_complex_base_any(const CG::Type* type) {
  if (const auto* complex = CG::ComplexType::cast(type))
    return complex->base();
  return cg_type_is_complex_lo(type) ? CG::StructType::cast(type)->fieldType(0) : nullptr;
}
