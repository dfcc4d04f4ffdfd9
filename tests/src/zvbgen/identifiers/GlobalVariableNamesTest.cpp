/*
 * Checks the names that a build gives to a model's global structures, types and entry functions.
 * Most tests describe a model as text, run it through the naming phase and read the table that
 * maps keys such as "tDWork" to identifiers. Others look at the model's entry function records, at
 * the names registered for its mapping, or at the name space, which also holds names that are
 * reserved without being in the table. The GlobalScope tests read the same keys from the written
 * records, where their order counts as well. Settings in the text choose the kind of target, and
 * with it which keys exist and how their identifiers are formed.
 */
#include "vqcg_impl/identifiers/GlobalVariableNames.h"

#include "cgmodel/CGModel.h"
#include "cgmodel/persistent/Elements.h"
#include "clients/mappings/ModelMappings.h"
#include "engine/rates/CompileService.h"
#include "identifiers/ModelInfo.h"
#include "identifiers/NameSpace.h"
#include "support/TestBuild.h"

#include <fmt/format.h>

#include <set>

namespace test {
namespace {

// Gives read access to the table that belongs to the build's model. Tests that change the table
// fetch the pointer themselves. Callers keep the build in a local variable for as long as they use
// the reference.
const GlobalVariableNames& namesOf(const TestBuild& build) {
  const GlobalVariableNames* names = getGlobalVariableNames(build.model());
  EXPECT_NE(names, nullptr);
  return *names;
}

TEST(GlobalVariableNames, RegistersTheDefaultNamesOfAGenericTarget) {
  const TestBuild build(example("gain"), Phase::Named);
  const GlobalVariableNames& names = namesOf(build);
  // The class name is the bare model name, with no prefix or suffix.
  EXPECT_EQ(names.lookupIdentifier("ModelClassName"), "gain");
  // Without a real-time model the structure is the block structure, whose names are fixed.
  EXPECT_EQ(names.lookupIdentifier("tBlkStruct"), "S");
  EXPECT_EQ(names.lookupIdentifier("tBlkStructType"), "BlkStruct");
  EXPECT_EQ(names.lookupIdentifier("tChildBlkStruct"), "rts");
  // Here both keys give the same text. In a simulation build the structure is instead the define
  // applied to the block structure, which a later test checks.
  EXPECT_EQ(names.lookupIdentifier("tConstBlockIODefine"), names.lookupIdentifier("tConstBlockIOStruct"));
  for (const std::string_view key : {"tBlockIO", "tDWork", "tInput", "tOutputType", "tParameters", "tModelFcnMalloc"})
    EXPECT_TRUE(names.lookupIdentifier(key).has_value()) << key;
  // Type tags only for C++ or AUTOSAR; nothing of the constant structures' macro form.
  for (const std::string_view key : {"tBlockIOTypeTag", "tDWorkTypeTag", "tConstBlockIOTypeTag", "tBlkStructArg"})
    EXPECT_FALSE(names.lookupIdentifier(key).has_value()) << key;
  // The identifier is read from the table and not spelled out, so the reverse lookup is checked as
  // a round trip whatever naming rule is in force. An unknown identifier gives an empty optional.
  const std::string dwork = *names.lookupIdentifier("tDWork");
  EXPECT_EQ(names.lookupKey(dwork), "tDWork");
  EXPECT_FALSE(names.lookupKey("no such identifier").has_value());
}

TEST(GlobalVariableNames, TakeTheTextsOfTheDictionaryOfInternalIdentifiers) {
  const TestBuild plain(example("gain"), Phase::Named);
  // Entries of the dictionary are found under "Internal." followed by the table's key, so
  // "Internal.tBlockIO" supplies the text for "tBlockIO".
  const TestBuild named(example("gain", R"("settings": {"internalIdentifiers": "Dictionary",
      "internalIdentifierFile": "ids.dd", "dataDictionaries": {"ids.dd": {"Internal.tBlockIO": "Signals",
      "Internal.tDWork": 3}}})"),
                        Phase::Named);
  // The dictionary's text is only one part of the identifier, because the naming rules may add to
  // it. The test therefore looks for "Signals" inside the name and compares it with a build that
  // has no dictionary.
  EXPECT_THAT(*namesOf(named).lookupIdentifier("tBlockIO"), testing::HasSubstr("Signals"));
  EXPECT_THAT(*namesOf(plain).lookupIdentifier("tBlockIO"), testing::Not(testing::HasSubstr("Signals")));
  // A number is no name, so the default stays.
  EXPECT_EQ(namesOf(named).lookupIdentifier("tDWork"), namesOf(plain).lookupIdentifier("tDWork"));
}

TEST(GlobalVariableNames, GiveEachCoderDataGroupAnInstanceAndATypeName) {
  const TestBuild build(R"("coderGroups": {"groups": [{"name": "Cal"}, {"name": "Plain"}]},
    "blocks": [{"name": "u", "type": "Inport"}, {"name": "y", "type": "Outport", "inputs": ["u"]}])",
                        Phase::Named);
  const GlobalVariableNames& names = namesOf(build);
  // The loop variable is a `std::string` so that it can be joined to the literal prefixes. For
  // "Cal" the keys are "tCoderDataGroupCal" for the instance and "tCoderDataGroupCalType" for its
  // type.
  for (const std::string group : {"Cal", "Plain"}) {
    const std::optional<std::string> instance = names.lookupIdentifier("tCoderDataGroup" + group);
    const std::optional<std::string> type = names.lookupIdentifier("tCoderDataGroup" + group + "Type");
    // Stops the test when either name is missing, because both optionals are dereferenced below.
    ASSERT_TRUE(instance && type) << group;
    // The instance rule names the group and, lacking the model's token, takes the model's name as its base.
    EXPECT_THAT(*instance, testing::AllOf(testing::HasSubstr(group), testing::HasSubstr("m"))) << group;
    EXPECT_NE(*instance, *type) << group;
    // The key for an implementation belongs to groups reached through a pointer, and neither of
    // these two is declared that way.
    EXPECT_FALSE(names.lookupIdentifier("tCoderDataGroupPtrImpl" + group).has_value()) << group;
  }
}

