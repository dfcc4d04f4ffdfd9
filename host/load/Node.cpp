/*
 * Wraps places in a parsed JSON tree so that values are read with their kind and range checked. A
 * node made from another shares its root pointer, and lookups and list walks hand out such nodes
 * without copying the JSON. Failed checks end in one throwing call, which only then searches the
 * tree for the path to put before the message. Nodes, keys and text views point into the parsed
 * tree, so it must stay in place and unchanged while they are in use.
 */
#include "load/Node.h"

#include "support/Strings.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace host {

// Bytes that are not valid UTF-8 are replaced instead of making the dump throw, so building a
// complaint cannot fail on a bad name.
std::string quote(std::string_view text) {
  return nlohmann::json(text).dump(-1, ' ', /*ensure_ascii=*/false, nlohmann::json::error_handler_t::replace);
}

void Node::fail(std::string_view problem) const {
  throw ModelError(fmt::format("{}: {}", path(), problem));
}

// Index 3 gives [3], the key gain gives .gain, and the key "a b" gives ["a b"], so a dot or
// bracket inside a key is not mistaken for a step.
std::string formatPathStep(const JsonText* key, std::size_t index) {
  if (!key)
    return fmt::format("[{}]", index);
  const std::string_view name = *key;
  return vq::isCIdentifier(name) ? fmt::format(".{}", name) : fmt::format("[{}]", quote(name));
}

namespace {

/// Appends the steps from `from` down to `target` to `path`, innermost first; false where `target` is not below it.
bool findSteps(const Json& from, const Json* target, std::vector<std::string>& path) {
  // Compares addresses, not values: an equal number elsewhere in the file must not be taken for
  // this one.
  if (&from == target)
    return true;
  if (from.is_array()) {
    const auto& elements = from.get_ref<const Json::array_t&>();
    for (std::size_t i = 0; i < elements.size(); ++i)
      if (findSteps(elements[i], target, path)) {
        // Steps are added only while returning from a hit, so branches searched in vain leave
        // nothing in the list.
        path.push_back(formatPathStep(nullptr, i));
        return true;
      }
  } else if (from.is_object()) {
    for (const auto& [key, value] : from.get_ref<const Json::object_t&>())
      if (findSteps(value, target, path)) {
        path.push_back(formatPathStep(&key, 0));
        return true;
      }
  }
  return false;
}

} // namespace

std::string Node::path() const {
  std::vector<std::string> steps;
  findSteps(*root_, value_, steps);
  std::string path = "$";
  // For the 1 in {"a": [5, {"b c": 1}]} the steps arrive as ["b c"], [1], .a and are joined
  // backwards into $.a[1]["b c"]. The root has no steps and stays $.
  for (auto step = steps.rbegin(); step != steps.rend(); ++step)
    path += *step;
  return path;
}

std::string_view Node::key() const {
  return key_ ? std::string_view(*key_) : std::string_view();
}

bool Node::isNull() const {
  return value_->is_null();
}
bool Node::isBool() const {
  return value_->is_boolean();
}
bool Node::isNumber() const {
  return value_->is_number();
}
bool Node::isString() const {
  return value_->is_string();
}
bool Node::isArray() const {
  return value_->is_array();
}
bool Node::isObject() const {
  return value_->is_object();
}

void Node::expect(bool holds, std::string_view kind) const {
  // Lists and objects are named by kind only, since their full dump could be very long.
  if (!holds)
    fail(fmt::format("expected {}, found {}", kind, value_->is_primitive() ? value_->dump() : value_->type_name()));
}

bool Node::asBool() const {
  expect(isBool(), "true or false");
  return value_->get<bool>();
}

double Node::asDouble() const {
  if (isNumber())
    return value_->get<double>();
  const std::string_view text = isString() ? std::string_view(value_->get_ref<const JsonText&>()) : "";
  if (text == "NaN")
    return std::numeric_limits<double>::quiet_NaN();
  // Past this check only two texts remain, so whatever is not "Inf" is negative infinity.
  expect(text == "Inf" || text == "-Inf", "a number");
  return text == "Inf" ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity();
}

