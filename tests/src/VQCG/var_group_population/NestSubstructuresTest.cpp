/*
 * Checks how variable groups get their place in each system: the index table for pairs of node and
 * kind, the search for the reusable function around a node, the exchange of type names between the
 * variants of a polymorphic group, and the variant that a reusable function's structure nests in.
 * Each test builds a small model from JSON text. The index test and the first type-name test then
 * call the functions themselves on a population made from that build, while the others inspect the
 * nodes and groups that the build left behind.
 */
#include "VQCG/var_group_population/NestSubstructures.h"

#include "build/var_groups/Population.h"
#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/CoderDataGroup.h"
#include "cgmodel/coder_groups/CoderGroupManager.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/var_groups/ZVBCGVarGroup.h"
#include "support/TestBuild.h"
#include "vqcg_impl/var_groups/PopulateVarGroups.h"

namespace test {
namespace {

// A reusable filter used twice, with an inlined subsystem inside it.
constexpr std::string_view kReusedFilter = R"(
  "blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "a", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [
      {"name": "in", "type": "Inport"},
      {"name": "inner", "type": "SubSystem", "code": "inline", "inputs": ["in"], "blocks": [
        {"name": "x", "type": "Inport"}, {"name": "d", "type": "UnitDelay", "inputs": ["x"]},
        {"name": "y", "type": "Outport", "inputs": ["d"]}]},
      {"name": "out", "type": "Outport", "inputs": ["inner"]}]},
    {"name": "b", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [
      {"name": "in", "type": "Inport"},
      {"name": "inner", "type": "SubSystem", "code": "inline", "inputs": ["in"], "blocks": [
        {"name": "x", "type": "Inport"}, {"name": "d", "type": "UnitDelay", "inputs": ["x"]},
        {"name": "y", "type": "Outport", "inputs": ["d"]}]},
      {"name": "out", "type": "Outport", "inputs": ["inner"]}]},
    {"name": "ya", "type": "Outport", "inputs": ["a"]},
    {"name": "yb", "type": "Outport", "inputs": ["b"]}])";

// The expected numbers are formulas in the number of systems, so they hold for whatever number the
// call graph reports from two up. With three systems, for example, the predefined part takes 7 +
// 12 * 3 = 43 entries, 0 to 42.
TEST(NestSubstructuresData, PutsFlatKindsInOneEntryAndHierarchicalKindsInOnePerSystem) {
  const TestBuild build(kReusedFilter, Phase::Compiled);
  const auto population = host::makeVarGroupPopulation(build.model());
  const int numSystems = build.compiled()->getCallGraph()->getNumHStructSystems();
  // With a single system both sorts of kind would take one entry, and the bases below could not
  // tell them apart.
  ASSERT_GE(numSystems, 2);

  VQCG::NestSubstructuresData indices;
  // The result is the first free index. The user-defined part takes it as its start, so this call
  // has to come first for the two parts to lie end to end.
  const int end = indices.initCallGraphNodePredefinedVarGroupIndexTable(*population, /*first=*/0);
  // Seven flat kinds and twelve hierarchical ones.
  EXPECT_EQ(end, 7 + 12 * numSystems);
  // Then the same number of entries for each coder data group.
  const int numGroups = build.model()->getCGModel()->getCoderGroupManager()->getNumCoderDataGroups();
  EXPECT_EQ(indices.initCallGraphNodeUserDefinedVarGroupIndexTable(*population, end), end + numGroups * numSystems);

  const VqCallGraphNode* root = build.compiled()->getCallGraph()->getRootNode();
  const int rootIdx = root->getHStructIdx();
  const struct {
    VQCG::VarGroupEnum kind;
    // First entry of the kind. The gaps between neighbours show the widths: from tBlockIO to
    // tOutputSize lie three hierarchical kinds, 3 * numSystems entries, and tOutputSize adds the
    // single entry that moves tParameters to 4 + 3 * numSystems. The base 6 + 12 * numSystems is
    // the last predefined entry, one below the end checked above.
    int base;
  } kBases[] = {{VQCG::tInput, 0},
                {VQCG::tInputSize, 2},
                {VQCG::tBlockIO, 3},
                {VQCG::tConstBlockIOStruct, 3 + numSystems},
                {VQCG::tOutputSize, 3 + 3 * numSystems},
                {VQCG::tParameters, 4 + 3 * numSystems},
                {VQCG::tConstParamWithInitStruct, 5 + 4 * numSystems},
                {VQCG::tContState, 6 + 4 * numSystems},
                {VQCG::tMachineLocalData, 6 + 12 * numSystems}};
  for (const auto& [kind, base] : kBases) {
    // A hierarchical kind is offset by the node's index, a flat one stays at its base. With a root
    // index of 1, tBlockIO would be found at 3 + 1 = 4, but tInputSize still at 2.
    const int systemOffset = ZVBCG::isHierarchicalVarGroup(kind) ? rootIdx : 0;
    EXPECT_EQ(indices.getCallGraphNodePredefinedVarGroupIndex(root, kind), unsigned(base + systemOffset)) << kind;
  }
}

