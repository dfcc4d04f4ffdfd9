/*
 * Turns numbers, raw typed data and arrays into the literals of the record file. Raw data goes
 * through BdArrayVoidPtrData, which asks BdDataType for each part; structures and pointers call
 * back into it for their fields and targets, so nested values are followed down. Arrays of the
 * numeric environment go through BdArray, which calls itself for cells and structure fields. Both
 * paths share the same rules for real, complex and list text.
 */
#include "records/NumberText.h"

#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/PointerPool.h"
#include "engine/types/DataValues.h"
#include "numeric/Array.h"
#include "records/RecordWriter.h"
#include "support/Assert.h"
#include "support/BuildEnvironment.h"

#include <fmt/format.h>

#include <cmath>
#include <cstring>

namespace {

template <class Real>
std::string realText(Real value) {
  if (std::isnan(value))
    return "NaN";
  if (std::isinf(value))
    return value < 0 ? "-Inf" : "Inf";
  // The text must show that the number is real: 5 becomes "5.0", while "0.25" and "1e+20" stay as
  // they are.
  const std::string text = fmt::format("{}", value);
  return text.find_first_of(".e") == text.npos ? text + ".0" : text;
}

std::string numberText(const FXP::DataType& type, const void* data) {
  const FXP::DataValue value = FXP::DataValue::fromCompact(type, data);
  switch (type.kind) {
  case FXP::NumericKind::Double: return realText(value.toDouble());
  case FXP::NumericKind::Single:
  // The narrowing gives the shortest text for a float: 0.1 in single precision is written "0.1",
  // not "0.10000000149011612".
  case FXP::NumericKind::Half: return realText(static_cast<float>(value.toDouble()));
  // Other kinds show the stored integer, without any scaling that the type may have.
  default: return fmt::format("{}", value.storedInteger());
  }
}

std::string complexText(const std::string& real, const std::string& imag) {
  // A negative part brings its own sign: 1.0 and -2.0 give "1.0-2.0i", while 1.0 and 2.0 give
  // "1.0+2.0i".
  return fmt::format("{}{}{}i", real, imag.starts_with('-') ? "" : "+", imag);
}

std::string listText(const std::vector<std::string>& items) {
  // One item stands without brackets; an empty list keeps them.
  return items.size() == 1 ? items.front() : vqs::writer::bracket(items);
}

std::string structText(const VQTypeSys::DataType& type, const std::byte* data, const VQRootBD* root) {
  std::vector<std::string> fields;
  for (const VQTypeSys::StructElement& field : type.elements)
    fields.push_back(BdArrayVoidPtrData(data + field.offset, field.type, field.dims, field.complex, root));
  return vqs::writer::bracket(fields);
}

std::string pointeeText(const void* storage, const VQRootBD* root) {
  // The pool is searched by the address where the pointer is stored, not by the pointer's value.
  const VqArray* pointee = vqpointerutil::PointerPool::GetPool().find(storage);
  if (!pointee)
    return "[]";
  return BdArrayVoidPtrData(pointee->bytes.data(), pointee->dataTypeId, pointee->dims, pointee->isComplex, root);
}

template <class Part>
Part arrayPart(const krArray* value, std::int64_t index) {
  Part part;
  // Copying the bytes makes no demand on their alignment. The index counts parts, so a complex
  // element takes up two.
  std::memcpy(&part, value->bytes().data() + index * sizeof part, sizeof part);
  return part;
}

} // namespace

std::string BdDbl(double value) {
  return realText(value);
}

