// The names of the model's class come from its C++ mapping, else its adaptive AUTOSAR mapping, else its class settings.
#include "vqcg_impl/zvbcg/ClassInterface.h"

#include "clients/mappings/VqAutosarClient.h"
#include "clients/mappings/VqCoderMappingClient.h"
#include "common/Features.h"
#include "engine/blocks/BlockPaths.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/rates/CompileService.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/systems/bdCompInfo.h"
#include "ir_context/ZVBContext.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "support/messages/Messages.h"
#include "vqcg_impl/prototypes/zvbCPPClass.h"

namespace ZVBCG {
namespace {

const VqCppMappingClient* activeCppMapping() {
  const VqCppMappingClient* client = VqCppMappingClient::getInstance();
  return client->isActive() ? client : nullptr;
}

const VqAutosarClient* customizedAdaptiveMapping(const VQCompBD* cbd) {
  const VqAutosarClient* client = VqAutosarClient::getInstance();
  return cbd->UsesAdaptiveAutosar() && client && client->supportsIdentifierCustomization() ? client : nullptr;
}

const zvbCPPClass* findClassSpec(const VQCompBD* cbd) {
  return dynamic_cast<const zvbCPPClass*>(cbd->archSpec.get());
}

/// Null, after a report, when the model has none.
const zvbCPPClass* expectClassSpec(const VQCompBD* cbd) {
  const zvbCPPClass* spec = findClassSpec(cbd);
  VQ_VERIFY_MSG(spec, "C++ class specification not found");
  return spec;
}

} // namespace

std::string getModelClassName(const VQCompBD* cbd) {
  if (!cbd->isCompiledForCodeGen())
    return "placeholderClassName";
  if (const VqCppMappingClient* mapping = activeCppMapping())
    return mapping->getClassName(cbd->getRootBD());
  if (const VqAutosarClient* mapping = customizedAdaptiveMapping(cbd))
    return mapping->getAdaptiveClassName();

  const zvbCPPClass* spec = expectClassSpec(cbd);
  if (!spec)
    return {};
  VQ_VERIFY_MSG(!spec->getClassName().empty(), "Model Class name is unset!");
  return spec->getClassName();
}

std::string getModelClassNamespace(const VQCompBD* cbd) {
  if (!cbd->isCompiledForCodeGen())
    return {};
  if (const VqCppMappingClient* mapping = activeCppMapping())
    return mapping->getClassSettings().classNamespace;
  if (const VqAutosarClient* mapping = customizedAdaptiveMapping(cbd))
    return mapping->getAdaptiveNamespace();
  const zvbCPPClass* spec = findClassSpec(cbd);
  return spec ? spec->getNamespace() : std::string();
}

std::string getBaseStepFcnName(const VQCompBD* cbd) {
  if (!cbd->isCompiledForCodeGen())
    return "step";
  const VQRootBD* root = cbd->getRootBD();
  const bool isCombined = root->getZVBCombineOutputUpdateFcns();
  if (const VqCppMappingClient* mapping = activeCppMapping())
    return mapping->getFunctionName(isCombined ? "Step" : "Output", cbd->stoService().isMultiTasking() ? "0" : "");

  if (customizedAdaptiveMapping(cbd) || root->getIsKVTTarget()) {
    const zvbCPPClass* spec = expectClassSpec(cbd);
    return spec ? spec->getFunctionName() : std::string();
  }
  return isCombined ? "step" : "output";
}

bool usesCppClassIOArgumentInterface(const VQCompBD* cbd) {
  if (!cbd->isCompiledForCodeGen() || !zvbArchSpec::UsesCPPClassForZVB(cbd->getRootBD()))
    return false;
  if (const VqCppMappingClient* mapping = activeCppMapping())
    return mapping->FPCStepFcnHasArgSpecs();
  // An AUTOSAR model keeps its AUTOSAR description even when it asks for a class, and so has no class of its own.
  const zvbCPPClass* spec = findClassSpec(cbd);
  return spec && spec->hasIOArguments();
}

} // namespace ZVBCG

void SubsystemClassPackagingValidator::validateAll() const {
  for (const bdCompInfo* system : vqCGSysList(cbd_))
    validateSystem(system->getSubsystemBlock());
}

void SubsystemClassPackagingValidator::validateSystem(SubsystemBlock* subsystem) const {
  if (!VQFEAT_EmitSubsystemAsClass.isOn() || !subsystem || !gcg_SubsystemNode(subsystem)->isReusedFcn() ||
      !isSubsystemPackagedAsClass(subsystem))
    return;

  const std::string path = getFormattedBlockPath(subsystem, kPathWithoutHiddenLevels);
  if (!ctx_->classSelf())
    vq::throwError(ZVB::ssclass::SubsystemParamSetInNonCPPMode(path));
  if (subsystem->getZVBFileNameOpts() == FileNameOption::Auto)
    vq::throwError(ZVB::ssclass::SubsystemFilePackagingAuto(path));
  if (BlockIsLumetra(subsystem))
    vq::throwError(ZVB::ssclass::LumetraSubsystem(path));
  subsystem->setEmittedAsClass(true);
}

bool SubsystemClassPackagingValidator::isSubsystemPackagedAsClass(const SubsystemBlock* subsystem) const {
  return (VQHOOK_MarkReusableSubsystemsAsClass.isOn() && gcg_SubsystemNode(subsystem)->isReusedFcn()) ||
         subsystem->IsPackageAsClassUserOption();
}
