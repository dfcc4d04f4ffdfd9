/*
 * Checks how work vector records become variables and which group each one joins, at two depths.
 * Tests that stop at Phase::Populated make a population over the model and call the DWorks
 * functions by hand: createVar first, then, where the group matters, updateElementData on an
 * element that holds the new variable. Tests that go on to Phase::VarGroupsMade read the finished
 * result, from dworkMap to the variable and from the context to its group. A record's index in the
 * compiled model ties the two together.
 */
#include "VQCG/var_group_population/KindModules.h"
#include "build/var_groups/Population.h"
#include "cgmodel/coder_groups/CoderDataGroup.h"
#include "engine/blocks/VQBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "ir/Var.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/var_groups/ZVBCGVarGroup.h"
#include "ir_context/variables/VarInfo.h"
#include "support/TestBuild.h"

namespace test {
namespace {

// A delay whose state lives in the model's structure, and a block function with pointer, real and integer work vectors.
constexpr std::string_view kWorkVectors = R"(
  "blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "last", "type": "UnitDelay", "inputs": ["u"], "parameters": {"InitialCondition": {"value": 0}},
     "dworks": [{"name": "DSTATE", "state": true}]},
    {"name": "f", "type": "BFunction", "inputs": ["last"], "dworks": [
      {"name": "P", "width": 5, "origin": "PWork"}, {"name": "R", "origin": "RWork"}, {"name": "I", "origin": "IWork"}]},
    {"name": "y", "type": "Outport", "inputs": ["f"]}])";

TEST(DWorkElements, AreTheModelsStructureRecordsWithTheirOwnVariables) {
  const TestBuild build(kWorkVectors, Phase::Populated);
  const VQCompBD* cbd = build.compiled();
  // The population works on the same model as the build, so what createVar records can be read
  // back through `cbd` below.
  const auto population = host::makeVarGroupPopulation(build.model());
  CG::Scope* scope = population->getZvbCtx()->getVequorGlobalVarScope();

  const VQBlock* delay = build.block("last");
  const int stateIdx = delay->getCompDWorkRecordIndex(0);
  // Records of the model's structure have indexes from 0 up to, but not including,
  // numGlobalDWorks. Both bounds are asserted first because the checks below only make sense for
  // such a record.
  ASSERT_GE(stateIdx, 0);
  ASSERT_LT(stateIdx, cbd->numGlobalDWorks);
  EXPECT_TRUE(VQCG::DWorks::isInGroup(cbd, stateIdx));
  // The delay's state is no pointer, real or integer work vector, so it has no block path to
  // report.
  EXPECT_EQ(VQCG::DWorks::pworkBlockPath(cbd, stateIdx), std::nullopt);

  // createVar does more than return the variable: it also enters it in the record's dworkMap entry
  // and tags it with the record's index, as the next checks show. The state has no storage class,
  // so its kind is the plain work vector.
  CG::Var* state = VQCG::DWorks::createVar(*population, stateIdx, scope);
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(cbd->dworkMap.at(stateIdx).cgVar, state);
  EXPECT_EQ(ZVBCG::getVarInfo(state).index, stateIdx);
  EXPECT_EQ(ZVBCG::getVarInfo(state).varType, ZVBCG::ZVB_CG_DWORK_VAR);
  EXPECT_TRUE(VQCG::DWorks::isNeeded(cbd, stateIdx, state, false));

  // A pointer, real or integer work vector names its block for the check of its group.
  const VQBlock* function = build.block("f");
  for (int dwork = 0; dwork < 3; ++dwork)
    EXPECT_EQ(VQCG::DWorks::pworkBlockPath(cbd, function->getCompDWorkRecordIndex(dwork)), "m/f") << dwork;
}

