// What a block that sends, stores or receives messages has beyond other blocks.
#pragma once

#include "engine/Fwd.h"
#include "engine/types/DTypeId.h"

#include <limits>
#include <vector>

namespace vqmsg {

enum class QueueType { FIFO = 0, LIFO = 1, Priority = 2 };
VQ_ENUM_KEYS(QueueType, FIFO, LIFO, Priority)

struct QueueSpec {
  int messageId = 0;
  NamedDType type;
  /// The work vector that holds the queue's shared id, and the element of it.
  int dwork = 0;
  int element = 0;

  QueueType queueType = QueueType::FIFO;
  bool isDescending = false;
  /// May be infinite.
  double capacity = 1;
  int queueId = -1;
  int externalInportId = -1;
  /// For a queue that the engine synthesized: the input that it serves.
  vqPort* receiver = nullptr;

  VQ_KEYS(messageId, type, dwork, element, queueType, isDescending, capacity, queueId, externalInportId, receiver)
};

struct MessageBlock {
  std::vector<QueueSpec> queues;
  /// A root Inport whose messages call a function.
  bool isListener = false;
  std::string listenerFunction;
  /// For an observer: the block that it watches.
  VQBlock* observedBlock = nullptr;

  VQ_KEYS(queues, isListener, listenerFunction, observedBlock)
};

} // namespace vqmsg
