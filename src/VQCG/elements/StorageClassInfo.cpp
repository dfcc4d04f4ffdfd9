// Looks storage classes up in the coder dictionary.
#include "vqcg_impl/elements/StorageClassInfo.h"

namespace VQCG {

const tavrencat::CoderDataReference*
StorageClassInfo::getStorageClassCoderDataReferenceByUUID(const std::string& id) const {
  const auto [entry, isNew] = fReferences.try_emplace(id);
  if (isNew && fDictionary)
    entry->second = fDictionary->findEntryByUUID(id);
  return entry->second.isNull() ? nullptr : &entry->second;
}

StorageClassCategory StorageClassInfo::getStorageClassCategory(const std::string& id) const {
  const tavrencat::CoderDataReference* reference = getStorageClassCoderDataReferenceByUUID(id);
  if (!reference)
    return StorageClassCategory::NotFound;
  if (!reference->isLegacy())
    return StorageClassCategory::Dictionary;
  return getDecoratedPackageName(id) == tavrencat::kBuiltinPackage ? StorageClassCategory::Builtin
                                                                   : StorageClassCategory::LegacyCustom;
}

bool StorageClassInfo::isCustomStorageClass(const std::string& id) const {
  return getStorageClassCategory(id) == StorageClassCategory::LegacyCustom || isNewStorageClass(id);
}

bool StorageClassInfo::isLegacyStorageClass(const std::string& id) const {
  const StorageClassCategory category = getStorageClassCategory(id);
  return category == StorageClassCategory::Builtin || category == StorageClassCategory::LegacyCustom;
}

bool StorageClassInfo::isNewStorageClass(const std::string& id) const {
  return getStorageClassCategory(id) == StorageClassCategory::Dictionary;
}

std::string StorageClassInfo::getPureStorageClassName(const std::string& id) const {
  const tavrencat::CoderDataReference* reference = getStorageClassCoderDataReferenceByUUID(id);
  return reference ? (*reference)->name : "";
}

std::string StorageClassInfo::getResolvedStorageClassName(const std::string& id) const {
  const tavrencat::CoderDataReference* reference = getStorageClassCoderDataReferenceByUUID(id);
  return reference ? (*reference)->displayName : "";
}

std::string StorageClassInfo::getPurePackageName(const std::string& id) const {
  const std::string package = getDecoratedPackageName(id);
  return package == tavrencat::kBuiltinPackage ? "Vequor" : package;
}

std::string StorageClassInfo::getDecoratedPackageName(const std::string& id) const {
  const tavrencat::CoderDataReference* reference = getStorageClassCoderDataReferenceByUUID(id);
  return reference ? (*reference)->package : "";
}

} // namespace VQCG
