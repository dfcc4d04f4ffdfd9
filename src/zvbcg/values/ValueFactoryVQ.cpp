// Constants over model memory: which class of value a type gets, and where its elements and fields lie.
#include "vqcg_impl/zvbcg/ValueFactoryVQ.h"

#include "engine/diagram/VQRootBD.h"
#include "engine/types/DataValues.h"
#include "ir/TypeTools.h"
#include "ir_context/ZVBContext.h"
#include "support/Assert.h"
#include "support/Strings.h"
#include "vqcg_impl/zvbcg/ZVBCGTypeVQ.h"

#include <algorithm>

namespace CG {
namespace {

constexpr std::string_view kPaddingFieldPrefix = "vq_padding";

/// On an IR structure: for each model structure read through it, the element that each field stands for.
struct FieldElementsTag : GenericTagCategory<FieldElementsTag> {
  // Kept apart from -1, which is the settled answer for a padding field. Padding is thus
  // remembered too and isn't searched for again.
  static constexpr int kNotMatched = -2;
  std::map<DTypeId, std::vector<int>> byDataType;
};

/// Padding only pushes fields back, so a field's element lies at or before its own position.
int matchFieldToElement(const StructType* type, int field, const VQTypeSys::DataType& dataType) {
  // The clamp covers padding that puts more fields in the structure than the model type has
  // elements. With elements a, b and fields a, vq_padding0, b, field 2 starts at min(2, 1) = 1 and
  // matches b there. Field 1 also starts at 1, matches neither b nor a, and ends at -1.
  int element = std::min(field, dataType.getNumElements() - 1);
  while (element >= 0 && dataType.elements[element].name != type->fieldName(field))
    --element;
  VQ_ASSERT(element >= 0 || type->fieldName(field).starts_with(kPaddingFieldPrefix));
  VQ_ASSERT_MSG(element < dataType.getNumElements(), "vqIndex < dataType->getNumElements()");
  return element;
}

// Decides what a padding field looks like to readers of a structure value: bytes of its own, or no
// value at all.
bool writesPaddingOut(const DataTypeTable* table) {
  const ZVBCG::ZVBContext* ctx = table->getRootBD()->getZVBContext();
  return ctx->vmBasedExecution() || ctx->hasExplicitPadding();
}

} // namespace

// Only built-in types are accepted; any other type fails the check and gives null.
Value* ValueFactoryVQ::createDirectValuePtr(DTypeId id, const void* data) const {
  if (!VQ_VERIFY_MSG(CheckForBuiltInDataType(id), "false"))
    return nullptr;
  Type* type = createCGTypeFromVQType(table_->getRootBD(), id, /*complex=*/false, ZVBCG::IS_FLAT::No, ZVBCG::Padd::No);
  return ValueFactory(ctx_).createDirectValuePtr(type, data);
}

// The storage type, not the model type, picks the class of value, in the order matrix,
// enumeration, structure, rest. Types that have no constant form give null.
Value* ValueFactoryVQ::createDirectValuePtrWithStorageType(DTypeId id, const void* data, Type* storageType) const {
  if (!TypeTools::hasCGValue(storageType))
    return nullptr;
  if (auto* matrix = StaticMatrixType::cast(storageType)) {
    // A matrix whose base isn't a matrix holds the characters of one string. If the base is itself
    // a matrix, this is an array of strings, and each element is read in turn as a string's
    // character matrix.
    const bool isOneString = table_->IsStringDataType(id) && !MatrixType::isa(matrix->base());
    return isOneString ? stringValue(matrix, id, data) : staticMatrixValueVQPtr(matrix, id, data);
  }
  if (auto* enumeration = EnumType::cast(storageType))
    return enumValueVQPtr(enumeration, id, data);

  auto* structure = StructType::cast(storageType);
  // Fixed-point types can be stored as structures without being model structures. They have no
  // model elements to match fields against, so they are read directly.
  if (!structure || DtIsNonBuiltinClassic9FixptDT(table_, id))
    return ValueFactory(ctx_).createDirectValuePtr(storageType, data);
  // A bus that contains strings is accepted only when its data is all ground, so a zero value can
  // replace it and its fields are never read.
  if (DtGetDataTypeIsBus(table_, id) && doesBusDTHaveStringData(table_, id)) {
    VQ_VERIFY_MSG(vqcomp::IsVQStructDataGround(table_, id, data),
                  "vqcomp::IsVQStructDataGround(fVQTypeTable, aVQType, aData)");
    return ValueFactory(ctx_).zeroValue(structure);
  }
  return structValueVQPtr(structure, id, data);
}

Value* ValueFactoryVQ::staticMatrixValueVQPtr(StaticMatrixType* type, DTypeId id, const void* data) const {
  return ctx_->make<StaticMatrixValueVQ>(type, data, id, *this);
}

Value* ValueFactoryVQ::structValueVQPtr(StructType* type, DTypeId id, const void* data) const {
  return ctx_->make<StructValueVQ>(type, data, id, *this);
}

Value* ValueFactoryVQ::enumValueVQPtr(EnumType* type, DTypeId id, const void* data) const {
  return ValueFactory(ctx_).enumValue(type, ordinalAt(type, id, data));
}

// Memory gives the underlying value, and the IR type then turns that into the ordinal that
// EnumValue expects.
int ValueFactoryVQ::ordinalAt(const EnumType* type, DTypeId id, const void* data) const {
  return type->elementOrdinal(DtGetEnumTypeValueFromVoidPtr(table_, id, data));
}

/// A text that is too long is cut, so that the last character is always the terminator.
Value* ValueFactoryVQ::stringValue(StaticMatrixType* type, DTypeId id, const void* data) const {
  VQ_ASSERT_MSG(type->isKnownSize(), "isKnown()");
  const std::int64_t size = type->numElements().value();
  const std::u16string text = vq::toUtf16(DtReadString(table_, id, data));
  // One place is kept for the terminator. With size 8, "abc" gives three characters and five
  // zeros, while a text of ten characters is cut to seven plus one zero.
  const std::int64_t length = std::min<std::int64_t>(std::ssize(text), size - 1);

  ScalarType* character = ScalarType::cast(type->base());
  // The places start out sharing a single zero value. The loop swaps in new values and never
  // alters the shared one. Only the low byte of each UTF-16 unit is kept.
  std::vector<ValueRef> elements(size, std::make_shared<ScalarValue>(character, 0.0));
  for (std::int64_t i = 0; i < length; ++i)
    elements[i] = std::make_shared<ScalarValue>(character, static_cast<double>(text[i] & 0xff));
  return ValueFactory(ctx_).matrixValueCG(type, std::move(elements));
}

// Builds the value of one matrix element or one structure field. Nested matrices and structures
// keep a pointer into the model's memory and look up their parts when asked, so that memory has to
// outlive them.
ValueRef ValueFactoryVQ::partRef(Type* type, DTypeId id, const std::byte* data) const {
  if (auto* matrix = StaticMatrixType::cast(type))
    return std::make_shared<StaticMatrixValueVQ>(matrix, data, id, *this);
  // Complex numbers whose IR type is a structure go through StructValueVQ as well, which finds
  // their two parts by size instead of by element name.
  if (DtIsStructType(table_, id) || cg_type_is_complex_lo(type)) {
    VQ_ASSERT_MSG(StructType::isa(type), "StructType::isa(elementType)");
    return std::make_shared<StructValueVQ>(StructType::cast(type), data, id, *this);
  }
  // The type's size is that of one part, so the imaginary part follows the real one at that
  // distance: 8 bytes on for an 8-byte type.
  if (auto* complex = ComplexType::cast(type))
    return std::make_shared<ComplexValue>(
        complex, ValueFactory::createDirectValueRef(complex->base(), data),
        ValueFactory::createDirectValueRef(complex->base(), data + DtGetDataTypeSize(table_, id)));
  if (auto* enumeration = EnumType::cast(type))
    return std::make_shared<EnumValue>(enumeration, ordinalAt(enumeration, id, data));

  VQ_ASSERT_MSG(ScalarType::isa(type) || (StructType::isa(type) && DtIsNonBuiltinClassic9FixptDT(table_, id)),
                "ScalarType::isa(elementType) || (StructType::isa(elementType) && "
                "fVQTypeTable->IsNonBuiltinClassic9FixptDataType(fBaseVQType))");
  return ValueFactory::createDirectValueRef(type, data);
}

ValueRef StaticMatrixValueVQ::elementReference(Size64 index) const {
  return factory_.partRef(matrixType()->base(), id_, elementData(index));
}

Size64 StaticMatrixValueVQ::elementIndex(std::span<const Size64> subscripts) const {
  const StaticMatrixType* matrix = matrixType();
  const int rank = matrix->numDimensions();
  VQ_ASSERT_MSG(vq::count(subscripts) >= rank, "aIndex >= 0 && aIndex < fSize");

  // From the dimension that varies slowest to the one that varies fastest.
  std::int64_t index = 0;
  // Each step multiplies by the extent of the next dimension and adds its subscript. For a 2 by 3
  // matrix and subscripts (1, 1), column-major order gives 1, then 1 * 2 + 1 = 3. Row-major order
  // gives 1, then 1 * 3 + 1 = 4. Subscripts beyond the rank are ignored.
  for (int step = 0; step < rank; ++step) {
    const int dimension = matrix->isColumnMajor() ? rank - 1 - step : step;
    index = index * matrix->dimension(dimension).value() + subscripts[dimension].value();
  }
  return index;
}

const std::byte* StaticMatrixValueVQ::elementData(Size64 index) const {
  const Type* element = matrixType()->base();
  // The characters of one string are bytes of a value, not values of the string type.
  const std::int64_t size = element->kind() == TypeKind::Char ? 1 : DtGetDataTypeSize(factory_.table(), id_);
  // A complex element takes up two parts, so the stride doubles: with 8-byte parts, element 3
  // starts at byte 48.
  const Size64 offset = index * (cg_type_is_complex_any(element) ? 2 * size : size);
  VQ_ASSERT_MSG(offset.isKnown(), "isKnown()");
  return data_ + offset.value();
}

// Depending on the factory, equality means equal contents or simply the same address.
bool StaticMatrixValueVQ::equalsImpl(const Value* other) const {
  return isa(other) && (factory_.comparesByValue() ? StaticMatrixValue::equalsImpl(other) : data() == other->data());
}

StructValueVQ::StructValueVQ(StructType* type, const void* data, DTypeId id, const ValueFactoryVQ& factory)
    : StructValue(type), data_(static_cast<const std::byte*>(data)), id_(id), factory_(factory),
      explicitPadding_(writesPaddingOut(factory.table())) {}

int StructValueVQ::getVQFieldIdx(int index) const {
  VQ_ASSERT_MSG(DtIsStructType(factory_.table(), id_), "DtIsStructType(fVQTypeTable, fVQType)");
  // Each field is matched when it is first asked for, so that a field that matches nothing fails only by itself.
  std::vector<int>& elements = type()->getOrCreateTag<FieldElementsTag>()->byDataType[id_];
  // On first use with this data type the list is empty, and the resize marks every field as not
  // matched. Later calls find the size unchanged and keep the earlier matches.
  elements.resize(structType()->numFields(), FieldElementsTag::kNotMatched);
  int& element = elements.at(index);
  // The alias is resolved first, so that field names are compared with those of the structure
  // behind it. The result is written through the reference and thereby cached on the IR type.
  if (element == FieldElementsTag::kNotMatched)
    element = matchFieldToElement(structType(), index, factory_.table()->getDataTypeAliasedThruTo(id_));
  return element;
}

// Complex values have no named elements: part 0 is at the start and part 1 is one type size
// further on. Other fields take the offset of the element that they match.
const std::byte* StructValueVQ::fieldData(int index) const {
  const DataTypeTable* table = factory_.table();
  if (cg_type_is_complex_any(type()))
    return data_ + index * DtGetDataTypeSize(table, id_);
  if (const int element = getVQFieldIdx(index); element >= 0)
    return data_ + DtGetDataTypeElement(table, id_, element).offset;

  // Padding has no offset of its own, so it is placed right behind the field before it. If that
  // element has offset 4 and size 1, the padding starts at 5. This needs an earlier field, which
  // is why index 0 is refused.
  VQ_ASSERT_MSG(index > 0, "aIndex > 0");
  const VQTypeSys::StructElement& before = DtGetDataTypeElement(table, id_, getVQFieldIdx(index - 1));
  return data_ + before.offset + before.size;
}

DTypeId StructValueVQ::fieldVQType(int index) const {
  if (cg_type_is_complex_any(type()))
    return id_;
  if (const int element = getVQFieldIdx(index); element >= 0)
    return DtGetDataTypeElementDataTypeId(factory_.table(), id_, element);
  // Padding reads as bytes if it is written out. Otherwise the missing type makes fieldReference
  // return null for it.
  return explicitPadding_ ? VQ_UINT8 : VQ_NO_DTYPE_ID;
}

ValueRef StructValueVQ::fieldReference(int index) const {
  const DTypeId id = fieldVQType(index);
  return id == VQ_NO_DTYPE_ID ? nullptr : factory_.partRef(structType()->fieldType(index), id, fieldData(index));
}

bool StructValueVQ::equalsImpl(const Value* other) const {
  if (!isa(other))
    return false;
  if (!factory_.comparesByValue())
    return data() == other->data();
  // Two structures without fields are equal as soon as both are of this class; there is nothing to
  // compare.
  return numFields() == 0 || StructValue::equalsImpl(other);
}

} // namespace CG
