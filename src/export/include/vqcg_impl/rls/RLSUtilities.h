// Reusable library subsystems: those whose code is one shared function for every model that uses them.
#pragma once

#include "clients/shared_code/CodeContexts.h"

namespace VqFcnCallMgr {
class VqCallGraphNode;
}

namespace checksum {

/// What a computation of a diagram's checksums is for.
struct BdChecksumFlags {
  bool isForCodeGen = false;
  bool isForCodeReuse = false;
};

} // namespace checksum

namespace VQCG::rls {

struct SourceComponentInfo {
  /// The path of the block that the subsystem stands for, the diagram that holds it, and the block's name.
  std::string referencePath;
  std::string componentName;
  std::string referenceBlockName;
};

class RLSUtilities : public CodeContextServices {
public:
  /// The reusable library subsystem whose function holds the code of `block`.
  static bdCompInfo* getReusableLibrarySubsystemCompInfo(const SubsystemBlock* block);
  /// The first other instance of the node's function that is a linked reusable library subsystem, or null.
  static const VqFcnCallMgr::VqCallGraphNode* getClusterContainsRLS(const VqFcnCallMgr::VqCallGraphNode* node);
  /// When one instance of a reused function is a reusable library subsystem, all become one.
  static void propagateRLSSettings(const VQRootBD* bd);
  /// Makes the subsystem, and the other instances of its function, ordinary ones again.
  static void restoreSubsystemState(SubsystemBlock* block);

  /// Reports at the model's level, and only for a block whose library has code that it could have used.
  static void issueLibraryCodeReuseDiagnostic(const SubsystemBlock* block, vqsvDiagnosticImpl* diagnostic,
                                              std::string reason);

  static std::string getCGContextOwnerBDName(const SubsystemBlock* block);
  static SourceComponentInfo getSourceComponentInfo(const SubsystemBlock* block);
};

/// Settles, for every reusable library subsystem, whether it is shared, under which name, and whose code it uses.
/// Throws what refuses the model.
int processReusableLibrarySubsystems(VQCompBD* cbd);

/// Keeps the names of the shared functions of earlier builds from being handed out again.
[[nodiscard]] vqsvDiagnosticImpl* reserveSharedFunctionNames(VQCompBD* cbd);

/// Checks that some context of the subsystem's library block has the subsystem's ports.
void verifyRLSChecksum(const SubsystemBlock* block, const checksum::BdChecksumFlags& flags);

} // namespace VQCG::rls
