// Reads, writes and compares values in their data type's layout.
#include "engine/types/DataValues.h"

#include "support/Assert.h"
#include "support/Strings.h"

#include <algorithm>
#include <cstring>

namespace {

// The id must name a type that has numeric properties, so struct and string ids do not belong
// here. The result is a reference, not a copy.
const FXP::DataType& numericProperties(const DataTypeTable* table, DTypeId id) {
  const FXP::DataType* properties = DtGetDataTypeProperties(table, id);
  VQ_ASSERT(properties != nullptr);
  return *properties;
}

/// Whether `test(offset, size)` holds for a run of bytes that belongs to one of `count` values and not to padding.
template <class Test>
bool anyDataBytes(const DataTypeTable* table, DTypeId id, std::int64_t offset, std::int64_t count, const Test& test) {
  const VQTypeSys::DataType& type = table->getDataTypeAliasedThruTo(id);
  // A type that is no struct has no padding to step round, so all its values go to `test` as one
  // run. Offsets count from the start of the outermost value.
  if (!type.isStruct())
    return test(offset, type.size * count);
  // Two structs of 8 bytes, with a one-byte element at 0 and a four-byte one at 4, give the runs
  // (0, 1), (4, 4), (8, 1) and (12, 4). Bytes 1 to 3 and 9 to 11 are never tested.
  for (std::int64_t i = 0; i < count; ++i)
    for (const VQTypeSys::StructElement& element : type.elements)
      if (anyDataBytes(table, element.type, offset + i * type.size + element.offset, element.complexWidth(), test))
        return true;
  return false;
}

} // namespace

const std::byte* DtGetDataTypeGround(const DataTypeTable* table, DTypeId id) {
  return table->getGround(id);
}

double DtReadNumber(const DataTypeTable* table, DTypeId id, const void* data) {
  return FXP::DataValue::fromCompact(numericProperties(table, id), data).toDouble();
}

void DtWriteNumber(const DataTypeTable* table, DTypeId id, double value, void* data) {
  FXP::DataValue::fromDouble(numericProperties(table, id), value).toCompact(data);
}

int DtGetEnumTypeValueFromVoidPtr(const DataTypeTable* table, DTypeId id, const void* data) {
  // Takes the stored integer without slope or bias. `fromCompact` sets it for fixed-point and
  // Boolean kinds only, so a floating-point type would give 0.
  return static_cast<int>(FXP::DataValue::fromCompact(numericProperties(table, id), data).storedInteger());
}

std::string DtReadString(const DataTypeTable* table, DTypeId id, const void* data) {
  const std::string_view bytes(static_cast<const char*>(data), DtGetDataTypeSize(table, id));
  // When no zero byte is found, `find` returns `npos` and the text takes the whole field.
  return std::string(bytes.substr(0, bytes.find('\0')));
}

void DtWriteString(const DataTypeTable* table, DTypeId id, std::string_view text, void* data) {
  const std::size_t size = DtGetDataTypeSize(table, id);
  // One byte is held back so that the field ends in a zero. In a field of 8, "abc" is followed by
  // five zero bytes, which overwrite whatever the field held before.
  std::string bytes = vq::truncated(text, size - 1);
  bytes.resize(size);
  std::memcpy(data, bytes.data(), size);
}

bool DtCheckIfNonZeroArray(const DataTypeTable* table, const void* data, std::int64_t width, DTypeId id, bool complex) {
  const auto* bytes = static_cast<const std::byte*>(data);
  // Null data counts as all zero. The test is on bits, not on numbers: a floating-point negative
  // zero has its sign bit set and so counts as non-zero.
  return bytes && anyDataBytes(table, id, 0, complex ? 2 * width : width, [&](std::int64_t offset, std::int64_t size) {
           return std::any_of(bytes + offset, bytes + offset + size, [](std::byte b) { return b != std::byte{0}; });
         });
}

bool vqcomp::IsVQStructDataGround(const DataTypeTable* table, DTypeId id, const void* data) {
  const std::byte* ground = table->getGround(id);
  // Searches for a run that differs and stops at the first one. Bytes are compared, so a NaN
  // equals a ground with the same bits.
  return !anyDataBytes(table, id, 0, 1, [&](std::int64_t offset, std::int64_t size) {
    return std::memcmp(static_cast<const std::byte*>(data) + offset, ground + offset, size) != 0;
  });
}
