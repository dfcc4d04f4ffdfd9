// Symbolic dimensions as polynomials over the model's dimension symbols.

#include "symbolic/SymbolicDims.h"

#include "support/Assert.h"
#include "symbolic/SymbolicExpr.h"

#include <fmt/format.h>

#include <algorithm>

namespace VQTypeSys {
namespace {

using Polynomial = SymbolicDimsTable::Polynomial;

// Sizes come from the model file, so arithmetic wraps instead of overflowing.
std::int64_t wrappingSum(std::int64_t a, std::int64_t b) {
  // Unsigned arithmetic is defined modulo 2^64, whereas signed overflow would be undefined
  // behaviour.
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}

std::int64_t wrappingProduct(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b));
}

// Keeps the rule that no stored coefficient is zero. `N - N` thus becomes the empty polynomial,
// the same as the number 0, and gets the same id.
void addTerm(Polynomial& sum, const Polynomial::key_type& symbols, std::int64_t coefficient) {
  std::int64_t& total = sum[symbols];
  total = wrappingSum(total, coefficient);
  if (total == 0)
    sum.erase(symbols);
}

Polynomial constantPolynomial(std::int64_t value) {
  Polynomial result;
  // Going through `addTerm` turns 0 into the empty polynomial rather than a term with coefficient
  // 0.
  addTerm(result, {}, value);
  return result;
}

// `sum` is taken by value and serves as the accumulator. A factor of -1 subtracts: `2*N + 1` minus
// `N + 1` leaves `N`, the constants having cancelled.
Polynomial addScaled(Polynomial sum, const Polynomial& addend, std::int64_t factor) {
  for (const auto& [symbols, coefficient] : addend)
    addTerm(sum, symbols, wrappingProduct(coefficient, factor));
  return sum;
}

Polynomial multiplyPolynomials(const Polynomial& a, const Polynomial& b) {
  Polynomial product;
  for (const auto& [symbolsOfA, coefficientOfA] : a) {
    for (const auto& [symbolsOfB, coefficientOfB] : b) {
      Polynomial::key_type symbols = symbolsOfA;
      // A multiset keeps repeated symbols, so `N * N` has the key {N, N}. In `(N + 1) * (N - 1)`
      // the two middle terms share the key {N} and cancel, which leaves `N*N - 1`.
      symbols.insert(symbolsOfB.begin(), symbolsOfB.end());
      addTerm(product, symbols, wrappingProduct(coefficientOfA, coefficientOfB));
    }
  }
  return product;
}

// Converts the operands first, then combines them by the node's kind. One operand that is no
// polynomial, such as a division or a call, makes the whole result empty.
std::optional<Polynomial> toPolynomial(const VQ::SymbolicExprTable& table, VQ::SymbolicExprId id) {
  const VQ::SymbolicExpr& expr = table.getExpr(id);
  std::vector<Polynomial> operands;
  for (VQ::SymbolicExprId operandId : expr.operands) {
    std::optional<Polynomial> operand = toPolynomial(table, operandId);
    if (!operand)
      return std::nullopt;
    operands.push_back(std::move(*operand));
  }

  switch (expr.kind) {
  case VQ::SymbolicExprKind::Identifier: return Polynomial{{{expr.text}, 1}};
  case VQ::SymbolicExprKind::Integer: return constantPolynomial(expr.value);
  case VQ::SymbolicExprKind::Add: return addScaled(operands[0], operands[1], 1);
  case VQ::SymbolicExprKind::Subtract: return addScaled(operands[0], operands[1], -1);
  case VQ::SymbolicExprKind::Negate: return addScaled({}, operands[0], -1);
  case VQ::SymbolicExprKind::Multiply: return multiplyPolynomials(operands[0], operands[1]);
  default: return std::nullopt;
  }
}

