/*
 * Builds, reads, copies and compares dynamically typed arrays. Plain elements live in one byte
 * buffer, while cells and structure fields live in a list of child pointers; the class id and
 * field names decide which of the two is filled. Numeric access goes through double: getReal,
 * getImag and setElement turn an element index into a slot, and readPart and writePart convert
 * that slot to or from the stored type. The constructor fixes the sizes of both stores, so the
 * creation functions first build an array of the right shape and then fill it.
 */
#include "numeric/Array.h"

#include "support/Assert.h"
#include "support/Strings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <numeric>

namespace {

// The class id is the index into the table below, so its rows must keep the order of krClassID. An
// element size of 0 marks a class without plain data, which is what hasData tests.
struct ArrayClassInfo {
  std::string_view name;
  std::size_t elementSize;
};

/// By class id.
constexpr std::array<ArrayClassInfo, krOBJECT_CLASS + 1> kArrayClasses{{
    {"unknown", 0}, {"cell", 0},   {"struct", 0},   {"logical", 1}, {"char", 2},   {"void", 0},  {"double", 8},
    {"single", 4},  {"int8", 1},   {"uint8", 1},    {"int16", 2},   {"uint16", 2}, {"int32", 4}, {"uint32", 4},
    {"int64", 8},   {"uint64", 8}, {"function", 0}, {"opaque", 0},  {"object", 0},
}};

/// Calls `visit` with a value of the C++ type that holds one real element of the class.
template <typename Visitor>
auto visitElementType(krClassID classId, Visitor visit) {
  // Logicals share the one-byte case and characters the two-byte case. Classes without plain data
  // fall to the default, but their buffer is empty, so the bounds assertions in readPart and
  // writePart do not hold for them.
  switch (classId) {
  case krSINGLE_CLASS: return visit(float{});
  case krINT8_CLASS: return visit(std::int8_t{});
  case krLOGICAL_CLASS:
  case krUINT8_CLASS: return visit(std::uint8_t{});
  case krINT16_CLASS: return visit(std::int16_t{});
  case krCHAR_CLASS:
  case krUINT16_CLASS: return visit(std::uint16_t{});
  case krINT32_CLASS: return visit(std::int32_t{});
  case krUINT32_CLASS: return visit(std::uint32_t{});
  case krINT64_CLASS: return visit(std::int64_t{});
  case krUINT64_CLASS: return visit(std::uint64_t{});
  default: return visit(double{});
  }
}

// Halves round away from zero. For int8, 200 gives 127, -2.5 gives -3 and NaN gives 0. The limits
// are tested before the cast because converting an out-of-range double to an integer is undefined.
template <typename T>
T saturateTo(double value) {
  if constexpr (std::is_floating_point_v<T>) {
    return static_cast<T>(value);
  } else {
    using Limits = std::numeric_limits<T>;
    if (std::isnan(value))
      return 0;
    // The comparison must include equality: the largest int64 becomes 2^63 as a double, one more
    // than the type can hold, and that value must not reach the cast.
    if (value >= static_cast<double>(Limits::max()))
      return Limits::max();
    if (value <= static_cast<double>(Limits::min()))
      return Limits::min();
    return static_cast<T>(std::round(value));
  }
}

// An empty range gives 1, and a zero dimension gives 0.
template <typename Iterator>
std::size_t dimensionProduct(Iterator begin, Iterator end) {
  return std::accumulate(begin, end, std::size_t{1}, std::multiplies<>());
}

} // namespace

std::string_view krClassName(krClassID classId) {
  return kArrayClasses.at(classId).name;
}

// Matches the exact spelling; the position of the row found is the class id.
krClassID krClassFromName(std::string_view name) {
  auto found = std::ranges::find(kArrayClasses, name, &ArrayClassInfo::name);
  return found == kArrayClasses.end() ? krUNKNOWN_CLASS : static_cast<krClassID>(found - kArrayClasses.begin());
}

std::size_t krClassElementSize(krClassID classId) {
  return kArrayClasses.at(classId).elementSize;
}

// The element count reads dims_, not the moved-from parameter, and so relies on dims_ being
// declared before numElements_.
krArray::krArray(krClassID classId, Dims shape, bool complex, std::vector<std::string> names)
    : classId_(classId), dims_(std::move(shape)), numElements_(dimensionProduct(dims_.begin(), dims_.end())),
      complex_(complex), fieldNames_(std::move(names)) {
  // Padding with ones leaves the product unchanged, so the count computed above still holds: {5}
  // becomes 5 by 1.
  if (dims_.size() < 2)
    dims_.resize(2, 1);
  // New bytes are zero. A complex 2 by 3 double array takes 6 * 16 = 96 bytes.
  data_.resize(numElements_ * getElementSize());
  // A cell array has one child per element, any other class one per element and field name: 2
  // elements with 3 fields take 6, and a numeric array without field names takes none.
  children_.resize(classId_ == krCELL_CLASS ? numElements_ : numElements_ * fieldNames_.size());
}

