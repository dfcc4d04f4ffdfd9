// Loads shared libraries by path and keeps them loaded.
#pragma once

#include <map>
#include <memory>
#include <string>

namespace vqvm::util {

class LibraryManager {
public:
  /// The address of a library's symbol. Throws a diagnostic when either cannot be found.
  void* findSymbol(const std::string& libraryPath, const std::string& symbol);

private:
  std::map<std::string, std::shared_ptr<void>> fLibraries;
};

/// The manager of the current build.
LibraryManager& libraryManager();

} // namespace vqvm::util
