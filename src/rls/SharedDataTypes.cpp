/*
 * Decides whether the types, output ports, DWorks and block functions of a subsystem tie it to one
 * model. The type checks all lead to isNonSharedDataType(), which also writes to the record of the
 * surrounding library subsystem: header files, and type ids if tracking is on. Asking about a type
 * therefore has a side effect, and the order of the checks decides what is recorded.
 */
#include "rls/SharedDataTypes.h"

#include "cgmodel/coder_groups/CoderDI.h"
#include "common/Features.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/blocks/families/BFunction.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/bdCompInfo.h"
#include "support/Assert.h"
#include "symbolic/SymbolicDims.h"
#include "vqcg_impl/rls/RLSUtilities.h"

namespace VQCG::rls {
namespace {

// Findings in an inlined subsystem go to the library subsystem around it, whose function will
// contain the code.
zvbCompInfo& libraryRecordOf(const SubsystemBlock* subsystem) {
  return *RLSUtilities::getReusableLibrarySubsystemCompInfo(subsystem)->getZvbCompInfo();
}

bool isUnsharedTypeOf(const SubsystemBlock* subsystem, DTypeId id) {
  return isNonSharedOrUnsupportedDataType(subsystem->getGrBlockDiagram()->getDataTypeTable(), subsystem, id);
}

} // namespace

bool isNonSharedAliasOrStructType(const VqDataTypeObject* dataTypeObject, const DataTypeTable* table, DTypeId id) {
  return !dataTypeObject && (DtIsAliasType(table, id) || DtIsStructType(table, id));
}

bool isNonSharedDataType(const DataTypeTable* table, const SubsystemBlock* subsystem, DTypeId id, bool recordHeader) {
  const VqDataTypeObject* object = DtGetDataTypeInterface(table, id);
  if (isNonSharedAliasOrStructType(object, table, id))
    return true;

  // Every model defines a replacement type alike. Any other must say where its one definition is.
  if (object && !subsystem->getGrBlockDiagram()->getReplacementTypes().contains(object->getBoundObjectName())) {
    if (!object->controlsImplementation(subsystem->getCompBd()->controlsImplementation()))
      return true;
    if (recordHeader)
      libraryRecordOf(subsystem).sharedTypeHeaderFiles.insert(vqprmeng::dtGetFormattedDataTypeHeaderFile(table, id));
  }
  // Reached by each type that passed, including those without a type object.
  // RLSProcessor::process() later merges these ids into the model's set.
  if (VQFEAT_TrackImportedSharedTypes.value() != 0)
    libraryRecordOf(subsystem).importedSharedTypeIds.insert(id);
  return false;
}

bool isNonSharedOrUnsupportedDataType(const DataTypeTable* table, const SubsystemBlock* subsystem, DTypeId id) {
  if (isNonSharedDataType(table, subsystem, id, /*recordHeader=*/true))
    return true;
  // A type without a type object passes if it is any one of these kinds; it is unsupported only
  // when every test fails.
  return !DtGetDataTypeInterface(table, id) && !CheckForBuiltInDataType(id) && !IsPredefinedDataType(id) &&
         !DtIsImageType(table, id) && !DtIsNonBuiltinClassic9FixptDT(table, id);
}

bool isOutputPortBlocker(const VQBlock* block, const SubsystemBlock* subsystem, int port) {
  const vqPort* output = block->getOutputPort(port);
  // The type is checked last because that check records. A port with symbolic dimensions is
  // blocked without adding its type.
  return vqcomp::isSymbolicDimsId(output->getSymbolicDimsId()) || isUnsharedTypeOf(subsystem, output->getDataType());
}

bool isDWorkBlocker(const VQBlock* block, int dwork, const SubsystemBlock* subsystem) {
  const vqDWorkRec& record = block->getCompDWork(dwork);
  // As with ports, the type comes last, so a DWork blocked by its storage class, standalone use or
  // dimensions records nothing.
  return GetCoderDIForDWork(block, dwork)->filteredStorageClass() != ssZVBStorageType::Auto ||
         record.isUsedByStandaloneSS || vqcomp::isSymbolicDimsId(record.symbolicDimsId) ||
         isUnsharedTypeOf(subsystem, record.dataType);
}

bool bfcnDataTypesBlockReuse(const VQBlock* block, const SubsystemBlock* subsystem) {
  VQ_ASSERT(block->getBlockType() == VQ_B_FUNCTION_BLOCK);
  return std::ranges::any_of(GetBFcnRecSubclassData(block)->usedDataTypes, [subsystem](DTypeId id) {
    // Invalid ids are passed over before any table lookup. The search stops at the first blocking
    // type, so the types after it are not recorded.
    return id != VQ_INVALID_DTYPE_ID && isUnsharedTypeOf(subsystem, id);
  });
}

} // namespace VQCG::rls
