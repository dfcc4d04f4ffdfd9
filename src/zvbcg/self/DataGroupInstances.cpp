// What the code-generation run does to the var groups around the self structure: the data of referenced models
// nested in the parent's coder data groups, the instances of each module's groups, the merge of block I/O and work
// vectors, the checks that instances agree, and the home of variables that no group holds.
#include "vqcg_impl/var_groups/DataGroupInstances.h"

#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/ChildCoderGroups.h"
#include "cgmodel/coder_groups/CoderDataGroup.h"
#include "cgmodel/coder_groups/CoderGroupManager.h"
#include "cgmodel/coder_groups/CoderGroupMappingInfo.h"
#include "engine/blocks/VQBlock.h"
#include "engine/blocks/families/ModelRefBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/systems/bdCompInfo.h"
#include "identifiers/IdentifierRegistry.h"
#include "identifiers/SFSConfig.h"
#include "ir/Ctx.h"
#include "ir/Var.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/modules/Module.h"
#include "ir_context/var_groups/ZVBCGVarGroup.h"
#include "ir_context/variables/VarInfo.h"
#include "support/Assert.h"
#include "support/Strings.h"
#include "vqcg_impl/coder_groups/CoderGroupUtils.h"
#include "vqcg_impl/identifiers/IdentifierScopes.h"
#include "vqcg_impl/var_groups/ChildGroups.h"
#include "vqcg_impl/var_groups/VarGroupElements.h"
#include "vqcg_impl/zvbcg/ImplementationCoderGroup.h"
#include "zvbcg/var_groups/Elements.h"

#include <algorithm>

