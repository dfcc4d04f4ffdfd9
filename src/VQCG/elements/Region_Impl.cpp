// Describes one actual source of a port.
#include "vqcg_impl/elements/Region_Impl.h"

#include "cgmodel/CGModel.h"
#include "engine/blocks/VQBlock.h"
#include "vqcg_impl/signals/Signal.h"

namespace VQCG {
namespace {

// Describes one actual source of a port by its signal string, element range, dimensions and, where
// a record exists, data interface. The base constructor fills in these common parts. A bus
// selection adds the offset and type of the selected element, and a ground region of a model
// reference simulation target adds the data type, label and flags of its source. The record lookup
// turns the kind of signal into a record table and serves both the constructor and
// getDataInterfaceRecForActSrc.
const DataInterfaceRecord* findRecordOfSignal(const SignalBase& signal, const CGModel* cgModel, const VQBlock* block) {
  // An Outport block is decided before the signal type: its record is found by the block's port
  // index, whatever signal feeds it.
  if (block->getBlockType() == VQ_OUTPORT_BLOCK)
    return cgModel->getRecord(RecordTable::ExternalOutput, block->getPortIndex());

  const auto recordIn = [&](RecordTable table) { return cgModel->getRecord(table, signal.getIdx()); };
  switch (signal.getSignalType()) {
  case SignalTypeEnum::EXTERNAL_INPUT_SIGNAL: return recordIn(RecordTable::ExternalInput);
  case SignalTypeEnum::EXTERNAL_OUTPUT_SIGNAL: return recordIn(RecordTable::ExternalOutput);
  case SignalTypeEnum::CONSTANT_BLOCK_OUTPUT_SIGNAL: return recordIn(RecordTable::ConstantBlockOutput);
  case SignalTypeEnum::EXTERNAL_BLOCK_OUTPUT_SIGNAL: return recordIn(RecordTable::ExternalBlockOutput);
  case SignalTypeEnum::GLOBAL_BLOCK_OUTPUT_SIGNAL: return recordIn(RecordTable::GlobalBlockOutput);
  // Other kinds of signal have no record, which leaves the region without a data interface.
  default: return nullptr;
  }
}

/// A whole matrix keeps its shape; any other run of elements is a column of a matrix with several rows, or else a row.
std::vector<int> regionDimensions(const VqeActSrc& source) {
  // From a 3x4 source, all 12 elements give {3, 4} and a run of 5 gives {5, 1}. From a 1x4 source,
  // a run of 2 gives {1, 2}. A single element gives an empty list, unless it is the whole matrix.
  const DimsInfo shape = source.getSourceDimensions();
  const bool isMatrix = shape.numDims() >= 2;
  std::vector<int> dimensions;
  if (isMatrix && source.getRegionLen() == shape.width())
    std::ranges::transform(shape.dims, std::back_inserter(dimensions), vq::narrowSize);
  else if (const int length = vq::narrowSize(source.getRegionLen()); source.getRegionLen() > 1)
    dimensions = isMatrix && shape.dims.front() > 1 ? std::vector{length, 1} : std::vector{1, length};
  return dimensions;
}

} // namespace

Region_Impl::Region_Impl(const VqeActSrc* src, int argumentIdx, const CGModel* cgModel, const VQBlock* block) {
  const UnscopedSignal signal(src);
  if (const DataInterfaceRecord* record = findRecordOfSignal(signal, cgModel, block))
    dataInterface_ = record->getDataInterface();
  source_ = signal.toSignalStr();
  offset_ = vq::narrowSize(src->getStartEl());
  length_ = vq::narrowSize(src->getRegionLen());
  busSelectionIdx_ = vq::narrowSize(src->getBusSelElIdx());
  // For an empty list the dimensions stay unset, so readers must treat them as optional.
  if (std::vector<int> dimensions = regionDimensions(*src); !dimensions.empty())
    dimensions_.set(std::move(dimensions));
  functionArgumentIdx_ = argumentIdx;
}

const DataInterfaceRecord* Region_Impl::getDataInterfaceRecForActSrc(const VqeActSrc* src, const CGModel* cgModel,
                                                                     const VQBlock* block) {
  return findRecordOfSignal(UnscopedSignal(src), cgModel, block);
}

BusSelectionRegion::BusSelectionRegion(const VqeActSrc* src, int argumentIdx, const CGModel* cgModel,
                                       const VQBlock* block)
    : Region_Impl(src, argumentIdx, cgModel, block) {
  // The base constructor has already run, but its signal was local to it, so the signal is made
  // again from the same source.
  const UnscopedSignal signal(src);
  fElementOffset = signal.toBusSelElOffsetStr();
  fElementCGTypeId = signal.toBusSelElCGTypeIdStr();
}

// Port_Impl makes this region for a ground output that is a test point, after asserting that it
// has no bus selection.
ModelRefSimTgtGroundRegion::ModelRefSimTgtGroundRegion(const VqeActSrc* src, int argumentIdx, const CGModel* cgModel,
                                                       const VQBlock* block)
    : Region_Impl(src, argumentIdx, cgModel, block), fDataType(src->getDataTypeId()),
      fLabel(src->getOutputPort()->getLabel()), fIsComplex(src->isComplexSignal()),
      fIsSynthesized(src->getBlock()->getGrSynthesizedBlock()) {}

} // namespace VQCG
