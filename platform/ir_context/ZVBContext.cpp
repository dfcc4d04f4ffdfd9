/*
 * Owns the IR context, modules, var groups and helper services of one build and answers lookups on
 * them. Callers first size the var group table, then add the groups, sort them and register their
 * element types, each step relying on the one before. Variables are entered in maps by block, port
 * or scope, and most lookups return null or -1 for an unknown key. Facts about the model itself
 * are fetched from the block diagram when asked for.
 */
#include "ir_context/ZVBContext.h"

#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/CoderDataGroup.h"
#include "cgmodel/coder_groups/CoderGroupManager.h"
#include "engine/blocks/VQBlock.h"
#include "engine/blocks/vqGraph.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "ir/TypeFactory.h"
#include "ir/Var.h"
#include "ir_context/CriticalSectionUtils.h"
#include "ir_context/DynamicMatrixUtility.h"
#include "ir_context/ReusableIOSMap.h"
#include "ir_context/TflCGInterface.h"
#include "ir_context/types/ZVBTypeContext.h"
#include "ir_context/var_groups/VarContainer.h"
#include "ir_context/var_groups/ZVBCGVarGroup.h"
#include "ir_context/variables/CoderDIServer.h"
#include "ir_context/variables/DataConnector.h"
#include "ir_context/variables/VarInfo.h"
#include "support/Assert.h"

