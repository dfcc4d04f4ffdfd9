/*
 * Compiles small AUTOSAR models and checks the coder data groups, memory sections and mapping
 * answers that come out of them. The classic tests that build a model start from classicComponent,
 * which lays one shared mapping over an example model and then the test's own patch. The text goes
 * to TestBuild up to Phase::Compiled, or to refusalOf where compilation must fail. Groups are then
 * looked up by name, so the names expected here also pin down how a mapping's properties are
 * spelled into a group name. The adaptive test brings a model text of its own.
 */
#include "vqcg_impl/coder_groups/AutosarGroups.h"

#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/CoderGroupManager.h"
#include "cgmodel/coder_groups/CoderGroupMappingInfo.h"
#include "cgmodel/coder_groups/MemorySection.h"
#include "src/VQCG/coder_groups/CoderGroupsOf.h"
#include "support/TestBuild.h"

namespace test {
namespace {

// A classic component whose mapping puts a signal into per-instance memory, a parameter into constant memory and both
// into the address method M1, which a runnable names too.
std::string classicComponent(std::string_view patch = "") {
  // The inner call adds the mapping to the example, the outer one applies the caller's patch last,
  // so a test can override what stands here. Objects merge by key, but a list is replaced whole: a
  // patch with new "signals" drops the properties given here, which is why "error" ends up in
  // plain _PIM in the legacy default test below.
  return patched(example("autosar", R"(
    "autosarMapping": {
      "componentName": "ctl",
      "defaultInternalData": "PrivateGlobal",
      "signals": [{"block": "error", "mappedTo": "ArTypedPerInstanceMemory",
                   "properties": [{"name": "SwAddrMethod", "value": "M1"}, {"name": "IsConst", "value": "true"},
                                  {"name": "IsVolatile", "value": "true"}]},
                  {"block": "accumulate", "mappedTo": "StaticMemory",
                   "properties": [{"name": "Qualifier", "value": "near far"}]}],
      "states": [{"block": "integral", "mappedTo": "StaticMemory"}],
      "parameters": {"Ki": {"mappedTo": "ConstantMemory",
                            "properties": [{"name": "IsConst", "value": "true"}, {"name": "IsVolatile", "value": "false"},
                                           {"name": "SwAddrMethod", "value": "M1"}]}},
      "runnables": [{"symbol": "ctl_step", "task": 0, "swAddrMethod": "CODE", "internalDataSwAddrMethod": "M1"}]
    })"),
                 patch);
}

// The names are the contract under test: the kind of memory comes first, followed by the address
// method, flags and qualifier as far as the mapping gives them.
TEST(ClassicAutosarGroups, AreNamedByKindAddressMethodFlagsAndQualifier) {
  const TestBuild build(classicComponent(), Phase::Compiled);

  // EXPECT with the name in the message lets the loop go on, so one run reports each fixed group
  // that is absent.
  for (const std::string_view fixed : {"_PIM", "_ARID_DEF", "_VAR", "_ARPIP", "_ARSP", "_ARCP", "_ARPP"})
    EXPECT_NE(groupOf(build, fixed), nullptr) << fixed;
  // This group needs both a multi-instance model and the ArInternalDataPIM feature, as the next
  // test shows; the plain component has neither.
  EXPECT_EQ(groupOf(build, "_CTypedPIM"), nullptr);

  // The signal "error" is traced through its properties: _PIM for the memory, _M1 for
  // SwAddrMethod, then _CV because IsConst and IsVolatile are both "true".
  const VQCG::CoderDataGroup* signal = groupOf(build, "_PIM_M1_CV");
  // ASSERT leaves the test on null, so the field checks that follow cannot dereference it.
  ASSERT_NE(signal, nullptr);
  EXPECT_EQ(signal->memorySection, "M1");
  EXPECT_FALSE(signal->isMemorySectionLegacy);
  EXPECT_TRUE(signal->isMemorySectionConst);
  EXPECT_TRUE(signal->isMemorySectionVolatile);
  // The reference name rule repeats the full group name, so it changes together with the address
  // method and flags.
  EXPECT_EQ(signal->structureReferenceNameRule, "$N_PIM_M1_CV_ref$M");
  EXPECT_EQ(signal->headerFileRule, "Rte_Type.h");

  // The qualifier "near far" has its space turned into an underscore in the group name, while
  // memorySectionQualifier keeps the text as written in the mapping.
  const VQCG::CoderDataGroup* qualified = groupOf(build, "_VAR_near_far");
  ASSERT_NE(qualified, nullptr);
  EXPECT_EQ(qualified->memorySectionQualifier, "near far");
  // Unlike the per-instance rule above, this one holds the fixed word Static and neither _VAR nor
  // the qualifier.
  EXPECT_EQ(qualified->structureReferenceNameRule, "$N_Static_ref$M");

  // Parameter groups spell their flags differently from signals: _ARCP, then T for IsConst "true",
  // F for IsVolatile "false", then M1, without separators. A false flag therefore still shows in
  // the name, whereas one left out adds no letter, as Kq shows below.
  const VQCG::CoderDataGroup* parameter = groupOf(build, "_ARCPTFM1");
  ASSERT_NE(parameter, nullptr);
  EXPECT_EQ(parameter->dataInit, VQCG::DataInit::Static);
  EXPECT_EQ(parameter->dataInstantiation, VQCG::DataInstantiation::Shared);
  EXPECT_EQ(parameter->memorySection, "M1");
  // Without its flags, a parameter's group is named by its qualifier alone.
  const TestBuild qualifiedParameter(
      classicComponent(R"("workspace": {"Kq": {"value": 1}}, "autosarMapping": {"parameters": {"Kq": {
        "mappedTo": "ConstantMemory", "properties": [{"name": "Qualifier", "value": "near far"}]}}})"),
      Phase::Compiled);
  EXPECT_NE(groupOf(qualifiedParameter, "_ARCPnear_far"), nullptr);

  const VQCG::CoderDataGroup* defaults = groupOf(build, "_ARID_DEF");
  EXPECT_EQ(defaults->identification, "PrivateGlobal Variables for Internal Data");
  EXPECT_EQ(defaults->asStructure, VQCG::AsStructure::None);
  EXPECT_EQ(defaults->headerFileRule, "$R_private.h");
  EXPECT_EQ(defaults->dataScope, "File");

  // The mapping information knows which groups the registration made.
  const VQCG::CoderGroupMappingInfo& mappings = *build.compiled()->getCoderGroupMappingInfo();
  EXPECT_TRUE(mappings.getIsInternalSynthesizedGroup("_PIM_M1_CV"));
  EXPECT_TRUE(mappings.getIsInternalSynthesizedGroup("_ARCPTFM1"));
}

