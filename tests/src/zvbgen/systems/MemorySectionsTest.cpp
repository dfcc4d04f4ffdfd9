#include "support/TestBuild.h"

#include <fmt/format.h>

namespace test {
namespace {

/// A function subsystem whose two function sections come from the dictionary; `listed` are the packages that the
/// model can take sections from.
std::string sectionsModel(std::string_view initTerm, std::string_view listed) {
  return fmt::format(R"({{"name": "m",
    "settings": {{"embeddedTarget": true, "memorySectionPackage": "P"}},
    "storagePackages": {{"P": {{"memorySections": [{{"name": "MemA"}}, {{"name": "MemB"}}]}}}},
    "dictionary": {{"memorySections": [{{"name": "MemA", "isLegacy": true, "package": "Pkg", "className": "MemA"}},
                                       {{"name": "MemB", "isLegacy": true, "package": "Other", "className": "MemB"}}]}},
    "codeMapping": {{"defaults": {{}}}},
    "environment": {{"functions": {{
      "coder.internal.CoderDataStaticAPI.getCurrentNonBuiltinPackages": [{{"outputs": [[{}]]}}]}}}},
    "blocks": [{{"name": "u", "type": "Inport"}},
      {{"name": "s", "type": "SubSystem", "code": "function", "inputs": ["u"],
       "memSecFuncInitTerm": "{}", "memSecFuncExecute": "MemA", "blocks": [
        {{"name": "in", "type": "Inport"}}, {{"name": "k", "type": "Gain", "inputs": ["in"]}},
        {{"name": "out", "type": "Outport", "inputs": ["k"]}}]}},
      {{"name": "y", "type": "Outport", "inputs": ["s"]}}]}})",
                     listed, initTerm);
}

TEST(SystemMemorySections, NameTheirPackageWhenTheModelListsItByName) {
  TestBuild build(sectionsModel("Inherit from model", R"("Pkg", "Other")"));
  const Record& system = build.records().find("System", "Name", "<Root>/s");
  EXPECT_FALSE(system.has("MemSecFuncInitTerm"));
  EXPECT_EQ(system["MemSecFuncExecute"], "MemA");
  EXPECT_EQ(system["SubsystemMemSecPkg"], "Pkg");
}

TEST(SystemMemorySections, AreRefusedFromAPackageThatTheModelDoesNotListOrFromTwoPackages) {
  // "Pkg" is only a part of the name of the listed package.
  const Refusal unlisted = refusalOf(sectionsModel("Inherit from model", R"("MyPkg")"));
  EXPECT_EQ(unlisted.id, "tavrencat:mapping:InconsistentMemorySectionPackage");
  EXPECT_THAT(unlisted.arguments, testing::ElementsAre("m/s", "m", "MemA", "Pkg", "MyPkg"));

  const Refusal twoPackages = refusalOf(sectionsModel("MemB", R"("Pkg", "Other")"));
  EXPECT_EQ(twoPackages.id, "tavrencat:mapping:SubsystemMemorySectionInMultiplePackages");
  EXPECT_THAT(twoPackages.arguments, testing::ElementsAre("m", "m/s", "Pkg", "Other"));
}

} // namespace
} // namespace test