namespace ZVBCG {
namespace {

/// What a group holds once data of another kind joins it.
VQCG::GroupContains mergedContents(VQCG::GroupContains host, VQCG::GroupContains joining) {
  using enum VQCG::GroupContains;
  // Nothing is the neutral value and Mixed absorbs the rest, so a host that is already Mixed, or
  // that is joined by Nothing or by its own kind, keeps what it has.
  if (joining == host || host == Mixed || joining == Nothing)
    return host;
  // An empty host takes over the joining kind, and two different kinds give Mixed. The result does
  // not depend on the order in which several children are merged.
  return host == Nothing ? joining : Mixed;
}

/// The kind-103 var group of a For Each system's node for a coder data group.
ZVBCGVarGroup* forEachHost(const ZVBContext* context, const VqFcnCallMgr::VqCallGraphNode* node,
                           const VQCG::CoderDataGroup* group) {
  // A group of another category counts as not found, so the caller needs one null check for both
  // cases.
  ZVBCGVarGroup* host = context->getVarGroup(context->getCoderGroupVarGroupIdx(node, group));
  return host && host->getCategory() == VQCG::tCoderDataGroup ? host : nullptr;
}

// Creates the variable for one referenced model's group and enters it as an element of a group of
// the parent. The host is chosen in up to three steps, where a later one replaces an earlier one:
// the group passed in, the var group of its implementation group, and the group of an enclosing
// For Each system.
void addChildGroupVar(const VQCompBD* cbd, ZVBCGVarGroup* group, const VQCG::ChildCoderGroupVarInfo& info) {
  ZVBContext* context = cbd->getRootBD()->getZVBContext();
  VQCG::CGModel* model = VQCG::getCastedCGModel(cbd->getRootBD());
  VQCG::CoderDataGroup* coderGroup = group->getCoderDataGroup();
  const std::string& groupName = coderGroup->getName();
  VQBlock* modelBlock = info.getModelBlock();
  const std::string& modelName = mdlref::GetModelRefName(modelBlock);
  // Tested before the variable is created, so a model that needs no nested group leaves no
  // variable behind.
  if (!ShouldCreateChildGroupVarGroup(cbd, groupName, modelName))
    return;

  CG::Var* var = CreateCGVarForChildGroup(context, info, modelBlock);
  const VQCG::ChildCoderDataGroup* child = model->getChildCoderGroupManager()->getChildCoderGroup(modelName, groupName);
  if (!VQ_VERIFY_MSG(child != nullptr, "childCoderGroup"))
    return;
  // Without a structure around it the variable has to stand under its own name, which is formed
  // from the block's name, the group's user-provided name and the child's naming rule.
  if (!group->packageAsStruct())
    var->setName(registerUnstructuredVarGroupElement(cbd, modelBlock->getName(), coderGroup->userProvidedName,
                                                     child->instanceNamingRule));

  // The implementation group can differ from the group passed in, and then its var group takes the
  // element.
  VQCG::CoderDataGroup* implementation = getImplementationCoderGroup(coderGroup, model);
  ZVBCGVarGroup* host = implementation == coderGroup ? group : model->getVarGroupForCoderGroup(implementation);
  if (!VQ_VERIFY_MSG(host != nullptr, "hostVarGroup"))
    return;
  // For a block inside a For Each system the host becomes that system's var group for the same
  // implementation group. The model-wide host has been checked before this, so a missing one ends
  // the call for such a block too.
  if (const VqFcnCallMgr::VqCallGraphNode* forEach = GetClosestForEachCallGraphForModelBlock(cbd, modelBlock)) {
    host = forEachHost(context, forEach, implementation);
    if (!VQ_VERIFY_MSG(host != nullptr, "newHostIdx >= 0"))
      return;
  }

  VQCG::CoderDataGroup* hostGroup = host->getCoderDataGroup();
  // The flag is raised and not cleared here, so one child with an instance-specific parameter is
  // enough to mark the host, whatever later children hold.
  if (child->containsInstanceSpecificParameter)
    hostGroup->containsInstanceSpecificParameter = true;
  hostGroup->groupContains = mergedContents(hostGroup->groupContains, child->groupContains);
  // The naming step above looked at the packaging of the group passed in. If the element lands in
  // a different group that has no structure, its name is registered for that place here.
  if (host != group && !host->packageAsStruct())
    RegisterVarName(cbd, vq::toUtf16(modelBlock->getName()), var);

  // The compiled index of the model block serves as the element's index and so ties the element to
  // its block.
  CreateVarGroupElement(VQCG::tCoderDataGroup, mdlref::getCompiledModelBlockIndex(modelBlock), host, host, var);
  model->addModelBlockVar(modelBlock, var);
  context->recordChildGroupTypeName(modelBlock, var->type()->name());
}

/// Gives a module without a group of its own the group of the module whose structures hold its data.
void inheritDataGroup(const VQCompBD* cbd, int coderGroupIdx, ZVBCGVarGroup* base, ZVBCGModule& module,
                      const std::vector<ZVBCGModule*>& modules, const VQBlock* subsystem) {
  const VQRootBD* root = cbd->getRootBD();
  // The caller passes the first block of the module's list, or null for an empty list. In that
  // case the module keeps its empty slot.
  if (!VQ_VERIFY_MSG(subsystem != nullptr, "ssBlk"))
    return;
  const VqFcnCallMgr::VqCallGraphNode* node = gcg_SubsystemNode(subsystem, root);
  const VqFcnCallMgr::VqCallGraphNode* parent = node;
  // Climbs until it meets a node that owns its structure and is also a module root. Each round
  // goes to the module root above the structure's owner; if that is the current node itself, its
  // direct parent is taken instead, which keeps the loop from standing still.
  while (!(parent->getHStructCGNode() == parent && parent->isModuleRoot())) {
    const VqFcnCallMgr::VqCallGraphNode* next = parent->getHStructCGNode()->getParentModuleRootNode();
    parent = next == parent ? parent->getParent() : next;
  }
  // The walk and the module must agree on the system that owns the structure, or the groups taken
  // below would belong to another module.
  VQ_VERIFY_MSG(parent->getSystemIdx() == module.getHStructSystemIdx(),
                "hStructParent->getSystemIdx() == module.getHStructSystemIdx()");

  // The walk ended at the top of the call graph, which has a single instance. Slot 0 takes the
  // base module's group, or null if the base has none for this index.
  if (!parent->getParent()) {
    VQ_VERIFY_MSG(module.getNumInstances() == 1, "module.getNumInstances() == 1");
    module.setDataGroupVarGroup(coderGroupIdx, 0, base);
    // Since this runs once for each coder group the module lacks, the first internal data group
    // that matches is kept and later ones do not replace it.
    if (base && cbd->getCoderGroupMappingInfo()->getIsInternalDataCoderGroupVarGroup(base) &&
        !module.internalDataVarGroup)
      module.internalDataVarGroup = base;
    return;
  }

  // The modules are found by the index that the owner's first instance carries, so the owner is
  // expected to be that first instance.
  VQ_VERIFY_MSG(parent->getInstanceIdx() == 0, "hStructParent->getInstanceIdx() == 0");
  const ZVBCGModule* parentModule = modules.at(parent->getFirstInstance()->getModuleIdx());
  const int numInstances = parentModule->getNumInstances();
  // Instance i of this module shares the group of instance i of the owner, which makes sense only
  // if the module, its node and the owner have equal counts.
  VQ_VERIFY_MSG(numInstances == module.getNumInstances(), "numInstances == module.getNumInstances()");
  VQ_VERIFY_MSG(numInstances == node->getNumCopies(), "numInstances == cg->getNumCopies()");
  VQ_VERIFY_MSG(numInstances == parent->getNumCopies(), "numInstances == hStructParent->getNumCopies()");
  // The module's vector holds no more instances than the module has.
  for (int instance = 0; instance < std::min(numInstances, module.getNumInstances()); ++instance) {
    // With three instances, slots 0, 1 and 2 of this module take the pointers in slots 0, 1 and 2
    // of the owner's module. The groups are shared, so a change through one module shows in the
    // other.
    ZVBCGVarGroup* group = parentModule->getDataGroupVarGroup(coderGroupIdx, instance);
    VQ_VERIFY_MSG(group != nullptr, "dataGroupVarGroup != nullptr");
    module.setDataGroupVarGroup(coderGroupIdx, instance, group);
  }
  // Unlike the case at the top of the graph, this overwrites the field on every inherited group
  // and takes what the owner's module holds at that moment.
  module.internalDataVarGroup = parentModule->internalDataVarGroup;
}

} // namespace

// Looks at instance 0 of each group of the module; a null slot is a group that the module does not
// have. The data of referenced models is matched by the group's name, not by its index.
void addChildDataGroupsToVarGroups(const VQCompBD* cbd, const ZVBCGModule& module) {
  const VQCG::CGModel* model = VQCG::getCastedCGModel(cbd->getRootBD());
  const VQCG::ChildCoderGroupMgr& children = *model->getChildCoderGroupManager();
  const int numGroups = model->getCoderGroupManager()->getNumCoderDataGroups();
  for (int coderGroupIdx = 0; coderGroupIdx < numGroups; ++coderGroupIdx) {
    ZVBCGVarGroup* group = module.getDataGroupVarGroup(coderGroupIdx, 0);
    if (!group)
      continue;
    for (const VQCG::ChildCoderGroupVarInfo& info : children.getVarInfoForGroup(group->getCoderDataGroup()->getName()))
      addChildGroupVar(cbd, group, info);
  }
}

// The block name enters the source of the mangling, so equal variable names from two blocks give
// different sources, as long as the cut leaves the difference. A variable name of 200 bytes leaves
// room for 54 bytes of the block name.
void RegisterVarName(const VQCompBD* cbd, const std::u16string& blockName, CG::Var* var) {
  constexpr std::size_t kMaxMangleSource = 254;
  const std::string mangleSource = vq::truncated(var->name() + vq::toUtf8(blockName), kMaxMangleSource);
  const std::string id =
      registerId(cbd, {.kind = SFS_CUSTOM_RULE, .name = var->name(), .rule = "$N$M", .mangleSource = mangleSource});
  if (id != var->name())
    var->setName(id);
}

// Entry i of the block lists belongs to module i. A module with a group of its own gets its
// instances linked to instance 0; one without inherits from the module that owns its structure.
void initDataGroupInstances(const VQCompBD* cbd, const ZVBCGModule& base, int numModules,
                            const std::vector<ZVBCGModule*>& modules,
                            const std::vector<std::vector<const VQBlock*>>& blockLists) {
  const int numGroups = VQCG::getCastedCGModel(cbd->getRootBD())->getCoderGroupManager()->getNumCoderDataGroups();
  for (int coderGroupIdx = 0; coderGroupIdx < numGroups; ++coderGroupIdx) {
    ZVBCGVarGroup* baseGroup = base.getDataGroupVarGroup(coderGroupIdx, 0);
    for (int moduleIdx = 0; moduleIdx < numModules; ++moduleIdx) {
      ZVBCGModule& module = *modules.at(moduleIdx);
      const std::vector<const VQBlock*>& blocks = blockLists.at(moduleIdx);
      if (ZVBCGVarGroup* first = module.getDataGroupVarGroup(coderGroupIdx, 0)) {
        const int numInstances = module.getNumInstances();
        // A single instance has nothing to link.
        if (numInstances < 2)
          continue;
        first->setNumInstances(numInstances);
        // With three instances, slots 1 and 2 receive those numbers and a reference to slot 0. An
        // empty slot is passed over.
        for (int instance = 1; instance < numInstances; ++instance)
          if (ZVBCGVarGroup* further = module.getDataGroupVarGroup(coderGroupIdx, instance))
            further->setInstance(instance, first);
        continue;
      }
      inheritDataGroup(cbd, coderGroupIdx, baseGroup, module, modules, blocks.empty() ? nullptr : blocks.front());
    }
  }
}

void CombineBlockIOAndDWork(const VQCompBD* cbd) {
  const ZVBContext* context = cbd->getRootBD()->getZVBContext();
  for (const bdCompInfo* system : vqCGSysList(cbd)) {
    const VqFcnCallMgr::VqCallGraphNode* node = system->getChildCallGraph();
    // A node that shares another node's structure is skipped, because the owner's turn in the list
    // covers that data. The root is taken in either case.
    if (node->getHStructCGNode() != node && node->getParent())
      continue;
    const int dworkIdx = context->getVarGroupIdx(node, VQCG::tDWork);
    const int blockIOIdx = context->getVarGroupIdx(node, VQCG::tBlockIO);
    // Both groups must exist to be combined; a system that lacks one is passed over and the loop
    // goes on.
    if (!VQ_VERIFY_MSG(dworkIdx >= 0 && blockIOIdx >= 0, "dworkVarGroupIdx >= 0 && blkIOVarGroupIdx >= 0"))
      continue;
    CombineVarGroups(context->getVarGroup(blockIOIdx), context->getVarGroup(dworkIdx));
  }
}

void PerformVarGroupSanityCheck(const ZVBContext* context) {
  for (const ZVBCGModule* module : context->getModules()) {
    const ZVBCGVarGroup* dwork = module->getDWorkVarGroup(0);
    const ZVBCGVarGroup* blockIO = module->getBlockIOVarGroup(0);
    if (!dwork || !blockIO)
      continue;
    // Work vectors and block I/O are counted separately, but both describe the instances of one
    // module.
    VQ_VERIFY_MSG(dwork->getNumInstances() == blockIO->getNumInstances(),
                  "dWorkVarGroup->getNumInstances() == blockIOVarGroup->getNumInstances()");
    // Instance 0 is the reference for the others, so the comparison starts at 1. A true result
    // from DiffVarGroups is what passes the check.
    for (int instance = 1; instance < dwork->getNumInstances(); ++instance)
      VQ_VERIFY_MSG(DiffVarGroups(dwork, dwork->getInstanceVarGroup(instance), nullptr),
                    "DiffVarGroups(dWorkVarGroup, dWorkVarGroup->getInstance(j))");
    for (int instance = 1; instance < blockIO->getNumInstances(); ++instance)
      VQ_VERIFY_MSG(DiffVarGroups(blockIO, blockIO->getInstanceVarGroup(instance), context),
                    "DiffVarGroups(blockIOVarGroup, blockIOVarGroup->getInstance(j), aZVBContext)");
  }
}

void PopulateLumetraMachineVargroup(const VQCompBD* cbd) {
  const VQRootBD* root = cbd->getRootBD();
  ZVBContext* context = root->getZVBContext();
  ZVBCGVarGroup* machine = nullptr;
  // The home is either the machine data group of the node found for the root, or the work vector
  // group of the base system's module. If neither exists, the check below ends the call.
  if (context->machineDataInGlobalGroups()) {
    machine = context->getVarGroup(context->getVarGroupIdx(gcg_SubsystemNode(nullptr, root), VQCG::tMachineLocalData));
  } else if (const ZVBCGModule* module = context->getBaseSystemModule()) {
    machine = module->getDWorkVarGroup(0);
  }
  if (!VQ_VERIFY_MSG(nullptr != machine, "nullptr != machineVarGroup"))
    return;
  VQ_VERIFY_MSG(1 == machine->getNumInstances(), "1 == machineVarGroup->getNumInstances()");

  const std::vector<CG::Var*>& vars = context->getVarGroupVars();
  // The position in the list becomes both the tag's index and the element's index. If only entries
  // 1 and 3 of five have no group, they get 1 and 3, not 0 and 1, so the order of the list has to
  // stay as it is.
  for (int idx = 0; idx < vq::count(vars); ++idx) {
    if (context->GetVarGroupForCGVar(vars[idx]))
      continue;
    zvbCreateVarTag(vars[idx], ZVB_CG_VARGROUP_VAR, idx);
    CreateVarGroupElement(VQCG::tLumetraData, idx, machine, machine, vars[idx]);
  }
}

VarGroupElement* getVarGroupElement(const CG::Var* var, const ZVBCGVarGroup* group) {
  for (VarGroupElement* element : group->getElements()) {
    // The type is tested first, so elements outside 1 to 98 are passed over without a look at
    // their variable, even if it is the one asked for.
    const int type = static_cast<int>(element->getVarGroupType());
    if (type >= 1 && type <= 98 && element->var() == var)
      return element;
  }
  return nullptr;
}

} // namespace ZVBCG

// A hierarchical kind gives true for any node, and the node is not read then. For other kinds the
// node must be the root, that is, have no parent.
bool RootNodeOrHierVGType(const VqFcnCallMgr::VqCallGraphNode* node, VQCG::VarGroupEnum kind) {
  return ZVBCG::isHierarchicalVarGroup(kind) || !node->getParent();
}
