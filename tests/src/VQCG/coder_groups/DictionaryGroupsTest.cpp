/*
 * Builds small models from JSON text and checks the coder groups and code mappings that come out
 * of them. A base model is held in a string constant, and a test overlays it with patched(),
 * builds it to Phase::Compiled, then reads the groups through groupsOf() or the mappings through
 * mappingsOf(). Patches merge into the base member by member: null drops a member, and a list is
 * replaced as a whole, so a patch that replaces storage classes or blocks also has to drop the
 * mappings that named the old ones. Models that must be rejected go through refusalOf(), which
 * gives the message id and its arguments.
 */
#include "VQCG/coder_groups/GroupAttributes.h"
#include "VQCG/coder_groups/GroupRegistration.h"
#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/AccessFunctions.h"
#include "cgmodel/coder_groups/CoderGroupManager.h"
#include "cgmodel/coder_groups/CoderGroupMappingInfo.h"
#include "cgmodel/coder_groups/MemorySection.h"
#include "clients/dictionary/CoderDictionary.h"
#include "src/VQCG/coder_groups/CoderGroupsOf.h"
#include "support/TestBuild.h"

namespace test {
namespace {

using VQCG::CoderGroupImplementation;
using Category = CodeSpecifications::ModelElementType;

// A structured storage class that internal data defaults to, and an unstructured one reached through functions that
// one signal is mapped to.
constexpr std::string_view kDictionaryModel = R"({
  "name": "m",
  "settings": {"embeddedTarget": true},
  "dictionary": {
    "storageClasses": [
      {"name": "Signals", "description": "All the signals, à la fois",
       "implementations": {"Any": {"type": "Structured", "headerFile": "$R_sig.h", "definitionFile": "$R_sig.c",
                                   "typeNamingRule": "sig_T$M", "selfTypeNamingRule": "own_T$M",
                                   "instanceNamingRule": "sig$M", "placement": "InSelf", "dataInit": "Dynamic"}}},
      {"name": "Calls", "dataAccess": "Function",
       "accessMethod": {"accessInterface": "Explicit", "getNamingRule": "read_$N", "setNamingRule": "write_$N"},
       "implementations": {"Any": {"type": "Unstructured", "headerFile": "calls.h", "scope": "Imported",
                                   "isVolatile": true, "qualifier": "far"}}}]},
  "codeMapping": {
    "defaults": {"Internal": {"storageClass": "Signals"}},
    "signals": [{"block": "twice", "storageClass": "Calls", "identifier": "twice_out"}]},
  "blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "twice", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"value": 2}}},
    {"name": "last", "type": "UnitDelay", "inputs": ["twice"], "parameters": {"InitialCondition": {"value": 0}},
     "dworks": [{"name": "DSTATE", "state": true}]},
    {"name": "y", "type": "Outport", "inputs": ["last"]}]})";

