// The model's answers to the constructors of system functions: root ports, variant conditions, zero crossings and the
// initial values of signal objects.
#include "vqcg_impl/zvbcg/SystemFcnCodeConstructorHelperImpl.h"

#include "cgmodel/coder_groups/CoderDI.h"
#include "engine/blocks/VQBlock.h"
#include "engine/blocks/data/DataPlacement.h"
#include "engine/blocks/data/ZeroCrossings.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/VqArray.h"
#include "engine/parameters/vqParam.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/systems/bdCompInfo.h"
#include "engine/types/DataTypeTable.h"
#include "ir/Type.h"
#include "ir/TypeFactory.h"
#include "ir/Value.h"
#include "ir_context/ZVBContext.h"
#include "numeric/DataObject.h"
#include "support/Assert.h"
#include "symbolic/VariantCodegenMgr.h"
#include "vqcg_impl/records/ExternalIO.h"
#include "vqcg_impl/systems/VariantConditions.h"
#include "vqcg_impl/zvbcg/ZVBCGTagHelper.h"
#include "vqcg_impl/zvbcg/ZVBCGTypeVQ.h"

#include <limits>

namespace VQCG {
namespace {

/// -1 stays -1 and an unbounded count becomes the largest 32-bit size; any other count is taken as it is.
int narrowCount(std::int64_t count) {
  if (count == std::numeric_limits<std::int64_t>::max())
    return 0x7FFFFFFE;
  return static_cast<int>(count);
}

/// A root Inport's signal leaves it, a root Outport's enters it.
const vqPort* rootPortSignal(const VQBlock* block) {
  switch (block->getBlockType()) {
  case VQ_INPORT_BLOCK: return block->getOutputPort(0);
  case VQ_OUTPORT_BLOCK: return block->getInputPort(0);
  default: return nullptr;
  }
}

} // namespace

const VQBlock* SystemFcnCodeConstructorHelperImpl::rootInport(int port) const {
  return fZVBCtx->getRootInportBlocks().at(static_cast<std::size_t>(port));
}

const VQBlock* SystemFcnCodeConstructorHelperImpl::rootOutport(int port) const {
  return fZVBCtx->getRootOutportBlocks().at(static_cast<std::size_t>(port));
}

const ZVB_CORE::CoderDI* SystemFcnCodeConstructorHelperImpl::getRootPortCoderDI(const VQBlock* block, unsigned port) {
  const bool isRootPortBlock = block->getBlockType() == VQ_INPORT_BLOCK || block->getBlockType() == VQ_OUTPORT_BLOCK;
  return isRootPortBlock ? GetCoderDIForSignal(block, static_cast<int>(port)) : nullptr;
}

std::string SystemFcnCodeConstructorHelperImpl::getInlineVariantCondition(const VQBlock* block) const {
  return getVariantCondition(block);
}

std::string SystemFcnCodeConstructorHelperImpl::getInlineVariantSystemCondition(const VQBlock* block) const {
  return getSystemVariantCondition(block);
}

CG::Var* SystemFcnCodeConstructorHelperImpl::getPreprocessorVar(const VQBlock* block,
                                                                const std::string& condition) const {
  VariantCodegenMgr* VariantCodegenMgrObj = getVariantCodegenMgr(block->getGrBlockDiagram()->getCompBd());
  VQ_ASSERT(VariantCodegenMgrObj != nullptr);
  VQ_ASSERT(VariantCodegenMgrObj->IsBDConfigForCodeVariants());
  VQ_ASSERT_MSG(!condition.empty(), "!(variantCond.empty())");
  CG::Var* preprocessorVar = VariantCodegenMgrObj->getCGVar(condition);
  VQ_ASSERT(nullptr != preprocessorVar);
  return preprocessorVar;
}

bool SystemFcnCodeConstructorHelperImpl::isInportInactive(int port) const {
  return isBlockInactive(rootInport(port));
}

bool SystemFcnCodeConstructorHelperImpl::isInportFcnCall(int port) const {
  return IsRootInportFcnCall(rootInport(port));
}

bool SystemFcnCodeConstructorHelperImpl::isInportAMessage(int port) const {
  const VQBlock* inport = rootInport(port);
  return inport->getOutputPort(0)->isMessage() || inport->isTransportMessages();
}

bool SystemFcnCodeConstructorHelperImpl::isOutportInactive(int port) const {
  return isBlockInactive(rootOutport(port));
}

bool SystemFcnCodeConstructorHelperImpl::isOutportAMessage(int port) const {
  return rootOutport(port)->getInputPort(0)->isMessage();
}

bool SystemFcnCodeConstructorHelperImpl::isOutportVirtual(int port) const {
  return RootOutportIsVirtualInZVB(rootOutport(port));
}

bool SystemFcnCodeConstructorHelperImpl::outportRequiresGlobalAccess(int port) const {
  return ExtOutRequiresGlobalAccess(fZVBCtx->getRootBlockDiagram(), rootOutport(port));
}

int SystemFcnCodeConstructorHelperImpl::getRootModuleIdx() const {
  VQ_ASSERT(fZVBCtx != nullptr);
  const VQCompBD* cbd = fZVBCtx->getRootBlockDiagram()->getCompBd();
  // A referenced model's code is that of its hidden subsystem.
  const bdCompInfo* system =
      fZVBCtx->isModelReferenceTarget() ? ModelrefGetHiddenSubsystemCompInfo(cbd) : cbd->getRootCompInfo();
  return system->getChildCallGraph()->getModuleIdx();
}

bool SystemFcnCodeConstructorHelperImpl::shouldConstructPrevZcsInit(const VQBlock* block, int zcIndex) const {
  const std::vector<ZeroCrossingSignal>& signals = block->getZeroCrossingSignals();
  VQ_ASSERT(!signals.empty());
  const std::uint32_t flags = signals.at(static_cast<std::size_t>(zcIndex)).flags;
  return (flags & 0x1U) != 0 && (flags & 0x8U) == 0 && !ZVBCGTagHelper::DataInitInStart(block);
}

int SystemFcnCodeConstructorHelperImpl::getZcOwnerModuleIdx(const VQBlock* block) const {
  // The state lies with the model's own code, unless the owner's data names the node that holds it.
  const VqCallGraphNode* owner = gcg_OwnerNode(block);
  const VqCallGraphNode* holder = owner->getParameterOwner();
  return (holder ? holder : owner->getBaseCallGraphNode())->getModuleIdx();
}

std::string SystemFcnCodeConstructorHelperImpl::getInitZcSignStr(const VQBlock* block, int zcIndex) const {
  return vqcomp::GetZcSignalSignTypeString(vqcomp::GetInitZcSignalSignType(block, zcIndex));
}

double SystemFcnCodeConstructorHelperImpl::getZcSignValue(const VQBlock* block, int zcIndex) const {
  return static_cast<double>(vqcomp::GetInitZcSignalSignType(block, zcIndex));
}

CG::Value* SystemFcnCodeConstructorHelperImpl::createCGValueForSignalObjectInitialValue(const VQBlock* block) const {
  const vqPort* signalPort = rootPortSignal(block);
  const VqSignal* sigObj = signalPort ? vqGetSignalObjectFromKrArray(signalPort->getCompSignalObject().get()) : nullptr;
  VQ_ASSERT(sigObj != nullptr);
  return createCGValueForSignalObjectInitialValue(block, sigObj);
}

CG::Value*
SystemFcnCodeConstructorHelperImpl::createCGValueForSignalObjectInitialValue(const VQBlock* block,
                                                                             const VqSignal* signalObject) const {
  const VQRootBD* root = block->getGrBlockDiagram();
  const vqPort* signalPort = rootPortSignal(block);
  const std::unique_ptr<VqPrmDataAttribs> sigInitValDataAttrib =
      signalPort ? vqGetSignalObjectInitialValueDataAttribs(signalObject, signalPort) : nullptr;
  VQ_ASSERT(sigInitValDataAttrib != nullptr);

  const DataTypeTable* table = root->getDataTypeTable();
  const DTypeId id = sigInitValDataAttrib->getDataTypeId();
  const DTypeId storageId = DtGetDataTypeStorageId(table, id);
  const bool isComplex = sigInitValDataAttrib->getComplexity();
  const int width = narrowCount(sigInitValDataAttrib->value.getNumElements());
  CG::Type* type =
      createCGTypeFromVQTypeAndWidth(root, storageId, width, isComplex, ZVBCG::IS_FLAT::No, ZVBCG::UseContainer::Yes);

  const void* data = sigInitValDataAttrib->getDataAsVoidPtr();
  if (fZVBCtx->isRowMajor()) {
    // The engine keeps the value column by column; the code reads it row by row.
    const std::size_t elementSize = static_cast<std::size_t>(DtGetDataTypeSize(table, storageId)) * (isComplex ? 2 : 1);
    auto* rowMajorOutputs = fZVBCtx->GetCGIRContext()->make<std::vector<std::byte>>(
        vqc::matrixTranspose::vqMatrixTransposeUtility(data, elementSize, sigInitValDataAttrib->getDims()));
    VQ_ASSERT_MSG(!rowMajorOutputs->empty(), "rowMajorOutputs->begin() != nullptr");
    data = rowMajorOutputs->data();
  } else {
    // The value outlives the attributes, as the data of a parameter does.
    const auto& bytes = sigInitValDataAttrib->value.bytes;
    data = fZVBCtx->GetCGIRContext()->make<std::vector<std::byte>>(bytes.begin(), bytes.end())->data();
  }
  CG::Value* value = createCGValueFromVQData(root, id, data, type);

  if (DtIsEnumType(table, id) && (CG::IntegerValue::isa(value) || CG::StaticMatrixValue::isa(value)))
    value = createCGValueForEnumSignalObjectInitialValue(root, id, value, width);
  return value;
}

CG::Value* SystemFcnCodeConstructorHelperImpl::createCGValueForEnumSignalObjectInitialValue(const VQRootBD* root,
                                                                                            int typeId,
                                                                                            CG::Value* ordinalValue,
                                                                                            int width) const {
  const DataTypeTable* table = root->getDataTypeTable();
  auto* enumeration = CG::EnumType::cast(DtGetDataTypeCGType(table, typeId));
  VQ_ASSERT(enumeration != nullptr);
  VQ_ASSERT_MSG(width > 0, "aWidth > 0");
  VQ_ASSERT_MSG(DtIsEnumType(table, typeId), "DtIsEnumType(table, aVQTypeId)");
  const auto* matrix = CG::StaticMatrixValue::cast(ordinalValue);
  VQ_ASSERT_MSG((width == 1 && CG::IntegerValue::isa(ordinalValue)) ||
                    (width > 1 && matrix && CG::IntegerValue::isa(matrix->elementReference(CG::Size64(0)).get())),
                "(aWidth == 1 && CG::IntegerValue::isa(aOrdinalValue)) || (aWidth > 1 && "
                "CG::StaticMatrixValue::isa(aOrdinalValue) && CG::IntegerValue::isa( "
                "CG::StaticMatrixValue::cast(aOrdinalValue)->elementReference(CG::Size64(0)).get()))");

  CG::Ctx* ctx = enumeration->ctx();
  if (width == 1) {
    const std::int64_t stored = CG::ScalarValue::cast(ordinalValue)->toInt64();
    return CG::ValueFactory(ctx).enumValue(enumeration, enumeration->elementOrdinal(stored));
  }
  std::vector<CG::ValueRef> elements;
  for (std::int64_t i = 0; i < width; ++i)
    elements.push_back(getEnumValue(enumeration, ordinalValue, CG::Size64(i)));
  auto* vector = CG::StaticMatrixType::cast(CG::TypeFactory(ctx).vectorType(enumeration, width));
  return CG::ValueFactory(ctx).matrixValueCG(vector, std::move(elements));
}

bool SystemFcnCodeConstructorHelperImpl::isNonReusableCustomSC(const VQBlock* block, unsigned port) const {
  const ZVB_CORE::CoderDI* di = getRootPortCoderDI(block, port);
  VQ_ASSERT(di);
  return block->getGrBlockDiagram()->getIsKVTTarget() && di->filteredStorageClass() == ssZVBStorageType::Custom &&
         !di->isReusable();
}

bool SystemFcnCodeConstructorHelperImpl::shouldWriteOutInitCodeForBlk(const VQBlock* block, unsigned port) const {
  const VQRootBD* root = block->getGrBlockDiagram();
  const ZVB_CORE::CoderDI* di = getRootPortCoderDI(block, port);
  VQ_ASSERT(di);
  // With data ownership, the model that owns custom data initialises it.
  if (root->getIsKVTTarget() && root->getEnableDataOwnership() &&
      di->filteredStorageClass() == ssZVBStorageType::Custom)
    return di->isOwnedByThisModel();
  return !root->isModelReferenceTarget() || block->getBlockType() != VQ_INPORT_BLOCK;
}

} // namespace VQCG