TEST(ReusableFunctionNode, IsFoundAboveInlinedSystemsButNeverForTheModel) {
  const TestBuild build(kReusedFilter, Phase::Compiled);
  EXPECT_TRUE(VQCG::isReusableSSCallGraphNode(gcg_SubsystemNode(build.block("a"))));
  // The subsystem `inner` is inlined and so has no function of its own; the answer is true because
  // the search goes on to its parent `a`.
  EXPECT_TRUE(VQCG::isReusableSSCallGraphNode(gcg_SubsystemNode(build.block("a/inner"))));
  // Nothing reusable lies above the root, so the search ends without a find. A null node gives the
  // same answer.
  EXPECT_FALSE(VQCG::isReusableSSCallGraphNode(build.compiled()->getCallGraph()->getRootNode()));
  EXPECT_FALSE(VQCG::isReusableSSCallGraphNode(nullptr));
}

// The single-instance variant is looked up through the code generation model. With that model
// taken away, the update must report an assertion and leave the group unmarked rather than swap
// names.
TEST(PolymorphicGroupTypeNames, WithoutACodeGenerationModelFindNoSingleInstanceVariantToSwapWith) {
  TestBuild build(R"("settings": {"embeddedTarget": true},
    "dictionary": {"storageClasses": [{"name": "Signals", "implementations": {"Any": {"type": "Structured"}}}]},
    "codeMapping": {"defaults": {"Internal": {"storageClass": "Signals"}}},
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "d", "type": "UnitDelay", "inputs": ["u"], "dworks": [{"name": "DSTATE", "state": true}]},
      {"name": "y", "type": "Outport", "inputs": ["d"]}])");
  const VQCG::CoderDataGroup* multi = build.model()->getCGModel()->getCoderGroupManager()->getCoderDataGroup(
      "Signals", VQCG::CoderGroupImplementation::MultiInstance);
  ASSERT_NE(multi, nullptr);
  const auto& groups = build.model()->getZVBContext()->getVequorGlobalVarGroups();
  // The search compares pointers, with getCoderDataGroup as the projection, so it finds a variable
  // group of exactly this variant and not one that merely shares the name.
  const auto found = std::ranges::find(groups, multi, &ZVBCG::ZVBCGVarGroup::getCoderDataGroup);
  ASSERT_NE(found, groups.end());

  // The population is made while the model still has its code generation model, so that the call
  // under test is the one step that runs without it.
  const auto population = host::makeVarGroupPopulation(build.model());
  VQCG::CGModel* model = build.model()->getCGModel();
  build.model()->setCGModel(nullptr);
  VQCG::UpdatePolymorphicGroupTypeNames(*population, build.compiled()->getCallGraph()->getRootNode(), *found);
  build.model()->setCGModel(model);
  EXPECT_THAT(build.expectAssertions(), testing::ElementsAre(testing::HasSubstr("singleGroup")));
  EXPECT_FALSE(population->getPolymorphicTypeNameUpdatedVarGroups().contains(*found));
}

