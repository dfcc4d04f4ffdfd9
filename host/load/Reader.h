// Reads stored facts from the model file, by their C++ type.
//
// To teach it another type, declare `void read(Reader&, const Node&, Type&)` in "load/Readers.def".
#pragma once

#include "engine/types/DTypeId.h"
#include "engine/types/DimsInfo.h"
#include "load/Node.h"
#include "support/Checksum.h"
#include "support/Facts.h"
#include "support/Ordered.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <unordered_map>

class VQBlock;
class VQRootBD;
class vqPort;

namespace host {

/// The most elements that a signal, a parameter or a work vector can have.
inline constexpr std::int64_t kMaxWidth = vq::kUnboundedSize32 - 1;

/// What reading a value may need: the model so far, and a way to wait for the rest.
class Reader {
public:
  explicit Reader(VQRootBD& model) : model_(model) {}

  VQRootBD& model() const { return model_; }

  /// Runs `step` once every block exists and is connected, before the systems are derived.
  void afterBlocks(std::function<void()> step) { deferred_.push_back(std::move(step)); }
  void runDeferred();

  /// The block at a path from the root: "controller/gain", or ["a/b", "gain"] where a name holds a slash.
  VQBlock& findBlock(const Node& path) const;
  void addBlock(const Node& description, VQBlock& block);
  /// The block called `name` directly inside the subsystem `parent`, or null.
  VQBlock* findChild(const VQBlock& parent, std::string_view name) const;
  /// The same, but `name` must name one.
  VQBlock& getChild(const VQBlock& parent, const Node& name) const;
  /// The object of the model file from which a block was made, or else its nearest parent. Only while loading.
  const Node& descriptionOf(const VQBlock& block) const;
  /// Runs what waits, and lets go of the parts of the model file that loading has read. Blocks are still found by path.
  void finishLoading();

private:
  /// A block by its subsystem and its name.
  struct Child {
    const VQBlock* parent;
    std::string_view name;
    bool operator==(const Child&) const = default;
  };
  struct ChildHash {
    std::size_t operator()(const Child& child) const;
  };

