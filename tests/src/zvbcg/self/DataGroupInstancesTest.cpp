/*
 * Builds small models, each described as JSON text, up to Phase::VarGroupsMade and checks which
 * var group ends up holding which data. The answers are read back along two paths: from a module,
 * by coder group index and instance number, or from a variable, through the context's
 * GetVarGroupForCGVar. The tests fall into three sets: groups of reused, function and inlined
 * subsystems, groups into which a referenced model's instance goes, and the elements inside a
 * group. Each test makes its own builds, so the tests share constants and helpers but no model
 * state. Groups are compared by pointer, because the question is whether two owners have the very
 * same group, not two alike.
 */
#include "vqcg_impl/var_groups/DataGroupInstances.h"

#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/CoderGroupManager.h"
#include "engine/blocks/VQBlock.h"
#include "engine/diagram/BlockIO.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "ir/Type.h"
#include "ir/Var.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/modules/Module.h"
#include "ir_context/var_groups/ZVBCGVarGroup.h"
#include "support/TestBuild.h"
#include "vqcg_impl/coder_groups/CoderGroupUtils.h"
#include "vqcg_impl/var_groups/ChildGroups.h"

namespace test {
namespace {

// The internal data of a model in a coder data group of its own: a reusable filter used twice, a function that keeps
// its state in the model's structure, and a state of the model itself.
constexpr std::string_view kGroupedModel = R"(
  "coderGroups": {"groups": [{"name": "internal"}], "defaults": {"GroupInternal": "internal"}},
  "blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "a", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [
      {"name": "in", "type": "Inport"}, {"name": "d", "type": "UnitDelay", "inputs": ["in"]},
      {"name": "out", "type": "Outport", "inputs": ["d"]}]},
    {"name": "b", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [
      {"name": "in", "type": "Inport"}, {"name": "d", "type": "UnitDelay", "inputs": ["in"]},
      {"name": "out", "type": "Outport", "inputs": ["d"]}]},
    {"name": "f", "type": "SubSystem", "code": "function", "inputs": ["u"], "blocks": [
      {"name": "in", "type": "Inport"}, {"name": "d", "type": "UnitDelay", "inputs": ["in"]},
      {"name": "out", "type": "Outport", "inputs": ["d"]}]},
    {"name": "top", "type": "UnitDelay", "inputs": ["u"]},
    {"name": "ya", "type": "Outport", "inputs": ["a"]},
    {"name": "yb", "type": "Outport", "inputs": ["b"]},
    {"name": "yf", "type": "Outport", "inputs": ["f"]},
    {"name": "yt", "type": "Outport", "inputs": ["top"]}])";

// Turns a coder group's name into the index that getDataGroupVarGroup takes as its first argument.
// The name must be one that the built model declares, since the result of the lookup is
// dereferenced at once.
int groupIndex(const TestBuild& build, std::string_view name) {
  return VQCG::getCastedCGModel(build.model())
      ->getCoderGroupManager()
      ->getCoderDataGroup(std::string(name))
      ->getGroupIndex();
}

// Goes from the subsystem to its call-graph node, from there to the node's first instance, and
// takes the module whose index that instance carries. The result is null when the subsystem has no
// node or its module is not in the context's list, so callers assert on it before use.
const ZVBCG::ZVBCGModule* moduleOf(const TestBuild& build, std::string_view subsystem) {
  for (const ZVBCG::ZVBCGModule* module : build.model()->getZVBContext()->getModules())
    if (const VqFcnCallMgr::VqCallGraphNode* node = gcg_SubsystemNode(build.subsystem(subsystem));
        node && module == build.model()->getZVBContext()->getModule(node->getFirstInstance()->getModuleIdx()))
      return module;
  return nullptr;
}

