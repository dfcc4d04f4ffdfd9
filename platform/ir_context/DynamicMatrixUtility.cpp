/*
 * Answers questions about dynamic matrices by asking the context for the build's setting and by
 * searching a type and its parts.
 */
#include "ir_context/DynamicMatrixUtility.h"

#include "ir/Type.h"
#include "ir/TypeTools.h"
#include "ir_context/ZVBContext.h"

namespace ZVBCG {

bool DynamicMatrixUtility::shouldIgnoreBounds() const {
  return context_.ignoresDynamicMatrixBounds();
}

bool DynamicMatrixUtility::containsDynamicMatrixType(const CG::Type* type) {
  return CG::TypeTools::containsKind(type, CG::TypeKind::DynamicMatrix);
}

bool DynamicMatrixUtility::dynamicMatricesAnyUnbounded(const CG::Type* type) {
  return CG::TypeTools::containsType(type, [](const CG::Type* part) {
    // The cast gives null for a part that is not a matrix, so the null test must come before the
    // bound is read.
    const CG::MatrixType* matrix = CG::MatrixType::cast(part);
    return matrix && matrix->isUnbounded();
  });
}

} // namespace ZVBCG
