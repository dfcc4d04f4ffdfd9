// Code-generation contexts, as the engine sees them: which library a subsystem comes from, and where its code lies.
#pragma once

#include "engine/Fwd.h"
#include "engine/blocks/LibraryLink.h"
#include "support/Checksum.h"

#include <filesystem>

class bdCompInfo;

namespace VQCG {

SharedFunctionsReason getSharedFunctionsReason(const VQCompBD* cbd);

namespace rls {

/// The services of the platform that `RLSUtilities` builds on.
class CodeContextServices {
public:
  /// The build only generates the code of one library block, and the subsystem is that block.
  static bool isCodeContext(const VQRootBD* bd);
  static bool isCodeContextCUT(const VQBlock* block);

  /// It is linked to a library block or refers to a subsystem file.
  static bool isAReferenceComponent(const SubsystemBlock* block);
  static bool getHasAttachedContextsOnLinkedBlock(const SubsystemBlock* block);
  /// The name of the library block that the subsystem stands for.
  static std::string getRLSReferencedComponentName(const SubsystemBlock* block);
  /// It must have been computed.
  static vqChecksumValue getSharedFunctionChecksum(const SubsystemBlock* block);

  /// The reusable library subsystem that is or holds the block, or null.
  static const SubsystemBlock* getEnclosingRLS(const VQBlock* block);
  static bool getBlockIsFromRLS(const VQBlock* block) { return getEnclosingRLS(block) != nullptr; }
  /// The instance of the subsystem's function that has a library link; the subsystem itself if none has.
  static const SubsystemBlock* getReusableLibrarySubsystemWithLink(const SubsystemBlock* block);
};

} // namespace rls
} // namespace VQCG

/// "<library>:<block>": where a linked block, or the component under test, was copied from. Empty for other blocks.
std::string getBlockCopiedFrom(const VQBlock* block);
/// The subsystem is a reusable function whose file is left to the code generator or named after the function.
bool getFunctionFilePackagingSuitableForRLS(const SubsystemBlock* block);

// Folders. The output folder is the root of all generated code.

/// The folder of a library's file; nothing when the library cannot be found.
std::optional<std::filesystem::path> resolveLibraryFolder(const VQRootBD* bd, const std::string& library);
std::filesystem::path getModelCodeGenFolder(const VQRootBD* bd);
std::filesystem::path getModelSharedUtilsFolder(const VQRootBD* bd);
/// The shared code store that this build reads and adds to: for a code-context build, the library's.
std::filesystem::path getSharedCodeLocation(const VQRootBD* bd);

inline constexpr std::string_view kCurrentRelease = "v1";
/// The functions, called by name, that give the folder of a library's code and that of its shared utilities.
inline constexpr std::string_view kLibraryFolderFunctions[] = {"coder.internal.constructLibraryCodeFolder",
                                                               "coder.internal.constructLibrarySharedUtils"};

/// Defines the functions, called by name, that lay out and compare the folders of library code.
void defineLibraryCodeFunctions(const VQRootBD* bd);
/// Adds the shared functions that the build has generated to its store, for later builds to reuse.
void registerSharedFunctions(const VQCompBD* cbd);

namespace vqcomp {

/// Adds the type and size of each output of the subsystem.
void addBlockOutputAttributesToChecksum(const SubsystemBlock* block, vqChecksumInfoRec& checksum);

/// Adds one compiled attribute of the port, by its name: "CompiledPortComplexSignal",
/// "CompiledPortAliasedThruDataType" or "CompiledPortDimensions".
void addObjectParamToSCS(std::string_view attribute, const vqPort* port, vqChecksumInfoRec& checksum);

} // namespace vqcomp
