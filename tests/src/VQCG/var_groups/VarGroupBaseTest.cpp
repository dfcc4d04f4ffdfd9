/*
 * Checks the groups of global variables that a build makes for a model and its reusable systems:
 * what elements they hold, how these are named, whether they are reached through a pointer and
 * whether instances share them. The tests build small JSON models and find a group in the model's
 * context by its kind and by the subsystem of its call-graph node, where no subsystem means the
 * root. Others read the VarGroup records of a build instead, which show the names as they are
 * written out. Groups and variables are reached through the build, so the build has to outlive the
 * pointers taken from it.
 */
#include "cgmodel/coder_groups/CoderDataGroup.h"
#include "engine/blocks/VQBlock.h"
#include "engine/diagram/BlockIO.h"
#include "engine/systems/CallGraphNode.h"
#include "ir/Type.h"
#include "ir/Var.h"
#include "ir_context/BusPointerFields.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/var_groups/ZVBCGVarGroup.h"
#include "support/TestBuild.h"
#include "vqcg_impl/zvbcg/ZVBCGSignal.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

namespace test {
namespace {

// Returns the first group of the kind whose call-graph node belongs to the given subsystem; the
// default null selects the root's. Empty list entries and groups without a node are skipped.
// Without a match the test is marked as failed and null is returned, but the test runs on, so a
// caller still has to check the pointer before using it.
ZVBCG::ZVBCGVarGroup* groupOf(const TestBuild& build, VQCG::VarGroupEnum kind, const VQBlock* subsystem = nullptr) {
  for (ZVBCG::ZVBCGVarGroup* group : build.model()->getZVBContext()->getVequorGlobalVarGroups())
    if (group && group->getCategory() == kind && group->getCallGraphNode() &&
        group->getCallGraphNode()->getSubsystemBlock() == subsystem)
      return group;
  ADD_FAILURE() << "no var group of kind " << kind;
  return nullptr;
}

// Keeps the order of the elements and puts an empty string where an element has no variable, so a
// position in the result is also the position in getElements().
std::vector<std::string> elementNames(const ZVBCG::ZVBCGVarGroup& group) {
  std::vector<std::string> names;
  for (const ZVBCG::VarGroupElement* element : group.getElements())
    names.push_back(element->var() ? element->var()->name() : "");
  return names;
}

// A root input that carries a bus with a field pointing at data, and one without such a field.
constexpr std::string_view kBusPointerModel = R"(
  "types": [
    {"name": "SinglePtr", "kind": "Pointer", "contained": {"type": "single"}},
    {"name": "Ref", "kind": "Bus", "elements": [{"name": "gain", "type": "double"}, {"name": "data", "type": "SinglePtr"}]},
    {"name": "Plain", "kind": "Bus", "elements": [{"name": "gain", "type": "double"}]}],
  "blocks": [
    {"name": "r", "type": "Inport", "outputs": [{"type": "Ref"}]},
    {"name": "q", "type": "Inport", "outputs": [{"type": "Plain"}]},
    {"name": "y", "type": "Outport", "inputs": ["r"]},
    {"name": "z", "type": "Outport", "inputs": ["q"]}])";

TEST(VarGroupBase, ReachesEachBusPointerFieldThroughAMemberOfItsOwnOnce) {
  const TestBuild build(kBusPointerModel, Phase::VarGroupsMade);
  ZVBCG::ZVBContext* context = build.model()->getZVBContext();
  ZVBCG::ZVBCGVarGroup* inputs = groupOf(build, VQCG::tInput);
  ASSERT_NE(inputs, nullptr);
  const std::vector<ZVBCG::VarGroupElement*> elements = inputs->getElements();
  // The added member comes after the members of both inputs, and its name joins the input and the
  // field: r and data give r_data. The bus Plain has no pointer field, so q adds nothing. The
  // order matters below, where elements are taken by index.
  ASSERT_EQ(elementNames(*inputs), (std::vector<std::string>{"r", "q", "r_data"}));

  // The member is of the field's own type, stands for the bus's record and is a var-group variable.
  const ZVBCG::VarGroupElement* data = elements[2];
  EXPECT_EQ(data->var()->type()->name(), "SinglePtr");
  EXPECT_EQ(data->getRecordIndex(), elements[0]->getRecordIndex());
  EXPECT_EQ(data->getVarGroupElementType(), elements[0]->getVarGroupElementType());
  EXPECT_TRUE(ZVBCG::isVarGroupVar(data->var()));
  // Tagged with the length of the variable list once it holds the new one.
  const std::vector<CG::Var*>& vars = context->getVarGroupVars();
  const auto position = std::ranges::find(vars, data->var());
  ASSERT_NE(position, vars.end());
  // The tag is one more than the offset in the list: a variable at offset 0 is tagged 1, because
  // the list had length 1 once it was in.
  EXPECT_EQ(ZVBCG::getVarGroupVarIdx(data->var()), position - vars.begin() + 1);
  // A buffer is asked through its variable.
  vqBlockIOBuffer buffer;
  buffer.cgVar = data->var();
  EXPECT_TRUE(ZVBCG::isVarGroupVar(&buffer));
  EXPECT_EQ(ZVBCG::getVarGroupVarIdx(&buffer), position - vars.begin() + 1);
  // The same buffer now refers to the member for r itself. That is an ordinary member of the
  // group, so only the variable added for the pointer field counts as a var-group variable.
  buffer.cgVar = inputs->getElements()[0]->var();
  EXPECT_FALSE(ZVBCG::isVarGroupVar(&buffer));

  const ZVBCG::BusPointerFieldDataMap& map = context->getBusPointerFieldDataMap();
  // The map is asked by group, element and field number, with fields counted from 0: in Ref, gain
  // is 0 and data is 1. Field 0 is a plain double in both buses, so the lookup gives null there
  // and a caller has to expect that.
  EXPECT_EQ(map.getPointerData(inputs, elements[0], 1), data);
  EXPECT_EQ(map.getPointerData(inputs, elements[0], 0), nullptr);
  EXPECT_EQ(map.getPointerData(inputs, elements[1], 0), nullptr);

  // The build has already added the member, so this is a repeated call. It has to leave the group
  // at 3 elements; a second r_data would put the same field into the structure twice.
  inputs->addBusPointerFieldElements();
  EXPECT_EQ(inputs->getElements().size(), 3U);
}

// One reusable filter with a state and two parameters, used twice; its block outputs lie in the block I/O structures
// unless made local.
std::string reusedFilter(std::string_view settings) {
  // The state feeds the sum back: blend is 0.9 times last plus 0.1 times raw. With raw at 1 and
  // last at 0 the first step gives 0.1, the next 0.9 * 0.1 + 0.1 = 0.19.
  constexpr std::string_view kFilter = R"({"name": "raw", "type": "Inport"},
      {"name": "last", "type": "UnitDelay", "inputs": ["blend"], "dworks": [{"name": "DSTATE", "state": true}]},
      {"name": "keep", "type": "Gain", "inputs": ["last"], "parameters": {"Gain": {"value": 0.9}}},
      {"name": "take", "type": "Gain", "inputs": ["raw"], "parameters": {"Gain": {"value": 0.1}}},
      {"name": "blend", "type": "Sum", "inputs": ["keep", "take"]}, {"name": "out", "type": "Outport", "inputs": ["blend"]})";
  // The format string doubles the braces of the JSON, since single ones are placeholders. The
  // filter is passed as an argument and keeps its single braces. {1} is used twice, so f1 and f2
  // have the same contents and can be instances of one system.
  return fmt::format(
      R"("settings": {{{0}}}, "blocks": [{{"name": "a", "type": "Inport"}}, {{"name": "b", "type": "Inport"}},
    {{"name": "f1", "type": "SubSystem", "code": "reusable", "inputs": ["a"], "blocks": [{1}]}},
    {{"name": "f2", "type": "SubSystem", "code": "reusable", "inputs": ["b"], "blocks": [{1}]}},
    {{"name": "y1", "type": "Outport", "inputs": ["f1"]}}, {{"name": "y2", "type": "Outport", "inputs": ["f2"]}}])",
      settings, kFilter);
}

