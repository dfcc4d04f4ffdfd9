/*
 * Finds the folders and the data file of a library's generated code, and opens the store kept in
 * that file. The library is either named by the caller or derived from a subsystem block. Each
 * lookup builds on the one before: library location, code folder, data file, store. A step that
 * finds nothing yields an empty result, which passes through the later steps and ends as a null
 * store.
 */
#include "rls/GetCachedCode.h"

#include "cgmodel/CGModel.h"
#include "common/Features.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQRootBD.h"
#include "vqcg_impl/rls/RLSUtilities.h"

namespace VQCG::rls {
namespace {

/// Empty when the subsystem comes from no library.
std::string sourceLibraryOf(const SubsystemBlock* block) {
  const bool isSubsystemReference = !block->getLibraryLink().subsystemReference.empty();
  // With the feature on, a subsystem reference counts as linked only outside a test harness. In
  // all other cases a non-empty reference block decides.
  const bool isLinked = isSubsystemReference && VQFEAT_StrongUnitTestForSSRef.isOn()
                            ? !block->getGrBlockDiagram()->libraryCode.harness
                            : !block->getReferenceBlock().empty();
  // Outside a test harness an unlinked subsystem stands for no library block.
  const bool standsForTestedBlock =
      VQFEAT_AllowContextReuseForSIL.isOn() && block->getGrBlockDiagram()->libraryCode.harness.has_value();
  return isLinked || standsForTestedBlock ? RLSUtilities::getSourceComponentInfo(block).componentName : "";
}

} // namespace

GetCachedCodeImpl::GetCachedCodeImpl(const SubsystemBlock* block)
    : GetCachedCodeImpl(block->getGrBlockDiagram(), sourceLibraryOf(block)) {}

// The parameter is moved into fLibrary, so the folder key reads the member. That requires fLibrary
// to be declared before fFolders.
GetCachedCodeImpl::GetCachedCodeImpl(const VQRootBD* bd, std::string library)
    : fRootBD(bd), fLibrary(std::move(library)),
      fFolders(constructLibraryCodeFolder({fLibrary, bd->getSTF(), bd->getTargetHWDeviceType()},
                                          bd->getCGModel()->getRLSData())) {}

std::optional<std::filesystem::path> GetCachedCodeImpl::locateLibrary() const {
  // An empty name means that there is no library, so no search is made.
  return fLibrary.empty() ? std::nullopt : resolveLibraryFolder(fRootBD, fLibrary);
}

std::optional<std::filesystem::path> GetCachedCodeImpl::existingPath(std::filesystem::path path) const {
  // With an error code, exists does not throw: a path that cannot be examined counts as absent.
  std::error_code ignored;
  return std::filesystem::exists(path, ignored) ? std::optional(std::move(path)) : std::nullopt;
}

std::optional<std::filesystem::path> GetCachedCodeImpl::getLibraryCodeFolder(bool mustExist) const {
  const std::optional<std::filesystem::path> library = locateLibrary();
  if (!library)
    return std::nullopt;
  std::filesystem::path folder = fFolders->getLibraryCodeFolder(*library);
  // Without mustExist the caller gets the path where the folder belongs, even if it has not been
  // created yet.
  return mustExist ? existingPath(std::move(folder)) : std::move(folder);
}

std::optional<std::filesystem::path> GetCachedCodeImpl::getLibrarySharedUtilsFolder() const {
  const std::optional<std::filesystem::path> library = locateLibrary();
  return library ? existingPath(fFolders->getLibrarySharedUtilsFolder(*library)) : std::nullopt;
}

std::optional<std::filesystem::path> GetCachedCodeImpl::getSharedCodeDataFile() const {
  // The folder must exist here, so a library without generated code ends the lookup before the
  // file is tried.
  const std::optional<std::filesystem::path> folder = getLibraryCodeFolder(/*mustExist=*/true);
  return folder ? existingPath(*folder / SCM::kDataFileName) : std::nullopt;
}

GetCachedCode::GetCachedCode(const SubsystemBlock* block) : fImpl(std::make_unique<GetCachedCodeImpl>(block)) {}

GetCachedCode::GetCachedCode(const VQRootBD* bd, std::string library)
    : fImpl(std::make_unique<GetCachedCodeImpl>(bd, std::move(library))) {}

std::optional<std::filesystem::path> GetCachedCode::getLibraryCodeFolder(bool mustExist) const {
  // An object that was moved from has no implementation; it answers as if nothing was found.
  return fImpl ? fImpl->getLibraryCodeFolder(mustExist) : std::nullopt;
}

std::optional<std::filesystem::path> GetCachedCode::getLibrarySharedUtilsFolder() const {
  return fImpl ? fImpl->getLibrarySharedUtilsFolder() : std::nullopt;
}

std::optional<std::filesystem::path> GetCachedCode::getSharedCodeDataFile() const {
  return fImpl ? fImpl->getSharedCodeDataFile() : std::nullopt;
}

const SCM::SharedCodeStore* GetCachedCode::openStore() const {
  const std::optional<std::filesystem::path> file = getSharedCodeDataFile();
  // Returns the address of the object that open refers to, so the caller must not delete it.
  return file ? &SCM::SharedCodeStore::open(*file) : nullptr;
}

} // namespace VQCG::rls
