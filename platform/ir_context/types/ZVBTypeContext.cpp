/*
 * Numbers IR types in order of first entry, parts before wholes, and finds a type's model data
 * type by peeling off qualifiers, matrix and complex wrappers until a tie turns up.
 */
#include "ir_context/types/ZVBTypeContext.h"

#include "ir/TypeFactory.h"
#include "support/Sizes.h"

namespace ZVBCG {

ZVBTypeContext::ZVBTypeContext(CG::Ctx* ctx) {
  // The first entry, so `void` takes index 0.
  addCGType(CG::TypeFactory(ctx).voidType());
}

int ZVBTypeContext::addCGType(const CG::Type* type) {
  if (!type)
    return -1;
  if (auto found = indices_.find(type); found != indices_.end())
    return found->second;

  // The target of a pointer is not entered: a structure may point to itself.
  if (const auto* matrix = CG::MatrixType::cast(type))
    addCGType(matrix->base());
  else if (const auto* complex = CG::ComplexType::cast(type))
    addCGType(complex->base());
  else if (const auto* structure = CG::StructType::cast(type))
    for (const CG::StructType::Field& field : structure->fields())
      addCGType(field.type);

  // Taken after the recursion, which may itself have appended parts: the index must equal the
  // position that the next line fills.
  indices_.emplace(type, vq::count(types_));
  types_.push_back(const_cast<CG::Type*>(type));
  return vq::count(types_) - 1;
}

int ZVBTypeContext::getVQIndexForCGType(const CG::Type* type) const {
  if (!type)
    return -1;
  // Looked up before any peeling, so a tie on the qualified or matrix type itself wins over one on
  // its element.
  if (auto found = dataTypeIds_.find(type); found != dataTypeIds_.end())
    return found->second;
  if (type->isReadOnly() || type->isVolatile())
    return getVQIndexForCGType(
        CG::TypeFactory(type->ctx())
            .qualifiedType(const_cast<CG::Type*>(type), /*isReadOnly=*/false, /*isVolatile=*/false));
  if (const auto* matrix = CG::MatrixType::cast(type))
    return getVQIndexForCGType(matrix->base());
  return getVQIndexForCGType(cg_type_complex_base_any(type));
}

} // namespace ZVBCG
