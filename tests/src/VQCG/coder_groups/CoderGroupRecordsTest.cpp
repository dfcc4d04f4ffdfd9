/*
 * Checks how coder data groups are written out as records, and what the group objects themselves
 * answer. One model, kGroups, supplies three kinds: an ordinary group "abc", the rate-transition
 * group "_RTB" and a legacy group "LegacyCSC_Internal". The record tests look a group up by name
 * through groupRecord, while the last test stops at Phase::Compiled and asks the objects directly.
 */
#include "src/VQCG/coder_groups/CoderGroupsOf.h"
#include "support/TestBuild.h"

namespace test {
namespace {

// The build is taken by non-const reference, so a test that reads records cannot declare its build
// const.
const Record& groupRecord(TestBuild& build, std::string_view name) {
  return build.records().find("CoderDataGroup", "Name", name);
}

// A legacy default for internal data, a rate-transition group with its access method, and a group of the model's own.
constexpr std::string_view kGroups = R"({
  "name": "m",
  "settings": {"embeddedTarget": true, "rateTransitionCode": "Function"},
  "dictionary": {"storageClasses": [{"name": "Grouped", "isLegacy": true, "className": "Struct"}]},
  "codeMapping": {"defaults": {"Internal": {"storageClass": "Grouped",
                                            "properties": {"StructName": "all", "HeaderFile": "all.h"}}}},
  "coderGroups": {"groups": [{"name": "abc", "dataInstantiation": "Shared"}]},
  "blocks": [{"name": "u", "type": "Inport"}, {"name": "y", "type": "Outport", "inputs": ["u"]}]})";

// ElementsAre fixes both the order and the full set of fields, so a field that is added, dropped
// or moved fails here.
TEST(CoderGroupRecords, DescribeEveryGroupInTheOrderOfItsFields) {
  TestBuild build(kGroups);
  const Record& own = groupRecord(build, "abc");
  std::vector<std::string> fields;
  for (const auto& [name, value] : own.fields)
    fields.push_back(name);
  EXPECT_THAT(fields,
              testing::ElementsAre("Name", "UserProvidedName", "GroupIndex", "DataScope", "StructTypeDefScope",
                                   "MemorySectionPackage", "MemorySection", "MemorySectionIsLegacy", "Description",
                                   "Identification", "IsInstanceSpecific", "Initializer", "IsMemorySectionConst",
                                   "IsMemorySectionVolatile", "MemorySectionQualifier", "DataInit", "AsStructure",
                                   "HasAccessMethod", "ModelrefBlock", "IsDataTransferGroup", "IsPointer", "IsSelf",
                                   "IsSynthesized", "DefinitionFileRule", "SynthesizedNamePrefix", "IsOpaque",
                                   "IsLegacyStorageClass", "GroupContains", "IsPolymorphic", "ImplementationType",
                                   "ContainsInstanceSpecificParameter", "HasElement"));
  // "abc" is declared Shared in kGroups, hence not specific to an instance.
  EXPECT_EQ(own["IsInstanceSpecific"], "0");
  EXPECT_EQ(own["IsSynthesized"], "0");
  EXPECT_EQ(own["SynthesizedNamePrefix"], "");
  EXPECT_EQ(own["ImplementationType"], "ModelBased");
  EXPECT_EQ(own["MemorySectionIsLegacy"], "0");
  // The field is written even when empty; it gets a value in a model with code variants, as tested
  // below.
  EXPECT_EQ(own["HasElement"], "");
  EXPECT_TRUE(own.records.empty());
  // The index is the group's position among the records.
  EXPECT_EQ(own.integer("GroupIndex"), groupOf(build, "abc")->getGroupIndex());

  // No group of this name is declared in kGroups; it comes with the "Function" setting for rate
  // transition code, and so counts as synthesized with its own name as prefix.
  const Record& transfer = groupRecord(build, "_RTB");
  EXPECT_EQ(transfer["IsDataTransferGroup"], "1");
  EXPECT_EQ(transfer["IsSynthesized"], "1");
  EXPECT_EQ(transfer["SynthesizedNamePrefix"], "_RTB");
  EXPECT_EQ(transfer["HasAccessMethod"], "1");
  // This field is not in the list expected of "abc" above; it accompanies a group that has an
  // access method.
  EXPECT_TRUE(transfer.has("AccessMethodMemorySection"));
  EXPECT_EQ(transfer["IsLegacyStorageClass"], "0");
}

