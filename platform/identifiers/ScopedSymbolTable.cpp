// Nested scopes of names.

#include "identifiers/ScopedSymbolTable.h"

#include "support/Assert.h"

#include <algorithm>

namespace ZVBCG {

const ScopedSymbolTable::Place* ScopedSymbolTable::placeIn(int depth, std::string_view name) const {
  const auto found = places_.find(name);
  if (found == places_.end())
    return nullptr;
  const auto place = std::ranges::find(found->second, depth, &Place::depth);
  return place == found->second.end() ? nullptr : &*place;
}

const SymbolEntry* ScopedSymbolTable::findIn(int depth, std::string_view name) const {
  const Place* place = placeIn(depth, name);
  return place ? &*scopes_[place->depth].entries[place->position] : nullptr;
}

void ScopedSymbolTable::add(int depth, SymbolEntry entry) {
  Places& places = places_[entry.name];
  const auto later = std::ranges::find_if(places, [depth](const Place& place) { return place.depth >= depth; });
  if (later != places.end() && later->depth == depth)
    return;
  std::vector<std::optional<SymbolEntry>>& entries = scopes_[depth].entries;
  places.insert(later, {depth, entries.size()});
  entries.emplace_back(std::move(entry));
}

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
      const auto found = places_.find(entry->name);
      found->second.pop_back();
      if (found->second.empty())
        places_.erase(found);
    }
  if (scopes_.back().isIsolated)
    isolatedDepths_.pop_back();
  scopes_.pop_back();
}

const SymbolEntry* ScopedSymbolTable::find(std::string_view name) const {
  const auto found = places_.find(name);
  if (found == places_.end())
    return nullptr;
  const Place& nearest = found->second.back();
  const int outermostVisible = isolatedDepths_.empty() ? 0 : isolatedDepths_.back();
  return nearest.depth >= outermostVisible ? &*scopes_[nearest.depth].entries[nearest.position] : nullptr;
}

void ScopedSymbolTable::removeFromInnermostScope(std::string_view name) {
  const auto found = places_.find(name);
  if (found == places_.end() || found->second.back().depth != innermost())
    return;
  scopes_.back().entries[found->second.back().position].reset();
  found->second.pop_back();
  if (found->second.empty())
    places_.erase(found);
}

std::string ScopedSymbolTable::newestName() const {
  return lastNameBelow(scopes_.back().entries.size());
}

std::string ScopedSymbolTable::nameBefore(std::string_view name) const {
  const Place* place = placeIn(innermost(), name);
  return place ? lastNameBelow(place->position) : std::string();
}

} // namespace ZVBCG
