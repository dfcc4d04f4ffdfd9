// Readings of dictionary entries that several registrations share.
#pragma once

#include "clients/dictionary/CoderDictionary.h"
#include "common/Features.h"

namespace VQCG {

/// Free text on its way into generated code, where only ASCII is safe: other characters become "\uXXXX".
std::string escapeDictionaryText(std::string_view text);

/// The built-in exported-global class, when it is to be treated like a storage class of the dictionary.
inline bool isMigratedExportedGlobal(const tavrencat::StorageClassEntry& entry) {
  return VQFEAT_MigrateExportedGlobal.value() == 1 && entry.className == "BuiltinExportedGlobal";
}

} // namespace VQCG
