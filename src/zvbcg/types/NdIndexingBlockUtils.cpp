// Decides whether one port or work vector keeps its dimensions in the generated code.
#include "vqcg_impl/zvbcg/NdIndexingBlockUtils.h"

#include "cgmodel/coder_groups/CoderDI.h"
#include "cgmodel/coder_groups/CoderGroupMappingInfo.h"
#include "common/Features.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/blocks/data/DataStores.h"
#include "engine/blocks/families/BFunction.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/types/DataTypeTable.h"
#include "engine/types/NdIndexing.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "support/messages/Messages.h"

namespace VQCG {
namespace {

namespace nd = vqprmeng::NdIndexingParamUtils;

struct NdDatum {
  enum class Kind { RootInput, RootOutput, BlockOutput, DWork };

  bool isRootIO() const { return kind == Kind::RootInput || kind == Kind::RootOutput; }
  const VQRootBD* root() const { return block->getGrBlockDiagram(); }

  Kind kind;
  const VQBlock* block;
  int index;
  DTypeId type;
  std::span<const std::int64_t> dims;
  bool belongsToChart = false;
};

bool isChartWorkVector(const VQBlock* block) {
  const SubsystemBlock* chart = BfcnToLumetraSubsystem(block);
  if (chart && chart->isKestrumFunction())
    return false;
  return BlockIsLumetra(block) || BlockIsChildOfLumetraChart(block);
}

/// Nothing for a datum that no feature level lets keep its dimensions.
std::optional<NdDatum> classifyNdDatum(const VQBlock* block, int index, bool isDWork) {
  const auto ofPort = [&](NdDatum::Kind kind, const vqPort* port) {
    const DimsInfo::Sizes& dims = port->getDims().dims;
    return NdDatum{kind, block, index, port->getDataType(), {dims.data(), dims.size()}};
  };

  if (!isDWork && (IS_ROOT_INPORT_BLOCK(block) || IS_ROOT_OUTPORT_BLOCK(block))) {
    if (!VQFEAT_NdIndexingRootIoSupport.isOn())
      return std::nullopt;
    return IS_ROOT_INPORT_BLOCK(block) ? ofPort(NdDatum::Kind::RootInput, block->getOutputPort(index))
                                       : ofPort(NdDatum::Kind::RootOutput, block->getInputPort(0));
  }
  if (!VQFEAT_NdIndexingStatesAndSignalsSupport.isOn())
    return std::nullopt;
  if (isDWork) {
    const vqDWorkRec& record = block->getCompDWork(index);
    const DimsInfo::Sizes& dims = record.dims.dims;
    return NdDatum{NdDatum::Kind::DWork,
                   block,
                   index,
                   record.dataType,
                   dims.empty() ? std::span<const std::int64_t>(record.storedDims)
                                : std::span<const std::int64_t>(dims.data(), dims.size()),
                   isChartWorkVector(block)};
  }
  if (index >= block->getGrNumOutputPorts())
    return std::nullopt;
  return ofPort(NdDatum::Kind::BlockOutput, block->getOutputPort(index));
}

/// Plain memory: neither a macro nor data behind access functions.
bool isNdStorageClassCandidate(const ZVB_CORE::CoderDI& storage) {
  return !storage.isMacro() && storage.getAccessMode() == ZVB_CORE::IOAccessMode::None;
}

bool isBuiltInExternalStorage(ssZVBStorageType storageClass) {
  using enum ssZVBStorageType;
  return storageClass == ExportedGlobal || storageClass == ImportedExtern || storageClass == ImportedExternPointer;
}

void checkNdBusStorageClass(const NdDatum& datum, const ZVB_CORE::CoderDI& storage) {
  if (isNdStorageClassCandidate(storage) && !storage.isGroupedCustomStorage() &&
      !isBuiltInExternalStorage(storage.filteredStorageClass()))
    return;
  const DataTypeTable* table = datum.root()->getDataTypeTable();
  const bool keepsDimensions = nd::isBusTypePreserveDimensions(datum.root(), datum.type) ||
                               DtGetDataTypeShouldPreserveElemDimensions(table, datum.type);
  if (keepsDimensions && isBusOfNdArray(table, datum.type))
    vq::throwError(
        Vequor::Data::NdIndexingBusUnsupportedStorageClassForBlock(datum.block->getName(), datum.block->getFullPath()));
}

/// From certain levels on, a feature has all data of its kind keep their dimensions.
bool isAllowedByFeatures(const NdDatum& datum) {
  const bool isAutosar = nd::isAutosarNdIndexingEnabled(datum.root());
  if (datum.isRootIO())
    return (isAutosar && !datum.root()->isModelReferenceTarget()) || VQFEAT_NdIndexingRootIoSupport.value() > 2;
  return (isAutosar && VQFEAT_NdIndexingAutosarSupport.isOn()) || VQFEAT_NdIndexingStatesAndSignalsSupport.value() > 1;
}

CodeSpecifications::ModelElementType defaultsCategoryOf(const NdDatum& datum) {
  using enum CodeSpecifications::ModelElementType;
  if (datum.block->getBlockType() == VQ_DATA_STORE_MEMORY_BLOCK && vqcomp::dsm::DataStoreGlobalDSM(datum.block))
    return GlobalDataStores;
  if (datum.block->getBlockType() == VQ_DATA_STORE_MEMORY_BLOCK && vqcomp::dsm::DataStoreSharedLocalDSM(datum.block))
    return SharedLocalDataStores;
  if (datum.isRootIO())
    return datum.kind == NdDatum::Kind::RootInput ? Inputs : Outputs;
  return Internal;
}

bool storagePreservesDimensions(const NdDatum& datum, const ZVB_CORE::CoderDI& storage) {
  const ssZVBStorageType storageClass = storage.filteredStorageClass();
  if (storageClass != ssZVBStorageType::Auto && !isNdStorageClassCandidate(storage))
    return false;
  if (isAllowedByFeatures(datum))
    return true;
  if (storageClass != ssZVBStorageType::Auto)
    return !isBuiltInExternalStorage(storageClass) && storage.preservesDimensions();
  const auto* mapping = datum.block->getCompBd()->coderGroupMappingInfo.get();
  return mapping && mapping->doesModelElemTypePreserveDimensions(defaultsCategoryOf(datum));
}

void checkChartIsNotReused(const VQBlock* block) {
  const SubsystemBlock* chart = BlockIsLumetra(block) ? block->asSubsystem() : block->getNonVirtualParent();
  if (chart && (gcg_BlockParentNode(block)->getNumCopies() > 1 ||
                chart->getUserZVBSystemCodeOpt() == USER_ZVBSYSCODE_REUSED_FCN))
    vq::throwError(Vequor::Data::NdIndexingNotAllowedForReusableLmChart(block->getFullPath(),
                                                                        block->getGrBlockDiagram()->getDisplayName()));
}

void checkRootIOIsGlobal(const VQBlock* block) {
  const VQRootBD* root = block->getGrBlockDiagram();
  if (root->isModelReferenceTarget())
    vq::throwError(Vequor::Data::NdIndexingNotAllowedForReferencedModel(block->getFullPath(), root->getDisplayName()));
  if (root->getCodeInterfacePackaging() == CodeInterfacePackaging::Reusable)
    vq::throwError(Vequor::Data::NdIndexingForRootIoNotAllowedForReusableModel(root->getDisplayName()));
}

bool isDataNdIndexed(const VQBlock* aBlk, int index, bool isDWork) {
  VQ_ASSERT(aBlk != nullptr);
  const VQRootBD* root = aBlk->getGrBlockDiagram();
  if (root->getZVBExternMdlXlate() == ExternMdlXlate::DesignVerification)
    return false;
  const std::optional<NdDatum> datum = classifyNdDatum(aBlk, index, isDWork);
  if (!datum || (!datum->belongsToChart && root->getZVBIgnoreCustomStorageClasses()) || !nd::isNdTarget(root) ||
      datum->dims.empty())
    return false;

  const ZVB_CORE::CoderDI* coderDiHdl = isDWork ? GetCoderDIForDWork(aBlk, index) : GetCoderDIForSignal(aBlk, index);
  VQ_ASSERT(coderDiHdl != nullptr);
  checkNdBusStorageClass(*datum, *coderDiHdl);
  if (!storagePreservesDimensions(*datum, *coderDiHdl))
    return false;
  if (nd::areDimsScalarOrVector(datum->dims) && !isBusOfNdArray(root->getDataTypeTable(), datum->type))
    return false;

  nd::checkRowMajorUse(root, aBlk->getFullPath());
  if (datum->belongsToChart)
    checkChartIsNotReused(aBlk);
  else if (datum->isRootIO())
    checkRootIOIsGlobal(aBlk);
  return true;
}

} // namespace

bool NdIndexingBlockUtils::isRootIoND(const VQBlock* block) {
  return isDataNdIndexed(block, 0, /*isDWork=*/false);
}

bool NdIndexingBlockUtils::isBlockIoND(const VQBlock* block, int port) {
  return isDataNdIndexed(block, port, /*isDWork=*/false);
}

bool NdIndexingBlockUtils::isDWorkND(const VQBlock* block, int dwork) {
  return isDataNdIndexed(block, dwork, /*isDWork=*/true);
}

} // namespace VQCG
