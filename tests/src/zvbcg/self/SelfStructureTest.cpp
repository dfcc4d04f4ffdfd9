#include "vqcg_impl/var_groups/SelfStructure.h"

#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/CoderGroupManager.h"
#include "engine/layout/SharedCompLinkBDData.h"
#include "engine/layout/StructPadder.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "identifiers/NamingRule.h"
#include "ir/Type.h"
#include "ir/TypeFactory.h"
#include "ir/Var.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/types/ZVBTypeContext.h"
#include "ir_context/var_groups/ZVBCGVarGroup.h"
#include "ir_context/variables/VarInfo.h"
#include "ir_context/variables/VarTags.h"
#include "support/TestBuild.h"
#include "vqcg_impl/coder_groups/SynthesizedGroups.h"
#include "vqcg_impl/var_groups/ChildGroups.h"
#include "vqcg_impl/var_groups/DataGroupInstances.h"
#include "zvbcg/self/SelfBuilder.h"
#include "zvbcg/var_groups/Elements.h"

#include <fmt/format.h>

namespace test {
namespace {

// Code for several instances of a model with a state; the hook gives it a self structure of its own.
std::string multiInstance(std::string_view blocks, std::string_view settings = R"("multiInstance": true)") {
  return std::string(R"("settings": {"embeddedTarget": true, )") + std::string(settings) + R"(},
    "hooks": {"IgnoreICMConstraints": 1},
    "blocks": [)" +
         std::string(blocks) + "]";
}

constexpr std::string_view kDelay = R"(
  {"name": "u", "type": "Inport"},
  {"name": "d", "type": "UnitDelay", "inputs": ["u"], "parameters": {"InitialCondition": {"value": 0}},
   "dworks": [{"name": "DSTATE", "state": true}]},
  {"name": "y", "type": "Outport", "inputs": ["d"]})";

/// The var group that a call-graph node holds for the model's coder group of that name, or null.
ZVBCG::ZVBCGVarGroup* groupHeldBy(const TestBuild& build, const VqFcnCallMgr::VqCallGraphNode* node,
                                  std::string_view name) {
  const VQCG::CoderDataGroup* group =
      VQCG::getCastedCGModel(build.model())->getCoderGroupManager()->getCoderDataGroup(std::string(name));
  ZVBCG::ZVBContext* context = build.model()->getZVBContext();
  return group ? context->getVarGroup(context->getCoderGroupVarGroupIdx(node, group)) : nullptr;
}

/// The var group that a call-graph node holds for the self coder group.
ZVBCG::ZVBCGVarGroup* selfGroupHeldBy(const TestBuild& build, const VqFcnCallMgr::VqCallGraphNode* node) {
  ZVBCG::ZVBContext* context = build.model()->getZVBContext();
  return context->getVarGroup(context->getCoderGroupVarGroupIdx(node, context->getSelfCoderDataGroup()));
}

ZVBCG::ZVBCGVarGroup* rootGroup(const TestBuild& build, VQCG::VarGroupEnum kind) {
  const ZVBCG::ZVBContext* context = build.model()->getZVBContext();
  return context->getVarGroup(context->getVarGroupIdx(build.compiled()->getCallGraph()->getRootNode(), kind));
}

TEST(SelfStructure, HoldsTheWorkVectorsOfAMultiInstanceModelAsAMemberOfItsType) {
  const TestBuild build(multiInstance(kDelay), Phase::VarGroupsMade);
  const ZVBCG::ZVBCGVarGroup* self = build.model()->getZVBContext()->getSelfVarGroup();
  ASSERT_NE(self, nullptr);

  const ZVBCG::ZVBCGVarGroup* dwork = rootGroup(build, VQCG::tDWork);
  EXPECT_EQ(dwork->getParentVarGroup(), self);
  EXPECT_TRUE(dwork->getIsSelfVarGroupMember());
  EXPECT_EQ(dwork->name(), "dwork");
  // The model's parameters are not the instance's: they stay outside.
  EXPECT_EQ(rootGroup(build, VQCG::tParameters)->getParentVarGroup(), nullptr);

  // Once converted, the member is a field whose type is the work vectors' structure.
  const CG::StructType* selfType = self->structType();
  ASSERT_NE(selfType, nullptr);
  const int field = selfType->fieldIndex("dwork");
  ASSERT_GE(field, 0);
  EXPECT_EQ(selfType->fieldType(field), dwork->type());
  EXPECT_NE(dwork->structType()->fieldIndex("d_DSTATE"), -1);
}

// A member that stands for one of the model's own groups is named by the group's kind.
TEST(SelfStructure, NamesTheMembersOfTheModelsGroupsByTheirKind) {
  const TestBuild build(multiInstance(kDelay), Phase::VarGroupsMade);
  ZVBCG::modelSelfBuilder builder(build.compiled());
  const struct {
    VQCG::VarGroupEnum kind;
    std::string_view name;
  } kCases[] = {{VQCG::tInput, "inputs"},
                {VQCG::tOutput, "outputs"},
                {VQCG::tBlockIO, "blockIO"},
                {VQCG::tConstBlockIOStruct, "constBlockIO"},
                {VQCG::tParameters, "defaultParam"},
                {VQCG::tContState, "contStates"},
                {VQCG::tPrevZCState, "prevZCSigState"}};
  for (const auto& [kind, name] : kCases) {
    const ZVBCG::ZVBCGVarGroup* group = rootGroup(build, kind);
    ASSERT_NE(group, nullptr) << name;
    EXPECT_EQ(builder.createMemberName(group), name);
  }
}

TEST(SelfStructure, ASecondRunOfTheBuilderLeavesTheMembersOfTheFirst) {
  const TestBuild build(multiInstance(kDelay), Phase::VarGroupsMade);
  ZVBCG::ZVBCGVarGroup* self = build.model()->getZVBContext()->getSelfVarGroup();
  ASSERT_NE(self, nullptr);
  const std::vector<CG::VarGroupBase*> members = self->children();

  ZVBCG::modelSelfBuilder builder(build.compiled());
  builder.setCallGraph(build.compiled()->getCallGraph()->getRootNode());
  builder.setParentVarGroup(self);
  builder.addKinds();
  builder.create();
  EXPECT_EQ(self->children(), members);
}

// The model's states in a coder data group of the model: the self structure takes the group in as a member, points
// at it, or leaves it alone, by how the group is packaged. Code for several instances keeps its data outside the
// model file, so a group "InParent" is pointed at from the root too.
TEST(SelfStructure, TakesInOrPointsAtAModelCoderGroupByItsPackaging) {
  enum class Expect { Member, Pointer, Apart };
  const struct {
    std::string_view group;
    Expect expect;
  } kCases[] = {
      {R"("asStructure": "InSelf")", Expect::Member},
      {R"("asStructure": "InParent")", Expect::Pointer},
      {R"("asStructure": "Standalone")", Expect::Pointer},
      {R"("asStructure": "None")", Expect::Apart},
  };
  for (const auto& [group, expect] : kCases) {
    SCOPED_TRACE(group);
    const TestBuild build(std::string(R"("coderGroups": {"groups": [{"name": "internal", )") + std::string(group) +
                              R"(}], "defaults": {"GroupInternal": "internal"}}, )" + multiInstance(kDelay),
                          Phase::VarGroupsMade);
    ZVBCG::ZVBContext* context = build.model()->getZVBContext();
    ZVBCG::ZVBCGVarGroup* self = context->getSelfVarGroup();
    ASSERT_NE(self, nullptr);
    ZVBCG::ZVBCGVarGroup* held = groupHeldBy(build, build.compiled()->getCallGraph()->getRootNode(), "internal");
    ASSERT_NE(held, nullptr);
    ASSERT_FALSE(held->isEmpty());

    EXPECT_EQ(held->getParentVarGroup() == self, expect == Expect::Member);
    EXPECT_EQ(held->getIsSelfVarGroupMember(), expect == Expect::Member);
    if (expect == Expect::Member)
      EXPECT_EQ(held->name(), "CoderGroupinternal");
    const bool isPointedAt =
        std::ranges::find(held->getReferencingVarGroups(), self) != held->getReferencingVarGroups().end();
    EXPECT_EQ(isPointedAt, expect == Expect::Pointer);
    if (expect != Expect::Pointer)
      continue;
    // The member that points at the group: named as the group's member, a pointer to the group's type.
    const auto pointer = std::ranges::find_if(context->getVarGroupVars(), [&](const CG::Var* var) {
      return context->GetVarGroupForCGVar(var) == self && var->name() == "CoderGroupinternal";
    });
    ASSERT_NE(pointer, context->getVarGroupVars().end());
    EXPECT_EQ(ZVBCG::getVarInfo(*pointer).varType, ZVBCG::ZVB_CG_VARGROUP_VAR);
    // The member is a cross reference to the coder group, filed under the group's index.
    const std::vector<ZVBCG::VarGroupElement*> elements = self->getElements();
    const auto reference = std::ranges::find_if(
        elements, [&](const ZVBCG::VarGroupElement* element) { return element->getReferenceVarGroup() == held; });
    ASSERT_NE(reference, elements.end());
    EXPECT_STREQ((*reference)->getID(), "RCDG");
    EXPECT_EQ((*reference)->getVarGroupType(), CG::VarGroupType::CrossReference);
    // Once the groups are types, the member points at the group's type, in the variable and in the self's field.
    const auto* type = CG::PointerType::cast((*pointer)->type());
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->kind(), CG::TypeKind::Pointer);
    EXPECT_EQ(type->base(), held->type());
    const CG::StructType* selfType = self->structType();
    ASSERT_NE(selfType, nullptr);
    EXPECT_EQ(selfType->fieldType(selfType->fieldIndex("CoderGroupinternal")), type);
  }
}

