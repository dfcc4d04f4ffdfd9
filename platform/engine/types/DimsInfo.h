// The dimensions of a signal, parameter or work vector.
#pragma once

#include "support/Sizes.h"

#include <boost/container/small_vector.hpp>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

/// A scalar by default. The model file gives it as the list of its sizes.
struct DimsInfo {
  /// Most values and signals are scalars, vectors or matrices: their sizes take no memory of their own.
  using Sizes = boost::container::small_vector<std::int64_t, 2>;

  DimsInfo() = default;
  explicit DimsInfo(std::initializer_list<std::int64_t> sizes) : dims(sizes) {}
  explicit DimsInfo(Sizes sizes) : dims(std::move(sizes)) {}
  explicit DimsInfo(const std::vector<std::int64_t>& sizes) : dims(sizes.begin(), sizes.end()) {}
  static DimsInfo vector(std::int64_t width) { return DimsInfo{width}; }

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

  /// The sizes as a list of the standard library.
  std::vector<std::int64_t> sizes() const { return {dims.begin(), dims.end()}; }

  Sizes dims{1};
  /// The signal is put together from pieces that do not lie next to each other.
  bool isComposite = false;
};

using VqDims = DimsInfo;
