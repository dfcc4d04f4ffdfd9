// The engine's 64-bit sizes, their 32-bit form, and arithmetic on them that cannot overflow unnoticed.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>

namespace vq {

inline constexpr std::int64_t kUnboundedSize = std::numeric_limits<std::int64_t>::max();
inline constexpr int kUnboundedSize32 = std::numeric_limits<int>::max() - 1;

/// -1 and the unbounded mark keep their meaning; any other size keeps its low 32 bits.
constexpr int narrowSize(std::int64_t size) {
  return size == kUnboundedSize ? kUnboundedSize32 : static_cast<int>(size);
}
constexpr std::int64_t widenSize(int size) {
  return size == kUnboundedSize32 ? kUnboundedSize : size;
}

/// The size of a container, as the `int` in which the engine counts.
constexpr int count(const auto& container) {
  return static_cast<int>(container.size());
}

inline std::optional<std::int64_t> checkedAdd(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  return __builtin_add_overflow(a, b, &sum) ? std::nullopt : std::optional(sum);
}

inline std::optional<std::int64_t> checkedMultiply(std::int64_t a, std::int64_t b) {
  std::int64_t product = 0;
  return __builtin_mul_overflow(a, b, &product) ? std::nullopt : std::optional(product);
}

} // namespace vq