// At the wider level of the feature, a model whose step function has a prototype of its own takes the root ports'
// structures into its self structure too, those of the inputs always and those of the outputs when they are logged:
// other code reaches them as globals.
TEST(SelfStructure, TakesTheRootPortsInAtTheWiderLevelWhenTheStepFunctionHasAPrototype) {
  constexpr std::string_view kPrototype = R"("codeMapping": {"entryPoints": [{"kind": "Step", "namingRule": "$R_step"}],
      "stepArguments": [{"category": "Value", "objectType": "Inport", "portNum": 0, "argName": "in"},
                        {"category": "Pointer", "objectType": "Outport", "portNum": 0, "argName": "out"}]}, )";
  const struct {
    int level;
    std::string_view mapping;
    std::string_view settings;
    bool takesInputs;
    bool takesOutputs;
  } kCases[] = {{1, kPrototype, R"("multiInstance": true)", false, false},
                {3, kPrototype, R"("multiInstance": true)", true, false},
                {3, kPrototype, R"("multiInstance": true, "dataFileLogging": true, "saveOutput": true)", true, true},
                // The default prototype passes the ports in the instance's structure already.
                {3, "", R"("multiInstance": true, "dataFileLogging": true, "saveOutput": true)", false, false}};
  for (const auto& [level, mapping, settings, takesInputs, takesOutputs] : kCases) {
    SCOPED_TRACE(std::to_string(level) + " " + std::string(mapping) + std::string(settings));
    const TestBuild build(std::string(R"("features": {"PluggableInterface": )") + std::to_string(level) + "}, " +
                              std::string(mapping) + multiInstance(kDelay, settings),
                          Phase::VarGroupsMade);
    const ZVBCG::ZVBCGVarGroup* self = build.model()->getZVBContext()->getSelfVarGroup();
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(rootGroup(build, VQCG::tDWork)->getParentVarGroup(), self);
    for (const auto& [kind, member, takes] :
         {std::tuple{VQCG::tInput, "inputs", takesInputs}, {VQCG::tOutput, "outputs", takesOutputs}}) {
      SCOPED_TRACE(member);
      const ZVBCG::ZVBCGVarGroup* group = rootGroup(build, kind);
      ASSERT_NE(group, nullptr);
      EXPECT_EQ(group->getParentVarGroup() == self, takes);
      if (takes)
        EXPECT_EQ(group->name(), member);
    }
  }
}

// An AUTOSAR component and a build for the rapid accelerator keep their data where it was made.
TEST(SelfStructure, TakesNothingInForAnAutosarComponentOrTheRapidAccelerator) {
  for (const std::string_view settings :
       {R"("multiInstance": true, "autosar": true)", R"("cppClass": true, "adaptiveAutosar": true)",
        R"("multiInstance": true, "rapidAccelerator": true)"}) {
    SCOPED_TRACE(settings);
    const TestBuild build(multiInstance(kDelay, settings), Phase::VarGroupsMade);
    const ZVBCG::ZVBCGVarGroup* self = build.model()->getZVBContext()->getSelfVarGroup();
    ASSERT_NE(self, nullptr);
    EXPECT_NE(rootGroup(build, VQCG::tDWork)->getParentVarGroup(), self);
    EXPECT_FALSE(rootGroup(build, VQCG::tDWork)->getIsSelfVarGroupMember());
  }
}

// Code built through the system templates, rather than by the generator alone, gathers its instance data into the self
// structure only where the interface's constraints are lifted, or for the simulation target of a referenced model.
// The pluggable interface gives the model its self structure here.
TEST(SelfStructure, OfCodeBuiltThroughTheTemplatesTakesDataInOnlyWhereTheConstraintsAreLifted) {
  const struct {
    std::string_view settings;
    std::string_view hooks;
    bool takesDWork;
  } kCases[] = {
      {R"("multiInstance": true)", R"("IgnoreICMConstraints": 1)", true},
      {R"("multiInstance": true)", "", false},
      {R"("modelReferenceTarget": "Simulation", "instancesAllowed": 2)", "", true},
      {R"("multiInstance": true, "autosar": true)", R"("IgnoreICMConstraints": 1)", false},
  };
  for (const auto& [settings, hooks, takesDWork] : kCases) {
    SCOPED_TRACE(std::string(settings) + std::string(hooks));
    const TestBuild build(std::string(R"("settings": {"embeddedTarget": true, "pureCodeGen": false,
        "pluggableInterface": true, )") +
                              std::string(settings) + R"(}, "hooks": {)" + std::string(hooks) + R"(},
        "blocks": [)" + std::string(kDelay) +
                              "]",
                          Phase::VarGroupsMade);
    const ZVBCG::ZVBContext* context = build.model()->getZVBContext();
    const ZVBCG::ZVBCGVarGroup* self = context->getSelfVarGroup();
    ASSERT_NE(self, nullptr);
    // A referenced model keeps its data at the node of its base system.
    const VqFcnCallMgr::VqCallGraphNode* node = build.model()->isModelReferenceTarget()
                                                    ? mdlref::ModelrefGetBasesysCgNode(build.compiled())
                                                    : build.compiled()->getCallGraph()->getRootNode();
    const ZVBCG::ZVBCGVarGroup* dwork = context->getVarGroup(context->getVarGroupIdx(node, VQCG::tDWork));
    ASSERT_NE(dwork, nullptr);
    EXPECT_EQ(dwork->getParentVarGroup() == self, takesDWork);
    EXPECT_EQ(dwork->getIsSelfVarGroupMember(), takesDWork);
  }
}

