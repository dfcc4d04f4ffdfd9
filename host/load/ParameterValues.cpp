/*
 * Turns JSON values into arrays of bytes laid out as their data type needs. The type and shape are
 * settled first; ValueEncoder::allocate then checks the size and lays down defaults, and fill
 * writes what the description gives over them, relying on the bytes that allocate made. Encoding
 * recurses through structures and pointers, and the data behind a pointer goes to the shared
 * pointer pool. Symbolic dimensions are handled apart: their expressions are entered in the
 * model's table and compared with the numeric sizes.
 */
#include "load/ParameterValues.h"

#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/PointerPool.h"
#include "engine/types/DataValues.h"
#include "support/Sizes.h"
#include "symbolic/SymbolicDims.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cstring>

namespace host {
namespace {

constexpr std::int64_t kMaxValueBytes = 1 << 28;

int registerSymbolicDims(Reader& reader, const Node& expressions) {
  std::vector<std::string> dimensions;
  read(reader, expressions, dimensions);
  const std::optional<int> id = reader.model().getSymbolicDimsTable()->registerSymbolicDims(dimensions);
  if (!id)
    expressions.fail("expected expressions of the model's dimension symbols");
  return *id;
}

/// The size of each dimension of an entry of the table under the symbols' values.
std::vector<std::int64_t> numericSizesOf(const Reader& reader, int id) {
  const VQTypeSys::SymbolicDims dims = reader.model().getSymbolicDimsTable()->getSymbolicDims(id);
  std::vector<std::int64_t> sizes;
  for (int index = 0; index < dims.getNumDimensions(); ++index)
    sizes.push_back(dims.getDimension(index).getNumericSize());
  return sizes;
}

/// The elements of a value, column by column, and the dimensions that its nesting shows.
struct ValueElements {
  explicit ValueElements(const Node& value) : nodes(value.isArray() ? value.elements() : std::vector{value}) {
    dims = DimsInfo::vector(vq::count(nodes));
    // The first element alone decides whether the list is a matrix. An empty list stays a vector
    // of no elements.
    if (!value.isArray() || nodes.empty() || !nodes.front().isArray())
      return;

    std::vector<std::vector<Node>> rows;
    for (const Node& row : std::exchange(nodes, {}))
      if (rows.emplace_back(row.elements()).size() != rows.front().size())
        row.fail("expected as many elements as in the first row");
    dims = DimsInfo({vq::count(rows), vq::count(rows.front())});
    // Takes the rows column by column: [[1, 2], [3, 4]] leaves `nodes` as 1, 3, 2, 4.
    for (std::size_t column = 0; column < rows.front().size(); ++column)
      for (const std::vector<Node>& row : rows)
        nodes.push_back(row[column]);
  }

  std::vector<Node> nodes;
  DimsInfo dims;
};

class ValueEncoder {
public:
  explicit ValueEncoder(Reader& reader) : types_(reader.model().getDataTypeTable()) {}

  /// Gives `array`, whose type and shape are settled, the default value of its type.
  void allocate(const Node& node, VqArray& array) const {
    const std::int64_t size = DtGetDataTypeSize(types_, array.dataTypeId);
    const std::int64_t width = array.getNumElements();
    // Dividing the limit instead of multiplying the width keeps the test from overflowing, and the
    // maximum with 1 avoids a division by a size of 0.
    if (width < 0 || width > kMaxValueBytes / std::max<std::int64_t>(size, 1))
      node.fail("the size of the value is not known, or too large");
    const bool isEnum = DtIsEnumType(types_, array.dataTypeId);
    if (array.isComplex && (isEnum || !DtGetDataTypeProperties(types_, array.dataTypeId)))
      node.fail("only a number can be complex");

    const std::byte* ground = DtGetDataTypeGround(types_, array.dataTypeId);
    array.bytes.clear();
    for (std::int64_t part = 0; part < width * (array.isComplex ? 2 : 1); ++part)
      array.bytes.insert(array.bytes.end(), ground, ground + size);
  }

  // Needs the bytes that allocate made. Imaginary parts start one part further in and keep the
  // same stride: for complex doubles they go to bytes 8, 24, 40 and so on.
  void fill(const Node& value, VqArray& array, bool isImaginary = false) const {
    if (!types_->IsStringDataType(array.dataTypeId))
      return encodeElements(value, array.dataTypeId, array.getNumElements(), array.isComplex,
                            array.bytes.data() + (isImaginary ? DtGetDataTypeSize(types_, array.dataTypeId) : 0));

    if (array.getNumElements() != 1)
      value.fail("a string value is a scalar");
    if (!DtIsDynamicStringType(types_, array.dataTypeId))
      return encode(value, array.dataTypeId, array.bytes.data());
    // A dynamic string can outgrow the size of its type, so the bytes grow to the length of the
    // text and one more, and never shrink.
    const std::string_view text = value.asString();
    array.bytes.resize(std::max(array.bytes.size(), text.size() + 1));
    std::memcpy(array.bytes.data(), text.data(), text.size());
  }

private:
  void encodeElements(const Node& value, DTypeId type, std::int64_t width, bool isComplex, std::byte* out) const {
    const std::vector<Node> nodes = ValueElements(value).nodes;
    // One node is repeated for all elements; otherwise the count must match exactly, so an empty
    // list passes only for a width of 0.
    if (nodes.size() != 1 && vq::count(nodes) != width)
      value.fail(fmt::format("expected one element or {}", width));
    const std::int64_t stride = DtGetDataTypeSize(types_, type) * (isComplex ? 2 : 1);
    for (std::int64_t i = 0; i < width; ++i)
      encode(nodes[nodes.size() == 1 ? 0 : i], type, out + i * stride);
  }

