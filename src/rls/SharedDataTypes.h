// Code that models share may use only data types that every model sees alike.
//
// The tests that take a subsystem also record, for the library subsystem that owns it, the types that pass.
#pragma once

#include "engine/types/DataTypeTable.h"

class SubsystemBlock;
class VQBlock;

namespace VQCG::rls {

/// An alias or a structure that no data-type object defines. `dataTypeObject` may be null.
bool isNonSharedAliasOrStructType(const VqDataTypeObject* dataTypeObject, const DataTypeTable* table, DTypeId id);
bool isNonSharedDataType(const DataTypeTable* table, const SubsystemBlock* subsystem, DTypeId id, bool recordHeader);
bool isNonSharedOrUnsupportedDataType(const DataTypeTable* table, const SubsystemBlock* subsystem, DTypeId id);

bool isOutputPortBlocker(const VQBlock* block, const SubsystemBlock* subsystem, int port);
bool isDWorkBlocker(const VQBlock* block, int dwork, const SubsystemBlock* subsystem);
bool bfcnDataTypesBlockReuse(const VQBlock* block, const SubsystemBlock* subsystem);

} // namespace VQCG::rls
