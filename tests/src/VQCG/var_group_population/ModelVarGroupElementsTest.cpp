// The elements of the model's var groups that join coder data groups, and what such a group must be to hold them.
#include "cgmodel/coder_groups/CoderDataGroup.h"
#include "engine/diagram/BlockIO.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/parameters/vqParam.h"
#include "ir/Var.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/var_groups/VarContainer.h"
#include "ir_context/var_groups/ZVBCGVarGroup.h"
#include "ir_context/variables/VarInfo.h"
#include "support/TestBuild.h"

namespace test {
namespace {

/// Embedded code whose default group of `category` is "flat", without structure and with `facts`; `blocks` are the
/// model's.
std::string unstructuredDefault(std::string_view category, std::string_view facts, std::string_view blocks) {
  // This is a whole JSON document, braces included, so it can be parsed and changed before a
  // build. `facts` continues the object of the group "flat" and is therefore empty or begins with
  // a comma, while `blocks` is the inside of the block list without its brackets. The model's name
  // "m" is what the refusals below give as their first argument and as the root of their block
  // paths.
  return R"({"name": "m", "settings": {"embeddedTarget": true},
    "types": [{"name": "SP", "kind": "Bus", "elements": [{"name": "a"}, {"name": "b"}]}],
    "coderGroups": {"groups": [{"name": "flat", "asStructure": "None")" +
         std::string(facts) + R"(}], "defaults": {")" + std::string(category) + R"(": "flat"}},
    "blocks": [)" +
         std::string(blocks) + "]}";
}

// The default group is "flat" in each case, and each model holds one kind of data that cannot do
// without a structure. The build must therefore stop while the var groups are made, with an error
// that names the data at fault.
TEST(ModelVarGroupElements, RefuseAGroupWithoutStructureWhereTheirFunctionNeedsOne) {
  // `what` is used just for the trace of a failing case. `arguments` are those of the error in
  // their order, so a changed order fails the test as much as a changed name.
  const struct {
    std::string_view what;
    std::string model;
    std::string_view id;
    std::vector<std::string> arguments;
  } cases[] = {
      // Every instance of a reusable function shares a public parameter, which it reaches through a structure.
      {"public parameter of a reusable function",
       unstructuredDefault("GroupParameters", R"(, "dataInstantiation": "Shared")",
                           R"({"name": "u", "type": "Inport", "outputs": [{"type": "SP"}]},
         {"name": "f", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "outputs": [{"type": "SP"}],
          "blocks": [{"name": "x", "type": "Inport", "outputs": [{"type": "SP"}]},
            {"name": "hold", "type": "UnitDelay", "inputs": ["x"], "outputs": [{"type": "SP"}],
             "parameters": {"InitialCondition": {"type": "SP", "value": {"a": 1, "b": 2}}},
             "dworks": [{"name": "DSTATE", "state": true, "type": "SP"}]},
            {"name": "z", "type": "Outport", "inputs": ["hold"]}]},
         {"name": "y", "type": "Outport", "inputs": ["f"]})"),
       "ZVB:codeGen:SharedParamWithAsStructNone",
       {"m", "flat", "m/f/hold", "m/f", "InitialCondition"}},
      // Each instance of a reusable function has a data store of its own.
      {"shared local data store of a reusable function",
       unstructuredDefault("GroupSharedLocalDataStores", R"(, "dataInstantiation": "Shared")",
                           R"({"name": "u", "type": "Inport"},
         {"name": "f", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [
            {"name": "x", "type": "Inport"},
            {"name": "store", "type": "DataStoreMemory", "parameters": {"InitialValue": {"value": 0}},
             "dworks": [{"name": "DSM", "sharedLocalDataStore": true}]},
            {"name": "write", "type": "DataStoreWrite", "inputs": ["x"], "outputs": [], "dataStore": {"memory": "f/store"}},
            {"name": "read", "type": "DataStoreRead", "dataStore": {"memory": "f/store"}},
            {"name": "z", "type": "Outport", "inputs": ["read"]}]},
         {"name": "y", "type": "Outport", "inputs": ["f"]})"),
       "ZVB:codeGen:SharedDSMWithAsStructNone",
       {"m", "flat", "m/f/store", "m/f"}},
      // Each iteration of a For Each subsystem has its own copy of the data inside it.
      {"state inside a For Each subsystem",
       unstructuredDefault("GroupInternal", "", R"({"name": "u", "type": "Inport", "outputs": [{"dims": [4]}]},
         {"name": "fe", "type": "SubSystem", "code": "reusable", "forEach": {"iterations": 4, "partitionedInputs": [0]},
          "inputs": ["u"], "blocks": [{"name": "in", "type": "Inport"},
            {"name": "inner", "type": "SubSystem", "code": "function", "inputs": ["in"], "blocks": [
              {"name": "x", "type": "Inport"},
              {"name": "d", "type": "UnitDelay", "inputs": ["x"], "dworks": [{"name": "DSTATE", "state": true}]},
              {"name": "z", "type": "Outport", "inputs": ["d"]}]},
            {"name": "out", "type": "Outport", "inputs": ["inner"]}]},
         {"name": "y", "type": "Outport", "inputs": ["fe"]})"),
       "ZVB:codeGen:AsStructureNoneWithVariantOrForeachSubsystem",
       {"m", "flat", "fe", "m/fe/inner/d"}},
      // Real, integer and pointer work vectors are reached only as members of a structure.
      {"real work vector in a group without structure",
       unstructuredDefault("GroupInternal", "", R"({"name": "u", "type": "Inport"},
         {"name": "f", "type": "BFunction", "inputs": ["u"], "dworks": [{"name": "R", "origin": "RWork"}]},
         {"name": "y", "type": "Outport", "inputs": ["f"]})"),
       "Vequor:Data:AsStructureNoneWithPWork",
       {"m", "flat", "m/f"}},
  };
  for (const auto& [what, model, id, arguments] : cases) {
    SCOPED_TRACE(what);
    // The phase matters: these errors arise by the time the var groups are made, so the refusal is
    // asked for up to that point and no further.
    const Refusal refusal = refusalOf(model, Phase::VarGroupsMade);
    EXPECT_EQ(refusal.id, id);
    // In the first case the arguments run from the model and the group to the block "m/f/hold",
    // the reusable function "m/f" that contains it, and the parameter. The For Each case gives the
    // loop by its bare name, "fe", and the state's block by its full path, "m/fe/inner/d",
    // although a function lies between the two.
    EXPECT_EQ(refusal.arguments, arguments);
  }
}

// Model and hook stay the same throughout, so the settings of a case alone decide whether the four
// pieces of data find their testing groups. They do so together or not at all: no case expects a
// mixture.
TEST(ModelVarGroupElements, JoinTheTestingGroupOfTheirKindOnlyInAnEmbeddedBuildOpenToThem) {
  const struct {
    std::string_view settings;
    // The fourth name is that of the zero crossing of block t. An empty name means that the data
    // is in no coder data group.
    std::vector<std::string> groups; // of the block output, the state and the gain
  } cases[] = {
      {R"("embeddedTarget": true)", {"_myBIO", "_myDW", "_myP", "_myZCE"}},
      // A plain build of embedded code keeps its data where it would be without the hook.
      {R"("embeddedTarget": true, "generateCodeOnly": false, "sampleMain": false)", {"", "", "", ""}},
      {R"("embeddedTarget": true, "testingGroupsSuppressed": true)", {"", "", "", ""}},
      {R"("embeddedTarget": true, "codeInspection": true)", {"", "", "", ""}},
      // Without the default grouping of pure code generation nothing falls back to a testing group.
      {R"("embeddedTarget": true, "pureCodeGen": false)", {"", "", "", ""}},
      // Nor does a build that verifies multi-instance code; other multi-instance code does.
      {R"("embeddedTarget": true, "multiInstance": true)", {"_myBIO", "_myDW", "_myP", "_myZCE"}},
      {R"("embeddedTarget": true, "multiInstance": true, "createSILPILBlock": true)", {"", "", "", ""}},
      {R"("embeddedTarget": true, "multiInstance": true, "simulationMode": "SIL")", {"", "", "", ""}},
      {R"("embeddedTarget": true, "multiInstance": true, "simulationMode": "PIL")", {"", "", "", ""}},
      {R"("embeddedTarget": true, "multiInstance": true, "generateBlockFunctionWrapper": true)", {"", "", "", ""}},
  };
  for (const auto& [settings, groups] : cases) {
    SCOPED_TRACE(settings);
    // `settings` is pasted between braces that are already here, so a case lists bare keys. The
    // model has one piece of data for each expected name: the test-pointed output of g, the state
    // of d, the variable K behind the gain, and the zero crossing of t.
    const TestBuild build(R"("settings": {)" + std::string(settings) + R"(}, "hooks": {"CoderDataGroupTesting": 128},
      "workspace": {"K": {"value": 2.0}},
      "blocks": [{"name": "u", "type": "Inport"},
        {"name": "g", "type": "Gain", "inputs": ["u"], "outputs": [{"testPoint": true}],
         "parameters": {"Gain": {"variable": "K"}}},
        {"name": "d", "type": "UnitDelay", "inputs": ["g"], "dworks": [{"name": "DSTATE", "state": true}]},
        {"name": "t", "type": "Abs", "inputs": ["d"], "zeroCrossings": [{"name": "hit"}]},
        {"name": "y", "type": "Outport", "inputs": ["t"]}])",
                          Phase::VarGroupsMade);
    const ZVBCG::ZVBContext* context = build.model()->getZVBContext();
    // Three situations give the same empty name: no variable, a variable in no var group, and a
    // var group without a coder data group. An expected "" therefore says that no testing group
    // was joined, not where the data went instead.
    const auto groupOf = [&](const CG::Var* var) -> std::string {
      const ZVBCG::ZVBCGVarGroup* group = var ? context->GetVarGroupForCGVar(var) : nullptr;
      return group && group->getCoderDataGroup() ? group->getCoderDataGroup()->userProvidedName : "";
    };
    const VQCompBD* cbd = build.compiled();
    // The cast takes const off the compiled diagram for this lookup; the result is held as const
    // again and is only read.
    const vqBlockIOBuffer* output = const_cast<VQCompBD*>(cbd)->blockIO.find(build.block("g")->getOutputPort(0));
    ASSERT_NE(output, nullptr);
    // The four names are compared as one vector, in the order of the table, so a failure prints
    // them side by side and shows which kind of data went astray.
    EXPECT_EQ((std::vector{groupOf(output->cgVar),
                           groupOf(cbd->dworkMap.at(build.block("d")->getCompDWorkRecordIndex(0)).cgVar),
                           groupOf(gsp_cgVar(build.tableParameter("K"))),
                           groupOf(context->getVarContainer(ZVBCG::ZVB_CG_ZCE_VAR)->getCGVar(0))}),
              groups);
  }
}

TEST(ModelVarGroupElements, OfAModelBlockOrOfPointersStayOutOfALegacyClassThatHoldsTheInternalData) {
  // The mapping sends internal data by default to "Grouped", a legacy storage class. The three
  // blocks between the ports each own one work vector: the instance of a model block, an ordinary
  // state and a pointer. Just the ordinary state may end up in the class.
  const TestBuild build(R"("settings": {"embeddedTarget": true},
    "dictionary": {"storageClasses": [{"name": "Grouped", "isLegacy": true, "className": "Struct", "isGrouped": true}]},
    "codeMapping": {"defaults": {"Internal": {"storageClass": "Grouped"}}},
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "ref", "type": "ModelReference", "inputs": ["u"], "dworks": [{"name": "instance"}]},
      {"name": "d", "type": "UnitDelay", "inputs": ["ref"], "dworks": [{"name": "DSTATE", "state": true}]},
      {"name": "f", "type": "BFunction", "inputs": ["d"], "dworks": [{"name": "P", "origin": "PWork"}]},
      {"name": "y", "type": "Outport", "inputs": ["f"]}])",
                        Phase::VarGroupsMade);
  const ZVBCG::ZVBContext* context = build.model()->getZVBContext();
  // The result is null for a missing variable and a missing var group as well as for a group
  // outside the coder data groups, so the callers have to rule out a missing variable themselves.
  const auto coderGroupOf = [&](std::string_view block) -> const VQCG::CoderDataGroup* {
    const CG::Var* var = build.compiled()->dworkMap.at(build.block(block)->getCompDWorkRecordIndex(0)).cgVar;
    const ZVBCG::ZVBCGVarGroup* group = var ? context->GetVarGroupForCGVar(var) : nullptr;
    return group ? group->getCoderDataGroup() : nullptr;
  };
  // The state of d is the counter-check: it shows that the mapping took effect. Without it, the
  // null results for the other two blocks would also come out if the class had reached no data at
  // all.
  ASSERT_NE(coderGroupOf("d"), nullptr);
  EXPECT_TRUE(coderGroupOf("d")->getIsLegacyStorageClass());
  for (const std::string_view block : {"ref", "f"}) {
    // This rules out the trivial reason for a null group: the work vector does have a variable,
    // and it is that variable which stays out of the class.
    ASSERT_NE(build.compiled()->dworkMap.at(build.block(block)->getCompDWorkRecordIndex(0)).cgVar, nullptr) << block;
    EXPECT_EQ(coderGroupOf(block), nullptr) << block;
  }
}

