// The variables that hold the instances of referenced models: one per model block whose referenced model has code
// for several instances, or is a class. Each lives in the self structure, in the var group of the referenced model's
// self group nested in the parent, or on its own as a global.
#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/ChildCoderGroups.h"
#include "cgmodel/coder_groups/CoderDataGroup.h"
#include "cgmodel/coder_groups/CoderGroupManager.h"
#include "engine/blocks/VQBlock.h"
#include "engine/blocks/families/ModelRefBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "identifiers/IdentifierRegistry.h"
#include "identifiers/ModelInfo.h"
#include "identifiers/SFSConfig.h"
#include "ir/Ctx.h"
#include "ir/TypeFactory.h"
#include "ir/Var.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/var_groups/ZVBCGVarGroup.h"
#include "ir_context/variables/VarInfo.h"
#include "support/Assert.h"
#include "support/PlatformFeatures.h"
#include "support/Strings.h"
#include "vqcg_impl/coder_groups/CoderGroupUtils.h"
#include "vqcg_impl/identifiers/IdentifierScopes.h"
#include "vqcg_impl/var_groups/ChildGroups.h"
#include "vqcg_impl/var_groups/SelfStructure.h"
#include "vqcg_impl/var_groups/VarGroupElements.h"
#include "vqcg_impl/writer/RunData.h"
#include "vqcg_impl/zvbcg/ImplementationCoderGroup.h"
#include "vqcg_impl/zvbcg/SubsysPluggableInterfaceManager.h"
#include "zvbcg/self/SelfBuilder.h"

