// The parts of the full record file that the engine writes itself.
#pragma once

#include <memory>

struct ZVBInfo;

namespace VqGrClasses {
class VQContext;
}

namespace host {

/// Gives the "System" records their "Block" records.
std::unique_ptr<VqGrClasses::VQContext> makeBlockRecordContext();

/// The engine's hooks answer while this lives.
class BlockRecordHook {
public:
  BlockRecordHook();
  ~BlockRecordHook();
  BlockRecordHook(const BlockRecordHook&) = delete;
  BlockRecordHook& operator=(const BlockRecordHook&) = delete;
};

/// The tables that the indices of the other records point into: data types, sample times, parameters, block outputs,
/// work vectors, var groups and coder data groups.
void writeModelRecords(ZVBInfo& info);
/// The IR types that "CGTypeIdx" fields name. The other records add to them, so they come last.
void writeIRTypes(ZVBInfo& info);

} // namespace host
