/*
 * Builds the IR type for a data type id and, where dimensions are given, wraps it in a matrix
 * type. Requests for static types pass through `staticType` to `realType`, which looks in the data
 * type table and in `built_` before it calls `build`; dynamic matrix types take a path of their
 * own. `build` picks a builder by the kind of the id, and the builders for aliases, pointers,
 * structures and images come back for the types they contain. The options affect the result, so
 * types that depend on them are shared through the table only when all three options are on.
 */
#include "ir_context/types/ZVBCGTypeBuilder.h"

#include "support/Assert.h"

namespace ZVBCG {

// Null for an id that is not in the table; `build` relies on this to recognise a pointer without a
// known target.
CG::Type* ZVBCGTypeBuilder::getCGTypeFromVQType(DTypeId id, bool complex) {
  if (!isInTable(id))
    return nullptr;
  if (isDynamicMatrixType(id))
    return getCGTypeForVQDynamicMatrix(id, complex);
  return staticType(id, complex);
}

CG::Type* ZVBCGTypeBuilder::staticType(DTypeId id, bool complex) {
  CG::Type* type = realType(id);
  // Only scalars have a complex form, so the flag has no effect on a structure, for example.
  if (!complex || !CG::ScalarType::isa(type))
    return type;
  type = factory_.complexType(type);
  // The data type id stands for the real type, so the complex one is registered without an id.
  addToZVBCGTypeTable(type, VQ_INVALID_DTYPE_ID);
  return type;
}

CG::Type* ZVBCGTypeBuilder::getCGTypeFromVQTypeAndDimsInfo(DTypeId id, const ZVBCGDimsInfo& dims, bool complex,
                                                           bool keepAllDims, bool preserveDims) {
  if (isDynamicMatrixType(id))
    return getCGTypeForVQDynamicMatrix(id, complex, dims);
  // An unknown id gives a null element, which the next call hands back as null whatever the
  // dimensions are.
  CG::Type* element = isInTable(id) ? staticType(id, complex) : nullptr;
  return getCGTypeFromTypeAndDimsInfo(element, dims, keepAllDims, preserveDims);
}

CG::Type* ZVBCGTypeBuilder::getCGTypeFromTypeAndDimsInfo(CG::Type* element, const ZVBCGDimsInfo& dims, bool keepAllDims,
                                                         bool preserveDims) {
  // A variable-size signal keeps its rank, because each dimension has a size of its own at run time.
  const bool isVariable = dims.isVariable() && !options_.flat;
  // Without `flat`, a 2x3 signal keeps the shape {2, 3}, while 1x5 shrinks to {5} unless
  // `keepAllDims` is set or the size is variable. With `flat`, 2x3 becomes {6} unless
  // `preserveDims` is set.
  const bool keepsRank = dims.getNumDimensions() > 1 && (!options_.flat || preserveDims) &&
                         (keepAllDims || isVariable || !dims.isScalarOrVector());
  // A scalar needs no matrix around it, except when its rank is kept, as for 1x1 with
  // `keepAllDims`, or when its size is variable.
  if (!element || (dims.isScalar() && !keepsRank && !isVariable))
    return element;

  CG::MatrixType::Shape shape;
  for (int i = 0; keepsRank && i < dims.getNumDimensions(); ++i)
    shape.dims.push_back(dims.getDimensionSize(i));
  if (!keepsRank)
    shape.dims = {dims.getWidthSize()};
  // Marks every dimension as variable, not just some. The target's container is chosen for
  // fixed-size matrices only.
  if (isVariable)
    shape.isVariable.assign(shape.dims.size(), true);
  else
    shape.container = target_.container;
  if (target_.isRowMajor)
    shape.majority = CG::MatrixType::Majority::Row;

  CG::Type* matrix = factory_.matrixType(element, std::move(shape));
  addToZVBCGTypeTable(matrix, VQ_INVALID_DTYPE_ID);
  return matrix;
}

CG::Type* ZVBCGTypeBuilder::getStructElementCGType(DTypeId structId, int element, bool keepAllDims, bool preserveDims) {
  const DTypeId id = getStructTypeElementDataTypeId(structId, element);
  const bool complex = getStructTypeElementComplexity(structId, element);
  if (getStructTypeElementHasSymbolicDims(structId, element))
    return getCGTypeFromVQTypeAndDimsInfo(id, getStructTypeElementSymbolicDims(structId, element), complex, keepAllDims,
                                          preserveDims);
  return getCGTypeFromVQTypeAndDimsInfo(id, *getStructTypeElementDimensions(structId, element), complex, keepAllDims,
                                        preserveDims);
}

// Compares the real IR types under the current options, not the ids, so two different ids can be
// equal. Either type is built if it does not exist yet.
bool ZVBCGTypeBuilder::getVQTypesEqual(DTypeId a, DTypeId b) {
  return cg_type_equals_type(getCGTypeFromVQType(a, /*complex=*/false), getCGTypeFromVQType(b, /*complex=*/false));
}

/// The table keeps the type that data is stored with, which some options change.
bool ZVBCGTypeBuilder::sharesTableEntry(DTypeId id) const {
  // The options are at hand; the data type table is asked only when they leave the answer open.
  if (options_.flat && options_.padded && options_.useContainer)
    return true;
  // The IR types of these kinds can differ with the options. With any of the three options off
  // they are kept in `built_` alone, so the shared table does not receive a variant.
  const bool dependsOnOptions =
      isStructType(id) || isStringType(id) || isFixptType(id) || isDateTimeType(id) || getIsPointerType(id);
  return !dependsOnOptions;
}

CG::Type* ZVBCGTypeBuilder::realType(DTypeId id) {
  const bool isInTable = sharesTableEntry(id);
  if (CG::Type* known = isInTable ? getCGTypeFromVQTypeTable(id) : nullptr)
    return known;
  if (const auto found = built_.find(id); found != built_.end())
    return found->second;

  // The right side runs first, so the entry appears only once the type is complete. Types nested
  // in it have been entered by then.
  CG::Type* type = built_[id] = build(id);
  if (isInTable)
    setCGTypeInVQTypeTable(id, type);
  // The integer that a fixed-point number is stored as is not that data type's own.
  const bool isBorrowed = !options_.useContainer && !isAliasType(id) && (isFixptType(id) || isDateTimeType(id));
  addToZVBCGTypeTable(type, isBorrowed ? VQ_INVALID_DTYPE_ID : id);
  return type;
}

CG::Type* ZVBCGTypeBuilder::build(DTypeId id) {
  // Aliases are tested first, so that an alias keeps its own name even if a later test would also
  // accept its id.
  if (isAliasType(id))
    return factory_.aliasType(getCGTypeFromVQType(getAliasedToType(id), /*complex=*/false), getVQTypeName(id));
  if (isPredefinedVQType(id))
    return buildPredefined(id);
  if (isEnumType(id))
    return buildEnum(id);
  if (isBuiltInVQType(id) || isHalfType(id) || isFixptType(id) || isDateTimeType(id))
    return buildNumber(id);
  if (isStructType(id))
    return buildStruct(id);
  if (isStringType(id))
    return getCGTypeFromStringType(id);
  if (isImageType(id))
    return buildImage(id);
  // Opaque pointers are left for `buildOpaque` at the end. A pointer whose target has no IR type
  // becomes a pointer to void.
  if (getIsPointerType(id) && !isOpaqueType(id)) {
    CG::Type* target = getCGTypeFromVQType(getContainedDataTypeId(id), getIsPointerTypeContainedDataComplex(id));
    return factory_.pointerType(target ? target : factory_.voidType(), getVQTypeName(id));
  }
  // Catches floating-point and Boolean types that no test above has claimed; they become named
  // aliases of the basic type.
  if (const FXP::DataType* number = getFixptDataTypeProp(id); number && !number->isFixed())
    return factory_.aliasType(buildNumber(id), getVQTypeName(id));
  return buildOpaque(id);
}

CG::Type* ZVBCGTypeBuilder::buildNumber(DTypeId id) {
  const FXP::DataType* number = getFixptDataTypeProp(id);
  VQ_ASSERT(number != nullptr);
  switch (number->kind) {
  case FXP::NumericKind::Double: return factory_.doubleType();
  case FXP::NumericKind::Single: return factory_.singleType();
  case FXP::NumericKind::Half: return factory_.halfType();
  case FXP::NumericKind::Boolean: return factory_.boolType();
  case FXP::NumericKind::Fixed: break;
  }

  // A built-in integer is fully described by its word length and sign, so scaling is left out.
  if (isBuiltInVQType(id))
    return factory_.integerType(number->wordLength, number->isSigned);
  const CG::FixptProperties format{number->isSigned, number->wordLength, number->fixedExponent, number->slopeAdjustment,
                                   number->bias};
  // Here the data type's name and scaling are lost, because the result is the storage type alone.
  // `realType` therefore registers it without the id.
  if (!options_.useContainer)
    return factory_.containerType(format, target_.maxWordLength);
  return factory_.fixptType(format, getVQTypeName(id), target_.maxWordLength);
}

CG::Type* ZVBCGTypeBuilder::buildPredefined(DTypeId id) {
  if (id == VQ_INTEGER)
    return factory_.targetIntType();
  if (id == VQ_POINTER)
    return factory_.pointerType(factory_.voidType(), "pointer_T");
  // A call or an action carries no data, but its port still has a place in structures.
  return factory_.aliasType(factory_.integerType(8, /*isSigned=*/false), id == VQ_FCN_CALL ? "fcn_call_T" : "action_T");
}

CG::Type* ZVBCGTypeBuilder::buildEnum(DTypeId id) {
  CG::EnumType::Definition definition{
      .elements = {},
      .storageType = CG::ScalarType::cast(getEnumTypeStorageType(id)),
      .defaultOrdinal = getEnumTypeIndexOfDefault(id),
      .addsTypeNameAsPrefix = getEnumTypeAddTypeNameAsPrefix(id),
      .isStoredAsTargetInt = getEnumTypeStoredAsTargetInt(id),
      .isUsedInVariantControl = getEnumTypeUsedInVariantControlExpr(id),
      .isEnumClass = getCPPEnumClass(id),
      .isTraditionalSafeEnum = getIsTraditionalCppSafeEnum(id),
  };
  VQ_ASSERT(definition.storageType != nullptr);
  // The elements go in by index, so `defaultOrdinal`, which is also an index, points at the right
  // one.
  for (int i = 0; i < getEnumTypeNumStrings(id); ++i)
    definition.elements.push_back({getEnumTypeStringFromIndex(id, i), getEnumTypeValueFromIndex(id, i)});
  return factory_.enumType(getVQTypeName(id), std::move(definition));
}

CG::Type* ZVBCGTypeBuilder::buildStruct(DTypeId id) {
  const bool preserveDims = getStructTypeShouldPreserveDimensions(id);
  std::vector<CG::StructType::Field> fields;
  int numPaddings = 0;
  for (int i = 0; i < getStructTypeNumElement(id); ++i) {
    fields.push_back(
        {getStructTypeElementName(id, i), getStructElementCGType(id, i, /*keepAllDims=*/false, preserveDims)});
    // Padding follows the element it belongs to and is numbered by itself: elements with paddings
    // of 0, 3 and 4 bytes give `vq_padding0` with 3 bytes after the second and `vq_padding1` with
    // 4 after the third.
    if (const std::int64_t bytes = options_.padded ? getStructTypeElementPadding(id, i) : 0; bytes > 0)
      fields.push_back({.name = "vq_padding" + std::to_string(numPaddings++),
                        .type = factory_.vectorType(realType(VQ_UINT8), bytes),
                        .isPadding = true});
  }

  const std::string name = getVQTypeName(id);
  CG::StructType* type = factory_.structType(std::move(fields), name, getUseTagNameForType(id) ? name : std::string());
  type->setUsesAccessFunctions(getStructShouldUseAccessFunction(id));
  return type;
}

CG::Type* ZVBCGTypeBuilder::buildImage(DTypeId id) {
  // Without an image class in the generated code, an image is plain data of its storage type.
  CG::Type* type = getImplementImageWithCVMat() ? CreateImageType(id) : realType(resolveVQTypeForVQImage(id));
  // The alias is made before the tag is attached, so the tag marks this image type and not the
  // storage type, which other data may share.
  type = factory_.aliasType(type, getVQTypeName(id));
  CreateImageTypeTag(id, type);
  return type;
}

CG::Type* ZVBCGTypeBuilder::buildOpaque(DTypeId id) {
  // The size comes from the data type table unless unsized types are asked for. As the layout is
  // unknown, the tag added below describes how to handle the data.
  CG::Type* type = factory_.unknownType(getVQTypeName(id),
                                        createUnsizedUnknownType() ? CG::Size64() : CG::Size64(getDataTypeSize(id)));
  CreateOpaqueTypeTag(id, type);
  return type;
}

} // namespace ZVBCG
