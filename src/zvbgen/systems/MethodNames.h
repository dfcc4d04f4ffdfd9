// The function names of the methods of a subsystem.
#pragma once

#include "ir_context/modules/SystemFcnEnum.h"

#include <string>
#include <string_view>

class GlobalVariableNames;
class SubsystemBlock;
class VQCompBD;
struct SFSConfig;
struct ZVBInfo;

namespace CodeSpecifications {
enum class FunctionMappingType;
}

/// Registers a name for each method that the subsystem needs, and records it in the global variable names under
/// `functionName`, the identifier of the subsystem's own function. A null block, the model, gets none.
void addSystemMethodFcnNames(ZVBInfo* info, const SubsystemBlock* block, std::string_view baseName,
                             std::string_view functionName, bool isUserNamed, int systemId);

/// Registers the step, output or update function of one rate, or of the model when `rateId` is empty.
void registerRateFcnName(const VQCompBD* cbd, GlobalVariableNames& names, SFSConfig& request, VQCG::SystemFcnEnum kind,
                         std::string_view systemBaseName, CodeSpecifications::FunctionMappingType mappingType,
                         std::string_view rateId);

/// A field that names the function of one method: "none" and the suffix for an inlined system, whose base name is
/// "none", else the registered name.
void writeSystemFcnNameField(const ZVBInfo* info, std::string_view field, std::string_view baseName,
                             VQCG::SystemFcnEnum kind, std::string_view suffix);

/// Writes the fields of a "System" record that name the subsystem's methods.
void writeSystemMethodNames(const ZVBInfo* info, const SubsystemBlock* block);
