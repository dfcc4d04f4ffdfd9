// Values in the layout that their data type gives them.
#pragma once

#include "engine/types/DataTypeTable.h"

/// The bytes of the type's default value: zero, or an enumeration's default literal, in every element.
const std::byte* DtGetDataTypeGround(const DataTypeTable*, DTypeId);

/// One value of a numeric, enumerated or date-time type. Writing rounds and saturates.
double DtReadNumber(const DataTypeTable*, DTypeId, const void* data);
void DtWriteNumber(const DataTypeTable*, DTypeId, double value, void* data);
int DtGetEnumTypeValueFromVoidPtr(const DataTypeTable*, DTypeId, const void* data);

/// One value of a string type: UTF-8, filled up with zero bytes. Writing cuts a text that does not fit.
std::string DtReadString(const DataTypeTable*, DTypeId, const void* data);
void DtWriteString(const DataTypeTable*, DTypeId, std::string_view text, void* data);

/// Whether any of the `width` values has a bit set, padding aside.
bool DtCheckIfNonZeroArray(const DataTypeTable*, const void* data, std::int64_t width, DTypeId, bool complex = false);

namespace vqcomp {
/// Whether one value equals the ground of its type, padding aside.
bool IsVQStructDataGround(const DataTypeTable*, DTypeId, const void* data);
} // namespace vqcomp
