// Gathers the settings that the descriptor builders share, among them how a model's C++ class encapsulates its data.

#include "cgmodel/CGModel.h"
#include "cgmodel/packaging/Emitters.h"
#include "clients/mappings/VqAutosarClient.h"
#include "clients/mappings/VqCoderMappingClient.h"
#include "common/Features.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/blocks/data/DataPlacement.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/functions/FunctionCatalog.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/bdCompInfo.h"
#include "ir/Tags.h"
#include "ir/Var.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/modules/Module.h"
#include "symbolic/VCService.h"
#include "vqcg_impl/codedescriptor/DataInterfaceHelperFcns.h"
#include "vqcg_impl/codedescriptor/ZVBDataInterfaceUtils.h"
#include "vqcg_impl/identifiers/GlobalVariableNames.h"
#include "vqcg_impl/prototypes/zvbCPPClass.h"
#include "vqcg_impl/systems/VariantConditions.h"

namespace ZVBCG {
namespace {

using CodeSpecifications::ArgCategory;
using CodeSpecifications::ArgObjectType;
using CodeSpecifications::ArgSpec;
using VQCG::CppEncapConfig;

struct AccessMethodText {
  std::string_view text;
  CppEncapConfig::MethodKind kind;
  bool isStructureAccessed;
};

constexpr AccessMethodText kAccessMethodTexts[] = {
    {"None", CppEncapConfig::MethodKind::None, true},
    {"Auto", CppEncapConfig::MethodKind::Auto, false},
    {"Method", CppEncapConfig::MethodKind::Method, false},
    {"Inlined method", CppEncapConfig::MethodKind::InlinedMethod, false},
    {"Structure-based method", CppEncapConfig::MethodKind::StructureBasedMethod, true},
    {"Inlined structure-based method", CppEncapConfig::MethodKind::InlinedStructureBasedMethod, true},
};

CppEncapConfig::DataAccess describeDataAccess(const mapping::MemberAccess& member) {
  CppEncapConfig::DataAccess access{.hasAccessMethod = member.method != "None",
                                    .visibility =
                                        VQCG::DataInterfaceHelperFcns::getVisibilityFromString(member.visibility)};
  if (const auto* known = std::ranges::find(kAccessMethodTexts, member.method, &AccessMethodText::text);
      known != std::end(kAccessMethodTexts)) {
    access.isStructureAccessed = known->isStructureAccessed;
    access.methodKind = known->kind;
  }
  return access;
}

int countConstQualifiers(std::string_view qualifier) {
  int count = 0;
  for (std::size_t at = qualifier.find("const"); at != qualifier.npos; at = qualifier.find("const", at + 1))
    ++count;
  return count;
}

std::vector<CppEncapConfig::IOArgument> describeIOArguments(const std::vector<ArgSpec>& specs) {
  std::vector<CppEncapConfig::IOArgument> arguments;
  for (std::size_t i = 0; i < specs.size(); ++i) {
    // Neighbours of one name are a single in/out argument.
    const ArgSpec& spec = specs[i];
    if (i + 1 < specs.size() && specs[i + 1].argName == spec.argName)
      continue;
    const int numConsts = countConstQualifiers(spec.qualifier);
    arguments.push_back({.isReturnValue = isUnsetAndBothSet(i, spec.objectType == ArgObjectType::Outport,
                                                            spec.category == ArgCategory::Value),
                         .isReference = spec.category == ArgCategory::Reference,
                         .isPointer = spec.category == ArgCategory::Pointer,
                         .isConst = numConsts > 0,
                         .isConstPointerToConst = numConsts == 2,
                         .isInport = spec.objectType == ArgObjectType::Inport,
                         .name = spec.argName,
                         .port = spec.portNum});
  }
  return arguments;
}

/// Collects the inactive ports, and returns whether any other one carries data.
bool classifyRootPorts(const std::vector<const VQBlock*>& ports, std::set<int>& inactive) {
  bool hasActivePort = false;
  for (int index = 0; index < vq::count(ports); ++index) {
    if (isBlockInactive(ports[index]))
      inactive.insert(index);
    else if (!ExcludeServicePortBlockData(ports[index]) && !IsRootInportFcnCall(ports[index]))
      hasActivePort = true;
  }
  return hasActivePort;
}

bool hasCallableFunctionWithSideIO(const VQCompBD& compBD) {
  return std::ranges::any_of(vq::fcncall::getFunctionCatalog(&compBD).functions(), [](const auto* function) {
    const VQBlock* block = function->getDefiningBlock();
    return !function->isHidden() && block && block->asSubsystem() &&
           VqAutosarClient::getInstance()->vqFcnHasSideIO(block);
  });
}

/// A function without arguments that the model's code calls has to reach the model's arguments some other way.
bool hasSubsystemWithSideIO(const ZVBContext& context) {
  if (context.getModules().empty())
    return false;
  const ZVBCGModule* base = context.getBaseSystemModule();
  const bdCompInfo* baseSystem = base->getRootFcnConst()->node->getCompInfo();
  if (baseSystem->getNumCanonicalInputs() <= 0 && baseSystem->getNumCanonicalOutputPorts() <= 0)
    return false;
  return std::ranges::any_of(context.getModules(), [&](const ZVBCGModule* module) {
    return std::ranges::count(module->parentModules, base) != 0 &&
           module->getRootFcnConst()->node->getZVBSystemCode() == ZVBSYS_NONREUSED_FCN;
  });
}

bool hasNonClassModelReference(const VQCompBD& compBD) {
  return std::ranges::any_of(compBD.allBlocks(), [](const VQBlock* block) {
    return block->getBlockType() == VQ_MODELREF_BLOCK && !block->getReferencedModel().isCppClass;
  });
}

void installClassEmitterCallbacks(VQCG::ModelClassTypeEmitter& emitter, const VQCompBD& compBD) {
  emitter.relativeConditions = getSystemCopyVariantConditions;
  emitter.vargroupElementVariantCondition = [](const CG::Var* var) {
    const auto* net = var->getTag<CG::NetVariantConditionTag>();
    return net ? VQ::VCService::getInstance().printCExpr(net->condition) : std::string();
  };
  emitter.isModelRefInstanceData = [&compBD](int dworkIndex) {
    const vqDWorkMap& dwork = compBD.dworkMap.at(dworkIndex);
    return dwork.block && dwork.block->getBlockType() == VQ_MODELREF_BLOCK && !dwork.record().name.empty() &&
           dwork.record().name == dwork.block->getReferencedModel().instanceDataDWorkName;
  };
}

void populateCppEncapDirectEmitInfo(CppEncapConfig& config, const VQCompBD& compBD, const ZVBContext& context) {
  const VqCppMappingClient& client = *VqCppMappingClient::getInstance();
  if (client.FPCStepFcnHasArgSpecs() && zvbArchSpec::UsesCPPClassForZVB(compBD.getRootBD()))
    config.ioArguments = describeIOArguments(client.GetArgs());

  config.hasActiveRootInport = classifyRootPorts(context.getRootInportBlocks(), config.inactiveRootInports);
  config.hasActiveRootOutport = classifyRootPorts(context.getRootOutportBlocks(), config.inactiveRootOutports);
  config.hasSideIO = hasCallableFunctionWithSideIO(compBD) || hasSubsystemWithSideIO(context);
  config.hasNonClassModelReference = hasNonClassModelReference(compBD);
  installClassEmitterCallbacks(*context.getModelClassTypeEmitter(), compBD);
}

void populateCppEncapInfo(CppEncapConfig& config, const VQCompBD& compBD, const zvbCPPClass* classSpec,
                          const ZVBContext& context) {
  const VQRootBD& rootBD = *compBD.getRootBD();
  const VqCppMappingClient& client = *VqCppMappingClient::getInstance();
  config.includeTerminate = rootBD.getIncludeMdlTerminateFcn();
  config.combineOutputUpdate = rootBD.getZVBCombineOutputUpdateFcns();

  if (client.isActive()) {
    config.ioArgumentInterface = client.FPCStepFcnHasArgSpecs();
    config.initializeMethodName = client.getFunctionName("Initialize");
    config.terminateMethodName = client.getFunctionName("Terminate");
  } else {
    config.ioArgumentInterface = classSpec && classSpec->hasIOArguments();
  }
  if (config.initializeMethodName.empty())
    config.initializeMethodName = "initialize";
  if (config.terminateMethodName.empty())
    config.terminateMethodName = "terminate";

  const mapping::CppMapping& members = client.getClassSettings();
  config.inports = describeDataAccess(client.getPortAccess(&rootBD, /*isInport=*/true));
  config.outports = describeDataAccess(client.getPortAccess(&rootBD, /*isInport=*/false));
  config.parameters = describeDataAccess(members.parameters);
  config.internalData = describeDataAccess(members.internalData);
  config.dataStores = describeDataAccess(members.dataStores);

  if (VQFEAT_DirectEmitCPPClass.isOn())
    populateCppEncapDirectEmitInfo(config, compBD, context);
  if (VQCG::CGModel* model = context.getCGModel())
    model->getCPPConfig().setCPPEncapConfig(config);
}

bool hasMappedStepPrototype(const VQRootBD& rootBD) {
  const VqCoderMappingClient* client = VqCoderMappingClient::getInstance();
  return rootBD.getIsKVTTarget() && client->doesCMappingExistForEntryPointFcns() && client->FPCStepFcnHasArgSpecs();
}

} // namespace

bool isModelTimingInherited(const ZVBContext& context, const VQCompBD& compBD) {
  if (context.isModelReferenceTarget())
    return compBD.getModelRefTsInheritance() != ModelRefTsInheritance::Disallowed;
  return compBD.getRootBD()->getSTConstraint() == SampleTimeConstraint::SampleTimeIndependent;
}

DataInterfaceHelperData makeDataInterfaceHelperData(ZVBContext& context, const VQCompBD& compBD) {
  const VQRootBD* rootBD = compBD.getRootBD();
  const auto* classSpec =
      zvbArchSpec::UsesCPPClassForZVB(rootBD) ? dynamic_cast<const zvbCPPClass*>(compBD.archSpec.get()) : nullptr;

  DataInterfaceHelperData data{.isTimingInherited = isModelTimingInherited(context, compBD),
                               .usesAutosar = compBD.UsesAutosar(),
                               .usesAdaptiveAutosar = compBD.UsesAdaptiveAutosar(),
                               .usesPrototypeControl =
                                   zvbArchSpec::UsesZVBFcnProtoCtrl(&compBD) || hasMappedStepPrototype(*rootBD),
                               .usesOwnCppClassArgs = classSpec && classSpec->hasIOArguments(),
                               .sourceExtension = getSourceFileExtension(rootBD),
                               .headerExtension = ".h"};

  // The architecture object is among the first things that a compile makes. Before it, the class is not settled.
  if (context.classSelf() && compBD.archSpec)
    populateCppEncapInfo(data.config, compBD, classSpec, context);
  return data;
}

} // namespace ZVBCG