// The simulation target of a referenced model whose self is no structure, as the self of one instance is and as the
// model's own group for its data may make it for several: the model's own groups stay where they are, with nothing to
// point at them, and a coder group packaged in the self joins it under the name that it has when it is not reused.
// Several instances have no such name, and the group keeps its own, the one that one instance gives it.
// With a group of its own for its data, packaged in its parent, the self of one instance is a structure: a group
// packaged in it is a member, and where not reused it is its own instance.
TEST(SelfStructure, OfASingleInstanceSimulationTargetHoldsAGroupPackagedInItAsAMember) {
  const TestBuild build(fmt::format(R"("coderGroups": {{"groups": [{{"name": "internal", "asStructure": "InSelf"}},
                                                     {{"name": "mine", "asStructure": "InParent"}}],
                                        "defaults": {{"GroupInternal": "internal", "GroupModelData": "mine"}}}},
      "settings": {{"embeddedTarget": true, "modelReferenceTarget": "Simulation", "instancesAllowed": 1}},
      "hooks": {{"IgnoreICMConstraints": 1}}, "blocks": [{}])",
                                    kDelay),
                        Phase::VarGroupsMade);
  ZVBCG::ZVBContext* context = build.model()->getZVBContext();
  ZVBCG::ZVBCGVarGroup* self = context->getSelfVarGroup();
  ASSERT_NE(self, nullptr);
  EXPECT_TRUE(self->packageAsStruct());
  const ZVBCG::ZVBCGVarGroup* held = groupHeldBy(build, mdlref::ModelrefGetBasesysCgNode(build.compiled()), "internal");
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->getParentVarGroup(), self);
  EXPECT_TRUE(held->getIsSelfVarGroupMember());
  EXPECT_EQ(held->getNonreusedName(), "internal_m");
}

TEST(SelfStructure, OfASimulationTargetWithoutStructureTakesInOnlyTheGroupsPackagedInIt) {
  const struct {
    std::string_view modelData; // the model's own group for its data; empty for the synthesized one
    int instances;
  } kCases[] = {{"", 1}, {R"(, {"name": "mine", "asStructure": "None"})", 2}};
  for (const auto& [modelData, instances] : kCases) {
    SCOPED_TRACE(instances);
    const TestBuild build(fmt::format(R"("coderGroups": {{"groups": [{{"name": "internal", "asStructure": "InSelf"}}{}],
                                        "defaults": {{"GroupInternal": "internal"{}}}}},
      "settings": {{"embeddedTarget": true, "modelReferenceTarget": "Simulation", "instancesAllowed": {}}},
      "hooks": {{"IgnoreICMConstraints": 1}}, "blocks": [{}])",
                                      modelData, modelData.empty() ? "" : R"(, "GroupModelData": "mine")", instances,
                                      kDelay),
                          Phase::VarGroupsMade);
    ZVBCG::ZVBContext* context = build.model()->getZVBContext();
    ZVBCG::ZVBCGVarGroup* self = context->getSelfVarGroup();
    ASSERT_NE(self, nullptr);
    ASSERT_EQ(self->getCoderDataGroup()->asStructure, VQCG::AsStructure::None);
    EXPECT_FALSE(self->packageAsStruct());
    // Where it is not reused, the self of a simulation target is the real-time model that its block function holds.
    EXPECT_EQ(self->getNonreusedName(), "%<FcnGetBFcnDWorkRTM()>");

    const VqFcnCallMgr::VqCallGraphNode* node = mdlref::ModelrefGetBasesysCgNode(build.compiled());
    const ZVBCG::ZVBCGVarGroup* held = groupHeldBy(build, node, "internal");
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->getParentVarGroup(), self);
    EXPECT_TRUE(held->getIsSelfVarGroupMember());
    EXPECT_EQ(held->name(), "internal_m");
    if (instances == 1)
      EXPECT_EQ(held->getNonreusedName(), "internal_m");
    else
      EXPECT_EQ(held->getNonreusedName(), "");

    for (const VQCG::VarGroupEnum kind : {VQCG::tDWork, VQCG::tBlockIO}) {
      ZVBCG::ZVBCGVarGroup* group = context->getVarGroup(context->getVarGroupIdx(node, kind));
      if (!group)
        continue;
      EXPECT_NE(group->getParentVarGroup(), self) << kind;
      EXPECT_TRUE(group->getReferencingVarGroups().empty()) << kind;
    }
  }
}

// A reusable subsystem of the pluggable interface has a self of its own, which takes the subsystem's work vectors in
// and points at its parameters, which stay with the model's.
TEST(SelfStructure, OfAPluggableSubsystemTakesItsWorkVectorsInAndPointsAtItsParameters) {
  const TestBuild build(R"("features": {"PluggableInterface": 2},
    "settings": {"pluggableInterface": true, "embeddedTarget": true},
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "f", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [
        {"name": "in", "type": "Inport"},
        {"name": "g", "type": "Gain", "inputs": ["in"], "parameters": {"Gain": {"value": 3}}},
        {"name": "d", "type": "UnitDelay", "inputs": ["g"], "dworks": [{"name": "DSTATE", "state": true}]},
        {"name": "out", "type": "Outport", "inputs": ["d"]}]},
      {"name": "y", "type": "Outport", "inputs": ["f"]}])",
                        Phase::VarGroupsMade);
  ZVBCG::ZVBContext* context = build.model()->getZVBContext();
  ASSERT_TRUE(context->pluggableSubsystemSelves());
  const VqFcnCallMgr::VqCallGraphNode* node = gcg_SubsystemNode(build.subsystem("f"), nullptr);
  ZVBCG::ZVBCGVarGroup* self = selfGroupHeldBy(build, node);
  ASSERT_NE(self, nullptr);
  EXPECT_TRUE(self->getIsSubsystemSelf());

  const ZVBCG::ZVBCGVarGroup* dwork = context->getVarGroup(context->getVarGroupIdx(node, VQCG::tDWork));
  ASSERT_NE(dwork, nullptr);
  EXPECT_EQ(dwork->getParentVarGroup(), self);
  EXPECT_EQ(dwork->name(), "dwork");

  ZVBCG::ZVBCGVarGroup* parameters = context->getVarGroup(context->getVarGroupIdx(node, VQCG::tParameters));
  ASSERT_NE(parameters, nullptr);
  EXPECT_NE(parameters->getParentVarGroup(), self);
  EXPECT_EQ(parameters->getReferencingVarGroups(), std::vector<ZVBCG::ZVBCGVarGroup*>{self});
  const std::vector<ZVBCG::VarGroupElement*> elements = self->getElements();
  const auto reference = std::ranges::find_if(
      elements, [&](const ZVBCG::VarGroupElement* element) { return element->getReferenceVarGroup() == parameters; });
  ASSERT_NE(reference, elements.end());
  EXPECT_STREQ((*reference)->getID(), "RVG");
  // Its member is named by the kind, as it stands: the selves of subsystems register no member names.
  EXPECT_EQ((*reference)->var()->name(), "defaultParam");
  EXPECT_EQ(ZVBCG::getVarInfo((*reference)->var()).varType, ZVBCG::ZVB_CG_VARGROUP_VAR);
}

