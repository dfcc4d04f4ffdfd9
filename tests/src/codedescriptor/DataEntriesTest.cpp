// The descriptor's entries of data stores and parameters, the ranges of root ports, and the imported macro values.

#include "cgmodel/CGModel.h"
#include "descriptor/DescriptorModel.h"
#include "support/DescriptorQueries.h"

#include <fmt/format.h>

namespace test {
namespace {

using nlohmann::json;

TEST(DataStores, OnlyStoresSeenOutsideTheirBlockHaveEntriesWithTheirKindsAndAccesses) {
  // A local automatic store, a shared one written at the fast rate and read at the slow one, a global one, an
  // exported one, a global one that the engine renamed, and two shared ones of storage classes of their own.
  TestBuild build(R"(
    "rates": [{"period": 0.01}, {"period": 0.1}],
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "local", "type": "DataStoreMemory", "dworks": [{"name": "DSM", "width": 1}]},
      {"name": "shared", "type": "DataStoreMemory", "dworks": [{"name": "DSM", "width": 1, "sharedLocalDataStore": true}]},
      {"name": "global", "type": "DataStoreMemory", "dworks": [{"name": "DSM", "width": 1, "globalDataStore": true}]},
      {"name": "exported", "type": "DataStoreMemory",
       "dworks": [{"name": "DSM", "width": 1, "storageClass": "ExportedGlobal"}]},
      {"name": "w1", "type": "DataStoreWrite", "inputs": ["u"], "outputs": [], "dataStore": {"memory": "shared"}},
      {"name": "r1", "type": "DataStoreRead", "dataStore": {"memory": "shared"}, "rate": 1},
      {"name": "w2", "type": "DataStoreWrite", "inputs": ["u"], "outputs": [], "dataStore": {"memory": "exported"}},
      {"name": "w3", "type": "DataStoreWrite", "inputs": ["u"], "outputs": [], "dataStore": {"memory": "global"}},
      {"name": "w4", "type": "DataStoreWrite", "inputs": ["u"], "outputs": [], "dataStore": {"memory": "local"}},
      {"name": "renamed", "type": "DataStoreMemory",
       "dworks": [{"name": "DSM", "width": 1, "globalDataStore": true, "identifier": "gNew", "originalIdentifier": "gOld"}]},
      {"name": "sharedExported", "type": "DataStoreMemory",
       "dworks": [{"name": "DSM", "width": 1, "sharedLocalDataStore": true, "storageClass": "ExportedGlobal"}]},
      {"name": "sharedCustom", "type": "DataStoreMemory",
       "dworks": [{"name": "DSM", "width": 1, "sharedLocalDataStore": true, "storageClass": "Custom"}]},
      {"name": "y", "type": "Outport", "inputs": ["r1"], "rate": 1}
    ])");
  const json stores = build.descriptor()["dataStores"];
  ASSERT_EQ(stores.size(), 6u);
  EXPECT_EQ(entryNamed(stores, "local"), nullptr);

  const json shared = entryNamed(stores, "shared");
  EXPECT_EQ(shared["kind"], "ReadWriteDataInterface");
  EXPECT_EQ(shared["dataStoreKind"], 3);
  EXPECT_EQ(shared["qid"], "m:3");
  EXPECT_EQ(shared["sharingInfo"], "m.shared");
  EXPECT_EQ(shared["readers"], json::parse(R"([{"ref": "Timing 1"}])"));
  EXPECT_EQ(shared["writers"], json::parse(R"([{"ref": "Timing 0"}])"));

  // A global store has no QID of its own.
  const json global = entryNamed(stores, "global");
  EXPECT_EQ(global["dataStoreKind"], 5);
  EXPECT_FALSE(global.contains("qid"));
  EXPECT_FALSE(global.contains("readers"));

  // The exported store is its own variable, and the template side need not look at it.
  const json exported = entryNamed(stores, "exported")["implementation"];
  EXPECT_EQ(entryNamed(stores, "exported")["dataStoreKind"], 2);
  EXPECT_EQ(exported["kind"], "Variable");
  EXPECT_EQ(exported["specifier"], "extern");
  EXPECT_EQ(exported["declarationFile"], "m.h");
  EXPECT_EQ(exported["definitionFile"], "m.c");
  // A store is named as the engine first named it.
  EXPECT_EQ(stores[3]["graphicalName"], "gOld");
  // A shared exported store belongs to the model; a shared one of a custom class that no group holds has no
  // implementation, and the template side looks at it.
  const json sharedExported = stores[4]["implementation"];
  EXPECT_EQ(sharedExported["kind"], "Variable");
  EXPECT_EQ(sharedExported["owner"], "m");
  EXPECT_EQ(sharedExported["declarationFile"], "m.h");
  EXPECT_EQ(sharedExported["definitionFile"], "m.c");
  EXPECT_FALSE(stores[5].contains("implementation"));
  EXPECT_EQ(templateValue(build, "FcnGetUnsetDSMIdxFromIRInfo"), "Matrix(4,2)[[1, 0]; [2, 1]; [4, 3]; [6, 5]; ]");
}

// A store shared with the submodels has no variable in the model's IR; one of an exported class is still the model's
// exported variable, named by its work vector.
TEST(DataStores, AnExportedStoreSharedWithSubmodelsIsNamedByItsWorkVector) {
  TestBuild build(R"("blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "sub", "type": "DataStoreMemory", "dworks": [{"name": "DSM", "width": 1, "sharedLocalDataStore": true,
        "sharedLocalDataStoreForSubmodel": true, "storageClass": "ExportedGlobal", "identifier": "subStore"}]},
      {"name": "w", "type": "DataStoreWrite", "inputs": ["u"], "outputs": [], "dataStore": {"memory": "sub"}},
      {"name": "r", "type": "DataStoreRead", "dataStore": {"memory": "sub"}},
      {"name": "y", "type": "Outport", "inputs": ["r"]}
    ])");
  ASSERT_EQ(build.compiled()->dworkMap.at(build.block("sub")->getCompDWorkRecordIndex(0)).cgVar, nullptr);
  const json stores = build.descriptor()["dataStores"];
  ASSERT_EQ(stores.size(), 1u);
  const json& variable = stores[0]["implementation"];
  EXPECT_EQ(variable["kind"], "Variable");
  EXPECT_EQ(variable["identifier"], "subStore");
  EXPECT_EQ(variable["specifier"], "extern");
  EXPECT_EQ(variable["owner"], "m");
  EXPECT_EQ(variable["type"]["ref"], "Double real_T");
  EXPECT_EQ(templateValue(build, "FcnGetUnsetDSMIdxFromIRInfo"), "[]");
}

TEST(DataStores, AModelWithoutStoresListsNone) {
  TestBuild build(example("gain"));
  EXPECT_FALSE(build.descriptor().contains("dataStores"));
  EXPECT_EQ(templateValue(build, "FcnGetUnsetDSMIdxFromIRInfo"), "[]");
}

