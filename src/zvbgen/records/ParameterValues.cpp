// The value fields of a parameter's record: inline, as zeros, symbolic, by reference, as text or as ordinals.

#include "vqcg_impl/records/ParameterValues.h"

#include "cgmodel/ModelParameter.h"
#include "cgmodel/persistent/Elements.h"
#include "engine/blocks/BlockPaths.h"
#include "engine/blocks/VQBlock.h"
#include "engine/blocks/data/DataStores.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/AggParamTable.h"
#include "engine/parameters/PointerPool.h"
#include "engine/parameters/VqArray.h"
#include "engine/systems/ForEach.h"
#include "engine/types/DataTypeTable.h"
#include "ir_context/ZVBContext.h"
#include "numeric/Array.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "support/Sizes.h"
#include "support/Strings.h"
#include "vqcg_impl/parameters/ParameterTable.h"
#include "vqcg_impl/writer/BdWriteInfo.h"
#include "vqcg_impl/writer/DataReferences.h"
#include "vqcg_impl/writer/TypedValues.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr DTypeId kOrdinalType = VQ_INT32;

const VQTypeSys::DataTypeTable* typesOf(const vqParam* prm) {
  return gsp_DataTypeTableInternal(prm);
}

bool isRowMajor(const ZVBInfo* info) {
  return info->bd->getZVBContext()->isRowMajor();
}

/// Rows are the first dimension, columns all the others.
std::pair<int, int> matrixShape(const DimsInfo& dims) {
  if (dims.numDims() == 0)
    return {1, 1};
  std::int64_t columns = 1;
  for (int i = 1; i < dims.numDims(); ++i)
    columns *= dims.dims[i];
  return {vq::narrowSize(dims.dims[0]), vq::narrowSize(columns)};
}

bool isWrittenAsMatrix(const vqParam* prm) {
  return gsp_outputAsMatrix(prm) || vqprmeng::NdIndexingParamUtils::isParamCGTypeND(prm);
}

/// The value is stored by default construction, or is zero in a type without a literal for it.
bool isWrittenAsZeros(const vqParam* prm, DTypeId storageType) {
  const VQTypeSys::DataTypeTable* types = typesOf(prm);
  if (DtHasDefaultConstructFcnOnly(types, storageType))
    return true;
  if (DtGetDataTypeIsBus(types, storageType) && doesBusDTHaveStringData(types, storageType))
    return true;
  return ParamIsRealZero(types, prm) && !CheckForBuiltInDataType(storageType) &&
         !vqprmeng::isFixptDTSupportedForCodeGen(types, storageType);
}

/// The value is that of a structure whose pointer fields the code fills from parameters of their own. A block's
/// run-time parameter shares the element of the structure that it reads.
bool isStoredPointerStructure(const ZVBInfo* info, const vqParam* prm) {
  const VQCG::VequorPointerParameterMaps* maps = info->bd->getZVBContext()->getVequorPointerParameterMaps();
  const vqAggParamTableEl* element = prm->getAggPrmTblEl();
  return maps && element && maps->findInitInfo(element->paramLink);
}

bool isSkippedPositiveZero(const vqParam* prm, const void* re, DTypeId storageType) {
  if (storageType != VQ_DOUBLE || gsp_width(prm) != 1 || !re || gsp_complexSignal(prm))
    return false;
  double value = 0;
  std::memcpy(&value, re, sizeof value);
  return value == 0 && !std::signbit(value);
}

void writeZeros(ZVBInfo* info, const vqParam* prm) {
  const double zero = 0;
  if (isWrittenAsMatrix(prm)) {
    const auto [rows, columns] = matrixShape(gsp_dims(prm));
    deprecated::wrDataType2dMatrix(info->writeInfo, "Value", &zero, nullptr, rows, columns, VQ_DOUBLE,
                                   /*isComplex=*/false, /*expand=*/true);
    return;
  }
  deprecated::wrDataTypeVectParam(info->writeInfo, "Value", &zero, nullptr, vq::narrowSize(gsp_width(prm)), VQ_DOUBLE,
                                  /*isComplex=*/false, /*expand=*/true);
}

