// Answers the type builder's questions from the data-type table, and builds the types that need more of the model.
#include "vqcg_impl/zvbcg/ZVBCGTypeBuilderVQ.h"

#include "clients/mappings/VqCoderMappingClient.h"
#include "common/Features.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/types/TypeQueries.h"
#include "ir_context/types/TypeTags.h"
#include "ir_context/types/ZVBTypeContext.h"
#include "support/Assert.h"

#include <algorithm>

namespace ZVBCG {
namespace {

// The bound holds for declared lengths and for the default buffer alike. A default buffer size of
// 32767 is the largest that passes, as it gives a length of 32766.
constexpr int MAX_STRING_LENGTH_UPPERLIMIT = 32766;
/// The language standards above this one are those of C++.
constexpr int kLastCStandard = 1;

// The long long width counts only if the target has that mode enabled; otherwise long is taken as
// the widest.
int widestTargetInteger(const VQRootBD* root) {
  return root->getTargetLongLongMode() ? root->getTargetBitPerLongLong() : root->getTargetBitPerLong();
}

ZVBCGTypeBuilder::Target targetOf(const VQRootBD* root) {
  const ZVBContext* ctx = root->getZVBContext();
  return {ctx->isRowMajor(), getStaticMatrixContainerType(ctx), widestTargetInteger(root)};
}

} // namespace

// A vector has exactly one size of 2 or more. {1, 5} is one, while {1, 1} and {2, 3} are not. A
// size of -1 does not count, and null dimensions give false.
bool ZVBCGMatrixDimsVQ::getIsVector(const VqDims* dims) {
  return dims && std::ranges::count_if(dims->dims, [](std::int64_t size) { return size >= 2; }) == 1;
}

// The IR context and the target both come from the diagram, so types are built where the rest of
// its model lives.
ZVBCGTypeBuilderVQ::ZVBCGTypeBuilderVQ(const VQRootBD* root, const Options& options)
    : ZVBCGTypeBuilder(root->getZVBContext()->GetCGIRContext(), targetOf(root), options),
      table_(root->getDataTypeTable()), root_(root) {}

// For a context supplied from outside. Of the target only the word length is set, from the table's
// diagram; majority and container type keep the defaults of Target.
ZVBCGTypeBuilderVQ::ZVBCGTypeBuilderVQ(const DataTypeTable* table, CG::Ctx* ctx, const Options& options)
    : ZVBCGTypeBuilder(ctx, {.maxWordLength = widestTargetInteger(table->getRootBD())}, options), table_(table),
      root_(table->getRootBD()) {}

ZVBContext* ZVBCGTypeBuilderVQ::getZVBCtx(const DataTypeTable* table) {
  return table->getRootBD()->getZVBContext();
}

// The type is added before an id is attached to it. An invalid id leaves the type in the table
// without a link back to a data type.
void ZVBCGTypeBuilderVQ::addToZVBCGTypeTable(CG::Type* type, DTypeId id) {
  ZVBTypeContext* types = root_->getZVBTypeContext();
  types->addCGType(type);
  if (id != VQ_INVALID_DTYPE_ID)
    types->setVQIndexForCGType(type, id);
}

CG::Type* ZVBCGTypeBuilderVQ::getEnumTypeStorageType(DTypeId id) {
  const DTypeId storageId = DtGetDataTypeStorageId(table_, id);
  // The storage type has to be another type, since the line below would otherwise ask for the type
  // of the same enum again.
  VQ_ASSERT(storageId != id);
  return getCGTypeFromVQType(storageId, /*complex=*/false);
}

bool ZVBCGTypeBuilderVQ::getEnumTypeUsedInVariantControlExpr(DTypeId id) const {
  // Both conditions are needed: the enum's name is registered for variant control, and its data
  // scope is not user defined.
  return root_->getZVBTypeContext()->variantControlEnums().contains(getVQTypeName(id)) &&
         !DtGetEnumTypeDataScopeIsUserDefined(table_, id);
}

bool ZVBCGTypeBuilderVQ::getCPPEnumClass(DTypeId vqType) const {
  // The table is asked about enum properties, so callers must have established that the type is an
  // enum.
  VQ_ASSERT(isEnumType(vqType));
  return DtGetEnumTypeIsEnumClass(table_, vqType);
}

bool ZVBCGTypeBuilderVQ::getIsTraditionalCppSafeEnum(DTypeId vqType) const {
  // With the feature off the answer is false for any id, even one that is not an enum, because the
  // assertion comes later.
  if (!VQFEAT_VQCGDDSStructTypes.isOn())
    return false;
  VQ_ASSERT(isEnumType(vqType));
  const VqCppMappingClient* client = VqCppMappingClient::getInstance();
  // The mapping client is consulted by type name, and only while it is active.
  return client->isActive() && client->isTraditionalCppSafeEnum(getVQTypeName(vqType));
}

bool ZVBCGTypeBuilderVQ::getStructShouldUseAccessFunction(DTypeId vqType) const {
  if (!VQFEAT_VQCGDDSStructTypes.isOn())
    return false;
  // The hook forces access functions for every type asked about, ahead of the struct assertion and
  // whatever the mapping client says.
  if (VQHOOK_DDSStructAccessFcnTx.isOn())
    return true;
  VQ_ASSERT(isStructType(vqType));
  const VqCppMappingClient* client = VqCppMappingClient::getInstance();
  return client->isActive() && client->isStructAccessedThroughFunctions(getVQTypeName(vqType));
}

bool ZVBCGTypeBuilderVQ::getStructTypeShouldPreserveDimensions(DTypeId id) const {
  // The preserve flag is honoured for buses alone, even if it is set on another kind of type.
  return resolved(id).isBus && resolved(id).preserveElementDimensions;
}

std::unique_ptr<ZVBCGDimsInfo> ZVBCGTypeBuilderVQ::getStructTypeElementDimensions(DTypeId id, int element) const {
  // The view points at the dimensions inside the element, so it must not be used after the element
  // has gone or moved.
  return std::make_unique<ZVBCGMatrixDimsVQ>(&elementOf(id, element).dims, getStructTypeElementIsVarDims(id, element));
}

bool ZVBCGTypeBuilderVQ::getStructTypeElementHasSymbolicDims(DTypeId id, int element) const {
  // Both 0 and -1 mean that the element has no symbolic dimensions. Pointer elements are left out
  // even if they have an id, and the component must have dimension symbols enabled.
  const int symbolicDimsId = elementOf(id, element).symbolicDimsId;
  return root_->getCompBd()->useDimensionSymbolInCoder() &&
         !getIsPointerType(getStructTypeElementDataTypeId(id, element)) && symbolicDimsId != 0 && symbolicDimsId != -1;
}

ZVBCGSymbolicDims ZVBCGTypeBuilderVQ::getStructTypeElementSymbolicDims(DTypeId id, int element) const {
  // The id is used unchecked, so getStructTypeElementHasSymbolicDims has to be true for the
  // element first.
  return {root_->getSymbolicDimsTable(), elementOf(id, element).symbolicDimsId,
          getStructTypeElementIsVarDims(id, element)};
}

std::int64_t ZVBCGTypeBuilderVQ::getStructTypeElementPadding(DTypeId id, int element) const {
  // Padding after an element is reported as 0 unless the type says that it is to be written out in
  // the code.
  return resolved(id).emitPaddingInCode ? elementOf(id, element).paddingAfter : 0;
}

int ZVBCGTypeBuilderVQ::getMaxStringLength(DTypeId id) const {
  if (DtIsDynamicStringType(table_, id)) {
    // A dynamic string has no length of its own and is sized by the default buffer, less one: a
    // buffer of 256 gives 255. A buffer size of 1 or less fails the check below.
    const int maxLength = root_->getDefaultStringBufferSize() - 1;
    VQ_VERIFY(maxLength > 0 && maxLength <= MAX_STRING_LENGTH_UPPERLIMIT);
    return maxLength;
  }
  const int maxLength = resolved(id).maxLength;
  // Declared lengths are checked against the upper limit alone, so a length of 0 passes here
  // although it does not for dynamic strings.
  VQ_VERIFY(maxLength <= MAX_STRING_LENGTH_UPPERLIMIT);
  return maxLength;
}

CG::Type* ZVBCGTypeBuilderVQ::getCGTypeFromStringType(DTypeId id) {
  // The IR string type remembers whether it was dynamic, since the length alone no longer shows
  // it.
  CG::VQStringType* type = factory().vqStringType(getMaxStringLength(id), DtIsDynamicStringType(table_, id));
  if (!lowersStrings())
    return type;
  // The standard string class is available only if the target language is C++ and the model is
  // generated as C++ classes; one of the two is not enough.
  const bool hasStdString = root_->getTargetLangStandard() > kLastCStandard && root_->getIsCPPClassGenMode();
  return type->lowType(root_->getCompBd()->usesStandardStrings(), hasStdString);
}

// The image wraps a fixed-size matrix of rows by columns. The number of channels is not part of
// that matrix; CreateImageTypeTag records it.
CG::Type* ZVBCGTypeBuilderVQ::CreateImageType(DTypeId id) {
  const VQTypeSys::DataType* dt = &table_->getDataType(id);
  VQ_ASSERT(dt->isImage());
  const VQTypeSys::ImageDescription& image = dt->image;
  // The matrix below has no variable dimension, so both sizes must be known by now.
  VQ_ASSERT_MSG(CG::Size64(image.rows).isKnown() && CG::Size64(image.columns).isKnown(), "aSize != UnknownSizeValue");

  CG::Type* pixel = getCGTypeFromVQType(image.elementType, /*complex=*/false);
  CG::Type* data = factory().matrixType(pixel, {.dims = {image.rows, image.columns}, .isVariable = {false, false}});
  return factory().imageType(image.colorFormat, image.layout, data);
}

void ZVBCGTypeBuilderVQ::CreateImageTypeTag(DTypeId id, CG::Type* type) const {
  // Other types are left alone, which lets callers pass any type without testing it first.
  if (!isImageType(id))
    return;
  const VQTypeSys::ImageDescription& image = table_->getDataType(id).image;
  // An existing tag is reused and its fields below are overwritten, so calling this again for the
  // same type does no harm.
  auto* tag = type->getOrCreateTag<ZVB_CORE::ImageTypeTag>();
  tag->name = "Image";
  tag->sizes = {image.channels, image.rows, image.columns};
  tag->colorFormat = image.colorFormat;
  tag->layout = image.layout;
  tag->elementClass = image.elementType;
}

bool ZVBCGTypeBuilderVQ::getImplementImageWithCVMat() const {
  return root_->getImplementImageWithCVMat();
}

CG::Type* ZVBCGTypeBuilderVQ::getCGTypeForVQDynamicMatrix(DTypeId id, bool complex) {
  // Null means "not a dynamic matrix" here and in the overload below, so the caller can go on to
  // other kinds of type.
  if (!isDynamicMatrixType(id))
    return nullptr;
  // To the IR a matrix without a variable dimension is a static one, so a dynamic matrix keeps at least one.
  const std::size_t rank = std::max(resolved(id).getContainedDataNumDims(), 1);
  // Default sizes are unbounded ones. A contained rank of 0 thus gives one unbounded dimension,
  // and a rank of 2 gives two.
  return makeDynamicMatrix(id, complex,
                           {.dims = std::vector<CG::SymbolicSize>(rank), .isVariable = std::vector(rank, true)});
}

// Uses the dimensions of a particular signal rather than just the rank of the data type.
CG::Type* ZVBCGTypeBuilderVQ::getCGTypeForVQDynamicMatrix(DTypeId id, bool complex, const ZVBCGDimsInfo& dims) {
  if (!isDynamicMatrixType(id))
    return nullptr;

  CG::MatrixType::Shape shape;
  for (int i = 0; i < dims.getNumDimensions(); ++i) {
    // With two dimensions, {kUnboundedSize, 3} gives one growing dimension and a fixed 3, and {-1,
    // 3} gives -2 and 3 with neither growing. A single dimension {3} becomes unbounded, whatever
    // its size.
    const std::int64_t size = dims.getDimension(i);
    // A dynamic vector always grows. To the IR, -1 is the size without a bound, so an unsettled size becomes -2.
    const bool isUnbounded = size == vq::kUnboundedSize || dims.getNumDimensions() == 1;
    shape.dims.push_back(isUnbounded ? CG::SymbolicSize() : CG::SymbolicSize(size == -1 ? -2 : size));
    shape.isVariable.push_back(isUnbounded);
  }
  return makeDynamicMatrix(id, complex, std::move(shape));
}

// Shared last step of both overloads: sets the majority, builds the element type and registers the
// result under the id of the matrix, not of its elements.
CG::Type* ZVBCGTypeBuilderVQ::makeDynamicMatrix(DTypeId id, bool complex, CG::MatrixType::Shape shape) {
  if (target().isRowMajor)
    shape.majority = CG::MatrixType::Majority::Row;
  // Complexity belongs to the contained data, so it goes into the element type.
  CG::Type* type = factory().matrixType(getCGTypeFromVQType(getContainedDataTypeId(id), complex), std::move(shape));
  addToZVBCGTypeTable(type, id);
  return type;
}

bool ZVBCGTypeBuilderVQ::getIsPointerTypeContainedDataComplex(DTypeId vqType) const {
  VQ_ASSERT(getIsPointerType(vqType));
  return resolved(vqType).contained.complex;
}

std::string ZVBCGTypeBuilderVQ::getContainedDataType(DTypeId id) const {
  return getContainedDataTypeId(id) == VQ_INVALID_DTYPE_ID ? std::string() : getVQTypeName(id);
}

bool ZVBCGTypeBuilderVQ::isOpaqueType(DTypeId id) const {
  // A type counts as opaque only with all three of these functions. CreateOpaqueTypeTag is less
  // strict and accepts a type with any one name set.
  const VQTypeSys::OpaqueFunctions& functions = DtGetOpaqueFunctions(table_, id);
  return !functions.construct.empty() && !functions.destruct.empty() && !functions.deepCopy.empty();
}

void ZVBCGTypeBuilderVQ::CreateOpaqueTypeTag(DTypeId id, CG::Type* type) const {
  const VQTypeSys::OpaqueFunctions& functions = DtGetOpaqueFunctions(table_, id);
  const std::string containedType = getContainedDataType(id);
  const int numDims = resolved(id).getContainedDataNumDims();
  // The list holds addresses, so the strings are not copied. containedType must be a named local
  // for this to work.
  const auto names = {&functions.construct,     &functions.destruct,    &functions.deepCopy,
                      &functions.serialize,     &functions.deserialize, &functions.serializeSize,
                      &functions.containedData, &containedType,         &functions.containedDataDims,
                      &functions.dataConstruct};
  // A nonzero number of contained dimensions is a description too, even with no function named.
  const bool isDescribed = numDims != 0 || !std::ranges::all_of(names, &std::string::empty);
  // Dynamic matrices are excluded even when described; they are built as matrix types by
  // makeDynamicMatrix.
  if (!isDescribed || isDynamicMatrixType(id))
    return;

  auto* tag = type->getOrCreateTag<ZVB_CORE::OpaqueTypeTag>();
  tag->constructFcn = functions.construct;
  tag->destructFcn = functions.destruct;
  tag->deepCopyFcn = functions.deepCopy;
  tag->serializeFcn = functions.serialize;
  tag->deserializeFcn = functions.deserialize;
  tag->serializeSizeFcn = functions.serializeSize;
  tag->containedDataFcn = functions.containedData;
  tag->containedDataType = containedType;
  tag->containedDataNumDims = numDims;
  tag->containedDataDimsFcn = functions.containedDataDims;
  tag->dataConstructFcn = functions.dataConstruct;
  tag->isPointer = getIsPointerType(id);
  tag->hasCoderProperties = functions.hasCoderProperties;
}

bool ZVBCGTypeBuilderVQ::createUnsizedUnknownType() const {
  return !root_->getZVBContext()->vmBasedExecution();
}

VQReplacementTypeBuilder::VQReplacementTypeBuilder(const VQRootBD* root, const Options& options)
    : ZVBCGTypeBuilderVQ(root, options), busByStruct_(root->getZVBTypeContext()->getPostCompStruct2BusTypeIdMap()) {}

DTypeId VQReplacementTypeBuilder::getStructTypeElementDataTypeId(DTypeId id, int element) const {
  // The base class is named explicitly to get the declared type, as a plain call would come
  // straight back here.
  const DTypeId ownId = ZVBCGTypeBuilderVQ::getStructTypeElementDataTypeId(id, element);
  const auto found = busByStruct_.find(ownId);
  if (found == busByStruct_.end())
    return ownId;

  const DTypeId replacementId = found->second;
  // A replacement is used as it is, without a second lookup, so the map has to lead directly to a
  // valid bus. Only the type id changes; the element's dimensions still come from the original
  // struct.
  VQ_VERIFY_MSG(table()->isDataTypeIdValid(replacementId), "fVQTypeTable->isDataTypeIdValid_NotAuto(replacementId)");
  VQ_VERIFY_MSG(DtGetDataTypeIsBus(table(), replacementId), "DtGetDataTypeIsBus(fVQTypeTable, replacementId)");
  return replacementId;
}

} // namespace ZVBCG
