// Combines and simplifies variant conditions, and derives those of blocks.

#include "symbolic/VCService.h"

#include "engine/blocks/SubsystemBlock.h"
#include "support/BuildEnvironment.h"
#include "support/Diagnostics.h"
#include "support/Strings.h"
#include "symbolic/BlockVariants.h"
#include "symbolic/Satisfiability.h"

#include <boost/algorithm/string/trim.hpp>

namespace VQ {
namespace {

/// Looking for redundant terms takes a search per term, so very long chains are left as they are.
constexpr std::size_t kMostTermsToPrune = 24;

void collectTerms(const SymbolicExprTable& table, SymbolicExprId id, SymbolicExprKind connective,
                  std::vector<SymbolicExprId>& terms) {
  const SymbolicExpr& expr = table.getExpr(id);
  if (expr.kind != connective)
    return terms.push_back(id);
  for (SymbolicExprId operand : expr.operands)
    collectTerms(table, operand, connective, terms);
}

const VQBlock* blockOfSubject(VariantSubject subject) {
  const auto* port = std::get_if<const vqPort*>(&subject);
  return port ? (*port)->getBlock() : std::get<const VQBlock*>(subject);
}

} // namespace

VCService::VCService()
    : true_(table_.integer(1)), false_(table_.integer(0)), default_(table_.identifier("(default)")) {}

VCService& VCService::getInstance() {
  return vq::buildService<VCService>();
}

VCSymbolicExprId VCService::parse(std::string_view text, ExprSyntax syntax) {
  if (vqsvIsWhitespaceString(text))
    return true_;
  const std::optional<SymbolicExprId> id = table_.parse(text, syntax);
  if (!id)
    vq::throwError(Vequor::Variants::InvalidVariantCondition(text));
  return *id;
}

VCSymbolicExprId VCService::parseC(std::string_view text) {
  return parse(text, ExprSyntax::C);
}

VCSymbolicExprId VCService::parseM(std::string_view text) {
  return VariantKeywords::isDefaultVariantKeyword(text) ? default_ : parse(text, ExprSyntax::Numeric);
}

std::string VCService::printCExpr(VCSymbolicExprId condition) const {
  return condition == true_ ? std::string() : table_.printC(condition);
}

VCSymbolicExprId VCService::join(SymbolicExprKind connective, VCSymbolicExprId a, VCSymbolicExprId b) {
  const VCSymbolicExprId neutral = connective == SymbolicExprKind::LogicalAnd ? true_ : false_;
  const VCSymbolicExprId decisive = NOT(neutral);
  if (a == neutral || b == decisive || a == b)
    return b;
  if (b == neutral || a == decisive)
    return a;
  return table_.apply(connective, {a, b});
}

VCSymbolicExprId VCService::AND(VCSymbolicExprId a, VCSymbolicExprId b, bool simplifyResult) {
  if (!simplifyResult)
    return join(SymbolicExprKind::LogicalAnd, a, b);
  if (a != true_ && b != true_ && (implies(a, b) || implies(b, a)))
    return simplify(implies(a, b) ? a : b);
  return simplify(join(SymbolicExprKind::LogicalAnd, a, b));
}

VCSymbolicExprId VCService::OR(VCSymbolicExprId a, VCSymbolicExprId b, bool simplifyResult) {
  const VCSymbolicExprId either = join(SymbolicExprKind::LogicalOr, a, b);
  return simplifyResult ? simplify(either) : either;
}

VCSymbolicExprId VCService::NOT(VCSymbolicExprId condition) {
  if (condition == true_ || condition == false_)
    return condition == true_ ? false_ : true_;
  const SymbolicExpr& expr = table_.getExpr(condition);
  return expr.kind == SymbolicExprKind::LogicalNot ? expr.operands[0]
                                                   : table_.apply(SymbolicExprKind::LogicalNot, {condition});
}

bool VCService::implies(VCSymbolicExprId a, VCSymbolicExprId b) {
  return !isSatisfiable(table_, join(SymbolicExprKind::LogicalAnd, a, NOT(b)));
}

bool VCService::isConditionATighterThanConditionB(VCSymbolicExprId a, VCSymbolicExprId b) {
  return implies(a, b) && !implies(b, a);
}

VCSymbolicExprId VCService::simplify(VCSymbolicExprId condition) {
  if (const auto known = simplified_.find(condition); known != simplified_.end())
    return known->second;

  VCSymbolicExprId result = true_;
  if (!isSatisfiable(table_, condition))
    result = false_;
  else if (isSatisfiable(table_, NOT(condition)))
    result = dropRedundantTerms(condition);
  return simplified_[condition] = result;
}

VCSymbolicExprId VCService::dropRedundantTerms(VCSymbolicExprId condition) {
  const SymbolicExprKind connective = table_.getExpr(condition).kind;
  const bool isAnd = connective == SymbolicExprKind::LogicalAnd;
  if (!isAnd && connective != SymbolicExprKind::LogicalOr)
    return condition;

  std::vector<SymbolicExprId> terms;
  collectTerms(table_, condition, connective, terms);
  if (terms.size() > kMostTermsToPrune)
    return condition;
  for (SymbolicExprId& term : terms)
    term = simplify(term);

  const VCSymbolicExprId neutral = isAnd ? true_ : false_;
  const auto joinTerms = [&] {
    VCSymbolicExprId all = neutral;
    for (SymbolicExprId term : terms)
      all = join(connective, all, term);
    return all;
  };
  // From the back, so that the first of two equivalent terms stays.
  for (auto term = terms.rbegin(); term != terms.rend(); ++term) {
    const VCSymbolicExprId candidate = std::exchange(*term, neutral);
    if (!(isAnd ? implies(joinTerms(), candidate) : implies(candidate, joinTerms())))
      *term = candidate;
  }
  return joinTerms();
}

VCSymbolicExprId VCService::getRelativeCondIdx(VariantSubject subject, VariantConditionType) {
  return getConditionWithinSystem(blockOfSubject(subject), VariantActivation::Any);
}

VCSymbolicExprId VCService::getNetCondIdx(VariantSubject subject, VariantConditionType) {
  return getNetCondition(blockOfSubject(subject), VariantActivation::Any);
}

std::string VCService::getCExprRelativeCondString(VariantSubject subject, VariantConditionType) {
  return printCExpr(getConditionWithinSystem(blockOfSubject(subject), VariantActivation::CodeCompile));
}

bool VCService::getNetSVCE(const VQBlock* block) const {
  return getNetPVCE(block);
}

bool VariantKeywords::isDefaultVariantKeyword(std::string_view control) {
  return boost::trim_copy(std::string(control)) == "(default)";
}

} // namespace VQ
