// The queue behind a root inport that receives messages.
#pragma once

#include "support/Facts.h"

struct MessageQueueSpec {
  enum class Type { FIFO = 0, LIFO = 1, Priority = 2 };
  enum class Order { Ascending = 0, Descending = 1 };

  Type type = Type::FIFO;
  /// Of a priority queue.
  Order order = Order::Ascending;
  /// May be infinite.
  double capacity = 1;
  int id = -1;
  int externalInportId = -1;
  VQ_KEYS(type, order, capacity, id, externalInportId)
};
VQ_ENUM_KEYS(MessageQueueSpec::Type, FIFO, LIFO, Priority)
VQ_ENUM_KEYS(MessageQueueSpec::Order, Ascending, Descending)
