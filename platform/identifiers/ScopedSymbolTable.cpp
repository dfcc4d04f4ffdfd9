// Nested scopes of names.

#include "identifiers/ScopedSymbolTable.h"

#include "support/Assert.h"

namespace ZVBCG {

const SymbolEntry* ScopedSymbolTable::Scope::find(std::string_view name) const {
  auto found = positions.find(std::string(name));
  return found == positions.end() ? nullptr : &*entries[found->second];
}

void ScopedSymbolTable::Scope::add(SymbolEntry entry) {
  if (positions.try_emplace(entry.name, entries.size()).second)
    entries.emplace_back(std::move(entry));
}

std::string ScopedSymbolTable::Scope::lastNameBelow(std::size_t position) const {
  while (position > 0)
    if (const std::optional<SymbolEntry>& entry = entries[--position])
      return entry->name;
  return {};
}

void ScopedSymbolTable::beginScope(bool isIsolated) {
  scopes_.emplace_back().isIsolated = isIsolated;
}

void ScopedSymbolTable::endScope() {
  VQ_ASSERT(scopes_.size() > 1);
  scopes_.pop_back();
}

const SymbolEntry* ScopedSymbolTable::find(std::string_view name) const {
  for (auto scope = scopes_.rbegin(); scope != scopes_.rend(); ++scope)
    if (const SymbolEntry* entry = scope->find(name); entry || scope->isIsolated)
      return entry;
  return nullptr;
}

void ScopedSymbolTable::removeFromInnermostScope(std::string_view name) {
  Scope& scope = scopes_.back();
  if (auto removed = scope.positions.extract(std::string(name)))
    scope.entries[removed.mapped()].reset();
}

std::string ScopedSymbolTable::newestName() const {
  return scopes_.back().lastNameBelow(scopes_.back().entries.size());
}

std::string ScopedSymbolTable::nameBefore(std::string_view name) const {
  const Scope& scope = scopes_.back();
  auto found = scope.positions.find(std::string(name));
  return found == scope.positions.end() ? std::string() : scope.lastNameBelow(found->second);
}

} // namespace ZVBCG
