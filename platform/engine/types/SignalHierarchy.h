// The tree of names inside a bus signal.
#pragma once

#include "engine/types/DataTypeTable.h"

/// Signals of one type share one object.
class VqSigHierInfo {
public:
  struct Child {
    std::string signalName;
    const VqSigHierInfo* hierarchy;
  };

  /// It lasts for the build. A type that is no bus has no children.
  static const VqSigHierInfo* of(const DataTypeTable* table, DTypeId type);

  /// Empty unless a bus object defines the type.
  const std::string& getBusObjectName() const { return busObjectName_; }
  const std::vector<Child>& getChildren() const { return children_; }

private:
  std::string busObjectName_;
  std::vector<Child> children_;
};

namespace vqu::KTStructFieldNameUtil {

/// Makes each name a C identifier, and all of them distinct. A name with nothing usable in it becomes `baseName`.
std::vector<std::string> getUniqueMangledNames(const std::vector<std::string>& names, std::string_view baseName);

} // namespace vqu::KTStructFieldNameUtil
