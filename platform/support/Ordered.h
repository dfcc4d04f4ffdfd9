// Hashed containers that are walked in insertion order, so that nothing depends on an address or on hash order.
#pragma once

#include <cstddef>
#include <deque>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace vq {

template <class T, class Hash = std::hash<T>>
class OrderedSet {
public:
  /// False when the value is there already.
  bool insert(const T& value) {
    if (!members_.insert(value).second)
      return false;
    values_.push_back(value);
    return true;
  }

  bool contains(const T& value) const { return members_.contains(value); }
  std::size_t size() const { return values_.size(); }
  bool empty() const { return values_.empty(); }
  auto begin() const { return values_.begin(); }
  auto end() const { return values_.end(); }
  const std::vector<T>& values() const { return values_; }

private:
  std::vector<T> values_;
  std::unordered_set<T, Hash> members_;
};

/// References to values stay valid as the map grows.
template <class Key, class Value, class Hash = std::hash<Key>>
class OrderedMap {
public:
  /// The value of `key`; a new key goes to the end, with a default value.
  Value& operator[](const Key& key) {
    const auto [position, isNew] = positions_.try_emplace(key, entries_.size());
    if (isNew)
      entries_.emplace_back(key, Value());
    return entries_[position->second].second;
  }

  /// Null when the key is absent.
  const Value* find(const Key& key) const {
    const auto position = positions_.find(key);
    return position == positions_.end() ? nullptr : &entries_[position->second].second;
  }
  Value* find(const Key& key) { return const_cast<Value*>(std::as_const(*this).find(key)); }

  bool contains(const Key& key) const { return positions_.contains(key); }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

private:
  std::deque<std::pair<Key, Value>> entries_;
  std::unordered_map<Key, std::size_t, Hash> positions_;
};

} // namespace vq
