/*
 * Measures IR types, converts symbolic sizes and replaces standard containers in a type. The width
 * check builds on the recursive element count, and the lowering rebuilds just those types that
 * hold a container.
 */
#include "ir_context/types/TypeQueries.h"

#include "ir/TypeFactory.h"
#include "ir/TypeTools.h"
#include "ir_context/ZVBContext.h"
#include "support/Diagnostics.h"
#include "support/messages/Messages.h"
#include "symbolic/SymbolicDims.h"

#include <limits>

namespace ZVBCG {

// Multiplies the element counts level by level: a matrix of 3 whose elements are matrices of 4 has
// width 3 * 4 * 1 = 12.
std::int64_t UltimateCGTypeWidth(const CG::Type* type) {
  const auto* matrix = CG::MatrixType::cast(type);
  return matrix ? (matrix->numElements() * UltimateCGTypeWidth(matrix->base())).value() : 1;
}

CG::SymbolicSize SymbolicDim2SymbolicSize(const VQTypeSys::SymbolicDims& dims) {
  const VQTypeSys::SymbolicDims size = dims.getSize();
  return {size.getNumericSize(), size.hasSymbols() ? size.toString() : std::string()};
}

CG::MatrixType::ContainerType getStaticMatrixContainerType(const ZVBContext* ctx) {
  return static_cast<CG::MatrixType::ContainerType>(ctx->staticMatrixContainerType());
}

void errorIfNumMatrixElementsExceedsIndexTypeMax(const CG::Type* type, const std::function<std::string()>& blockPath) {
  constexpr std::int64_t maxElements = std::numeric_limits<std::int32_t>::max();
  // A width of exactly 2147483647 still passes, and so does an unknown one, which is -1.
  if (const std::int64_t width = UltimateCGTypeWidth(type); width > maxElements)
    vq::throwError(ZVB::codeGen::MatrixElementsExceedIndexTypeMax(blockPath(), width, maxElements));
}

CG::Type* StdContainerTypeLowering::lowerType(const CG::Type* type) {
  // A type without such containers comes back as the same object, which also ends the recursion.
  if (!CG::StdContainerTypeTools::containsPreLoweringStdContainer(type))
    return const_cast<CG::Type*>(type);
  if (const auto* matrix = CG::MatrixType::cast(type))
    return CG::TypeTools::replaceBase(CG::StdContainerTypeTools::replaceContainerType(matrix),
                                      lowerType(matrix->base()));

  const auto* structure = CG::StructType::cast(type);
  std::vector<CG::StructType::Field> fields = structure->fields();
  // Works on a copy of the fields, so the original structure stays as it was; the new one keeps
  // its name and tag.
  for (CG::StructType::Field& field : fields)
    field.type = lowerType(field.type);
  return CG::TypeFactory(type->ctx(), type->scope())
      .structType(std::move(fields), structure->name(), structure->cTag());
}

} // namespace ZVBCG