// A subsystem treated as standalone keeps a coder group that is no structure as a set of globals: its self neither
// takes the group in nor points at it.
TEST(SelfStructure, OfAStandalonePluggableSubsystemLeavesACoderGroupThatIsNoStructureApart) {
  const TestBuild build(R"("features": {"PluggableInterface": 2},
    "settings": {"pluggableInterface": true, "embeddedTarget": true, "multiInstance": true},
    "coderGroups": {"groups": [{"name": "flat", "asStructure": "None"}], "defaults": {"GroupInternal": "flat"}},
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "f", "type": "SubSystem", "code": "reusable", "standalone": true, "inputs": ["u"], "blocks": [
        {"name": "in", "type": "Inport"},
        {"name": "d", "type": "UnitDelay", "inputs": ["in"], "dworks": [{"name": "DSTATE", "state": true}]},
        {"name": "out", "type": "Outport", "inputs": ["d"]}]},
      {"name": "y", "type": "Outport", "inputs": ["f"]}])",
                        Phase::VarGroupsMade);
  const VqFcnCallMgr::VqCallGraphNode* node = gcg_SubsystemNode(build.subsystem("f"), nullptr);
  ZVBCG::ZVBCGVarGroup* self = selfGroupHeldBy(build, node);
  ASSERT_NE(self, nullptr);
  ASSERT_TRUE(self->packageAsStruct());
  ZVBCG::ZVBCGVarGroup* flat = groupHeldBy(build, node, "flat");
  ASSERT_NE(flat, nullptr);
  ASSERT_FALSE(flat->isEmpty());
  EXPECT_FALSE(flat->packageAsStruct());
  EXPECT_FALSE(flat->getIsEligibleMoveToSelf());
  EXPECT_NE(flat->getParentVarGroup(), self);
  EXPECT_TRUE(flat->getReferencingVarGroups().empty());
}

// Both instances of a pluggable subsystem point at their own instance of the model's coder group for internal data,
// which takes the type name that the first instance registers.
TEST(SelfStructure, OfAPluggableSubsystemUsedTwiceGivesItsCoderGroupsInstancesOneTypeName) {
  constexpr std::string_view kFilter = R"({"name": "in", "type": "Inport"},
        {"name": "d", "type": "UnitDelay", "inputs": ["in"], "dworks": [{"name": "DSTATE", "state": true}]},
        {"name": "out", "type": "Outport", "inputs": ["d"]})";
  const TestBuild build(fmt::format(R"("features": {{"PluggableInterface": 2}},
    "settings": {{"pluggableInterface": true, "embeddedTarget": true}},
    "coderGroups": {{"groups": [{{"name": "grp", "asStructure": "Standalone"}}], "defaults": {{"GroupInternal": "grp"}}}},
    "blocks": [{{"name": "u", "type": "Inport"}},
      {{"name": "f", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [{0}]}},
      {{"name": "f2", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [{0}]}},
      {{"name": "y", "type": "Outport", "inputs": ["f"]}}, {{"name": "y2", "type": "Outport", "inputs": ["f2"]}}])",
                                    kFilter),
                        Phase::VarGroupsMade);
  ZVBCG::ZVBContext* context = build.model()->getZVBContext();
  const VQCG::CoderDataGroup* grp =
      VQCG::getCastedCGModel(build.model())->getCoderGroupManager()->getCoderDataGroup("grp");
  ASSERT_NE(grp, nullptr);
  ZVBCG::ZVBCGVarGroup* first =
      context->getVarGroup(context->getCoderGroupVarGroupIdx(gcg_SubsystemNode(build.subsystem("f"), nullptr), grp));
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(first->getNumInstances(), 2);
  ZVBCG::ZVBCGVarGroup* further = first->getInstanceVarGroup(1);
  ASSERT_NE(further, first);
  EXPECT_FALSE(first->typeName().empty());
  EXPECT_EQ(further->typeName(), first->typeName());
  EXPECT_EQ(further->names().structureTypeName, first->typeName());
  EXPECT_FALSE(further->getRegisterTypeName());
  // A function that takes the group as an argument calls it by the group's argument name, "$G_arg$M" by default.
  EXPECT_EQ(first->getLocalName(), "grp_arg");
  // Each instance's self points at it.
  for (ZVBCG::ZVBCGVarGroup* instance : {first, further}) {
    ASSERT_EQ(instance->getReferencingVarGroups().size(), 1u);
    EXPECT_TRUE(instance->getReferencingVarGroups().front()->getIsSubsystemSelf());
  }
}

// A class reaches a coder group of its own data, here its work vectors, through a pointer member that the class owns,
// named as the group asks for its member in the self. Groups "InParent" join the root's self only where the context
// lets them.
TEST(SelfStructure, OfAClassPointsAtACoderGroupThroughAMemberThatItOwns) {
  const TestBuild build(R"("settings": {"embeddedTarget": true, "cppClass": true},
      "irContext": {"rootInParentGroups": true}, "hooks": {"CoderDataGroupTesting": 128}, "blocks": [)" +
                            std::string(kDelay) + "]",
                        Phase::VarGroupsMade);
  ZVBCG::ZVBContext* context = build.model()->getZVBContext();
  ASSERT_TRUE(context->classSelf());
  ZVBCG::ZVBCGVarGroup* self = context->getSelfVarGroup();
  ASSERT_NE(self, nullptr);
  const VQCG::CoderDataGroup* dworks =
      VQCG::getCastedCGModel(build.model())->getCoderGroupManager()->getCoderDataGroup("_myDW");
  ASSERT_NE(dworks, nullptr);
  ASSERT_EQ(dworks->asStructure, VQCG::AsStructure::InParent);
  ZVBCG::ZVBCGVarGroup* held =
      context->getVarGroup(context->getCoderGroupVarGroupIdx(build.compiled()->getCallGraph()->getRootNode(), dworks));
  ASSERT_NE(held, nullptr);
  EXPECT_NE(held->getParentVarGroup(), self);
  EXPECT_EQ(held->getReferencingVarGroups(), std::vector<ZVBCG::ZVBCGVarGroup*>{self});

  const std::vector<ZVBCG::VarGroupElement*> elements = self->getElements();
  const auto reference = std::ranges::find_if(
      elements, [&](const ZVBCG::VarGroupElement* element) { return element->getReferenceVarGroup() == held; });
  ASSERT_NE(reference, elements.end());
  ASSERT_FALSE(held->getSelfMemberName().empty());
  EXPECT_EQ((*reference)->var()->name(), held->getSelfMemberName());
  EXPECT_EQ(ZVBCG::getVarInfo((*reference)->var()).varType, ZVBCG::ZVB_CG_SELF_POINTER_MEMBER_VAR);
}

