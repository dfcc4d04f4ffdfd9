// Which blocks run once in the start function, and in which order two blocks run.
#include "cgmodel/coder_groups/CoderDI.h"
#include "cgmodel/coder_groups/CoderDataGroup.h"
#include "common/Features.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/connectivity/Execution.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/systems/ForEach.h"
#include "vqcg_impl/zvbcg/ZVBCGTagHelper.h"
#include "vqcg_impl/zvbcg/ZVBCGTest.h"

#include <algorithm>

namespace ZVBCGTest {
namespace {

bool hasConstantRate(const VQBlock* block) {
  return block->getBlockRate()->isConstant();
}

/// The value stands in a static initializer, so no code has to compute it.
bool isInvariantSignal(const vqPort* output) {
  const VQBlock* block = output->getBlock();
  const ssZVBStorageType storageClass = GetCoderDIForSignal(block, output->getIndex())->filteredStorageClass();
  // Any storage class other than Auto or ModelDefault, or a default group for the port, means the
  // signal is placed by a user setting and is not treated as a static constant.
  if ((storageClass != ssZVBStorageType::Auto && storageClass != ssZVBStorageType::ModelDefault) ||
      getDefaultGroupForPort(block, output->getIndex()))
    return false;
  const vqBlockIOBuffer* buffer = block->getCompBd()->blockIO.find(output);
  // A test point has to stay observable, so it is not invariant even when its buffer lies in the
  // Constant section. A signal without a buffer is not invariant either.
  return !output->isTestPoint() && buffer && buffer->section == BufferSection::Constant;
}

bool isConstantOverTheRun(const VQBlock* block) {
  // Either a constant output expression or a constant rate is enough, unless the block is one that
  // always runs.
  if (block->alwaysRuns() || (!hasConstantOutputExpression(block) && !hasConstantRate(block)))
    return false;
  // The default variant is only known when the others have been tested.
  const SubsystemBlock* parent = block->getParent();
  return !parent || !parent->IsVariantSubsystem() || !parent->containsDefaultVariant();
}

bool writesIntoVaryingSignal(const VQBlock* block) {
  if (!hasConstantRate(block) || block->getGrNumOutputPorts() == 0)
    return false;
  // The block itself is constant, but the block that owns the region behind its output 0 is not.
  // getGenDeadCodeAndOutputInStart uses this to force the output into start.
  return !hasConstantRate(VqMemLayoutBlkMgr::getPortRegionThruMemLayoutBlks(block, 0).getBlock());
}

} // namespace

bool needsToRunInStart(const VQBlock* block) {
  if (!hasConstantRate(block))
    return false;
  const SubsystemBlock* subsystem = block->asSubsystem();
  // A block without outputs can only matter through its side effects, so it must run. A subsystem
  // without outputs does not stop here and ends with false, since any_of finds nothing in an empty
  // range.
  if (!subsystem && block->getGrNumOutputPorts() == 0)
    return true;
  if (subsystem && (subsystem->getSubsystemType() == SubsystemType::Triggered ||
                    subsystem->getSubsystemType() == SubsystemType::EnabledAndTriggered))
    return false;
  // One output that start code must compute is enough. If output 0 is a constant expression and
  // output 1 is neither that nor invariant, the block runs in start.
  return std::ranges::any_of(block->outputPorts(), [](const vqPort* output) {
    return !output->isConstOutputExpression() && !isInvariantSignal(output);
  });
}

bool needsToRunInStartPLC(const VQBlock* block) {
  // Simpler than needsToRunInStart: invariant signals and triggered subsystems are not exempt. A
  // subsystem without outputs counts here, while an ordinary block without outputs does not.
  return hasConstantRate(block) && (block->getGrNumOutputPorts() > 0 || block->asSubsystem());
}

bool IsDeadCodePLC(const VQBlock*) {
  return false;
}

bool suppressOutputUpdateByAlgorithmDescriptor(const VQBlock* block) {
  for (const SubsystemBlock* around = block->getParent(); around; around = around->getParent())
    if (const std::optional<bool>& isEnabled = around->getAlgorithmConfigurator())
      return *isEnabled && !block->IsBlockOutputMethodRequired();
  return false;
}

StartCodePlacement getGenDeadCodeAndOutputInStart(const VQBlock* block) {
  const ExternMdlXlate translation = getBlockDiagram(block)->getZVBExternMdlXlate();
  const bool isObserved = block->isBlockInAccelFxpLogging() || VQFEAT_ObserversInstrumentationInjection.isOn();
  // Each of these cases returns an empty placement: the block is observed, the translation is
  // neither None nor PLC, or the block is not constant over the run.
  if (isObserved || (translation != ExternMdlXlate::None && translation != ExternMdlXlate::PLC) ||
      !isConstantOverTheRun(block))
    return {};

  StartCodePlacement placement;
  if (translation == ExternMdlXlate::None) {
    placement.genDeadCode = true;
    placement.startOnly = needsToRunInStart(block);
    // startOnly implies outputInStart, but not the reverse: a block that merely runs its output in
    // start too keeps its normal output code.
    placement.outputInStart = placement.startOnly || block->runsOutputInStart();
  } else if (!IsDeadCodePLC(block) && needsToRunInStartPLC(block)) {
    placement = {.genDeadCode = true, .outputInStart = true, .startOnly = true};
  }
  // Comes last so that it overrides both branches. It leaves genDeadCode alone, so under PLC that
  // flag can stay unset while the other two are set.
  if (writesIntoVaryingSignal(block))
    placement.outputInStart = placement.startOnly = true;
  return placement;
}

std::vector<int> getBlockTasks(const VQBlock* block, int port, bool isOutput) {
  return VqExecGraph::getBlockTasks(isOutput ? block->getOutputPort(port) : block->getInputPort(port));
}

// Gives a positive number if the source runs before the destination, a negative one if not or if
// that is unknown, and 0 if the source's code is in update. Ground blocks and root Inports have
// their value before any block runs, so they always come first.
int vqcgGetRelativeExecutionOrder(const VQBlock* source, int sourcePort, const VQBlock* destination,
                                  int destinationPort) {
  if (blockCodeIsInUpdate(source, /*throughIR=*/true))
    return 0;
  if (source->getBlockType() == VQ_GROUND_BLOCK || IS_ROOT_INPORT_BLOCK(source))
    return 1;

  const std::vector<int> tasks = getBlockTasks(source, sourcePort, /*isOutput=*/true);
  // Equal task lists leave the order to the call graph, except that two empty lists give -1. The
  // comparison includes the order of entries, so {1, 2} and {2, 1} count as different.
  if (tasks == getBlockTasks(destination, destinationPort, /*isOutput=*/false))
    return tasks.empty() ? -1 : gcg_RelativeExecOrder(source, destination);
  // Across different tasks only a source in a single task can be known to run first, and that task
  // must be the leading or the constant one. With leading task 0, a source in {0} read from {1}
  // gives 1, while a source in {0, 1} gives -1.
  const bool runsFirst = tasks.size() == 1 && (tasks.front() == destination->getCompBd()->getLeadingTaskIdx() ||
                                               tasks.front() == CONSTANT_TID);
  return runsFirst ? 1 : -1;
}

} // namespace ZVBCGTest

// Implicit iterators and for-each assignment blocks that form a canonical output of the iterated
// system are excluded first. For other blocks the answer is whether their owner node is, or has an
// instance, inside a for-each subsystem.
bool VQCG::ZVBCGTagHelper::DataInitInStart(const VQBlock* block) {
  if (VQImplicitIteratorUtil::IsImplicitIterator(block))
    return false;
  if (block->getBlockType() == VQ_FOR_EACH_ASSIGNMENT_BLOCK && VQImplicitIterSSUtil::IsCanOutForImplicitIterSS(block))
    return false;
  return gcg_OwnerNode(block)->isOrHasInstanceInsideForEachSS();
}
