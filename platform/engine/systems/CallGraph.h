// The systems of a compiled diagram, the orders in which they are walked, and the way from a block to its system.
#pragma once

#include "engine/systems/CallGraphNode.h"
#include "engine/systems/bdCompInfo.h"
#include "support/Owned.h"

#include <memory>
#include <vector>

class VQCGCallGraphUtils;

namespace VqFcnCallMgr {

class VQCallGraph {
public:
  using SystemList = std::vector<bdCompInfo*>;

  /// Makes a system for the model and for each of its non-virtual subsystems.
  void build(VQCompBD& cbd);

  VqCallGraphNode* getRootNode() const { return systems_.back()->getChildCallGraph(); }
  static VqCallGraphNode* getLowestCommonParent(const VqCallGraphNode* a, const VqCallGraphNode* b);

  const SystemList& getSystems() const { return systems_; }
  const SystemList& getHStructOrder() const { return hStructOrder_; }
  void setHStructOrder(SystemList order) { hStructOrder_ = std::move(order); }
  const SystemList& getSystemsByHStruct() const { return systemsByHStruct_; }
  void setSystemsByHStruct(SystemList order) { systemsByHStruct_ = std::move(order); }
  int getNumHStructSystems() const { return numHStructSystems_; }
  void setNumHStructSystems(int count) { numHStructSystems_ = count; }

  /// Lists the module roots and gives every node its module index. The code forms must have been chosen.
  void assignModules();
  /// The first instance of each module root, by module index; the model is the last.
  const SystemList& getModuleSystems() const { return moduleSystems_; }

  /// Null until the canonical I/O has been computed.
  vq::Owned<VQCGCallGraphUtils> utils;

private:
  void addSystem(VQCompBD& cbd, vqGraph& graph, SubsystemBlock* subsystem, bdCompInfo* parent);

  std::vector<std::unique_ptr<bdCompInfo>> owned_;
  SystemList systems_;
  SystemList hStructOrder_;
  SystemList systemsByHStruct_;
  SystemList moduleSystems_;
  int numHStructSystems_ = 0;
};

} // namespace VqFcnCallMgr

/// Every system, each after those inside it, by system number. The last is the model, which has no subsystem block.
const std::vector<bdCompInfo*>& vqCGSysList(const VQCompBD* cbd);
/// Zeroes the count of listed calls of every system.
void ResetCallGraphIds(const VQCompBD* cbd);
/// The systems that have their own data scope, each before those that its structure holds.
const std::vector<bdCompInfo*>& vqHStructOrderSysList(const VQCompBD* cbd);
/// The same order, with each system followed by the others whose data it holds.
const std::vector<bdCompInfo*>& vqHStructCGSysList(const VQCompBD* cbd);
/// The blocks of a system that are no subsystems, followed by the system's own subsystem block.
std::vector<VQBlock*> blocksWithOwnerLast(const bdCompInfo* system);

/// The node of a subsystem's contents; the model's node for a null block, which is when `root` is needed.
VqCallGraphNode* gcg_SubsystemNode(const VQBlock* subsystem, const VQRootBD* root = nullptr);
/// The node of the system that holds a block.
VqCallGraphNode* gcg_BlockParentNode(const VQBlock* block);
/// A non-virtual subsystem's own node; for any other block that of the system that holds it.
VqCallGraphNode* gcg_OwnerNode(const VQBlock* block);
bool gcg_IsInReusedSystem(const VQBlock* block);
bool vquBlockIsInsideSubsystem(const VQBlock* block, const VQBlock* subsystem);

/// False for null.
bool isFunctionCallSubsystem(const VQBlock* block);
bool SysRemovedByEngin(const VQBlock* subsystem);

namespace vqcomp {
bool BlockAtRootLvlOfExpFcnMdl(const VQBlock* block);
}

/// The block's counterpart in the first instance of the system that holds it.
VQBlock* gcg_FirstInstanceBlock(const VQBlock* block);
/// The block's counterpart in `instance`, which is an instance of the system that holds it.
VQBlock* GetFirstInstanceBlock(const VQBlock* block, const bdCompInfo* instance);
/// The subsystem block of the first instance of a subsystem's own code.
SubsystemBlock* GetFirstInstanceForSSBlock(const VQBlock* subsystem);
/// True for null, which stands for the model; false for a system that the compile removed, which has no code.
bool IsFirstInstanceSys(const VQBlock* subsystem);

/// The task identifiers of the rates at which a block runs.
std::vector<int> getBlockTasks(const VQBlock* block);
/// 1 when `a` runs before `b`, 0 when it runs after, and -1 when they have no order.
int gcg_RelativeExecOrder(const VQBlock* a, const VQBlock* b);

/// The system that holds the whole of a referenced model; null unless the model is built as one.
bdCompInfo* ModelrefGetHiddenSubsystemCompInfo(const VQCompBD* cbd);

namespace mdlref {
VqCallGraphNode* ModelrefGetBasesysCgNode(const VQCompBD* cbd);
}

/// The model's code has several instances, and no way to tell a function without arguments which one is running.
bool gbd_ZVBCantSupportNonreusedSubsysInReusedModel(const VQCompBD* cbd);
