// IR constants that read the model's memory in place. The memory is borrowed and must last for the build.
#pragma once

#include "engine/types/DataTypeTable.h"
#include "ir/Value.h"

#include <span>

namespace CG {

class ValueFactoryVQ {
public:
  /// Without `compareByValue`, two matrices or structures are equal only when they read the same memory.
  ValueFactoryVQ(const DataTypeTable* table, Ctx* ctx, bool compareByValue)
      : table_(table), ctx_(ctx), compareByValue_(compareByValue) {}

  const DataTypeTable* table() const { return table_; }
  bool comparesByValue() const { return compareByValue_; }

  /// For a built-in data type.
  Value* createDirectValuePtr(DTypeId id, const void* data) const;
  /// Null when the storage type has no values.
  Value* createDirectValuePtrWithStorageType(DTypeId id, const void* data, Type* storageType) const;
  Value* staticMatrixValueVQPtr(StaticMatrixType* type, DTypeId id, const void* data) const;
  Value* structValueVQPtr(StructType* type, DTypeId id, const void* data) const;
  Value* enumValueVQPtr(EnumType* type, DTypeId id, const void* data) const;
  /// An element or field of one of the two classes below.
  ValueRef partRef(Type* type, DTypeId id, const std::byte* data) const;

private:
  int ordinalAt(const EnumType* type, DTypeId id, const void* data) const;
  Value* stringValue(StaticMatrixType* type, DTypeId id, const void* data) const;

  const DataTypeTable* table_;
  Ctx* ctx_;
  bool compareByValue_;
};

class StaticMatrixValueVQ final : public StaticMatrixValue {
public:
  CG_DECLARE_CASTS(StaticMatrixValueVQ, Value)

  /// `id` is the data type of the elements.
  StaticMatrixValueVQ(StaticMatrixType* type, const void* data, DTypeId id, const ValueFactoryVQ& factory)
      : StaticMatrixValue(type), data_(static_cast<const std::byte*>(data)), id_(id), factory_(factory) {}

  const void* data() const override { return data_; }
  ValueRef elementReference(Size64 index) const override;
  /// By one subscript for each dimension.
  ValueRef elementReference(std::span<const Size64> subscripts) const {
    return elementReference(elementIndex(subscripts));
  }
  Size64 elementIndex(std::span<const Size64> subscripts) const;
  const std::byte* elementData(Size64 index) const;

private:
  bool equalsImpl(const Value* other) const override;

  const std::byte* data_;
  DTypeId id_;
  ValueFactoryVQ factory_;
};

class StructValueVQ final : public StructValue {
public:
  CG_DECLARE_CASTS(StructValueVQ, Value)

  StructValueVQ(StructType* type, const void* data, DTypeId id, const ValueFactoryVQ& factory);

  const void* data() const override { return data_; }
  /// Null for a padding field, unless the build writes padding out.
  ValueRef fieldReference(int index) const override;
  /// The element of the model's structure that a field stands for; -1 for padding.
  int getVQFieldIdx(int index) const;
  const std::byte* fieldData(int index) const;
  DTypeId fieldVQType(int index) const;

private:
  bool equalsImpl(const Value* other) const override;

  const std::byte* data_;
  DTypeId id_;
  ValueFactoryVQ factory_;
  bool explicitPadding_;
};

} // namespace CG
