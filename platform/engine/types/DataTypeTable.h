// The data types of a model, and the questions asked about them.
//
// A question about what a type is (`DtIs…`, sizes, elements, literals) looks through aliases, and a yes-or-no question
// answers no for an id that is not in the table.
#pragma once

#include "engine/types/DataType.h"

#include <deque>
#include <map>
#include <string_view>

class VQRootBD;

namespace VQTypeSys {

/// Starts with the built-in and predefined types. A type refers only to types before it.
class DataTypeTable {
public:
  static constexpr std::int64_t kMaxTypeSize = std::numeric_limits<int>::max();
  static constexpr int kMaxNestingDepth = 64;

  explicit DataTypeTable(VQRootBD* owner = nullptr);

  static constexpr int getNumBuiltInDataTypes() { return VQ_BOOLEAN + 1; }

  /// The diagram whose table this is.
  VQRootBD* getRootBD() const { return owner_; }

  int getNumDataTypes() const { return vq::count(types_); }
  bool isDataTypeIdValid(DTypeId id) const { return id >= 0 && id < getNumDataTypes(); }
  const DataType& getDataType(DTypeId id) const;
  /// The type that an alias stands for in the end. Asked very often, so it checks only `id`: the end of an alias is
  /// a type of the table by construction.
  const DataType& getDataTypeAliasedThruTo(DTypeId id) const { return types_[getDataType(id).aliasedThruTo]; }
  /// Whether the id is valid and, through its aliases, of that category.
  bool is(DTypeId id, DataTypeCategory category) const;
  bool IsStringDataType(DTypeId id) const { return is(id, DataTypeCategory::String); }
  bool hasDeepLearningDataType() const;

  /// `VQ_INVALID_DTYPE_ID` for an unknown name.
  DTypeId find(std::string_view name) const;
  /// As `find`, but adds "int64", "uint64", "half" and "string" on first use.
  DTypeId findOrAddStandard(std::string_view name);
  /// Lays the type out and adds it under its name, which must be new. None when it is too large or too deeply nested.
  std::optional<DTypeId> add(DataType type);
  /// The structure that holds the current sizes of a bus's variable-size elements, as `sizeType` values.
  DTypeId deriveSizeTypeFromStruct(DTypeId bus, DTypeId sizeType);

  /// The IR type made for a data type, or null.
  CG::Type* getCGType(DTypeId id) const;
  void setCGType(DTypeId id, CG::Type* type) const { cgTypes_[id] = type; }
  /// The bytes of the type's default value. They last as long as the table.
  const std::byte* getGround(DTypeId id) const;

private:
  bool layOut(DataType& type) const;
  bool layOutStruct(DataType& type) const;
  vqChecksumValue computeChecksum(const DataType& type) const;

  VQRootBD* owner_;
  std::deque<DataType> types_;
  std::map<std::string, DTypeId, std::less<>> idsByName_;
  std::map<DTypeId, DTypeId> sizeTypes_;
  mutable std::map<DTypeId, CG::Type*> cgTypes_;
  mutable std::map<DTypeId, std::vector<std::byte>> grounds_;
};

inline int GetNumDataTypes(const DataTypeTable* table) {
  return table->getNumDataTypes();
}

} // namespace VQTypeSys

using VQTypeSys::DataTypeTable;

/// The floating-point, 8- to 32-bit integer and Boolean types.
constexpr bool CheckForBuiltInDataType(DTypeId id) {
  return id >= VQ_DOUBLE && id <= VQ_BOOLEAN;
}
/// The other types that every table starts with.
constexpr bool IsPredefinedDataType(DTypeId id) {
  return id >= VQ_FCN_CALL && id <= VQ_ACTION;
}
/// Data without a type are doubles.
constexpr DTypeId DtIdOrDouble(DTypeId id) {
  return id == VQ_NO_DTYPE_ID ? VQ_DOUBLE : id;
}

const std::string& DtGetDataTypeName(const DataTypeTable*, DTypeId);
const std::string& DtGetDataTypeShortName(const DataTypeTable*, DTypeId);
/// In bytes.
std::int64_t DtGetDataTypeSize(const DataTypeTable*, DTypeId);
int DtGetDataTypeAlignment(const DataTypeTable*, DTypeId);
/// One step along the aliases; `VQ_INVALID_DTYPE_ID` for a type that is no alias.
DTypeId DtGetDataTypeIdAliasedTo(const DataTypeTable*, DTypeId);
/// An id that is not in the table stands for itself.
DTypeId DtGetDataTypeIdAliasedThruTo(const DataTypeTable*, DTypeId);
/// The type that holds a value in memory: the smallest built-in integer, where one fits, for a fixed-point type.
DTypeId DtGetDataTypeStorageId(const DataTypeTable*, DTypeId);
/// The type under which equal values may share storage: as the storage type, but enumerations stay apart.
DTypeId DtGetDataTypeIdForPooling(const DataTypeTable*, DTypeId);
bool DtCheckDataTypeMatch(const DataTypeTable*, DTypeId, DTypeId);
/// Null unless the type is numeric, an enumeration or a date-time.
const FXP::DataType* DtGetDataTypeProperties(const DataTypeTable*, DTypeId);
/// Whether some integer or fixed-point type has more bits than that.
bool DtTableHasInvalidDataTypeSize(const DataTypeTable*, int maxBits);
CG::Type* DtGetDataTypeCGType(const DataTypeTable*, DTypeId);
void DtSetDataTypeCGType(const DataTypeTable*, DTypeId, CG::Type*);
bool DtGetUseTagName(const DataTypeTable*, DTypeId);

