// Finds bus elements from the first indices that the table recorded when it laid the bus out.
#include "engine/types/DFSElementAccess.h"

#include "support/Assert.h"

#include <algorithm>

namespace VQTypeSys {
namespace {

void appendFlatElements(const DataTypeTable* table, DTypeId id, const std::string& prefix,
                        std::vector<FlatElement>& leaves) {
  for (const StructElement& element : table->getDataTypeAliasedThruTo(id).elements) {
    // A nested structure adds no entry of its own, only its leaves, with its name and a dot in
    // front of theirs.
    if (DtIsStructType(table, element.type))
      appendFlatElements(table, element.type, prefix + element.name + '.', leaves);
    else
      leaves.push_back({prefix + element.name, &element});
  }
}

} // namespace

std::int64_t DFSElementAccess::getNumElements() const {
  return DtIsStructType(table_, bus_) ? table_->getDataTypeAliasedThruTo(bus_).numDFSElements : 0;
}

BusElementPath DFSElementAccess::getPath(std::int64_t index, bool isArrayOfBuses) const {
  BusElementPath path;
  locate(index, &path);
  // `locate` drops the entry of the signal itself, so it is put back in front here. With 6
  // elements per bus, index 11 is entry 1, followed by the path of element 5.
  if (isArrayOfBuses)
    path.insert(path.begin(), {"", index / getNumElements()});
  return path;
}

StructElement DFSElementAccess::locate(std::int64_t index, BusElementPath* path) const {
  VQ_ASSERT(index >= 0 && getNumElements() > 0);
  StructElement current{.type = bus_};
  for (index %= getNumElements(); index != 0;) {
    const auto& elements = table_->getDataTypeAliasedThruTo(current.type).elements;
    // Takes the last element that starts at or before the index, which needs the elements in
    // ascending `dfsIndex` order and the first one to start at 1.
    current = *std::prev(std::ranges::upper_bound(elements, index, {}, &StructElement::dfsIndex));
    index -= current.dfsIndex;

    std::int64_t entry = -1;
    if (index != 0 && current.width() > 1) {
      const std::int64_t entrySize = table_->getDataTypeAliasedThruTo(current.type).numDFSElements;
      // Index 0 is the array itself, hence the 1 taken off. Let `a` start at 1 and have 2 entries
      // of 2 elements each: index 5 leaves 4, which gives entry 1 and remainder 1, its first
      // field. Index 4 gives entry 1 and remainder 0, so the walk ends on the entry, whose
      // dimensions are reset to those of a scalar.
      entry = (index - 1) / entrySize;
      index = (index - 1) % entrySize;
      current.dims = DimsInfo();
    }
    if (path)
      path->push_back({current.name, entry});
  }
  return current;
}

} // namespace VQTypeSys

std::vector<VQTypeSys::FlatElement> DtGetDataTypeFlatElements(const DataTypeTable* table, DTypeId id) {
  std::vector<VQTypeSys::FlatElement> leaves;
  VQTypeSys::appendFlatElements(table, id, "", leaves);
  return leaves;
}
