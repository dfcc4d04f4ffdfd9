/*
 * Decides for each system whether its outputs and update run combined, and withdraws that where a
 * value has to be read between the two. The decision lives in a flag on the call graph nodes:
 * combineOutputsAndUpdates sets it from each system's own properties, then clears it around state
 * ports. separateOutputUpdateForEarlyRead clears it further for a single input port, so it has to
 * come afterwards or its result would be overwritten. Neither clears the flag on a system whose
 * subsystem requires combination. Root inports are marked for direct feed in a separate step that
 * doesn't touch the flag.
 */
#include "VQCG/call_graph/OutputUpdateCombination.h"

#include "VQCG/call_graph/VQCGCallGraphUtils.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/ForEach.h"
#include "engine/systems/SystemContents.h"
#include "symbolic/BlockVariants.h"
#include "vqcg_impl/zvbcg/ZVBCGTest.h"

namespace {

constexpr int kBrokenLoop = -1;

// The caller picks the tracing function, so one search serves both actual and bounded sources. A
// block without inputs or sources yields false.
template <class Predicate>
bool anySourceOfInputs(const VQBlock* block, VqeActSrcs (*sourcesOf)(const VQBlock*, int), Predicate holds) {
  return std::ranges::any_of(block->inputPorts(), [&](const vqPort* input) {
    return std::ranges::any_of(sourcesOf(block, input->getIndex()), holds);
  });
}

bool hasLoopSolutionConstraint(const SubsystemBlock* subsystem) {
  if (!subsystem->getCompBd()->solvesAlgebraicLoops())
    return false;

  // Counts subsystems only; another kind of block with this index doesn't prevent combination
  // here.
  const auto breaksLoop = [](const VQBlock* block) {
    return block->asSubsystem() && block->getAlgebraicLoopIndex() == kBrokenLoop;
  };
  if (breaksLoop(subsystem) || std::ranges::any_of(subsystem->GetSubsystemCompInfo()->getBlocks(), breaksLoop))
    return true;

  // For a hidden core subsystem only positive loop indices on its inports count, while the source
  // check below takes any nonzero index, kBrokenLoop included.
  if (VQImplicitIterSSUtil::IsHiddenCoreSS(subsystem) && subsystem->getParent()->minimizesAlgebraicLoops() &&
      std::ranges::any_of(subsystem->getGraph()->inportBlocks(),
                          [](const VQBlock* inport) { return inport->getAlgebraicLoopIndex() > 0; }))
    return true;
  return anySourceOfInputs(subsystem, vqeGetBoundedSrcs,
                           [](const VqeActSrc& source) { return source.getBlock()->getAlgebraicLoopIndex() != 0; });
}

// The order of the checks sets their priority: a required combination or the PLC target wins even
// over algebraic loops, and loops win over everything after them.
bool canCombineInSubsystem(const SubsystemBlock* subsystem, bool combineAllowed) {
  const bdCompInfo* system = subsystem->GetSubsystemCompInfo();
  if (subsystem->RequiresCombinedOutputUpdate() || system->getRootBD()->getZVBExternMdlXlate() == ExternMdlXlate::PLC)
    return true;
  if (subsystem->getAlgebraicLoopIndex() != 0 || system->hasAlgebraicLoops() || hasLoopSolutionConstraint(subsystem))
    return false;

  const SubsystemType type = subsystem->getSubsystemType();
  // Triggered systems are judged by their input sources alone, so combineAllowed has no say: one
  // source not settled before the triggers is enough to refuse.
  if (type == SubsystemType::Triggered || type == SubsystemType::EnabledAndTriggered)
    return !anySourceOfInputs(subsystem, vqeGetActSrcs, [](const VqeActSrc& source) {
      return !source.getOutputPort()->isSettledBeforeTriggers();
    });

  const bool isDataflow = subsystem->IsDataflowSS() || subsystem->getSyntForDataflow();
  // All of these must hold. A single continuous state is enough to keep outputs and update apart.
  return combineAllowed && !system->getTsTable().hasContinuous() && system->getNumContStates() < 1 &&
         !(isDataflow && system->getCompBD()->isCombineOutputUpdateRestricted()) &&
         !subsystem->IsSynthesizedForRunLastSubsystem() && subsystem->getOutputAndUpdateFcnCombineable();
}

bool requiresCombination(const VqCallGraphNode* node) {
  return !node->isRootNode() && node->getSubsystemBlock()->RequiresCombinedOutputUpdate();
}

/// A state is read between the outputs and the update of the systems that lie between its owner and its reader.
void separateAroundStatePort(const vqPort* statePort) {
  for (const VqeActDst& use : vqeGetActDsts(statePort->getBlock(), statePort->getIndex())) {
    VqCallGraphNode* owner = gcg_OwnerNode(statePort->getBlock());
    VqCallGraphNode* reader = gcg_OwnerNode(use.getBlock());
    // The common parent itself keeps its flag. With the owner in R/A/B and the reader in R/C, the
    // nodes B, A and C are separated and R is not.
    const VqCallGraphNode* common = VqFcnCallMgr::VQCallGraph::getLowestCommonParent(owner, reader);

    std::vector<VqCallGraphNode*> between;
    for (VqCallGraphNode* node : {owner, reader})
      for (; node != common; node = node->getParent())
        between.push_back(node);
    // All or nothing: if one node on either path requires combination, none of them is separated
    // for this reader.
    if (std::ranges::none_of(between, requiresCombination))
      for (VqCallGraphNode* node : between)
        node->setOutputUpdateCombined(false);
  }
}

// A subsystem counts as needing a separate update unless it must be combined or has the top
// asynchronous flag; other blocks need an update method that isn't folded into the output.
bool blockNeedsSeparateUpdate(const VQBlock* block) {
  if (const SubsystemBlock* subsystem = block->asSubsystem())
    return !subsystem->RequiresCombinedOutputUpdate() && !subsystem->getTopAsyncSSFlag();
  return BlockUpdateMethodExists(block) && !block->isUpdateFoldedIntoOutput();
}

bool isReadTooEarly(const VQBlock* block, int port, const VqeActSrc& source) {
  constexpr int kReadFirst = 0;
  constexpr int kUnknownOrder = -1;
  const int order = ZVBCGTest::vqcgGetRelativeExecutionOrder(source.getBlock(), source.getPort(), block, port);
  // This order forces separation whatever the block's update looks like, so it is tested before
  // blockNeedsSeparateUpdate.
  if (order == kReadFirst)
    return true;
  if (!blockNeedsSeparateUpdate(block))
    return false;
  // With the order unknown, only a port without direct feedthrough counts as read too early.
  if (order == kUnknownOrder && !block->getInputPort(port)->isDirectFeedThrough())
    return true;
  return (block->getBlockTypeName() == "KestrumSystem" || block->getGrStatePort()) && BlockUpdateMethodExists(block) &&
         block->readsInputsInUpdate();
}

// Outputs read only inside the block's own system keep their expression settings.
void keepOutputsInMemory(const VQBlock* block) {
  const auto isInOtherSystem = [block](const VqeActDst& use) {
    return gcg_BlockParentNode(use.getBlock()) != gcg_BlockParentNode(block);
  };
  for (vqPort* output : block->outputPorts()) {
    if (std::ranges::any_of(vqeGetActDsts(block, output->getIndex()), isInOtherSystem)) {
      output->setTrivialOutputExpression(false);
      output->setOutputExpression(false);
    }
  }
}

// Looks at the reader's immediate parent only; a reader without a parent subsystem is not latched.
bool isLatchedOnItsWay(const VqeActDst& use) {
  const SubsystemBlock* holder = use.getBlock()->getParent();
  return holder && holder->latchesRootInputs();
}

/// In an export-function model: a data inport that only callable functions and events read.
bool isReadOutsideExportedFunctions(const VQBlock* inport) {
  const auto isReadThere = [](const VqeActDst& use) {
    return gcg_OwnerNode(use.getBlock())->getVequorFunctionBlock() ||
           use.getBlock()->getBlockRate()->isModelWideEvent();
  };
  // An inport without readers must be excluded by hand, as all_of is true for an empty list.
  const VqeActDsts uses = vqeGetActDsts(inport, 0);
  return inport->getCompBd()->getCompIsExportFcnDiagram() && inport->getOutputPort(0)->getDataType() != VQ_FCN_CALL &&
         !IsAlwaysFalseCGVCE(inport) && !uses.empty() && std::ranges::all_of(uses, isReadThere);
}

} // namespace