TEST(GlobalVariableNames, AnExportedPointerGroupAlsoNamesItsImplementation) {
  // Pointer access together with the exported scope is what brings in the additional
  // implementation name. The unit delay gives the model a state, and the Internal default is
  // mapped to the storage class "Cal".
  const TestBuild build(R"("settings": {"embeddedTarget": true}, "hooks": {"CoderDataGroupTesting": 128},
    "dictionary": {"storageClasses": [{"name": "Cal", "dataAccess": "Pointer", "implementations": {"Any": {
      "type": "Structured", "scope": "Exported", "headerFile": "$R_cal.h", "definitionFile": "$R_cal.c",
      "typeNamingRule": "cal_T$M", "instanceNamingRule": "cal$M"}}}]},
    "codeMapping": {"defaults": {"Internal": {"storageClass": "Cal"}}},
    "blocks": [{"name": "u", "type": "Inport"}, {"name": "last", "type": "UnitDelay", "inputs": ["u"],
      "parameters": {"InitialCondition": {"value": 0}}, "dworks": [{"name": "DSTATE", "state": true}]},
      {"name": "y", "type": "Outport", "inputs": ["last"]}])",
                        Phase::Named);
  const GlobalVariableNames& names = namesOf(build);
  // The token "$M" adds no text here, so the rule "cal$M" comes out as "cal" and "cal_T$M" as
  // "cal_T". The implementation takes the instance's name with "_impl" after it.
  EXPECT_EQ(names.lookupIdentifier("tCoderDataGroupCal"), "cal");
  EXPECT_EQ(names.lookupIdentifier("tCoderDataGroupPtrImplCal"), "cal_impl");
  EXPECT_EQ(names.lookupIdentifier("tCoderDataGroupCalType"), "cal_T");
  // The test hook gives its synthesized groups fixed base names.
  EXPECT_THAT(names.lookupIdentifier("tCoderDataGroup_myBIO").value_or(""), testing::HasSubstr("B"));
  EXPECT_THAT(names.lookupIdentifier("tCoderDataGroup_myBIOType").value_or(""), testing::HasSubstr("BlockIO"));
  EXPECT_THAT(names.lookupIdentifier("tCoderDataGroup_myDW").value_or(""), testing::HasSubstr("DWork"));
  // A synthesized group has an instance and a type name but no implementation name, unlike the
  // exported pointer group "Cal".
  EXPECT_FALSE(names.lookupIdentifier("tCoderDataGroupPtrImpl_myBIO").has_value());
}

TEST(GlobalVariableNames, AGroupWhoseInstanceRuleNamesNothingGetsAnIdentifierFromTheRegistry) {
  // The rule "$U" stands for the model's user token, which is empty.
  const TestBuild build(R"("settings": {"embeddedTarget": true},
    "dictionary": {"storageClasses": [{"name": "Cal", "implementations": {"Any": {
      "type": "Structured", "scope": "Exported", "headerFile": "$R_cal.h", "definitionFile": "$R_cal.c",
      "typeNamingRule": "cal_T$M", "instanceNamingRule": "$U"}}}]},
    "codeMapping": {"defaults": {"Internal": {"storageClass": "Cal"}}},
    "blocks": [{"name": "u", "type": "Inport"}, {"name": "last", "type": "UnitDelay", "inputs": ["u"],
      "parameters": {"InitialCondition": {"value": 0}}, "dworks": [{"name": "DSTATE", "state": true}]},
      {"name": "y", "type": "Outport", "inputs": ["last"]}])",
                        Phase::Named);
  // A missing key and an empty identifier both turn into an empty string here, so the one
  // assertion below rules out both.
  const std::string instance = namesOf(build).lookupIdentifier("tCoderDataGroupCal").value_or("");
  ASSERT_FALSE(instance.empty());
  // A name that was merely put into the table would not be found here. Finding it in the code
  // environment shows that it was registered, so that later names have to avoid it.
  EXPECT_TRUE(ZVBCG::getNameSpace(build.model()).containsKey(ZVBCG_ENV_CODE, instance));
}

