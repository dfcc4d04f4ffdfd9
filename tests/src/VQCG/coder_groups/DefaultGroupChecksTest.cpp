/*
 * Compiles tiny models whose default groups break a rule of their category, and checks which
 * refusal comes back and what it names. withDefaults assembles the model text from JSON fragments,
 * patched adds further members, and refusalOf gives the identifier and arguments. Because
 * compilation reports one refusal, the cases also fix the order in which the checks run. Other
 * tests cover a finding reduced to a warning, groups that pass, and defaults taken from the
 * dictionary instead of the configuration set.
 */
#include "src/VQCG/coder_groups/CoderGroupsOf.h"
#include "support/TestBuild.h"

#include <fmt/format.h>

namespace test {
namespace {

/// A model whose configuration set makes these groups the defaults of their categories.
std::string withDefaults(std::string_view groups, std::string_view defaults, std::string_view settings = "") {
  // Doubled braces are literal for fmt; the single pairs are filled in the order settings, groups,
  // defaults, which is not the order of the parameters. The settings land right after
  // "embeddedTarget": true, so a fragment that isn't empty must begin with a comma. The access
  // method "calls" is defined in every model built here, so a group can name it without further
  // setup.
  return fmt::format(R"({{"name": "m", "settings": {{"embeddedTarget": true{}}},
    "coderGroups": {{"groups": [{}], "defaults": {{{}}},
                     "accessMethods": {{"calls": {{"namingRule": "get_$N"}}}}}},
    "blocks": [{{"name": "u", "type": "Inport"}}, {{"name": "y", "type": "Outport", "inputs": ["u"]}}]}})",
                     settings, groups, defaults);
}

/// A package whose memory section "rom" holds constant data, and a function prototype of the step function.
constexpr std::string_view kConstSection = R"(, "memorySectionPackage": "P")";
// This is a patch for the top level of the model and has no leading comma, unlike the settings
// fragment kConstSection. The two belong together: the setting selects package "P", and this
// defines it with the section "rom".
constexpr std::string_view kConstPackage = R"("storagePackages": {"P": {"memorySections": [
    {"name": "rom", "isConst": true}]}})";
// Like kConstSection, this continues the settings object and so begins with a comma.
constexpr std::string_view kStepPrototype = R"(, "stepPrototype": {"class": "ZVB.ModelSpecificCPrototype",
    "FunctionName": "step", "InitFunctionName": "init", "ArgSpecData": []})";

