/*
 * Builds call expressions and hands them back without appending them, so the caller decides which
 * statement holds them.
 */
#include "ir_context/blocks/CoreCalls.h"

#include "ir/Facade.h"
#include "ir_context/ZVBContext.h"

namespace ZVBCG {

CG::Expr* sampleHitExpr(const ZVBContext& ctx, CG::NodeFactory& factory, int rateIndex) {
  const std::string name = "VQibIsSampleHit";
  CG::Fcn* test = CG::Fcn::cast(ctx.getPGTDataScope()->findConst(name));
  // Declared at first need in the scope that was just searched, with one integer parameter and a
  // boolean result.
  if (!test) {
    test = CG::ConstFactory(factory.ctx(), ctx.getPGTDataScope())
               .externFcn(name, {factory.types().pgtIntType()}, {}, {factory.types().boolType()}, {});
    test->setIsPgt(true);
  }
  return factory.callExpr(test, {factory.constExpr(factory.constants().pgtIntConst(rateIndex))});
}

CG::Expr* target_util::createCoreCallExpr(CG::Fcn* fcn, CG::NodeFactory& factory, std::vector<CG::Expr*> arguments,
                                          const std::vector<CG_Obj*>& callSite) {
  // `arguments` is the function's own copy, so the caller's vector stays as it was. A null entry
  // keeps its position: two arguments and the call site {a, null, b} make b the fifth argument.
  for (CG_Obj* entry : callSite)
    arguments.push_back(entry ? factory.placeExpr(entry) : nullptr);
  return factory.callExpr(fcn, arguments);
}

} // namespace ZVBCG
