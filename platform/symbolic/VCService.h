// The variant condition service: parses, combines, simplifies and prints the conditions under which code exists.
#pragma once

#include "symbolic/SymbolicExpr.h"

#include <variant>

class VQBlock;
class vqPort;

namespace VQ {

using VCSymbolicExprId = SymbolicExprId;

/// Which of an element's conditions is asked for.
enum class VariantConditionType {
  /// Those that the preprocessor or the start-up code of the generated program decides.
  CodeGeneration = 1
};

using VariantSubject = std::variant<const VQBlock*, const vqPort*>;

/// One per build.
class VCService {
public:
  VCService();
  static VCService& getInstance();

  SymbolicExprTable& getSymbolicExprTable() { return table_; }

  VCSymbolicExprId getIdTRUE() const { return true_; }
  VCSymbolicExprId getIdFALSE() const { return false_; }
  /// Marks the choice that applies when no other does.
  VCSymbolicExprId getIdDEFAULT() const { return default_; }

  /// Blank text is TRUE. Text that is no expression throws a diagnostic.
  VCSymbolicExprId parseC(std::string_view text);
  /// As `parseC`, for the numeric environment's syntax; the default keyword gives DEFAULT.
  VCSymbolicExprId parseM(std::string_view text);
  /// TRUE prints as the empty text: there is nothing to guard.
  std::string printCExpr(VCSymbolicExprId condition) const;

  VCSymbolicExprId AND(VCSymbolicExprId a, VCSymbolicExprId b, bool simplifyResult = true);
  VCSymbolicExprId OR(VCSymbolicExprId a, VCSymbolicExprId b, bool simplifyResult = true);
  VCSymbolicExprId NOT(VCSymbolicExprId condition);

  /// Gives TRUE or FALSE where the outcome is fixed, and drops the terms that others make redundant.
  VCSymbolicExprId simplify(VCSymbolicExprId condition);
  VCSymbolicExprId simplifyFromCCondition(std::string_view text) { return simplify(parseC(text)); }
  std::string simplifyCExprFromCCondition(std::string_view text) { return printCExpr(simplify(parseC(text))); }
  std::string simplifyCExprFromMCondition(std::string_view text) { return printCExpr(simplify(parseM(text))); }

  /// Whether `b` holds whenever `a` does, and at other times too.
  bool isConditionATighterThanConditionB(VCSymbolicExprId a, VCSymbolicExprId b);

  /// The condition of a block or port within its system.
  VCSymbolicExprId getRelativeCondIdx(VariantSubject subject,
                                      VariantConditionType type = VariantConditionType::CodeGeneration);
  /// The relative condition together with those of all enclosing subsystems.
  VCSymbolicExprId getNetCondIdx(VariantSubject subject,
                                 VariantConditionType type = VariantConditionType::CodeGeneration);
  /// What the preprocessor decides of the relative condition.
  std::string getCExprRelativeCondString(VariantSubject subject,
                                         VariantConditionType type = VariantConditionType::CodeGeneration);
  /// Whether the block is active under the values that the variant controls had at compile time.
  bool getNetSVCE(const VQBlock* block) const;

private:
  VCSymbolicExprId parse(std::string_view text, ExprSyntax syntax);
  VCSymbolicExprId join(SymbolicExprKind connective, VCSymbolicExprId a, VCSymbolicExprId b);
  VCSymbolicExprId dropRedundantTerms(VCSymbolicExprId condition);
  bool implies(VCSymbolicExprId a, VCSymbolicExprId b);

  SymbolicExprTable table_;
  VCSymbolicExprId true_;
  VCSymbolicExprId false_;
  VCSymbolicExprId default_;
  std::map<VCSymbolicExprId, VCSymbolicExprId> simplified_;
};

namespace VariantKeywords {

/// Whether a variant control is "(default)", the choice that applies when no other does.
bool isDefaultVariantKeyword(std::string_view control);

} // namespace VariantKeywords
} // namespace VQ
