// Where the code of a block comes from, and where it runs.
#include "engine/blocks/SubsystemBlock.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/systems/ForEach.h"
#include "engine/systems/bdCompInfo.h"
#include "ir_context/ZVBContext.h"
#include "vqcg_impl/zvbcg/ZVBCGTest.h"

#include <algorithm>
#include <unordered_set>

bool gcb_InNetListAndIR(const VQBlock* block) {
  return block->getCompInNetList() && !block->getCompPGTBlockFuncCalledFromIR();
}

bool gcb_InNetListAndIRInterface(const VQBlock* block) {
  return block->getCompInNetList();
}

namespace ZVBCGTest {
namespace {

/// Whether `test(block, source)` holds for a source of `block`, or of a memory-layout block that feeds it.
template <class Test>
bool anyWriter(const VQBlock* block, const Test& test) {
  std::vector<const VQBlock*> pending{block};
  std::unordered_set<const VQBlock*> seen{block};
  while (!pending.empty()) {
    const VQBlock* reader = pending.back();
    pending.pop_back();
    for (int port = 0; port < reader->getGrNumInputPorts(); ++port) {
      for (const VqeActSrc& source : vqeGetActSrcs(reader, port)) {
        const VQBlock* writer = source.getBlock();
        if (test(reader, writer))
          return true;
        if (writer->isMemLayoutBlk() && seen.insert(writer).second)
          pending.push_back(writer);
      }
    }
  }
  return false;
}

bool isIterated(const VQBlock* block) {
  for (; block; block = block->getParent())
    if (const SubsystemBlock* subsystem = block->asSubsystem();
        subsystem &&
        (subsystem->getSubsystemType() == SubsystemType::Iterator || VQImplicitIterSSUtil::IsForEachSS(subsystem)))
      return true;
  return false;
}

VqeActSrcs sourcesOfControlPort(const VQBlock* subsystem, PortKind kind) {
  const vqPort* port = subsystem->findPort(kind);
  return port ? vqeGetActSrcs(subsystem, port->getIndex()) : VqeActSrcs();
}

bool callsFromOutsideNetList(const VqeActSrc& source) {
  const VQBlock* caller = source.getBlock();
  return caller->getBlockType() == VQ_INPORT_BLOCK || caller->getBlockType() == VQ_GROUND_BLOCK ||
         (caller->getBlockType() == VQ_B_FUNCTION_BLOCK && !caller->getCompInNetList());
}

} // namespace

VQRootBD* getBlockDiagram(const VQBlock* block) {
  return block->getGrBlockDiagram();
}

bool isPGTBlockFcnRemovedInIR(const VQBlock* block) {
  return block->isPGTBlockFcnRemoved() && !getBlockDiagram(block)->getZVBContext()->retainsBlockFunctions();
}

bool hasKeepZVBRecordTag(const VQBlock* block) {
  return block->getTag().find("keepZVBRecord") != std::string::npos;
}

bool bKeepZVBBlockRecord(const VQBlock* block) {
  const InternalBlockTypeEnum type = block->getBlockType();
  return block->getCompPGTBlockFuncCalledFromIR() || hasConstantOutputExpression(block) || type == VQ_SUBSYSTEM_BLOCK ||
         type == VQ_OUTPORT_BLOCK || (type == VQ_B_FUNCTION_BLOCK && BlockIsChildOfLumetraChart(block)) ||
         hasKeepZVBRecordTag(block);
}

bool hasConstantOutputExpression(const VQBlock* block) {
  return block->getBlockType() == VQ_CONSTANT_BLOCK && block->getGrNumOutputPorts() > 0 &&
         block->getOutputPort(0)->isConstOutputExpression();
}

bool SubSysCallersNotInNetlist(const VQBlock* subsystem) {
  switch (subsystem->asSubsystem()->getSubsystemType()) {
  case SubsystemType::Action: {
    const VqeActSrcs callers = sourcesOfControlPort(subsystem, PortKind::Action);
    return callers.empty() || !callers.front().getBlock()->getCompInNetList();
  }
  case SubsystemType::FunctionCall:
    return std::ranges::any_of(sourcesOfControlPort(subsystem, PortKind::Trigger), callsFromOutsideNetList);
  default: return !subsystem->getCompInNetList();
  }
}

bool blockCodeIsInUpdate(const VQBlock* block, bool throughIR) {
  if (block->selectsInUpdate())
    return true;
  for (const VqCallGraphNode* node = gcg_BlockParentNode(block);
       const SubsystemBlock* subsystem = node->getSubsystemBlock(); node = node->getParent()) {
    if (!throughIR && !subsystem->getCompInNetList())
      return false;
    if (subsystem->getOutputCalledInUpdate())
      return true;
  }
  return false;
}

bool bOutputAndUpdateCombined(const VqCallGraphNode* node) {
  return node->getOutputUpdateCombined();
}

bool getSubsystemGeneratesCode(const VQBlock* subsystem) {
  if (!subsystem || subsystem->getCompBd()->compileSupportsAcceleration())
    return true;
  for (const SubsystemBlock* around = subsystem->asSubsystem(); around; around = around->getParent())
    if (const bdCompInfo* system = around->GetSubsystemCompInfo(); system && system->isSimViewingDevice())
      return false;
  return true;
}

bool getBlockGeneratesCode(const VQBlock* block) {
  return getSubsystemGeneratesCode(gcg_BlockParentNode(block)->getSubsystemBlock());
}

bool hasExternalWriters(const VQBlock* block) {
  return anyWriter(block, [](const VQBlock* reader, const VQBlock* writer) {
    return !writer->getCompInNetList() || gcg_BlockParentNode(writer)->getParentModuleRootNode() !=
                                              gcg_BlockParentNode(reader)->getParentModuleRootNode();
  });
}

bool memoryLayoutBlockWrittenUnconditionally(const VQBlock* block) {
  return !isIterated(block) && !anyWriter(block, [](const VQBlock* reader, const VQBlock* writer) {
    return gcg_BlockParentNode(writer) != gcg_BlockParentNode(reader) ||
           writer->getBlockRate() != reader->getBlockRate();
  });
}

bool isVarRemovedInIR(const ZVBCG::ZVBContext* ctx, const CG::Var* var) {
  return ctx->getRemovedVariables().contains(var);
}

} // namespace ZVBCGTest
