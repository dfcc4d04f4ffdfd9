// The population run: makes every var group of the build, fills them kind by kind, nests them, and gives the modules
// their instances' var groups.
#include "VQCG/var_group_population/PopulateVarGroupsImpl.h"

#include "VQCG/var_group_population/CreateVQModelVarGroup.h"
#include "VQCG/var_group_population/IRLogging.h"
#include "VQCG/var_group_population/KindCreators.h"
#include "VQCG/var_group_population/NestSubstructures.h"
#include "VQCG/var_group_population/PortDataKinds.h"
#include "VQCG/var_groups/VarGroupImpl.h"
#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/CoderDataGroup.h"
#include "cgmodel/coder_groups/CoderGroupManager.h"
#include "cgmodel/coder_groups/CoderGroupMappingInfo.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/blocks/vqGraph.h"
#include "engine/blocks/vqPort.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/systems/CanonicalIO.h"
#include "engine/systems/ForEach.h"
#include "engine/systems/bdCompInfo.h"
#include "ir/Ctx.h"
#include "ir_context/AutosarMemory.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/modules/Module.h"
#include "ir_context/types/TypeQueries.h"
#include "ir_context/variables/VarInfo.h"
#include "support/Assert.h"
#include "vqcg_impl/identifiers/GlobalVariableNames.h"
#include "vqcg_impl/identifiers/NamingService.h"
#include "vqcg_impl/zvbcg/SubsysPluggableInterfaceManager.h"
#include "vqcg_impl/zvbcg/ZVBCGTest.h"

#include <boost/range/adaptor/reversed.hpp>

#include <array>
#include <limits>
#include <optional>

