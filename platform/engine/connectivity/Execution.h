// When the signal at a port is computed, and what is known of its value beforehand.
#pragma once

#include "engine/connectivity/Regions.h"

namespace VqExecGraph {

/// The identifiers of the rates at which a port is read or written, in rising order.
std::vector<int> getBlockTasks(const vqPort* port);

} // namespace VqExecGraph

namespace VqMemLayoutBlkMgr {

/// The output is written straight into the output of a memory-layout block.
bool cToMemLayoutBlk(const VQBlock* block, int outputPort);

} // namespace VqMemLayoutBlkMgr

/// The source lies in a conditionally executed subsystem that does not hold `destination`.
bool PreCompIsBlkIOUpdatedInAnotherExecContext(const VqeActSrc& source, const VQBlock* destination);

/// The bytes of a source whose value is fixed: a run of the output of a Constant block that is not tunable. Else null.
const void* getSimBlockOutput(const VqeActSrc& source);
