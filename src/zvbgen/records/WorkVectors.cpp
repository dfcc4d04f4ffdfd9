// Questions about a block's work vectors, and whether a root output must be reachable as global data.

#include "vqcg_impl/records/WorkVectors.h"

#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/CoderDI.h"
#include "engine/blocks/VQBlock.h"
#include "engine/blocks/data/DataPlacement.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/functions/zvbArchSpec.h"
#include "engine/rates/RateUtils.h"
#include "engine/systems/CallGraph.h"
#include "ir_context/ZVBContext.h"
#include "numeric/Array.h"
#include "support/Assert.h"
#include "vqcg_impl/records/ExternalIO.h"
#include "vqcg_impl/zvbcg/DimSizeDWorks.h"
#include "vqcg_impl/zvbcg/ZVBCGIndex.h"
#include "vqcg_impl/zvbcg/ZVBCGTest.h"

#include <algorithm>

namespace {

// Answers what storage, block index and rates a work vector has, and uses the answers to note in
// the code-generation model which work vectors the templates need no storage for. That decision
// starts from a record index, rules out vectors with a storage class of their own, and then asks
// the block and, for a referenced model, its interface description. A separate question at the end
// tells whether a root output must be global.
bool isModelBlock(const VQBlock* block) {
  return block->getBlockType() == VQ_MODELREF_BLOCK;
}

/// Whether the templates still need the storage of a work vector that no var group holds.
bool keepsStorageInPGT(const VQBlock* block, int dworkIdx) {
  if (VQCG::getDWorkStorageClassForZVBFile(block, dworkIdx) != ssZVBStorageType::Auto)
    return true;
  // A negative system or block number means that the block has no complete index, and the storage
  // is then kept.
  const ZVBCGIndex::ZVBCG_BlockIndex index = VQCG::getDWorkBlockIndex(block);
  if (index.systemIdx < 0 || index.blockIdx < 0)
    return true;
  // Asked before the model block test, so a referenced model whose block function is gone also
  // gives up its storage here.
  if (ZVBCGTest::isPGTBlockFcnRemovedInIR(block))
    return false;
  if (!isModelBlock(block))
    return true;

  // A referenced model that keeps work vectors of its own reads all of them through the instance data.
  const krArrayPtr info = block->getCompBd()->getInfoStructForModel(block, /*forCodeGen=*/true);
  VQ_ASSERT_MSG(info != nullptr, "bInfo");
  const krArray* modelInterface = info->getField(0, "modelInterface").get();
  VQ_ASSERT_MSG(modelInterface != nullptr, "interface");
  const krArray* hasDWork = modelInterface->getField(0, "HasDWork").get();
  VQ_ASSERT_MSG(hasDWork != nullptr, "hasDworkKr");
  // Either reason is enough: the referenced model has work vectors of its own, or this one holds
  // the size of a variable-size output.
  if (krGetScalar(hasDWork) != 0 || VQCG::isDWorkMdlRefBlkOutputDimSize(block, dworkIdx))
    return true;
  const krArray* implicit = modelInterface->getField(0, "ModelIsLinearlyImplicit").get();
  VQ_ASSERT_MSG(implicit != nullptr, "impKr");
  const bool isLinearlyImplicit = krGetScalar(implicit) != 0;
  const DWorkOrigin origin = block->getCompDWorkOrigin(dworkIdx);
  // A mass matrix counts only for a linearly implicit model, whereas a PWork vector is kept for
  // any referenced model.
  if ((isLinearlyImplicit && origin == DWorkOrigin::MassMatrix) || origin == DWorkOrigin::PWork)
    return true;
  return VQCG::isDWorkMdlRefInitStatus(block, dworkIdx);
}

} // namespace

const VQBlock* VQCG::getDWorkFirstInstanceBlock(const VQBlock* block) {
  if (block->getBlockType() == VQ_SUBSYSTEM_BLOCK)
    return GetFirstInstanceForSSBlock(block);
  if (IS_ROOT_INPORT_BLOCK(block))
    return block;
  return gcg_FirstInstanceBlock(block);
}

