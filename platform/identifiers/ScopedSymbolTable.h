// One environment of the name space: a stack of scopes, each with the names entered in it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class VQBlock;

namespace ZVBCG {

class MdlInfoRecordIFace;

struct SymbolEntry {
  std::string name;
  /// Null for a name of the model itself.
  const VQBlock* owner = nullptr;
  std::string mangleSource = {};
  /// What the name stands for; null when the request named nothing.
  const MdlInfoRecordIFace* mdlInfo = nullptr;
};

class ScopedSymbolTable {
public:
  void beginScope(bool isIsolated);
  void endScope();

  /// The entry that is visible from the innermost scope, or null.
  const SymbolEntry* find(std::string_view name) const;
  const SymbolEntry* findInInnermostScope(std::string_view name) const { return scopes_.back().find(name); }
  const SymbolEntry* findInOutermostScope(std::string_view name) const { return scopes_.front().find(name); }

  /// A name that the scope holds already keeps its first entry.
  void addToInnermostScope(SymbolEntry entry) { scopes_.back().add(std::move(entry)); }
  void addToOutermostScope(SymbolEntry entry) { scopes_.front().add(std::move(entry)); }
  void removeFromInnermostScope(std::string_view name);

  /// Walk the innermost scope from its newest name to its oldest; empty at the end.
  std::string newestName() const;
  std::string nameBefore(std::string_view name) const;

private:
  struct Scope {
    const SymbolEntry* find(std::string_view name) const;
    void add(SymbolEntry entry);
    std::string lastNameBelow(std::size_t position) const;

    bool isIsolated = false;
    /// In order of entry; a removed name leaves a gap.
    std::vector<std::optional<SymbolEntry>> entries;
    std::unordered_map<std::string, std::size_t> positions;
  };

  std::vector<Scope> scopes_{1};
};

} // namespace ZVBCG
