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
  if (node->isRootNode() || node->isModelRefNode() || node->isReusedFcn())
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

InstanceAccess chooseInstanceAccess(const SystemFcns& fcns, const ZVBCG::ZVBCGModule& module) {
  const ZVBCG::ZVBContext& context = module.getContext();
  const VqCallGraphNode* node = fcns.node;
  const SubsystemBlock* block = fcns.ownerBlock;

  InstanceAccess access{.isExportedVequorFcn = isMultiInstanceVqFcn(block)};
  if (VQFEAT_PluggableInterface.isOn()) {
    access.hasSimplifiedInterface = access.isExportedVequorFcn || module.usesSimplifiedInterface();
    const bool hasOwnSelf = block && context.pluggableSubsystemSelves() && !context.isClassicAccelerator() &&
                            context.getSubsysPluggableInterfaceManager()->SubsysUsesPluggableInterface(block);
    if ((access.hasSimplifiedInterface || hasOwnSelf) && isReusableOrInReused(node)) {
      access.hasSimplifiedInterface = true;
      return access;
    }
  }

  const VQRootBD* root = node->getRootBD();
  const VQCompBD* cbd = node->getCompBD();
  const bool isClass = root->getIsCPPClassGenMode();
  if (!isClass && (access.isExportedVequorFcn || servesMultiInstanceChild(node, context)))
    access.isMultiInstance = true;
  else if (cbd->isCompiledForCodeGen() && !fcns.isInlined())
    access.isMultiInstance = cbd->nonInlinedSystemsUseRealTimeModel() ||
                             (!isClass && root->getZVBMultiInstanceKVTCode() && usesEnclosingStructure(node, context));
  return access;
}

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
  const InstanceAccess access = chooseInstanceAccess(fcns, *module);
  TaskInfoSummary summary = generateTaskInfo(cbd, subsystem);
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
