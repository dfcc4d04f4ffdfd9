// Questions about IR types that need the model's side of them.
#pragma once

#include "ir/Type.h"

#include <functional>
#include <string>

namespace VQTypeSys {
class SymbolicDims;
}

namespace ZVBCG {

class ZVBContext;

/// The number of elements, through matrices of matrices: 1 for any other type, -1 when it is not known.
std::int64_t UltimateCGTypeWidth(const CG::Type* type);
/// The size, which for several dimensions is their product, with its spelling if it has symbols.
CG::SymbolicSize SymbolicDim2SymbolicSize(const VQTypeSys::SymbolicDims& dims);
CG::MatrixType::ContainerType getStaticMatrixContainerType(const ZVBContext* ctx);
/// Throws when a matrix has more elements than generated code can index. The path of the block to name is only worked
/// out then.
void errorIfNumMatrixElementsExceedsIndexTypeMax(const CG::Type* type, const std::function<std::string()>& blockPath);

namespace StdContainerTypeLowering {
/// The type with each standard container in it, at any depth, replaced by a plain array.
CG::Type* lowerType(const CG::Type* type);
} // namespace StdContainerTypeLowering

} // namespace ZVBCG
