// Stored facts: the fields of platform objects that a model file can set. See docs/conventions.md.
//
// A type with facts has `visitFacts(visitor)`, which calls `visitor(key, field)` for each. Large classes get it, with
// their fields and accessors, from a table (see Facts.inc); plain structs get it from `VQ_KEYS`.
#pragma once

#include <array>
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

/// What `visitFacts` hands out for a sparse fact: the fact takes a value of its own only where it is written.
template <class T>
struct SparseFactSlot {
  SparseFact<T>& fact;
  const T& fallback;
  T& own() const { return fact.own(fallback); }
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

template <class T>
void writeFact(T& field, T value) {
  field = std::move(value);
}
template <class T>
void writeFact(SparseFact<T>& field, T value) {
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
  return {field, fallback};
}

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
