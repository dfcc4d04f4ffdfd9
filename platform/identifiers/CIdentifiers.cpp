// The keywords and spelling rules of identifiers.

#include "identifiers/CIdentifiers.h"

#include "support/Strings.h"

#include <cctype>
#include <unordered_set>

// Matches the whole text and its case. The words of both languages are refused together, so
// "class" is a keyword here even when C is generated. The set is built on the first call, and its
// views point at literals, which live as long as the program.
bool vqcg_identifiers::isCKeyword(std::string_view text) {
  // clang-format off
  static const std::unordered_set<std::string_view> kKeywords = {
      "_Alignas", "_Alignof", "_Atomic", "_Bool", "_Complex", "_Generic", "_Imaginary", "_Noreturn", "_Static_assert",
      "_Thread_local", "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break", "case",
      "catch", "char", "char16_t", "char32_t", "char8_t", "class", "co_await", "co_return", "co_yield", "compl",
      "concept", "const", "const_cast", "consteval", "constexpr", "constinit", "continue", "decltype", "default",
      "delete", "do", "double", "dynamic_cast", "else", "enum", "explicit", "export", "extern", "false", "float", "for",
      "friend", "goto", "if", "inline", "int", "long", "mutable", "namespace", "new", "noexcept", "not", "not_eq",
      "nullptr", "operator", "or", "or_eq", "private", "protected", "public", "register", "reinterpret_cast",
      "requires", "restrict", "return", "short", "signed", "sizeof", "static", "static_assert", "static_cast", "struct",
      "switch", "template", "this", "thread_local", "throw", "true", "try", "typedef", "typeid", "typename", "union",
      "unsigned", "using", "virtual", "void", "volatile", "wchar_t", "while", "xor", "xor_eq"};
  // clang-format on
  return kKeywords.contains(text);
}

std::string vqcg_identifiers::keepIdentifierChars(std::string_view text) {
  std::string kept(text);
  // Works byte by byte, so each byte of a multi-byte UTF-8 character is dropped: "Größe" becomes
  // "Gre".
  std::erase_if(kept, [](unsigned char c) { return !vq::isIdentifierChar(c); });
  return kept;
}

bool vqIsValidANSICIdentifier(std::string_view text) {
  return vq::isCIdentifier(text) && !vqcg_identifiers::isCKeyword(text);
}

std::string autosar::getValidAutosarIdentifier(std::string_view text) {
  std::string valid;
  // Other characters are removed first, so underscores that they kept apart are merged too:
  // "a_-_b" becomes "a_b". Leading underscores go, but a single one at the end stays.
  for (char c : vqcg_identifiers::keepIdentifierChars(text))
    if (c != '_' || !(valid.empty() || valid.back() == '_'))
      valid += c;
  // Covers a text with nothing left in it, which becomes "n", and one that starts with a digit:
  // "3rd" becomes "n3rd".
  if (valid.empty() || std::isdigit(static_cast<unsigned char>(valid.front())))
    valid.insert(0, "n");
  return valid;
}
