// Gathers the var groups of a node into its self structure: groups of the kinds that instance code reaches through the
// self are moved in or pointed at, the others stay where they are.
#include "zvbcg/self/SelfBuilder.h"

#include "cgmodel/CGModel.h"
#include "cgmodel/ExternalInput.h"
#include "cgmodel/coder_groups/CoderDataGroup.h"
#include "cgmodel/coder_groups/CoderGroupManager.h"
#include "clients/mappings/VqCoderMappingClient.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/functions/zvbArchSpec.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/systems/bdCompInfo.h"
#include "identifiers/IdentifierRegistry.h"
#include "identifiers/SFSConfig.h"
#include "ir/Ctx.h"
#include "ir/TypeFactory.h"
#include "ir/Var.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/var_groups/ZVBCGVarGroup.h"
#include "ir_context/variables/VarInfo.h"
#include "support/Assert.h"
#include "support/PlatformFeatures.h"
#include "vqcg_impl/coder_groups/CoderGroupUtils.h"
#include "vqcg_impl/coder_groups/SynthesizedGroups.h"
#include "vqcg_impl/records/ExternalIO.h"
#include "vqcg_impl/var_groups/SelfStructure.h"
#include "vqcg_impl/zvbcg/SubsysPluggableInterfaceManager.h"
#include "zvbcg/var_groups/Elements.h"

#include <boost/range/adaptor/reversed.hpp>

#include <algorithm>

