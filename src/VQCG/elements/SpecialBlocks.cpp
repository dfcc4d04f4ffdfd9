// The wrappers of Model blocks, rate transitions, blocks with discrete states, and charts.
#include "VQCG/elements/SpecialBlocks.h"

#include "engine/blocks/VQBlock.h"
#include "engine/blocks/families/ModelRefBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/DialogParameters.h"
#include "ir/Tags.h"
#include "ir/Var.h"
#include "ir_context/ZVBContext.h"
#include "support/Assert.h"
#include "vqcg_impl/elements/RateTransitionBlock_Impl.h"
#include "vqcg_impl/writer/RunData.h"
#include "vqcg_impl/zvbcg/ZVBCGPartitionUtils.h"
#include "vqcg_impl/zvbcg/ZVBCGSignal.h"

namespace VQCG {
namespace {

constexpr std::string_view kChartLoggingTarget = "vqrt.pgt";
constexpr int kLastLoggingMode = 4;
constexpr int kFallbackLoggingMode = 3;

} // namespace

ModelBlock_Impl::ModelBlock_Impl(const VQBlock* blk) : fBlock(blk) {
  VQ_ASSERT(blk->getBlockType() == VQ_MODELREF_BLOCK);
  fModelName = mdlref::GetModelRefName(blk);
  fIsProtected = blk->getReferencedModel().isProtected;
  fTimingMaps.childToParentTid = mdlref::getChildTidToParentTidMap(blk);

  const ZVBCG::ZVBCGPartitionUtils partitions(blk->getCompBd());
  if (partitions.isPartitionDiagram())
    for (const auto& [childTid, parentTid] : fTimingMaps.childToParentTid)
      fTimingMaps.partitionOfParentTid[parentTid] = partitions.getPartitionIDOfBlock(blk, parentTid);
}

std::string ModelBlock_Impl::getIdentifier() const {
  return gcb_ZVBIdentifier(fBlock);
}

RateTransitionBlock_Impl::RateTransitionBlock_Impl(const VQBlock* blk, bool dataIntegrity, bool dataDeterminism)
    : fBlock(blk), fDataIntegrity(dataIntegrity), fDataDeterminism(dataDeterminism) {
  VQ_ASSERT(blk->getBlockType() == VQ_RATETRANS_BLOCK);
}

DiscreteStateBlock_Impl::DiscreteStateBlock_Impl(const VQBlock* block, const ZVBInfo* zvbInfo)
    : GraphicalBlock_Impl(block, zvbInfo) {
  const std::vector<VQPrmDesc>& descriptions = block->getGrDialogPrmDescs();
  const auto stateName =
      std::ranges::find_if(descriptions, [](const VQPrmDesc& description) { return description.name == "StateName"; });
  if (stateName != descriptions.end())
    fStateName = stateName->value;
}

LumetraBlock_Impl::LumetraBlock_Impl(const VQBlock* block, const ZVBInfo* zvbInfo)
    : GraphicalBlock_Impl(block, zvbInfo),
      fIsLoggingEnabled(block->getGrBlockDiagram()->getZVBSystemTargetFile() == kChartLoggingTarget ||
                        block->getGrBlockDiagram()->getZVBContext()->logsCharts()) {}

void LumetraBlock_Impl::dworkCallback(const DataInterfaceRecord* record, int recordIndex) {
  if (fIsLoggingEnabled && record)
    buildLumetraLoggingMap(record->getDataInterface(), fBlock->getCompBd()->dworkMap.at(recordIndex).cgVar);
}

void LumetraBlock_Impl::blockOutputCallback(const ZVB_CORE::DataInterface* dataInterface, int output) {
  // The first output of a chart's block function carries its calls.
  const VQBlock* block = getDataBlock();
  if (fIsLoggingEnabled && dataInterface && output + 1 < block->getGrNumOutputPorts())
    buildLumetraLoggingMap(dataInterface,
                           ZVBCG::getBlockOutputPortModelVar(block, output + 1, ExprOutputVarOpt::Allow));
}

void LumetraBlock_Impl::buildLumetraLoggingMap(const ZVB_CORE::DataInterface* dataInterface, const CG::Var* var) {
  const auto* tag = var && dataInterface ? var->getTag<CG::TagLMDworksForLogging>() : nullptr;
  if (!tag)
    return;
  const bool isKnownMode = VQ_VERIFY_MSG(tag->mode >= 0 && tag->mode <= kLastLoggingMode, "Unhandled case");
  fLoggingMap[dataInterface] = {tag->sourceObjName, tag->lmid, isKnownMode ? tag->mode : kFallbackLoggingMode};
}

} // namespace VQCG
