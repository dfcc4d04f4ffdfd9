// Traces signals along the drawn lines. Answers are kept on the ports and dropped locally when a line changes.
// A chain of blocks that only pass a signal on can be as long as the model, so no walk here is recursive.

#include "engine/connectivity/Connectivity.h"

#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/types/DFSElementAccess.h"
#include "support/Assert.h"

#include <span>
#include <unordered_set>

namespace {

enum Reach { kActual, kBounded };

constexpr std::size_t kMaxRegionsPerInput = 1 << 20;

/// A run of a port whose elements reappear in another port.
struct Passage {
  vqPort* port;
  /// Where the first element of the port it was asked for lies, counted in `port`; negative if it lies before it.
  std::int64_t offset;
};

std::int64_t totalWidth(std::span<vqPort* const> ports) {
  std::int64_t width = 0;
  for (const vqPort* port : ports)
    width = vq::checkedAdd(width, port->getCompDimsWidth()).value_or(vq::kUnboundedSize);
  return width;
}

/// A virtual block that only regroups its inputs, such as a Mux: laid end to end, its outputs are its inputs.
bool isRegrouping(const VQBlock& block) {
  if (!block.getGrVirtualBlock() || block.asSubsystem() || block.inputPorts().empty() || block.outputPorts().empty())
    return false;
  const auto hasSameType = [&](const vqPort* port) {
    return port->getDataType() == block.getInputPort(0)->getDataType();
  };
  return std::ranges::all_of(block.inputPorts(), hasSameType) &&
         std::ranges::all_of(block.outputPorts(), hasSameType) &&
         totalWidth(block.inputPorts()) == totalWidth(block.outputPorts());
}

std::vector<Passage> passagesAcross(const vqPort* port, std::span<vqPort* const> side,
                                    std::span<vqPort* const> otherSide) {
  std::int64_t offset = totalWidth({side.begin(), side.begin() + port->getIndex()});
  std::vector<Passage> passages;
  for (vqPort* other : otherSide) {
    if (offset < other->getCompDimsWidth() && offset > -port->getCompDimsWidth())
      passages.push_back({other, offset});
    if (other->getCompDimsWidth() >= vq::kUnboundedSize32)
      break;
    offset -= other->getCompDimsWidth();
  }
  return passages;
}

bool canCross(const SubsystemBlock* subsystem, Reach reach) {
  return subsystem && (reach == kActual || subsystem->getGrVirtualBlock());
}

/// The inputs whose signal `output` only hands on; none if it is a source itself.
std::vector<Passage> passagesInto(const vqPort* output, Reach reach) {
  const VQBlock& block = *output->getBlock();
  if (canCross(block.asSubsystem(), reach))
    return {{block.asSubsystem()->getOutportBlock(output->getIndex())->getInputPort(0), 0}};
  const bool isInport = block.getBlockType() == VQ_INPORT_BLOCK || block.getBlockType() == VQ_INPORT_SHADOW_BLOCK;
  if (isInport && block.getGrVirtualBlock() && canCross(block.getParent(), reach))
    return {{block.getParent()->getInputPort(block.getPortIndex()), 0}};
  return isRegrouping(block) ? passagesAcross(output, block.outputPorts(), block.inputPorts()) : std::vector<Passage>();
}

/// The outputs that hand on the signal of `input`; none if it is a destination itself.
std::vector<Passage> passagesOutOf(const vqPort* input, Reach reach) {
  const VQBlock& block = *input->getBlock();
  if (block.getBlockType() == VQ_OUTPORT_BLOCK && canCross(block.getParent(), reach))
    return {{block.getParent()->getOutputPort(block.getPortIndex()), 0}};
  if (!canCross(block.asSubsystem(), reach))
    return isRegrouping(block) ? passagesAcross(input, block.inputPorts(), block.outputPorts())
                               : std::vector<Passage>();

  const vqGraph& graph = *block.asSubsystem()->get_subsystem_graph();
  if (input->getIndex() >= graph.getNumDataInputPorts() ||
      !graph.getInportBlock(input->getIndex())->getGrVirtualBlock())
    return {};
  std::vector<Passage> passages{{graph.getInportBlock(input->getIndex())->getOutputPort(0), 0}};
  for (const VQBlock* shadow : graph.inportShadowBlocks())
    if (shadow->getPortIndex() == input->getIndex())
      passages.push_back({shadow->getOutputPort(0), 0});
  return passages;
}

std::int64_t endOf(std::int64_t start, std::int64_t length) {
  return vq::checkedAdd(start, length).value_or(vq::kUnboundedSize);
}

/// Appends the part of `sources`, the sources of one input, that holds its elements from `start` on.
void appendSlice(std::vector<VqeActSrc>& result, VqeActSrcs sources, std::int64_t start, std::int64_t length) {
  // A signal whose size is not known is handed on whole.
  if (length == -1) {
    result.insert(result.end(), sources.begin(), sources.end());
    return;
  }
  const std::int64_t end = endOf(start, length);
  std::int64_t position = 0;
  for (const VqeActSrc& source : sources) {
    const std::int64_t next = endOf(position, source.getRegionLen());
    const std::int64_t from = std::max(start, position);
    const std::int64_t to = std::min(end, next);
    if (from < to || (length == 0 && sources.size() == 1))
      // A part whose start is not known keeps it unknown, whatever is taken of it.
      result.emplace_back(source.getOutputPort(),
                          source.getStartEl() == -1 ? -1 : source.getStartEl() + from - position, to - from,
                          source.getBusSelElIdx());
    position = next;
  }
}

/// Appends what lies behind `region`, whose passages have all been traced.
void appendSourcesBehind(std::vector<VqeActSrc>& result, const VqeActSrc& region, Reach reach) {
  const std::vector<Passage> passages = passagesInto(region.getOutputPort(), reach);
  const VQBlock& block = *region.getBlock();
  if (passages.empty() && block.getBlockType() == VQ_INPORT_SHADOW_BLOCK) {
    result.emplace_back(block.getGraph()->getInportBlock(block.getPortIndex())->getOutputPort(0), region.getStartEl(),
                        region.getRegionLen(), region.getBusSelElIdx());
  } else if (passages.empty()) {
    result.push_back(region);
  } else if (region.hasBusSelection()) {
    // Depth-first indices add up: an element of an element is counted from the outer one, and one of an entry of an
    // array of buses from the entries before it.
    const VqeActSrc& bus = passages.front().port->links.tracedSources[reach]->front();
    const DataTypeTable* types = block.getGrBlockDiagram()->getDataTypeTable();
    const std::int64_t outer =
        bus.hasBusSelection()
            ? bus.getBusSelElIdx()
            : bus.getStartEl() *
                  VQTypeSys::DFSElementAccess(types, bus.getOutputPort()->getDataType()).getNumElements();
    result.emplace_back(bus.getOutputPort(), region.getStartEl(), region.getRegionLen(),
                        outer + region.getBusSelElIdx());
  } else {
    for (const auto& [input, offset] : passages)
      appendSlice(result, *input->links.tracedSources[reach], region.getStartEl() + offset, region.getRegionLen());
  }
}

void storeSources(const vqPort* input, Reach reach) {
  auto sources = std::make_unique<std::vector<VqeActSrc>>();
  for (const VqeActSrc& region : input->links.sources) {
    appendSourcesBehind(*sources, region, reach);
    if (sources->size() > kMaxRegionsPerInput)
      throw ConnectivityError(input, "an input is put together from too many pieces");
  }
  if (sources->empty())
    throw ConnectivityError(input, "an input takes no element of its source");
  input->links.tracedSources[reach] = input->links.sourceLists.emplace_back(std::move(sources)).get();
}

VqeActSrcs traceSources(const vqPort* first, Reach reach) {
  if (first->links.tracedSources[reach])
    return *first->links.tracedSources[reach];

  std::vector<const vqPort*> pending{first};
  std::unordered_set<const vqPort*> started;
  while (!pending.empty()) {
    const vqPort* input = pending.back();
    if (input->links.tracedSources[reach]) {
      pending.pop_back();
    } else if (!started.insert(input).second) {
      storeSources(input, reach);
    } else {
      for (const VqeActSrc& region : input->links.sources) {
        for (const Passage& passage : passagesInto(region.getOutputPort(), reach)) {
          if (!passage.port->links.tracedSources[reach] && started.contains(passage.port))
            throw ConnectivityError(input, "a signal is fed by nothing but itself");
          pending.push_back(passage.port);
        }
      }
    }
  }
  return *first->links.tracedSources[reach];
}

/// The runs of `input` that are drawn from the given run of an output.
std::vector<VqeActDst> runsFedBy(vqPort* input, const VqeActSrc& run) {
  std::vector<VqeActDst> runs;
  std::int64_t position = 0;
  for (const VqeActSrc& line : input->links.sources) {
    if (line.getOutputPort() == run.getOutputPort()) {
      const std::int64_t from = std::max(run.getStartEl(), line.getStartEl());
      const std::int64_t to =
          std::min(endOf(run.getStartEl(), run.getRegionLen()), endOf(line.getStartEl(), line.getRegionLen()));
      // Where the line starts in the run is not known for a bus element or a part of unknown start: all of it.
      if (line.hasBusSelection() || line.getRegionLen() <= 0 || line.getStartEl() == -1)
        runs.emplace_back(input, position, line.getRegionLen());
      else if (from < to)
        runs.emplace_back(input, position + from - line.getStartEl(), to - from);
    }
    position = endOf(position, line.getRegionLen());
  }
  return runs;
}

/// An Inport's signal also comes out of its shadows.
std::vector<VqeActSrc> outputsCarrying(vqPort* output) {
  std::vector<VqeActSrc> outputs{VqeActSrc(output)};
  const VQBlock* block = output->getBlock();
  if (block->getBlockType() == VQ_INPORT_BLOCK)
    for (const VQBlock* shadow : block->getGraph()->inportShadowBlocks())
      if (shadow->getPortIndex() == block->getPortIndex())
        outputs.emplace_back(shadow->getOutputPort(0));
  return outputs;
}

VqeActDsts traceDestinations(vqPort* output, Reach reach) {
  OutputTraces& traces = output->links.outputTraces();
  if (traces.hasDestinations(reach))
    return traces.destinations(reach);

  traces.beginDestinations(reach);
  std::vector<VqeActSrc> runs = outputsCarrying(output);
  for (std::size_t next = 0; next < runs.size(); ++next) {
    const VqeActSrc run = runs[next];
    for (vqPort* input : run.getOutputPort()->links.destinations) {
      const std::vector<Passage> passages = passagesOutOf(input, reach);
      for (const VqeActDst& fed : runsFedBy(input, run)) {
        if (passages.empty())
          traces.addDestination(reach, fed);
        for (const auto& [onward, offset] : passages)
          runs.emplace_back(onward, fed.getStartEl() + offset, fed.getRegionLen());
      }
    }
  }
  return traces.destinations(reach);
}

/// Drops the traced sources of `first` and of every input that gets its signal from there.
void forgetSourcesFrom(const vqPort* first) {
  for (std::vector<const vqPort*> pending{first}; !pending.empty();) {
    const vqPort* input = pending.back();
    pending.pop_back();
    // Whatever was traced through an input has traced that input too.
    if (std::exchange(input->links.tracedSources, {}) == decltype(PortLinks::tracedSources){})
      continue;
    for (const Passage& passage : passagesOutOf(input, kActual))
      pending.insert(pending.end(), passage.port->links.destinations.begin(), passage.port->links.destinations.end());
  }
}

/// Drops the traced destinations of every output whose signal reaches `first`.
void forgetDestinationsTo(const vqPort* first) {
  std::unordered_set<const vqPort*> seen{first};
  for (std::vector<const vqPort*> pending{first}; !pending.empty();) {
    const vqPort* input = pending.back();
    pending.pop_back();
    for (const VqeActSrc& line : input->links.sources) {
      line.getOutputPort()->links.forgetTracedDestinations();
      if (const VQBlock* block = line.getBlock(); block->getBlockType() == VQ_INPORT_SHADOW_BLOCK)
        block->getGraph()->getInportBlock(block->getPortIndex())->getOutputPort(0)->links.forgetTracedDestinations();
      for (const Passage& passage : passagesInto(line.getOutputPort(), kActual))
        if (seen.insert(passage.port).second)
          pending.push_back(passage.port);
    }
  }
}

bool isMergeOrConcatenate(const VQBlock* block) {
  return block->getBlockType() == VQ_MERGE_BLOCK || block->getBlockType() == VQ_CONCATENATE_BLOCK;
}

const VqeActSrc& sourceOfElement(const VQBlock* block, int inputPort, std::int64_t element) {
  for (const VqeActSrc& source : vqeGetActSrcs(block, inputPort)) {
    if (element < source.getRegionLen())
      return source;
    element -= source.getRegionLen();
  }
  VQ_ASSERT_MSG(element == 0, "the input has no such element");
  return vqeGetActSrcs(block, inputPort).back();
}

/// Replaces each region of `first` that lies on a Merge or Concatenate block by the regions beyond it.
template <class Region>
std::vector<Region> walkThroughMergeOrConcat(std::span<const Region> first, auto appendRegionsBeyond) {
  std::vector<Region> regions(first.begin(), first.end());
  std::vector<Region> result;
  std::unordered_set<const VQBlock*> seen;
  for (std::size_t next = 0; next < regions.size(); ++next) {
    const VQBlock* block = regions[next].getBlock();
    if (!isMergeOrConcatenate(block))
      result.push_back(regions[next]);
    else if (seen.insert(block).second)
      appendRegionsBeyond(block, std::back_inserter(regions));
  }
  return result;
}

/// Whether `layout` lies in a function of its own that `source` is outside of. The memory of such a block is that
/// function's, while what a caller hands in stays in the caller's memory.
bool liesInFunctionAround(const VQBlock* layout, const VQBlock* source) {
  for (const SubsystemBlock* around = layout->getParent(); around && !vquBlockIsInsideSubsystem(source, around);
       around = around->getParent()) {
    const UserZVBSysCode code = around->getUserZVBSystemCodeOpt();
    if (!around->getGrVirtualBlock() && (code == USER_ZVBSYSCODE_NONREUSED_FCN || code == USER_ZVBSYSCODE_REUSED_FCN))
      return true;
  }
  return false;
}

/// Whether `source` lies in a function that `layout` is outside of and whose output ports are none of its arguments:
/// one without an interface of arguments. Such a function has no output argument through which it could write into
/// its caller's memory, so its blocks keep their own. A callable function is one of them: its only arguments are
/// those of its argument blocks.
bool liesInFunctionWithoutOutputArgumentsAround(const VQBlock* source, const VQBlock* layout) {
  for (const SubsystemBlock* around = source->getParent(); around && !vquBlockIsInsideSubsystem(layout, around);
       around = around->getParent()) {
    if (!around->getGrVirtualBlock() && around->getUserZVBSystemCodeOpt() == USER_ZVBSYSCODE_NONREUSED_FCN &&
        !around->getOptimizedInterface())
      return true;
  }
  return false;
}

/// The memory that an output is written to, traced along the destinations of each layout block in turn; the layout
/// blocks passed are appended to `through` when it is given. No code writes a root input, so its data stay in the
/// model's input, where the layout block reads them as any other block does.
VqeActSrc regionThruMemLayoutBlks(const VQBlock* block, int outputPort,
                                  std::vector<const VQBlock*>* through = nullptr) {
  VqeActSrc region(block->getOutputPort(outputPort));
  if (IS_ROOT_INPORT_BLOCK(block))
    return region;
  for (std::unordered_set<const VQBlock*> seen{block};;) {
    const VqeActDsts destinations = traceDestinations(region.getOutputPort(), kActual);
    const auto next = std::ranges::find_if(destinations, [&](const VqeActDst& destination) {
      const VQBlock* layout = destination.getBlock();
      return layout->isMemLayoutBlk() && layout->getGrNumOutputPorts() == 1 && !seen.contains(layout) &&
             destination.getRegionLen() == region.getSourceWidth() &&
             !liesInFunctionAround(layout, region.getBlock()) &&
             !liesInFunctionWithoutOutputArgumentsAround(region.getBlock(), layout);
    });
    if (next == destinations.end())
      return region;

    // A Merge lays its inputs over each other; any other layout block lays them end to end.
    const VQBlock* layout = *seen.insert(next->getBlock()).first;
    if (through)
      through->push_back(layout);
    const std::span<vqPort* const> inputs = layout->inputPorts();
    const std::int64_t inputStart =
        layout->getBlockType() == VQ_MERGE_BLOCK ? 0 : totalWidth({inputs.begin(), inputs.begin() + next->getPort()});
    region = {layout->getOutputPort(0), endOf(inputStart, next->getStartEl() + region.getStartEl()),
              region.getRegionLen()};
  }
}

/// The input of the control port block that reads the signal of `input`, a control input of its subsystem; else null.
vqPort* controlSignalReader(const vqPort* input) {
  const SubsystemBlock* subsystem = input->getBlock()->asSubsystem();
  const VQBlock* portBlock = subsystem ? subsystem->getCtrlPortBlkGivenInputPortIndex(input->getIndex()) : nullptr;
  return portBlock && portBlock->readsControlSignal() ? portBlock->getInputPort(0) : nullptr;
}

} // namespace

