/*
 * Compiles small JSON models and checks the coder data groups that the compile registers from
 * their "coderGroups" member. A TestBuild takes the model text through Phase::Compiled, groupsOf
 * then gives the manager that holds the groups, and the tests look groups up there by name and
 * implementation. Models that must fail go through refusalOf, which yields the id and arguments of
 * the error. The last test needs no model and calls the text-to-enum conversions directly.
 */
#include "VQCG/coder_groups/GroupAttributes.h"
#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/AccessFunctions.h"
#include "cgmodel/coder_groups/CoderGroupManager.h"
#include "src/VQCG/coder_groups/CoderGroupsOf.h"
#include "support/TestBuild.h"

namespace test {
namespace {

using VQCG::CoderGroupImplementation;

// Definitions in no particular order, one of them twice, one with two variants (one naming an access method that the
// model lacks), and two that stand for legacy classes.
constexpr std::string_view kDefinitions = R"(
  "coderGroups": {
    "groups": [
      {"name": "b", "dataInit": "Dynamic", "accessMethod": "viaCalls", "headerFile": "b.h"},
      {"name": "a", "asStructure": "Standalone", "dataInstantiation": "Shared", "accessMethod": "viaCalls",
       "selfStructureTypeName": "ignored_$N"},
      {"name": "b", "dataInit": "Dynamic"},
      {"name": "poly", "implementation": "SingleInstance", "dataInstantiation": "Shared", "accessMethod": "nowhere"},
      {"name": "poly", "implementation": "MultiInstance"},
      {"name": "ExportedGlobal"},
      {"name": "Vequor_Volatile_extra"}],
    "accessMethods": {"viaCalls": {"accessMode": "Pointer", "namingRule": "get_$N", "scope": "Exported"}}},
  "blocks": [{"name": "u", "type": "Inport"}, {"name": "y", "type": "Outport", "inputs": ["u"]}])";

// The definition text leaves out many settings on purpose, so these checks cover defaults as well
// as values that are copied over.
TEST(ModelCoderGroups, AreRegisteredOnceEachInNameOrderWithTheirSettings) {
  const TestBuild build(kDefinitions, Phase::Compiled);
  const VQCG::CoderGroupManager& groups = groupsOf(build);

  // The compile adds groups of its own to the manager, so the synthesized ones are skipped and
  // just those of the definitions are compared.
  std::vector<std::string> names;
  for (const VQCG::CoderDataGroup* group : groups.getCoderDataGroups())
    if (!group->getSynthesized())
      names.push_back(group->userProvidedName);
  // Upper-case letters sort before lower-case ones, so the two legacy names come ahead of "a". The
  // repeated "b" counts once, while "poly" stays twice because its two definitions differ in
  // implementation.
  EXPECT_THAT(names, testing::ElementsAre("ExportedGlobal", "Vequor_Volatile_extra", "a", "b", "poly", "poly"));

  const VQCG::CoderDataGroup& a = *groups.getCoderDataGroup("a");
  // The definition of "a" names no implementation, which makes it ModelBased, and a lookup without
  // a second argument finds it.
  EXPECT_EQ(a.getImplementationType(), CoderGroupImplementation::ModelBased);
  EXPECT_EQ(a.asStructure, VQCG::AsStructure::Standalone);
  EXPECT_EQ(a.dataInstantiation, VQCG::DataInstantiation::Shared);
  // Neither scope appears in the definition of "a"; both come out as "Exported".
  EXPECT_EQ(a.dataScope, "Exported");
  EXPECT_EQ(a.structTypeDefScope, "Exported");
  // Outside a ZDX target the self structure takes the structure's type name.
  EXPECT_EQ(a.selfStructureTypeNameRule, a.structureTypeNameRule);

  const VQCG::CoderDataGroup& b = *groups.getCoderDataGroup("b");
  EXPECT_EQ(b.dataInit, VQCG::DataInit::Dynamic);
  // Of the two definitions of "b" the first alone has a header file, so the later duplicate has
  // not replaced it.
  EXPECT_EQ(b.headerFileRule, "b.h");
  // The access method that both name is made once.
  ASSERT_NE(a.getAccessMethod(), nullptr);
  // This compares pointers: both groups must refer to one shared access method object, not to two
  // equal ones.
  EXPECT_EQ(a.getAccessMethod(), b.getAccessMethod());
  EXPECT_EQ(a.getAccessMethod()->getFunctionNamingRule, "get_$N");
  // The single "namingRule" of the definition reaches the terminate function as well as the get
  // function.
  EXPECT_EQ(a.getAccessMethod()->terminateFunctionNamingRule, "get_$N");

  // The user's name "poly" does not tell the two variants apart, so the lookup needs the
  // implementation too.
  const VQCG::CoderDataGroup* single = groups.getCoderDataGroup("poly", CoderGroupImplementation::SingleInstance);
  const VQCG::CoderDataGroup* multi = groups.getCoderDataGroup("poly", CoderGroupImplementation::MultiInstance);
  // Both pointers are dereferenced below, so a missing variant has to end the test here.
  ASSERT_TRUE(single && multi);
  EXPECT_LT(single->getGroupIndex(), multi->getGroupIndex());
  // An access method that the model does not define is none.
  EXPECT_EQ(single->getAccessMethod(), nullptr);
  // getName() differs between the variants although both have the userProvidedName "poly", so code
  // that needs a unique key cannot use the latter.
  EXPECT_NE(single->getName(), multi->getName());
  EXPECT_EQ(single->dataInstantiation, VQCG::DataInstantiation::Shared);
  // The MultiInstance definition has no "dataInstantiation" and gets PerInstance; it does not take
  // over Shared from its SingleInstance sibling.
  EXPECT_EQ(multi->dataInstantiation, VQCG::DataInstantiation::PerInstance);

  struct Legacy {
    std::string_view name, package, className;
  };
  // A bare "ExportedGlobal" maps to the built-in package and a class name with "Builtin" in front.
  // In "Vequor_Volatile_extra" the first part gives the package and the second the class, while
  // "_extra" does not show up in either.
  for (const Legacy& legacy : {Legacy{"ExportedGlobal", "VequorBuiltin", "BuiltinExportedGlobal"},
                               Legacy{"Vequor_Volatile_extra", "Vequor", "Volatile"}}) {
    const VQCG::CoderDataGroup& group = *groups.getCoderDataGroup(legacy.name);
    EXPECT_TRUE(group.getIsLegacyStorageClass()) << legacy.name;
    EXPECT_EQ(group.getPackageName(), legacy.package);
    EXPECT_EQ(group.getCustomStorageClassName(), legacy.className);
    EXPECT_EQ(group.asStructure, VQCG::AsStructure::None);
    EXPECT_EQ(group.getImplementationType(), CoderGroupImplementation::ModelBased);
  }
}

// With the ZDX setting the definition's own selfStructureTypeName counts: "a" keeps "ignored_$N",
// and "b", which gives none, gets the default rule.
TEST(ModelCoderGroups, OnAZDXTargetKeepTheirOwnSelfTypeNames) {
  // The definitions are bare members, so they are wrapped in braces and given a name to make a
  // whole JSON object for patched.
  const TestBuild build(
      patched(std::string(R"({"name": "m",)") + std::string(kDefinitions) + "}", R"("settings": {"zdxTarget": true})"),
      Phase::Compiled);
  EXPECT_EQ(groupsOf(build).getCoderDataGroup("a")->selfStructureTypeNameRule, "ignored_$N");
  EXPECT_EQ(groupsOf(build).getCoderDataGroup("b")->selfStructureTypeNameRule, "$R_IMPL$M");
}

// Each case holds one model that the compile must refuse, with the exact error id and arguments.
TEST(ModelCoderGroups, ThatDoNotSuitTheModelAreRefused) {
  struct Case {
    std::string_view model;
    std::string_view id;
    // Compared as a whole, so the order counts: the memory-section errors put the model "m" before
    // the group "g", the file-packaging errors the group before the model.
    std::vector<std::string> arguments;
  };
  // The first four cases go step by step through the memory-section rules: a package must be set,
  // it must contain the section, and the section may be neither volatile nor carry a qualifier
  // such as "far".
  const Case cases[] = {
      {R"("coderGroups": {"groups": [{"name": "g", "memorySection": "MS"}]})",
       "Vequor:Data:CoderGroupMemorySectionRequiresPackage",
       {"m", "g"}},
      {R"("settings": {"memorySectionPackage": "Vequor"},
          "coderGroups": {"groups": [{"name": "g", "memorySection": "MS"}]})",
       "Vequor:Data:CoderGroupMemorySectionNotInPackage",
       {"m", "g", "MS", "Vequor"}},
      {R"("settings": {"memorySectionPackage": "Vequor"},
          "coderGroups": {"groups": [{"name": "g", "memorySection": "MemVolatile"}]})",
       "Vequor:Data:CoderGroupMemorySectionUnsupportedVolatile",
       {"m", "g", "MemVolatile"}},
      {R"("settings": {"memorySectionPackage": "P"},
          "storagePackages": {"P": {"memorySections": [{"name": "Far", "qualifier": "far"}]}},
          "coderGroups": {"groups": [{"name": "g", "memorySection": "Far"}]})",
       "Vequor:Data:CoderGroupMemorySectionUnsupportedQualifier",
       {"m", "g", "Far", "far"}},
      {R"("coderGroups": {"groups": [{"name": ""}]})", "Vequor:Data:CoderGroupNameEmpty", {"m"}},
      // A name that stands for a legacy class needs the class.
      {R"("coderGroups": {"groups": [{"name": "Vequor_Nothing"}]})",
       "Vequor:Platform:UnknownCustomStorageClass",
       {"Nothing", "Vequor"}},
      {R"("settings": {"filePackaging": "Compact"},
          "coderGroups": {"groups": [{"name": "g", "headerFile": "g.h"}]})",
       "Vequor:Data:CoderGroupHeaderFileWithCompactFilePackaging",
       {"g", "m"}},
      {R"("settings": {"filePackaging": "Compact"},
          "coderGroups": {"groups": [{"name": "g", "definitionFile": "g.c"}]})",
       "Vequor:Data:CoderGroupDefinitionFileWithCompactFilePackaging",
       {"g", "m"}},
  };
  for (const Case& c : cases) {
    // The case text is a list of members without braces, so the block list can be appended after a
    // comma.
    const Refusal refusal =
        refusalOf(std::string(c.model) + R"(, "blocks": [{"name": "u", "type": "Inport"}])", Phase::Compiled);
    EXPECT_EQ(refusal.id, c.id) << c.model;
    EXPECT_EQ(refusal.arguments, c.arguments) << c.model;
  }
  // A compile for simulation alone has no code-generation model, so it registers and checks no group.
  EXPECT_EQ(refusalOf(R"("settings": {"codeGenCompile": false}, "coderGroups": {"groups": [{"name": ""}]},
                         "blocks": [{"name": "u", "type": "Inport"}])",
                      Phase::Compiled)
                .id,
            "");
}

