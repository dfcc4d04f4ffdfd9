// Derives signal hierarchies from bus types.
#include "engine/types/SignalHierarchy.h"

#include "support/BuildEnvironment.h"
#include "support/Strings.h"

#include <algorithm>
#include <set>

namespace {

struct SignalHierarchies {
  // A map keeps its entries in place as it grows. `of` relies on this: it hands out their
  // addresses and holds a reference while its recursive calls insert more.
  std::map<std::pair<const DataTypeTable*, DTypeId>, VqSigHierInfo> byType;
};

} // namespace

const VqSigHierInfo* VqSigHierInfo::of(const DataTypeTable* table, DTypeId type) {
  // Aliases are resolved before the lookup, so an alias and its target share one entry.
  type = DtGetDataTypeIdAliasedThruTo(table, type);
  const auto [entry, isNew] = vq::buildService<SignalHierarchies>().byType.try_emplace({table, type});
  VqSigHierInfo& hierarchy = entry->second;
  if (!isNew || !DtGetDataTypeIsBus(table, type))
    return &hierarchy;

  if (const VqDataTypeObject* object = DtGetDataTypeInterface(table, type))
    hierarchy.busObjectName_ = object->getBoundObjectName();
  for (const VQTypeSys::StructElement& element : table->getDataType(type).elements)
    hierarchy.children_.push_back({element.name, of(table, element.type)});
  return &hierarchy;
}

std::vector<std::string> vqu::KTStructFieldNameUtil::getUniqueMangledNames(const std::vector<std::string>& names,
                                                                           std::string_view baseName) {
  std::vector<std::string> mangled;
  std::set<std::string> taken;
  // With base name "f", the names "a b", "a_b" and "1x" become "a_b", "a_b1" and "f1x".
  for (std::string name : names) {
    std::ranges::replace_if(
        name, [](char c) { return !vq::isIdentifierChar(c); }, '_');
    if (!vq::isCIdentifier(name))
      name.insert(0, baseName);
    std::string candidate = name;
    // The number is added to the name, not to the last candidate, and each attempt is checked
    // against all earlier results: "a_b", "a_b", "a_b1" end as "a_b", "a_b1", "a_b11".
    for (int suffix = 1; !taken.insert(candidate).second; ++suffix)
      candidate = name + std::to_string(suffix);
    mangled.push_back(std::move(candidate));
  }
  return mangled;
}