// In a classic AUTOSAR component a store mapped to an AUTOSAR memory, or whose signal object makes it a per-instance
// memory, is an AUTOSAR expression over its variable, and the template side looks at it.
TEST(DataStores, AutosarMemoriesAreExpressionsInTheModeOfTheirMapping) {
  TestBuild build(R"(
    "settings": {"autosar": true, "embeddedTarget": true},
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "fixed", "type": "DataStoreMemory", "dworks": [{"name": "DSM", "width": 1}]},
      {"name": "typed", "type": "DataStoreMemory", "dworks": [{"name": "DSM", "width": 1}]},
      {"name": "other", "type": "DataStoreMemory", "dworks": [{"name": "DSM", "width": 1}]},
      {"name": "Vsyn", "type": "DataStoreMemory", "synthesizedReason": 5,
       "dworks": [{"name": "DSM", "width": 1, "identifier": "Vsyn"}]},
      {"name": "pim", "type": "DataStoreMemory",
       "dworks": [{"name": "DSM", "width": 1, "storageClass": "Custom",
                   "signalObject": {"class": "AUTOSAR.Signal", "customStorageClass": "PerInstanceMemory",
                                    "customAttributes": {"IsArTypedPerInstanceMemory": 0, "needsNVRAMAccess": 1}}}]},
      {"name": "w", "type": "DataStoreWrite", "inputs": ["u"], "outputs": [], "dataStore": {"memory": "fixed"}},
      {"name": "y", "type": "Outport", "inputs": ["u"]}],
    "autosarMapping": {
      "dataStores": [{"block": "fixed", "mappedTo": "StaticMemory", "properties": [{"name": "NeedsNVRAMAccess", "value": "true"}]},
                     {"block": "typed", "mappedTo": "ArTypedPerInstanceMemory",
                      "properties": [{"name": "NeedsNVRAMAccess", "value": "true"}]},
                     {"block": "other", "mappedTo": "Auto"}],
      "synthesizedDataStores": {"Vsyn": {"mappedTo": "StaticMemory"}}})");
  const json stores = build.descriptor()["dataStores"];
  EXPECT_EQ(entryNamed(stores, "other"), nullptr);
  const struct {
    std::string_view name;
    int mode;
    bool needsNVRAMAccess;
  } cases[] = {
      // Static memory never needs the NVRAM, whatever its mapping says.
      {"fixed", 19, false},
      {"typed", 18, true},
      {"Vsyn", 19, false},
      {"pim", 20, true},
  };
  for (const auto& [name, mode, needsNVRAMAccess] : cases) {
    const json implementation = entryNamed(stores, name)["implementation"];
    EXPECT_EQ(implementation["kind"], "AutosarExpression") << name;
    EXPECT_EQ(implementation["mode"], mode) << name;
    EXPECT_EQ(implementation.value("adaptive", false), false) << name;
    EXPECT_EQ(implementation.value("needsNVRAMAccess", false), needsNVRAMAccess) << name;
    EXPECT_EQ(implementation["baseRegion"]["kind"], "Variable") << name;
    EXPECT_EQ(implementation["interface"], implementation["baseRegion"]["identifier"]) << name;
  }
  EXPECT_EQ(templateValue(build, "FcnGetUnsetDSMIdxFromIRInfo"), "Matrix(4,2)[[0, 0]; [1, 1]; [3, 2]; [4, 3]; ]");
}

TEST(DataStores, AnAdaptiveComponentsPersistentStoreIsAnAdaptiveExpression) {
  TestBuild build(R"(
    "settings": {"adaptiveAutosar": true, "embeddedTarget": true, "cppClass": true},
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "store", "type": "DataStoreMemory", "dworks": [{"name": "DSM", "width": 1}]},
      {"name": "w", "type": "DataStoreWrite", "inputs": ["u"], "outputs": [], "dataStore": {"memory": "store"}},
      {"name": "y", "type": "Outport", "inputs": ["u"]}],
    "autosarMapping": {"dataStores": [{"block": "store", "mappedTo": "Persistency",
                                       "properties": [{"name": "NeedsNVRAMAccess", "value": "true"}]}]})");
  const json implementation = entryNamed(build.descriptor()["dataStores"], "store")["implementation"];
  EXPECT_EQ(implementation["kind"], "AutosarExpression");
  EXPECT_EQ(implementation["mode"], 21);
  EXPECT_EQ(implementation["adaptive"], true);
  EXPECT_EQ(implementation.value("needsNVRAMAccess", false), false);
}

// A referenced model lists the global stores that it defines and, after them in name order, each other one of its
// hierarchy once; a store defined elsewhere is one of those. Its accesses inherit their timing, but for events.
TEST(DataStores, AReferencedModelListsTheGlobalStoresOfItsHierarchyAfterItsOwn) {
  TestBuild build(R"(
    "settings": {"modelReferenceTarget": "Code", "embeddedTarget": true, "modelReferenceRateInheritance": "Allowed",
                 "hierarchyDataStores": [{"name": "top", "qid": "top:7", "sharingInfo": "top.top"},
                                         {"name": "top", "qid": "top:7"}, {"name": "A", "qid": "top:2"}]},
    "rates": [{"period": 0.01}, {"kind": "PowerUpEvent", "event": "init"}],
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "mine", "type": "DataStoreMemory", "dworks": [{"name": "DSM", "width": 1, "globalDataStore": true}]},
      {"name": "theirs", "type": "DataStoreMemory", "dataStore": {"definedElsewhere": true},
       "dworks": [{"name": "DSM", "width": 1, "globalDataStore": true}]},
      {"name": "w", "type": "DataStoreWrite", "inputs": ["u"], "outputs": [], "dataStore": {"memory": "mine"}},
      {"name": "r", "type": "DataStoreRead", "dataStore": {"memory": "mine"}, "rate": 1},
      {"name": "y", "type": "Outport", "inputs": ["u"]}])");
  const json stores = build.descriptor()["dataStores"];
  std::vector<std::string> names;
  for (const json& store : stores)
    names.push_back(store["graphicalName"]);
  EXPECT_THAT(names, testing::ElementsAre("mine", "A", "theirs", "top"));
  EXPECT_EQ(stores[1]["dataStoreKind"], 5);
  EXPECT_EQ(stores[1]["qid"], "top:2");
  EXPECT_FALSE(stores[1].contains("implementation"));
  EXPECT_EQ(stores[3]["sharingInfo"], "top.top");
  EXPECT_EQ(stores[0]["writers"], json::parse(R"([{"ref": "Timing Inherited"}])"));
  EXPECT_EQ(stores[0]["readers"], json::parse(R"([{"ref": "Timing Inherited"}, {"ref": "Timing 1"}])"));
}

// A model without rates of its own lists the timing of the store's block for all accesses but those at events.
TEST(DataStores, ARateIndependentModelListsTheTimingOfTheStoreAndItsEventAccesses) {
  TestBuild build(R"("settings": {"sampleTimeIndependent": true},
    "rates": [{"period": 0.01}, {"period": 0.1}, {"kind": "PowerUpEvent", "event": "init"}],
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "store", "type": "DataStoreMemory", "dworks": [{"name": "DSM", "width": 1, "globalDataStore": true}]},
      {"name": "w", "type": "DataStoreWrite", "inputs": ["u"], "outputs": [], "dataStore": {"memory": "store"}},
      {"name": "atInit", "type": "DataStoreRead", "dataStore": {"memory": "store"}, "rate": 2},
      {"name": "r", "type": "DataStoreRead", "dataStore": {"memory": "store"}, "rate": 1},
      {"name": "y", "type": "Outport", "inputs": ["r"], "rate": 1}])");
  const json store = build.descriptor()["dataStores"][0];
  EXPECT_EQ(store["readers"], json::parse(R"([{"ref": "Timing 0"}, {"ref": "Timing 2"}])"));
  EXPECT_EQ(store["writers"], json::parse(R"([{"ref": "Timing 0"}])"));
}

