// Where signals come from and go to.
//
// Actual sources and destinations look through every virtual block and every subsystem boundary. Bounded ones stop at
// the boundary of a subsystem that is not virtual: at its ports from outside, at its port blocks from inside. Every
// input has a source: an unconnected one is fed by a Ground block.
#pragma once

#include "engine/connectivity/Regions.h"

#include <stdexcept>

/// A source region keeps its address for the whole build.
VqeActSrcs vqeGetActSrcs(const VQBlock* block, int inputPort);
VqeActSrcs vqeGetBoundedSrcs(const VQBlock* block, int inputPort);
/// A list of destinations lasts until a block is inserted.
VqeActDsts vqeGetActDsts(const VQBlock* block, int outputPort);
VqeActDsts vqeGetBoundedDsts(const VQBlock* block, int outputPort);

/// The actual sources behind any output: the port itself unless it only passes a signal on.
std::vector<VqeActSrc> getActSrcsForOutputPortThruMapping(const VQBlock* block, int outputPort);

/// As the actual ones, but also looking through Merge and Concatenate blocks.
std::vector<VqeActSrc> GetAllActSrcsWalkThroughMergeOrConcat(const VQBlock* block, int inputPort);
std::vector<VqeActDst> GetAllActDstsWalkThroughMergeOrConcat(const VQBlock* block, int outputPort);

/// The blocks that an output reaches: its bounded destinations, then its actual ones. A block may be listed twice.
std::vector<const VQBlock*> getDownstreamBlocks(const VQBlock* block, int outputPort);

namespace vqengcls {

/// The block and the output port behind one element of an input.
VQBlock* ouGetSrcBlock(const VQBlock* block, int inputPort, std::int64_t element);
int ouGetSrcPort(const VQBlock* block, int inputPort, std::int64_t element);

} // namespace vqengcls

namespace VqMemLayoutBlkMgr {

/// The memory that an output is written to: a run of the output of the last memory-layout block that it feeds, or
/// else the whole port itself.
VqeActSrc getPortRegionThruMemLayoutBlks(const VQBlock* block, int outputPort);

/// The memory-layout blocks that the memory of an output is traced through, the one that lays the output out first.
std::vector<const VQBlock*> getMemLayoutBlksThru(const VQBlock* block, int outputPort);

} // namespace VqMemLayoutBlkMgr

/// The output at the far end of the one line drawn to `input`, looking across the boundaries of virtual subsystems;
/// null when several lines feed it.
vqPort* vqeGetDrawnSource(const vqPort* input);

/// Draws the lines to an input of a model in which nothing has been traced yet.
void attachPort(vqPort* input, std::vector<VqeActSrc> sources);
/// Replaces what is drawn to `input`.
void connectPort(vqPort* input, std::vector<VqeActSrc> sources);

/// The sources of `port` cannot be traced. The loader refuses such a model, so no later query throws this.
class ConnectivityError : public std::runtime_error {
public:
  ConnectivityError(const vqPort* port, const char* problem) : std::runtime_error(problem), port(port) {}
  const vqPort* port;
};
