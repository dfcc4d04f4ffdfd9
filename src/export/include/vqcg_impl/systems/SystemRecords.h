// The "System" records of the record file, their defaults, and the model's solver fields.
#pragma once

#include <set>
#include <string>
#include <string_view>

class VQBlock;
class VQCompBD;
struct ZVBInfo;

namespace vqs::writer {
class blockDiagram;
}

/// The defaults of the "System" records and of the records inside them. An invalid memory section throws.
void WriteSystemDefaults(const ZVBInfo* info);

/// "NumSystems", then a record for each system with code of its own, which the code-generation model also gets a
/// wrapper for. Once for each record file.
void WriteSystems(ZVBInfo* info);

void writeNumSystems(const ZVBInfo* info);

/// "Solver", "SolverType", "StartTime" and "StopTime".
void WriteCommonSolverInfo(const ZVBInfo* info);

/// A function-call subsystem at the root that is an exported function; with `checkTrigger`, not one whose trigger a
/// Ground block drives.
bool isExportedFcnCallSubsystem(const VQCompBD* cbd, const VQBlock* block, bool checkTrigger);

/// A string vector of the set's texts. A text between double quotes has each of its double quotes escaped.
void WriteStringSetField(vqs::writer::blockDiagram* writer, const std::set<std::string>& texts, std::string_view field);
