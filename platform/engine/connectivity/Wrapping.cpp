/*
 * Moves the accepted blocks into a new subsystem, then mends the lines that the move left crossing
 * its boundary. The move comes first, because the router knows a crossing line by its two ends
 * lying in different graphs, and its direction by where the source lies now. The router remembers
 * which output carries a source on the far side, so lines that share a source share one port of
 * the subsystem.
 */
#include "engine/connectivity/Wrapping.h"

#include "engine/blocks/SubsystemBlock.h"
#include "engine/connectivity/Connectivity.h"

#include <fmt/format.h>

#include <unordered_map>

namespace {

bool standsForPort(const VQBlock* block) {
  return block->getPortIndex() >= 0 || std::ranges::count(block->getGraph()->controlPortBlocks(), block) != 0;
}

/// Leads the lines between a new subsystem's contents and its surroundings through its ports.
class BoundaryRouter {
public:
  explicit BoundaryRouter(SubsystemBlock& subsystem) : subsystem_(subsystem) {}

  /// With `passThrough`, a line from a port block straight to another is led in and out again.
  void reroute(vqPort* input, bool passThrough) {
    // Edited as a copy, so that the comparison below shows whether a line changed; an untouched
    // input is not connected anew.
    std::vector<VqeActSrc> lines = input->links.sources;
    for (VqeActSrc& line : lines) {
      vqPort* carrier = nullptr;
      if (line.getBlock()->getGraph() != input->getBlock()->getGraph())
        carrier = carrierOf(line.getOutputPort());
      else if (passThrough && standsForPort(line.getBlock()) && standsForPort(input->getBlock()))
        carrier = carrierOf(passedThrough(line.getOutputPort()));
      // The carrier has the signal attributes of the source, so the line's region still fits: one
      // that starts at element 2 and takes 3 elements does the same on the carrier.
      if (carrier)
        line = {carrier, line.getStartEl(), line.getRegionLen(), line.getBusSelElIdx()};
    }
    if (lines != input->links.sources)
      connectPort(input, std::move(lines));
  }

  /// The output that has the signal of `source` on the other side of the boundary.
  vqPort* carrierOf(vqPort* source) {
    vqPort*& carrier = carriers_[source];
    if (carrier)
      return carrier;

    // A source inside goes out through an outport block and an output of the subsystem; any other
    // comes in through an input of the subsystem and an inport block.
    const bool isLeaving = source->getBlock()->getParent() == &subsystem_;
    VQBlock* portBlock = addPortBlock(isLeaving ? VQ_OUTPORT_BLOCK : VQ_INPORT_BLOCK, *source);
    vqPort* entry = (isLeaving ? portBlock : &subsystem_)->addPort(PortDirection::Input);
    carrier = (isLeaving ? &subsystem_ : portBlock)->addPort(PortDirection::Output);
    entry->copySignalAttributes(*source);
    carrier->copySignalAttributes(*source);
    attachPort(entry, {VqeActSrc(source)});
    return carrier;
  }

private:
  /// Inside, the port block that brings the signal in copies it to the one that takes it out.
  vqPort* passedThrough(vqPort* source) {
    vqPort* inside = carrierOf(source);
    inside->getBlock()->setGrVirtualBlock(false);
    return inside;
  }

  VQBlock* addPortBlock(InternalBlockTypeEnum type, const vqPort& source) {
    vqGraph& graph = *subsystem_.get_subsystem_graph();
    VQBlock* block = graph.add(std::make_unique<VQBlock>(type, std::string(blockTypeName(type))));
    // The port index is read after the block has joined the graph; index 0 gives "In1" or "Out1".
    block->setGrName(fmt::format("{}{}", type == VQ_INPORT_BLOCK ? "In" : "Out", block->getPortIndex() + 1));
    graph.makeNameUnique(block);
    block->setGrVirtualBlock(true);
    block->setGrSynthesizedBlockReason(VQ_SYNT_BLK_REASON_WRAPPER);
    block->samplingInfo.setBlockRate(source.getBlock()->samplingInfo.getOutputPortRate(source.getIndex()));
    return block;
  }

  SubsystemBlock& subsystem_;
  std::unordered_map<const vqPort*, vqPort*> carriers_;
};

} // namespace

SubsystemBlock* wrapInHiddenSubsystem(vqGraph& graph, std::string name,
                                      const std::function<bool(const VQBlock*)>& isWrapped, bool passThrough) {
  // Copied before the subsystem is added, so that moving blocks does not disturb the loop, and so
  // that the rerouting below still reaches the blocks on both sides of the boundary.
  const std::vector<VQBlock*> blocks(graph.blocks().begin(), graph.blocks().end());
  SubsystemBlock* subsystem = graph.add(std::make_unique<SubsystemBlock>())->asSubsystem();
  subsystem->setGrName(std::move(name));
  subsystem->setGrSynthesizedBlockReason(VQ_SYNT_BLK_REASON_WRAPPER);
  subsystem->setGrVirtualBlock(false);
  subsystem->samplingInfo.setBlockRate(graph.getSubsystem()->getBlockRate());

  for (VQBlock* block : blocks)
    if (!standsForPort(block) && isWrapped(block))
      subsystem->get_subsystem_graph()->take(block);
  graph.makeNameUnique(subsystem);
  for (VQBlock* outport : graph.outportBlocks())
    graph.moveAfter(outport, graph.blocks().back());

  BoundaryRouter router(*subsystem);
  // Done before the rerouting, so that the subsystem's first inputs follow the graph's inports in
  // order, and an inport gets an input even if no wrapped block reads it.
  for (const VQBlock* inport : graph.inportBlocks())
    router.carrierOf(inport->getOutputPort(0));
  for (const VQBlock* block : blocks)
    for (vqPort* input : block->inputPorts())
      router.reroute(input, passThrough);
  return subsystem;
}
