// Finds the code that a library has generated earlier.
#pragma once

#include "clients/shared_code/SharedCodeStore.h"
#include "engine/Fwd.h"
#include "rls/LibraryCodeFolder.h"

namespace VQCG::rls {

/// Locates one library and lays out its folders. Every answer is nothing when the library cannot be located, or when
/// a path that must exist does not.
class GetCachedCodeImpl {
public:
  /// For the library that the subsystem comes from, if any.
  explicit GetCachedCodeImpl(const SubsystemBlock* block);
  GetCachedCodeImpl(const VQRootBD* bd, std::string library);
  virtual ~GetCachedCodeImpl() = default;

  virtual std::optional<std::filesystem::path> getLibraryCodeFolder(bool mustExist) const;
  /// The folder that holds the library's file.
  virtual std::optional<std::filesystem::path> locateLibrary() const;
  virtual std::optional<std::filesystem::path> existingPath(std::filesystem::path path) const;

  std::optional<std::filesystem::path> getLibrarySharedUtilsFolder() const;
  std::optional<std::filesystem::path> getSharedCodeDataFile() const;

protected:
  const VQRootBD* fRootBD;
  std::string fLibrary;
  std::unique_ptr<LibraryCodeFolder> fFolders;
};

/// The queries of library code, through an implementation that can be replaced. Without one, every answer is nothing.
class GetCachedCode {
public:
  GetCachedCode() = default;
  explicit GetCachedCode(const SubsystemBlock* block);
  GetCachedCode(const VQRootBD* bd, std::string library);
  virtual ~GetCachedCode() = default;

  virtual std::optional<std::filesystem::path> getLibraryCodeFolder(bool mustExist) const;
  std::optional<std::filesystem::path> getLibrarySharedUtilsFolder() const;
  std::optional<std::filesystem::path> getSharedCodeDataFile() const;
  /// The store in that file, or null.
  const SCM::SharedCodeStore* openStore() const;

  void setImpl(std::unique_ptr<GetCachedCodeImpl> impl) { fImpl = std::move(impl); }
  GetCachedCodeImpl* getImpl() const { return fImpl.get(); }

private:
  std::unique_ptr<GetCachedCodeImpl> fImpl;
};

} // namespace VQCG::rls
