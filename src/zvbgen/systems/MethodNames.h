// The function names of the methods of a subsystem.
#pragma once

#include <string_view>

class SubsystemBlock;
struct ZVBInfo;

/// Registers a name for each method that the subsystem needs, and records it in the global variable names under
/// `functionName`, the identifier of the subsystem's own function. A null block, the model, gets none.
void addSystemMethodFcnNames(ZVBInfo* info, const SubsystemBlock* block, std::string_view baseName,
                             std::string_view functionName, bool isUserNamed, int systemId);

/// Writes the fields of a "System" record that name the subsystem's methods.
void writeSystemMethodNames(const ZVBInfo* info, const SubsystemBlock* block);
