// Where the code of a library lies, relative to the folder of the library's file.
#pragma once

#include "engine/blocks/LibraryLink.h"
#include "numeric/Array.h"

#include <filesystem>
#include <memory>

namespace VQCG {
struct RLSData;
}

namespace VQCG::rls {

/// A library's code is kept apart by target and hardware.
struct LibraryTarget {
  std::string library;
  std::string systemTargetFile;
  std::string hardwareDevice;
};

class LibraryCodeFolder {
public:
  virtual ~LibraryCodeFolder() = default;

  virtual std::filesystem::path getLibraryCodeFolder(const std::filesystem::path& libraryFolder) const = 0;
  virtual std::filesystem::path getLibrarySharedUtilsFolder(const std::filesystem::path& libraryFolder) const = 0;
};

/// Chooses the layout for the rest of the build; it starts as the target-specific one.
void setLibraryCodeFolderStructure(CodeGenFolderStructure structure);

std::unique_ptr<LibraryCodeFolder> constructLibraryCodeFolder(LibraryTarget target, RLSData* data);

/// Calls a function of the numeric environment for one output; null when the call fails.
krArrayPtr callWithTexts(const std::string& function, const std::vector<std::string>& texts);

} // namespace VQCG::rls