// One storage class gives two groups under the same name, so a lookup needs the
// CoderGroupImplementation as well to tell them apart. The class has only an "Any" implementation,
// which serves both variants.
TEST(DictionaryCoderGroups, AreASingleAndAMultiInstanceGroupForEachStorageClass) {
  const TestBuild build(kDictionaryModel, Phase::Compiled);
  const VQCG::CoderGroupManager& groups = groupsOf(build);

  const VQCG::CoderDataGroup* single = groups.getCoderDataGroup("Signals", CoderGroupImplementation::SingleInstance);
  const VQCG::CoderDataGroup* multi = groups.getCoderDataGroup("Signals", CoderGroupImplementation::MultiInstance);
  ASSERT_TRUE(single && multi);
  // The shared variant is registered ahead of the per-instance one, so its index is the lower of
  // the two.
  EXPECT_LT(single->getGroupIndex(), multi->getGroupIndex());
  EXPECT_EQ(single->dataInstantiation, VQCG::DataInstantiation::Shared);
  EXPECT_EQ(multi->dataInstantiation, VQCG::DataInstantiation::PerInstance);
  // Apart from the instantiation, both variants must carry the same properties, since both are
  // read from the same "Any" entry.
  for (const VQCG::CoderDataGroup* group : {single, multi}) {
    EXPECT_EQ(group->asStructure, VQCG::AsStructure::InSelf);
    EXPECT_EQ(group->dataInit, VQCG::DataInit::Dynamic);
    // Naming rules are stored unexpanded: $R and $M are still in the text at this point, and a
    // group that had already put in the model name "m" would fail here.
    EXPECT_EQ(group->headerFileRule, "$R_sig.h");
    EXPECT_EQ(group->structureTypeNameRule, "sig_T$M");
    // Outside a ZDX target the type name rule replaces the self type name rule just read.
    EXPECT_EQ(group->selfStructureTypeNameRule, "sig_T$M");
    EXPECT_EQ(group->structureReferenceNameRule, "sig$M");
    // Beyond ASCII, a character is written as its code.
    EXPECT_EQ(group->description, "All the signals, \\u00E0 la fois");
  }

  // An unstructured class has no structure to place, so asStructure is None. Scope, volatility and
  // qualifier come from the implementation entry, the last two landing in the group's memory
  // section fields.
  const VQCG::CoderDataGroup& calls = *groups.getCoderDataGroup("Calls", CoderGroupImplementation::SingleInstance);
  EXPECT_EQ(calls.asStructure, VQCG::AsStructure::None);
  EXPECT_EQ(calls.dataScope, "Imported");
  EXPECT_TRUE(calls.isMemorySectionVolatile);
  EXPECT_EQ(calls.memorySectionQualifier, "far");
  const VQCG::AccessMethod* method = calls.getAccessMethod();
  ASSERT_NE(method, nullptr);
  // Both variants share the access method of the class.
  EXPECT_EQ(method, groups.getCoderDataGroup("Calls", CoderGroupImplementation::MultiInstance)->getAccessMethod());
  // The model text spells out neither value. They are what a class with "dataAccess" Function and
  // an Explicit access interface ends up with; compare the legacy groups below, where the mode is
  // Value or Pointer.
  EXPECT_EQ(method->accessMode, ZVB_CORE::IOAccessMode::PointerPass);
  EXPECT_EQ(method->accessLatch, ZVB_CORE::AccessLatch::Latched);
  EXPECT_EQ(method->getFunctionNamingRule, "read_$N");
  // Header and scope of the access functions are not part of "accessMethod" in the dictionary;
  // they are taken over from the implementation entry of the class.
  EXPECT_EQ(method->headerFileNamingRule, "calls.h");
  EXPECT_EQ(method->accessFunctionScope, "Imported");

  EXPECT_TRUE(build.model()->getCGModel()->getNonFactoryDefaultMapping());
}

// Same model as above with only the target changed: there the self type name ended as "sig_T$M",
// here "own_T$M" from selfTypeNamingRule is kept.
TEST(DictionaryCoderGroups, OfAZDXTargetKeepTheirOwnSelfTypeNames) {
  const TestBuild build(patched(kDictionaryModel, R"("settings": {"zdxTarget": true})"), Phase::Compiled);
  EXPECT_EQ(
      groupsOf(build).getCoderDataGroup("Signals", CoderGroupImplementation::MultiInstance)->selfStructureTypeNameRule,
      "own_T$M");
}

// Storage classes that contradict themselves or each other must stop the build with a message that
// names the class, not yield a partial set of groups.
TEST(DictionaryCoderGroups, ThatCannotBeMadeRefuseTheModel) {
  struct Case {
    std::string_view storageClasses;
    std::string_view id;
    std::vector<std::string> arguments;
  };
  // Names must be unique even where the uuids differ. An imported class may not derive its header
  // from $N, and an exported one may not fix it to a single file. Once one component variant is
  // implemented the other must be too: with only ComponentSingleInstance given, the message names
  // ComponentMultiInstance. The order of the arguments depends on the message: the name clash
  // gives the model first, the scope messages give the class first.
  const Case cases[] = {
      {R"([{"name": "A"}, {"name": "A", "uuid": "second"}])", "Vequor:Data:CoderGroupNameNotUnique", {"m", "A"}},
      {R"([{"name": "A", "implementations": {"Any": {"scope": "Imported", "headerFile": "$N.h"}}}])",
       "Vequor:Data:StorageClassDefaultHeaderWithImportedDataScope",
       {"A", "m"}},
      {R"([{"name": "A", "implementations": {"Any": {"scope": "Exported", "headerFile": "fixed.h"}}}])",
       "Vequor:Data:StorageClassLimitHeaderWithExportedDataScope",
       {"A", "m"}},
      {R"([{"name": "A", "implementations": {"ComponentSingleInstance": {}}}])",
       "Vequor:Data:CoderGroupWithNoImplementation",
       {"A", "ComponentMultiInstance"}},
  };
  for (const Case& c : cases) {
    // The code mapping has to go along with the old class list, because it names Signals and
    // Calls, which the replaced list no longer holds.
    const Refusal refusal =
        refusalOf(patched(kDictionaryModel, R"("codeMapping": null, "dictionary": {"storageClasses": )" +
                                                std::string(c.storageClasses) + "}"),
                  Phase::Compiled);
    EXPECT_EQ(refusal.id, c.id) << c.storageClasses;
    EXPECT_EQ(refusal.arguments, c.arguments) << c.storageClasses;
  }
}