std::string BdDataType(const void* data, std::int64_t index, DTypeId type, const VQRootBD* root) {
  const DataTypeTable* types = root ? root->getDataTypeTable() : &vq::buildService<DataTypeTable>();
  // The index counts parts of this type's size, not complex elements.
  const std::byte* element = static_cast<const std::byte*>(data) + index * DtGetDataTypeSize(types, type);
  if (const FXP::DataType* number = DtGetDataTypeProperties(types, type))
    return numberText(*number, element);
  if (DtIsStructType(types, type))
    return structText(types->getDataTypeAliasedThruTo(type), element, root);
  if (types->IsStringDataType(type))
    return vqs::writer::quote(DtReadString(types, type, element));
  if (DtIsPointerType(types, type))
    return pointeeText(element, root);
  // The other types have no literal; their values are constructed at run time.
  return "0";
}

std::string BdArrayVoidPtrData(const void* data, DTypeId type, const DimsInfo& dims, bool isComplex,
                               const VQRootBD* root) {
  const auto part = [&](std::int64_t index) { return BdDataType(data, index, type, root); };
  std::vector<std::string> items;
  // Element 2 of a complex value is read from parts 4 and 5.
  for (std::int64_t i = 0, width = dims.width(); i < width; ++i)
    items.push_back(isComplex ? complexText(part(2 * i), part(2 * i + 1)) : part(i));
  return listText(items);
}

// Takes a part index, as BdDataType does. Characters print as their 16-bit codes and logical
// values as numbers; quoted text comes from BdArray instead.
std::string BdArrayElement(const krArray* value, std::int64_t index) {
  switch (value->getClassID()) {
  case krDOUBLE_CLASS: return realText(arrayPart<double>(value, index));
  case krSINGLE_CLASS: return realText(arrayPart<float>(value, index));
  case krINT8_CLASS: return std::to_string(arrayPart<std::int8_t>(value, index));
  case krLOGICAL_CLASS:
  case krUINT8_CLASS: return std::to_string(arrayPart<std::uint8_t>(value, index));
  case krINT16_CLASS: return std::to_string(arrayPart<std::int16_t>(value, index));
  case krCHAR_CLASS:
  case krUINT16_CLASS: return std::to_string(arrayPart<std::uint16_t>(value, index));
  case krINT32_CLASS: return std::to_string(arrayPart<std::int32_t>(value, index));
  case krUINT32_CLASS: return std::to_string(arrayPart<std::uint32_t>(value, index));
  case krINT64_CLASS: return std::to_string(arrayPart<std::int64_t>(value, index));
  case krUINT64_CLASS: return std::to_string(arrayPart<std::uint64_t>(value, index));
  default: VQ_UNREACHABLE("the array holds plain data");
  }
}

std::string BdArray(const krArray* value) {
  if (krIsChar(value))
    return vqs::writer::quote(krArrayToStdString(value));

  std::vector<std::string> items;
  for (std::size_t i = 0; i < krGetNumberOfElements(value); ++i) {
    if (krIsCell(value)) {
      items.push_back(BdArray(value->getCell(i).get()));
    } else if (krIsStruct(value)) {
      std::vector<std::string> fields;
      for (const std::string& name : value->getFieldNames())
        fields.push_back(BdArray(value->getField(i, name).get()));
      // Field names are left out, so the order of the fields alone tells the values apart.
      items.push_back(vqs::writer::bracket(fields));
    } else if (value->isComplex()) {
      items.push_back(complexText(BdArrayElement(value, 2 * i), BdArrayElement(value, 2 * i + 1)));
    } else if (value->hasData()) {
      items.push_back(BdArrayElement(value, i));
    }
  }
  // A cell keeps its brackets even with one item, which tells it from a plain value: a cell
  // holding 5 gives "5.0" in brackets, the number alone just "5.0".
  return krIsCell(value) ? vqs::writer::bracket(items) : listText(items);
}

std::string_view SigZVBStorageIdToStorageName(ssZVBStorageType storageClass) {
  auto [names, values] = enumKeys(storageClass);
  // A name is taken on each pass, before the comparison, so that names and values advance
  // together.
  for (const ssZVBStorageType value : values)
    if (const std::string_view name = vq::takeKey(names); value == storageClass)
      return name;
  VQ_UNREACHABLE("Unexpected storage class");
}
