// Sizes in the IR: numbers that may be unknown, and sizes that are spelled with symbols.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace CG {

/// A count that is either known or not.
class Size64 {
public:
  static constexpr std::int64_t UnknownSizeValue = -1;

  constexpr Size64() = default;
  constexpr Size64(std::int64_t value) : value_(value) {}

  constexpr bool isKnown() const { return value_ >= 0; }
  /// The count; negative when it is not known.
  constexpr std::int64_t value() const { return value_; }

  friend constexpr bool operator==(Size64, Size64) = default;
  /// Unknown when either factor is, or when the product does not fit.
  friend Size64 operator*(Size64 a, Size64 b);

private:
  std::int64_t value_ = UnknownSizeValue;
};

/// A size as generated code spells it: a number, or an expression over symbols together with its
/// present value.
class SymbolicSize {
public:
  SymbolicSize() = default;
  SymbolicSize(std::int64_t size) : size_(size) {}
  SymbolicSize(Size64 size, std::string expression = {}) : size_(size), expression_(std::move(expression)) {}

  Size64 size() const { return size_; }
  bool isSymbolic() const { return !expression_.empty(); }
  /// The expression, the number, or "?" for an unknown size.
  std::string toString() const;

  friend bool operator==(const SymbolicSize&, const SymbolicSize&) = default;
  friend SymbolicSize operator*(const SymbolicSize& a, const SymbolicSize& b);

private:
  Size64 size_;
  std::string expression_;
};

} // namespace CG
