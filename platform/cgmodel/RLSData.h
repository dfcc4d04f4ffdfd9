// What library code reuse has found out in a build.
#pragma once

#include <map>
#include <set>
#include <string>

namespace VQCG {

struct RLSData {
  bool getSysIdxUsesNonFiniteUtils(int systemIndex) const { return systemsUsingNonFiniteUtils.contains(systemIndex); }
  void addRLSToBFcnMap(const std::string& blockFunction, int systemIndex) {
    systemsByBlockFunction[blockFunction].insert(systemIndex);
  }

  /// The build only generates the shared function of one library subsystem, the component under test.
  bool isCodeGenContextBuild = false;
  int componentUnderTestSystemIndex = -1;
  std::set<int> systemsUsingNonFiniteUtils;
  std::map<std::string, std::set<int>> systemsByBlockFunction;
};

} // namespace VQCG