namespace ZVBCG {
namespace {

// Post-order walk: a group is appended after all groups nested in it, because a structure's
// definition needs those of its members first. Children that are single variables are skipped.
void appendMembersFirst(ZVBCGVarGroup* group, std::vector<ZVBCGVarGroup*>& order) {
  for (CG::VarGroupBase* child : group->children())
    if (child->isGroup())
      appendMembersFirst(static_cast<ZVBCGVarGroup*>(child), order);
  order.push_back(group);
}

} // namespace

// The dynamic matrix utility receives the context while it is still being built; its constructor
// only keeps the reference.
ZVBContext::ZVBContext(const VQRootBD* bd)
    : bd_(bd), irContext_(std::make_unique<CG::Ctx>()), varGroupContainer_(std::make_unique<CG::VarGroupContainer>()),
      dynamicMatrixUtility_(std::make_unique<DynamicMatrixUtility>(*this)),
      criticalSectionUtils_(std::make_unique<CriticalSectionUtils>()),
      coderDIServer_(std::make_unique<CoderDIServer>(*this)), tflInterface_(std::make_unique<TflCGInterface>()),
      reusableIOSMap_(std::make_unique<ReusableIOSMap>()) {
// Each entry of the scope list becomes a child of the global scope, stored in the member named
// after its getter. This needs the IR context, which the initializers above have created.
#define VQ_SCOPE(getter, name) getter##_ = irContext_->globalScope()->createChild(name);
#include "ir_context/ZVBContextScopes.def"
#undef VQ_SCOPE
}

ZVBContext::~ZVBContext() = default;

const std::string& ZVBContext::getModelName() const {
  return bd_->getName();
}

VQCG::CGModel* ZVBContext::getCGModel() const {
  return bd_->getCGModel();
}

// Takes ownership and replaces the earlier set, so module pointers obtained before the call must
// no longer be used. The plain pointer list is rebuilt in the same order, which keeps module
// indices valid for both lists.
void ZVBContext::setModules(std::vector<vq::Owned<ZVBCGModule>> modules) {
  ownedModules_ = std::move(modules);
  modules_.clear();
  for (const auto& module : ownedModules_)
    modules_.push_back(module.get());
}

ZVBCGModule* ZVBContext::getBaseSystemModule() const {
  // With 3 modules the index is 2, or 1 in a model-reference target. With no modules, or a single
  // one in a model-reference target, it is -1 and the result is null.
  const int index = vq::count(modules_) - (isModelReferenceTarget() ? 2 : 1);
  return index < 0 ? nullptr : modules_[index];
}

// The module index is taken from the first instance of the block's parent node, so other instances
// do not influence the answer.
ZVBCGModule* ZVBContext::getBlockParentModule(const VQBlock* block) const {
  return modules_.empty() ? nullptr : getModule(gcg_BlockParentNode(block)->getFirstInstance()->getModuleIdx());
}

ZVBCGVarGroup* ZVBContext::addVarGroup(std::unique_ptr<ZVBCGVarGroup> owned) {
  ZVBCGVarGroup* group = varGroupContainer_->adopt(std::move(owned));
  // The table must have been sized beforehand: the checked access throws for an index outside it.
  varGroups_.at(group->getIndex()) = group;
  // The key holds node, kind and coder data group, so one node can have several groups of the
  // coder data kind. A second group with an equal key would take over the entry.
  varGroupIndices_[{group->getCallGraphNode(), group->getCategory(), group->getCoderDataGroup()}] = group->getIndex();
  return group;
}

int ZVBContext::getVarGroupIdx(const Node* node, VQCG::VarGroupEnum kind) const {
  // The null stands for "no coder data group", so a group that was made for one is not found here;
  // use getCoderGroupVarGroupIdx for it.
  const auto found = varGroupIndices_.find({node, kind, nullptr});
  return found == varGroupIndices_.end() ? -1 : found->second;
}

int ZVBContext::getCoderGroupVarGroupIdx(const Node* node, const VQCG::CoderDataGroup* group) const {
  const auto found = varGroupIndices_.find({node, VQCG::tCoderDataGroup, group});
  return found == varGroupIndices_.end() ? -1 : found->second;
}

// Rebuilt on each call, which changes the list that earlier callers still refer to. Every slot of
// the table must be filled by then, since resizing leaves null entries and each entry is
// dereferenced.
const std::vector<ZVBCGVarGroup*>& ZVBContext::SortVarGroups() {
  sortedVarGroups_.clear();
  for (ZVBCGVarGroup* group : varGroups_)
    if (!group->parentGroup())
      appendMembersFirst(group, sortedVarGroups_);
  return sortedVarGroups_;
}

// Walks the sorted list, not the table, so it does nothing until SortVarGroups has run. Elements
// without a type are passed over.
void ZVBContext::completeVarGroupTypes() {
  for (const ZVBCGVarGroup* group : sortedVarGroups_)
    for (const VarGroupElement* element : group->getElements())
      if (element->type())
        getTypeContext()->addCGType(element->type());
}

ZVBCGVarGroup* ZVBContext::GetVarGroupForCGVar(const CG::Var* var) const {
  const CG::VarGroupSingle* element = varGroupContainer_->findElement(var);
  return element ? static_cast<ZVBCGVarGroup*>(element->parentGroup()) : nullptr;
}

int ZVBContext::GetVarGroupIdxForCGVar(const CG::Var* var) const {
  const ZVBCGVarGroup* group = GetVarGroupForCGVar(var);
  return group ? group->getIndex() : -1;
}

int ZVBContext::GetVarGroupMemberIdxForCGVar(const CG::Var* var) const {
  const CG::VarGroupSingle* element = varGroupContainer_->findElement(var);
  return element ? element->getMemberIndex() : -1;
}

// True when the variable's group has a coder data group marked as pointer but is not packaged as a
// structure. A variable in no group gives false.
bool ZVBContext::isUnstructuredPointerCoderGroupVar(const CG::Var* var) const {
  const ZVBCGVarGroup* group = GetVarGroupForCGVar(var);
  return group && !group->packageAsStruct() && group->getCoderDataGroup() && group->getCoderDataGroup()->isPointer;
}

// Asks the context at each call instead of keeping the group, so a self structure set later is
// seen.
ZVBCGVarGroup* InstanceHandleVarForAccessFunctions::getSelfVarGroup() const {
  return context_.getSelfVarGroup();
}

VQCG::CoderDataGroup* ZVBContext::getSelfCoderDataGroup() const {
  return getCGModel()->getCoderGroupManager()->getSelfCoderDataGroup();
}

CG::Var* ZVBContext::getServicePortBlockVar(const VQBlock* block) const {
  const auto found = servicePortBlockVars_.find(block);
  return found == servicePortBlockVars_.end() ? nullptr : found->second;
}

CG::Var* ZVBContext::getServicePortScopeVar(std::string_view scope) const {
  const auto found = servicePortScopeVars_.find(scope);
  return found == servicePortScopeVars_.end() ? nullptr : found->second;
}

CG::Var* ZVBContext::getModelBlockInstanceVar(const VQBlock* block) const {
  const auto found = modelBlockInstanceVars_.find(block);
  return found == modelBlockInstanceVars_.end() ? nullptr : found->second;
}

// Hands out the adapter; the container stored beside it is only kept alive here.
ZVBCGVarContainer* ZVBContext::getVarContainer(ZvbCgVarTypeEnum varType) const {
  const auto found = varContainers_.find(varType);
  return found == varContainers_.end() ? nullptr : found->second.adapter.get();
}

ZVBCGVarContainer* ZVBContext::getCStateCGVars() const {
  return getVarContainer(ZVB_CG_CSTATE_CGVAR);
}

ZVBCGVarContainer* ZVBContext::getZCECGVarsAdapter() const {
  return getVarContainer(ZVB_CG_ZCE_VAR);
}

// Replaces both objects of the var type together, so pointers to an earlier adapter must not be
// kept across the call.
void ZVBContext::setVarContainer(ZvbCgVarTypeEnum varType, std::unique_ptr<ZVBCGVarContainer> container,
                                 std::unique_ptr<ZVBCGVarContainer> adapter) {
  varContainers_[varType] = {std::move(container), std::move(adapter)};
}

int ZVBContext::getZCIdxForBlock(const VQBlock* block) const {
  const ZVBCGVarContainer* events = getZCECGVarsAdapter();
  // The container must be set before this call, in contrast to getCStateCGVar, which answers null
  // without one.
  VQ_ASSERT(events != nullptr);
  return events->getIndex(block);
}

CG::Type* ZVBContext::getZCStateType() const {
  CG::TypeFactory types(irContext_.get());
  return types.aliasType(types.integerType(8, /*isSigned=*/false), "ZCSigState");
}

CG::Var* ZVBContext::getCStateCGVar(const VQBlock* block) const {
  const ZVBCGVarContainer* states = getCStateCGVars();
  // The state count is checked before the index is requested, so the container is asked only about
  // blocks that have continuous states.
  return states && block->getCompNumContStates() > 0 ? states->getCGVar(states->getIndex(block)) : nullptr;
}

std::vector<const VQBlock*> ZVBContext::getRootInportBlocks() const {
  const std::vector<VQBlock*>& blocks = bd_->getCompBd()->getCompRoot()->inportBlocks();
  return {blocks.begin(), blocks.end()};
}

std::vector<const VQBlock*> ZVBContext::getRootOutportBlocks() const {
  const std::vector<VQBlock*>& blocks = bd_->getCompBd()->getCompRoot()->outportBlocks();
  return {blocks.begin(), blocks.end()};
}

// Returns a copy, with both variables null for an unknown port, so callers can read a member
// without a test.
RootPortVars ZVBContext::getRootPortVars(const VQBlock* port) const {
  const auto found = rootPortVars_.find(port);
  return found == rootPortVars_.end() ? RootPortVars() : found->second;
}

CG::Var* ZVBContext::getHandedOutFlatVar(const VQBlock* port) const {
  return port->hasNoContextFlatVar() ? nullptr : getRootPortVars(port).flatVar;
}

std::vector<std::string> ZVBContext::getRootPortNames(const std::vector<const VQBlock*>& ports) const {
  std::vector<std::string> names;
  names.reserve(ports.size());
  for (const VQBlock* port : ports)
    names.push_back(rootPortVars_.at(port).flatVar->name());
  return names;
}

std::vector<std::string> ZVBContext::getRootInportNames() const {
  return getRootPortNames(getRootInportBlocks());
}

std::vector<std::string> ZVBContext::getRootOutportNames() const {
  return getRootPortNames(getRootOutportBlocks());
}

CG::Var* ZVBContext::getRootInputVar(int index) const {
  return getRootPortVars(bd_->getCompBd()->getExternalInportBlock(index)).var;
}

CG::Var* ZVBContext::getRootOutputVar(int index) const {
  return getRootPortVars(bd_->getCompBd()->getExternalOutportBlock(index)).var;
}

// Takes ownership; a second connector for the same variable replaces the first.
void ZVBContext::addDataConnector(const CG::Var* var, std::unique_ptr<DataConnector> connector) {
  dataConnectors_[var] = std::move(connector);
}

DataConnector* ZVBContext::getDataConnector(const CG::Var* var) const {
  const auto found = dataConnectors_.find(var);
  return found == dataConnectors_.end() ? nullptr : found->second.get();
}

const VarSet& ZVBContext::getRemovedVarsByReusableIOS() const {
  return reusableIOSMap_->getRemovedVarsByReusableIOS();
}

} // namespace ZVBCG
