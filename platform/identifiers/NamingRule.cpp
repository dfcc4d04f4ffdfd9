// Splits naming rules into pieces and expands them.

#include "identifiers/NamingRule.h"

#include "identifiers/CIdentifiers.h"
#include "support/Checksum.h"
#include "support/Sizes.h"

#include <boost/algorithm/string/case_conv.hpp>

#include <algorithm>
#include <cctype>

namespace ZVBCG {
namespace {

// Splits a rule such as "$R$N$M" into pieces and fills them with the texts of a request. An
// Expansion prepares all tokens but the mangle, so that one request can be tried with several
// mangles; each try joins the pieces and cuts them if the result is too long. A piece with token 0
// is plain text. The text of a token's piece is its decorator in a rule, but the final text in an
// Expansion. Mangles are derived from a checksum of their source text, and NamingService uses all
// of this for names that are formed without a name space.
constexpr char kMangleToken = 'M';

// Ties a token letter to the request's field. A letter without a row in the table expands to
// nothing.
struct TokenSource {
  char letter;
  SFSText SFSConfig::*text;
};

/// In the order in which tokens give up characters to a length limit.
constexpr TokenSource kTokenSources[] = {{'N', &SFSConfig::name},      {'R', &SFSConfig::modelName},
                                         {'U', &SFSConfig::userToken}, {'H', &SFSConfig::systemToken},
                                         {'A', &SFSConfig::typeToken}, {'G', &SFSConfig::group},
                                         {'I', &SFSConfig::argument},  {'E', &SFSConfig::fileKind},
                                         {'F', &SFSConfig::method},    {'C', &SFSConfig::checksum}};

/// A token is cut below this length only when every other one is down to it.
constexpr std::size_t kShortestUsefulToken = 4;

std::string decorate(std::string text, std::string_view decorator) {
  const auto has = [&](char c) { return decorator.find(c) != decorator.npos; };
  // Any decorator without an underscore drops the underscores: "my_sig" becomes "MYSIG" with "U",
  // "MY_SIG" with "U_" and "Mysig" with "u". Without a decorator the text stays as it is.
  if (!decorator.empty() && !has('_'))
    std::erase(text, '_');
  if (has('U'))
    boost::to_upper(text);
  else if (has('L'))
    boost::to_lower(text);
  // The first letter comes after the change of the whole text, which would undo it: "uL" turns
  // "MY_SIG" into "mysig" and then "Mysig".
  if (!text.empty() && (has('u') || has('l')))
    text[0] = static_cast<char>(has('u') ? std::toupper(text[0]) : std::tolower(text[0]));
  return text;
}

/// The text of a token other than the mangle.
std::string tokenText(const SFS::Piece& piece, const SFSConfig& request) {
  if (piece.token == kMangleToken)
    return {};
  const auto source = std::ranges::find(kTokenSources, piece.token, &TokenSource::letter);
  if (source == std::end(kTokenSources))
    return {};

  const std::string& raw = (request.*source->text).str();
  std::string text = vqcg_identifiers::keepIdentifierChars(raw);
  // Only a name that had characters and lost them all becomes "unnamed"; an empty name stays
  // empty, and other tokens just vanish.
  if (text.empty() && !raw.empty() && piece.token == 'N')
    text = "unnamed";
  return decorate(std::move(text), piece.text);
}

/// The pieces joined, with `mangle` as the text of each mangle token.
std::string joinPieces(const std::vector<SFS::Piece>& pieces, std::string_view mangle) {
  std::string result;
  bool followsToken = false;
  for (const SFS::Piece& piece : pieces) {
    const std::string_view text = piece.token == kMangleToken ? mangle : std::string_view(piece.text);
    if (text.empty())
      continue;
    // Two adjacent tokens are parted by an underscore, plain text is joined as it stands, and a
    // mangle is set off from whatever comes before it. "$R$N$M" with "mdl", "sig" and "a1" gives
    // "mdl_sig_a1", and with an empty mangle "mdl_sig".
    const bool needsJoint = piece.token == kMangleToken ? !result.empty() : followsToken && piece.token;
    if (needsJoint && result.back() != '_' && text.front() != '_')
      result += '_';
    result += text;
    followsToken = piece.token != 0;
  }
  // An identifier can't start with a digit, so "2nd" becomes "n2nd". The extra character counts
  // towards the length limit, as shortenPieces measures the joined text.
  if (!result.empty() && std::isdigit(static_cast<unsigned char>(result.front())))
    result.insert(0, "n");
  return result;
}

/// Cuts the pieces with this token letter, each down to `floor` characters at most, until the whole fits.
void shortenPieces(std::vector<SFS::Piece>& pieces, std::string_view mangle, char token, std::size_t floor,
                   std::size_t maxLength) {
  for (SFS::Piece& piece : pieces) {
    // This also keeps the subtraction of the floor below from wrapping around.
    if (piece.token != token || piece.text.size() <= floor)
      continue;
    // Measured again for each piece, since earlier cuts count. With 4 characters too many, a piece
    // of 6 and a floor of 4, the piece loses 2 and the rest is left to later pieces.
    const std::size_t length = joinPieces(pieces, mangle).size();
    if (length > maxLength)
      piece.text.resize(piece.text.size() - std::min(length - maxLength, piece.text.size() - floor));
  }
}

} // namespace

SFS::SFS(std::string_view rule) : rule_(rule) {
  while (!rule.empty()) {
    // A lone "$" at the end is plain text.
    if (rule.size() < 2 || rule.front() != '$') {
      const std::size_t length = std::min(rule.find('$', 1), rule.size());
      pieces_.push_back({0, std::string(rule.substr(0, length))});
      rule.remove_prefix(length);
      continue;
    }
    Piece& piece = pieces_.emplace_back(Piece{rule[1], ""});
    rule.remove_prefix(2);
    // "$N[U_]x" gives the token N with the decorator "U_" and then the text "x". Without a closing
    // bracket, the bracket and what follows are plain text.
    if (const std::size_t close = rule.find(']'); rule.starts_with('[') && close != rule.npos) {
      piece.text = rule.substr(1, close - 1);
      rule.remove_prefix(close + 1);
    }
  }
}

int SFS::countToken(char letter) const {
  return static_cast<int>(std::ranges::count(pieces_, letter, &Piece::token));
}

bool SFS::isTokenLetter(char letter) {
  return letter == kMangleToken || std::ranges::count(kTokenSources, letter, &TokenSource::letter) > 0;
}

std::string SFS::expand(const SFSConfig& request, std::string_view mangle) const {
  return Expansion(*this, request)(mangle);
}

SFS::Expansion::Expansion(const SFS& rule, const SFSConfig& request) : maxLength_(request.maxLength) {
  // A name that is the model's own is not qualified with it again.
  const bool nameIsModel = rule.countToken('N') > 0 && request.name.str() == request.modelName.str();
  // For the name "ctrl" in the model "ctrl", "$R$N" gives "ctrl" and not "ctrl_ctrl".
  pieces_.reserve(rule.pieces_.size() + 1);
  for (const Piece& piece : rule.pieces_)
    if (piece.token != 'R' || !nameIsModel)
      pieces_.push_back({piece.token, piece.token ? tokenText(piece, request) : piece.text});
  // Gives a mangle a place at the end of a rule that has none. An empty mangle adds nothing there.
  if (rule.countToken(kMangleToken) == 0)
    pieces_.push_back({kMangleToken, ""});
}

std::string SFS::Expansion::operator()(std::string_view mangle) const {
  std::string result = joinPieces(pieces_, mangle);
  const auto maxLength = static_cast<std::size_t>(maxLength_);
  // A limit of zero or less means no limit.
  if (maxLength_ <= 0 || result.size() <= maxLength)
    return result;

  // The cuts are made in a copy, so the next mangle starts again from the full texts.
  std::vector<Piece> pieces = pieces_;
  // With the limit 10, "controller_speed" first cuts the name to "spee" and then the model to
  // "contr", which gives "contr_spee". The mangle is not in the table and keeps its length.
  for (std::size_t floor : {kShortestUsefulToken, std::size_t{1}})
    for (const TokenSource& source : kTokenSources)
      shortenPieces(pieces, mangle, source.letter, floor, maxLength);
  shortenPieces(pieces, mangle, /*token=*/0, /*floor=*/1, maxLength);
  return joinPieces(pieces, mangle);
}

} // namespace ZVBCG

