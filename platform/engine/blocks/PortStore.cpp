/*
 * Constructs ports in place in raw chunks that never grow or move, while a separate vector of
 * pointers keeps their order.
 */
#include "engine/blocks/PortStore.h"

#include "support/Sizes.h"

#include <memory>
#include <new>

PortStore::~PortStore() {
  while (Chunk* chunk = last_) {
    last_ = chunk->previous;
    // Only the first `size` slots hold constructed ports; the rest is raw memory.
    for (int i = 0; i < chunk->size; ++i)
      std::destroy_at(std::launder(slot(chunk, i)));
    ::operator delete(chunk);
  }
}

void PortStore::reserve(int inputs, int outputs) {
  const int count = inputs + outputs;
  ports_.reserve(ports_.size() + static_cast<std::size_t>(count));
  // Room left in the newest chunk is reused only if it fits the whole request, which keeps the
  // ports side by side.
  if (count <= 0 || (last_ && last_->capacity - last_->size >= count))
    return;
  last_ = ::new (::operator new(kPortsOffset + sizeof(vqPort) * static_cast<std::size_t>(count)))
      Chunk{.previous = last_, .size = 0, .capacity = count};
}

vqPort* PortStore::add(VQBlock* block, PortDirection direction) {
  if (!last_ || last_->size == last_->capacity)
    last_ = ::new (::operator new(kPortsOffset + sizeof(vqPort))) Chunk{.previous = last_, .size = 0, .capacity = 1};
  const bool isInput = direction == PortDirection::Input;
  // With 2 inputs and 1 output, the next output gets index 1 and the next input index 2.
  const int index = isInput ? numInputs_ : vq::count(ports_) - numInputs_;
  vqPort* port = ::new (slot(last_, last_->size)) vqPort(block, direction, index);
  ++last_->size;
  ports_.insert(isInput ? ports_.begin() + numInputs_ : ports_.end(), port);
  numInputs_ += isInput ? 1 : 0;
  return port;
}
