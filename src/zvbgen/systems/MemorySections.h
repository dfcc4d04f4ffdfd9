// The memory sections that the System records and their defaults name, checked against the model's package, the
// coder dictionary and the code mapping.
#pragma once

#include "zvbgen/systems/SystemSupport.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class BdWriteInfo;
class VQCompBD;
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

/// The packages that the coder dictionary can take memory sections from: "--- None ---", then those that the numeric
/// environment lists. Asked at the first need and kept for all later ones.
class DictionaryPackages {
public:
  explicit DictionaryPackages(const VQCompBD* cbd) : cbd_(cbd) {}

  const std::vector<std::string>& get();

private:
  const VQCompBD* cbd_;
  std::optional<std::vector<std::string>> packages_;
};

/// Writes a subsystem's memory-section field unless it defers to the model. `package` is the dictionary package that
/// the record's earlier fields used. Throws for a section that the model or the mapping does not allow.
void WriteSystemMemorySection(const VQRootBD* bd, BdWriteInfo* wrInfo, const SubsystemBlock* block,
                              std::string_view field, MemorySectionGetter getter, const LegacyMemorySections& list,
                              DictionaryPackages& packages, std::string& package);

/// The defaults of the model's function and data memory sections, in "SystemDefaults".
void writeFuncMemSecDefault(const VQRootBD* bd, BdWriteInfo* wrInfo, std::string_view field, std::string_view setting,
                            const LegacyMemorySections& list);
void writeDataMemSecDefault(const ZVBInfo* info, std::string_view field, const LegacyMemorySections& list);
