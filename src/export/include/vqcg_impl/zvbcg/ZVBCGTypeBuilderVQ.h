// The type builders that answer from a model's data-type table. Each is made for one request.
#pragma once

#include "engine/Fwd.h"
#include "engine/types/DataTypeTable.h"
#include "ir_context/types/ZVBCGTypeBuilder.h"

namespace ZVBCG {

/// The dimensions of a signal, parameter or work vector. They are borrowed.
class ZVBCGMatrixDimsVQ final : public ZVBCGDimsInfo {
public:
  // Works out `vector_` once, here, so a later change to the dimensions would show in
  // `getDimension` and `getWidth` but not in `isVector`. `dims` must not be null, and it must
  // outlive this object because only the pointer is kept.
  ZVBCGMatrixDimsVQ(const VqDims* dims, bool variable) : dims_(dims), variable_(variable), vector_(getIsVector(dims)) {}

  /// Exactly one dimension is 2 or more.
  static bool getIsVector(const VqDims* dims);

  int getNumDimensions() const override { return dims_->numDims(); }
  // An index past the last dimension answers 1 instead of reading beyond the array: for [3 4],
  // index 1 gives 4 and index 2 gives 1. Only the upper end is checked, so the index must not be
  // negative.
  std::int64_t getDimension(int index) const override { return index < getNumDimensions() ? dims_->dims[index] : 1; }
  std::int64_t getWidth() const override { return dims_->width(); }
  bool isVariable() const override { return variable_; }
  // [1 5] counts as a vector; [1 1] and [2 3] do not.
  bool isVector() const override { return vector_; }

private:
  const VqDims* dims_;
  // Taken from the caller as it is; nothing here derives it from the dimensions.
  bool variable_;
  bool vector_;
};

// Most queries pass the id straight on to the data-type table, so the answers follow the table's
// current content. The virtual queries are also the points where the two subclasses below change
// behaviour: one replaces the lookup and recording of built types, the other the type of a
// structure element.
class ZVBCGTypeBuilderVQ : public ZVBCGTypeBuilder {
public:
  /// Builds in the IR context of the diagram.
  ZVBCGTypeBuilderVQ(const VQRootBD* root, const Options& options);
  /// Builds in `ctx`, with plain column-major matrices.
  ZVBCGTypeBuilderVQ(const DataTypeTable* table, CG::Ctx* ctx, const Options& options);

  static ZVBContext* getZVBCtx(const DataTypeTable* table);

  std::string getVQTypeName(DTypeId id) const override { return DtGetDataTypeName(table_, id); }
  int getNumberOfVQTypesInTable() const override { return table_->getNumDataTypes(); }
  std::int64_t getDataTypeSize(DTypeId id) const override { return DtGetDataTypeSize(table_, id); }
  // This test and the next one go by the id alone and do not consult the table.
  bool isBuiltInVQType(DTypeId id) const override { return CheckForBuiltInDataType(id); }
  bool isPredefinedVQType(DTypeId id) const override { return IsPredefinedDataType(id); }
  bool isAliasType(DTypeId id) const override { return DtIsAliasType(table_, id); }
  DTypeId getAliasedToType(DTypeId id) const override { return DtGetDataTypeIdAliasedTo(table_, id); }
  bool getUseTagNameForType(DTypeId id) const override { return DtGetUseTagName(table_, id); }

  // The table doubles as the store of types already built. Since a builder lives for one request,
  // a type recorded by `setCGTypeInVQTypeTable` is how a later builder on the same table can find
  // it again.
  CG::Type* getCGTypeFromVQTypeTable(DTypeId id) const override { return DtGetDataTypeCGType(table_, id); }
  // Changes state that is shared by whoever uses this table, although the builder holds it through
  // a pointer to const.
  void setCGTypeInVQTypeTable(DTypeId id, CG::Type* type) override { DtSetDataTypeCGType(table_, id, type); }
  void addToZVBCGTypeTable(CG::Type* type, DTypeId id) override;

  bool isFixptType(DTypeId id) const override { return DtIsNonBuiltinClassic9FixptDT(table_, id); }
  bool isHalfType(DTypeId id) const override { return DtIsHalfPrecisionType(table_, id); }
  bool isDateTimeType(DTypeId id) const override { return table_->is(id, VQTypeSys::DataTypeCategory::DateTime); }
  const FXP::DataType* getFixptDataTypeProp(DTypeId id) const override { return DtGetDataTypeProperties(table_, id); }

  bool isEnumType(DTypeId id) const override { return DtIsEnumType(table_, id); }
  CG::Type* getEnumTypeStorageType(DTypeId id) override;
  int getEnumTypeNumStrings(DTypeId id) const override { return DtGetEnumTypeNumStrings(table_, id); }
  std::string getEnumTypeStringFromIndex(DTypeId id, int index) const override {
    return DtGetEnumTypeStringFromIndex(table_, id, index);
  }
  // `index` is a position in the enumeration's list, not an ordinal: with the values 0, 5 and 10,
  // index 1 answers 5.
  int getEnumTypeValueFromIndex(DTypeId id, int index) const override {
    return DtGetEnumTypeValueFromIndex(table_, id, index);
  }
  int getEnumTypeIndexOfDefault(DTypeId id) const override { return DtGetEnumTypeIndexOfDefault(table_, id); }
  // Reads the entry behind any alias, so an alias of an enumeration answers as the enumeration
  // does.
  bool getEnumTypeAddTypeNameAsPrefix(DTypeId id) const override { return resolved(id).addTypeNameAsPrefix; }
  bool getEnumTypeStoredAsTargetInt(DTypeId id) const override { return DtIsEnumTypeStoredAsTargetInt(table_, id); }
  bool getEnumTypeUsedInVariantControlExpr(DTypeId id) const override;
  bool getCPPEnumClass(DTypeId vqType) const override;
  bool getIsTraditionalCppSafeEnum(DTypeId vqType) const override;

