// The memory sections that the System records and their defaults name, checked against the model's package, the
// coder dictionary and the code mapping.
#pragma once

#include "zvbgen/systems/SystemSupport.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class BdWriteInfo;
struct ZVBInfo;

/// The names of the model's legacy memory sections for "Function", "Parameter" or "Signal" data; none when the coder
/// dictionary cannot be reached or the package lists none.
using LegacyMemorySections = std::optional<std::vector<std::string>>;
LegacyMemorySections getLegacyMemorySectionList(const VQRootBD* bd, std::string_view elementKind);
bool isInMemorySectionList(std::string_view name, const LegacyMemorySections& list);

/// The three lists that the System records check their sections against.
struct LegacyMemorySectionLists {
  explicit LegacyMemorySectionLists(const VQRootBD* bd);

  LegacyMemorySections functions;
  LegacyMemorySections parameters;
  LegacyMemorySections signals;
};

/// Writes a subsystem's memory-section field unless it defers to the model. `package` is the dictionary package that
/// the record's earlier fields used. Throws for a section that the model or the mapping does not allow.
void WriteSystemMemorySection(const VQRootBD* bd, BdWriteInfo* wrInfo, const SubsystemBlock* block,
                              std::string_view field, MemorySectionGetter getter, const LegacyMemorySections& list,
                              std::string& package);

/// The defaults of the model's function and data memory sections, in "SystemDefaults".
void writeFuncMemSecDefault(const VQRootBD* bd, BdWriteInfo* wrInfo, std::string_view field, std::string_view setting,
                            const LegacyMemorySections& list);
void writeDataMemSecDefault(const ZVBInfo* info, std::string_view field, const LegacyMemorySections& list);