TEST(GlobalVariableNames, AGroupedLegacyClassReservesTheNamesOfItsStructure) {
  // The property "StructName" has the value "calib", from which three names follow: the name
  // itself, "calib_tag" and "calib_type". "HeaderFile" is set as well, to show that not every
  // property's value is reserved.
  const TestBuild build(R"("settings": {"embeddedTarget": true},
    "dictionary": {"storageClasses": [{"name": "Grouped", "isLegacy": true, "className": "Struct", "isGrouped": true}]},
    "codeMapping": {"defaults": {"Internal": {"storageClass": "Grouped",
      "properties": [{"name": "HeaderFile", "value": "head"}, {"name": "StructName", "value": "calib"}]}}},
    "blocks": [{"name": "u", "type": "Inport"}, {"name": "y", "type": "Outport", "inputs": ["u"]}])",
                        Phase::Named);
  const ZVBCG::ZVBCGNameSpaceC& nameSpace = ZVBCG::getNameSpace(build.model());
  // Reserved, but no identifier of the table.
  for (const std::string_view name : {"calib", "calib_tag", "calib_type"}) {
    // The two checks belong together. The name space must hold the name so that nothing else can
    // take it, while the reverse lookup in the table must find no key for it.
    EXPECT_TRUE(nameSpace.containsKey(ZVBCG_ENV_CODE, name)) << name;
    EXPECT_FALSE(namesOf(build).lookupKey(name).has_value()) << name;
  }
  // Only the structure's name is reserved.
  EXPECT_FALSE(nameSpace.containsKey(ZVBCG_ENV_CODE, "head"));
}

TEST(GlobalVariableNames, ASimulationBuildReachesItsInputsThroughPointers) {
  const TestBuild build(example("gain", R"("settings": {"acceleration": true})"), Phase::Named);
  const GlobalVariableNames& names = namesOf(build);
  const std::string define = names.lookupIdentifier("tConstBlockIODefine").value_or("");
  EXPECT_FALSE(define.empty());
  // The structure is written as a macro call on the block structure, whose own name "S" is checked
  // at the end of the test. If the define were `X`, the structure would read `X(S)`.
  EXPECT_EQ(names.lookupIdentifier("tConstBlockIOStruct"), define + "(S)");
  // A missing key becomes an empty string, in which "UPtrs" is not found, so that case fails here
  // as well.
  EXPECT_NE(names.lookupIdentifier("tInput").value_or("").find("UPtrs"), std::string::npos);
  EXPECT_EQ(names.lookupIdentifier("tBlkStruct"), "S");
}

TEST(GlobalVariableNames, AnUpdateChangesTheFirstPairOfAKey) {
  TestBuild build(example("gain"), Phase::Named);
  // The update needs the table itself and not the read-only view of `namesOf`, so the pointer is
  // taken from the model directly.
  GlobalVariableNames& names = *getGlobalVariableNames(build.model());
  EXPECT_TRUE(names.updateIDMangled("tBlockIO", "myBlockIO"));
  EXPECT_EQ(names.lookupIdentifier("tBlockIO"), "myBlockIO");
  // An update does not add a key: for one that the table lacks it returns false.
  EXPECT_FALSE(names.updateIDMangled("tNoSuchKey", "x"));
}

TEST(GlobalVariableNames, KeepsTheLastNameOfEachMethodInTheOrderOfItsKey) {
  TestBuild build(example("gain"), Phase::Named);
  GlobalVariableNames& names = *getGlobalVariableNames(build.model());
  EXPECT_FALSE(names.isMethodMangled("sub1", VQCG::UPDATE_FCN));
  EXPECT_FALSE(names.getMethodName("sub1", VQCG::UPDATE_FCN).has_value());
  // The same system and method are registered twice, and the second name replaces the first. The
  // forcing function of "sub1" is a separate entry, since the method is part of the key.
  names.addFcn("sub1", VQCG::UPDATE_FCN, "first");
  names.addFcn("sub1", VQCG::UPDATE_FCN, "sub1_update");
  names.addFcn("sub1", VQCG::FORCING_FUNCTION_FCN, "sub1_forcing");
  names.addFcn("a", VQCG::OUTPUT_FCN, "a_output");
  EXPECT_TRUE(names.isMethodMangled("sub1", VQCG::UPDATE_FCN));
  EXPECT_EQ(names.getMethodName("sub1", VQCG::UPDATE_FCN), "sub1_update");
  // Keys compare as text: "a---…6", then "sub1---…10" before "sub1---…7".
  EXPECT_THAT(names.getRegisteredSubsystemMethodNames(),
              testing::IsSupersetOf({"a_output", "sub1_forcing", "sub1_update"}));
  // The check above ignores order, and the model may have registered methods of its own. Picking
  // out the three known names keeps their relative order, which can then be compared exactly.
  std::vector<std::string> listed;
  for (const std::string& name : names.getRegisteredSubsystemMethodNames())
    if (name == "a_output" || name == "sub1_forcing" || name == "sub1_update")
      listed.push_back(name);
  EXPECT_THAT(listed, testing::ElementsAre("a_output", "sub1_forcing", "sub1_update"));
}

