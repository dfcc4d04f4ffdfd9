// Reads a virtual bus off the Bus Creator blocks that draw it. A Bus Creator that is not virtual makes a bus of its
// own, which stays one element of the enclosing virtual bus.
#include "engine/connectivity/CompiledBus.h"

#include "engine/blocks/VQBlock.h"
#include "engine/connectivity/Connectivity.h"

namespace {

// The drawn source is looked up across the borders of virtual subsystems, so the Bus Creator may
// lie at another level than the input. An input with no single drawn source gives null.
const VQBlock* busCreatorFeeding(const vqPort* input) {
  const vqPort* source = vqeGetDrawnSource(input);
  if (!source || source->getBlock()->getBlockType() != VQ_BUS_CREATOR_BLOCK)
    return nullptr;
  return source->getBlock();
}

} // namespace

std::unique_ptr<VqBusActSrcMgr> VqBusActSrcMgr::forInput(const vqPort* input) {
  const VQBlock* creator = busCreatorFeeding(input);
  if (!creator || !creator->getGrVirtualBlock())
    return nullptr;
  auto manager = std::make_unique<VqBusActSrcMgr>();
  manager->bus_ = manager->busOf(creator, /*isVirtual=*/true);
  return manager;
}

std::unique_ptr<vqec::VQCompBus> VqBusActSrcMgr::busOf(const VQBlock* creator, bool isVirtual) {
  auto bus = std::make_unique<vqec::VQCompBus>();
  bus->isVirtual_ = isVirtual;
  const std::vector<std::string>& names = creator->getBusElementNames();
  for (int input = 0; input < creator->getGrNumInputPorts(); ++input) {
    const vqPort* port = creator->getInputPort(input);
    const VQBlock* inner = busCreatorFeeding(port);
    // A leaf is a bus without elements. It keeps the default `isVirtual_` of true, so only its
    // element count tells it from a virtual sub-bus.
    std::unique_ptr<vqec::VQCompBus> element =
        inner ? busOf(inner, inner->getGrVirtualBlock()) : std::make_unique<vqec::VQCompBus>();
    const vqPort* source = vqeGetDrawnSource(port);
    element->signalName_ = source ? source->getLabel() : std::string();
    // Inputs beyond the end of the name list keep an empty element name.
    if (static_cast<std::size_t>(input) < names.size())
      element->elementName_ = names[static_cast<std::size_t>(input)];
    element->creator_ = creator;
    element->creatorInput_ = input;
    // A virtual sub-bus gets no entry, since its own elements have theirs. A non-virtual one gets
    // an entry and so do the leaves below it: with two leaves it adds three.
    if (!inner || !inner->getGrVirtualBlock()) {
      const VqeActSrcs sources = vqeGetActSrcs(creator, input);
      // The key is the element's address, which stays the same when the `unique_ptr` moves into
      // `elements_` below.
      sources_.emplace(element.get(), std::vector<VqeActSrc>(sources.begin(), sources.end()));
    }
    bus->elements_.push_back(std::move(element));
  }
  return bus;
}

const std::vector<VqeActSrc>*
VqBusActSrcMgr::getActSrcsForLeafOrNonVirtualBusSignal(const vqec::VQCompBus* element) const {
  const auto found = sources_.find(element);
  return found == sources_.end() ? nullptr : &found->second;
}

void LoadBusActSrcMgrAndVQCompBusForBlock(const DataTypeTable* /*table*/, const VQBlock* block, int inputPort,
                                          const VQCompBD* /*cbd*/, std::unique_ptr<VqBusActSrcMgr>& manager,
                                          const vqec::VQCompBus*& bus, bool /*keepNonVirtualSubBuses*/) {
  // The assignment frees any tree that `manager` held before, and `bus` points into the new one,
  // so it is valid only as long as `manager` keeps it.
  manager = VqBusActSrcMgr::forInput(block->getInputPort(inputPort));
  bus = manager ? manager->getBus() : nullptr;
}

const VQBlock* vqGetExecBlock(const VQBlock* block) {
  return block->isRemoved() ? nullptr : block;
}