TEST(ModelVarGroupElements, OfAPointerGroupWithoutStructureArePointersThemselves) {
  // The two builds differ in nothing but the implementation type of the storage class. Its data
  // access is "Pointer" in both.
  for (const auto& [type, isPointer] : {std::pair{"Unstructured", true}, std::pair{"Structured", false}}) {
    SCOPED_TRACE(type);
    const TestBuild build(std::string(R"("settings": {"embeddedTarget": true},
      "dictionary": {"storageClasses": [{"name": "Ref", "dataAccess": "Pointer",
        "implementations": {"Any": {"type": ")") +
                              type + R"(", "headerFile": "$R_ref.h"}}}]},
      "codeMapping": {"defaults": {"Internal": {"storageClass": "Ref"}}},
      "blocks": [{"name": "u", "type": "Inport"},
        {"name": "d", "type": "UnitDelay", "inputs": ["u"], "dworks": [{"name": "DSTATE", "state": true}]},
        {"name": "y", "type": "Outport", "inputs": ["d"]}])",
                          Phase::VarGroupsMade);
    const CG::Var* var = build.compiled()->dworkMap.at(build.block("d")->getCompDWorkRecordIndex(0)).cgVar;
    ASSERT_NE(var, nullptr);
    const ZVBCG::ZVBCGVarGroup* group = build.model()->getZVBContext()->GetVarGroupForCGVar(var);
    ASSERT_TRUE(group && group->getCoderDataGroup());
    // The name is checked in both passes, so that the difference in the next expectation comes
    // from the implementation type and not from a state that missed the storage class.
    EXPECT_EQ(group->getCoderDataGroup()->userProvidedName, "Ref");
    // With "Unstructured" the state's own variable is the pointer. With "Structured" the variable
    // is an ordinary one, even though the class is still accessed by pointer.
    EXPECT_EQ(ZVBCG::getIsPointer(var), isPointer);
  }
}

