/*
 * Keeps the values that records refer to by index, and writes their elements as text. An entry
 * first borrows its data; fleshing out the table then replaces the pointer with one to a copy that
 * the table owns. The text functions take an element index and turn it into a part index, because
 * the real and imaginary parts of a complex element lie side by side.
 */
#include "records/DataRefTable.h"

#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/VqArray.h"
#include "numeric/Array.h"
#include "records/NumberText.h"
#include "support/Assert.h"

namespace {

std::string dataRefPartText(const ZVBGenDataRef& ref, std::int64_t part) {
  if (!ref.isArray)
    return BdDataType(ref.data, part, ref.dataType, ref.root);
  const auto* array = static_cast<const krArray*>(ref.data);
  if (array->hasData())
    return BdArrayElement(array, part);

  // An array without plain data is read as a structure. The element is put in a 1-by-1 structure
  // of its own, so that it prints as one list of field values.
  const krArrayPtr element = krCreateStructMatrix(1, 1, array->getFieldNames());
  for (const std::string& field : array->getFieldNames())
    element->setField(0, field, array->getField(part, field));
  return BdArray(element.get());
}

bool dataRefHasElement(const ZVBGenDataRef& ref, std::int64_t index) {
  return index >= 0 && index < ref.numRows * ref.numCols;
}

std::shared_ptr<const void> copyOfValue(const ZVBGenDataRef& ref) {
  if (ref.isArray)
    return krDuplicateArray(static_cast<const krArray*>(ref.data));
  const std::int64_t numParts = ref.numRows * ref.numCols * (ref.isComplex ? 2 : 1);
  const std::int64_t size = numParts * DtGetDataTypeSize(ref.root->getDataTypeTable(), ref.dataType);
  const auto* first = static_cast<const std::byte*>(ref.data);
  const auto bytes = std::make_shared<std::vector<std::byte>>(first, first + std::max<std::int64_t>(size, 0));
  // The pointer addresses the bytes but shares ownership of the vector, which keeps them alive.
  return {bytes, bytes->data()};
}

} // namespace

int ZVBGenDataRefTable::addTableElem(ZVBGenDataRef entry) {
  entries_.push_back(std::move(entry));
  return vq::count(entries_) - 1;
}

void ZVBGenDataRefTable::fleshOutZVBDataRefTable() {
  // Copies are made in entry order, so their number is the index of the first entry that still
  // borrows. A repeated call copies only what was added since.
  while (copies_.size() < entries_.size()) {
    ZVBGenDataRef& entry = entries_[copies_.size()];
    entry.data = copies_.emplace_back(copyOfValue(entry)).get();
  }
}

const ZVBGenDataRef* zvbgenDataRefGet(const ZVBGenDataRefTable* table, int index) {
  return table && index >= 0 && index < vq::count(table->entries()) ? &table->entries()[index] : nullptr;
}

int vqeAddSharedBdWriteKrArrayDataRef(const VQRootBD* root, const krArray* value) {
  ZVBGenDataRefTable* table = root->dataRefTable.get();
  VQ_ASSERT(table != nullptr);
  const int index = table->addTableElem({.root = root,
                                         .dataType = utGetDTypeIdFromKrArray_BuiltinAnd64Bit(value, root),
                                         .numRows = static_cast<std::int64_t>(value->getM()),
                                         .numCols = static_cast<std::int64_t>(value->getN()),
                                         .dims = {value->getDimensions().begin(), value->getDimensions().end()},
                                         .data = value,
                                         .isComplex = value->isComplex(),
                                         .isArray = true,
                                         .keepsDimensions = true});
  // Done at once, so that the entry does not depend on how long the caller's array lives.
  table->fleshOutZVBDataRefTable();
  return index;
}

std::string zvbgenDataRefWriteRealPart(const ZVBGenDataRef* ref, std::int64_t index) {
  // In a complex value, element 3 has its real part at 6 and its imaginary part at 7.
  return dataRefHasElement(*ref, index) ? dataRefPartText(*ref, ref->isComplex ? 2 * index : index) : "";
}

std::string zvbgenDataRefWriteImagPart(const ZVBGenDataRef* ref, std::int64_t index) {
  return ref->isComplex && dataRefHasElement(*ref, index) ? dataRefPartText(*ref, 2 * index + 1) : "";
}