/// The object that defines this very type, or null.
const VqDataTypeObject* DtGetDataTypeInterface(const DataTypeTable*, DTypeId);
inline bool vqIsBusObjectInterface(const VqDataTypeObject* object) {
  return object && object->isBusObject;
}

namespace vqprmeng {
/// Empty when the type names no header.
std::string dtGetDataTypeHeaderFile(const DataTypeTable*, DTypeId);
/// As it stands in an include line: in quotes or angle brackets, with an extension.
std::string dtGetFormattedDataTypeHeaderFile(const DataTypeTable*, DTypeId);
} // namespace vqprmeng

bool DtIsAliasType(const DataTypeTable*, DTypeId);
bool DtIsStructType(const DataTypeTable*, DTypeId);
bool DtGetDataTypeIsBus(const DataTypeTable*, DTypeId);
bool DtIsEnumType(const DataTypeTable*, DTypeId);
bool DtIsImageType(const DataTypeTable*, DTypeId);
bool DtIsDynamicMatrixType(const DataTypeTable*, DTypeId);
bool DtIsDynamicStringType(const DataTypeTable*, DTypeId);
bool DtIsHalfPrecisionType(const DataTypeTable*, DTypeId);
/// An integer or fixed-point type other than the built-in and predefined ones.
bool DtIsNonBuiltinClassic9FixptDT(const DataTypeTable*, DTypeId);
/// A pointer to data of another type.
bool DtIsPointerType(const DataTypeTable*, DTypeId);
/// An opaque type whose values are pointers.
bool DtGetIsPointerType(const DataTypeTable*, DTypeId);
DTypeId DtGetContainedDataType(const DataTypeTable*, DTypeId);

const VQTypeSys::OpaqueFunctions& DtGetOpaqueFunctions(const DataTypeTable*, DTypeId);
bool DtHasConstructFcn(const DataTypeTable*, DTypeId);
bool DtHasDeepCopyFcn(const DataTypeTable*, DTypeId);
/// It can be constructed, but not from data.
bool DtHasDefaultConstructFcnOnly(const DataTypeTable*, DTypeId);

/// 0 for a type that is no structure.
int DtGetDataTypeNumElements(const DataTypeTable*, DTypeId);
/// Name, type, dimensions, offset, padding and design range of one element of a structure.
const VQTypeSys::StructElement& DtGetDataTypeElement(const DataTypeTable*, DTypeId, int element);
const std::string& DtGetDataTypeElementName(const DataTypeTable*, DTypeId, int element);
DTypeId DtGetDataTypeElementDataTypeId(const DataTypeTable*, DTypeId, int element);
bool DtGetDataTypeShouldPreserveElemDimensions(const DataTypeTable*, DTypeId);
vqChecksumValue DtGetStructDataTypeChecksum(const DataTypeTable*, DTypeId);
bool DtDoesBusHaveElementWithMinMax(const DataTypeTable*, DTypeId);
bool DtDoesBusHaveVariableSizeElement(const DataTypeTable*, DTypeId);
bool doesBusDTHaveStringData(const DataTypeTable*, DTypeId);
/// A bus with an element that is neither a scalar nor a vector.
bool isBusOfNdArray(const DataTypeTable*, DTypeId);

int DtGetEnumTypeNumStrings(const DataTypeTable*, DTypeId);
const std::string& DtGetEnumTypeStringFromIndex(const DataTypeTable*, DTypeId, int index);
/// The literal's name in generated code.
std::string DtGetEnumTypeCodeGenStringFromIndex(const DataTypeTable*, DTypeId, int index);
int DtGetEnumTypeValueFromIndex(const DataTypeTable*, DTypeId, int index);
/// The first literal with that value, or -1.
int DtGetEnumTypeIndexFromValue(const DataTypeTable*, DTypeId, int value);
int DtGetEnumTypeIndexOfDefault(const DataTypeTable*, DTypeId);
bool DtIsEnumTypeStoredAsTargetInt(const DataTypeTable*, DTypeId);
bool DtGetEnumTypeIsEnumClass(const DataTypeTable*, DTypeId);
bool DtGetEnumTypeDataScopeIsUserDefined(const DataTypeTable*, DTypeId);
