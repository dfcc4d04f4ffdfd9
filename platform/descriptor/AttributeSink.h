// What a descriptor object hands its attributes to when it is saved.
#pragma once

#include "descriptor/Element.h"
#include "support/Ordered.h"

#include <map>
#include <optional>
#include <variant>

class krArray;

namespace ZVB_CORE {

/// A value as it is saved. Other objects stay references until the writer knows which of them are shared.
struct SavedValue {
  using List = std::vector<SavedValue>;
  using Fields = std::vector<std::pair<std::string, SavedValue>>;

  std::variant<std::monostate, bool, std::int64_t, std::uint64_t, double, std::string, List, Fields, const Element*>
      value;
};

SavedValue toSavedArray(const krArray* array);

/// Converts numbers, texts, arrays, objects, and optionals, pairs, lists and text-keyed maps of them. Any other
/// structure converts itself with a `toSavedRecord` of its namespace.
template <class T>
SavedValue toSaved(const T& value) {
  if constexpr (std::is_same_v<T, SavedValue>) {
    return value;
  } else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, double> || std::is_same_v<T, std::uint64_t>) {
    return {value};
  } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
    return {static_cast<std::int64_t>(value)};
  } else if constexpr (std::is_convertible_v<T, std::string_view>) {
    return {std::string(value)};
  } else if constexpr (std::is_convertible_v<T, std::shared_ptr<const krArray>>) {
    return toSavedArray(value.get());
  } else if constexpr (std::is_convertible_v<T, std::shared_ptr<const Element>>) {
    return value ? SavedValue{static_cast<const Element*>(value.get())} : SavedValue{};
  } else if constexpr (requires { *value; }) {
    return value ? toSaved(*value) : SavedValue{};
  } else if constexpr (requires { value.second; }) {
    return {SavedValue::List{toSaved(value.first), toSaved(value.second)}};
  } else if constexpr (requires { SavedValue::Fields::value_type(value.begin()->first, {}), value.find(""); }) {
    SavedValue::Fields fields;
    for (const auto& [key, member] : value)
      fields.emplace_back(key, toSaved(member));
    return {std::move(fields)};
  } else if constexpr (requires { value.begin(); }) {
    SavedValue::List list;
    for (const auto& element : value)
      list.push_back(toSaved(element));
    return {std::move(list)};
  } else {
    return toSavedRecord(value);
  }
}

class AttributeSink {
public:
  /// An absent value, a false flag and an empty text or list are left out.
  template <class T>
  AttributeSink& operator()(std::string_view key, const T& value) {
    add(key, toSaved(value));
    return *this;
  }

  SavedValue take() { return {std::move(fields_)}; }

private:
  void add(std::string_view key, SavedValue value);

  SavedValue::Fields fields_;
};

} // namespace ZVB_CORE
