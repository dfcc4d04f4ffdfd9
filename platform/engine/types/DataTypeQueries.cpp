// The `Dt…` questions about one type of a table.
#include "engine/types/DataTypeTable.h"
#include "support/Assert.h"

#include <algorithm>

using VQTypeSys::DataTypeCategory;

namespace {

const VQTypeSys::DataType& resolved(const DataTypeTable* table, DTypeId id) {
  return table->getDataTypeAliasedThruTo(id);
}

bool isNumericOfKind(const DataTypeTable* table, DTypeId id, FXP::NumericKind kind) {
  return table->is(id, DataTypeCategory::Numeric) && resolved(table, id).numeric.kind == kind;
}

const VQTypeSys::EnumLiteral& literalAt(const DataTypeTable* table, DTypeId id, int index) {
  VQ_ASSERT(index >= 0 && index < DtGetEnumTypeNumStrings(table, id));
  return resolved(table, id).literals[index];
}

} // namespace

const std::string& DtGetDataTypeName(const DataTypeTable* table, DTypeId id) {
  return table->getDataType(id).name;
}

const std::string& DtGetDataTypeShortName(const DataTypeTable* table, DTypeId id) {
  return table->getDataType(id).shortName;
}

std::int64_t DtGetDataTypeSize(const DataTypeTable* table, DTypeId id) {
  return table->getDataType(id).size;
}

int DtGetDataTypeAlignment(const DataTypeTable* table, DTypeId id) {
  return table->getDataType(id).alignment;
}

DTypeId DtGetDataTypeIdAliasedTo(const DataTypeTable* table, DTypeId id) {
  return DtIsAliasType(table, id) ? table->getDataType(id).base.id : VQ_INVALID_DTYPE_ID;
}

DTypeId DtGetDataTypeIdAliasedThruTo(const DataTypeTable* table, DTypeId id) {
  return table->isDataTypeIdValid(id) ? table->getDataType(id).aliasedThruTo : id;
}

DTypeId DtGetDataTypeStorageId(const DataTypeTable* table, DTypeId id) {
  if (!table->isDataTypeIdValid(id))
    return id;
  const VQTypeSys::DataType& type = resolved(table, id);
  if (type.isImage())
    return table->isDataTypeIdValid(type.base) ? type.base.id : type.image.elementType.id;
  if (!type.isEnum() && !type.isDateTime() && !DtIsNonBuiltinClassic9FixptDT(table, id))
    return type.id;

  for (const DTypeId integer : {VQ_INT8, VQ_UINT8, VQ_INT16, VQ_UINT16, VQ_INT32, VQ_UINT32}) {
    const VQTypeSys::DataType& container = table->getDataType(integer);
    if (container.size == type.size && container.numeric.isSigned == type.numeric.isSigned)
      return integer;
  }
  // A date-time of more than 32 bits is stored in the 64-bit integer that the table added with it.
  if (type.isDateTime())
    if (const DTypeId wide = table->find(type.numeric.isSigned ? "int64" : "uint64");
        table->isDataTypeIdValid(wide) && table->getDataType(wide).size == type.size)
      return wide;
  return type.id;
}

DTypeId DtGetDataTypeIdForPooling(const DataTypeTable* table, DTypeId id) {
  return DtIsEnumType(table, id) ? resolved(table, id).id : DtGetDataTypeStorageId(table, id);
}

bool DtCheckDataTypeMatch(const DataTypeTable* table, DTypeId a, DTypeId b) {
  if (DtGetDataTypeIdAliasedThruTo(table, a) == DtGetDataTypeIdAliasedThruTo(table, b))
    return true;
  if (table->is(a, DataTypeCategory::Numeric) && table->is(b, DataTypeCategory::Numeric))
    return resolved(table, a).numeric == resolved(table, b).numeric;
  if (!DtIsStructType(table, a) || !DtIsStructType(table, b))
    return false;
  return std::ranges::equal(resolved(table, a).elements, resolved(table, b).elements,
                            [&](const auto& x, const auto& y) {
                              return x.name == y.name && x.dims == y.dims && x.complex == y.complex &&
                                     DtCheckDataTypeMatch(table, x.type, y.type);
                            });
}

