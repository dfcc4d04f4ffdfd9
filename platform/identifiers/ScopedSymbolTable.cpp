// Nested scopes of names.

#include "identifiers/ScopedSymbolTable.h"

#include "support/Assert.h"

#include <algorithm>

namespace ZVBCG {

// Every place of a name has a different depth, so at most one matches; null when no scope has the
// name or the scope at `depth` lacks it.
const ScopedSymbolTable::Place* ScopedSymbolTable::placeIn(int depth, std::string_view name) const {
  const Places* places = places_.find(name);
  if (!places)
    return nullptr;
  const auto place = std::ranges::find(*places, depth, &Place::depth);
  return place == places->end() ? nullptr : &*place;
}

// A place exists only while its slot is filled, so the optional needs no test. The pointer holds
// only until that scope takes another entry, which may move them all.
const SymbolEntry* ScopedSymbolTable::findIn(int depth, std::string_view name) const {
  const Place* place = placeIn(depth, name);
  return place ? &*scopes_[place->depth].entries[place->position] : nullptr;
}

void ScopedSymbolTable::add(int depth, SymbolEntry entry) {
  Places& places = places_[entry.name];
  // Places stay in ascending depth, which `find` and `endScope` rely on when they take the last
  // one. A name held at depths 0 and 3 and added at 1 goes in before the 3.
  const auto later = std::ranges::find_if(places, [depth](const Place& place) { return place.depth >= depth; });
  if (later != places.end() && later->depth == depth)
    return;
  std::vector<std::optional<SymbolEntry>>& entries = scopes_[depth].entries;
  // The position is the index that the entry gets from the append just below, so it must be read
  // first.
  places.insert(later, {depth, entries.size()});
  entries.emplace_back(std::move(entry));
}

// `position` itself is excluded, and the gaps of removed names are skipped.
std::string ScopedSymbolTable::lastNameBelow(std::size_t position) const {
  const std::vector<std::optional<SymbolEntry>>& entries = scopes_.back().entries;
  while (position > 0)
    if (const std::optional<SymbolEntry>& entry = entries[--position])
      return entry->name;
  return {};
}

void ScopedSymbolTable::beginScope(bool isIsolated) {
  scopes_.emplace_back().isIsolated = isIsolated;
  if (isIsolated)
    isolatedDepths_.push_back(innermost());
}

void ScopedSymbolTable::endScope() {
  VQ_ASSERT(scopes_.size() > 1);
  // The innermost scope is the deepest that enters any of its names, so its place is the last of each.
  for (const std::optional<SymbolEntry>& entry : scopes_.back().entries)
    if (entry) {
      Places* places = places_.find(entry->name);
      places->pop_back();
      if (places->empty())
        places_.erase(entry->name);
    }
  if (scopes_.back().isIsolated)
    isolatedDepths_.pop_back();
  scopes_.pop_back();
}

// Only the nearest place needs a test: if it lies outside the last isolated scope, so do the
// others. With an isolated scope at depth 2, a name held at 0 and 1 is not found.
const SymbolEntry* ScopedSymbolTable::find(std::string_view name) const {
  const Places* places = places_.find(name);
  if (!places)
    return nullptr;
  const Place& nearest = places->back();
  const int outermostVisible = isolatedDepths_.empty() ? 0 : isolatedDepths_.back();
  return nearest.depth >= outermostVisible ? &*scopes_[nearest.depth].entries[nearest.position] : nullptr;
}

void ScopedSymbolTable::removeFromInnermostScope(std::string_view name) {
  Places* places = places_.find(name);
  if (!places || places->back().depth != innermost())
    return;
  // The entry goes last: `name` may be its own.
  const std::size_t position = places->back().position;
  places->pop_back();
  // An empty list must not stay behind, since `find` takes the last place of whatever list it
  // gets.
  if (places->empty())
    places_.erase(name);
  // The slot is emptied rather than erased, as the places of later names hold their positions.
  scopes_.back().entries[position].reset();
}

std::string ScopedSymbolTable::newestName() const {
  return lastNameBelow(scopes_.back().entries.size());
}

// A name that has been removed gives an empty text, so a walk that removes names must ask for the
// next one first.
std::string ScopedSymbolTable::nameBefore(std::string_view name) const {
  const Place* place = placeIn(innermost(), name);
  return place ? lastNameBelow(place->position) : std::string();
}

} // namespace ZVBCG
