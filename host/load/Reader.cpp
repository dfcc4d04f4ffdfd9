/*
 * Finds blocks and ports by name while a model loads, and converts JSON nodes to plain C++ values,
 * with each complaint placed at the node that is wrong. addBlock fills the index of children that
 * the path lookups search. References to blocks and ports are not looked up at once but handed to
 * afterBlocks, and finishLoading runs what is still deferred before it lets the descriptions go.
 */
#include "load/Reader.h"

#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "support/Strings.h"

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>
#include <boost/container_hash/hash.hpp>
#include <fmt/format.h>

namespace host {
namespace {

constexpr std::size_t kMaxNumDims = 32;

std::vector<std::string> readPathNames(const Node& path) {
  std::vector<std::string> names;
  // Text splits at each slash, so a name that contains one needs the list form: "A/B" is two
  // names, ["A/B"] is one.
  if (!path.isArray())
    return boost::split(names, path.asString(), boost::is_any_of("/"));
  for (const Node& name : path.elements())
    names.emplace_back(name.asString());
  return names;
}

vqPort* findPortByPath(const Reader& reader, const Node& node) {
  const VQBlock& block = reader.findBlock(node.isObject() ? node.at("block") : node);
  if (node.isObject()) {
    for (const Node& member : node.members()) {
      if (member.key() == "input")
        return block.getInputPort(member.asIndex(block.getGrNumInputPorts()));
      if (member.key() == "port")
        return block.getOutputPort(member.asIndex(block.getGrNumOutputPorts()));
      if (member.key() != "block")
        member.fail("unknown key");
    }
  }
  if (block.outputPorts().empty())
    node.fail("the block has no output");
  return block.getOutputPort(0);
}

} // namespace

void Reader::runDeferred() {
  // A step is removed only after it has run, so what it captured lives that long. The queue is
  // tested again after each, so steps added by a running one are run too.
  for (; !deferred_.empty(); deferred_.pop_front())
    deferred_.front()();
}

std::size_t Reader::ChildHash::operator()(const Child& child) const {
  std::size_t hash = std::hash<std::string_view>{}(child.name);
  boost::hash_combine(hash, child.parent);
  return hash;
}

void Reader::addBlock(const Node& description, VQBlock& block) {
  descriptions_.emplace(&block, description);
  const Node name = description.at("name");
  if (!block.getGraph())
    return;
  // The key holds only a view of the name, whose text `names_` keeps. Looking up a new key makes a
  // null entry, so a non-null one means the name is taken.
  VQBlock*& sibling = children_[{block.getGraph()->getSubsystem(), names_.emplace_back(name.asString())}];
  if (sibling)
    name.fail(fmt::format("another block of this system is called {}", quote(name.asString())));
  sibling = &block;
}

void Reader::finishLoading() {
  // Deferred steps may still ask for descriptions, so these go last; descriptionOf has nothing to
  // answer with afterwards.
  runDeferred();
  descriptions_ = {};
}

const Node& Reader::descriptionOf(const VQBlock& block) const {
  const Node* found = descriptions_.find(&block);
  // A block without its own description gets that of the nearest enclosing system, so one must
  // exist on the way up.
  return found ? *found : descriptionOf(*block.getGraph()->getSubsystem());
}

VQBlock* Reader::findChild(const VQBlock& parent, std::string_view name) const {
  VQBlock* const* child = children_.find({&parent, name});
  return child ? *child : nullptr;
}

VQBlock& Reader::getChild(const VQBlock& parent, const Node& name) const {
  VQBlock* block = findChild(parent, name.asString());
  if (!block)
    name.fail(fmt::format("this system has no block called {}", quote(name.asString())));
  return *block;
}

VQBlock& Reader::findBlock(const Node& path) const {
  const std::vector<std::string> names = readPathNames(path);
  if (names.empty())
    path.fail("the block path is empty");

  // Paths start inside the root subsystem and leave out its name: "A/B" is B in the system A at
  // the top.
  VQBlock* block = model_.getCompBd()->getRootSubsystem();
  for (const std::string& name : names) {
    block = findChild(*block, name);
    if (!block)
      path.fail(fmt::format("there is no block called {} on this path", quote(name)));
  }
  return *block;
}

void read(Reader&, const Node& node, bool& value) {
  value = node.asBool();
}

void read(Reader&, const Node& node, double& value) {
  value = node.asDouble();
}

void read(Reader&, const Node& node, std::string& value) {
  value = node.asString();
}

void read(Reader&, const Node& node, std::u16string& value) {
  value = vq::toUtf16(node.asString());
}

void read(Reader& reader, const Node& node, vqChecksumValue& value) {
  read(reader, node, value.words);
}

namespace {

DimsInfo readDims(const Node& node, std::int64_t smallestSize) {
  const std::vector<Node> sizes = node.elements();
  if (sizes.empty() || sizes.size() > kMaxNumDims)
    node.fail(fmt::format("expected from 1 to {} sizes", kMaxNumDims));

  DimsInfo::Sizes dims;
  std::int64_t width = 1;
  for (const Node& size : sizes) {
    if (size.isString() && size.asString() == "Inf") {
      dims.push_back(vq::kUnboundedSize);
      continue;
    }
    // A size of 0 or -1 counts as 1, so [0, 5] is still held to the limit by its 5. An unbounded
    // size leaves the product alone.
    width *= std::max<std::int64_t>(dims.emplace_back(size.asInteger(smallestSize, kMaxWidth)), 1);
    if (width > kMaxWidth)
      node.fail(fmt::format("more than {} elements", kMaxWidth));
  }
  return DimsInfo(std::move(dims));
}

} // namespace

void read(Reader&, const Node& node, DimsInfo& value) {
  value = readDims(node, /*smallestSize=*/0);
}

DimsInfo readSignalDims(const Node& node) {
  return readDims(node, /*smallestSize=*/-1);
}

void read(Reader& reader, const Node& node, VQBlock*& value) {
  // A path may name a block that is read later. The node is captured by copy but `value` by
  // reference, so the variable must stay in place until the lookup has run.
  reader.afterBlocks([&reader, node, &value] { value = &reader.findBlock(node); });
}

void read(Reader& reader, const Node& node, vqPort*& value) {
  reader.afterBlocks([&reader, node, &value] { value = findPortByPath(reader, node); });
}

void checkIdentifier(const Node& owner, std::string_view key) {
  const std::optional<Node> name = owner.isObject() ? owner.find(key) : std::nullopt;
  // A blank name is none, as the engine gives it.
  if (name && !vqsvIsWhitespaceString(name->asString()) && !vq::isCIdentifier(name->asString()))
    name->fail("expected a C identifier, or a blank text for none");
}

std::size_t findEnumKey(const Node& node, std::string_view names) {
  // Each step takes the next name off `rest`, so the result is the position in `names`, counted
  // from 0.
  std::string_view rest = names;
  for (std::size_t position = 0; !rest.empty(); ++position)
    if (vq::takeKey(rest) == node.asString())
      return position;
  node.fail(fmt::format("{} is not one of {}", quote(node.asString()), names));
}

void failNotEnumValue(const Node& node, std::string_view names) {
  node.fail(fmt::format("{} is not the number of one of {}", node.asInteger(), names));
}

} // namespace host
