#include "vqcg_impl/ports/VQCGPortUtils.h"

#include "engine/blocks/SubsystemBlock.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CanonicalIO.h"
#include "support/Assert.h"
#include "support/BuildEnvironment.h"
#include "vqcg_impl/zvbcg/ZVBCGTest.h"

namespace VQCG {
namespace {

using VQTypeSys::SymbolicDims;

SymbolicDims plainSize(const VQBlock* block, std::int64_t size) {
  return VQTypeSys::SymbolicDimsVQSizeValue(block->getGrBlockDiagram()->getSymbolicDimsTable(), size);
}

SymbolicDims symbolicWidthOf(const vqPort* port) {
  const VQBlock* block = port->getBlock();
  return vqcomp::isSymbolicDimsId(port->getSymbolicDimsId())
             ? block->getGrBlockDiagram()->getSymbolicDimsTable()->getSymbolicDims(port->getSymbolicDimsId()).getSize()
             : plainSize(block, port->getCompDimsWidth());
}

/// Where the inputs of memory-layout blocks begin in their outputs.
class SymbolicLayouts {
public:
  /// Spells an element index of the block's output with the symbols of all that lies before it.
  SymbolicDims offsetOf(const VQBlock* block, std::int64_t element) {
    if (element <= 0 || !block->isMemLayoutBlk())
      return plainSize(block, element);

    const std::vector<InputStart>& starts = startsOf(block);
    const auto start = std::prev(std::ranges::upper_bound(starts, element, {}, &InputStart::element));
    const int input = static_cast<int>(start - starts.begin());
    SymbolicDims offset = start->offset;
    element -= start->element;
    if (input == block->getGrNumInputPorts())
      return offset + plainSize(block, element);

    for (const VqeActSrc& source : vqeGetActSrcs(block, input)) {
      const bool isWhole = source.doesRegionMapFullyToPort();
      if (element < source.getRegionLen())
        return offset + (isWhole ? offsetOf(source.getBlock(), element) : plainSize(block, element));
      offset = offset + (isWhole ? symbolicWidthOf(source.getOutputPort()) : plainSize(block, source.getRegionLen()));
      element -= source.getRegionLen();
    }
    return offset + plainSize(block, element);
  }

private:
  struct InputStart {
    std::int64_t element;
    SymbolicDims offset;
  };

  /// One for each input, and one for the end.
  const std::vector<InputStart>& startsOf(const VQBlock* block) {
    std::vector<InputStart>& starts = starts_[block];
    if (starts.empty()) {
      starts.push_back({0, plainSize(block, 0)});
      for (const vqPort* input : block->inputPorts())
        starts.push_back(
            {starts.back().element + input->getCompDimsWidth(), starts.back().offset + symbolicWidthOf(input)});
    }
    return starts;
  }

