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
namespace {

/// Adds the library's code to the build, or reports why it cannot be used.
void reuseLibraryCode(const SubsystemBlock* block) {
  if (const auto reason = UsingLibraryContextCode(block).evaluate().reason) {
    RLSUtilities::issueLibraryCodeReuseDiagnostic(block, reason->createDiagnostic(), "No Matching Contexts");
    return;
  }

  const std::optional<std::filesystem::path> folder = GetCachedCode(block).getLibraryCodeFolder(/*mustExist=*/true);
  VQ_ASSERT_MSG(folder.has_value(), "compiledLibrary");
  RLSData& data = *block->getGrBlockDiagram()->getCGModel()->getRLSData();
  data.preGeneratedLibraryPaths.insert(folder->string());
  data.preGeneratedLibraryFiles.insert(RLSUtilities::getSourceComponentInfo(block).componentName);
  data.libraryCodeFolderBySystem
      [RLSUtilities::getReusableLibrarySubsystemCompInfo(block)->getChildCallGraph()->getSystemIdx()] =
      folder->string();
}

} // namespace

RLSProcessor::RLSProcessor(SubsystemBlock* block, const vqChecksumInfoValue& configSetChecksum,
                           bool isLibraryCodeAllowed)
    : fRootBD(block->getGrBlockDiagram()), fBlock(block), fConfigSetChecksum(configSetChecksum),
      fLibraryCodeAllowed(isLibraryCodeAllowed) {}

void RLSProcessor::process() {
  bdCompInfo& system = *fBlock->GetSubsystemCompInfo();
  if (VqCallGraphNode& node = *system.getChildCallGraph(); node.isFurtherInstance()) {
    if (node.getFirstInstance()->getAlreadyInReusableLibrary())
      handleAdditionalInstance(node);
    return;
  }

  const std::optional<BlockerInfo> blocker = findBlocker();
  if (!system.getSharedFcnChecksum())
    computeSharedFunctionChecksum(fBlock, fConfigSetChecksum);
  if (!blocker) {
    share();
    return;
  }
  system.getZvbCompInfo()->isReuseBlocked = true;
  reportBlocker(*blocker);
  RLSUtilities::restoreSubsystemState(fBlock);
}

void RLSProcessor::share() {
  const VqCallGraphNode* node = gcg_SubsystemNode(fBlock);
  CGModel& model = *fRootBD->getCGModel();
  model.getRLSData()->libraryInfoBySystem[node->getSystemIdx()] = {RLSUtilities::getRLSReferencedComponentName(fBlock),
                                                                   fBlock->getReferenceBlock()};
  const std::set<int>& sharedTypes = fBlock->GetSubsystemCompInfo()->getZvbCompInfo()->importedSharedTypeIds;
  model.typesUsedBySharedEntities.insert(sharedTypes.begin(), sharedTypes.end());

  decideLibraryCodeUse();
  fComputedRLSName = computeName();
  VQ_ASSERT(!fComputedRLSName.empty());
  fBlock->setReusableLibraryChecksum(getChecksumString());
  fBlock->setReusableLibraryName(fComputedRLSName);

  finalize();
  if (!node->getAlreadyInReusableLibrary())
    createSharedSourceFile();
}

void RLSProcessor::reportBlocker(const BlockerInfo& blocker) {
  zvbCompInfo& record = *fBlock->GetSubsystemCompInfo()->getZvbCompInfo();
  record.reuseBlockerPath = blocker.blockPath;
  record.notReusedReason = getReuseBlockerString(blocker);
}

void RLSProcessor::decideLibraryCodeUse() {
  fUsingLibraryCode = fLibraryCodeAllowed && UsingLibraryContextCode(fBlock).isUsingLibraryCode();
}

void RLSProcessor::finalize() {
  if (reusesExistingCode())
    gcg_SubsystemNode(fBlock)->setAlreadyInReusableLibrary(true);
  if (fLibraryCodeAllowed)
    reuseLibraryCode(fBlock);
}

std::string RLSProcessor::getChecksumString() const {
  return generateChecksumString(RLSUtilities::getSharedFunctionChecksum(fBlock), fRootBD->getSharedChecksumLength());
}

std::string RLSProcessor::getLibraryFunctionName() const {
  const SCM::SharedCodeStore* store = GetCachedCode(fBlock).openStore();
  VQ_ASSERT_MSG(store != nullptr, "cachedCodeFolder");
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
  return SCM::SharedCodeStore::open(getSharedCodeLocation(fRootBD));
}

void RLSProcessor::createSharedSourceFile() const {
  GeneratedFile& file = getFilePackagingManager(fRootBD).repository.createGenericFile(
      fComputedRLSName + "." + fRootBD->getCGModel()->getLangFileExt());
  file.isShared = true;
  file.creator = "Vequor";
  file.type = "Source";
}

} // namespace VQCG::rls
