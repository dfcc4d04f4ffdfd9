/*
 * Places hidden copy blocks at latched ports and data store blocks, so that access functions read
 * or write the external data at one defined point. A walk over one graph asks the predicate which
 * blocks need a buffer and whether the place for it may be searched for inside subsystems. The
 * inserter then adds the copy, informs the callback and sets the variant condition. If no place is
 * useful, the port's CoderDI is marked instead, and a buffer that is already in place is not added
 * again. AUTOSAR models leave this path at the start.
 */
#include "vq_access_functions/ExternalIOBuffers.h"

#include "cgmodel/coder_groups/CoderDI.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/blocks/families/ModelRefBlock.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/connectivity/Editing.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/functions/zvbArchSpec.h"
#include "support/Diagnostics.h"
#include "symbolic/BlockVariants.h"

namespace {

class StandardBufInsertionPredicate final : public BufferInsertionForExternalIOPredicate {
public:
  bool isBufferedInport(const VQBlock* block) const override {
    const InternalBlockTypeEnum type = block->getBlockType();
    // The port count is tested before isLatched, which looks up the signal at index 0.
    return (type == VQ_INPORT_BLOCK || type == VQ_DATA_STORE_READ_BLOCK) && block->getGrNumOutputPorts() > 0 &&
           isLatched(block);
  }

  bool isBufferedOutport(const VQBlock* block) const override {
    const InternalBlockTypeEnum type = block->getBlockType();
    return (type == VQ_OUTPORT_BLOCK || type == VQ_DATA_STORE_WRITE_BLOCK) && block->getGrNumInputPorts() > 0 &&
           isLatched(block);
  }

