#include "ir/Tags.h"
#include "ir/TypeFactory.h"
#include "ir/Var.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace test {
namespace {

struct Marked : CG::GenericTagCategory<Marked> {
  int mark = 0;
};

std::vector<int> indicesOfTags(const CG_Obj* object) {
  std::vector<int> indices;
  for (const CG::GenericTag* tag = object->firstTag(); tag; tag = tag->next()) {
    if (const auto* input = dynamic_cast<const CG::InputIndexTag*>(tag))
      indices.push_back(input->index);
    else if (const auto* output = dynamic_cast<const CG::OutputIndexTag*>(tag))
      indices.push_back(output->index);
    else
      indices.push_back(static_cast<const Marked*>(tag)->mark);
  }
  return indices;
}

// Tags keep the order in which they were made, through removals and copies, and a copy owns tags of its own.
TEST(Ctx, TagsKeepTheirOrderAndCopiesOwnTheirs) {
  CG::Ctx ctx;
  CG::Var* var = cg_var_create(ctx.globalScope(), CG::TypeFactory(&ctx).sint32Type(), "x");
  EXPECT_EQ(var->firstTag(), nullptr);
  var->getOrCreateTag<CG::InputIndexTag>()->index = 1;
  var->getOrCreateTag<Marked>()->mark = 2;
  var->getOrCreateTag<CG::OutputIndexTag>()->index = 3;
  EXPECT_EQ(var->getOrCreateTag<Marked>()->mark, 2);
  EXPECT_EQ(indicesOfTags(var), (std::vector{1, 2, 3}));

  CG::Var* copy = cg_var_copy(var);
  copy->getTag<Marked>()->mark = 20;
  EXPECT_EQ(indicesOfTags(copy), (std::vector{1, 20, 3}));
  EXPECT_EQ(indicesOfTags(var), (std::vector{1, 2, 3}));

  var->removeTag<Marked>();
  EXPECT_FALSE(var->hasTag<Marked>());
  EXPECT_EQ(indicesOfTags(var), (std::vector{1, 3}));
  var->removeTag<CG::InputIndexTag>();
  var->getOrCreateTag<Marked>()->mark = 4;
  EXPECT_EQ(indicesOfTags(var), (std::vector{3, 4}));
  var->removeTag<Marked>();
  var->removeTag<CG::OutputIndexTag>();
  EXPECT_EQ(var->firstTag(), nullptr);
  EXPECT_EQ(indicesOfTags(copy), (std::vector{1, 20, 3}));
  EXPECT_TRUE(ctx.categoryIsRegistered<Marked>());
}

struct Counted : CG::GenericTagCategory<Counted> {
  explicit Counted(int* live = nullptr) : live(live) {}
  Counted(const Counted& other) : CG::GenericTagCategory<Counted>(other), live(other.live) { ++*live; }
  ~Counted() {
    if (live)
      --*live;
  }
  int* live;
};

// A tag lives in its context's memory, but is destroyed when it is removed or its object goes.
TEST(Ctx, ATagIsDestroyedWithItsObjectOrOnRemoval) {
  int live = 0;
  {
    CG::Ctx ctx;
    CG::Var* var = cg_var_create(ctx.globalScope(), CG::TypeFactory(&ctx).sint32Type(), "x");
    var->getOrCreateTag<Counted>()->live = &live;
    live = 1;
    CG::Var* copy = cg_var_copy(var);
    EXPECT_EQ(live, 2);
    copy->removeTag<Counted>();
    EXPECT_EQ(live, 1);
    cg_var_copy(var);
    EXPECT_EQ(live, 2);
  }
  EXPECT_EQ(live, 0);
}

// The facts that the context keeps for a few symbols follow them through copies, and clearing one clears it alone.
TEST(Ctx, ARareFactOfASymbolFollowsItsCopies) {
  CG::Ctx ctx;
  CG::TypeFactory types(&ctx);
  CG::Var* var = cg_var_create(ctx.globalScope(), types.sint32Type(), "x");
  CG::Var* other = cg_var_create(ctx.globalScope(), types.sint32Type(), "y");
  CG::Const* one = CG::ConstFactory(&ctx).sint32Const(1);
  EXPECT_EQ(var->constant(), nullptr);
  EXPECT_EQ(var->getNamespace(), "");
  var->setConstant(one);
  var->setNamespace("ns");
  var->setReadOnly(true);

  CG::Var* copy = cg_var_copy(var);
  EXPECT_EQ(copy->constant(), one);
  EXPECT_EQ(copy->getNamespace(), "ns");
  EXPECT_TRUE(copy->isReadOnly());
  EXPECT_EQ(other->constant(), nullptr);
  EXPECT_EQ(other->getNamespace(), "");

  var->setConstant(nullptr);
  EXPECT_EQ(var->constant(), nullptr);
  EXPECT_EQ(copy->constant(), one);
  copy->setNamespace("other");
  EXPECT_EQ(var->getNamespace(), "ns");
  EXPECT_EQ(copy->getNamespace(), "other");
}

struct Recorded {
  Recorded(std::vector<int>& destroyed, int id) : destroyed(destroyed), id(id) {}
  ~Recorded() { destroyed.push_back(id); }
  std::vector<int>& destroyed;
  int id;
};

struct LargeRecorded : Recorded {
  using Recorded::Recorded;
  std::array<std::int64_t, 20000> payload{};
};

// The context destroys its objects last made first, small and large alike, and keeps each where it was made.
TEST(Ctx, DestroysItsObjectsInTheReverseOrderOfMaking) {
  std::vector<int> destroyed;
  std::vector<int> expected;
  {
    CG::Ctx ctx;
    std::vector<Recorded*> made;
    for (int id = 0; id < 3000; ++id) {
      Recorded* object = id % 1000 == 500 ? ctx.make<LargeRecorded>(destroyed, id) : ctx.make<Recorded>(destroyed, id);
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(object) % alignof(Recorded), 0u);
      made.push_back(object);
      expected.insert(expected.begin(), id);
    }
    for (int id = 0; id < 3000; ++id)
      ASSERT_EQ(made[id]->id, id);
    EXPECT_EQ(static_cast<LargeRecorded*>(made[1500])->payload.back(), 0);
  }
  EXPECT_EQ(destroyed, expected);
}

} // namespace
} // namespace test
