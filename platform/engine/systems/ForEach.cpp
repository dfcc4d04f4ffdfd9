/*
 * Answers questions about For Each subsystems, finds them around a block or in a compiled diagram,
 * and inserts the hidden blocks that their outputs and partitioned inputs need. Everything rests
 * on the ForEachInfo record of a subsystem block: its presence makes the block a For Each
 * subsystem, and getForEachInfo asserts it. The yes/no questions therefore test with IsForEachSS
 * before they read the record. The buffer insertion stores its blocks in that record, where
 * GetForEachHiddenBufferBlk later finds them.
 */
#include "engine/systems/ForEach.h"

#include "engine/blocks/SubsystemBlock.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/connectivity/Editing.h"
#include "engine/systems/CallGraph.h"
#include "support/Assert.h"
#include "support/PlatformFeatures.h"

#include <algorithm>

namespace VQImplicitIterSSUtil {

bool IsForEachSS(const VQBlock* subsystem) {
  return subsystem && subsystem->asSubsystem() && subsystem->asSubsystem()->forEach;
}

bool IsHiddenCoreSS(const VQBlock* subsystem) {
  return subsystem && subsystem->asSubsystem() &&
         subsystem->asSubsystem()->getSubsystemType() == SubsystemType::ForEachCore;
}

bool GetCanReuseForLoopBound(const VQBlock* subsystem) {
  return IsForEachSS(subsystem) && getForEachInfo(subsystem).reusesLoopBound;
}

bool IsCompiledReadyForParallelExecInRapidAccel(const VQBlock* subsystem) {
  return IsForEachSS(subsystem) && getForEachInfo(subsystem).parallelMode != 0;
}

// The set is asked before the port is fetched, so an index that is not partitioned never reaches
// getInputPort.
bool IsForEachInputWithVarSizePartitioned(const VQBlock* subsystem, int input) {
  return IsForEachSS(subsystem) && getForEachInfo(subsystem).partitionedInputs.contains(input) &&
         subsystem->getInputPort(input)->isVariableSize();
}

// The node's own count is the yardstick: with 4 for the node and 4, 4, 6 for its instances, the
// third makes this true. The first condition also ensures that GetNumIters may be asked of the
// node.
bool CodeReuseForDiffNumIters(const VqCallGraphNode* node) {
  return GetCanReuseForLoopBound(node->getSubsystemBlock()) &&
         std::ranges::any_of(node->getAllInstances(), [node](const VqCallGraphNode* instance) {
           return GetNumIters(instance->getSubsystemBlock()) != GetNumIters(node->getSubsystemBlock());
         });
}

bool IdxPrmFeatureOn() {
  return VQFEAT_ForEachIdxPrm.value() > 0;
}

// The reference is to the subsystem's own record, even through a const block, so a write here
// changes the subsystem for every later reader.
ForEachInfo& getForEachInfo(const VQBlock* subsystem) {
  VQ_ASSERT(IsForEachSS(subsystem));
  return *subsystem->asSubsystem()->forEach;
}

VQBlock* getIteratorBlock(const VQBlock* subsystem) {
  return IsForEachSS(subsystem) ? getForEachInfo(subsystem).iterator : nullptr;
}

// Partitions are keyed by name, so the dialog index is translated first. The lookup never adds an
// entry, and the result points into the map itself.
ForEachInfo::Partition* findMaskPrmPartition(const VQBlock* subsystem, int parameter) {
  auto& partitions = getForEachInfo(subsystem).parameters;
  const auto found = partitions.find(subsystem->parameters.getLogicalParameterName(parameter));
  return found == partitions.end() ? nullptr : &found->second;
}

// The search starts at the parent, so a For Each subsystem is never its own answer.
SubsystemBlock* GetClosestForEachSS(const VQBlock* block) {
  SubsystemBlock* parent = block->getParent();
  while (parent && !IsForEachSS(parent))
    parent = parent->getParent();
  return parent;
}

SubsystemBlock* GetNearestParentParameterizedForEachSS(const VQBlock* block) {
  SubsystemBlock* parent = GetClosestForEachSS(block);
  // Each step moves strictly outward, because the search from a subsystem begins above it. The
  // loop ends at a subsystem with partitioned parameters or at null.
  while (parent && parent->forEach->parameters.empty())
    parent = GetClosestForEachSS(parent);
  return parent;
}

std::vector<SubsystemBlock*> getForEachSubsystems(const VQCompBD* cbd) {
  std::vector<SubsystemBlock*> subsystems;
  for (const bdCompInfo* system : vqCGSysList(cbd))
    if (IsForEachSS(system->getSubsystemBlock()))
      subsystems.push_back(system->getSubsystemBlock());
  return subsystems;
}

bool GetHasStateInsideForEachSS(const VQCompBD* cbd) {
  return std::ranges::any_of(getForEachSubsystems(cbd), [](const SubsystemBlock* subsystem) {
    // State is judged by whether the hidden core has an initialize method, so the core and its
    // system must exist before this is asked.
    const bdCompInfo* core = subsystem->forEach->core->GetSubsystemCompInfo();
    return core->methods.systemInitialize;
  });
}

bool GetHasParallelForEachSS(const VQCompBD* cbd) {
  return std::ranges::any_of(getForEachSubsystems(cbd),
                             [](const SubsystemBlock* subsystem) { return subsystem->forEach->parallelMode != 0; });
}

bool IsCanOutForImplicitIterSS(const VQBlock* block) {
  return block->getBlockType() == VQ_FOR_EACH_ASSIGNMENT_BLOCK && IsForEachSS(block->getParent());
}

void InsertHiddenCanOutBlks(VQCompBD* cbd) {
  for (const SubsystemBlock* subsystem : getForEachSubsystems(cbd)) {
    vqGraph* graph = subsystem->get_subsystem_graph();
    for (VQBlock* outport : graph->outportBlocks()) {
      VQBlock* assignment = SyntObjectPool::createUniqueHiddenBlock(VQ_FOR_EACH_ASSIGNMENT_BLOCK, graph,
                                                                    "Results of " + outport->getName(),
                                                                    VQ_SYNT_BLK_REASON_SUBSYSTEM_OUTPUT, outport);
      VqeCompModelAPI::insertBlockAtIPort(assignment, outport, 0);
      // The size comes from the subsystem's outer port of the same index, since the signal inside
      // is the result of one iteration only.
      assignment->getOutputPort(0)->setDims(subsystem->getOutputPort(outport->getPortIndex())->getDims());
    }
  }
}

void InsertHiddenBufferForImplicitSelectorIfNeeded(VQCompBD* cbd) {
  for (SubsystemBlock* subsystem : getForEachSubsystems(cbd)) {
    for (const int input : subsystem->forEach->partitionedInputs) {
      // A single source needs no buffer; from two regions on, the input is gathered into one
      // block.
      if (vqeGetActSrcs(subsystem, input).size() < 2)
        continue;
      VQBlock* buffer = SyntObjectPool::createUniqueHiddenBlock(VQ_SIGNAL_CONVERSION_BLOCK, subsystem->getGraph(),
                                                                "Slices for " + subsystem->getName(),
                                                                VQ_SYNT_BLK_REASON_HIDDEN_BUFFER, subsystem);
      // The buffer lies in the graph around the subsystem, in front of its input, so the gathering
      // happens outside the iterations.
      VqeCompModelAPI::insertBlockAtIPort(buffer, subsystem, input);
      subsystem->forEach->inputBuffers[input] = buffer;
    }
  }
}

// Null also for a partitioned input with fewer than two sources, so callers must be ready to slice
// the source directly.
VQBlock* GetForEachHiddenBufferBlk(const VQBlock* subsystem, int input) {
  const auto& buffers = getForEachInfo(subsystem).inputBuffers;
  const auto found = buffers.find(input);
  return found == buffers.end() ? nullptr : found->second;
}

} // namespace VQImplicitIterSSUtil

// The test for null comes first because getIteratorBlock gives null outside a For Each subsystem,
// and a null block would otherwise match it.
bool VQImplicitIteratorUtil::IsImplicitIterator(const VQBlock* block) {
  return block && block == VQImplicitIterSSUtil::getIteratorBlock(block->getParent());
}
