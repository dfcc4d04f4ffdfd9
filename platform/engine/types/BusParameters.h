// The leaves of a structure-valued parameter, by the dotted paths of their fields.
#pragma once

#include "engine/types/DataTypeTable.h"

namespace VqBusParameters {

/// Adds every leaf field of the structure `id` under `prefix` + its path, with its position among the leaves.
void CacheFieldNamesAndFlatIdxFromDataTypeId(const DataTypeTable* table, DTypeId id, const std::string& prefix,
                                             std::map<std::string, int>& fieldMap);
/// The type of the field at a dotted path; `VQ_INVALID_DTYPE_ID` when there is none.
DTypeId GetSubStructDataTypeFromDataTypeId(const DataTypeTable* table, DTypeId id, const std::string& path);

} // namespace VqBusParameters

/// Of the leaf at that position among the structure's leaves; a complex element counts each part.
std::int64_t DtGetDataTypeFlatElementComplexWidth(const DataTypeTable* table, DTypeId id, int flatIndex);
/// 1 for a complex leaf, 0 for a real one.
int DtGetDataTypeFlatElementSignalType(const DataTypeTable* table, DTypeId id, int flatIndex);