  bool isStructType(DTypeId id) const override { return DtIsStructType(table_, id); }
  int getStructTypeNumElement(DTypeId id) const override { return DtGetDataTypeNumElements(table_, id); }
  bool getStructTypeShouldPreserveDimensions(DTypeId id) const override;
  bool getStructShouldUseAccessFunction(DTypeId vqType) const override;
  std::string getStructTypeElementName(DTypeId id, int element) const override { return elementOf(id, element).name; }
  DTypeId getStructTypeElementDataTypeId(DTypeId id, int element) const override { return elementOf(id, element).type; }
  bool getStructTypeElementComplexity(DTypeId id, int element) const override { return elementOf(id, element).complex; }
  // Not part of the base interface, unlike its neighbours, so it can be called only through this
  // class or a subclass.
  bool getStructTypeElementIsVarDims(DTypeId id, int element) const { return elementOf(id, element).variableSize; }
  std::unique_ptr<ZVBCGDimsInfo> getStructTypeElementDimensions(DTypeId id, int element) const override;
  bool getStructTypeElementHasSymbolicDims(DTypeId id, int element) const override;
  ZVBCGSymbolicDims getStructTypeElementSymbolicDims(DTypeId id, int element) const override;
  std::int64_t getStructTypeElementPadding(DTypeId id, int element) const override;

  bool isStringType(DTypeId id) const override { return table_->IsStringDataType(id); }
  int getMaxStringLength(DTypeId id) const;
  CG::Type* getCGTypeFromStringType(DTypeId id) override;
  // The validity test has to come first: it keeps an invalid id from reaching `getDataType`, and
  // such an id answers false.
  bool isImageType(DTypeId id) const override {
    return table_->isDataTypeIdValid(id) && table_->getDataType(id).isImage();
  }
  CG::Type* CreateImageType(DTypeId id) override;
  void CreateImageTypeTag(DTypeId id, CG::Type* type) const override;
  bool getImplementImageWithCVMat() const override;
  // Can be called with any id: one that is not an image, or is not valid, comes back unchanged.
  DTypeId resolveVQTypeForVQImage(DTypeId id) const override {
    return isImageType(id) ? DtGetDataTypeStorageId(table_, id) : id;
  }
  bool isDynamicMatrixType(DTypeId id) const override { return DtIsDynamicMatrixType(table_, id); }
  CG::Type* getCGTypeForVQDynamicMatrix(DTypeId id, bool complex) override;
  CG::Type* getCGTypeForVQDynamicMatrix(DTypeId id, bool complex, const ZVBCGDimsInfo& dims) override;

  // Either test is enough; the table has two separate notions of a pointer type.
  bool getIsPointerType(DTypeId id) const override {
    return DtGetIsPointerType(table_, id) || DtIsPointerType(table_, id);
  }
  bool getIsPointerTypeContainedDataComplex(DTypeId vqType) const override;
  DTypeId getContainedDataTypeId(DTypeId id) const override { return DtGetContainedDataType(table_, id); }
  /// The name of the type itself when it contains data; else empty.
  std::string getContainedDataType(DTypeId id) const;
  bool isOpaqueType(DTypeId id) const override;
  void CreateOpaqueTypeTag(DTypeId id, CG::Type* type) const override;
  bool createUnsizedUnknownType() const override;

protected:
  const DataTypeTable* table() const { return table_; }

private:
  const VQTypeSys::DataType& resolved(DTypeId id) const { return table_->getDataTypeAliasedThruTo(id); }
  // Answers a reference into the table, not a copy. `element` is passed on as it is, so callers
  // keep it from 0 to `getStructTypeNumElement(id)` - 1.
  const VQTypeSys::StructElement& elementOf(DTypeId id, int element) const {
    return DtGetDataTypeElement(table_, id, element);
  }
  CG::Type* makeDynamicMatrix(DTypeId id, bool complex, CG::MatrixType::Shape shape);

  // Borrowed: the table must outlive the builder.
  const DataTypeTable* table_;
  const VQRootBD* root_;
};

/// Builds every type afresh and records nothing in the model.
class CGJNTypeBuilderVQ final : public ZVBCGTypeBuilderVQ {
public:
  CGJNTypeBuilderVQ(const DataTypeTable* table, CG::Ctx* ctx, const Options& options)
      : ZVBCGTypeBuilderVQ(table, ctx, options) {}

  // Null makes each lookup look like a type not built yet. It belongs with the two empty overrides
  // below: if recording stayed active, types made in this builder's `ctx` would replace those in
  // the model's table, and other builders would pick them up.
  CG::Type* getCGTypeFromVQTypeTable(DTypeId) const override { return nullptr; }
  void setCGTypeInVQTypeTable(DTypeId, CG::Type*) override {}
  void addToZVBCGTypeTable(CG::Type*, DTypeId) override {}
};

/// Gives an element of a structure type the bus type that stands for its own after compile.
class VQReplacementTypeBuilder final : public ZVBCGTypeBuilderVQ {
public:
  VQReplacementTypeBuilder(const VQRootBD* root, const Options& options);

  // Only the element's type is replaced. Its name, complexity and variable-size flag still come
  // from the original element, because the base class reads those directly from the table.
  DTypeId getStructTypeElementDataTypeId(DTypeId id, int element) const override;

private:
  // A reference to a map kept elsewhere, which must outlive the builder; later changes to that map
  // are visible here.
  const std::map<DTypeId, DTypeId>& busByStruct_;
};

} // namespace ZVBCG
