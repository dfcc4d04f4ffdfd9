// Converts a variant condition bottom-up: each node pops its operands' IR expressions and pushes its own.
#include "vqcg_impl/zvbcg/SymbolicExprId2CGObj.h"

#include "ir/Tags.h"
#include "ir/Value.h"
#include "support/Assert.h"
#include "symbolic/VariantCodegenMgr.h"

#include <fmt/format.h>

#include <cstdint>
#include <deque>
#include <utility>

namespace ZVBCG {
namespace {

using VQ::SymbolicExpr;
using VQ::SymbolicExprKind;

// Works as a stack machine and relies on operands being visited before their operator. For A == 2
// && B, the walk pushes A and 2, Equal replaces them with one node, B is pushed, and LogicalAnd
// leaves a single node. For AUTOSAR, an identifier waits in fPbCons until its call is visited.
class VQSymbolicExprId2CGObj final : public VQ::SymbolicExprVisitor {
public:
  VQSymbolicExprId2CGObj(CG::Ctx* ctx, const VQ::SymbolicExprTable& table, VariantCodegenMgr* variantMgr,
                         CG::NodeFactory* nodeFactory, bool autosarTarget, bool variantObjectsAsVars,
                         const VequorVariantInfo* variantInfo)
      : fCtx(ctx), fTable(table), fVCMgr(variantMgr), fNodeFactory(nodeFactory), fAUTOSARTarget(autosarTarget),
        fVariantObjectsAsVars(variantObjectsAsVars), fSimVarInfo(variantInfo) {}

  void visit(const SymbolicExpr& expr) override {
    switch (expr.kind) {
    case SymbolicExprKind::Identifier: visitIdentifier(expr.text); return;
    case SymbolicExprKind::Integer: push(integerLiteral(expr.value)); return;
    case SymbolicExprKind::Equal: return binary(&CG::NodeFactory::equalExpr);
    case SymbolicExprKind::NotEqual: return binary(&CG::NodeFactory::notEqualExpr);
    case SymbolicExprKind::LogicalAnd: return binary(&CG::NodeFactory::logicalAndExpr);
    case SymbolicExprKind::LogicalOr: return binary(&CG::NodeFactory::logicalOrExpr);
    case SymbolicExprKind::LogicalNot: push(fNodeFactory->logicalNotExpr(pop())); return;
    case SymbolicExprKind::Call0: visitConditionCall(); return;
    default: reportUnhandledExpr(expr.kind);
    }
  }

  /// At most one node: the whole expression, or none for an empty walk.
  CG::Node* result() const {
    // Two or more nodes left would mean that an operator did not consume its operands.
    VQ_ASSERT_MSG(fOperands.size() < 2U, "fOperands.size() < 2U");
    return fOperands.empty() ? nullptr : fOperands.back();
  }

private:
  // Does not return, so an unsupported operator cannot leave the operand stack in a half-converted
  // state.
  [[noreturn]] static void reportUnhandledExpr(SymbolicExprKind kind) {
    VQ_UNREACHABLE(fmt::format("In {}: The operator '{}' cannot be converted to a cg::node.", "reportUnhandledExpr",
                               VQ::getSpelling(kind)));
  }

  void push(CG::Node* node) { fOperands.push_back(node); }

  CG::Expr* pop() {
    // Covers both an operator with too few operands and an operand that is not an expression,
    // before the cast relies on it.
    VQ_ASSERT_MSG(!fOperands.empty() && CG::Expr::isa(fOperands.back()), "Cast failed");
    CG::Expr* operand = CG::Expr::cast(fOperands.back());
    fOperands.pop_back();
    return operand;
  }

  void binary(CG::Expr* (CG::NodeFactory::*make)(CG::Expr*, CG::Expr*)) {
    // The right operand was pushed last, so it comes off first; swapping these two lines would
    // reverse the operands of every comparison.
    CG::Expr* right = pop();
    CG::Expr* left = pop();
    push((fNodeFactory->*make)(left, right));
  }

  void pushPbCons(const std::string& name) {
    // At most one name may be pending, so each AUTOSAR identifier must be consumed by its call
    // before the next identifier is visited.
    VQ_ASSERT_MSG(fPbCons.size() == 0, "fPbCons.size() == 0");
    fPbCons.push_back(name);
  }

  std::string popPbCons() {
    VQ_ASSERT_MSG(fPbCons.size() == 1, "fPbCons.size() == 1");
    std::string name = fPbCons.back();
    fPbCons.pop_back();
    return name;
  }

  /// A literal is a 32-bit integer where it fits one; a larger one keeps its value in a 64-bit integer, so that the
  /// guard tests the number that the condition names.
  CG::Expr* integerLiteral(std::int64_t value) const {
    // 2147483647 still becomes a 32-bit literal; 2147483648 takes the 64-bit path.
    if (std::in_range<std::int32_t>(value))
      return fNodeFactory->sint32Expr(static_cast<std::int32_t>(value));
    CG::ScalarType* sint64 = CG::TypeFactory(fCtx).integerType(64, /*isSigned=*/true);
    // The scalar value is given a pointer to its data, so the number is made in the context rather
    // than pointed to on this call's stack.
    const auto* data = fCtx->make<std::int64_t>(value);
    return fNodeFactory->constExpr(fNodeFactory->constants().createConst(fCtx->make<CG::ScalarValue>(sint64, data)));
  }

