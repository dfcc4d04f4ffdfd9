// Which values the record file holds by reference, and how they get into the table of such values.

#include "vqcg_impl/writer/DataReferences.h"

#include "engine/blocks/VQBlock.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/vqParam.h"
#include "ir_context/ZVBContext.h"
#include "records/ZVBInfo.h"
#include "support/Assert.h"

#include <fmt/format.h>

// Decides which parameter values go into the record file as references such as "VQData(3)" and
// keeps the table behind those numbers. The table belongs to the root diagram: it has to be
// created before entries are added, is fleshed out later and is finally destroyed. Each way of
// adding an entry ends in the overload that takes a finished entry.
bool vqeWriteDataRefsZVBFile(const VQRootBD* bd) {
  return bd->getZVBInfo() && bd->getZVBInfo()->writeDataRefs;
}

// Enumerations never qualify and structs always do, even with data references turned off. Other
// types need references turned on and enough elements: with a minimum of 10, 10 elements qualify
// and 9 do not.
bool vqeWriteThisDataRefToZVBFile(const VQRootBD* bd, std::uint64_t numElements, DTypeId type) {
  if (DtIsEnumType(bd->getDataTypeTable(), type))
    return false;
  return DtIsStructType(bd->getDataTypeTable(), type) ||
         (vqeWriteDataRefsZVBFile(bd) && std::cmp_greater_equal(numElements, bd->GetDataRefsActualMinSize()));
}

namespace ZVBGenDataRefTableUtils {

vqsvDiagnosticImpl* vqeCreateZVBDataRefTable(VQRootBD* bd) {
  // An existing table is replaced together with its entries.
  bd->dataRefTable = std::make_unique<ZVBGenDataRefTable>();
  return nullptr;
}

void vqeFleshOutZVBDataRefTable(VQRootBD* bd) {
  if (bd->dataRefTable)
    bd->dataRefTable->fleshOutZVBDataRefTable();
}

void vqeDestroyZVBDataRefTable(VQRootBD* bd) {
  bd->dataRefTable.reset();
}

const ZVBGenDataRef* zvbgenDataRefGet(const ZVBGenDataRefTable* table, int index) {
  // The leading `::` selects the global function; without it this function would call itself.
  return ::zvbgenDataRefGet(table, index);
}

int addTableElem(ZVBGenDataRef entry) {
  ZVBGenDataRefTable* table = entry.root->dataRefTable.get();
  VQ_ASSERT(table != nullptr);
  return table->addTableElem(std::move(entry));
}

int addTableElem(const vqParam* prm, vqprmeng::PreserveDimensions mode, const void* data, vqPrmDataFormat format) {
  const VQRootBD* bd = gsp_blockDiagram(prm);
  const std::vector<std::int64_t> dims = gsp_dims(prm).sizes();
  const bool isVariable = gsp_paramType(prm) == WS_PARAM;
  const bool isArray = format == PRM_DATA_KR_ARRAY;
  // Kept dimensions fold into two: 2x3x4 becomes 2 rows and 12 columns. Otherwise the value counts
  // as one row of 24.
  const bool keepsDimensions = gsp_outputAsMatrix(prm) || mode == vqprmeng::PreserveDimensions::Yes;
  return addTableElem(
      {.root = bd,
       .block = isVariable ? nullptr : gsp_vqBlockOwner(prm),
       .dataType = gsp_storageDataTypeId(prm),
       .numRows = keepsDimensions ? dims.front() : 1,
       .numCols = keepsDimensions ? DimsInfo(DimsInfo::Sizes(dims.begin() + 1, dims.end())).width() : gsp_width(prm),
       .dims = dims,
       .preserveDimensions = mode,
       .data = data,
       .isComplex = gsp_complexSignal(prm),
       .isArray = isArray,
       .keepsDimensions = keepsDimensions,
       .hasTargetLayout = isArray && isVariable && !bd->getZVBContext()->isRowMajor()});
}

int addTableElem(const vqParam* prm, vqprmeng::PreserveDimensions mode) {
  return addTableElem(prm, mode, prm->getPrmDataAttribs()->getData(), gsp_dataFormat(prm));
}

std::string referenceText(int index) {
  return fmt::format("VQData({})", index);
}

} // namespace ZVBGenDataRefTableUtils
