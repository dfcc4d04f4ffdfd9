/*
 * Checks how memory sections get into a model and which section its data is then given. The first
 * tests register sections from the dictionary and from the package in the settings and read them
 * back through sectionsOf(). The later ones ask MemorySectionsMappingInfo, or the record file, for
 * the section of a category or element. Models that cannot be registered go through refusalOf(),
 * which gives the message id and arguments.
 */
#include "VQCG/coder_groups/GroupRegistration.h"
#include "cgmodel/coder_groups/MemorySection.h"
#include "src/VQCG/coder_groups/CoderGroupsOf.h"
#include "support/TestBuild.h"

#include <fmt/format.h>

namespace test {
namespace {

// Sections are keyed by uuid when they come from the dictionary and by "package:name" when they
// come from a package. The map owns them, so callers keep the build in a local while they use the
// reference.
const std::map<std::string, std::unique_ptr<VQCG::MemorySection>>& sectionsOf(const TestBuild& build) {
  return build.model()->getCGModel()->getMemorySections();
}

// A dictionary section without a uuid is entered under its name, as "Slow" and "Old" are.
TEST(DictionaryMemorySections, AreEnteredUnderTheirUUIDsWithTheModelsName) {
  const TestBuild build(R"(
    "dictionary": {"memorySections": [
      {"name": "Fast", "uuid": "fast-1", "preStatement": "#pragma begin $R $R", "postStatement": "#pragma end",
       "comment": "fast", "statementsSurround": "EachVariable"},
      {"name": "Slow", "postStatement": "end $R"},
      {"name": "Old", "isLegacy": true, "package": "Vequor", "className": "MemConst"}]},
    "blocks": [{"name": "u", "type": "Inport"}])",
                        Phase::Compiled);
  const auto& sections = sectionsOf(build);
  ASSERT_TRUE(sections.contains("fast-1") && sections.contains("Slow") && sections.contains("Old"));

  // The cast to a reference throws if the section is of another kind, so it also checks that a
  // plain entry becomes a NewMemorySection and, further down, a legacy one a LegacyMemorySection.
  const auto& fast = dynamic_cast<const VQCG::NewMemorySection&>(*sections.at("fast-1"));
  EXPECT_EQ(fast.name, "Fast");
  EXPECT_EQ(fast.preStatement, "#pragma begin m $R");
  EXPECT_EQ(fast.postStatement, "#pragma end");
  EXPECT_TRUE(fast.statementPerVar);
  EXPECT_FALSE(fast.checksum.empty());
  EXPECT_EQ(sections.at("Slow")->postStatement, "end m");
  EXPECT_FALSE(sections.at("Slow")->statementPerVar);

  const auto& old = dynamic_cast<const VQCG::LegacyMemorySection&>(*sections.at("Old"));
  EXPECT_EQ(old.package, "Vequor");
  EXPECT_EQ(old.className, "MemConst");
  // The dictionary entry only names the package and class; that the section is const comes from
  // MemConst itself.
  EXPECT_TRUE(old.isConst);
  // With a legacy section in the dictionary, those of the model's package are not entered.
  EXPECT_FALSE(sections.contains("Vequor:MemVolatile"));
}

TEST(DictionaryMemorySections, AndStorageClassesThatCannotBeReadStopTheRegistration) {
  // Both lists are read with the same strictness: one damaged entry refuses the model, and the
  // message names it.
  for (const std::string_view section : {"memorySections", "storageClasses"}) {
    const Refusal refusal = refusalOf(fmt::format(R"("dictionary": {{"{}": [{{"name": "Broken", "isDamaged": true}}]}},
      "blocks": [{{"name": "u", "type": "Inport"}}])",
                                                  section),
                                      Phase::Compiled);
    EXPECT_EQ(refusal.id, "Vequor:Platform:DamagedDictionaryEntry") << section;
    EXPECT_THAT(refusal.arguments, testing::Contains("Broken")) << section;
  }
  // So does a legacy section whose package cannot describe it.
  const Refusal legacy =
      refusalOf(R"("storagePackages": {"P": {"memorySections": [{"name": "Broken", "isDamaged": true}]}},
    "dictionary": {"memorySections": [{"name": "Old", "isLegacy": true, "package": "P", "className": "Broken"}]},
    "blocks": [{"name": "u", "type": "Inport"}])",
                Phase::Compiled);
  EXPECT_EQ(legacy.id, "Vequor:Platform:DamagedMemorySection");
  EXPECT_THAT(legacy.arguments, testing::Contains("Broken"));
  // A dictionary that cannot be read at all counts as none.
  const TestBuild build(R"("dictionary": {"isDamaged": true, "memorySections": [{"name": "Fast"}]},
    "blocks": [{"name": "u", "type": "Inport"}])",
                        Phase::Compiled);
  EXPECT_FALSE(sectionsOf(build).contains("Fast"));
}