krArray::krArray(std::shared_ptr<krObject> handle) : krArray(krOBJECT_CLASS, {1, 1}) {
  object_ = std::move(handle);
}

// A 2 by 3 by 4 array gives 12. The constructor ensures at least two dimensions, so skipping the
// first is valid.
std::size_t krArray::getN() const {
  return dimensionProduct(dims_.begin() + 1, dims_.end());
}

// Scalars and 0 by 0 arrays pass too; 1 by 1 by 3 does not.
bool krArray::isVector() const {
  return dims_.size() == 2 && (dims_[0] <= 1 || dims_[1] <= 1);
}

// A slot is one real or imaginary part, not an element. The visitor's argument supplies the type
// and serves as the buffer, and memcpy avoids reading the bytes through a pointer of another type.
// Integers of 64 bits beyond 2^53 may lose precision in the double.
double krArray::readPart(std::size_t slot) const {
  return visitElementType(classId_, [&](auto value) {
    VQ_ASSERT((slot + 1) * sizeof value <= data_.size());
    std::memcpy(&value, &data_[slot * sizeof value], sizeof value);
    return static_cast<double>(value);
  });
}

void krArray::writePart(std::size_t slot, double part) {
  visitElementType(classId_, [&](auto value) {
    VQ_ASSERT((slot + 1) * sizeof value <= data_.size());
    // A logical is reduced to 0 or 1 first; otherwise 0.3 would round to 0 and 5 would be stored
    // as 5.
    value = saturateTo<decltype(value)>(classId_ == krLOGICAL_CLASS ? part != 0 : part);
    std::memcpy(&data_[slot * sizeof value], &value, sizeof value);
  });
}

double krArray::getReal(std::size_t index) const {
  return readPart(complex_ ? 2 * index : index);
}

double krArray::getImag(std::size_t index) const {
  return complex_ ? readPart(2 * index + 1) : 0;
}

// Element 3 of a complex array fills slots 6 and 7. For a real array the imaginary part is
// dropped.
void krArray::setElement(std::size_t index, double real, double imag) {
  writePart(complex_ ? 2 * index : index, real);
  if (complex_)
    writePart(2 * index + 1, imag);
}

const krArrayPtr& krArray::getCell(std::size_t index) const {
  VQ_ASSERT(classId_ == krCELL_CLASS && index < numElements_);
  return children_[index];
}

void krArray::setCell(std::size_t index, krArrayPtr value) {
  VQ_ASSERT(classId_ == krCELL_CLASS && index < numElements_);
  children_[index] = std::move(value);
}

krArrayPtr krArray::getField(std::size_t index, std::string_view name) const {
  auto field = std::ranges::find(fieldNames_, name);
  if (field == fieldNames_.end() || index >= numElements_)
    return nullptr;
  // Fields of one element lie together: with 3 fields, the second field of element 1 is child 1 *
  // 3 + 1 = 4.
  return children_[index * fieldNames_.size() + static_cast<std::size_t>(field - fieldNames_.begin())];
}

// Unlike getField, which answers null, this requires the field and element to exist; it does not
// add a field.
void krArray::setField(std::size_t index, std::string_view name, krArrayPtr value) {
  auto field = std::ranges::find(fieldNames_, name);
  VQ_ASSERT(field != fieldNames_.end() && index < numElements_);
  children_[index * fieldNames_.size() + static_cast<std::size_t>(field - fieldNames_.begin())] = std::move(value);
}

krArrayPtr krCreateNumericArray(krClassID classId, krArray::Dims dims, bool complex) {
  return std::make_shared<krArray>(classId, std::move(dims), complex);
}

// The array's shape decides how many bytes are read, so the source must hold that many, with
// complex parts interleaved. It is not read when the array has no elements.
krArrayPtr krCreateArrayFromData(krClassID classId, krArray::Dims dims, bool complex, const void* data) {
  krArrayPtr array = krCreateNumericArray(classId, std::move(dims), complex);
  std::copy_n(static_cast<const std::byte*>(data), array->bytes().size(), array->bytes().begin());
  return array;
}

krArrayPtr krCreateEmptyArray() {
  return krCreateNumericArray(krDOUBLE_CLASS, {0, 0});
}

krArrayPtr krCreateDoubleScalar(double value) {
  return krCreateDoubleVector({&value, 1});
}

krArrayPtr krCreateDoubleVector(std::span<const double> values) {
  return krCreateArrayFromData(krDOUBLE_CLASS, {1, values.size()}, /*complex=*/false, values.data());
}

krArrayPtr krCreateLogicalScalar(bool value) {
  return krCreateArrayFromData(krLOGICAL_CLASS, {1, 1}, /*complex=*/false, &value);
}

krArrayPtr krCreateString(std::string_view text) {
  return krCreateString(vq::toUtf16(text));
}

// Empty text becomes 0 by 0 rather than 1 by 0. The length counts UTF-16 units, so a character
// outside the basic plane takes two.
krArrayPtr krCreateString(std::u16string_view text) {
  return krCreateArrayFromData(krCHAR_CLASS, {text.empty() ? 0U : 1U, text.size()}, /*complex=*/false, text.data());
}

