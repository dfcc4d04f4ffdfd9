// Describes the sources of an input as the function around it sees them.
#include "vqcg_impl/signals/SourceSignal.h"

#include "engine/blocks/SubsystemBlock.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CanonicalIO.h"
#include "support/Assert.h"

#include <fmt/format.h>

#include <iterator>

namespace VQCG {
namespace {

/// The source as an argument of the system's function; null when it is none.
std::unique_ptr<SignalBase> findCanonicalSignal(const bdCompInfo* system, const VqeActSrc* actSrc,
                                                bool canonicalInputAllowed, bool forChecksum) {
  // A system with no subsystem block yields null here, so addPiece falls back on a ScopedSignal
  // or, for a checksum, adds nothing.
  if (!system->getSubsystemBlock())
    return nullptr;
  // The value -1 stands both for an input that may not be canonical and for a source that was not
  // found, so either case moves on to the output check.
  if (const int input = canonicalInputAllowed ? vqcomp::findCanInput(*actSrc, system) : -1; input != -1)
    return std::make_unique<CanonicalInput>(system, input, actSrc, /*addRegionLen=*/true, forChecksum);

  const vqPort* port = actSrc->getOutputPort();
  // The region is looked up when the port is marked as a canonical output, but the lookup can
  // still come back empty for this particular system. Both cases give null.
  const auto region = port->isCanonicalOutput() ? ZVB::findCanOutput(*actSrc, system) : std::nullopt;
  if (!region)
    return nullptr;
  auto output = std::make_unique<CanonicalOutput>(system, port, *region, /*addRegionLen=*/true, forChecksum);
  // A busElement other than DEFAULT_BUSELIDX picks an element inside the output. Its index is
  // adjusted to the port's data type before the selection is stored on the signal.
  if (region->busElement != VqeActSrcAttributes::DEFAULT_BUSELIDX)
    output->cacheBusSelection(actSrc->getBlock(), actSrc->getPort(),
                              adjustBusSelectionIndex(actSrc, port->getDataType(), region->busElement));
  return output;
}

/// The type of an argument whose source has none: that of the port through which it enters, or that it feeds.
DTypeId findArgumentType(const compCanonicalIO& canonicalIO, int input) {
  // The subsystem port's own type takes precedence. What the source feeds is consulted when the
  // port has no type either.
  if (const DTypeId type = canonicalIO.getSubsystemPortDataTypeForSrc(input); type != VQ_NO_DTYPE_ID)
    return type;

  const VqeActSrc& source = canonicalIO.inputs[input].source;
  // Past this point a ground block is the one accepted source. Its type is read from the first
  // destination it feeds, which must exist and be typed; further destinations are not compared.
  VQ_ASSERT_MSG(source.getBlock()->getBlockType() == VQ_GROUND_BLOCK, "srcIsGroundBlock(cInput)");
  const VqeActDsts destinations = vqeGetActDsts(source.getBlock(), source.getPort());
  VQ_ASSERT(!destinations.empty() && destinations.front().getInputPort()->getDataType() != VQ_NO_DTYPE_ID);
  return destinations.front().getInputPort()->getDataType();
}

} // namespace

SourceSignal::SourceSignal(const VQBlock* block, int inputPort, bool forChecksum) : fForChecksum(forChecksum) {
  // The checksum form finds the system through getSignalOwnerNode, the other through
  // getNonInlinedSystemForBlock. The flag is set in the initializer list because addPiece reads it
  // during this call.
  initSourceSignal(forChecksum ? getSignalOwnerNode(block) : getNonInlinedSystemForBlock(block), block, inputPort);
}

SourceSignal::SourceSignal(const bdCompInfo* system, const VQBlock* block, int inputPort) {
  initSourceSignal(system, block, inputPort);
}

SourceSignal::SourceSignal(const VQBlock* block, int inputPort, const VqeActSrc* actSrc)
    : SourceSignal(getNonInlinedSystemForBlock(block), block, inputPort, actSrc) {}

SourceSignal::SourceSignal(const bdCompInfo* system, const VQBlock* block, int inputPort, const VqeActSrc* actSrc) {
  // The caller names the one source, so the walk over vqeGetActSrcs is skipped. Null is refused
  // because findCanonicalSignal dereferences the pointer.
  VQ_ASSERT_MSG(actSrc != nullptr, "nullptr != aActSrc");
  addPiece(system, block->getInputPort(inputPort), actSrc);
}

// Pieces are added in the order in which vqeGetActSrcs lists the sources. That order fixes their
// place in the joined strings and the numbers in toRegionStr.
void SourceSignal::initSourceSignal(const bdCompInfo* system, const VQBlock* block, int inputPort) {
  for (const VqeActSrc& source : vqeGetActSrcs(block, inputPort))
    addPiece(system, block->getInputPort(inputPort), &source);
}

void SourceSignal::addPiece(const bdCompInfo* system, const vqPort* input, const VqeActSrc* actSrc) {
  // A checksum leaves out sources that are not arguments, so its list can end up empty. Otherwise
  // each call adds exactly one piece.
  if (auto canonical = findCanonicalSignal(system, actSrc, input->isCanonicalInput(), fForChecksum))
    fSignalList.push_back(std::move(canonical));
  else if (!fForChecksum)
    fSignalList.push_back(std::make_unique<ScopedSignal>(actSrc));
}

// Takes the appending method as a member pointer, so the string forms share one loop and add their
// own brackets. Pieces "a", "b" and "c" give "a, b, c". The list must not be empty.
std::string SourceSignal::join(void (SignalBase::*addTo)(std::string&) const) const {
  VQ_ASSERT(!fSignalList.empty());
  std::string out;
  for (const auto& piece : fSignalList) {
    // This compares the owning pointers, not the texts, so two pieces that print alike still get a
    // comma between them.
    if (piece != fSignalList.front())
      out += ", ";
    (*piece.*addTo)(out);
  }
  return out;
}

std::string SourceSignal::toSignalStr() const {
  return '[' + join(&SignalBase::addToSignalStr) + ']';
}

std::string SourceSignal::toOffsetStr() const {
  return '[' + join(&SignalBase::addToOffsetStr) + ']';
}

std::string SourceSignal::toBusSelElOffsetStr() const {
  return '[' + join(&SignalBase::addToBusSelElOffsetStr) + ']';
}

std::string SourceSignal::toBusSelElCGTypeIdStr() const {
  return '[' + join(&SignalBase::addToBusSelElCGTypeIdStr) + ']';
}

// Since join asserts on an empty list, and a checksum signal may have one, callers must test
// getSignalList first, as getCompInputPortSignalSrcForChecksum does.
std::string SourceSignal::toChecksumStr() const {
  return '{' + join(&SignalBase::addToChecksumStr) + '}';
}

// Writes each piece's position, followed by its length when that is above zero. Lengths of 4, 0
// and 2 give "[0@4, 1, 2@2]".
std::string SourceSignal::toRegionStr() const {
  VQ_ASSERT(!fSignalList.empty());
  std::string out = "[";
  for (std::size_t position = 0; position < fSignalList.size(); ++position) {
    fmt::format_to(std::back_inserter(out), "{}{}", position == 0 ? "" : ", ", position);
    if (const std::int64_t length = fSignalList[position]->getRegionLen(); length > 0)
      fmt::format_to(std::back_inserter(out), "@{}", length);
  }
  return out + ']';
}

bool SourceSignal::isBusSelElOffsetPresent() const {
  VQ_ASSERT(!fSignalList.empty());
  return std::ranges::any_of(fSignalList, [](const auto& piece) { return !piece->getBusSelElPath().empty(); });
}

// Returns one entry per canonical input, in index order. With useGlobalScope the caller's
// arguments are not consulted, and each entry describes the source as a ScopedSignal.
std::vector<CanonicalInputSource> getCanonicalInputs(const VQBlock* subsystem, bool useGlobalScope) {
  const bdCompInfo* system = subsystem->asSubsystem()->GetSubsystemCompInfo();
  const bdCompInfo* caller = gcg_BlockParentNode(subsystem)->getCanIOParent()->getCompInfo();

  std::vector<CanonicalInputSource> inputs;
  for (int index = 0; index < system->getNumCanonicalInputs(); ++index) {
    const VqeActSrc* source = &system->getCanonicalIO()->inputs[index].source;
    // The reference into the vector holds for this pass, because the next emplace_back that could
    // move the elements comes in the next one.
    ScopedSignal& signal = inputs.emplace_back(CanonicalInputSource{ScopedSignal(), source}).signal;

    const std::unique_ptr<SignalBase> passedOn =
        useGlobalScope ? nullptr
                       : findCanonicalSignal(caller, source, /*canonicalInputAllowed=*/true, /*forChecksum=*/false);
    // The source is itself an argument of the calling function, so the entry takes that signal and
    // skips the type fallback below.
    if (passedOn) {
      signal.copy(*passedOn);
      continue;
    }
    ScopedSignal stored(source);
    // The missing type is filled in before the signal is copied into the entry, so the entry
    // receives it too.
    if (source->getDataTypeId() == VQ_NO_DTYPE_ID)
      stored.setDataTypeId(findArgumentType(*system->getCanonicalIO(), index));
    signal.copy(stored);
  }
  return inputs;
}

// Climbs from the block's function towards the root and keeps the last one that has the port as an
// output. If the port is an output of A and of its parent B, but not of B's parent C, the result
// is B with B's output index. A port that is not canonical gives the default owner.
CanonicalOutportOwner getCanonicalOutportOwner(const VQBlock* block, int outputPort) {
  const vqPort* port = block->getOutputPort(outputPort);
  CanonicalOutportOwner owner;
  if (!port->isCanonicalOutput())
    return owner;

  for (VqCallGraphNode* node = gcg_BlockParentNode(block)->getCanIOParent(); !node->isRootNode();
       node = node->getParent()->getCanIOParent()) {
    const auto region = ZVB::findCanOutput(port, node->getCompInfo());
    // The chain must be unbroken: the first function without the port ends the climb, even if one
    // further up would have it.
    if (!region)
      break;
    owner = {node, region->index};
  }
  return owner;
}

bool isSrcCanonicalOutputOfOutportBlock(const VQBlock* outportBlock, const VQBlock* srcBlock, int srcPort) {
  VQ_ASSERT(outportBlock->getBlockType() == VQ_OUTPORT_BLOCK);
  const VqCallGraphNode* node = gcg_BlockParentNode(outportBlock)->getCanIOParent();
  // The root is ruled out first, matching getCanonicalOutportOwner, whose climb stops before it.
  // The source must reach this function as an output and go no further up.
  return !node->isRootNode() && node == getCanonicalOutportOwner(srcBlock, srcPort).node;
}

// For an invalid signal the text is left as the caller passed it, not cleared.
void getCompOutputPortSignalSrcForChecksum(const VQBlock* block, int outputPort, std::string& text) {
  const OutputPortSignal signal(block, outputPort, /*forChecksum=*/true);
  if (signal.getSignalType() != SignalTypeEnum::INVALID_SIGNAL)
    text = signal.toChecksumStr();
}

// An empty list means that no source is an argument; the text then keeps its earlier content.
void getCompInputPortSignalSrcForChecksum(const VQBlock* block, int inputPort, std::string& text) {
  const SourceSignal signal(block, inputPort, /*forChecksum=*/true);
  if (!signal.getSignalList().empty())
    text = signal.toChecksumStr();
}

} // namespace VQCG