// A shared store whose mapping puts it into a coder data group is a member of the group's structure, or a variable
// of the group that takes the group's qualifiers and, being defined nowhere else, the files of its naming rules.
// A store of an imported class belongs to no file of the model: the model neither owns, declares nor defines it.
TEST(DataStores, ASharedStoreInACoderGroupIsDescribedThroughTheGroup) {
  std::string model = example("dictionary", R"(
    "settings": {"embeddedTarget": true},
    "codeMapping": {"signals": null, "dataStores": [{"block": "cal", "storageClass": "9a4f0c1e-calibration"},
                                                    {"block": "meas", "storageClass": "9a4f0c1e-measurement"},
                                                    {"block": "ext", "storageClass": "9a4f0c1e-outside"}]},
    "blocks": [
      {"name": "target", "type": "Inport"},
      {"name": "cal", "type": "DataStoreMemory", "dworks": [{"name": "DSM", "width": 1, "sharedLocalDataStore": true}]},
      {"name": "meas", "type": "DataStoreMemory", "dworks": [{"name": "DSM", "width": 1, "sharedLocalDataStore": true}]},
      {"name": "ext", "type": "DataStoreMemory", "dworks": [{"name": "DSM", "width": 1, "sharedLocalDataStore": true}]},
      {"name": "w1", "type": "DataStoreWrite", "inputs": ["target"], "outputs": [], "dataStore": {"memory": "cal"}},
      {"name": "w2", "type": "DataStoreWrite", "inputs": ["target"], "outputs": [], "dataStore": {"memory": "meas"}},
      {"name": "w3", "type": "DataStoreWrite", "inputs": ["target"], "outputs": [], "dataStore": {"memory": "ext"}},
      {"name": "throttle", "type": "Outport", "inputs": ["target"]}])");
  json withImported = json::parse(model);
  withImported["dictionary"]["storageClasses"].push_back(json::parse(R"({"name": "Outside", "uuid": "9a4f0c1e-outside",
    "implementations": {"Any": {"type": "Unstructured", "headerFile": "outside.h", "scope": "Imported"}}})"));
  TestBuild build(withImported.dump());
  const json stores = build.descriptor()["dataStores"];
  const json structured = entryNamed(stores, "cal")["implementation"];
  EXPECT_EQ(structured["kind"], "StructExpression");
  EXPECT_EQ(structured["elementIdentifier"], "cal");
  EXPECT_EQ(structured["baseRegion"]["identifier"], "cal_dictionary");

  const json unstructured = entryNamed(stores, "meas")["implementation"];
  EXPECT_EQ(unstructured["kind"], "Variable");
  EXPECT_EQ(unstructured["identifier"], "meas");
  EXPECT_EQ(unstructured["type"]["ref"], "Double volatile real_T");
  EXPECT_EQ(unstructured["declarationFile"], "dictionary_measurement.h");
  EXPECT_EQ(unstructured["definitionFile"], "dictionary_measurement.c");
  EXPECT_EQ(unstructured["owner"], "dictionary_measurement.c");

  const json imported = entryNamed(stores, "ext")["implementation"];
  EXPECT_EQ(imported["kind"], "Variable");
  EXPECT_EQ(imported["identifier"], "ext");
  for (const char* key : {"owner", "declarationFile", "definitionFile"})
    EXPECT_FALSE(imported.contains(key)) << key;
  EXPECT_EQ(templateValue(build, "FcnGetUnsetDSMIdxFromIRInfo"), "Matrix(3,2)[[0, 0]; [1, 1]; [2, 2]; ]");
}

TEST(Parameters, EachKindOfParameterHasItsNameQidAndImplementation) {
  TestBuild build(kThreeKindsOfParameters);
  const json parameters = build.descriptor()["parameters"];
  ASSERT_EQ(parameters.size(), 3u);

  // An automatic workspace variable is a member of the parameter structure, defined with the model's data.
  const json automatic = entryNamed(parameters, "L");
  EXPECT_FALSE(automatic.contains("qid"));
  EXPECT_EQ(automatic["implementation"]["kind"], "StructExpression");
  EXPECT_EQ(automatic["implementation"]["baseRegion"]["definitionFile"], "m_data.c");

  // A block's own value is named after its dialog parameter, under the block.
  EXPECT_EQ(entryNamed(parameters, "Dialog:Gain")["qid"], "m:4");

  // An exported variable belongs to the whole model.
  const json exported = entryNamed(parameters, "K");
  EXPECT_EQ(exported["qid"], "m#var:K");
  EXPECT_EQ(exported["implementation"]["kind"], "Variable");
  EXPECT_EQ(exported["implementation"]["owner"], "m");
  EXPECT_EQ(exported["implementation"]["definitionFile"], "m.c");

  EXPECT_EQ(templateValue(build, "FcnGetUnsetParamIdxFromIRInfo"), "[]");
  EXPECT_THAT(build.output(".pgt"), testing::HasSubstr("%function FcnGetModelArgParamIdxFromIRInfo() Output\n"
                                                       "prmIdxMap = containers.Map;\n%endfunction\n\n"));
}

// Parameters whose default class puts them into an unstructured coder data group are each a variable of that group,
// volatile as the group's memory is; neither a workspace variable nor a block's own value adds a qualifier of its own.
TEST(Parameters, AParameterOfAnUnstructuredGroupIsAVariableWithTheGroupsQualifiers) {
  const json parameters =
      TestBuild(example("dictionary",
                        R"("codeMapping": {"defaults": {"Parameters": {"storageClass": "9a4f0c1e-measurement"}}})"))
          .descriptor()["parameters"];
  for (const std::string_view name : {"Kp", "Dialog:InitialCondition"}) {
    const json implementation = entryNamed(parameters, name)["implementation"];
    EXPECT_EQ(implementation["kind"], "Variable") << name;
    EXPECT_EQ(implementation["type"]["ref"], "Double volatile real_T") << name;
    EXPECT_EQ(implementation["owner"], "dictionary") << name;
  }
}

// The memory of an unstructured group that is reached through pointers holds, for each parameter, a pointer to it:
// the parameter is that imported pointer, which no file of the model defines, and nothing is left to the template side.
TEST(Parameters, AParameterOfAnUnstructuredPointerGroupIsAnImportedPointer) {
  TestBuild build(R"("settings": {"embeddedTarget": true},
    "workspace": {"K": {"value": 2.5}},
    "dictionary": {"storageClasses": [{"name": "Ref", "dataAccess": "Pointer",
      "implementations": {"Any": {"type": "Unstructured", "headerFile": "$R_ref.h"}}}]},
    "codeMapping": {"defaults": {"Parameters": {"storageClass": "Ref"}}},
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "g", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"variable": "K"}}},
      {"name": "h", "type": "Gain", "inputs": ["g"], "parameters": {"Gain": {"value": 3}}},
      {"name": "y", "type": "Outport", "inputs": ["h"]}])");
  const json parameters = build.descriptor()["parameters"];
  for (const std::string_view name : {"K", "Dialog:Gain"}) {
    const json implementation = entryNamed(parameters, name)["implementation"];
    EXPECT_EQ(implementation["kind"], "PointerVariable") << name;
    EXPECT_EQ(implementation["specifier"], "extern") << name;
    EXPECT_FALSE(implementation.contains("owner")) << name;
    EXPECT_FALSE(implementation.contains("definitionFile")) << name;
    EXPECT_EQ(implementation["type"]["ref"], "Pointer real_T") << name;
    EXPECT_EQ(implementation["targetVariable"]["type"]["ref"], "Double real_T") << name;
  }
  EXPECT_EQ(templateValue(build, "FcnGetUnsetParamIdxFromIRInfo"), "[]");
}

