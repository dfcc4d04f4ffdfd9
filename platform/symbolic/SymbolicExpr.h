// Interned expression trees over named values, with a parser and a C printer.
// Variant conditions and symbolic dimensions are both written in this language.
#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace VQ {

/// Names an expression of one table. Equal trees have equal ids.
using SymbolicExprId = unsigned long;

enum class SymbolicExprKind {
#define VQ_EXPR_KIND(name, spelling, cOperator, strength) name,
#include "symbolic/SymbolicExprKinds.def"
#undef VQ_EXPR_KIND
};

/// How messages spell a kind of node, such as "<=" or "double value".
std::string_view getSpelling(SymbolicExprKind kind);

struct SymbolicExpr {
  SymbolicExprKind kind = SymbolicExprKind::Identifier;
  /// The name of an identifier, or the digits of a floating-point literal.
  std::string text = {};
  /// The value of an integer literal.
  std::int64_t value = 0;
  /// A call's first operand is its callee.
  std::vector<SymbolicExprId> operands = {};

  auto operator<=>(const SymbolicExpr&) const = default;
};

class SymbolicExprVisitor {
public:
  virtual ~SymbolicExprVisitor() = default;

  /// Whether operands are visited before their operator.
  virtual bool isBottomUpVistor() const { return true; }
  virtual void visit(const SymbolicExpr& expr) = 0;
};

/// C, or the numeric environment's syntax, which writes `~` and `~=` for `!` and `!=`.
enum class ExprSyntax { C, Numeric };

class SymbolicExprTable {
public:
  SymbolicExprId intern(const SymbolicExpr& expr);
  SymbolicExprId identifier(std::string_view name);
  SymbolicExprId integer(std::int64_t value);
  SymbolicExprId apply(SymbolicExprKind kind, std::vector<SymbolicExprId> operands);

  /// The reference stays valid as long as the table.
  const SymbolicExpr& getExpr(SymbolicExprId id) const;
  /// The number of nodes on the longest path down from `id`.
  int getDepth(SymbolicExprId id) const { return depths_.at(id); }
  void accept(SymbolicExprId id, SymbolicExprVisitor& visitor) const;

  /// Nothing when the text is not one whole expression. `true` and `false` read as 1 and 0.
  std::optional<SymbolicExprId> parse(std::string_view text, ExprSyntax syntax);
  std::string printC(SymbolicExprId id) const;

  /// The names whose values the expression reads; callees and enumerators (`Mode.Fast`) are left out.
  std::set<std::string> getVariables(SymbolicExprId id) const;
  /// Replaces variables by expressions, without looking into the replacements.
  SymbolicExprId substitute(SymbolicExprId id, const std::map<std::string, SymbolicExprId>& replacements);

private:
  std::map<SymbolicExpr, SymbolicExprId> ids_;
  std::vector<const SymbolicExpr*> exprs_;
  std::vector<int> depths_;
};

} // namespace VQ