// The dictionary still lists Signals and Calls, but an AUTOSAR model gets no groups from it. The
// group "_PIM" shows that the other registration ran, so the null result is not just an empty
// manager.
TEST(DictionaryCoderGroups, OfAnAutosarModelAreLeftToTheAutosarRegistration) {
  const TestBuild build(patched(kDictionaryModel, R"("settings": {"autosar": true}, "codeMapping": null)"),
                        Phase::Compiled);
  EXPECT_EQ(groupsOf(build).getCoderDataGroup("Signals", CoderGroupImplementation::SingleInstance), nullptr);
  EXPECT_NE(groupsOf(build).getCoderDataGroup("_PIM"), nullptr);
}

// For this target the dictionary is not consulted, which canAccessTavrencat() reports. The code
// mapping still names both storage classes, and the build must succeed without their groups.
TEST(DictionaryCoderGroups, AreNotMadeForTheSimulationOfAReferencedModel) {
  const TestBuild build(patched(kDictionaryModel, R"("settings": {"modelReferenceTarget": "Simulation"})"),
                        Phase::Compiled);
  EXPECT_FALSE(VQCG::canAccessTavrencat(build.model()));
  EXPECT_EQ(groupsOf(build).getCoderDataGroup("Signals", CoderGroupImplementation::SingleInstance), nullptr);
}

// An element's own mapping wins, then the default of its category, then the empty name. The output
// of "twice" has an entry of its own and gives Calls; the state of "last" has none and falls back
// to the Internal default, Signals; the input "u" has neither an entry nor a default for root
// inputs, so its name is empty.
TEST(CodeMappingInformation, NamesAnElementsGroupOrElseItsCategorysDefault) {
  const TestBuild build(kDictionaryModel, Phase::Compiled);
  const VQCG::CoderGroupMappingInfo& mappings = mappingsOf(build);

  EXPECT_EQ(mappings.getDefaultInternalDataCoderGroupName(), "Signals");
  EXPECT_EQ(mappings.getDefaultRootInputsCoderGroupName(), "");
  EXPECT_EQ(mappings.getBlockIOCoderGroupName(build.block("twice"), 0), "Calls");
  EXPECT_EQ(mappings.getStateCoderGroupName(build.block("last"), 0), "Signals");
  EXPECT_EQ(mappings.getRootInputCoderGroupName(build.block("u")), "");
  // The two queries differ in how the element got its group: "twice" is mapped to Calls by itself,
  // while the state of "last" only inherits Signals from the Internal default.
  EXPECT_TRUE(mappings.getIsBlockIOMappedToObservableGroup(build.block("twice"), 0));
  EXPECT_FALSE(mappings.getIsStateMappedToObservableGroup(build.block("last"), 0));
  // Exactly one storage class of that name makes a group with two variants.
  EXPECT_TRUE(mappings.getIsPolymorphicGroup("Signals"));
  EXPECT_FALSE(mappings.getIsPolymorphicGroup("Other"));
  // Signals is an ordinary storage class without "isLegacy", so the default counts as mapped but
  // not as legacy.
  EXPECT_FALSE(mappings.getIsDefaultMappedToLegacyCSC(Category::Internal));
  // What coder data interfaces take as the default of a category is the mapped storage class, asked once.
  for (int call = 0; call < 2; ++call)
    EXPECT_EQ(mappings.getDefaultGroupPropertiesFromDictionaryModelMappingForCoderDITemp(Category::Internal).groupName,
              "Signals");
}

