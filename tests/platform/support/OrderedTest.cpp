#include "support/Ordered.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Keys are the addresses of neighbouring objects, as in the tables of a build, and come many times over; the
// table grows many times on the way.
TEST(OrderedSet, KeepsTheOrderOfFirstInsertionThroughGrowth) {
  std::vector<int> objects(5000);
  std::vector<bool> inserted(objects.size());
  std::vector<const int*> expected;
  vq::OrderedSet<const int*> set;
  std::mt19937 random(11);
  std::uniform_int_distribution<std::size_t> pick(0, objects.size() - 1);
  for (int step = 0; step < 20000; ++step) {
    const std::size_t object = pick(random);
    ASSERT_EQ(set.insert(&objects[object]), !inserted[object]);
    if (!inserted[object])
      expected.push_back(&objects[object]);
    inserted[object] = true;
  }
  EXPECT_EQ(set.values(), expected);
  for (std::size_t object = 0; object < objects.size(); ++object)
    EXPECT_EQ(set.contains(&objects[object]), inserted[object]);
}

TEST(OrderedMap, KeepsValuesInPlaceAndFirstValuesOfKeys) {
  vq::OrderedMap<int, std::string> map;
  std::string& first = map[0];
  first = "zero";
  for (int key = 1; key < 10000; ++key)
    map.emplace(key, std::to_string(key));

  EXPECT_EQ(&first, map.find(0)); // the value did not move as the map grew
  const auto [value, isNew] = map.emplace(0, "again");
  EXPECT_FALSE(isNew);
  EXPECT_EQ(*value, "zero");
  EXPECT_EQ(map.find(10000), nullptr);
  ASSERT_EQ(map.size(), 10000U);
  int expectedKey = 0;
  for (const auto& [key, text] : map)
    ASSERT_EQ(key, expectedKey++);
}

} // namespace
