/*
 * Answers where a library's generated code and shared utilities lie below the folder of the
 * library's file. A setting held for the build picks one of two layouts when a folder object is
 * constructed: one joins the path from its parts, the other asks functions of the numeric
 * environment. The setting is read at construction only, so it has to be chosen before; an object
 * already made keeps its layout.
 */
#include "rls/LibraryCodeFolder.h"

#include "cgmodel/RLSData.h"
#include "clients/shared_code/CodeContexts.h"
#include "numeric/Environment.h"
#include "support/Assert.h"
#include "support/BuildEnvironment.h"

namespace VQCG::rls {
namespace {

struct LibraryFolderSetting {
  CodeGenFolderStructure structure = CodeGenFolderStructure::TargetEnvironmentSubfolder;
};

class ModelSpecificLibraryCodeFolder final : public LibraryCodeFolder {
public:
  explicit ModelSpecificLibraryCodeFolder(LibraryTarget target) : fTarget(std::move(target)) {}

  // For library "lib" and target file "abc.xyz" the result is "lib_abc" below the library's
  // folder, then the folder of the current release.
  std::filesystem::path getLibraryCodeFolder(const std::filesystem::path& libraryFolder) const override {
    return libraryFolder / (fTarget.library + "_" + targetName()) / kCurrentRelease;
  }

  // The library's name is not part of this path, so libraries in one folder with the same target
  // name share their utilities.
  std::filesystem::path getLibrarySharedUtilsFolder(const std::filesystem::path& libraryFolder) const override {
    return libraryFolder / "vqprj" / targetName() / "_sharedutils";
  }

private:
  /// The file's name without what is taken for a dot and a three-letter extension.
  std::string targetName() const {
    // Four characters are cut unseen: "abc.xyz" gives "abc". A shorter name is kept whole, since
    // the unsigned subtraction would wrap around.
    constexpr std::size_t kExtensionLength = 4;
    const std::string& file = fTarget.systemTargetFile;
    return file.size() < kExtensionLength ? file : file.substr(0, file.size() - kExtensionLength);
  }

  LibraryTarget fTarget;
};

class TargetSpecificLibraryCodeFolder final : public LibraryCodeFolder {
public:
  TargetSpecificLibraryCodeFolder(LibraryTarget target, RLSData* data) : fTarget(std::move(target)), fData(data) {}

  std::filesystem::path getLibraryCodeFolder(const std::filesystem::path& libraryFolder) const override {
    // Indexing creates an empty entry for a new key, and the reference lets the answer be stored
    // in place. An empty entry counts as not yet asked.
    std::string& cached = fData->libraryCodeFolders[argumentsFor(libraryFolder)];
    if (cached.empty())
      cached = askEnvironment("coder.internal.constructLibraryCodeFolder", libraryFolder);
    VQ_ASSERT_MSG(!cached.empty(), "!libraryCodeFolder.empty()");
    return cached;
  }

  std::filesystem::path getLibrarySharedUtilsFolder(const std::filesystem::path& libraryFolder) const override {
    // Unlike the code folder this answer is not kept, so each call goes to the environment.
    const std::string folder = askEnvironment("coder.internal.constructLibrarySharedUtils", libraryFolder);
    VQ_ASSERT_MSG(!folder.empty(), "!librarySharedUtils.empty()");
    return folder;
  }

private:
  // These texts are both the arguments of the environment's functions and the key of the kept
  // answers, so their order matters to both.
  std::vector<std::string> argumentsFor(const std::filesystem::path& libraryFolder) const {
    return {libraryFolder.string(), fTarget.library, fTarget.systemTargetFile, fTarget.hardwareDevice};
  }

  /// Empty when the call fails or gives no text.
  std::string askEnvironment(const std::string& function, const std::filesystem::path& libraryFolder) const {
    const krArrayPtr answer = callWithTexts(function, argumentsFor(libraryFolder));
    return answer && krIsChar(answer.get()) ? krArrayToStdString(answer.get()) : std::string();
  }

  LibraryTarget fTarget;
  RLSData* fData;
};

} // namespace

krArrayPtr callWithTexts(const std::string& function, const std::vector<std::string>& texts) {
  krArrays inputs;
  // An empty text still takes its place in the argument list, as an empty array, so that later
  // arguments do not move up.
  for (const std::string& text : texts)
    inputs.push_back(text.empty() ? krCreateEmptyArray() : krCreateString(text));
  return vqsvCallByName_NoThrow(function, inputs, /*numOutputs=*/1).outputs.front();
}

void setLibraryCodeFolderStructure(CodeGenFolderStructure structure) {
  vq::buildService<LibraryFolderSetting>().structure = structure;
}

std::unique_ptr<LibraryCodeFolder> constructLibraryCodeFolder(LibraryTarget target, RLSData* data) {
  switch (vq::buildService<LibraryFolderSetting>().structure) {
  case CodeGenFolderStructure::ModelSpecific:
    return std::make_unique<ModelSpecificLibraryCodeFolder>(std::move(target));
  case CodeGenFolderStructure::TargetEnvironmentSubfolder:
    return std::make_unique<TargetSpecificLibraryCodeFolder>(std::move(target), data);
  }
  VQ_UNREACHABLE("Unknown library codegen folder structure");
}

} // namespace VQCG::rls
