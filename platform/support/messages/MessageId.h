// Message identifiers: a catalog, a key and typed arguments.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace resource_core {

using MessageArgument = std::variant<std::int64_t, std::string, std::u16string>;

struct BaseMsgID {
  std::vector<MessageArgument> arguments;
  std::string_view catalog;
  std::string_view key;
  /// The catalog's text, in which `{N}` stands for argument N.
  std::string_view format;

  /// "catalog:key".
  std::string id() const;
  /// The text with the arguments filled in.
  std::string text() const;
};

inline MessageArgument toArgument(std::integral auto number) {
  return static_cast<std::int64_t>(number);
}
inline MessageArgument toArgument(std::string_view text) {
  return std::string(text);
}
inline MessageArgument toArgument(std::u16string_view text) {
  return std::u16string(text);
}

/// One more than the highest `{N}` in a text.
constexpr std::size_t countArguments(std::string_view format) {
  std::size_t count = 0;
  for (std::size_t i = 0; i + 2 < format.size(); ++i)
    if (format[i] == '{' && format[i + 1] >= '0' && format[i + 1] <= '9' && format[i + 2] == '}')
      count = std::max<std::size_t>(count, format[i + 1] - '0' + 1);
  return count;
}

/// An entry of a catalog. Calling it with the message's arguments makes the identifier.
template <std::size_t NumArguments>
struct MessageKey {
  std::string_view catalog;
  std::string_view key;
  std::string_view format;

  template <class... Arguments>
  BaseMsgID operator()(const Arguments&... arguments) const {
    static_assert(sizeof...(Arguments) == NumArguments, "the text of this message takes other arguments");
    return {{toArgument(arguments)...}, catalog, key, format};
  }
};

} // namespace resource_core