TEST(ModelVarGroupElements, JoinTheGroupThatTheEngineGivesTheirBlockAheadOfTheDefault) {
  // Block d names a group of its own and e does not, so a single build shows the override beside
  // the default "flat". The group's name is a parameter because the same model is also needed with
  // a name that is not in its list.
  const auto model = [](std::string_view group) {
    return unstructuredDefault("GroupInternal", "",
                               R"({"name": "u", "type": "Inport"},
      {"name": "d", "type": "UnitDelay", "inputs": ["u"], "overridingCoderGroup": ")" +
                                   std::string(group) + R"(",
       "dworks": [{"name": "DSTATE", "state": true}]},
      {"name": "e", "type": "UnitDelay", "inputs": ["d"], "dworks": [{"name": "DSTATE", "state": true}]},
      {"name": "y", "type": "Outport", "inputs": ["e"]})");
  };
  // d's state goes to the group "kept", the model's second.
  nlohmann::json json = nlohmann::json::parse(model("kept"));
  // The inner braces are read as a key and its value, so this appends the object {"name": "kept"},
  // not an array of two strings. The new group stands behind "flat" and, unlike it, does not ask
  // to be without structure.
  json["coderGroups"]["groups"].push_back({{"name", "kept"}});
  const TestBuild build(json.dump(), Phase::VarGroupsMade);
  // "(none)" stands for a state without a variable, without a var group or without a coder data
  // group. It differs from the name of any group in these models.
  const auto groupOfState = [](const TestBuild& build, std::string_view block) -> std::string {
    const CG::Var* var = build.compiled()->dworkMap.at(build.block(block)->getCompDWorkRecordIndex(0)).cgVar;
    const ZVBCG::ZVBCGVarGroup* group = var ? build.model()->getZVBContext()->GetVarGroupForCGVar(var) : nullptr;
    return group && group->getCoderDataGroup() ? group->getCoderDataGroup()->userProvidedName : "(none)";
  };
  // The override reaches no further than its own block: e takes its input from d and still goes to
  // the default group.
  EXPECT_EQ(groupOfState(build, "d"), "kept");
  EXPECT_EQ(groupOfState(build, "e"), "flat");

  // The engine's group is taken as it is named: one that the model lacks is refused.
  const Refusal refusal = refusalOf(model("missing"));
  EXPECT_EQ(refusal.id, "Vequor:Data:CoderGroupUndefined");
  EXPECT_THAT(refusal.arguments, testing::ElementsAre("m", "missing"));

  // Only a compile for pure code generation groups the data of blocks; elsewhere no group is asked for, not even that
  // one.
  nlohmann::json elsewhere = nlohmann::json::parse(model("missing"));
  // The unknown name "missing" is left in the model on purpose. That this build succeeds, where
  // the one above was refused, shows that the name is not looked up at all.
  elsewhere["settings"]["pureCodeGen"] = false;
  const TestBuild ungrouped(elsewhere.dump(), Phase::VarGroupsMade);
  EXPECT_EQ(groupOfState(ungrouped, "d"), "(none)");
  // Even e, which would otherwise fall back to the default "flat", is left without a group.
  EXPECT_EQ(groupOfState(ungrouped, "e"), "(none)");
}

