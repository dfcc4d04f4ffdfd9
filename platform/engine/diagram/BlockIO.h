// The buffers that hold the outputs of blocks.
#pragma once

#include "engine/Fwd.h"

#include <cstdint>
#include <span>
#include <string>

/// The sections of the block I/O table, in its order.
enum class BufferSection : std::uint8_t {
  /// In the model's block I/O structure.
  Global,
  /// A local variable of the function that computes it.
  Local,
  /// Constant over the run.
  Constant,
  /// With a storage class of its own.
  External,
};
inline constexpr int kNumBufferSections = 4;

struct vqBlockIOBuffer {
  VQBlock* getBlock() const;
  int getPortIndex() const;
  /// The block that writes it last; its own unless another one reuses it.
  VQBlock* getLastBlock() const;
  /// The task in which its block writes it: that of the rate of its output.
  int getTaskId() const;

  /// The output that it holds, which has its type and width.
  vqPort* port = nullptr;
  /// The system whose structure, or for a local buffer whose function, holds it.
  const bdCompInfo* owner = nullptr;
  CG::Var* cgVar = nullptr;
  /// The registered identifier.
  std::string name;
  /// The "signal index": its position in its section.
  int indexInSection = 0;
  BufferSection section = BufferSection::Global;
  /// Has a custom storage class that is scoped to a function; it lies in the local section.
  bool isFunctionScoped = false;
};

/// Within a section, the buffers of one system lie together.
struct BlockIOTable {
  int start(BufferSection section) const { return sectionStarts[static_cast<int>(section)]; }
  int size(BufferSection section) const { return sectionStarts[static_cast<int>(section) + 1] - start(section); }
  std::span<vqBlockIOBuffer> section(BufferSection section) {
    return std::span(buffers).subspan(start(section), size(section));
  }
  /// Null for an output without a buffer.
  vqBlockIOBuffer* find(const vqPort* output);

  std::vector<vqBlockIOBuffer> buffers;
  std::array<int, kNumBufferSections + 1> sectionStarts{};
};

/// The buffer's counterpart in the first instance of its owner; the buffer itself when it has none.
const vqBlockIOBuffer& getFirstInstanceBuffer(const vqBlockIOBuffer& buffer);

/// Gives every output that needs memory a buffer, and each system its ranges of them; an output that the engine writes
/// into the memory of a layout block takes that block's. A system's global, constant and
/// external ranges cover the systems whose data its structures hold; its local range, those inlined into its function.
/// The code forms and the order of the structures must be settled.
void assignBlockIOBuffers(VQCompBD* cbd);
