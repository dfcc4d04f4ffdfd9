#include "clients/services/MessageIR.h"

CG::Expr* vqmsg::smartCast(CG::NodeFactory& factory, CG::Expr* pointer, CG::Type* type) {
  return cg_type_equals_type(pointer->type(), type) ? pointer : factory.castExpr(pointer, type);
}

namespace vqmsgcg {
namespace {

CG::Type* handleType(CG::NodeFactory& factory) {
  return factory.types().pointerType(factory.types().voidType());
}

} // namespace

CG::Fcn* getBFuncBridgeFcnCall(CG::NodeFactory& factory, const std::string& name, int numArguments) {
  CG::Scope* scope = factory.ctx()->globalScope();
  if (CG::Const* declared = scope->findConst(name))
    return CG::Fcn::cast(declared);

  CG::FcnBuilder builder(scope, name, CG::FcnKind::External);
  for (int i = 0; i < numArguments; ++i)
    builder.createInput(handleType(factory));
  CG::Fcn* fcn = builder.create();
  fcn->flags().hasUnknownEffects = true;
  return fcn;
}

CG::Expr* getBlkStructExpr(CG::NodeFactory& factory) {
  return factory.symbolicExpr("S", handleType(factory));
}

} // namespace vqmsgcg
