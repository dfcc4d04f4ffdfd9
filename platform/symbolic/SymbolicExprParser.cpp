// A precedence-climbing parser for symbolic expressions in C or numeric-environment syntax.

#include "symbolic/SymbolicExpr.h"

#include <cctype>
#include <charconv>
#include <span>

namespace VQ {
namespace {

// Parses text by recursive descent, from infix operators through prefix and postfix forms to
// names, numbers and brackets. The methods consume `rest_` from the front and return nothing on
// failure, which passes up to `parseAll`. Nodes are interned while parsing, so a failed parse can
// leave some in the table. Two limits bound the work: `nesting` counts recursion in the parser,
// and `make` checks the depth of the resulting tree.
struct OperatorToken {
  std::string_view text;
  SymbolicExprKind kind;
  int strength = 0;
};

// In each table a token stands before any other that it begins with.
constexpr OperatorToken kInfixOfC[] = {
    {"||", SymbolicExprKind::LogicalOr, 1},    {"&&", SymbolicExprKind::LogicalAnd, 2},
    {"|", SymbolicExprKind::BitOr, 3},         {"^", SymbolicExprKind::BitXor, 4},
    {"&", SymbolicExprKind::BitAnd, 5},        {"==", SymbolicExprKind::Equal, 6},
    {"!=", SymbolicExprKind::NotEqual, 6},     {"<<", SymbolicExprKind::ShiftLeft, 8},
    {">>", SymbolicExprKind::ShiftRight, 8},   {"<=", SymbolicExprKind::LessEqual, 7},
    {">=", SymbolicExprKind::GreaterEqual, 7}, {"<", SymbolicExprKind::Less, 7},
    {">", SymbolicExprKind::Greater, 7},       {"+", SymbolicExprKind::Add, 9},
    {"-", SymbolicExprKind::Subtract, 9},      {"*", SymbolicExprKind::Multiply, 10},
    {"/", SymbolicExprKind::Divide, 10},       {"%", SymbolicExprKind::Remainder, 10}};

// Conditions are scalar, so the element-wise `&` and `|` are the logical operators.
constexpr OperatorToken kInfixOfNumeric[] = {
    {"||", SymbolicExprKind::LogicalOr, 1},    {"&&", SymbolicExprKind::LogicalAnd, 2},
    {"|", SymbolicExprKind::LogicalOr, 3},     {"&", SymbolicExprKind::LogicalAnd, 5},
    {"==", SymbolicExprKind::Equal, 7},        {"~=", SymbolicExprKind::NotEqual, 7},
    {"!=", SymbolicExprKind::NotEqual, 7},     {"<=", SymbolicExprKind::LessEqual, 7},
    {">=", SymbolicExprKind::GreaterEqual, 7}, {"<", SymbolicExprKind::Less, 7},
    {">", SymbolicExprKind::Greater, 7},       {"+", SymbolicExprKind::Add, 9},
    {"-", SymbolicExprKind::Subtract, 9},      {"*", SymbolicExprKind::Multiply, 10},
    {"/", SymbolicExprKind::Divide, 10}};

/// Keeps every recursive walk of a parsed expression well inside the stack.
constexpr int kMaxExprDepth = 512;

class ExprParser {
public:
  // The text is viewed, not copied, and must outlive the parser.
  ExprParser(SymbolicExprTable& table, std::string_view text, ExprSyntax syntax)
      : table_(table), rest_(text), syntax_(syntax) {}

  std::optional<SymbolicExprId> parseAll() {
    Result expr = parseInfix(/*minStrength=*/0, /*nesting=*/0);
    skipBlanks();
    // Leftover text means failure: `a b` stops after `a` and is refused.
    return rest_.empty() ? expr : std::nullopt;
  }

private:
  using Result = std::optional<SymbolicExprId>;

  // `isalnum` is undefined for negative arguments, which a plain `char` above 127 can produce;
  // hence the cast.
  static bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
  static bool isDigit(char c) { return c >= '0' && c <= '9'; }

  void skipBlanks() {
    while (!rest_.empty() && std::isspace(static_cast<unsigned char>(rest_.front())))
      rest_.remove_prefix(1);
  }

  // Blanks before the token are consumed even when the token does not match. `parsePrimary`
  // depends on this.
  bool take(std::string_view token) {
    skipBlanks();
    if (!rest_.starts_with(token))
      return false;
    rest_.remove_prefix(token.size());
    return true;
  }

  Result make(SymbolicExprKind kind, std::vector<SymbolicExprId> operands) {
    const SymbolicExprId id = table_.apply(kind, std::move(operands));
    // The nesting limit does not cover this case: a long chain `a + a + ...` is built in a loop,
    // yet its tree deepens by one per operator. A chain of 512 names passes and one of 513 is
    // refused.
    return table_.getDepth(id) <= kMaxExprDepth ? Result(id) : std::nullopt;
  }

  // Leaves the operator in place, because `parseInfix` must compare its strength before taking it.
  // The first match wins, so `<=` has to come before `<` in the tables.
  const OperatorToken* peekInfix() {
    skipBlanks();
    std::span<const OperatorToken> tokens = kInfixOfC;
    if (syntax_ == ExprSyntax::Numeric)
      tokens = kInfixOfNumeric;
    for (const OperatorToken& token : tokens)
      if (rest_.starts_with(token.text))
        return &token;
    return nullptr;
  }

