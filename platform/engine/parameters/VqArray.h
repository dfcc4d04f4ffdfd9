// An evaluated value: typed elements in the layout of C.
#pragma once

#include "engine/types/DTypeId.h"
#include "engine/types/DimsInfo.h"

#include <cstddef>
#include <memory>
#include <vector>

class VQRootBD;
class krArray;

struct VqArray {
  std::int64_t getNumElements() const { return dims.width(); }
  int getNumDimensions() const { return dims.numDims(); }
  /// 0 when the dimensions are plain numbers.
  int getSymbolicDims() const { return symbolicDimsId; }
  const void* ConvertToVoidPtr() const { return bytes.data(); }

  DTypeId dataTypeId = VQ_DOUBLE;
  bool isComplex = false;
  DimsInfo dims;
  int symbolicDimsId = 0;
  /// Column by column, with the parts of a complex element side by side. A dynamic string is as long as its text.
  std::vector<std::byte> bytes;
};

/// The value as an array of the numeric environment.
std::shared_ptr<krArray> vqPackVequorDataIntoAnKrArray(const VQRootBD* root, const VqArray& value);

namespace vqc::matrixTranspose {
/// The elements, each `elementSize` bytes long, reordered from column-major to row-major.
std::vector<std::byte> vqMatrixTransposeUtility(const void* data, std::size_t elementSize, const DimsInfo& dims);
} // namespace vqc::matrixTranspose