namespace vqcg_identifiers {

std::string makeMangle(std::string_view source, int length) {
  return std::string(Mangles(source).ofLength(length));
}

Mangles::Mangles(std::string_view source) {
  vqChecksumRec digest;
  digest.add(source);
  digest_ = digest.getValueAndReset();
}

std::string_view Mangles::ofLength(int length) {
  // Only the missing characters are added, so a longer mangle starts with the shorter one. The
  // view points into this object, which is why makeMangle copies it.
  for (auto position = vq::count(characters_); position < length; ++position)
    characters_ += static_cast<char>(std::tolower(static_cast<unsigned char>(checksumCharacter(digest_, position))));
  return std::string_view(characters_).substr(0, static_cast<std::size_t>(std::max(length, 0)));
}

std::string NamingService::getIdentifier(const SFSConfig& request) {
  const ZVBCG::SFS rule(request.rule.empty() ? "$N$M" : request.rule.str());
  SFSConfig unlimited = request;
  unlimited.maxLength = 0;
  const std::string identifier = rule.expand(request);

  // Nothing is known here of other names, so only a keyword or a name that lost characters is mangled.
  constexpr int kMangleLength = 4;
  // A difference from the unlimited expansion shows that the limit cut something. With "$N$M" and
  // the limit 10, "temperature" is cut to "temperatur"; the second expansion then keeps "tempe",
  // an underscore and four mangle characters.
  const bool needsMangle = isCKeyword(identifier) || identifier != rule.expand(unlimited);
  // A rule without "$M" is returned unmangled, even if the result is a keyword.
  if (!needsMangle || rule.countToken('M') == 0)
    return identifier;
  return rule.expand(request, makeMangle(request.name.str() + request.mangleSource, kMangleLength));
}

std::optional<RegexprepSpec> NamingRuleParsing::parseRegexprepOneliner(std::string_view text) {
  if (text.empty() || vq::isIdentifierChar(static_cast<unsigned char>(text.front())))
    return std::nullopt;

  const char delimiter = text.front();
  std::vector<std::string> fields(1);
  for (std::size_t i = 1; i < text.size(); ++i) {
    // An escaped delimiter loses its backslash and does not end the field; other backslashes stay.
    // "/a\/b/c/i" gives "a/b", "c" and "i".
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == delimiter)
      fields.back() += text[++i];
    else if (text[i] == delimiter)
      fields.emplace_back();
    else
      fields.back() += text[i];
  }
  // The third field may be empty but its delimiter may not be missing: "/a/b/" is accepted, "/a/b"
  // is not.
  if (fields.size() != 3)
    return std::nullopt;
  return RegexprepSpec{fields[0], fields[1], fields[2]};
}

} // namespace vqcg_identifiers
