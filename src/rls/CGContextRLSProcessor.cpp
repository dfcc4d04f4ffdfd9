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
#include "vqcg_impl/rls/UsingLibraryContextCode.h"

namespace VQCG::rls {
namespace {

// Whatever is not an inport is treated as an output; the category then tells a value returned by
// the function from an output passed as an argument.
SCM::ArgumentKind storedKindOf(const CodeSpecifications::ArgSpec& argument) {
  if (argument.objectType == CodeSpecifications::ArgObjectType::Inport)
    return SCM::ArgumentKind::Input;
  return argument.category == CodeSpecifications::ArgCategory::Value ? SCM::ArgumentKind::ReturnedOutput
                                                                     : SCM::ArgumentKind::Output;
}

/// The prototype that the harness gives its step function is that of the library function.
SCM::Prototype buildFunctionPrototype(const VQRootBD* bd) {
  const VqCoderMappingClient* mapping = VqCoderMappingClient::getInstance();
  // If any one of these conditions fails, the result is an empty prototype, without a name or
  // arguments, and the context is stored with that.
  if (!VQFEAT_LibraryCodeGenFPC.isOn() || !bd->getIsKVTTarget() || !mapping->doesCMappingExistForEntryPointFcns() ||
      !mapping->FPCStepFcnHasArgSpecs())
    return {};

  SCM::Prototype prototype{.name = mapping->getFunctionNamingRule(CodeSpecifications::FunctionMappingType::Step)};
  for (const CodeSpecifications::ArgSpec& argument : mapping->GetArgs()) {
    const SCM::ArgumentKind kind = storedKindOf(argument);
    // The qualifier is compared as exact text: "const*" counts, "const *" with a space does not.
    // An output is never marked, whatever its qualifier.
    prototype.arguments.push_back(
        {.name = argument.argName,
         .kind = kind,
         .index = argument.portNum,
         .isPointerToConst = kind == SCM::ArgumentKind::Input && argument.qualifier == "const*"});
  }
  return prototype;
}

/// The store of the library that owns the context, named directly; null when it has none yet.
const SCM::SharedCodeStore* findLibraryContextStore(const SubsystemBlock* block) {
  // The pointer leads to the store that SharedCodeStore::open returned, not into the temporary
  // GetCachedCode, which is gone when this returns.
  return GetCachedCode(block->getGrBlockDiagram(), RLSUtilities::getCGContextOwnerBDName(block)).openStore();
}

} // namespace

// Never returns normally: a second instance of the component ends the build with an error that
// names the block.
void CGContextRLSProcessor::handleAdditionalInstance(VqCallGraphNode&) {
  vq::throwError(Vequor::librarycodegen::SingleSSSupported(formatBlockerPath(fBlock)));
}

void CGContextRLSProcessor::computeName() {
  // With library code in use, the name follows from the library's function, and the name set on
  // the block is not consulted.
  if (fUsingLibraryCode) {
    fComputedRLSName = nameFromRule(getLibraryFunctionName());
    return;
  }
  // The user's name is taken as it stands, spaces included.
  const std::string userName = fBlock->ZVBFcnNameBasedonOpts();
  // Only the default rule is given the maximum identifier length here; the user's name is passed
  // on without it.
  fComputedRLSName =
      userName.empty() ? nameFromRule(kDefaultNamingRule, fRootBD->getMaxZVBIdLen()) : nameFromRule(userName);
}

// The checks come first because they throw: a component that fails one is neither finalized nor
// registered. The name check reads fComputedRLSName, so computeName must have run before.
void CGContextRLSProcessor::finalize() {
  checkReferencesInsideLibrary(fBlock);
  checkUniqueFunctionName(fComputedRLSName);
  checkUniqueChecksum();
  RLSProcessor::finalize();
  registerCodeGenerationContext();
}

void CGContextRLSProcessor::checkReferencesInsideLibrary(const SubsystemBlock* subsystem) const {
  for (const VQBlock* block : subsystem->get_subsystem_graph()->compiledBlocks()) {
    const SubsystemBlock* nested = block->asSubsystem();
    if (!nested)
      continue;
    // Only a nested subsystem with a reference block is tested. One without is still searched,
    // since a reference may lie deeper inside it.
    if (!nested->getReferenceBlock().empty()) {
      if (RLSUtilities::getSourceComponentInfo(nested).componentName != RLSUtilities::getCGContextOwnerBDName(fBlock))
        vq::throwError(Vequor::librarycodegen::RefToOutsideLibrary(formatBlockerPath(nested)));
      if (const std::string& origin = nested->getLibraryLink().nestedContextOrigin; !origin.empty())
        vq::throwError(Vequor::librarycodegen::NestedContext(formatBlockerPath(nested), origin));
    }
    checkReferencesInsideLibrary(nested);
  }
}

// A context is named after its harness, which may be built again: its own stored context is no conflict.

void CGContextRLSProcessor::checkUniqueFunctionName(const std::string& name) const {
  const SCM::SharedCodeStore* store = findLibraryContextStore(fBlock);
  if (!store)
    return;
  const SCM::SCMCodeGenerationContext* other = store->findContextForSharedFunctionName(name);
  // If harness H1 is built again, the name leads to its own context and passes. If H2 arrives at
  // the same name, the context found is that of H1, and the build stops.
  if (other && other->name != fRootBD->getName())
    vq::throwError(Vequor::librarycodegen::NonUniqueFunctionName(name));
}

void CGContextRLSProcessor::checkUniqueChecksum() const {
  const SCM::SharedCodeStore* store = findLibraryContextStore(fBlock);
  if (!store)
    return;
  // Same rule for the checksum: two harnesses of one library may not store contexts with equal
  // checksums, even if their function names differ.
  const SCM::SCMCodeGenerationContext* other =
      store->findContextForChecksum(RLSUtilities::getSharedFunctionChecksum(fBlock));
  if (other && other->name != fRootBD->getName())
    vq::throwError(Vequor::librarycodegen::NonUniqueChecksum(fRootBD->getName(), other->name));
}

void CGContextRLSProcessor::registerCodeGenerationContext() const {
  // Block "Comp" and harness "H1" give "Comp_H1". The same text goes into the block's entry and
  // into the data record, which ties the two together.
  const std::string identity = fBlock->getName() + "_" + fRootBD->getName();
  SCM::SharedCodeStore& store = ownStore();
  store.addCodeGenerationContext(fBlock->getName(), identity);
  // The model checksum is that of the last system in the list, so the list must not be empty here.
  store.registerData(
      SCM::SCMCodeGenerationContext{.identity = identity,
                                    .name = fRootBD->getName(),
                                    .libraryBlockName = fBlock->getName(),
                                    .modelChecksum = vqCGSysList(fRootBD->getCompBd()).back()->getChecksum(),
                                    .sharedFunctionChecksum = RLSUtilities::getSharedFunctionChecksum(fBlock),
                                    .portInterfaceChecksum = computePortInterfaceChecksum(fBlock),
                                    .sharedFunctionName = fComputedRLSName,
                                    .prototype = buildFunctionPrototype(fRootBD)});
  // Finalized only when both the entry and its data are in the store.
  store.finalize();
  // Evaluations made earlier did not take the new context into account, so they are dropped once
  // it is stored.
  UsingLibraryContextCode::forgetEvaluations();
}

} // namespace VQCG::rls