krArrayPtr krCreateCellArray(std::vector<krArrayPtr> cells) {
  auto array = std::make_shared<krArray>(krCELL_CLASS, krArray::Dims{1, cells.size()});
  for (std::size_t index = 0; index < cells.size(); ++index)
    array->setCell(index, std::move(cells[index]));
  return array;
}

krArrayPtr krCreateStructMatrix(std::size_t rows, std::size_t columns, std::vector<std::string> fieldNames) {
  return std::make_shared<krArray>(krSTRUCT_CLASS, krArray::Dims{rows, columns}, /*complex=*/false,
                                   std::move(fieldNames));
}

// A null object gives a null array, not a handle that refers to nothing.
krArrayPtr krCreateObjectArray(std::shared_ptr<krObject> object) {
  return object ? std::make_shared<krArray>(std::move(object)) : nullptr;
}

krArrayPtr krDuplicateArray(const krArray* array) {
  if (!array)
    return nullptr;
  // The copy constructor duplicates the bytes but shares the children, so the loop replaces each
  // child with its own deep copy. The object pointer is left shared.
  auto copy = std::make_shared<krArray>(*array);
  for (krArrayPtr& child : copy->children_)
    child = krDuplicateArray(child.get());
  return copy;
}

// An empty numeric array passes; logical and character arrays do not.
bool krIsFiniteNumericArray(const krArray* array) {
  if (!krIsNumeric(array))
    return false;
  for (std::size_t index = 0; index < array->getNumberOfElements(); ++index)
    if (!std::isfinite(array->getReal(index)) || !std::isfinite(array->getImag(index)))
      return false;
  return true;
}

bool krIsValidVarName(std::string_view name) {
  constexpr std::size_t maxLength = 63;
  constexpr std::string_view keywords[] = {"break",  "case",   "catch",    "continue", "else", "elseif",
                                           "end",    "for",    "function", "global",   "if",   "otherwise",
                                           "return", "switch", "try",      "while"};
  // Explicit ASCII ranges keep the result independent of the locale and reject the bytes of
  // non-ASCII characters.
  auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  auto isNameCharacter = [&](char c) { return isLetter(c) || (c >= '0' && c <= '9') || c == '_'; };
  return !name.empty() && name.size() <= maxLength && isLetter(name.front()) &&
         std::ranges::all_of(name, isNameCharacter) && std::ranges::count(keywords, name) == 0;
}

bool krIsValidVarName(std::u16string_view name) {
  return krIsValidVarName(vq::toUtf8(name));
}

// Two null arrays are equal; a null and an empty array are not.
bool vqsvCompareKrArrayAndKrArray(const krArray* left, const krArray* right) {
  if (!left || !right)
    return left == right;
  // Field names are compared in order, so the same fields listed differently make two structures
  // unequal.
  if (left->getClassID() != right->getClassID() || left->getDimensions() != right->getDimensions() ||
      left->isComplex() != right->isComplex() || left->getFieldNames() != right->getFieldNames() ||
      left->getObject() != right->getObject())
    return false;
  // Plain data is compared by bytes: NaNs with identical bits are equal, while 0.0 and -0.0
  // differ.
  if (left->hasData())
    return vqsvCompareKrArrayAndByteArray(left, right->bytes());

  for (std::size_t index = 0; index < left->getNumberOfElements(); ++index) {
    // The class test comes first because getCell asserts that it is called on a cell array.
    if (krIsCell(left) && !vqsvCompareKrArrayAndKrArray(left->getCell(index).get(), right->getCell(index).get()))
      return false;
    for (const std::string& field : left->getFieldNames())
      if (!vqsvCompareKrArrayAndKrArray(left->getField(index, field).get(), right->getField(index, field).get()))
        return false;
  }
  return true;
}

// Looks at neither class nor shape; spans of different lengths are unequal.
bool vqsvCompareKrArrayAndByteArray(const krArray* array, std::span<const std::byte> bytes) {
  return array && array->hasData() && std::ranges::equal(array->bytes(), bytes);
}

double krGetScalar(const krArray* array) {
  return krIsEmpty(array) || !array->hasData() ? 0 : array->getReal(0);
}

std::string krArrayToStdString(const krArray* array) {
  return vq::toUtf8(KestrumStringUtils::getKestrumUString(array));
}

// Tests only the first dimension, so an empty 0 by 0 text qualifies.
bool KestrumStringUtils::isKestrumScalarText(const krArray* array) {
  return krIsChar(array) && array->getM() <= 1;
}

// Characters come out in storage order, column by column: the rows "ab" and "cd" give "acbd".
std::u16string KestrumStringUtils::getKestrumUString(const krArray* array) {
  if (!krIsChar(array))
    return {};
  // The string is sized beforehand because the bytes are copied straight into its storage.
  std::u16string text(array->getNumberOfElements(), u'\0');
  std::ranges::copy(array->bytes(), std::as_writable_bytes(std::span(text)).begin());
  return text;
}
