// What a build wants to know of a storage class that a mapping names by its UUID.
#pragma once

#include <string>

namespace tavrencat {
class CoderDataReference;
}

namespace VQCG {

enum class StorageClassCategory { Builtin = 0, LegacyCustom = 1, Dictionary = 2, NotFound = 4 };

class StorageClassInfoIF {
public:
  virtual ~StorageClassInfoIF() = default;

  /// Null when the dictionary has no such storage class.
  virtual const tavrencat::CoderDataReference* getStorageClassCoderDataReferenceByUUID(const std::string& id) const = 0;
  virtual StorageClassCategory getStorageClassCategory(const std::string& id) const = 0;
  virtual bool isCustomStorageClass(const std::string& id) const = 0;
  virtual bool isLegacyStorageClass(const std::string& id) const = 0;
  virtual bool isNewStorageClass(const std::string& id) const = 0;
  virtual std::string getPureStorageClassName(const std::string& id) const = 0;
  virtual std::string getResolvedStorageClassName(const std::string& id) const = 0;
  virtual std::string getPurePackageName(const std::string& id) const = 0;
  virtual std::string getDecoratedPackageName(const std::string& id) const = 0;
};

} // namespace VQCG