// With no code mapping and no dictionary, the default names come from "coderGroups" in the
// configuration set, each category being looked up under its own Group... key.
TEST(CodeMappingInformation, WithoutAMappingAnswersFromTheConfigurationSet) {
  const TestBuild build(R"(
    "coderGroups": {"groups": [{"name": "internal"}, {"name": "params", "dataInit": "Static"}],
                    "defaults": {"GroupInternal": "internal", "GroupParameters": "Default",
                                 "GroupGlobalParameters": "params"}},
    "blocks": [{"name": "u", "type": "Inport"}, {"name": "y", "type": "Outport", "inputs": ["u"]}])",
                        Phase::Compiled);
  const VQCG::CoderGroupMappingInfo& mappings = mappingsOf(build);
  EXPECT_EQ(mappings.getDefaultInternalDataCoderGroupName(), "internal");
  // The configured name "Default" stands for no particular group and is reported as an empty name,
  // not as the word itself.
  EXPECT_EQ(mappings.getDefaultParameterCoderGroupName(), "");
  // Global parameters have no default in the configuration set.
  EXPECT_EQ(mappings.getDefaultGlobalParameterCoderGroupName(), "");
  // This query asks for the dictionary's mapping, so the configured group "internal" does not show
  // up in it, although the name query above returns it. The ZDX test below is the exception.
  EXPECT_EQ(mappings.getDefaultGroupPropertiesFromDictionaryModelMappingForCoderDITemp(Category::Internal).groupName,
            "");
  EXPECT_EQ(mappings.getRootOutputCoderGroupName(build.block("y")), "");
}

// The query that stayed empty in the previous test now returns "internal": on this target, a
// category without a dictionary default is filled in from the configuration set.
TEST(CodeMappingInformation, OnAZDXTargetCompletesTheDictionaryDefaultsFromTheConfigurationSet) {
  const TestBuild build(R"(
    "settings": {"zdxTarget": true},
    "coderGroups": {"groups": [{"name": "internal"}], "defaults": {"GroupInternal": "internal"}},
    "blocks": [{"name": "u", "type": "Inport"}, {"name": "y", "type": "Outport", "inputs": ["u"]}])",
                        Phase::Compiled);
  const VQCG::CoderGroupMappingInfo& mappings = mappingsOf(build);
  EXPECT_EQ(mappings.getDefaultGroupPropertiesFromDictionaryModelMappingForCoderDITemp(Category::Internal).groupName,
            "internal");
  // Completion only helps where the configuration set names a group. GlobalParameters has none
  // here, so the group name stays empty.
  EXPECT_EQ(
      mappings.getDefaultGroupPropertiesFromDictionaryModelMappingForCoderDITemp(Category::GlobalParameters).groupName,
      "");
}

// A data store made for a variable has no signal entry of its own. The path runs from the block
// "store" to its state, from there to the identifier "shared", and with that to the entry in
// synthesizedDataStores, which gives Calls. The signal mappings are dropped because the new block
// list no longer has "twice".
TEST(CodeMappingInformation, FindsADataStoreThroughTheVariableItWasMadeFor) {
  const TestBuild build(patched(kDictionaryModel, R"(
    "blocks": [{"name": "store", "type": "DataStoreMemory",
                "dworks": [{"name": "DSTATE", "state": true, "identifier": "shared"}]}],
    "codeMapping": {"signals": null, "synthesizedDataStores": {"shared": {"storageClass": "Calls"}}})"),
                        Phase::Compiled);
  const VQCG::CoderGroupMappingInfo& mappings = mappingsOf(build);
  EXPECT_EQ(mappings.getDSMCoderGroupName(build.block("store")), "Calls");
  // The general state query must reach the same entry as the data store query, and a store mapped
  // this way counts as individually mapped, not as one on the Internal default.
  EXPECT_TRUE(mappings.getIsStateMappedToObservableGroup(build.block("store"), 0));
}

