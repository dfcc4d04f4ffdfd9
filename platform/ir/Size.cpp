/*
 * Multiplies sizes so that an unknown factor or an overflow gives an unknown size instead of a
 * wrong number, and spells symbolic products.
 */
#include "ir/Size.h"

namespace CG {

Size64 operator*(Size64 a, Size64 b) {
  std::int64_t product = 0;
  if (!a.isKnown() || !b.isKnown() || __builtin_mul_overflow(a.value(), b.value(), &product))
    return {};
  return product;
}

std::string SymbolicSize::toString() const {
  if (isSymbolic())
    return expression_;
  return size_ == Size64() ? "?" : std::to_string(size_.value());
}

SymbolicSize operator*(const SymbolicSize& a, const SymbolicSize& b) {
  // The comparison includes the expression, so a symbol whose present value is 1 is not dropped.
  if (a == SymbolicSize(1))
    return b;
  if (b == SymbolicSize(1))
    return a;
  if (!a.isSymbolic() && !b.isSymbolic())
    return a.size() * b.size();

  auto factor = [](const SymbolicSize& size) {
    std::string text = size.toString();
    // Sums, differences and quotients need parentheses as factors: "N + 1" times 4 gives "(N + 1)
    // * 4".
    return text.find_first_of("+-/%") == std::string::npos ? text : "(" + text + ")";
  };
  return {a.size() * b.size(), factor(a) + " * " + factor(b)};
}

} // namespace CG