TEST(ModelEntryFunctionNames, AGenericTargetNamesItsEntryPointsAfterTheModel) {
  const TestBuild build(example("gain"), Phase::Named);
  // The identity says which entry point is meant and the name is what it is called in code. Both
  // are stored as UTF-16 and converted, so that they can be compared with plain literals.
  std::vector<std::pair<std::string, std::string>> entries;
  for (const auto& entry : build.model()->getCGModel()->getModelEntryFunctions())
    entries.emplace_back(vq::toUtf8(entry->getFunctionIdentity()), vq::toUtf8(entry->getFunctionName()));
  // In the text order of the identities.
  EXPECT_THAT(entries, testing::ElementsAre(testing::Pair("Initialize", "gain_initialize"),
                                            testing::Pair("ModelFcnDerivatives", "gain_derivatives"),
                                            testing::Pair("ModelFcnDisable", "gain_disable"),
                                            testing::Pair("ModelFcnEnable", "gain_enable"),
                                            testing::Pair("Output", "gain_output"), testing::Pair("Step", "gain_step"),
                                            testing::Pair("Terminate", "gain_terminate"),
                                            testing::Pair("Update", "gain_update")));
  // The allocation function has no entry record. Its name stands in the table alone.
  EXPECT_EQ(namesOf(build).lookupIdentifier("tModelFcnMalloc"), "gain_malloc");
}

TEST(ModelEntryFunctionNames, AnAutosarModelHasNoEntryRecords) {
  // With the AUTOSAR setting the same example loses both its entry records and the allocation
  // function's key, while the generic target above has eight records and "gain_malloc".
  const TestBuild build(example("gain", R"("settings": {"autosar": true})"), Phase::Named);
  EXPECT_TRUE(build.model()->getCGModel()->getModelEntryFunctions().empty());
  EXPECT_FALSE(namesOf(build).lookupIdentifier("tModelFcnMalloc").has_value());
}

} // namespace
} // namespace test