  std::unordered_map<const VQBlock*, std::vector<InputStart>> starts_;
};

} // namespace

CompOutputPort::CompOutputPort(const VQBlock* block, int port, const bdCompInfo* compInfo)
    : fCompBd(block->getCompBd()) {
  const VqeActSrc region = VqMemLayoutBlkMgr::getPortRegionThruMemLayoutBlks(block, port);
  fPortOwnerBlock = region.getBlock();
  fOwnerPortIndex = region.getPort();
  fStartEl = vq::narrowSize(region.getStartEl());
  fRegionLen = region.getRegionLen();
  setBusElement(region.getBusSelElIdx());

  const SubsystemBlock* parent = block->getNonVirtualParent();
  if (!(parent && parent->isCompSimCG()) && ZVBCGTest::isCanonicalOutputPort(block, port))
    moveToCanonicalOutput(block->getOutputPort(port), compInfo->getChildCallGraph()->getCanIOParent()->getCompInfo());
  fSourceWidth = vq::narrowSize(VqeActSrcAttributes::getSourceWidth(fPortOwnerBlock, fOwnerPortIndex, fBusSelElIdx));
}

const VQBlock* CompOutputPort::getOwnerBlock() const {
  VQ_VERIFY(nullptr != fPortOwnerBlock);
  return fPortOwnerBlock;
}

int CompOutputPort::getOwnerPortIndex() const {
  VQ_VERIFY(-1 < fOwnerPortIndex);
  return fOwnerPortIndex;
}

const VQCompBD* CompOutputPort::getCompBd() const {
  VQ_VERIFY(nullptr != fCompBd);
  return fCompBd;
}

int CompOutputPort::getStartEl() const {
  VQ_VERIFY(-1 < fStartEl);
  return fStartEl;
}

std::int64_t CompOutputPort::getRegionLen() const {
  VQ_VERIFY(-1 < fRegionLen);
  return fRegionLen;
}

void CompOutputPort::setBusElement(std::int64_t element) {
  fBusSelElIdx = vq::narrowSize(element);
  VQ_VERIFY(VqeActSrcAttributes::DEFAULT_BUSELIDX == fBusSelElIdx);
}

void CompOutputPort::moveToCanonicalOutput(const vqPort* output, const bdCompInfo* function) {
  const std::optional<ZVB::CanOutputRegion> region = ZVB::findCanOutput(output, function);
  if (!region)
    return;

  setBusElement(region->busElement);
  fStartEl = vq::narrowSize(region->start);
  fRegionLen = region->length;
  fCanOutputIdx = region->index;
  fCanOutputData = function->getCanonicalIO();
  const vqPort* owner = fCanOutputData->outputs.at(fCanOutputIdx).port;
  fPortOwnerBlock = owner->getBlock();
  fOwnerPortIndex = owner->getIndex();
}

CG::Var* CompOutputPort::getCanonicalOutputVar() const {
  VQ_VERIFY(isCanonicalOutput());
  return isCanonicalOutput() ? fCanOutputData->outputs.at(fCanOutputIdx).var : nullptr;
}

CompCanonicalOutputPort::CompCanonicalOutputPort(const SubsystemBlock* ssBlock, int index, bool useGlobalScope)
    : fCompBd(ssBlock->getCompBd()), fCanIOParentCI(gcg_BlockParentNode(ssBlock)->getCanIOParent()->getCompInfo()),
      fCanOutputPort(ssBlock->GetSubsystemCompInfo()->getCanonicalIO()->outputs.at(index).port) {
  std::optional<ZVB::CanOutputRegion> region;
  if (!useGlobalScope && fCanIOParentCI->getSubsystemBlock())
    region = ZVB::findCanOutput(fCanOutputPort, fCanIOParentCI);

  if (region) {
    fSignal.copy(CanonicalOutput(fCanIOParentCI, fCanOutputPort, *region));
    fOwnerPort = fCanIOParentCI->getCanonicalIO()->outputs.at(region->index).port;
  } else {
    fSignal.copy(ScopedSignal(fCanOutputPort));
    fOwnerPort = VqMemLayoutBlkMgr::getPortRegionThruMemLayoutBlks(getBlock(), getPortIndex()).getOutputPort();
  }
}

const VQBlock* CompCanonicalOutputPort::getOwnerBlock() const {
  VQ_VERIFY_MSG(fOwnerPort != nullptr, "nullptr != fPortOwnerBlock");
  return fOwnerPort ? fOwnerPort->getBlock() : nullptr;
}

int CompCanonicalOutputPort::getOwnerPortIndex() const {
  VQ_VERIFY_MSG(fOwnerPort != nullptr, "-1 < fOwnerPortIndex");
  return fOwnerPort ? fOwnerPort->getIndex() : -1;
}

const VQBlock* CompCanonicalOutputPort::getBlock() const {
  return fCanOutputPort->getBlock();
}

int CompCanonicalOutputPort::getPortIndex() const {
  return fCanOutputPort->getIndex();
}

CompOutputPortSymbolicDims::CompOutputPortSymbolicDims(const VQBlock* block, int outputPort, const CompPort& compPort) {
  const vqPort* own = block->getOutputPort(outputPort);
  const vqPort* owner = compPort.getOwnerBlock()->getOutputPort(compPort.getOwnerPortIndex());
  if (!compPort.getCompBd()->useDimensionSymbolInCoder() ||
      (!isSymbolicDimension(own->getSymbolicDimsId()) && !isSymbolicDimension(owner->getSymbolicDimsId())))
    return;
  VQ_VERIFY(own->getCompDimsWidth() == compPort.getRegionLen());

  const SymbolicDims start = vq::buildService<SymbolicLayouts>().offsetOf(owner->getBlock(), compPort.getStartEl());
  const SymbolicDims width = symbolicWidthOf(own);
  fStartIndex = start.getId();
  fWidth = width.getId();
  fEndIndex = (start + width - plainSize(block, 1)).getId();
}

bool CompOutputPortSymbolicDims::hasSymbolicDimensions() const {
  return isSymbolicDimension(fStartIndex) && isSymbolicDimension(fWidth) && isSymbolicDimension(fEndIndex);
}

int CompOutputPortSymbolicDims::getStartIndex() const {
  VQ_VERIFY(isSymbolicDimension(fStartIndex));
  return fStartIndex;
}

int CompOutputPortSymbolicDims::getWidth() const {
  VQ_VERIFY(isSymbolicDimension(fWidth));
  return fWidth;
}

int CompOutputPortSymbolicDims::getEndIndex() const {
  VQ_VERIFY(isSymbolicDimension(fEndIndex));
  return fEndIndex;
}

} // namespace VQCG
