// Stored facts: the fields of platform objects that a model file can set. See docs/conventions.md.
//
// A type with facts has `visitFacts(visitor)`, which calls `visitor(key, field)` for each. Large classes get it, with
// their fields and accessors, from a table (see Facts.inc); plain structs get it from `VQ_KEYS`.
#pragma once

#include <array>
#include <string_view>
#include <type_traits>

namespace vq {

/// Removes the first name from a stringified macro argument list, and returns it less any trailing underscore.
constexpr std::string_view takeKey(std::string_view& names) {
  const std::size_t end = names.find(',');
  std::string_view key = names.substr(0, end);
  names.remove_prefix(end == names.npos ? names.size() : names.find_first_not_of(' ', end + 1));
  if (key.ends_with('_'))
    key.remove_suffix(1);
  return key;
}

template <class Visitor, class... Fields>
void visitNamed(Visitor& visitor, std::string_view names, Fields&... fields) {
  (visitor(takeKey(names), fields), ...);
}

/// How a fact's accessor hands out its value.
template <class T>
using FactValue = std::conditional_t<std::is_scalar_v<T>, T, const T&>;

} // namespace vq

/// In a struct: lets a model file set these members, each under its own name.
#define VQ_KEYS(...)                                                                                                   \
  template <class Visitor>                                                                                             \
  void visitFacts(Visitor&& visitor) {                                                                                 \
    ::vq::visitNamed(visitor, #__VA_ARGS__, __VA_ARGS__);                                                              \
  }

/// After an enumeration, in its namespace: lets a model file give these enumerators by name. An enumeration without
/// this is given by number.
#define VQ_ENUM_KEYS(Enum, ...)                                                                                        \
  constexpr auto enumKeys(Enum) {                                                                                      \
    using enum Enum;                                                                                                   \
    return std::pair(std::string_view(#__VA_ARGS__), std::array{__VA_ARGS__});                                         \
  }