TEST(DWorkElements, AreVolatileWhereTheirTypeQualifierSaysSo) {
  // The two delays differ only in the qualifier, so `plain` shows that a state is not volatile by
  // itself.
  const TestBuild build(R"("blocks": [{"name": "u", "type": "Inport"},
    {"name": "plain", "type": "UnitDelay", "inputs": ["u"], "dworks": [{"name": "DSTATE", "state": true}]},
    {"name": "shaky", "type": "UnitDelay", "inputs": ["plain"],
     "dworks": [{"name": "DSTATE", "state": true, "typeQualifier": "volatile"}]},
    {"name": "y", "type": "Outport", "inputs": ["shaky"]}])",
                        Phase::VarGroupsMade);
  const auto varOf = [&](std::string_view path) {
    return build.compiled()->dworkMap.at(build.block(path)->getCompDWorkRecordIndex(0)).cgVar;
  };
  ASSERT_NE(varOf("shaky"), nullptr);
  EXPECT_TRUE(varOf("shaky")->isVolatile());
  EXPECT_FALSE(varOf("plain")->isVolatile());
}

TEST(DWorkElements, OfADataStoreTakeTheGroupOfTheMappingMadeForItsVariable) {
  // The mapping's key "shared" is the identifier of the work vector. It is neither the block's
  // name, "store", nor the work vector's, "DSTATE", so the group can only be found through the
  // identifier.
  const TestBuild build(R"("settings": {"embeddedTarget": true},
    "dictionary": {"storageClasses": [{"name": "Stores",
      "implementations": {"Any": {"type": "Unstructured", "headerFile": "$R_stores.h"}}}]},
    "codeMapping": {"synthesizedDataStores": {"shared": {"storageClass": "Stores"}}},
    "blocks": [{"name": "store", "type": "DataStoreMemory",
                "dworks": [{"name": "DSTATE", "identifier": "shared"}]}])",
                        Phase::Populated);
  const auto population = host::makeVarGroupPopulation(build.model());
  const int storeIdx = build.block("store")->getCompDWorkRecordIndex(0);
  VarGroupElementData data;
  // The variable has to be in the element before updateElementData runs, because it is the only
  // thing that ties this otherwise empty element to the store's record.
  data.var = VQCG::DWorks::createVar(*population, storeIdx, population->getZvbCtx()->getVequorGlobalVarScope());
  ASSERT_NE(data.var, nullptr);
  VQCG::DWorks::updateElementData(data, *population);
  // The name returned is that of the storage class, which the mapping gave for "shared".
  EXPECT_EQ(VQCG::DWorks::mappedGroupName(*population, data, build.compiled()), "Stores");
}

// A data store that a submodel shares lives in the submodel; only code for more than generation alone keeps it here.
TEST(DWorkElements, OfADataStoreSharedWithASubmodelHaveNoVariableInPureCode) {
  // The store has the same two sharing flags in both builds; only pure code generation is
  // switched.
  for (const bool isPure : {true, false}) {
    SCOPED_TRACE(isPure);
    const TestBuild build(std::string(R"("settings": {"pureCodeGen": )") + (isPure ? "true" : "false") + R"(},
      "blocks": [{"name": "store", "type": "DataStoreMemory",
        "dworks": [{"name": "DSM", "sharedLocalDataStore": true, "sharedLocalDataStoreForSubmodel": true}]}])",
                          Phase::Populated);
    const auto population = host::makeVarGroupPopulation(build.model());
    // Null is a valid outcome here, so it is compared and not ruled out: pure code must give no
    // variable, and the other build must give one. The record itself is looked up the same way in
    // both cases.
    const CG::Var* var = VQCG::DWorks::createVar(*population, build.block("store")->getCompDWorkRecordIndex(0),
                                                 population->getZvbCtx()->getVequorGlobalVarScope());
    EXPECT_EQ(var == nullptr, isPure);
  }
}