namespace test {
namespace {

using RegisteredNames = std::map<std::pair<std::string, std::string>, std::string>;

// Keeps the order of the records, so callers can check that order along with the content.
std::vector<std::string> entryIdentities(const TestBuild& build) {
  std::vector<std::string> identities;
  for (const auto& entry : build.model()->getCGModel()->getModelEntryFunctions())
    identities.push_back(vq::toUtf8(entry->getFunctionIdentity()));
  return identities;
}

// Tells whether the identifier is known in the code environment of the model's name space, whether
// or not the table has a key for it.
bool isTaken(const TestBuild& build, std::string_view identifier) {
  return ZVBCG::getNameSpace(build.model()).containsKey(ZVBCG_ENV_CODE, identifier);
}

/// An embedded multi-tasking model whose continuous rate runs with the fastest discrete one, so that it has tasks 0
/// and 2; the mapping names the output function of task 2.
std::string multiTaskingModel(std::string_view settings) {
  // The slot follows `"combineOutputUpdate": false`, so further settings must begin with a comma.
  // Output and update are kept apart so that each task gets a function for either. The blocks run
  // at rate 1 or rate 2, and the rate transition carries the signal from the fast to the slow one.
  return fmt::format(R"("settings": {{"embeddedTarget": true, "combineOutputUpdate": false{}}},
    "rates": [{{"period": 0}}, {{"period": 0.01}}, {{"period": 0.1}}], "tasking": {{"multiTasking": true}},
    "codeMapping": {{"entryPoints": [{{"kind": "Output", "id": "2", "namingRule": "slow_$N"}}]}},
    "blocks": [{{"name": "u", "type": "Inport", "rate": 1}},
      {{"name": "to slow", "type": "RateTransition", "inputs": ["u"], "rate": 2}},
      {{"name": "y", "type": "Outport", "inputs": ["u"], "rate": 1}},
      {{"name": "z", "type": "Outport", "inputs": ["to slow"], "rate": 2}}])",
                     settings);
}

TEST(ModelEntryFunctionNames, AMappedMultiTaskingModelNamesTheFunctionsOfEachTask) {
  const TestBuild build(multiTaskingModel(""), Phase::Named);
  // The key list below relies on this: if tasks 0 and 1 did not run together, task 1 would have
  // functions of its own.
  ASSERT_TRUE(build.compiled()->stoService().tid01Eq());
  // The accessor takes no build, so these names are read before the second model of this test is
  // built. A key is the kind of function and its task number as text, with an empty number for
  // functions that belong to the whole model.
  const RegisteredNames& names = mapping::modelMappings().c->registeredNames;
  std::vector<std::pair<std::string, std::string>> keys;
  for (const auto& [key, name] : names)
    keys.push_back(key);
  // Task 1 runs with task 0, so it has no functions of its own.
  EXPECT_THAT(keys, testing::ElementsAre(testing::Pair("Initialize", ""), testing::Pair("Output", "0"),
                                         testing::Pair("Output", "2"), testing::Pair("Terminate", ""),
                                         testing::Pair("Update", "0"), testing::Pair("Update", "2")));
  // In the rule "slow_$N" the token stands for the function's own name, here "output2", which
  // gives "slow_output2".
  EXPECT_EQ(names.at({"Output", "2"}), "slow_output2");
  // The rule of that one function names no other.
  for (const auto& key : {std::pair<std::string, std::string>("Update", "2"), {"Initialize", ""}, {"Terminate", ""}})
    EXPECT_THAT(names.at(key), testing::Not(testing::HasSubstr("slow"))) << key.first;
  EXPECT_THAT(names.at({"Update", "2"}), testing::HasSubstr("update2"));
  // With the sample main program the tasks' functions stand for the model's output and update.
  EXPECT_THAT(entryIdentities(build), testing::ElementsAre("Initialize", "ModelFcnDerivatives", "ModelFcnDisable",
                                                           "ModelFcnEnable", "Terminate"));
  // Neither name is among the registered functions or the entry records checked above, yet both
  // are kept from other uses. The second one contains the model's name "m".
  EXPECT_TRUE(isTaken(build, "MdlInitializeSizes"));
  EXPECT_TRUE(isTaken(build, "kvt_m_Init_States"));

  // Without the sample main program the functions for the whole model come back, so "Output",
  // "Step" and "Update" are listed again. The mapping's rule is bound to task 2 and must not leak
  // into them.
  const TestBuild withoutMain(multiTaskingModel(R"(, "sampleMain": false)"), Phase::Named);
  EXPECT_THAT(entryIdentities(withoutMain),
              testing::ElementsAre("Initialize", "ModelFcnDerivatives", "ModelFcnDisable", "ModelFcnEnable", "Output",
                                   "Step", "Terminate", "Update"));
  for (const auto& entry : withoutMain.model()->getCGModel()->getModelEntryFunctions())
    EXPECT_THAT(vq::toUtf8(entry->getFunctionName()), testing::Not(testing::HasSubstr("slow")));
}

TEST(ModelEntryFunctionNames, UnderPrototypeControlTheModelNamesNeitherItsInitializeNorItsStepFunction) {
  const TestBuild build(example("prototype"), Phase::Named);
  // Compared with a generic target, "Initialize" and "Step" are missing from the records and the
  // other six stay.
  EXPECT_THAT(entryIdentities(build), testing::ElementsAre("ModelFcnDerivatives", "ModelFcnDisable", "ModelFcnEnable",
                                                           "Output", "Terminate", "Update"));
  const RegisteredNames& names = mapping::modelMappings().c->registeredNames;
  // The mapping's own list shrinks further. Its one remaining key is the terminate function, with
  // no task number.
  EXPECT_THAT(names, testing::ElementsAre(testing::Key(testing::Pair("Terminate", ""))));
}

TEST(ModelEntryFunctionNames, AModelReferenceTargetKeepsOnlyItsStepPrototypeAndReservedNames) {
  // The arguments are listed with the output first and the input second. That order matters,
  // because it is the first argument that can become the function's result.
  const TestBuild build(R"("settings": {"modelReferenceTarget": "Code"},
    "codeMapping": {"stepArguments": [
      {"category": "Value", "objectType": "Outport", "portNum": 0, "argName": "result"},
      {"category": "Pointer", "objectType": "Inport", "portNum": 0, "argName": "input"}]},
    "blocks": [{"name": "u", "type": "Inport"}, {"name": "y", "type": "Outport", "inputs": ["u"]}])",
                        Phase::Named);
  // There are no entry records and no allocation function, but the names checked next are still
  // taken in the name space.
  EXPECT_TRUE(entryIdentities(build).empty());
  EXPECT_FALSE(namesOf(build).lookupIdentifier("tModelFcnMalloc").has_value());
  EXPECT_TRUE(isTaken(build, "MdlTerminate"));
  EXPECT_TRUE(isTaken(build, "kvt_m_Start"));

  const CGModelMF0::FunctionPrototypeClass* prototype = build.model()->getCGModel()->getFunctionPrototype();
  ASSERT_NE(prototype, nullptr);
  // The count includes the argument that serves as the return value, so it matches the two mapped
  // arguments.
  EXPECT_EQ(prototype->getNumArgs(), 2);
  // A first argument that is an outport passed by value is the function's result.
  EXPECT_TRUE(prototype->getHasReturnArg());
  // Name, category and object type are joined into one text per argument, so that a single
  // comparison covers all three and the order of the arguments.
  std::vector<std::u16string> args;
  for (const auto& arg : prototype->getArgSpecs())
    args.push_back(arg->getArgName() + u":" + arg->getCategory() + u":" + arg->getObjectType());
  EXPECT_THAT(args, testing::ElementsAre(u"result:Value:Outport", u"input:Pointer:Inport"));
}

