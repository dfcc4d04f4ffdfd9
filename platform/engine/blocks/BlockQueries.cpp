// Looks at a block's parents, contents and neighbours.
#include "engine/blocks/BlockQueries.h"

#include "engine/blocks/SubsystemBlock.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/diagram/VQCompBD.h"

namespace {

void numberSubsystems(const vqGraph& graph, int& lastId) {
  std::vector<SubsystemBlock*> subsystems;
  for (VQBlock* block : graph.graphicalBlocks())
    if (block->asSubsystem())
      subsystems.push_back(block->asSubsystem());

  std::erase_if(subsystems, [](const SubsystemBlock* subsystem) { return subsystem->getZVBid() == -1; });
  for (SubsystemBlock* subsystem : subsystems)
    subsystem->setZVBid(++lastId);
  for (const SubsystemBlock* subsystem : subsystems)
    numberSubsystems(*subsystem->get_subsystem_graph(), lastId);
}

} // namespace

SubsystemBlock* BlockGetParentLumetraChart(const VQBlock* block) {
  SubsystemBlock* parent = block->getParent();
  while (parent && !parent->IsLumetraChart())
    parent = parent->getParent();
  return parent;
}

const VQBlock* GetLumetraBFcnBlock(const VQBlock* chart) {
  const auto& blocks = chart->asSubsystem()->get_subsystem_graph()->blocks();
  const auto function = std::ranges::find(blocks, VQ_B_FUNCTION_BLOCK, &VQBlock::getBlockType);
  return function == blocks.end() ? chart : *function;
}

bool InlineVariantBlock::IsBlockInlineVariantBlock(const VQBlock* block) {
  return block->getBlockType() == VQ_VARIANT_SOURCE_BLOCK || block->getBlockType() == VQ_VARIANT_SINK_BLOCK;
}

const VQBlock* getInsertedSigConvAtInlineVariantOutport(const VQBlock* block, int port) {
  if (port < block->getGrNumOutputPorts())
    for (const vqPort* destination : block->getOutputPort(port)->getGraphicalDestinations())
      if (destination->getBlock()->getGrSynthesizedBlockReason() == VQ_SYNT_BLK_REASON_INLINE_VARIANT)
        return destination->getBlock();
  return nullptr;
}

PortIndexType vquComputeCombinedIndexType(const VQBlock* portBlock, bool isInput) {
  std::set<PortIndexType> types;
  if (portBlock && isInput)
    for (const VqeActDst& destination : vqeGetActDsts(portBlock, 0))
      types.insert(destination.getInputPort()->getIndexType());
  else if (portBlock)
    for (const VqeActSrc& source : vqeGetActSrcs(portBlock, 0))
      types.insert(source.getOutputPort()->getIndexType());
  types.erase(PortIndexType::None);
  return types.size() == 1 ? *types.begin() : PortIndexType::None;
}

void assignSubsystemIds(VQCompBD* cbd) {
  int lastId = 0;
  numberSubsystems(*cbd->getCompRoot(), lastId);
}