// Parameters that the model's defaults map to a legacy storage class lie in a group of that custom class: the
// descriptor leaves them without implementation and lists them, table index and position, for the template side.
TEST(Parameters, ParametersThatTheDefaultsMapToALegacyClassAreLeftToTheTemplateSide) {
  TestBuild build(R"("settings": {"embeddedTarget": true},
    "codeMapping": {"defaults": {"Parameters": {"storageClass": "ExportedGlobal"}}},
    "workspace": {"K": {"value": 2}},
    "blocks": [
      {"name": "a", "type": "Inport"},
      {"name": "pre", "type": "Gain", "inputs": ["a"], "parameters": {"Gain": {"variable": "K"}}},
      {"name": "g", "type": "Gain", "inputs": ["pre"], "parameters": {"Gain": {"value": 3}}},
      {"name": "out", "type": "Outport", "inputs": ["g"]}])");
  const json parameters = build.descriptor()["parameters"];
  for (const std::string_view name : {"K", "Dialog:Gain"})
    EXPECT_FALSE(entryNamed(parameters, name).contains("implementation")) << name;
  EXPECT_EQ(templateValue(build, "FcnGetUnsetParamIdxFromIRInfo"), "Matrix(2,2)[[0, 0]; [1, 1]; ]");

  // So is a variable whose own storage class is a custom one outside any group.
  TestBuild custom(R"("settings": {"embeddedTarget": true},
    "workspace": {"K": {"value": 2, "storageClass": "Custom", "object": {"class": "Vequor.Parameter"}}},
    "blocks": [
      {"name": "a", "type": "Inport"},
      {"name": "g", "type": "Gain", "inputs": ["a"], "parameters": {"Gain": {"variable": "K"}}},
      {"name": "out", "type": "Outport", "inputs": ["g"]}])");
  EXPECT_FALSE(entryNamed(custom.descriptor()["parameters"], "K").contains("implementation"));
  EXPECT_EQ(templateValue(custom, "FcnGetUnsetParamIdxFromIRInfo"), "Matrix(1,2)[[0, 0]; ]");
}

// In inlined code a variable of the model's default class maps to interfaced variables: it is a member of the
// parameter structure, and still listed for the template side to set, unless functions of its class reach it.
TEST(Parameters, InInlinedCodeAModelDefaultVariableIsListedForTheTemplateSideUnlessFunctionsReachIt) {
  const auto inlined = [](std::string_view variable, std::string_view more, std::string_view settings = "") {
    return TestBuild(fmt::format(R"("settings": {{"embeddedTarget": true, "parameterTuning": "Inlined"{}}},
      "workspace": {{"K": {}}}, {}
      "blocks": [
        {{"name": "u", "type": "Inport"}},
        {{"name": "g", "type": "Gain", "inputs": ["u"], "parameters": {{"Gain": {{"variable": "K"}}}}}},
        {{"name": "y", "type": "Outport", "inputs": ["g"]}}])",
                                 settings, variable, more));
  };
  const TestBuild member = inlined(R"({"value": 2, "storageClass": "ModelDefault"})", "");
  const json parameters = member.descriptor()["parameters"];
  ASSERT_EQ(parameters.size(), 1u);
  EXPECT_EQ(parameters[0]["implementation"]["kind"], "StructExpression");
  EXPECT_EQ(parameters[0]["implementation"]["elementIdentifier"], "K");
  EXPECT_EQ(parameters[0]["implementation"]["baseRegion"]["identifier"], "m_P");
  EXPECT_EQ(templateValue(member, "FcnGetUnsetParamIdxFromIRInfo"), "Matrix(1,2)[[0, 0]; ]");

  // One that no structure holds, as the compile leaves a parameter where it ignores the instance parameters, is a
  // variable of its own, defined with the model's data and set by the code.
  const TestBuild own =
      inlined(R"({"value": 2, "storageClass": "ModelDefault"})", R"("irContext": {"rootPortDataObjects": true},)",
              R"(, "ignoreInstanceParameters": true)");
  const json variable = own.descriptor()["parameters"][0]["implementation"];
  EXPECT_EQ(variable["kind"], "Variable");
  EXPECT_EQ(variable["owner"], "m");
  EXPECT_EQ(variable["declarationFile"], "m.h");
  EXPECT_EQ(variable["definitionFile"], "m_data.c");
  EXPECT_EQ(templateValue(own, "FcnGetUnsetParamIdxFromIRInfo"), "[]");

  const TestBuild reached = inlined(R"({"value": 2, "public": true})", R"(
      "dictionary": {"storageClasses": [{"name": "GetSet", "uuid": "gs", "dataAccess": "Function",
        "implementations": {"Any": {"type": "AccessMethod"}}, "accessMethod": {"accessInterface": "None",
        "accessMode": "Value", "getNamingRule": "get_$N", "setNamingRule": "set_$N"}}]},
      "codeMapping": {"parameters": {"K": {"storageClass": "gs"}}},)");
  const json access = reached.descriptor()["parameters"][0]["implementation"];
  EXPECT_EQ(access["kind"], "BasicAccessFunctionExpression");
  EXPECT_EQ(access["functionName"], "get_K");
  EXPECT_EQ(access["isRead"], true);
  EXPECT_EQ(templateValue(reached, "FcnGetUnsetParamIdxFromIRInfo"), "[]");
}

// Under the capture filter of the IR context, a parameter of automatic storage has no entry, nor, where rejected names
// are excluded, one whose name the filter rejects or that ends in "_prot". What is left out is recorded under its
// first user. (In tunable code a parameter without a storage class keeps the model's default one.)
TEST(Parameters, TheCaptureFilterLeavesOutWhatItRejects) {
  const struct {
    std::string_view irContext;
    std::vector<std::string> described;
    std::vector<std::string> recorded;
  } cases[] = {
      {R"({"parameterCaptureFilter": true, "capturedParameterNames": ["K", "L", "P_prot"],
           "excludeRejectedParameterNames": true})",
       {"K", "L"},
       {"m/n", "m/p", "m/c"}},
      {R"({"parameterCaptureFilter": true, "capturedParameterNames": ["K", "L", "P_prot"]})",
       {"K", "L", "M", "P_prot", "Dialog:Gain"},
       {}},
      {R"({"parameterCaptureFilter": true, "capturedParameterNames": ["K"], "excludeRejectedParameterNames": true})",
       {"K"},
       {"m/h", "m/n", "m/p", "m/c"}},
  };
  for (const auto& [irContext, described, recorded] : cases) {
    const TestBuild build(fmt::format(R"("irContext": {},
      "settings": {{"opCountCollection": "ParameterMetricsCollection"}},
      "workspace": {{"K": {{"value": 2, "storageClass": "ExportedGlobal"}}, "L": {{"value": 3}},
                    "M": {{"value": 5, "storageClass": "ExportedGlobal"}},
                    "P_prot": {{"value": 6, "storageClass": "ExportedGlobal"}}}},
      "blocks": [
        {{"name": "u", "type": "Inport"}},
        {{"name": "g", "type": "Gain", "inputs": ["u"], "parameters": {{"Gain": {{"variable": "K"}}}}}},
        {{"name": "h", "type": "Gain", "inputs": ["g"], "parameters": {{"Gain": {{"variable": "L"}}}}}},
        {{"name": "n", "type": "Gain", "inputs": ["h"], "parameters": {{"Gain": {{"variable": "M"}}}}}},
        {{"name": "p", "type": "Gain", "inputs": ["n"], "parameters": {{"Gain": {{"variable": "P_prot"}}}}}},
        {{"name": "c", "type": "Gain", "inputs": ["p"], "parameters": {{"Gain": {{"value": 4}}}}}},
        {{"name": "y", "type": "Outport", "inputs": ["c"]}}])",
                                      irContext));
    std::vector<std::string> names;
    for (const json& parameter : build.descriptor().value("parameters", json::array()))
      names.push_back(parameter["graphicalName"]);
    EXPECT_THAT(names, testing::UnorderedElementsAreArray(described)) << irContext;
    std::vector<std::string> paths;
    for (const auto& record :
         build.model()->getCGModel()->getCodeDescriptor()->getInlinedParameterInfoMutable().members)
      paths.push_back(record->getPath());
    EXPECT_THAT(paths, testing::UnorderedElementsAreArray(recorded)) << irContext;
  }
}