// Does nothing if the holding system is already separate or has to stay combined, so repeated
// calls for one port do no further work once the holder's flag is cleared.
void VQCG::separateOutputUpdateForEarlyRead(const VQBlock* block, int port) {
  const auto staysCombined = [](const VqCallGraphNode* node) {
    return requiresCombination(node) || node->isModelRefNode();
  };
  VqCallGraphNode* holder = gcg_BlockParentNode(block);
  if (staysCombined(holder) || !holder->getOutputUpdateCombined() ||
      (!holder->isRootNode() && holder->getSubsystemBlock()->getTopAsyncSSFlag()))
    return;

  // Goes on after a hit, because each source can have a different common parent and so a longer
  // path to separate.
  for (const VqeActSrc& source : vqeGetActSrcs(block, port)) {
    if (!isReadTooEarly(block, port, source))
      continue;

    keepOutputsInMemory(block);
    const VqCallGraphNode* common =
        VqFcnCallMgr::VQCallGraph::getLowestCommonParent(holder, gcg_BlockParentNode(source.getBlock()));
    // Stops climbing at the first node that must stay combined, but nodes below it remain
    // separated, unlike the all-or-nothing rule for state ports.
    for (VqCallGraphNode* node = holder; node != common && !staysCombined(node); node = node->getParent())
      node->setOutputUpdateCombined(false);
  }
}

