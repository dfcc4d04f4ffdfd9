// Finds the inputs and outputs that systems take as arguments: first for every system, and again, once the code forms
// are known, for those that became functions with arguments.

#include "engine/systems/CanonicalIO.h"

#include "VQCG/call_graph/OutputUpdateCombination.h"
#include "VQCG/call_graph/VQCGCallGraphUtils.h"
#include "cgmodel/coder_groups/CoderDI.h"
#include "common/CompileStatsScope.h"
#include "common/Features.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/functions/FunctionCatalog.h"
#include "engine/systems/CallGraph.h"
#include "engine/types/DataTypeTable.h"
#include "support/Assert.h"
#include "symbolic/VCService.h"
#include "vqcg_impl/events/CompileListeners.h"

#include <unordered_set>

namespace {

/// The input that a port block stands for; null for any other block.
vqPort* findEnclosingInput(const VQBlock* block) {
  const SubsystemBlock* parent = block->getParent();
  // Null sends collectBlockCanonicalInputs to the block's own input ports, so a block without a
  // parent is still examined through what it reads.
  if (!parent)
    return nullptr;
  switch (block->getBlockType()) {
  case VQ_INPORT_BLOCK: return parent->getInputPort(block->getPortIndex());
  case VQ_ENABLE_PORT_BLOCK: return parent->findPort(PortKind::Enable);
  case VQ_TRIGGER_PORT_BLOCK: return parent->findPort(PortKind::Trigger);
  case VQ_ACTION_PORT_BLOCK: return parent->findPort(PortKind::Action);
  case VQ_RESET_PORT_BLOCK: return parent->findPort(PortKind::Reset);
  default: return nullptr;
  }
}

bool carriesCalls(const VqeActSrc& source) {
  // An output without a data type counts as data. Aliases are followed to the base type, so a
  // renamed function-call type is still recognised as a call.
  const DTypeId type = source.getOutputPort()->getDataType();
  if (type == VQ_NO_DTYPE_ID)
    return false;
  const DTypeId base = DtGetDataTypeIdAliasedThruTo(source.getBlock()->getGrBlockDiagram()->getDataTypeTable(), type);
  return base == VQ_FCN_CALL || base == VQ_ACTION;
}

/// Marks each caller of a function-call subsystem that exists under a looser variant condition than `reader` does.
/// False when such a caller is a reusable function.
bool checkVariantConditionsOfCallers(const VQBlock* reader) {
  const VqCallGraphNode* callee = gcg_OwnerNode(reader);
  if (!isFunctionCallSubsystem(callee->getSubsystemBlock()))
    return true;

  VQ::VCService& conditions = VQ::VCService::getInstance();
  for (const VqCallGraphNode* caller : callee->getCallers()) {
    SubsystemBlock* block = caller->getSubsystemBlock();
    if (!block || caller->isModelRefNode() || caller->isChildOfNode(callee))
      continue;
    const UserZVBSysCode option = block->getUserZVBSystemCodeOpt();
    if ((option != USER_ZVBSYSCODE_REUSED_FCN && option != USER_ZVBSYSCODE_AUTO) ||
        !conditions.isConditionATighterThanConditionB(conditions.getRelativeCondIdx(reader),
                                                      conditions.getRelativeCondIdx(block)))
      continue;

    // The mark stays on the caller's block, where the choice of code forms reads it to turn a
    // reusable function into a plain one. An Auto caller is marked and the walk goes on; a
    // reusable one ends it, and the false answer makes isCanonicalInputCandidate refuse the input.
    block->setInlineVariantMark(true);
    if (option == USER_ZVBSYSCODE_REUSED_FCN)
      return false;
  }
  return true;
}

/// Fills the canonical I/O of one subsystem.
class CanonicalIOCollector {
public:
  /// The first collection also finds the early reads that keep output and update apart.
  CanonicalIOCollector(const bdCompInfo* system, bool checksCombination)
      : system_(system), node_(system->getChildCallGraph()), io_(*system->getCanonicalIO()),
        checksCombination_(checksCombination) {}

