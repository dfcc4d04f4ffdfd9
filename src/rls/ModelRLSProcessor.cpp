// In a model's build a library subsystem takes the function of its library, else one that an earlier build has stored,
// else a new one.

#include "common/Features.h"
#include "engine/blocks/BlockPaths.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "rls/GetCachedCode.h"
#include "rls/RLSCheckSum.h"
#include "rls/RLSProcessor.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "vqcg_impl/rls/RLSUtilities.h"
#include "vqcg_impl/rls/UsingLibraryContextCode.h"

namespace VQCG::rls {

void ModelRLSProcessor::handleAdditionalInstance(VqCallGraphNode& node) {
  node.setAlreadyInReusableLibrary(true);
}

void ModelRLSProcessor::afterBlockerSearch(std::optional<BlockerInfo>& blocker) {
  if (!blocker || blocker->reason != ReuseBlockerReason::BFunctionBlock)
    return;

  // A block function is no obstacle when the library has generated the code already, whether or not this build may
  // use that code.
  VQ_ASSERT_MSG(!fBlock->GetSubsystemCompInfo()->getSharedFcnChecksum(),
                "fBlock->GetSubsystemCompInfo()->getSharedFcnChecksum() == nullptr");
  computeSharedFunctionChecksum(fBlock, fConfigSetChecksum);
  const UsingLibraryContextCode::Result use = UsingLibraryContextCode(fBlock).evaluate();
  if (use.context) {
    fBlockerCalculator = std::make_unique<RLSFindBlockerInSubsystem>(
        fBlock, BlockerSearchOptions{.recordLibraryInfo = true, .isCodeContextBuild = true});
    blocker = fBlockerCalculator->findBlocker();
  } else if (use.reason->kind == LibraryCodeReuseDiagnostic::Kind::CodeOutofDate) {
    vq::warn(Vequor::librarycodegen::ModelCannotReuseLibraryCodeBFcnOutofDate(formatBlockerPath(fBlock)));
  }
}

void ModelRLSProcessor::reportBlocker(const BlockerInfo& blocker) {
  RLSProcessor::reportBlocker(blocker);

  vqsvDiagnosticImpl* reason = createReuseBlockerDiagnostic(blocker);
  vqsvAddCauseToDiagnosticItem(reason, 0, vqsvCreateDiagnostic(Vequor::reuseBlockers::BlockerBlock(blocker.blockPath)));
  vqsvDiagnosticImpl* diagnostic =
      vqsvCreateDiagnostic(Vequor::librarycodegen::ModelSSNotRLS(formatBlockerPath(fBlock)));
  vqsvAddCauseToDiagnosticItem(diagnostic, 0, reason);
  RLSUtilities::issueLibraryCodeReuseDiagnostic(fBlock, diagnostic, "Model Subsystem not RLS");
}

bool ModelRLSProcessor::decideLibraryCodeUse() {
  fOnDiskName = lookupSharedFunctionOnDisk();
  return fUsingLibraryCode = evaluateLibraryCodeUse();
}

std::optional<std::string> ModelRLSProcessor::lookupSharedFunctionOnDisk() const {
  VQ_ASSERT(fBlock->getCompiledReusableLibrarySS());
  const vqChecksumValue checksum = RLSUtilities::getSharedFunctionChecksum(fBlock);
  checkSubsystemChangedForSIL(checksum);
  checkReusedFunctionNameClash(checksum);
  const SCM::SharedFunction* stored = ownStore().findFunction(checksum);
  return stored ? std::optional(stored->name) : std::nullopt;
}

void ModelRLSProcessor::checkSubsystemChangedForSIL(const vqChecksumValue& checksum) const {
  for (const SCM::SharedFunction* stored : ownStore().findFunctionsOf(fBlock->getReferenceBlock()))
    if (ownStore().findFunction(stored->name)->identity != checksum)
      reportAtLevel(fRootBD->libraryCode.changedSubsystem, vqsvCreateDiagnostic(ZVB::codeGen::ZVBSubsystemChangedForSIL(
                                                               QIDServiceVQ::getQIDFullString(fBlock))));
}

void ModelRLSProcessor::checkReusedFunctionNameClash(const vqChecksumValue& checksum) const {
  // Compared as it will be named, without spaces: "my filter" becomes "myfilter" and must not take another's code.
  std::string userName = fBlock->ZVBFcnNameBasedonOpts();
  std::erase(userName, ' ');
  const SCM::SharedFunction* namesake = ownStore().findFunction(userName);
  if (namesake && namesake->identity != checksum)
    vq::throwError(ZVB::codeGen::ZVBReusedFcnNameClash(namesake->blockQID, QIDServiceVQ::getQIDFullString(fBlock)));
}

void ModelRLSProcessor::computeName() {
  if (fUsingLibraryCode) {
    fComputedRLSName = nameFromRule(getLibraryFunctionName());
    return;
  }
  if (fOnDiskName) {
    // The lookup runs again with its checks, so that their warnings are given once more.
    const std::optional<std::string> onDisk = lookupSharedFunctionOnDisk();
    VQ_ASSERT_MSG(onDisk.has_value(), "onDisk");
    fComputedRLSName = nameFromRule(*onDisk);
    return;
  }

  std::string userName = fBlock->ZVBFcnNameBasedonOpts();
  if (userName.empty()) {
    fComputedRLSName = nameFromRule(kDefaultNamingRule);
    return;
  }
  std::erase(userName, ' ');
  fComputedRLSName = nameFromRule(userName);
}

void ModelRLSProcessor::finalize() {
  if (VQFEAT_LibraryBasedCodeGen.isOn() && VQFEAT_CodeContextHarness.isOn() && fLibraryCodeAllowed)
    checkActiveCodeContext();
  RLSProcessor::finalize();
}

void ModelRLSProcessor::checkActiveCodeContext() const {
  const std::string& selected = fBlock->getLibraryLink().activeCodeContext;
  if (selected.empty())
    return;
  if (!fUsingLibraryCode)
    vq::throwError(Vequor::librarycodegen::NotUsingLibraryCode(fBlock->getName(), selected));

  // The harness selects among the contexts that the library has, and the library code is in use.
  const SCM::SharedCodeStore* store = GetCachedCode(fBlock).openStore();
  const auto* context = store ? store->findContextForName(selected) : nullptr;
  VQ_ASSERT_MSG(context != nullptr, "cgCtx != nullptr");
  if (context->sharedFunctionChecksum != RLSUtilities::getSharedFunctionChecksum(fBlock))
    vq::throwError(Vequor::librarycodegen::IncorrectCtxSelected(selected, fBlock->getName()));
}

} // namespace VQCG::rls
