// One entry of the data-type table.
#pragma once

#include "engine/types/DTypeId.h"
#include "engine/types/DimsInfo.h"
#include "engine/types/FixedPoint.h"
#include "support/Checksum.h"
#include "support/Facts.h"

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace CG {
class Type;
}

namespace VQTypeSys {

enum class DataTypeCategory {
  /// Floating point, Boolean, integer or fixed point.
  Numeric = 0,
  /// Carries calls or actions, and no data.
  Control = 1,
  Alias = 2,
  Enum = 3,
  Struct = 4,
  DateTime = 5,
  String = 6,
  Opaque = 7,
  Image = 8,
  Pointer = 9,
  DynamicMatrix = 10,
};
VQ_ENUM_KEYS(DataTypeCategory, Numeric, Control, Alias, Enum, Struct, DateTime, String, Opaque, Image, Pointer,
             DynamicMatrix)

/// Who defines a type in the generated code.
enum class DataScope { Auto, Exported, Imported };
VQ_ENUM_KEYS(DataScope, Auto, Exported, Imported)

struct StructElement {
  std::int64_t width() const { return dims.width(); }
  std::int64_t complexWidth() const { return complex ? 2 * width() : width(); }

  std::string name;
  NamedDType type;
  DimsInfo dims;
  bool complex = false;
  bool variableSize = false;
  int symbolicDimsId = 0;
  double min = -std::numeric_limits<double>::infinity();
  double max = std::numeric_limits<double>::infinity();
  std::string unit;
  std::string description;
  VQ_KEYS(name, type, dims, complex, variableSize, min, max, unit, description)

  // Laid out by the table: in bytes, and in the depth-first numbering of the enclosing structure.
  std::int64_t offset = 0;
  std::int64_t size = 0;
  std::int64_t paddingAfter = 0;
  std::int64_t dfsIndex = 0;
};

struct EnumLiteral {
  std::string name;
  int value = 0;
  VQ_KEYS(name, value)
};

/// The functions through which generated code handles a value that it cannot look into.
struct OpaqueFunctions {
  std::string construct;
  std::string destruct;
  std::string deepCopy;
  std::string serialize;
  std::string deserialize;
  std::string serializeSize;
  std::string containedData;
  std::string containedDataDims;
  std::string dataConstruct;
  bool hasCoderProperties = false;
  /// A value is itself a pointer.
  bool isPointer = false;
  VQ_KEYS(construct, destruct, deepCopy, serialize, deserialize, serializeSize, containedData, containedDataDims,
          dataConstruct, hasCoderProperties, isPointer)
};

/// What a pointer, a dynamic matrix or an opaque value holds.
struct ContainedData {
  NamedDType type = VQ_INVALID_DTYPE_ID;
  bool complex = false;
  /// Empty when the data have no dimensions.
  std::vector<std::int64_t> dims;
  VQ_KEYS(type, complex, dims)
};

struct ImageDescription {
  /// -1 for a size that is not known.
  std::int64_t channels = 3;
  std::int64_t rows = -1;
  std::int64_t columns = -1;
  int colorFormat = 0;
  int layout = 0;
  NamedDType elementType = VQ_UINT8;
  VQ_KEYS(channels, rows, columns, colorFormat, layout, elementType)
};

} // namespace VQTypeSys

/// The workspace object that defines a type: an alias, a bus, a named numeric type.
struct VqDataTypeObject {
  const std::string& getBoundObjectName() const { return boundName; }
  /// Whether the object says where its type is defined. Only a build that controls implementations heeds that.
  bool controlsImplementation(bool buildControlsImplementation) const {
    return buildControlsImplementation && (dataScope != VQTypeSys::DataScope::Auto || !headerFile.empty());
  }

  std::string boundName;
  std::string headerFile;
  VQTypeSys::DataScope dataScope = VQTypeSys::DataScope::Auto;
  bool isBusObject = false;
};

namespace VQTypeSys {

/// Only the members of its category mean anything.
struct DataType {
  bool isAlias() const { return category == DataTypeCategory::Alias; }
  bool isEnum() const { return category == DataTypeCategory::Enum; }
  bool isStruct() const { return category == DataTypeCategory::Struct; }
  bool isString() const { return category == DataTypeCategory::String; }
  bool isImage() const { return category == DataTypeCategory::Image; }
  bool isPointer() const { return category == DataTypeCategory::Pointer; }
  bool isDateTime() const { return category == DataTypeCategory::DateTime; }
  bool isDynamicMatrix() const { return category == DataTypeCategory::DynamicMatrix; }
  int getNumElements() const { return vq::count(elements); }
  int getContainedDataNumDims() const { return vq::count(contained.dims); }
  const std::array<std::uint32_t, 4>& getChecksumElements() const { return checksum.words; }

  std::string name;
  DataTypeCategory category = DataTypeCategory::Numeric;
  /// The name without its qualifiers; the name itself when left empty.
  std::string shortName;
  std::optional<VqDataTypeObject> object;
  /// In bytes. Given for an opaque type, else laid out by the table.
  std::int64_t size = 0;
  int alignment = 1;
  /// What the definition of a structure asks for; -1 for nothing.
  int requestedAlignment = -1;
  /// Of a fixed-point type, or one that is neither numeric nor a structure: a parameter of it may stay a variable in
  /// generated code.
  bool supportsCodeGen = true;
  bool useTagName = false;

  /// Numeric and date-time types; the table gives an enumeration that of its storage.
  FXP::DataType numeric;

  /// What an alias stands for, or what an enumeration or image is stored as. An enumeration without one is an `int`.
  NamedDType base = VQ_INVALID_DTYPE_ID;

  std::vector<EnumLiteral> literals;
  int defaultLiteral = 0;
  bool addTypeNameAsPrefix = false;
  bool isEnumClass = false;

  std::vector<StructElement> elements;
  bool isBus = false;
  bool preserveElementDimensions = false;
  bool emitPaddingInCode = false;

  /// Of a string; 0 for a dynamic one.
  int maxLength = 0;

  OpaqueFunctions functions;
  ContainedData contained;
  ImageDescription image;

  VQ_KEYS(name, shortName, size, requestedAlignment, supportsCodeGen, useTagName, base, literals, addTypeNameAsPrefix,
          isEnumClass, elements, preserveElementDimensions, emitPaddingInCode, maxLength, functions, contained, image)

  // Derived by the table.
  DTypeId id = VQ_INVALID_DTYPE_ID;
  DTypeId aliasedThruTo = VQ_INVALID_DTYPE_ID;
  vqChecksumValue checksum;
  std::int64_t numDFSElements = 1;
  int nestingDepth = 0;
  /// These hold of a structure when they do of an element at any depth.
  bool hasStringData = false;
  bool hasElementWithMinMax = false;
  bool hasVariableSizeElement = false;
  bool hasNdArrayElement = false;
};

} // namespace VQTypeSys
