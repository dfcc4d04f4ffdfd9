// The values of the numeric environment: numeric, logical and character arrays, cell arrays, structure arrays and
// object handles. Elements are stored in column-major order, complex ones as interleaved pairs.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class krArray;
class krObject;

/// An owned array. Copying the pointer is a shared copy; `krDuplicateArray` is a deep one.
using krArrayPtr = std::shared_ptr<krArray>;

enum krClassID {
  krUNKNOWN_CLASS = 0,
  krCELL_CLASS = 1,
  krSTRUCT_CLASS = 2,
  krLOGICAL_CLASS = 3,
  krCHAR_CLASS = 4,
  krVOID_CLASS = 5,
  krDOUBLE_CLASS = 6,
  krSINGLE_CLASS = 7,
  krINT8_CLASS = 8,
  krUINT8_CLASS = 9,
  krINT16_CLASS = 10,
  krUINT16_CLASS = 11,
  krINT32_CLASS = 12,
  krUINT32_CLASS = 13,
  krINT64_CLASS = 14,
  krUINT64_CLASS = 15,
  krFUNCTION_CLASS = 16,
  krOPAQUE_CLASS = 17,
  krOBJECT_CLASS = 18,
};

/// The name of a class in the environment's language: "double", "logical", "struct", ...
std::string_view krClassName(krClassID classId);
/// The class of that name, or `krUNKNOWN_CLASS`.
krClassID krClassFromName(std::string_view name);
/// The bytes of one real element; 0 for a class whose elements are not plain data.
std::size_t krClassElementSize(krClassID classId);

class krArray {
public:
  using Dims = std::vector<std::size_t>;

  /// A zero-filled array, or one of empty cells or fields. Fewer than two dimensions are padded with ones.
  krArray(krClassID classId, Dims dims, bool complex = false, std::vector<std::string> fieldNames = {});
  /// A scalar handle: every copy of the array refers to the same object.
  explicit krArray(std::shared_ptr<krObject> object);

  krClassID getClassID() const { return classId_; }
  const Dims& getDimensions() const { return dims_; }
  std::size_t getNumberOfElements() const { return numElements_; }
  /// The first dimension.
  std::size_t getM() const { return dims_.front(); }
  /// The product of all further dimensions.
  std::size_t getN() const;
  bool isComplex() const { return complex_; }
  bool isNumeric() const { return classId_ >= krDOUBLE_CLASS && classId_ <= krUINT64_CLASS; }
  /// Whether the elements are plain data: numbers, logicals or characters.
  bool hasData() const { return krClassElementSize(classId_) != 0; }
  /// Two dimensions, at most one of them above 1.
  bool isVector() const;

  /// The bytes of one element, both parts of a complex one.
  std::size_t getElementSize() const { return krClassElementSize(classId_) * (complex_ ? 2 : 1); }
  std::span<std::byte> bytes() { return data_; }
  std::span<const std::byte> bytes() const { return data_; }
  double getReal(std::size_t index) const;
  /// 0 for a real array.
  double getImag(std::size_t index) const;
  /// Stores an element; integers are rounded and saturated.
  void setElement(std::size_t index, double real, double imag = 0);

  /// Null for an empty cell.
  const krArrayPtr& getCell(std::size_t index) const;
  void setCell(std::size_t index, krArrayPtr value);

  const std::vector<std::string>& getFieldNames() const { return fieldNames_; }
  /// Null when this is no structure, or the element or field does not exist or is unset.
  krArrayPtr getField(std::size_t index, std::string_view name) const;
  void setField(std::size_t index, std::string_view name, krArrayPtr value);

  /// Null unless this is an object handle.
  const std::shared_ptr<krObject>& getObject() const { return object_; }

private:
  friend krArrayPtr krDuplicateArray(const krArray* array);
  double readPart(std::size_t slot) const;
  void writePart(std::size_t slot, double value);

  krClassID classId_;
  Dims dims_;
  std::size_t numElements_;
  bool complex_ = false;
  std::vector<std::byte> data_;
  std::vector<std::string> fieldNames_;
  /// The cells, or the fields element by element.
  std::vector<krArrayPtr> children_;
  std::shared_ptr<krObject> object_;
};

// Creation.
krArrayPtr krCreateNumericArray(krClassID classId, krArray::Dims dims, bool complex = false);
/// An array that copies its elements from `data`.
krArrayPtr krCreateArrayFromData(krClassID classId, krArray::Dims dims, bool complex, const void* data);
/// The empty numeric array.
krArrayPtr krCreateEmptyArray();
krArrayPtr krCreateDoubleScalar(double value);
krArrayPtr krCreateDoubleVector(std::span<const double> values);
krArrayPtr krCreateLogicalScalar(bool value);
krArrayPtr krCreateString(std::string_view text);
krArrayPtr krCreateString(std::u16string_view text);
/// A row of cells.
krArrayPtr krCreateCellArray(std::vector<krArrayPtr> cells);
krArrayPtr krCreateStructMatrix(std::size_t rows, std::size_t columns, std::vector<std::string> fieldNames);
krArrayPtr krCreateObjectArray(std::shared_ptr<krObject> object);
/// A deep copy, in which objects stay shared; null for null.
krArrayPtr krDuplicateArray(const krArray* array);

// Tests. A null array is empty and of no class.
inline krClassID krGetClassID(const krArray* array) {
  return array ? array->getClassID() : krUNKNOWN_CLASS;
}
inline std::size_t krGetNumberOfElements(const krArray* array) {
  return array ? array->getNumberOfElements() : 0;
}
inline bool krIsEmpty(const krArray* array) {
  return krGetNumberOfElements(array) == 0;
}
inline bool krIsCell(const krArray* array) {
  return krGetClassID(array) == krCELL_CLASS;
}
inline bool krIsStruct(const krArray* array) {
  return krGetClassID(array) == krSTRUCT_CLASS;
}
inline bool krIsLogical(const krArray* array) {
  return krGetClassID(array) == krLOGICAL_CLASS;
}
inline bool krIsChar(const krArray* array) {
  return krGetClassID(array) == krCHAR_CLASS;
}
inline bool krIsNumeric(const krArray* array) {
  return array && array->isNumeric();
}
/// Numeric, and without infinities and NaNs.
bool krIsFiniteNumericArray(const krArray* array);
/// Whether `name` can name a variable: a letter, then letters, digits and underscores, 63 at most, and no keyword.
bool krIsValidVarName(std::string_view name);
bool krIsValidVarName(std::u16string_view name);
/// Equal class, shape and contents; objects are equal when they are the same object.
bool vqsvCompareKrArrayAndKrArray(const krArray* left, const krArray* right);
bool vqsvCompareKrArrayAndByteArray(const krArray* array, std::span<const std::byte> bytes);

// Contents.
inline const void* krGetData(const krArray* array) {
  return array->bytes().data();
}
/// The real part of the first element; 0 for an array without data.
double krGetScalar(const krArray* array);
/// The text of a character array in UTF-8; empty for any other array.
std::string krArrayToStdString(const krArray* array);

namespace KestrumStringUtils {
/// A character array of at most one row.
bool isKestrumScalarText(const krArray* array);
/// The text of a character array; empty for any other array.
std::u16string getKestrumUString(const krArray* array);
inline std::string getKestrumStdString(const krArray* array) {
  return krArrayToStdString(array);
}
} // namespace KestrumStringUtils