void VQCGCallGraphUtils::markRootInportFeedThrough() const {
  const bool isSimulationTarget = fBD->getMdlRefTgtType() == MdlRefTgtType::Simulation &&
                                  fBD->getMdlRefSimTgtType() == MdlRefSimTgtType::Normal &&
                                  fCBD->isCompiledForCodeGen();
  if (!fBD->getForceCombineOutputUpdateInSim() && (!fBD->getZVBCombineOutputUpdateFcns() || isSimulationTarget))
    return;

  // An inport nobody reads stays unmarked, because all_of over its empty list of uses is true.
  for (const VQBlock* inport : fCBD->getCompRoot()->inportBlocks())
    if (!isReadOutsideExportedFunctions(inport) && !std::ranges::all_of(vqeGetActDsts(inport, 0), isLatchedOnItsWay))
      inport->getOutputPort(0)->setRootInportDirectFeed(true);
}

void VQCGCallGraphUtils::combineOutputsAndUpdates() const {
  // The model-wide part of the decision. State logging rules out combination except for the PLC
  // target.
  const bool combineAllowed = (fBD->getAdvancedOptControl() == "-VQCI" || !fCBD->isCombineOutputUpdateRestricted()) &&
                              fBD->getZVBCombineOutputUpdateFcns() &&
                              (fBD->getZVBExternMdlXlate() == ExternMdlXlate::PLC || !BdIsLoggingStates(fBD));

  for (const bdCompInfo* system : vqCGSysList(fCBD)) {
    const SubsystemBlock* subsystem = system->getSubsystemBlock();
    // The entry without a subsystem block can't go through canCombineInSubsystem, so it is judged
    // by its own loops and settings.
    system->getChildCallGraph()->setOutputUpdateCombined(subsystem ? canCombineInSubsystem(subsystem, combineAllowed)
                                                                   : combineAllowed && !system->hasAlgebraicLoops() &&
                                                                         system->allowsCombinedOutputUpdate());
  }

  // Starts only after each system has its flag, since a state's owner or reader may come later in
  // the list and would otherwise have the flag set again.
  for (const bdCompInfo* system : vqCGSysList(fCBD))
    for (const VQBlock* block : system->getBlocks())
      if (const vqPort* statePort = block->getGrStatePort())
        separateAroundStatePort(statePort);
}