/// The dimension expressions of a run-time parameter whose value is written in terms of them; empty otherwise.
std::vector<std::string> symbolicValueOf(const ZVBInfo* info, const vqParam* prm) {
  if (gsp_paramType(prm) != RUN_TIME_PARAM || !info->cbd->useDimensionSymbolInCoder() || !gsp_vqBlockOwner(prm))
    return {};
  return prm->getSymbolicValues();
}

void writeInline(ZVBInfo* info, const vqParam* prm, const void* re, const void* im, DTypeId storageType) {
  const std::int64_t width = gsp_width(prm);
  VQ_ASSERT_MSG(re != nullptr || width == 0, "myReal != nullptr || prmWidth == 0");
  const bool isComplex = gsp_complexSignal(prm);

  std::vector<std::byte> reordered;
  std::vector<std::byte> reorderedIm;
  if (isRowMajor(info) && !vqprmeng::NdIndexingParamUtils::isParamCGTypeND(prm) && re) {
    const std::size_t partSize = DtGetDataTypeSize(typesOf(prm), storageType);
    const std::size_t elementSize = isComplex && !im ? 2 * partSize : partSize;
    reordered = vqc::matrixTranspose::vqMatrixTransposeUtility(re, elementSize, gsp_dims(prm));
    re = reordered.data();
    if (im) {
      reorderedIm = vqc::matrixTranspose::vqMatrixTransposeUtility(im, partSize, gsp_dims(prm));
      im = reorderedIm.data();
    }
  }
  if (isWrittenAsMatrix(prm)) {
    const auto [rows, columns] = matrixShape(gsp_dims(prm));
    deprecated::wrDataType2dMatrix(info->writeInfo, "Value", re, im, rows, columns, storageType, isComplex);
    return;
  }
  deprecated::wrDataTypeVectParam(info->writeInfo, "Value", re, im, vq::narrowSize(width), storageType, isComplex);
}

/// The table stores a fixed-point type that code cannot hold where no code holds it: in the simulation target of a
/// referenced model that is simulated in normal mode. The record writes such a value by its stored integers.
bool isStoredForSimulationAlone(const ZVBInfo* info, const VQTypeSys::DataTypeTable* types, DTypeId storageType) {
  return info->bd->getMdlRefTgtType() == MdlRefTgtType::Simulation &&
         info->bd->getMdlRefSimTgtType() == MdlRefSimTgtType::Normal &&
         DtIsNonBuiltinClassic9FixptDT(types, storageType);
}

/// Writes the value in the first form that applies to it.
void writeValueField(ZVBInfo* info, const vqParam* prm, const void* re, const void* im, DTypeId storageType) {
  vqs::writer::blockDiagram* writer = getRecordWriter(info);
  if (isWrittenAsZeros(prm, storageType)) {
    writeZeros(info, prm);
    return;
  }
  const VQTypeSys::DataTypeTable* types = typesOf(prm);
  VQ_ASSERT(CheckForBuiltInDataType(storageType) || DtIsStructType(types, storageType) ||
            vqprmeng::isFixptDTSupportedForCodeGen(types, storageType) ||
            isStoredForSimulationAlone(info, types, storageType));

  if (const std::vector<std::string> symbols = symbolicValueOf(info, prm); !symbols.empty()) {
    writer->wrStringVector("Value", symbols, vqs::writer::parameter::Type::Plain);
    writer->wrUnquotedParam("IsSymbolicValue", "yes");
    return;
  }
  if (vqeWriteThisDataRefToZVBFile(info->bd, gsp_width(prm), gsp_PostCompStruct2BusDataTypeId(prm))) {
    const auto mode = vqprmeng::preserveDimensionsIf(vqprmeng::NdIndexingParamUtils::isParamCGTypeND(prm));
    const int refIdx = re ? ZVBGenDataRefTableUtils::addTableElem(prm, mode, re, PRM_DATA_VOID_PTR)
                          : ZVBGenDataRefTableUtils::addTableElem(prm, mode);
    VQ_ASSERT_MSG(refIdx >= 0, "refIdx >= 0");
    writer->wrUnquotedParam("Value", ZVBGenDataRefTableUtils::referenceText(refIdx));
    return;
  }
  writeInline(info, prm, re, im, storageType);
}

/// The text of a string parameter between the quotes of a C literal.
std::string escapeCStringLiteral(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
    case '\\': escaped += "\\\\"; break;
    case '"': escaped += "\\\""; break;
    case '\n': escaped += "\\n"; break;
    case '\t': escaped += "\\t"; break;
    case '\r': escaped += "\\r"; break;
    default: escaped += c;
    }
  }
  return escaped;
}