const FXP::DataType* DtGetDataTypeProperties(const DataTypeTable* table, DTypeId id) {
  const bool hasProperties =
      table->is(id, DataTypeCategory::Numeric) || DtIsEnumType(table, id) || table->is(id, DataTypeCategory::DateTime);
  return hasProperties ? &resolved(table, id).numeric : nullptr;
}

bool DtTableHasInvalidDataTypeSize(const DataTypeTable* table, int maxBits) {
  for (DTypeId id = 0; id < table->getNumDataTypes(); ++id)
    if (isNumericOfKind(table, id, FXP::NumericKind::Fixed) && resolved(table, id).numeric.wordLength > maxBits)
      return true;
  return false;
}

CG::Type* DtGetDataTypeCGType(const DataTypeTable* table, DTypeId id) {
  return table->getCGType(id);
}

void DtSetDataTypeCGType(const DataTypeTable* table, DTypeId id, CG::Type* type) {
  table->setCGType(id, type);
}

bool DtGetUseTagName(const DataTypeTable* table, DTypeId id) {
  return table->isDataTypeIdValid(id) && table->getDataType(id).useTagName;
}

const VqDataTypeObject* DtGetDataTypeInterface(const DataTypeTable* table, DTypeId id) {
  return table->isDataTypeIdValid(id) && table->getDataType(id).object ? &*table->getDataType(id).object : nullptr;
}

std::string vqprmeng::dtGetDataTypeHeaderFile(const DataTypeTable* table, DTypeId id) {
  const VqDataTypeObject* object = DtGetDataTypeInterface(table, id);
  return object ? object->headerFile : "";
}

std::string vqprmeng::dtGetFormattedDataTypeHeaderFile(const DataTypeTable* table, DTypeId id) {
  std::string header = dtGetDataTypeHeaderFile(table, id);
  if (header.empty() || header.starts_with('<') || header.starts_with('"'))
    return header;
  return '"' + header + (header.find('.') == header.npos ? ".h" : "") + '"';
}

bool DtIsAliasType(const DataTypeTable* table, DTypeId id) {
  return table->isDataTypeIdValid(id) && table->getDataType(id).isAlias();
}

bool DtIsStructType(const DataTypeTable* table, DTypeId id) {
  return table->is(id, DataTypeCategory::Struct);
}

bool DtGetDataTypeIsBus(const DataTypeTable* table, DTypeId id) {
  return DtIsStructType(table, id) && resolved(table, id).isBus;
}

bool DtIsEnumType(const DataTypeTable* table, DTypeId id) {
  return table->is(id, DataTypeCategory::Enum);
}

bool DtIsImageType(const DataTypeTable* table, DTypeId id) {
  return table->is(id, DataTypeCategory::Image);
}

bool DtIsDynamicMatrixType(const DataTypeTable* table, DTypeId id) {
  return table->is(id, DataTypeCategory::DynamicMatrix);
}

bool DtIsDynamicStringType(const DataTypeTable* table, DTypeId id) {
  return table->IsStringDataType(id) && resolved(table, id).maxLength == 0;
}

bool DtIsHalfPrecisionType(const DataTypeTable* table, DTypeId id) {
  return isNumericOfKind(table, id, FXP::NumericKind::Half);
}

bool DtIsNonBuiltinClassic9FixptDT(const DataTypeTable* table, DTypeId id) {
  return isNumericOfKind(table, id, FXP::NumericKind::Fixed) && resolved(table, id).id > VQ_ACTION;
}

bool DtIsPointerType(const DataTypeTable* table, DTypeId id) {
  return table->is(id, DataTypeCategory::Pointer);
}

bool DtGetIsPointerType(const DataTypeTable* table, DTypeId id) {
  return table->isDataTypeIdValid(id) && resolved(table, id).functions.isPointer;
}

DTypeId DtGetContainedDataType(const DataTypeTable* table, DTypeId id) {
  return resolved(table, id).contained.type;
}

const VQTypeSys::OpaqueFunctions& DtGetOpaqueFunctions(const DataTypeTable* table, DTypeId id) {
  return resolved(table, id).functions;
}

bool DtHasConstructFcn(const DataTypeTable* table, DTypeId id) {
  return table->isDataTypeIdValid(id) && !DtGetOpaqueFunctions(table, id).construct.empty();
}

