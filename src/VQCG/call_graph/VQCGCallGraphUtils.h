// The passes over the call graph: canonical I/O, code reuse with the choice of code forms, and pruning.
// Everything that they compute stays on the call graph.
#pragma once

#include "engine/Fwd.h"

namespace VqFcnCallMgr {
class VqCallGraphNode;
}

class VQCGCallGraphUtils {
public:
  explicit VQCGCallGraphUtils(const VQCompBD* cbd);

  /// Finds the arguments that each system would have as a function, and whether its output and update are combined.
  void computeCanonicalIO();
  /// Marks the systems at and below `node` whose scalar inputs cannot be passed by value.
  void markPassScalarInputsByReference(VqFcnCallMgr::VqCallGraphNode* node, bool inherited);

  /// Groups equal systems, chooses the code forms, and numbers the systems and their structures.
  void computeCodeReuse();

  void validateNonReusableSubsystemFPCs() const;
  /// Rebuilds the canonical I/O of the systems that became functions with arguments, and empties that of the others.
  void pruneCanonicalIO();

private:
  // Canonical I/O.
  void markRootInportFeedThrough() const;
  void combineOutputsAndUpdates() const;

  // Code reuse.
  bool isGroupingSuppressed() const;
  int groupSystemsByChecksum() const;
  int regroupInlinedInstances(int numIndices) const;
  void renumberSystems(int numIndices) const;
  void numberHStructSystems() const;
  void computeHStructOrder() const;
  void addChildSubsystemsInHStructOrder() const;
  void addSysIdxToRunDWorks() const;
  /// Makes the systems around each one that cannot be reused non-reusable too.
  void updateNextPointersToCommonParents() const;

  // Code forms.
  [[nodiscard]] vqsvDiagnosticImpl* checkWideGroundCanonicalInputs() const;
  [[nodiscard]] vqsvDiagnosticImpl* chooseSystemCodeForms() const;

  const VQCompBD* fCBD;
  VqFcnCallMgr::VQCallGraph* fCallGraph;
  VQRootBD* fBD;
};

/// The listener of CODE_GEN_POST_COMP_FULL_CANIO. It leaves the object above with the call graph.
void computeCanonicalIOListener(const VQCompBD* cbd);

namespace VQCG {

/// Marks the systems that a system which cannot be reused makes non-reusable in turn.
void propagateCannotBeReused(VqFcnCallMgr::VqCallGraphNode* node);

} // namespace VQCG
