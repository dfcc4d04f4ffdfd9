// The IR types under which the code descriptor shows ports and work vectors, and what else it reads of a port.
#pragma once

#include "vqcg_impl/zvbcg/ZVBCGTypeVQ.h"

#include <string>
#include <vector>

class krArray;

namespace ZVBCG {

/// With all the dimensions that the model gives the signal. Null for a port without a data type.
CG::Type* getUnflatPortType(const vqPort* port, CreateSymbolicDims symbolic = CreateSymbolicDims::Yes);
/// A vector of the signal's width, unless `keepsDimensions`.
CG::Type* getFlatPortType(const vqPort* port, CreateSymbolicDims symbolic, bool keepsDimensions);
CG::Type* getUnflatDWorkType(const VQBlock* block, int dwork);

/// The output of an Inport block, or the input of an Outport block.
const vqPort* getPortBlockSignal(const VQBlock* portBlock);
std::string getUnitOfPort(const vqPort* port);

} // namespace ZVBCG