// The model has no dictionary at all, so the sections of the package in the settings are entered,
// each under the package name, a colon and its own name.
TEST(PackageMemorySections, AreEnteredWhenTheDictionaryHasNoLegacyOnes) {
  const TestBuild build(
      R"("settings": {"memorySectionPackage": "Vequor"}, "blocks": [{"name": "u", "type": "Inport"}])",
      Phase::Compiled);
  const auto& sections = sectionsOf(build);
  ASSERT_TRUE(sections.contains("Vequor:MemVolatile"));
  const auto& section = dynamic_cast<const VQCG::LegacyMemorySection&>(*sections.at("Vequor:MemVolatile"));
  EXPECT_EQ(section.className, "MemVolatile");
  EXPECT_TRUE(section.isVolatile);
  EXPECT_FALSE(section.isConst);
}

TEST(PackageMemorySections, ThatCannotBeReadFailTheRegistrationButNotTheOthers) {
  // The first section of the package cannot be read; the pass goes on, and its first problem is the result.
  const std::string model = R"({"name": "m",
    "settings": {"memorySectionPackage": "P"},
    "storagePackages": {"P": {"memorySections": [
      {"name": "Broken", "isDamaged": true}, {"name": "Fine", "prePragma": "#pragma fine"},
      {"name": "AlsoBroken", "isDamaged": true}]}},
    "blocks": [{"name": "u", "type": "Inport"}]})";
  const Refusal refusal = refusalOf(model, Phase::Compiled);
  EXPECT_EQ(refusal.id, "Vequor:Platform:DamagedMemorySection");
  EXPECT_THAT(refusal.arguments, testing::Contains("Broken"));

  // Compiling this model is refused, so it is built only to Phase::Prepared and the registration
  // is called directly. That leaves a model whose sections can be looked at after the failure.
  const TestBuild build(model, Phase::Prepared);
  const Refusal direct = refusalOf(VQCG::registerMemorySectionsFromDictionary(build.model()));
  // Contains() compares whole arguments, so "AlsoBroken" would not match: the problem reported is
  // that of the first damaged section, not the last.
  EXPECT_THAT(direct.arguments, testing::Contains("Broken"));
  EXPECT_EQ(sectionsOf(build).at("P:Fine")->preStatement, "#pragma fine");
  // A damaged section still has its entry in the map, so finding a key there does not mean that
  // its section could be read.
  EXPECT_TRUE(sectionsOf(build).contains("P:AlsoBroken"));
}

// An unknown package leaves the build standing and is only noted as a warning, unlike a damaged
// section in a known package, which refuses the model.
TEST(PackageMemorySections, OfAnUnknownPackageOnlyWarn) {
  TestBuild build(R"("settings": {"memorySectionPackage": "Nowhere"}, "blocks": [{"name": "u", "type": "Inport"}])",
                  Phase::Compiled);
  EXPECT_THAT(build.warnings(), testing::Contains("Vequor:Engine:MemorySectionsNotFound"));
}

