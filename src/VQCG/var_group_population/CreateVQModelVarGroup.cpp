// The element loop of every kind of var group: each datum of a system gets its variable, its coder data group where
// it has one, and its place in a var group.
#include "VQCG/var_group_population/CreateVQModelVarGroup.h"

#include "VQCG/var_group_population/NestSubstructures.h"
#include "VQCG/var_group_population/UnstructuredNaming.h"
#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/CoderDI.h"
#include "cgmodel/coder_groups/CoderDataGroup.h"
#include "cgmodel/coder_groups/CoderGroupManager.h"
#include "cgmodel/coder_groups/CoderGroupMappingInfo.h"
#include "common/Features.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/vqParam.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/systems/ForEach.h"
#include "engine/systems/bdCompInfo.h"
#include "engine/types/DataTypeTable.h"
#include "ir/Ctx.h"
#include "ir/Type.h"
#include "ir/Var.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/var_groups/ZVBCGVarGroup.h"
#include "ir_context/variables/CoderDITag.h"
#include "ir_context/variables/VarInfo.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "support/PlatformFeatures.h"
#include "vqcg_impl/coder_groups/CoderGroupUtils.h"
#include "vqcg_impl/coder_groups/InternalDataGroups.h"
#include "vqcg_impl/coder_groups/SynthesizedGroups.h"

