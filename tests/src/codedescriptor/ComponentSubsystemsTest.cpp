// Which subsystems the component describes with interfaces of their own, and what it records of the others.

#include "support/TestBuild.h"

#include <fmt/format.h>

namespace test {
namespace {

using nlohmann::json;

std::string cruise(int feature, int hook) {
  return example("cruise", fmt::format(R"("features": {{"ZVBCGCodeInfoSubsystemInterface": {}}},
                                          "hooks": {{"SerializeSkippedSubsystemInterfaceReason": {}}})",
                                       feature, hook));
}

std::vector<std::string> qidsOf(const json& interfaces) {
  std::vector<std::string> qids;
  for (const json& interface : interfaces)
    qids.push_back(interface["qid"]);
  return qids;
}

TEST(ComponentSubsystems, ASecondInstanceOfReusedCodeIsMappedToTheFirstInsteadOfDescribed) {
  TestBuild build(cruise(/*feature=*/1, /*hook=*/0));
  const json descriptor = build.descriptor();
  EXPECT_THAT(qidsOf(descriptor["subsystems"]), testing::ElementsAre("cruise:4", "cruise:18"));
  EXPECT_EQ(descriptor["reusableSubsystemMap"], json({{"cruise:11", "cruise:4"}}));
  EXPECT_FALSE(descriptor.contains("skippedSubsystems"));
}

// The code-generation model notes the subsystems whose code cannot be run apart from the model; the component lists
// them in the order of the set of their QIDs.
TEST(ComponentSubsystems, ListThoseWhoseCodeCannotRunApartFromTheModel) {
  json model = json::parse(cruise(/*feature=*/1, /*hook=*/0));
  for (json& block : model["blocks"])
    if (block["name"] == "controller" || block["name"] == "target filter")
      block["unverifiable"] = true;
  EXPECT_EQ(TestBuild(model.dump()).descriptor()["unverifiableSubsystems"], json::array({"cruise:18", "cruise:4"}));
  EXPECT_EQ(TestBuild(cruise(/*feature=*/1, /*hook=*/0)).descriptor().value("unverifiableSubsystems", json::array()),
            json::array());
}

TEST(ComponentSubsystems, TheTestingHookAlsoListsTheSkippedSubsystemWithItsReason) {
  TestBuild build(cruise(/*feature=*/1, /*hook=*/1));
  EXPECT_EQ(build.descriptor()["skippedSubsystems"], json::parse(R"([{"path": "cruise/speed filter", "reason": 14}])"));
}

TEST(ComponentSubsystems, OnlyTheValueOneTurnsThemOn) {
  for (const int feature : {0, 2}) {
    const json descriptor = TestBuild(cruise(feature, /*hook=*/1)).descriptor();
    EXPECT_FALSE(descriptor.contains("subsystems")) << feature;
    EXPECT_FALSE(descriptor.contains("reusableSubsystemMap")) << feature;
  }
}

TEST(ComponentSubsystems, AnAutosarComponentHasNone) {
  const json descriptor = TestBuild(example("cruise", R"("settings": {"autosar": true, "embeddedTarget": true},
                                                         "features": {"ZVBCGCodeInfoSubsystemInterface": 1})"))
                              .descriptor();
  EXPECT_FALSE(descriptor.contains("subsystems"));
  EXPECT_FALSE(descriptor.contains("reusableSubsystemMap"));
}

} // namespace
} // namespace test
