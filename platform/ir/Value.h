// The values of IR constants. A value never changes; it may read bytes that someone else owns.
#pragma once

#include "ir/Type.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace CG {

/// An element or field that an aggregate value hands out.
using ValueRef = std::shared_ptr<const Value>;

class Value {
public:
  virtual ~Value() = default;

  Type* type() const { return type_; }
  /// The bytes that the value reads in place; null for one that holds its parts itself.
  virtual const void* data() const { return nullptr; }
  /// Either value may be null.
  static bool equalsValue(const Value* a, const Value* b);
  virtual bool hasInfNaN() const { return false; }

protected:
  explicit Value(Type* type) : type_(type) {}
  virtual bool equalsImpl(const Value* other) const = 0;

private:
  Type* type_;
};

/// A number of a scalar type. A fixed-point number answers its stored integer.
class ScalarValue : public Value {
public:
  CG_DECLARE_CASTS(ScalarValue, Value)

  /// Reads `data`, which must outlive the value.
  ScalarValue(ScalarType* type, const void* data) : Value(type), borrowed_(data) {}
  ScalarValue(ScalarType* type, double number);

  const void* data() const override { return borrowed_ ? borrowed_ : owned_.data(); }
  double toDouble() const;
  /// For a multiword number, its lowest word.
  std::int64_t toInt64() const;
  bool hasInfNaN() const override;

protected:
  bool equalsImpl(const Value* other) const override;

private:
  const void* borrowed_ = nullptr;
  std::vector<std::uint64_t> owned_;
};

/// The scalar values that are whole numbers.
struct IntegerValue {
  static bool isa(const Value* value);
};

class EnumValue : public Value {
public:
  CG_DECLARE_CASTS(EnumValue, Value)

  EnumValue(EnumType* type, int ordinal);

  int ordinal() const { return ordinal_; }
  const EnumType::Element& element() const { return EnumType::cast(type())->element(ordinal_); }

protected:
  bool equalsImpl(const Value* other) const override;

private:
  int ordinal_;
};

class ComplexValue : public Value {
public:
  CG_DECLARE_CASTS(ComplexValue, Value)

  ComplexValue(ComplexType* type, ValueRef real, ValueRef imag)
      : Value(type), real_(std::move(real)), imag_(std::move(imag)) {}

  const Value* real() const { return real_.get(); }
  const Value* imag() const { return imag_.get(); }
  bool hasInfNaN() const override { return real_->hasInfNaN() || imag_->hasInfNaN(); }

protected:
  bool equalsImpl(const Value* other) const override;

private:
  ValueRef real_;
  ValueRef imag_;
};

class StaticMatrixValue : public Value {
public:
  CG_DECLARE_CASTS(StaticMatrixValue, Value)

  StaticMatrixType* matrixType() const { return StaticMatrixType::cast(type()); }
  Size64 numElements() const { return matrixType()->numElements(); }
  /// The element at a linear index.
  virtual ValueRef elementReference(Size64 index) const = 0;
  bool hasInfNaN() const override;

protected:
  explicit StaticMatrixValue(StaticMatrixType* type) : Value(type) {}
  bool equalsImpl(const Value* other) const override;
};

class StructValue : public Value {
public:
  CG_DECLARE_CASTS(StructValue, Value)

  StructType* structType() const { return StructType::cast(type()); }
  int numFields() const { return structType()->numFields(); }
  /// Null for a field that has no data.
  virtual ValueRef fieldReference(int index) const = 0;
  bool hasInfNaN() const override { return hasInfNaNField(); }
  bool hasInfNaNField() const;

protected:
  explicit StructValue(StructType* type) : Value(type) {}
  bool equalsImpl(const Value* other) const override;
};

/// Makes values that live as long as the context.
class ValueFactory {
public:
  explicit ValueFactory(Ctx* ctx) : ctx_(ctx) {}

  Value* scalarValue(ScalarType* type, double number);
  Value* enumValue(EnumType* type, int ordinal);
  Value* matrixValueCG(StaticMatrixType* type, std::vector<ValueRef> elements);
  /// The value of any type that has values with every number zero and every enumeration at its
  /// default.
  Value* zeroValue(Type* type);
  /// A value that reads `data`, laid out as the type's parts one after the other.
  Value* createDirectValuePtr(Type* type, const void* data);
  /// The same, as a part of another value.
  static ValueRef createDirectValueRef(Type* type, const void* data);

private:
  Value* keep(std::shared_ptr<Value> value);

  Ctx* ctx_;
};

} // namespace CG