// A parameter's own condition is the one that the variant manager holds for it, and only a model with variant
// parameters (values chosen among several by variant conditions) has such conditions: a variable that only blocks under
// one variant condition use has none of its own, while the condition held for a variant parameter, or for another
// parameter of that model, is carried, active or not.
TEST(Parameters, AParameterCarriesTheConditionHeldForItWhereTheModelHasVariantParameters) {
  const auto variantInfoOf = [](const json& entries, std::string_view name) {
    const json entry = entryNamed(entries, name);
    EXPECT_TRUE(entry.is_object()) << name;
    return entry.is_object() ? entry.value("variantInfo", json()) : json();
  };
  std::string model = example("variants", R"("workspace": {"Kh": {"value": 0.5}})");
  const std::string_view ownValue = R"({"Gain":{"value":0.5}})";
  model.replace(model.find(ownValue), ownValue.size(), R"({"Gain":{"variable":"Kh"}})");
  EXPECT_EQ(variantInfoOf(TestBuild(model).descriptor()["parameters"], "Kh"), json());

  const auto gain = [](std::string_view name, std::string_view input) {
    return fmt::format(
        R"({{"name": "{0}", "type": "Gain", "inputs": ["{1}"], "parameters": {{"Gain": {{"variable": "{0}"}}}}}})",
        name, input);
  };
  const auto describe = [&](std::string_view variables) {
    return TestBuild(fmt::format(R"("settings": {{"codeVariants": true}},
      "workspace": {{"MODE": {{"value": 1, "type": "int32"}}, "V": {{"value": 1, "type": "int32"}}, {}}},
      "blocks": [{{"name": "u", "type": "Inport"}}, {}, {}, {}, {{"name": "y", "type": "Outport", "inputs": ["L"]}}])",
                                 variables, gain("K", "u"), gain("J", "K"), gain("L", "J")))
        .descriptor()["parameters"];
  };
  const std::string_view choices =
      R"("choices": [{"condition": "MODE == 1", "value": 2}, {"condition": "MODE == 2", "value": 3}])";
  const json variant = describe(fmt::format(
      R"("K": {{"storageClass": "ExportedGlobal", "codeVariantCondition": "V == 1", {0}}},
         "J": {{"storageClass": "ExportedGlobal", {0}}},
         "L": {{"value": 4, "storageClass": "ExportedGlobal", "codeVariantCondition": "V == 2", "codeVariantConditionActive": false}})",
      choices));
  EXPECT_EQ(variantInfoOf(variant, "K"),
            json::parse(R"({"kind": "VariantInfo", "codeCondition": "V == 1", "active": true})"));
  EXPECT_EQ(variantInfoOf(variant, "J"), json());
  EXPECT_EQ(variantInfoOf(variant, "L"), json::parse(R"({"kind": "VariantInfo", "codeCondition": "V == 2"})"));
  // A condition that always holds prints as no expression, and gives no information either.
  const json always = describe(fmt::format(
      R"("K": {{"storageClass": "ExportedGlobal", "codeVariantCondition": "true", {}}},
         "J": {{"value": 3, "storageClass": "ExportedGlobal"}}, "L": {{"value": 4, "storageClass": "ExportedGlobal"}})",
      choices));
  EXPECT_EQ(variantInfoOf(always, "K"), json());

  // Without a variant parameter, a condition held for a parameter is not asked for.
  const json plain = describe(R"("K": {"value": 2, "storageClass": "ExportedGlobal", "codeVariantCondition": "V == 1"},
      "J": {"value": 3, "storageClass": "ExportedGlobal"}, "L": {"value": 4, "storageClass": "ExportedGlobal"})");
  EXPECT_EQ(variantInfoOf(plain, "K"), json());
}

// A block's value is named after the dialog entry that the user sees: that of the parameter mapped to the stored one,
// the mask's entry of an opaque block (which has no dialog parameters of its own, so that its indices count its
// mask's parameters from the first; the button is no parameter), and the name that a referenced model shows for its
// argument. A block function's value and a C caller's argument keep their own names.
TEST(Parameters, ARunTimeParameterIsNamedAfterTheDialogEntryThatItStandsFor) {
  TestBuild build(R"(
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "g", "type": "Gain", "inputs": ["u"],
       "parameters": {"Gain": {"value": 2, "aliasOf": 1}, "Stored": {"value": 5}}},
      {"name": "t", "type": "Opaque", "inputs": ["g"], "masked": true,
       "maskDialog": [{"name": "Offset"}, {"name": "Apply", "kind": "Button"}, {"name": "Scale"}],
       "parameters": {"scaleValue": {"value": 7, "dialogIndex": 1}}},
      {"name": "ref", "type": "ModelReference", "inputs": ["t"],
       "referencedModel": {"parameters": [{"name": "k", "graphicalName": "factor"}]},
       "parameters": {"k": {"value": 3}}},
      {"name": "f", "type": "B-Function", "inputs": ["ref"], "parameters": {"P": {"value": 4}}},
      {"name": "c", "type": "CCaller", "inputs": ["f"], "parameters": {"arg": {"value": 6}}},
      {"name": "y", "type": "Outport", "inputs": ["c"]}])");
  const json parameters = build.descriptor()["parameters"];
  std::vector<std::string> names;
  for (const json& parameter : parameters)
    names.push_back(parameter["graphicalName"]);
  EXPECT_THAT(names, testing::ElementsAre("Dialog:Gain", "Dialog:Scale", "ParameterArgument:factor", "BFunction:P",
                                          "ParameterArgument:arg"));
}

