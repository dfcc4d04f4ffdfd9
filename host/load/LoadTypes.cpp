// Reads data types and units. The forms of a type are listed in docs/model-format.md.
#include "engine/diagram/VQRootBD.h"
#include "engine/types/DataTypeTable.h"
#include "engine/types/UnitTable.h"
#include "load/LoadSteps.h"
#include "load/ParameterValues.h"
#include "support/Strings.h"

#include <fmt/format.h>

#include <cmath>

namespace host {
namespace {

using VQTypeSys::DataType;
using VQTypeSys::DataTypeCategory;

// Turns each entry of a section into a `DataType`, checks it against its kind, and adds it to the
// model's type table. `readFacts` fills the type and a `TypeOptions` from the same entry, and
// `loadType` then works the options into the type. Names of other types resolve through that same
// table while an entry is read, so the entries depend on their order. The checks rely on `fail`
// not returning: later code uses values that they have vouched for.
enum class TypeKind { Fixed, Alias, Enum, Bus, Struct, String, DateTime, Opaque, Image, Pointer, DynamicMatrix };
VQ_ENUM_KEYS(TypeKind, Fixed, Alias, Enum, Bus, Struct, String, DateTime, Opaque, Image, Pointer, DynamicMatrix)

/// The keys of a type that are not plain members of `DataType`.
struct TypeOptions {
  // `loadType` insists on the key `kind`, so this default never decides what a type is.
  TypeKind kind = TypeKind::Alias;
  // Together with the next four defaults this gives a signed 32-bit integer without scaling, for
  // an entry that states none of the keys.
  bool isSigned = true;
  int wordLength = 32;
  int fractionLength = 0;
  double slopeAdjustment = 1;
  double bias = 0;
  // Empty means that the entry names no default.
  std::string defaultLiteral;
  /// Whether a workspace object defines the type.
  std::optional<bool> hasObject;
  std::string headerFile;
  VQTypeSys::DataScope dataScope = VQTypeSys::DataScope::Auto;
  VQ_KEYS(kind, isSigned, wordLength, fractionLength, slopeAdjustment, bias, defaultLiteral, hasObject, headerFile,
          dataScope)
};

// `Bus` and `Struct` fall together here; `loadType` keeps them apart through `isBus`.
DataTypeCategory categoryOf(TypeKind kind) {
  switch (kind) {
  case TypeKind::Fixed: return DataTypeCategory::Numeric;
  case TypeKind::Alias: return DataTypeCategory::Alias;
  case TypeKind::Enum: return DataTypeCategory::Enum;
  case TypeKind::Bus:
  case TypeKind::Struct: return DataTypeCategory::Struct;
  case TypeKind::String: return DataTypeCategory::String;
  case TypeKind::DateTime: return DataTypeCategory::DateTime;
  case TypeKind::Image: return DataTypeCategory::Image;
  case TypeKind::Pointer: return DataTypeCategory::Pointer;
  case TypeKind::DynamicMatrix: return DataTypeCategory::DynamicMatrix;
  case TypeKind::Opaque: break;
  }
  return DataTypeCategory::Opaque;
}

// Scaling follows value = stored integer * slopeAdjustment * 2^fixedExponent + bias. The file
// gives a fraction length, which is the exponent negated: a fraction length of 8 becomes the
// exponent -8, so a stored 384 stands for 1.5 with slope 1 and bias 0.
FXP::DataType readFixedPoint(const Node& node, const TypeOptions& options) {
  // Besides limiting the scale, this bound keeps the negation at the end from overflowing, as it
  // would for the smallest int.
  constexpr int kMaxFractionLength = 1000;
  if (options.wordLength < 1 || options.wordLength > FXP::DataType::kMaxWordLength)
    node.at("wordLength").fail("expected 1 to " + std::to_string(FXP::DataType::kMaxWordLength) + " bits");
  if (options.fractionLength < -kMaxFractionLength || options.fractionLength > kMaxFractionLength)
    node.at("fractionLength").fail("the fraction length is out of range");
  // The range gives each slope one spelling: a slope of 3 is written as 1.5 with a fraction length
  // one lower. The negated form also refuses NaN, for which both comparisons are false.
  if (!(options.slopeAdjustment >= 1 && options.slopeAdjustment < 2))
    node.at("slopeAdjustment").fail("expected at least 1 and less than 2");
  if (!std::isfinite(options.bias))
    node.at("bias").fail("expected a finite number");
  return {.isSigned = options.isSigned,
          .wordLength = options.wordLength,
          .fixedExponent = -options.fractionLength,
          .slopeAdjustment = options.slopeAdjustment,
          .bias = options.bias};
}

/// The members of an enumeration or structure become C identifiers side by side.
void checkMemberNames(const Node& list) {
  std::set<std::string> names;
  if (list.elements().empty())
    list.fail("expected at least one entry");
  for (const Node& member : list.elements()) {
    const Node name = member.at("name");
    if (!vq::isCIdentifier(name.asString()))
      name.fail("expected a C identifier");
    // `insert` reports false for a name already in the set. The comparison is exact, so `Red` and
    // `red` may stand side by side.
    if (!names.insert(std::string(name.asString())).second)
      name.fail("the name is used twice");
  }
}

// Runs before the type is in the table, so it works on `type` itself and asks the table about the
// storage type only. A base that is still `VQ_INVALID_DTYPE_ID` counts as `VQ_INT32`.
void completeEnum(const Node& node, const DataTypeTable& table, const TypeOptions& options, DataType& type) {
  checkMemberNames(node.at("literals"));
  const DTypeId storage = type.base == VQ_INVALID_DTYPE_ID ? VQ_INT32 : type.base.id;
  // The category is tested first, so that integer properties are asked of numeric types only.
  if (!table.is(storage, DataTypeCategory::Numeric) || !DtGetDataTypeProperties(&table, storage)->isInteger())
    node.at("base").fail("expected an integer type");
  // An enumeration is stored in an integer of 8, 16 or 32 bits, the one of the base type's size.
  if (DtGetDataTypeSize(&table, storage) > DtGetDataTypeSize(&table, VQ_INT32))
    node.at("base").fail("expected an integer type of at most 32 bits");
  // A value fits if it survives the trip into the storage type and back. With an 8-bit unsigned
  // base, 300 cannot return as 300, however the conversion treats the excess.
  for (const VQTypeSys::EnumLiteral& literal : type.literals)
    if (FXP::DataValue::fromDouble(*DtGetDataTypeProperties(&table, storage), literal.value).toDouble() !=
        literal.value)
      node.at("literals").fail("the value of " + quote(literal.name) + " does not fit the base type");

  if (options.defaultLiteral.empty())
    return;
  const auto found = std::ranges::find(type.literals, options.defaultLiteral, &VQTypeSys::EnumLiteral::name);
  if (found == type.literals.end())
    node.at("defaultLiteral").fail("no such literal");
  // The default is kept as a position, not as the literal's value: for Red, Green, Blue the name
  // "Blue" gives 2. `checkMemberNames` has ruled out duplicates, so the match is unique.
  type.defaultLiteral = static_cast<int>(found - type.literals.begin());
}

/// Refuses the keys that belong to another kind of type, and insists on those that this kind needs.
void checkKindKeys(const Node& node, const DataType& type) {
  // `isRequired` wins over `isAllowed`: a required key must be there, an allowed one may be, and
  // any other is refused when present.
  const auto check = [&](std::string_view key, bool isRequired, bool isAllowed) {
    if (isRequired)
      node.at(key);
    else if (const std::optional<Node> value = node.find(key); value && !isAllowed)
      value->fail("this kind of type has no such key");
  };
  const bool isOpaque = type.category == DataTypeCategory::Opaque;
  check("base", type.isAlias(), type.isEnum() || type.isImage());
  check("literals", type.isEnum(), false);
  check("elements", type.isStruct(), false);
  check("contained", type.isPointer() || type.isDynamicMatrix(), isOpaque);
  check("size", false, isOpaque);
  // An opaque value takes the bytes that its size gives, and at least the room of a pointer.
  if (isOpaque && type.size < 0)
    node.at("size").fail("expected a size of 0 or more bytes");
  // The check above has made sure of `contained` itself; these two kinds also need the type inside
  // it, which an opaque type may leave out.
  if (type.isPointer() || type.isDynamicMatrix())
    node.at("contained").at("type");
  // The longest string type that the engine makes.
  constexpr int kMaxStringLength = 32766;
  if (type.maxLength < 0 || type.maxLength > kMaxStringLength)
    node.at("maxLength").fail(fmt::format("expected 0 to {}", kMaxStringLength));
}

/// A type is made of types listed before it, and none of its parts can be left without one.
void checkPartTypes(const Node& node, const DataType& type) {
  // A null in the file reads as `VQ_NO_DTYPE_ID`, which is refused here for a part. A key that is
  // absent passes, since `checkKindKeys` decides which ones are needed.
  const auto expectType = [](const std::optional<Node>& key, DTypeId id) {
    if (key && id == VQ_NO_DTYPE_ID)
      key->fail("expected the name of a type");
  };
  expectType(node.find("base"), type.base);
  const std::vector<Node> elements = node.elementsOf("elements");
  for (std::size_t index = 0; index < elements.size() && index < type.elements.size(); ++index)
    expectType(elements[index].find("type"), type.elements[index].type);
  if (const std::optional<Node> contained = node.find("contained"))
    expectType(contained->find("type"), type.contained.type);
  if (const std::optional<Node> image = node.find("image"))
    expectType(image->find("elementType"), type.image.elementType);
}

/// A bus object describes each element that is a structure through the workspace object that defines the element's
/// type, a bus object or another; a structure that no object defines has nothing to describe it there.
void checkNestedStructuresHaveObjects(const Node& node, const DataTypeTable& table, const DataType& bus) {
  // The file's elements and those read from it run in parallel by index: the type comes from the
  // one, the place to report from the other.
  const std::vector<Node> elements = node.elementsOf("elements");
  for (std::size_t index = 0; index < elements.size() && index < bus.elements.size(); ++index)
    if (const DTypeId type = bus.elements[index].type;
        DtIsStructType(&table, type) && !DtGetDataTypeInterface(&table, type))
      elements[index].at("type").fail(
          fmt::format("the bus {} holds the structure {}, which no workspace object defines: it must be a bus, or a "
                      "structure with \"hasObject\"",
                      quote(bus.name), quote(DtGetDataTypeName(&table, type))));
}

void loadType(Reader& reader, const Node& node, DataTypeTable& table) {
  DataType type;
  TypeOptions options;
  readFacts(reader, node, {}, type, options);
  // The lookup also knows the built-in types, so an entry can take neither their names nor that of
  // an earlier entry.
  if (node.at("name").asString().empty() || table.findOrAddStandard(type.name) != VQ_INVALID_DTYPE_ID)
    node.at("name").fail("expected a name that no other type has");

  node.at("kind");
  // Set before the checks, which branch on the category.
  type.category = categoryOf(options.kind);
  type.isBus = options.kind == TypeKind::Bus;
  checkKindKeys(node, type);
  checkPartTypes(node, type);
  if (options.kind == TypeKind::Fixed || options.kind == TypeKind::DateTime)
    type.numeric = readFixedPoint(node, options);
  // Called for its effect on the table, not its result: a date type of size 8 needs the 64-bit
  // integer of its signedness there too.
  if (type.isDateTime() && type.numeric.sizeofCompact() == 8)
    table.findOrAddStandard(type.numeric.isSigned ? "int64" : "uint64");
  if (type.isEnum())
    completeEnum(node, table, options, type);
  if (type.isStruct())
    checkMemberNames(node.at("elements"));

  // Stating either key implies a workspace object, as being a bus or an alias does. An explicit
  // `hasObject` overrides all of these: a structure with a `headerFile` and `"hasObject": false`
  // gets none.
  const bool saysWhereItIsDefined = node.find("headerFile") || node.find("dataScope");
  if (options.hasObject.value_or(type.isBus || type.isAlias() || saysWhereItIsDefined))
    type.object = {type.name, options.headerFile, options.dataScope, type.isBus};
  if (type.object && type.object->isBusObject)
    checkNestedStructuresHaveObjects(node, table, type);
  // Comes last, because the move gives `type` away. Until then its name is unknown to the table,
  // so a type cannot contain itself.
  if (!table.add(std::move(type)))
    node.fail("the type has an element without a fixed size, or is too large or too deeply nested");
}

} // namespace

void loadTypes(Reader& reader, const Node& section) {
  for (const Node& type : section.elements())
    loadType(reader, type, *reader.model().getDataTypeTable());
}

// Null and an unknown name differ: null gives `VQ_NO_DTYPE_ID` and is left to the caller to judge,
// while an unknown name fails at once.
void read(Reader& reader, const Node& node, NamedDType& type) {
  if (node.isNull()) {
    type = VQ_NO_DTYPE_ID;
    return;
  }
  type = reader.model().getDataTypeTable()->findOrAddStandard(node.asString());
  if (type == VQ_INVALID_DTYPE_ID)
    node.fail("no type " + quote(node.asString()) + " is built in or listed before this point");
}

void read(Reader& reader, const Node& node, VQTypeSys::StructElement& element) {
  readFacts(reader, node, {"symbolicDims"}, element);
  checkRange(node);
  // Read after the plain facts, because it needs `element.dims` filled in.
  if (const std::optional<Node> dims = node.find("symbolicDims"))
    element.symbolicDimsId = readSymbolicDims(reader, *dims, element.dims, "element");
}

// Null stands for `kDynamicallyTyped`; other text goes to the model's unit table, and the unit
// need not be listed beforehand.
void read(Reader& reader, const Node& node, NamedUnit& unit) {
  unit = node.isNull() ? NamedUnit::kDynamicallyTyped : reader.model().getUnitTable()->intern(node.asString());
}

} // namespace host