TEST(VarGroupBase, EachInstanceOfAReusedSystemHoldsTheBlockOutputsOfItsOwnInstance) {
  // Each of the two settings has to keep the outputs in the structures by itself, so all checks
  // run once for each.
  for (const std::string_view settings : {R"("localBlockOutputs": false)", R"("optimizeBlockIOStorage": false)"}) {
    SCOPED_TRACE(settings);
    const TestBuild build(reusedFilter(settings));
    const ZVBCG::ZVBContext* context = build.model()->getZVBContext();
    std::vector<const CG::Var*> vars;
    for (const std::string_view instance : {"f1", "f2"}) {
      // The sum blend is left out: the block I/O group holds last, keep and take, as the test of
      // the names below expects.
      for (const std::string_view name : {"last", "keep", "take"}) {
        const vqBlockIOBuffer* buffer =
            build.compiled()->blockIO.find(build.block(fmt::format("{}/{}", instance, name))->getOutputPort(0));
        ASSERT_NE(buffer, nullptr) << instance << "/" << name;
        ASSERT_EQ(buffer->section, BufferSection::Global);
        ASSERT_NE(buffer->cgVar, nullptr) << instance << "/" << name;
        const ZVBCG::ZVBCGVarGroup* group = context->GetVarGroupForCGVar(buffer->cgVar);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->getCategory(), VQCG::tBlockIO);
        // The group has to belong to the instance that was asked for, not merely to some instance
        // of the system.
        EXPECT_EQ(group->getCallGraphNode()->getSubsystemBlock(), build.subsystem(instance)) << name;
        vars.push_back(buffer->cgVar);
      }
    }
    // Three blocks in two instances give 6 variables. The set drops duplicates, so its size falls
    // below 6 as soon as two buffers refer to the same variable.
    EXPECT_EQ(std::set(vars.begin(), vars.end()).size(), vars.size()) << "an instance shares a variable";
  }
}

