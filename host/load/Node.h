// A value of the model file together with the way to it, so that every complaint can name its JSON path.
#pragma once

#include "load/Json.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace host {

/// The model file is wrong; `what()` is "<JSON path>: <problem>".
class ModelError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

/// Cheap to copy, and valid as long as the parsed file. Each accessor refuses a value of another kind.
class Node {
public:
  explicit Node(const Json& root) : value_(&root), root_(&root) {}

  [[noreturn]] void fail(std::string_view problem) const;
  std::string path() const;
  /// The key under which this value stands in its object.
  std::string_view key() const;
  const Json& json() const { return *value_; }

  bool isNull() const;
  bool isBool() const;
  bool isNumber() const;
  bool isString() const;
  bool isArray() const;
  bool isObject() const;

  bool asBool() const;
  /// A number, or one of the texts "Inf", "-Inf" and "NaN".
  double asDouble() const;
  std::int64_t asInteger(std::int64_t min = std::numeric_limits<std::int64_t>::min(),
                         std::int64_t max = std::numeric_limits<std::int64_t>::max()) const;
  /// An index below `count`.
  int asIndex(std::size_t count) const;
  std::string_view asString() const;

  std::vector<Node> elements() const;
  /// The values of an object, in the order of their keys.
  std::vector<Node> members() const;
  std::optional<Node> find(std::string_view key) const;
  /// The value of a key that must be there.
  Node at(std::string_view key) const;
  /// The elements of the list under `key`; none when the key is absent.
  std::vector<Node> elementsOf(std::string_view key) const;
  std::vector<Node> membersOf(std::string_view key) const;

private:
  Node(const Json& value, const Node& parent, const JsonText* key) : value_(&value), root_(parent.root_), key_(key) {}
  void expect(bool holds, std::string_view kind) const;

  const Json* value_;
  /// The path is only needed for a complaint, so it is found then, from the root.
  const Json* root_;
  /// Null for an element of a list, and for the root.
  const JsonText* key_ = nullptr;
};

/// Refuses a `min` of `description` above its `max`: no value lies in such a range.
void checkRange(const Node& description);

/// `text` as a JSON string, which keeps a complaint on one line whatever a name holds.
std::string quote(std::string_view text);
/// One step of a JSON path: to a key, or without one to an index.
std::string formatPathStep(const JsonText* key, std::size_t index);

} // namespace host