  // Control ports have the indices from the number of data inputs up to the number of all inputs:
  // with 2 data inputs and 3 inputs in all, port 2 is visited. Call signals are accepted here,
  // while the reads of ordinary blocks skip them.
  void collectControlPortInputs(const SubsystemBlock* subsystem) {
    if (subsystem->findPort(PortKind::Action) ||
        (isFunctionCallSubsystem(subsystem) && !system_->getCompBD()->passesFunctionCallsAsArguments()))
      return;
    for (int port = subsystem->getGrNumDataInputPorts(); port < subsystem->getGrNumInputPorts(); ++port)
      collectInput(subsystem->getInputPort(port), /*takesCalls=*/true);
  }

  void collectBlockCanonicalInputs(const VQBlock* block) {
    bool hasArgument = false;
    // A port block is examined at the matching input of its subsystem, since the signal enters
    // there; that input gets the mark, and the port block does not.
    if (vqPort* input = findEnclosingInput(block))
      hasArgument = collectInput(input, /*takesCalls=*/false);
    else
      for (vqPort* own : block->inputPorts())
        hasArgument |= collectInput(own, /*takesCalls=*/false);

    const bool isInsertedVariantMerge = block->getBlockType() == VQ_VARIANT_MERGE_BLOCK &&
                                        block->getGrSynthesizedBlockReason() == VQ_SYNT_BLK_REASON_INLINE_VARIANT;
    // Once one piece of a layout block comes from the caller, the block at the end of the chain is
    // treated as an output, because the pieces share one memory. Merges inserted for inline
    // variants are left out.
    if (hasArgument && block->isMemLayoutBlk() && !isInsertedVariantMerge)
      exposeMemoryLayout(lastMemLayoutBlockDownstream(block));
  }

  /// The child's arguments become the system's own where they reach beyond the system too.
  void collectChildCanonicalIO(const VqCallGraphNode* child) {
    // The child's I/O must be there before its parent is collected, so children have to come first
    // in the system list.
    const compCanonicalIO* childIO = child->getCompInfo()->getCanonicalIO();
    VQ_ASSERT_MSG(childIO, "childCI->getCanonicalIO() != nullptr");
    const SubsystemBlock* block = child->getSubsystemBlock();

    // A source inside the system ends here: if child A feeds child B, B's argument is local to
    // their parent and is not passed further up.
    for (const compCanonicalIO::Input& input : childIO->inputs)
      if (isOutside(input.source) && isCanonicalInputCandidate(input.source, block))
        io_.addInput(input.source);
    for (const compCanonicalIO::Output& output : childIO->outputs)
      CheckPortForCanonicalOutput(output.port, system_, isLaidOutFromOutside(output.port->getBlock()));

    for (vqPort* input : block->inputPorts())
      if (std::ranges::any_of(vqeGetActSrcs(block, input->getIndex()),
                              [this](auto& source) { return isOutside(source); }))
        markFedFromOutside(input);
  }

private:
  bool contains(const VQBlock* block) const { return gcg_OwnerNode(block)->isChildOfNode(node_); }
  bool isOutside(const VqeActSrc& source) const { return !contains(source.getBlock()); }

  void markFedFromOutside(vqPort* input) const {
    input->setCanonicalInput(true);
    // Done in the first collection alone; the collector of collectFunctionArguments passes false
    // and just renews the mark.
    if (checksCombination_)
      VQCG::separateOutputUpdateForEarlyRead(input->getBlock(), input->getIndex());
  }

  /// Whether one of the input's sources became an argument.
  bool collectInput(vqPort* input, bool takesCalls) {
    // One input can have several sources. The mark is set at the first that comes from outside,
    // while each further one can still become an argument of its own.
    bool isMarked = false;
    bool hasArgument = false;
    for (const VqeActSrc& source : vqeGetActSrcs(input->getBlock(), input->getIndex())) {
      if (!isOutside(source) || (!takesCalls && carriesCalls(source)))
        continue;
      if (!std::exchange(isMarked, true))
        markFedFromOutside(input);
      if (isCanonicalInputCandidate(source, input->getBlock())) {
        io_.addInput(source);
        hasArgument = true;
      }
    }
    return hasArgument;
  }

