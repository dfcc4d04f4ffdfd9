// The ports of a block: they keep their addresses while the block lives, and those that are made together lie side by
// side in one allocation.
#pragma once

#include "engine/blocks/vqPort.h"

#include <cstddef>
#include <span>
#include <vector>

class PortStore {
public:
  PortStore() = default;
  PortStore(const PortStore&) = delete;
  PortStore& operator=(const PortStore&) = delete;
  ~PortStore();

  std::span<vqPort* const> inputs() const { return {ports_.data(), static_cast<std::size_t>(numInputs_)}; }
  std::span<vqPort* const> outputs() const {
    return {ports_.data() + numInputs_, ports_.size() - static_cast<std::size_t>(numInputs_)};
  }
  /// Makes room for as many more ports in one allocation.
  void reserve(int inputs, int outputs);
  /// The next input or output.
  vqPort* add(VQBlock* block, PortDirection direction);

private:
  /// A run of ports, behind its header.
  struct Chunk {
    Chunk* previous;
    int size;
    int capacity;
  };
  static constexpr std::size_t kPortsOffset = (sizeof(Chunk) + alignof(vqPort) - 1) / alignof(vqPort) * alignof(vqPort);
  static vqPort* slot(Chunk* chunk, int index) {
    return reinterpret_cast<vqPort*>(reinterpret_cast<std::byte*>(chunk) + kPortsOffset) + index;
  }

  /// Inputs first, then outputs.
  std::vector<vqPort*> ports_;
  /// The newest chunk, which leads to the older ones.
  Chunk* last_ = nullptr;
  int numInputs_ = 0;
};
