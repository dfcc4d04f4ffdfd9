// Questions about types and rewritings of them. All accept a null type.
#pragma once

#include "ir/Type.h"

#include <functional>

namespace CG {

namespace TypeTools {

/// The element type of a matrix or the target of a pointer; any other type itself.
Type* baseType(const Type* type);
/// The matrix or pointer with another base; for any other type, `base` itself.
Type* replaceBase(const Type* type, Type* base);
/// Whether `test` holds for the type or, depth first, for an element or field type of it.
bool containsType(const Type* type, const std::function<bool(const Type*)>& test);
bool containsKind(const Type* type, TypeKind kind);
bool containsSymbolicDims(const Type* type);
/// Whether a constant of the type can exist.
bool hasCGValue(const Type* type);
/// A fixed-point type that is wider than the target's integers and not yet split into words.
bool isUnloweredMultiWord(const Type* type);
/// The same dimensions in the given majority.
Type* permuteMatrixType(const MatrixType* type, MatrixType::Majority majority);

} // namespace TypeTools

namespace StdContainerTypeTools {

bool isPreLoweringStdContainer(const Type* type);
bool containsPreLoweringStdContainer(const Type* type);
/// Puts a matrix, and any matrix that is its element type, into the given container.
Type* replaceContainerType(const Type* type, MatrixType::ContainerType container = MatrixType::ContainerType::None);

} // namespace StdContainerTypeTools

namespace transform::MajorityLoweringTools {

/// The column-major matrix with the memory layout of a row-major one: its dimensions reversed.
/// Looks through pointers and leaves other types as they are.
Type* lowerMajorityType(const Type* type);
/// The inverse: the row-major matrix with the layout of a column-major one.
Type* raiseMajorityType(const Type* type);

} // namespace transform::MajorityLoweringTools

} // namespace CG