// Uses the shared model with its three kinds of owner: "a" and "b" have the same contents and are
// reusable, "f" is a plain function, and "top" is a delay of the model itself.
TEST(DataGroupInstances, LinkTheInstancesOfAReusedModulesGroupAndGiveOtherModulesTheGroupThatHoldsTheirData) {
  TestBuild build(kGroupedModel, Phase::VarGroupsMade);
  const ZVBCG::ZVBContext* context = build.model()->getZVBContext();
  const int g = groupIndex(build, "internal");

  const ZVBCG::ZVBCGModule* reused = moduleOf(build, "a");
  ASSERT_NE(reused, nullptr);
  // Subsystems "a" and "b" are expected to share one module, which therefore counts two instances.
  // The checks on instance 1 below depend on this.
  ASSERT_EQ(reused->getNumInstances(), 2);
  ZVBCG::ZVBCGVarGroup* first = reused->getDataGroupVarGroup(g, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->getNumInstances(), 2);
  // Instance numbers start at 0, so 1 is the second use. The link from the first instance's group
  // and the module's own answer for instance 1 must lead to the same object.
  EXPECT_EQ(first->getInstanceVarGroup(1), reused->getDataGroupVarGroup(g, 1));

  // The function keeps its data in the model's structure, so it has the model's group.
  const ZVBCG::ZVBCGModule* function = moduleOf(build, "f");
  ASSERT_NE(function, nullptr);
  // The model's own module is taken as the last in the list.
  const ZVBCG::ZVBCGModule* root = context->getModules().back();
  // Without this check the comparison below would also pass if both modules had no group at all.
  ASSERT_NE(root->getDataGroupVarGroup(g, 0), nullptr);
  EXPECT_EQ(function->getDataGroupVarGroup(g, 0), root->getDataGroupVarGroup(g, 0));
}

// An inlined system with a module of its own, inside a reusable subsystem used twice, keeps its data in the structures
// of the instance it runs in.
TEST(DataGroupInstances, GiveAModuleInsideAReusedModuleTheGroupOfEachInstance) {
  // The text starts inside a block object and closes it, so each use must put an opening brace and
  // a name before it: {"name": "a", followed by this text is one whole block. Using the same text
  // for "a" and "b" keeps their contents identical, which the expected two instances rely on.
  constexpr std::string_view kFilter = R"("type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [
      {"name": "in", "type": "Inport"},
      {"name": "g", "type": "SubSystem", "code": "inline", "system": {"scoped": true}, "inputs": ["in"], "blocks": [
        {"name": "in", "type": "Inport"}, {"name": "d", "type": "UnitDelay", "inputs": ["in"]},
        {"name": "out", "type": "Outport", "inputs": ["d"]}]},
      {"name": "out", "type": "Outport", "inputs": ["g"]}]})";
  TestBuild build(
      std::string(R"("coderGroups": {"groups": [{"name": "internal"}], "defaults": {"GroupInternal": "internal"}},
    "blocks": [{"name": "u", "type": "Inport"}, {"name": "a", )") +
          std::string(kFilter) + R"(, {"name": "b", )" + std::string(kFilter) + R"(,
      {"name": "ya", "type": "Outport", "inputs": ["a"]}, {"name": "yb", "type": "Outport", "inputs": ["b"]}])",
      Phase::VarGroupsMade);
  const int g = groupIndex(build, "internal");
  const ZVBCG::ZVBCGModule* reused = moduleOf(build, "a");
  // The path names the block "g" inside "a".
  const ZVBCG::ZVBCGModule* scoped = moduleOf(build, "a/g");
  ASSERT_NE(reused, nullptr);
  ASSERT_NE(scoped, nullptr);
  // If the inlined system had no module of its own, the comparisons below would set a module
  // against itself and prove nothing.
  ASSERT_NE(scoped, reused);
  ASSERT_EQ(reused->getNumInstances(), 2);
  ASSERT_EQ(scoped->getNumInstances(), 2);
  for (const int instance : {0, 1}) {
    SCOPED_TRACE(instance);
    // The reused module's group must exist first, since two null groups would compare equal.
    ASSERT_NE(reused->getDataGroupVarGroup(g, instance), nullptr);
    // The instances must pair up by number: instance 0 of the inner module shares the group of
    // instance 0 of the outer one, and likewise for 1.
    EXPECT_EQ(scoped->getDataGroupVarGroup(g, instance), reused->getDataGroupVarGroup(g, instance));
  }
  EXPECT_EQ(scoped->internalDataVarGroup, reused->internalDataVarGroup);
}

