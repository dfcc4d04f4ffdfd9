/*
 * Derives a variable's natural alignment from its type and keeps the alignments that were preset
 * for variables. A usable preset is also passed on to the variable itself.
 */
#include "ir_context/TflCGInterface.h"

#include "ir/Type.h"
#include "ir/Var.h"

#include <algorithm>

namespace ZVBCG {
namespace {

constexpr std::int64_t kLargestNaturalAlignment = 8;

// Containers take the alignment of their contents: a matrix or complex type that of its base, a
// structure the largest among its fields. A structure of a 1-byte and an 8-byte field gives 8, one
// without fields 1.
int naturalAlignmentOf(const CG::Type* type) {
  if (const auto* matrix = CG::MatrixType::cast(type))
    return naturalAlignmentOf(matrix->base());
  if (const auto* complex = CG::ComplexType::cast(type))
    return naturalAlignmentOf(complex->base());
  if (const auto* structure = CG::StructType::cast(type)) {
    int alignment = 1;
    for (const CG::StructType::Field& field : structure->fields())
      alignment = std::max(alignment, naturalAlignmentOf(field.type));
    return alignment;
  }
  // A scalar's size serves as its alignment, kept within 1 to 8: size 4 gives 4, size 16 gives 8
  // and size 0 gives 1. A missing type also counts as 1.
  return type ? static_cast<int>(std::clamp<std::int64_t>(type->sizeInBytes().value(), 1, kLargestNaturalAlignment))
              : 1;
}

} // namespace

int TflCGInterface::getVarNaturalAlignment(const CG::Var* var) const {
  return naturalAlignmentOf(var->type());
}

// Every value is recorded, but one below 1 leaves the variable untouched. getPresetAlignment
// therefore returns such a value too, and an empty result means that no preset was made.
void TflCGInterface::addVarWithPresetAlignment(CG::Var* var, int alignment) {
  preset_[var] = alignment;
  if (alignment >= 1)
    notifyVarAlignment(var, alignment);
}

std::optional<int> TflCGInterface::getPresetAlignment(const CG::Var* var) const {
  const int* alignment = preset_.find(var);
  return alignment ? std::optional(*alignment) : std::nullopt;
}

void TflCGInterface::notifyVarAlignment(CG::Var* var, int alignment) {
  var->setAlignment(alignment);
}

} // namespace ZVBCG