// Two blocks of one function reserve its name once.
TEST(ModelEntryFunctionNames, BlockFunctionsThatAreNotInlinedReserveTheirNames) {
  // "filter" is used at the root and again inside the subsystem "s", and "smooth" only inside it,
  // so blocks at both levels must be visited. The block "i" leaves out "isInlined" and is treated
  // as inlined.
  const TestBuild build(R"("blocks": [{"name": "u", "type": "Inport"},
    {"name": "f", "type": "B-Function", "inputs": ["u"], "blockFunction": {"name": "filter", "isInlined": false}},
    {"name": "i", "type": "B-Function", "inputs": ["u"], "blockFunction": {"name": "inlined"}},
    {"name": "s", "type": "SubSystem", "code": "function", "inputs": ["u"], "blocks": [{"name": "in", "type": "Inport"},
      {"name": "g", "type": "B-Function", "inputs": ["in"], "blockFunction": {"name": "smooth", "isInlined": false}},
      {"name": "again", "type": "B-Function", "inputs": ["g"], "blockFunction": {"name": "filter", "isInlined": false}},
      {"name": "out", "type": "Outport", "inputs": ["again"]}]},
    {"name": "y", "type": "Outport", "inputs": ["f"]}, {"name": "x", "type": "Outport", "inputs": ["i"]},
    {"name": "z", "type": "Outport", "inputs": ["s"]}])",
                        Phase::Named);
  EXPECT_TRUE(isTaken(build, "filter"));
  EXPECT_TRUE(isTaken(build, "smooth"));
  // An inlined block calls no function of that name, so the identifier remains free for others.
  EXPECT_FALSE(isTaken(build, "inlined"));
}

/// The keys of the "GlobalScope" record that are among `known`, in the record's order.
std::vector<std::string> globalScopeKeys(TestBuild& build, const std::set<std::string_view>& known) {
  // Fields outside `known` are dropped without a failure, so a caller sees the relative order of
  // the keys it asked about and is not tied to the rest of the record.
  std::vector<std::string> keys;
  for (const auto& [key, value] : build.records().child("GlobalScope").fields)
    if (known.contains(key))
      keys.push_back(key);
  return keys;
}

TEST(GlobalScope, HoldsTheConstantsAndThenThePairsInTheOrderOfTheirRegistration) {
  TestBuild build(example("gain"));
  const auto& fields = build.records().child("GlobalScope").fields;
  // These are raw field values, so the quotation marks are part of the text. Reading a field by
  // its key, as at the end of this test, gives the text without them.
  const std::pair<std::string, std::string> constants[] = {{"tTIDType", "\"int_T\""},
                                                           {"tControlPortIdxType", "\"int_T\""},
                                                           {"tInf", "\"rtInf\""},
                                                           {"tInfType", "\"real_T\""},
                                                           {"tMinusInf", "\"rtMinusInf\""},
                                                           {"tMinusInfType", "\"real_T\""},
                                                           {"tNaN", "\"rtNaN\""},
                                                           {"tNaNType", "\"real_T\""},
                                                           {"tChildBlkStruct", "\"rts\""},
                                                           {"tTID", "\"tid\""},
                                                           {"tControlPortIdx", "\"controlPortIdx\""},
                                                           {"tChildModels", "\"childModels\""},
                                                           {"ModelClassName", "\"gain\""}};
  // The loop reads the record by index, so it must hold at least as many fields as there are
  // constants. More may follow.
  ASSERT_GE(fields.size(), std::size(constants));
  for (std::size_t i = 0; i < std::size(constants); ++i)
    EXPECT_EQ(fields[i], constants[i]) << i;

  // The default variables and types of the groups, then the tables of types and of variables. A plain C model has
  // no real-time model, so the block structure's fixed names stand; the type tags of C++ and AUTOSAR are left out.
  const std::vector<std::string_view> expected = {"tInput",
                                                  "tInputSize",
                                                  "tBlkStruct",
                                                  "tBlkStructPtr",
                                                  "tConstBlockIOStruct",
                                                  "tConstBlockIODefine",
                                                  "tParameters",
                                                  "tInputType",
                                                  "tInputSizeType",
                                                  "tBlkStructType",
                                                  "tBlkStructTypeTag",
                                                  "tParametersType",
                                                  "tBlockIOType",
                                                  "tContStateType",
                                                  "tOutputType",
                                                  "tDWorkType",
                                                  "tPrevZCStateType",
                                                  "tConstBlockIOType",
                                                  "tSelfType",
                                                  "tDefaultParameters",
                                                  "tBlockIO",
                                                  "tContState",
                                                  "tOutput",
                                                  "tDWork",
                                                  "tPrevZCState",
                                                  "tSelf"};
  // The keys added below are ones that must not appear. Because they are in `known`, a record that
  // did contain one would pass it on to the comparison and fail the test, where otherwise it would
  // be filtered out unnoticed.
  std::set<std::string_view> known(expected.begin(), expected.end());
  for (std::string_view tag : {"tBlockIOTypeTag", "tDWorkTypeTag", "tPrevZCStateTypeTag", "tConstBlockIOTypeTag",
                               "tParametersNonReused", "tBlkStructArg"})
    known.insert(tag);
  EXPECT_THAT(globalScopeKeys(build, known), testing::ElementsAreArray(expected));
  EXPECT_EQ(build.records().child("GlobalScope")["tBlkStruct"], "S");
  EXPECT_EQ(build.records().child("GlobalScope")["tBlkStructType"], "BlkStruct");
}

