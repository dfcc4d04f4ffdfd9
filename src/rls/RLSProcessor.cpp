/*
 * Carries one reusable library subsystem from the search for blockers to a published name.
 * process() is a fixed sequence whose variable steps are virtual: derived classes supply the
 * blocker calculator, the name, the decision on library code and the handling of additional
 * instances. A blocker ends the sequence with a recorded reason and restored block settings.
 * Otherwise the checksum and name are written to the block, and a function without existing code
 * gets a shared source file. LibraryCodeReuser notes in the model's RLSData which library folders
 * and files the build takes in.
 */
#include "rls/RLSProcessor.h"

#include "cgmodel/CGModel.h"
#include "cgmodel/RLSData.h"
#include "cgmodel/packaging/FilePackagingManager.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "identifiers/SFSConfig.h"
#include "rls/GetCachedCode.h"
#include "rls/RLSCheckSum.h"
#include "support/Assert.h"
#include "vqcg_impl/identifiers/NamingService.h"
#include "vqcg_impl/rls/RLSUtilities.h"
#include "vqcg_impl/rls/UsingLibraryContextCode.h"

namespace VQCG::rls {

void LibraryCodeReuser::reuseLibraryCode() const {
  // One evaluation serves both the decision and the reason.
  UsingLibraryContextCode::Result result = UsingLibraryContextCode(fBlock).evaluate();
  // A reason in the result means that the library code is not used: it becomes a diagnostic, and
  // RLSData stays as it was.
  if (result.reason) {
    RLSUtilities::issueLibraryCodeReuseDiagnostic(fBlock, result.reason->createDiagnostic(), "No Matching Contexts");
    return;
  }
  // Nothing spoke against reuse, so the folder has to exist by now. A missing one is an assertion
  // here, not a diagnostic.
  const std::optional<std::filesystem::path> folder = GetCachedCode(fBlock).getLibraryCodeFolder(/*mustExist=*/true);
  VQ_ASSERT_MSG(folder.has_value(), "compiledLibrary");
  addPreGeneratedLibrary(*folder);
  recordSystemUsingLibraryCode(*folder);
}

void LibraryCodeReuser::addPreGeneratedLibrary(const std::filesystem::path& folder) const {
  RLSData& data = *fBlock->getGrBlockDiagram()->getCGModel()->getRLSData();
  data.preGeneratedLibraryPaths.insert(folder.string());
  data.preGeneratedLibraryFiles.insert(RLSUtilities::getSourceComponentInfo(fBlock).componentName);
}

void LibraryCodeReuser::recordSystemUsingLibraryCode(const std::filesystem::path& folder) const {
  RLSData& data = *fBlock->getGrBlockDiagram()->getCGModel()->getRLSData();
  // The key belongs to the system that holds the library record, so an inlined block is filed
  // under the library subsystem around it.
  data.libraryCodeFolderBySystem
      [RLSUtilities::getReusableLibrarySubsystemCompInfo(fBlock)->getChildCallGraph()->getSystemIdx()] =
      folder.string();
}

// The checksum is kept by reference, so the caller's object must outlive the processor.
RLSProcessor::RLSProcessor(SubsystemBlock* block, const vqChecksumInfoValue& configSetChecksum,
                           bool isLibraryCodeAllowed)
    : fRootBD(block->getGrBlockDiagram()), fBlock(block), fConfigSetChecksum(configSetChecksum),
      fLibraryCodeAllowed(isLibraryCodeAllowed), fLibraryCodeReuser(block) {}

void RLSProcessor::process() {
  bdCompInfo& system = *fBlock->GetSubsystemCompInfo();
  VqCallGraphNode& node = *system.getChildCallGraph();
  // Made before the instance check, so that handleAdditionalInstance() has a calculator too.
  createBlockerCalculator();

  // Only the first instance of a function is settled; the others follow it.
  if (node.isFurtherInstance()) {
    // finalize() sets this flag on an instance whose code already exists. Without it, a further
    // instance needs nothing from here.
    if (node.getFirstInstance()->getAlreadyInReusableLibrary())
      handleAdditionalInstance(node);
    return;
  }

  VQ_ASSERT_MSG(fBlockerCalculator != nullptr, "fBlockerCalculator");
  std::optional<BlockerInfo> blocker = fBlockerCalculator->findBlocker();
  // Must run before the blocker is tested below, because the hook can still change the outcome.
  afterBlockerSearch(blocker);
  // Done for a blocked subsystem as well, but only if the checksum is missing. Naming and
  // publishing rely on it.
  if (!system.getSharedFcnChecksum())
    computeSharedFunctionChecksum(fBlock, fConfigSetChecksum);

  if (blocker) {
    system.getZvbCompInfo()->isReuseBlocked = true;
    reportBlocker(*blocker);
    RLSUtilities::restoreSubsystemState(fBlock);
    return;
  }

  // From here on the subsystem is shared. A blocked one has returned above, so its types do not
  // reach the model-wide set below.
  recordLibraryInfo();
  const std::set<int>& sharedTypes = system.getZvbCompInfo()->importedSharedTypeIds;
  fRootBD->getCGModel()->typesUsedBySharedEntities.insert(sharedTypes.begin(), sharedTypes.end());
  // Has to precede finalize(), which asks reusesExistingCode(); both overrides of that read
  // fUsingLibraryCode.
  decideLibraryCodeUse();
  computeName();
  VQ_ASSERT_MSG(!fComputedRLSName.empty(), "!fComputedRLSName.empty()");
  publishName();
  finalize();
  // finalize() may just have set this flag. The code then exists already, and a new source file
  // would duplicate it.
  if (!node.getAlreadyInReusableLibrary())
    createSharedSourceFile();
}

void RLSProcessor::makeBlockerCalculator(BlockerSearchOptions options) {
  // process() can run only once per object, since a second run would meet the first calculator
  // here.
  VQ_ASSERT_MSG(fBlockerCalculator == nullptr, "nullptr == fBlockerCalculator");
  fBlockerCalculator = std::make_unique<RLSFindBlockerInSubsystem>(fBlock, options);
}

void RLSProcessor::recordLibraryInfo() const {
  fRootBD->getCGModel()->getRLSData()->libraryInfoBySystem[gcg_SubsystemNode(fBlock)->getSystemIdx()] = {
      RLSUtilities::getRLSReferencedComponentName(fBlock), fBlock->getReferenceBlock()};
}

void RLSProcessor::publishName() const {
  fBlock->setReusableLibraryChecksum(getChecksumString());
  fBlock->setReusableLibraryName(fComputedRLSName);
}

void RLSProcessor::reportBlocker(const BlockerInfo& blocker) {
  zvbCompInfo& record = *fBlock->GetSubsystemCompInfo()->getZvbCompInfo();
  record.reuseBlockerPath = blocker.blockPath;
  record.notReusedReason = getReuseBlockerString(blocker);
}

bool RLSProcessor::evaluateLibraryCodeUse() const {
  // The permission is tested first, so the contexts are not evaluated at all when library code is
  // not allowed.
  return fLibraryCodeAllowed && UsingLibraryContextCode(fBlock).isUsingLibraryCode();
}

void RLSProcessor::finalize() {
  if (reusesExistingCode())
    gcg_SubsystemNode(fBlock)->setAlreadyInReusableLibrary(true);
  // Called whenever library code is allowed, not just when it is used, because this call also
  // reports why it cannot be used.
  if (fLibraryCodeAllowed)
    fLibraryCodeReuser.reuseLibraryCode();
}

std::string RLSProcessor::getChecksumString() const {
  return generateChecksumString(RLSUtilities::getSharedFunctionChecksum(fBlock), fRootBD->getSharedChecksumLength());
}

std::string RLSProcessor::getLibraryFunctionName() const {
  VQ_ASSERT_MSG(UsingLibraryContextCode(fBlock).isUsingLibraryCode(), "UsingLibraryContextCode(fBlock)");
  const SCM::SharedCodeStore* store = GetCachedCode(fBlock).openStore();
  VQ_ASSERT_MSG(store != nullptr, "cachedCodeFolder");
  // The checksum is the search key: the name returned is that of the stored function with this
  // checksum, whatever name this build would have computed.
  const SCM::SharedFunction* function = store->findFunction(RLSUtilities::getSharedFunctionChecksum(fBlock));
  VQ_ASSERT_MSG(function != nullptr, "data");
  return function->name;
}

std::string RLSProcessor::nameFromRule(std::string_view rule, int maxLength) const {
  SFSConfig request{.kind = SFS_CUSTOM_RULE,
                    .maxLength = maxLength,
                    .name = RLSUtilities::getRLSReferencedComponentName(fBlock),
                    .modelName = fRootBD->getName(),
                    .checksum = getChecksumString(),
                    .rule = rule};
  return NamingService::getIdentifier(fRootBD, request);
}

SCM::SharedCodeStore& RLSProcessor::ownStore() const {
  // The store of this build's own shared code, as opposed to the library's store that
  // getLibraryFunctionName() reads.
  return SCM::SharedCodeStore::open(getSharedCodeLocation(fRootBD));
}

void RLSProcessor::createSharedSourceFile() const {
  // The extension is expected without its dot: the name "foo" and the extension "c" give "foo.c".
  GeneratedFile& file = getFilePackagingManager(fRootBD).repository.createGenericFile(
      fComputedRLSName + "." + fRootBD->getCGModel()->getLangFileExt());
  file.isShared = true;
  file.creator = "Vequor";
  file.type = "Source";
}

} // namespace VQCG::rls