// The self of a pluggable subsystem neither takes in nor points at the group of the data stores that the model's
// instances share, which the model's own group of them holds. In a class, the subsystem's self is a member of the
// class's self, under its name registered as a member's, and holds the self of a pluggable subsystem inside it.
TEST(SelfStructure, OfAPluggableSubsystemLeavesOutTheDataStoresThatInstancesShare) {
  for (const bool isClass : {false, true}) {
    SCOPED_TRACE(isClass);
    const TestBuild build(fmt::format(R"("features": {{"PluggableInterface": 2}},
      "settings": {{"pluggableInterface": true, "embeddedTarget": true, "cppClass": {}}},
      "blocks": [{{"name": "u", "type": "Inport"}},
        {{"name": "f", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [
          {{"name": "in", "type": "Inport"}},
          {{"name": "store", "type": "DataStoreMemory", "dworks": [{{"name": "store", "sharedLocalDataStore": true}}]}},
          {{"name": "h", "type": "SubSystem", "code": "reusable", "inputs": ["in"], "blocks": [
            {{"name": "in", "type": "Inport"}},
            {{"name": "d", "type": "UnitDelay", "inputs": ["in"], "dworks": [{{"name": "DSTATE", "state": true}}]}},
            {{"name": "out", "type": "Outport", "inputs": ["d"]}}]}},
          {{"name": "d", "type": "UnitDelay", "inputs": ["h"], "dworks": [{{"name": "DSTATE", "state": true}}]}},
          {{"name": "out", "type": "Outport", "inputs": ["d"]}}]}},
        {{"name": "y", "type": "Outport", "inputs": ["f"]}}])",
                                      isClass),
                          Phase::VarGroupsMade);
    ZVBCG::ZVBContext* context = build.model()->getZVBContext();
    const VqFcnCallMgr::VqCallGraphNode* node = gcg_SubsystemNode(build.subsystem("f"), nullptr);
    ZVBCG::ZVBCGVarGroup* self = selfGroupHeldBy(build, node);
    ASSERT_NE(self, nullptr);
    ASSERT_TRUE(self->getIsSubsystemSelf());
    const VQCG::CoderDataGroup* stores = VQCG::getClassDSMGroup(build.model());
    ZVBCG::ZVBCGVarGroup* shared = context->getVarGroup(context->getCoderGroupVarGroupIdx(node, stores));
    ASSERT_NE(shared, nullptr);
    ASSERT_FALSE(shared->isEmpty());
    EXPECT_NE(shared->getParentVarGroup(), self);
    EXPECT_TRUE(shared->getReferencingVarGroups().empty());

    if (!isClass)
      continue;
    EXPECT_EQ(self->getParentVarGroup(), context->getSelfVarGroup());
    EXPECT_EQ(self->name(), "m_f");
    EXPECT_FALSE(self->getRegisterInstanceName());
    // The self of a subsystem inside it is a member of its self, under the name that it has.
    const VqFcnCallMgr::VqCallGraphNode* inner = gcg_SubsystemNode(build.subsystem("f/h"), nullptr);
    const ZVBCG::ZVBCGVarGroup* innerSelf =
        context->getVarGroup(context->getCoderGroupVarGroupIdx(inner, context->getSelfCoderDataGroup()));
    ASSERT_NE(innerSelf, nullptr);
    EXPECT_EQ(innerSelf->getParentVarGroup(), self);
    EXPECT_EQ(innerSelf->name(), "m_h");
  }
}

// The groups that the generator makes for a kind of data take the member name that the group gives itself when each
// instance has its own and the group is not packaged in the self; a group packaged in the self is named as its
// instance. The testing hook sends the work vectors to such a group, in the self or in the parent.
TEST(SelfStructure, NamesTheMemberOfAGeneratedGroupAsTheGroupAsks) {
  constexpr int kTestGroups = 128;
  constexpr int kInSelf = 1;
  for (const int hook : {kTestGroups, kTestGroups | kInSelf}) {
    SCOPED_TRACE(hook);
    const TestBuild build(std::string(R"("settings": {"embeddedTarget": true, "multiInstance": true},
        "hooks": {"IgnoreICMConstraints": 1, "CoderDataGroupTesting": )") +
                              std::to_string(hook) + R"(}, "blocks": [)" + std::string(kDelay) + "]",
                          Phase::VarGroupsMade);
    ZVBCG::ZVBContext* context = build.model()->getZVBContext();
    const ZVBCG::ZVBCGVarGroup* self = context->getSelfVarGroup();
    ASSERT_NE(self, nullptr);
    const VQCG::CoderDataGroup* dworks =
        VQCG::getCastedCGModel(build.model())->getCoderGroupManager()->getCoderDataGroup("_myDW");
    ASSERT_NE(dworks, nullptr);
    const ZVBCG::ZVBCGVarGroup* held = context->getVarGroup(
        context->getCoderGroupVarGroupIdx(build.compiled()->getCallGraph()->getRootNode(), dworks));
    ASSERT_NE(held, nullptr);
    if (hook & kInSelf) {
      EXPECT_EQ(held->getParentVarGroup(), self);
      EXPECT_EQ(held->name(), held->names().structureInstanceName);
      continue;
    }
    ASSERT_FALSE(held->getSelfMemberName().empty());
    const auto pointer = std::ranges::find_if(context->getVarGroupVars(), [&](const CG::Var* var) {
      return context->GetVarGroupForCGVar(var) == self && var->name() == held->getSelfMemberName();
    });
    EXPECT_NE(pointer, context->getVarGroupVars().end());
  }
}

// The structure of an opaque group, here that of the rate transitions' states, hides its definition behind a tag of
// its own name.
TEST(ConvertVarGroups, TagTheStructureOfAnOpaqueGroup) {
  const TestBuild build(example("multirate", R"("settings": {"embeddedTarget": true, "rateTransitionCode": "Function"},
      "features": {"DeferredDataTransfers": 1}, "blocks": [{"name": "sensor", "type": "Inport"},
        {"name": "to slow", "type": "RateTransition", "inputs": ["sensor"], "rate": 1,
         "dworks": [{"name": "Buffer", "type": "double"}]},
        {"name": "slow", "type": "Outport", "inputs": ["to slow"], "rate": 1}])"),
                        Phase::VarGroupsMade);
  const VQCG::CoderDataGroup* transfers =
      VQCG::getCastedCGModel(build.model())->getCoderGroupManager()->getCoderDataGroup("_RTB");
  ASSERT_NE(transfers, nullptr);
  ASSERT_TRUE(transfers->isOpaque);
  const ZVBCG::ZVBContext* context = build.model()->getZVBContext();
  const ZVBCG::ZVBCGVarGroup* group = context->getVarGroup(
      context->getCoderGroupVarGroupIdx(build.compiled()->getCallGraph()->getRootNode(), transfers));
  ASSERT_NE(group, nullptr);
  ASSERT_FALSE(group->isEmpty());
  const CG::StructType* structure = group->structType();
  ASSERT_NE(structure, nullptr);
  EXPECT_EQ(structure->cTag(), structure->name() + "_tag");
  EXPECT_NE(structure->getTag<ZVBCG::OpaqueStructTypeTag>(), nullptr);
}

// A block output that must lie at a multiple of 16 bytes: where the code replacement library aligns structures but not
// their fields, each structure is laid out at the widest alignment that it holds, so the work vectors after the 8 bytes
// of block outputs in the self structure start 8 bytes later. Otherwise the model's padder decides, which pads nothing.
TEST(ConvertVarGroups, LayOutAStructureAtItsWidestAlignmentWhereTheLibraryAlignsOnlyStructures) {
  constexpr std::string_view kAligned = R"(
    {"name": "u", "type": "Inport"},
    {"name": "g", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"value": 2}},
     "outputs": [{"testPoint": true, "alignment": 16}]},
    {"name": "d", "type": "UnitDelay", "inputs": ["g"], "dworks": [{"name": "DSTATE", "state": true}]},
    {"name": "y", "type": "Outport", "inputs": ["d"]})";
  const struct {
    std::string_view library;
    int padding;
  } kCases[] = {{R"({"supportsStructAlignment": true})", 8},
                {R"({"supportsStructAlignment": true, "supportsFieldAlignment": true})", 0}};
  for (const auto& [library, padding] : kCases) {
    SCOPED_TRACE(library);
    const TestBuild build(std::string(R"("features": {"ZVBCGBufferAllocation": 1}, )") +
                              multiInstance(kAligned, std::string(R"("multiInstance": true, "codeReplacement": )") +
                                                          std::string(library)),
                          Phase::VarGroupsMade);
    const ZVBCG::ZVBCGVarGroup* self = build.model()->getZVBContext()->getSelfVarGroup();
    ASSERT_NE(self, nullptr);
    const ZVBCG::ZVBCGVarGroup* blockIO = rootGroup(build, VQCG::tBlockIO);
    const ZVBCG::ZVBCGVarGroup* dwork = rootGroup(build, VQCG::tDWork);
    ASSERT_EQ(blockIO->getParentVarGroup(), self);
    ASSERT_EQ(dwork->getParentVarGroup(), self);
    // The padding is a field of bytes before the member.
    const CG::StructType* type = self->structType();
    ASSERT_NE(type, nullptr);
    const int member = type->fieldIndex("dwork");
    ASSERT_GT(member, 0);
    const auto* bytes = CG::MatrixType::cast(type->fieldType(member - 1));
    if (padding == 0) {
      EXPECT_EQ(type->fieldIndex("vq_padding0"), -1);
      continue;
    }
    EXPECT_EQ(type->fieldIndex("vq_padding0"), member - 1);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes->dimension(0), CG::Size64(padding));
  }
}