  /// A fresh variable in the context's own scope, read.
  CG::Expr* newVariable(CG::Type* type, const std::string& name) const {
    return fNodeFactory->derefExpr(fNodeFactory->varExpr(cg_var_create(fCtx->globalScope(), type, name)));
  }

  void visitIdentifier(const std::string& name) {
    // Without a manager, a name found in the variant information becomes a call and any other name
    // a new variable of type double.
    if (!fVCMgr) {
      if (fSimVarInfo && fSimVarInfo->contains(name)) {
        VequorVariantFcnCallBuilder builder(fCtx, fTable, nullptr);
        builder.setVariantInfo(fSimVarInfo);
        push(builder.createCall(name, fNodeFactory));
      } else {
        push(newVariable(CG::TypeFactory(fCtx).doubleType(), name));
      }
      return;
    }

    const bool isVariantObject = fVCMgr->IsVequorVariantObject(name);
    // The target is tested first: for AUTOSAR, nothing is pushed as an operand yet, whether or not
    // the name is a variant object.
    if (fAUTOSARTarget) {
      // The name is the callee of the condition call that follows.
      pushPbCons(name);
    } else if (!isVariantObject) {
      const std::string aliased = fVCMgr->getParamFromAlias(name);
      // An empty alias result means that the name is no alias, so it is looked up as it stands.
      CG::Var* control = fVCMgr->getCGVarForStartupVCSymbol(aliased.empty() ? name : aliased);
      push(fNodeFactory->derefExpr(fNodeFactory->varExpr(control)));
    } else if (!fVariantObjectsAsVars) {
      // Only names turned into calls are recorded in the manager's set; the variable branch below
      // adds none.
      fVCMgr->getVariantObjectNamesUsedInIR().insert(name);
      push(VequorVariantFcnCallBuilder(fCtx, fTable, fVCMgr).createCall(name, fNodeFactory));
    } else {
      push(newVariable(CG::TypeFactory(fCtx).boolType(), name));
    }
  }

  /// An AUTOSAR condition function: pure, Boolean, without arguments and defined outside the generated code.
  void visitConditionCall() {
    VQ_ASSERT_MSG(fAUTOSARTarget, "fAUTOSARTarget");
    // Taking the name here empties the pending slot for the next identifier.
    CG::FcnBuilder builder(fCtx->globalScope(), popPbCons(), CG::FcnKind::External);
    builder.createOutput(CG::TypeFactory(fCtx).boolType(), "");
    CG::Fcn* fcn = builder.create();
    fcn->flags().isPure = true;
    push(fNodeFactory->callExpr(fcn));
  }

  std::deque<CG::Node*> fOperands;
  std::deque<std::string> fPbCons;
  CG::Ctx* fCtx;
  // Held by reference, so the table must outlive the visitor.
  const VQ::SymbolicExprTable& fTable;
  VariantCodegenMgr* fVCMgr;
  CG::NodeFactory* fNodeFactory;
  bool fAUTOSARTarget;
  bool fVariantObjectsAsVars;
  const VequorVariantInfo* fSimVarInfo;
};

void tagWithExpression(CG_Obj* object, VQ::SymbolicExprId expressionId) {
  // A null object yields a null tag and trips the assertion, so an empty walk is caught here
  // although result() allows it.
  auto* tag = object ? object->getOrCreateTag<CG::VariantIfExprToVQSymbolicExprTag>() : nullptr;
  VQ_ASSERT_MSG(tag != nullptr, "tag != nullptr");
  tag->expressionId = expressionId;
}

} // namespace

SymbolicExprId2CGObj::SymbolicExprId2CGObj(CG::Ctx* ctx, const VQ::SymbolicExprTable& table,
                                           VariantCodegenMgr* variantMgr, CG::NodeFactory* nodeFactory,
                                           bool autosarTarget, bool variantObjectsAsVars)
    : ctx_(ctx), table_(table), variantMgr_(variantMgr), nodeFactory_(nodeFactory), autosarTarget_(autosarTarget),
      variantObjectsAsVars_(variantObjectsAsVars) {}

CG::Node* SymbolicExprId2CGObj::operator()(VQ::SymbolicExprId expressionId) {
  // A new visitor for each conversion starts with empty stacks. The variant information is read at
  // this point, not at construction.
  VQSymbolicExprId2CGObj visitor(ctx_, table_, variantMgr_, nodeFactory_, autosarTarget_, variantObjectsAsVars_,
                                 variantInfo_);
  table_.accept(expressionId, visitor);
  // Registered once per context, before the first tag of this kind is created below.
  if (!ctx_->categoryIsRegistered<CG::VariantIfExprToVQSymbolicExprTag>())
    ctx_->registerCategory<CG::VariantIfExprToVQSymbolicExprTag>();

  CG::Node* result = visitor.result();
  tagWithExpression(result, expressionId);
  // If the whole condition is a call, its callee is tagged too. A call nested inside an operator,
  // as in A() && B(), gets no tag of its own here.
  if (CG::Fcn* callee = CG::Expr::isa(result) ? CG::Expr::cast(result)->calleeFcn() : nullptr)
    tagWithExpression(callee, expressionId);
  return result;
}

} // namespace ZVBCG
