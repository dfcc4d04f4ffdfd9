// Signals that cross the boundary of a system's function as its arguments.
#include "common/Features.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CanonicalIO.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "vqcg_impl/signals/Signal.h"

namespace VQCG {
namespace {

constexpr std::int64_t kNoBusElement = VqeActSrcAttributes::DEFAULT_BUSELIDX;

// Collects the data types of the inputs that output 0 of the block actively reaches. The set drops
// duplicates, so inputs of types 0, 0 and 3 leave two entries and count as mixed.
bool feedsMixedTypes(const VQBlock* groundBlock) {
  std::set<DTypeId> types;
  for (const VqeActDst& destination : vqeGetActDsts(groundBlock, 0))
    types.insert(destination.getInputPort()->getDataType());
  return types.size() > 1;
}

/// An argument needs one type, which a Ground block that feeds inputs of several cannot give.
void checkGroundForMixedTypeReuse(const VQBlock* groundBlock) {
  const vqPort* output = groundBlock->getOutputPort(0);
  if (!feedsMixedTypes(groundBlock) || output->getGraphicalDestinations().empty())
    return;
  // Taking the front relies on the empty test above. The error can arise only if this first
  // destination is a compiled atomic subsystem.
  const SubsystemBlock* subsystem = output->getGraphicalDestinations().front()->getBlock()->asSubsystem();
  if (!subsystem || !subsystem->IsCompiledAtomicUnit())
    return;

  const auto& inputs = subsystem->inputPorts();
  const auto fed = std::ranges::find(inputs, output, &vqPort::getGraphicalSource);
  vq::throwError(ZVB::codeGen::GrndBlkHasMixedTypeFromReusableSubSys(subsystem->getFullPath(),
                                                                     fed == inputs.end() ? 0 : (*fed)->getIndex()));
}

/// The index of a bus element, counted within the element `argumentElement` of the same bus.
std::int64_t relativeBusElement(const VQTypeSys::DFSElementAccess& bus, std::int64_t element,
                                std::int64_t argumentElement) {
  if (argumentElement == kNoBusElement)
    return element;
  // For argument element 5, element 5 is the argument itself and needs no selection, while element
  // 7 becomes 2, or 1 if element 5 is an array of buses.
  if (element == argumentElement)
    return kNoBusElement;
  // An array of buses has an index of its own inside a bus, but none as a whole signal.
  return element - argumentElement - (bus.getWidth(argumentElement) > 1 ? 1 : 0);
}

} // namespace

CanonicalInput::CanonicalInput(const bdCompInfo* system, int canIdx, const VqeActSrc* actSrc, bool addRegionLen,
                               bool forChecksum)
    : SignalBase(forChecksum) {
  fBlock = actSrc->getBlock();
  fPortIdx = actSrc->getPort();
  setIdx(canIdx);
  fDTypeID = actSrc->getOutputPort()->getDataType();
  if (VQFEAT_VQEReducedBusInputs.value() == 1)
    initFromReducedInput(system, canIdx, actSrc);
  else
    setWidth(actSrc->getOutputPort()->getCompDimsWidth());

  // The check asks the source's block and not fBlock, which initFromReducedInput() may have
  // changed to the system's inport. It runs only if the type is still negative by now, and it can
  // throw.
  if (!forChecksum && fDTypeID < 0 && actSrc->getBlock()->getBlockType() == VQ_GROUND_BLOCK)
    checkGroundForMixedTypeReuse(actSrc->getBlock());
  fRegionLen = actSrc->getRegionLen();
  fAddRegionLen = addRegionLen;
}

/// The argument is only the part of the source that the system needs, so offsets count from there.
void CanonicalInput::initFromReducedInput(const bdCompInfo* system, int canIdx, const VqeActSrc* actSrc) {
  const compCanonicalIO& canonicalIO = *system->getCanonicalIO();
  const VqeActSrc& argument = canonicalIO.inputs.at(canIdx).source;
  std::int64_t argumentStart = argument.getStartEl();

  // With this feature on, the signal is attributed to output 0 of the subsystem's own inport
  // block, provided that the argument maps to a port and the inport has exactly one nonvirtual
  // output.
  if (VQFEAT_VQCGVirtualSelectionForDesignMinMax.value() == 1) {
    const int port = canonicalIO.getSubsystemPortIdxForSrc(canIdx);
    const VQBlock* inport = port < 0 ? nullptr : system->getSubsystemBlock()->getInportBlock(port);
    if (inport && inport->getGrNumNonvirtualOutputPorts() == 1) {
      fBlock = inport;
      fPortIdx = 0;
    }
  }

  if (actSrc->hasBusSelection()) {
    const DataTypeTable* table = actSrc->getBlock()->getGrBlockDiagram()->getDataTypeTable();
    fDTypeID = argument.getDataTypeId();
    std::int64_t argumentElement = argument.getBusSelElIdx();
    // An argument that starts at a later entry of a bus array has its start turned into an element
    // index: with 4 elements per bus, start 2 becomes element 8. The start is then cleared so that
    // it is not subtracted again from fStartIdx below.
    if (argumentElement == kNoBusElement && argumentStart > 0 && DtGetDataTypeIsBus(table, fDTypeID)) {
      argumentElement = VQTypeSys::DFSElementAccess(table, fDTypeID).getNumElements() * argumentStart;
      argumentStart = 0;
    }
    const VQTypeSys::DFSElementAccess sourceBus(table, actSrc->getOutputPort()->getDataType());
    cacheRelativeBusSelection(&argument, relativeBusElement(sourceBus, actSrc->getBusSelElIdx(), argumentElement));
  }

  // A source start of 6 with an argument start of 4 gives offset 2 within the argument. The width
  // is that of the argument's region, not of the whole source output.
  fStartIdx = actSrc->getStartEl() - argumentStart;
  setWidth(argument.getRegionLen());
}

CanonicalOutput::CanonicalOutput(const bdCompInfo* system, const vqPort* source, const ZVB::CanOutputRegion& region,
                                 bool addRegionLen, bool forChecksum)
    : SignalBase(forChecksum) {
  fBlock = source->getBlock();
  fPortIdx = source->getIndex();
  setIdx(region.index);
  fBusSelElIdx = region.busElement;
  fDTypeID = source->getDataType();
  setWidth(getCanonicalOutputPortWidth(system, region.index));
  fStartIdx = region.start;
  fRegionLen = region.length;
  fAddRegionLen = addRegionLen;
}

const bdCompInfo* getNonInlinedSystemForBlock(const VQBlock* block) {
  return gcg_OwnerNode(block)->getCanIOParent()->getCompInfo();
}

// Climbs from the block's owner to the nearest node with canonical IO. The climb ends at the top
// node even if that has none, so callers cannot rely on the result having it.
const bdCompInfo* getSignalOwnerNode(const VQBlock* block) {
  const VqCallGraphNode* node = gcg_OwnerNode(block);
  while (!node->getCompInfo()->getCanonicalIO() && node->getParent())
    node = node->getParent();
  return node->getCompInfo();
}

// The system must have canonical IO, and canIdx must be a valid index into its outputs.
std::int64_t getCanonicalOutputPortWidth(const bdCompInfo* system, int canIdx) {
  return system->getCanonicalIO()->outputs.at(canIdx).port->getCompDimsWidth();
}

} // namespace VQCG