TEST(DefaultGroupChecks, RefuseTheFirstDefaultGroupThatDoesNotSuitItsCategory) {
  // groups, defaults and settings are fragments for withDefaults, patch is merged over its result,
  // and key is the last part of the expected identifier.
  struct Case {
    std::string_view groups;
    std::string_view defaults;
    std::string_view key;
    std::string_view settings = "";
    std::string_view patch = "";
  };
  // A row has to satisfy the checks that run before the one it aims at. For GroupParameters, a
  // bare {"name": "p"} is refused as instance specific, since that is what a group is when it
  // doesn't say; the next rows add "Shared" to get past this and reach the checks of
  // initialisation and access method. An empty groups list with a default that names "p" or "g"
  // gives the NotDefined keys. In the SoleUsage row the group itself suits the data stores, and
  // only its second use for root inputs is refused.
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
      // With a model-data group, one about the outputs' access methods comes before those of the data stores.
      {R"({"name": "g", "accessMethod": "calls"}, {"name": "md"})",
       R"("GroupRootOutputs": "g", "GroupModelData": "md", "GroupSharedLocalDataStores": "none")",
       "AccessMethodWithTopModelReusable", R"(, "multiInstance": true, "rootIOPassing": "PartOfModelData")"},
      {R"({"name": "g", "accessMethod": "calls"})", R"("GroupRootOutputs": "g", "GroupSharedLocalDataStores": "none")",
       "CoderGroupSharedLocalDataStoresNotDefined", R"(, "multiInstance": true, "rootIOPassing": "PartOfModelData")"},
      {R"({"name": "i"})", R"("GroupRootInputs": "i")", "CoderGroupRootIOWithReuseableInterface",
       R"(, "multiInstance": true)"},
      {R"({"name": "g", "accessMethod": "calls"})", R"("GroupInternal": "g")", "AccessMethodWithTopModelReusable",
       R"(, "multiInstance": true)"},
      {"", R"("GroupInstanceSpecificParameters": "p")", "CoderGroupInstanceSpecificParametersNotDefined"},
      {R"({"name": "p", "dataInit": "Dynamic"})", R"("GroupInstanceSpecificParameters": "p")",
       "CoderGroupInstanceSpecificParameterDynamicInit"},
      // A referenced model that allows one instance only cannot hold such parameters unstructured.
      {R"({"name": "p", "asStructure": "None"})", R"("GroupInstanceSpecificParameters": "p")",
       "CoderGroupInstanceSpecificParameterUnstructured", R"(, "modelReferenceTarget": "Code", "instancesAllowed": 1)"},
      {"", R"("GroupInternal": "g")", "CoderGroupInternalDataNotDefined"},
      {R"({"name": "g", "memorySection": "rom"})", R"("GroupInternal": "g")", "CoderGroupInternalDataConst",
       kConstSection, kConstPackage},
      {"", R"("GroupRootInputs": "g")", "CoderGroupRootInputsNotDefined"},
      {R"({"name": "g", "memorySection": "rom"})", R"("GroupRootInputs": "g")", "CoderGroupRootInputsConst",
       kConstSection, kConstPackage},
      {R"({"name": "g", "dataInit": "Static"})", R"("GroupRootOutputs": "g")", "CoderGroupRootOutputsStaticInit"},
      {R"({"name": "g", "memorySection": "rom"})", R"("GroupRootOutputs": "g")", "CoderGroupRootOutputsConst",
       kConstSection, kConstPackage},
      {"", R"("GroupModelData": "g")", "CoderGroupModelDataNotDefined"},
      {R"({"name": "g", "dataInstantiation": "Shared"})", R"("GroupModelData": "g")",
       "CoderGroupModelDataNotInstanceSpecific"},
      {"", R"("GroupSharedLocalDataStores": "g")", "CoderGroupSharedLocalDataStoresNotDefined"},
      {R"({"name": "g", "dataInstantiation": "Shared", "asStructure": "Standalone", "dataInit": "Static"})",
       R"("GroupSharedLocalDataStores": "g")", "CoderGroupSharedLocalDataStoresStaticInit"},
      {R"({"name": "g", "dataInstantiation": "Shared", "asStructure": "Standalone"})",
       R"("GroupSharedLocalDataStores": "g", "GroupRootInputs": "g")", "CoderGroupSharedLocalDSMSoleUsage"},
      // A function prototype passes root ports as its arguments, which no group can then hold.
      {R"({"name": "i"})", R"("GroupRootInputs": "i")", "CoderGroupRootIOWithFPC", kStepPrototype},
  };
  // The loop uses EXPECT, so a failing row doesn't hide the ones after it, and the streamed
  // fragments tell which row it was.
  for (const Case& c : cases) {
    const Refusal refusal =
        refusalOf(patched(withDefaults(c.groups, c.defaults, c.settings), c.patch), Phase::Compiled);
    EXPECT_EQ(refusal.id, "Vequor:Data:" + std::string(c.key)) << c.groups << " " << c.defaults;
    // "m" is the model's name in withDefaults. Its place among the arguments differs between
    // refusals, as the next test shows, so only its presence is checked here.
    EXPECT_THAT(refusal.arguments, testing::Contains("m")) << c.key;
  }
}

TEST(DefaultGroupChecks, NameTheGroupAndTheModel) {
  // Comparing the whole vector fixes the order too: a finding about a group's own properties gives
  // the model first, then the group.
  EXPECT_EQ(
      refusalOf(withDefaults(R"({"name": "g", "dataInit": "Static"})", R"("GroupInternal": "g")"), Phase::Compiled)
          .arguments,
      (std::vector<std::string>{"m", "g"}));
  // The access method finding names the category "Outports" before the model, and leaves out the
  // group. The rootIOPassing setting matters: in the table above, a root group in a multi-instance
  // model without it is refused for the interface instead.
  EXPECT_EQ(refusalOf(withDefaults(R"({"name": "g", "accessMethod": "calls"})", R"("GroupRootOutputs": "g")",
                                   R"(, "multiInstance": true, "rootIOPassing": "PartOfModelData")"),
                      Phase::Compiled)
                .arguments,
            (std::vector<std::string>{"Outports", "m"}));
}

TEST(DefaultGroupChecks, OnlyWarnOfMultiInstanceProblemsWhenTheModelAsksForWarnings) {
  // The same groups and defaults are refused in the table above with
  // AccessMethodWithTopModelReusable. With the diagnostic set to "Warning" the build goes through
  // and the same identifier turns up among its warnings.
  TestBuild build(withDefaults(R"({"name": "g", "accessMethod": "calls"})", R"("GroupInternal": "g")",
                               R"(, "multiInstance": true, "multiInstanceDiagnostic": "Warning")"),
                  Phase::Compiled);
  EXPECT_THAT(build.warnings(), testing::Contains("Vequor:Data:AccessMethodWithTopModelReusable"));
}

TEST(DefaultGroupChecks, PassGroupsThatSuitTheirCategories) {
  // Each group meets the rules the refused rows break. "p" is Shared and initialised statically;
  // "g" keeps the defaults and may serve internal data and root inputs at once; "s" is Shared and
  // Standalone, and no other category uses it, which shared local data stores require.
  const TestBuild build(withDefaults(R"({"name": "p", "dataInstantiation": "Shared", "dataInit": "Static"},
                                       {"name": "g"}, {"name": "s", "dataInstantiation": "Shared",
                                                       "asStructure": "Standalone"})",
                                     R"("GroupParameters": "p", "GroupInternal": "g", "GroupRootInputs": "g",
                                        "GroupSharedLocalDataStores": "s")"),
                        Phase::Compiled);
  EXPECT_EQ(mappingsOf(build).getDefaultSharedLocalDataStoresCoderGroupName(), "s");
}