namespace VQCG {
namespace {

using Node = VqFcnCallMgr::VqCallGraphNode;

/// The coder-group-testing hook's bit for the testing groups.
constexpr int kTestingGroupsBit = 0x80;

// The manager belongs to the root diagram's code generation model, so lookups made for one root
// share the same set of groups.
CoderGroupManager* managerOf(const VQRootBD* root) {
  return getCastedCGModel(root)->getCoderGroupManager();
}

ZVBCG::ZVBCGVarGroup* tableEntry(PopulateVarGroupsFcnIF& vgi, int index) {
  return vgi.getZvbCtx()->getVarGroup(index);
}

// Searches within the qualifier, so a combined one such as "const volatile" counts too.
bool isVolatile(const ZVB_CORE::CoderDI& coderDI) {
  return coderDI.getTypeQualifier().find("volatile") != std::string::npos;
}

/// Gives an element outside any structure its own identifier.
void nameUnstructuredElement(const CreateVQModelVarGroup& creator, VarGroupElementData& data,
                             PopulateVarGroupsFcnIF& vgi, int dataIdx, const ZVB_CORE::CoderDI* coderDI) {
  const VQRootBD* root = vgi.getRootBD();
  const VQCompBD* cbd = vgi.getCompBD();
  // The original name pattern and the current name are both read before the rename at the end,
  // because the namer chooses from the two.
  const std::optional<std::string> dollarN = creator.getOriginalDollarNForElement(root, dataIdx, data.var);
  const std::string defaultName = data.var->name();
  VQ_ASSERT_MSG(data.group != nullptr, "data.group != nullptr");

  // Reusable exported storage of the dictionary may give two instances' data one name.
  const bool allowsDuplicates = coderDI && coderDI->isReusable() && coderDI->isNewStorageClass() &&
                                coderDI->getDataScope() == ZVB_CORE::DataScope::Exported;
  const UnstructuredVarGroupVarRegistration registrar(cbd);
  std::string name;
  if (root->getZVBAutosarCtrl()) {
    // Only the existence of an AUTOSAR name matters here; the namer receives a yes or no, while
    // addNeededElement sets the name itself.
    const bool hasAutosarName =
        vgi.getAutosarVarName(data.var, data.isGlobalDataStore, data.isSharedLocalDataStore, creator.getVarGroupType())
            .has_value();
    AutosarUnstructuredVarGroupVarNamer namer(data.group, data.hasStorageClass5, data.hasOwnStorageClass, dollarN,
                                              defaultName, hasAutosarName);
    name = namer.registerName(registrar, cbd, allowsDuplicates);
  } else {
    UnstructuredVarGroupVarNamer namer(data.group, data.hasStorageClass5, data.hasOwnStorageClass, dollarN,
                                       defaultName);
    name = namer.registerName(registrar, cbd, allowsDuplicates);
  }
  // The registered name can differ from the default one, so the variable takes the result and not
  // the name that was asked for.
  data.var->setName(name);
}

void addNeededElement(const CreateVQModelVarGroup& creator, VarGroupElementData& data, PopulateVarGroupsFcnIF& vgi,
                      int dataIdx, const Node* groupingNode, ZVBCG::ZVBCGVarGroup* systemGroup,
                      const ZVB_CORE::CoderDI* coderDI) {
  const VQRootBD* root = vgi.getRootBD();
  const VarGroupEnum kind = creator.getVarGroupType();

  // The group may still be null here, as an element that joined no coder group stays in its
  // system's own var group.
  const bool isAutosarTypedPIM = data.group && data.group->getSynthesizedReason() == SynthesizedReason::ArTypedPIM;
  if (root->getZVBAutosarCtrl() && root->getMdlRefTgtType() == MdlRefTgtType::Code && isAutosarTypedPIM) {
    const std::optional<std::string> name =
        vgi.getAutosarVarName(data.var, data.isGlobalDataStore, data.isSharedLocalDataStore, kind);
    // An empty AUTOSAR name counts as none and leaves the variable's name alone.
    if (name && !name->empty())
      data.var->setName(*name);
  }

  // Names chosen elsewhere stay: those of global parameters, global data stores and referenced models' root ports.
  const bool isUnstructured =
      !data.varGroup->packageAsStruct() || (data.group && data.group->getIsLegacyStorageClass());
  const bool keepsName = data.isGlobalParameter || data.isGlobalDataStore || data.isConstantRateModelRefIO ||
                         data.isNewStorageClassAtModelRefIO;
  // Members of a structure need to be unique only within it, so they skip this step. A group with
  // a legacy storage class is treated as unstructured even if its var group is packaged as a
  // structure.
  if (isUnstructured && !keepsName)
    nameUnstructuredElement(creator, data, vgi, dataIdx, coderDI);

  UpdatePolymorphicGroupTypeNames(vgi, groupingNode, data.varGroup);
  // Both groups are handed over: the one the element joins and the one of its system, which differ
  // once a coder data group has taken the element.
  vgi.addVarToVarGroup(kind, dataIdx, data.varGroup, systemGroup, data.var);
}

// Takes one datum through all stages: create the variable, collect facts about it, find and join
// its coder data group, then name it and add it to a var group. The stages share one
// VarGroupElementData, and later ones rely on what earlier ones wrote, so their order is fixed.
void createElement(const CreateVQModelVarGroup& creator, PopulateVarGroupsFcnIF& vgi, const Node* node,
                   ZVBCG::ZVBCGVarGroup* systemGroup, int systemGroupIdx, int dataIdx) {
  const VarGroupEnum kind = creator.getVarGroupType();
  const VQRootBD* root = vgi.getRootBD();
  const VQCompBD* cbd = vgi.getCompBD();
  ZVBCG::ZVBContext* context = vgi.getZvbCtx();
  if (!creator.isGlobalVarGroupData(cbd, dataIdx))
    return;

  VarGroupElementData data;
  // The element starts out in its system's own group and stays there unless a coder data group
  // takes it over further down.
  data.varGroup = systemGroup;
  data.varGroupIdx = systemGroupIdx;
  data.var = creator.createElementVar(vgi, dataIdx, context->getVequorGlobalVarScope());
  // A creator may decline a datum by returning null, as the one for work vectors does for data
  // kept elsewhere.
  if (!data.var)
    return;
  data.hasStorageClass5 = hasStorageClass5(data.var);
  data.isDefaultGrouping = cbd->configForPureZVB();
  // Must follow the creation of the variable, because a creator may find its record through the
  // variable's tag.
  creator.updateElementData(data, vgi);

  // A referenced model groups its root ports, parameters and services against the node of its whole.
  const Node* groupingNode = node;
  // Applies only to the node without a subsystem block. Elements of real subsystems in the
  // referenced model keep their own node.
  if (root->isModelReferenceTarget() && !node->getSubsystemBlock() &&
      (kind == tInput || kind == tOutput || kind == tParameters || data.isServiceFunction)) {
    groupingNode = gcg_SubsystemNode(cbd->getRootSubsystem(), root);
    if (data.isServiceFunction) {
      // A service also changes its var group and system group to those of the root subsystem's
      // node. Ports and parameters change only the node used for grouping.
      data.varGroupIdx =
          static_cast<int>(vgi.getNestSubstructuresData()->getCallGraphNodePredefinedVarGroupIndex(groupingNode, kind));
      data.varGroup = tableEntry(vgi, data.varGroupIdx);
      systemGroup = data.varGroup;
    }
  }

  if (creator.shouldGroupElement(data, vgi, cbd)) {
    // The name is resolved first, then dropped if its group cannot hold block work vectors, and
    // only then used to join. A name left empty makes the last step return without effect, so the
    // element stays in its system's group.
    resolveElementCoderGroupName(creator, data, vgi, node, dataIdx);
    dropLegacyGroupForPWork(creator, data, vgi, dataIdx);
    addElementToCoderDataGroup(creator, data, vgi, groupingNode);
  }

  // Tested after grouping, because joining a group can change both the var group and whether it is
  // packaged as a structure. Work vectors of block code have to live in a structure, so an
  // unpackaged group is an error for them.
  if (!data.varGroup->packageAsStruct()) {
    if (const std::optional<std::string> path = creator.getPWorkBlockPathForElement(cbd, dataIdx))
      vq::throwError(Vequor::Data::AsStructureNoneWithPWork(root->getName(), data.coderGroupName, *path));
  }

  const ZVB_CORE::CoderDI* coderDI = ZVB_CORE::CoderDITag::getCoderDI(data.var);
  // An element that is not needed still went through grouping and its checks; it just gets no name
  // and no place in a var group.
  if (creator.isVarGroupElemNeeded(cbd, dataIdx, data.var, data.isSharedLocalDataStore))
    addNeededElement(creator, data, vgi, dataIdx, groupingNode, systemGroup, coderDI);

  // Done for needed and unneeded elements alike, since the variable exists in both cases.
  if (coderDI && !coderDI->isAddressable()) {
    ZVBCG::setIsAddressable(data.var, false);
    vgi.setHasNonAddressableVars(true);
    context->addVarToNonAddressableVarSet(data.var);
  }
  if (coderDI && isVolatile(*coderDI))
    data.var->setIsVolatile(true);
}

// The sources of an element's group name, in the order in which they are tried.

std::string getInternalDataFunctionGroupName(const CreateVQModelVarGroup& creator, PopulateVarGroupsFcnIF& vgi,
                                             VarGroupElementData& data, int dataIdx) {
  const VQRootBD* root = vgi.getRootBD();
  // Grouping by function is off for code generated for a referenced model and for C++ classes,
  // even if the model asks for it.
  if (!root->getGroupInternalDataByFunction() || root->getMdlRefTgtType() == MdlRefTgtType::Code ||
      root->getIsCPPClassGenMode())
    return {};
  const PopulateVarGroupsFcnIF::ElementFunction function =
      vgi.getElementFunction(creator.getVarGroupType(), data.var, dataIdx);
  // A negative index means that the element belongs to no single function, so it gets no function
  // group.
  if (function.index < 0)
    return {};
  const CoderGroupMappingInfo* mapping = vgi.getCompBD()->getCoderGroupMappingInfo();
  // A storage class mapped to the function by the user takes precedence, so no synthesized name is
  // offered beside it.
  if (!mapping->getStorageClassNameForFunc(function.index, function.isAsync).empty())
    return {};
  return CoderGroupMappingInfo::getSynthesizedStorageClassNameForFunc(function.index, function.isAsync);
}

/// The testing groups hold the data of builds that exercise coder data groups without a mapping of their own.
std::string getTestingGroupNameIfEnabled(const CreateVQModelVarGroup& creator, VarGroupElementData& data,
                                         const VQCompBD* cbd, const VQRootBD* root) {
  const bool isPlainEmbeddedBuild = root->getIsKVTTarget() && !root->isModelReferenceTarget() && !cbd->UsesAutosar() &&
                                    !root->getGenerateSampleKVTMain() && !root->getZVBGenerateCodeOnly();
  const SimulationMode mode = gbd_simulation_mode(root);
  const bool isVerificationBuild =
      root->getZVBMultiInstanceKVTCode() && (root->getGenerateKvtBFunction() || root->getCreateSILPILBlock() ||
                                             mode == SimulationMode::SIL || mode == SimulationMode::PIL);
  // One of these conditions is enough to rule the testing groups out. A model that defines coder
  // groups of its own, for example, never gets them.
  if (isPlainEmbeddedBuild || root->getCodeGenOnlyBuildFlag() || !root->getCoderGroupNames().empty() ||
      root->getVQCI() || isVerificationBuild)
    return {};
  return creator.getTestingCoderGroupName(data);
}

void dropUndefinedCoderGroupName(std::string& name, const CGModel* model) {
  // A mapping can name a group that the manager does not know. Clearing the name lets the caller
  // treat it as no mapping, where keeping it would raise an undefined group error on joining.
  if (!name.empty() && model && !model->getCoderGroupManager()->getCoderDataGroup(name))
    name.clear();
}

std::string getDefaultElementCoderGroupName(const CreateVQModelVarGroup& creator, PopulateVarGroupsFcnIF& vgi,
                                            VarGroupElementData& data, int dataIdx, const Node* node) {
  const VQRootBD* root = node->getRootBD();
  const VQCompBD* cbd = node->getCompBD();
  VQ_ASSERT_MSG(root == vgi.getRootBD(), "bd == aVGI->getRootBD()");
  // The node must belong to the model being populated, since the group names below are looked up
  // in that model's mapping.
  VQ_ASSERT_MSG(cbd == vgi.getCompBD(), "cbd == aVGI->getCompBD()");

  const std::string functionGroup = getInternalDataFunctionGroupName(creator, vgi, data, dataIdx);
  // The function's group is passed along so that the override can take it into account. A
  // non-empty answer ends the search before any mapping is consulted.
  std::string name = vgi.getOverridingCoderGroupName(creator.getVarGroupType(), data.var, functionGroup);
  if (!name.empty())
    return name;

  // Without default grouping, the mapping is not asked: model arguments, shared data stores and
  // deep learning data have fixed groups, and the rest get none.
  if (!data.isDefaultGrouping) {
    if (data.isModelArgument)
      return VQFEAT_ModelRefVMSimulations.value() != 0 ? getInstPGroupName() : getInstPGroup(cbd)->userProvidedName;
    if (data.isSharedLocalDataStore && !isSimulationBuild(cbd))
      return getClassDSMGroup(root)->userProvidedName;
    return data.isDeepLearning ? getDeepLearningGroupName() : std::string();
  }

  name = creator.getMappedCoderGroupName(vgi, data, cbd);
  dropUndefinedCoderGroupName(name, getCastedCGModel(root));
  // An empty name continues to the fallbacks only if the creator left allowsFallbackName set. If
  // it cleared the flag, the empty name is returned as the final answer, and the flag is set again
  // on the way out.
  if (!name.empty() || !data.allowsFallbackName) {
    data.allowsFallbackName = true;
    return name;
  }
  // The fallbacks run from specific to general: the function's group, a testing group, then the
  // fixed groups for model arguments and shared data stores.
  if (!functionGroup.empty())
    return functionGroup;
  if (root->getIsKVTTarget() && (VQHOOK_CoderDataGroupTesting.value() & kTestingGroupsBit)) {
    std::string testing = getTestingGroupNameIfEnabled(creator, data, cbd, root);
    if (!testing.empty())
      return testing;
  }
  if (data.isModelArgument)
    return getInstPGroup(cbd)->userProvidedName;
  if (data.isSharedLocalDataStore)
    return getClassDSMGroup(root)->userProvidedName;
  return {};
}

CoderGroupImplementation implementationFor(const VarGroupElementData& data, const Node* node,
                                           const CoderGroupManager& manager, const CGModel* model,
                                           bool isPublicParameter) {
  // The choice of implementation matters only for polymorphic groups; any other group is always
  // model based.
  if (!manager.getIsGroupPolymorphic(data.coderGroupName))
    return CoderGroupImplementation::ModelBased;
  // Data shared between instances is tested before the reusable function. A shared data store
  // inside a reusable function therefore still gets a single instance.
  if (data.isGlobalDataStore || data.isSharedLocalDataStore || data.isGlobalParameter || isPublicParameter)
    return CoderGroupImplementation::SingleInstance;
  if (isReusableSSCallGraphNode(node))
    return CoderGroupImplementation::MultiInstance;
  // Outside a reusable function, the model as a whole decides whether there can be several
  // instances.
  return CoderDataGroup::getModelLevelImplementationForCoderGroup(model);
}

/// Throws when a group that forms no structure is asked to hold data that needs one.
void checkGroupCanHoldElement(const VarGroupElementData& data, const Node* node, const CoderDataGroup& group,
                              const CGModel* model, bool isPublicParameter) {
  const std::string& modelName = model->getModelName();
  const std::string& groupName = group.userProvidedName;
  const bool isUnstructured = group.asStructure == AsStructure::None;
  const bool inReusableFunction = isReusableSSCallGraphNode(node);
  // Wrapped in a lambda so that the block is looked up only while a message is being built.
  // Outside a reusable function there is no such block, and the assertion would fail.
  const auto reusableBlockPath = [&] {
    const VQBlock* reusable = getReusableSSBlock(node);
    VQ_ASSERT_MSG(reusable != nullptr, "reusableSSBlock");
    return reusable->getFullPath();
  };
  const std::string ownerPath = data.ownerBlock ? data.ownerBlock->getFullPath() : std::string();

  // Instances of a reusable function reach a shared data store through a structure, so a group
  // without one is refused.
  if (data.ownerBlock && node && inReusableFunction && data.isSharedLocalDataStore && isUnstructured)
    vq::throwError(ZVB::codeGen::SharedDSMWithAsStructNone(modelName, groupName, ownerPath, reusableBlockPath()));
  if (inReusableFunction && isPublicParameter && isUnstructured) {
    // The parameter's name is given only for an element of the default parameter group that has a
    // parameter object; otherwise the message carries an empty name.
    const std::string parameter = data.isDefaultParameterGroup && data.param ? gsp_name(data.param) : std::string();
    const std::string where = data.ownerBlock ? ownerPath : reusableBlockPath();
    vq::throwError(
        ZVB::codeGen::SharedParamWithAsStructNone(modelName, groupName, where, reusableBlockPath(), parameter));
  }

  const CoderGroupErrorHandler& errors = model->getCoderGroupManager()->getCoderGroupErrorHandler();
  // The element is checked against the group before the group itself, so an unsuitable element is
  // reported first when both are at fault.
  vq::throwIfError(errors.checkElement(group, data.isGlobalDataStore, data.isSharedLocalDataStore, isPublicParameter,
                                       data.isGlobalParameter));
  vq::throwIfError(errors.checkGroup(group));

  const Node* parent = node ? node->getParent() : nullptr;
  const SubsystemBlock* parentBlock = parent ? parent->getSubsystemBlock() : nullptr;
  const bool isExempt = (group.getSynthesizedReason() == SynthesizedReason::ArTypedPIM ||
                         group.getSynthesizedReason() == SynthesizedReason::ArInternalDataPIM) &&
                        !inReusableFunction && !node->getRootBD()->isModelReferenceTarget();
  // It is the direct parent that counts. A Variant or For Each subsystem further up the call graph
  // does not trigger this error.
  if (parentBlock && (parentBlock->IsVariantSubsystem() || VQImplicitIterSSUtil::IsForEachSS(parentBlock)) &&
      isUnstructured && !isExempt)
    vq::throwError(ZVB::codeGen::AsStructureNoneWithVariantOrForeachSubsystem(modelName, groupName,
                                                                              parentBlock->getName(), ownerPath));
}

bool isPackagedAsStructure(const CoderDataGroup& group, const ZVBCG::ZVBCGVarGroup& varGroup, const Node* node) {
  const VQRootBD* root = node->getRootBD();
  const Node* hStruct = node->getHStructCGNode();
  // A system counts as root-like if its structure belongs to the top of the model: either the node
  // has no subsystem block, or it is the model's own node in a reference target.
  const bool isRootLike =
      (root->isModelReferenceTarget() && hStruct->isModelRefNode()) || !hStruct->getSubsystemBlock();
  const bool isStandalone =
      !isRootLike && node->getSubsystemBlock() && node->getSubsystemBlock()->getTreatAsStandalone();
  const bool isPIMGroup = group.getSynthesizedReason() == SynthesizedReason::ArTypedPIM ||
                          group.getSynthesizedReason() == SynthesizedReason::ArInternalDataPIM;
  // The two AUTOSAR groups for per-instance memory are never a structure in a single-instance top
  // model, whatever the group itself asks for.
  if (isPIMGroup && !root->isModelReferenceTarget() && !varGroup.isMultiInstance())
    return false;
  return group.isPackagedAsStruct(isRootLike, isStandalone);
}

/// Walks up from the node past inlined systems; null for none.
const Node* nearestFunctionNode(const Node* node) {
  // An inlined system has no function of its own, so its code lands in the nearest ancestor that
  // does. For an inlined system inside a reusable one, the result is the reusable one.
  while (node && node->getZVBSystemCode() == ZVBSYS_INLINED)
    node = node->getParent();
  return node;
}

} // namespace

bool CreateVQModelVarGroup::shouldGroupElement(VarGroupElementData& data, PopulateVarGroupsFcnIF&,
                                               const VQCompBD* cbd) const {
  // Where the common rules give no answer, a kind of data without its own override is not grouped.
  return shouldGroupElementCommon(data, cbd).value_or(false);
}

bool CreateVQModelVarGroup::isVarGroupElemNeeded(const VQCompBD*, int, CG::Var* var, bool) const {
  const ZVBCG::VarInfo* varInfo = ZVBCG::findVarInfo(var);
  VQ_ASSERT(nullptr != varInfo);
  // By default, an element is needed if its variable carries the creator's own var type. A
  // variable tagged as custom or external storage therefore drops out.
  return varInfo->varType == getElementVarType();
}

void createVarGroupElementsInHStructOrder(const CreateVQModelVarGroupWrapper& filter, PopulateVarGroupsFcnIF& vgi,
                                          const CreateVQModelVarGroup& creator) {
  for (const bdCompInfo* system : vqHStructOrderSysList(vgi.getCompBD())) {
    const SubsystemBlock* subsystem = system->getSubsystemBlock();
    // Systems rejected by the filter are skipped completely, so no variables are created for their
    // data by this walk.
    if (filter.shouldCreateForSystem(subsystem))
      createVarGroupElementsForNode(creator, vgi, gcg_SubsystemNode(subsystem, vgi.getRootBD()));
  }
}

void createVarGroupElementsForNode(const CreateVQModelVarGroup& creator, PopulateVarGroupsFcnIF& vgi,
                                   const Node* node) {
  // An inlined or otherwise scopeless system has no range of data of its own, so callers must pass
  // a node that owns one.
  VQ_ASSERT_MSG(node->hasOwnDataScope(), "cg->hasOwnDataScope()");
  const int systemGroupIdx = static_cast<int>(
      vgi.getNestSubstructuresData()->getCallGraphNodePredefinedVarGroupIndex(node, creator.getVarGroupType()));
  ZVBCG::ZVBCGVarGroup* systemGroup = tableEntry(vgi, systemGroupIdx);
  // A node without a group for this kind has nothing to populate, which is a normal case and not
  // an error.
  if (!systemGroup)
    return;
  const int end = systemGroup->VarHStructEndIdx();
  // The end index is exclusive: a range from 4 to 7 visits 4, 5 and 6, and equal bounds visit
  // nothing. The bounds are those of the system's group, even if elements move to other groups on
  // the way.
  for (int dataIdx = systemGroup->VarHStructStartIdx(); dataIdx < end; ++dataIdx)
    createElement(creator, vgi, node, systemGroup, systemGroupIdx, dataIdx);
}

// Gives one of three answers: group it, do not group it, or no value, which leaves the decision to
// the creator. The refusals come first, so isNoGrouping wins even over a shared data store.
std::optional<bool> shouldGroupElementCommon(const VarGroupElementData& data, const VQCompBD* cbd) {
  if (data.isModelBlock) {
    const std::string& internalGroup = cbd->getCoderGroupMappingInfo()->getDefaultInternalDataCoderGroupName();
    const CoderDataGroup* group = managerOf(cbd->getRootBD())->getCoderDataGroup(internalGroup);
    // Data of a Model block is not grouped if the default group for internal data is a legacy
    // storage class, since such a group forms no structure for it.
    if (!internalGroup.empty() && group && group->getIsLegacyStorageClass())
      return false;
  }
  if (data.isNoGrouping)
    return false;
  if (data.isDefaultParameterGroup || data.isSharedLocalDataStore)
    return true;
  // A global data store is settled here only under default grouping; otherwise the creator
  // decides.
  if (data.isGlobalDataStore && data.isDefaultGrouping)
    return true;
  if (data.isDeferredDataTransfer || data.isDeepLearning || data.isServiceFunction)
    return true;
  return std::nullopt;
}

bool isSimulationBuild(const VQCompBD* cbd) {
  const VQRootBD* root = cbd->getRootBD();
  // Acceleration support counts only for a top model. A referenced model is a simulation build
  // only through the rapid accelerator or hrun conditions.
  return (!root->isModelReferenceTarget() && cbd->compileSupportsAcceleration()) ||
         root->getRapidAcceleratorIsActive() || cbd->getIsHrun();
}

bool holdsSymbolicDimsInExportedScope(const CoderDataGroup& group, const CG::Var* var) {
  // A group with another data scope is never affected, whatever the type of the variable.
  if (group.dataScope != "Exported")
    return false;
  // The feature narrows the test to statically initialised groups; the dimensions are symbolic in every case.
  if (VQFEAT_SymbolicDimensionForDynamicInitCoderGroup.value() != 0 && group.dataInit != DataInit::Static)
    return false;
  // Only a static matrix can have symbolic dimensions here; for a scalar the cast gives null and
  // the answer is false.
  const auto* matrix = CG::StaticMatrixType::cast(var->type());
  return matrix && matrix->hasSymbolicDimensions();
}

bool hasStorageClass5(const CG::Var* var) {
  // Reads the tag on the variable, so a variable without an interface, such as that of a rate
  // transition, gives false.
  const ZVB_CORE::CoderDI* coderDI = ZVB_CORE::CoderDITag::getCoderDI(var);
  return coderDI && coderDI->filteredStorageClass() == ssZVBStorageType::ModelDefault;
}

bool isDeepLearningDataType(int dataTypeId, const PopulateVarGroupsFcnIF& vgi) {
  // The type is recognised by its short name, which must equal the name of the deep learning
  // group. The group's name thus serves as the type's name too.
  return DtGetDataTypeShortName(vgi.getRootBD()->getDataTypeTable(), DTypeId(dataTypeId)) == getDeepLearningGroupName();
}

void resolveElementCoderGroupName(const CreateVQModelVarGroup& creator, VarGroupElementData& data,
                                  PopulateVarGroupsFcnIF& vgi, const Node* node, int dataIdx) {
  // A name set by the creator, as for deferred data transfers, is final and keeps the creator's
  // isSpecifiedGroup value.
  if (!data.coderGroupName.empty())
    return;
  // Without an interface the element names no group of its own (work vectors of rate transitions, for one).
  const ZVB_CORE::CoderDI* coderDI = ZVB_CORE::CoderDITag::getCoderDI(data.var);
  if (coderDI && VQFEAT_DriveCoderGroupBackendFromDictionary.value() > 0 && !coderDI->getStorageClassUuid().empty()) {
    // The UUID is tried first. If it leads to no name, the next step asks the interface for its
    // group name and also overwrites isSpecifiedGroup, so the true set here does not outlive a
    // failed lookup.
    data.coderGroupName =
        managerOf(vgi.getRootBD())->getCoderGroupUserProvidedNameByUUID(coderDI->getStorageClassUuid());
    data.isSpecifiedGroup = true;
  }
  if (data.coderGroupName.empty()) {
    data.coderGroupName = coderDI ? coderDI->getCoderGroupName() : std::string();
    data.isSpecifiedGroup = coderDI && coderDI->isStorageClassSpecified();
  }
  // Worked out before the defaults below, so it describes the element's own specification. A
  // creator may still set it again while supplying a mapped name.
  data.hasOwnStorageClass =
      data.isSpecifiedGroup && coderDI && coderDI->filteredStorageClass() != ssZVBStorageType::Auto;
  if (data.coderGroupName.empty())
    data.coderGroupName = getDefaultElementCoderGroupName(creator, vgi, data, dataIdx, node);
  if (data.coderGroupName.empty()) {
    // The last resort is a group tied to the data type. It does not come from the element's own
    // settings, so it is marked as not specified.
    data.coderGroupName = getDataTypeCoderGroupName(vgi.getCompBD(), creator.getVarGroupType(), dataIdx);
    data.isSpecifiedGroup = false;
  }
}

void dropLegacyGroupForPWork(const CreateVQModelVarGroup& creator, VarGroupElementData& data,
                             PopulateVarGroupsFcnIF& vgi, int dataIdx) {
  if (data.coderGroupName.empty())
    return;
  const CoderDataGroup* group = managerOf(vgi.getRootBD())->getCoderDataGroup(data.coderGroupName);
  // A group with a legacy storage class forms no structure, and block work vectors need one.
  // Clearing the name keeps the element in its system's structure and avoids the error that
  // createElement raises otherwise.
  if (group && group->getIsLegacyStorageClass() && creator.getPWorkBlockPathForElement(vgi.getCompBD(), dataIdx))
    data.coderGroupName.clear();
}

void addElementToCoderDataGroup(const CreateVQModelVarGroup& creator, VarGroupElementData& data,
                                PopulateVarGroupsFcnIF& vgi, const Node* node) {
  if (data.coderGroupName.empty())
    return;
  const CGModel* model = getCastedCGModel(vgi.getRootBD());
  const CoderGroupManager& manager = *model->getCoderGroupManager();
  // Model arguments differ between instances, so they are left out even when they sit in the
  // default parameter group.
  const bool isPublicParameter = data.isDefaultParameterGroup && !data.isModelArgument;

  const CoderGroupImplementation implementation = implementationFor(data, node, manager, model, isPublicParameter);
  // A name that is still undefined at this point is an error. The earlier clearing covers only
  // names that came from the mapping, so a misspelt name on the element itself ends up here.
  data.group = manager.getCoderDataGroup(data.coderGroupName, implementation);
  if (!data.group)
    vq::throwError(Vequor::Data::CoderGroupUndefined(model->getModelName(), data.coderGroupName));
  // The creator's own rules run first, then the general ones, and both before the variable or the
  // group is changed.
  creator.checkElementCoderGroup(data, vgi, implementation);
  checkGroupCanHoldElement(data, node, *data.group, model, isPublicParameter);

  ZVBCG::ZVBContext* context = vgi.getZvbCtx();
  if (data.group->dataInit == DataInit::None)
    context->addVarToExternInitializedVariables(data.var);
  // A structured group applies its pointer to the structure as a whole, so the members are not
  // marked. Without a structure, each variable is a pointer itself.
  if (data.group->isPointer && data.group->asStructure == AsStructure::None)
    ZVBCG::setIsPointer(data.var, true);

  // From here on, the element belongs to the var group for this pair of node and coder data group,
  // and no longer to its system's predefined one.
  data.varGroupIdx =
      static_cast<int>(vgi.getNestSubstructuresData()->getCallGraphNodeUserDefinedVarGroupIndex(node, data.group));
  data.varGroup = tableEntry(vgi, data.varGroupIdx);
  // Needs the new var group, whose instance count takes part in the decision. createElement and
  // addNeededElement both read the result afterwards.
  data.varGroup->setPackageAsStruct(isPackagedAsStructure(*data.group, *data.varGroup, node));
  // Remembered on the group itself, so one model argument is enough to mark the whole group.
  if (data.isModelArgument)
    data.group->containsInstanceSpecificParameter = true;
  vgi.registerGroupedElement(data.var, data, data.group->getIsLegacyStorageClass(), data.isSpecifiedGroup);

  ZVB_CORE::CoderDI* coderDI = ZVB_CORE::CoderDITag::getCoderDI(data.var);
  // The element's own interface says whether the datum keeps storage of its own outside the group.
  if (const ZVB_CORE::CoderDI* own = coderDI ? creator.getCoderDIForElement(vgi.getCompBD(), data) : nullptr)
    coderDI->setIsMarkedAsModelDefault(own->isMarkedAsModelDefault());
  // A public parameter has one value for all instances, so its access function is marked as shared
  // between them.
  if (coderDI && ZVB_CORE::isAccessFunctionCoderDI(coderDI) && isPublicParameter)
    coderDI->getAccessFunctionSupport()->setIsSharedAmongInsts(true);
}

bool isReusableSSCallGraphNode(const Node* node) {
  const Node* function = nearestFunctionNode(node);
  // A function that is a model reference node never counts as a reusable subsystem, and neither
  // does a node without any function around it.
  if (!function || !function->getSubsystemBlock() || function->isModelRefNode())
    return false;
  return function->getZVBSystemCode() == ZVBSYS_REUSED_FCN;
}

const VQBlock* getReusableSSBlock(const Node* node) {
  // Returns the block of the enclosing reusable function, which for an inlined system is an
  // ancestor's block. The result is null outside such a function, so callers have to test for it.
  return isReusableSSCallGraphNode(node) ? nearestFunctionNode(node)->getSubsystemBlock() : nullptr;
}

} // namespace VQCG