VqeActSrcs vqeGetActSrcs(const VQBlock* block, int inputPort) {
  return traceSources(block->getInputPort(inputPort), kActual);
}

VqeActSrcs vqeGetBoundedSrcs(const VQBlock* block, int inputPort) {
  return traceSources(block->getInputPort(inputPort), kBounded);
}

VqeActDsts vqeGetActDsts(const VQBlock* block, int outputPort) {
  return traceDestinations(block->getOutputPort(outputPort), kActual);
}

VqeActDsts vqeGetBoundedDsts(const VQBlock* block, int outputPort) {
  return traceDestinations(block->getOutputPort(outputPort), kBounded);
}

std::vector<VqeActSrc> getActSrcsForOutputPortThruMapping(const VQBlock* block, int outputPort) {
  vqPort* output = block->getOutputPort(outputPort);
  for (const Passage& passage : passagesInto(output, kActual))
    traceSources(passage.port, kActual);
  std::vector<VqeActSrc> sources;
  appendSourcesBehind(sources, VqeActSrc(output), kActual);
  return sources;
}

std::vector<VqeActSrc> GetAllActSrcsWalkThroughMergeOrConcat(const VQBlock* block, int inputPort) {
  return walkThroughMergeOrConcat(vqeGetActSrcs(block, inputPort), [](const VQBlock* merge, auto out) {
    for (int input = 0; input < merge->getGrNumInputPorts(); ++input)
      std::ranges::copy(vqeGetActSrcs(merge, input), out);
  });
}

