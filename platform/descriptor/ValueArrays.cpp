/*
 * Turns a constant of the IR, a scalar or a static matrix whose elements may be complex, into a
 * numeric array. The element type decides the class of the array, then each element is stored by
 * way of a double. A null value, or one whose elements are not numbers, gives null.
 */
#include "descriptor/ValueArrays.h"

#include "ir/Type.h"
#include "ir/TypeTools.h"
#include "ir/Value.h"

#include <fmt/format.h>

namespace VQCG {
namespace {

krClassID getArrayClass(const CG::ScalarType& type) {
  switch (type.kind()) {
  case CG::TypeKind::Bool: return krLOGICAL_CLASS;
  case CG::TypeKind::Single: return krSINGLE_CLASS;
  // Enumerations are stored by their underlying values, which getNumberOfValue() takes from the
  // literal.
  case CG::TypeKind::Enum: return krINT32_CLASS;
  case CG::TypeKind::Integer:
    return krClassFromName(fmt::format("{}int{}", type.isSigned() ? "" : "u", type.wordLength()));
  // Takes in the remaining kinds, fixed-point among them.
  default: return krDOUBLE_CLASS;
  }
}

double getNumberOfValue(const CG::Value* value) {
  const CG::EnumValue* literal = CG::EnumValue::cast(value);
  return literal ? literal->element().value : CG::ScalarValue::cast(value)->toDouble();
}

void storeValue(krArray& array, std::size_t index, const CG::Value* value) {
  if (const CG::ComplexValue* complex = CG::ComplexValue::cast(value))
    array.setElement(index, getNumberOfValue(complex->real()), getNumberOfValue(complex->imag()));
  else
    array.setElement(index, getNumberOfValue(value));
}

} // namespace

krArrayPtr convertCGValueTokrArray(const CG::Value* value) {
  if (!value)
    return nullptr;
  const CG::StaticMatrixValue* matrix = CG::StaticMatrixValue::cast(value);
  const CG::Type* element = matrix ? matrix->matrixType()->base() : value->type();
  const CG::ComplexType* complex = CG::ComplexType::cast(element);
  const CG::ScalarType* number = CG::ScalarType::cast(complex ? complex->base() : element);
  // Pointers need a check of their own, as the cast to a scalar type does not rule them out.
  if (!number || CG::PointerType::isa(number))
    return nullptr;

  krArray::Dims dims;
  // For a scalar the loop does not run and the dimensions stay empty.
  for (int i = 0; matrix && i < matrix->matrixType()->numDimensions(); ++i)
    dims.push_back(static_cast<std::size_t>(matrix->matrixType()->dimension(i).value()));
  const krArrayPtr array = krCreateNumericArray(getArrayClass(*number), std::move(dims), complex != nullptr);
  for (std::size_t i = 0; i < array->getNumberOfElements(); ++i)
    storeValue(*array, i, matrix ? matrix->elementReference(static_cast<std::int64_t>(i)).get() : value);
  return array;
}

} // namespace VQCG
