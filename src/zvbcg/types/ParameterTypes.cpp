// The IR types of parameters, and the types that data is stored with.
#include "engine/blocks/VQBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/AggParamTable.h"
#include "engine/parameters/vqParam.h"
#include "engine/types/DataTypeTable.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "support/messages/Messages.h"
#include "vqcg_impl/zvbcg/ZVBCGTest.h"
#include "vqcg_impl/zvbcg/ZVBCGTypeVQ.h"

namespace ZVBCG {
namespace {

/// A fixed-point type of more bytes than this has no built-in integer to be stored as.
constexpr int kLargestBuiltInIntegerSize = 4;

PreserveDimensions preserveIfND(const vqParam* parameter) {
  return optionIf<PreserveDimensions>(vqprmeng::NdIndexingParamUtils::isParameterND(parameter));
}

/// Only a parameter that the generated code computes from its expression can have the dimensions of that expression.
int symbolicDimsOfRunTimeParam(const VQRootBD* root, const vqParam* parameter) {
  if (gbd_PrmTuningMode(root) == PrmTuningMode::DialogOnly || !parameter->getMapsToInterfacedVars() ||
      gsp_isCalculated(parameter))
    return 0;
  const vqParam* dialog = gsp_vqBlockOwner(parameter)->parameters.findDialog(gsp_logicalDlgParamIndex(parameter, 0));
  return dialog ? vqGetSymbDimsIdFromWSParam(dialog) : 0;
}

const vqAggParamTableEl& tableElement(const VQCompBD* cbd, int index) {
  return cbd->getParamRefTable()->table.at(index);
}

} // namespace

CG::Type* ZVBCGTypeVQ::getStorageTypeFromVQType(const VQRootBD* root, DTypeId id, bool complex, std::int64_t width,
                                                const VqDims* dims, PreserveDimensions preserve) {
  if (!VQ_VERIFY_MSG(id != VQ_INVALID_DTYPE_ID, "aVQDTypeID != INVALID_DTYPE_ID"))
    return nullptr;
  const DataTypeTable* table = root->getDataTypeTable();
  const DTypeId storageId =
      DtIsEnumType(table, id) && DtIsEnumTypeStoredAsTargetInt(table, id) ? id : DtGetDataTypeStorageId(table, id);
  if (preserve == PreserveDimensions::Yes) {
    VQ_ASSERT(dims != nullptr);
    return createCGTypeFromVQTypeAndDimsInfo(root, storageId, *dims, complex, IsVarDims::No, IS_FLAT::Yes,
                                             KeepAllDims::No, preserve);
  }

  const bool isWideFixpt =
      DtIsNonBuiltinClassic9FixptDT(table, id) && DtGetDataTypeSize(table, id) > kLargestBuiltInIntegerSize;
  return createCGTypeFromVQTypeAndWidth(root, storageId, width, complex, IS_FLAT::Yes,
                                        optionIf<UseContainer>(isWideFixpt));
}

CG::Type* ZVBCGTypeVQ::getStorageTypeForParam(const VQRootBD* root, const vqParam* parameter,
                                              PreserveDimensions preserve) {
  const DTypeId vqDTypeId = ZVBCGTest::getPrmDataTypeId(parameter, root);
  VQ_VERIFY_MSG(vqDTypeId != VQ_INVALID_DTYPE_ID, "vqDTypeId != INVALID_DTYPE_ID");
  return getStorageTypeFromVQType(root, vqDTypeId, gsp_complexSignal(parameter), gsp_width(parameter),
                                  &gsp_dims(parameter), preserve);
}

CG::Type* ZVBCGTypeVQ::getDialogParamType(const VQBlock* block, int dialogIndex) {
  const vqParam* parameter = block->parameters.findDialog(dialogIndex);
  VQ_ASSERT(parameter != nullptr);
  return createCGTypeFromVQTypeAndWidth(block->getGrBlockDiagram(), DtIdOrDouble(gsp_dataTypeId(parameter)),
                                        gsp_width(parameter), gsp_complexSignal(parameter), IS_FLAT::No);
}

CG::Type* ZVBCGTypeVQ::getVQParamTypeForCodeInfo(const VQCompBD* cbd, const vqParam* parameter, DTypeId id,
                                                 HighOrLowTypeEnum level) {
  const VQRootBD* root = cbd->getRootBD();
  const PreserveDimensions preserve = preserveIfND(parameter);
  const int symbolicDimsId = vqGetSymbDimsIdFromWSParam(parameter);
  if (cbd->useDimensionSymbolInCoder() && vqcomp::isSymbolicDimsId(symbolicDimsId))
    return createCGTypeFromVQTypeAndSymbolicDims(root, id, symbolicDimsId, gsp_complexSignal(parameter), IsVarDims::No,
                                                 IS_FLAT::No, preserve);

  const auto flat = optionIf<IS_FLAT>(preserve == PreserveDimensions::Yes && level == HighOrLowTypeEnum::Low);
  const auto keepAllDims = optionIf<KeepAllDims>(!root->getDataTypeTable()->IsStringDataType(id));
  return createCGTypeFromVQTypeAndDimsInfo(root, id, gsp_dims(parameter), gsp_complexSignal(parameter), IsVarDims::No,
                                           flat, keepAllDims, preserve);
}

CG::Type* ZVBCGTypeVQ::getBlockParamType(const VQBlock* block, int index, IS_FLAT flat, KeepAllDims keepAllDims) {
  const VQRootBD* root = block->getGrBlockDiagram();
  const vqParam* parameter = block->getCompRTP(index);
  VQ_ASSERT(parameter != nullptr);
  const DTypeId id = DtIdOrDouble(gsp_containerDataTypeId(parameter));
  const bool complex = gsp_complexSignal(parameter);

  const int symbolicDimsId = symbolicDimsOfRunTimeParam(root, parameter);
  if (root->getCompBd()->useDimensionSymbolInCoder() && vqcomp::isSymbolicDimsId(symbolicDimsId)) {
    const VQBlock* owner = gsp_vqBlockOwner(parameter);
    if (!owner->supportsSymbolicDimsInParameters())
      vq::throwError(
          Vequor::SymbolicDims::UnsupportedBlockWithSymbolicDimsParam(owner->getFullPath(), gsp_name(parameter)));
    return createCGTypeFromVQTypeAndSymbolicDims(root, id, symbolicDimsId, complex, IsVarDims::No, flat,
                                                 preserveIfND(parameter));
  }

  // A container of another type, such as a pointer, holds the whole value as one.
  const bool isContained = gsp_containerDataTypeId(parameter) != gsp_dataTypeId(parameter);
  return createCGTypeFromVQTypeAndDimsInfo(root, id, isContained ? VqDims() : gsp_dims(parameter), complex,
                                           IsVarDims::No, flat, keepAllDims, preserveIfND(parameter));
}

bool ZVBCGTypeVQ::getIsParamShared(const VQCompBD* cbd, int index) {
  const vqAggParamTableEl& element = tableElement(cbd, index);
  return element.section == AGG_TBL_SEC_CONST && element.isSharedConstant;
}

bool ZVBCGTypeVQ::getIsParamRLSConstant(const VQCompBD* cbd, int index) {
  const vqAggParamTableEl& element = tableElement(cbd, index);
  return element.section == AGG_TBL_SEC_CONST && element.isRLSConstant;
}

std::string ZVBCGTypeVQ::getSharedParamCheckSumName(const VQCompBD* cbd, int index) {
  const std::optional<vqChecksumValue> checksum = gsp_sharedParameterChecksum(tableElement(cbd, index).paramLink);
  const std::optional<int> first = checksum ? cbd->sharedConstantInfo.getConstParamFirstIndex(*checksum) : std::nullopt;
  return tableElement(cbd, first.value_or(index)).sharedConstantIdentifier();
}

} // namespace ZVBCG