void writeStringValue(ZVBInfo* info, const vqParam* prm) {
  const std::string text = prm->getPrmDataAttribs()->value.getText();
  const std::u16string wide = vq::toUtf16(text);
  const int length = vq::count(wide);
  const int bufferSize = info->bd->getDefaultStringBufferSize();
  // Only text held as raw data is bound by the buffer; a text held as an array is written whole.
  if (length < bufferSize || !DtIsDynamicStringType(typesOf(prm), gsp_dataTypeId(prm)) ||
      gsp_dataFormat(prm) == PRM_DATA_KR_ARRAY) {
    getRecordWriter(info)->wrStringParam("Value", escapeCStringLiteral(text));
    return;
  }

  const std::u16string kept = wide.substr(0, std::min(length, bufferSize - 1));
  const VQBlock* current = info->writeInfo->getCurrentBlock();
  const bool isOpaque = current && current->getBlockType() == VQ_OPAQUE_BLOCK;
  if (!isOpaque && !info->bd->getRapidAcceleratorIsActive())
    vq::warn(Vequor::Engine::TruncateWrittenStringParam(
        gsp_name(prm), current ? getFormattedBlockPath(current, kPathOnOneLine) : "", length + 1, bufferSize));
  getRecordWriter(info)->wrStringParam("Value", escapeCStringLiteral(vq::toUtf8(kept)));
}

/// The parameter whose value holds the enumerated literals: a workspace parameter itself, a run-time parameter the
/// evaluated dialog parameter that it comes from, when that one holds an array. Null for none.
const vqParam* enumerationValueOf(const vqParam* prm) {
  switch (gsp_paramType(prm)) {
  case WS_PARAM: return prm;
  case RUN_TIME_PARAM: {
    const auto& dialogIds = prm->getPrmDataAttribs()->dlgParamIndices;
    if (dialogIds.empty())
      return nullptr;
    VQ_ASSERT_MSG(dialogIds.size() == 1, "dlgPrmIds->size() == 1");
    const vqParam* dialog = vqGetEvaledDlgParamFromRTParam(prm);
    return dialog && gsp_dataFormat(dialog) == PRM_DATA_KR_ARRAY ? dialog : nullptr;
  }
  default: VQ_UNREACHABLE("an enumerated parameter that is neither a workspace nor a run-time parameter");
  }
}

/// The ordinals of an enumerated value, in the order of the generated code.
void writeOrdinals(ZVBInfo* info, const vqParam* prm) {
  VQ_ASSERT(!gsp_outputAsMatrix(prm) && !gsp_complexSignal(prm));
  const int width = vq::narrowSize(gsp_width(prm));
  std::vector<int> ordinals;
  if (const vqParam* value = enumerationValueOf(prm)) {
    ordinals = vqGetOrdinalValuesFromEnumObject(value);
    VQ_ASSERT(vq::count(ordinals) == width);
  } else {
    // Without literals every element takes the enumeration's default, by its index.
    ordinals.assign(width, DtGetEnumTypeIndexOfDefault(typesOf(prm), gsp_dataTypeId(prm)));
  }
  if (isRowMajor(info) && gsp_dims(prm).numDims() >= 2) {
    const std::vector<std::byte> reordered =
        vqc::matrixTranspose::vqMatrixTransposeUtility(ordinals.data(), sizeof(int), gsp_dims(prm));
    std::memcpy(ordinals.data(), reordered.data(), reordered.size());
  }
  deprecated::wrDataTypeVectParam(info->writeInfo, "OrdinalValue", ordinals.data(), nullptr, width, kOrdinalType);
}

bool needsExpansionPerIteration(const vqParam* prm) {
  const vqParamType type = gsp_paramType(prm);
  const bool isBlockValue = type == EVALED_DLG_PARAM || type == RUN_TIME_PARAM || gsp_isTunableCollapsedWSPrm(prm);
  const VQBlock* owner = gsp_vqBlockOwner(prm);
  return isBlockValue && owner && VQImplicitIterSSUtil::GetNearestParentParameterizedForEachSS(owner);
}

} // namespace