// The structure of root inputs laid out at the alignment that one of them asks for, beyond that of the model's padder:
// the model has its own padder and alignment back afterwards.
TEST(ConvertVarGroups, GiveTheModelItsPadderBackAfterLayingOutAGroupAtItsOwnAlignment) {
  TestBuild build(std::string(R"("features": {"ZVBCGBufferAllocation": 1}, )") +
                      multiInstance(R"({"name": "a", "type": "Inport", "outputs": [{"type": "int8"}]},
                                       {"name": "u", "type": "Inport", "outputs": [{"alignment": 16}]},
                                       {"name": "g", "type": "Gain", "inputs": ["u"]},
                                       {"name": "y", "type": "Outport", "inputs": ["g"]},
                                       {"name": "ya", "type": "Outport", "inputs": ["a"]})",
                                    R"("multiInstance": true, "codeReplacement": {"supportsStructAlignment": true})"),
                  Phase::ReducedRecordsWritten);
  SharedCompLinkBDData& shared = *build.compiled()->getSharedCompLinkBDData();
  const VqGenCodeStructPadder* padder = shared.getPadder();
  const int alignment = shared.structAlignment;
  ASSERT_LT(padder->getStructAlignment(), 16);

  build.runThrough(Phase::VarGroupsMade);
  ASSERT_EQ(ZVBCG::GetVarGroupStructAlignment(rootGroup(build, VQCG::tInput)), 16);
  EXPECT_EQ(shared.getPadder(), padder);
  EXPECT_EQ(shared.structAlignment, alignment);
  EXPECT_NE(rootGroup(build, VQCG::tInput)->structType(), nullptr);
}

// The internal data of a standalone subsystem in a group that is no structure are globals of their own: the
// subsystem's group is no structure either and has no type, yet it sits in the model's group, and the types of its
// members are those that the code declares. With or without the pluggable interface.
TEST(ConvertVarGroups, RegisterTheMemberTypesOfAGroupWithoutStructureInAnother) {
  for (const std::string_view pluggable : {"", R"("pluggableInterface": true, )"}) {
    SCOPED_TRACE(pluggable);
    const TestBuild build(std::string(R"("coderGroups": {"groups": [{"name": "flat", "asStructure": "None"}],
                                                     "defaults": {"GroupInternal": "flat"}},
      "settings": {)") + std::string(pluggable) +
                              R"("embeddedTarget": true},
      "blocks": [{"name": "u", "type": "Inport"},
        {"name": "f", "type": "SubSystem", "code": "reusable", "standalone": true, "inputs": ["u"], "blocks": [
          {"name": "in", "type": "Inport"},
          {"name": "g", "type": "Gain", "inputs": ["in"], "parameters": {"Gain": {"value": 3}}},
          {"name": "d", "type": "UnitDelay", "inputs": ["g"],
           "dworks": [{"name": "DSTATE", "state": true, "type": "int16"}]},
          {"name": "out", "type": "Outport", "inputs": ["d"]}]},
        {"name": "y", "type": "Outport", "inputs": ["f"]}])",
                          Phase::VarGroupsMade);
    ZVBCG::ZVBContext* context = build.model()->getZVBContext();
    const VQCG::CoderDataGroup* flat =
        VQCG::getCastedCGModel(build.model())->getCoderGroupManager()->getCoderDataGroup("flat");
    ASSERT_NE(flat, nullptr);
    const ZVBCG::ZVBCGVarGroup* model =
        context->getVarGroup(context->getCoderGroupVarGroupIdx(build.compiled()->getCallGraph()->getRootNode(), flat));
    const ZVBCG::ZVBCGVarGroup* subsystem =
        context->getVarGroup(context->getCoderGroupVarGroupIdx(gcg_SubsystemNode(build.subsystem("f"), nullptr), flat));
    ASSERT_NE(model, nullptr);
    ASSERT_NE(subsystem, nullptr);
    EXPECT_FALSE(model->packageAsStruct());
    EXPECT_FALSE(subsystem->packageAsStruct());
    EXPECT_EQ(subsystem->type(), nullptr);
    EXPECT_EQ(subsystem->getParentVarGroup(), model);

    ASSERT_EQ(subsystem->children().size(), 1u);
    const CG::Type* state = subsystem->children().front()->type();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->name(), "int16_T");
    EXPECT_NE(std::ranges::find(context->getTypeContext()->getCGTypes(), state),
              context->getTypeContext()->getCGTypes().end());
  }
}

// A self structure with nothing to hold gets one member, so that its type can be declared.
TEST(SelfStructure, AnEmptySelfGetsAPlaceholderUnlessItIsAClass) {
  constexpr std::string_view kGain = R"(
    {"name": "u", "type": "Inport"},
    {"name": "g", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"value": 2}}},
    {"name": "y", "type": "Outport", "inputs": ["g"]})";
  // The model's own coder group for its data, which makes its self structure the user's.
  constexpr std::string_view kOwnSelf =
      R"("coderGroups": {"groups": [{"name": "mine", "asStructure": "Standalone"}], "defaults": {"GroupModelData": "mine"}}, )";
  const struct {
    std::string_view groups;
    std::string_view settings;
    std::string_view placeholder; // empty for none
    std::string_view id;
  } kCases[] = {{"", R"("multiInstance": true)", "rt_dummy", "DUM"},
                {kOwnSelf, R"("multiInstance": true)", "rt_unused", "RTM"},
                {"", R"("cppClass": true)", "", ""}};
  for (const auto& [groups, settings, placeholder, id] : kCases) {
    SCOPED_TRACE(std::string(groups) + std::string(settings));
    const TestBuild build(std::string(groups) + multiInstance(kGain, settings), Phase::VarGroupsMade);
    const ZVBCG::ZVBCGVarGroup* self = build.model()->getZVBContext()->getSelfVarGroup();
    ASSERT_NE(self, nullptr);
    if (placeholder.empty()) {
      EXPECT_TRUE(self->children().empty());
      continue;
    }
    ASSERT_EQ(self->children().size(), 1u);
    const CG::VarGroupBase* member = self->children().front();
    EXPECT_EQ(member->name(), placeholder);
    EXPECT_EQ(member->getVarGroupType(), CG::VarGroupType::SelfPlaceholder);
    // The placeholder of a synthesized self is the dummy, that of the user's own the unused one.
    EXPECT_EQ(member->getID(), id);
  }
}