TEST(DWorkElements, OfADeferredDataTransferTakeTheDeferredGroupOnlyWhereTheFeatureDefersThem) {
  // The deferred group's name ends in "late", the value that deferredRateTransitions gives for the
  // block, behind the prefix "_deferredRTB". With the feature at 1 the same setting is present but
  // has no effect.
  for (const auto& [feature, group] : {std::pair{2, "_deferredRTBlate"}, std::pair{1, ""}}) {
    SCOPED_TRACE(feature);
    const TestBuild build(R"("features": {"DeferredDataTransfers": )" + std::to_string(feature) + R"(},
      "settings": {"embeddedTarget": true, "deferredRateTransitions": {"m/dt": "late"}},
      "blocks": [{"name": "u", "type": "Inport"},
        {"name": "dt", "type": "DataTransfer", "inputs": ["u"], "dworks": [{"name": "Buffer"}]},
        {"name": "y", "type": "Outport", "inputs": ["dt"]}])",
                          Phase::Populated);
    // The setting finds its block by the full path "m/dt". If the path were different, the entry
    // would match nothing and the failure below would seem to come from the feature.
    ASSERT_EQ(build.block("dt")->getFullPath(), "m/dt");
    const auto population = host::makeVarGroupPopulation(build.model());
    VarGroupElementData data;
    // The flag starts as true so that the test can see it being cleared: deferral must turn it to
    // false, while with the feature at 1 it must stay as it was set.
    data.isSpecifiedGroup = true;
    data.var = VQCG::DWorks::createVar(*population, build.block("dt")->getCompDWorkRecordIndex(0),
                                       population->getZvbCtx()->getVequorGlobalVarScope());
    ASSERT_NE(data.var, nullptr);
    VQCG::DWorks::updateElementData(data, *population);
    // The three fields change together: a deferred transfer gets the group's name and its mark,
    // and no longer counts as having a specified group. Otherwise all three keep their starting
    // state.
    EXPECT_EQ(data.coderGroupName, group);
    EXPECT_EQ(data.isDeferredDataTransfer, feature == 2);
    EXPECT_EQ(data.isSpecifiedGroup, feature != 2);
  }
}

TEST(DWorkElements, OfADeepLearningNetworkJoinTheNetworksGroup) {
  // Nothing in the model names a group or a storage class. The type of the work vector,
  // "_DeepLearning", is all that can lead the variable to its group.
  const TestBuild build(R"("settings": {"targetLang": "Cpp"},
    "types": [{"name": "_DeepLearning", "kind": "Struct", "elements": [{"name": "weights"}]}],
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "net", "type": "BFunction", "inputs": ["u"], "dworks": [{"name": "network", "type": "_DeepLearning"}]},
      {"name": "y", "type": "Outport", "inputs": ["net"]}])",
                        Phase::VarGroupsMade);
  const CG::Var* var = build.compiled()->dworkMap.at(build.block("net")->getCompDWorkRecordIndex(0)).cgVar;
  ASSERT_NE(var, nullptr);
  const ZVBCG::ZVBCGVarGroup* group = build.model()->getZVBContext()->GetVarGroupForCGVar(var);
  ASSERT_NE(group, nullptr);
  // A variable group need not have a coder data group, so the two pointers are asserted one after
  // the other before the name is read.
  ASSERT_NE(group->getCoderDataGroup(), nullptr);
  EXPECT_EQ(group->getCoderDataGroup()->userProvidedName, "_DeepLearning");
}

// A shared local data store that its own mapping puts in a group joins that group: here the persistency group of an
// adaptive AUTOSAR component.
TEST(DWorkElements, OfASharedLocalDataStoreJoinTheGroupOfItsOwnMapping) {
  // The store is marked as shared local data and is also mapped to Persistency, so two groupings
  // compete for it; the mapping has to win.
  const TestBuild build(R"("settings": {"adaptiveAutosar": true, "embeddedTarget": true, "cppClass": true},
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "store", "type": "DataStoreMemory", "parameters": {"InitialValue": {"value": 0}},
       "dworks": [{"name": "DSM", "sharedLocalDataStore": true}]},
      {"name": "write", "type": "DataStoreWrite", "inputs": ["u"], "outputs": [], "dataStore": {"memory": "store"}},
      {"name": "read", "type": "DataStoreRead", "dataStore": {"memory": "store"}},
      {"name": "y", "type": "Outport", "inputs": ["read"]}],
    "autosarMapping": {"dataStores": [{"block": "store", "mappedTo": "Persistency"}]})",
                        Phase::VarGroupsMade);
  const CG::Var* var = build.compiled()->dworkMap.at(build.block("store")->getCompDWorkRecordIndex(0)).cgVar;
  ASSERT_NE(var, nullptr);
  const ZVBCG::ZVBCGVarGroup* varGroup = build.model()->getZVBContext()->GetVarGroupForCGVar(var);
  ASSERT_NE(varGroup, nullptr);
  ASSERT_NE(varGroup->getCoderDataGroup(), nullptr);
  // The expected name does not occur in the model text: the mapping says only "Persistency", and
  // the group for it is chosen by the code.
  EXPECT_EQ(varGroup->getCoderDataGroup()->getName(), "_ARCPP_PERSIST");
}

