// The signals whose changes of sign a block watches.
#pragma once

#include "support/Facts.h"

#include <cstdint>
#include <string>

struct ZeroCrossingSignal {
  std::string name;
  std::int64_t width = 1;
  /// The solver locates its crossings between sample hits.
  bool isNonsampled = true;
  /// The block keeps the previous sign, to tell when a crossing has happened.
  bool needsEvent = true;
  VQ_KEYS(name, width, isNonsampled, needsEvent)
};
