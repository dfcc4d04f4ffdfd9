// Stored facts: the fields of platform objects that a model file can set. See docs/conventions.md.
//
// A type with facts has `visitFacts(visitor)`, which calls `visitor(key, field)` for each. Large classes get it, with
// their fields and accessors, from a table (see Facts.inc); plain structs get it from `VQ_KEYS`.
#pragma once

#include <array>
#include <concepts>
#include <memory>
#include <string_view>
#include <type_traits>

namespace vq {

/// Removes the first name from a stringified macro argument list, and returns it less any trailing underscore.
constexpr std::string_view takeKey(std::string_view& names) {
  const std::size_t end = names.find(',');
  std::string_view key = names.substr(0, end);
  names.remove_prefix(end == names.npos ? names.size() : names.find_first_not_of(' ', end + 1));
  if (key.ends_with('_'))
    key.remove_suffix(1);
  return key;
}

template <class Visitor, class... Fields>
void visitNamed(Visitor& visitor, std::string_view names, Fields&... fields) {
  (visitor(takeKey(names), fields), ...);
}

/// How a fact's accessor hands out its value.
template <class T>
using FactValue = std::conditional_t<std::is_scalar_v<T>, T, const T&>;

/// A fact that an object holds only once it is given a value; until then it reads as its default.
template <class T>
class SparseFact {
public:
  SparseFact() = default;
  SparseFact(const SparseFact& other) : value_(other.value_ ? std::make_unique<T>(*other.value_) : nullptr) {}
  SparseFact(SparseFact&&) noexcept = default;
  SparseFact& operator=(const SparseFact& other) {
    value_ = other.value_ ? std::make_unique<T>(*other.value_) : nullptr;
    return *this;
  }
  SparseFact& operator=(SparseFact&&) noexcept = default;

  bool isSet() const { return value_ != nullptr; }
  const T& get(const T& fallback) const { return value_ ? *value_ : fallback; }
  void set(T value) {
    if (value_)
      *value_ = std::move(value);
    else
      value_ = std::make_unique<T>(std::move(value));
  }
  /// The object's own value, which starts as `fallback`.
  T& own(const T& fallback) {
    if (!value_)
      value_ = std::make_unique<T>(fallback);
    return *value_;
  }

private:
  std::unique_ptr<T> value_;
};

/// What `visitFacts` hands out for a fact that is kept aside: the fact takes a value of its own only where it is
/// written.
template <class T>
class SparseFactSlot {
public:
  SparseFactSlot(void* holder, T& (*own)(void* holder)) : holder_(holder), own_(own) {}
  T& own() const { return own_(holder_); }

private:
  void* holder_;
  T& (*own_)(void*);
};

template <class T>
inline constexpr bool kIsSparseFact = false;
template <class T>
inline constexpr bool kIsSparseFact<SparseFact<T>> = true;

/// Where a class of sparse facts keeps a fact: a large one aside, anything else in place.
template <class T, bool isSparse>
using FactStorage = std::conditional_t<isSparse && !std::is_scalar_v<T> && sizeof(T) >= 16, SparseFact<T>, T>;

template <class T, class MakeDefault>
FactValue<T> readFact(const T& field, MakeDefault&&) {
  return field;
}
template <class T, class MakeDefault>
const T& readFact(const SparseFact<T>& field, MakeDefault&& makeDefault) {
  static const T fallback = makeDefault();
  return field.get(fallback);
}

template <class T, class MakeDefault>
void writeFact(T& field, T value, MakeDefault&&) {
  field = std::move(value);
}
/// A sparse fact that is given its default keeps taking no room.
template <class T, class MakeDefault>
void writeFact(SparseFact<T>& field, T value, MakeDefault&& makeDefault) {
  if constexpr (std::equality_comparable<T>) {
    static const T fallback = makeDefault();
    if (!field.isSet() && value == fallback)
      return;
  }
  field.set(std::move(value));
}

template <class T, class MakeDefault>
T& mutableFact(T& field, MakeDefault&&) {
  return field;
}
template <class T, class MakeDefault>
T& mutableFact(SparseFact<T>& field, MakeDefault&& makeDefault) {
  static const T fallback = makeDefault();
  return field.own(fallback);
}

template <class T, class MakeDefault>
T& factSlot(T& field, MakeDefault&&) {
  return field;
}
template <class T, class MakeDefault>
SparseFactSlot<T> factSlot(SparseFact<T>& field, MakeDefault&& makeDefault) {
  static const T fallback = makeDefault();
  return {&field, [](void* fact) -> T& { return static_cast<SparseFact<T>*>(fact)->own(fallback); }};
}

/// The rare facts of an object live together in one struct, which the object makes when one of them is first given a
/// value other than its default. Until then they read as the defaults. Within it, a fact of a large type is sparse.
template <class Rare>
const Rare& rareFactDefaults() {
  static const Rare defaults{};
  return defaults;
}
template <class Rare>
const Rare& readRareFacts(const SparseFact<Rare>& rare) {
  return rare.get(rareFactDefaults<Rare>());
}
template <class Rare>
Rare& ownRareFacts(SparseFact<Rare>& rare) {
  return rare.own(rareFactDefaults<Rare>());
}
template <class Rare, class Field, class T, class MakeDefault>
void writeRareFact(SparseFact<Rare>& rare, Field Rare::*fact, T value, MakeDefault&& makeDefault) {
  if constexpr (std::equality_comparable<T>)
    if (!rare.isSet() && value == readFact(rareFactDefaults<Rare>().*fact, makeDefault))
      return;
  writeFact(ownRareFacts(rare).*fact, std::move(value), makeDefault);
}

template <class Member>
struct MemberPointer;
template <class Owner, class Field>
struct MemberPointer<Field Owner::*> {
  using Holder = SparseFact<Owner>;
};

/// What `visitFacts` hands out for a rare fact of type `T`.
template <class T, auto fact, class MakeDefault>
SparseFactSlot<T> rareFactSlot(typename MemberPointer<decltype(fact)>::Holder& rare, MakeDefault&&) {
  using Holder = typename MemberPointer<decltype(fact)>::Holder;
  return {&rare, [](void* holder) -> T& {
            return mutableFact(ownRareFacts(*static_cast<Holder*>(holder)).*fact, std::remove_cvref_t<MakeDefault>{});
          }};
}

/// What a class without rare facts keeps in their place.
struct NoRareFacts {};

template <class Storage, class MakeDefault>
Storage initialFact(MakeDefault&& makeDefault) {
  if constexpr (kIsSparseFact<Storage>)
    return Storage();
  else
    return makeDefault();
}

} // namespace vq

/// In a struct: lets a model file set these members, each under its own name.
#define VQ_KEYS(...)                                                                                                   \
  template <class Visitor>                                                                                             \
  void visitFacts(Visitor&& visitor) {                                                                                 \
    ::vq::visitNamed(visitor, #__VA_ARGS__, __VA_ARGS__);                                                              \
  }

/// After an enumeration, in its namespace: lets a model file give these enumerators by name. An enumeration without
/// this is given by number.
#define VQ_ENUM_KEYS(Enum, ...)                                                                                        \
  constexpr auto enumKeys(Enum) {                                                                                      \
    using enum Enum;                                                                                                   \
    return std::pair(std::string_view(#__VA_ARGS__), std::array{__VA_ARGS__});                                         \
  }
