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

namespace {

ssZVBStorageType storageOutsideStructures(const VQBlock* block, int dwork) {
  if (isDWorkIndividuallyMappedToLegacyStorageClass(block, dwork))
    return GetCoderDIForDWork(block, dwork)->filteredStorageClass();
  return vqGetCompiledDworkFilteredZvbStorageClass(block, dwork);
}

} // namespace

bool ForceDataToNonExportedStorageClass(const VQCompBD* cbd) {
  const VQRootBD* model = cbd->getRootBD();
  return cbd->compileSupportsAcceleration() || model->getRapidAcceleratorIsActive() ||
         model->getMdlRefTgtType() == MdlRefTgtType::Simulation;
}

bool IsRootInportFcnCall(const VQBlock* block) {
  return IS_ROOT_INPORT_BLOCK(block) && block->getOutputPort(0)->getDataType() == VQ_FCN_CALL;
}

bool RootOutportIsVirtualInZVB(const VQBlock* outport) {
  const VqeActSrcs sources = vqeGetActSrcs(outport, 0);
  if (sources.size() != 1 || !sources.front().doesRegionMapFullyToPort() ||
      outport->getGrBlockDiagram()->isModelReferenceTarget() ||
      GetCoderDIForSignal(outport, 0)->isStorageClassSpecified())
    return false;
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

bool HasSigobjInitialValueForOutputPort(const VQBlock* block, int port) {
  const VqSignal* signal = vqGetSignalObjectFromKrArray(block->getOutputPort(port)->getCompSignalObject().get());
  return signal && signal->getInitialValue();
}

std::vector<std::byte> getExecBlockOutputStart(const VQBlock* block, int port) {
  const vqPort* output = block->getOutputPort(port);
  const DataTypeTable* types = block->getGrBlockDiagram()->getDataTypeTable();
  const DTypeId storage = DtGetDataTypeStorageId(types, output->getDataType());
  const std::int64_t partSize = DtGetDataTypeSize(types, storage);
  const std::int64_t numParts = std::max<std::int64_t>(output->getCompDimsWidth(), 0) * (output->isComplex() ? 2 : 1);
  std::vector<std::byte> start(static_cast<std::size_t>(numParts * partSize));

  const VqSignal* signal = vqGetSignalObjectFromKrArray(output->getCompSignalObject().get());
  const krArray* initial = signal ? signal->getInitialValue().get() : nullptr;
  if (!initial || !krIsNumeric(initial) || krIsEmpty(initial))
    return start;
  const std::size_t numValues = krGetNumberOfElements(initial);
  for (std::int64_t part = 0; part < numParts; ++part) {
    const std::int64_t element = output->isComplex() ? part / 2 : part;
    const std::size_t value = numValues == 1 ? 0 : static_cast<std::size_t>(element) % numValues;
    const bool isImaginary = output->isComplex() && part % 2 == 1;
    DtWriteNumber(types, storage, isImaginary ? initial->getImag(value) : initial->getReal(value),
                  &start[static_cast<std::size_t>(part * partSize)]);
  }
  return start;
}

std::unique_ptr<VqPrmDataAttribs> vqGetSignalObjectInitialValueDataAttribs(const VqSignal* signal, const vqPort* port) {
  const krArray* initial = signal ? signal->getInitialValue().get() : nullptr;
  if (!initial || !krIsNumeric(initial) || krIsEmpty(initial))
    return nullptr;
  const DataTypeTable* types = port->getBlock()->getGrBlockDiagram()->getDataTypeTable();
  auto attribs = std::make_unique<VqPrmDataAttribs>();
  VqArray& value = attribs->value;
  value.dataTypeId = port->getDataType();
  value.isComplex = initial->isComplex();
  value.dims.dims.assign(initial->getDimensions().begin(), initial->getDimensions().end());

  const DTypeId storage = DtGetDataTypeStorageId(types, value.dataTypeId);
  const std::int64_t partSize = DtGetDataTypeSize(types, storage);
  const std::size_t numParts = krGetNumberOfElements(initial) * (value.isComplex ? 2 : 1);
  value.bytes.resize(numParts * static_cast<std::size_t>(partSize));
  for (std::size_t part = 0; part < numParts; ++part) {
    const std::size_t element = value.isComplex ? part / 2 : part;
    const bool isImaginary = value.isComplex && part % 2 == 1;
    DtWriteNumber(types, storage, isImaginary ? initial->getImag(element) : initial->getReal(element),
                  &value.bytes[part * static_cast<std::size_t>(partSize)]);
  }
  return attribs;
}

ssZVBStorageType vqGetCompiledDworkFilteredZvbStorageClass(const VQBlock* block, int dwork) {
  const ZVB_CORE::CoderDI* storage = GetCoderDIForDWork(block, dwork);
  if (ForceDataToNonExportedStorageClass(block->getCompBd()) || storage->isNewStorageClass() ||
      storage->isMarkedAsModelDefault() || storage->isMappedToLegacyStorageClass() ||
      storage->filteredStorageClass() == ssZVBStorageType::ModelDefault)
    return ssZVBStorageType::Auto;
  return storage->filteredStorageClass();
}

namespace vqcomp {

bool BlockDWorkInHStruct(const VQBlock* block, int dwork) {
  return storageOutsideStructures(block, dwork) == ssZVBStorageType::Auto &&
         block->getCompDWorkRecordIndex(dwork) < block->getCompBd()->numGlobalDWorks;
}

bool BlockDWorkCSC(const VQBlock* block, int dwork) {
  return storageOutsideStructures(block, dwork) == ssZVBStorageType::Custom;
}

bool BlockDWorkSimpleVar(const VQBlock* block, int dwork) {
  return storageOutsideStructures(block, dwork) != ssZVBStorageType::Auto && !BlockDWorkCSC(block, dwork);
}

bool BlockDWorkPointer(const VQBlock* block, int dwork) {
  return storageOutsideStructures(block, dwork) == ssZVBStorageType::ImportedExternPointer;
}

} // namespace vqcomp