  VQRootBD& model_;
  std::deque<std::function<void()>> deferred_;
  vq::OrderedMap<Child, VQBlock*, ChildHash> children_;
  /// The names of `children_`, copied from the model file, which goes before the last look-up.
  std::deque<std::string> names_;
  vq::OrderedMap<const VQBlock*, Node> descriptions_;
};

void read(Reader&, const Node&, bool&);
void read(Reader&, const Node&, double&);
void read(Reader&, const Node&, std::string&);
void read(Reader&, const Node&, std::u16string&);
/// A list of sizes; "Inf" is an unbounded one.
void read(Reader&, const Node&, DimsInfo&);
/// The sizes of a signal, where -1 is one that is not known.
DimsInfo readSignalDims(const Node&);
/// A list of four words.
void read(Reader&, const Node&, vqChecksumValue&);
/// The name of a built-in type or of one in `types`.
void read(Reader&, const Node&, NamedDType&);
/// A block path. The pointer is set later, so it must stay where it is.
void read(Reader&, const Node&, VQBlock*&);
/// A block path for its first output, or {"block": path, "port": N} or {"block": path, "input": N}. Set later too.
void read(Reader&, const Node&, vqPort*&);

template <std::integral Integer>
void read(Reader&, const Node& node, Integer& value) {
  using Limits = std::numeric_limits<Integer>;
  const auto max = std::min<std::uint64_t>(Limits::max(), std::numeric_limits<std::int64_t>::max());
  value = static_cast<Integer>(node.asInteger(Limits::min(), static_cast<std::int64_t>(max)));
}

/// Refuses the name under `key` of `owner`, if there is one, unless it is blank or a C identifier: a name that the
/// generated code gives a datum stands in it as written.
void checkIdentifier(const Node& owner, std::string_view key);

/// The position of the node's text in a list of names such as "Auto, Custom".
std::size_t findEnumKey(const Node& node, std::string_view names);
[[noreturn]] void failNotEnumValue(const Node& node, std::string_view names);

template <class Enum>
requires std::is_enum_v<Enum>
void read(Reader& reader, const Node& node, Enum& value) {
  std::underlying_type_t<Enum> number{};
  if constexpr (requires { enumKeys(value); }) {
    // By name, or by the number of one of the names: no other value of the enumeration exists.
    const auto [names, values] = enumKeys(value);
    if (!node.isNumber()) {
      value = values[findEnumKey(node, names)];
      return;
    }
    read(reader, node, number);
    if (std::ranges::find(values, static_cast<Enum>(number)) == values.end())
      failNotEnumValue(node, names);
  } else {
    read(reader, node, number);
  }
  value = static_cast<Enum>(number);
}

/// A fact that a block or port holds only once it is given a value.
template <class T>
void read(Reader& reader, const Node& node, const vq::SparseFactSlot<T>& slot) {
  read(reader, node, slot.own());
}

template <class T>
void read(Reader& reader, const Node& node, std::optional<T>& value) {
  read(reader, node, value.emplace());
}

template <class T>
void read(Reader& reader, const Node& node, std::unique_ptr<T>& value) {
  read(reader, node, *(value = std::make_unique<T>()));
}

template <class T>
void read(Reader& reader, const Node& node, std::shared_ptr<T>& value) {
  read(reader, node, *(value = std::make_shared<T>()));
}

template <class List>
requires requires(List list) {
  list.resize(0), list.push_back(std::move(list.front()));
}
void read(Reader& reader, const Node& node, List& list) {
  const std::vector<Node> elements = node.elements();
  list.clear();
  list.resize(elements.size());
  for (std::size_t i = 0; i < elements.size(); ++i) {
    if constexpr (std::is_same_v<List, std::vector<bool>>)
      list[i] = elements[i].asBool();
    else
      read(reader, elements[i], list[i]);
  }
}

template <class T, std::size_t N>
void read(Reader& reader, const Node& node, std::array<T, N>& list) {
  const std::vector<Node> elements = node.elements();
  if (elements.size() != N)
    node.fail("expected a list of " + std::to_string(N));
  for (std::size_t i = 0; i < N; ++i)
    read(reader, elements[i], list[i]);
}

template <class T, class Compare>
requires(!std::is_pointer_v<T>) void read(Reader& reader, const Node& node, std::set<T, Compare>& set) {
  std::vector<T> list;
  read(reader, node, list);
  set = {list.begin(), list.end()};
}

template <class T, class Compare>
void read(Reader& reader, const Node& node, std::map<std::string, T, Compare>& map) {
  for (const Node& member : node.members())
    read(reader, member, map[std::string(member.key())]);
}

/// Reads `member` into the fact of `object` that has its key. False when there is no such fact.
template <class T>
bool readFact(Reader& reader, const Node& member, T& object) {
  bool isKnown = false;
  object.visitFacts([&, wanted = member.key()](std::string_view key, auto&& field) {
    if (key == wanted) {
      isKnown = true;
      read(reader, member, field);
    }
  });
  return isKnown;
}

/// Reads the members of `node` into the facts of `objects`, but for those that the caller reads itself.
template <class... T>
void readFacts(Reader& reader, const Node& node, std::initializer_list<std::string_view> ownKeys, T&... objects) {
  for (const Node& member : node.members())
    if (std::ranges::count(ownKeys, member.key()) == 0 && !(readFact(reader, member, objects) || ...))
      member.fail("unknown key");
}

struct AnyFactVisitor {
  void operator()(std::string_view, auto&&) const {}
};

template <class T>
requires requires(T& object) {
  object.visitFacts(AnyFactVisitor());
}
void read(Reader& reader, const Node& node, T& object) {
  readFacts(reader, node, {}, object);
}

/// Reads the value under `key`, if there is one.
template <class T>
void readIfPresent(Reader& reader, const Node& object, std::string_view key, T& value) {
  if (const std::optional<Node> node = object.find(key))
    read(reader, *node, value);
}

} // namespace host

#include "load/Readers.def"
