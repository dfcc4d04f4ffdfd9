// A hashed map from names for tables that hold hundreds of thousands of them, such as the identifiers of a build.
//
// `std::unordered_map` follows two or three pointers to a node for every look-up, and in a table this large each of
// them misses the cache. Here the slots are one flat array of hashes and entry numbers, probed in order from the
// name's home slot, so a look-up reads one slot and then the entry that it names. An erased slot is filled by moving
// later slots of its run back, so no look-up ever has to step over a gap.
#pragma once

#include <cstddef>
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
  NameMap() : slots_(kInitialSlots) {}

  /// Null when the name is absent.
  const Value* find(std::string_view name) const {
    const Slot& slot = slots_[slotOf(name, hashOf(name))];
    return slot.isFree() ? nullptr : &entries_[slot.entry].value;
  }
  Value* find(std::string_view name) { return const_cast<Value*>(std::as_const(*this).find(name)); }

  /// The value of `name`; a new name has a default value. References to values last until the next new name.
  Value& operator[](std::string_view name) {
    if (2 * (size_ + 1) > slots_.size())
      grow();
    const std::uint32_t hash = hashOf(name);
    Slot& slot = slots_[slotOf(name, hash)];
    if (slot.isFree()) {
      slot = {hash, takeEntry(name)};
      ++size_;
    }
    return entries_[slot.entry].value;
  }

  /// Nothing happens when the name is absent.
  void erase(std::string_view name) {
    std::size_t hole = slotOf(name, hashOf(name));
    if (slots_[hole].isFree())
      return;
    freeEntries_.push_back(slots_[hole].entry);
    entries_[slots_[hole].entry] = {};
    --size_;
    // Each later slot of the run moves into the hole unless that would put it before its home slot.
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t next = (hole + 1) & mask; !slots_[next].isFree(); next = (next + 1) & mask)
      if (const std::size_t home = slots_[next].hash & mask; ((next - home) & mask) >= ((next - hole) & mask)) {
        slots_[hole] = slots_[next];
        hole = next;
      }
    slots_[hole] = {};
  }

  std::size_t size() const { return size_; }

private:
  static constexpr std::size_t kInitialSlots = 64;
  static constexpr std::uint32_t kFreeSlot = UINT32_MAX;

  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t entry = kFreeSlot;
    bool isFree() const { return entry == kFreeSlot; }
  };

  struct Entry {
    std::string name;
    Value value;
  };

  static std::uint32_t hashOf(std::string_view name) {
    return static_cast<std::uint32_t>(std::hash<std::string_view>{}(name));
  }

  /// The slot that holds the name, or the free one where it belongs.
  std::size_t slotOf(std::string_view name, std::uint32_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t index = hash & mask;
    while (!slots_[index].isFree() && (slots_[index].hash != hash || entries_[slots_[index].entry].name != name))
      index = (index + 1) & mask;
    return index;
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

  void grow() {
    std::vector<Slot> old(2 * slots_.size());
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old)
      if (!slot.isFree()) {
        std::size_t index = slot.hash & mask;
        while (!slots_[index].isFree())
          index = (index + 1) & mask;
        slots_[index] = slot;
      }
  }

  std::vector<Slot> slots_;
  std::vector<Entry> entries_;
  /// Entries of erased names, which new names take first.
  std::vector<std::uint32_t> freeEntries_;
  std::size_t size_ = 0;
};

} // namespace vq
