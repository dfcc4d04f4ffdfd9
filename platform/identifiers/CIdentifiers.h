// What C, C++ and AUTOSAR accept as an identifier.
#pragma once

#include <string>
#include <string_view>

namespace vqcg_identifiers {

/// A keyword of C or C++.
bool isCKeyword(std::string_view text);

/// The ASCII letters, digits and underscores of a text.
std::string keepIdentifierChars(std::string_view text);

} // namespace vqcg_identifiers

/// Spelled like an identifier, and no keyword.
bool vqIsValidANSICIdentifier(std::string_view text);

namespace autosar {

/// The nearest short name: it starts with a letter and has no two underscores in a row.
std::string getValidAutosarIdentifier(std::string_view text);

} // namespace autosar
