#include "src/VQCG/coder_groups/CoderGroupsOf.h"
#include "support/TestBuild.h"

#include <fmt/format.h>

namespace test {
namespace {

/// A model whose configuration set makes these groups the defaults of their categories.
std::string withDefaults(std::string_view groups, std::string_view defaults, std::string_view settings = "") {
  return fmt::format(R"({{"name": "m", "settings": {{"embeddedTarget": true{}}},
    "coderGroups": {{"groups": [{}], "defaults": {{{}}},
                     "accessMethods": {{"calls": {{"namingRule": "get_$N"}}}}}},
    "blocks": [{{"name": "u", "type": "Inport"}}, {{"name": "y", "type": "Outport", "inputs": ["u"]}}]}})",
                     settings, groups, defaults);
}

TEST(DefaultGroupChecks, RefuseTheFirstDefaultGroupThatDoesNotSuitItsCategory) {
  struct Case {
    std::string_view groups;
    std::string_view defaults;
    std::string_view key;
    std::string_view settings = "";
  };
  const Case cases[] = {
      {"", R"("GroupParameters": "p")", "CoderGroupParametersNotDefined"},
      {R"({"name": "p"})", R"("GroupParameters": "p")", "CoderGroupParameterInstanceSpecific"},
      {R"({"name": "p", "dataInstantiation": "Shared", "dataInit": "Dynamic"})", R"("GroupParameters": "p")",
       "CoderGroupParameterDynamicInit"},
      {R"({"name": "p", "dataInstantiation": "Shared", "accessMethod": "calls"})", R"("GroupParameters": "p")",
       "AccessMethodForParamAllTunable"},
      {R"({"name": "p", "dataInstantiation": "Shared"})", R"("GroupInstanceSpecificParameters": "p")",
       "CoderGroupInstanceSpecificParameterNotInstanceSpecific"},
      {R"({"name": "p", "asStructure": "InSelf"})", R"("GroupInstanceSpecificParameters": "p")",
       "CoderGroupInstanceSpecificParameterInSelf"},
      {R"({"name": "g", "dataInstantiation": "Local"})", R"("GroupInternal": "g")",
       "CoderGroupInternalDataNotInstanceSpecific"},
      {R"({"name": "g", "dataInit": "Static"})", R"("GroupInternal": "g")", "CoderGroupInternalDataStaticInit"},
      {R"({"name": "g", "dataInit": "Static"})", R"("GroupRootInputs": "g")", "CoderGroupRootInputsStaticInit"},
      {"", R"("GroupRootOutputs": "g")", "CoderGroupRootOutputsNotDefined"},
      {R"({"name": "g", "asStructure": "InSelf"})", R"("GroupModelData": "g")", "CoderGroupModelDataInSelf"},
      {R"({"name": "g"})", R"("GroupSharedLocalDataStores": "g")", "CoderGroupSharedLocalDataStoresInstanceSpecific"},
      {R"({"name": "g", "dataInstantiation": "Shared"})", R"("GroupSharedLocalDataStores": "g")",
       "CoderGroupSharedLocalDataStoresInSelfOrParent"},
      // A finding about access methods in a reusable model waits for the root inputs' own checks.
      {R"({"name": "g", "accessMethod": "calls"}, {"name": "i", "dataInit": "Static"})",
       R"("GroupInternal": "g", "GroupRootInputs": "i")", "CoderGroupRootInputsStaticInit",
       R"(, "multiInstance": true, "rootIOPassing": "PartOfModelData")"},
      {R"({"name": "i"})", R"("GroupRootInputs": "i")", "CoderGroupRootIOWithReuseableInterface",
       R"(, "multiInstance": true)"},
      {R"({"name": "g", "accessMethod": "calls"})", R"("GroupInternal": "g")", "AccessMethodWithTopModelReusable",
       R"(, "multiInstance": true)"},
  };
  for (const Case& c : cases) {
    const Refusal refusal = refusalOf(withDefaults(c.groups, c.defaults, c.settings), Phase::Compiled);
    EXPECT_EQ(refusal.id, "Vequor:Data:" + std::string(c.key)) << c.groups << " " << c.defaults;
    EXPECT_THAT(refusal.arguments, testing::Contains("m")) << c.key;
  }
}

TEST(DefaultGroupChecks, NameTheGroupAndTheModel) {
  EXPECT_EQ(
      refusalOf(withDefaults(R"({"name": "g", "dataInit": "Static"})", R"("GroupInternal": "g")"), Phase::Compiled)
          .arguments,
      (std::vector<std::string>{"m", "g"}));
  EXPECT_EQ(refusalOf(withDefaults(R"({"name": "g", "accessMethod": "calls"})", R"("GroupRootOutputs": "g")",
                                   R"(, "multiInstance": true, "rootIOPassing": "PartOfModelData")"),
                      Phase::Compiled)
                .arguments,
            (std::vector<std::string>{"Outports", "m"}));
}

TEST(DefaultGroupChecks, OnlyWarnOfMultiInstanceProblemsWhenTheModelAsksForWarnings) {
  TestBuild build(withDefaults(R"({"name": "g", "accessMethod": "calls"})", R"("GroupInternal": "g")",
                               R"(, "multiInstance": true, "multiInstanceDiagnostic": "Warning")"),
                  Phase::Compiled);
  EXPECT_THAT(build.warnings(), testing::Contains("Vequor:Data:AccessMethodWithTopModelReusable"));
}

TEST(DefaultGroupChecks, PassGroupsThatSuitTheirCategories) {
  const TestBuild build(withDefaults(R"({"name": "p", "dataInstantiation": "Shared", "dataInit": "Static"},
                                       {"name": "g"}, {"name": "s", "dataInstantiation": "Shared",
                                                       "asStructure": "Standalone"})",
                                     R"("GroupParameters": "p", "GroupInternal": "g", "GroupRootInputs": "g",
                                        "GroupSharedLocalDataStores": "s")"),
                        Phase::Compiled);
  EXPECT_EQ(mappingsOf(build).getDefaultSharedLocalDataStoresCoderGroupName(), "s");
}

TEST(DefaultGroupChecks, RefuseAlignedCodeReplacementWithAMappingOfTheDictionary) {
  const Refusal refusal = refusalOf(patched(withDefaults("", ""), R"(
    "settings": {"codeReplacement": {"name": "aligned", "requiresAlignment": true}},
    "dictionary": {"storageClasses": [{"name": "Signals"}]},
    "codeMapping": {"defaults": {"Internal": {"storageClass": "Signals"}}})"),
                                    Phase::Compiled);
  EXPECT_EQ(refusal.id, "Vequor:Data:CrlAlignWithNonFactoryDefaultMapping");
  EXPECT_EQ(refusal.arguments, (std::vector<std::string>{"m", "aligned"}));
}

} // namespace
} // namespace test
