// What library code reuse has found out in a build.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

class vqParam;

namespace VQCG {

struct RLSData {
  /// The reusable library subsystem whose code alone uses a constant parameter.
  struct ConstParamParentRLSInfo {
    int systemIndex = -1;
    std::string checksum;
  };

  bool getSysIdxUsesNonFiniteUtils(int systemIndex) const { return systemsUsingNonFiniteUtils.contains(systemIndex); }
  bool systemUsesLibraryCode(int systemIndex) const { return libraryCodeFolderBySystem.contains(systemIndex); }
  void addRLSToBFcnMap(const std::string& blockFunction, int systemIndex) {
    systemsByBlockFunction[blockFunction].insert(systemIndex);
  }

  /// The build only generates the shared function of one library subsystem, the component under test.
  bool isCodeGenContextBuild = false;
  int componentUnderTestSystemIndex = -1;
  /// By system index: the name and the path of the library block, and the folder of the library code that it uses.
  std::map<int, std::pair<std::string, std::string>> libraryInfoBySystem;
  std::map<int, std::string> libraryCodeFolderBySystem;
  /// The libraries whose code the build links against, and their folders.
  std::set<std::string> preGeneratedLibraryFiles;
  std::set<std::string> preGeneratedLibraryPaths;
  /// By the library's folder and name, the system target file and the hardware.
  std::map<std::vector<std::string>, std::string> libraryCodeFolders;
  std::set<int> systemsUsingNonFiniteUtils;
  std::map<std::string, std::set<int>> systemsByBlockFunction;
  std::map<const vqParam*, ConstParamParentRLSInfo> paramToRLSConstMap;
};

} // namespace VQCG