TEST(ClassicAutosarGroups, OfInternalDataInAStructureStandAloneAndOfAReusableComponentIncludePerInstanceMemory) {
  // Only the default for internal data changes from PrivateGlobal to PrivateStructure. The group
  // keeps its name _ARID_DEF and its header rule, and asStructure moves from None to Standalone.
  const TestBuild structured(classicComponent(R"("autosarMapping": {"defaultInternalData": "PrivateStructure"})"),
                             Phase::Compiled);
  const VQCG::CoderDataGroup* defaults = groupOf(structured, "_ARID_DEF");
  ASSERT_NE(defaults, nullptr);
  EXPECT_EQ(defaults->asStructure, VQCG::AsStructure::Standalone);
  EXPECT_EQ(defaults->headerFileRule, "$R_private.h");

  const std::string reusable = classicComponent(R"("settings": {"multiInstance": true})");
  // Multiple instances alone do not bring the group; the feature added in the next build does. The
  // temporary build ends with this statement, which is enough for a comparison with null, while
  // the group read further down needs a build that lives on.
  EXPECT_EQ(groupOf(TestBuild(reusable, Phase::Compiled), "_CTypedPIM"), nullptr);
  const TestBuild withPIM(patched(reusable, R"("features": {"ArInternalDataPIM": 1})"), Phase::Compiled);
  const VQCG::CoderDataGroup* pim = groupOf(withPIM, "_CTypedPIM");
  ASSERT_NE(pim, nullptr);
  EXPECT_EQ(pim->asStructure, VQCG::AsStructure::InParent);
  EXPECT_EQ(pim->dataInit, VQCG::DataInit::Dynamic);
}

