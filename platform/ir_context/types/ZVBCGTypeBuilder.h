// The rules by which the data types of a model become IR types. A subclass answers the questions about the model.
#pragma once

#include "engine/types/DTypeId.h"
#include "engine/types/FixedPoint.h"
#include "ir/TypeFactory.h"
#include "ir_context/types/DimsInfo.h"

#include <span>
#include <unordered_map>

namespace ZVBCG {

class ZVBCGTypeBuilder {
public:
  struct Options {
    /// Matrices become vectors, and strings take the form that they have in generated code.
    bool flat = false;
    /// Structures get fields for their padding.
    bool padded = false;
    /// A fixed-point type keeps its scaling; without this it is the integer that it is stored as.
    bool useContainer = true;
    /// Where new types go; null for the global scope.
    CG::Scope* scope = nullptr;
  };

  /// How the generated code holds its data.
  struct Target {
    bool isRowMajor = false;
    CG::MatrixType::ContainerType container = CG::MatrixType::ContainerType::None;
    int maxWordLength = 64;
  };

  ZVBCGTypeBuilder(CG::Ctx* ctx, const Target& target, const Options& options)
      : factory_(ctx, options.scope), target_(target), options_(options) {}
  virtual ~ZVBCGTypeBuilder() = default;

  /// The type of one value; null for an id that is not in the table.
  CG::Type* getCGTypeFromVQType(DTypeId id, bool complex);
  /// A flat builder keeps the dimensions of a matrix only with `preserveDims`.
  CG::Type* getCGTypeFromVQTypeAndDimsInfo(DTypeId id, const ZVBCGDimsInfo& dims, bool complex, bool keepAllDims,
                                           bool preserveDims);
  CG::Type* getCGTypeFromTypeAndDimsInfo(CG::Type* element, const ZVBCGDimsInfo& dims, bool keepAllDims,
                                         bool preserveDims);
  CG::Type* getStructElementCGType(DTypeId structId, int element, bool keepAllDims, bool preserveDims);
  bool getVQTypesEqual(DTypeId a, DTypeId b);

  // The table.
  virtual std::string getVQTypeName(DTypeId id) const = 0;
  virtual int getNumberOfVQTypesInTable() const = 0;
  virtual std::int64_t getDataTypeSize(DTypeId id) const = 0;
  virtual bool isBuiltInVQType(DTypeId id) const = 0;
  virtual bool isPredefinedVQType(DTypeId id) const = 0;
  virtual bool isAliasType(DTypeId id) const = 0;
  virtual DTypeId getAliasedToType(DTypeId id) const = 0;
  virtual bool getUseTagNameForType(DTypeId id) const = 0;

  // What is kept between requests.
  virtual CG::Type* getCGTypeFromVQTypeTable(DTypeId id) const = 0;
  virtual void setCGTypeInVQTypeTable(DTypeId id, CG::Type* type) = 0;
  /// `id` is `VQ_INVALID_DTYPE_ID` for a type that is not that of one value of a data type.
  virtual void addToZVBCGTypeTable(CG::Type* type, DTypeId id) = 0;

  // Numbers.
  virtual bool isFixptType(DTypeId id) const = 0;
  virtual bool isHalfType(DTypeId id) const = 0;
  virtual bool isDateTimeType(DTypeId id) const = 0;
  virtual const FXP::DataType* getFixptDataTypeProp(DTypeId id) const = 0;

  // Enumerations.
  virtual bool isEnumType(DTypeId id) const = 0;
  virtual CG::Type* getEnumTypeStorageType(DTypeId id) = 0;
  virtual int getEnumTypeNumStrings(DTypeId id) const = 0;
  virtual std::string getEnumTypeStringFromIndex(DTypeId id, int index) const = 0;
  virtual int getEnumTypeValueFromIndex(DTypeId id, int index) const = 0;
  virtual int getEnumTypeIndexOfDefault(DTypeId id) const = 0;
  virtual bool getEnumTypeAddTypeNameAsPrefix(DTypeId id) const = 0;
  virtual bool getEnumTypeStoredAsTargetInt(DTypeId id) const = 0;
  virtual bool getEnumTypeUsedInVariantControlExpr(DTypeId id) const = 0;
  virtual bool getCPPEnumClass(DTypeId id) const = 0;
  virtual bool getIsTraditionalCppSafeEnum(DTypeId id) const = 0;