TEST(CoderGroupRecords, OfALegacyClassHoldItsStorageClassObject) {
  // The feature's value decides which property name the object carries: 1 gives Alias, 2 gives
  // Identifier. The value is pasted into the patch without quotes, so JSON reads a number.
  for (const auto& [feature, aliasField] : {std::pair{"1", "Alias"}, std::pair{"2", "Identifier"}}) {
    TestBuild build(
        patched(kGroups, std::string(R"("features": {"ReplaceAliasWithIdentifierProperty": )") + feature + "}"));
    const Record& legacy = groupRecord(build, "LegacyCSC_Internal");
    EXPECT_EQ(legacy["IsLegacyStorageClass"], "1");
    EXPECT_EQ(legacy["IsDataTransferGroup"], "0");
    EXPECT_EQ(legacy["ImplementationType"], "ModelBased");
    // The user's name is the className "Struct", not "Grouped", the name of the dictionary entry.
    EXPECT_EQ(legacy["UserProvidedName"], "Struct");

    const Record& object = legacy.child("Object");
    EXPECT_EQ(object["Package"], "Vequor");
    EXPECT_EQ(object["Class"], "CoderInfo");
    const Record& properties = object.child("ObjectProperties");
    EXPECT_EQ(properties["StorageClass"], "Custom");
    EXPECT_TRUE(properties.has(aliasField)) << feature;
    EXPECT_EQ(properties["CSCPackageName"], "Vequor");
    EXPECT_EQ(properties["CustomStorageClass"], "Struct");
    // The attributes sit two objects deep: the storage class object holds CustomAttributes, which
    // is again an object with properties. Their values come from the "properties" of the Internal
    // default in kGroups.
    const Record& attributes = properties.child("CustomAttributes").child("Object").child("ObjectProperties");
    EXPECT_EQ(attributes["StructName"], "all");
    EXPECT_EQ(attributes["HeaderFile"], "all.h");
  }
}

TEST(CoderGroupRecords, NameTheVariantOfAGroupInAModelWithCodeVariants) {
  TestBuild build(patched(kGroups, R"("settings": {"codeVariants": true})"));
  // The variant macro is the group's name in capitals followed by _VARIANT_EXISTS, so "abc" gives
  // ABC_VARIANT_EXISTS.
  EXPECT_EQ(groupRecord(build, "abc")["HasElement"], "ABC_VARIANT_EXISTS");
}

// A group without a legacy class answers the storage class questions with nullopt, not with an
// empty string. The raw storage type cannot tell the two kinds apart, since both report Custom.
TEST(CoderGroups, OfTheLibraryAnswerForTheirKind) {
  const TestBuild build(kGroups, Phase::Compiled);
  const VQCG::CoderDataGroup& own = *groupOf(build, "abc");
  EXPECT_EQ(own.getPackageName(), std::nullopt);
  EXPECT_EQ(own.getCustomStorageClassName(), std::nullopt);
  EXPECT_EQ(own.getInstSpecificProperties(), std::nullopt);
  EXPECT_EQ(own.getGroupedRawStorageClass(), ssZVBStorageType::Custom);
  EXPECT_FALSE(own.getIsLegacyCSCGrouped());

  const VQCG::CoderDataGroup& legacy = *groupOf(build, "LegacyCSC_Internal");
  EXPECT_EQ(legacy.getGroupedRawStorageClass(), ssZVBStorageType::Custom);
  EXPECT_TRUE(legacy.getInstSpecificProperties().has_value());
}

} // namespace
} // namespace test