// The setting does not change the mapping, only what the filtering object answers. Callers who
// need the real mapping get a second object through getNoFilterInstance().
TEST(CodeMappingInformation, IgnoringCustomStorageClassesFiltersEveryMappedAnswer) {
  const TestBuild build(patched(kDictionaryModel, R"("settings": {"ignoreCustomStorageClasses": true})"),
                        Phase::Compiled);
  const VQCG::CoderGroupMappingInfo& mappings = mappingsOf(build);
  const VQCG::CoderGroupMappingInfo& unfiltered = *VQCG::getNoFilterInstance(&mappings);
  // If both were the same object, the differing answers below could not hold.
  EXPECT_NE(&unfiltered, &mappings);
  EXPECT_EQ(unfiltered.getIndividualBlockIOGroupPropertyFromMapping(build.block("twice"), 0).groupName, "Calls");
  EXPECT_EQ(mappings.getIndividualBlockIOGroupPropertyFromMapping(build.block("twice"), 0).groupName, "");
  // The default is filtered as well: without the mapping to Calls, the signal does not fall back
  // to the Internal default Signals but ends with an empty name.
  EXPECT_EQ(mappings.getBlockIOCoderGroupName(build.block("twice"), 0), "");
  EXPECT_FALSE(mappings.doesModelElemTypePreserveDimensions(Category::Internal));
  // Coder data interfaces take no default of the dictionary's storage classes then.
  EXPECT_EQ(unfiltered.getDefaultGroupPropertiesFromDictionaryModelMappingForCoderDITemp(Category::Internal).groupName,
            "");
  // A null mapping is passed through as null, so callers need not check before asking.
  EXPECT_EQ(VQCG::getNoFilterInstance(nullptr), nullptr);
}

// An adaptive AUTOSAR model built as a referenced model asks a classic AUTOSAR mapping of its own for its signals,
// states and parameters, and that mapping is ignored outside a sub-component: the signal and parameter mappings of
// the code mapping go unused.
TEST(CodeMappingInformation, AnAdaptiveReferencedModelTakesItsSignalsAndStatesFromAnIgnoredAutosarMapping) {
  // Both passes use the same model and mapping and differ only in modelReferenceTarget, so a
  // difference in the answers comes from the model being built as a referenced one.
  for (const bool isReferenced : {false, true}) {
    // Doubled braces are literal braces for fmt; the single pair after "cppClass": true takes the
    // extra setting or nothing. The category defaults are dropped, so an empty name cannot be
    // hidden by the Internal default.
    const TestBuild build(
        patched(kDictionaryModel, fmt::format(R"("settings": {{"adaptiveAutosar": true, "cppClass": true{}}},
                                                 "workspace": {{"K": {{"value": 2}}}},
                                                 "codeMapping": {{"defaults": null,
                                                                  "parameters": {{"K": {{"storageClass": "Calls"}}}}}})",
                                              isReferenced ? R"(, "modelReferenceTarget": "Code")" : "")),
        Phase::Compiled);
    const VQCG::CoderGroupMappingInfo& mappings = mappingsOf(build);
    EXPECT_EQ(mappings.getIndividualBlockIOGroupPropertyFromMapping(build.block("twice"), 0).groupName,
              isReferenced ? "" : "Calls");
    // The state of "last" has no entry in either pass, so the answer is empty for both. Only the
    // signal and the parameter tell the two kinds of model apart.
    EXPECT_EQ(mappings.getIndividualStateGroupPropertyFromMapping(build.block("last"), 0).groupName, "");
    EXPECT_EQ(mappings.getIsBlockIOMappedToObservableGroup(build.block("twice"), 0), !isReferenced);
    EXPECT_FALSE(mappings.getIsStateMappedToObservableGroup(build.block("last"), 0));
    // Parameters are looked up by the uuid the model gave them and not by name, so it has to be
    // fetched from the built model first.
    const std::string& k = build.model()->parameters.identity.findParameter("K")->getUuid();
    EXPECT_EQ(mappings.getIndividualParameterPropertyFromMapping(k).groupName, isReferenced ? "" : "Calls");
  }
}

// The property at the category's default decides when it is there; otherwise the flag of the
// storage class that the default names does.
TEST(CodeMappingInformation, TakesPreservedDimensionsFromTheDefaultsPropertiesOrElseTheDictionary) {
  struct Case {
    std::string_view patch;
    bool preserves;
  };
  // The property is text, and "1" is read as true while "TRUE" is not. The third case has no
  // property and takes the flag from Signals; it also drops the signal mappings, since its class
  // list no longer holds Calls. The last case leaves the model as it is, with neither property nor
  // flag, and gives false.
  for (const Case& c : {
           Case{R"("codeMapping": {"defaults": {"Internal": {"properties": {"PreserveDimensions": "1"}}}})", true},
           Case{R"("codeMapping": {"defaults": {"Internal": {"properties": {"PreserveDimensions": "TRUE"}}}})", false},
           Case{R"("dictionary": {"storageClasses": [{"name": "Signals", "preserveDimensions": true}]},
                   "codeMapping": {"signals": null})",
                true},
           Case{"", false},
       }) {
    const TestBuild build(patched(kDictionaryModel, c.patch), Phase::Compiled);
    EXPECT_EQ(mappingsOf(build).doesModelElemTypePreserveDimensions(Category::Internal), c.preserves) << c.patch;
  }
}