  bool isLaidOutFromOutside(const VQBlock* block) const {
    const auto isArgument = [&](const VqeActSrc& source) {
      return !carriesCalls(source) && isOutside(source) && isCanonicalInputCandidate(source, block);
    };
    return block->isMemLayoutBlk() && std::ranges::any_of(block->inputPorts(), [&](const vqPort* input) {
             return std::ranges::any_of(vqeGetActSrcs(block, input->getIndex()), isArgument);
           });
  }

  // Follows the first output from one layout block to the next inside the system and answers the
  // last, or the block itself if no other follows. The set of visited blocks ends the walk on a
  // loop.
  const VQBlock* lastMemLayoutBlockDownstream(const VQBlock* block) const {
    for (std::unordered_set<const VQBlock*> seen{block}; block->getGrNumOutputPorts() > 0;) {
      const VqeActDsts uses = vqeGetActDsts(block, 0);
      const auto next = std::ranges::find_if(
          uses, [this](const VQBlock* reader) { return reader->isMemLayoutBlk() && contains(reader); },
          &VqeActDst::getBlock);
      if (next == uses.end() || !seen.insert(next->getBlock()).second)
        break;
      block = next->getBlock();
    }
    return block;
  }

  /// Part of the block's output is written by the caller, so all of it is the caller's memory.
  void exposeMemoryLayout(const VQBlock* block) {
    // With a matched interface the arguments must stay exactly the ports, so no output is added;
    // the blocks that write into the memory are marked in either case.
    if (shouldAddMemLayoutBlkToCanOuput(system_, block) && !system_->getSubsystemBlock()->getMatchGrInterface())
      io_.addOutput(block->getOutputPort(0));
    markInternalCanonicalOutputFeeders(block);
  }

  void markInternalCanonicalOutputFeeders(const VQBlock* last) {
    // Walks upstream from the last layout block and marks the outputs inside the system that
    // supply its pieces. The visited set is a member, so a layout block shared by several chains
    // is expanded once per collector.
    for (std::vector<const VQBlock*> pending{last}; !pending.empty();) {
      const VQBlock* layout = pending.back();
      pending.pop_back();
      if (!markedLayouts_.insert(layout).second)
        continue;

      for (int input = 0; input < layout->getGrNumInputPorts(); ++input) {
        for (const VqeActSrc& source : vqeGetActSrcs(layout, input)) {
          if (isOutside(source))
            continue;
          source.getOutputPort()->setCanonicalOutput(true);
          if (source.getBlock()->isMemLayoutBlk())
            pending.push_back(source.getBlock());
        }
      }
    }
  }

  bool isCanonicalInputCandidate(const VqeActSrc& source, const VQBlock* reader) const {
    const VQBlock* block = source.getBlock();
    const ZVB_CORE::CoderDI* storage = GetCoderDIForSignal(block, source.getPort());
    const ssZVBStorageType storageClass = storage->specifiedStorageClass();
    const bool hasNoInterface =
        storageClass == ssZVBStorageType::Auto || storageClass == ssZVBStorageType::ModelDefault;
    const bool isModelReference = system_->getRootBD()->isModelReferenceTarget();

    // Outside a referenced model, a subsystem inserted as a function takes arguments only if its
    // node allows it.
    const SubsystemBlock* inserted = reader->asSubsystem();
    if (!isModelReference && inserted && inserted->isInsertedFunctionSystem() &&
        !gcg_OwnerNode(inserted)->takesCanonicalInputsWhenInserted())
      return false;
    // This call also marks callers, so its place matters: a reader refused above leaves them
    // unmarked.
    if (!checkVariantConditionsOfCallers(reader))
      return false;

    // A referenced model reads a root input with a storage class where that class puts it.
    const vqcomp::SubsystemCanIOBoundaryCheck boundary(system_);
    const bool isCandidate =
        (!node_->isModelRefNode() || hasNoInterface || (IS_ROOT_INPORT_BLOCK(block) && storage->isReusable())) &&
        !boundary.skipCanInputForFcnCallModelRefSystems(block);

    SubsystemBlock* subsystem = system_->getSubsystemBlock();
    if (subsystem->getMatchGrInterface() || !subsystem->getOptimizedInterface())
      return isCandidate;

    // An optimized interface passes only what the function could not read just as well by itself.
    if ((source.getOutputPort()->isTestPoint() && !(isModelReference && IS_ROOT_INPORT_BLOCK(block))) ||
        block->getBlockType() == VQ_GROUND_BLOCK)
      return false;
    if (boundary.isCanIOCrossNoArgFunc(reader) || boundary.isCanIOCrossNoArgFuncSrc(block)) {
      // The refusal leaves a trace: the subsystem is recorded as switched to non-reused while its
      // arguments are still being collected.
      subsystem->setSwitchedToNonreused(true);
      return false;
    }
    return isCandidate && hasNoInterface;
  }