  // Structures.
  virtual bool isStructType(DTypeId id) const = 0;
  virtual int getStructTypeNumElement(DTypeId id) const = 0;
  virtual bool getStructTypeShouldPreserveDimensions(DTypeId id) const = 0;
  virtual bool getStructShouldUseAccessFunction(DTypeId id) const = 0;
  virtual std::string getStructTypeElementName(DTypeId id, int element) const = 0;
  virtual DTypeId getStructTypeElementDataTypeId(DTypeId id, int element) const = 0;
  virtual bool getStructTypeElementComplexity(DTypeId id, int element) const = 0;
  virtual std::unique_ptr<ZVBCGDimsInfo> getStructTypeElementDimensions(DTypeId id, int element) const = 0;
  virtual bool getStructTypeElementHasSymbolicDims(DTypeId id, int element) const = 0;
  virtual ZVBCGSymbolicDims getStructTypeElementSymbolicDims(DTypeId id, int element) const = 0;
  /// The bytes after the element.
  virtual std::int64_t getStructTypeElementPadding(DTypeId id, int element) const = 0;

  // Types that the subclass builds itself.
  virtual bool isStringType(DTypeId id) const = 0;
  virtual CG::Type* getCGTypeFromStringType(DTypeId id) = 0;
  virtual bool isImageType(DTypeId id) const = 0;
  virtual CG::Type* CreateImageType(DTypeId id) = 0;
  virtual void CreateImageTypeTag(DTypeId id, CG::Type* type) const = 0;
  virtual bool getImplementImageWithCVMat() const = 0;
  virtual DTypeId resolveVQTypeForVQImage(DTypeId id) const = 0;
  virtual bool isDynamicMatrixType(DTypeId id) const = 0;
  /// Both are null for a data type that is no dynamic matrix.
  virtual CG::Type* getCGTypeForVQDynamicMatrix(DTypeId id, bool complex) = 0;
  virtual CG::Type* getCGTypeForVQDynamicMatrix(DTypeId id, bool complex, const ZVBCGDimsInfo& dims) = 0;

  // Pointers and opaque data.
  virtual bool getIsPointerType(DTypeId id) const = 0;
  virtual bool getIsPointerTypeContainedDataComplex(DTypeId id) const = 0;
  virtual DTypeId getContainedDataTypeId(DTypeId id) const = 0;
  virtual bool isOpaqueType(DTypeId id) const = 0;
  virtual void CreateOpaqueTypeTag(DTypeId id, CG::Type* type) const = 0;
  virtual bool createUnsizedUnknownType() const = 0;

protected:
  CG::TypeFactory& factory() { return factory_; }
  const Target& target() const { return target_; }
  bool lowersStrings() const { return options_.flat; }

private:
  bool isInTable(DTypeId id) const { return id >= 0 && id < getNumberOfVQTypesInTable(); }
  /// The type of an id in the table that is no dynamic matrix.
  CG::Type* staticType(DTypeId id, bool complex);
  CG::Type* realType(DTypeId id);
  bool sharesTableEntry(DTypeId id) const;
  CG::Type* build(DTypeId id);
  CG::Type* buildNumber(DTypeId id);
  CG::Type* buildPredefined(DTypeId id);
  CG::Type* buildEnum(DTypeId id);
  CG::Type* buildStruct(DTypeId id);
  CG::Type* buildImage(DTypeId id);
  CG::Type* buildOpaque(DTypeId id);

  CG::TypeFactory factory_;
  Target target_;
  Options options_;
  std::unordered_map<DTypeId, CG::Type*> built_;
};

} // namespace ZVBCG