// A referenced model's data store that its instances share joins the group of such stores, or the group that its own
// mapping names; a simulation build keeps it in no group.
TEST(DWorkElements, OfADataStoreSharedByAReferencedModelsInstancesJoinTheirGroupOutsideSimulationBuilds) {
  // The first two rows show that the group does not depend on turning pure code generation off. In
  // the third, the mapping refers to the class by its uuid "stores", while the group carries its
  // name "Stores". Rapid accelerator and rapid simulation each suffice to leave the store without
  // a group.
  const struct {
    std::string_view settings;
    std::string_view mapping;
    std::string_view group;
  } cases[] = {
      {R"("modelReferenceTarget": "Code", "pureCodeGen": false)", "", "_SharedDSM"},
      {R"("modelReferenceTarget": "Code")", "", "_SharedDSM"},
      {R"("modelReferenceTarget": "Code")", R"("dataStores": [{"block": "store", "storageClass": "stores"}])",
       "Stores"},
      {R"("modelReferenceTarget": "Code", "pureCodeGen": false, "rapidAccelerator": true)", "", ""},
      {R"("modelReferenceTarget": "Code", "pureCodeGen": false, "rapidSimulation": true)", "", ""},
      // A top model is built for simulation where its compile supports acceleration.
      {R"("pureCodeGen": false)", "", "_SharedDSM"},
      {R"("pureCodeGen": false, "acceleration": true)", "", ""},
      // A referenced model's simulation target is no simulation build in this sense: its store, a global tagged with
      // the model's index, joins the group as well.
      {R"("modelReferenceTarget": "Simulation")", "", "_SharedDSM"},
  };
  for (const auto& [settings, mapping, group] : cases) {
    SCOPED_TRACE(std::string(settings) + std::string(mapping));
    // The mapping is pasted between the braces of codeMapping, so rows without one still give
    // valid JSON, an object with no members. The storage class is defined in every row, so its
    // mere presence must not draw the store into its group.
    const TestBuild build(std::string(R"("settings": {)") + std::string(settings) + R"(},
      "dictionary": {"storageClasses": [{"name": "Stores", "uuid": "stores",
        "implementations": {"Any": {"type": "Structured"}}}]},
      "codeMapping": {)" + std::string(mapping) +
                              R"(},
      "blocks": [{"name": "u", "type": "Inport"},
        {"name": "store", "type": "DataStoreMemory", "parameters": {"InitialValue": {"value": 0}},
         "dworks": [{"name": "DSM", "sharedLocalDataStore": true}]},
        {"name": "write", "type": "DataStoreWrite", "inputs": ["u"], "outputs": [], "dataStore": {"memory": "store"}},
        {"name": "read", "type": "DataStoreRead", "dataStore": {"memory": "store"}},
        {"name": "y", "type": "Outport", "inputs": ["read"]}])",
                          Phase::VarGroupsMade);
    const CG::Var* var = build.compiled()->dworkMap.at(build.block("store")->getCompDWorkRecordIndex(0)).cgVar;
    // The variable must exist in every row, including those that expect no group: a simulation
    // build takes away the grouping, not the store.
    ASSERT_NE(var, nullptr);
    const ZVBCG::ZVBCGVarGroup* varGroup = build.model()->getZVBContext()->GetVarGroupForCGVar(var);
    // Having no variable group and having one without a coder data group both count as no group
    // here, so the test does not depend on which of the two a simulation build leaves behind.
    const VQCG::CoderDataGroup* coderGroup = varGroup ? varGroup->getCoderDataGroup() : nullptr;
    EXPECT_EQ(coderGroup ? coderGroup->userProvidedName : "", group);
  }
}

} // namespace
} // namespace test