void appendTerm(std::string& text, const Polynomial::key_type& symbols, std::int64_t coefficient) {
  const bool isNegative = coefficient < 0;
  // The sign of a later term doubles as the separator, giving `N - M`; a leading negative term has
  // the sign attached, as in `-N`.
  if (!text.empty())
    text += isNegative ? " - " : " + ";
  else if (isNegative)
    text += "-";

  const std::int64_t magnitude = isNegative ? wrappingProduct(coefficient, -1) : coefficient;
  std::vector<std::string> factors(symbols.begin(), symbols.end());
  // A factor of 1 is left out unless there are no symbols, where it is the entire term: {N} with 1
  // prints `N`, {N, N} with 3 prints `3*N*N`.
  if (magnitude != 1 || factors.empty())
    factors.insert(factors.begin(), std::to_string(magnitude));
  text += fmt::format("{}", fmt::join(factors, "*"));
}

std::string printPolynomial(const Polynomial& polynomial) {
  std::string text;
  // The empty key sorts first in the map, so the constant is held back and printed last: `2*M +
  // 1`, not `1 + 2*M`.
  for (const auto& [symbols, coefficient] : polynomial)
    if (!symbols.empty())
      appendTerm(text, symbols, coefficient);
  if (auto constant = polynomial.find({}); constant != polynomial.end())
    appendTerm(text, {}, constant->second);
  return text.empty() ? "0" : text;
}

} // namespace

int SymbolicDims::getNumDimensions() const {
  return static_cast<int>(table_->getEntry(id_).size());
}

SymbolicDims SymbolicDims::getDimension(int index) const {
  // The braces copy the polynomial before `intern` can grow the table and move its entries. An
  // index out of range throws from `at`.
  return {table_, table_->intern({table_->getEntry(id_).at(static_cast<std::size_t>(index))})};
}

SymbolicDims SymbolicDims::getSize() const {
  return {table_, table_->intern({table_->getSize(id_)})};
}

bool SymbolicDims::hasSymbols() const {
  return !table_->getSymbolicDimsSymbols(id_).empty();
}

std::int64_t SymbolicDims::getNumericSize() const {
  // Computed anew at each call, so a later `defineSymbol` for the same name changes the result.
  return table_->evaluate(table_->getSize(id_));
}

std::string SymbolicDims::toString() const {
  std::vector<std::string> texts;
  for (const Polynomial& dimension : table_->getEntry(id_))
    texts.push_back(printPolynomial(dimension));
  return texts.size() == 1 ? texts.front() : fmt::format("[{}]", fmt::join(texts, ", "));
}

SymbolicDims operator+(const SymbolicDims& a, const SymbolicDims& b) {
  // The result is interned in the left operand's table, even if the right one belongs to another.
  // `[N, 2] + [3]` gives `2*N + 3`.
  return {a.table_, a.table_->intern({addScaled(a.table_->getSize(a.id_), b.table_->getSize(b.id_), 1)})};
}

SymbolicDims operator-(const SymbolicDims& a, const SymbolicDims& b) {
  return {a.table_, a.table_->intern({addScaled(a.table_->getSize(a.id_), b.table_->getSize(b.id_), -1)})};
}

SymbolicDims SymbolicDimsVQSizeValue(SymbolicDimsTable* table, std::int64_t size) {
  return {table, table->registerSymbolicDims(size)};
}

int SymbolicDimsTable::registerSymbolicDims(std::int64_t size) {
  return intern({constantPolynomial(size)});
}

std::optional<int> SymbolicDimsTable::registerSymbolicDims(const std::vector<std::string>& dimensions) {
  const auto isDefined = [&](const std::string& symbol) { return symbolValues_.contains(symbol); };
  VQ::SymbolicExprTable exprs;
  std::vector<Polynomial> entry;
  for (const std::string& text : dimensions) {
    const std::optional<VQ::SymbolicExprId> expr = exprs.parse(text, VQ::ExprSyntax::C);
    std::optional<Polynomial> dimension = expr ? toPolynomial(exprs, *expr) : std::nullopt;
    // The check reads the parsed expression, not the polynomial, so an undefined `K` is refused
    // even in `0*K`. `evaluate` relies on registered symbols having a value.
    if (!dimension || !std::ranges::all_of(exprs.getVariables(*expr), isDefined))
      return std::nullopt;
    entry.push_back(std::move(*dimension));
  }
  return entry.empty() ? std::nullopt : std::optional(intern(entry));
}

std::set<std::string> SymbolicDimsTable::getSymbolicDimsSymbols(int id) const {
  std::set<std::string> names;
  for (const Polynomial& dimension : getEntry(id))
    for (const auto& [symbols, coefficient] : dimension)
      names.insert(symbols.begin(), symbols.end());
  return names;
}

