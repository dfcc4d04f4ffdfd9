// The expression table: interning, walking, substitution and printing as C.

#include "symbolic/SymbolicExpr.h"

#include <algorithm>

namespace VQ {
namespace {

// Keeps a single copy of each distinct expression and walks or prints the trees that these form.
// `intern` assigns the ids, and operands must be interned before the node that uses them.
// Printing, variable collection and substitution recurse through operand ids. A table with one row
// per kind supplies operator texts and the strengths that decide where brackets go.
struct ExprKindInfo {
  std::string_view spelling;
  std::string_view cOperator;
  int strength;
};

// Rows are found by enumerator value. The enum and this table expand the same list, which keeps
// them aligned when a kind is added or moved.
constexpr ExprKindInfo kExprKinds[] = {
#define VQ_EXPR_KIND(name, spelling, cOperator, strength) {spelling, cOperator, strength},
#include "symbolic/SymbolicExprKinds.def"
#undef VQ_EXPR_KIND
};

const ExprKindInfo& kindInfo(SymbolicExprKind kind) {
  return kExprKinds[static_cast<int>(kind)];
}

bool isCallKind(SymbolicExprKind kind) {
  // Depends on the call kinds standing next to each other in the kind list, with `Call0` first and
  // `CallN` last.
  return kind >= SymbolicExprKind::Call0 && kind <= SymbolicExprKind::CallN;
}

bool isMemberKind(SymbolicExprKind kind) {
  return kind == SymbolicExprKind::Member || kind == SymbolicExprKind::PointerMember;
}

/// The position of the first operand that stands for a value.
std::size_t firstValueOperand(const SymbolicExpr& expr) {
  // Neither operand of a member access is a variable, so the position past the end makes callers'
  // loops skip both. For `f(x)` the result is 1, which skips `f`.
  if (isMemberKind(expr.kind))
    return expr.operands.size();
  return isCallKind(expr.kind) ? 1 : 0;
}

std::string printOperand(const SymbolicExprTable& table, SymbolicExprId operand, int minStrength) {
  std::string text = table.printC(operand);
  return kindInfo(table.getExpr(operand).kind).strength < minStrength ? "(" + text + ")" : text;
}

std::string printOperandList(const SymbolicExprTable& table, const SymbolicExpr& expr, std::size_t first) {
  std::string text;
  for (std::size_t i = first; i < expr.operands.size(); ++i)
    text += (i == first ? "" : ", ") + table.printC(expr.operands[i]);
  return "(" + text + ")";
}

} // namespace

std::string_view getSpelling(SymbolicExprKind kind) {
  return kindInfo(kind).spelling;
}

SymbolicExprId SymbolicExprTable::intern(const SymbolicExpr& expr) {
  // The new id is the index that the entry gets in `exprs_` and `depths_`, so the three containers
  // must grow together.
  auto [entry, isNew] = ids_.try_emplace(expr, exprs_.size());
  if (isNew) {
    int operandDepth = 0;
    for (SymbolicExprId operand : expr.operands)
      operandDepth = std::max(operandDepth, getDepth(operand));
    // The pointer refers to the map's own key. Map nodes do not move on later insertions, which is
    // what keeps references from `getExpr` valid.
    exprs_.push_back(&entry->first);
    depths_.push_back(operandDepth + 1);
  }
  return entry->second;
}

SymbolicExprId SymbolicExprTable::identifier(std::string_view name) {
  return intern({.kind = SymbolicExprKind::Identifier, .text = std::string(name)});
}

SymbolicExprId SymbolicExprTable::integer(std::int64_t value) {
  return intern({.kind = SymbolicExprKind::Integer, .value = value});
}

// Operand count is not checked against the kind here, while `printC` indexes operands by kind;
// callers must pass a matching number.
SymbolicExprId SymbolicExprTable::apply(SymbolicExprKind kind, std::vector<SymbolicExprId> operands) {
  return intern({.kind = kind, .operands = std::move(operands)});
}

const SymbolicExpr& SymbolicExprTable::getExpr(SymbolicExprId id) const {
  return *exprs_.at(id);
}

// A subtree that occurs twice is visited twice, although it is stored once.
void SymbolicExprTable::accept(SymbolicExprId id, SymbolicExprVisitor& visitor) const {
  const SymbolicExpr& expr = getExpr(id);
  if (!visitor.isBottomUpVistor())
    visitor.visit(expr);
  for (SymbolicExprId operand : expr.operands)
    accept(operand, visitor);
  if (visitor.isBottomUpVistor())
    visitor.visit(expr);
}

std::string SymbolicExprTable::printC(SymbolicExprId id) const {
  const SymbolicExpr& expr = getExpr(id);
  const ExprKindInfo& info = kindInfo(expr.kind);
  if (expr.kind == SymbolicExprKind::Integer)
    return std::to_string(expr.value);
  if (expr.operands.empty())
    return expr.text;
  if (isCallKind(expr.kind))
    return printOperand(*this, expr.operands[0], info.strength) + printOperandList(*this, expr, 1);
  // A kind without a C operator is written like a function call, with its spelling as the name.
  if (info.cOperator.empty())
    return std::string(info.spelling) + printOperandList(*this, expr, 0);

  // A prefix operator brackets another one, so that two minus signs never read as a decrement.
  const std::string op(info.cOperator);
  if (expr.operands.size() == 1)
    return op + printOperand(*this, expr.operands[0], info.strength + 1);

  // Operators group to the left, so an equally strong right operand needs brackets: `a - (b - c)`
  // must keep them. For `&&` and `||` the grouping does not affect the result, so they are
  // dropped.
  const bool isAssociative = expr.kind == SymbolicExprKind::LogicalAnd || expr.kind == SymbolicExprKind::LogicalOr;
  return printOperand(*this, expr.operands[0], info.strength) + (isMemberKind(expr.kind) ? op : " " + op + " ") +
         printOperand(*this, expr.operands[1], isAssociative ? info.strength : info.strength + 1);
}

std::set<std::string> SymbolicExprTable::getVariables(SymbolicExprId id) const {
  const SymbolicExpr& expr = getExpr(id);
  if (expr.kind == SymbolicExprKind::Identifier)
    return {expr.text};

  std::set<std::string> names;
  for (std::size_t i = firstValueOperand(expr); i < expr.operands.size(); ++i) {
    std::set<std::string> more = getVariables(expr.operands[i]);
    // Swapping first means that the smaller set is merged into the larger one.
    if (more.size() > names.size())
      names.swap(more);
    names.merge(more);
  }
  return names;
}

SymbolicExprId SymbolicExprTable::substitute(SymbolicExprId id,
                                             const std::map<std::string, SymbolicExprId>& replacements) {
  // Works on a copy, because the interned node is shared and serves as a map key.
  SymbolicExpr expr = getExpr(id);
  if (expr.kind == SymbolicExprKind::Identifier) {
    auto found = replacements.find(expr.text);
    // Replacements are returned as they are, so swapping works: with `a` mapped to `b` and `b` to
    // `a`, `a - b` becomes `b - a`.
    return found == replacements.end() ? id : found->second;
  }
  for (std::size_t i = firstValueOperand(expr); i < expr.operands.size(); ++i)
    expr.operands[i] = substitute(expr.operands[i], replacements);
  return intern(expr);
}

} // namespace VQ
