// Decides whether a model gets a self structure, and makes the group that stands for it.
#include "VQCG/coder_groups/GroupAttributes.h"
#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/ChildCoderGroups.h"
#include "cgmodel/coder_groups/CoderGroupMappingInfo.h"
#include "clients/mappings/VqCoderMappingClient.h"
#include "clients/services/ServicePorts.h"
#include "common/Features.h"
#include "engine/blocks/families/ModelRefBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/functions/FunctionCatalog.h"
#include "engine/functions/zvbArchSpec.h"
#include "engine/types/DataTypeTable.h"
#include "ir_context/ZVBContext.h"
#include "vqcg_impl/coder_groups/CoderDataGroup_Impl.h"
#include "vqcg_impl/coder_groups/SynthesizedGroups.h"

namespace VQCG {
namespace {

using SelfCategory = coder::descriptor::ModelSelfCategoryEnum;

/// From this level of the feature `PluggableInterface` on, plain C models can get a self structure too.
constexpr int kPluggableForPrototypeControl = 3;

bool isEmbeddedWithoutAutosar(const VQRootBD* bd) {
  return bd->getIsKVTTarget() && !bd->getZVBAutosarCtrl();
}

bool isPureCCode(const VQRootBD* bd) {
  return bd->getCompBd()->configForPureZVB() && !bd->getIsCPPClassGenMode();
}

bool usesMessageServices() {
  return VQFEAT_ServiceFunctions.isOn() && vq::VqServiceMgr::get().IsMessageServiceRegistered();
}

std::optional<SelfCategory> categoryOfClass(const VQCompBD* cbd) {
  const VQRootBD* bd = cbd->getRootBD();
  if (bd->getDataTypeTable()->hasDeepLearningDataType())
    return SelfCategory::ClassWithDeepLearning;

  const bool groupsBlockParameters =
      VQFEAT_ParameterTestPoint.value() >= 2 || VQFEAT_BlockParameterConfiguration.isOn();
  if ((getCastedCGModel(bd) && groupManagerOf(bd).getNumNonLegacyCoderDataGroups() > 0) || cbd->UsesAdaptiveAutosar() ||
      (groupsBlockParameters && cbd->hasInstanceParameterBlocks()))
    return SelfCategory::ClassWithCoderGroups;
  if (!cbd->getCustomClassInterface().empty())
    return SelfCategory::ClassWithCustomInterface;
  if ((VQFEAT_CompositeFunctionElementsCodegen.isOn() && vq::VqServiceMgr::get().isUsingFcnService()) ||
      usesMessageServices())
    return SelfCategory::ClassWithServices;
  return std::nullopt;
}

std::optional<SelfCategory> categoryOfPrototypeControl(const VQCompBD* cbd) {
  const VQRootBD* bd = cbd->getRootBD();
  if (VQHOOK_PluggableInterfaceTesting.isOn() && !bd->getSupportContinuousTime())
    return SelfCategory::ForcedForTesting;

  const bool isMultiInstance = bd->isModelReferenceTarget()
                                   ? !bd->getZVBContext()->standaloneGroupsFlag()
                                   : bd->getCodeInterfacePackaging() == CodeInterfacePackaging::Reusable;
  const VqCoderMappingClient* client = VqCoderMappingClient::getValidCMappingClient();
  const bool hasMappedPrototype =
      client && client->doesCMappingExistForEntryPointFcns() && client->FPCStepFcnHasArgSpecs();
  if (isMultiInstance && (hasMappedPrototype || zvbArchSpec::UsesZVBFcnProtoCtrl(cbd)))
    return SelfCategory::MultiInstancePrototypeControl;
  return std::nullopt;
}

bool hasMultiInstanceFunction(const VQCompBD* cbd) {
  return std::ranges::any_of(vq::fcncall::getFunctionCatalog(cbd).functions(), [](const auto* function) {
    return BlockIsVequorFunction(function->getDefiningBlock()) && function->getIsMultiInstance();
  });
}

bool isRealTimeTarget(const VQRootBD* bd) {
  const std::string& file = bd->getZVBSystemTargetFile();
  return bd->getCompBd()->getIsHrun() ||
         std::ranges::any_of(std::array{"vqrt", "murel", "zvbin", "nbr"},
                             [&](const char* part) { return file.find(part) != file.npos; });
}

bool messageServicesNeedSelf(const VQRootBD* bd) {
  return usesMessageServices() &&
         ((VQFEAT_ServiceFunctionsPluggableInterface.isOn() && !isRealTimeTarget(bd)) ||
          VQHOOK_PluggableInterfaceTesting.value() != 0 ||
          (bd->getMdlRefTgtType() == MdlRefTgtType::Simulation && !bd->getZVBContext()->standaloneGroupsFlag()));
}

bool isSelfPackagedAsStruct(const VQRootBD* bd) {
  if (bd->isModelReferenceTarget())
    return bd->getOKToMultiInstanceModelReference() || bd->getIsCPPClassGenMode();
  return bd->getCodeInterfacePackaging() != CodeInterfacePackaging::Nonreusable;
}

std::optional<SelfCategory> categoryInheritedFrom(const ChildCoderDataGroup& child, const VQRootBD* bd) {
  using enum coder::descriptor::ModelSelfCategoryEnum;
  const SelfCategory category = child.selfCategory.value();
  if (category == ClassWithServices || category == MessageServices || category == ClassWithDeepLearning)
    return category;
  if (!isPureCCode(bd) || !child.isModelSelfInstantiated)
    return std::nullopt;

  switch (category) {
  case ForcedForTesting: return ForcedForTesting;
  case MultiInstancePrototypeControl:
  case ChildWithPrototypeControl: return ChildWithPrototypeControl;
  case MultiInstanceFunction:
  case ChildWithMultiInstanceFunction: return ChildWithMultiInstanceFunction;
  default: return std::nullopt;
  }
}

} // namespace

std::optional<SelfCategory> getModelSelfCategory(const VQCompBD* cbd) {
  const VQRootBD* bd = cbd->getRootBD();
  const int level = VQFEAT_PluggableInterface.value();
  if (level < 1)
    return std::nullopt;
  if (VQHOOK_IgnoreICMConstraints.isOn())
    return SelfCategory::ForcedForTesting;

  const bool isJkaabBStyle = bd->getZVBContext() && bd->getZVBContext()->IsBdJKAABBStyleModel();
  if (cbd->usesPluggableInterface() ||
      (VQFEAT_JkaabBStyleMultiInst.isOn() && isJkaabBStyle && isEmbeddedWithoutAutosar(bd)))
    return SelfCategory::PluggableInterface;
  if (bd->getIsCPPClassGenMode())
    if (const std::optional<SelfCategory> category = categoryOfClass(cbd))
      return category;

  if (isEmbeddedWithoutAutosar(bd) && isPureCCode(bd)) {
    if (level == kPluggableForPrototypeControl)
      if (const std::optional<SelfCategory> category = categoryOfPrototypeControl(cbd))
        return category;
    if (level > kPluggableForPrototypeControl && !isJkaabBStyle && hasMultiInstanceFunction(cbd))
      return SelfCategory::MultiInstanceFunction;
  }
  return messageServicesNeedSelf(bd) ? std::optional(SelfCategory::MessageServices) : std::nullopt;
}

void synthesizeMF0SelfGroup(SelfCategory category, const VQCompBD* cbd) {
  const VQRootBD* bd = cbd->getRootBD();
  if (!getCastedCGModel(bd) || !cbd->getCoderGroupMappingInfo()->getDefaultModelDataCoderGroupName().empty())
    return;

  auto group =
      std::make_unique<SelfCoderDataGroup_Impl>(category, bd, getSynthesizedSelfGroupName(), SynthesizedReason::Self);
  group->dataInit = DataInit::Dynamic;
  group->identification = "model data";
  group->asStructure = isSelfPackagedAsStruct(bd) ? AsStructure::InParent : AsStructure::None;
  group->dataScope = "Exported";
  group->selfStructureTypeNameRule = "RT_MODEL_$R_T$M";
  group->selfStructureArgumentNameRule = "$R_M$M";
  group->structureReferenceNameRule = "$N_self_ref$M";
  group->structureArgumentNameRule = "$R_self_arg$M";
  groupManagerOf(bd).addCoderDataGroup(std::move(group));
}

void synthesizeMF0SelfGroup(const ChildCoderDataGroup* childSelfGroup, const VQCompBD* cbd) {
  if (const std::optional<SelfCategory> category = categoryInheritedFrom(*childSelfGroup, cbd->getRootBD()))
    synthesizeMF0SelfGroup(*category, cbd);
}

void synthesizeSelfGroup(const VQCompBD* cbd) {
  if (const std::optional<SelfCategory> category = getModelSelfCategory(cbd))
    synthesizeMF0SelfGroup(*category, cbd);
}

const ChildCoderDataGroup* getSelfGroupFromModelBlock(const VQBlock* modelBlock, const VQRootBD* bd) {
  if (!getCastedCGModel(bd))
    return nullptr;
  const ChildCoderGroupMgr& children = *getCastedCGModel(bd)->getChildCoderGroupManager();
  const std::string model = mdlref::GetModelRefName(modelBlock);
  const std::string name = children.getChildSelfGroupName(model);
  return name.empty() ? nullptr : children.getChildCoderGroup(model, name);
}

bool mdlrefHasSelfVarGroup(const VQBlock* modelBlock, const VQRootBD* bd) {
  const ChildCoderDataGroup* group = getSelfGroupFromModelBlock(modelBlock, bd);
  return group && group->isModelSelfInstantiated;
}

} // namespace VQCG
