// The block-function road: a block builds its code one kind of function at a time, through hooks that append to the
// function under construction.
#include "ir_context/blocks/BlockFunction.h"

#include "engine/blocks/VQBlock.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/systems/CallGraph.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/blocks/CoreCalls.h"
#include "ir_context/modules/Module.h"
#include "ir_context/modules/SystemFcns.h"
#include "ir_context/variables/VarTags.h"
#include "support/Assert.h"

namespace ZVBCG {

ZVBCGCtx::ZVBCGCtx(ZVBBlock* block) : block_(block) {
  VQ_ASSERT_MSG(block != nullptr, "fZVBBlock != nullptr");
}

// Both sides go through a facade made anew over the block's current graph, so the statement lands
// in the function that was begun last. The destination is turned into a place to write to, the
// value into an expression to read.
void ZVBCGCtx::assign(CG_Obj* destination, CG_Obj* value) const {
  CG::CoreConstructionFacade code = facade();
  code.append(code.assignStmt(code.placeExpr(destination), code.valueExpr(value)));
}

CG::Expr* ZVBCGCtx::getIndexedVar(CG_Obj* matrix, int first, int last) const {
  CG::CoreConstructionFacade code = facade();
  // Both ends are inclusive, so the width is one more than their difference: 2 to 4 gives 4 - 2 +
  // 1 = 3 elements. Equal ends give a plain index instead of a range of one.
  CG::Expr* index = first == last ? code.sint32Expr(first)
                                  : code.rangeExpr(code.sint32Expr(first), code.sint32Expr(last), last - first + 1);
  return code.matrixReferenceExpr(code.placeExpr(matrix), {index});
}

} // namespace ZVBCG

namespace ZVB {

void Block::constructCode() {
  const std::pair<VQCG::SystemFcnEnum, void (Block::*)()> hooks[] = {
      {VQCG::SETUP_RUNTIME_RESOURCES_FCN, &Block::setupRuntimeResources},
      {VQCG::OUTPUT_FCN, &Block::output},
      {VQCG::ENABLE_FCN, &Block::enable},
      {VQCG::DISABLE_FCN, &Block::disable},
  };
  for (const auto& [kind, hook] : hooks) {
    // Has to come before the hook, because it sets the graph that `facade()` appends to; otherwise
    // the hook would write into the function of the preceding kind. A hook left at its empty
    // default still gets a function.
    getZVBBlock()->beginFcn(kind);
    (this->*hook)();
  }
}

void Block::callFcnCallDestination(VQCG::SystemFcnEnum kind) {
  const VqeActDsts destinations = vqeGetActDsts(getVQBlock(), 0);
  if (!VQ_VERIFY_MSG(!destinations.empty(), "the function-call output has a destination"))
    return;
  // Only the first destination of output 0 counts; its block leads to the call-graph node under
  // which the functions are filed.
  const VQBlock* callee = destinations.front().getInputPort()->getBlock();
  const VqFcnCallMgr::VqCallGraphNode* node = gcg_SubsystemNode(callee);
  const VQCG::SystemFcns* fcns = getZVBBlock()->getZVBContext()->getSystemFcnsTable()->find(node);
  // A subsystem without a function of this kind, say one that is never enabled, has nothing to call.
  CG::Fcn* fcn = fcns ? fcns->getFcnFromIdx(fcns->getFcnIdxFromTaskIdx(kind, 0)) : nullptr;
  // A subsystem without an entry in the table ends up here too, and no call is appended.
  if (!fcn)
    return;

  CG::CoreConstructionFacade code = facade();
  code.append(code.callExpr(fcn));
}

void Block::callTemplateFunction(const std::string& name, const std::vector<CG::Const*>& arguments) {
  const ZVBCG::ZVBContext* context = getZVBBlock()->getZVBContext();
  CG::CoreConstructionFacade code = facade();
  CG::Fcn* fcn = CG::Fcn::cast(context->getPGTDataScope()->findConst(name));
  // The lookup goes by name alone. The constants' types shape the signature only when the name has
  // no function in the scope yet.
  if (!fcn) {
    std::vector<CG::Type*> types;
    for (const CG::Const* argument : arguments)
      types.push_back(argument->type());
    fcn = CG::ConstFactory(code.ctx(), context->getPGTDataScope()).externFcn(name, types, {}, {}, {});
    fcn->setIsPgt(true);
    fcn->getOrCreateTag<ZVBCG::PGTWrapperStmtTag>();
  }
  // One value for each constant, in the order in which the parameter types were listed above.
  std::vector<CG::Expr*> values;
  for (CG::Const* argument : arguments)
    values.push_back(code.constExpr(argument));
  code.append(code.callExpr(fcn, values));
}

} // namespace ZVB
