/*
 * Finds the library subsystem that a block belongs to and keeps the library settings of a
 * function's instances alike. getReusableLibrarySubsystemCompInfo() climbs the call graph to the
 * system whose record holds the library data. propagateRLSSettings() spreads the settings over the
 * instances of a function, and restoreSubsystemState() takes them back from a first instance and
 * its further ones. The other functions resolve library links to source names, issue reuse
 * diagnostics and register the names of stored shared functions.
 */
#include "vqcg_impl/rls/RLSUtilities.h"

#include "clients/shared_code/SharedCodeStore.h"
#include "common/Features.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "identifiers/IdentifierRegistry.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/modules/Module.h"
#include "rls/ReuseBlockers.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"

namespace VQCG::rls {
namespace {

// Overwrites both compiled options. restoreSubsystemState() undoes this by copying the block's own
// options back.
void markAsLibraryCode(SubsystemBlock& block) {
  VQ_ASSERT_MSG(block.getBlockType() == VQ_SUBSYSTEM_BLOCK, "block->getBlockType() == VQ_SUBSYSTEM_BLOCK");
  constexpr int kLibraryCodeOption = 2;
  block.setCompiledReusableLibrarySS(true);
  block.setCompiledCodeGenOptions({kLibraryCodeOption, kLibraryCodeOption});
}

} // namespace

// A system that is not inlined is its own answer. For an inlined plain subsystem directly inside
// library subsystem L, the walk moves one step to the parent and returns L's record.
bdCompInfo* RLSUtilities::getReusableLibrarySubsystemCompInfo(const SubsystemBlock* block) {
  const VqCallGraphNode* node = gcg_SubsystemNode(block);
  if (!node->isInlined()) {
    VQ_ASSERT_MSG(block->IsReusableLibrarySS() || block->GetIsVequorFunctionBlock(),
                  "subsystemBlock->IsReusableLibrarySS() || (subsystemBlock)->GetIsVequorFunctionBlock()");
    return node->getCompInfo();
  }

  // A library subsystem that had to be inlined still owns what its own search records.
  while (node->isInlined() && !node->isRootNode() && !node->getSubsystemBlock()->IsReusableLibrarySS())
    node = node->getParent();
  // The walk also ends at the root or at an ancestor that is not inlined, so this makes sure that
  // it ended at a library subsystem.
  VQ_ASSERT_MSG(
      node->getSubsystemBlock() && node->getSubsystemBlock()->IsReusableLibrarySS(),
      "static_cast<const SubsystemBlock*>(rlsCg->getCompInfo()->getSubsystemBlock()) ->IsReusableLibrarySS()");
  return node->getCompInfo();
}

// Looks only at the further instances; the caller tests the node itself. The result is null if
// none of them is a library subsystem with a reference block.
const VqCallGraphNode* RLSUtilities::getClusterContainsRLS(const VqCallGraphNode* node) {
  for (const VqCallGraphNode* instance : node->getFurtherInstances()) {
    const SubsystemBlock* block = instance->getSubsystemBlock();
    if (block->getCompiledReusableLibrarySS() && !block->getReferenceBlock().empty())
      return instance;
  }
  return nullptr;
}

void RLSUtilities::propagateRLSSettings(const VQRootBD* bd) {
  for (const bdCompInfo* system : vqCGSysList(bd->getCompBd())) {
    const VqCallGraphNode* node = system->getChildCallGraph();
    if (node->isRootNode() || !node->isReusedFcn() || node->getFurtherInstances().empty())
      continue;
    // One library instance is enough. If A has the further instances B and C and only C is linked
    // to a library, C is found and the whole group is marked.
    if (system->getSubsystemBlock()->getCompiledReusableLibrarySS() || getClusterContainsRLS(node))
      for (const VqCallGraphNode* instance : node->getAllInstances())
        markAsLibraryCode(*instance->getSubsystemBlock());
  }
}

void RLSUtilities::restoreSubsystemState(SubsystemBlock* block) {
  block->setCompiledReusableLibrarySS(false);
  block->setCompiledCodeGenOptions(block->getCodeGenOptions());
  const VqCallGraphNode* node = block->GetSubsystemCompInfo() ? gcg_SubsystemNode(block) : nullptr;
  // The block's own settings are already reset at this point. A further instance stops here, which
  // also ends the recursion below after one level.
  if (!node || node->isFurtherInstance())
    return;

  // Without a context, or before it has modules, there is no module flag to clear.
  if (const ZVBCG::ZVBContext* context = block->getGrBlockDiagram()->getZVBContext();
      context && !context->getModules().empty())
    context->getModule(node->getModuleIdx())->isReusableLibrarySubsystem = false;
  for (const VqCallGraphNode* instance : node->getFurtherInstances()) {
    SubsystemBlock* other = instance->getSubsystemBlock();
    issueLibraryCodeReuseDiagnostic(
        other, vqsvCreateDiagnostic(Vequor::librarycodegen::ModelSSNotRLS(formatBlockerPath(other))),
        "Model Subsystem not RLS");
    restoreSubsystemState(other);
  }
}

void RLSUtilities::issueLibraryCodeReuseDiagnostic(const SubsystemBlock* block, vqsvDiagnosticImpl* diagnostic,
                                                   std::string reason) {
  // Without attached contexts there is no library code to miss, so neither a reason nor a report
  // is produced.
  if (!getHasAttachedContextsOnLinkedBlock(block))
    return;
  block->GetSubsystemCompInfo()->getZvbCompInfo()->libraryCodeReuseReason = std::move(reason);
  reportAtLevel(block->getGrBlockDiagram()->libraryCode.unusedLibraryCode, diagnostic);
}

std::string RLSUtilities::getCGContextOwnerBDName(const SubsystemBlock* block) {
  if (const std::string& file = block->getLibraryLink().subsystemReference; !file.empty())
    return file;
  // The owner is the part before the first colon: "lib:12" gives "lib". Without a colon, find()
  // returns npos and the whole string is kept.
  const std::string source = getBlockCopiedFrom(block);
  return source.substr(0, source.find(':'));
}

SourceComponentInfo RLSUtilities::getSourceComponentInfo(const SubsystemBlock* block) {
  if (const std::string& file = block->getLibraryLink().subsystemReference; !file.empty())
    return {file, file, file};

  // With context reuse for SIL, a copy in a test harness stands for the library block that the harness tests. A
  // linked block keeps its own link.
  std::string path = block->getReferenceBlock();
  if (VQFEAT_AllowContextReuseForSIL.isOn() && path.empty()) {
    const auto& harness = block->getGrBlockDiagram()->libraryCode.harness;
    VQ_ASSERT_MSG(harness.has_value(), "libraryBD");
    path = harness->libraryBlock;
  }
  VQ_ASSERT_MSG(!path.empty(), "!refBlk.empty()");

  // "Lib/Filters/Gain" gives "Lib" up to the first slash and "Gain" after the last. Without a
  // slash all three parts are the whole path, because npos + 1 wraps around to 0.
  SourceComponentInfo info{path, path.substr(0, path.find('/')), path.substr(path.rfind('/') + 1)};
  VQ_ASSERT_MSG(!info.referenceBlockName.empty(), "!refBlockName.empty()");
  return info;
}

// Enters the functions of the build's shared code store in the identifier registry, verbatim and
// with no length limit. A diagnostic raised on the way becomes the result. If the build generates
// no shared functions, the store is not opened and the result is null.
vqsvDiagnosticImpl* reserveSharedFunctionNames(VQCompBD* cbd) {
  if (!cbd->generatingSharedFunctions())
    return nullptr;
  return vq::catchDiagnostic([cbd] {
    for (const SCM::SharedFunction& function :
         SCM::SharedCodeStore::open(getSharedCodeLocation(cbd->getRootBD())).getFunctions())
      registerId(cbd, {.isFixed = true,
                       .isShared = true,
                       .kind = SFS_VERBATIM,
                       .maxLength = SFSConfig::kUnlimitedLength,
                       .name = function.name,
                       .mangleSource = function.name});
  });
}

} // namespace VQCG::rls
