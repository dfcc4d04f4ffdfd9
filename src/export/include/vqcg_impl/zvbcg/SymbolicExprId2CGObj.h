// Turns variant conditions of the symbolic-expression table into IR expressions, and variant objects into calls of
// the functions that compute their conditions.
#pragma once

#include "ir/Facade.h"
#include "symbolic/SymbolicExpr.h"

#include <cstdint>
#include <string>
#include <unordered_map>

class VariantCodegenMgr;

namespace ZVBCG {

/// Names of variant objects known to the caller, when there is no variant code-generation manager. Only the
/// presence of a name counts here; the values are the caller's.
using VequorVariantInfo = std::unordered_map<std::string, std::uint64_t>;

/// Converts identifiers, integer literals, `==`, `!=`, `&&`, `||`, `!` and, for AUTOSAR, the call of a condition
/// function without arguments. Every other operator is an internal error.
class SymbolicExprId2CGObj {
public:
  SymbolicExprId2CGObj(CG::Ctx* ctx, const VQ::SymbolicExprTable& table, VariantCodegenMgr* variantMgr,
                       CG::NodeFactory* nodeFactory, bool autosarTarget, bool variantObjectsAsVars);

  void initializeVequorVariantInfo(const VequorVariantInfo* variantInfo) { variantInfo_ = variantInfo; }

  /// The expression, tagged with the id that it was made from.
  CG::Node* operator()(VQ::SymbolicExprId expressionId);

private:
  CG::Ctx* ctx_;
  const VQ::SymbolicExprTable& table_;
  VariantCodegenMgr* variantMgr_;
  CG::NodeFactory* nodeFactory_;
  bool autosarTarget_;
  bool variantObjectsAsVars_;
  const VequorVariantInfo* variantInfo_ = nullptr;
};

} // namespace ZVBCG

/// Makes the calls of the Boolean functions that stand for variant objects; each scope gets one function per object.
class VequorVariantFcnCallBuilder {
public:
  VequorVariantFcnCallBuilder(CG::Ctx* ctx, const VQ::SymbolicExprTable& table, VariantCodegenMgr* variantMgr)
      : ctx_(ctx), table_(table), variantMgr_(variantMgr) {}

  void setVariantInfo(const ZVBCG::VequorVariantInfo* variantInfo) { variantInfo_ = variantInfo; }

  CG::Expr* createCall(const std::string& name, CG::NodeFactory* nodeFactory);
  void validateVequorVariantObj(const std::string& name) const;
  VQ::SymbolicExprId getSymbolicExprId(const std::string& name) const;
  CG::Fcn* getOrCreateConditionFcn(const std::string& name, CG::NodeFactory* nodeFactory);
  void finalizeConditionFcn(CG::Fcn* fcn) const;

private:
  CG::Ctx* ctx_;
  const VQ::SymbolicExprTable& table_;
  VariantCodegenMgr* variantMgr_;
  const ZVBCG::VequorVariantInfo* variantInfo_ = nullptr;
};