/// A Model block whose referenced model keeps its data in the parent's group "shared", packaged as `asStructure`;
/// `child` adds members to the referenced model's description of the group.
std::string childInParentGroup(std::string_view asStructure, std::string_view child = "") {
  // The value of asStructure goes between quotes that are already in the text, so it is passed
  // bare. The child text lands right after the typeName value, so it must be empty or begin with a
  // comma: passing , "groupContains": "Nothing" yields {"name": "shared", "typeName":
  // "child_shared_T", "groupContains": "Nothing"}.
  return R"("coderGroups": {"groups": [{"name": "shared", "asStructure": ")" + std::string(asStructure) + R"("}],
      "defaults": {"GroupInternal": "shared"},
      "referencedModels": {"child": [{"name": "shared", "typeName": "child_shared_T")" +
         std::string(child) + R"(}]}},
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "mb", "type": "ModelReference", "inputs": ["u"], "referencedModel": {"name": "child"}},
      {"name": "y", "type": "Outport", "inputs": ["mb"]}])";
}

TEST(ChildDataGroups, PutTheInstanceOfAReferencedModelsGroupInTheParentsGroupOfThatName) {
  TestBuild build(childInParentGroup("InSelf"), Phase::VarGroupsMade);
  const VQBlock* modelBlock = build.block("mb");
  const std::vector<CG::Var*>& vars = VQCG::getCastedCGModel(build.model())->getModelBlockVars(modelBlock);
  // One Model block gives one variable here; the count must hold before front() is called.
  ASSERT_EQ(vars.size(), 1u);
  CG::Var* instance = vars.front();
  // The type name comes from the referenced model's description of the group, not from the
  // parent's.
  EXPECT_EQ(instance->type()->name(), "child_shared_T");
  const ZVBCG::ZVBCGVarGroup* holder = build.model()->getZVBContext()->GetVarGroupForCGVar(instance);
  ASSERT_NE(holder, nullptr);
  ASSERT_NE(holder->getCoderDataGroup(), nullptr);
  EXPECT_EQ(holder->getCoderDataGroup()->getName(), "shared");
}

// The parent's group takes on what the child's holds, and the child's instance is named as a variable of its own
// when the group is no structure.
TEST(ChildDataGroups, MergeWhatTheChildsGroupHoldsIntoTheParentsAndNameAnUnstructuredInstance) {
  using enum VQCG::GroupContains;
  // The second and third cases leave containsInstanceSpecificParameter out and expect false. The
  // third is the one without a structure, which also brings in the check of the instance's name.
  const struct {
    std::string_view asStructure;
    std::string_view child;
    VQCG::GroupContains contains;
    bool hasInstanceSpecificParameter;
  } kCases[] = {
      {"InSelf", R"(, "groupContains": "Parameters", "containsInstanceSpecificParameter": true)", Parameters, true},
      {"InSelf", R"(, "groupContains": "Nothing")", Nothing, false},
      {"None", R"(, "groupContains": "Signals")", Signals, false},
  };
  for (const auto& [asStructure, child, contains, hasInstanceSpecificParameter] : kCases) {
    SCOPED_TRACE(child);
    // A new build for each case keeps what one child merged into the group from showing up in the
    // next.
    TestBuild build(childInParentGroup(asStructure, child), Phase::VarGroupsMade);
    const std::vector<CG::Var*>& vars = VQCG::getCastedCGModel(build.model())->getModelBlockVars(build.block("mb"));
    ASSERT_EQ(vars.size(), 1u);
    const ZVBCG::ZVBCGVarGroup* holder = build.model()->getZVBContext()->GetVarGroupForCGVar(vars.front());
    ASSERT_NE(holder, nullptr);
    const VQCG::CoderDataGroup* group = holder->getCoderDataGroup();
    ASSERT_NE(group, nullptr);
    // The parent's description sets neither of these two values, so what is read here reflects the
    // child's entry.
    EXPECT_EQ(group->groupContains, contains);
    EXPECT_EQ(group->containsInstanceSpecificParameter, hasInstanceSpecificParameter);
    // The expected name is that of the Model block itself. For the structured cases the name is
    // left unchecked.
    if (asStructure == "None")
      EXPECT_EQ(vars.front()->name(), "mb");
  }
}

