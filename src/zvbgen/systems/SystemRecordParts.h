// The sections of a "System" record that have writers of their own.
#pragma once

#include "engine/Fwd.h"

#include <vector>

class bdCompInfo;
struct ZVBInfo;
struct vqsvDiagnosticImpl;

namespace VqFcnCallMgr {
class VqCallGraphNode;
}

namespace VQCG {
class CoderDataGroup;
}

/// The method kinds that the records list, by number from 0.
inline constexpr int kNumRecordedMethods = 30;

/// The type index of a real scalar double, which an argument's record leaves out.
int referenceCGTypeIndex(const VQRootBD* bd);
/// The coder data groups that the records give fields and arguments to, in the manager's order.
std::vector<VQCG::CoderDataGroup*> recordedCoderGroups(const VQRootBD* bd);

/// The "Interface" record: the argument definitions of the system's functions.
[[nodiscard]] vqsvDiagnosticImpl* writeSystemInterface(const ZVBInfo* info, const bdCompInfo* system);

/// The root inputs and outputs that an exported function-call subsystem reads and writes.
void writeExportedIO(const ZVBInfo* info, const SubsystemBlock* subsystem);
/// The included child systems, reusable parents and referenced models. Drops repeated models from the list.
void writeIncludedSystems(const ZVBInfo* info, VqFcnCallMgr::VqCallGraphNode* node);