// A caller has to pass each argument, so a capture filter that rejects the argument leaves it described.
TEST(Parameters, AModelArgumentComesLastAndTheTemplateMapsItsArgumentIndexToItsPosition) {
  for (const std::string_view irContext :
       {"{}", R"({"parameterCaptureFilter": true, "capturedParameterNames": ["plain"],
                  "excludeRejectedParameterNames": true})"}) {
    TestBuild build(fmt::format(R"("settings": {{"modelReferenceTarget": "Code", "embeddedTarget": true}},
      "irContext": {},
      "workspace": {{"arg": {{"value": 2, "modelArgument": true}},
                    "plain": {{"value": 3, "storageClass": "ExportedGlobal"}}}},
      "blocks": [
        {{"name": "u", "type": "Inport"}},
        {{"name": "g", "type": "Gain", "inputs": ["u"], "parameters": {{"Gain": {{"variable": "arg"}}}}}},
        {{"name": "h", "type": "Gain", "inputs": ["g"], "parameters": {{"Gain": {{"variable": "plain"}}}}}},
        {{"name": "y", "type": "Outport", "inputs": ["h"]}}])",
                                irContext));
    const json parameters = build.descriptor()["parameters"];
    ASSERT_EQ(parameters.size(), 2u) << irContext;
    EXPECT_EQ(parameters[0]["graphicalName"], "plain") << irContext;
    EXPECT_EQ(parameters[1]["graphicalName"], "arg") << irContext;
    EXPECT_EQ(parameters[1]["qid"], "m") << irContext;
    EXPECT_THAT(build.output(".pgt"), testing::HasSubstr("%function FcnGetModelArgParamIdxFromIRInfo() Output\n"
                                                         "prmIdxMap = containers.Map;\n"
                                                         "prmIdxMap('P0') = 1 + 1;\n%endfunction\n\n"))
        << irContext;
  }
}

// The simulation target of a referenced model reaches its argument through a pointer to the argument's value.
TEST(Parameters, InASimulationTargetAModelArgumentIsReachedThroughAPointer) {
  TestBuild build(R"("settings": {"modelReferenceTarget": "Simulation"},
    "workspace": {"k": {"value": 2, "modelArgument": true}},
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "g", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"variable": "k"}}},
      {"name": "y", "type": "Outport", "inputs": ["g"]}])");
  const json argument = entryNamed(build.descriptor()["parameters"], "k");
  EXPECT_EQ(argument["qid"], "m");
  EXPECT_EQ(argument["type"]["ref"], "Double real_T");
  EXPECT_EQ(argument["implementation"]["kind"], "Variable");
  EXPECT_EQ(argument["implementation"]["type"]["ref"], "Pointer real_T");
}

// The argument of a referenced model lives with whoever holds each instance, and with whoever holds the model when it
// has no instances: the model declares it in its header but neither owns nor defines it.
TEST(Parameters, AnArgumentOfAReferencedModelIsDeclaredButNotDefined) {
  for (const bool multiInstance : {true, false}) {
    TestBuild build(fmt::format(R"("settings": {{"modelReferenceTarget": "Code", "embeddedTarget": true,
                                                 "multiInstance": {}}},
      "workspace": {{"k": {{"value": 2, "modelArgument": true}}}},
      "codeMapping": {{"parameters": {{"k": {{"storageClass": "Model default"}}}}}},
      "blocks": [
        {{"name": "u", "type": "Inport"}},
        {{"name": "g", "type": "Gain", "inputs": ["u"], "parameters": {{"Gain": {{"variable": "k"}}}}}},
        {{"name": "y", "type": "Outport", "inputs": ["g"]}}])",
                                multiInstance));
    const json argument = entryNamed(build.descriptor()["parameters"], "k");
    EXPECT_EQ(argument["qid"], "m") << multiInstance;
    json region = argument["implementation"];
    EXPECT_EQ(region["elementIdentifier"], "k") << multiInstance;
    while (region["kind"] == "StructExpression")
      region = region["baseRegion"];
    EXPECT_EQ(region["kind"], "PointerVariable") << multiInstance;
    EXPECT_EQ(region["identifier"], "m_InstP") << multiInstance;
    EXPECT_EQ(region["declarationFile"], "m.h") << multiInstance;
    EXPECT_FALSE(region.contains("owner")) << multiInstance;
    EXPECT_FALSE(region.contains("definitionFile")) << multiInstance;
  }
}

// A structure whose fields point at data tells the size of each pointed-at field; the data of each field is a
// parameter of the block that reads the structure, of no dialog entry.
TEST(Parameters, AStructureOfPointerFieldsGivesTheSizeOfEachAndItsDataAreNoDialogEntries) {
  TestBuild build(R"("features": {"VariableSizeLookupTables": 1},
    "types": [{"name": "PD", "kind": "Pointer", "contained": {"type": "double"}},
              {"name": "S", "kind": "Struct", "elements": [{"name": "n", "type": "double"},
                 {"name": "x", "type": "PD"}, {"name": "y", "type": "PD"}]}],
    "workspace": {"K": {"value": {"n": 2, "x": [1, 2, 3], "y": [4, 5]}, "type": "S"}},
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "t", "type": "B-Function", "inputs": ["u"], "parameters": {"P": {"variable": "K"}}},
      {"name": "y", "type": "Outport", "inputs": ["t"]}])");
  const json parameters = build.descriptor()["parameters"];
  ASSERT_EQ(parameters.size(), 3u);
  EXPECT_EQ(parameters[0]["graphicalName"], "K");
  EXPECT_EQ(parameters[0]["implementation"]["opaqueRegion"]["pointerFieldDims"],
            json::parse(R"({"x": [3], "y": [2]})"));
  for (const auto& [index, name] : {std::pair{1, "NonDialog:K_data1"}, std::pair{2, "NonDialog:K_data2"}}) {
    EXPECT_EQ(parameters[index]["graphicalName"], name);
    EXPECT_EQ(parameters[index]["qid"], "m:2") << name;
  }
}

// A variable that no block names but that a described parameter needs is described too, after the ordinary entries;
// one needed only by a parameter that has no entry is not.
TEST(Parameters, AVariableThatADescribedParameterNeedsFollowsTheOrdinaryEntries) {
  TestBuild build(R"("settings": {"parameterTuning": "Inlined"},
    "workspace": {"K": {"value": 2, "storageClass": "ExportedGlobal"}, "A": {"value": 3, "neededBy": "K"},
                  "L": {"value": 4}, "C": {"value": 5, "neededBy": "L"}},
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "g", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"variable": "K"}}},
      {"name": "h", "type": "Gain", "inputs": ["g"], "parameters": {"Gain": {"variable": "L"}}},
      {"name": "y", "type": "Outport", "inputs": ["h"]}])");
  const json parameters = build.descriptor()["parameters"];
  std::vector<std::string> names;
  for (const json& parameter : parameters)
    names.push_back(parameter["graphicalName"]);
  EXPECT_THAT(names, testing::ElementsAre("K", "A"));
}