// A model block of a referenced model with code for several instances.
constexpr std::string_view kModelBlock = R"(
  {"name": "u", "type": "Inport"},
  {"name": "ref", "type": "ModelReference", "inputs": ["u"],
   "referencedModel": {"name": "child", "rtmTypeName": "RT_MODEL_child_T"}},
  {"name": "y", "type": "Outport", "inputs": ["ref"]})";

TEST(ModelBlockInstance, IsAMemberOfTheSelfStructureUnlessTheModelKeepsItOutside) {
  for (const bool keepsOutside : {false, true}) {
    SCOPED_TRACE(keepsOutside);
    const TestBuild build(std::string(R"("codeGenModel": {"instancesOutsideSelf": )") +
                              (keepsOutside ? R"(["child"]}, )" : "[]}, ") + multiInstance(kModelBlock),
                          Phase::VarGroupsMade);
    const ZVBCG::ZVBContext* context = build.model()->getZVBContext();
    const CG::Var* instance = context->getModelBlockInstanceVar(build.block("ref"));
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->type()->name(), "RT_MODEL_child_T");
    EXPECT_EQ(build.model()->getCGModel()->getModelBlockVars(build.block("ref")),
              std::vector<CG::Var*>{const_cast<CG::Var*>(instance)});
    if (keepsOutside) {
      EXPECT_EQ(ZVBCG::getVarInfo(instance).varType, ZVBCG::ZVB_CG_MODEL_BLOCK_INSTANCE_VAR);
      EXPECT_EQ(context->GetVarGroupForCGVar(instance), nullptr);
    } else {
      EXPECT_EQ(ZVBCG::getVarInfo(instance).varType, ZVBCG::ZVB_CG_VARGROUP_VAR);
      EXPECT_EQ(context->GetVarGroupForCGVar(instance), context->getSelfVarGroup());
    }
  }
}

// A referenced model whose self group its parent holds: the instance goes to the parent's group of that name, or to
// the parent's self when it has none; a group that is no structure names the instance by the child's rule.
TEST(ModelBlockInstance, GoesToTheParentsGroupThatHoldsTheReferencedModelsSelf) {
  const struct {
    std::string_view parentGroups;
    std::string_view childGroup;
    std::string_view host; // empty for the parent's self
    std::string_view name; // of the instance in a group that is no structure
  } kCases[] = {
      {"", R"({"name": "_childSelf", "selfCategory": 4})", "", ""},
      {R"({"name": "flat", "asStructure": "None"})",
       R"({"name": "flat", "selfCategory": 4, "instanceNamingRule": "$N_inst"})", "flat", "ref_inst"},
  };
  for (const auto& [parentGroups, childGroup, host, name] : kCases) {
    SCOPED_TRACE(childGroup);
    const TestBuild build(std::string(R"("coderGroups": {"groups": [)") + std::string(parentGroups) +
                              R"(], "referencedModels": {"child": [)" + std::string(childGroup) + "]}}, " +
                              multiInstance(kModelBlock),
                          Phase::VarGroupsMade);
    const ZVBCG::ZVBContext* context = build.model()->getZVBContext();
    const CG::Var* instance = context->getModelBlockInstanceVar(build.block("ref"));
    ASSERT_NE(instance, nullptr);
    const ZVBCG::ZVBCGVarGroup* holder = context->GetVarGroupForCGVar(instance);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(ZVBCG::getVarInfo(instance).varType, ZVBCG::ZVB_CG_VARGROUP_VAR);
    if (host.empty()) {
      EXPECT_EQ(holder, context->getSelfVarGroup());
      continue;
    }
    ASSERT_NE(holder->getCoderDataGroup(), nullptr);
    EXPECT_EQ(holder->getCoderDataGroup()->getName(), host);
    EXPECT_EQ(instance->name(), name);
  }
}

// Two Model blocks in two instances of one reusable subsystem both name their instances after the first instance by
// the child's rule. In a group that is no structure each instance is a global of its own: the second takes the
// shortest mangle of its source, the first instance's name followed by the child self name.
TEST(ModelBlockInstance, OfEachInstanceOfAReusedSubsystemInAGroupThatIsNoStructureIsAGlobalOfItsOwn) {
  const auto reused = [](std::string_view system) {
    return fmt::format(R"({{"name": "{}", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [
        {{"name": "in", "type": "Inport"}},
        {{"name": "ref", "type": "ModelReference", "inputs": ["in"],
         "referencedModel": {{"name": "child", "rtmTypeName": "RT_MODEL_child_T"}}}},
        {{"name": "out", "type": "Outport", "inputs": ["ref"]}}]}})",
                       system);
  };
  const TestBuild build(
      std::string(R"("coderGroups": {"groups": [{"name": "flat", "asStructure": "None"}], "referencedModels":
          {"child": [{"name": "flat", "selfCategory": 4, "instanceNamingRule": "$N_inst"}]}}, )") +
          multiInstance(R"({"name": "u", "type": "Inport"}, )" + reused("r1") + ", " + reused("r2") + R"(,
            {"name": "y1", "type": "Outport", "inputs": ["r1"]}, {"name": "y2", "type": "Outport", "inputs": ["r2"]})"),
      Phase::VarGroupsMade);
  const ZVBCG::ZVBContext* context = build.model()->getZVBContext();
  const CG::Var* first = context->getModelBlockInstanceVar(build.block("r1/ref"));
  const CG::Var* second = context->getModelBlockInstanceVar(build.block("r2/ref"));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->name(), "ref_inst");
  EXPECT_EQ(second->name(), "ref_inst_" + vqcg_identifiers::makeMangle("refflat", 1));
  EXPECT_EQ(context->GetVarGroupForCGVar(first), context->GetVarGroupForCGVar(second));
}

// Where the referenced model's self is nested in the parent's self, a Model block inside a For Each subsystem has its
// instance in the For Each system's self, and under the pluggable interface in the self of the node being built.
TEST(ModelBlockInstance, OfANestedSelfGoesToTheSelfOfItsForEachSystemOrOfItsPluggableNode) {
  constexpr std::string_view kChildSelf =
      R"("coderGroups": {"groups": [], "referencedModels": {"child": [{"name": "_childSelf", "selfCategory": 4}]}}, )";
  const TestBuild forEach(std::string(kChildSelf) +
                              multiInstance(R"({"name": "u", "type": "Inport", "outputs": [{"dims": [4]}]},
    {"name": "each", "type": "SubSystem", "code": "reusable", "inputs": ["u"],
     "forEach": {"iterations": 4, "partitionedInputs": [0]}, "outputs": [{"dims": [4]}], "blocks": [
       {"name": "in", "type": "Inport"},
       {"name": "ref", "type": "ModelReference", "inputs": ["in"],
        "referencedModel": {"name": "child", "rtmTypeName": "RT_MODEL_child_T"}},
       {"name": "out", "type": "Outport", "inputs": ["ref"]}]},
    {"name": "y", "type": "Outport", "inputs": ["each"]})"),
                          Phase::VarGroupsMade);
  const TestBuild pluggable(std::string(kChildSelf) + R"("features": {"PluggableInterface": 2},
      "settings": {"pluggableInterface": true, "embeddedTarget": true}, "blocks": [)" +
                                std::string(kModelBlock) + "]",
                            Phase::VarGroupsMade);
  for (const auto& [build, node] : {std::pair{&forEach, ZVBCG::GetClosestForEachCallGraphForModelBlock(
                                                            forEach.compiled(), forEach.block("each/ref"))},
                                    std::pair{&pluggable, pluggable.compiled()->getCallGraph()->getRootNode()}}) {
    ASSERT_NE(node, nullptr);
    const ZVBCG::ZVBContext* context = build->model()->getZVBContext();
    const VQBlock* block = build == &forEach ? build->block("each/ref") : build->block("ref");
    const CG::Var* instance = context->getModelBlockInstanceVar(block);
    ASSERT_NE(instance, nullptr);
    const ZVBCG::ZVBCGVarGroup* holder = context->GetVarGroupForCGVar(instance);
    EXPECT_EQ(holder, selfGroupHeldBy(*build, node));
    EXPECT_EQ(holder == context->getSelfVarGroup(), build == &pluggable);
  }
}