std::vector<VqeActDst> GetAllActDstsWalkThroughMergeOrConcat(const VQBlock* block, int outputPort) {
  return walkThroughMergeOrConcat(vqeGetActDsts(block, outputPort), [](const VQBlock* merge, auto out) {
    for (int output = 0; output < merge->getGrNumOutputPorts(); ++output)
      std::ranges::copy(vqeGetActDsts(merge, output), out);
  });
}

std::vector<const VQBlock*> getDownstreamBlocks(const VQBlock* block, int outputPort) {
  std::vector<const VQBlock*> blocks;
  for (const Reach reach : {kBounded, kActual})
    for (const VqeActDst& use : traceDestinations(block->getOutputPort(outputPort), reach))
      blocks.push_back(use.getBlock());
  return blocks;
}

VQBlock* vqengcls::ouGetSrcBlock(const VQBlock* block, int inputPort, std::int64_t element) {
  return sourceOfElement(block, inputPort, element).getBlock();
}

int vqengcls::ouGetSrcPort(const VQBlock* block, int inputPort, std::int64_t element) {
  return sourceOfElement(block, inputPort, element).getPort();
}

VqeActSrc VqMemLayoutBlkMgr::getPortRegionThruMemLayoutBlks(const VQBlock* block, int outputPort) {
  // Every reader of a signal asks this of its source, so the answer is kept until the diagram changes: a line
  // drawn anew anywhere down the chain of layout blocks can change it.
  OutputTraces& traces = block->getOutputPort(outputPort)->links.outputTraces();
  const int editCount = block->getCompBd()->getEditCount();
  if (const VqeActSrc* known = traces.memoryRegion(editCount))
    return *known;
  const VqeActSrc region = regionThruMemLayoutBlks(block, outputPort);
  traces.setMemoryRegion(editCount, region);
  return region;
}