bool DtHasDeepCopyFcn(const DataTypeTable* table, DTypeId id) {
  return table->isDataTypeIdValid(id) && !DtGetOpaqueFunctions(table, id).deepCopy.empty();
}

bool DtHasDefaultConstructFcnOnly(const DataTypeTable* table, DTypeId id) {
  return DtHasConstructFcn(table, id) && DtGetOpaqueFunctions(table, id).dataConstruct.empty();
}

int DtGetDataTypeNumElements(const DataTypeTable* table, DTypeId id) {
  return DtIsStructType(table, id) ? resolved(table, id).getNumElements() : 0;
}

const VQTypeSys::StructElement& DtGetDataTypeElement(const DataTypeTable* table, DTypeId id, int element) {
  VQ_ASSERT(element >= 0 && element < DtGetDataTypeNumElements(table, id));
  return resolved(table, id).elements[element];
}

const std::string& DtGetDataTypeElementName(const DataTypeTable* table, DTypeId id, int element) {
  return DtGetDataTypeElement(table, id, element).name;
}

DTypeId DtGetDataTypeElementDataTypeId(const DataTypeTable* table, DTypeId id, int element) {
  return DtGetDataTypeElement(table, id, element).type;
}

bool DtGetDataTypeShouldPreserveElemDimensions(const DataTypeTable* table, DTypeId id) {
  return DtGetDataTypeIsBus(table, id) && resolved(table, id).preserveElementDimensions;
}

vqChecksumValue DtGetStructDataTypeChecksum(const DataTypeTable* table, DTypeId id) {
  return resolved(table, id).checksum;
}

bool DtDoesBusHaveElementWithMinMax(const DataTypeTable* table, DTypeId id) {
  return DtIsStructType(table, id) && resolved(table, id).hasElementWithMinMax;
}

bool DtDoesBusHaveVariableSizeElement(const DataTypeTable* table, DTypeId id) {
  return DtIsStructType(table, id) && resolved(table, id).hasVariableSizeElement;
}

bool doesBusDTHaveStringData(const DataTypeTable* table, DTypeId id) {
  return DtIsStructType(table, id) && resolved(table, id).hasStringData;
}

bool isBusOfNdArray(const DataTypeTable* table, DTypeId id) {
  return DtGetDataTypeIsBus(table, id) && resolved(table, id).hasNdArrayElement;
}

int DtGetEnumTypeNumStrings(const DataTypeTable* table, DTypeId id) {
  return vq::count(resolved(table, id).literals);
}

const std::string& DtGetEnumTypeStringFromIndex(const DataTypeTable* table, DTypeId id, int index) {
  return literalAt(table, id, index).name;
}

std::string DtGetEnumTypeCodeGenStringFromIndex(const DataTypeTable* table, DTypeId id, int index) {
  const VQTypeSys::DataType& type = resolved(table, id);
  return (type.addTypeNameAsPrefix ? type.name + '_' : "") + literalAt(table, id, index).name;
}

int DtGetEnumTypeValueFromIndex(const DataTypeTable* table, DTypeId id, int index) {
  return literalAt(table, id, index).value;
}

int DtGetEnumTypeIndexFromValue(const DataTypeTable* table, DTypeId id, int value) {
  const auto& literals = resolved(table, id).literals;
  const auto found = std::ranges::find(literals, value, &VQTypeSys::EnumLiteral::value);
  return found == literals.end() ? -1 : static_cast<int>(found - literals.begin());
}

int DtGetEnumTypeIndexOfDefault(const DataTypeTable* table, DTypeId id) {
  return resolved(table, id).defaultLiteral;
}

bool DtIsEnumTypeStoredAsTargetInt(const DataTypeTable* table, DTypeId id) {
  return DtIsEnumType(table, id) && resolved(table, id).base == VQ_INVALID_DTYPE_ID;
}

bool DtGetEnumTypeIsEnumClass(const DataTypeTable* table, DTypeId id) {
  return DtIsEnumType(table, id) && resolved(table, id).isEnumClass;
}

bool DtGetEnumTypeDataScopeIsUserDefined(const DataTypeTable* table, DTypeId id) {
  const VqDataTypeObject* object = DtGetDataTypeInterface(table, DtGetDataTypeIdAliasedThruTo(table, id));
  return object && object->dataScope != VQTypeSys::DataScope::Auto;
}
