/*
 * Converts evaluated values between their C layout and the arrays of the numeric environment, and
 * reorders or checksums their bytes. Packing starts from a whole value and recurses through
 * structure fields and pooled pointees, choosing an array class from the storage type at each
 * level. One table of names and classes serves both directions, from value to array and from array
 * class back to type.
 */
#include "engine/parameters/VqArray.h"

#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/PointerPool.h"
#include "engine/types/DataValues.h"
#include "numeric/Array.h"

#include <cstring>

namespace {

constexpr std::pair<std::string_view, krClassID> kArrayClassOfType[] = {
    {"double", krDOUBLE_CLASS}, {"single", krSINGLE_CLASS}, {"int8", krINT8_CLASS},       {"uint8", krUINT8_CLASS},
    {"int16", krINT16_CLASS},   {"uint16", krUINT16_CLASS}, {"int32", krINT32_CLASS},     {"uint32", krUINT32_CLASS},
    {"int64", krINT64_CLASS},   {"uint64", krUINT64_CLASS}, {"boolean", krLOGICAL_CLASS},
};

// Packs the elements at `data`, which may lie inside a larger structure, so the type and shape
// come from the caller. The order of the cases matters: a directly matching storage type wins,
// then strings, pointers and structures, and whatever is left is read number by number as double.
krArrayPtr packElements(const VQRootBD* root, DTypeId type, const DimsInfo& dims, bool isComplex,
                        const std::byte* data) {
  const DataTypeTable* types = root->getDataTypeTable();
  const krArray::Dims shape(dims.dims.begin(), dims.dims.end());
  const std::int64_t size = DtGetDataTypeSize(types, type);

  const std::string& storageName = DtGetDataTypeName(types, DtGetDataTypeStorageId(types, type));
  for (const auto& [name, classId] : kArrayClassOfType)
    if (name == storageName)
      return krCreateArrayFromData(classId, shape, isComplex, data);

  if (types->IsStringDataType(type))
    return krCreateString(DtReadString(types, type, data));
  if (DtIsPointerType(types, type)) {
    // The storage holds a pool handle, so the pointee is looked up and packed with its own type
    // and shape; a null pointer becomes an empty array.
    const VqArray* pointee = vqpointerutil::PointerPool::GetPool().find(data);
    return pointee ? vqPackVequorDataIntoAnKrArray(root, *pointee) : krCreateEmptyArray();
  }
  if (DtIsStructType(types, type)) {
    const std::vector<VQTypeSys::StructElement>& fields = types->getDataTypeAliasedThruTo(type).elements;
    std::vector<std::string> names;
    for (const VQTypeSys::StructElement& field : fields)
      names.push_back(field.name);
    const auto array = std::make_shared<krArray>(krSTRUCT_CLASS, shape, /*complex=*/false, names);
    for (std::int64_t i = 0; i < dims.width(); ++i)
      for (const VQTypeSys::StructElement& field : fields)
        array->setField(i, field.name,
                        packElements(root, field.type, field.dims, field.complex, data + i * size + field.offset));
    return array;
  }

  // Numbers that no class of array can hold bit for bit keep their value.
  const krArrayPtr array = krCreateNumericArray(krDOUBLE_CLASS, shape, isComplex);
  const auto part = [&](std::int64_t index) { return DtReadNumber(types, type, data + index * size); };
  for (std::int64_t i = 0; DtGetDataTypeProperties(types, type) && i < dims.width(); ++i)
    array->setElement(i, part(isComplex ? 2 * i : i), isComplex ? part(2 * i + 1) : 0);
  return array;
}

} // namespace

std::string VqArray::getText() const {
  // The text ends at the first zero byte, or at the end of the bytes if there is none.
  return {reinterpret_cast<const char*>(bytes.data()),
          static_cast<std::size_t>(std::ranges::find(bytes, std::byte{}) - bytes.begin())};
}

void VqArray::addToChecksum(vqChecksumRec& checksum) const {
  checksum.add(isComplex);
  // The count and sizes tell a 2-by-3 value from a 3-by-2 one with equal bytes. The type is not
  // included; a caller that needs it adds it, as the pointer pool does.
  checksum.add(dims.numDims());
  for (const std::int64_t size : dims.dims)
    checksum.add(size);
  checksum.addBytes({bytes.data(), bytes.size()});
}

std::shared_ptr<krArray> vqPackVequorDataIntoAnKrArray(const VQRootBD* root, const VqArray& value) {
  // A string at the top level takes its length from its own bytes, whereas one nested in a
  // structure is read by its type.
  if (root->getDataTypeTable()->IsStringDataType(value.dataTypeId))
    return krCreateString(value.getText());
  return packElements(root, value.dataTypeId, value.dims, value.isComplex, value.bytes.data());
}

DTypeId utGetDTypeIdFromKrArray_BuiltinAnd64Bit(const krArray* array, const VQRootBD* root) {
  for (const auto& [name, classId] : kArrayClassOfType)
    if (classId == krGetClassID(array))
      return root->getDataTypeTable()->findOrAddStandard(name);
  return VQ_INVALID_DTYPE_ID;
}

std::vector<std::byte> vqc::matrixTranspose::vqMatrixTransposeUtility(const void* data, std::size_t elementSize,
                                                                      const DimsInfo& dims) {
  // A negative width counts as empty. With a zero dimension the loop never runs, so no remainder
  // by zero is taken.
  const std::int64_t width = std::max<std::int64_t>(dims.width(), 0);
  std::vector<std::byte> transposed(width * elementSize);
  for (std::int64_t from = 0; from < width; ++from) {
    // The subscripts come out of a column-major index first to last, the order in which they enter a row-major one.
    std::int64_t rest = from;
    std::int64_t to = 0;
    for (const std::int64_t size : dims.dims) {
      // For 2 by 3, index 3 gives subscript 1 with rest 1, then subscript 1, so the element moves
      // to 1 * 3 + 1 = 4.
      to = to * size + rest % size;
      rest /= size;
    }
    std::memcpy(transposed.data() + to * elementSize, static_cast<const std::byte*>(data) + from * elementSize,
                elementSize);
  }
  return transposed;
}