namespace VQCG {
namespace {

using Node = VqFcnCallMgr::VqCallGraphNode;

// Caps the names cut with substr below, so type and instance names taken from a system's compile
// information keep at most this many characters; a shorter name passes unchanged.
constexpr std::size_t kNameLimit = kStructureNameLimit;

/// Where a standalone system's compile information keeps the type name of a hierarchical kind.
SystemData standaloneDataOf(VarGroupEnum kind) {
  // Only hierarchical kinds have a case, because only those can belong to a subsystem with its own
  // structure. A new hierarchical kind needs a case here, or naming its standalone systems ends in
  // the failing check.
  switch (kind) {
  case tBlockIO: return SystemData::BlockIO;
  case tDWork: return SystemData::DWork;
  case tParameters: return SystemData::Parameters;
  case tConstBlockIOStruct: return SystemData::ConstBlockIO;
  case tPrevZCState: return SystemData::ZCEvent;
  case tContState: return SystemData::ContStates;
  case tXdot: return SystemData::Derivatives;
  case tXdis: return SystemData::ContStatesDisabled;
  case tXAbsTol: return SystemData::AbsoluteTolerances;
  case tXPerturbMin: return SystemData::PerturbMin;
  case tXPerturbMax: return SystemData::PerturbMax;
  case tZCSignalValue: return SystemData::ZCSignalValues;
  default: VQ_VERIFY_MSG(false, "unhandled case"); return SystemData::ModelRefDWork;
  }
}

/// The key of a predefined kind in the model's identifier table.
const char* globalNameKeyOf(VarGroupEnum kind) {
  // The enumerator's value is the index into this table, so the strings must stand in the order of
  // the enumerators. Moving one entry would give two kinds each other's names without any error.
  static constexpr std::array<const char*, NUM_PREDEFINED_VARGROUPS> kKeys{
      "tInput",       "tOutput",        "tInputSize",   "tBlockIO",          "tConstBlockIOStruct",
      "tDWork",       "tOutputSize",    "tParameters",  "tConstParamStruct", "tConstParamWithInitStruct",
      "tContState",   "tXdis",          "tXdot",        "tXAbsTol",          "tXPerturbMin",
      "tXPerturbMax", "tZCSignalValue", "tPrevZCState", "tMachineLocalData"};
  // tSelf is answered before the range test and has no entry in the table.
  if (kind == tSelf)
    return "tSelf";
  if (kind < NUM_PREDEFINED_VARGROUPS)
    return kKeys[kind];
  VQ_VERIFY_MSG(false, "unhandled case");
  return "";
}

// Gives an empty string both when the root has no name table and when the table lacks the key.
// Callers can therefore test for empty and choose another name, as is done for the self argument
// of the model data group.
std::string lookupGlobalName(const VQRootBD* root, const std::string& key) {
  const GlobalVariableNames* names = getGlobalVariableNames(root);
  return names ? names->lookupIdentifier(key).value_or("") : "";
}

/// The compile information of the system whose names a node uses: that of its first instance.
const zvbCompInfo& namesOfSystem(const Node* node) {
  // Every instance of a system has to come out with the same names, so the lookup goes through the
  // first instance, whichever instance the node stands for. Both pieces of compile information
  // must exist by now.
  const bdCompInfo* ciFirst = node->getFirstInstance()->getCompInfo();
  VQ_ASSERT(ciFirst != nullptr);
  const zvbCompInfo* zvbCI = ciFirst->getZvbCompInfo();
  VQ_ASSERT(zvbCI != nullptr);
  return *zvbCI;
}

// The name is asked for the block of the first instance, so all nodes that share one reused system
// get one common type name.
std::string reusedSystemName(const PopulateVarGroupsFcnIF& vgi, const Node* node) {
  return vgi.getReusedSystemName(gcg_FirstInstanceBlock(node->getSubsystemBlock()));
}

// All three conditions are needed: a group can be multi-instance without a call graph node, and
// the node of the model root has no subsystem block.
bool isReusableSubsystem(const ZVBCG::ZVBCGVarGroup& group) {
  return group.isMultiInstance() && group.getCallGraphNode() && group.getCallGraphNode()->getSubsystemBlock();
}

// The tests run in order of priority: one true flag is enough for SingleInstance, then a reusable
// subsystem gives MultiInstance, and only then does the model-wide setting decide. With all flags
// false, a reusable node is thus MultiInstance whatever the model says.
CoderGroupImplementation implementationForNode(const CGModel* model, const Node* node, bool a, bool b, bool c) {
  if (a || b || c)
    return CoderGroupImplementation::SingleInstance;
  if (isReusableSSCallGraphNode(node))
    return CoderGroupImplementation::MultiInstance;
  return CoderDataGroup::getModelLevelImplementationForCoderGroup(model);
}

/// The names that a coder data group's rules give its var group in one system.
void nameCoderGroupVarGroup(const PopulateVarGroupsFcnIF& vgi, const Node* node, const CoderDataGroup& group,
                            ZVBCG::ZVBCGVarGroup& varGroup) {
  // Runs after computeTypeName, since the type name is read from the group at once. The steps
  // depend on each other: the naming base is chosen first, the instance name next, and the
  // packaging last, because packaging decides whether the instance name becomes the group's name.
  const VQCompBD* cbd = vgi.getCompBD();
  const VQRootBD* root = cbd->getRootBD();
  ZVBCG::ZVBContext* context = vgi.getZvbCtx();
  const SubsystemBlock* subsystem = node->getSubsystemBlock();
  const bool isRootLikeNode = !subsystem || node->isModelRefNode();
  const bool isStandalone = subsystem && subsystem->getTreatAsStandalone();

  // The base is what the naming rules build on: the model's name for the root and for model
  // reference nodes, the subsystem's own name when it is standalone, and otherwise the name shared
  // by all instances of the reused system.
  std::string base = isRootLikeNode ? root->getName()
                     : isStandalone ? subsystem->getName()
                                    : reusedSystemName(vgi, node);
  const std::string& userName = group.userProvidedName;
  // Captures base by reference. A later change of base therefore affects every rule applied after
  // it.
  const auto byRule = [&](const std::string& rule) {
    return VQCG::NamingService::getIdentifierForGroup(root, base, userName, rule);
  };
  const std::string& defaultModelDataGroup = cbd->getCoderGroupMappingInfo()->getDefaultModelDataCoderGroupName();
  const bool isModelDataGroup = userName == defaultModelDataGroup;

  ZVBCG::ZVBCGVarGroup::Names& names = varGroup.editNames();
  names.structureTypeName = varGroup.typeName();
  // The model data group uses the ordinary type name for its self structure when the group was not
  // synthesized, or when the node is a subsystem that is no model reference. A synthesized group
  // at the root takes the name stored under tBlkStructType instead. Other groups follow their own
  // rule.
  if (isModelDataGroup)
    names.selfStructureTypeName = !group.getSynthesized() || (subsystem && !node->isModelRefNode())
                                      ? varGroup.typeName()
                                      : lookupGlobalName(root, "tBlkStructType");
  else
    names.selfStructureTypeName = byRule(group.selfStructureTypeNameRule);
  // Self groups and standalone subsystems are left out; the root and reused subsystems have their
  // instance name registered.
  if (!group.isSelfGroup() && (!subsystem || !isStandalone))
    varGroup.setRegisterInstanceName(true);

  // The model's own group has its instance name in the global name table, keyed by the group's
  // name. A group named _X, for example, is looked up as tCoderDataGroup_X.
  if (!subsystem || subsystem == cbd->getRootSubsystem()) {
    names.structureInstanceName = lookupGlobalName(root, "tCoderDataGroup" + group.getName());
  } else if (isStandalone) {
    // The instance takes the system's instance name of the group; its type name would clash with the type's.
    names.structureInstanceName =
        namesOfSystem(node).coderGroupVariableNames.at(group.getGroupIndex()).substr(0, kNameLimit);
  } else if (!group.isSelfGroup() && group.getSynthesized() && !group.isGroupFollowingArNamingStd()) {
    // From here on base is the plain subsystem name, and as byRule refers to base, the argument,
    // reference and self names below are built from it too, not just the instance name.
    base = subsystem->getName();
    const std::string symbols = root->getCustomSymbolStrField();
    // A symbol setting of exactly $M is widened to $N$M; any other setting is used as it stands.
    // The result of the group's own instance rule then passes through this second rule, so two
    // rules shape the final name.
    const std::string rule = symbols == "$M" ? "$N$M" : symbols;
    names.structureInstanceName = VQCG::NamingService::getIdentifier(root, byRule(group.structureInstanceNameRule),
                                                                     rule, /*systemIdx=*/-1, /*dataTypeId=*/-1);
  } else {
    // Remaining subsystem groups, among them self groups and those that follow the AUTOSAR naming
    // standard, take the plain result of their instance rule.
    names.structureInstanceName = byRule(group.structureInstanceNameRule);
  }
  names.structureArgumentName = byRule(group.structureArgumentNameRule);
  names.structureReferenceName = byRule(group.structureReferenceNameRule);

  names.selfStructureArgumentName = byRule(group.selfStructureArgumentNameRule);
  // A synthesized model data group at the root prefers two names from the global table,
  // tBlkStructArg first and tBlkStruct second. If both are empty, the name already built by the
  // rule stays, so the argument is not overwritten with an empty name.
  if (isModelDataGroup && group.getSynthesized() && isRootLikeNode) {
    std::string selfArgument = lookupGlobalName(root, "tBlkStructArg");
    if (selfArgument.empty())
      selfArgument = lookupGlobalName(root, "tBlkStruct");
    if (!selfArgument.empty())
      names.selfStructureArgumentName = selfArgument;
  }
  names.selfStructureInstanceName = byRule(group.selfStructureInstanceNameRule);
  names.selfStructureReferenceName = byRule(group.selfStructureReferenceNameRule);

  // Cleared first, so that the name is non-empty only for an exported pointer group with a
  // standalone structure at the model's top level.
  names.structureExportedPointerImplName.clear();
  if (group.isPointer && group.dataScope == "Exported" && group.asStructure == AsStructure::Standalone &&
      (!subsystem || subsystem == cbd->getRootSubsystem()))
    names.structureExportedPointerImplName = lookupGlobalName(root, "tCoderDataGroupPtrImpl" + group.getName());

  // Automotive per-instance memory outside reusable code is a set of globals.
  const bool isPIMGroup = group.getSynthesizedReason() == SynthesizedReason::ArTypedPIM ||
                          group.getSynthesizedReason() == SynthesizedReason::ArInternalDataPIM;
  // All three conditions must hold for the unpacked form: a group synthesized for per-instance
  // memory, a build that is not a model reference target, and a group outside reusable subsystems.
  // In every other case the group's own packaging setting decides.
  if (isPIMGroup && !node->getRootBD()->isModelReferenceTarget() && !isReusableSubsystem(varGroup))
    varGroup.setPackageAsStruct(false);
  else
    varGroup.setPackageAsStruct(group.isPackagedAsStruct(isRootLikeNode, !isRootLikeNode && isStandalone));
  // A packed group is one variable, so it takes the instance name chosen above. This has to follow
  // the packaging decision, since packageAsStruct is read here. Model reference nodes keep the
  // name they were created with.
  if (!node->isModelRefNode() && varGroup.packageAsStruct())
    varGroup.setName(names.structureInstanceName);

  const CoderGroupMappingInfo* mapping = cbd->getCoderGroupMappingInfo();
  // A group that holds the internal data is also recorded in its module, so that the module can
  // reach it directly.
  if (mapping->getIsInternalDataCoderGroupVarGroup(&varGroup)) {
    const CoderDataGroup* coderGroup = varGroup.getCoderDataGroup();
    VQ_ASSERT_MSG(coderGroup != nullptr, "coderGroup");
    // A polymorphic group can exist in several implementations. It is recorded only if its
    // implementation is the one that fits this node, which keeps a different variant from taking
    // the module's single slot.
    if (!coderGroup->isPolymorphic() || coderGroup->getImplementationType() ==
                                            implementationForNode(context->getCGModel(), node, false, false, false)) {
      const int moduleIdx = node->getFirstInstance()->getModuleIdx();
      const int numModules = vq::count(context->getModules());
      // The index must lie within the module list before it is used: with three modules, 0 to 2
      // are accepted. A node without a module, at index -1, leaves the slot untouched.
      if (VQ_VERIFY_MSG(moduleIdx >= 0 && moduleIdx <= numModules - 1, "moduleIdx <= numModules - 1"))
        context->getModule(moduleIdx)->internalDataVarGroup = &varGroup;
    }
  }
}

/// Whether the subsystem or any subsystem inside it holds a block function, whose code cannot run in parallel threads.
bool containsBFunctionBlock(const SubsystemBlock* subsystem) {
  // The search goes depth first and stops at the first block function found. Nested subsystems
  // count because their code runs inside the same loop body, at whatever depth they lie.
  VQ_ASSERT_MSG(subsystem->getBlockType() == VQ_SUBSYSTEM_BLOCK, "aBlock->getBlockType() == VQ_SUBSYSTEM_BLOCK");
  for (const VQBlock* block : subsystem->get_subsystem_graph()->blocks()) {
    if (block->getBlockType() == VQ_B_FUNCTION_BLOCK)
      return true;
    if (block->getBlockType() == VQ_SUBSYSTEM_BLOCK &&
        containsBFunctionBlock(static_cast<const SubsystemBlock*>(block)))
      return true;
  }
  return false;
}

/// The variable of the iteration counter of a For Each subsystem: the first work vector of its iterator block.
CG::Var* iterationCounterVar(const VQCompBD* cbd, const SubsystemBlock* forEach) {
  // A linear search over the work vector map; entries of the iterator block with another index are
  // passed over. Null means that the iterator has no first work vector, and the caller then sets
  // up the array without an indexing variable.
  const VQBlock* iterator = VQImplicitIterSSUtil::getIteratorBlock(forEach);
  for (const vqDWorkMap& entry : cbd->dworkMap)
    if (entry.block == iterator && entry.dworkIdx == 0)
      return entry.cgVar;
  return nullptr;
}

/// The kinds whose var groups a For Each subsystem repeats for each iteration.
bool isRepeatedPerIteration(VarGroupEnum kind) {
  // The range test relies on the order of the enumerators: the kinds from tContState to
  // tPrevZCState must stay contiguous. Parameters count only while the feature for indexed
  // parameters is switched on.
  return kind == tBlockIO || kind == tDWork || (kind >= tContState && kind <= tPrevZCState) ||
         kind == tCoderDataGroup || (kind == tParameters && VQImplicitIterSSUtil::IdxPrmFeatureOn());
}

/// The subsystem whose iterations repeat the system's data; null when none does.
const SubsystemBlock* forEachOwnerOf(PopulateVarGroupsFcnIF& vgi, const SubsystemBlock* subsystem) {
  // A For Each subsystem that can reuse its loop bound is its own owner, so its own var group
  // becomes the array.
  if (VQImplicitIterSSUtil::IsForEachSS(subsystem) && VQImplicitIterSSUtil::GetCanReuseForLoopBound(subsystem))
    return subsystem;
  // What remains is the hidden core inside a For Each subsystem; an ordinary subsystem is not
  // repeated on its own account.
  if (!VQImplicitIterSSUtil::IsHiddenCoreSS(subsystem))
    return nullptr;
  const SubsystemBlock* parent = subsystem->getDrawnParent();
  VQ_VERIFY_MSG(parent != nullptr, "graf not in hierarchy");
  const Node* parentNode = gcg_SubsystemNode(parent, vgi.getRootBD());
  // Here the parent has its own data scope and already becomes the array when it is visited
  // itself. Returning the parent for the core as well would repeat the data twice, for example 10
  // times 10 copies for 10 iterations.
  if (parentNode->hasOwnDataScope() && VQImplicitIterSSUtil::GetCanReuseForLoopBound(parent))
    return nullptr;
  VQ_ASSERT_MSG(VQImplicitIterSSUtil::IsForEachSS(parent), "VQImplicitIterSSUtil::IsForEachSS(parentSS)");
  return parent;
}

/// Parameters are repeated only where each iteration has its own copy of their data.
bool repeatsParameters(PopulateVarGroupsFcnIF& vgi, const SubsystemBlock* owner) {
  // Both conditions are required: without cloned parameter attributes, or with another tuning
  // mode, all iterations read the same parameters and one copy is enough.
  return VQImplicitIterSSUtil::getForEachInfo(owner).clonedParameterAttributes > 0 &&
         gbd_PrmTuningMode(vgi.getRootBD()) == PrmTuningMode::DialogOnly;
}

/// The number of iterations as the code states it.
CG::SymbolicSize iterationCount(PopulateVarGroupsFcnIF& vgi, const SubsystemBlock* owner, VarGroupEnum kind) {
  const VQCompBD* cbd = vgi.getCompBD();
  const int symbolic = VQImplicitIterSSUtil::getForEachInfo(owner).symbolicIterations;
  // The values -2, -1 and 0 do not select a symbolic dimension; with them, or with dimension
  // symbols switched off, the count is given as a number.
  if (cbd->useDimensionSymbolInCoder() && symbolic != -2 && symbolic != -1 && symbolic != 0)
    return ZVBCG::SymbolicDim2SymbolicSize(vgi.getRootBD()->getSymbolicDimsTable()->getSymbolicDims(symbolic));
  const std::int64_t iterations = VQImplicitIterSSUtil::GetNumIters(owner);
  // An iteration count at the 64-bit maximum is replaced by 2147483646, one below the largest
  // signed 32-bit value. The extra copy added below thus gives at most 2147483647 from this case
  // and still fits 32 bits.
  std::int64_t dimension = iterations == std::numeric_limits<std::int64_t>::max() ? 2147483646 : iterations;
  // The accelerator keeps one more copy, for the simulator's own run of the blocks.
  if (cbd->compileSupportsAcceleration() && (kind == tBlockIO || kind == tDWork)) {
    // The extra copy can only be added to a plain number, so acceleration and dimension symbols
    // must not be combined. For 10 iterations, block outputs and work vectors get 11 elements,
    // while the continuous states keep 10.
    VQ_ASSERT_MSG(!cbd->useDimensionSymbolInCoder(), "!VQCompBD::useDimensionSymbolInCoder(aVGI->getCompBD())");
    ++dimension;
  }
  return CG::SymbolicSize(dimension);
}

/// Makes the var groups of one kind inside each For Each subsystem an array of structures, one per iteration.
void CompMatrixOfStructVarGroups(PopulateVarGroupsFcnIF& vgi, VarGroupEnum kind, const VarGroupIndexHelper& indexer) {
  // Called once for each predefined kind and once for each coder data group, so kinds that are not
  // repeated leave here at once.
  if (!isRepeatedPerIteration(kind))
    return;
  const VQCompBD* cbd = vgi.getCompBD();
  ZVBCG::ZVBContext* context = vgi.getZvbCtx();

  for (const bdCompInfo* system : vqHStructOrderSysList(cbd)) {
    const SubsystemBlock* subsystem = system->getSubsystemBlock();
    if (!subsystem)
      continue;
    // The owner may be the subsystem itself or the For Each subsystem around it. The group changed
    // below belongs to the visited system, while the iteration count and counter come from the
    // owner.
    const SubsystemBlock* owner = forEachOwnerOf(vgi, subsystem);
    if (!owner)
      continue;
    const bool usesPluggableInterface =
        context->getSubsysPluggableInterfaceManager() &&
        context->getSubsysPluggableInterfaceManager()->SubsysUsesPluggableInterface(owner);
    // With a pluggable interface, these three kinds stay single structures; the other kinds are
    // still turned into arrays.
    if (usesPluggableInterface && (kind == tBlockIO || kind == tDWork || kind == tPrevZCState))
      continue;

    // The indexer hides whether the group belongs to a predefined kind or to a coder data group. A
    // system without a group at that index is skipped.
    ZVBCG::ZVBCGVarGroup* group =
        context->getVarGroup(indexer.getVarGroupIndex(vgi.getNestSubstructuresData(), system->getChildCallGraph()));
    if (!group)
      continue;
    if (kind == tCoderDataGroup)
      VQ_ASSERT_MSG(group->getCoderDataGroup() != nullptr, "vg->getCoderDataGroup()");
    // A coder data group with static initialization is treated like the parameters, so it too is
    // repeated only where the iterations have copies of their own.
    const bool holdsParameters =
        kind == tParameters || (kind == tCoderDataGroup && group->getCoderDataGroup()->dataInit == DataInit::Static);
    if (holdsParameters && !repeatsParameters(vgi, owner))
      continue;

    CG::Var* loopVar = iterationCounterVar(cbd, owner);
    // Only a counter that is a local work variable is registered as scratch. It is offered for
    // parallel threads on top of that only if parallel execution is enabled and no block function
    // lies anywhere inside the owner.
    if (loopVar && ZVBCG::findVarInfo(loopVar) && ZVBCG::getVarInfo(loopVar).varType == ZVBCG::ZVB_CG_LOCAL_DWORK_VAR) {
      context->addLocalScratchForEachLoopVar(loopVar);
      if (vgi.isParallelForEachEnabled() && !containsBFunctionBlock(owner))
        context->addParForThreads(loopVar);
    }

    CG::VarGroup::MatrixOfStruct matrix;
    // An array of structures is never a standard array.
    matrix.containerType = ZVBCG::getStaticMatrixContainerType(context);
    if (matrix.containerType == CG::MatrixType::ContainerType::StdArray)
      matrix.containerType = CG::MatrixType::ContainerType::None;
    // May be null when the iterator block has no matching work vector. The dimension is set
    // regardless, so the group still becomes an array.
    matrix.indexingVar = loopVar;
    matrix.dimension = iterationCount(vgi, owner, kind);
    matrix.use1stElementOnly = VQImplicitIterSSUtil::getForEachInfo(owner).runsBlocksInSimulator;
    group->setMatrixOfStruct(std::move(matrix));
  }
}

} // namespace

std::string PopulateVarGroupsImpl::PopulatePredefinedVarGroupName(const Node* cg, VarGroupEnum varGroupType) const {
  VQ_ASSERT_MSG(cg->hasOwnDataScope(), "cg->hasOwnDataScope()");
  VQ_ASSERT_MSG(fVGI.RootNodeOrHierVGType(cg, varGroupType), "fVGI->RootNodeOrHierVGType(cg, varGroupType)");
  // Self, machine-local and non-hierarchical kinds exist only at the model root, so they take the
  // overload that insists on a root node. The other kinds are named by the system they belong to.
  if (varGroupType == tSelf || varGroupType == tMachineLocalData || !ZVBCG::isHierarchicalVarGroup(varGroupType))
    return PopulatePredefinedVarGroupNameHelper(cg, varGroupType, ExpectsRootNode{});
  return PopulatePredefinedVarGroupNameHelper(cg, varGroupType);
}

// The tag parameter only selects this overload. The name comes from the model's global table and
// is empty if the table has no entry for the kind.
std::string PopulateVarGroupsImpl::PopulatePredefinedVarGroupNameHelper(const Node* cg, VarGroupEnum varGroupType,
                                                                        ExpectsRootNode) const {
  VQ_ASSERT_MSG(cg->isRootNode(), "cg->isRootNode()");
  return lookupGlobalName(fVGI.getRootBD(), globalNameKeyOf(varGroupType));
}

std::string PopulateVarGroupsImpl::PopulatePredefinedVarGroupNameHelper(const Node* cg,
                                                                        VarGroupEnum varGroupType) const {
  // Three sources, tested in this order: the root falls back to the global table, a standalone
  // subsystem has its type name in its compile information, and a reused one shares the name of
  // its first instance.
  const SubsystemBlock* subsystem = cg->getSubsystemBlock();
  if (!subsystem)
    return PopulatePredefinedVarGroupNameHelper(cg, varGroupType, ExpectsRootNode{});
  if (subsystem->getTreatAsStandalone())
    return namesOfSystem(cg).namesOf(standaloneDataOf(varGroupType)).typeName.substr(0, kNameLimit);
  return reusedSystemName(fVGI, cg);
}

std::string PopulateVarGroupsImpl::PopulateUserDefinedVarGroupName(const Node* cg, const CoderDataGroup* group) const {
  VQ_ASSERT_MSG(cg->hasOwnDataScope(), "cg->hasOwnDataScope()");
  // Follows the same three cases as the predefined kinds, but a standalone system keeps these
  // names in a list indexed by the group. Here at() throws if the compile information has no name
  // for that index.
  const SubsystemBlock* subsystem = cg->getSubsystemBlock();
  if (!subsystem)
    return lookupGlobalName(fVGI.getRootBD(), "tCoderDataGroup" + group->getName());
  if (subsystem->getTreatAsStandalone())
    return namesOfSystem(cg).coderGroupTypeNames.at(group->getGroupIndex()).substr(0, kNameLimit);
  return reusedSystemName(fVGI, cg);
}

void PopulateVarGroupsImpl::generateVarGroup(VarGroupEnum varGroupType, const bdCompInfo& system) {
  const Node* cg = system.getChildCallGraph();
  // Systems without their own data scope keep their data in the structure of another system, and
  // kinds that are not hierarchical get a group only at the root. Both cases leave their places in
  // the table unused.
  if (!cg->hasOwnDataScope() || !fVGI.RootNodeOrHierVGType(cg, varGroupType))
    return;
  ZVBCG::ZVBContext* context = fVGI.getZvbCtx();
  // The index comes from the table that populateVarGroups fills before any group is made, so a
  // group's index does not depend on the order in which groups are created.
  const int index =
      static_cast<int>(fVGI.getNestSubstructuresData()->getCallGraphNodePredefinedVarGroupIndex(cg, varGroupType));
  std::unique_ptr<ZVBCG::ZVBCGVarGroup> group =
      ZVBCG::GenerateVarGroup(varGroupType, context, index, PopulatePredefinedVarGroupName(cg, varGroupType), cg,
                              /*useFirstInstance=*/system.getSubsystemBlock() == nullptr);
  // No group may be generated for a kind; then nothing is added. Otherwise the context takes
  // ownership first, and the type name is computed on the stored group.
  if (group)
    context->addVarGroup(std::move(group))->computeTypeName();
}

void PopulateVarGroupsImpl::generateVarGroup(int groupPosition, CoderDataGroup* group, const bdCompInfo& system) {
  const Node* cg = system.getChildCallGraph();
  if (!cg->hasOwnDataScope())
    return;
  ZVBCG::ZVBContext* context = fVGI.getZvbCtx();
  const int index =
      static_cast<int>(fVGI.getNestSubstructuresData()->getCallGraphNodeUserDefinedVarGroupIndex(cg, group));
  ZVBCG::ZVBCGVarGroup* varGroup = context->addVarGroup(
      ZVBCG::GenerateVarGroup(index, PopulateUserDefinedVarGroupName(cg, group), cg, context, group,
                              /*useFirstInstance=*/system.getSubsystemBlock() == nullptr, groupPosition));
  // The type name must be computed before the naming step, which copies it into the structure type
  // name and, for some groups, into the self type name.
  varGroup->computeTypeName();
  nameCoderGroupVarGroup(fVGI, cg, *group, *varGroup);
}

// The phases build on each other: indices, empty groups, elements, nesting, arrays for iterations,
// and last the modules that point to the finished groups. Moving a phase forward would let it work
// on groups that are not yet made or filled.
void PopulateVarGroupsImpl::populateVarGroups() {
  const VarGroupIRLog log;
  fVGI.beginPopulation();
  NestSubstructuresData* indices = fVGI.getNestSubstructuresData();
  // The predefined kinds are numbered from 0, and the coder data groups go on from the number
  // returned here, so the two ranges do not overlap in the shared table.
  const int next = indices->initCallGraphNodePredefinedVarGroupIndexTable(fVGI, 0);
  indices->initCallGraphNodeUserDefinedVarGroupIndexTable(fVGI, next);
  createVarContainers(fVGI);

  try {
    const VQCompBD* cbd = fVGI.getCompBD();
    ZVBCG::ZVBContext* context = fVGI.getZvbCtx();
    const CoderGroupManager& manager = *fVGI.getZvbCtx()->getCGModel()->getCoderGroupManager();

    // Every group of the manager has its entries in the table, so every group is counted.
    const int numSystems = cbd->getCallGraph()->getNumHStructSystems();
    int numVarGroups = 0;
    // A hierarchical kind counts once per system, any other kind once. With 4 systems, 2
    // hierarchical kinds, 3 other kinds and 1 coder data group, the sum is 2*4 + 3 + 4 = 15. It
    // must equal the number of indices handed out above, or the table would have the wrong size.
    for (VarGroupEnum kind : kPredefinedVarGroups)
      numVarGroups += ZVBCG::isHierarchicalVarGroup(kind) ? numSystems : 1;
    for (const CoderDataGroup* group : manager.getCoderDataGroups()) {
      // A leading underscore in the name marks exactly the synthesized groups; the check holds the
      // name and the flag together.
      VQ_VERIFY_MSG((group->getName().at(0) == '_') == group->getSynthesized(),
                    "(groupName.at(0) == '_') == group->getSynthesized()");
      numVarGroups += numSystems;
    }
    VQ_VERIFY_MSG(numVarGroups == fVGI.countVarGroups(), "numVarGroups == fVGI->countVarGroups()");

    // The table must be empty at this point, since a second run on the same context would mix its
    // groups with those already there.
    VQ_VERIFY_MSG(context->getVequorGlobalVarGroups().empty(), "aZvbCtx->getVequorGlobalVarGroups() == nullptr");
    context->resizeVarGroupTable(numVarGroups);

    const std::vector<bdCompInfo*>& systems = vqCGSysList(cbd);
    // All groups of all kinds are made before the first one is filled, because filling a
    // hierarchical kind also nests the groups of its systems into each other.
    for (VarGroupEnum kind : kPredefinedVarGroups)
      for (const bdCompInfo* system : boost::adaptors::reverse(systems))
        generateVarGroup(kind, *system);
    for (int index = 0; index < manager.getNumCoderDataGroups(); ++index)
      for (const bdCompInfo* system : boost::adaptors::reverse(systems))
        generateVarGroup(index, manager.getCoderDataGroup(index), *system);

    for (VarGroupEnum kind : kPredefinedVarGroups)
      CreateVarGroupElements(kind, fVGI, *this);

    const std::vector<ZVBCG::ZVBCGModule*>& modules = context->getModules();
    // Counts back from the end of the module list: with 5 modules the index is 4, or 3 for a model
    // reference target. A list that is too short gives a negative index and thus a null root
    // module.
    const int rootModuleIdx = vq::count(modules) - (fVGI.getRootBD()->isModelReferenceTarget() ? 2 : 1);
    fVGI.setRootModule(rootModuleIdx >= 0 ? modules[rootModuleIdx] : nullptr);

    // Coder data groups are nested only now, after the loop over the predefined kinds has created
    // the elements.
    for (const CoderDataGroup* group : manager.getCoderDataGroups())
      NestSubstructures(group, fVGI);
    autosar::TagAutosarVarsInCoderGroups(context);

    for (VarGroupEnum kind : kPredefinedVarGroups)
      CompMatrixOfStructVarGroups(fVGI, kind, VarGroupIndexPredefinedHelper(kind));
    for (const CoderDataGroup* group : manager.getCoderDataGroups())
      CompMatrixOfStructVarGroups(fVGI, tCoderDataGroup, VarGroupIndexUserDefinedHelper(group));
    fVGI.onVarGroupsRenamed();

    createModuleInstances();
    markAutosarIO();
    linkCanonicalDimensionVars();
  } catch (const CG::CGIR_Exception& error) {
    log.logFailure(error.what());
    VQ_REPORT("Problems creating dwork varGroups");
  }
}

void PopulateVarGroupsImpl::createModuleInstances() {
  ZVBCG::ZVBContext* context = fVGI.getZvbCtx();
  const std::vector<ZVBCG::ZVBCGModule*>& modules = context->getModules();
  if (modules.empty())
    return;
  const VQCompBD* cbd = fVGI.getCompBD();
  const VQRootBD* root = fVGI.getRootBD();
  ZVBCG::ZVBCGModule& rootModule = *modules.back();
  // The root exists once, so its groups at instance 0 can be handed to every module whose data
  // lies directly in the model's structure.
  VQ_VERIFY_MSG(rootModule.getNumInstances() == 1, "rootModule.getNumInstances() == 1");
  ZVBCG::ZVBCGVarGroup* rootDWork = rootModule.getDWorkVarGroup(0);
  ZVBCG::ZVBCGVarGroup* rootBlockIO = rootModule.getBlockIOVarGroup(0);
  fVGI.onRootModuleVarGroups();

  const auto& moduleSystems = cbd->getCallGraph()->getModuleSystems();
  const Node* rootNode = cbd->getCallGraph()->getRootNode();
  std::vector<const VQBlock*> systemBlocks;
  // Modules and module systems run in parallel: the same position in both lists describes the same
  // system. A module list longer than the system list makes at() throw.
  for (int position = 0; position < vq::count(modules); ++position) {
    ZVBCG::ZVBCGModule& module = *modules[position];
    const SubsystemBlock* subsystem = moduleSystems.at(position)->getSubsystemBlock();
    // Added before any of the continue statements below, so that the list keeps one entry per
    // module. A module without a subsystem gets a null entry.
    systemBlocks.push_back(subsystem);
    const Node* cg = gcg_SubsystemNode(subsystem, root);

    const bool keepsParametersInRoot = context->autoDataOutsideModelFile() &&
                                       (root->getIsCPPClassGenMode() || cbd->nonInlinedSystemsUseRealTimeModel());
    if (keepsParametersInRoot)
      module.rootParamVarGroup = context->getVarGroup(fVGI.getVarGroupIndex(rootNode, tParameters));
    // A module may use parameters that belong to another node. It then gets that node's parameter
    // group and both constant parameter groups, so its code can refer to them without owning them.
    if (const Node* owner = cg->getParameterOwner()) {
      module.ownerParamVarGroup = context->getVarGroup(fVGI.getVarGroupIndex(owner, tParameters));
      module.ownerConstParamVarGroup = context->getVarGroup(fVGI.getVarGroupIndex(owner, tConstParamStruct));
      module.ownerConstParamWithInitVarGroup =
          context->getVarGroup(fVGI.getVarGroupIndex(owner, tConstParamWithInitStruct));
    }

    // A missing work group at instance 0 means that the module has no structure of its own. It
    // borrows the groups of an enclosing module, so its block output group must be missing as
    // well.
    if (!module.getDWorkVarGroup(0)) {
      // The module's data lies in the structure of the module root above it.
      VQ_VERIFY_MSG(module.getBlockIOVarGroup(0) == nullptr, "module.getBlockIOVarGroup(0) == nullptr");
      VQ_ASSERT_MSG(subsystem != nullptr, "ssBlk");
      const Node* hStructParent = cg;
      // Climbs until a node is both the owner of its structure and a module root. Each step jumps
      // to the parent module root; a node that is its own parent module root moves to its plain
      // parent instead, as the loop would otherwise stay on it forever.
      while (!(hStructParent->getHStructCGNode() == hStructParent && hStructParent->isModuleRoot()))
        hStructParent = hStructParent->getParentModuleRootNode() == hStructParent
                            ? hStructParent->getParent()
                            : hStructParent->getParentModuleRootNode();
      VQ_VERIFY_MSG(hStructParent->getSystemIdx() == module.getHStructSystemIdx(),
                    "hStructParent->getSystemIdx() == module.getHStructSystemIdx()");
      // The climb ended at the model itself, which has a single instance, so the module must have
      // a single instance too.
      if (!hStructParent->getSubsystemBlock()) {
        VQ_VERIFY_MSG(module.getNumInstances() == 1, "module.getNumInstances() == 1");
        module.instance(0).dwork = rootDWork;
        module.instance(0).blockIO = rootBlockIO;
        continue;
      }
      // Instance i of this module uses the groups of instance i of the enclosing one. This
      // one-to-one match is why the instance counts of both modules and the copy counts of both
      // nodes must agree.
      const ZVBCG::ZVBCGModule& source = *context->getModule(hStructParent->getFirstInstance()->getModuleIdx());
      const int numInstances = source.getNumInstances();
      VQ_VERIFY_MSG(numInstances == module.getNumInstances(), "numInstances == module.getNumInstances()");
      VQ_VERIFY_MSG(numInstances == cg->getNumCopies(), "numInstances == cg->getNumCopies()");
      VQ_VERIFY_MSG(numInstances == hStructParent->getNumCopies(), "numInstances == hStructParent->getNumCopies()");
      for (int instance = 0; instance < std::min(numInstances, module.getNumInstances()); ++instance) {
        ZVBCG::ZVBCGVarGroup* dworkVarGroup = source.getDWorkVarGroup(instance);
        ZVBCG::ZVBCGVarGroup* blockIOVarGroup = source.getBlockIOVarGroup(instance);
        VQ_VERIFY(dworkVarGroup != nullptr);
        VQ_VERIFY(blockIOVarGroup != nullptr);
        module.instance(instance).dwork = dworkVarGroup;
        module.instance(instance).blockIO = blockIOVarGroup;
      }
      continue;
    }

    const int numInstances = module.getNumInstances();
    // A module with a single instance needs no links between instances.
    if (numInstances <= 1)
      continue;
    ZVBCG::ZVBCGVarGroup* firstDWork = module.getDWorkVarGroup(0);
    ZVBCG::ZVBCGVarGroup* firstBlockIO = module.getBlockIOVarGroup(0);
    // The group of instance 0 stands for all instances: it records their number, and the others
    // point to it. With 3 instances, the first is set to 3, and instances 1 and 2 are linked to
    // it.
    firstDWork->setNumInstances(numInstances);
    if (firstBlockIO)
      firstBlockIO->setNumInstances(numInstances);
    for (int instance = 1; instance < numInstances; ++instance) {
      if (ZVBCG::ZVBCGVarGroup* dwork = module.getDWorkVarGroup(instance))
        dwork->setInstance(instance, firstDWork);
      // Block outputs are optional, so a link is made only if both this instance and the first one
      // have such a group.
      if (ZVBCG::ZVBCGVarGroup* blockIO = module.getBlockIOVarGroup(instance); blockIO && firstBlockIO)
        blockIO->setInstance(instance, firstBlockIO);
    }
  }
  fVGI.setModules(&rootModule, modules, systemBlocks);
}

void PopulateVarGroupsImpl::markAutosarIO() {
  const VQCompBD* cbd = fVGI.getCompBD();
  if (!cbd->UsesAutosar())
    return;
  constexpr int kInsertedAtAutosarPort = 1;
  for (const VQBlock* block : cbd->allBlocks()) {
    // Only conversion blocks inserted at an AUTOSAR port are marked, and only those that still
    // take part in the code; virtual or removed ones are skipped.
    if (block->getBlockType() != VQ_SIGNAL_CONVERSION_BLOCK ||
        block->getReasonForInsertion() != kInsertedAtAutosarPort || block->isVirtualOrRemoved())
      continue;
    const vqBlockIOBuffer* buffer = const_cast<VQCompBD*>(cbd)->blockIO.find(block->getOutputPort(0));
    // The compile gives every such block a buffer; the IR variable of the port is that of the buffer.
    VQ_ASSERT_MSG(buffer != nullptr, "MiscAPIs::isValidSizeT(buffIdx)");
    ZVBCG::setIsAutosarIO(buffer->cgVar, true);
  }
}

void PopulateVarGroupsImpl::linkCanonicalDimensionVars() {
  const VQCompBD* cbd = fVGI.getCompBD();
  const std::vector<ZVBCG::ZVBCGModule*>& modules = fVGI.getZvbCtx()->getModules();
  const auto& moduleSystems = cbd->getCallGraph()->getModuleSystems();
  // Stops before the last module, so with 4 modules the positions 0 to 2 are visited.
  for (int position = 0; position + 1 < vq::count(modules); ++position) {
    const SubsystemBlock* subsystem = moduleSystems.at(position)->getSubsystemBlock();
    const Node* cg = gcg_SubsystemNode(subsystem, fVGI.getRootBD());
    // The subsystem is tested first, as a module without one cannot qualify. Of a reused function
    // only the first instance counts, because all instances share the one function and its
    // arguments.
    const bool hasOwnFunction =
        subsystem && (cg->getZVBSystemCode() == ZVBSYS_NONREUSED_FCN ||
                      (cg->getZVBSystemCode() == ZVBSYS_REUSED_FCN && !cg->isFurtherInstance()));
    // A system with an optimized interface gets no links, nor does one without canonical inputs
    // and outputs.
    if (!hasOwnFunction || subsystem->getOptimizedInterface())
      continue;
    const bdCompInfo* system = cg->getCompInfo();
    const compCanonicalIO* canonicalIO = system->getCanonicalIO();
    if (!canonicalIO)
      continue;
    const int numCanDWorks = system->getNumDWorksCrossSysBound();
    // Ties an argument of variable size to the work variable that holds its dimensions. The link
    // is set in both directions: the argument knows its size variable, and the size variable knows
    // which argument it describes. The index must lie below the number of work vectors that cross
    // the system's boundary.
    const auto link = [&](CG::Var* argument, int cDWIdx) {
      // Sizes that the function computes itself stay in its own work vectors: no argument carries them.
      if (cDWIdx == -1)
        return;
      VQ_ASSERT(numCanDWorks > cDWIdx);
      VQ_ASSERT(cDWIdx >= 0);
      CG::Var* canDWorkVar = system->getDWorksCrossSysBound().at(cDWIdx).var;
      VQ_ASSERT(nullptr != argument);
      VQ_ASSERT(nullptr != canDWorkVar);
      ZVBCG::setCGVarDimSizeVar(argument, canDWorkVar);
      ZVBCG::setCGVarDimsOwnerVar(canDWorkVar, argument);
    };
    // Arguments of fixed size are passed over, since they have no dimension variable to link.
    for (int input = 0; input < canonicalIO->getNumCanonicalInputs(); ++input)
      if (ZVBCGTest::hasCanInputVarDims(cg, input, false))
        link(canonicalIO->inputs[input].var, ZVBCGTest::getCanInputVarDimsCanDWorkIdx(cg, input));
    for (int output = 0; output < canonicalIO->getNumCanonicalOutputPorts(); ++output)
      if (ZVBCGTest::hasCanOutputVarDims(cg, output, false))
        link(canonicalIO->outputs[output].var, ZVBCGTest::getCanOutputVarDimsCanDWorkIdx(cg, output));
  }
}

void CreateVarGroupElements(VarGroupEnum kind, PopulateVarGroupsFcnIF& vgi, PopulateVarGroupsImpl& run) {
  ZVBCG::ZVBContext* context = vgi.getZvbCtx();
  // Runs the creator of the kind over the systems in the order of the structure hierarchy; the
  // filter decides which systems take part.
  const auto walk = [&](const CreateVQModelVarGroupWrapper& filter) {
    createVarGroupElementsInHStructOrder(filter, vgi, getKindCreator(kind));
  };
  switch (kind) {
  case tInput:
  case tOutput:
  case tInputSize:
  case tOutputSize: {
    // Root ports that no var group holds still get a variable of their own; their sizes only when they vary.
    const VQCompBD* cbd = vgi.getCompBD();
    const CreateVQModelVarGroup& creator = getKindCreator(kind);
    const int count =
        kind == tInput || kind == tInputSize ? cbd->getNumExternalInports() : cbd->getNumExternalOutports();
    const bool isSizeKind = kind == tInputSize || kind == tOutputSize;
    for (int idx = 0; idx < count; ++idx) {
      // Value and size kinds use different tests: a value needs its own variable when the creator
      // does not count it as data of the global group, while a size is asked of PortSizes.
      const bool outsideGroup =
          isSizeKind ? PortSizes::hasSizeOutsideGroup(kind, cbd, idx) : !creator.isGlobalVarGroupData(cbd, idx);
      if (outsideGroup)
        creator.createElementVar(vgi, idx, context->getNonAutoSCVarScope());
    }
    // The systems are walked only after the separate port variables exist. The walk then fills the
    // group itself.
    walk(KindSystemFilter(kind));
    VQ_VERIFY_MSG(!ZVBCG::isHierarchicalVarGroup(kind), "This should not be a hierarchical vargoup");
    return;
  }
  case tConstParamStruct:
  case tConstParamWithInitStruct:
    walk(KindSystemFilter(kind));
    VQ_VERIFY_MSG(!ZVBCG::isHierarchicalVarGroup(kind), "This should not be a hierarchical vargoup");
    return;
  // Block outputs, work vectors and parameters have their own functions, which also receive the
  // run object; the generic walk and nesting below are not applied to them here.
  case tBlockIO: createBlockIOVarGroupElements(vgi, run); return;
  case tDWork: createDWorkVarGroupElements(vgi, run); return;
  case tParameters: createParameterVarGroupElements(vgi, run); return;
  // Machine-local data gets a group but no elements in this step.
  case tMachineLocalData: return;
  default:
    // Relies on the order of the enumerators: a kind placed before tMachineLocalData without a
    // case of its own is taken as hierarchical. Its elements are created first, and then the
    // groups of inner systems are nested into those of the outer ones.
    if (kind < tMachineLocalData) {
      walk(KindSystemFilter(kind));
      VQ_VERIFY_MSG(ZVBCG::isHierarchicalVarGroup(kind), "ZVBCG::isHierarchicalVarGroup(varGroupType)");
      nestAllSubstructures(VarGroupIndexPredefinedHelper(kind), vgi);
      return;
    }
    VQ_VERIFY_MSG(false, "unhandled case");
  }
}

void populateVarGroups(PopulateVarGroupsFcnIF& vgi) {
  // The run object lives only for this call; what it produces stays reachable through the
  // interface object passed in.
  PopulateVarGroupsImpl(vgi).populateVarGroups();
}

} // namespace VQCG
