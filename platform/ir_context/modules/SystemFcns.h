// The functions of one generated system, by kind and task.
#pragma once

#include "ir_context/modules/SystemFcnEnum.h"
#include "ir_context/modules/TaskInfo.h"
#include "support/Sizes.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class SubsystemBlock;

namespace CG {
class Fcn;
class Var;
} // namespace CG

namespace VqFcnCallMgr {
class VqCallGraphNode;
}

namespace ZVBCG {
class ZVBCGModule;
}

namespace VQCG {

/// One slot of a system's function table.
struct FcnSetEntry {
  /// Names the IR function too, where there is one.
  void setName(std::string text);
  void setExport(bool exported) { isExported = exported; }

  SystemFcnEnum kind = START_FCN;
  int taskIdx = 0;
  /// Null when the system has no such function.
  CG::Fcn* fcn = nullptr;
  std::string name{};
  bool isExported = false;

  // Only the model's own functions have these.
  bool isTaskFcn = false;
  bool isExportedVequorFcn = false;
  bool isConcurrent = false;
  bool isServiceFcn = false;
  std::string moduleScopeName{};
};

/// The functions of an inlined system.
class SystemFcns {
public:
  struct Setup {
    ZVBCG::ZVBCGModule* module = nullptr;
    std::vector<TaskInfo> tasks{};
    int numRates = 0;
    int numRootRates = 0;
    int numRootRatesWithChildTriggered = 0;
    int triggerTaskPosition = 0;
    int systemIdx = -1;
    bool isMultiInstance = false;
    /// The data lies in the structure of a reusable function that does not call this one directly.
    bool usesEnclosingStructure = false;
    /// Task identifiers go into the names of the functions.
    bool hasTidInNames = false;
    /// Output and update are made per task.
    bool splitsOutputUpdate = false;
    bool isVequorFunction = false;
    bool isConcurrent = false;
    bool isChart = false;
    int numPartitions = 0;
    bool matchesGraphicalInterface = false;
  };

  virtual ~SystemFcns() = default;

  /// Lays out the function table: one slot per kind, and one per task for the kinds that are made per task. Unless the
  /// system is inlined, each method that it has gets an empty IR function. `node` must have been set.
  void InitFcnConst(Setup setup);
  /// Gives each slot of the kind that is in use an empty IR function.
  void createFcns(SystemFcnEnum kind);
  const Setup& getSetup() const { return setup_; }
  ZVBCG::ZVBCGModule* getModule() const { return setup_.module; }

  virtual bool isInlined() const { return true; }
  /// Whether the functions get their data as arguments, so that several instances can share them.
  virtual bool isReusable() const { return false; }
  /// The IR declares the arguments, so the record file need not describe them.
  bool omitsCanonicalArgInfo() const { return hasSimplifiedInterface && !isInlined(); }
  bool splitsOutputUpdate() const { return setup_.splitsOutputUpdate; }
  /// The kinds from output to zero crossing are made per task.
  bool splitsTaskRange() const { return setup_.numPartitions > 0; }
  bool isMadePerTask(SystemFcnEnum kind) const;

  int getNumTasks() const { return numTasks_; }
  int getNumTasks(SystemFcnEnum kind) const { return hasSlotPerTask(kind) ? numTasks_ : 1; }
  /// -1 when no task of the system runs the rate.
  int getTaskIdxFromTid(int tid) const;
  /// The first of the rates that a task runs.
  const TaskInfo& getFirstTaskInfo(int taskIdx) const;
  int getFirstTidFromTaskIdx(int taskIdx) const { return getFirstTaskInfo(taskIdx).getTid(); }
  bool isAsyncTask(int taskIdx) const;
  /// The task runs at start-up, at shut-down or at a reset.
  bool isInitResetTermTask(int taskIdx) const;
  const std::vector<TaskInfo>& getTaskInfos() const { return setup_.tasks; }

  /// The task index is ignored for a kind that has one slot. -1 when there is no such task.
  int getFcnIdxFromTaskIdx(SystemFcnEnum kind, int taskIdx) const;
  int getFcnIdxFromTid(SystemFcnEnum kind, int tid) const { return getFcnIdxFromTaskIdx(kind, getTaskIdxFromTid(tid)); }
  /// Null for the index -1.
  CG::Fcn* getFcnFromIdx(int fcnIdx) const;
  FcnSetEntry& getEntry(int fcnIdx) { return entries_.at(static_cast<std::size_t>(fcnIdx)); }
  std::vector<FcnSetEntry>& getEntries() { return entries_; }
  const std::vector<FcnSetEntry>& getEntries() const { return entries_; }

  /// The argument variables of the system's canonical inputs and outputs.
  std::vector<CG::Var*> getInputArgVars() const;
  std::vector<CG::Var*> getOutputArgVars() const;

  /// Makes the system ready to be called from others.
  void complete() { isComplete_ = true; }
  bool isComplete() const { return isComplete_; }
  void setUpSetDimsArg() { hasSetDimsArg_ = true; }
  bool hasSetDimsArg() const { return hasSetDimsArg_; }
  void createNumItersArg() { hasNumItersArg_ = true; }
  bool hasNumItersArg() const { return hasNumItersArg_; }

  /// Lets the task `tid` of the model run the one task of a Vequor function, with that function's arguments.
  void adoptTaskOf(const SystemFcns& function, int tid) { adoptedTasks_[tid] = &function; }
  const std::map<int, const SystemFcns*>& getAdoptedTasks() const { return adoptedTasks_; }

  /// Null for the model.
  const SubsystemBlock* ownerBlock = nullptr;
  const VqFcnCallMgr::VqCallGraphNode* node = nullptr;
  int partitionId = -1;
  bool isScoped = false;
  bool isAutosarEntry = false;
  bool hasWideTrigger = false;
  bool isMultiRate = false;
  bool isCalledByPGT = false;
  bool isExportedVequorFcn = false;
  bool isRateGrouped = false;
  /// The model has taken the system's task as one of its own.
  bool hasRegisteredTask = false;
  bool hasSimplifiedInterface = false;

private:
  bool hasSlotPerTask(SystemFcnEnum kind) const;

  Setup setup_;
  int numTasks_ = 1;
  std::vector<FcnSetEntry> entries_;
  std::vector<int> firstSlotOfKind_;
  std::map<int, const SystemFcns*> adoptedTasks_;
  bool isComplete_ = false;
  bool hasSetDimsArg_ = false;
  bool hasNumItersArg_ = false;
};

class NonInlinedSystemFcns : public SystemFcns {
public:
  explicit NonInlinedSystemFcns(bool optimizedInterface = false) : optimizedInterface_(optimizedInterface) {}

  bool isInlined() const override { return false; }
  bool hasOptimizedInterface() const { return optimizedInterface_; }

private:
  bool optimizedInterface_;
};

class RootSystemFcns : public NonInlinedSystemFcns {};

class ReusableSystemFcns : public NonInlinedSystemFcns {
public:
  bool isReusable() const override { return true; }
};

} // namespace VQCG
