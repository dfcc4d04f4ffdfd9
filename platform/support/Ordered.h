// Hashed containers that are walked in insertion order, so that nothing depends on an address or on hash order.
// They keep their values in one array and find them through a flat index, so they also serve as the sets and maps
// of large look-up tables keyed by pointers, where a node-based table would miss the cache at every step.
#pragma once

#include "support/FlatIndex.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

namespace vq {

template <class T, class Hash = std::hash<T>>
class OrderedSet {
public:
  /// False when the value is there already.
  bool insert(const T& value) {
    return index_
        .insert(hash_(value), isValue(value),
                [&] {
                  values_.push_back(value);
                  return values_.size() - 1;
                })
        .second;
  }

  bool contains(const T& value) const { return position(value) < size(); }
  /// Where the value stands in the order, or size() when it is absent.
  std::size_t position(const T& value) const {
    const std::uint32_t entry = index_.find(hash_(value), isValue(value));
    return entry == FlatIndex::kNoEntry ? size() : entry;
  }
  std::size_t size() const { return values_.size(); }
  bool empty() const { return values_.empty(); }
  auto begin() const { return values_.begin(); }
  auto end() const { return values_.end(); }
  const std::vector<T>& values() const { return values_; }

private:
  auto isValue(const T& value) const {
    return [this, &value](std::uint32_t entry) { return values_[entry] == value; };
  }

  std::vector<T> values_;
  FlatIndex index_;
  [[no_unique_address]] Hash hash_;
};

/// References to values stay valid as the map grows.
template <class Key, class Value, class Hash = std::hash<Key>>
class OrderedMap {
public:
  /// The value of `key`; a new key goes to the end, with a default value.
  Value& operator[](const Key& key) { return *emplace(key).first; }

  /// The value of `key`, and whether it is new: a new key goes to the end, with a value made of `arguments`.
  template <class... Arguments>
  std::pair<Value*, bool> emplace(const Key& key, Arguments&&... arguments) {
    const auto [entry, isNew] = index_.insert(hash_(key), isKey(key), [&] {
      entries_.emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                            std::forward_as_tuple(std::forward<Arguments>(arguments)...));
      return entries_.size() - 1;
    });
    return {&entries_[entry].second, isNew};
  }

  /// Null when the key is absent.
  const Value* find(const Key& key) const {
    const std::uint32_t entry = index_.find(hash_(key), isKey(key));
    return entry == FlatIndex::kNoEntry ? nullptr : &entries_[entry].second;
  }
  Value* find(const Key& key) { return const_cast<Value*>(std::as_const(*this).find(key)); }

  bool contains(const Key& key) const { return find(key) != nullptr; }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

private:
  auto isKey(const Key& key) const {
    return [this, &key](std::uint32_t entry) { return entries_[entry].first == key; };
  }

  std::deque<std::pair<Key, Value>> entries_;
  FlatIndex index_;
  [[no_unique_address]] Hash hash_;
};

} // namespace vq
