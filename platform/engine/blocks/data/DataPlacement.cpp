/*
 * Sorts work vectors between the model's structures and variables of their own, and turns the
 * initial value of a signal object into raw bytes. The predicates in `vqcomp` compare one storage
 * class, which `storageOutsideStructures` works out, and read `Auto` as no storage outside the
 * structures. The two functions that deliver initial values first screen the value with
 * `statesValues`, then size a buffer, then let `writeStartValues` fill it. The remaining functions
 * answer questions about single ports and blocks.
 */
#include "engine/blocks/data/DataPlacement.h"

#include "cgmodel/coder_groups/CoderDI.h"
#include "clients/services/ServicePorts.h"
#include "engine/blocks/VQBlock.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/vqParam.h"
#include "engine/types/DataTypeTable.h"
#include "engine/types/DataValues.h"
#include "numeric/Array.h"
#include "numeric/DataObject.h"

#include <cstring>

namespace {

// The individual mapping has to be asked for first: `vqGetCompiledDworkFilteredZvbStorageClass`
// answers `Auto` for a mapped class, so the mapping would be lost.
ssZVBStorageType storageOutsideStructures(const VQBlock* block, int dwork) {
  if (isDWorkIndividuallyMappedToLegacyStorageClass(block, dwork))
    return GetCoderDIForDWork(block, dwork)->filteredStorageClass();
  return vqGetCompiledDworkFilteredZvbStorageClass(block, dwork);
}

/// Whether a signal object's initial value states values: numbers or logicals, or a structure of them.
bool statesValues(const krArray* initial) {
  return !krIsEmpty(initial) && (krIsNumeric(initial) || krIsLogical(initial) || krIsStruct(initial));
}

/// Writes `count` elements of type `id` from `value`, one value standing for every element, in the layout of the type:
/// the fields of a structure go to the elements of a bus of those names, which keep their ground where it gives none,
/// and the numbers of any other value in the storage type, the parts of a complex element side by side.
void writeStartValues(const DataTypeTable* types, DTypeId id, bool complex, std::int64_t count, const krArray* value,
                      std::byte* out) {
  // `out` must have room for `count` elements, twice the parts if complex; nothing here checks it.
  // An empty value writes nothing.
  const std::size_t numValues = krGetNumberOfElements(value);
  if (numValues == 0)
    return;
  const VQTypeSys::DataType& type = types->getDataTypeAliasedThruTo(id);
  if (type.isStruct()) {
    // A bus cannot be filled from plain numbers, so the bytes stay as the caller left them.
    if (!krIsStruct(value))
      return;
    for (std::int64_t i = 0; i < count; ++i) {
      std::byte* element = out + i * type.size;
      // The ground goes in before the fields. In the other order it would overwrite what the
      // fields have just written.
      std::memcpy(element, DtGetDataTypeGround(types, id), static_cast<std::size_t>(type.size));
      // One structure serves every element; a shorter array starts again from its first, so 3
      // structures over 5 elements are taken as 0, 1, 2, 0, 1.
      const std::size_t index = numValues == 1 ? 0 : static_cast<std::size_t>(i) % numValues;
      // Fields are matched by name, not by position. Each is written by a recursive call at its
      // own offset, which also handles nested buses and fields with several elements.
      for (const VQTypeSys::StructElement& field : type.elements)
        if (const krArrayPtr fieldValue = value->getField(index, field.name))
          writeStartValues(types, field.type, field.complex, field.width(), fieldValue.get(), element + field.offset);
    }
    return;
  }

  if (!(krIsNumeric(value) || krIsLogical(value)) || !DtGetDataTypeProperties(types, id))
    return;
  const DTypeId storage = DtGetDataTypeStorageId(types, id);
  const std::int64_t partSize = DtGetDataTypeSize(types, storage);
  // Counts parts, not elements. For 2 complex elements `part` runs from 0 to 3: parts 0 and 1 are
  // the real and imaginary parts of element 0, and part 3 is the imaginary part of element 1,
  // written at 3 * `partSize`.
  for (std::int64_t part = 0; part < count * (complex ? 2 : 1); ++part) {
    const std::int64_t element = complex ? part / 2 : part;
    const std::size_t index = numValues == 1 ? 0 : static_cast<std::size_t>(element) % numValues;
    const bool isImaginary = complex && part % 2 == 1;
    DtWriteNumber(types, storage, isImaginary ? value->getImag(index) : value->getReal(index), out + part * partSize);
  }
}

} // namespace

// Any one of the three conditions is enough, and it then makes
// `vqGetCompiledDworkFilteredZvbStorageClass` answer `Auto` for all work vectors of the diagram.
bool ForceDataToNonExportedStorageClass(const VQCompBD* cbd) {
  const VQRootBD* model = cbd->getRootBD();
  return cbd->compileSupportsAcceleration() || model->getRapidAcceleratorIsActive() ||
         model->getMdlRefTgtType() == MdlRefTgtType::Simulation;
}

bool IsRootInportFcnCall(const VQBlock* block) {
  return IS_ROOT_INPORT_BLOCK(block) && block->getOutputPort(0)->getDataType() == VQ_FCN_CALL;
}

bool RootOutportIsVirtualInZVB(const VQBlock* outport) {
  // Only a single source that covers the whole port can stand for the outport. With several
  // sources, or part of one, no single variable holds its value. The size is tested first, so
  // `front()` is never called on an empty list.
  const VqeActSrcs sources = vqeGetActSrcs(outport, 0);
  if (sources.size() != 1 || !sources.front().doesRegionMapFullyToPort() ||
      outport->getGrBlockDiagram()->isModelReferenceTarget() ||
      GetCoderDIForSignal(outport, 0)->isStorageClassSpecified())
    return false;
  // A source without a buffer gives false, as does one whose buffer lies in another section than
  // `External`.
  const vqBlockIOBuffer* buffer = outport->getCompBd()->blockIO.find(sources.front().getOutputPort());
  return buffer && buffer->section == BufferSection::External;
}