bool VQCG::isDWorkLocalScratch(const VQBlock* block, int dworkIdx) {
  // Global work vectors come first in the record order. With numGlobalDWorks at 5, records 0 to 4
  // are global and record 5 onwards is scratch.
  return block->getCompDWorkRecordIndex(dworkIdx) >= block->getCompBd()->numGlobalDWorks;
}

ssZVBStorageType VQCG::getDWorkStorageClassForZVBFile(const VQBlock* block, int dworkIdx) {
  // An individual mapping takes precedence, and its class comes from the coder data interface
  // instead of the compiled block.
  if (isDWorkIndividuallyMappedToLegacyStorageClass(block, dworkIdx))
    return GetCoderDIForDWork(block, dworkIdx)->filteredStorageClass();
  return vqGetCompiledDworkFilteredZvbStorageClass(block, dworkIdx);
}

ZVBCGIndex::ZVBCG_BlockIndex VQCG::getDWorkBlockIndex(const VQBlock* block) {
  return ZVBCGIndex::GetZVBBlockIndex(IS_ROOT_INPORT_BLOCK(block) ? block : gcg_FirstInstanceBlock(block));
}

bool VQCG::isDWorkMdlRefBlkOutputDimSize(const VQBlock* block, int dworkIdx) {
  return isModelBlock(block) && !isDWorkLocalScratch(block, dworkIdx) &&
         GetVarDimsBlockOutputIdxOfDWork(block, dworkIdx) >= 0;
}

bool VQCG::isDWorkMdlRefInitStatus(const VQBlock* block, int dworkIdx) {
  return isModelBlock(block) && std::ranges::count(block->getReferencedModel().initStatusDWorks, dworkIdx) > 0;
}

std::vector<int> VQCG::getDWorkTaskIDs(const VQBlock* block) {
  // A promoted task replaces the whole list, but only on a rate transition. Otherwise each local
  // rate is translated to its global index, in local order.
  if (vqstor::vqGetTransType(block) != vqstor::TransitionType::None && block->samplingInfo.hasPromotedTid())
    return {block->samplingInfo.getPromotedTid()};
  std::vector<int> tids;
  for (int rate = 0; rate < block->getCompNumTs(); ++rate)
    tids.push_back(block->getGlobalRateIdxFromLocalRateIdx(rate));
  return tids;
}

void VQCG::FcnSetOptimizedAwayInPGT(const VQCompBD* cbd, int recordIdx) {
  const vqDWorkMap& entry = cbd->dworkMap.at(recordIdx);
  const ZVBCG::ZVBContext* context = cbd->getRootBD()->getZVBContext();
  // Scratch vectors never count as unheld, even without a var group, so for them the block test
  // below decides.
  const bool isUnheld = !isDWorkLocalScratch(entry.block, entry.dworkIdx) && !context->GetVarGroupForCGVar(entry.cgVar);
  // A vector with an explicit storage class is never marked, whether or not a var group holds it.
  if (getDWorkStorageClassForZVBFile(entry.block, entry.dworkIdx) != ssZVBStorageType::Auto)
    return;
  // An unheld vector is marked without asking about its block; a held one only if the templates
  // don't keep its storage.
  if (isUnheld || !keepsStorageInPGT(entry.block, entry.dworkIdx))
    context->getCGModel()->dworksOptimizedInPGT.insert(recordIdx);
}

bool ExtOutRequiresGlobalAccess(const VQRootBD* bd, const VQBlock* outport) {
  // Without a generated class or a controlled function prototype there is no other way to hand out
  // the output, so the remaining tests don't matter.
  if (!bd->getIsCPPClassGenMode() && !zvbArchSpec::UsesZVBFcnProtoCtrl(bd->getCompBd()))
    return true;
  if (bd->isModelReferenceTarget())
    return false;
  if (bd->getZVBKrfFileLogging() && bd->getSaveOutput())
    return true;
  // Without compiled rates nothing shows that the output could stay local.
  const Rate* rate = outport->getBlockRate();
  if (!rate || rate->kind() == RateKind::Constant)
    return true;
  // Only an output at rate index 0 can stay local; an output at index 1, for instance, needs
  // global access.
  return outport->getCompRateIdxForSingleRuntimeRateBlock() != 0;
}