// Two referenced models whose groups hold data of two kinds make the parent's group hold both; a Model block inside a
// For Each subsystem has its instance in the For Each system's own group.
TEST(ChildDataGroups, OfTwoKindsMakeTheParentsGroupMixedAndThoseInAForEachSystemStayThere) {
  // Both referenced models describe the group "shared", one with Signals and one with Parameters.
  // "mb" sits at the top of the model and "mb2" inside the For Each subsystem.
  TestBuild build(R"("coderGroups": {"groups": [{"name": "shared", "asStructure": "InSelf"}],
      "defaults": {"GroupInternal": "shared"},
      "referencedModels": {"child": [{"name": "shared", "typeName": "child_shared_T", "groupContains": "Signals"}],
                           "other": [{"name": "shared", "typeName": "other_shared_T", "groupContains": "Parameters"}]}},
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "mb", "type": "ModelReference", "inputs": ["u"], "referencedModel": {"name": "child"}},
      {"name": "fe", "type": "SubSystem", "code": "reusable", "forEach": {"iterations": 2}, "inputs": ["u"], "blocks": [
        {"name": "in", "type": "Inport"},
        {"name": "mb2", "type": "ModelReference", "inputs": ["in"], "referencedModel": {"name": "other"}},
        {"name": "out", "type": "Outport", "inputs": ["mb2"]}]},
      {"name": "y", "type": "Outport", "inputs": ["mb"]}, {"name": "z", "type": "Outport", "inputs": ["fe"]}])",
                  Phase::VarGroupsMade);
  const ZVBCG::ZVBContext* context = build.model()->getZVBContext();
  // Gives null both when the block does not have exactly one variable and when no group holds it,
  // so the null checks below cover either failure.
  const auto holderOf = [&](std::string_view block) -> const ZVBCG::ZVBCGVarGroup* {
    const std::vector<CG::Var*>& vars = VQCG::getCastedCGModel(build.model())->getModelBlockVars(build.block(block));
    return vars.size() == 1 ? context->GetVarGroupForCGVar(vars.front()) : nullptr;
  };
  const ZVBCG::ZVBCGVarGroup* outer = holderOf("mb");
  const ZVBCG::ZVBCGVarGroup* inner = holderOf("fe/mb2");
  ASSERT_NE(outer, nullptr);
  ASSERT_NE(inner, nullptr);
  // Signals from "child" and Parameters from "other" add up to Mixed. The kind is recorded on the
  // coder group, so it shows here even though "mb2" has its instance in another var group.
  EXPECT_EQ(outer->getCoderDataGroup()->groupContains, VQCG::GroupContains::Mixed);
  EXPECT_NE(inner, outer);
  EXPECT_EQ(inner->getCategory(), VQCG::tCoderDataGroup);
  // There are two var groups but one coder group: the For Each system has its own holder for the
  // same "shared" description.
  EXPECT_EQ(inner->getCoderDataGroup(), outer->getCoderDataGroup());
  EXPECT_EQ(inner->getCallGraphNode(),
            ZVBCG::GetClosestForEachCallGraphForModelBlock(build.compiled(), build.block("fe/mb2")));
  // Rules out that the closest For Each node is simply the root, in which case the check above
  // would say nothing about the For Each system.
  EXPECT_NE(inner->getCallGraphNode(), build.compiled()->getCallGraph()->getRootNode());
}

// A model of one instance implements a group of two implementations by its single-instance one: the instance of the
// referenced model's multi-instance group goes there, as a variable of its own where that one is no structure.
TEST(ChildDataGroups, OfAMultiInstanceImplementationGoToTheSingleInstanceOneInAModelOfOneInstance) {
  // The two entries share the name "shared" and differ in their implementation. The referenced
  // model names the second one as shared_MultiInstance, the group's name with the implementation
  // appended.
  TestBuild build(
      R"("coderGroups": {"groups": [{"name": "shared", "implementation": "SingleInstance", "asStructure": "None"},
                               {"name": "shared", "implementation": "MultiInstance"}],
      "defaults": {"GroupInternal": "shared"},
      "referencedModels": {"child": [{"name": "shared_MultiInstance", "typeName": "child_shared_T"}]}},
    "blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "mb", "type": "ModelReference", "inputs": ["u"], "referencedModel": {"name": "child"}},
      {"name": "y", "type": "Outport", "inputs": ["mb"]}])",
      Phase::VarGroupsMade);
  const std::vector<CG::Var*>& vars = VQCG::getCastedCGModel(build.model())->getModelBlockVars(build.block("mb"));
  ASSERT_EQ(vars.size(), 1u);
  const ZVBCG::ZVBCGVarGroup* holder = build.model()->getZVBContext()->GetVarGroupForCGVar(vars.front());
  ASSERT_NE(holder, nullptr);
  ASSERT_NE(holder->getCoderDataGroup(), nullptr);
  EXPECT_EQ(holder->getCoderDataGroup()->getName(), "shared");
  // The name alone does not settle which implementation was chosen, so the type is checked as
  // well.
  EXPECT_EQ(holder->getCoderDataGroup()->getImplementationType(), VQCG::CoderGroupImplementation::SingleInstance);
  EXPECT_FALSE(holder->packageAsStruct());
}

