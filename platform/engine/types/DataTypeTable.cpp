// Registers data types and lays them out as a C compiler would.
#include "engine/types/DataTypeTable.h"

#include "support/Assert.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace VQTypeSys {
namespace {

using FXP::NumericKind;

constexpr int kPointerSize = 8;
constexpr int kDynamicStringSize = 256;
constexpr std::string_view kDeepLearningShortName = "_DeepLearning";

DataType numericType(std::string_view name, FXP::DataType numeric) {
  return {.name = std::string(name), .numeric = numeric};
}

DataType typeOfCategory(std::string_view name, DataTypeCategory category) {
  return {.name = std::string(name), .category = category};
}

std::optional<DataType> standardType(std::string_view name) {
  if (name == "int64" || name == "uint64")
    return numericType(name, FXP::DataType::intT(name == "int64", 64));
  if (name == "half")
    return numericType(name, {NumericKind::Half, true, 16});
  if (name == "string")
    return typeOfCategory(name, DataTypeCategory::String);
  return std::nullopt;
}

std::int64_t alignUp(std::int64_t offset, int alignment) {
  return (offset + alignment - 1) / alignment * alignment;
}

void setScalarLayout(DataType& type, int size) {
  type.size = size;
  type.alignment = std::min(size, kPointerSize);
}

void inheritFromElement(DataType& type, const StructElement& element, const DataType& elementType) {
  const auto numLongDims = std::ranges::count_if(element.dims.dims, [](std::int64_t size) { return size > 1; });
  type.alignment = std::max(type.alignment, elementType.alignment);
  type.nestingDepth = std::max(type.nestingDepth, elementType.nestingDepth + 1);
  type.hasStringData |= elementType.hasStringData;
  type.hasElementWithMinMax |= elementType.hasElementWithMinMax || !std::isinf(element.min) || !std::isinf(element.max);
  type.hasVariableSizeElement |= elementType.hasVariableSizeElement || element.variableSize;
  type.hasNdArrayElement |= elementType.hasNdArrayElement || numLongDims > 1;
}

} // namespace

DataTypeTable::DataTypeTable(VQRootBD* owner) : owner_(owner) {
  const auto intT = FXP::DataType::intT;
  add(numericType("double", {NumericKind::Double, true, 64}));
  add(numericType("single", {NumericKind::Single, true, 32}));
  add(numericType("int8", intT(true, 8)));
  add(numericType("uint8", intT(false, 8)));
  add(numericType("int16", intT(true, 16)));
  add(numericType("uint16", intT(false, 16)));
  add(numericType("int32", intT(true, 32)));
  add(numericType("uint32", intT(false, 32)));
  add(numericType("boolean", {NumericKind::Boolean, false, 8}));
  add(typeOfCategory("fcn_call", DataTypeCategory::Control));
  add(numericType("integer", intT(true, 32)));
  add({.name = "pointer", .category = DataTypeCategory::Opaque, .size = kPointerSize});
  add(typeOfCategory("action", DataTypeCategory::Control));
}

const DataType& DataTypeTable::getDataType(DTypeId id) const {
  VQ_ASSERT(isDataTypeIdValid(id));
  return types_[id];
}

bool DataTypeTable::is(DTypeId id, DataTypeCategory category) const {
  return isDataTypeIdValid(id) && types_[types_[id].aliasedThruTo].category == category;
}

bool DataTypeTable::hasDeepLearningDataType() const {
  return std::ranges::any_of(types_, [](const DataType& type) { return type.shortName == kDeepLearningShortName; });
}

DTypeId DataTypeTable::find(std::string_view name) const {
  const auto found = idsByName_.find(name);
  return found == idsByName_.end() ? VQ_INVALID_DTYPE_ID : found->second;
}

DTypeId DataTypeTable::findOrAddStandard(std::string_view name) {
  const DTypeId id = find(name);
  std::optional<DataType> type = id == VQ_INVALID_DTYPE_ID ? standardType(name) : std::nullopt;
  return type ? *add(std::move(*type)) : id;
}

std::optional<DTypeId> DataTypeTable::add(DataType type) {
  VQ_ASSERT(!idsByName_.contains(type.name));
  type.id = getNumDataTypes();
  type.aliasedThruTo = type.isAlias() ? getDataType(type.base).aliasedThruTo : type.id;
  if (type.shortName.empty())
    type.shortName = type.name;
  if (!layOut(type) || type.size > kMaxTypeSize || type.nestingDepth > kMaxNestingDepth)
    return std::nullopt;

  type.checksum = computeChecksum(type);
  idsByName_.emplace(type.name, type.id);
  return types_.emplace_back(std::move(type)).id;
}

bool DataTypeTable::layOut(DataType& type) const {
  switch (type.category) {
  case DataTypeCategory::Enum:
    type.numeric = getDataTypeAliasedThruTo(type.base == VQ_INVALID_DTYPE_ID ? VQ_INT32 : type.base.id).numeric;
    [[fallthrough]];
  case DataTypeCategory::Numeric:
  case DataTypeCategory::DateTime: setScalarLayout(type, type.numeric.sizeofCompact()); break;
  case DataTypeCategory::Control: type.size = 0; break;
  case DataTypeCategory::Alias:
    type.size = getDataType(type.base).size;
    type.alignment = getDataType(type.base).alignment;
    type.nestingDepth = getDataType(type.base).nestingDepth + 1;
    break;
  case DataTypeCategory::Struct: return layOutStruct(type);
  case DataTypeCategory::String:
    type.size = type.maxLength == 0 ? kDynamicStringSize : std::int64_t{type.maxLength} + 1;
    type.hasStringData = true;
    break;
  case DataTypeCategory::Opaque:
    if (type.size > kMaxTypeSize)
      return false;
    type.size = alignUp(std::max<std::int64_t>(type.size, 1), kPointerSize);
    type.alignment = kPointerSize;
    break;
  case DataTypeCategory::Image:
  case DataTypeCategory::Pointer:
  case DataTypeCategory::DynamicMatrix:
    setScalarLayout(type, kPointerSize);
    if (isDataTypeIdValid(type.contained.type))
      type.nestingDepth = getDataType(type.contained.type).nestingDepth + 1;
    break;
  }
  return true;
}

