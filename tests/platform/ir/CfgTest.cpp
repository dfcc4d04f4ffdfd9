#include "ir/Facade.h"
#include "ir/Fcn.h"
#include "ir/TypeFactory.h"
#include "ir/Var.h"

#include <gtest/gtest.h>

namespace test {
namespace {

TEST(Cfg, CompactingSplicesNestedRegionsAtAnyDepthAndDropsEmptyOnes) {
  CG::Ctx ctx;
  CG::FcnBuilder builder(ctx.globalScope(), "f");
  CG::Var* out = builder.createOutput(CG::TypeFactory(&ctx).sint32Type(), "y");
  CG::Fcn* fcn = builder.create();
  CG::CoreConstructionFacade body(fcn);

  body.append(body.assignR(out, body.sint32Expr(1)));
  body.append(body.basicBlockR());
  CG::Region* inner = body.basicBlockR(body.assignStmt(body.varExpr(out), body.sint32Expr(2)));
  CG::Region* branch = body.basicBlockR(body.assignR(out, body.sint32Expr(3)));
  body.append(body.basicBlockR(inner)->append(body.ifR(body.sint32Expr(0), branch)));
  fcn->cfg()->makeCompact();

  const std::vector<CG::Node*>& statements = fcn->cfg()->body()->operands();
  ASSERT_EQ(statements.size(), 3U);
  EXPECT_EQ(statements[0]->kind(), CG::NodeKind::Assign);
  EXPECT_EQ(statements[1]->kind(), CG::NodeKind::Assign);
  ASSERT_EQ(statements[2]->kind(), CG::NodeKind::If);
  // The branch stays a region, with its own nesting gone.
  EXPECT_EQ(statements[2]->operands()[1], branch);
  ASSERT_EQ(branch->operands().size(), 1U);
  EXPECT_EQ(branch->operands()[0]->kind(), CG::NodeKind::Assign);
}

} // namespace
} // namespace test