  // With MinLatency the buffer moves as close as possible to the block that uses the value.
  // Another latch keeps it directly at the port.
  bool searchesThroughSubsystems(const VQBlock* block) const override {
    return GetCoderDIForSignal(block, 0)->getAccessLatch() == ZVB_CORE::AccessLatch::MinLatency;
  }

private:
  static bool isLatched(const VQBlock* block) {
    const ZVB_CORE::CoderDI* di = GetCoderDIForSignal(block, 0);
    return ZVB_CORE::isAccessFunctionCoderDI(di) && di->getAccessLatch() != ZVB_CORE::AccessLatch::None;
  }
};

/// A buffer cannot go into a reusable function, whose other instances have none.
const SubsystemBlock* asEnterableSubsystem(const VQBlock* block) {
  const SubsystemBlock* subsystem = block->asSubsystem();
  // The hidden root subsystem may be entered whatever its code option says.
  const bool canEnter = subsystem && (subsystem == block->getCompBd()->getHiddenRootSubsystem() ||
                                      subsystem->getUserZVBSystemCodeOpt() != USER_ZVBSYSCODE_REUSED_FCN);
  return canEnter ? subsystem : nullptr;
}

// A referenced model whose port has a storage class reaches the data by itself.
bool readsBuffer(const VqeActDst& destination) {
  return destination.getBlock()->getBlockType() != VQ_MODELREF_BLOCK ||
         mdlref::getInputPortZVBStorageClass(destination.getBlock(), destination.getPort()) == ssZVBStorageType::Auto;
}

bool writesBuffer(const VqeActSrc& source) {
  return source.getBlock()->getBlockType() != VQ_MODELREF_BLOCK ||
         mdlref::getOutputPortZVBStorageClass(source.getBlock(), source.getPort()) == ssZVBStorageType::Auto;
}

/// The port block inside the subsystem that stands for its input `destination`; null for a state port.
VQBlock* portBlockBehind(const SubsystemBlock* subsystem, const VqeActDst& destination) {
  // The remaining kinds are control ports, whose blocks are found by input port index. With null
  // for a state port, the search stays outside the subsystem.
  switch (destination.getInputPort()->getKind()) {
  case PortKind::Data: return subsystem->getInportBlock(destination.getPort());
  case PortKind::State: return nullptr;
  default: return subsystem->getCtrlPortBlkGivenInputPortIndex(destination.getPort());
  }
}

/// The Inport, or enable, trigger, action or reset port block, after which the buffer goes; null when nothing would
/// read it.
VQBlock* findInportBufferLocation(VQBlock* inport) {
  // A control port block may have no output port. It then counts as having no readers, and the
  // result is null.
  const VqeActDsts destinations = inport->getGrNumOutputPorts() > 0 ? vqeGetBoundedDsts(inport, 0) : VqeActDsts();
  const auto numReaders = std::ranges::count_if(destinations, readsBuffer);
  // With two or more readers the buffer must stay ahead of them all, so the search goes deeper for
  // a single reader only.
  if (numReaders != 1)
    return numReaders == 0 ? nullptr : inport;

  // Example: an Inport feeds just subsystem A, whose Inport feeds just subsystem B, whose Inport
  // feeds a gain. The buffer goes after the Inport in B. If nothing in B read the value, null
  // would come back through all levels and no buffer would be placed.
  for (const VqeActDst& destination : destinations)
    if (const SubsystemBlock* subsystem = asEnterableSubsystem(destination.getBlock()))
      if (VQBlock* inner = portBlockBehind(subsystem, destination))
        return findInportBufferLocation(inner);
  return inport;
}

/// The Outport block before which the buffer goes; null when nothing would write it.
VQBlock* findOutportBufferLocation(VQBlock* outport) {
  const VqeActSrcs sources = vqeGetBoundedSrcs(outport, 0);
  const auto numWriters = std::ranges::count_if(sources, writesBuffer);
  if (numWriters != 1)
    return numWriters == 0 ? nullptr : outport;

  const VqeActSrc& source = sources.front();
  const SubsystemBlock* subsystem = asEnterableSubsystem(source.getBlock());
  // A buffer inside the subsystem would lie in the path of each reader of this output, so the
  // output may have no destination but this port.
  if (!subsystem || vqeGetBoundedDsts(subsystem, source.getPort()).size() != 1)
    return outport;
  return findOutportBufferLocation(subsystem->getOutportBlock(source.getPort()));
}

// The copy is recognized by its type and conversion setting, not by the latch flag, so a bus copy
// from another source counts as a buffer too.
bool isBufferCopy(const VQBlock* block) {
  return block->getBlockType() == VQ_SIGNAL_CONVERSION_BLOCK && block->getSigConversion() == SigConversion::BusCopy &&
         block->getGrNumOutputPorts() > 0;
}

bool isBufferedAfter(const VQBlock* inport) {
  const VqeActDsts destinations = vqeGetBoundedDsts(inport, 0);
  if (destinations.size() != 1 || !isBufferCopy(destinations.front().getBlock()))
    return false;

  // A copy that only drives a subsystem's enable or trigger port belongs to that subsystem.
  const VqeActDsts readers = vqeGetBoundedDsts(destinations.front().getBlock(), 0);
  // With several readers, or one that is not a subsystem, the copy counts as the port's buffer.
  // With a single subsystem the kind of its port decides: a data port means buffered, an enable
  // port does not.
  if (readers.size() != 1 || !readers.front().getBlock()->asSubsystem())
    return true;
  const PortKind kind = readers.front().getInputPort()->getKind();
  return kind != PortKind::Enable && kind != PortKind::Trigger;
}

// The copy must feed this port alone; one that also serves other readers does not count.
bool isBufferedBefore(const VQBlock* outport) {
  const VqeActSrcs sources = vqeGetBoundedSrcs(outport, 0);
  return sources.size() == 1 && isBufferCopy(sources.front().getBlock()) &&
         vqeGetBoundedDsts(sources.front().getBlock(), 0).size() == 1;
}

bool isFedByConstant(const vqGraph& graph, const VQBlock* inport) {
  // Other block types, such as a data store read, have no outer source to inspect and are never
  // taken as constant.
  if (!graph.GraphGetOwner() || inport->getBlockType() != VQ_INPORT_BLOCK)
    return false;
  // A source without compiled rates runs at no constant rate.
  const VqeActSrcs sources = vqeGetActSrcs(graph.GraphGetOwner(), inport->getPortIndex());
  const Rate* rate = sources.empty() ? nullptr : sources.front().getBlock()->getBlockRate();
  return rate && rate->kind() == RateKind::Constant;
}

// A port named In1 gives Access_In1; insertBuffer changes the name afterwards if the graph already
// has it.
std::string makeHiddenBufferName(const VQBlock* port) {
  return "Access_" + port->getName();
}

/// Puts the buffer of the root port `port` after or before the port block `location`.
VQBlock* insertBuffer(const VQBlock* port, VQBlock* location, bool isInport) {
  // The block goes into the graph of the location, which may lie deeper than the port it is named
  // after.
  vqGraph* graph = location->getGraph();
  VQBlock* hidden = SyntObjectPool::createUniqueHiddenBlock(
      VQ_SIGNAL_CONVERSION_BLOCK, graph, makeHiddenBufferName(port), VQ_SYNT_BLK_REASON_HIDDEN_BUFFER, location);
  hidden->setSigConversion(SigConversion::BusCopy);
  // The access functions read or write this block, so no optimisation may take it out.
  hidden->setBufferRemoval(BufferRemoval::Never);
  hidden->setIsAccessFunctionLatch(true);
  if (isInport)
    VqeCompModelAPI::insertBlockAtOPort(hidden, location, 0);
  else
    VqeCompModelAPI::insertBlockAtIPort(hidden, location, 0);
  graph->makeNameUnique(hidden);

  // The input must be contiguous for the copy, and the output's memory may not be reused for other
  // signals, so that the latched value is not overwritten.
  hidden->getInputPort(0)->setContiguousRequired(true);
  hidden->getOutputPort(0)->setNotReusable(true);
  return hidden;
}

} // namespace

