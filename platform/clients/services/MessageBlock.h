// What a block that sends, stores or receives messages has beyond other blocks.
#pragma once

#include "engine/Fwd.h"
#include "engine/types/DTypeId.h"

#include <vector>

namespace vqmsg {

struct QueueSpec {
  int messageId = 0;
  NamedDType type;
  /// The work vector that holds the queue's shared id, and the element of it.
  int dwork = 0;
  int element = 0;
  /// For a queue that the engine synthesized: the input that it serves.
  vqPort* receiver = nullptr;

  VQ_KEYS(messageId, type, dwork, element, receiver)
};

struct MessageBlock {
  std::vector<QueueSpec> queues;
  /// A root Inport whose messages call a function.
  bool isListener = false;
  std::string listenerFunction;

  VQ_KEYS(queues, isListener, listenerFunction)
};

} // namespace vqmsg