// Only the first instance of a reused system registers names; every instance's data goes by them, in structures of
// one type that the function of the system reads.
TEST(VarGroupBase, EveryInstanceOfAReusedSystemGoesByTheNamesOfTheFirst) {
  const TestBuild build(reusedFilter(R"("localBlockOutputs": false)"));
  // The function of the system, which model m names after the first instance.
  const std::string function = "m_f1";
  struct Case {
    VQCG::VarGroupEnum kind;
    std::vector<std::string> elements;
  };
  // One kind is checked at a time: block outputs go by the block's name alone, states and
  // parameters by the block and the data, as in last_DSTATE and keep_Gain. Neither f1 nor f2 is
  // part of a name.
  for (const auto& [kind, elements] :
       {Case{VQCG::tBlockIO, {"last", "keep", "take"}}, Case{VQCG::tDWork, {"last_DSTATE"}},
        Case{VQCG::tParameters, {"keep_Gain", "take_Gain"}}}) {
    SCOPED_TRACE(kind);
    const ZVBCG::ZVBCGVarGroup* first = groupOf(build, kind, build.subsystem("f1"));
    const ZVBCG::ZVBCGVarGroup* second = groupOf(build, kind, build.subsystem("f2"));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(elementNames(*first), elements);
    EXPECT_EQ(elementNames(*second), elements);
    ASSERT_NE(first->type(), nullptr);
    // The types are compared as pointers, so both groups have to refer to one type object; two
    // types with the same fields would not do.
    EXPECT_EQ(second->type(), first->type());
    // Both are the data of the one function; the structure that holds them tells them apart.
    EXPECT_EQ(std::set({first->name(), second->name()}), (std::set<std::string>{function, function + "_1"}));
  }
}

TEST(CoderGroupVarGroups, OfAnExportedPointerGroupNameTheStructureThatThePointerPointsAt) {
  TestBuild build(R"("settings": {"embeddedTarget": true},
    "dictionary": {"storageClasses": [{"name": "Cal", "dataAccess": "Pointer", "implementations": {"Any": {
      "type": "Structured", "scope": "Exported", "headerFile": "$R_cal.h", "definitionFile": "$R_cal.c",
      "typeNamingRule": "cal_T$M", "instanceNamingRule": "cal$M"}}}]},
    "codeMapping": {"defaults": {"Internal": {"storageClass": "Cal"}}},
    "blocks": [{"name": "u", "type": "Inport"}, {"name": "last", "type": "UnitDelay", "inputs": ["u"],
      "parameters": {"InitialCondition": {"value": 0}}, "dworks": [{"name": "DSTATE", "state": true}]},
      {"name": "y", "type": "Outport", "inputs": ["last"]}])");
  // The rule cal$M comes out as plain cal here, and the record is found by it. That name belongs
  // to the pointer; the structure behind it is called cal_impl.
  const Record& group = build.records().find("VarGroup", "StructureInstanceName", "cal");
  EXPECT_EQ(group["StructureExportedPointerImplName"], "cal_impl");
  // The structures of the other kinds of data are reached directly.
  for (const Record* other : build.records().descendants("VarGroup"))
    if ((*other)["Category"] != "HierarchicalCoderDataGroup")
      EXPECT_FALSE(other->has("StructureExportedPointerImplName")) << (*other)["Name"];
}

