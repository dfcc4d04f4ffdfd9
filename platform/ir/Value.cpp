/*
 * Builds constant values from raw bytes or numbers, converts them and compares them. makeValue
 * splits a type into its parts recursively: scalars read the caller's bytes in place or own a
 * zero, and the Held classes share ownership of their elements or fields. Equality starts in
 * equalsValue, which settles null and identity, and each aggregate's equalsImpl calls it again for
 * the parts. ValueFactory leaves its values with the context, except for createDirectValueRef,
 * whose caller shares ownership.
 */
#include "ir/Value.h"

#include "support/Assert.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace CG {
namespace {

// Copying the bytes lets the data lie at an address that is not aligned for T. The index counts in
// units of T, so index 1 of a 64-bit type starts at byte 8.
template <class T>
T loadAs(const void* data, std::size_t index = 0) {
  T value;
  std::memcpy(&value, static_cast<const char*>(data) + index * sizeof(T), sizeof(T));
  return value;
}

double halfToDouble(std::uint16_t bits) {
  int exponent = bits >> 10 & 0x1f;
  int fraction = bits & 0x3ff;
  // A normal number has an implied leading bit, worth 1024 next to the ten fraction bits; exponent
  // 0 marks numbers without it, which share the scale of exponent 1, hence the doubling. For
  // 0x3c00 the exponent is 15 and the fraction 0, giving 1024 * 2^-10 = 1.
  double magnitude = std::ldexp(exponent == 0 ? fraction * 2 : fraction + 1024, exponent - 25);
  if (exponent == 0x1f)
    magnitude = fraction == 0 ? std::numeric_limits<double>::infinity() : std::nan("");
  return bits & 0x8000 ? -magnitude : magnitude;
}

class HeldMatrixValue : public StaticMatrixValue {
public:
  /// A single element stands for all of them.
  HeldMatrixValue(StaticMatrixType* type, std::vector<ValueRef> elements)
      : StaticMatrixValue(type), elements_(std::move(elements)) {}

  ValueRef elementReference(Size64 index) const override {
    // With one stored element the index is ignored. Otherwise an index past the end throws
    // std::out_of_range.
    return elements_.at(elements_.size() == 1 ? 0 : index.value());
  }

private:
  std::vector<ValueRef> elements_;
};

class HeldStructValue : public StructValue {
public:
  HeldStructValue(StructType* type, std::vector<ValueRef> fields) : StructValue(type), fields_(std::move(fields)) {}

  ValueRef fieldReference(int index) const override { return fields_.at(index); }

private:
  std::vector<ValueRef> fields_;
};

/// The value of `type` over `data`, or its zero without data.
std::shared_ptr<Value> makeValue(Type* type, const char* data) {
  // Null stays null at every offset, so all parts of a zero value are built as zeros too.
  auto after = [&](Size64 bytes) { return data ? data + bytes.value() : nullptr; };

  // The stored number is turned into an ordinal at once, so an enumeration value, unlike a scalar,
  // keeps no pointer into the data.
  if (auto* enumeration = EnumType::cast(type)) {
    const EnumType::Definition& definition = enumeration->definition();
    return std::make_shared<EnumValue>(
        enumeration, data ? enumeration->elementOrdinal(ScalarValue(definition.storageType, data).toInt64())
                          : definition.defaultOrdinal);
  }
  // Without data the number constructor is needed: the one that borrows would leave the value with
  // no bytes to read.
  if (auto* scalar = ScalarType::cast(type))
    return data ? std::make_shared<ScalarValue>(scalar, data) : std::make_shared<ScalarValue>(scalar, 0.0);
  if (auto* complex = ComplexType::cast(type)) {
    Type* part = complex->base();
    return std::make_shared<ComplexValue>(complex, makeValue(part, data), makeValue(part, after(part->sizeInBytes())));
  }

  std::vector<ValueRef> parts;
  if (auto* matrix = StaticMatrixType::cast(type)) {
    // One zero element is enough for a matrix of any size, as HeldMatrixValue repeats it. With
    // data, element i starts at i times the element size, so the third 4-byte element is read at
    // byte 8.
    std::int64_t count = data ? matrix->numElements().value() : 1;
    for (std::int64_t i = 0; i < count; ++i)
      parts.push_back(makeValue(matrix->base(), after(matrix->base()->sizeInBytes() * i)));
    return std::make_shared<HeldMatrixValue>(matrix, std::move(parts));
  }

  auto* structure = StructType::cast(type);
  VQ_ASSERT(structure != nullptr);
  // Offsets are plain sums of the field sizes, without the padding of a C struct: after a one-byte
  // field, a four-byte field is read at byte 1.
  std::int64_t offset = 0;
  for (const StructType::Field& field : structure->fields()) {
    parts.push_back(makeValue(field.type, after(offset)));
    offset += field.type->sizeInBytes().value();
  }
  return std::make_shared<HeldStructValue>(structure, std::move(parts));
}

} // namespace

