/*
 * Pins down which symbol a scope returns when several share a name, as symbols are created,
 * renamed and moved to a child scope. The rank comes from when a symbol took the name, not from
 * when it was created.
 */
#include "ir/Fcn.h"
#include "ir/TypeFactory.h"
#include "ir/Var.h"

#include <gtest/gtest.h>

namespace test {
namespace {

// A name finds the symbol that took it first, whether the names changed before or after the first search.
TEST(Scope, FindsTheSymbolThatTookTheNameFirst) {
  for (const bool searchesFirst : {false, true}) {
    SCOPED_TRACE(searchesFirst ? "searched before the renames" : "first searched after the renames");
    CG::Ctx ctx;
    CG::Scope* scope = ctx.globalScope();
    CG::Type* type = CG::TypeFactory(&ctx).sint32Type();
    CG::Var* early = cg_var_create(scope, type, "y");
    CG::Var* late = cg_var_create(scope, type, "x");
    if (searchesFirst)
      EXPECT_EQ(scope->findByName("y"), early);

    early->setName("x");
    // The older symbol took "x" second, so it ranks behind the later one.
    EXPECT_EQ(scope->findByName("x"), late);
    EXPECT_EQ(scope->findByName("y"), nullptr);
    late->setName("z");
    EXPECT_EQ(scope->findByName("x"), early);
    late->setName("x");
    // Giving "x" up loses the rank: taking it back puts this symbol behind the other.
    EXPECT_EQ(scope->findByName("x"), early);
    EXPECT_EQ(scope->findByName("z"), nullptr);

    CG::Scope* child = scope->createChild("inner");
    early->moveToScope(child);
    EXPECT_EQ(scope->findByName("x"), late);
    EXPECT_EQ(child->findByName("x"), early);
    // The third "x" is the newest symbol, yet the search stays with the first holder.
    EXPECT_EQ(cg_var_create(scope, type, "x"), scope->symbols().back());
    EXPECT_EQ(scope->findByName("x"), late);
  }
}

TEST(Scope, FindsAConstantBehindAVariableOfItsName) {
  CG::Ctx ctx;
  CG::Scope* scope = ctx.globalScope();
  CG::Var* var = cg_var_create(scope, CG::TypeFactory(&ctx).sint32Type(), "step");
  // A variable alone does not count as a constant.
  EXPECT_EQ(scope->findConst("step"), nullptr);
  CG::Fcn* fcn = CG::FcnBuilder(scope, "step").create();
  EXPECT_EQ(scope->findByName("step"), var);
  EXPECT_EQ(scope->findConst("step"), fcn);
}

} // namespace
} // namespace test
