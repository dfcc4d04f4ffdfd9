// Naming rules: texts such as "$R$N$M" in which `$` and a letter stand for a token of the request.
//
// Token texts are reduced to identifier characters, and neighbouring tokens are joined by an underscore. A token may
// carry a decorator: `[U]` or `[L]` for upper or lower case, `[u]` or `[l]` for its first letter only. A decorator
// drops the token's underscores unless it holds one itself, as in `$R[U_]`. All other text is copied as it stands.
#pragma once

#include "identifiers/SFSConfig.h"
#include "support/Checksum.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ZVBCG {

/// A symbol format: one naming rule, split into its pieces.
class SFS {
public:
  struct Piece {
    /// The token's letter, or 0 for literal text.
    char token = 0;
    /// The literal text, or the token's decorator.
    std::string text;
  };

  explicit SFS(std::string_view rule);

  const std::string& getSFS() const { return rule_; }
  const std::vector<Piece>& getPieces() const { return pieces_; }
  int countToken(char letter) const;

  /// The rule with the request's tokens and `mangle` filled in. To fit the request's length limit the base name is
  /// shortened first, then the other tokens; the mangle is kept whole.
  std::string expand(const SFSConfig& request, std::string_view mangle = {}) const;

  /// The expansions of one rule for one request, which differ only in their mangle: the tokens are worked out once.
  class Expansion {
  public:
    Expansion(const SFS& rule, const SFSConfig& request);

    /// The same as `rule.expand(request, mangle)`.
    std::string operator()(std::string_view mangle = {}) const;

  private:
    /// The rule's pieces with the request's texts; those of the mangle stay empty.
    std::vector<Piece> pieces_;
    int maxLength_;
  };

  static bool isTokenLetter(char letter);

private:
  std::string rule_;
  std::vector<Piece> pieces_;
};

} // namespace ZVBCG

namespace vqcg_identifiers {

/// `length` lower-case letters and digits, starting with a letter, derived from `source`.
std::string makeMangle(std::string_view source, int length);

/// The mangles of one source, of any length. Each character costs a digest, so they are worked out only as far as
/// they are asked for.
class Mangles {
public:
  explicit Mangles(std::string_view source);

  /// The same as `makeMangle(source, length)`.
  std::string_view ofLength(int length);

private:
  vqChecksumValue digest_;
  std::string characters_;
};

namespace NamingService {

/// The identifier that the request's rule gives, without registering it; empty when the rule yields nothing.
std::string getIdentifier(const SFSConfig& request);

} // namespace NamingService

/// A rule that rewrites identifiers by a regular expression.
struct RegexprepSpec {
  std::string expression;
  std::string replacement;
  std::string options;
};

namespace NamingRuleParsing {

/// Reads "/expression/replacement/options", where the first character is the delimiter and a backslash escapes it.
std::optional<RegexprepSpec> parseRegexprepOneliner(std::string_view text);

} // namespace NamingRuleParsing

/// Rewrites identifiers in place. Each operation answers false, and changes nothing, when it has no usable rule.
class IdentifierRegexprepServerIF {
public:
  virtual ~IdentifierRegexprepServerIF() = default;

  virtual bool applyRegexprepById(std::string& identifier, const std::string& ruleId) const = 0;
  virtual bool applyRegexprep(std::string& identifier, const std::string& oneLiner) const = 0;
  virtual bool applyRegexprep(std::string& identifier, const std::string& expression, const std::string& replacement,
                              const std::string& options) const = 0;
};

} // namespace vqcg_identifiers
