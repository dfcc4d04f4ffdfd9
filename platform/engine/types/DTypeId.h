// Indices into the model's data-type table.
#pragma once

using DTypeId = int;

enum BuiltInDTypeId : int {
  VQ_INVALID_DTYPE_ID = -10,
  /// A port that has no data type.
  VQ_NO_DTYPE_ID = -1,
  VQ_DOUBLE = 0,
  VQ_SINGLE = 1,
  VQ_INT8 = 2,
  VQ_UINT8 = 3,
  VQ_INT16 = 4,
  VQ_UINT16 = 5,
  VQ_INT32 = 6,
  VQ_UINT32 = 7,
  VQ_BOOLEAN = 8,
  VQ_FCN_CALL = 9,
  VQ_INTEGER = 10,
  VQ_POINTER = 11,
  VQ_ACTION = 12,
};

/// A `DTypeId` as a stored fact: the model file gives the type by name.
struct NamedDType {
  constexpr NamedDType(DTypeId id = VQ_DOUBLE) : id(id) {}
  constexpr operator DTypeId() const { return id; }

  DTypeId id;
};
