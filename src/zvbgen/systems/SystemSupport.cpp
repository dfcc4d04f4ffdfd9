// The call-graph walks of the System records, the test for exported function-call subsystems, and the subsystem
// settings that the records read.

#include "zvbgen/systems/SystemSupport.h"

#include "engine/blocks/SubsystemBlock.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/bdCompInfo.h"
#include "ir_context/ZVBContext.h"
#include "support/BuildEnvironment.h"
#include "vqcg_impl/systems/SystemRecords.h"
#include "vqcg_impl/writer/BdWriteInfo.h"

#include <unordered_set>

namespace {

enum VisitMark : int { kCountMark = 1, kCollectMark = 2, kMarkBits = 3 };

/// Visits the descendants of `node` that own their self structure, each once per kind of walk.
template <class Visit>
void walkHStructChildren(const VqCallGraphNode* node, VisitMark mark, Visit&& visit) {
  if (node->ignoredByEngine())
    return;
  for (VqCallGraphNode* child : node->getChildren()) {
    if (child->ignoredByEngine() || (child->getVisitMarks() & kMarkBits) == mark)
      continue;
    child->setVisitMarks((child->getVisitMarks() & ~kMarkBits) | mark);
    if (child->getHStructCGNode() == child)
      visit(child);
    else
      walkHStructChildren(child, mark, visit);
  }
}

/// The signal conversions that the engine inserts at AUTOSAR ports pass the root input on unchanged.
bool isTransparentInsertedBlock(const VQBlock* block) {
  constexpr int kLookedThroughCategories[] = {0, 2, 3, 5, 6, 7, 15};
  return block->getBlockType() == VQ_SIGNAL_CONVERSION_BLOCK &&
         block->getGrSynthesizedBlockReason() == VQ_SYNT_BLK_REASON_BUS_EXPANSION &&
         std::ranges::find(kLookedThroughCategories, block->getAutosarCategory()) != std::end(kLookedThroughCategories);
}

bool isRootInport(const VQBlock* block) {
  return block->getBlockType() == VQ_INPORT_BLOCK && !block->getParent();
}

void markRootInputs(const SubsystemBlock* subsystem, std::span<std::uint8_t> used, std::span<std::uint8_t> latched) {
  for (int input = 0; input < subsystem->getGrNumDataInputPorts(); ++input) {
    const VQBlock* inport = subsystem->getInportBlock(input);
    const bool isLatched = inport && inport->getBlockType() == VQ_INPORT_BLOCK && inport->latchesInput();
    for (const VqeActSrc& source : vqeGetActSrcs(subsystem, input)) {
      const VQBlock* block = source.getBlock();
      if (isTransparentInsertedBlock(block) && !vqeGetActSrcs(block, 0).empty())
        block = vqeGetActSrcs(block, 0).front().getBlock();
      if (!isRootInport(block))
        continue;
      const std::size_t port = static_cast<std::size_t>(GetInputPortNumber(block) - 1);
      used[port] = 1;
      latched[port] = latched[port] && isLatched;
    }
  }
  for (const VqCallGraphNode* child : subsystem->GetSubsystemCompInfo()->getChildCallGraph()->getChildren())
    if (const SubsystemBlock* block = child->getSubsystemBlock())
      markRootInputs(block, used, latched);
}

/// The subsystems of the root system's children, found once per build of the call graph.
struct RootChildSubsystems {
  const VQCompBD* cbd = nullptr;
  int editCount = -1;
  std::unordered_set<const SubsystemBlock*> blocks;

  const std::unordered_set<const SubsystemBlock*>& of(const VQCompBD* diagram) {
    if (diagram != cbd || diagram->getEditCount() != editCount) {
      cbd = diagram;
      editCount = diagram->getEditCount();
      blocks.clear();
      for (const VqCallGraphNode* child : diagram->getRootCompInfo()->getChildCallGraph()->getChildren())
        blocks.insert(child->getSubsystemBlock());
    }
    return blocks;
  }
};

bool isDrivenByGround(const SubsystemBlock* subsystem) {
  const vqPort* trigger = subsystem->getGrTriggerPort();
  if (!trigger)
    return false;
  return std::ranges::any_of(vqeGetActSrcs(subsystem, trigger->getIndex()), [](const VqeActSrc& source) {
    return source.getBlock()->getBlockType() == VQ_GROUND_BLOCK;
  });
}

} // namespace

void countHStructChildSystems(const VqCallGraphNode* node, int& count) {
  walkHStructChildren(node, kCountMark, [&](const VqCallGraphNode*) { ++count; });
}

void collectHStructChildSystems(const VqCallGraphNode* node, int& position, std::span<std::int32_t> rows, int n) {
  walkHStructChildren(node, kCollectMark, [&](const VqCallGraphNode* child) {
    const std::size_t column = static_cast<std::size_t>(position);
    const std::size_t width = static_cast<std::size_t>(n);
    rows[column] = child->getSystemIdx();
    rows[width + column] = child->getParentBlockSysIdx();
    rows[2 * width + column] = child->getParentBlockIdx();
    rows[3 * width + column] = child->getId();
    ++position;
  });
}

void markRootInputsOfExportedFcnCallSubsystem(const SubsystemBlock* subsystem, std::span<std::uint8_t> used,
                                              std::span<std::uint8_t> latched) {
  markRootInputs(subsystem, used, latched);
}

bool isExportedFcnCallSubsystem(const VQCompBD* cbd, const VQBlock* block, bool checkTrigger) {
  const SubsystemBlock* subsystem = block->asSubsystem();
  if (!subsystem || !subsystem->GetSubsystemCompInfo())
    return false;
  const VqCallGraphNode* parent = subsystem->GetSubsystemCompInfo()->getChildCallGraph()->getParent();
  const bool isRootEntry =
      (parent && !parent->getSubsystemBlock()) || vq::buildService<RootChildSubsystems>().of(cbd).contains(subsystem);
  return isRootEntry && !(checkTrigger && isDrivenByGround(subsystem));
}

void writeQIDCommentName(const VQRootBD* bd, BdWriteInfo* wrInfo, const VQBlock* block) {
  wrInfo->getWriter()->wrStringParam("QIDCommentName", bd->getZVBContext()->getBlockName(block));
}

std::string getMemSecDataParameters(const SubsystemBlock* subsystem) {
  return subsystem->getZVBMemSecDataParameters();
}

std::string getMemSecDataInternal(const SubsystemBlock* subsystem) {
  return subsystem->getZVBMemSecDataInternal();
}

std::string getMemSecDataConstants(const SubsystemBlock* subsystem) {
  return subsystem->getZVBMemSecDataConstants();
}

std::string getMemSecFuncExecute(const SubsystemBlock* subsystem) {
  return subsystem->getZVBMemSecFuncExecute();
}

std::string getMemSecFuncInitTerm(const SubsystemBlock* subsystem) {
  return subsystem->getZVBMemSecFuncInitTerm();
}
