// The constant values of block and model parameters.
#include "engine/blocks/VQBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/AggParamTable.h"
#include "engine/parameters/vqParam.h"
#include "engine/types/DataValues.h"
#include "ir/TypeFactory.h"
#include "ir/Value.h"
#include "numeric/Array.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "support/messages/Messages.h"
#include "vqcg_impl/zvbcg/BlockValidation.h"
#include "vqcg_impl/zvbcg/ZVBCGTest.h"
#include "vqcg_impl/zvbcg/ZVBCGTypeVQ.h"

namespace ZVBCG {
namespace {

const krArray* arrayOf(const vqParam* parameter) {
  return parameter->getPrmDataAttribs()->getDataInKrArrayFormat();
}

bool isTranslatedForPLC(const VQRootBD* root) {
  return root->getZVBExternMdlXlate() == ExternMdlXlate::PLC;
}

/// The parameter whose value object names the enumerated values of `aPrm`, or null.
const vqParam* findEnumeratedValues(const vqParam* aPrm) {
  // A parameter in any other format than a raw pointer must be a WS_PARAM and names its own
  // values. A raw-pointer parameter must be a run-time one, drawn from at most one dialog
  // parameter; with none, the result is null.
  if (gsp_dataFormat(aPrm) != PRM_DATA_VOID_PTR) {
    VQ_VERIFY(gsp_paramType(aPrm) == WS_PARAM);
    return aPrm;
  }
  VQ_VERIFY(gsp_paramType(aPrm) == RUN_TIME_PARAM);
  VQ_VERIFY((gsp_nDialogParamIndices(aPrm) == 0) || (gsp_nDialogParamIndices(aPrm) == 1));
  // With exactly one dialog parameter, its evaluated form is the candidate. It is returned only if
  // its data is a krArray, because enumOrdinalsOf then reads its value object; otherwise the
  // caller falls back to the raw data.
  const vqParam* dialog = gsp_nDialogParamIndices(aPrm) == 1 ? vqGetEvaledDlgParamFromRTParam(aPrm) : nullptr;
  return dialog && gsp_dataFormat(dialog) == PRM_DATA_KR_ARRAY ? dialog : nullptr;
}

// Steps through the value's raw bytes: element i starts at i * size, so with a 4-byte type element
// 2 starts at byte 8. Each element is first read as the enumeration's underlying value and then
// turned into its position in the type. No elements give an empty vector, which
// createCGValueFromEnumOrdinalValues asserts against, so the caller rules out empty arrays first.
std::vector<int> enumOrdinalsOf(const DataTypeTable* table, const vqParam* parameter) {
  const VqArray& value = parameter->getPrmDataAttribs()->value;
  const std::int64_t size = DtGetDataTypeSize(table, value.dataTypeId);
  std::vector<int> ordinals;
  for (std::int64_t i = 0; i < value.getNumElements(); ++i)
    ordinals.push_back(DtGetEnumTypeIndexFromValue(
        table, value.dataTypeId, DtGetEnumTypeValueFromVoidPtr(table, value.dataTypeId, &value.bytes[i * size])));
  return ordinals;
}

// The last step for both block and model parameters, run after their own filters have passed. A
// null result means that the parameter can't be written as a constant.
CG::Value* valueOfParameter(const VQRootBD* root, const vqParam* parameter) {
  const DataTypeTable* table = root->getDataTypeTable();
  CG::Type* storageType = ZVBCGTypeVQ::getStorageTypeForParam(root, parameter, PreserveDimensions::No);
  const DTypeId id = ZVBCGTest::getPrmDataTypeId(parameter, root);
  const void* data = parameter->getPrmDataAttribs()->getDataAsVoidPtr();

  if (DtIsEnumType(table, id)) {
    const vqParam* named = findEnumeratedValues(parameter);
    // The named values stand in for the raw data only if they match it in width and type. If a
    // run-time parameter of width 3 comes from a dialog value of width 1, the widths differ and
    // the raw data below is used.
    if (named && !krIsEmpty(arrayOf(named)) && gsp_width(named) == gsp_width(parameter) &&
        DtCheckDataTypeMatch(table, gsp_dataTypeId(named), id))
      return ZVBCGTypeVQ::createCGValueFromEnumOrdinalValues(root, id, enumOrdinalsOf(table, named));
  }

  const krArray* array = arrayOf(parameter);
  // Under PLC translation, array data that isn't finite numeric needs a decision here. Structures
  // become constants only as non-tunable WS_PARAMs, logical arrays go on to the common path, and
  // the rest yield null. A parameter without array data skips this block.
  if (isTranslatedForPLC(root) && array && !krIsFiniteNumericArray(array)) {
    if (DtIsStructType(table, id)) {
      const bool isFixed = !gsp_isTunable(parameter) && gsp_paramType(parameter) == WS_PARAM;
      return isFixed ? createCGValueFromVQData(root, id, data, storageType) : nullptr;
    }
    if (!krIsLogical(array))
      return nullptr;
  }

  CG::Value* value = createCGValueFromVQData(root, id, data, storageType);
  // Inf and NaN fields are looked for on the finished value, since it is the structure value that
  // can report them. The error names the parameter and ends the call.
  if (const auto* structure = CG::StructValue::cast(value); structure && structure->hasInfNaNField())
    vq::throwError(ZVB::codeGen::StructParameterHasNaNInfField(gsp_name(parameter)));
  return value;
}

// Finite matrices qualify with any storage type. Inf or NaN data qualifies only where the storage
// type isn't a structure.
bool rawDataMakesConstant(const vqParam* parameter, const CG::Type* storageType) {
  return gsp_IsFiniteNumericNDMatrix(parameter) ||
         (gsp_IsNumericInfOrNaNMatrix(parameter) && !CG::StructType::isa(storageType));
}

// Finite numeric arrays qualify with or without PLC. Logical arrays qualify under PLC or when
// tunable parameters aren't skipped, and structures also qualify under PLC. So outside PLC a
// logical array gives false with skipTunable set and true without it. Complex signals are turned
// away first when skipTunable is set.
bool arrayMakesConstant(const VQRootBD* root, const vqParam* parameter, bool isStruct, bool skipTunable) {
  if (gsp_complexSignal(parameter) && skipTunable)
    return false;
  const krArray* array = arrayOf(parameter);
  return krIsFiniteNumericArray(array) || (isTranslatedForPLC(root) && (krIsLogical(array) || isStruct)) ||
         (!skipTunable && krIsLogical(array));
}

} // namespace

// Returns null whenever the parameter must not be folded into a constant. A tunable parameter is
// refused only when there is no external translation; otherwise it goes on to the finiteness and
// type checks.
CG::Value* ZVBCGTypeVQ::getBlockParamValue(const VQBlock* block, int index) {
  const VQRootBD* root = block->getGrBlockDiagram();
  const vqParam* parameter = block->getCompRTP(index);
  if (!parameter || gsp_dataFormat(parameter) != PRM_DATA_VOID_PTR)
    return nullptr;
  if (gsp_isTunable(parameter) && root->getZVBExternMdlXlate() == ExternMdlXlate::None)
    return nullptr;
  if (!gsp_IsFiniteNumericNDMatrix(parameter) ||
      !ZVBCGTest::BlockTypeValidation(root->getCompBd())
           .isValidDataTypeForCodeGen(block, ZVBCGTest::getPrmDataTypeId(parameter, root)))
    return nullptr;
  return valueOfParameter(root, parameter);
}

CG::Value* ZVBCGTypeVQ::getModelParamValue(const VQCompBD* cbd, int index, bool skipTunable,
                                           PreserveDimensions preserve) {
  const VQRootBD* root = cbd->getRootBD();
  const DataTypeTable* table = root->getDataTypeTable();
  const vqParam* prm = cbd->getParamRefTable()->table.at(index).paramLink;
  if (skipTunable && gsp_isTunable(prm))
    return nullptr;

  const DTypeId id = ZVBCGTest::getPrmDataTypeId(prm, root);
  const bool isEnum = DtIsEnumType(table, id);
  const bool isStruct = DtIsStructType(table, id);
  VQ_VERIFY_MSG(gsp_dataTypeId(prm) != VQ_INVALID_DTYPE_ID, "gsp_dataTypeId(prm) != INVALID_DTYPE_ID");
  // Only built-in, enumerated, structure and non-built-in fixed-point types can go further.
  if (!CheckForBuiltInDataType(id) && !isEnum && !isStruct && !DtIsNonBuiltinClassic9FixptDT(table, id))
    return nullptr;

  const CG::Type* storageType = getStorageTypeForParam(root, prm, preserve);
  // Enumerations skip the data checks. For the others the data format picks the test. The storage
  // type found here only feeds the structure test for raw data, as valueOfParameter works out its
  // own.
  const bool isConstant =
      isEnum || (gsp_dataFormat(prm) == PRM_DATA_VOID_PTR ? rawDataMakesConstant(prm, storageType)
                                                          : arrayMakesConstant(root, prm, isStruct, skipTunable));
  return isConstant ? valueOfParameter(root, prm) : nullptr;
}

// Takes positions within the enumeration, not the numbers that its members stand for;
// enumOrdinalsOf makes that conversion.
CG::Value* ZVBCGTypeVQ::createCGValueFromEnumOrdinalValues(const VQRootBD* root, DTypeId aVQType,
                                                           std::span<const int> ordinals) {
  const DataTypeTable* table = root->getDataTypeTable();
  const std::int64_t width = std::ssize(ordinals);
  VQ_ASSERT(width > 0);
  VQ_ASSERT(DtIsEnumType(table, aVQType));
  CG::EnumType* type =
      CG::EnumType::cast(createCGTypeFromVQType(root, aVQType, /*complex=*/false, IS_FLAT::Yes, Padd::Yes));

  CG::ValueFactory values(type->ctx());
  // One ordinal gives a plain enumeration value, not a matrix with one element. Three ordinals
  // give a vector of width 3 that holds one EnumValue for each.
  if (width == 1)
    return values.enumValue(type, ordinals.front());
  std::vector<CG::ValueRef> elements;
  for (const int ordinal : ordinals)
    elements.push_back(std::make_shared<CG::EnumValue>(type, ordinal));
  return values.matrixValueCG(CG::StaticMatrixType::cast(CG::TypeFactory(type->ctx()).vectorType(type, width)),
                              std::move(elements));
}

const void* ZVBCGTypeVQ::getKrArrayDataForCG(const krArray* array) {
  // Arrays keep the parts of a complex number side by side, as constants do.
  return krGetData(array);
}

} // namespace ZVBCG