bool DataTypeTable::layOutStruct(DataType& type) const {
  std::int64_t end = 0;
  for (StructElement& element : type.elements) {
    const DataType& elementType = getDataTypeAliasedThruTo(element.type);
    const std::int64_t width = element.width();
    if (width < 1 || width > kMaxTypeSize)
      return false;
    element.offset = alignUp(end, elementType.alignment);
    element.size = elementType.size * element.complexWidth();
    element.dfsIndex = type.numDFSElements;
    if (element.size > kMaxTypeSize)
      return false;
    end = element.offset + element.size;

    const bool isArrayOfStructs = elementType.isStruct() && width > 1;
    type.numDFSElements += isArrayOfStructs ? 1 + width * elementType.numDFSElements : elementType.numDFSElements;
    if (type.numDFSElements > kMaxTypeSize)
      return false;
    inheritFromElement(type, element, elementType);
  }

  type.size = alignUp(end, type.alignment);
  for (std::size_t i = 0; i < type.elements.size(); ++i) {
    StructElement& element = type.elements[i];
    const std::int64_t next = i + 1 < type.elements.size() ? type.elements[i + 1].offset : type.size;
    element.paddingAfter = next - element.offset - element.size;
  }
  return true;
}

vqChecksumValue DataTypeTable::computeChecksum(const DataType& type) const {
  vqChecksumRec checksum;
  const auto addType = [&](DTypeId id) {
    checksum.add(isDataTypeIdValid(id) ? types_[id].checksum : vqChecksumValue());
  };
  const auto addNumbers = [&](auto... numbers) { (checksum.add(numbers), ...); };

  const FXP::DataType& numeric = type.numeric;
  checksum.addDelimited(type.name);
  addNumbers(type.category, type.size, numeric.kind, numeric.isSigned, numeric.wordLength, numeric.totalSlope(),
             numeric.bias, type.defaultLiteral);
  addType(type.base);
  addType(type.contained.type);
  for (const EnumLiteral& literal : type.literals) {
    checksum.addDelimited(literal.name);
    checksum.add(literal.value);
  }
  for (const StructElement& element : type.elements) {
    checksum.addDelimited(element.name);
    addType(element.type);
    addNumbers(element.complex, element.variableSize, element.dims.numDims());
    for (const std::int64_t size : element.dims.dims)
      checksum.add(size);
  }
  return checksum.getValueAndReset();
}

DTypeId DataTypeTable::deriveSizeTypeFromStruct(DTypeId bus, DTypeId sizeType) {
  const DataType& busType = getDataTypeAliasedThruTo(bus);
  if (const auto known = sizeTypes_.find(busType.id); known != sizeTypes_.end())
    return known->second;

  DataType sizes = typeOfCategory(busType.name + "_size", DataTypeCategory::Struct);
  for (const StructElement& element : busType.elements) {
    if (getDataTypeAliasedThruTo(element.type).hasVariableSizeElement)
      sizes.elements.push_back({element.name, deriveSizeTypeFromStruct(element.type, sizeType), element.dims});
    else if (element.variableSize)
      sizes.elements.push_back({element.name, sizeType, DimsInfo::vector(element.dims.numDims())});
  }
  while (idsByName_.contains(sizes.name))
    sizes.name += '_';

  const std::optional<DTypeId> id = add(std::move(sizes));
  VQ_ASSERT(id.has_value());
  return sizeTypes_[busType.id] = *id;
}

CG::Type* DataTypeTable::getCGType(DTypeId id) const {
  const auto found = cgTypes_.find(id);
  return found == cgTypes_.end() ? nullptr : found->second;
}

const std::byte* DataTypeTable::getGround(DTypeId id) const {
  const DataType& type = getDataTypeAliasedThruTo(id);
  std::vector<std::byte>& bytes = grounds_[type.id];
  if (!bytes.empty())
    return bytes.data();

  // Twice the size, so that the same bytes serve as the ground of a complex number.
  bytes.resize(std::max<std::int64_t>(type.isStruct() ? type.size : 2 * type.size, 1));
  if (type.isEnum())
    FXP::DataValue::fromDouble(type.numeric, type.literals[type.defaultLiteral].value).toCompact(bytes.data());
  else if (type.category == DataTypeCategory::Numeric)
    FXP::DataValue::fromDouble(type.numeric, 0).toCompact(bytes.data());

  for (const StructElement& element : type.elements) {
    const std::int64_t stride = getDataType(element.type).size;
    const std::byte* elementGround = getGround(element.type);
    for (std::int64_t offset = 0; offset < element.size; offset += stride)
      std::memcpy(&bytes[element.offset + offset], elementGround, stride);
  }
  return bytes.data();
}

} // namespace VQTypeSys
