// Turns the rates of a system into the tasks of its code.
#include "VQCG/modules/CreateModules.h"
#include "common/Features.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/rates/CompileService.h"
#include "engine/rates/RateUtils.h"
#include "engine/systems/CallGraph.h"
#include "support/Assert.h"
#include "vqcg_impl/modules/Tasks.h"
#include "vqcg_impl/zvbcg/ZVBCGPartitionUtils.h"

namespace VQCG {
namespace {

class TaskListBuilder {
public:
  TaskListBuilder(const VQCompBD* cbd, const VQBlock* subsystem)
      : cbd_(cbd), root_(cbd->getRootBD()), solver_(cbd->stoService()), partitions_(cbd),
        subsystem_(subsystem == cbd->getRootSubsystem() ? nullptr : subsystem),
        numPartitions_(partitions_.isCompileForZVBTarget() ? partitions_.getNumPartitionsInSubsystem(subsystem_) : 0) {
    const VqCallGraphNode* node = gcg_SubsystemNode(subsystem_, root_);
    VQ_ASSERT(node->getAllBlksEmitIR());
    rates_ = node->getCompInfo()->getTsTable().getTsTableForZVBCG();
    if (!subsystem_)
      return;

    if (const vqPort* trigger = subsystem_->getGrTriggerPort())
      triggerRate_ =
          vqexec::sto::util::getReferenceRate(subsystem_->samplingInfo.getInputPortRate(trigger->getIndex()));
    rates_.insert(subsystem_->getBlockRate());
  }

  TaskInfoSummary build() {
    summary_.numRates = std::max(rates_.size(), 1);
    summary_.numRootRates = solver_.rootTsTable().getNumTs();
    summary_.numRootRatesWithChildTriggered = summary_.numRootRates + solver_.rootTsTable().getNumChildTriggeredTs();

    if (rates_.empty())
      addTasksOf(ConstantRate::getInstance());
    for (const Rate* rate : rates_)
      addTasksOf(rate);
    return std::move(summary_);
  }

private:
  static bool isAsync(const Rate* rate) { return vqexec::sto::util::containsOnlyLegacyAsync(rate); }

  /// The caller of the generated code starts the task of such a rate.
  static bool isExported(const Rate* rate) {
    return rate->isBoundToExplicitTask() &&
           (rate->isPeriodicDiscrete() ||
            rate->scheduledByEventOfType(vqexec::sto::clock::EventType::EXTERNAL_RUNTIME_EVENT));
  }

  bool isOrInFunctionCallSubsystem() const {
    const VQBlock* block = subsystem_;
    while (block && !isFunctionCallSubsystem(block))
      block = block->getParent();
    return block != nullptr;
  }

  /// A function that several rates call runs as the first of them.
  const Rate* representativeOf(const Rate* rate) const {
    const bool standsForCallers = VQFEAT_MultiRateBranchedIO.isOn() && VQFEAT_GiveMultiCallerFunctionsUnion.isOn() &&
                                  rate->isUnion() && !isAsync(rate) && !cbd_->getCompIsExportFcnDiagram() &&
                                  isOrInFunctionCallSubsystem();
    return standsForCallers ? rate->getElement(0) : rate;
  }

  void addTasksOf(const Rate* listedRate) {
    const Rate* rate = representativeOf(listedRate);
    const bool tid01eq = previousTid_ == 0 && rate->tid() == 1 && solver_.tid01Eq();
    if (numPartitions_ <= 0)
      addTask(listedRate, rate, tid01eq, std::nullopt);
    else if (summary_.numRates == 1 || !solver_.tid01Eq() || rate->tid() != 0)
      addPartitionTasks(listedRate, rate, tid01eq);
    previousTid_ = rate->tid();
  }

  /// One task for each partition that runs at the rate.
  void addPartitionTasks(const Rate* listedRate, const Rate* rate, bool tid01eq) {
    const std::vector<int> partitions = partitions_.getPartitionsInTID(rate->tid());
    VQ_ASSERT_MSG(!partitions.empty(), "!pidVec.empty()");
    for (const int partition : partitions)
      addTask(listedRate, rate, tid01eq, partition);
  }

