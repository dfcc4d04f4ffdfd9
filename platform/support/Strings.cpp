/*
 * Converts between the two string forms through Boost.Locale and answers simple questions about a
 * text. The UTF-16 white space test goes through `toUtf8`, so both overloads accept the same six
 * ASCII characters.
 */
#include "support/Strings.h"

#include <boost/locale/encoding_utf.hpp>

#include <algorithm>

namespace vq {

std::u16string toUtf16(std::string_view text) {
  return boost::locale::conv::utf_to_utf<char16_t>(text.data(), text.data() + text.size());
}

std::string toUtf8(std::u16string_view text) {
  return boost::locale::conv::utf_to_utf<char>(text.data(), text.data() + text.size());
}

std::string truncated(std::string_view text, std::size_t maxBytes) {
  std::size_t end = std::min(maxBytes, text.size());
  // Steps back while the first byte left out continues a character: cutting the bytes 61 C3 A9 at
  // 2 finds A9, so only 1 byte stays. A text that fits is left whole.
  while (end > 0 && end < text.size() && boost::locale::utf::utf_traits<char>::is_trail(text[end]))
    --end;
  return std::string(text.substr(0, end));
}

// C keywords such as `int` pass as well.
bool isCIdentifier(std::string_view text) {
  const bool startsWell = !text.empty() && (text.front() < '0' || text.front() > '9');
  return startsWell && std::ranges::all_of(text, [](unsigned char c) { return isIdentifierChar(c); });
}

} // namespace vq

bool vqsvIsWhitespaceString(std::string_view text) {
  return text.find_first_not_of(" \t\n\v\f\r") == text.npos;
}

bool vqsvIsWhitespaceString(std::u16string_view text) {
  return vqsvIsWhitespaceString(vq::toUtf8(text));
}