  const bdCompInfo* system_;
  const VqCallGraphNode* node_;
  compCanonicalIO& io_;
  bool checksCombination_;
  std::unordered_set<const VQBlock*> markedLayouts_;
};

void collectFullCanonicalIO(const bdCompInfo* system) {
  CanonicalIOCollector collector(system, /*checksCombination=*/true);
  collector.collectControlPortInputs(system->getSubsystemBlock());

  // Virtual subsystems are opened up and their blocks read as the system's own; nonvirtual ones
  // are left to the children of the call graph below.
  for (std::vector<const vqGraph*> graphs{system->getGraph()}; !graphs.empty();) {
    const vqGraph* graph = graphs.back();
    graphs.pop_back();
    for (const VQBlock* block : graph->blocks()) {
      if (block->isRemoved())
        continue;
      if (block->asSubsystem() && block->getGrVirtualBlock())
        graphs.push_back(block->asSubsystem()->get_subsystem_graph());
      else if (!block->asSubsystem() && !block->getGrVirtualBlock())
        collector.collectBlockCanonicalInputs(block);
    }
  }

  checkSubsystemForCanonicalOutput(system, system);
  for (const VqCallGraphNode* child : system->getChildCallGraph()->getChildren())
    collector.collectChildCanonicalIO(child);
}

/// Whether an output lives in the memory of an input: a layout block inside lays the input out as the output. What
/// the caller hands in keeps its own memory, so the layout blocks that hold an output are followed back to what they
/// lay out.
bool writesOutputOverInput(const compCanonicalIO& io) {
  const auto memoryOf = [](const vqPort* port) {
    return VqMemLayoutBlkMgr::getPortRegionThruMemLayoutBlks(port->getBlock(), port->getIndex()).getOutputPort();
  };
  // Both sides are compared by the memory they resolve to, not by port, so an input reached
  // through layout blocks still matches.
  std::unordered_set<const vqPort*> inputMemory;
  for (const compCanonicalIO::Input& input : io.inputs)
    inputMemory.insert(memoryOf(input.source.getOutputPort()));
  const auto liesOverInput = [&](const compCanonicalIO::Output& output) {
    std::unordered_set<const vqPort*> seen;
    // Suppose an output is a layout block that joins a gain and an input u, which is not itself a
    // layout block. The joined memory is no input, so its sources are queued; the port of u is
    // then found in the set, and the answer is true. A source that is neither input memory nor a
    // layout block ends its branch.
    for (std::vector<const vqPort*> pending{memoryOf(output.port)}; !pending.empty();) {
      const vqPort* memory = pending.back();
      pending.pop_back();
      if (inputMemory.contains(memory))
        return true;
      const VQBlock* layout = memory->getBlock();
      if (!seen.insert(memory).second || !layout->isMemLayoutBlk())
        continue;
      for (int port = 0; port < layout->getGrNumInputPorts(); ++port)
        for (const VqeActSrc& source : vqeGetActSrcs(layout, port))
          pending.push_back(source.getOutputPort());
    }
    return false;
  };
  return std::ranges::any_of(io.outputs, liesOverInput);
}

/// The systems below a function: the nearest reusable ones, and those that share the function's arguments.
struct Descendants {
  explicit Descendants(const VqCallGraphNode* function) { add(function); }