  void addTask(const Rate* listedRate, const Rate* rate, bool tid01eq, std::optional<int> partition) {
    const bool hasTaskPerMember =
        VQFEAT_MultiRateBranchedIO.isOn() && !cbd_->getCompIsExportFcnDiagram() && !isAsync(rate);
    const int rootTask = rate->isConstant()
                             ? CONSTANT_TID
                             : solver_.rootTsTable().getTaskIdx(rate->isUnion() ? rate->getElement(0) : rate);
    TaskInfo task(rate, rate->tid() < 0 ? -1.0 : rate->period(), rootTask,
                  hasTaskPerMember ? UnionRateTaskBehavior::TaskPerMember : UnionRateTaskBehavior::OneTask);
    task.setTid01eq(tid01eq, solver_.isPeriodicRateGrouping());

    const bool isOneOfSeveral = rates_.size() > 1;
    task.hasContStates = isOneOfSeveral && carriesContStates(listedRate, tid01eq);
    if (partition) {
      task.partitionId = *partition;
      task.hasContStates = task.hasContStates && partitions_.getNumContStatesInPartition(*partition) != 0;
    }

    noteSplitFunctions(rate, tid01eq);
    if (isOneOfSeveral && sharesPreviousTask(listedRate, tid01eq)) {
      VQ_ASSERT(lastSharedTask_ >= 0);
      task.taskIdx = lastSharedTask_;
    } else {
      startNewTask(task);
    }

    if (rate == triggerRate_)
      summary_.triggerTaskPosition = vq::count(summary_.tasks);
    summary_.tasks.push_back(task);
    previousTid_ = rate->tid();
  }

  static bool needsOwnTask(const Rate* rate) {
    return rate->isUnion() || isAsync(rate) || rate->isModelWideEvent() || rate->isBoundToExplicitTask();
  }

  bool sharesPreviousTask(const Rate* rate, bool tid01eq) const {
    if (needsOwnTask(rate))
      return false;
    return solver_.isPeriodicRateGrouping() ? tid01eq && numPartitions_ <= 0 : lastSharedTask_ != -1;
  }

  bool carriesContStates(const Rate* rate, bool tid01eq) const {
    const bool modelHasStates = cbd_->getRootCompInfo()->getNumContStates() > 0 || root_->isModelReferenceTarget();
    if (solver_.isSingleTaskingSolver() && (!cbd_->isBFcnTarget() || cbd_->compileSupportsAcceleration())) {
      if (solver_.isVariableStep())
        return rate->kind() != RateKind::Continuous && !rate->isBoundToExplicitTask();
      if (rate->tid() == 0 || (tid01eq && !modelHasStates))
        return false;
    }

    if (needsOwnTask(rate))
      return false;
    if (!solver_.isPeriodicRateGrouping())
      return rates_.size() - rates_.nMWERates() > 1;
    const bool standsForContinuousRate = !root_->getConcurrentTasks() && !root_->isModelReferenceTarget() &&
                                         previousTid_ == -1 && solver_.tid01Eq() && rate->tid() == 1;
    return modelHasStates && (standsForContinuousRate || tid01eq);
  }

  /// The cases in which even the first task has functions of its own.
  void noteSplitFunctions(const Rate* rate, bool tid01eq) {
    bool isSplit = false;
    if (summary_.numRates == 1) {
      isSplit = numPartitions_ > 0;
      summary_.multiTaskFcnFlag |= subsystem_ == cbd_->getHiddenRootSubsystem() && cbd_->getCompIsExportFcnDiagram();
    } else if (rate->isUnion()) {
      return;
    } else if (rate->isBoundToExplicitTask()) {
      isSplit = isExported(rate) && !cbd_->getCompIsExportFcnDiagram() && !isVqFcnSubsystem(subsystem_) &&
                solver_.rootTsTable().getNumRuntimeExportedRates() > 1;
    } else if (solver_.isPeriodicRateGrouping()) {
      isSplit = (tid01eq && root_->isModelReferenceTarget()) || numPartitions_ > 0;
    }
    summary_.multiTaskFlag |= isSplit;
    summary_.multiTaskFcnFlag |= isSplit;
  }

  void startNewTask(TaskInfo& task) {
    task.taskIdx = summary_.numTasks++;
    if (!isExported(task.getRate()))
      lastSharedTask_ = task.taskIdx;
    if (task.taskIdx == 0)
      return;
    summary_.multiTaskFcnFlag = true;
    summary_.multiTaskFlag |= !task.isTid01eqTask && !task.getRate()->isUnion();
  }

  const VQCompBD* cbd_;
  const VQRootBD* root_;
  const vqengcls::sto::CompileService& solver_;
  ZVBCG::ZVBCGPartitionUtils partitions_;
  const VQBlock* subsystem_;
  int numPartitions_;
  RateTable rates_;
  const Rate* triggerRate_ = nullptr;

  TaskInfoSummary summary_;
  int previousTid_ = -1;
  int lastSharedTask_ = -1;
};

} // namespace

TaskInfoSummary generateTaskInfo(const VQCompBD* cbd, const VQBlock* subsystem) {
  return TaskListBuilder(cbd, subsystem).build();
}

} // namespace VQCG