  void encode(const Node& node, DTypeId id, std::byte* out) const {
    const VQTypeSys::DataType& type = types_->getDataTypeAliasedThruTo(id);
    if (type.isStruct())
      encodeStruct(node, type, out);
    else if (type.isPointer())
      encodePointer(node, type, out);
    else if (type.isString())
      DtWriteString(types_, id, node.asString(), out);
    else if (type.isEnum())
      DtWriteNumber(types_, id, findLiteral(node, type).value, out);
    else if (DtGetDataTypeProperties(types_, id))
      encodeNumber(node, type, out);
    else if (type.size > 0)
      // The bytes of an opaque value mean nothing here; only whether they are all zero does.
      out[0] = static_cast<std::byte>(node.asInteger(0, 255));
  }

  void encodeNumber(const Node& node, const VQTypeSys::DataType& type, std::byte* out) const {
    const bool isWideInteger = type.numeric.isInteger() && type.numeric.wordLength == 64;
    // 9007199254740993 would turn into 9007199254740992 on the way through a double. A number
    // written with a fraction or exponent, like 1.0, is not an integer to the parser and takes the
    // path below.
    if (isWideInteger && node.json().is_number_integer()) {
      // A double would lose the low bits.
      const bool isUnsigned = !type.numeric.isSigned && node.json().is_number_unsigned();
      // Values above INT64_MAX fit only the unsigned read. Any other goes through a signed integer
      // whose bits are kept as they are, so -1 in a signed type is all ones; the lower bound of 0
      // refuses it for an unsigned one.
      const std::uint64_t bits =
          isUnsigned ? node.json().get<std::uint64_t>() : node.asInteger(type.numeric.isSigned ? INT64_MIN : 0);
      std::memcpy(out, &bits, sizeof bits);
      return;
    }
    DtWriteNumber(types_, type.id, node.isBool() ? node.asBool() : node.asDouble(), out);
  }

  static const VQTypeSys::EnumLiteral& findLiteral(const Node& node, const VQTypeSys::DataType& type) {
    for (const VQTypeSys::EnumLiteral& literal : type.literals)
      if (node.isString() ? literal.name == node.asString() : literal.value == node.asInteger())
        return literal;
    node.fail(fmt::format("{} has no such literal", quote(type.name)));
  }

  void encodeStruct(const Node& node, const VQTypeSys::DataType& type, std::byte* out) const {
    for (const Node& member : node.members()) {
      const auto field = std::ranges::find(type.elements, member.key(), &VQTypeSys::StructElement::name);
      if (field == type.elements.end())
        member.fail(fmt::format("{} has no such field", quote(type.name)));
      // For a single pointer the whole node is the data it points to. encodeElements would take
      // [1, 2, 3] for three pointers and refuse it for a width of 1.
      if (DtIsPointerType(types_, field->type) && field->width() == 1)
        encode(member, field->type, out + field->offset);
      else
        encodeElements(member, field->type, field->width(), field->complex, out + field->offset);
    }
  }

  void encodePointer(const Node& node, const VQTypeSys::DataType& type, std::byte* out) const {
    VqArray pointee{type.contained.type, type.contained.complex, ValueElements(node).dims};
    allocate(node, pointee);
    fill(node, pointee);
    // The pool takes over the array and the bytes hold only its handle, so copying the bytes does
    // not copy the data. One node repeated over several pointers adds an entry for each.
    const vqpointerutil::PointerPool::Handle handle = vqpointerutil::PointerPool::GetPool().add(std::move(pointee));
    std::memcpy(out, &handle, sizeof handle);
  }