void SymbolicDimsTable::addEqualRelation(int leftId, int rightId, const VQBlock* block) {
  std::vector<SymbolicDimsConstraint>& constraints = constraints_[block];
  const auto isSame = [&](const SymbolicDimsConstraint& c) { return c.leftId == leftId && c.rightId == rightId; };
  // Equal ids already mean equal values, so such a pair needs no constraint. Repeats are dropped,
  // but (a, b) and (b, a) count as different.
  if (leftId != rightId && std::ranges::none_of(constraints, isSame))
    constraints.push_back({leftId, rightId});
}

// The span views the stored vector, so adding a relation for the same block can invalidate it.
std::span<const SymbolicDimsConstraint> SymbolicDimsTable::getSymbolicDimsConstraints(const VQBlock* block) const {
  auto found = constraints_.find(block);
  return found == constraints_.end() ? std::span<const SymbolicDimsConstraint>() : found->second;
}

// Order still matters among the remaining extents. With N = 4, `[N, 1, 3]` matches {4, 3} and {1,
// 4, 3} but not {3, 4}.
bool SymbolicDimsTable::compareSymbDimsAndNumericDims(int id, std::span<const int> dims) const {
  std::vector<std::int64_t> actual;
  for (const Polynomial& dimension : getEntry(id))
    actual.push_back(evaluate(dimension));
  std::vector<std::int64_t> wanted(dims.begin(), dims.end());
  std::erase(actual, 1);
  std::erase(wanted, 1);
  return actual == wanted;
}

// Walks the entry alongside `dims`, keeping symbolic dimensions where the extents agree. With N =
// 1 and M = 4, `[N, M]` becomes `[N, M, 1]` for {1, 4, 1} and `[M]` for {4}.
int SymbolicDimsTable::amendSymbolicDims(int id, std::span<const int> dims) {
  VQ_ASSERT(compareSymbDimsAndNumericDims(id, dims));
  const std::vector<Polynomial>& entry = getEntry(id);
  auto next = entry.begin();
  std::vector<Polynomial> amended;
  for (int extent : dims) {
    // Needs no end check: by the assertion, an extent other than 1 still has its counterpart ahead
    // in the entry.
    while (extent != 1 && evaluate(*next) == 1)
      ++next;
    const bool matches = next != entry.end() && evaluate(*next) == extent;
    amended.push_back(matches ? *next++ : constantPolynomial(1));
  }
  // Interning comes last because it can invalidate the `entry` reference held above.
  return intern(amended);
}

int SymbolicDimsTable::intern(const std::vector<Polynomial>& dimensions) {
  // An id is the entry's index plus one, since 0 means that there are no symbolic dimensions.
  auto [entry, isNew] = ids_.try_emplace(dimensions, static_cast<int>(entries_.size()) + 1);
  if (isNew)
    entries_.push_back(dimensions);
  return entry->second;
}

// The reference holds until `intern` next adds an entry, as the vector may then reallocate.
const std::vector<Polynomial>& SymbolicDimsTable::getEntry(int id) const {
  VQ_ASSERT(vqcomp::isSymbolicDimsId(id) && static_cast<std::size_t>(id) <= entries_.size());
  return entries_[static_cast<std::size_t>(id) - 1];
}

Polynomial SymbolicDimsTable::getSize(int id) const {
  Polynomial size = constantPolynomial(1);
  for (const Polynomial& dimension : getEntry(id))
    size = multiplyPolynomials(size, dimension);
  return size;
}

std::int64_t SymbolicDimsTable::evaluate(const Polynomial& polynomial) const {
  std::int64_t sum = 0;
  for (const auto& [symbols, coefficient] : polynomial) {
    std::int64_t term = coefficient;
    // The constant term has no symbols and contributes its coefficient alone. With M = 3 and N =
    // 4, `2*M*N + 1` gives 24 + 1 = 25. A symbol without a value throws from `at`.
    for (const std::string& symbol : symbols)
      term = wrappingProduct(term, symbolValues_.at(symbol));
    sum = wrappingSum(sum, term);
  }
  return sum;
}

} // namespace VQTypeSys
