/*
 * Answers questions about types by walking into their parts, and builds changed types while
 * leaving the originals alone. The questions about nested parts hand a test to containsType, which
 * does the descent. The rewritings copy a matrix's shape, change the copy and let rebuildMatrix
 * ask a TypeFactory for the result; replaceBase also rebuilds pointers and references.
 */
#include "ir/TypeTools.h"

#include "ir/TypeFactory.h"
#include "support/Assert.h"

#include <algorithm>

namespace CG {
namespace {

/// Types are shared and never changed through these answers, so constness says nothing here.
Type* sharedType(const Type* type) {
  return const_cast<Type*>(type);
}

// matrixType is told only the base and the shape, so the read-only and volatile flags are put back
// here. Without that step every rewriting of a matrix would drop them.
Type* rebuildMatrix(const MatrixType* matrix, Type* base, MatrixType::Shape shape) {
  TypeFactory factory(matrix->ctx(), matrix->scope());
  return factory.qualifiedType(factory.matrixType(base, std::move(shape)), matrix->isReadOnly(), matrix->isVolatile());
}

Type* transposeTo(const Type* type, MatrixType::Majority majority) {
  if (const auto* pointer = PointerType::cast(type))
    return TypeTools::replaceBase(pointer, transposeTo(pointer->base(), majority));

  const auto* matrix = MatrixType::cast(type);
  // A matrix already in the wanted majority comes back as it is, so lowering the same type twice
  // reverses its dimensions only once.
  if (!matrix || !matrix->isMultiDimensional() || matrix->shape().majority == majority)
    return sharedType(type);

  MatrixType::Shape shape = matrix->shape();
  // The two lists run in parallel and must be reversed together. A row-major 2x3x4 becomes a
  // column-major 4x3x2, and a variable flag on the 4 moves from last place to first.
  std::ranges::reverse(shape.dims);
  std::reverse(shape.isVariable.begin(), shape.isVariable.end());
  shape.majority = majority;
  return rebuildMatrix(matrix, matrix->base(), std::move(shape));
}

} // namespace

Type* TypeTools::baseType(const Type* type) {
  if (const auto* matrix = MatrixType::cast(type))
    return matrix->base();
  if (const auto* pointer = PointerType::cast(type))
    return pointer->base();
  return sharedType(type);
}

Type* TypeTools::replaceBase(const Type* type, Type* base) {
  if (const auto* matrix = MatrixType::cast(type))
    return rebuildMatrix(matrix, base, matrix->shape());
  if (!PointerType::isa(type))
    return base;

  TypeFactory factory(type->ctx(), type->scope());
  // The kind is checked so that a reference does not come back as a plain pointer.
  if (type->kind() == TypeKind::Reference)
    return factory.referenceType(base, type->name(), type->isReadOnly(), type->isVolatile());
  return factory.pointerType(base, type->name(), type->isReadOnly(), type->isVolatile());
}

// The targets of pointers are not followed, so a struct with a pointer to itself does not recurse
// forever.
bool TypeTools::containsType(const Type* type, const std::function<bool(const Type*)>& test) {
  if (!type)
    return false;
  if (test(type))
    return true;
  if (const auto* matrix = MatrixType::cast(type))
    return containsType(matrix->base(), test);
  if (const auto* complex = ComplexType::cast(type))
    return containsType(complex->base(), test);
  const auto* structure = StructType::cast(type);
  return structure &&
         std::ranges::any_of(structure->fields(), [&](const auto& field) { return containsType(field.type, test); });
}

bool TypeTools::containsKind(const Type* type, TypeKind kind) {
  return containsType(type, [&](const Type* part) { return part->kind() == kind; });
}

bool TypeTools::containsSymbolicDims(const Type* type) {
  return containsType(type, [](const Type* part) {
    const auto* matrix = MatrixType::cast(part);
    return matrix && matrix->hasSymbolicDimensions();
  });
}

// The lambda looks for a part that rules a constant out. Static matrices, structs and complex
// types pass because containsType visits their parts next; a struct with a single pointer field
// therefore has no value.
bool TypeTools::hasCGValue(const Type* type) {
  return type && !containsType(type, [](const Type* part) {
           switch (part->kind()) {
           case TypeKind::StaticMatrix:
           case TypeKind::Struct:
           case TypeKind::Complex: return false;
           default: return !ScalarType::isa(part) || PointerType::isa(part);
           }
         });
}

bool TypeTools::isUnloweredMultiWord(const Type* type) {
  const auto* fixpt = FixptType::cast(type);
  return fixpt && fixpt->isMultiWord();
}

// The order of the dimensions stays, so the layout changes: a row-major 2x3 becomes a column-major
// 2x3, where transposeTo would give 3x2.
Type* TypeTools::permuteMatrixType(const MatrixType* type, MatrixType::Majority majority) {
  if (!type)
    return nullptr;
  MatrixType::Shape shape = type->shape();
  shape.majority = majority;
  return rebuildMatrix(type, type->base(), std::move(shape));
}

bool StdContainerTypeTools::isPreLoweringStdContainer(const Type* type) {
  const auto* matrix = MatrixType::cast(type);
  return matrix && matrix->shape().container != MatrixType::ContainerType::None;
}

bool StdContainerTypeTools::containsPreLoweringStdContainer(const Type* type) {
  return TypeTools::containsType(type, isPreLoweringStdContainer);
}

// The recursion follows element types and ends at the first one that is not a matrix; a matrix
// behind a pointer or in a struct field keeps its container.
Type* StdContainerTypeTools::replaceContainerType(const Type* type, MatrixType::ContainerType container) {
  const auto* matrix = MatrixType::cast(type);
  if (!matrix)
    return sharedType(type);
  MatrixType::Shape shape = matrix->shape();
  shape.container = container;
  return rebuildMatrix(matrix, replaceContainerType(matrix->base(), container), std::move(shape));
}

Type* transform::MajorityLoweringTools::lowerMajorityType(const Type* type) {
  return transposeTo(type, MatrixType::Majority::Column);
}

Type* transform::MajorityLoweringTools::raiseMajorityType(const Type* type) {
  return transposeTo(type, MatrixType::Majority::Row);
}

} // namespace CG
