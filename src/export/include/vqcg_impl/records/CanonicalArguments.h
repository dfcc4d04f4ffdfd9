// The arguments of a system's function: how they are passed, and their records at the call and at the definition.
#pragma once

#include "engine/Fwd.h"

class BdWriteInfo;
class bdCompInfo;

namespace VQCG {

class SystemFcns;

void WriteCanonicalDWorkDefaults(ZVBInfo* info);
void WriteCanonicalOutputDefaults(ZVBInfo* info);
void WriteCanonicalInputDefaults(ZVBInfo* info);

/// In the record of the calling subsystem block.
void WriteCanonicalInputs(BdWriteInfo* wrInfo, const VQBlock* subsystem, const VQCompBD* cbd);
void WriteCanonicalOutputs(BdWriteInfo* wrInfo, const VQBlock* subsystem, const VQCompBD* cbd);

/// In the record of the system.
void WriteCanonicalInputArgDefs(BdWriteInfo* wrInfo, const bdCompInfo* system, const VQCompBD* cbd);
void WriteCanonicalOutputArgDefs(BdWriteInfo* wrInfo, const bdCompInfo* system, const VQCompBD* cbd);
void WriteCanonicalDWorkArgDefs(ZVBInfo* info, const bdCompInfo* system);

/// Whether the scalar canonical input of `system` that comes from this output is passed by reference.
bool CanInpScalarPassByRef(const VQCompBD* cbd, const VQBlock* block, int port, DTypeId type, const bdCompInfo* system);
bool isMdlRefRootOutportPassByReturn(const VQCompBD* cbd, int canonicalOutput);
bool BlockOutputIsUsedInVequorFunction(const VQBlock* block, int port);
bool IsModelRefInportConnectedToVequorFunction(const VQBlock* block);
/// Whether any, or `all`, of the output's destinations inside the For Each subsystem `system` are sliced.
bool CanonicalSrcFeedImplictIterSSIterPort(const bdCompInfo* system, const VQBlock* block, int port, bool all);
/// The functions of the subsystem's first instance, or null.
SystemFcns* GetSubsystemZVBFcnConstForSSBlock(const VQBlock* ssBlock);

} // namespace VQCG