// The model's own variant of a polymorphic model-data group is its self var group. It exchanges type names with the
// single-instance variant at the model when their self type rules agree, keeping distinct names; when the rules
// differ both keep their own.
TEST(PolymorphicGroupTypeNames, OfTheModelsSelfGroupAreExchangedOnlyWhereTheSelfTypeRulesAgree) {
  const struct {
    std::string_view what;
    std::string_view groups;
    // True where both variants come from one class and share the rule poly_T$M, false where the
    // rules one_T$M and many_T$M differ.
    bool exchanged;
  } cases[] = {
      {"one dictionary class", R"("dictionary": {"storageClasses": [{"name": "poly", "implementations": {"Any": {
         "type": "Structured", "typeNamingRule": "poly_T$M"}}}]},
       "codeMapping": {"defaults": {"Internal": {"storageClass": "poly"}, "ModelData": {"storageClass": "poly"}}})",
       true},
      {"variants with rules of their own", R"("coderGroups": {"groups": [
         {"name": "poly", "implementation": "SingleInstance", "structureTypeName": "one_T$M"},
         {"name": "poly", "implementation": "MultiInstance", "structureTypeName": "many_T$M"}],
         "defaults": {"GroupInternal": "poly", "GroupModelData": "poly"}})",
       false},
  };
  for (const auto& [what, groups, exchanged] : cases) {
    SCOPED_TRACE(what);
    TestBuild build(std::string(R"("settings": {"embeddedTarget": true, "multiInstance": true},
      "hooks": {"IgnoreICMConstraints": 1}, )") +
                    std::string(groups) + R"(,
      "blocks": [{"name": "u", "type": "Inport"},
        {"name": "d", "type": "UnitDelay", "inputs": ["u"], "dworks": [{"name": "DSTATE", "state": true}]},
        {"name": "y", "type": "Outport", "inputs": ["d"]}])");
    const VQCG::CoderGroupManager& manager = *build.model()->getCGModel()->getCoderGroupManager();
    const auto* root = build.compiled()->getCallGraph()->getRootNode();
    // Finds the variable group of one variant that belongs to the root node. The node has to match
    // as well, since groups of other systems can have the same coder data group.
    const auto varGroupOf = [&](VQCG::CoderGroupImplementation implementation) -> ZVBCG::ZVBCGVarGroup* {
      const VQCG::CoderDataGroup* group = manager.getCoderDataGroup("poly", implementation);
      for (ZVBCG::ZVBCGVarGroup* candidate : build.model()->getZVBContext()->getVequorGlobalVarGroups())
        if (candidate->getCoderDataGroup() == group && candidate->getCallGraphNode() == root)
          return candidate;
      return nullptr;
    };
    ZVBCG::ZVBCGVarGroup* single = varGroupOf(VQCG::CoderGroupImplementation::SingleInstance);
    ZVBCG::ZVBCGVarGroup* multi = varGroupOf(VQCG::CoderGroupImplementation::MultiInstance);
    ASSERT_TRUE(single && multi);
    ASSERT_TRUE(multi->getIsSelf());
    if (!exchanged) {
      EXPECT_TRUE(single->names().structureTypeName.starts_with("one_T"));
      EXPECT_TRUE(multi->names().structureTypeName.starts_with("many_T"));
      continue;
    }
    for (const ZVBCG::ZVBCGVarGroup* group : {single, multi})
      EXPECT_TRUE(group->names().structureTypeName.starts_with("poly_T"));
    // Both names start alike, so an exchange cannot be read from the prefix. What counts here is
    // that the two structures do not end up with the same type name.
    EXPECT_NE(single->names().structureTypeName, multi->names().structureTypeName);
  }
}