namespace ZVBCG {
namespace {

// From this level of the pluggable interface on, root inputs and outputs can join the self; below
// it addKinds stops at the internal data.
constexpr int kWiderSelfLevel = 3;
/// The kind of identifier of a member of a structure.
constexpr E_SFSTYPE kMemberNameKind = SFS_VERBATIM;

bool contains(const std::vector<VQCG::VarGroupEnum>& kinds, VQCG::VarGroupEnum kind) {
  return std::ranges::find(kinds, kind) != kinds.end();
}

// True for nodes below the root that are not model references. Their selves follow rules of their
// own in the walk, in create() and in the choice of coder groups.
bool isSubsystemNode(const VqFcnCallMgr::VqCallGraphNode* node) {
  return node->getParent() && !node->isModelRefNode();
}

// Null means that the kind has no fixed name, and createMemberName() then derives one from the
// group.
const char* memberNameOfKind(VQCG::VarGroupEnum kind) {
  switch (kind) {
  case VQCG::tInput: return "inputs";
  case VQCG::tOutput: return "outputs";
  case VQCG::tBlockIO: return "blockIO";
  case VQCG::tConstBlockIOStruct: return "constBlockIO";
  case VQCG::tDWork: return "dwork";
  case VQCG::tParameters: return "defaultParam";
  case VQCG::tContState: return "contStates";
  case VQCG::tPrevZCState: return "prevZCSigState";
  case VQCG::tSelf: return "self";
  default: return nullptr;
  }
}

/// Registers the type name of a group and gives it to the group's further instances.
void registerTypeNameOfInstances(ZVBCGVarGroup* group) {
  // The name has to be registered before it is handed on, since the loop copies the registered
  // result.
  group->registerAndSetTypeName();
  for (int instance = 1; instance < group->getNumInstances(); ++instance) {
    ZVBCGVarGroup* further = group->getInstanceVarGroup(instance);
    // An instance whose flag is already off has its type name and keeps it.
    if (!further->getRegisterTypeName())
      continue;
    further->setTypeName(group->typeName());
    // With the flag off, the instance is not registered a second time under a name that differs
    // from the first instance's.
    further->setRegisterTypeName(false);
    further->editNames().structureTypeName = group->typeName();
  }
}

} // namespace

varGroupReferenceBuilder::varGroupReferenceBuilder(const VQCompBD* cbd)
    : fRoot(cbd->getRootBD()), fCbd(cbd), fContext(cbd->getRootBD()->getZVBContext()) {}

void varGroupReferenceBuilder::setCallGraph(const VqFcnCallMgr::VqCallGraphNode* node) {
  VQ_ASSERT_MSG(node != nullptr, "cg != nullptr");
  fCg = node;
}

void varGroupReferenceBuilder::setParentVarGroup(ZVBCGVarGroup* group) {
  // Null is refused here. setNodeAndSelf() sets the field directly where a missing self is
  // allowed.
  VQ_ASSERT_MSG(group != nullptr, "group != nullptr");
  fParentVarGroup = group;
}

std::string varGroupReferenceBuilder::registerMemberName(const std::string& name) const {
  SFSConfig request;
  request.name = name;
  request.kind = kMemberNameKind;
  request.mangleSource = name;
  request.maxLength = SFSConfig::kUnlimitedLength;
  request.isFixed = true;
  return fContext->GetCGIRContext()->cgString(registerId(fCbd, request));
}

// Gives the parent group a pointer member that refers to a group which stays where it is.
void varGroupReferenceBuilder::addCrossReference(ZVBCGVarGroup* group) {
  // The pointer type below knows its target by name only, so the type name must be registered
  // first. If the first instance still waits for registration, it goes first and passes its name
  // on to the others.
  if (group->getRegisterTypeName()) {
    ZVBCGVarGroup* first = group->getInstanceVarGroup(0);
    registerTypeNameOfInstances(first->getRegisterTypeName() ? first : group);
  }

  CG::TypeFactory types(fContext->GetCGIRContext());
  CG::Type* pointee = types.customVoidType(group->typeName());
  // A read-only or volatile group keeps these qualities when it is reached through the pointer.
  CG::Type* pointer = types.pointerType(pointee, {}, group->getIsReadOnly(), group->getIsVolatile());
  CG::Var* var = cg_var_create(fContext->getVequorGlobalVarScope(), pointer, createMemberName(group));
  std::vector<CG::Var*>& members = fContext->getVarGroupVars();
  // Taken before the variable is added, so it is the position the variable gets: with seven
  // variables in the list the new one has index 7.
  const int index = vq::count(members);
  members.push_back(var);

  // A class reaches the data of its own groups through members that it owns.
  const bool isClassMember = fContext->classSelf() && fParentVarGroup->getIsSelf();
  // Replaces the name that createMemberName() gave when the variable was created.
  if (isClassMember && group->getCategory() == VQCG::tCoderDataGroup)
    var->setName(group->getSelfMemberName());
  zvbCreateVarTag(var, isClassMember ? ZVB_CG_SELF_POINTER_MEMBER_VAR : ZVB_CG_VARGROUP_VAR, index);

  CreateCrossReferenceElement(fParentVarGroup, group, var);
  // The group remembers who points at it; addVarGroup() reads this list to avoid a second pointer
  // from the same parent.
  group->getReferencingVarGroups().push_back(fParentVarGroup);
}

// The first source that applies gives the name: the fixed name of the kind, the coder group, or
// the local name. A coder group named Foo that is not synthesized becomes CoderGroupFoo, and a
// local name bar becomes bar_ptr.
std::string modelSelfBuilder::createMemberName(const ZVBCGVarGroup* group) {
  std::string name;
  if (const char* fixed = memberNameOfKind(group->getCategory())) {
    name = fixed;
  } else if (const VQCG::CoderDataGroup* coderGroup = group->getCoderDataGroup()) {
    // Names of synthesized groups are returned as they are, without the registration at the end.
    if (coderGroup->getSynthesized()) {
      const bool isOwnMember = !coderGroup->isSelfGroup() && coderGroup->isInstanceSpecific() &&
                               (coderGroup->asStructure == VQCG::AsStructure::InParent ||
                                coderGroup->asStructure == VQCG::AsStructure::Standalone);
      return isOwnMember ? group->getSelfMemberName() : group->names().structureInstanceName;
    }
    name = "CoderGroup" + coderGroup->getName();
  } else {
    VQ_ASSERT_MSG(!group->getLocalName().empty(), "aVarGroup->getLocalName() != nullptr");
    name = group->getLocalName() + "_ptr";
  }
  // With pluggable subsystems the plain name is used unregistered, so the selves of several nodes
  // can each have a member called dwork.
  return fContext->pluggableSubsystemSelves() ? name : registerMemberName(name);
}

// An included kind is looked up at all; whether its group is then moved or pointed at depends on
// the movable kinds.
bool modelSelfBuilder::includesKind(VQCG::VarGroupEnum kind) const {
  return contains(fIncludedKinds, kind);
}

bool modelSelfBuilder::movesIntoSelf(const ZVBCGVarGroup* group) const {
  return contains(fMovableKinds, group->getCategory());
}

// Appends to both lists without a search for duplicates, so each path through setupSelfVarGroup()
// calls it at most once for a builder.
void modelSelfBuilder::addKinds() {
  constexpr VQCG::VarGroupEnum kInternalData[] = {VQCG::tDWork, VQCG::tBlockIO, VQCG::tPrevZCState};
  if (VQFEAT_PluggableInterface.value() > 0)
    fMovableKinds.insert(fMovableKinds.end(), std::begin(kInternalData), std::end(kInternalData));
  fIncludedKinds.insert(fIncludedKinds.end(), std::begin(kInternalData), std::end(kInternalData));
  // Below this level the internal data is all that is added, and root inputs and outputs are not
  // examined.
  if (VQFEAT_PluggableInterface.value() < kWiderSelfLevel)
    return;
  // The step function's prototype comes from prototype control, or from a C mapping of the entry points.
  const VqCoderMappingClient* mapping = VqCoderMappingClient::getValidCMappingClient();
  const bool hasMappedPrototype =
      mapping && mapping->doesCMappingExistForEntryPointFcns() && mapping->FPCStepFcnHasArgSpecs();
  // Inputs and outputs are considered only for code with several instances whose step function has
  // a controlled prototype, by either of the two ways.
  if (!fRoot->getZVBMultiInstanceKVTCode() || !(zvbArchSpec::UsesZVBFcnProtoCtrl(fCbd) || hasMappedPrototype))
    return;

  // Root ports that other code must reach as globals stay out of the instance's structure's reach otherwise.
  const std::span<VQCG::ExternalInput> inputs = VQCG::getCastedCGModel(fRoot)->getExternalInputs();
  // One input that needs global access is enough to bring in the whole kind.
  if (std::ranges::any_of(inputs, [](const VQCG::ExternalInput& input) { return input.getRequiresGlobalAccess(); })) {
    fIncludedKinds.push_back(VQCG::tInput);
    fMovableKinds.push_back(VQCG::tInput);
  }
  for (int index = 0; index < fCbd->getNumExternalOutports(); ++index) {
    if (ExtOutRequiresGlobalAccess(fRoot, fCbd->getExternalOutportBlock(index))) {
      fIncludedKinds.push_back(VQCG::tOutput);
      fMovableKinds.push_back(VQCG::tOutput);
      // The kind is added once, at the first output that needs global access, and the remaining
      // outputs need no look.
      break;
    }
  }
}

void visitPluggableSelfNodes(const VQCompBD* cbd,
                             const std::function<void(const VqFcnCallMgr::VqCallGraphNode*)>& visit) {
  const ZVBContext* context = cbd->getRootBD()->getZVBContext();
  // The systems are visited from the end of the list to its start.
  for (const bdCompInfo* system : boost::adaptors::reverse(vqCGSysList(cbd))) {
    const VqFcnCallMgr::VqCallGraphNode* node = system->getChildCallGraph();
    const SubsystemBlock* subsystem = node->getSubsystemBlock();
    // A node that shares another node's structure has no self to fill. The test for a null
    // subsystem comes before the manager is asked about it.
    const bool isPluggable = node->getHStructCGNode() == node && subsystem &&
                             context->getSubsysPluggableInterfaceManager()->SubsysUsesPluggableInterface(subsystem);
    // The root is visited whether or not its subsystem is pluggable.
    if (!node->getParent() || isPluggable)
      visit(node);
  }
}

void varGroupReferenceBuilder::setNodeAndSelf(const VqFcnCallMgr::VqCallGraphNode* node, bool requiresSelf) {
  setCallGraph(node);
  const VQCG::CoderDataGroup* selfGroup = fContext->getSelfCoderDataGroup();
  // Null if the model has no self group; the lookup is then not made.
  ZVBCGVarGroup* self =
      selfGroup ? fContext->getVarGroup(fContext->getCoderGroupVarGroupIdx(node, selfGroup)) : nullptr;
  // A required self must exist, which the setter asserts. Otherwise null is stored as well, so the
  // self of the node before does not linger.
  if (requiresSelf)
    setParentVarGroup(self);
  else
    fParentVarGroup = self;
}

void modelSelfBuilder::walkPluggableSubsystems() {
  visitPluggableSelfNodes(fCbd, [this](const VqFcnCallMgr::VqCallGraphNode* node) {
    setNodeAndSelf(node);
    if (isSubsystemNode(node)) {
      // Parameters are included but not made movable by addKinds(), so the self of a subsystem
      // gets a pointer to them.
      fIncludedKinds.push_back(VQCG::tParameters);
      if (fParentVarGroup->packageAsStruct())
        create();
    } else if (fParentVarGroup->packageAsStruct() && !fContext->classSelf()) {
      // For a class, setupSelfVarGroup() has already called create() on the top node before the
      // walk, so it is left out here.
      create();
    }
  });
}

// Gathers the groups of the current node into its self: first the predefined kinds that are
// included, then the coder groups. Several configurations return early, before the node and the
// self are required to be set.
void modelSelfBuilder::create() {
  // Recorded ahead of the early returns, so the context knows the node's self even if nothing is
  // gathered into it.
  if (fParentVarGroup && fParentVarGroup->getIsSelf())
    fContext->setNodeSelfVarGroup(fParentVarGroup);
  VQ_VERIFY_MSG(VQFEAT_PluggableInterface.value() > 0, "vqGetFeatureValue(PluggableInterface) > 0");

  if (fRoot->getRapidAcceleratorIsActive())
    return;
  // A referenced model does not count as a component, even with the AUTOSAR setting on.
  const bool isAutosarComponent = fRoot->getZVBAutosarCtrl() && !fRoot->isModelReferenceTarget();
  // Pure code with the pluggable interface, or a class, passes unless it is a component. Any other
  // configuration needs a positive hook value or a simulation target to go on.
  if ((fCbd->configForPureZVB() && fContext->ModelUsesPluggableInterface()) || fContext->classSelf()) {
    if (isAutosarComponent)
      return;
  } else if (isAutosarComponent ||
             !(VQHOOK_IgnoreICMConstraints.value() > 0 || fRoot->getMdlRefTgtType() == MdlRefTgtType::Simulation)) {
    return;
  }
  VQ_ASSERT_MSG(fParentVarGroup != nullptr && fCg != nullptr, "fParentVarGroup != nullptr && fCg != nullptr");

  const VQCG::CoderDataGroup* selfGroup = fParentVarGroup->getCoderDataGroup();
  if (fContext->classSelf() && selfGroup && selfGroup->isSelfGroup()) {
    const ZVBCGVarGroup* parent = fParentVarGroup->getParentVarGroup();
    // The self is nested if its parent is a self, or if its parent belongs to a self group and its
    // type name equals its instance name.
    const bool isNestedSelf =
        parent &&
        (parent->getIsSelf() || (parent->getCoderDataGroup() && parent->getCoderDataGroup()->isSelfGroup() &&
                                 fParentVarGroup->typeName() == fParentVarGroup->names().structureInstanceName));
    if (isNestedSelf) {
      fParentVarGroup->setName(registerMemberName(fParentVarGroup->name()));
      // The member's name has just been registered, so the instance name must not be registered
      // again later.
      fParentVarGroup->setRegisterInstanceName(false);
    }
  }

  // An excluded kind becomes -1, which addVarGroup() ignores.
  for (VQCG::VarGroupEnum kind : VQCG::kPredefinedVarGroups)
    addVarGroup(includesKind(kind) ? fContext->getVarGroupIdx(fCg, kind) : -1);
  addCoderGroups();

  // The self of a subsystem must come from the self group without being the model's own self; it
  // is marked after its members are in place.
  if (isSubsystemNode(fCg)) {
    VQ_VERIFY_MSG(!fParentVarGroup->getIsSelf() && selfGroup && selfGroup->isSelfGroup(),
                  "!fParentVarGroup->getIsSelf() && fParentVarGroup->getCoderDataGroup() && "
                  "fParentVarGroup->getCoderDataGroup()->isSelfGroup()");
    fParentVarGroup->setIsSubsystemSelf(true);
  }
}

// Decides between three outcomes for one group: moved into the self, pointed at from it, or left
// alone.
void modelSelfBuilder::addVarGroup(int index) {
  if (index < 0 || !fParentVarGroup)
    return;
  ZVBCGVarGroup* group = fContext->getVarGroup(index);
  // A group without a structure has no type that could be a member or the target of a pointer.
  if (!group || !group->packageAsStruct())
    return;
  // Set before the test for emptiness, so an empty group is marked as eligible although it is not
  // moved now.
  group->setIsEligibleMoveToSelf(true);
  // Empty work vectors are kept if the self has an indexing variable; other empty groups add no
  // member.
  if (group->isEmpty() && !(fParentVarGroup->indexingVar() && group->getCategory() == VQCG::tDWork))
    return;
  // Running twice leaves what the first run made: a member stays, and a group that is pointed at already is not again.
  if (group->getParentVarGroup() == fParentVarGroup ||
      std::ranges::find(group->getReferencingVarGroups(), fParentVarGroup) != group->getReferencingVarGroups().end())
    return;

  if (!movesIntoSelf(group)) {
    if (fParentVarGroup->packageAsStruct())
      addCrossReference(group);
    return;
  }
  // A coder group moves only if its own setting places it in the self. The predefined kinds move
  // whenever the self is a structure. A movable coder group set to Standalone is therefore pointed
  // at from a self with a structure.
  const bool moves = group->getCategory() == VQCG::tCoderDataGroup
                         ? group->getCoderDataGroup()->asStructure == VQCG::AsStructure::InSelf
                         : fParentVarGroup->packageAsStruct();
  if (!moves) {
    if (fParentVarGroup->packageAsStruct())
      addCrossReference(group);
    return;
  }
  MoveVarGroup(group, fParentVarGroup);
  group->setIsSelfVarGroupMember(true);
  // Inside a structure the group needs a member name. In a self without a structure its name is
  // changed only for a coder group of a referenced model.
  if (fParentVarGroup->packageAsStruct()) {
    group->setName(createMemberName(group));
  } else if (group->getCategory() == VQCG::tCoderDataGroup && fRoot->isModelReferenceTarget()) {
    // A referenced model of several instances has no such name: the group takes its own instance name, as it does
    // in a referenced model of one instance.
    const std::string name = group->getNonreusedName();
    group->setName(name.empty() ? group->names().structureInstanceName : name);
  }
}

void modelSelfBuilder::addCoderGroups() {
  if (!includesKind(VQCG::tCoderDataGroup))
    return;
  const VQCG::CoderGroupManager& manager = *fContext->getCGModel()->getCoderGroupManager();
  const VQCG::CoderDataGroup* selfGroup = fParentVarGroup->getCoderDataGroup();
  // The self belongs to a coder group too, so its index is remembered and skipped below; otherwise
  // the self would be added to itself.
  const int ownIdx = selfGroup ? fContext->getCoderGroupVarGroupIdx(fCg, selfGroup) : -1;
  for (const VQCG::CoderDataGroup* group : manager.getCoderDataGroups()) {
    // This one group is not gathered into the self of a subsystem.
    if (isSubsystemNode(fCg) && group->getName() == VQCG::getClassDSMGroupName())
      continue;
    const int index = fContext->getCoderGroupVarGroupIdx(fCg, group);
    if (selfGroup && index == ownIdx)
      continue;
    // Standalone data of an instance still joins the self if automatic data lies outside the model
    // file, or if the flag for standalone groups is off.
    const bool isStandaloneInstanceData = group->asStructure == VQCG::AsStructure::Standalone &&
                                          group->isInstanceSpecific() &&
                                          (fContext->autoDataOutsideModelFile() || !fContext->standaloneGroupsFlag());
    // At the root and at model references, other standalone groups and groups without a structure
    // stay outside. The self of a subsystem takes them, subject to the tests in addVarGroup().
    if (!isStandaloneInstanceData && !isSubsystemNode(fCg) &&
        (group->asStructure == VQCG::AsStructure::Standalone || group->asStructure == VQCG::AsStructure::None))
      continue;
    // At the root, groups placed in the parent stay out unless one of the two flags is set.
    if (!fContext->rootInParentGroupsFlag() && !fContext->autoDataOutsideModelFile() && fCg->isRootNode() &&
        group->asStructure == VQCG::AsStructure::InParent)
      continue;
    addVarGroup(index);
  }
}

void setupSelfVarGroup(const VQCompBD* cbd) {
  // The instances of referenced models come first, so their elements exist before the groups below
  // are gathered. The call also runs without a self group and then returns by itself.
  setupModelSelfVars(cbd);

  const VQRootBD* root = cbd->getRootBD();
  const ZVBContext* context = root->getZVBContext();
  const VQCG::CoderDataGroup* selfGroup = context->getSelfCoderDataGroup();
  if (!selfGroup)
    return;
  const VqFcnCallMgr::VqCallGraphNode* node =
      root->isModelReferenceTarget() ? mdlref::ModelrefGetBasesysCgNode(cbd) : cbd->getCallGraph()->getRootNode();

  modelSelfBuilder builder(cbd);
  builder.setCallGraph(node);
  builder.setParentVarGroup(context->getVarGroup(context->getCoderGroupVarGroupIdx(node, selfGroup)));

  const bool pluggable = context->pluggableSubsystemSelves();
  const bool classSelf = context->classSelf();
  // Pluggable subsystems are walked node by node, while otherwise create() handles the one node
  // set above. For a class without pluggable subsystems no kinds are added.
  const auto kindsThenWalkOrCreate = [&] {
    if (pluggable) {
      builder.addKinds();
      builder.walkPluggableSubsystems();
    } else if (!classSelf) {
      builder.addKinds();
      builder.create();
    } else {
      builder.create();
    }
  };
  if (selfGroup->asStructure == VQCG::AsStructure::None) {
    if (root->getMdlRefTgtType() == MdlRefTgtType::Simulation && !pluggable && !classSelf) {
      builder.addKinds();
      builder.create();
    } else {
      // Runs with the kinds the builder starts with, before more are added. The second pass skips
      // the groups that are already members or pointed at, so it adds just what the wider kinds
      // bring.
      builder.create();
      kindsThenWalkOrCreate();
    }
  } else if (classSelf) {
    // For a class the top node is gathered here, since the walk passes it over.
    builder.create();
    kindsThenWalkOrCreate();
  } else {
    kindsThenWalkOrCreate();
  }

  // Comes last, when the groups have found their places, and is not reached without a self group.
  setupServicePortSelfVars(cbd);
}

} // namespace ZVBCG
