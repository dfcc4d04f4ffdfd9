#include "vqcg_impl/coder_groups/ParameterGroups.h"

#include "VQCG/coder_groups/GroupAttributes.h"
#include "cgmodel/coder_groups/CoderDI.h"
#include "cgmodel/coder_groups/CoderGroupMappingInfo.h"
#include "clients/mappings/VqCoderMappingClient.h"
#include "common/Features.h"
#include "common/SharedNames.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/blocks/families/ModelRefBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/CanonicalPrm.h"
#include "engine/parameters/Expression.h"
#include "engine/parameters/Workspace.h"
#include "engine/parameters/vqParam.h"
#include "engine/systems/CallGraph.h"
#include "support/Diagnostics.h"
#include "support/Strings.h"
#include "vqcg_impl/coder_groups/SynthesizedGroups.h"

namespace VQCG {
namespace {

std::string defaultInstanceParameterGroup(const VQCompBD* cbd) {
  const std::string& mapped = cbd->getCoderGroupMappingInfo()->getDefaultInstanceSpecificParameterCoderGroupName();
  return mapped.empty() ? getInstPGroupName() : mapped;
}

/// A simulation knows no groups but that of the instance parameters.
ParameterCoderGroup groupInSimulation(const VQRootBD* bd, const vqid::AbstractParameter& parameter) {
  ParameterCoderGroup group;
  if (!parameter.isArgument || bd->getCompBd()->ignoreInstP())
    return group;

  const vqid::StorageSetting& setting = parameter.getStorageSetting();
  group.isAuto = setting.name == names::kAuto;
  if (setting.isMapped ? setting.isMappedToGroup : !group.isAuto || !parameter.getCoderGroup().value_or("").empty())
    group.name = getInstPGroupName();
  return group;
}

ParameterCoderGroup groupInGeneratedCode(const VQRootBD* bd, const vqid::AbstractParameter& parameter) {
  const vqid::StorageSetting& setting = parameter.getStorageSetting();
  const CoderGroupMappingInfo& mappings = *bd->getCompBd()->getCoderGroupMappingInfo();
  ParameterCoderGroup group;
  group.isAuto = setting.name == names::kAuto;
  if (setting.isMapped) {
    if (setting.isMappedToGroup)
      group.name = mappings.getIndividualParameterPropertyFromMapping(parameter.getUuid()).groupName;
    return group;
  }

  group.isDefault = setting.name == names::kModelDefault;
  group.name = group.isAuto ? parameter.getCoderGroup().value_or("") : setting.name;
  if (group.isDefault || isDefaultGroupName(group.name))
    group.name = parameter.isArgument ? defaultInstanceParameterGroup(bd->getCompBd())
                                      : mappings.getDefaultParameterCoderGroupName();
  if (!isBuiltinStorageClass(group.name) && !isInternalSynthesizedGroupName(group.name) && isIgnoreCSC(bd))
    group.name.clear();
  return group;
}

bool generatesEmbeddedCode(const VQRootBD* bd) {
  return bd->getIsKVTTarget() && bd->getCompBd()->configForPureZVB();
}

/// The message for each kind of block that can own an instance parameter.
struct InstanceParameterProblem {
  resource_core::BaseMsgID ofModelArgument;
  resource_core::BaseMsgID ofModelBlock;
  resource_core::BaseMsgID ofOtherBlock;
};

std::optional<InstanceParameterProblem> findInstanceParameterProblem(const VQRootBD* bd, const std::string& name,
                                                                     const VQBlock* block,
                                                                     const std::string& parameter) {
  using namespace Vequor::Data;
  const std::string& model = bd->getName();
  const std::u16string path = vq::toUtf16(block->getFullPath());
  const CoderDataGroup* group = groupManagerOf(bd).getCoderDataGroup(name);
  if (!group)
    return {{ParameterCoderGroupUndefinedForModelArg(model, name, parameter),
             ParameterCoderGroupUndefinedForMdlrefBlock(path, name, model),
             ParameterCoderGroupUndefinedForBlockParam(parameter, path, name, model)}};
  if (group->dataInit == DataInit::Dynamic)
    return {{CoderGroupDynamicInitForModelArg(model, name, parameter),
             CoderGroupDynamicInitForMdlrefBlockParam(path, name),
             CoderGroupDynamicInitForParam(parameter, path, name)}};
  if (!group->isInstanceSpecific() && !group->isPolymorphic())
    return {{CoderGroupNotInstanceSpecificForModelArg(model, name, parameter),
             CoderGroupNotInstanceSpecificForMdlrefBlockParam(path, name),
             CoderGroupNotInstanceSpecificForParam(parameter, path, name)}};
  return std::nullopt;
}

/// One use of a model workspace variable in a block's expression.
struct VariableUse {
  const VQRootBD* bd;
  const VQBlock* block;
  const VqVariable& variable;
  vqParam& parameter;
  const std::string& identifier;
  std::string groupName;
};

bool isPerInstance(const VqVariable& variable) {
  return variable.isModelArg() || variable.hasParameterWriter();
}

vqsvDiagnosticImpl* checkPublicParameter(const VariableUse& use) {
  const VQRootBD* bd = use.bd;
  if (use.groupName.empty() || !getCastedCGModel(bd) || !generatesEmbeddedCode(bd))
    return nullptr;
  const CoderDataGroup* group = groupManagerOf(bd).getCoderDataGroup(use.groupName);
  if (!group || bd->getCompBd()->getCoderGroupMappingInfo()->getIsDefaultMappedToLegacyCSC(
                    CodeSpecifications::ModelElementType::Parameters))
    return nullptr;

  if (group->dataInit == DataInit::Dynamic)
    return vqsvCreateDiagnostic(
        Vequor::Data::CoderGroupDynamicInitForPublicParam(bd->getName(), group->userProvidedName, use.identifier));
  if (group->isInstanceSpecific() && !group->isPolymorphic())
    return vqsvCreateDiagnostic(
        Vequor::Data::CoderGroupInstanceSpecificForPublicParam(bd->getName(), group->userProvidedName, use.identifier));
  return ParamIsConstOrStruct(&use.parameter) ? nullptr
                                              : vqsvCreateDiagnostic(Vequor::Data::NonFiniteWSParam(use.identifier));
}

vqsvDiagnosticImpl* checkGroupedModelArgument(const VariableUse& use) {
  using namespace Vequor::Data;
  const std::u16string model = vq::toUtf16(use.bd->getDisplayName());
  const std::string& name = use.variable.getName();
  const bool isClass = use.bd->getIsCPPClassGenMode();
  if (use.bd->getVQCI())
    return vqsvCreateDiagnostic(isClass ? VQCIInstanceSpecificForModelArgCPP(model)
                                        : VQCIInstanceSpecificForModelArg(model, name));
  if (!ParamIsConstOrStruct(&use.parameter))
    return vqsvCreateDiagnostic(isClass ? NonFiniteInstanceSpecificForModelArgCPP(model, name)
                                        : NonFiniteInstanceSpecificForModelArg(model, name));
  return nullptr;
}

vqsvDiagnosticImpl* checkWorkspaceParameterCoderGroup(const VariableUse& use) {
  if (!isPerInstance(use.variable))
    return checkPublicParameter(use);
  if (!use.groupName.empty())
    if (vqsvDiagnosticImpl* problem = checkGroupedModelArgument(use))
      return problem;

  const bool isWrittenInOwnStorage = use.variable.hasParameterWriter() &&
                                     use.variable.getStorageClass() != ssZVBStorageType::Auto &&
                                     !GetCoderDIForParam(use.bd, &use.parameter)->isMarkedAsModelDefault();
  if (use.bd->isModelReferenceTarget() || isWrittenInOwnStorage)
    return nullptr;
  // It is the default group of instance parameters that is checked here, even for an argument with a group of its own.
  return vqCheckInstanceSpecificParam(use.bd->getCompBd(), /*groupName=*/"", use.block, use.identifier);
}

void markParameter(const VariableUse& use) {
  const bool isGrouped = !use.groupName.empty();
  if (isGrouped || !isPerInstance(use.variable))
    use.parameter.setIsPublic(true);
  if (use.variable.hasParameterWriter())
    use.parameter.setHasParamWrite(true);
  if (isGrouped && isPerInstance(use.variable)) {
    use.parameter.setFieldInInstP(true);
    ssp_IsGroupedModelArgument(&use.parameter, true);
  }
}

} // namespace

bool ModelArgsAreInstPforCPP(const VQRootBD*) {
  const VqCppMappingClient* client = VqCppMappingClient::getInstance();
  return VQFEAT_AllowInstParamForCPPCodeGen.isOn() && client->isActive() &&
         client->getClassSettings().modelArguments.visibility == "private";
}

ParameterCoderGroup getModelParameterCoderGroup(const VQRootBD* bd, const std::string& name) {
  const vqid::AbstractParameter* parameter = bd->parameters.identity.findParameter(name);
  if (!parameter)
    return {};
  if (ModelArgsAreInstPforCPP(bd) && !parameter->isPlainVariable && parameter->isArgument)
    return {.name = getInstPGroupName(), .isAuto = false};
  return IsBdInSimMode(bd) ? groupInSimulation(bd, *parameter) : groupInGeneratedCode(bd, *parameter);
}

ParameterCoderGroup vqGetDlgPrmCoderGroup(const VQBlock* block, const std::string& name,
                                          bool resolveInstanceParameter) {
  ParameterCoderGroup group;
  if (const std::optional<std::string> inChild = mdlref::vqParamIsGroupedModelArgumentInChild(block, name)) {
    group = {.name = *inChild, .isAuto = false, .isInstanceParameter = true};
  } else if (const vqid::AbstractParameter* parameter = block->parameters.identity.findParameter(name)) {
    if (parameter->getCoderGroup()) {
      group.isAuto = false;
      group.isDefault = isDefaultGroupName(*parameter->getCoderGroup());
      group.name = group.isDefault ? "" : *parameter->getCoderGroup();
    }
    group.isInstanceParameter = parameter->kind == vqid::ParameterKind::Dialog && parameter->isArgument;
  }

  if (resolveInstanceParameter && group.isInstanceParameter) {
    group.isDefault = group.isDefault || isDefaultGroupName(group.name);
    if (group.name.empty() || isDefaultGroupName(group.name))
      group.name = defaultInstanceParameterGroup(block->getCompBd());
  }
  return group;
}

vqsvDiagnosticImpl* vqCheckInstanceSpecificParam(const VQCompBD* cbd, std::string groupName, const VQBlock* block,
                                                 const std::string& parameterName) {
  const VQRootBD* bd = cbd->getRootBD();
  if (!getCastedCGModel(bd))
    return nullptr;
  if (generatesEmbeddedCode(bd) && groupName.empty())
    groupName = defaultInstanceParameterGroup(cbd);
  if (!generatesEmbeddedCode(bd) || isDefaultGroupName(groupName) || groupName == getInstPGroupName()) {
    getInstPGroup(cbd);
    return nullptr;
  }

  const std::optional<InstanceParameterProblem> problem =
      findInstanceParameterProblem(bd, groupName, block, parameterName);
  if (!problem)
    return nullptr;
  if (block == cbd->getRootSubsystem())
    return vqsvCreateDiagnostic(problem->ofModelArgument);
  return block->CreateDiagnostic(block->getBlockType() == VQ_MODELREF_BLOCK ? problem->ofModelBlock
                                                                            : problem->ofOtherBlock);
}

void isParameterTunableFromTop(const VQBlock* modelBlock, const std::string& argument,
                               std::pair<bool, std::string>& out) {
  const VQCompBD* cbd = modelBlock->getCompBd();
  const auto isOnFromLevel = [](int testPointLevel) {
    return VQFEAT_ParameterTestPoint.value() >= testPointLevel || VQFEAT_BlockParameterConfiguration.isOn();
  };

  std::optional<std::string> group;
  const vqid::AbstractParameter* identity = modelBlock->parameters.identity.findParameter(argument);
  if (isOnFromLevel(3) && cbd->getRootBD()->getMdlRefTgtType() == MdlRefTgtType::Simulation && identity &&
      identity->isArgument)
    group = getInstPGroupName();
  else if (isOnFromLevel(2))
    group = mdlref::vqParamIsGroupedModelArgumentInChild(modelBlock, argument);

  if (group)
    vq::throwIfError(vqCheckInstanceSpecificParam(cbd, *group, modelBlock, argument));
  out = {group.has_value(), group.value_or("")};
}

void checkAndRegisterInstPForCanonicalParams(const VQCompBD* cbd) {
  const VQRootBD* bd = cbd->getRootBD();
  const CanonicalPrm* arguments =
      bd->isModelReferenceTarget() ? ModelrefGetHiddenSubsystemCompInfo(cbd)->canonicalPrm : nullptr;
  if (!arguments)
    return;

  for (CanPrmArgDef& argument : arguments->getArgDefs()) {
    const std::string group = getModelParameterCoderGroup(bd, argument.name).name;
    if (group.empty())
      continue;
    argument.coderGroupName = group;
    if (getCastedCGModel(bd)) {
      vq::throwIfError(vqCheckInstanceSpecificParam(cbd, group, cbd->getRootSubsystem(), argument.name));
      CreateAndSetCoderDI(bd, &argument);
    }
  }
}

void setCheckParameterProperties(const VQRootBD* bd, const VQBlock* block, AST* expression, VqVariable* variable,
                                 vqsvDiagnosticImpl*& diagnostic) {
  if (variable->getWorkspaceKind() != VqWorkspaceKind::Model || !variable->isConfiguredForCodeGen())
    return;
  const ssZVBStorageType storageClass = variable->getStorageClass();
  if (!isPerInstance(*variable) && storageClass != ssZVBStorageType::Auto &&
      storageClass != ssZVBStorageType::ModelDefault)
    return;

  vqParam& parameter = *gast_TermWSParam(expression);
  const VariableUse use{bd,
                        block,
                        *variable,
                        parameter,
                        gast_TermID(expression),
                        getModelParameterCoderGroup(bd, gsp_name(&parameter)).name};
  markParameter(use);
  diagnostic = checkWorkspaceParameterCoderGroup(use);
}

} // namespace VQCG