std::int64_t Node::asInteger(std::int64_t min, std::int64_t max) const {
  // Goes by how the number is written: 2 passes, but 2.0 is parsed as floating point and refused.
  expect(value_->is_number_integer(), "a whole number");
  const auto number = value_->get<std::int64_t>();
  // An unsigned value above the signed maximum turns negative when converted: 18446744073709551615
  // becomes -1 and could pass a range that admits -1.
  const bool hasWrapped = value_->is_number_unsigned() && number < 0;
  if (hasWrapped || number < min || number > max)
    fail(fmt::format("{} is not between {} and {}", value_->dump(), min, max));
  return number;
}

int Node::asIndex(std::size_t count) const {
  // Without this, the complaint would speak of a range from 0 to -1.
  if (count == 0)
    fail("there is nothing that this index could refer to");
  return static_cast<int>(asInteger(0, static_cast<std::int64_t>(count) - 1));
}

std::string_view Node::asString() const {
  expect(isString(), "a text");
  const std::string_view text = value_->get_ref<const JsonText&>();
  if (text.find('\0') != std::string::npos)
    fail("a text cannot hold a null character");
  return text;
}

std::vector<Node> Node::elements() const {
  expect(isArray(), "a list");
  std::vector<Node> nodes;
  nodes.reserve(value_->size());
  for (const Json& element : *value_)
    nodes.push_back(Node(element, *this, nullptr));
  return nodes;
}

std::vector<Node> Node::members() const {
  expect(isObject(), "an object");
  const auto& members = value_->get_ref<const Json::object_t&>();
  std::vector<Node> nodes;
  nodes.reserve(members.size());
  for (const auto& [key, value] : members) {
    // The key is bound by reference because the node keeps its address. The node is added before
    // the key is checked so that the complaint carries the member's own path.
    nodes.push_back(Node(value, *this, &key));
    if (key.find('\0') != std::string::npos)
      nodes.back().fail("a key cannot hold a null character");
  }
  return nodes;
}

std::optional<Node> Node::find(std::string_view key) const {
  expect(isObject(), "an object");
  // The map itself: the JSON library's own iterators cost more than the search among a few keys. Most objects have
  // so few that a look at each costs less than a search down the tree.
  constexpr std::size_t kMaxMembersToScan = 8;
  const auto& members = value_->get_ref<const Json::object_t&>();
  const auto found =
      members.size() > kMaxMembersToScan
          ? members.find(key)
          : std::ranges::find(members, key, [](const auto& member) -> std::string_view { return member.first; });
  if (found == members.end())
    return std::nullopt;
  // A key whose value is null counts as found; only an absent key gives no node.
  return Node(found->second, *this, &found->first);
}

Node Node::at(std::string_view key) const {
  std::optional<Node> node = find(key);
  // The complaint names the path of the enclosing object, as a missing value has none.
  if (!node)
    fail(fmt::format("the key {} is missing", quote(key)));
  return *std::move(node);
}

// Only absence gives an empty result; a null or other non-list under the key is refused.
std::vector<Node> Node::elementsOf(std::string_view key) const {
  const std::optional<Node> node = find(key);
  return node ? node->elements() : std::vector<Node>();
}

std::vector<Node> Node::membersOf(std::string_view key) const {
  const std::optional<Node> node = find(key);
  return node ? node->members() : std::vector<Node>();
}

void checkRange(const Node& description) {
  if (!description.isObject())
    return;
  const std::optional<Node> min = description.find("min");
  const std::optional<Node> max = description.find("max");
  const auto isValue = [](const std::optional<Node>& bound) {
    return bound && (bound->isNumber() || bound->isString());
  };
  // Equal bounds pass, and so does a NaN bound, which compares false. Bounds that are null, lists
  // or objects are skipped, while a text other than the three number texts is refused during
  // conversion.
  if (isValue(min) && isValue(max) && min->asDouble() > max->asDouble())
    max->fail(fmt::format("the largest value lies below the smallest, {}", min->asDouble()));
}

} // namespace host
