// Decides how the functions of one system are generated.
#include "VQCG/modules/CreateModules.h"
#include "common/Features.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/functions/FunctionCatalog.h"
#include "engine/systems/CallGraph.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/modules/Module.h"
#include "support/Assert.h"
#include "vqcg_impl/modules/Tasks.h"
#include "vqcg_impl/zvbcg/SubsysPluggableInterfaceManager.h"
#include "vqcg_impl/zvbcg/ZVBCGPartitionUtils.h"

namespace VQCG {
namespace {

bool isMultiInstanceVqFcn(const SubsystemBlock* block) {
  if (!isVqFcnSubsystem(block))
    return false;
  const auto* function = vq::fcncall::getFunctionCatalog(block->getCompBd())
                             .getCompFcnFromDefiningBlock(block->GetVequorFunctionName(), block);
  return function && function->getIsMultiInstance();
}

bool isReusableOrInReused(const VqCallGraphNode* node) {
  return !node->isRootNode() && !node->isModelRefNode() &&
         (node->isReusedFcn() || gcg_IsInReusedSystem(node->getSubsystemBlock()));
}

bool usesEnclosingStructure(const VqCallGraphNode* node, const ZVBCG::ZVBContext& context) {
  return node->getPathToReusedHstructCrossesNoArgFcnBound() ||
         (context.standaloneGroupsFlag() && !node->getNonInlinedNode()->isModelRefNode() &&
          node->getEnclosingReusedFcn()->isModelRefNode());
}

/// A function without arguments has to pass the model's instance on to the multi-instance functions inside it.
bool servesMultiInstanceChild(const VqCallGraphNode* node, const ZVBCG::ZVBContext& context) {
  const bool isSimulationTarget = node->getRootBD()->getMdlRefTgtType() == MdlRefTgtType::Simulation;
  if (!(isSimulationTarget && !context.standaloneGroupsFlag()) && !context.pluggableSubsystemSelves())
    return false;
  if (!context.getSystemFcnsTable() || node->isRootNode() || node->isModelRefNode() || node->isReusedFcn())
    return false;

  return std::ranges::any_of(node->getChildren(), [&](const VqCallGraphNode* child) {
    const SystemFcns* fcns = context.getSystemFcnsTable()->find(child);
    return isMultiInstanceVqFcn(child->getSubsystemBlock()) || (fcns && fcns->getSetup().isMultiInstance);
  });
}

struct InstanceAccess {
  bool hasSimplifiedInterface = false;
  bool isExportedVequorFcn = false;
  /// The functions take the instance of the model as an argument.
  bool isMultiInstance = false;
};

/// How the functions of a system reach their instance: through a simplified interface, as a multi-instance Vequor
/// function, or as any other system.
class InstanceAccessChoice {
public:
  InstanceAccessChoice(const SystemFcns& fcns, const ZVBCG::ZVBCGModule& module)
      : fcns_(fcns), context_(module.getContext()), node_(fcns.node), block_(fcns.ownerBlock),
        isVequorFcn_(isVqFcnSubsystem(block_)), isMultiInstanceFcn_(isMultiInstanceVqFcn(block_)),
        modelIsPluggable_(context_.ModelUsesPluggableInterface()),
        moduleIsSimplified_(module.usesSimplifiedInterface()), isReusable_(isReusableOrInReused(node_)),
        isClass_(node_->getRootBD()->getIsCPPClassGenMode()) {}

  InstanceAccess choose() {
    const bool isPluggable = VQFEAT_PluggableInterface.isOn();
    if (isPluggable && ((isVequorFcn_ && isMultiInstanceFcn_) || (modelIsPluggable_ && moduleIsSimplified_))) {
      checkSimplifiedInterface(/*simplified=*/true);
      access_.hasSimplifiedInterface = true;
      if (isReusable_) {
        access_.isExportedVequorFcn = isMultiInstanceFcn_;
        return access_;
      }
      return chooseForVequorFcn(isMultiInstanceFcn_);
    }

    if (isPluggable && hasOwnPluggableSelf()) {
      if (moduleIsSimplified_) {
        access_.hasSimplifiedInterface = isReusable_;
        checkSimplifiedInterface(isReusable_);
        return isReusable_ ? access_ : chooseForVequorFcn(/*isMultiInstance=*/false);
      }
      access_.hasSimplifiedInterface = isReusable_;
      return isReusable_ ? access_ : chooseForOtherSystem();
    }

    checkSimplifiedInterface(/*simplified=*/false);
    if (isVequorFcn_ && !isPluggable)
      return chooseForVequorFcn(isMultiInstanceFcn_);
    return chooseForOtherSystem();
  }

private:
  /// A module whose interface is simplified belongs to a model with a pluggable interface, and only to one.
  void checkSimplifiedInterface(bool simplified) const {
    if (moduleIsSimplified_)
      VQ_ASSERT_MSG(modelIsPluggable_ == simplified,
                    "aZVBCtx.ModelUsesPluggableInterface() == isSystemSimplifiedInterface");
  }

  bool hasOwnPluggableSelf() const {
    SubsysPluggableInterfaceManager* interfaces = context_.getSubsysPluggableInterfaceManager();
    return block_ && context_.pluggableSubsystemSelves() && !context_.isClassicAccelerator() && interfaces &&
           interfaces->SubsysUsesPluggableInterface(block_);
  }

  /// A multi-instance Vequor function exports its functions; in a class they are members of it.
  InstanceAccess chooseForVequorFcn(bool isMultiInstance) {
    if (!isMultiInstance)
      return chooseForOtherSystem();
    access_.isExportedVequorFcn = true;
    if (!isClass_) {
      access_.isMultiInstance = true;
      return access_;
    }
    return chooseForOtherSystem();
  }