  void add(const VqCallGraphNode* node) {
    sharing.push_back(node);
    // The walk stops at a reusable child, which has arguments of its own; what lies below it is
    // reached through its canonical I/O. Inlined systems and plain functions are passed through.
    for (const VqCallGraphNode* child : node->getChildren()) {
      if (child->isReusedFcn())
        reusable.push_back(child);
      else
        add(child);
    }
  }

  /// Starts with the function itself.
  std::vector<const VqCallGraphNode*> sharing;
  std::vector<const VqCallGraphNode*> reusable;
};

void collectFunctionArguments(const bdCompInfo* system) {
  CanonicalIOCollector collector(system, /*checksCombination=*/false);
  const Descendants descendants(system->getChildCallGraph());
  // Blocks of these systems may read signals from outside the function though they belong to
  // another system, so their inputs are collected for the function. That is also why the output
  // check gets the function first and the sharing system second.
  for (const VqCallGraphNode* node : descendants.sharing) {
    collector.collectControlPortInputs(node->getSubsystemBlock());
    for (const VQBlock* block : node->getCompInfo()->getBlocks())
      if (!block->asSubsystem())
        collector.collectBlockCanonicalInputs(block);
    checkSubsystemForCanonicalOutput(system, node->getCompInfo());
  }
  // The reusable functions must have been collected again before this one, or their I/O from the
  // first collection would be taken over.
  for (const VqCallGraphNode* node : descendants.reusable)
    collector.collectChildCanonicalIO(node);
}

/// The canonical input of each argument-input block that is read, by the argument's name.
std::map<std::string, int> addArgumentInputs(const bdCompInfo* system, bool pairs) {
  std::map<std::string, int> argins;
  for (const VQBlock* argument : system->getGraph()->arginBlocks()) {
    bool isRecorded = false;
    for (const VqeActDst& use : vqeGetActDsts(argument, 0)) {
      const VqeActSrcs sources = vqeGetActSrcs(use.getBlock(), use.getPort());
      use.getInputPort()->setCanonicalInput(true);
      // The index of the first source stands for the argument. Further sources are added as inputs
      // too, which the assertion below rules out when arguments are paired.
      const int index = system->getCanonicalIO()->addInput(sources.front());
      for (const VqeActSrc& source : sources.subspan(1))
        system->getCanonicalIO()->addInput(source);
      // Without pairing the map stays empty, and the caller then finds no partner for any output.
      if (!pairs)
        continue;

      // Every reader of a paired argument reads it alone; the argument's name is taken at its first reader.
      const bool isNewName =
          std::exchange(isRecorded, true) || argins.emplace(argument->getArgumentName(), index).second;
      VQ_ASSERT_MSG(sources.size() == 1 && isNewName,
                    "actSrcs->getNext() == nullptr && argins.find(argName) == argins.end()");
    }
  }
  return argins;
}

/// Makes arguments of a Vequor Function's argument blocks. An input and an output of one name may share one.
void pairInOutArguments(bdCompInfo* system) {
  const VQCompBD* cbd = system->getCompBD();
  if (!system->getSubsystemBlock()->GetIsVequorFunctionBlock() || cbd->compileSupportsAcceleration())
    return;

  const bool pairs = !VqFcnCallUtil::suppressArgumentControl(cbd) && VQFEAT_UseInOutArguments.isOn();
  const std::map<std::string, int> argins = addArgumentInputs(system, pairs);
  for (const VQBlock* argument : system->getGraph()->argoutBlocks()) {
    const VqeActSrcs sources = vqeGetActSrcs(argument, 0);
    // An output argument that nothing drives is fed by an inserted block. It gets no canonical
    // output, and an input of the same name stays unpaired.
    if (sources.front().getBlock()->getGrSynthesizedBlockReason() == VQ_SYNT_BLK_REASON_UNCONNECTED_INPUT)
      continue;

    VQ_ASSERT_MSG(sources.size() == 1, "argoutSrcs->getNext() == nullptr");
    const int output = system->getCanonicalIO()->addOutput(sources.front().getOutputPort());
    // An argument x that is canonical input 0 and canonical output 2 is stored as {x, 0, 2}; the
    // indices refer to the lists of this system's canonical I/O.
    if (const auto input = argins.find(argument->getArgumentName()); input != argins.end())
      system->inOutArguments.push_back({input->first, input->second, output});
  }
}

} // namespace