  Result parseInfix(int minStrength, int nesting) {
    Result left = parsePrefix(nesting);
    for (const OperatorToken* op = peekInfix(); left && op && op->strength >= minStrength; op = peekInfix()) {
      take(op->text);
      // Requiring more strength on the right groups equal operators to the left. In `a - b - c`
      // the right side stops at the second minus, giving `(a - b) - c`; in `a + b * c` it accepts
      // the stronger `*`.
      Result right = parseInfix(op->strength + 1, nesting + 1);
      left = right ? make(op->kind, {*left, *right}) : std::nullopt;
    }
    return left;
  }

  Result parsePrefix(int nesting) {
    // Input such as a long run of `(` creates no nodes, so the depth check in `make` would not
    // stop the recursion.
    if (nesting > kMaxExprDepth)
      return std::nullopt;
    const auto tilde = syntax_ == ExprSyntax::C ? SymbolicExprKind::BitNot : SymbolicExprKind::LogicalNot;
    const OperatorToken prefixes[] = {
        {"!", SymbolicExprKind::LogicalNot}, {"~", tilde}, {"-", SymbolicExprKind::Negate}};
    for (const OperatorToken& prefix : prefixes) {
      if (!take(prefix.text))
        continue;
      // The operand is another prefix form, not an infix one, so `-a * b` reads as `(-a) * b` and
      // `!a == b` as `(!a) == b`.
      Result operand = parsePrefix(nesting + 1);
      if (!operand)
        return std::nullopt;
      const SymbolicExpr& expr = table_.getExpr(*operand);
      // Folding makes `-5` a plain integer, which the satisfiability search can use as a constant.
      // In `- -5` the inner part is already -5, so the outer minus remains a node.
      if (prefix.kind == SymbolicExprKind::Negate && expr.kind == SymbolicExprKind::Integer && expr.value > 0)
        return table_.integer(-expr.value);
      return make(prefix.kind, {*operand});
    }
    return parsePostfix(nesting);
  }

  Result parsePostfix(int nesting) {
    Result expr = parsePrimary(nesting);
    // The loop wraps the expression so far, so `a.b(c).d` nests from the left: the last member
    // access is the outermost node.
    while (expr) {
      if (take("("))
        expr = parseArguments(*expr, nesting);
      else if (take("."))
        expr = parseMember(SymbolicExprKind::Member, *expr);
      else if (syntax_ == ExprSyntax::C && take("->"))
        expr = parseMember(SymbolicExprKind::PointerMember, *expr);
      else
        break;
    }
    return expr;
  }

  Result parseMember(SymbolicExprKind kind, SymbolicExprId object) {
    const std::string_view name = takeName();
    // The member's name is stored as an identifier operand, which variable collection and
    // substitution must therefore skip.
    return name.empty() ? std::nullopt : make(kind, {object, table_.identifier(name)});
  }

  Result parseArguments(SymbolicExprId callee, int nesting) {
    std::vector<SymbolicExprId> operands{callee};
    while (!take(")")) {
      // A comma is required before every argument but the first. `f(a,)` fails, since an argument
      // must follow the comma.
      if (operands.size() > 1 && !take(","))
        return std::nullopt;
      Result argument = parseInfix(/*minStrength=*/0, nesting + 1);
      if (!argument)
        return std::nullopt;
      operands.push_back(*argument);
    }
    constexpr SymbolicExprKind kByCount[] = {SymbolicExprKind::Call0, SymbolicExprKind::Call1, SymbolicExprKind::Call2};
    // The callee is among the operands and is not counted. Three or more arguments give `CallN`.
    const std::size_t count = operands.size() - 1;
    return make(count < std::size(kByCount) ? kByCount[count] : SymbolicExprKind::CallN, std::move(operands));
  }

  Result parsePrimary(int nesting) {
    if (take("(")) {
      // Conditions are combined as text, and the condition that always holds is the empty one.
      if (take(")"))
        return table_.integer(1);
      Result inner = parseInfix(/*minStrength=*/0, nesting + 1);
      return take(")") ? inner : std::nullopt;
    }
    // Blanks are already gone here, because the failed `take` above skipped them.
    if (!rest_.empty() && isDigit(rest_.front()))
      return parseNumber();

    const std::string_view name = takeName();
    if (name.empty())
      return std::nullopt;
    if (name == "true" || name == "false")
      return table_.integer(name == "true");
    return table_.identifier(name);
  }

  Result parseNumber() {
    const char* begin = rest_.data();
    const char* end = begin + rest_.size();
    double real = 0;
    std::int64_t whole = 0;
    const auto asReal = std::from_chars(begin, end, real);
    const auto asWhole = std::from_chars(begin, end, whole);
    rest_.remove_prefix(static_cast<std::size_t>(asReal.ptr - begin));
    // The number is an integer if both conversions stop at the same place. `1.5` and `1e3` go
    // further as reals, and a whole number too large for 64 bits reports an error; these keep
    // their digits as text.
    if (asWhole.ptr == asReal.ptr && asWhole.ec == std::errc())
      return table_.integer(whole);
    return table_.intern({.kind = SymbolicExprKind::Double, .text = std::string(begin, asReal.ptr)});
  }

  std::string_view takeName() {
    skipBlanks();
    std::size_t length = 0;
    // The test on the first character rejects names that begin with a digit. An empty result means
    // that no name was found.
    while (length < rest_.size() && isNameChar(rest_[length]) && !isDigit(rest_.front()))
      ++length;
    const std::string_view name = rest_.substr(0, length);
    rest_.remove_prefix(length);
    return name;
  }

  SymbolicExprTable& table_;
  std::string_view rest_;
  ExprSyntax syntax_;
};

} // namespace

std::optional<SymbolicExprId> SymbolicExprTable::parse(std::string_view text, ExprSyntax syntax) {
  return ExprParser(*this, text, syntax).parseAll();
}

} // namespace VQ
