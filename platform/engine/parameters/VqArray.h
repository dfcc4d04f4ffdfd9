// An evaluated value: typed elements in the layout of C.
#pragma once

#include "engine/types/DTypeId.h"
#include "engine/types/DimsInfo.h"

#include <boost/container/small_vector.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class VQRootBD;
class krArray;
class vqChecksumRec;

struct VqArray {
  std::int64_t getNumElements() const { return dims.width(); }
  int getNumDimensions() const { return dims.numDims(); }
  /// 0 when the dimensions are plain numbers.
  int getSymbolicDims() const { return symbolicDimsId; }
  const void* ConvertToVoidPtr() const { return bytes.data(); }
  /// Of a string.
  std::string getText() const;
  /// Adds the shape and the elements.
  void addToChecksum(vqChecksumRec& checksum) const;

  DTypeId dataTypeId = VQ_DOUBLE;
  bool isComplex = false;
  /// The next member takes up what would be padding at the end of the dimensions.
  [[no_unique_address]] DimsInfo dims;
  int symbolicDimsId = 0;
  /// Column by column, with the parts of a complex element side by side. A dynamic string is as long as its text. A
  /// real double takes no memory of its own.
  boost::container::small_vector<std::byte, 8> bytes;
};

/// The value as an array of the numeric environment.
std::shared_ptr<krArray> vqPackVequorDataIntoAnKrArray(const VQRootBD* root, const VqArray& value);
/// The built-in or 64-bit type of an array's elements; the invalid type for any other array.
DTypeId utGetDTypeIdFromKrArray_BuiltinAnd64Bit(const krArray* array, const VQRootBD* root);

namespace vqc::matrixTranspose {
/// The elements, each `elementSize` bytes long, reordered from column-major to row-major.
std::vector<std::byte> vqMatrixTransposeUtility(const void* data, std::size_t elementSize, const DimsInfo& dims);
} // namespace vqc::matrixTranspose