bool isServicePortBlock(const VQBlock* block) {
  return !vq::VqServiceMgr::get().GetCompServicePortsByBlock(block).empty();
}

bool rootInportHasVarDimsAndNotReduced(const VQBlock* inport) {
  // A dynamic matrix carries its own sizes: the inport keeps no separate record of them.
  const vqPort* output = inport->getOutputPort(0);
  return output->isVariableSize() && !inport->isRemoved() &&
         !DtIsDynamicMatrixType(inport->getGrBlockDiagram()->getDataTypeTable(), output->getDataType());
}

// Asks only whether an initial value is present, not what it holds: one that `statesValues`
// rejects still gives true here, while `getExecBlockOutputStart` leaves zeros for it.
bool HasSigobjInitialValueForOutputPort(const VQBlock* block, int port) {
  const VqSignal* signal = vqGetSignalObjectFromKrArray(block->getOutputPort(port)->getCompSignalObject().get());
  return signal && signal->getInitialValue();
}

std::vector<std::byte> getExecBlockOutputStart(const VQBlock* block, int port) {
  const vqPort* output = block->getOutputPort(port);
  const DataTypeTable* types = block->getGrBlockDiagram()->getDataTypeTable();
  const DTypeId storage = DtGetDataTypeStorageId(types, output->getDataType());
  // A negative width becomes 0 and gives an empty buffer; converted to `std::size_t` below, it
  // would ask for a huge one.
  const std::int64_t width = std::max<std::int64_t>(output->getCompDimsWidth(), 0);
  // The vector starts out zeroed, which is the result when there is no usable initial value. A
  // complex output of width 3 with an 8-byte storage type takes 3 * 2 * 8 = 48 bytes.
  std::vector<std::byte> start(
      static_cast<std::size_t>(width * (output->isComplex() ? 2 : 1) * DtGetDataTypeSize(types, storage)));

  const VqSignal* signal = vqGetSignalObjectFromKrArray(output->getCompSignalObject().get());
  if (const krArray* initial = signal ? signal->getInitialValue().get() : nullptr; statesValues(initial))
    writeStartValues(types, storage, output->isComplex(), width, initial, start.data());
  return start;
}

std::unique_ptr<VqPrmDataAttribs> vqGetSignalObjectInitialValueDataAttribs(const VqSignal* signal, const vqPort* port) {
  const krArray* initial = signal ? signal->getInitialValue().get() : nullptr;
  if (!statesValues(initial))
    return nullptr;
  const DataTypeTable* types = port->getBlock()->getGrBlockDiagram()->getDataTypeTable();
  auto attribs = std::make_unique<VqPrmDataAttribs>();
  VqArray& value = attribs->value;
  value.dataTypeId = port->getDataType();
  // Complexity and dimensions come from the value, the data type from the port, so the result need
  // not have the port's shape.
  value.isComplex = initial->isComplex();
  value.dims.dims.assign(initial->getDimensions().begin(), initial->getDimensions().end());

  const DTypeId storage = DtGetDataTypeStorageId(types, value.dataTypeId);
  const std::int64_t numElements = static_cast<std::int64_t>(krGetNumberOfElements(initial));
  value.bytes.resize(
      static_cast<std::size_t>(numElements * (value.isComplex ? 2 : 1) * DtGetDataTypeSize(types, storage)));
  // The count is the value's own number of elements, so each is written once and none is repeated
  // to fill the port.
  writeStartValues(types, storage, value.isComplex, numElements, initial, value.bytes.data());
  return attribs;
}

ssZVBStorageType vqGetCompiledDworkFilteredZvbStorageClass(const VQBlock* block, int dwork) {
  const ZVB_CORE::CoderDI* storage = GetCoderDIForDWork(block, dwork);
  // Each of these cases leaves the work vector without a storage class that it states itself. The
  // legacy mapping is among them because `storageOutsideStructures` deals with it separately.
  if (ForceDataToNonExportedStorageClass(block->getCompBd()) || storage->isNewStorageClass() ||
      storage->isMarkedAsModelDefault() || storage->isMappedToLegacyStorageClass() ||
      storage->filteredStorageClass() == ssZVBStorageType::ModelDefault)
    return ssZVBStorageType::Auto;
  return storage->filteredStorageClass();
}

namespace vqcomp {

// `Auto` alone is not enough: records numbered from `numGlobalDWorks` upwards are not in the
// structure. With 4 global records, record 3 can be in it and record 4 cannot.
bool BlockDWorkInHStruct(const VQBlock* block, int dwork) {
  return storageOutsideStructures(block, dwork) == ssZVBStorageType::Auto &&
         block->getCompDWorkRecordIndex(dwork) < block->getCompBd()->numGlobalDWorks;
}

bool BlockDWorkCSC(const VQBlock* block, int dwork) {
  return storageOutsideStructures(block, dwork) == ssZVBStorageType::Custom;
}

// Covers whatever is neither `Auto` nor `Custom`, so a work vector for which `BlockDWorkPointer`
// holds is also a simple variable.
bool BlockDWorkSimpleVar(const VQBlock* block, int dwork) {
  return storageOutsideStructures(block, dwork) != ssZVBStorageType::Auto && !BlockDWorkCSC(block, dwork);
}

bool BlockDWorkPointer(const VQBlock* block, int dwork) {
  return storageOutsideStructures(block, dwork) == ssZVBStorageType::ImportedExternPointer;
}

} // namespace vqcomp