void ExternalIOBufferInserter::bufferInport(VQBlock* inport) const {
  // An unconnected port gets no buffer and no mark on its CoderDI.
  if (vqeGetActDsts(inport, 0).empty())
    return;
  VQBlock* location = fPredicate.searchesThroughSubsystems(inport) ? findInportBufferLocation(inport) : inport;
  // The mark matters to readers of the latch setting, such as the access-function validators: the
  // port is then treated as having no latch.
  if (!location)
    return GetCoderDIForSignal(inport, 0)->setHasNoPlaceForLatch();
  // The test is made at the location found, not at the root port, because an earlier buffer may
  // lie inside a subsystem.
  if (isBufferedAfter(location))
    return;

  VQBlock* hidden = insertBuffer(inport, location, /*isInport=*/true);
  // The callback runs before the variant condition is set, so it cannot rely on that condition.
  fCallback.onInportBufferInserted(hidden);
  SetVariantConditionOnHiddenBlock(hidden, location);
}

void ExternalIOBufferInserter::bufferOutport(VQBlock* outport) const {
  // A diagram with exported functions gets no buffers at its outputs, while bufferInport has no
  // such exception.
  if (outport->getCompBd()->getCompIsExportFcnDiagram() || vqeGetActSrcs(outport, 0).empty())
    return;
  VQBlock* location = fPredicate.searchesThroughSubsystems(outport) ? findOutportBufferLocation(outport) : outport;
  if (!location)
    return GetCoderDIForSignal(outport, 0)->setHasNoPlaceForLatch();
  if (isBufferedBefore(location))
    return;

  VQBlock* hidden = insertBuffer(outport, location, /*isInport=*/false);
  fCallback.onOutportBufferInserted(hidden);
  SetVariantConditionOnHiddenBlock(hidden, location);
}

void ExternalIOBufferInserter::insertBuffers(const vqGraph& graph) const {
  // The walk covers the blocks of this graph alone; subsystems are entered just by the search for
  // a location.
  for (VQBlock* block : graph.compiledBlocks()) {
    if (fPredicate.isBufferedInport(block) && !isFedByConstant(graph, block))
      bufferInport(block);
    if (fPredicate.isBufferedOutport(block))
      bufferOutport(block);
  }
}

vqsvDiagnosticImpl* InsertHiddenBuffersForExternalIO(VQCompBD* cbd) {
  if (cbd->UsesAutosar())
    return cbd->archSpec->InsertHiddenBuffersForRootIO();

  const StandardBufInsertionPredicate predicate;
  BufferInsertionForExternalIOCallback callback;
  // The insertion itself returns nothing. A diagnostic raised during the walk becomes the result
  // through this wrapper.
  return vq::catchDiagnostic([&] { ExternalIOBufferInserter(predicate, callback).insertBuffers(*cbd->getCompRoot()); });
}
