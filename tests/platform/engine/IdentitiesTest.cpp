#include "engine/parameters/Identities.h"

#include <gtest/gtest.h>

#include <string>

namespace test {
namespace {

// A block has a few parameters, a model can have a great many; both are found, and a later entry replaces an earlier.
TEST(Identities, FindsAndReplacesParametersOfFewAndOfMany) {
  for (const int count : {3, 500}) {
    vqid::System model;
    for (int i = 0; i < count; ++i)
      model.setParameter("K" + std::to_string(i), {.qualifiedIdentifier = "m#var:K" + std::to_string(i)});
    model.setParameter("K1", {.qualifiedIdentifier = "replaced"});
    model.setParameter("new", {.qualifiedIdentifier = "added"});

    ASSERT_NE(model.findParameter("K2"), nullptr) << count;
    EXPECT_EQ(model.findParameter("K2")->qualifiedIdentifier, "m#var:K2");
    EXPECT_EQ(model.findParameter("K1")->qualifiedIdentifier, "replaced");
    EXPECT_EQ(model.findParameter("new")->qualifiedIdentifier, "added");
    EXPECT_EQ(model.findParameter("K"), nullptr);
    EXPECT_EQ(model.getParameter().size(), static_cast<std::size_t>(count + 1));
    EXPECT_EQ(model.getParameter().begin()->first, "K0");
  }
}

} // namespace
} // namespace test