// The structure of a reusable function's data in a polymorphic group nests in the single-instance variant of the
// group where its parent has one instance: the model's own structure, or that of a referenced model built for one
// instance. Inside another reusable function, or in a model of many instances, it stays in the multi-instance variant.
TEST(PolymorphicGroups, NestTheStructureOfAReusableFunctionInTheSingleInstanceVariantWhereItsParentHasOneInstance) {
  // `settings` directly follows the first setting, so it is empty or starts with a comma. `state`
  // must be a block named d, as the outport z reads d.
  const auto model = [](std::string_view settings, std::string_view state) {
    return std::string(R"("settings": {"embeddedTarget": true)") + std::string(settings) + R"(},
      "hooks": {"IgnoreICMConstraints": 1},
      "dictionary": {"storageClasses": [{"name": "Signals", "implementations": {"Any": {"type": "Structured"}}}]},
      "codeMapping": {"defaults": {"Internal": {"storageClass": "Signals"}}},
      "blocks": [{"name": "u", "type": "Inport"},
        {"name": "r", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [
          {"name": "x", "type": "Inport"}, )" +
           std::string(state) + R"(,
          {"name": "z", "type": "Outport", "inputs": ["d"]}]},
        {"name": "y", "type": "Outport", "inputs": ["r"]}])";
  };
  constexpr std::string_view kState =
      R"({"name": "d", "type": "UnitDelay", "inputs": ["x"], "dworks": [{"name": "DSTATE", "state": true}]})";
  // Named d so that it can take the place of the plain delay; its own delay is then reached by the
  // path r/d/d.
  constexpr std::string_view kInnerFunction = R"({"name": "d", "type": "SubSystem", "code": "reusable",
      "inputs": ["x"], "blocks": [{"name": "v", "type": "Inport"},
        {"name": "d", "type": "UnitDelay", "inputs": ["v"], "dworks": [{"name": "DSTATE", "state": true}]},
        {"name": "w", "type": "Outport", "inputs": ["d"]}]})";
  // Turns r into a For Each subsystem by replacing its code and inputs. The text matches r alone,
  // because the function inside it reads x and not u. If an edit of the model left nothing to
  // match, replace would throw std::out_of_range.
  const auto forEach = [&](std::string_view code) {
    std::string text = model("", kInnerFunction);
    const std::string function = R"("code": "reusable", "inputs": ["u"], "blocks")";
    text.replace(text.find(function), function.size(),
                 R"("code": ")" + std::string(code) +
                     R"(", "inputs": ["u"], "forEach": {"iterations": 1, "partitionedInputs": [0]}, "blocks")");
    return text;
  };
  using enum VQCG::CoderGroupImplementation;
  const struct {
    std::string_view what;
    std::string model;
    std::string_view state;
    VQCG::CoderGroupImplementation parentImplementation;
    // Name of the block of the parent group's node, empty for a node without a subsystem block.
    // The referenced models expect m, the name of the model itself.
    std::string_view parentSystem;
  } cases[] = {
      {"model", model("", kState), "r/d", SingleInstance, ""},
      {"model of many instances", model(R"(, "multiInstance": true)", kState), "r/d", MultiInstance, ""},
      {"referenced model of one instance", model(R"(, "modelReferenceTarget": "Code", "instancesAllowed": 1)", kState),
       "r/d", SingleInstance, "m"},
      {"referenced model of many instances", model(R"(, "modelReferenceTarget": "Code")", kState), "r/d", MultiInstance,
       "m"},
      {"function in a function", model("", kInnerFunction), "r/d/d", MultiInstance, "r"},
      // The inlined core of a For Each subsystem is passed over on the way up to the function that holds it; above
      // an inlined For Each that is the model, whose code is that of a reused function.
      {"function in a For Each function", forEach("reusable"), "r/d/d", MultiInstance, "CoreSubsys"},
      {"function in an inlined For Each", forEach("inline"), "r/d/d", MultiInstance, "CoreSubsys"},
  };
  for (const auto& [what, text, state, parentImplementation, parentSystem] : cases) {
    SCOPED_TRACE(what);
    const TestBuild build(text, Phase::VarGroupsMade);
    const CG::Var* var = build.compiled()->dworkMap.at(build.block(state)->getCompDWorkRecordIndex(0)).cgVar;
    ASSERT_NE(var, nullptr);
    const ZVBCG::ZVBCGVarGroup* inFunction = build.model()->getZVBContext()->GetVarGroupForCGVar(var);
    ASSERT_TRUE(inFunction && inFunction->getCoderDataGroup());
    // The function's own structure is in the multi-instance variant in each case; what varies is
    // the parent it nests in.
    EXPECT_EQ(inFunction->getCoderDataGroup()->getImplementationType(), MultiInstance);
    const ZVBCG::ZVBCGVarGroup* parent = inFunction->getParentVarGroup();
    ASSERT_TRUE(parent && parent->getCoderDataGroup());
    EXPECT_EQ(parent->getCoderDataGroup()->userProvidedName, "Signals");
    EXPECT_EQ(parent->getCoderDataGroup()->getImplementationType(), parentImplementation);
    // The node tells apart parents of the same variant: a model of many instances and a function
    // in a function both expect MultiInstance, but the first nests at the root and the second in
    // r.
    const VqFcnCallMgr::VqCallGraphNode* node = parent->getCallGraphNode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getSubsystemBlock() ? node->getSubsystemBlock()->getName() : "", parentSystem);
  }
}

} // namespace
} // namespace test
