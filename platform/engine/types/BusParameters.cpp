/*
 * Answers questions about structure fields either by dotted path or by position among the leaves.
 * The positions come from the order of `DtGetDataTypeFlatElements`, so an index cached in a field
 * map can be passed to the width and signal-type queries for the same structure.
 */
#include "engine/types/BusParameters.h"

#include "engine/types/DFSElementAccess.h"
#include "support/Assert.h"

#include <boost/algorithm/string/split.hpp>

namespace {

const VQTypeSys::StructElement& leafAt(const DataTypeTable* table, DTypeId id, int flatIndex) {
  const std::vector<VQTypeSys::FlatElement> leaves = DtGetDataTypeFlatElements(table, id);
  VQ_ASSERT_MSG(flatIndex >= 0 && flatIndex < vq::count(leaves), "the structure has such a leaf");
  // The list is local, but its entries point at elements outside it, so the reference outlives
  // this call.
  return *leaves[static_cast<std::size_t>(flatIndex)].element;
}

} // namespace

void VqBusParameters::CacheFieldNamesAndFlatIdxFromDataTypeId(const DataTypeTable* table, DTypeId id,
                                                              const std::string& prefix,
                                                              std::map<std::string, int>& fieldMap) {
  // Prefix `p.` with leaves `a` and `b.x` gives `p.a` 0 and `p.b.x` 1. A key already in the map
  // keeps its old index, and the count still moves on.
  int flatIndex = 0;
  for (const VQTypeSys::FlatElement& leaf : DtGetDataTypeFlatElements(table, id))
    fieldMap.emplace(prefix + leaf.path, flatIndex++);
}

DTypeId VqBusParameters::GetSubStructDataTypeFromDataTypeId(const DataTypeTable* table, DTypeId id,
                                                            const std::string& path) {
  std::vector<std::string> names;
  boost::algorithm::split(names, path, [](char c) { return c == '.'; });
  for (const std::string& name : names) {
    // Tested for each name, so a path that goes on past a leaf fails, while one that stops at a
    // nested structure returns its type.
    if (!DtIsStructType(table, id))
      return VQ_INVALID_DTYPE_ID;
    const auto& elements = table->getDataTypeAliasedThruTo(id).elements;
    const auto element = std::ranges::find(elements, name, &VQTypeSys::StructElement::name);
    if (element == elements.end())
      return VQ_INVALID_DTYPE_ID;
    id = element->type;
  }
  return id;
}

std::int64_t DtGetDataTypeFlatElementComplexWidth(const DataTypeTable* table, DTypeId id, int flatIndex) {
  return leafAt(table, id, flatIndex).complexWidth();
}

int DtGetDataTypeFlatElementSignalType(const DataTypeTable* table, DTypeId id, int flatIndex) {
  return leafAt(table, id, flatIndex).complex ? 1 : 0;
}
