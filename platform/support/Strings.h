// 8-bit strings hold UTF-8, 16-bit strings UTF-16; these are the only conversions between them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

/// The engine's string for text shown to users.
using vqsvString = std::u16string;

namespace vq {

/// Both conversions drop malformed sequences.
std::u16string toUtf16(std::string_view text);
std::string toUtf8(std::u16string_view text);

/// At most the first `maxBytes` bytes of `text`, never ending inside a character.
std::string truncated(std::string_view text, std::size_t maxBytes);

/// An ASCII letter, digit or underscore, whatever the locale.
constexpr bool isIdentifierChar(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool isCIdentifier(std::string_view text);

} // namespace vq

/// Whether the text is empty or holds nothing but white space.
bool vqsvIsWhitespaceString(std::string_view text);
bool vqsvIsWhitespaceString(std::u16string_view text);
