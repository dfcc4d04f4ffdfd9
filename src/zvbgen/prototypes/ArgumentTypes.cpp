// The IR types of the arguments of a prototype, and how an argument of such a type is passed.

#include "ir/TypeFactory.h"
#include "ir/TypeTools.h"
#include "support/Assert.h"
#include "vqcg_impl/prototypes/VqFcnFpcFacadeImpl.h"
#include "vqcg_impl/zvbcg/ZVBCGTypeVQ.h"

namespace ZVBCG {
namespace {

using EmbeddedKind = EmbeddedTypeSystem::TypeKind;

/// A complex type or an array that names no base holds data of no known type.
CG::Type* convertBase(const EmbeddedTypeSystem::Type& type, CG::TypeFactory& factory) {
  // Void stands in for the missing base, because the callers need a type to wrap, whereas
  // converting a null type would give null.
  return type.base ? VqFcnFpcFacadeImpl::convertEmbTToContainerCgT(type.base.get(), factory) : factory.voidType();
}

// Converts each field through the public entry point, so nested aggregates recurse and the fields
// keep their own qualifiers. Field order follows the elements.
CG::Type* convertAggregate(const EmbeddedTypeSystem::Type& type, CG::TypeFactory& factory) {
  std::vector<CG::StructType::Field> fields;
  for (const EmbeddedTypeSystem::AggregateElement& element : type.elements)
    fields.push_back(
        {.name = element.name, .type = VqFcnFpcFacadeImpl::convertEmbTToContainerCgT(&element.type, factory)});
  CG::StructType* structure = factory.structType(std::move(fields), type.name, /*cTag=*/type.name);
  // Marks the structure as one that is defined elsewhere; its name doubles as its C tag.
  structure->setIsImported(true);
  return structure;
}

// Leaves out the const and volatile of the outermost type, which the caller adds. Qualifiers
// further in are handled by the recursion, since each level goes through the caller again.
CG::Type* convertUnqualified(const EmbeddedTypeSystem::Type& type, CG::TypeFactory& factory) {
  switch (type.kind) {
  case EmbeddedKind::Numeric: return VqFcnFpcFacadeImpl::convertEmbTToContainerCgT(type.numeric, factory);
  case EmbeddedKind::Char: return factory.charType();
  case EmbeddedKind::Void: return factory.voidType();
  // A pointer that names no data points at nothing known, and is passed as a plain pointer.
  case EmbeddedKind::Pointer:
    // A missing base stays null here instead of becoming void. This lets passByOfPointer tell a
    // pointer to nothing known from a pointer to void.
    return factory.pointerType(VqFcnFpcFacadeImpl::convertEmbTToContainerCgT(type.base.get(), factory));
  case EmbeddedKind::Complex: return factory.complexType(convertBase(type, factory));
  case EmbeddedKind::Matrix:
    return factory.matrixType(convertBase(type, factory),
                              std::vector<std::int64_t>(type.dims.begin(), type.dims.end()));
  case EmbeddedKind::Aggregate: return convertAggregate(type, factory);
  // Kinds without a case, Opaque among them, keep only their name.
  default: return factory.unknownType(type.name);
  }
}

// The choice rests on the constness of both the pointer and its data. A pointer to const void
// gives PointerToConstVoid, a pointer to plain data WrittenPointer, and a const pointer to const
// data ReadPointer.
ArgPassBy passByOfPointer(const CG::PointerType& pointer) {
  const CG::Type* data = pointer.base();
  if (!data) {
    VQ_ASSERT_MSG(!pointer.isReadOnly(), "const pointer non-const data is not supported");
    return ArgPassBy::WrittenPointer;
  }
  const bool isVoid = data->kind() == CG::TypeKind::Void;
  if (pointer.isReadOnly()) {
    // A const pointer is accepted only with const data that is not void, so whoever makes a
    // pointer const must make its data const too, as makeReadOnly does.
    VQ_ASSERT_MSG(data->isReadOnly(), "const pointer non-const data is not supported");
    VQ_ASSERT(!isVoid);
    return ArgPassBy::ReadPointer;
  }
  if (data->isReadOnly())
    return isVoid ? ArgPassBy::PointerToConstVoid : ArgPassBy::PointerToConst;
  return isVoid ? ArgPassBy::VoidPointer : ArgPassBy::WrittenPointer;
}

// Constness is read from the element type, and the matrix itself must not be read-only. A matrix
// of one const element gives ConstElementPointer, and one of three const elements PointerToConst.
ArgPassBy passByOfMatrix(const CG::MatrixType& matrix) {
  VQ_ASSERT_MSG(!matrix.isReadOnly(), "mt==nullptr || !isReadOnly");
  const bool hasOneElement = matrix.numElements() == CG::Size64(1);
  if (matrix.base()->isReadOnly())
    return hasOneElement ? ArgPassBy::ConstElementPointer : ArgPassBy::PointerToConst;
  return hasOneElement ? ArgPassBy::ElementPointer : ArgPassBy::WrittenPointer;
}

ArgPassBy passByOf(const CG::Type* type) {
  if (type && type->kind() == CG::TypeKind::Pointer)
    return passByOfPointer(*CG::PointerType::cast(type));
  if (const CG::MatrixType* matrix = CG::MatrixType::cast(type))
    return passByOfMatrix(*matrix);
  return type && type->isReadOnly() ? ArgPassBy::ConstValue : ArgPassBy::Value;
}

} // namespace

// Null in gives null out. Const is applied before volatile, around the type that has already been
// converted.
CG::Type* VqFcnFpcFacadeImpl::convertEmbTToContainerCgT(const EmbeddedTypeSystem::Type* type,
                                                        CG::TypeFactory& factory) {
  if (!type)
    return nullptr;
  CG::Type* result = convertUnqualified(*type, factory);
  if (type->isConst)
    result = factory.makeReadOnly(result);
  return type->isVolatile ? factory.makeVolatile(result) : result;
}

CG::Type* VqFcnFpcFacadeImpl::convertEmbTToContainerCgT(const EmbeddedTypeSystem::NumericType& type,
                                                        CG::TypeFactory& factory) {
  switch (type.mode) {
  case EmbeddedTypeSystem::NumericMode::Boolean: return factory.boolType();
  case EmbeddedTypeSystem::NumericMode::Double: return factory.doubleType();
  case EmbeddedTypeSystem::NumericMode::Single: return factory.singleType();
  default:
    // Integers and fixed-point numbers share this path: word length, sign and scaling together
    // describe the container that is asked for.
    return factory.containerType({.isSigned = type.isSigned,
                                  .wordLength = type.wordLength,
                                  .fixedExponent = type.fixedExponent,
                                  .slopeAdjustment = type.slopeAdjustment,
                                  .bias = type.bias});
  }
}

// Returns a type only where the argument needs other than the default passing, and null everywhere
// else.
CG::Type* VqFcnFpcFacadeImpl::convertAutosarFpcTToContainerCgT(const EmbeddedTypeSystem::Type* type,
                                                               CG::TypeFactory& factory) {
  // Scalars and larger arrays keep the default passing.
  if (!type || !type->base || (type->kind != EmbeddedKind::Pointer && !type->getIsArrSizeOne()))
    return nullptr;
  // Pointers to pointers, to matrices or to opaque data also keep the default.
  const EmbeddedKind base = type->base->kind;
  if (base == EmbeddedKind::Pointer || base == EmbeddedKind::Matrix || base == EmbeddedKind::Opaque)
    return nullptr;
  // An array of one element becomes a pointer to that element: a one-element array of const double
  // turns into a pointer to const double. Only the base is converted here, so qualifiers on the
  // array itself are not carried over.
  return type->getIsArrSizeOne() ? factory.pointerType(convertBase(*type, factory))
                                 : convertEmbTToContainerCgT(type, factory);
}

// Makes the type const all the way down, not just at the top. A pointer becomes a const pointer to
// const data, the only form of const pointer that passByOfPointer accepts.
CG::Type* VqFcnFpcFacadeImpl::makeReadOnly(CG::Type* type) {
  if (!type)
    return nullptr;
  CG::TypeFactory factory(type->ctx(), type->scope());
  if (type->kind() == CG::TypeKind::Pointer)
    return factory.pointerType(makeReadOnly(CG::PointerType::cast(type)->base()), type->name(), /*isReadOnly=*/true,
                               type->isVolatile());
  // For a matrix, the constness goes to the elements and not to the matrix, as passByOfMatrix
  // requires. The base is handled by the same recursion, so a matrix of pointers gets const
  // pointers to const data.
  if (const CG::MatrixType* matrix = CG::MatrixType::cast(type))
    return CG::TypeTools::replaceBase(matrix, makeReadOnly(matrix->base()));
  return factory.makeReadOnly(type);
}

CG::Type* VqFcnFpcFacadeImpl::createCgType(const VqFcnCallCompArgInfo& argument, const VQRootBD* bd) {
  if (!bd)
    return nullptr;
  // Only the total width is handed on, so the shape is lost: a 2-by-3 argument arrives as 6
  // values.
  return createCGTypeFromVQTypeAndWidth(bd, argument.type, vq::narrowSize(argument.dims.width()), argument.isComplex,
                                        IS_FLAT::No);
}

// Gives one result per type, in the same order, so that callers can match them by position.
std::vector<ArgPassBy> VqFcnFpcFacadeImpl::isCgTPassByPtr(const std::vector<CG::Type*>& types) {
  std::vector<ArgPassBy> passBy;
  std::ranges::transform(types, std::back_inserter(passBy), passByOf);
  return passBy;
}

} // namespace ZVBCG
