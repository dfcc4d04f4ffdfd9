// Registers the coder data groups and memory sections that the model and its dictionary define, and checks the
// defaults.
#pragma once

#include "engine/Fwd.h"

#include <string>
#include <vector>

namespace VQCG {

/// The listener of REG_TAVRENCAT_GROUPS: the model's own groups, then the dictionary's, then those of AUTOSAR.
void registerModelAndDictionaryCoderGroups(const VQCompBD*);

[[nodiscard]] vqsvDiagnosticImpl* registerModelCoderDataGroups(const VQCompBD*, std::vector<std::string> names);
/// `dictionaryUsed` tells whether the dictionary supplied any storage class.
[[nodiscard]] vqsvDiagnosticImpl* registerAllCoderDataGroupsFromDictionary(const VQCompBD*, bool& dictionaryUsed);
/// One group for each category whose default is a legacy storage class.
[[nodiscard]] vqsvDiagnosticImpl* registerLegacyStorageClassesFromDictionary(const VQCompBD*);
[[nodiscard]] vqsvDiagnosticImpl* registerMemorySectionsFromDictionary(const VQRootBD*);

/// The first way in which a category's default group does not suit it, or null.
[[nodiscard]] vqsvDiagnosticImpl* checkDefaultGroupSettingsForErrors(const VQCompBD*);

} // namespace VQCG
