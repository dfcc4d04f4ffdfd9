// The fields that say where the data of a port comes from. Each writer adds them to the open record.
#pragma once

#include "engine/Fwd.h"

class BdWriteInfo;

namespace VQCG {

void WriteInputPortSignalSrc(BdWriteInfo* wrInfo, const VQBlock* block, int port);
void WriteOutputPortSignalSrc(BdWriteInfo* wrInfo, const VQBlock* block, int port);
/// Inside a referenced model, where the root ports are arguments of its hidden subsystem.
void WriteMdlRefInputPortSignalSrc(BdWriteInfo* wrInfo, const VQBlock* block, int port);
void WriteMdlRefOutputPortSignalSrc(BdWriteInfo* wrInfo, const VQBlock* block, int port);
/// The signal on any output, traced to its actual sources.
void WriteSignalSrcForSignal(BdWriteInfo* wrInfo, const VQBlock* block, int port);

} // namespace VQCG