// The state of each task's function joins that function's group, unless the mapping gives the function's internal
// data a storage class of its own.
TEST(FunctionGroups, HoldTheStatesOfAFunctionWhoseInternalDataTheMappingLeavesOpen) {
  // Each rate has its own task, so d0 and d1 belong to different step functions. The mapping has
  // an entry for the step function with the id "1" alone and gives its internal data the class
  // "ExportedGlobal"; the other function has no entry and stays open to its function group.
  const TestBuild build(
      example("multirate", R"("settings": {"groupInternalDataByFunction": true, "embeddedTarget": true},
    "rates": [{"period": 0.01, "task": "fast"}, {"period": 0.1, "task": "slow"}],
    "blocks": [{"name": "sensor", "type": "Inport"},
      {"name": "d0", "type": "UnitDelay", "inputs": ["sensor"], "dworks": [{"name": "DSTATE", "state": true}]},
      {"name": "to slow", "type": "RateTransition", "inputs": ["sensor"], "rate": 1},
      {"name": "d1", "type": "UnitDelay", "inputs": ["to slow"], "rate": 1, "dworks": [{"name": "DSTATE", "state": true}]},
      {"name": "fast", "type": "Outport", "inputs": ["d0"]},
      {"name": "slow", "type": "Outport", "inputs": ["d1"], "rate": 1}],
    "codeMapping": {"entryPoints": [{"kind": "Step", "id": "1", "internalData": "ExportedGlobal"}]})"),
      Phase::VarGroupsMade);
  // This gives the var group itself and not a name, because the slow state is checked by the
  // category of its group.
  const auto groupOfState = [&](std::string_view block) -> const ZVBCG::ZVBCGVarGroup* {
    const CG::Var* var = build.compiled()->dworkMap.at(build.block(block)->getCompDWorkRecordIndex(0)).cgVar;
    return var ? build.model()->getZVBContext()->GetVarGroupForCGVar(var) : nullptr;
  };
  const ZVBCG::ZVBCGVarGroup* fast = groupOfState("d0");
  ASSERT_TRUE(fast && fast->getCoderDataGroup());
  // The state of the fast task's function has the group numbered 0.
  EXPECT_EQ(fast->getCoderDataGroup()->getName(), "_FuncGroup0");
  const ZVBCG::ZVBCGVarGroup* slow = groupOfState("d1");
  ASSERT_NE(slow, nullptr);
  // The slow state has a var group of the ordinary work vector kind. Its storage class comes from
  // the mapping, so no function group is expected for it here.
  EXPECT_EQ(slow->getCategory(), VQCG::tDWork);

  // A single-tasking solver runs both rates in one task, whose function holds the states of both.
  const TestBuild singleTask(
      example("multirate", R"("settings": {"groupInternalDataByFunction": true, "embeddedTarget": true},
    "blocks": [{"name": "sensor", "type": "Inport"},
      {"name": "d0", "type": "UnitDelay", "inputs": ["sensor"], "dworks": [{"name": "DSTATE", "state": true}]},
      {"name": "to slow", "type": "RateTransition", "inputs": ["sensor"], "rate": 1},
      {"name": "d1", "type": "UnitDelay", "inputs": ["to slow"], "rate": 1, "dworks": [{"name": "DSTATE", "state": true}]},
      {"name": "fast", "type": "Outport", "inputs": ["d0"]},
      {"name": "slow", "type": "Outport", "inputs": ["d1"], "rate": 1}])"),
      Phase::VarGroupsMade);
  // Both states must report the same name, "_FuncGroup0", although d1 runs at the slower rate. The
  // block's name is added to each check, since a failure would not otherwise tell which of the two
  // states it concerns.
  for (const char* block : {"d0", "d1"}) {
    const CG::Var* var = singleTask.compiled()->dworkMap.at(singleTask.block(block)->getCompDWorkRecordIndex(0)).cgVar;
    const ZVBCG::ZVBCGVarGroup* group = var ? singleTask.model()->getZVBContext()->GetVarGroupForCGVar(var) : nullptr;
    ASSERT_TRUE(group && group->getCoderDataGroup()) << block;
    EXPECT_EQ(group->getCoderDataGroup()->getName(), "_FuncGroup0") << block;
  }
}

} // namespace
} // namespace test