// M1 is named by a signal, a parameter and the runnable's internal data, CODE by the runnable's
// own swAddrMethod. Four mentions must give two sections.
TEST(ClassicAutosarGroups, MakeOneMemorySectionForEachAddressMethod) {
  const TestBuild build(classicComponent(), Phase::Compiled);
  const auto& sections = build.model()->getCGModel()->getMemorySections();
  ASSERT_TRUE(sections.contains("M1"));
  ASSERT_TRUE(sections.contains("CODE"));
  EXPECT_EQ(sections.size(), 2U);

  const VQCG::MemorySection& m1 = *sections.at("M1");
  // The component name and address method are pasted into the macro name. The define has to
  // precede the include, because an AUTOSAR memory mapping header chooses its section from the
  // macro set at that point.
  EXPECT_EQ(m1.preStatement, "#define ctl_START_SEC_M1\n#include \"ctl_MemMap.h\"");
  EXPECT_EQ(m1.postStatement, "#define ctl_STOP_SEC_M1\n#include \"ctl_MemMap.h\"");
  // The signal's group asked for it first.
  EXPECT_EQ(m1.comment, "/* SwAddrMethod M1 for Internal Data */");
  EXPECT_FALSE(m1.statementPerVar);
  EXPECT_EQ(sections.at("CODE")->comment, "/* SwAddrMethod CODE for Runnable */");
}

TEST(ClassicAutosarGroups, OfAReferencedSubcomponentTakeNoPortParameters) {
  // A subcomponent's mapping may still name port parameters, but the component's ports are not its own.
  const TestBuild build(classicComponent(R"(
    "settings": {"modelReferenceTarget": "Code"},
    "autosarMapping": {"isSubComponent": true,
                       "parameters": {"Ki": {"mappedTo": "PortParameter"}}})"),
                        Phase::Compiled);
  // The first test finds _ARPP in the plain component. Here it must be absent although Ki is
  // mapped to a port parameter.
  EXPECT_EQ(groupOf(build, "_ARPP"), nullptr);
  const VQCG::CoderDataGroup* pim = groupOf(build, "_PIM");
  ASSERT_NE(pim, nullptr);
  // In a subcomponent the per-instance memory group is a structure of its own and names no header,
  // where the signal group of the plain component has Rte_Type.h.
  EXPECT_EQ(pim->asStructure, VQCG::AsStructure::Standalone);
  EXPECT_EQ(pim->headerFileRule, "");
}

TEST(ClassicAutosarGroups, RefuseNamesThatWouldChangeTheMemoryMappingCode) {
  struct Case {
    std::string_view patch;
    std::string_view name;
  };
  // The patches are raw strings, so the backslash escapes in them are read by JSON; in the
  // expected names C++ reads them. Both sides yield the same characters, for example a real line
  // break between CODE and #x.
  for (const Case& c : {Case{R"("autosarMapping": {"componentName": "ctl\"x"})", "ctl\"x"},
                        Case{R"("autosarMapping": {"componentName": "ctl*/"})", "ctl*/"},
                        Case{R"("autosarMapping": {"runnables": [{"symbol": "ctl_step", "task": 0,
                                                                     "swAddrMethod": "CODE\n#x"}]})",
                             "CODE\n#x"}}) {
    const Refusal refusal = refusalOf(classicComponent(c.patch), Phase::Compiled);
    EXPECT_EQ(refusal.id, "ZVB:autosar:InvalidMemoryMappingName") << c.patch;
    EXPECT_THAT(refusal.arguments, testing::Contains(std::string(c.name))) << c.patch;
  }
}

TEST(ClassicAutosarGroups, WithoutAnAddressMethodOrComponentHaveNoMemoryMappingStatements) {
  // Each call leaves out one of the two names, first the component and then the method; either gap
  // must empty the statements, as half a macro name would select no section.
  EXPECT_EQ(VQCG::getMemorySectionSettingForSwAddrMethods("", "M1").pre, "");
  EXPECT_EQ(VQCG::getMemorySectionSettingForSwAddrMethods("ctl", "").post, "");
}

