// In a code-context build the component under test becomes a context of its library, for every model to use.

#include "clients/mappings/VqCoderMappingClient.h"
#include "common/Features.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "rls/GetCachedCode.h"
#include "rls/RLSCheckSum.h"
#include "rls/RLSProcessor.h"
#include "support/Diagnostics.h"
#include "vqcg_impl/rls/RLSUtilities.h"

namespace VQCG::rls {
namespace {

SCM::ArgumentKind storedKindOf(const CodeSpecifications::ArgSpec& argument) {
  if (argument.objectType == CodeSpecifications::ArgObjectType::Inport)
    return SCM::ArgumentKind::Input;
  return argument.category == CodeSpecifications::ArgCategory::Value ? SCM::ArgumentKind::ReturnedOutput
                                                                     : SCM::ArgumentKind::Output;
}

/// The prototype that the harness gives its step function is that of the library function.
SCM::Prototype buildFunctionPrototype(const VQRootBD* bd) {
  const VqCoderMappingClient* mapping = VqCoderMappingClient::getInstance();
  if (!VQFEAT_LibraryCodeGenFPC.isOn() || !bd->getIsKVTTarget() || !mapping->doesCMappingExistForEntryPointFcns() ||
      !mapping->FPCStepFcnHasArgSpecs())
    return {};

  SCM::Prototype prototype{.name = mapping->getFunctionNamingRule(CodeSpecifications::FunctionMappingType::Step)};
  for (const CodeSpecifications::ArgSpec& argument : mapping->GetArgs()) {
    const SCM::ArgumentKind kind = storedKindOf(argument);
    prototype.arguments.push_back(
        {.name = argument.argName,
         .kind = kind,
         .index = argument.portNum,
         .isPointerToConst = kind == SCM::ArgumentKind::Input && argument.qualifier == "const*"});
  }
  return prototype;
}

} // namespace

void CGContextRLSProcessor::handleAdditionalInstance(VqCallGraphNode&) {
  vq::throwError(Vequor::librarycodegen::SingleSSSupported(formatBlockerPath(fBlock)));
}

std::optional<BlockerInfo> CGContextRLSProcessor::findBlocker() {
  return RLSFindBlockerInSubsystem(fBlock, {.isCodeContextBuild = true}).findBlocker();
}

std::string CGContextRLSProcessor::computeName() {
  if (fUsingLibraryCode)
    return nameFromRule(getLibraryFunctionName());
  const std::string userName = fBlock->ZVBFcnNameBasedonOpts();
  return userName.empty() ? nameFromRule(kDefaultNamingRule, fRootBD->getMaxZVBIdLen()) : nameFromRule(userName);
}

void CGContextRLSProcessor::finalize() {
  checkReferencesInsideLibrary(fBlock);
  checkUniqueAmongContexts();
  RLSProcessor::finalize();
  registerCodeGenerationContext();
}

void CGContextRLSProcessor::checkReferencesInsideLibrary(const SubsystemBlock* subsystem) const {
  for (const VQBlock* block : subsystem->get_subsystem_graph()->compiledBlocks()) {
    const SubsystemBlock* nested = block->asSubsystem();
    if (!nested)
      continue;
    if (!nested->getReferenceBlock().empty()) {
      if (RLSUtilities::getSourceComponentInfo(nested).componentName != RLSUtilities::getCGContextOwnerBDName(fBlock))
        vq::throwError(Vequor::librarycodegen::RefToOutsideLibrary(formatBlockerPath(nested)));
      if (const std::string& origin = nested->getLibraryLink().nestedContextOrigin; !origin.empty())
        vq::throwError(Vequor::librarycodegen::NestedContext(formatBlockerPath(nested), origin));
    }
    checkReferencesInsideLibrary(nested);
  }
}

void CGContextRLSProcessor::checkUniqueAmongContexts() const {
  const SCM::SharedCodeStore* store = GetCachedCode(fRootBD, RLSUtilities::getCGContextOwnerBDName(fBlock)).openStore();
  if (!store)
    return;

  // A context is named after its harness, which may be built again.
  using Context = SCM::SCMCodeGenerationContext;
  const std::string& ownName = fRootBD->getName();
  if (const Context* other = store->findContext(&Context::sharedFunctionName, fComputedRLSName);
      other && other->name != ownName)
    vq::throwError(Vequor::librarycodegen::NonUniqueFunctionName(fComputedRLSName));
  if (const Context* other =
          store->findContext(&Context::sharedFunctionChecksum, RLSUtilities::getSharedFunctionChecksum(fBlock));
      other && other->name != ownName)
    vq::throwError(Vequor::librarycodegen::NonUniqueChecksum(ownName, other->name));
}

void CGContextRLSProcessor::registerCodeGenerationContext() const {
  const std::string identity = fBlock->getName() + "_" + fRootBD->getName();
  SCM::SharedCodeStore& store = ownStore();
  store.addCodeGenerationContext(fBlock->getName(), identity);
  store.registerData(
      SCM::SCMCodeGenerationContext{.identity = identity,
                                    .name = fRootBD->getName(),
                                    .libraryBlockName = fBlock->getName(),
                                    .modelChecksum = vqCGSysList(fRootBD->getCompBd()).back()->getChecksum(),
                                    .sharedFunctionChecksum = RLSUtilities::getSharedFunctionChecksum(fBlock),
                                    .portInterfaceChecksum = computePortInterfaceChecksum(fBlock),
                                    .sharedFunctionName = fComputedRLSName,
                                    .prototype = buildFunctionPrototype(fRootBD)});
  store.finalize();
}

} // namespace VQCG::rls
