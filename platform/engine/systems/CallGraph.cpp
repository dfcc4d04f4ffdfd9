#include "engine/systems/CallGraph.h"

#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/rates/RateUtils.h"
#include "support/Assert.h"

namespace VqFcnCallMgr {

void VQCallGraph::build(VQCompBD& cbd) {
  VQ_ASSERT(systems_.empty());
  addSystem(cbd, *cbd.getCompRoot(), nullptr, nullptr);
}

void VQCallGraph::addSystem(VQCompBD& cbd, vqGraph& graph, SubsystemBlock* subsystem, bdCompInfo* parent) {
  bdCompInfo* system = owned_.emplace_back(std::make_unique<bdCompInfo>(cbd, graph, subsystem, parent)).get();
  graph.getSubsystem()->setSubsystemCompInfo(system);

  VqCallGraphNode* node = system->getChildCallGraph();
  node->lowestNumberBelow_ = vq::count(systems_);
  for (VQBlock* block : graph.compiledBlocks())
    if (SubsystemBlock* child = block->asSubsystem())
      addSystem(cbd, *child->get_subsystem_graph(), child, system);

  // Until equal systems have been grouped, each has code of its own.
  system->systemNumber_ = vq::count(systems_);
  node->setSystemIdx(system->systemNumber_);
  systems_.push_back(system);
}

VqCallGraphNode* VQCallGraph::getLowestCommonParent(const VqCallGraphNode* a, const VqCallGraphNode* b) {
  while (!b->isChildOfNode(a))
    a = a->getParent();
  return a->getCompInfo()->getChildCallGraph();
}

void VQCallGraph::assignModules() {
  moduleSystems_.clear();
  for (bdCompInfo* system : systems_) {
    VqCallGraphNode* node = system->getChildCallGraph();
    if (node->isModuleRoot() && !node->isFurtherInstance()) {
      node->setModuleIdx(vq::count(moduleSystems_));
      moduleSystems_.push_back(system);
    }
  }
  for (const bdCompInfo* system : systems_) {
    VqCallGraphNode* node = system->getChildCallGraph();
    node->setModuleIdx(node->getParentModuleRootNode()->getFirstInstance()->getModuleIdx());
  }
}

} // namespace VqFcnCallMgr

const std::vector<bdCompInfo*>& vqCGSysList(const VQCompBD* cbd) {
  return cbd->getCallGraph()->getSystems();
}

void ResetCallGraphIds(const VQCompBD* cbd) {
  for (const bdCompInfo* system : vqCGSysList(cbd))
    system->getChildCallGraph()->setCallCounter(0);
}

const std::vector<bdCompInfo*>& vqHStructOrderSysList(const VQCompBD* cbd) {
  return cbd->getCallGraph()->getHStructOrder();
}

const std::vector<bdCompInfo*>& vqHStructCGSysList(const VQCompBD* cbd) {
  return cbd->getCallGraph()->getSystemsByHStruct();
}

std::vector<VQBlock*> blocksWithOwnerLast(const bdCompInfo* system) {
  std::vector<VQBlock*> blocks = system->getBlocks();
  std::erase_if(blocks, [](const VQBlock* block) { return block->asSubsystem(); });
  if (system->getSubsystemBlock())
    blocks.push_back(system->getSubsystemBlock());
  return blocks;
}

VqCallGraphNode* gcg_SubsystemNode(const VQBlock* subsystem, const VQRootBD* root) {
  if (!subsystem)
    return root->getCompBd()->getCallGraph()->getRootNode();
  VQ_ASSERT(subsystem->asSubsystem());
  return gcg_OwnerNode(subsystem);
}

VqCallGraphNode* gcg_BlockParentNode(const VQBlock* block) {
  const SubsystemBlock* parent = block->getNonVirtualParent();
  return (parent ? parent->GetSubsystemCompInfo() : block->getCompBd()->getRootCompInfo())->getChildCallGraph();
}

VqCallGraphNode* gcg_OwnerNode(const VQBlock* block) {
  const SubsystemBlock* subsystem = block->asSubsystem();
  if (subsystem && subsystem->GetSubsystemCompInfo())
    return subsystem->GetSubsystemCompInfo()->getChildCallGraph();
  return gcg_BlockParentNode(block);
}

bool gcg_IsInReusedSystem(const VQBlock* block) {
  const VqCallGraphNode* function = gcg_BlockParentNode(block)->getEnclosingReusedFcn();
  return !function->isRootNode() && !function->isModelRefNode();
}