std::vector<const VQBlock*> VqMemLayoutBlkMgr::getMemLayoutBlksThru(const VQBlock* block, int outputPort) {
  std::vector<const VQBlock*> through;
  regionThruMemLayoutBlks(block, outputPort, &through);
  return through;
}

vqPort* vqeGetDrawnSource(const vqPort* input) {
  for (std::unordered_set<const vqPort*> seen;;) {
    if (input->links.sources.size() != 1 || !seen.insert(input).second)
      return nullptr;
    vqPort* output = input->links.sources.front().getOutputPort();
    const VQBlock& block = *output->getBlock();
    const bool isInport = block.getBlockType() == VQ_INPORT_BLOCK;
    if (canCross(block.asSubsystem(), kBounded))
      input = block.asSubsystem()->getOutportBlock(output->getIndex())->getInputPort(0);
    else if (isInport && block.getGrVirtualBlock() && canCross(block.getParent(), kBounded))
      input = block.getParent()->getInputPort(block.getPortIndex());
    else
      return output;
  }
}

void connectPort(vqPort* input, std::vector<VqeActSrc> sources) {
  ++input->getBlock()->getCompBd()->editCount_;
  for (const VqeActSrc& line : input->links.sources)
    std::erase(line.getOutputPort()->links.destinations, input);
  forgetDestinationsTo(input);
  forgetSourcesFrom(input);
  attachPort(input, sources);
  forgetDestinationsTo(input);
  // A control port block that reads its subsystem's control input has the lines of that input, whatever they become.
  if (vqPort* reader = controlSignalReader(input))
    connectPort(reader, std::move(sources));
}

void attachPort(vqPort* input, std::vector<VqeActSrc> sources) {
  input->links.sources = std::move(sources);
  for (const VqeActSrc& line : input->links.sources) {
    std::vector<vqPort*>& destinations = line.getOutputPort()->links.destinations;
    if (destinations.empty() || destinations.back() != input)
      destinations.push_back(input);
  }
}