TEST(GlobalScope, OfAReferencedModelTakesItsParametersAtSetUpAndItsOtherNamesWithoutThePrefix) {
  TestBuild build(example("gain", R"("settings": {"modelReferenceTarget": "Code", "customSymbols": false})"));
  // In a plain model "tParameters" comes after "ModelClassName", among the groups' default
  // variables. Here it must come between "tChildModels" and "ModelClassName", so it was added
  // while the constants were being set up.
  const std::set<std::string_view> known = {"tChildModels", "tParameters", "ModelClassName", "tParametersNonReused"};
  EXPECT_THAT(globalScopeKeys(build, known),
              testing::ElementsAre("tChildModels", "tParameters", "ModelClassName", "tParametersNonReused"));
  const Record& scope = build.records().child("GlobalScope");
  // The parameters keep the prefix "rt" although custom symbols are off and the states' name goes
  // without it.
  EXPECT_THAT(scope["tParameters"], testing::HasSubstr("rtP"));
  EXPECT_THAT(scope["tDWork"], testing::Not(testing::HasSubstr("rtDWork")));
}

TEST(GlobalScope, ShortenedNamesOfVariablesTakeThePrefixUnlessTheModelsRulesApply) {
  // The custom symbols are switched off here, so that the shortened names "DW" and "B" get the
  // prefix "rt". The second build leaves the setting out, and the model's own naming rules then
  // apply without that prefix.
  TestBuild prefixed(example("gain", R"("settings": {"internalIdentifiers": "Shortened", "customSymbols": false})"));
  EXPECT_THAT(prefixed.records().child("GlobalScope")["tDWork"], testing::HasSubstr("rtDW"));
  EXPECT_THAT(prefixed.records().child("GlobalScope")["tBlockIO"], testing::HasSubstr("rtB"));
  TestBuild ruled(example("gain", R"("settings": {"internalIdentifiers": "Shortened"})"));
  EXPECT_THAT(ruled.records().child("GlobalScope")["tDWork"], testing::Not(testing::HasSubstr("rtDW")));
}

TEST(GlobalVariableNames, NameTheRealTimeModelAfterTheTarget) {
  // A target that allocates its model and one chosen by its system target file both use the short
  // "rtM" with the type "rtModel". The last row has neither setting and shows the default.
  const struct {
    std::string patch;
    std::string_view object, type;
  } kCases[] = {
      {R"("irContext": {"usesRealTimeModel": true}, "settings": {"mallocTarget": true})", "rtM", "rtModel"},
      {R"("irContext": {"usesRealTimeModel": true}, "settings": {"systemTargetFile": "nbr.pgt"})", "rtM", "rtModel"},
      {R"("irContext": {"usesRealTimeModel": true})", "M", "RT_MODEL"},
  };
  for (const auto& [patch, object, type] : kCases) {
    const TestBuild build(example("gain", patch), Phase::Named);
    const GlobalVariableNames& names = namesOf(build);
    // The object name is compared at its end and the type at its start, since the rules may add
    // the model's name on the other side. "rtM" ends with "M" as well, so it is the type that
    // tells the last row from the first two.
    EXPECT_THAT(*names.lookupIdentifier("tBlkStruct"), testing::EndsWith(object)) << patch;
    EXPECT_THAT(*names.lookupIdentifier("tBlkStructType"), testing::StartsWith(type)) << patch;
  }
}

