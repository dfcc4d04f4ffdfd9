// Finds bus elements from the first indices that the table recorded when it laid the bus out.
#include "engine/types/DFSElementAccess.h"

#include "support/Assert.h"

#include <algorithm>
#include <charconv>

namespace VQTypeSys {
namespace {

/// Takes a leading "[k]" off the path. -1 when there is none.
std::int64_t takeEntryIndex(std::string_view& path) {
  const std::size_t close = path.find(']');
  if (!path.starts_with('[') || close == path.npos)
    return -1;
  int entry = -1;
  if (std::from_chars(path.data() + 1, path.data() + close, entry).ptr != path.data() + close || entry < 0)
    return -1;
  path.remove_prefix(close + 1);
  return entry;
}

void appendFlatElements(const DataTypeTable* table, DTypeId id, const std::string& prefix,
                        std::vector<FlatElement>& leaves) {
  for (const StructElement& element : table->getDataTypeAliasedThruTo(id).elements) {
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
  if (isArrayOfBuses)
    path.insert(path.begin(), {"", index / getNumElements()});
  return path;
}

StructElement DFSElementAccess::locate(std::int64_t index, BusElementPath* path) const {
  VQ_ASSERT(index >= 0 && getNumElements() > 0);
  StructElement current{.type = bus_};
  for (index %= getNumElements(); index != 0;) {
    const auto& elements = table_->getDataTypeAliasedThruTo(current.type).elements;
    current = *std::prev(std::ranges::upper_bound(elements, index, {}, &StructElement::dfsIndex));
    index -= current.dfsIndex;

    std::int64_t entry = -1;
    if (index != 0 && current.width() > 1) {
      const std::int64_t entrySize = table_->getDataTypeAliasedThruTo(current.type).numDFSElements;
      entry = (index - 1) / entrySize;
      index = (index - 1) % entrySize;
      current.dims = DimsInfo();
    }
    if (path)
      path->push_back({current.name, entry});
  }
  return current;
}

std::int64_t DFSElementAccess::findIndex(std::string_view path) const {
  if (getNumElements() == 0 || path.empty())
    return -1;
  std::int64_t index = std::max<std::int64_t>(takeEntryIndex(path), 0) * getNumElements();
  for (DTypeId type = bus_; !path.empty();) {
    if (path.starts_with('.'))
      path.remove_prefix(1);
    const std::string_view name = path.substr(0, path.find_first_of(".["));
    path.remove_prefix(name.size());
    const auto& elements = table_->getDataTypeAliasedThruTo(type).elements;
    const auto element = std::ranges::find(elements, name, &StructElement::name);
    if (element == elements.end())
      return -1;
    index += element->dfsIndex;
    type = element->type;

    if (!path.empty() && element->width() > 1) {
      const std::int64_t entry = takeEntryIndex(path);
      if (entry < 0 || entry >= element->width() || !DtIsStructType(table_, type))
        return -1;
      index += 1 + entry * table_->getDataTypeAliasedThruTo(type).numDFSElements;
    }
  }
  return index;
}

} // namespace VQTypeSys

std::vector<VQTypeSys::FlatElement> DtGetDataTypeFlatElements(const DataTypeTable* table, DTypeId id) {
  std::vector<VQTypeSys::FlatElement> leaves;
  VQTypeSys::appendFlatElements(table, id, "", leaves);
  return leaves;
}