// The dictionary queries must cope with there being no client at all, and answer false, empty or
// null instead of failing.
TEST(DictionaryQueries, WithoutADictionaryClientFindNothing) {
  const TestBuild build(kDictionaryModel, Phase::Compiled);
  const VQCG::CoderGroupMappingInfo& mappings = mappingsOf(build);
  // The client is set through a static call and not through the build, so it is taken away only
  // after the model has been compiled and its mappings fetched.
  tavrencat::VqCoderDataClient::setInstance(nullptr);
  EXPECT_FALSE(VQCG::getIsPolymorphicGroup_dictionary("Signals"));
  EXPECT_FALSE(VQCG::isElementTypeMappedToLegacyCSCByUuid("ExportedGlobal"));
  EXPECT_EQ(VQCG::getLegacyMemorySectionClassNameByUuid("any"), "");
  EXPECT_FALSE(mappings.doesModelElemTypePreserveDimensions(Category::Outputs));
  // The function returns the problem it met, so null means that having no dictionary is not an
  // error.
  EXPECT_EQ(VQCG::registerMemorySectionsFromDictionary(build.model()), nullptr);
}

// Internal data defaults to a legacy class that is reached through functions.
constexpr std::string_view kLegacyDefault = R"({
  "name": "m",
  "settings": {"embeddedTarget": true},
  "dictionary": {"storageClasses": [{"name": "Calls", "isLegacy": true, "className": "GetSet",
                                     "packaging": "AccessFunction", "getFunction": "<Instance specific>",
                                     "setFunction": "put_$N", "headerFile": "---", "isGrouped": true}]},
  "codeMapping": {"defaults": {"Internal": {"storageClass": "Calls",
                                            "properties": {"PreserveDimensions": "1", "SetFunction": "store_$N"}}}},
  "blocks": [{"name": "u", "type": "Inport"}, {"name": "y", "type": "Outport", "inputs": ["u"]}]})";

// A legacy class does not give a group under its own name. Each category that defaults to it gets
// one named LegacyCSC_ plus the category, here LegacyCSC_Internal for the class GetSet, and the
// default's name query returns that name.
TEST(LegacyDictionaryGroups, StandForTheLegacyClassOfACategorysDefault) {
  const TestBuild build(kLegacyDefault, Phase::Compiled);
  const VQCG::CoderGroupMappingInfo& mappings = mappingsOf(build);
  EXPECT_TRUE(mappings.getIsDefaultMappedToLegacyCSC(Category::Internal));
  ASSERT_EQ(mappings.getDefaultInternalDataCoderGroupName(), "LegacyCSC_Internal");

  const VQCG::CoderDataGroup& group = *groupsOf(build).getCoderDataGroup("LegacyCSC_Internal");
  EXPECT_TRUE(group.getIsLegacyStorageClass());
  EXPECT_TRUE(group.getIsLegacyCSCGrouped());
  // The dictionary entry names no package, so the class is looked up in "Vequor".
  EXPECT_EQ(group.getPackageName(), "Vequor");
  EXPECT_EQ(group.getCustomStorageClassName(), "GetSet");
  EXPECT_EQ(group.userProvidedName, "GetSet");
  EXPECT_EQ(group.identification, "Storage class 'GetSet'");
  EXPECT_EQ(group.asStructure, VQCG::AsStructure::None);
  // Comes from the property "PreserveDimensions": "1" at the default, as the class entry has no
  // such flag.
  EXPECT_TRUE(group.preserveDimensions);
  EXPECT_NE(group.dataObject, nullptr);
  // These are the two properties written at the default, PreserveDimensions and SetFunction. They
  // stay with the group beside the values derived from them.
  EXPECT_EQ(group.getInstSpecificProperties()->size(), 2U);

  const VQCG::AccessMethod* method = group.getAccessMethod();
  ASSERT_NE(method, nullptr);
  EXPECT_EQ(method->name, "AccessMethodFor_LegacyCSC_Internal");
  // "<Instance specific>" is a marker and not a rule. As the default gives no GetFunction
  // property, the rule becomes get_$N. The setter does have a property, and its store_$N wins over
  // put_$N of the class.
  EXPECT_EQ(method->getFunctionNamingRule, "get_$N");
  EXPECT_EQ(method->setFunctionNamingRule, "store_$N");
  // The class states no "dataAccess" here, which gives access by value; the next test sets
  // Pointer.
  EXPECT_EQ(method->accessMode, ZVB_CORE::IOAccessMode::Value);
}

