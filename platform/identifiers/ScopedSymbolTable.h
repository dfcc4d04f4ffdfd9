// One environment of the name space: a stack of scopes, each with the names entered in it.
#pragma once

#include "support/NameMap.h"

#include <boost/container/small_vector.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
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
  const SymbolEntry* findInInnermostScope(std::string_view name) const { return findIn(innermost(), name); }
  const SymbolEntry* findInOutermostScope(std::string_view name) const { return findIn(0, name); }

  /// A name that the scope holds already keeps its first entry.
  void addToInnermostScope(SymbolEntry entry) { add(innermost(), std::move(entry)); }
  void addToOutermostScope(SymbolEntry entry) { add(0, std::move(entry)); }
  void removeFromInnermostScope(std::string_view name);

  /// Walk the innermost scope from its newest name to its oldest; empty at the end.
  std::string newestName() const;
  std::string nameBefore(std::string_view name) const;

private:
  struct Scope {
    bool isIsolated = false;
    /// In order of entry; a removed name leaves a gap.
    std::vector<std::optional<SymbolEntry>> entries;
  };

  /// Where a name is entered: its scope's depth and its place among that scope's entries.
  struct Place {
    int depth;
    std::size_t position;
  };

  int innermost() const { return static_cast<int>(scopes_.size()) - 1; }
  const Place* placeIn(int depth, std::string_view name) const;
  const SymbolEntry* findIn(int depth, std::string_view name) const;
  void add(int depth, SymbolEntry entry);
  std::string lastNameBelow(std::size_t position) const;

  std::vector<Scope> scopes_{1};
  /// The depths of the isolated scopes, outermost first: a search from the innermost scope stops at the last.
  std::vector<int> isolatedDepths_;
  /// Every scope that enters a name, outermost first. One look-up finds a name in all of them; few names are in more
  /// than two.
  using Places = boost::container::small_vector<Place, 2>;
  vq::NameMap<Places> places_;
};

} // namespace ZVBCG