  const DataTypeTable* types_;
};

// Judged by the first element alone. JSON has no infinity or NaN, so those texts count as numbers:
// ["Inf", 2] gives doubles, while "text" gives a string.
DTypeId impliedType(Reader& reader, const std::vector<Node>& elements) {
  if (elements.empty())
    return VQ_DOUBLE;
  const Node& first = elements.front();
  if (first.isObject())
    first.fail("a structure needs a \"type\"");
  if (first.isString() && first.asString() != "Inf" && first.asString() != "-Inf" && first.asString() != "NaN")
    return reader.model().getDataTypeTable()->findOrAddStandard("string");
  return first.isBool() ? VQ_BOOLEAN : VQ_DOUBLE;
}

} // namespace

VqArray readValue(Reader& reader, const Node& description, const VqArray* like) {
  const std::optional<Node> value = description.find("value");
  const std::optional<Node> imag = description.find("imag");

  VqArray array = like ? *like : VqArray();
  NamedDType type = array.dataTypeId;
  // The dimensions found here are only a start, since "dims" replaces them below: 2.5 with "dims"
  // [2, 3] ends as six copies. The type is implied only without a "type", because impliedType
  // refuses an object.
  if (value && !like) {
    const ValueElements elements(*value);
    array.dims = elements.dims;
    if (!description.find("type"))
      type = impliedType(reader, elements.nodes);
  }
  readIfPresent(reader, description, "type", type);
  readIfPresent(reader, description, "dims", array.dims);
  array.dataTypeId = type;
  // Set before allocate, which makes room for the imaginary parts. A complex `like` stays complex
  // without "imag".
  array.isComplex = array.isComplex || imag;
  if (array.dataTypeId < 0)
    description.fail("a value needs a data type");

  const ValueEncoder encoder(reader);
  // Runs without a "value" too, which leaves the default of the type. The bytes that came with
  // `like` are discarded, so a field left out does not keep its value from there.
  encoder.allocate(description, array);
  if (value)
    encoder.fill(*value, array);
  if (imag)
    encoder.fill(*imag, array, /*isImaginary=*/true);
  return array;
}

VqArray readValueLike(Reader& reader, const Node& value, const VqArray& like) {
  VqArray array = like;
  const ValueEncoder encoder(reader);
  encoder.allocate(value, array);
  encoder.fill(value, array);
  return array;
}

VqArray convertValue(Reader& reader, const Node& typeName, const VqArray& value) {
  const DataTypeTable* types = reader.model().getDataTypeTable();
  NamedDType type;
  read(reader, typeName, type);
  if (type == value.dataTypeId)
    return value;
  if (!DtGetDataTypeProperties(types, type) || !DtGetDataTypeProperties(types, value.dataTypeId) ||
      DtIsEnumType(types, type))
    typeName.fail("only numbers can be converted to another type");

  VqArray converted = value;
  converted.dataTypeId = type;
  ValueEncoder(reader).allocate(typeName, converted);
  const std::int64_t fromSize = DtGetDataTypeSize(types, value.dataTypeId);
  const std::int64_t toSize = DtGetDataTypeSize(types, type);
  // Runs over parts, not elements, which converts the imaginary halves as well. From an 8-byte to
  // a 4-byte type, part 3 is read at byte 24 and written at byte 12.
  for (std::int64_t part = 0; part * toSize < vq::count(converted.bytes); ++part)
    DtWriteNumber(types, type, DtReadNumber(types, value.dataTypeId, &value.bytes[part * fromSize]),
                  &converted.bytes[part * toSize]);
  return converted;
}

int readSymbolicDims(Reader& reader, const Node& expressions, const DimsInfo& dims, std::string_view owner) {
  const int id = registerSymbolicDims(reader, expressions);
  const std::vector<Node> sizes = expressions.elements();
  // The loop below uses one index for expressions, table values and sizes, so the counts must
  // agree first.
  if (vq::count(sizes) != dims.numDims())
    expressions.fail(fmt::format("expected one expression for each dimension of the {}", owner));
  const std::vector<std::int64_t> values = numericSizesOf(reader, id);
  for (std::size_t index = 0; index < sizes.size(); ++index) {
    // A size that is not known, or unbounded, has no number to agree with.
    const std::int64_t size = dims.dims[index];
    if (size >= 0 && size != vq::kUnboundedSize && values[index] != size)
      sizes[index].fail(fmt::format("{} is {} under the model's dimension symbols, but `dims` gives {}",
                                    quote(sizes[index].asString()), values[index], size));
  }
  return id;
}

int readSymbolicValueDims(Reader& reader, const Node& expressions, const DimsInfo& dims) {
  const int id = registerSymbolicDims(reader, expressions);
  std::vector<int> sizes;
  for (const std::int64_t size : dims.dims)
    sizes.push_back(vq::narrowSize(size));
  // No count is compared here, as the expressions and the value may differ in dimensions of 1; the
  // table's own comparison settles that.
  if (!reader.model().getSymbolicDimsTable()->compareSymbDimsAndNumericDims(id, sizes))
    expressions.fail(fmt::format("the expressions give [{}] under the model's dimension symbols, but the value has "
                                 "the dimensions [{}]",
                                 fmt::join(numericSizesOf(reader, id), ", "), fmt::join(dims.dims, ", ")));
  return id;
}

} // namespace host