// No groups and no defaults are passed to withDefaults, so the refusal can't stem from the
// configuration set. It takes the replacement library that requires alignment together with a
// default from the dictionary.
TEST(DefaultGroupChecks, RefuseAlignedCodeReplacementWithAMappingOfTheDictionary) {
  const Refusal refusal = refusalOf(patched(withDefaults("", ""), R"(
    "settings": {"codeReplacement": {"name": "aligned", "requiresAlignment": true}},
    "dictionary": {"storageClasses": [{"name": "Signals"}]},
    "codeMapping": {"defaults": {"Internal": {"storageClass": "Signals"}}})"),
                                    Phase::Compiled);
  EXPECT_EQ(refusal.id, "Vequor:Data:CrlAlignWithNonFactoryDefaultMapping");
  // The second argument is the name of the code replacement library, not that of the storage
  // class.
  EXPECT_EQ(refusal.arguments, (std::vector<std::string>{"m", "aligned"}));
}

TEST(DefaultGroupChecks, HoldDefaultsOfTheDictionaryToWhatTheirCategoriesAllow) {
  // A structured class in the model's own structure, a flat one initialised statically, and a legacy one.
  const std::string model = R"({"name": "m", "settings": {"embeddedTarget": true},
    "dictionary": {"storageClasses": [
      {"name": "Signals", "implementations": {"Any": {"type": "Structured", "placement": "InSelf", "dataInit": "Dynamic"}}},
      {"name": "Flat", "implementations": {"Any": {"type": "Unstructured", "dataInit": "Static"}}},
      {"name": "Loose", "implementations": {"Any": {"type": "Unstructured", "dataInit": "Dynamic"}}},
      {"name": "Old", "isLegacy": true, "package": "P", "className": "Kept"}]},
    "storagePackages": {"P": {"storageClasses": {"Kept": {}}}},
    "blocks": [{"name": "u", "type": "Inport"}, {"name": "y", "type": "Outport", "inputs": ["u"]}]})";
  // Here settings fills an object of its own, so its fragments have no leading comma, unlike those
  // given to withDefaults. "Flat" and "Loose" differ only in dataInit: as the default of
  // GlobalDataStores, "Flat" is refused for its static initialisation and "Loose" passes at the
  // end of the test. "Flat" also serves the SoleUsage case, where two parameter categories name
  // the same class.
  const struct {
    std::string_view defaults;
    std::string_view settings;
    std::string_view key;
  } cases[] = {
      {R"("GlobalParameters": {"storageClass": "Signals"})", "", "CoderGroupNotSupportedForGlobalParameter"},
      {R"("GlobalDataStores": {"storageClass": "Signals"})", "", "CoderGroupGlobalDataStoresInSelfOrParent"},
      {R"("GlobalDataStores": {"storageClass": "Flat"})", "", "CoderGroupGlobalDataStoresStaticInit"},
      {R"("Parameters": {"storageClass": "Flat"}, "InstanceSpecificParameters": {"storageClass": "Flat"})", "",
       "CoderGroupInstanceSpecificParametersSoleUsage"},
      // Internal data of a legacy class cannot have an instance each, in a reusable model or in a referenced one.
      {R"("Internal": {"storageClass": "Old"})", R"("multiInstance": true)", "LegacyCoderGroupWithTopModelReusable"},
      {R"("Internal": {"storageClass": "Old"})", R"("modelReferenceTarget": "Code")",
       "LegacyCoderGroupWithModelRefChild"},
  };
  for (const auto& [defaults, settings, key] : cases) {
    // The row for "Old" in a reusable model becomes "codeMapping": {"defaults": {"Internal":
    // {"storageClass": "Old"}}}, "settings": {"multiInstance": true}. An empty settings fragment
    // gives an empty object, which leaves the model's embeddedTarget as it is.
    const std::string patch = R"("codeMapping": {"defaults": {)" + std::string(defaults) + R"(}}, "settings": {)" +
                              std::string(settings) + "}";
    const Refusal refusal = refusalOf(patched(model, patch), Phase::Compiled);
    EXPECT_EQ(refusal.id, "Vequor:Data:" + std::string(key)) << defaults << " " << settings;
    EXPECT_THAT(refusal.arguments, testing::Contains("m")) << key;
  }
  // A shared class outside any structure, initialised dynamically, suits global data stores.
  EXPECT_EQ(refusalOf(patched(model, R"("codeMapping": {"defaults": {"GlobalDataStores": {"storageClass": "Loose"}}})"),
                      Phase::Compiled)
                .id,
            "");
}

} // namespace
} // namespace test