// Only per-instance and static memory can be watched, and a referenced model that is no subcomponent ignores the
// mapping; a parameter's group is named by its mapping alone, and a variable of the base workspace has none.
TEST(ClassicAutosarMappingInfo, OnlyMemoriesOfTheComponentAreObservable) {
  const TestBuild build(classicComponent(), Phase::Compiled);
  const VQCG::CoderGroupMappingInfo& mappings = *build.compiled()->getCoderGroupMappingInfo();
  EXPECT_TRUE(mappings.getIsBlockIOMappedToObservableGroup(build.block("error"), 0));
  EXPECT_TRUE(mappings.getIsBlockIOMappedToObservableGroup(build.block("accumulate"), 0));
  // "ki" has no entry among the mapped signals. The mapping of the parameter "Ki" must not make
  // the block's output observable.
  EXPECT_FALSE(mappings.getIsBlockIOMappedToObservableGroup(build.block("ki"), 0));
  EXPECT_TRUE(mappings.getIsStateMappedToObservableGroup(build.block("integral"), 0));
  EXPECT_EQ(mappings.getParameterCoderGroupName("Ki"), "_ARCPTFM1");
  // An unknown parameter gives an empty name, not a failure.
  EXPECT_EQ(mappings.getParameterCoderGroupName("Kx"), "");
  EXPECT_EQ(mappings.getIndividualParameterPropertyFromMappingForBaseWSVariable("Ki").groupName, "");

  const TestBuild referenced(classicComponent(R"("settings": {"modelReferenceTarget": "Code"})"), Phase::Compiled);
  const VQCG::CoderGroupMappingInfo& ignored = *referenced.compiled()->getCoderGroupMappingInfo();
  // These are the queries that were true above, on the same mapping. The model is now referenced
  // without isSubComponent, so the mapping no longer counts.
  EXPECT_FALSE(ignored.getIsBlockIOMappedToObservableGroup(referenced.block("error"), 0));
  EXPECT_FALSE(ignored.getIsStateMappedToObservableGroup(referenced.block("integral"), 0));
}

// With a legacy storage class as the default of internal data, an element that no AUTOSAR memory holds goes to it.
TEST(ClassicAutosarMappingInfo, InternalDataOfNoMemoryTakesALegacyDefault) {
  const TestBuild build(classicComponent(R"(
    "storagePackages": {"Mine": {"storageClasses": {"Kept": {}}}},
    "dictionary": {"storageClasses": [{"name": "Kept", "uuid": "u-legacy", "isLegacy": true, "package": "Mine"}]},
    "autosarMapping": {"defaults": {"Internal": {"mappedTo": "StorageClass", "storageClass": "u-legacy"}},
                       "signals": [{"block": "error", "mappedTo": "ArTypedPerInstanceMemory"},
                                   {"block": "accumulate", "mappedTo": "Other"}]})"),
                        Phase::Compiled);
  const VQCG::CoderGroupMappingInfo& mappings = *build.compiled()->getCoderGroupMappingInfo();
  // "Other" is none of the AUTOSAR memories, so the signal falls back to the Internal default,
  // which the mapping finds by the uuid "u-legacy". The signal "error" has a memory and must stay
  // out of that fallback.
  EXPECT_EQ(mappings.getBlockIOCoderGroupName(build.block("accumulate"), 0), "LegacyCSC_Internal");
  EXPECT_EQ(mappings.getBlockIOCoderGroupName(build.block("error"), 0), "_PIM");
  const auto internal = CodeSpecifications::ModelElementType::Internal;
  EXPECT_EQ(mappings.getDefaultGroupPropertiesFromDictionaryModelMappingForCoderDITemp(internal).mappedTo,
            "StorageClass");
  EXPECT_EQ(mappings.getDefaultGroupPropertiesFromDictionaryModelMappingForCoderDITemp(internal).groupUuid, "u-legacy");
}

// Two data stores that differ only in name and mapping show that the persistency group takes the
// mapped one, and that the other gets an empty group name.
TEST(AdaptiveAutosarGroups, PutPersistentDataStoresIntoThePersistencyGroup) {
  const TestBuild build(R"(
    "settings": {"adaptiveAutosar": true, "embeddedTarget": true, "cppClass": true},
    "blocks": [
      {"name": "store", "type": "DataStoreMemory", "dworks": [{"name": "DSTATE", "state": true}]},
      {"name": "other", "type": "DataStoreMemory", "dworks": [{"name": "DSTATE", "state": true}]}],
    "autosarMapping": {"dataStores": [{"block": "store", "mappedTo": "Persistency"}]})",
                        Phase::Compiled);
  const VQCG::CoderDataGroup* group = groupOf(build, "_ARCPP_PERSIST");
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->identification, "Adaptive autosar persistency group");
  EXPECT_EQ(group->dataInit, VQCG::DataInit::None);

  const VQCG::CoderGroupMappingInfo& mappings = *build.compiled()->getCoderGroupMappingInfo();
  EXPECT_EQ(mappings.getDSMCoderGroupName(build.block("store")), "_ARCPP_PERSIST");
  EXPECT_EQ(mappings.getDSMCoderGroupName(build.block("other")), "");
}

} // namespace
} // namespace test