TEST(Parameters, AutosarCalibrationParametersAreAccessesOverTheirGroupsAndListedForTheTemplate) {
  const std::string_view object = R"("object": {"class": "Vequor.Parameter"})";
  TestBuild build(example("autosar", fmt::format(R"(
    "workspace": {{"Kc": {{"value": 3, {0}}}, "Kd": {{"value": 0.1, "modelArgument": true, {0}}},
                  "Ki": {{"value": 0.2, {0}}}, "Kp": {{"value": 0.5, "modelArgument": true, {0}}},
                  "Kq": {{"value": 0.7, "modelArgument": true, {0}}}}},
    "blocks": [
      {{"name": "setpoint", "type": "Inport"}},
      {{"name": "c", "type": "Gain", "inputs": ["setpoint"], "parameters": {{"Gain": {{"variable": "Kc"}}}}}},
      {{"name": "d", "type": "Gain", "inputs": ["c"], "parameters": {{"Gain": {{"variable": "Kd"}}}}}},
      {{"name": "i", "type": "Gain", "inputs": ["d"], "parameters": {{"Gain": {{"variable": "Ki"}}}}}},
      {{"name": "p", "type": "Gain", "inputs": ["i"], "parameters": {{"Gain": {{"variable": "Kp"}}}}}},
      {{"name": "q", "type": "Gain", "inputs": ["p"], "parameters": {{"Gain": {{"variable": "Kq"}}}}}},
      {{"name": "command", "type": "Outport", "inputs": ["q"]}}],
    "autosarMapping": {{
      "ports": [{{"block": "setpoint", "accessMode": "ImplicitReceive", "port": "Setpoint", "element": "Value"}},
                {{"block": "command", "accessMode": "ImplicitSend", "port": "Actuator", "element": "Command"}}],
      "signals": null, "states": null,
      "parameters": {{"Kc": {{"mappedTo": "ConstantMemory"}}, "Kd": {{"mappedTo": "PerInstanceParameter"}},
                      "Ki": {{"mappedTo": "SharedParameter", "properties": null}},
                      "Kp": {{"mappedTo": "PortParameter", "properties": [{{"name": "Port", "value": "CalPort"}},
                                                                         {{"name": "DataElement", "value": "Gain"}}]}},
                      "Kq": {{"mappedTo": "PortParameter", "properties": [{{"name": "Port", "value": "CalPort"}}]}}}}}})",
                                                 object)));
  const json parameters = build.descriptor()["parameters"];

  EXPECT_EQ(entryNamed(parameters, "Kc")["implementation"]["kind"], "Variable");
  const struct {
    std::string_view name;
    int mode;
    std::string_view port, dataElement;
    int accessMode;
    std::string_view group;
  } cases[] = {
      {"Kd", 8, "Kd", "false", 2, "_ARPIP"},
      {"Ki", 8, "Ki", "true", 1, "_ARSP"},
      {"Kp", 7, "CalPort", "Gain", 2, "_ARPP"},
      // A property that the mapping leaves out is empty.
      {"Kq", 7, "CalPort", "", 2, "_ARPP"},
  };
  for (const auto& [name, mode, port, dataElement, accessMode, group] : cases) {
    const json access = entryNamed(parameters, name)["implementation"];
    EXPECT_EQ(access["kind"], "AutosarCalibration") << name;
    EXPECT_EQ(access["mode"], mode) << name;
    EXPECT_EQ(access["port"], port) << name;
    EXPECT_EQ(access.value("dataElement", ""), dataElement) << name;
    EXPECT_EQ(access["accessMode"], accessMode) << name;
    EXPECT_EQ(access["coderDataGroupName"], group) << name;
    EXPECT_EQ(access["baseRegion"]["kind"], "Variable") << name;
  }
  // Table index and position of each calibration parameter; Kc comes first in both.
  EXPECT_EQ(templateValue(build, "FcnGetArSharedParamIdxFromIRInfo"), "Matrix(4,2)[[1, 1]; [2, 2]; [3, 3]; [4, 4]; ]");
  EXPECT_EQ(templateValue(build, "FcnGetInstanceSpecificParamIdxFromIRInfo"), "[]");
}

// A calibration parameter that no var group holds, as where the compile ignores the instance parameters, is its
// calibration access alone: no group names it, and no variable lies under it. A shared one is named by its variable,
// which the code keeps outside the parameter structure as "rtP_" and the parameter's name.
TEST(Parameters, AnAutosarCalibrationParameterOutsideEveryGroupIsItsAccessAlone) {
  TestBuild build(example("autosar", R"(
    "settings": {"ignoreInstanceParameters": true}, "irContext": {"rootPortDataObjects": true},
    "workspace": {"Ki": {"value": 0.2, "object": {"class": "Vequor.Parameter"}},
                  "Kp": {"value": 0.5, "modelArgument": true, "object": {"class": "Vequor.Parameter"}}},
    "blocks": [
      {"name": "setpoint", "type": "Inport"},
      {"name": "i", "type": "Gain", "inputs": ["setpoint"], "parameters": {"Gain": {"variable": "Ki"}}},
      {"name": "p", "type": "Gain", "inputs": ["i"], "parameters": {"Gain": {"variable": "Kp"}}},
      {"name": "command", "type": "Outport", "inputs": ["p"]}],
    "autosarMapping": {
      "ports": [{"block": "setpoint", "accessMode": "ImplicitReceive", "port": "Setpoint", "element": "Value"},
                {"block": "command", "accessMode": "ImplicitSend", "port": "Actuator", "element": "Command"}],
      "signals": null, "states": null,
      "parameters": {"Ki": {"mappedTo": "SharedParameter", "properties": null},
                     "Kp": {"mappedTo": "PortParameter", "properties": [{"name": "Port", "value": "CalPort"},
                                                                        {"name": "DataElement", "value": "Gain"}]}}})"));
  const json parameters = build.descriptor()["parameters"];
  const struct {
    std::string_view name;
    int mode;
    std::string_view port, dataElement;
    int accessMode;
  } cases[] = {{"Ki", 8, "rtP_Ki", "true", 1}, {"Kp", 7, "CalPort", "Gain", 2}};
  for (const auto& [name, mode, port, dataElement, accessMode] : cases) {
    const json access = entryNamed(parameters, name)["implementation"];
    EXPECT_EQ(access["kind"], "AutosarCalibration") << name;
    EXPECT_EQ(access["mode"], mode) << name;
    EXPECT_EQ(access["port"], port) << name;
    EXPECT_EQ(access["dataElement"], dataElement) << name;
    EXPECT_EQ(access["accessMode"], accessMode) << name;
    EXPECT_EQ(access.value("coderDataGroupName", ""), "") << name;
    EXPECT_FALSE(access.contains("baseRegion")) << name;
  }
  EXPECT_EQ(templateValue(build, "FcnGetArSharedParamIdxFromIRInfo"), "Matrix(2,2)[[0, 0]; [1, 1]; ]");
}

// A model argument that the AUTOSAR tools make a per-instance parameter is reached through its calibration access,
// over its member of the instance parameters; the group of those names it. It is no calibration parameter of the
// template, and, held in that group, no instance-specific one either.
TEST(Parameters, AModelArgumentPromotedToAPerInstanceParameterIsACalibrationOverItsInstanceParameter) {
  const auto modelWith = [](std::string_view promotion,
                            std::string_view storage =
                                R"("storageClass": "ModelDefault", "object": {"class": "Vequor.Parameter"})",
                            std::string_view packages = "") {
    return example("autosar", fmt::format(R"({}
    "workspace": {{"Kd": {{"value": 0.1, "modelArgument": true, {}{}}}}},
    "blocks": [
      {{"name": "setpoint", "type": "Inport"}},
      {{"name": "ki", "type": "Gain", "inputs": ["setpoint"], "parameters": {{"Gain": {{"variable": "Ki"}}}}}},
      {{"name": "kd", "type": "Gain", "inputs": ["ki"], "parameters": {{"Gain": {{"variable": "Kd"}}}}}},
      {{"name": "command", "type": "Outport", "inputs": ["kd"]}}],
    "autosarMapping": {{"ports": null, "signals": null, "states": null}})",
                                          packages, storage, promotion));
  };
  const json member = entryNamed(TestBuild(modelWith("")).descriptor()["parameters"], "Kd")["implementation"];
  EXPECT_EQ(member["kind"], "StructExpression");
  EXPECT_EQ(member["baseRegion"]["identifier"], "autosar_InstP");

  // Kd's calibration access as a per-instance parameter, through the given coder data group.
  const auto expectCalibrationOfKd = [](const json& access, std::string_view group) {
    EXPECT_EQ(access["kind"], "AutosarCalibration");
    EXPECT_EQ(access["mode"], 8);
    EXPECT_EQ(access["port"], "Kd");
    EXPECT_EQ(access["dataElement"], "false");
    EXPECT_EQ(access["accessMode"], 2);
    EXPECT_EQ(access["coderDataGroupName"], group);
  };
  TestBuild promoted(modelWith(R"(, "autosarPerInstanceGroup": "Calib")"));
  const json access = entryNamed(promoted.descriptor()["parameters"], "Kd")["implementation"];
  expectCalibrationOfKd(access, "_InstP");
  EXPECT_EQ(access["baseRegion"]["kind"], "StructExpression");
  EXPECT_EQ(access["baseRegion"]["elementIdentifier"], "Kd");
  EXPECT_EQ(templateValue(promoted, "FcnGetArSharedParamIdxFromIRInfo"), "[]");
  EXPECT_EQ(templateValue(promoted, "FcnGetInstanceSpecificParamIdxFromIRInfo"), "[]");

  // Of a storage class of its own, it lies in no var group: it is the access alone, which names the given group, and
  // an instance-specific parameter of the template (Kd is second in the table and in the list).
  TestBuild custom(
      modelWith(R"(, "autosarPerInstanceGroup": "Calib")",
                R"("storageClass": "Custom", "object": {"class": "AUTOSAR.Parameter", "customStorageClass": "C"})",
                R"("storagePackages": {"AUTOSAR": {"storageClasses": {"C": {"isOtherType": true}}}},)"));
  const json alone = entryNamed(custom.descriptor()["parameters"], "Kd")["implementation"];
  expectCalibrationOfKd(alone, "Calib");
  EXPECT_FALSE(alone.contains("baseRegion"));
  EXPECT_EQ(templateValue(custom, "FcnGetArSharedParamIdxFromIRInfo"), "[]");
  EXPECT_EQ(templateValue(custom, "FcnGetInstanceSpecificParamIdxFromIRInfo"), "Matrix(1,2)[[1, 1]; ]");
}