bool vquBlockIsInsideSubsystem(const VQBlock* block, const VQBlock* subsystem) {
  for (const VQBlock* parent = block->getParent(); parent; parent = parent->getParent())
    if (parent == subsystem)
      return true;
  return subsystem == nullptr;
}

bool isFunctionCallSubsystem(const VQBlock* block) {
  return block && block->asSubsystem() && block->asSubsystem()->getSubsystemType() == SubsystemType::FunctionCall;
}

bool SysRemovedByEngin(const VQBlock* subsystem) {
  return subsystem && subsystem->isRemoved();
}

bool vqcomp::BlockAtRootLvlOfExpFcnMdl(const VQBlock* block) {
  const VqCallGraphNode* parent = gcg_BlockParentNode(block);
  return block->getCompBd()->getCompIsExportFcnDiagram() && (parent->isRootNode() || parent->isModelRefNode());
}

VQBlock* gcg_FirstInstanceBlock(const VQBlock* block) {
  return GetFirstInstanceBlock(block, gcg_BlockParentNode(block)->getFirstInstance()->getCompInfo());
}

VQBlock* GetFirstInstanceBlock(const VQBlock* block, const bdCompInfo* instance) {
  const bdCompInfo* system = gcg_BlockParentNode(block)->getCompInfo();
  auto* self = const_cast<VQBlock*>(block);
  if (system == instance)
    return self;

  if (const int position = system->positionOf(block); position >= 0)
    return instance->getBlocks().at(position);

  // Of the blocks without code, only the ports are the same in every instance.
  if (block->getGraph() == system->getGraph() && block->getBlockType() == VQ_INPORT_BLOCK)
    return instance->getGraph()->getInportBlock(block->getPortIndex());
  if (block->getGraph() == system->getGraph() && block->getBlockType() == VQ_OUTPORT_BLOCK)
    return instance->getGraph()->getOutportBlock(block->getPortIndex());
  return self;
}

SubsystemBlock* GetFirstInstanceForSSBlock(const VQBlock* subsystem) {
  return gcg_SubsystemNode(subsystem)->getFirstInstance()->getSubsystemBlock();
}

bool IsFirstInstanceSys(const VQBlock* subsystem) {
  return !subsystem || (!SysRemovedByEngin(subsystem) && !gcg_SubsystemNode(subsystem)->isFurtherInstance());
}

std::vector<int> getBlockTasks(const VQBlock* block) {
  std::vector<int> tasks;
  for (int i = 0; i < block->getCompNumTs(); ++i)
    tasks.push_back(vqexec::vqstor::util::getRateIdxForRate(block->samplingInfo.getLocalRate(i)));
  return tasks;
}

int gcg_RelativeExecOrder(const VQBlock* a, const VQBlock* b) {
  const VqCallGraphNode* common =
      VqFcnCallMgr::VQCallGraph::getLowestCommonParent(gcg_BlockParentNode(a), gcg_BlockParentNode(b));
  const auto positionInCommon = [common](const VQBlock* block) {
    while (gcg_BlockParentNode(block) != common)
      block = block->getNonVirtualParent();
    return common->getCompInfo()->positionOf(block);
  };

  const int first = positionInCommon(a);
  const int second = positionInCommon(b);
  if (first < 0 || second < 0 || first == second)
    return -1;
  return first < second ? 1 : 0;
}

bdCompInfo* ModelrefGetHiddenSubsystemCompInfo(const VQCompBD* cbd) {
  const SubsystemBlock* hidden = cbd->getHiddenRootSubsystem();
  return hidden ? hidden->GetSubsystemCompInfo() : nullptr;
}

VqCallGraphNode* mdlref::ModelrefGetBasesysCgNode(const VQCompBD* cbd) {
  return gcg_SubsystemNode(cbd->getHiddenRootSubsystem(), cbd->getRootBD());
}

bool gbd_ZVBCantSupportNonreusedSubsysInReusedModel(const VQCompBD* cbd) {
  const VQRootBD* root = cbd->getRootBD();
  if (!cbd->isCompiledForCodeGen() || cbd->compileSupportsAcceleration() || cbd->nonInlinedSystemsUseRealTimeModel())
    return false;
  if (root->getMdlRefTgtType() == MdlRefTgtType::Code && root->getModelReferenceNumInstancesAllowed() != 1)
    return true;
  return root->getIsCPPClassGenMode() || root->getZVBMultiInstanceKVTCode();
}
