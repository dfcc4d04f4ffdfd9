// The hashed index under the flat tables of a build: it finds entries that its owner keeps in an array of its own.
//
// `std::unordered_map` follows two or three pointers to a node for every look-up, and in a table of hundreds of
// thousands of keys each of them misses the cache. Here the slots are one flat array of hashes and entry numbers,
// probed in order from the key's home slot, so a look-up reads one slot and then the entry that it names. An erased
// slot is filled by moving later slots of its run back, so no look-up ever has to step over a gap.
//
// The index never sees a key. Its owner says which entry holds the key asked for (`IsKey`, called with an entry
// number) and makes the entry of a new key (`NewEntry`, which returns its number).
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace vq {

class FlatIndex {
public:
  static constexpr std::uint32_t kNoEntry = UINT32_MAX;

  /// The entry of the key, or kNoEntry. `hash` is the key's hash, as a standard hash function gives it.
  template <class IsKey>
  std::uint32_t find(std::size_t hash, const IsKey& isKey) const {
    return slots_.empty() ? kNoEntry : slots_[slotOf(mix(hash), isKey)].entry;
  }

  /// The entry of the key, and whether `newEntry` made it just now.
  template <class IsKey, class NewEntry>
  std::pair<std::uint32_t, bool> insert(std::size_t hash, const IsKey& isKey, const NewEntry& newEntry) {
    if (2 * (size_ + 1) > slots_.size())
      rehash(slots_.empty() ? kInitialSlots : 2 * slots_.size());
    const std::uint32_t mixed = mix(hash);
    Slot& slot = slots_[slotOf(mixed, isKey)];
    if (!slot.isFree())
      return {slot.entry, false};
    slot = {mixed, static_cast<std::uint32_t>(newEntry())};
    ++size_;
    return {slot.entry, true};
  }

  /// The entry that the key had, or kNoEntry. The entry itself is the owner's to clear or reuse.
  template <class IsKey>
  std::uint32_t erase(std::size_t hash, const IsKey& isKey) {
    if (slots_.empty())
      return kNoEntry;
    std::size_t hole = slotOf(mix(hash), isKey);
    const std::uint32_t erased = slots_[hole].entry;
    if (erased == kNoEntry)
      return kNoEntry;
    --size_;
    // Each later slot of the run moves into the hole unless that would put it before its home slot.
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t next = (hole + 1) & mask; !slots_[next].isFree(); next = (next + 1) & mask)
      if (const std::size_t home = slots_[next].hash & mask; ((next - home) & mask) >= ((next - hole) & mask)) {
        slots_[hole] = slots_[next];
        hole = next;
      }
    slots_[hole] = {};
    return erased;
  }

  /// Makes room for `count` keys at once, where the caller knows how many will come.
  void reserve(std::size_t count) {
    std::size_t slots = slots_.empty() ? kInitialSlots : slots_.size();
    while (slots < 2 * count)
      slots *= 2;
    if (slots != slots_.size())
      rehash(slots);
  }

  std::size_t size() const { return size_; }

private:
  static constexpr std::size_t kInitialSlots = 16;

  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t entry = kNoEntry;
    bool isFree() const { return entry == kNoEntry; }
  };

  /// The standard hash of a pointer is its address, whose low bits are alike in aligned objects; a multiplication
  /// by the golden ratio spreads every bit of the hash over the bits that choose a slot.
  static std::uint32_t mix(std::size_t hash) {
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(hash) * 0x9E3779B97F4A7C15ull) >> 32);
  }

  /// The slot that holds the key, or the free one where it belongs.
  template <class IsKey>
  std::size_t slotOf(std::uint32_t hash, const IsKey& isKey) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t index = hash & mask;
    while (!slots_[index].isFree() && (slots_[index].hash != hash || !isKey(slots_[index].entry)))
      index = (index + 1) & mask;
    return index;
  }

  void rehash(std::size_t slots) {
    std::vector<Slot> old(slots);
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

  /// Empty until the first key comes, so that an unused table costs nothing.
  std::vector<Slot> slots_;
  std::size_t size_ = 0;
};

} // namespace vq