// A model block whose template function the IR does without leaves no instance in the self structure.
TEST(ModelBlockInstance, LeavesTheSelfStructureWhenItsFunctionIsRemovedInTheIR) {
  std::string model = multiInstance(kModelBlock);
  model.replace(model.find(R"("type": "ModelReference",)"), 25,
                R"("type": "ModelReference", "templateFunctionRemoved": true,)");
  const TestBuild build(model, Phase::VarGroupsMade);
  const ZVBCG::ZVBContext* context = build.model()->getZVBContext();
  const CG::Var* instance = context->getModelBlockInstanceVar(build.block("ref"));
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(context->GetVarGroupForCGVar(instance), nullptr);
  for (const CG::VarGroupBase* member : context->getSelfVarGroup()->children())
    EXPECT_NE(member->name(), instance->name());
}

// The instance of a referenced class is of the class's type in its namespace. Where the interface's constraints hold,
// a class that its work vector allocates has none here.
TEST(ModelBlockInstance, OfAClassIsOfItsTypeInItsNamespaceUnlessItsWorkVectorHoldsIt) {
  std::string model = multiInstance(kModelBlock, R"("cppClass": true)");
  model.replace(model.find(R"("name": "child")"), 15,
                R"("name": "child", "isCppClass": true, "constructorName": "Child", "classNamespace": "plant")");
  const TestBuild build(model, Phase::VarGroupsMade);
  const CG::Var* instance = build.model()->getZVBContext()->getModelBlockInstanceVar(build.block("ref"));
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(instance->type()->name(), "plant::Child");

  // The model's own coder group gives the class its self without the testing hook.
  const std::string_view hook = R"("hooks": {"IgnoreICMConstraints": 1},)";
  model.replace(model.find(hook), hook.size(),
                R"("coderGroups": {"groups": [{"name": "internal"}], "defaults": {"GroupInternal": "internal"}},)");
  const std::string_view space = R"("classNamespace": "plant")";
  model.replace(model.find(space), space.size(), std::string(space) + R"(, "isClassAllocatedInDWork": %)");
  for (const bool allocated : {false, true}) {
    SCOPED_TRACE(allocated);
    std::string variant = model;
    variant.replace(variant.find('%'), 1, allocated ? "true" : "false");
    const TestBuild held(variant, Phase::VarGroupsMade);
    ASSERT_NE(held.model()->getZVBContext()->getSelfVarGroup(), nullptr);
    EXPECT_EQ(held.model()->getZVBContext()->getModelBlockInstanceVar(held.block("ref")) == nullptr, allocated);
  }
}

TEST(ModelBlockInstance, ASingleInstanceModelThatIsNoClassHasNone) {
  std::string model = multiInstance(kModelBlock);
  model.replace(model.find(R"("name": "child")"), 15, R"("name": "child", "isSingleInstance": true)");
  const TestBuild build(model, Phase::VarGroupsMade);
  EXPECT_EQ(build.model()->getZVBContext()->getModelBlockInstanceVar(build.block("ref")), nullptr);
}

TEST(RegisterVarName, MangleWithTheBlockOnlyANameThatIsTaken) {
  const TestBuild build(multiInstance(kDelay), Phase::VarGroupsMade);
  const ZVBCG::ZVBContext* context = build.model()->getZVBContext();
  CG::TypeFactory types(context->GetCGIRContext());
  CG::Var* var = cg_var_create(context->getVequorGlobalVarScope(), types.charType(), "freshName");
  ZVBCG::RegisterVarName(build.compiled(), u"d", var);
  EXPECT_EQ(var->name(), "freshName");
  CG::Var* clash = cg_var_create(context->getVequorGlobalVarScope(), types.charType(), "freshName");
  ZVBCG::RegisterVarName(build.compiled(), u"d", clash);
  EXPECT_NE(clash->name(), "freshName");
  EXPECT_TRUE(clash->name().starts_with("freshName"));
}

} // namespace
} // namespace test

namespace test {
namespace {

TEST(SelfStructure, LosesItsPointersToGroupsThatEndedUpEmpty) {
  const TestBuild build(multiInstance(kDelay), Phase::VarGroupsMade);
  ZVBCG::ZVBContext* context = build.model()->getZVBContext();
  ZVBCG::ZVBCGVarGroup* self = context->getSelfVarGroup();
  ASSERT_NE(self, nullptr);
  CG::TypeFactory types(context->GetCGIRContext());

  // A pointer to an empty group and one to a group with members.
  const auto pointTo = [&](ZVBCG::ZVBCGVarGroup* group) {
    CG::Var* var = cg_var_create(context->getVequorGlobalVarScope(), types.pointerType(types.charType()), "p");
    context->getVarGroupVars().push_back(var);
    ZVBCG::CreateCrossReferenceElement(self, group, var);
    group->getReferencingVarGroups().push_back(self);
    return var;
  };
  ZVBCG::ZVBCGVarGroup* empty = rootGroup(build, VQCG::tConstBlockIOStruct);
  ZVBCG::ZVBCGVarGroup* parameters = rootGroup(build, VQCG::tParameters);
  ASSERT_TRUE(empty->children().empty());
  ASSERT_FALSE(parameters->children().empty());
  CG::Var* stale = pointTo(empty);
  CG::Var* kept = pointTo(parameters);

  ZVBCG::removeStaleCrossReferencesFromSelf(context);
  EXPECT_EQ(context->GetVarGroupForCGVar(stale), nullptr);
  EXPECT_EQ(std::ranges::count(context->getVarGroupVars(), stale), 0);
  EXPECT_TRUE(empty->getReferencingVarGroups().empty());
  EXPECT_EQ(context->GetVarGroupForCGVar(kept), self);
  EXPECT_EQ(parameters->getReferencingVarGroups(), std::vector<ZVBCG::ZVBCGVarGroup*>{self});
}

TEST(MachineVarGroup, TakesTheVariablesThatNoGroupHolds) {
  const TestBuild build(multiInstance(kDelay), Phase::VarGroupsMade);
  ZVBCG::ZVBContext* context = build.model()->getZVBContext();
  CG::TypeFactory types(context->GetCGIRContext());
  CG::Var* loose = cg_var_create(context->getVequorGlobalVarScope(), types.charType(), "machineData");
  context->getVarGroupVars().push_back(loose);
  const int position = vq::count(context->getVarGroupVars()) - 1;

  ZVBCG::PopulateLumetraMachineVargroup(build.compiled());
  // Without an accelerator, the model's work vectors hold the machine's data.
  EXPECT_EQ(context->GetVarGroupForCGVar(loose), rootGroup(build, VQCG::tDWork));
  EXPECT_EQ(ZVBCG::getVarInfo(loose).varType, ZVBCG::ZVB_CG_VARGROUP_VAR);
  EXPECT_EQ(ZVBCG::getVarInfo(loose).index, position);
}

} // namespace
} // namespace test
