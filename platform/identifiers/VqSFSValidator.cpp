// The checks of user-written naming rules.

#include "identifiers/VqSFSValidator.h"

#include "support/Diagnostics.h"
#include "support/Strings.h"

#include <algorithm>

namespace vqcg_identifiers {

vqsvDiagnosticImpl* VqSFSValidator::runCommonRules() const {
  const auto isAllowed = [](unsigned char c) { return vq::isIdentifierChar(c) || c == '.'; };
  // Counts the mangle once for each `$M`, then the literal text; other tokens add nothing. With a
  // mangle of 4, "rt_$N$M" comes to 4 + 3 = 7.
  int fixedLength = rule_.countToken('M') * mangleLength_;
  for (const ZVBCG::SFS::Piece& piece : rule_.getPieces()) {
    if (piece.token && !ZVBCG::SFS::isTokenLetter(piece.token))
      return forbidToken(piece.token);
    if (piece.token)
      continue;
    if (!std::ranges::all_of(piece.text, isAllowed))
      return vqsvCreateDiagnostic(Vequor::Platform::NamingRuleInvalidText(getSFS(), label_, piece.text));
    fixedLength += static_cast<int>(piece.text.size());
  }
  if (fixedLength > maxIdLength_)
    return vqsvCreateDiagnostic(Vequor::Platform::NamingRuleTooLong(getSFS(), label_, maxIdLength_));
  return nullptr;
}

// Null when the rule does not use the token, so the header's checks can return the result
// directly.
vqsvDiagnosticImpl* VqSFSValidator::forbidToken(char letter) const {
  if (rule_.countToken(letter) == 0)
    return nullptr;
  // The braces build a two-character text such as "$H"; parentheses would take the `$` as a repeat
  // count.
  return vqsvCreateDiagnostic(Vequor::Platform::NamingRuleTokenNotAllowed(getSFS(), label_, std::string{'$', letter}));
}

} // namespace vqcg_identifiers
