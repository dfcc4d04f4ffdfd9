// Looks at a block's parents, contents and neighbours.
#include "engine/blocks/BlockQueries.h"

#include "engine/blocks/SubsystemBlock.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/diagram/VQCompBD.h"

namespace {

// Numbers all subsystems of a graph before descending into the first of them. With A and B at the
// top, C in A, E in C and D in B, the result is A 1, B 2, C 3, E 4, D 5.
void numberSubsystems(const vqGraph& graph, int& lastId) {
  std::vector<SubsystemBlock*> subsystems;
  for (VQBlock* block : graph.graphicalBlocks())
    if (block->asSubsystem())
      subsystems.push_back(block->asSubsystem());

  // An id of -1 set beforehand keeps a subsystem out. It is not descended into either, so its
  // contents get no number here.
  std::erase_if(subsystems, [](const SubsystemBlock* subsystem) { return subsystem->getZVBid() == -1; });
  for (SubsystemBlock* subsystem : subsystems)
    subsystem->setZVBid(++lastId);
  for (const SubsystemBlock* subsystem : subsystems)
    numberSubsystems(*subsystem->get_subsystem_graph(), lastId);
}

} // namespace

// The search starts at the parent, so a chart is not reported as its own surrounding chart.
SubsystemBlock* BlockGetParentLumetraChart(const VQBlock* block) {
  SubsystemBlock* parent = block->getParent();
  while (parent && !parent->IsLumetraChart())
    parent = parent->getParent();
  return parent;
}

// The argument must be a subsystem, since its graph is read without a test. Only the chart's own
// graph is searched, not those nested in it.
const VQBlock* GetLumetraBFcnBlock(const VQBlock* chart) {
  const auto& blocks = chart->asSubsystem()->get_subsystem_graph()->blocks();
  const auto function = std::ranges::find(blocks, VQ_B_FUNCTION_BLOCK, &VQBlock::getBlockType);
  return function == blocks.end() ? chart : *function;
}

bool InlineVariantBlock::IsBlockInlineVariantBlock(const VQBlock* block) {
  return block->getBlockType() == VQ_VARIANT_SOURCE_BLOCK || block->getBlockType() == VQ_VARIANT_SINK_BLOCK;
}

int InlineVariantBlock::getNumPortsForSrcOrSink(const VQBlock* block) {
  return IsBlockInlineVariantBlock(block) ? vq::count(block->getInlineVariantPorts().controls) : -1;
}

bool isValidGraphicalVSSChoice(const VQBlock* child) {
  return child->getBlockType() == VQ_SUBSYSTEM_BLOCK || child->getBlockType() == VQ_MODELREF_BLOCK;
}

std::vector<VQBlock*> getVSSChoices(const SubsystemBlock* vss) {
  std::vector<VQBlock*> choices;
  for (VQBlock* child : vss->get_subsystem_graph()->graphicalBlocks())
    if (isValidGraphicalVSSChoice(child))
      choices.push_back(child);
  return choices;
}

// If several choices are marked active, the one drawn first wins.
VQBlock* GetVSSActiveVariantBlock(const SubsystemBlock* vss) {
  const std::vector<VQBlock*> choices = getVSSChoices(vss);
  const auto active = std::ranges::find_if(choices, [](const VQBlock* choice) { return choice->getVariant().active; });
  return active == choices.end() ? nullptr : *active;
}

const VQBlock* getInsertedSigConvAtInlineVariantOutport(const VQBlock* block, int port) {
  // A port past the last output gives null here instead of failing the assertion in getOutputPort.
  if (port < block->getGrNumOutputPorts())
    for (const vqPort* destination : block->getOutputPort(port)->getGraphicalDestinations())
      if (destination->getBlock()->getGrSynthesizedBlockReason() == VQ_SYNT_BLK_REASON_INLINE_VARIANT)
        return destination->getBlock();
  return nullptr;
}

// An input's port block is followed forward to the ports that read it, an output's backward to the
// ports that feed it. The set keeps one entry per distinct type, so its size tells whether they
// agree.
PortIndexType vquComputeCombinedIndexType(const VQBlock* portBlock, bool isInput) {
  std::set<PortIndexType> types;
  if (portBlock && isInput)
    for (const VqeActDst& destination : vqeGetActDsts(portBlock, 0))
      types.insert(destination.getInputPort()->getIndexType());
  else if (portBlock)
    for (const VqeActSrc& source : vqeGetActSrcs(portBlock, 0))
      types.insert(source.getOutputPort()->getIndexType());
  // Ports of type None have no say: None beside one other type still yields that type, while two
  // other types, or none, yield None.
  types.erase(PortIndexType::None);
  return types.size() == 1 ? *types.begin() : PortIndexType::None;
}

