// What a descriptor object hands its attributes to when it is saved.
#pragma once

#include "descriptor/Element.h"
#include "support/Ordered.h"

#include <functional>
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
    if constexpr (requires { value.size(); })
      list.reserve(value.size());
    for (const auto& element : value)
      list.push_back(toSaved(element));
    return {std::move(list)};
  } else {
    return toSavedRecord(value);
  }
}

/// Whether `toSaved` can make a reference to another object of a value of type `T`.
template <class T>
constexpr bool canReferToElements() {
  if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_convertible_v<T, std::string_view> ||
                std::is_convertible_v<T, std::shared_ptr<const krArray>>) {
    return false;
  } else if constexpr (std::is_same_v<T, SavedValue> || std::is_convertible_v<T, std::shared_ptr<const Element>>) {
    return true;
  } else if constexpr (requires(const T& value) { *value; }) {
    return canReferToElements<std::remove_cvref_t<decltype(*std::declval<const T&>())>>();
  } else if constexpr (requires(const T& value) { value.second; }) {
    return canReferToElements<typename T::first_type>() || canReferToElements<typename T::second_type>();
  } else if constexpr (requires(const T& value) {
                         value.begin()->second;
                         value.find("");
                       }) {
    return canReferToElements<std::remove_cvref_t<decltype(std::declval<const T&>().begin()->second)>>();
  } else if constexpr (requires(const T& value) { value.begin(); }) {
    return canReferToElements<std::remove_cvref_t<decltype(*std::declval<const T&>().begin())>>();
  } else {
    return true;
  }
}

/// Hands `visit` every object that a saved value refers to.
void forEachElement(const SavedValue& saved, const std::function<void(const Element*)>& visit);

/// Hands `visit` every object that `toSaved(value)` would refer to, without converting the value.
template <class T>
void forEachElement(const T& value, const std::function<void(const Element*)>& visit) {
  if constexpr (std::is_same_v<T, SavedValue>) {
    forEachElement(static_cast<const SavedValue&>(value), visit);
  } else if constexpr (!canReferToElements<T>()) {
    return;
  } else if constexpr (std::is_convertible_v<T, std::shared_ptr<const Element>>) {
    if (value)
      visit(static_cast<const Element*>(value.get()));
  } else if constexpr (requires { *value; }) {
    if (value)
      forEachElement(*value, visit);
  } else if constexpr (requires { value.second; }) {
    forEachElement(value.first, visit);
    forEachElement(value.second, visit);
  } else if constexpr (requires { SavedValue::Fields::value_type(value.begin()->first, {}), value.find(""); }) {
    for (const auto& entry : value)
      forEachElement(entry.second, visit);
  } else if constexpr (requires { value.begin(); }) {
    for (const auto& element : value)
      forEachElement(element, visit);
  } else {
    forEachElement(toSavedRecord(value), visit);
  }
}

/// Whether `toSaved` makes a list of a value of type `T`, one item for each of its elements.
template <class T>
constexpr bool savesAsList() {
  if constexpr (std::is_same_v<T, SavedValue> || std::is_arithmetic_v<T> || std::is_enum_v<T> ||
                std::is_convertible_v<T, std::string_view> ||
                std::is_convertible_v<T, std::shared_ptr<const krArray>> ||
                std::is_convertible_v<T, std::shared_ptr<const Element>>) {
    return false;
  } else if constexpr (
      requires(const T& value) { *value; } || requires(const T& value) { value.second; }) {
    return false;
  } else if constexpr (requires(const T& value) {
                         SavedValue::Fields::value_type(value.begin()->first, {}), value.find("");
                       }) {
    return false;
  } else {
    return requires(const T& value) {
      value.begin();
    };
  }
}

/// What a sink hands each attribute that is set, as it comes, when it keeps none. A list comes item by item, so
/// that a long one is never converted whole.
class AttributeWriter {
public:
  virtual void writeText(std::string_view key, std::string_view text) = 0;
  virtual void writeValue(std::string_view key, const SavedValue& value) = 0;
  virtual void beginList(std::string_view key) = 0;
  virtual void writeListItem(const SavedValue& item) = 0;
  virtual void endList() = 0;

protected:
  ~AttributeWriter() = default;
};

class AttributeSink {
public:
  AttributeSink() = default;
  /// A sink that keeps nothing and hands `visit` the objects that the attributes refer to, for a walk that looks for
  /// those alone.
  explicit AttributeSink(std::function<void(const Element*)> visit) : visitReference_(std::move(visit)) {}
  /// A sink that keeps nothing and hands `writer` each attribute that is set.
  explicit AttributeSink(AttributeWriter& writer) : writer_(&writer) {}

  /// An absent value, a false flag and an empty text or list are left out.
  template <class T>
  AttributeSink& operator()(std::string_view key, const T& value) {
    if (visitReference_) {
      forEachElement(value, visitReference_);
      return *this;
    }
    // An empty text and a false flag are left out before they are converted.
    if constexpr (std::is_convertible_v<const T&, std::string_view>) {
      if (std::string_view(value).empty())
        return *this;
      if (writer_) {
        writer_->writeText(key, value);
        return *this;
      }
    } else if constexpr (std::is_same_v<T, bool>) {
      if (!value)
        return *this;
    } else if constexpr (savesAsList<T>()) {
      if (writer_) {
        if (value.begin() == value.end())
          return *this;
        writer_->beginList(key);
        for (const auto& element : value)
          writer_->writeListItem(toSaved(element));
        writer_->endList();
        return *this;
      }
    }
    add(key, toSaved(value));
    return *this;
  }

  void reserve(std::size_t numAttributes) { fields_.reserve(numAttributes); }
  SavedValue take() { return {std::move(fields_)}; }

private:
  void add(std::string_view key, SavedValue value);

  SavedValue::Fields fields_;
  std::function<void(const Element*)> visitReference_;
  AttributeWriter* writer_ = nullptr;
};

} // namespace ZVB_CORE
