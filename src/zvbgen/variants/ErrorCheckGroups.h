// The variant points whose conditions generated code must check: those whose choices may all be inactive, or more
// than one active, grouped by their lists of conditions.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace vqs::writer {
class blockDiagram;
}

class ErrorCheckGroupImpl {
public:
  struct BlkInfo {
    bool isDefault = false;
    /// No choice need be active.
    bool isAZVC = false;
  };

  /// Enters a variant point, by its block path or parameter name, in the group of its conditions. A name that the
  /// group holds already keeps its first entry.
  void addBlkInfo(const std::string& name, BlkInfo info, const std::vector<std::string>& conds);
  /// One "ErrorCheckVariantGroup" record for each group, in the order of their creation.
  void write(vqs::writer::blockDiagram* writer) const;

private:
  struct Group {
    std::vector<std::string> conditions;
    /// By name.
    std::map<std::string, BlkInfo> entries;
  };

  std::vector<Group> groups_;
  std::map<std::vector<std::string>, int> groupIndex_;
};

/// The facts of one variant point from which it follows whether it needs a check.
struct VariantPointConditions {
  /// Of the choices; "true" for one that always holds.
  std::vector<std::string> conds;
  /// The conditions other than "true", joined by " || ".
  std::string orText;
  bool hasDefault = false;

  void addAlwaysTrue() { conds.emplace_back("true"); }
  void addCondition(const std::string& condition);
};

/// Whether no two of the conditions, with `defaultCond` when it is not empty, can hold at once. Fewer than two are not.
bool areVariantConditionsMutuallyExclusive(std::vector<std::string> conds, const std::string& defaultCond);
/// Sorts the conditions, and tells whether exactly one choice is always active.
bool isCompleteAndExclusive(VariantPointConditions& point);
