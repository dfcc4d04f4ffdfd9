// The element count that a record writer is given with a preformatted or typed vector of a port's width.
#pragma once

#include "support/Sizes.h"

#include <cstdint>

namespace zvbgen::records {

/// A width of -1 is given as -2, the unbounded width as -1.
inline std::int64_t elementCount(std::int64_t width) {
  if (width == -1)
    return -2;
  return width == vq::kUnboundedSize ? -1 : width;
}

} // namespace zvbgen::records
