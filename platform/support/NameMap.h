// A hashed map from names for tables that hold hundreds of thousands of them, such as the identifiers of a build.
#pragma once

#include "support/FlatIndex.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vq {

template <class Value>
class NameMap {
public:
  /// Null when the name is absent.
  const Value* find(std::string_view name) const {
    const std::uint32_t entry = index_.find(hashOf(name), isName(name));
    return entry == FlatIndex::kNoEntry ? nullptr : &entries_[entry].value;
  }
  Value* find(std::string_view name) { return const_cast<Value*>(std::as_const(*this).find(name)); }

  /// The value of `name`; a new name has a default value. References to values last until the next new name.
  Value& operator[](std::string_view name) {
    return entries_[index_.insert(hashOf(name), isName(name), [&] { return takeEntry(name); }).first].value;
  }

  /// Nothing happens when the name is absent. References to values last until the next erased name as well.
  void erase(std::string_view name) {
    if (const std::uint32_t entry = index_.erase(hashOf(name), isName(name)); entry != FlatIndex::kNoEntry) {
      entries_[entry] = {};
      freeEntries_.push_back(entry);
      if (entries_.size() >= kSmallestCompacted && kSparseness * size() <= entries_.size())
        compact();
    }
  }

  std::size_t size() const { return index_.size(); }

private:
  struct Entry {
    std::string name;
    Value value;
  };

  static std::size_t hashOf(std::string_view name) { return std::hash<std::string_view>{}(name); }
  auto isName(std::string_view name) const {
    return [this, name](std::uint32_t entry) { return entries_[entry].name == name; };
  }

  /// A table is compacted once this many of its entries are erased for each that is not. A scope of a large model
  /// enters hundreds of thousands of names and takes them all away when it ends; the table outlives it.
  static constexpr std::size_t kSparseness = 4;
  static constexpr std::size_t kSmallestCompacted = 1024;

  /// Keeps the entries of the names that are left, and an index only as large as they need.
  void compact() {
    std::vector<bool> isFree(entries_.size());
    for (const std::uint32_t entry : freeEntries_)
      isFree[entry] = true;
    std::vector<Entry> kept;
    kept.reserve(size());
    for (std::size_t entry = 0; entry < entries_.size(); ++entry)
      if (!isFree[entry])
        kept.push_back(std::move(entries_[entry]));
    entries_ = std::move(kept);
    freeEntries_ = {};
    index_ = {};
    if (!entries_.empty())
      index_.reserve(entries_.size());
    const auto isNew = [](std::uint32_t) { return false; };
    for (std::uint32_t entry = 0; entry < entries_.size(); ++entry)
      index_.insert(hashOf(entries_[entry].name), isNew, [entry] { return entry; });
  }

  std::uint32_t takeEntry(std::string_view name) {
    if (freeEntries_.empty()) {
      entries_.push_back({std::string(name), Value()});
      return static_cast<std::uint32_t>(entries_.size() - 1);
    }
    const std::uint32_t entry = freeEntries_.back();
    freeEntries_.pop_back();
    entries_[entry].name = name;
    return entry;
  }

  FlatIndex index_;
  std::vector<Entry> entries_;
  /// Entries of erased names, which new names take first.
  std::vector<std::uint32_t> freeEntries_;
};

} // namespace vq
