// The dimensions of a signal, parameter or work vector.
#pragma once

#include "support/Sizes.h"

#include <algorithm>
#include <cstdint>
#include <vector>

/// A scalar by default. The model file gives it as the list of its sizes.
struct DimsInfo {
  DimsInfo() = default;
  explicit DimsInfo(std::vector<std::int64_t> sizes) : dims(std::move(sizes)) {}
  static DimsInfo vector(std::int64_t width) { return DimsInfo(std::vector<std::int64_t>{width}); }

  int numDims() const { return vq::count(dims); }

  /// The number of elements: `vq::kUnboundedSize` when a size is unbounded, else -1 when one is not known.
  std::int64_t width() const {
    if (std::ranges::count(dims, vq::kUnboundedSize) != 0)
      return vq::kUnboundedSize;
    std::int64_t product = 1;
    for (const std::int64_t size : dims) {
      if (size < 0)
        return -1;
      product *= size;
    }
    return product;
  }

  bool operator==(const DimsInfo&) const = default;

  std::vector<std::int64_t> dims{1};
  /// The signal is put together from pieces that do not lie next to each other.
  bool isComposite = false;
};

using VqDims = DimsInfo;
