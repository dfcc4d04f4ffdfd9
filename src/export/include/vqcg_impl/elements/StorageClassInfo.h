// Answers questions about the dictionary's storage classes, with one dictionary lookup for each identifier.
#pragma once

#include "cgmodel/coder_groups/StorageClassInfoIF.h"
#include "clients/dictionary/CoderDictionary.h"

#include <unordered_map>

namespace VQCG {

class StorageClassInfo : public StorageClassInfoIF {
public:
  /// Without a dictionary, no storage class is found.
  explicit StorageClassInfo(const tavrencat::VqCoderDataClient* dictionary) : fDictionary(dictionary) {}

  const tavrencat::CoderDataReference* getStorageClassCoderDataReferenceByUUID(const std::string& id) const override;
  StorageClassCategory getStorageClassCategory(const std::string& id) const override;
  bool isCustomStorageClass(const std::string& id) const override;
  bool isLegacyStorageClass(const std::string& id) const override;
  bool isNewStorageClass(const std::string& id) const override;
  std::string getPureStorageClassName(const std::string& id) const override;
  std::string getResolvedStorageClassName(const std::string& id) const override;
  std::string getPurePackageName(const std::string& id) const override;
  std::string getDecoratedPackageName(const std::string& id) const override;

private:
  const tavrencat::VqCoderDataClient* fDictionary;
  /// Failed lookups are kept too.
  mutable std::unordered_map<std::string, tavrencat::CoderDataReference> fReferences;
};

} // namespace VQCG
