// Finds the code that a library has generated earlier.
#pragma once

#include "clients/shared_code/SharedCodeStore.h"
#include "engine/Fwd.h"
#include "rls/LibraryCodeFolder.h"

namespace VQCG::rls {

/// Every answer is nothing when the library cannot be located, or when a path that must exist does not.
class GetCachedCode {
public:
  /// For the library that the subsystem comes from, if any.
  explicit GetCachedCode(const SubsystemBlock* block);
  GetCachedCode(const VQRootBD* bd, std::string library);

  std::optional<std::filesystem::path> getLibraryCodeFolder(bool mustExist) const;
  std::optional<std::filesystem::path> getLibrarySharedUtilsFolder() const;
  std::optional<std::filesystem::path> getSharedCodeDataFile() const;
  /// The store in that file, or null.
  const SCM::SharedCodeStore* openStore() const;

private:
  std::optional<std::filesystem::path> locateLibrary() const;

  const VQRootBD* fRootBD;
  std::string fLibrary;
  std::unique_ptr<LibraryCodeFolder> fFolders;
};

} // namespace VQCG::rls