// A group that follows the AUTOSAR naming standard keeps a valid identifier as it registered it, and replaces one that
// the standard does not allow (here a double underscore from the model's name) by its valid form.
TEST(CoderGroupVarGroups, OfTheAutosarStandardTakeOnlyIdentifiersThatTheStandardAllows) {
  // The first model name has no double underscore and stays as it is. The second shows the
  // replacement: auto__sar becomes auto_sar, so the instance is auto_sar_PIM and the type name
  // starts with PIM_auto_sar_T.
  for (const auto& [model, valid] : {std::pair{"autosar", "autosar"}, std::pair{"auto__sar", "auto_sar"}}) {
    SCOPED_TRACE(model);
    TestBuild build(example("autosar", fmt::format(R"("name": "{}")", model)));
    const Record& group = build.records().find("VarGroup", "StructureInstanceName", fmt::format("{}_PIM", valid));
    EXPECT_EQ(group["Category"], "HierarchicalCoderDataGroup");
    // Only the start of the type name is fixed, which leaves open what may follow the _T. The next
    // check covers the rest, so that no double underscore appears further on.
    EXPECT_THAT(group["StructureTypeName"], testing::StartsWith(fmt::format("PIM_{}_T", valid)));
    EXPECT_EQ(group["StructureTypeName"].find("__"), std::string::npos);
  }
}

// Only the root system's structure of such a group is reached through the pointer; a reusable function's is not.
TEST(CoderGroupVarGroups, OfAnExportedPointerGroupNameThePointedStructureOnlyAtTheRoot) {
  const TestBuild build(R"("settings": {"embeddedTarget": true},
    "dictionary": {"storageClasses": [{"name": "Cal", "dataAccess": "Pointer", "implementations": {"Any": {
      "type": "Structured", "scope": "Exported", "headerFile": "$R_cal.h", "definitionFile": "$R_cal.c",
      "typeNamingRule": "cal_T$M", "instanceNamingRule": "cal$M"}}}]},
    "codeMapping": {"defaults": {"Internal": {"storageClass": "Cal"}}},
    "blocks": [{"name": "u", "type": "Inport"}, {"name": "last", "type": "UnitDelay", "inputs": ["u"],
      "dworks": [{"name": "DSTATE", "state": true}]},
      {"name": "f", "type": "SubSystem", "code": "reusable", "inputs": ["last"], "blocks": [{"name": "x", "type": "Inport"},
        {"name": "inner", "type": "UnitDelay", "inputs": ["x"], "dworks": [{"name": "DSTATE", "state": true}]},
        {"name": "z", "type": "Outport", "inputs": ["inner"]}]},
      {"name": "y", "type": "Outport", "inputs": ["f"]}])",
                        Phase::VarGroupsMade);
  // Both counts are needed at the end: if no group of the storage class were found, the check in
  // the loop would not run at all and the test would pass without having tested anything.
  int roots = 0;
  int functions = 0;
  for (const ZVBCG::ZVBCGVarGroup* group : build.model()->getZVBContext()->getVequorGlobalVarGroups()) {
    // The category is tested first because a group of another kind may have no coder data group,
    // whose name could then not be read.
    if (!group || group->getCategory() != VQCG::tCoderDataGroup ||
        group->getCoderDataGroup()->userProvidedName != "Cal")
      continue;
    const bool isRoot = !group->getCallGraphNode()->getSubsystemBlock();
    (isRoot ? roots : functions) += 1;
    // The pointed-to structure has a name exactly when the group is the root's: empty is false
    // where isRoot is true, and true for a reusable function.
    EXPECT_EQ(group->names().structureExportedPointerImplName.empty(), !isRoot) << group->name();
  }
  EXPECT_GT(roots, 0);
  EXPECT_GT(functions, 0);
}

TEST(PredefinedVarGroups, ReachTheSolverDataOfTheModelThroughAPointerWhereTheBuildAsks) {
  // The flags of a case stand in the order in which the loop below asks for the kinds. With
  // disabledStates, disabledStatesExtra and the solver setting at 1 they are false, true, true:
  // the continuous states are still reached directly. The same context without the solver setting
  // gives false for all three.
  const struct {
    std::string_view irContext;
    std::string_view settings;
    // Of the continuous states, the disabled states and the non-sampled crossing values.
    std::vector<bool> byPointer;
  } kCases[] = {
      {"{}", "{}", {false, false, false}},
      {R"({"contStatesByPointer": true})", "{}", {true, true, true}},
      // Disabled states are kept apart only where the solver says so.
      {R"({"disabledStates": true, "disabledStatesExtra": true})",
       R"({"disabledStatesSetting": 1})",
       {false, true, true}},
      {R"({"disabledStates": true, "rootInParentGroups": true})",
       R"({"disabledStatesSetting": 1})",
       {false, true, true}},
      {R"({"disabledStates": true, "disabledStatesExtra": true})", "{}", {false, false, false}},
      // Per-instance data that the caller allocates.
      {R"({"autoDataOutsideModelFile": true})", "{}", {true, true, true}},
  };
  for (const auto& [irContext, settings, byPointer] : kCases) {
    SCOPED_TRACE(std::string(irContext) + " " + std::string(settings));
    const TestBuild build(fmt::format(R"("irContext": {}, "settings": {}, "blocks": [
        {{"name": "u", "type": "Inport"}}, {{"name": "x", "type": "Integrator", "inputs": ["u"], "continuousStates": 1}},
        {{"name": "y", "type": "Outport", "inputs": ["x"]}}])",
                                      irContext, settings),
                          Phase::VarGroupsMade);
    std::vector<bool> found;
    for (const VQCG::VarGroupEnum kind : {VQCG::tContState, VQCG::tXdis, VQCG::tZCSignalValue}) {
      const ZVBCG::ZVBCGVarGroup* group = groupOf(build, kind);
      // A missing group counts as not reached through a pointer, but groupOf has already marked
      // the test as failed by then.
      found.push_back(group && group->isAccessedThroughPointer());
    }
    EXPECT_EQ(found, byPointer);
  }
}

