// The table positions of the var groups of a population run, and the nesting of child structures into their parents'.
#include "VQCG/var_group_population/NestSubstructures.h"

#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/CoderDataGroup.h"
#include "cgmodel/coder_groups/CoderGroupManager.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/systems/ForEach.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/var_groups/ZVBCGVarGroup.h"
#include "support/Assert.h"
#include "vqcg_impl/identifiers/GlobalVariableNames.h"

namespace VQCG {
namespace {

using Node = VqFcnCallMgr::VqCallGraphNode;

// Both the index tables and the nesting walk count in this number: it is the stride of a
// hierarchical group's slots and the bound of a position, so the two must use the same count.
int numHStructSystems(const PopulateVarGroupsFcnIF& vgi) {
  return vgi.getCompBD()->getCallGraph()->getNumHStructSystems();
}

// Positions run through the hierarchical structure order from 0, and `at` rejects one outside it.
// The node must have a data scope of its own, because the index lookups assert the same.
const Node* hStructNode(const PopulateVarGroupsFcnIF& vgi, int position) {
  const Node* node = vqHStructOrderSysList(vgi.getCompBD()).at(position)->getChildCallGraph();
  VQ_ASSERT_MSG(node->hasOwnDataScope(), "cg->hasOwnDataScope()");
  return node;
}

// Works only while the index tables are filled, since the helper turns the node into a position
// through them. Callers that go on to use the result test it for null where a node may lack the
// group.
ZVBCG::ZVBCGVarGroup* varGroupAt(PopulateVarGroupsFcnIF& vgi, const VarGroupIndexHelper& helper, const Node* node) {
  return vgi.getZvbCtx()->getVarGroup(helper.getVarGroupIndex(vgi.getNestSubstructuresData(), node));
}

CoderGroupManager* managerOf(const PopulateVarGroupsFcnIF& vgi) {
  return vgi.getZvbCtx()->getCGModel()->getCoderGroupManager();
}

/// Whether the child of a polymorphic group below this parent belongs in the single-instance variant's var group.
bool redirectsToSingleInstance(const PopulateVarGroupsFcnIF& vgi, const Node* parent) {
  const CGModel* model = vgi.getZvbCtx()->getCGModel();
  // The top of the model has no subsystem block, so the model itself decides: a reference target
  // or a multi-instance model keeps the multi-instance variant.
  if (!parent->getSubsystemBlock())
    return !model->getIsModelReferenceTarget() && !model->isMultiInstanceModel();
  if (parent->isModelRefNode())
    return !model->isMultiInstanceModel();
  // Inlined code runs inside its nearest ancestor that is not inlined, so that ancestor decides.
  // An inlined system within a reused function stays multi-instance; running off the top of the
  // graph counts as single instance.
  const Node* function = parent;
  while (function && function->getZVBSystemCode() == ZVBSYS_INLINED)
    function = function->getParent();
  return !(function && function->getZVBSystemCode() == ZVBSYS_REUSED_FCN);
}

// Hands back `parent` untouched unless the child belongs to the multi-instance variant of a
// polymorphic group and the parent node exists once. Then the parent becomes the var group of the
// single-instance variant, looked up by the same user-provided name, at the same node.
ZVBCG::ZVBCGVarGroup* singleInstanceParent(PopulateVarGroupsFcnIF& vgi, const Node* parentNode,
                                           ZVBCG::ZVBCGVarGroup* parent, const ZVBCG::ZVBCGVarGroup* child) {
  const CoderDataGroup* group = child->getCoderDataGroup();
  if (!group || !group->isPolymorphic() || !redirectsToSingleInstance(vgi, parentNode) ||
      group->getImplementationType() != CoderGroupImplementation::MultiInstance)
    return parent;
  const CoderDataGroup* single =
      managerOf(vgi)->getCoderDataGroup(group->userProvidedName, CoderGroupImplementation::SingleInstance);
  if (!VQ_VERIFY_MSG(single != nullptr, "singleGroup"))
    return parent;
  return varGroupAt(vgi, VarGroupIndexUserDefinedHelper(single), parentNode);
}

/// Nests the run of systems from `position` that lie below `parentNode`, and returns the position after it.
int nestChildren(const Node* parentNode, const VarGroupIndexHelper& helper, PopulateVarGroupsFcnIF& vgi, int position) {
  // Relies on the order listing a parent directly before its descendants. Take root, A, B below A,
  // and C below root: the call for root starts at 1 and recurses into A at 2, B stops at 3 because
  // C is not below it, A stops at 3 too, and root goes on with C and returns 4.
  const int numSystems = numHStructSystems(vgi);
  if (position >= numSystems)
    return position;

  ZVBCG::ZVBCGVarGroup* parent = varGroupAt(vgi, helper, parentNode);
  while (position < numSystems) {
    const Node* child = hStructNode(vgi, position);
    const bool isOwnStructure = child->getZVBSystemCode() == ZVBSYS_REUSED_FCN ||
                                VQImplicitIterSSUtil::IsHiddenCoreSS(child->getSubsystemBlock());
    // The first system that is no structure of its own, or whose nearest structure is another
    // node, ends the run. Its position goes back unconsumed, so that a caller further up can claim
    // it.
    if (!isOwnStructure || child->getParent()->getHStructCGNode() != parentNode)
      break;
    // Descendants come first, so that the emptiness test on the child sees what was nested into
    // it. The position moves on here, which lets the `continue` below skip a child without
    // stalling the loop.
    position = nestChildren(child, helper, vgi, position + 1);

    ZVBCG::ZVBCGVarGroup* childGroup = varGroupAt(vgi, helper, child);
    // A var group that already has a parent must not be added to a second one.
    if (!childGroup || childGroup->parentGroup())
      continue;
    // The replacement also holds for the following children and for the renaming after the loop.
    parent = singleInstanceParent(vgi, parentNode, parent, childGroup);
    helper.updatePolymorphicGroupTypeNames(vgi, parentNode, parent, childGroup);
  }
  helper.renameVarGroupElements(parent);
  return position;
}

// Builds the key under which the global names hold a group's structure type: a group named Foo
// gives tCoderDataGroupFooType.
std::string coderGroupTypeKey(const CoderDataGroup& group) {
  return "tCoderDataGroup" + group.getName() + "Type";
}

} // namespace

// Lays the kinds out one after another. With 3 systems and `first` 0, a hierarchical kind takes 0
// to 2, a flat kind after it takes 3, and the next kind starts at 4. The result is the first free
// position.
int NestSubstructuresData::initCallGraphNodePredefinedVarGroupIndexTable(const PopulateVarGroupsFcnIF& vgi, int first) {
  const int numSystems = numHStructSystems(vgi);
  fPredefinedVarGroupBaseIndexTable.assign(NUM_PREDEFINED_VARGROUPS, 0);
  int next = first;
  for (VarGroupEnum kind : kPredefinedVarGroups) {
    fPredefinedVarGroupBaseIndexTable[kind] = static_cast<unsigned>(next);
    next += ZVBCG::isHierarchicalVarGroup(kind) ? numSystems : 1;
  }
  return next;
}

// Gives each coder data group one slot per system, in the order of the group indices. With 3
// systems and `first` 10, group 0 starts at 10, group 1 at 13, and two groups return 16.
int NestSubstructuresData::initCallGraphNodeUserDefinedVarGroupIndexTable(const PopulateVarGroupsFcnIF& vgi,
                                                                          int first) {
  const int numSystems = numHStructSystems(vgi);
  fUserDefinedVarGroupBaseIndexTable.assign(managerOf(vgi)->getNumCoderDataGroups(), 0);
  int next = first;
  for (unsigned& base : fUserDefinedVarGroupBaseIndexTable) {
    base = static_cast<unsigned>(next);
    next += numSystems;
  }
  return next;
}

// Empties the table, so that a later lookup fails its size assertion instead of reading stale
// positions.
void NestSubstructuresData::destroyCallGraphNodePredefinedVarGroupIndexTable() {
  fPredefinedVarGroupBaseIndexTable = {};
}

void NestSubstructuresData::destroyCallGraphNodeUserDefinedVarGroupIndexTable() {
  fUserDefinedVarGroupBaseIndexTable = {};
}

// Adds the structure index to the base of a hierarchical kind: base 4 and index 2 give 6. All
// nodes share the one position of a flat kind, yet the node must still pass the assertions.
unsigned NestSubstructuresData::getCallGraphNodePredefinedVarGroupIndex(const Node* node, VarGroupEnum kind) const {
  VQ_ASSERT_MSG(kind < NUM_PREDEFINED_VARGROUPS, "varGroupType < VQCG::NUM_PREDEFINED_VARGROUPS");
  VQ_ASSERT_MSG(node->hasOwnDataScope(), "cg->hasOwnDataScope()");
  // A system without a structure index (one that the engine ignores) has no var groups to find.
  VQ_ASSERT_MSG(node->getHStructIdx() >= 0, "cg->getHStructIdx() >= 0");
  VQ_ASSERT_MSG(static_cast<unsigned>(kind) < fPredefinedVarGroupBaseIndexTable.size(),
                "static_cast<unsigned>(varGroupType) < fPredefinedVarGroupBaseIndexTable.size()");
  const unsigned base = fPredefinedVarGroupBaseIndexTable[kind];
  return ZVBCG::isHierarchicalVarGroup(kind) ? base + static_cast<unsigned>(node->getHStructIdx()) : base;
}

unsigned NestSubstructuresData::getCallGraphNodeUserDefinedVarGroupIndex(const Node* node,
                                                                         const CoderDataGroup* group) const {
  VQ_ASSERT_MSG(node->hasOwnDataScope(), "cg->hasOwnDataScope()");
  VQ_ASSERT_MSG(node->getHStructIdx() >= 0, "cg->getHStructIdx() >= 0");
  const int grIdx = group->getGroupIndex();
  // The cast turns a negative group index into a huge one, so this assertion catches that as well
  // as a table that is not filled.
  VQ_ASSERT_MSG(static_cast<std::size_t>(grIdx) < fUserDefinedVarGroupBaseIndexTable.size(),
                "static_cast<size_t>(grIdx) < fUserDefinedVarGroupBaseIndexTable.size()");
  return fUserDefinedVarGroupBaseIndexTable[grIdx] + static_cast<unsigned>(node->getHStructIdx());
}

// Accepts null, which a node without a group of this kind yields.
void VarGroupIndexHelper::renameVarGroupElements(ZVBCG::ZVBCGVarGroup* group) const {
  const VarGroupEnum kind = getVargroupType();
  if (group && (kind == tParameters || kind == tCoderDataGroup))
    group->renameVarGroupElements();
}

// Does the nesting as well as the naming: the last statement is what puts the child into the
// parent. A child that returns early gets neither.
void VarGroupIndexHelper::updatePolymorphicGroupTypeNames(PopulateVarGroupsFcnIF& vgi, const Node* node,
                                                          ZVBCG::ZVBCGVarGroup* parent,
                                                          ZVBCG::ZVBCGVarGroup* child) const {
  // An empty structure is left out, except where the code of a reused function expects its argument.
  const VarGroupEnum kind = getVargroupType();
  const bool keepsEmpty =
      kind == tBlockIO || kind == tDWork || (child->getCoderDataGroup() && child->getCoderDataGroup()->isSelfGroup());
  if (child->isEmpty() && !keepsEmpty)
    return;
  UpdatePolymorphicGroupTypeNames(vgi, node, parent);
  vgi.getZvbCtx()->getVarGroupContainer()->addVarInfoBaseToGroup(child, parent);
}

void NestSubstructures(VarGroupEnum kind, PopulateVarGroupsFcnIF& vgi) {
  if (ZVBCG::isHierarchicalVarGroup(kind))
    nestAllSubstructures(VarGroupIndexPredefinedHelper(kind), vgi);
}

void NestSubstructures(const CoderDataGroup* group, PopulateVarGroupsFcnIF& vgi) {
  nestAllSubstructures(VarGroupIndexUserDefinedHelper(group), vgi);
}

// Each round treats the system at `position` as a new top and resumes where its run stopped. The
// result is at least `position + 1`, so the loop ends.
void nestAllSubstructures(const VarGroupIndexHelper& helper, PopulateVarGroupsFcnIF& vgi) {
  const int numSystems = numHStructSystems(vgi);
  for (int position = 0; position < numSystems;)
    position = nestChildren(hStructNode(vgi, position), helper, vgi, position + 1);
}

// The swap is its own inverse, so a second one would restore the old names; the set prevents that.
// A group enters the set only after a swap, so one that returned early can still be handled
// through another node.
void UpdatePolymorphicGroupTypeNames(PopulateVarGroupsFcnIF& vgi, const Node* node, ZVBCG::ZVBCGVarGroup* group) {
  auto& updated = vgi.getPolymorphicTypeNameUpdatedVarGroups();
  if (updated.contains(group))
    return;
  const CGModel* model = vgi.getZvbCtx()->getCGModel();
  const bool isReferenceTarget = model && model->getIsModelReferenceTarget();
  if (isReferenceTarget && !node->getSubsystemBlock())
    return;
  const CoderDataGroup* multi = group->getCoderDataGroup();
  if (!multi || !multi->isPolymorphic() || multi->getImplementationType() != CoderGroupImplementation::MultiInstance)
    return;
  const CoderGroupManager* manager = model ? model->getCoderGroupManager() : nullptr;
  const CoderDataGroup* single =
      manager ? manager->getCoderDataGroup(multi->userProvidedName, CoderGroupImplementation::SingleInstance) : nullptr;
  if (!VQ_VERIFY_MSG(single != nullptr, "singleGroup"))
    return;
  // Names are exchanged only when both variants follow the same naming rule, judged by the self
  // structure's rule for a self group. Under different rules each variant keeps its own name.
  const bool sameRule = group->getIsSelf() ? multi->selfStructureTypeNameRule == single->selfStructureTypeNameRule
                                           : multi->structureTypeNameRule == single->structureTypeNameRule;
  if (!sameRule)
    return;

  ZVBCG::ZVBCGVarGroup* singleGroup = varGroupAt(vgi, VarGroupIndexUserDefinedHelper(single), node);
  swapVarGroupTypeNameRules(singleGroup, group);
  // The registry holds one name per coder data group, so just the node that stands for the model
  // writes it: the model reference node in a reference target, otherwise the root. The names are
  // read after the swap and are therefore the exchanged ones.
  const bool isModelNode = isReferenceTarget ? node->isModelRefNode() : node->isRootNode();
  if (isModelNode) {
    GlobalVariableNames* names = getGlobalVariableNames(vgi.getRootBD());
    names->updateIDMangled(coderGroupTypeKey(*single), singleGroup->names().structureTypeName);
    names->updateIDMangled(coderGroupTypeKey(*multi), group->names().structureTypeName);
  }
  updated.insert(group);
}

// With X_T on `a` and Y_T on `b`, `a` ends with Y_T and `b` with X_T. `b` alone decides whether
// the self names are exchanged too. The type names are set last because they are copied from the
// names just swapped.
void swapVarGroupTypeNameRules(ZVBCG::ZVBCGVarGroup* a, ZVBCG::ZVBCGVarGroup* b) {
  std::swap(a->editNames().structureTypeName, b->editNames().structureTypeName);
  if (b->getIsSelf()) {
    std::swap(a->editNames().selfStructureTypeName, b->editNames().selfStructureTypeName);
    a->setTypeName(a->names().selfStructureTypeName);
    b->setTypeName(b->names().selfStructureTypeName);
    return;
  }
  a->setTypeName(a->names().structureTypeName);
  b->setTypeName(b->names().structureTypeName);
}

} // namespace VQCG