// Identity is tested first, which also makes two nulls equal; equalsImpl is reached only with both
// values present.
bool Value::equalsValue(const Value* a, const Value* b) {
  return a == b || (a && b && a->equalsImpl(b));
}

ScalarValue::ScalarValue(ScalarType* type, double number) : Value(type) {
  bool isNegative = !type->isFloatingPoint() && number < 0;
  // The storage is rounded up to whole 64-bit words. Filling it with ones extends the sign: -2 in
  // a 128-bit type keeps an upper word of all ones above the low word set below.
  owned_.assign((type->sizeInBytes().value() + 7) / 8, isNegative ? ~std::uint64_t{0} : 0);
  if (type->kind() == TypeKind::Double) {
    std::memcpy(owned_.data(), &number, sizeof number);
  } else if (type->kind() == TypeKind::Single) {
    auto single = static_cast<float>(number);
    std::memcpy(owned_.data(), &single, sizeof single);
  } else {
    // Nothing here converts to half precision, so zero, whose bits are all clear, is the one
    // number accepted for it.
    VQ_ASSERT(type->kind() != TypeKind::Half || number == 0);
    // A negative number goes through the signed type first, because converting a negative double
    // straight to an unsigned integer is undefined. A fraction is cut off, so 2.7 is stored as 2.
    owned_[0] =
        isNegative ? static_cast<std::uint64_t>(static_cast<std::int64_t>(number)) : static_cast<std::uint64_t>(number);
  }
}

std::int64_t ScalarValue::toInt64() const {
  const ScalarType* scalar = ScalarType::cast(type());
  if (scalar->isFloatingPoint())
    return std::llround(toDouble());

  bool isSigned = scalar->isSigned();
  switch (scalar->sizeInBytes().value()) {
  case 1: return isSigned ? loadAs<std::int8_t>(data()) : loadAs<std::uint8_t>(data());
  case 2: return isSigned ? loadAs<std::int16_t>(data()) : loadAs<std::uint16_t>(data());
  // The explicit 64-bit type keeps the sign. With int32 and uint32 as the two branches, the common
  // type would be uint32 and -1 would come out as 4294967295.
  case 4: return isSigned ? loadAs<std::int32_t>(data()) : std::int64_t{loadAs<std::uint32_t>(data())};
  default: return loadAs<std::int64_t>(data());
  }
}

double ScalarValue::toDouble() const {
  const ScalarType* scalar = ScalarType::cast(type());
  if (scalar->kind() == TypeKind::Double)
    return loadAs<double>(data());
  if (scalar->kind() == TypeKind::Single)
    return loadAs<float>(data());
  if (scalar->kind() == TypeKind::Half)
    return halfToDouble(loadAs<std::uint16_t>(data()));

  std::size_t word = scalar->sizeInBytes().value() / 8;
  if (word == 0)
    return static_cast<double>(toInt64());
  --word;
  // The top word alone carries the sign, and the lower words are added as unsigned digits in base
  // 2^64. A high word of 1 over a low word of 5 stands for 2^64 + 5. Eight-byte types come this
  // way too, so unsigned numbers from 2^63 on stay positive.
  long double sum = scalar->isSigned() ? static_cast<long double>(loadAs<std::int64_t>(data(), word))
                                       : static_cast<long double>(loadAs<std::uint64_t>(data(), word));
  while (word-- > 0)
    sum = std::ldexp(sum, 64) + loadAs<std::uint64_t>(data(), word);
  return static_cast<double>(sum);
}