  InstanceAccess chooseForOtherSystem() {
    if (!isClass_ && servesMultiInstanceChild(node_, context_)) {
      access_.isMultiInstance = true;
      return access_;
    }
    const VQCompBD* cbd = node_->getCompBD();
    if (cbd->isCompiledForCodeGen() && !fcns_.isInlined())
      access_.isMultiInstance =
          cbd->nonInlinedSystemsUseRealTimeModel() ||
          (usesEnclosingStructure(node_, context_) && node_->getRootBD()->getZVBMultiInstanceKVTCode() && !isClass_);
    return access_;
  }

  const SystemFcns& fcns_;
  const ZVBCG::ZVBContext& context_;
  const VqCallGraphNode* node_;
  const SubsystemBlock* block_;
  const bool isVequorFcn_;
  const bool isMultiInstanceFcn_;
  const bool modelIsPluggable_;
  const bool moduleIsSimplified_;
  const bool isReusable_;
  const bool isClass_;
  InstanceAccess access_;
};

bool isOrInVequorFunction(const SubsystemBlock* block) {
  while (block && !block->GetIsVequorFunctionBlock())
    block = block->getNonVirtualParent();
  return block != nullptr;
}

void chooseConcurrency(const SystemFcns& fcns, const ZVBCG::ZVBContext& context, SystemFcns::Setup& setup) {
  if (!context.isExportFcnDiagram() || !fcns.node->getCompBD()->isCompiledForCodeGen())
    return;

  const bool isInFunction = isOrInVequorFunction(fcns.ownerBlock);
  if (fcns.isInlined())
    setup.isChart = isInFunction && fcns.ownerBlock->IsLumetraChart();
  else
    setup.isConcurrent = fcns.node->getRootBD()->getConcurrentTasks() || (isInFunction && !setup.isVequorFunction);
}

void describeFunctionCall(SystemFcns& fcns) {
  const SubsystemBlock* block = fcns.ownerBlock;
  const vqPort* trigger = block->getGrTriggerPort();
  const VQBlock* triggerBlock = trigger ? block->getCtrlPortBlkGivenInputPortIndex(trigger->getIndex()) : nullptr;
  fcns.hasWideTrigger = triggerBlock && trigger->getCompDimsWidth() >= 2 && triggerBlock->getGrNumOutputPorts() > 0;
  fcns.isMultiRate = block->getCompNumTs() > 1;
  fcns.isRateGrouped = block->getVequorFunctionSubsystemIsRateGrouped();
}

} // namespace

bool isVqFcnSubsystem(const VQBlock* block) {
  return isFunctionCallSubsystem(block) && block->asSubsystem()->GetIsVequorFunctionBlock();
}

void initModuleRootFcnConst(const VQCompBD* cbd, ZVBCG::ZVBContext& context, SystemFcns& fcns,
                            const SubsystemBlock* subsystem, ZVBCG::ZVBCGModule* module) {
  const VqCallGraphNode* node = gcg_SubsystemNode(subsystem, cbd->getRootBD());
  fcns.node = node;
  fcns.ownerBlock = subsystem;

  const ZVBCG::ZVBCGPartitionUtils partitions(cbd);
  const bool isPartitioned = partitions.isCompileForZVBTarget();
  const InstanceAccess access = InstanceAccessChoice(fcns, *module).choose();
  TaskInfoSummary summary = generateTaskInfo(cbd, subsystem);
  VQ_ASSERT_MSG(summary.tasks.empty() ||
                    std::ranges::max(summary.tasks, {}, &TaskInfo::getTaskIdx).getTaskIdx() + 1 == summary.numTasks,
                "taskInfo.empty() || ((*std::max_element( taskInfo.begin(), taskInfo.end(), "
                "[](std::shared_ptr<TaskInfo> const& info1, std::shared_ptr<TaskInfo> const& info2) { return "
                "info1->getTaskIdx() < info2->getTaskIdx(); }))->getTaskIdx() + 1 == numTasks)");
  SystemFcns::Setup setup{
      .module = module,
      .tasks = std::move(summary.tasks),
      .numRates = summary.numRates,
      .numRootRates = summary.numRootRates,
      .numRootRatesWithChildTriggered = summary.numRootRatesWithChildTriggered,
      .triggerTaskPosition = summary.triggerTaskPosition,
      .systemIdx = node->getSystemIdx(),
      .isMultiInstance = access.isMultiInstance,
      .usesEnclosingStructure = usesEnclosingStructure(node, context),
      .hasTidInNames = summary.multiTaskFcnFlag,
      .splitsOutputUpdate = summary.multiTaskFlag,
      .isVequorFunction = isVqFcnSubsystem(subsystem),
      .numPartitions = isPartitioned ? partitions.getNumPartitionsInSubsystem(subsystem) : 0,
      .matchesGraphicalInterface = subsystem && subsystem->getMatchGrInterface(),
  };
  chooseConcurrency(fcns, context, setup);
  fcns.InitFcnConst(std::move(setup));
  fcns.hasSimplifiedInterface = access.hasSimplifiedInterface;
  if (!subsystem)
    return;

  if (isPartitioned && node->getCompInfo()->getNumContStates() > 0)
    fcns.partitionId = std::max(partitions.getPartitionIDOfBlock(subsystem, 0), -1);
  fcns.isCalledByPGT = SubsystemCalledByPGT(subsystem);
  fcns.isExportedVequorFcn = access.isExportedVequorFcn;
  if (isFunctionCallSubsystem(subsystem))
    describeFunctionCall(fcns);
}

} // namespace VQCG
