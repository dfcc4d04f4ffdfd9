#include "clients/services/LibraryManager.h"

#include "support/BuildEnvironment.h"
#include "support/Diagnostics.h"

#include <dlfcn.h>

namespace vqvm::util {

void* LibraryManager::findSymbol(const std::string& libraryPath, const std::string& symbol) {
  std::shared_ptr<void>& library = fLibraries[libraryPath];
  if (!library) {
    // To the dynamic loader, an empty path would mean this program itself.
    void* handle = libraryPath.empty() ? nullptr : dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
      vq::throwError(Vequor::Platform::LibraryNotLoaded(libraryPath));
    library.reset(handle, dlclose);
  }

  void* address = dlsym(library.get(), symbol.c_str());
  if (!address)
    vq::throwError(Vequor::Platform::LibrarySymbolNotFound(symbol, libraryPath));
  return address;
}

LibraryManager& libraryManager() {
  return vq::buildService<LibraryManager>();
}

} // namespace vqvm::util