// Each rule is settled by itself: a property at the default that has a value replaces what the
// class says. SetFunction is patched to an empty text because leaving it out would keep store_$N
// from the base model.
TEST(LegacyDictionaryGroups, TakeThePointerAccessOfTheirClassAndTheFunctionsAndHeaderThatTheDefaultNames) {
  const TestBuild build(patched(kLegacyDefault, R"(
    "dictionary": {"storageClasses": [{"name": "Calls", "isLegacy": true, "className": "GetSet",
                                       "packaging": "AccessFunction", "dataAccess": "Pointer", "headerFile": "calls.h",
                                       "getFunction": "get_$N", "setFunction": "set_$N"}]},
    "codeMapping": {"defaults": {"Internal": {"storageClass": "Calls",
      "properties": {"GetFunction": "fetch_$N", "HeaderFile": "mine.h", "SetFunction": ""}}}})"),
                        Phase::Compiled);
  const VQCG::AccessMethod* method = groupsOf(build).getCoderDataGroup("LegacyCSC_Internal")->getAccessMethod();
  ASSERT_NE(method, nullptr);
  EXPECT_EQ(method->accessMode, ZVB_CORE::IOAccessMode::Pointer);
  // The class says get_$N and the default says fetch_$N, so the default wins. The header goes the
  // same way, mine.h over calls.h.
  EXPECT_EQ(method->getFunctionNamingRule, "fetch_$N");
  // A property without a value leaves the class's own.
  EXPECT_EQ(method->setFunctionNamingRule, "set_$N");
  EXPECT_EQ(method->headerFileNamingRule, "mine.h");
}

// The package is resolved before the class: GetSet in the package "Nowhere" is refused for the
// package, and only a known package leads on to the message about the class.
TEST(LegacyDictionaryGroups, NeedAKnownPackageAndARegisteredClass) {
  struct Case {
    std::string_view entry;
    std::string_view id;
  };
  for (const Case& c : {Case{R"("package": "Nowhere", "className": "GetSet")", "Vequor:Platform:UnknownStoragePackage"},
                        Case{R"("className": "Missing")", "Vequor:Engine:ZVBCGMissingCSCRegistration"}}) {
    // The entry keeps the name Calls because the base model's Internal default points to it. The
    // varying members are spliced into the same object.
    const Refusal refusal = refusalOf(patched(kLegacyDefault, R"("dictionary": {"storageClasses": [
      {"name": "Calls", "isLegacy": true, )" + std::string(c.entry) +
                                                                  R"(}]})"),
                                      Phase::Compiled);
    EXPECT_EQ(refusal.id, c.id) << c.entry;
  }
}

// Internal data defaults to the built-in exported-global class, which the migration turns into a storage class.
constexpr std::string_view kBuiltinDefault = R"({
  "name": "m",
  "settings": {"embeddedTarget": true},
  "dictionary": {"storageClasses": [{"name": "ExportedGlobal", "isLegacy": true, "package": "VequorBuiltin",
                                     "className": "BuiltinExportedGlobal"}]},
  "codeMapping": {"defaults": {"Internal": {"storageClass": "ExportedGlobal"}}},
  "blocks": [{"name": "u", "type": "Inport"}, {"name": "y", "type": "Outport", "inputs": ["u"]}]})";

