// The constants that models share through one pooled definition, by their checksum.
#pragma once

#include "support/Checksum.h"
#include "support/Facts.h"

#include <map>
#include <optional>
#include <set>
#include <string>

class VqSharedConstPInfoMap {
public:
  struct Constant {
    /// The element of the aggregate parameter table that defines it.
    int elementIndex = -1;
    /// The reusable library subsystems that use it, by system index; -1 for any other use.
    std::set<int> systems;
  };

  /// Notes the uses of a constant. True for the first element with this checksum, which thereby defines it.
  bool updateConstParameter(const vqChecksumValue& checksum, const std::set<int>& systems, int elementIndex) {
    Constant& constant = constants_.try_emplace(checksum, Constant{elementIndex, {}}).first->second;
    constant.systems.insert(systems.begin(), systems.end());
    return constant.elementIndex == elementIndex;
  }

  /// The element that defines the constant; nothing for a checksum that was never noted.
  std::optional<int> getConstParamFirstIndex(const vqChecksumValue& checksum) const {
    const auto found = constants_.find(checksum);
    return found == constants_.end() ? std::nullopt : std::optional(found->second.elementIndex);
  }

  /// Nothing noted and nothing found on disk.
  bool isEmpty() const { return constants_.empty() && namesOnDisk.empty(); }

  /// The name under which code generated earlier defines the constant.
  std::optional<std::string> foundConstantParameterOnDisk(const vqChecksumValue& checksum) const {
    const auto found = namesOnDisk.find(checksum.toHex());
    return found == namesOnDisk.end() ? std::nullopt : std::optional(found->second);
  }

  /// By the checksum in hexadecimal digits.
  std::map<std::string, std::string> namesOnDisk;
  VQ_KEYS(namesOnDisk)

private:
  std::map<vqChecksumValue, Constant> constants_;
};