// Two ways past the compact-packaging refusal: "g" names a fixed header but is imported, and "h"
// is not imported but its file rules are plain "$N.h" and "$N.c".
TEST(ModelCoderGroups, WithCompactFilesMayStillBeImportedFromAnyHeader) {
  const TestBuild build(R"("settings": {"filePackaging": "Compact"},
    "coderGroups": {"groups": [{"name": "g", "headerFile": "g.h", "dataScope": "Imported"},
                               {"name": "h", "headerFile": "$N.h", "definitionFile": "$N.c"}]},
    "blocks": [{"name": "u", "type": "Inport"}])",
                        Phase::Compiled);
  EXPECT_EQ(groupsOf(build).getCoderDataGroup("g")->headerFileRule, "g.h");
  EXPECT_EQ(groupsOf(build).getCoderDataGroup("h")->definitionFileRule, "$N.c");
}

// The group and its access method name the section separately, and each must pick up constness
// from it.
TEST(ModelCoderGroups, TakeTheConstnessOfTheirMemorySection) {
  const TestBuild build(R"("settings": {"memorySectionPackage": "Vequor"},
    "coderGroups": {"groups": [{"name": "g", "memorySection": "MemConst", "accessMethod": "calls"}],
                    "accessMethods": {"calls": {"memorySection": "MemConst"}}},
    "blocks": [{"name": "u", "type": "Inport"}])",
                        Phase::Compiled);
  const VQCG::CoderDataGroup& group = *groupsOf(build).getCoderDataGroup("g");
  EXPECT_EQ(group.memorySection, "MemConst");
  EXPECT_EQ(group.memorySectionPackage, "Vequor");
  EXPECT_TRUE(group.isMemorySectionLegacy);
  EXPECT_TRUE(group.isMemorySectionConst);
  EXPECT_FALSE(group.isMemorySectionVolatile);
  EXPECT_TRUE(group.getAccessMethod()->isMemorySectionConst);
  EXPECT_EQ(VQCG::getMemorySection(build.model(), "g", CoderGroupImplementation::ModelBased), "MemConst");
  // Asking for the section of an unknown group raises an error instead of returning an empty text.
  EXPECT_EQ(
      refusalOf([&] { (void)VQCG::getMemorySection(build.model(), "none", CoderGroupImplementation::ModelBased); }).id,
      "Vequor:Data:CoderGroupFromConfigSetNotFound");
}

// The conversions match case exactly but differ on unknown text: the implementation falls back to
// ModelBased, whereas the data initialization throws.
TEST(CoderGroupTexts, AreReadExactly) {
  EXPECT_EQ(VQCG::convertStringToDataInitEnum("Static"), VQCG::DataInit::Static);
  EXPECT_EQ(VQCG::convertStringToDataInstantiationEnum("Local"), VQCG::DataInstantiation::Local);
  EXPECT_EQ(VQCG::converStringToAsStructureEnum("InSelf"), VQCG::AsStructure::InSelf);
  EXPECT_EQ(VQCG::convertStringToImplementationEnum("MultiInstance"), CoderGroupImplementation::MultiInstance);
  EXPECT_EQ(VQCG::convertStringToImplementationEnum(""), CoderGroupImplementation::ModelBased);
  // The lower-case spelling is not recognized as SingleInstance and so takes the fallback.
  EXPECT_EQ(VQCG::convertStringToImplementationEnum("singleinstance"), CoderGroupImplementation::ModelBased);
  EXPECT_THROW(VQCG::convertStringToDataInitEnum("auto"), std::exception);
}

} // namespace
} // namespace test