// Three builds of the same model, each in its own scope, differ only in the features set:
// migrated, migrated with a multi-instance variant, and not migrated.
TEST(LegacyDictionaryGroups, OfTheBuiltinExportedGlobalBecomeStorageClassGroupsWhenMigrated) {
  {
    const TestBuild build(patched(kBuiltinDefault, R"("features": {"MigrateExportedGlobal": 1})"), Phase::Compiled);
    const VQCG::CoderGroupManager& groups = groupsOf(build);
    // Migration replaces the legacy group and does not add to it, so the category's LegacyCSC_
    // name must be gone. Only the single-instance variant exists unless a second feature asks for
    // the other.
    EXPECT_EQ(groups.getCoderDataGroup("LegacyCSC_Internal"), nullptr);
    EXPECT_EQ(groups.getCoderDataGroup("_ExportedGlobal", CoderGroupImplementation::MultiInstance), nullptr);
    const VQCG::CoderDataGroup* group =
        groups.getCoderDataGroup("_ExportedGlobal", CoderGroupImplementation::SingleInstance);
    ASSERT_NE(group, nullptr);
    EXPECT_FALSE(group->getIsLegacyStorageClass());
    EXPECT_TRUE(group->getSynthesized());
    // Three spellings are in use and must not be mixed up: the group is found as
    // "_ExportedGlobal", displayed as "BuiltinExportedGlobal", and described to users as 'Exported
    // Global'.
    EXPECT_EQ(group->displayName, "BuiltinExportedGlobal");
    EXPECT_EQ(group->identification, "Storage class 'Exported Global'");
    // The dictionary entry gives no files, scope or initialization; these values are supplied by
    // the migration for the built-in class.
    EXPECT_EQ(group->headerFileRule, "$R.h");
    EXPECT_EQ(group->definitionFileRule, "$R.c");
    EXPECT_EQ(group->dataScope, "Exported");
    EXPECT_EQ(group->structTypeDefScope, "Exported");
    EXPECT_EQ(group->dataInit, VQCG::DataInit::Auto);
    EXPECT_EQ(group->dataInstantiation, VQCG::DataInstantiation::Shared);
    EXPECT_EQ(group->asStructure, VQCG::AsStructure::None);
    EXPECT_TRUE(group->isMemorySectionLegacy);
    // The mapping has to follow the migration, or the Internal default would name a LegacyCSC_
    // group that was not made.
    EXPECT_EQ(mappingsOf(build).getDefaultInternalDataCoderGroupName(), "_ExportedGlobal");
  }
  {
    const TestBuild build(
        patched(kBuiltinDefault,
                R"("features": {"MigrateExportedGlobal": 1, "CreateMultiInstanceForExportedGlobal": 1})"),
        Phase::Compiled);
    // The second feature adds the variant that was null in the first build, and it keeps its data
    // per instance.
    const VQCG::CoderDataGroup* multi =
        groupsOf(build).getCoderDataGroup("_ExportedGlobal", CoderGroupImplementation::MultiInstance);
    ASSERT_NE(multi, nullptr);
    EXPECT_EQ(multi->dataInstantiation, VQCG::DataInstantiation::PerInstance);
  }
  {
    // Unmigrated, the class is a legacy group of the category, named after its class without the built-in prefix.
    const TestBuild build(kBuiltinDefault, Phase::Compiled);
    EXPECT_EQ(groupsOf(build).getCoderDataGroup("_ExportedGlobal", CoderGroupImplementation::SingleInstance), nullptr);
    const VQCG::CoderDataGroup* legacy = groupOf(build, "LegacyCSC_Internal");
    ASSERT_NE(legacy, nullptr);
    EXPECT_TRUE(legacy->getIsLegacyStorageClass());
    EXPECT_EQ(legacy->userProvidedName, "ExportedGlobal");
    EXPECT_EQ(legacy->getCustomStorageClassName(), "BuiltinExportedGlobal");
  }
}

// The name made for a category's legacy default shares one namespace with the groups a model
// defines itself. A clash is refused with the model's name and the group's, and neither group
// replaces the other.
TEST(LegacyDictionaryGroups, ThatTheModelDefinesAlreadyRefuseTheModel) {
  const Refusal refusal = refusalOf(
      patched(kLegacyDefault, R"("coderGroups": {"groups": [{"name": "LegacyCSC_Internal"}]})"), Phase::Compiled);
  EXPECT_EQ(refusal.id, "Vequor:Data:CoderGroupNameNotUnique");
  EXPECT_EQ(refusal.arguments, (std::vector<std::string>{"m", "LegacyCSC_Internal"}));
}

} // namespace
} // namespace test
