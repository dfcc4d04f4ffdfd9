// How numeric types store their values, and arithmetic on stored values.
#pragma once

#include "support/Facts.h"

#include <cstddef>
#include <span>

namespace FXP {

enum class NumericKind { Fixed = 0, Double, Single, Half, Boolean };

/// The value of a fixed-point number is its stored integer times `totalSlope()`, plus `bias`. Integers are fixed-point
/// numbers with trivial scaling.
struct DataType {
  static constexpr int kMaxWordLength = 128;

  static DataType intT(bool isSigned, int wordLength) { return {NumericKind::Fixed, isSigned, wordLength}; }

  bool isFixed() const { return kind == NumericKind::Fixed; }
  bool isInteger() const { return isFixed() && fixedExponent == 0 && slopeAdjustment == 1.0 && bias == 0.0; }
  double totalSlope() const;
  /// The bytes that one value takes: the smallest power of two that holds the word.
  int sizeofCompact() const;

  bool operator==(const DataType&) const = default;

  NumericKind kind = NumericKind::Fixed;
  bool isSigned = true;
  int wordLength = 32;
  int fixedExponent = 0;
  double slopeAdjustment = 1.0;
  double bias = 0.0;
};

/// One number in its type. By default a double zero.
class DataValue {
public:
  using StoredInteger = __int128;

  DataValue() = default;

  static DataValue fromCompact(const DataType& type, const void* data);
  /// The nearest value of the type, saturated to its range.
  static DataValue fromDouble(const DataType& type, double value);
  /// `a - b` in `resultType`, which has their slope; a fixed-point result wraps.
  static DataValue minus(const DataValue& a, const DataValue& b, const DataType& resultType);

  const DataType& type() const { return type_; }
  /// Of a fixed-point or Boolean value.
  StoredInteger storedInteger() const { return stored_; }
  double toDouble() const;
  void toCompact(void* data) const;

private:
  DataType type_{NumericKind::Double, true, 64};
  StoredInteger stored_ = 0;
  double real_ = 0;
};

} // namespace FXP

/// Whether neighbouring values all differ by the same amount, exactly.
bool fxpBreakPointsCheckEvenSpace(std::span<const FXP::DataValue> values);