bool ScalarValue::hasInfNaN() const {
  return ScalarType::cast(type())->isFloatingPoint() && !std::isfinite(toDouble());
}

// Comparing bytes means that 0.0 and -0.0 differ, while a NaN equals another with the same bits.
bool ScalarValue::equalsImpl(const Value* other) const {
  return isa(other) && type()->equals(other->type()) &&
         std::memcmp(data(), other->data(), type()->sizeInBytes().value()) == 0;
}

bool IntegerValue::isa(const Value* value) {
  return ScalarValue::isa(value) && !ScalarType::cast(value->type())->isFloatingPoint();
}

EnumValue::EnumValue(EnumType* type, int ordinal) : Value(type), ordinal_(ordinal) {
  VQ_ASSERT(ordinal >= 0 && ordinal < type->numElements());
}

bool EnumValue::equalsImpl(const Value* other) const {
  return isa(other) && type()->equals(other->type()) && ordinal_ == cast(other)->ordinal_;
}

bool ComplexValue::equalsImpl(const Value* other) const {
  const ComplexValue* complex = cast(other);
  return complex && equalsValue(real(), complex->real()) && equalsValue(imag(), complex->imag());
}

bool StaticMatrixValue::hasInfNaN() const {
  for (std::int64_t i = 0, count = numElements().value(); i < count; ++i)
    if (elementReference(i)->hasInfNaN())
      return true;
  return false;
}

// Only the count and the elements in linear order matter here: a 2x3 and a 3x2 matrix with the
// same sequence are equal, and one repeated element equals the same elements written out.
bool StaticMatrixValue::equalsImpl(const Value* other) const {
  const StaticMatrixValue* matrix = cast(other);
  if (!matrix || numElements() != matrix->numElements())
    return false;
  for (std::int64_t i = 0, count = numElements().value(); i < count; ++i)
    if (!equalsValue(elementReference(i).get(), matrix->elementReference(i).get()))
      return false;
  return true;
}

bool StructValue::hasInfNaNField() const {
  for (int i = 0; i < numFields(); ++i)
    if (ValueRef field = fieldReference(i); field && field->hasInfNaN())
      return true;
  return false;
}

// Fields are matched by position, and two null fields count as equal. Neither field names nor the
// struct types themselves are compared here.
bool StructValue::equalsImpl(const Value* other) const {
  const StructValue* structure = cast(other);
  if (!structure || numFields() != structure->numFields())
    return false;
  for (int i = 0; i < numFields(); ++i)
    if (!equalsValue(fieldReference(i).get(), structure->fieldReference(i).get()))
      return false;
  return true;
}

// The context stores the shared pointer, not the value itself, and that stored pointer keeps the
// returned raw pointer valid.
Value* ValueFactory::keep(std::shared_ptr<Value> value) {
  return ctx_->make<std::shared_ptr<Value>>(std::move(value))->get();
}

Value* ValueFactory::scalarValue(ScalarType* type, double number) {
  return ctx_->make<ScalarValue>(type, number);
}

Value* ValueFactory::enumValue(EnumType* type, int ordinal) {
  return ctx_->make<EnumValue>(type, ordinal);
}

Value* ValueFactory::matrixValueCG(StaticMatrixType* type, std::vector<ValueRef> elements) {
  // The full list is required here, so the shorthand of one element for all works only for a type
  // with one element.
  VQ_ASSERT(type->numElements() == std::ssize(elements));
  return ctx_->make<HeldMatrixValue>(type, std::move(elements));
}

Value* ValueFactory::zeroValue(Type* type) {
  return keep(makeValue(type, nullptr));
}

Value* ValueFactory::createDirectValuePtr(Type* type, const void* data) {
  return keep(makeValue(type, static_cast<const char*>(data)));
}

ValueRef ValueFactory::createDirectValueRef(Type* type, const void* data) {
  return makeValue(type, static_cast<const char*>(data));
}

} // namespace CG
