// A backtracking search over the few values of each unknown that a condition can tell apart.

#include "symbolic/Satisfiability.h"

#include <unordered_map>

namespace VQ {
namespace {

// Searches for a satisfying assignment by trying sample values. The constructor walks the logical
// connectives down to the comparisons and stores sample points for each unknown. `solve` then
// evaluates the condition under the values chosen so far; if the answer is still open, it takes
// the unknown left in `undecided_`, tries its samples one after another and calls itself.
// `values_` and `steps_` are shared by the levels of that recursion, so an object serves for a
// single search.
class ConditionSolver {
public:
  ConditionSolver(const SymbolicExprTable& table, SymbolicExprId condition) : table_(table), condition_(condition) {
    collectSamples(condition);
  }

  bool solve() {
    // The count covers the whole search, so once it is exceeded the pending levels also return
    // true at once.
    if (++steps_ > kMaxSteps)
      return true;
    // A name left from an earlier assignment would otherwise survive, because `evaluate` keeps the
    // first one it finds.
    undecided_.reset();
    if (std::optional<bool> truth = evaluate(condition_))
      return *truth;

    // Copied, since the recursive calls overwrite `undecided_`. The unknown has no value yet, so
    // the recursion goes no deeper than the number of unknowns.
    const SymbolicExprId unknown = *undecided_;
    for (double sample : samples_.at(unknown)) {
      values_[unknown] = sample;
      if (solve())
        return true;
    }
    // The caller goes on to its next sample, and a value left here would be taken as decided.
    values_.erase(unknown);
    return false;
  }

private:
  static constexpr int kMaxSteps = 20000;
  /// Enumerators stand for distinct numbers, far from any integer that a condition names.
  static constexpr double kFirstEnumeratorValue = 1e15;

  /// `unknown op constant`. A term that is no such comparison is tested against zero as a whole.
  struct Comparison {
    SymbolicExprId unknown;
    SymbolicExprKind op;
    double constant;
  };

  static bool isConnective(SymbolicExprKind kind) {
    return kind == SymbolicExprKind::LogicalAnd || kind == SymbolicExprKind::LogicalOr ||
           kind == SymbolicExprKind::LogicalNot;
  }

  // Gives the operator for swapped sides: `3 < x` is handled as `x > 3`. Equality and inequality
  // stay as they are.
  static SymbolicExprKind mirrored(SymbolicExprKind op) {
    switch (op) {
    case SymbolicExprKind::Less: return SymbolicExprKind::Greater;
    case SymbolicExprKind::LessEqual: return SymbolicExprKind::GreaterEqual;
    case SymbolicExprKind::Greater: return SymbolicExprKind::Less;
    case SymbolicExprKind::GreaterEqual: return SymbolicExprKind::LessEqual;
    default: return op;
    }
  }

  static bool compare(double left, SymbolicExprKind op, double right) {
    switch (op) {
    case SymbolicExprKind::Equal: return left == right;
    case SymbolicExprKind::Less: return left < right;
    case SymbolicExprKind::LessEqual: return left <= right;
    case SymbolicExprKind::Greater: return left > right;
    case SymbolicExprKind::GreaterEqual: return left >= right;
    default: return left != right;
    }
  }

  std::optional<double> constantOf(SymbolicExprId id, SymbolicExprKind op) const {
    const SymbolicExpr& expr = table_.getExpr(id);
    if (expr.kind == SymbolicExprKind::Integer)
      return static_cast<double>(expr.value);
    const bool testsEquality = op == SymbolicExprKind::Equal || op == SymbolicExprKind::NotEqual;
    // The number derives from the interned id, so equal enumerators get equal numbers. Ordering
    // two such numbers would mean nothing, hence the restriction to equality tests.
    if (expr.kind == SymbolicExprKind::Member && testsEquality)
      return kFirstEnumeratorValue + static_cast<double>(id);
    return std::nullopt;
  }

  Comparison asComparison(SymbolicExprId id) const {
    const SymbolicExpr& expr = table_.getExpr(id);
    if (expr.kind >= SymbolicExprKind::Equal && expr.kind <= SymbolicExprKind::GreaterEqual) {
      if (std::optional<double> right = constantOf(expr.operands[1], expr.kind))
        return {expr.operands[0], expr.kind, *right};
      if (std::optional<double> left = constantOf(expr.operands[0], expr.kind))
        return {expr.operands[1], mirrored(expr.kind), *left};
    }
    // `x == y` has no constant side, so the whole comparison becomes one unknown, unrelated to `x`
    // and `y` elsewhere.
    return {id, SymbolicExprKind::NotEqual, 0};
  }

  void collectSamples(SymbolicExprId id) {
    const SymbolicExpr& expr = table_.getExpr(id);
    if (isConnective(expr.kind)) {
      for (SymbolicExprId operand : expr.operands)
        collectSamples(operand);
      return;
    }
    const Comparison test = asComparison(id);
    // A comparison changes its truth only at its constant, so that point and one on either side
    // suffice. For `x > 3 && x < 5` the set is 2.5, 3, 3.5, 4.5, 5, 5.5, and 3.5 satisfies both.
    samples_[test.unknown].insert({test.constant - 0.5, test.constant, test.constant + 0.5});
  }

  /// Nothing when the answer depends on an unknown without a value; `undecided_` then names one.
  std::optional<bool> evaluate(SymbolicExprId id) {
    const SymbolicExpr& expr = table_.getExpr(id);
    if (expr.kind == SymbolicExprKind::LogicalNot) {
      std::optional<bool> operand = evaluate(expr.operands[0]);
      return operand ? std::optional(!*operand) : std::nullopt;
    }
    if (isConnective(expr.kind)) {
      const bool decisive = expr.kind == SymbolicExprKind::LogicalOr;
      const std::optional<SymbolicExprId> undecidedBefore = undecided_;
      const std::optional<bool> left = evaluate(expr.operands[0]);
      // The right side is evaluated even when the left is open, because it may decide alone: with
      // `y` at -0.5, `x > 0 && y > 0` is false whatever `x` is.
      const std::optional<bool> right = left == decisive ? left : evaluate(expr.operands[1]);
      if (right != decisive)
        return left ? right : std::nullopt;
      // Unknowns noted inside a decided part cannot change the answer, so the search must not
      // branch on them.
      undecided_ = undecidedBefore;
      return decisive;
    }

    const Comparison test = asComparison(id);
    // A literal can stand in the unknown's place, as in `2 < 3` or a bare `1`, which is tested as
    // `1 != 0`.
    if (const SymbolicExpr& unknown = table_.getExpr(test.unknown); unknown.kind == SymbolicExprKind::Integer)
      return compare(static_cast<double>(unknown.value), test.op, test.constant);
    if (auto value = values_.find(test.unknown); value != values_.end())
      return compare(value->second, test.op, test.constant);
    undecided_ = undecided_.value_or(test.unknown);
    return std::nullopt;
  }

  const SymbolicExprTable& table_;
  SymbolicExprId condition_;
  std::unordered_map<SymbolicExprId, std::set<double>> samples_;
  std::unordered_map<SymbolicExprId, double> values_;
  std::optional<SymbolicExprId> undecided_;
  int steps_ = 0;
};

} // namespace

bool isSatisfiable(const SymbolicExprTable& table, SymbolicExprId condition) {
  return ConditionSolver(table, condition).solve();
}

} // namespace VQ
