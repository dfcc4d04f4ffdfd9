#include "support/NameMap.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

namespace {

// Enough names that the table grows many times, and erasures in long runs of neighbouring slots.
TEST(NameMap, AgreesWithAnOrderedMapThroughGrowthAndErasure) {
  vq::NameMap<int> names;
  std::map<std::string, int> expected;
  std::mt19937 random(7);
  std::uniform_int_distribution<int> pick(0, 4999);

  for (int step = 0; step < 40000; ++step) {
    const std::string name = "n" + std::to_string(pick(random));
    if (step % 3 == 2) {
      names.erase(name);
      expected.erase(name);
      ASSERT_EQ(names.find(name), nullptr) << name;
    } else {
      names[name] += step;
      expected[name] += step;
    }
    ASSERT_EQ(names.size(), expected.size());
  }
  for (int number = 0; number < 5000; ++number) {
    const std::string name = "n" + std::to_string(number);
    const auto found = expected.find(name);
    const int* value = names.find(name);
    ASSERT_EQ(value != nullptr, found != expected.end()) << name;
    if (value)
      EXPECT_EQ(*value, found->second) << name;
  }
}

TEST(NameMap, GivesANameThatComesBackAfterErasureAFreshValue) {
  vq::NameMap<std::string> names;
  names["a"] = "first";
  names.erase("a");
  names.erase("a"); // absent: nothing happens
  EXPECT_EQ(names.find("a"), nullptr);
  EXPECT_EQ(names["a"], "");
  EXPECT_EQ(names.size(), 1U);
}

// A scope that takes away most of its names leaves the rest findable, with their values, however often the table
// gives back its room, and new names go on being entered.
TEST(NameMap, KeepsTheNamesLeftWhenMostAreErased) {
  vq::NameMap<int> names;
  for (int number = 0; number < 20000; ++number)
    names["n" + std::to_string(number)] = number;
  for (int number = 0; number < 20000; ++number)
    if (number % 97 != 0)
      names.erase("n" + std::to_string(number));
  ASSERT_EQ(names.size(), 207U);
  for (int number = 0; number < 20000; ++number) {
    const int* value = names.find("n" + std::to_string(number));
    ASSERT_EQ(value != nullptr, number % 97 == 0) << number;
    if (value)
      EXPECT_EQ(*value, number);
  }
  names["m"] = -1;
  names["n97"] += 1;
  EXPECT_EQ(*names.find("m"), -1);
  EXPECT_EQ(*names.find("n97"), 98);
  EXPECT_EQ(names.size(), 208U);
}

} // namespace