void assignSubsystemIds(VQCompBD* cbd) {
  int lastId = 0;
  numberSubsystems(*cbd->getCompRoot(), lastId);
}

// Follows the connection through wrapper subsystems, which the user never drew, until it meets a
// source outside such a boundary. The recursion copes with wrappers inside wrappers.
const vqPort* getDrawnSource(const vqPort* input) {
  const auto isWrapper = [](const VQBlock* block) {
    return block && block->asSubsystem() && block->getGrSynthesizedBlockReason() == VQ_SYNT_BLK_REASON_WRAPPER;
  };
  const vqPort* source = input->getGraphicalSource();
  if (!source || source->getBlock()->getGrSynthesizedBlockReason() == VQ_SYNT_BLK_REASON_UNCONNECTED_INPUT)
    return nullptr;
  const VQBlock* block = source->getBlock();
  // The source is the inside face of a wrapper's input, so the search goes on outside, at the
  // wrapper's input port with the same index.
  if (block->getBlockType() == VQ_INPORT_BLOCK && isWrapper(block->getParent()))
    return getDrawnSource(block->getParent()->getInputPort(block->getPortIndex()));
  // The source is a wrapper's output, so the search goes on inside, at the input of the Outport
  // block behind that output.
  if (isWrapper(block))
    return getDrawnSource(block->asSubsystem()->getOutportBlock(source->getIndex())->getInputPort(0));
  return source;
}

bool isOutputPortBeingMerged(const VQBlock* block, int port) {
  return std::ranges::any_of(vqeGetActDsts(block, port), [](const VqeActDst& destination) {
    return destination.getBlock()->getBlockType() == VQ_MERGE_BLOCK;
  });
}

bool BFcnHasFcnCallOutput(const VQBlock* block) {
  const bool isBFunction =
      block->getBlockType() == VQ_B_FUNCTION_BLOCK || block->getBlockType() == VQ_KESTRUM_B_FUNCTION_BLOCK;
  return isBFunction && block->getGrNumOutputPorts() > 0 && block->getOutputPort(0)->getDataType() == VQ_FCN_CALL;
}

std::vector<int> countFcnCallDestinations(const VQBlock* block) {
  const vqPort* output = block->getOutputPort(0);
  // Of an unbounded port only the first element can be drawn to anything.
  const std::int64_t width = output->getCompDimsWidth() == vq::kUnboundedSize ? 1 : output->getCompDimsWidth();
  std::vector<int> counts(std::max<std::int64_t>(width, 0));
  for (const vqPort* destination : output->getGraphicalDestinations()) {
    // One input may gather elements from several outputs; only the regions taken from this output
    // count.
    for (const VqeActSrc& source : destination->links.sources) {
      if (source.getOutputPort() != output)
        continue;
      // The region is cut at the port's width before the start is added, so the sum cannot pass
      // the width. With width 4, start 2 and length 5, the end is 2 + min(5, 2) = 4, and elements
      // 2 and 3 are counted.
      const std::int64_t end = source.getStartEl() + std::min(source.getRegionLen(), width - source.getStartEl());
      for (std::int64_t element = source.getStartEl(); element < end; ++element)
        ++counts[element];
    }
  }
  return counts;
}

bool vq::interfaceModel::utils::isRootPortBlockSynthesizedForBEP(const VQBlock* block) {
  return block->isBusElementPort() && block->getGrSynthesizedBlock() && block->getGrOriginalBlock() != nullptr;
}

bool getCompHasVolatileData(const VQBlock* block) {
  return block->getBlockType() == VQ_RATETRANS_BLOCK && block->getRateTransitionOptions().integrity;
}

std::string getMaskParameterName(const VQBlock* block, int maskIndex) {
  int index = 0;
  // The index advances only on entries that hold values. In a dialog of value, other entry, value,
  // index 1 names the third entry.
  for (const VQPrmDesc& entry : block->getGrMaskPrmDescs())
    if (entry.kind == VQPrmDescKind::Value && index++ == maskIndex)
      return entry.getName();
  return {};
}
