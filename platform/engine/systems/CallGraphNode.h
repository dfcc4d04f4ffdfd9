// A system's place in the call graph, and the form that its code takes.
#pragma once

#include "support/Facts.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

class bdCompInfo;
struct FileNameNode;
class SubsystemBlock;
class VQBlock;
class VQCompBD;
class VQRootBD;

enum ZVBSysCode { ZVBSYS_INLINED = 0, ZVBSYS_NONREUSED_FCN = 1, ZVBSYS_REUSED_FCN = 2 };

/// The systems and referenced models whose declarations a system's file includes.
struct SystemIncludes {
  std::vector<VQBlock*> childSystems;
  std::vector<VQBlock*> reusableParents;
  /// Model blocks; the record file drops those whose model it has listed already.
  std::vector<VQBlock*> modelReferences;
  VQ_KEYS(childSystems, reusableParents, modelReferences)
};

namespace VqFcnCallMgr {

class VqCallGraphNode {
public:
  VqCallGraphNode(bdCompInfo& system, VqCallGraphNode* parent);

  bdCompInfo* getCompInfo() const { return system_; }
  /// Null for the model's own node.
  SubsystemBlock* getSubsystemBlock() const;
  VQCompBD* getCompBD() const;
  VQRootBD* getRootBD() const;
  /// The name of the subsystem or of the model.
  std::string getOwnerName() const;
  /// Unique in the call graph.
  int getId() const;

  // The tree.

  bool isRootNode() const { return parent_ == nullptr; }
  /// The node of the subsystem that holds the whole of a referenced model.
  bool isModelRefNode() const;
  /// The node of the system that holds this one; null for the model.
  VqCallGraphNode* getParent() const { return parent_; }
  const std::vector<VqCallGraphNode*>& getChildren() const { return children_; }
  /// Whether this node is `ancestor` or lies below it.
  bool isChildOfNode(const VqCallGraphNode* ancestor) const;

  /// The systems that call this one: the parent alone, unless function calls start it. The first is the main caller.
  /// Calls form no cycle.
  const std::vector<VqCallGraphNode*>& getCallers() const { return callers_; }
  /// Before any dominator is asked for.
  void setCallers(std::vector<VqCallGraphNode*> callers);
  int getNumFcnParentSys() const { return static_cast<int>(callers_.size()); }
  /// The nearest node other than this one through which every chain of calls from the model to it passes: the
  /// nearest dominator that the callers share, a caller dominating itself. Null for the model.
  VqCallGraphNode* getImmediateDominator() const;

  /// The nodes on the chains of calls from the callers up to the immediate dominator, which is not among them; each
  /// once, nearest first.
  std::vector<VqCallGraphNode*> getPathsToCommonParent() const;

  // Instances. Systems with the same code share the index of the first of them.

  /// The index of the system's code: its own, or that of its first instance.
  int getSystemIdx() const { return getFirstInstance()->systemIdx_; }
  /// -1 for a further instance.
  int getOwnSystemIdx() const { return systemIdx_; }
  /// Makes the node a system of its own, with no further instances.
  void setSystemIdx(int index);
  /// Makes `instance` the last further instance of this node.
  void addInstance(VqCallGraphNode* instance);
  /// Gives a first instance another index and keeps its further instances.
  void renumber(int index) { systemIdx_ = index; }

  bool isFurtherInstance() const { return firstInstance_ != this; }
  /// This node, unless it is a further instance.
  VqCallGraphNode* getFirstInstance() const { return firstInstance_; }
  /// Empty for a node that is itself a further instance.
  const std::vector<VqCallGraphNode*>& getFurtherInstances() const { return furtherInstances_; }
  /// The first instance, followed by the further ones.
  std::vector<VqCallGraphNode*> getAllInstances() const;
  /// The position among all instances; -1 for the model.
  int getInstanceIdx() const { return isRootNode() ? -1 : instanceIdx_; }
  /// The number of instances, the first included.
  int getNumCopies() const { return static_cast<int>(firstInstance_->furtherInstances_.size()) + 1; }

  // What follows from the code forms. Each of these is this node or one above it.

  bool isInlined() const { return getZVBSystemCode() == ZVBSYS_INLINED; }
  bool isReusedFcn() const { return getZVBSystemCode() == ZVBSYS_REUSED_FCN; }
  /// The nearest node that has a function, or the model's.
  VqCallGraphNode* getNonInlinedNode() const;
  /// The nearest reusable function, or the model's node.
  VqCallGraphNode* getEnclosingReusedFcn() const;
  /// The node whose structures hold this system's data.
  VqCallGraphNode* getHStructCGNode() const;
  bool hasOwnDataScope() const;
  /// The node whose function takes this system's inputs and outputs as arguments, or the model's.
  VqCallGraphNode* getCanIOParent() const;
  /// The node whose function declares this system's local variables.
  VqCallGraphNode* getLocalScopeOwner() const { return getNonInlinedNode(); }
  bool isModuleRoot() const;
  VqCallGraphNode* getParentModuleRootNode() const;
  /// The node of the whole model's code: the model-reference node where there is one.
  VqCallGraphNode* getBaseCallGraphNode() const;
  /// The nearest standalone subsystem, or null.
  VqCallGraphNode* getStandaloneParent() const;
  /// The nearest Vequor Function subsystem, or null.
  SubsystemBlock* getVequorFunctionBlock() const;

  /// A function without arguments lies between this system and the reusable function that holds its data.
  bool getPathToReusedHstructCrossesNoArgFcnBound() const;
  bool containsNonreusedFcn() const;
  bool isForEach() const;
  bool isOrHasInstanceInsideForEachSS() const;

  /// The node of the file that holds this system's code; null until the files have been named.
  FileNameNode* getFileNameNodeUsedForCodeGen() const;

  int getParentSystemIdx() const { return parent_ ? parent_->getSystemIdx() : -1; }
  int getParentInstanceIdx() const { return parent_ ? parent_->getInstanceIdx() : -1; }

private:
  friend class VQCallGraph;

  bdCompInfo* system_;
  VqCallGraphNode* parent_;
  std::vector<VqCallGraphNode*> children_;
  std::vector<VqCallGraphNode*> callers_;
  /// Found on the first question, since the callers no longer change.
  mutable std::optional<VqCallGraphNode*> immediateDominator_;
  mutable bool isFindingDominator_ = false;
  /// The systems at and below this one have the numbers from here to its own.
  int lowestNumberBelow_ = 0;

  int systemIdx_ = -1;
  int instanceIdx_ = 0;
  VqCallGraphNode* firstInstance_ = this;
  std::vector<VqCallGraphNode*> furtherInstances_;

#define VQ_FACTS_OWNER VqCallGraphNode
#define VQ_FACTS_TABLE "engine/systems/CallGraphNode.def"
#include "support/Facts.inc"
};

} // namespace VqFcnCallMgr

using VqFcnCallMgr::VqCallGraphNode;