void WriteZVBParameterValueHelper(ZVBInfo* info, const vqParam* prm, const void* re, const void* im, bool alwaysWrite) {
  if (!prm || isStoredPointerStructure(info, prm))
    return;
  const DTypeId storageType = gsp_storageDataTypeId(prm);
  if (!alwaysWrite && isSkippedPositiveZero(prm, re, storageType))
    return;
  writeValueField(info, prm, re, im, storageType);
  info->maxParamWidth = std::max<std::uint64_t>(info->maxParamWidth, gsp_width(prm));
}

void WriteZVBParameterValue(ZVBInfo* info, const vqParam* prm, bool alwaysWrite) {
  if (!prm || DtHasDefaultConstructFcnOnly(typesOf(prm), gsp_dataTypeId(prm)))
    return;
  const VQTypeSys::DataTypeTable* types = typesOf(prm);
  const bool isEnum = DtIsEnumType(types, gsp_dataTypeId(prm));
  const bool isString = types->IsStringDataType(gsp_dataTypeId(prm));
  vqs::writer::blockDiagram* writer = getRecordWriter(info);

  if (const std::vector<VqArray>& iterations = prm->getIterationValues();
      gsp_paramType(prm) == RUN_TIME_PARAM && iterations.size() >= 2) {
    VQ_ASSERT(!isString);
    writer->wrIntegerParam("NumPrmValues", vq::count(iterations));
    for (const VqArray& value : iterations)
      writer->wrElement("Values", [&] {
        WriteZVBParameterValueHelper(info, prm, value.ConvertToVoidPtr(), nullptr, /*alwaysWrite=*/true);
      });
  } else if (isString) {
    writeStringValue(info, prm);
  } else if (gsp_dataFormat(prm) == PRM_DATA_KR_ARRAY &&
             krGetClassID(prm->getPrmDataAttribs()->getDataInKrArrayFormat()) == krSTRUCT_CLASS) {
    // Structures always go by reference.
    WriteZVBParameterValueHelper(info, prm, nullptr, nullptr, alwaysWrite);
  } else {
    WriteZVBParameterValueHelper(info, prm, prm->getPrmDataAttribs()->getDataAsVoidPtr(), nullptr, alwaysWrite);
    // Only a value held as raw data is marked for expansion over the iterations.
    if (gsp_dataFormat(prm) == PRM_DATA_VOID_PTR && needsExpansionPerIteration(prm))
      writer->wrIntegerParam("NeedExpansion", 1);
  }
  if (isEnum)
    writeOrdinals(info, prm);
}

void WriteCachedZVBModelParameterValue(ZVBInfo* info, const VQCG::ModelParameter* parameter) {
  vqs::writer::blockDiagram* writer = getRecordWriter(info);
  const VQCG::ModelParameterValue::DataRefs& references = parameter->getValue()->GetVQDataRefs();
  const auto writeReference = [&](int index) {
    writer->wrUnquotedParam("Value", ZVBGenDataRefTableUtils::referenceText(index));
  };
  if (references.size() < 2) {
    if (!references.empty())
      writeReference(references.front());
    return;
  }
  writer->wrIntegerParam("NumPrmValues", vq::count(references));
  for (const int index : references)
    writer->wrElement("Values", [&] { writeReference(index); });
}

void WriteParameterAliases(vqs::writer::blockDiagram* writer, const CGModelMF0::CompiledBlock& block) {
  int index = 0;
  for (const auto& parameter : block.getParameters()) {
    const std::string name = vq::toUtf8(parameter->getName());
    if (!name.empty() && !std::isdigit(static_cast<unsigned char>(name.front())))
      writer->wrUnquotedParam(name, fmt::format("Parameter[{}]", index));
    ++index;
  }
}

bool suppressInZVB(const vqAggParamTableEl* element) {
  if (element->bRefList.empty() || element->firstRefIs(vqParamRefNode::Kind::NoBlock))
    return true;
  return std::ranges::all_of(element->bRefList, [](const vqParamRefNode& reference) {
    const VQBlock* block = reference.block;
    return block && block->getBlockType() == VQ_DATA_STORE_MEMORY_BLOCK && !vqcomp::dsm::GetDSMInitRequired(block) &&
           !block->getCompBd()->compileSupportsAcceleration() &&
           !block->getGrBlockDiagram()->getRapidAcceleratorIsActive();
  });
}
