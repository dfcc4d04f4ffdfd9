// The names that `VQ_ENUM_KEYS` gives the enumerators of an enumeration, in both directions.
#pragma once

#include "support/Facts.h"

#include <optional>
#include <utility>

namespace vq {

/// Empty for a value without a name.
template <class Enum>
constexpr std::string_view enumName(Enum value) {
  auto [names, values] = enumKeys(value);
  for (const Enum candidate : values)
    if (const std::string_view name = takeKey(names); candidate == value)
      return name;
  return {};
}

template <class Enum>
constexpr std::optional<Enum> enumFromName(std::string_view name) {
  auto [names, values] = enumKeys(Enum{});
  for (const Enum candidate : values)
    if (takeKey(names) == name)
      return candidate;
  return std::nullopt;
}

} // namespace vq