void computeCanonicalIOListener(const VQCompBD* cbd) {
  vq::Owned<VQCGCallGraphUtils>& utils = cbd->getCallGraph()->utils;
  utils = std::make_unique<VQCGCallGraphUtils>(cbd);
  VQCG::runInStage(cbd, "Compute canonical I/O", [&] { utils->computeCanonicalIO(); });
  if (cbd->isCompiledForCodeGen())
    utils->markPassScalarInputsByReference(cbd->getCallGraph()->getRootNode(), /*inherited=*/false);
}

void VQCGCallGraphUtils::computeCanonicalIO() {
  markRootInportFeedThrough();
  // Runs before the collection, which can set output and update apart again where it finds an
  // early read.
  combineOutputsAndUpdates();

  for (bdCompInfo* system : vqCGSysList(fCBD)) {
    // The system without a subsystem block gets an object as well, since
    // markPassScalarInputsByReference starts at the root and reads it unchecked.
    system->setCanonicalIO(std::make_unique<compCanonicalIO>(*system));
    if (!system->getSubsystemBlock())
      continue;
    collectFullCanonicalIO(system);
    system->getCanonicalIO()->requestsPassByReference = writesOutputOverInput(*system->getCanonicalIO());
  }
  fBD->getCompBd()->setCompileStage(CompileStage::CanonicalIO);
}

void VQCGCallGraphUtils::markPassScalarInputsByReference(VqCallGraphNode* node, bool inherited) {
  const bdCompInfo* system = node->getCompInfo();
  // A request travels down and not up: if a function asks for references, its whole subtree passes
  // them, while its parent and siblings keep their own choice.
  const bool byReference =
      inherited || system->passesScalarInputsByReference() || system->getCanonicalIO()->requestsPassByReference;
  if (byReference)
    node->setPassScalarInputsByReference(true);
  for (VqCallGraphNode* child : node->getChildren())
    markPassScalarInputsByReference(child, byReference);
}

void VQCGCallGraphUtils::validateNonReusableSubsystemFPCs() const {
  for (const bdCompInfo* system : vqCGSysList(fCBD))
    if (const SubsystemBlock* subsystem = system->getSubsystemBlock(); subsystem && subsystem->getMatchGrInterface())
      VQCG::validateNonReusableSubsystemFPC(subsystem);
}

void VQCGCallGraphUtils::pruneCanonicalIO() {
  // The marks are cleared before the loop, because collecting one system can mark ports in
  // another; clearing system by system could wipe marks set a moment earlier.
  fCBD->getCompRoot()->forEachBlock(ClearCanonicalIOFlagsOnPorts);

  for (bdCompInfo* system : vqCGSysList(fCBD)) {
    const VqCallGraphNode* node = system->getChildCallGraph();
    if (node->isRootNode())
      continue;

    system->getCanonicalIO()->reset();
    system->inOutArguments.clear();
    // Inlined systems, and plain functions without an optimized interface, are left with empty
    // lists here unless their argument blocks add something below.
    if (node->isReusedFcn() || (!node->isInlined() && system->getSubsystemBlock()->getOptimizedInterface()))
      collectFunctionArguments(system);
    pairInOutArguments(system);
  }

  if (fBD->isModelReferenceTarget())
    mdlref::updateCanonicalIO(fCBD);
}
