// A variant object referenced in a condition becomes a call of a Boolean function that computes the object's own
// condition. The function is made once per scope and found again by name.
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "ir_context/ZVBContext.h"
#include "support/Assert.h"
#include "symbolic/VariantCodegenMgr.h"
#include "vqcg_impl/zvbcg/SymbolicExprId2CGObj.h"

CG::Expr* VequorVariantFcnCallBuilder::createCall(const std::string& name, CG::NodeFactory* nodeFactory) {
  validateVequorVariantObj(name);
  return nodeFactory->callExpr(getOrCreateConditionFcn(name, nodeFactory));
}

void VequorVariantFcnCallBuilder::validateVequorVariantObj(const std::string& name) const {
  if (variantMgr_) {
    VQ_ASSERT_MSG(variantMgr_->IsVequorVariantObject(name),
                  "In validateVequorVariantObj: Assertion failed: fVCMgr->IsVequorVariantObject(simVarObj)");
    return;
  }
  VQ_ASSERT_MSG(variantInfo_ != nullptr, "In validateVequorVariantObj: Assertion failed: fSimVarInfo != nullptr");
  VQ_ASSERT_MSG(variantInfo_->contains(name),
                "In validateVequorVariantObj: Assertion failed: fSimVarInfo->count(simVarObj) > 0");
}

VQ::SymbolicExprId VequorVariantFcnCallBuilder::getSymbolicExprId(const std::string& name) const {
  if (!variantMgr_)
    return variantInfo_->at(name);
  return variantMgr_->replaceVequorVariantObjNoRecur(VQ::VCService::getInstance().parseC(name));
}

CG::Fcn* VequorVariantFcnCallBuilder::getOrCreateConditionFcn(const std::string& name, CG::NodeFactory* nodeFactory) {
  CG::Scope* scope = nodeFactory->cfg()->scope();
  if (CG::Fcn* existing = CG::Fcn::cast(scope->findConst(name)))
    return existing;

  const VQ::SymbolicExprId condition = getSymbolicExprId(name);
  CG::FcnBuilder builder(scope, name);
  builder.createOutput(CG::TypeFactory(ctx_).boolType(), "");
  CG::Fcn* fcn = builder.create();
  fcn->flags().isPure = false;

  CG::CoreConstructionFacade body(fcn);
  CG::Node* value = ZVBCG::SymbolicExprId2CGObj(ctx_, table_, variantMgr_, &body, false, false)(condition);
  VQ_ASSERT_MSG(CG::Expr::isa(value), "Cast failed");
  body.append(body.assignStmt(body.varExpr(fcn->outputVar(0)), CG::Expr::cast(value)));

  finalizeConditionFcn(fcn);
  return fcn;
}

void VequorVariantFcnCallBuilder::finalizeConditionFcn(CG::Fcn* fcn) const {
  // Generated code calls the function by the object's name.
  if (variantMgr_)
    variantMgr_->getCompBd()->getRootBD()->getZVBContext()->addNoRenameSymbol(fcn);
  if (fcn->flags().inlining == CG::FcnFlags::Inlining::NoPreference)
    fcn->setPreferInline(false);
  fcn->cfg()->makeCompact();
}