// The mapping's section comes before the configured one, category by category.
TEST(MemorySectionMappings, AnswerFromTheMappingsLegacySectionOrElseTheConfiguration) {
  constexpr std::string_view kModel = R"({"name": "m",
    "settings": {"memSecDataParameters": "MemConst", "memSecDataIO": "MemVolatile"},
    "dictionary": {"memorySections": [{"name": "MS_G", "isLegacy": true, "className": "MS_G"}]},
    "blocks": [{"name": "u", "type": "Inport"}]})";
  {
    const TestBuild build(
        patched(kModel, R"("codeMapping": {"defaults": {"GlobalParameters": {"memorySection": "MS_G"}}})"),
        Phase::Compiled);
    const VQCG::MemorySectionsMappingInfo& sections = *build.compiled()->getMemorySectionsMappingInfo();
    // MS_G from the mapping replaces the configured MemConst. Root inputs have no mapping, so they
    // keep MemVolatile from memSecDataIO.
    EXPECT_EQ(sections.getDefaultParameterMemorySectionsName(), "MS_G");
    EXPECT_EQ(sections.getDefaultRootInputsMemorySectionsName(), "MemVolatile");
    EXPECT_EQ(sections.getDefaultMemorySectionUuid(CodeSpecifications::ModelElementType::GlobalParameters), "MS_G");
    // Individual lookups do not fall back: "u" has no section of its own, so its name is empty
    // although its category has a configured one.
    EXPECT_EQ(sections.getMemorySectionForBlockIO(build.block("u"), 0).name, "");
  }
  {
    const TestBuild build(patched(kModel, R"("settings": {"autosar": true, "embeddedTarget": true})"), Phase::Compiled);
    const VQCG::MemorySectionsMappingInfo& sections = *build.compiled()->getMemorySectionsMappingInfo();
    EXPECT_EQ(sections.getDefaultParameterMemorySectionsName(), "MemConst");
    // The run-time environment holds the root ports, whatever the configuration says.
    EXPECT_EQ(sections.getDefaultRootInputsMemorySectionsName(), "Default");
    // Without a code mapping there is no uuid to give, which is nullopt and not an empty text. The
    // configured sections are known by name only.
    EXPECT_EQ(sections.getDefaultMemorySectionUuid(CodeSpecifications::ModelElementType::Inputs), std::nullopt);
  }
}

// Built without naming a phase, as the test reads the written records. A category that the
// settings leave out, here the inputs, is still written, as "Default".
TEST(MemorySectionMappings, GiveTheModelsDefaultsInTheRecordFile) {
  TestBuild build(R"("settings": {"embeddedTarget": true, "memorySectionPackage": "Vequor",
                                  "memSecDataInternal": "MemVolatile", "memSecDataParameters": "MemConst"},
    "blocks": [{"name": "u", "type": "Inport"}, {"name": "y", "type": "Outport", "inputs": ["u"]}])");
  const Record& defaults = *build.records().descendants("SystemDefaults").at(0);
  EXPECT_EQ(defaults["MemSecDataInternal"], "MemVolatile");
  EXPECT_EQ(defaults["MemSecDataParameters"], "MemConst");
  EXPECT_EQ(defaults["MemSecDataInputs"], "Default");
}

// The property may be given more than once for an element; the first value is used and SECOND is
// passed over. "integral" is mapped but has no such property, so its section name is empty.
TEST(MemorySectionMappings, OfAutosarTakeTheFirstAddressMethodOfAnElement) {
  const TestBuild build(example("autosar", R"("autosarMapping": {
    "signals": [{"block": "error", "mappedTo": "ArTypedPerInstanceMemory",
                 "properties": [{"name": "SwAddrMethod", "value": "FIRST"}, {"name": "SwAddrMethod", "value": "SECOND"}]}],
    "states": [{"block": "integral", "mappedTo": "StaticMemory"}]})"),
                        Phase::Compiled);
  const VQCG::MemorySectionsMappingInfo& sections = *build.compiled()->getMemorySectionsMappingInfo();
  EXPECT_EQ(sections.getMemorySectionForBlockIO(build.block("error"), 0).name, "FIRST");
  EXPECT_EQ(sections.getMemorySectionForState(build.block("integral"), 0).name, "");
}

} // namespace
} // namespace test