// A model argument of the instance parameters that a storage class of its own keeps out of every var group is an
// instance-specific parameter of the template, which keeps the entry's own variable: no exported one is defined.
TEST(Parameters, AnInstanceParameterOutsideTheVarGroupsIsLeftToTheTemplate) {
  TestBuild build(R"("settings": {"embeddedTarget": true},
    "workspace": {"Kd": {"value": 0.1, "modelArgument": true, "storageClass": "ExportedGlobal"}},
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "kd", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"variable": "Kd"}}},
      {"name": "y", "type": "Outport", "inputs": ["kd"]}])");
  const json variable = entryNamed(build.descriptor()["parameters"], "Kd")["implementation"];
  EXPECT_EQ(variable["kind"], "Variable");
  for (const char* key : {"owner", "declarationFile", "definitionFile"})
    EXPECT_FALSE(variable.contains(key)) << key;
  EXPECT_EQ(templateValue(build, "FcnGetInstanceSpecificParamIdxFromIRInfo"), "Matrix(1,2)[[0, 0]; ]");
  EXPECT_EQ(templateValue(build, "FcnGetUnsetParamIdxFromIRInfo"), "[]");
}

TEST(RootPortRanges, BoundsThatTheSignalStatesAreKeptAndMissingOnesStayEmpty) {
  TestBuild build(R"("blocks": [
      {"name": "u", "type": "Inport", "outputs": [{"min": 0}]},
      {"name": "v", "type": "Inport", "outputs": [{"min": -1.5, "max": 10}]},
      {"name": "w", "type": "Inport"},
      {"name": "s", "type": "Sum", "inputs": ["u", "v", "w"]},
      {"name": "y", "type": "Outport", "inputs": ["s"]}
    ])");
  const json inports = build.descriptor()["inports"];
  EXPECT_EQ(inports[0]["range"], json::parse(R"({"min": "0"})"));
  EXPECT_EQ(inports[1]["range"], json::parse(R"({"min": "-1.5", "max": "10"})"));
  EXPECT_FALSE(inports[2].contains("range"));
}

// A variant control gives the same value whether it is held as raw data or as an array of the numeric environment.
TEST(ImportedMacroValues, OnlyVariantControlsOfDimensionsAreListed) {
  const auto defsOf = [](std::string_view flag, std::string_view held = "") {
    return TestBuild(fmt::format(R"(
      "workspace": {{"N": {{"value": 3, "type": "int32", "dimensionVariantControl": {}{}}}}},
      "blocks": [
        {{"name": "u", "type": "Inport"}},
        {{"name": "g", "type": "Gain", "inputs": ["u"], "parameters": {{"Gain": {{"variable": "N"}}}}}},
        {{"name": "y", "type": "Outport", "inputs": ["g"]}}
      ])",
                                 flag, held))
        .descriptor()
        .value("symbolicDimensionDefs", json());
  };
  for (const std::string_view held : {"", R"(, "asArray": true)"}) {
    const json defs = defsOf("true", held);
    ASSERT_EQ(defs["values"].size(), 1u) << held;
    EXPECT_EQ(defs["values"][0]["Name"], "N") << held;
    EXPECT_EQ(defs["values"][0]["Value"]["class"], "int32") << held;
    EXPECT_EQ(defs["values"][0]["Value"]["values"], json::parse("[3.0]")) << held;
  }
  EXPECT_TRUE(defsOf("false").is_null());
}

// An AUTOSAR component with variants annotates each variant object: by its condition when code compiles it, by its
// post-build condition and the criteria that condition compares when start-up code decides it. Other models have no
// annotations at all.
TEST(VariantAnnotations, AnAutosarComponentWithVariantsAnnotatesItsVariantObjects) {
  const auto descriptorOf = [](std::string_view settings) {
    return TestBuild(example("variants", fmt::format(R"("settings": {{"codeVariants": true, {}}})", settings)))
        .descriptor();
  };
  const json annotated = descriptorOf(R"("autosar": true, "embeddedTarget": true, "variantControls": {
      "A": {"condition": "MODE == 2"}, "S": {"condition": "MODE == 3", "startup": true}, "MODE": {}})");
  const json& codeCompile = annotated["variantAnnotations"];
  EXPECT_EQ(codeCompile["dims"], json::parse("[1, 1]"));
  EXPECT_EQ(codeCompile["values"][0]["Name"], "A");
  EXPECT_THAT(codeCompile["values"][0]["Condition"].get<std::string>(), testing::EndsWith("MODE == 2"));
  ASSERT_TRUE(annotated["postBuildVariantAnnotations"].contains("S"));
  EXPECT_THAT(annotated["postBuildVariantAnnotations"]["S"].get<std::string>(), testing::EndsWith("MODE == 3"));
  EXPECT_EQ(annotated["postBuildCondTerms"], json::parse(R"({"S": [["MODE", 3]]})"));

  // Without variant objects the list is there, and empty.
  EXPECT_EQ(descriptorOf(R"("autosar": true, "embeddedTarget": true)")["variantAnnotations"]["dims"],
            json::parse("[1, 0]"));
  const json plain = descriptorOf(R"("variantControls": {"A": {"condition": "MODE == 2"}, "MODE": {}})");
  for (const std::string_view key : {"variantAnnotations", "postBuildVariantAnnotations", "postBuildCondTerms"})
    EXPECT_FALSE(plain.contains(key)) << key;
}

} // namespace
} // namespace test