// The delay "d" brings one state and the gain "g" one block output, so the combined group has a
// known content and a known order.
TEST(CombineBlockIOAndDWork, MovesTheBlockOutputsOfEachStructureToTheFrontOfItsWorkVectors) {
  TestBuild build(R"("irContext": {"dworkAndBlockIOCombined": true}, "blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "d", "type": "UnitDelay", "inputs": ["u"], "dworks": [{"name": "DSTATE", "state": true}]},
    {"name": "g", "type": "Gain", "inputs": ["d"], "parameters": {"Gain": {"value": 2}}, "outputs": [{"testPoint": true}]},
    {"name": "y", "type": "Outport", "inputs": ["g"]}])",
                  Phase::VarGroupsMade);
  const ZVBCG::ZVBContext* context = build.model()->getZVBContext();
  CG::Var* output = const_cast<VQCompBD*>(build.compiled())->blockIO.find(build.block("g")->getOutputPort(0))->cgVar;
  CG::Var* state = build.compiled()->dworkMap.at(build.block("d")->getCompDWorkRecordIndex(0)).cgVar;
  ASSERT_NE(output, nullptr);
  ASSERT_NE(state, nullptr);
  const ZVBCG::ZVBCGModule* root = context->getModules().back();
  const std::vector<ZVBCG::VarGroupElement*> members = root->getDWorkVarGroup(0)->getElements();
  // One output and one state make two members; the size is asserted first because front() and
  // back() need a group that is not empty.
  ASSERT_EQ(members.size(), 2u);
  // The order is what matters here: the output comes first although its block follows the delay in
  // the model.
  EXPECT_EQ(members.front()->var(), output);
  EXPECT_EQ(members.back()->var(), state);
  // The output is moved, not copied, so the block output group of the root has nothing left.
  EXPECT_TRUE(root->getBlockIOVarGroup(0)->getElements().empty());
}

/// A variable's element is found in the group that holds it, and in no other.
TEST(VarGroupElements, AreFoundInTheGroupThatHoldsTheirVariable) {
  const TestBuild build(R"("blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "g", "type": "Gain", "inputs": ["u"], "outputs": [{"testPoint": true}]},
    {"name": "y", "type": "Outport", "inputs": ["g"]}])",
                        Phase::VarGroupsMade);
  const ZVBCG::ZVBContext& context = *build.model()->getZVBContext();
  const CG::Var* output = build.compiled()->blockIO.find(build.block("g")->getOutputPort(0))->cgVar;
  ASSERT_NE(output, nullptr);
  const ZVBCG::ZVBCGVarGroup* holder = context.GetVarGroupForCGVar(output);
  ASSERT_NE(holder, nullptr);
  const ZVBCG::VarGroupElement* element = ZVBCG::getVarGroupElement(output, holder);
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(element->var(), output);

  // Looks for some other group that has elements, since a search in an empty one would find
  // nothing whatever the lookup did. Null entries in the list are skipped, and if several groups
  // qualify the last one is used.
  const ZVBCG::ZVBCGVarGroup* inputs = nullptr;
  for (const ZVBCG::ZVBCGVarGroup* group : context.getVequorGlobalVarGroups())
    if (group && group != holder && !group->getElements().empty())
      inputs = group;
  // Makes sure that the loop found a group, so that the lookup below runs on a real one.
  ASSERT_NE(inputs, nullptr);
  EXPECT_EQ(ZVBCG::getVarGroupElement(output, inputs), nullptr);
}

} // namespace
} // namespace test
