// The pass that swaps built-in blocks for the implementations that the code replacement library has for whole
// blocks, and the transfer of record indices from each replacement to the block that it replaced.
#include "vqcg_impl/zvbcg/CRLReplacementMgr.h"

#include "engine/blocks/BlockPaths.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/connectivity/Editing.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "ir_context/ZVBContext.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "support/PlatformFeatures.h"

#include <vector>

namespace {

/// A replacement takes the memory of an input for an output, as the entry's in-place pairs say.
void markInPlacePairs(VQBlock* replacement, const std::map<int, int>& pairs) {
  for (const auto& [input, output] : pairs) {
    vqPort* inputPort = replacement->getInputPort(input);
    vqPort* outputPort = replacement->getOutputPort(output);
    inputPort->setOverwritable(true);
    outputPort->setInputPortToOverwrite(input);
    // Sharing the memory is what the entry asks for, so neither port keeps a buffer of its own.
    inputPort->setNotReusable(false);
    outputPort->setNotReusable(false);
  }
}

/// A block that the library has an implementation for, with types and in-place pairs that fit it. Misses are recorded
/// in the facade, with their reason.
const ZVB_CORE::TflEntry* findFittingEntry(const VQRootBD* root, VQBlock* block, CG::BlockTflFacade* facade) {
  const CG::TflMatch match = CRLReplacementMgr::vqeDoCrlBlockLookUp(block, facade);
  if (!match.entry)
    return nullptr;

  vqsvDiagnosticImpl* misfit = CRLReplacementMgr::validateDataTypes(root, facade, match.entry);
  if (!misfit) {
    const std::map<int, int> pairs = CG::CoreTflFacade::getInPlaceImplInfo(match.entry);
    if (!pairs.empty())
      misfit = CRLReplacementMgr::checkInPlaceCompatibility(block, pairs);
  }
  if (misfit) {
    facade->addMissReason(match, QIDServiceVQ::getQIDFullString(block), misfit);
    return nullptr;
  }
  return match.entry;
}

/// A code replacement block for `block`, carrying `entry`: in its graph, but not yet in its place.
VQBlock* makeReplacement(VQBlock* block, const ZVB_CORE::TflEntry* entry) {
  auto made = std::make_unique<VQBlock>(VQ_CRL_REPLACEMENT_BLOCK, std::string(blockTypeName(VQ_CRL_REPLACEMENT_BLOCK)));
  made->setGrName(block->getName());
  made->setCrlOrigin(block);
  made->setCrlReplacement(entry);
  made->setVariant(block->getVariant());
  return block->getGraph()->add(std::move(made));
}

} // namespace

vqsvDiagnosticImpl* CRLReplacementMgr::vqeReplaceBuiltinBlock(const VQCompBD* cbd, const vqGraph* graph,
                                                              CG::BlockTflFacade* facade) {
  if (VQFEAT_CrlBlockReplacement.value() < 1)
    return nullptr;
  const VQRootBD* root = cbd->getRootBD();
  if (!root->getZVBContext() || !root->getZVBContext()->UseZVBTflForDWorkCreation())
    return nullptr;
  if (!facade)
    facade = getOrCreateTflFacadeForBlockReplacement(root);
  if (!facade->hasBlockReplacementEntry())
    return nullptr;
  if (!graph)
    graph = cbd->getCompRoot();

  // Each swap changes the graph's list, so the blocks are taken from a copy of it.
  const std::vector<VQBlock*> blocks(graph->blocks().begin(), graph->blocks().end());
  for (VQBlock* block : blocks) {
    if (const SubsystemBlock* subsystem = block->asSubsystem()) {
      // The blocks of a subsystem that runs at several rates keep their own implementations.
      if (subsystem->getCompNumTs() > 1)
        continue;
      if (vqsvDiagnosticImpl* failure = vqeReplaceBuiltinBlock(cbd, subsystem->get_subsystem_graph(), facade))
        return failure;
      continue;
    }
    if (!block->isReplacementCandidate())
      continue;
    const ZVB_CORE::TflEntry* entry = findFittingEntry(root, block, facade);
    if (!entry)
      continue;

    facade->add2HitCache(entry, QIDServiceVQ::getQIDFullString(block));
    VQBlock* replacement = makeReplacement(block, entry);
    if (vqsvDiagnosticImpl* refusal = vqeSwapBlocks(block, replacement)) {
      // The compiled model keeps the block in its place, and the one made for it leaves the graph again.
      block->getGraph()->remove(replacement);
      return refusal;
    }
    markInPlacePairs(replacement, CG::CoreTflFacade::getInPlaceImplInfo(entry));
  }
  return nullptr;
}

vqsvDiagnosticImpl* CRLReplacementMgr::vqeSwapBlocks(VQBlock* oldBlk, VQBlock* crlBlk) {
  if (vqsvDiagnosticImpl* refusal = VqeCompModelAPI::replaceBlockPostComp(oldBlk, crlBlk))
    return refusal;
  VQ_ASSERT_MSG(oldBlk->getGrNumInputPorts() == crlBlk->getGrNumInputPorts(),
                "oldBlk->getGrNumInputPorts() == crlBlk->getGrNumInputPorts()");
  VQ_ASSERT_MSG(oldBlk->getGrNumOutputPorts() == crlBlk->getGrNumOutputPorts(),
                "oldBlk->getGrNumOutputPorts() == crlBlk->getGrNumOutputPorts()");
  return nullptr;
}

void CRLReplacementMgr::configureBlockIndex(const VQCompBD* cbd, const vqGraph* graph) {
  if (!graph)
    graph = cbd->getCompRoot();
  for (VQBlock* block : graph->blocks()) {
    if (const SubsystemBlock* subsystem = block->asSubsystem())
      configureBlockIndex(cbd, subsystem->get_subsystem_graph());
    else if (block->getBlockType() == VQ_CRL_REPLACEMENT_BLOCK && block->getCrlReplacedBlock())
      block->getCrlReplacedBlock()->setIndexDonor(block);
  }
}