namespace ZVBCG {
namespace {

constexpr std::size_t kMaxInstanceNameLength = 255;

// Both conditions must hold. A model with a single instance that is no class gets no variable,
// whatever the other settings. A class allocated in the work vectors gets one only through the
// simplified interface or a positive hook value.
bool hasInstanceVar(const VQBlock* modelBlock) {
  const ReferencedModel& model = modelBlock->getReferencedModel();
  const bool needsInstance = model.isCppClass || !model.isSingleInstance;
  const bool isHeldHere =
      model.usesSimplifiedInterface || !model.isClassAllocatedInDWork || VQHOOK_IgnoreICMConstraints.value() > 0;
  return needsInstance && isHeldHere;
}

/// The node whose self structure holds a model block's instance: the nearest reusable function around it.
const VqFcnCallMgr::VqCallGraphNode* instanceOwnerNode(const VQBlock* modelBlock) {
  const VqFcnCallMgr::VqCallGraphNode* node = gcg_OwnerNode(modelBlock);
  // The root also ends the walk, so a block outside any reusable function belongs to the root.
  while (node->getParent() && node->getZVBSystemCode() != ZVBSYS_REUSED_FCN)
    node = node->getParent();
  return node;
}

/// The var group that takes the instance when the referenced model nests its self group in the parent.
struct ChildSelfHost {
  // Stays null if the referenced model has no self group nested in the parent, or if the parent
  // has no group to take it.
  ZVBCGVarGroup* group = nullptr;
  /// How the parent names the member.
  std::string memberRule;
};

} // namespace

// Gives one of three types: a named alias of char for a model that is no class, the class itself,
// or a pointer to the class.
CG::Type* ModelVarsSelfBuilder::instanceType(const VQBlock* firstInstance, CG::TypeFactory& types) const {
  const ReferencedModel& model = firstInstance->getReferencedModel();
  if (!model.isCppClass)
    return types.aliasType(types.charType(), model.rtmTypeName);

  // Namespace a and constructor B give a::B; an empty namespace gives plain B, without leading
  // colons.
  const std::string typeName =
      model.classNamespace.empty() ? model.constructorName : model.classNamespace + "::" + model.constructorName;
  CG::ClassType* classType = types.classType(typeName);
  // The members of the class are not described here; its body is this one char field.
  classType->addField({.name = "rt_unused", .type = types.charType()});
  // With operator new the variable refers to an object created elsewhere, so it is a pointer;
  // otherwise it is the object itself.
  if (!fRoot->getUseOperatorNewForModelRefRegistration())
    return classType;
  return types.pointerType(classType, typeName + "_ptr");
}

std::string ModelVarsSelfBuilder::instanceName(const VQBlock* firstInstance, int instance) const {
  if (!firstInstance->getReferencedModel().isCppClass) {
    // The identifier from the accelerated lookup is preferred and the ordinary one is the
    // fallback. The instance number plays no part here; it matters for classes alone.
    const std::optional<std::string> accelerated = gcb_ZVBIdentifierAccel(firstInstance);
    return accelerated ? *accelerated : gcb_ZVBIdentifier(firstInstance);
  }
  // The registry is told not to limit the length, so the name is cut to 255 before it is handed
  // over.
  return registerId(fCbd, {.isFixed = true,
                           .mdlInfo = createCPPClassMdlInfo(fRoot, /*previous=*/"", MDLINFO_GENERATED_ID),
                           .kind = SFS_SYSTEM_METHOD,
                           .maxLength = SFSConfig::kUnlimitedLength,
                           .name = vq::truncated(fContext->getModelBlockInstanceName(firstInstance, instance),
                                                 kMaxInstanceNameLength)});
}

// Creates the variable, looks for a group to hold it, and records it for the block. A nested self
// group of the referenced model comes before the node's self structure, and a variable that finds
// neither remains a global.
void ModelVarsSelfBuilder::createInstanceVar(const VQBlock* modelBlock, int instance, CG::TypeFactory& types) {
  const bool pluggable = fContext->pluggableSubsystemSelves();

  // Type and name come from the first instance of the block, while the variable is recorded at the
  // end for the block that was passed in.
  const VQBlock* firstInstance = gcg_FirstInstanceBlock(modelBlock);
  CG::Var* var = cg_var_create(fContext->getVequorGlobalVarScope(), instanceType(firstInstance, types),
                               instanceName(firstInstance, instance));

  VQCG::CGModel* cgModel = VQCG::getCastedCGModel(fRoot);
  const std::string& modelName = mdlref::GetModelRefName(firstInstance);
  // This keeps the variable out of the node's self structure, but not out of a nested self group,
  // which is tried first.
  const bool keepsOut = cgModel->keepsInstanceOutsideSelf(modelName) || fRoot->getRapidAcceleratorIsActive();
  const VqFcnCallMgr::VqCallGraphNode* forEach = GetClosestForEachCallGraphForModelBlock(fCbd, modelBlock);

  ChildSelfHost childHost;
  const VQCG::ChildCoderGroupMgr& children = *cgModel->getChildCoderGroupManager();
  const std::string childSelfName = children.getChildSelfGroupName(modelName);
  if (!childSelfName.empty()) {
    const VQCG::ChildCoderDataGroup* childGroup = children.getChildCoderGroup(modelName, childSelfName);
    if (childGroup && childGroup->asStructure == VQCG::AsStructure::InParent) {
      VQCG::CoderDataGroup* group = cgModel->getCoderGroupManager()->getCoderDataGroup(childSelfName);
      // If the parent has no group of the child's name, the model's own self group stands in
      // before the implementation group is looked up.
      group = getImplementationCoderGroup(group ? group : fContext->getSelfCoderDataGroup(), cgModel);
      // Without the parent's group the variable is placed as if the child group were not nested.
      if (VQ_VERIFY_MSG(group != nullptr, "groupWithChildSelfName != nullptr")) {
        // One var group per coder group is enough in the plain case. With pluggable subsystems or
        // a For Each system each node has its own, and the For Each node takes precedence over the
        // current one.
        if (!pluggable && !forEach)
          childHost.group = cgModel->getVarGroupForCoderGroup(group);
        else
          childHost.group = fContext->getVarGroup(fContext->getCoderGroupVarGroupIdx(forEach ? forEach : fCg, group));
      }
    }
    // The rule is kept even if the group is not nested, since it also names the variable in a self
    // without a structure.
    if (childGroup)
      childHost.memberRule = childGroup->instanceNamingRule;
  }

  // False only in class generation for a referenced class whose node is the root or a model
  // reference and that has no For Each system around it. Such an instance gets no host and becomes
  // a variable on its own.
  const bool isOrdinary = !fRoot->getIsCPPClassGenMode() || !firstInstance->getReferencedModel().isCppClass ||
                          (fCg->getParent() && !fCg->isModelRefNode()) || forEach;
  ZVBCGVarGroup* host = nullptr;
  bool byFirstInstance = fContext->getSubsysPluggableInterfaceManager()->SubsysUsesPluggableInterface();
  if (isOrdinary && childHost.group) {
    host = childHost.group;
  } else if (isOrdinary && fParentVarGroup && !keepsOut) {
    host = fParentVarGroup;
    // In the self structure the element is numbered by the first instance, whatever the pluggable
    // interface says.
    byFirstInstance = true;
  }

  if (!host) {
    zvbCreateVarTag(var, ZVB_CG_MODEL_BLOCK_INSTANCE_VAR);
  } else {
    // Tag and element carry the same number, the index of a model block, and not the variable's
    // position in the list it is added to.
    const int elementIdx = mdlref::getCompiledModelBlockIndex(byFirstInstance ? firstInstance : modelBlock);
    fContext->getVarGroupVars().push_back(var);
    zvbCreateVarTag(var, ZVB_CG_VARGROUP_VAR, elementIdx);
    // Without a structure the variable's name is registered anew: from the block's name if the
    // child has a naming rule, otherwise from the name the variable already has.
    if (!host->packageAsStruct()) {
      const std::string name = childHost.memberRule.empty()
                                   ? registerUnstructuredVarGroupElement(fCbd, var->name(), childSelfName, /*rule=*/"")
                                   : registerUnstructuredVarGroupElement(fCbd, firstInstance->getName(), childSelfName,
                                                                         childHost.memberRule);
      var->setName(name);
    }
    CreateVarGroupElement(VQCG::tCoderDataGroup, elementIdx, host, host, var);
  }

  // Both records are made with or without a host, so later lookups by block find globals too.
  fContext->putModelBlockInstanceVar(modelBlock, var);
  cgModel->addModelBlockVar(modelBlock, var);
}

void ModelVarsSelfBuilder::create() {
  VQ_VERIFY_MSG(VQFEAT_PluggableInterface.value() > 0, "vqGetFeatureValue(PluggableInterface) > 0");
  // The blocks that need an instance, with their numbers among all valid model blocks, found once for all nodes.
  if (!fInstanceBlocks) {
    // Filled even if no block qualifies, so that an empty result is not searched for again at the
    // next node.
    fInstanceBlocks.emplace();
    int instance = 0;
    for (const VQBlock* modelBlock : mdlref::getModelBlocks(fCbd)) {
      if (hasInstanceVar(modelBlock)) {
        // Without pluggable subsystems the blocks are collected under the null key, and the lookup
        // below uses the same key.
        const VqFcnCallMgr::VqCallGraphNode* owner =
            fContext->pluggableSubsystemSelves() ? instanceOwnerNode(modelBlock) : nullptr;
        (*fInstanceBlocks)[owner].emplace_back(modelBlock, instance);
      }
      // Blocks without a variable are counted too. If the second of three needs none, the others
      // keep the numbers 0 and 2.
      ++instance;
    }
  }
  const auto found = fInstanceBlocks->find(fContext->pluggableSubsystemSelves() ? fCg : nullptr);
  if (found == fInstanceBlocks->end())
    return;
  CG::TypeFactory types(fContext->GetCGIRContext(), fContext->getVequorModuleTypeScope());
  for (const auto& [modelBlock, instance] : found->second)
    createInstanceVar(modelBlock, instance, types);
}

void setupModelSelfVars(const VQCompBD* cbd) {
  const VQRootBD* root = cbd->getRootBD();
  const ZVBContext* context = root->getZVBContext();
  if (!context->getSelfCoderDataGroup())
    return;

  ModelVarsSelfBuilder builder(cbd);
  // One node stands for the whole model here. Its self may be missing, and then the instances go
  // into nested groups or become globals.
  if (!context->pluggableSubsystemSelves()) {
    builder.setNodeAndSelf(root->isModelReferenceTarget() ? mdlref::ModelrefGetBasesysCgNode(cbd)
                                                          : cbd->getCallGraph()->getRootNode(),
                           /*requiresSelf=*/false);
    builder.create();
    return;
  }
  // One builder serves all nodes, so the list of blocks found at the first one is used again for
  // the rest.
  visitPluggableSelfNodes(cbd, [&builder](const VqFcnCallMgr::VqCallGraphNode* node) {
    builder.setNodeAndSelf(node);
    builder.create();
  });
}

} // namespace ZVBCG