TEST(PredefinedVarGroups, OfParametersAreSharedByAllInstancesAsTheTuningModeSays) {
  // The root and the subsystem have flags of their own because AllTunable separates them: the
  // root's parameters are shared, those of the reusable system f are not. Inlined shares both and
  // DialogOnly neither.
  const struct {
    std::string_view tuning;
    bool root, subsystem;
  } kCases[] = {{"Inlined", true, true}, {"AllTunable", true, false}, {"DialogOnly", false, false}};
  for (const auto& [tuning, root, subsystem] : kCases) {
    SCOPED_TRACE(tuning);
    const TestBuild build(fmt::format(R"("settings": {{"parameterTuning": "{}"}}, "blocks": [
        {{"name": "u", "type": "Inport"}},
        {{"name": "f", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [
          {{"name": "x", "type": "Inport"}}, {{"name": "g", "type": "Gain", "inputs": ["x"]}},
          {{"name": "z", "type": "Outport", "inputs": ["g"]}}]}},
        {{"name": "y", "type": "Outport", "inputs": ["f"]}}])",
                                      tuning),
                          Phase::VarGroupsMade);
    const ZVBCG::ZVBCGVarGroup* ofRoot = groupOf(build, VQCG::tParameters);
    // The node of a reusable system is identified by its subsystem block, so f itself is the key;
    // without it the root's group would be found again.
    const ZVBCG::ZVBCGVarGroup* ofSubsystem = groupOf(build, VQCG::tParameters, build.block("f"));
    ASSERT_TRUE(ofRoot && ofSubsystem);
    EXPECT_EQ(ofRoot->isSharedByAllInstances(), root);
    EXPECT_EQ(ofSubsystem->isSharedByAllInstances(), subsystem);
  }
}

TEST(PredefinedVarGroups, OfTheModelAreMultiInstanceWhereTheCodeServesSeveralInstances) {
  // With a model reference target the number of allowed instances decides: 1 gives an ordinary
  // group, 2 a multi-instance one. Without such a target the multiInstance setting decides, and
  // the default is false.
  const std::pair<std::string_view, bool> kCases[] = {
      {"{}", false},
      {R"({"multiInstance": true})", true},
      {R"({"modelReferenceTarget": "Code", "instancesAllowed": 1})", false},
      {R"({"modelReferenceTarget": "Code", "instancesAllowed": 2})", true}};
  for (const auto& [settings, isMultiInstance] : kCases) {
    SCOPED_TRACE(settings);
    const TestBuild build(fmt::format(R"("settings": {}, "blocks": [{{"name": "u", "type": "Inport"}},
        {{"name": "d", "type": "UnitDelay", "inputs": ["u"], "dworks": [{{"name": "DSTATE", "state": true}}]}},
        {{"name": "y", "type": "Outport", "inputs": ["d"]}}])",
                                      settings),
                          Phase::VarGroupsMade);
    const ZVBCG::ZVBCGVarGroup* group = nullptr;
    // Groups of this kind without elements are passed over, so that the answer comes from the
    // group that holds the state of d. If several had elements, the last one would be taken.
    for (const ZVBCG::ZVBCGVarGroup* candidate : build.model()->getZVBContext()->getVequorGlobalVarGroups())
      if (candidate && candidate->getCategory() == VQCG::tDWork && !candidate->getElements().empty())
        group = candidate;
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->isMultiInstance(), isMultiInstance);
  }
}

} // namespace
} // namespace test