TEST(GlobalVariableNames, TheRealTimeModelTakesItsReservedNameAndReservesItsOwnWithAnUnderscore) {
  // The reserved name "m_M" is exactly the one that the real-time model of "m" gets by default. It
  // is used all the same, and no variant is made to avoid the reservation.
  const TestBuild build(R"("irContext": {"usesRealTimeModel": true}, "settings": {"reservedNames": ["m_M"]},
    "blocks": [{"name": "u", "type": "Inport"}, {"name": "y", "type": "Outport", "inputs": ["u"]}])",
                        Phase::Named);
  EXPECT_EQ(namesOf(build).lookupIdentifier("tBlkStruct"), "m_M");
  const ZVBCG::ZVBCGNameSpaceC& nameSpace = ZVBCG::getNameSpace(build.model());
  EXPECT_TRUE(nameSpace.isReserved("m_M"));
  EXPECT_TRUE(nameSpace.isReserved("m_M_"));
  // The inputs, named before the real-time model, already hold its name, or its name with the underscore.
  for (const std::string_view inputs : {"M_", "M"}) {
    // The dictionary sets the text for the inputs, which becomes "m_M_" or "m_M" with the model's
    // prefix. The first collides with the underscored name that the real-time model reserves, the
    // second with its own name. The build is refused in both cases, and the argument is the name
    // already held.
    const Refusal clash = refusalOf(fmt::format(R"("irContext": {{"usesRealTimeModel": true}}, "settings": {{
      "internalIdentifiers": "Dictionary", "internalIdentifierFile": "ids.dd",
      "dataDictionaries": {{"ids.dd": {{"Internal.tInput": "{}"}}}}}},
      "blocks": [{{"name": "u", "type": "Inport"}}, {{"name": "y", "type": "Outport", "inputs": ["u"]}}])",
                                                inputs),
                                    Phase::Named);
    EXPECT_EQ(clash.id, "Vequor:Engine:ZVBReservedIdentifier") << inputs;
    EXPECT_THAT(clash.arguments, testing::ElementsAre("m_" + std::string(inputs))) << inputs;
  }
}

TEST(GlobalVariableNames, OnlyAReferencedModelOfItsOwnRatesMapsItsTasksPerInstance) {
  // The first row is the base case. The next three each add one reason for a referenced model not
  // to map its tasks per instance, and the last shows that a model which is not referenced does
  // not do so either.
  const struct {
    std::string patch;
    bool isInstanceBased;
  } kCases[] = {
      {R"("settings": {"modelReferenceTarget": "Code"})", true},
      {R"("settings": {"modelReferenceTarget": "Code", "aperiodicRootFunctionCall": true})", false},
      {R"("settings": {"modelReferenceTarget": "Code", "sharedTaskIdMap": true})", false},
      // A multitasking model without rates of variable period takes its tasks from its parent.
      {R"("settings": {"modelReferenceTarget": "Code"}, "tasking": {"multiTasking": true},
          "rates": [{"period": 0.1}, {"period": 0.2}])",
       false},
      {"", false},
  };
  for (const auto& [patch, isInstanceBased] : kCases) {
    // The function works on the compiled model, so no names need to be given out first.
    const TestBuild build(example("gain", patch), Phase::Compiled);
    EXPECT_EQ(getMdlRefGlobalTIDMapIsInstanceBased(build.compiled()), isInstanceBased) << patch;
  }
}

TEST(GlobalVariableNames, OfARapidSimulationAreTakenAsTheyStand) {
  // Custom symbols are off, so the fixed names come out exactly, with neither the model's name nor
  // any other addition. The block structure is "rtS" here, not the "S" of a generic target.
  const TestBuild build(example("gain", R"("settings": {"rapidSimulation": true, "customSymbols": false})"),
                        Phase::Named);
  EXPECT_EQ(namesOf(build).lookupIdentifier("tBlkStruct"), "rtS");
  EXPECT_EQ(namesOf(build).lookupIdentifier("tDWork"), "rtDWork");
}

} // namespace
} // namespace test

namespace test {
namespace {

// The states' structure gets a name in both builds. What changes is whether its entry in the name
// space is marked as exported, and that follows the setting that puts signals and states into one
// structure.
TEST(GlobalVariableNames, AReferencedModelWithoutStatesExportsItsStateStructureOnlyWhenItHoldsTheSignals) {
  for (const bool combined : {false, true}) {
    // The boolean is formatted as the word true or false, which is what the settings text needs.
    const TestBuild build(
        example("gain",
                fmt::format(R"("settings": {{"modelReferenceTarget": "Code", "combineSignalStateStructs": {}}})",
                            combined)),
        Phase::Named);
    // The result means something only if the model has no states of its own, since states could be
    // another reason to export the structure.
    ASSERT_EQ(build.compiled()->numGlobalDWorks, 0);
    const std::optional<std::string> states = namesOf(build).lookupIdentifier("tDWork");
    ASSERT_TRUE(states.has_value());
    // The table gives just the identifier. Whether it is exported is recorded with its symbol
    // entry, which is looked up by that identifier in the code environment.
    const ZVBCG::SymbolEntry* entry = ZVBCG::getNameSpace(build.model()).getValueInEnv(ZVBCG_ENV_CODE, *states);
    // Both the entry and its model information are pointers that the next line follows, so the
    // test stops here if either is null.
    ASSERT_TRUE(entry && entry->mdlInfo) << combined;
    EXPECT_EQ(entry->mdlInfo->isExported(), combined);
  }
}

} // namespace
} // namespace test
