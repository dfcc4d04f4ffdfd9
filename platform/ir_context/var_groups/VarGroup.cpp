/*
 * Keeps trees of variables consistent while they are edited, then turns them into structure types.
 * Insertion and removal go through the group, which updates parent links, member indices and the
 * container's element map together. Type creation works down from a group through its members, and
 * the instances of a reused system share the structure of the first. Names, membership and
 * instances must be settled before that, since a structure once made is kept.
 */
#include "ir_context/var_groups/VarGroup.h"

#include "ir/TypeFactory.h"
#include "ir/Var.h"
#include "support/Assert.h"
#include "support/Sizes.h"

#include <fmt/format.h>

#include <algorithm>

namespace CG {

const std::string& VarGroup::typeTag() const {
  static const std::string none;
  return typeTag_.get(none);
}

const std::string& VarGroupSingle::name() const {
  return var_->name();
}

void VarGroupSingle::setName(std::string name) {
  var_->setName(std::move(name));
}

Type* VarGroupSingle::type() const {
  return var_ ? var_->type() : nullptr;
}

void VarGroupContainer::addVarInfoBaseToGroup(VarGroupBase* child, VarGroup* parent) {
  // Leaving the old group first also makes a move within one group work: moving the first of three
  // members leaves two, so it is inserted at position 2.
  if (child->parentGroup())
    child->parentGroup()->removeChild(child);
  parent->insertChildren(parent->children().size(), {child});
}

VarGroupSingle* VarGroupContainer::findElement(const Var* var) const {
  const auto found = elements_.find(var);
  // Removal leaves the map entry in place, so an element without a parent counts as not found.
  return found != elements_.end() && found->second->parentGroup() ? found->second : nullptr;
}

void VarGroupContainer::createStructureTypes(TypeFactory& factory) {
  for (const auto& node : nodes_)
    if (node->isGroup() && !node->type())
      static_cast<VarGroup*>(node.get())->createType(&factory);
}

bool VarGroup::isEmpty() const {
  return std::ranges::all_of(children_, &VarGroupBase::isEmpty);
}

void VarGroup::insertChildren(std::size_t position, const std::vector<VarGroupBase*>& children) {
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(position), children.begin(), children.end());
  for (VarGroupBase* child : children) {
    child->parent_ = this;
    if (!child->isGroup()) {
      auto* element = static_cast<VarGroupSingle*>(child);
      container_.elements_[element->var()] = element;
    }
  }
  numberChildrenFrom(position);
}

void VarGroup::removeChildren(const std::vector<VarGroupBase*>& children) {
  for (VarGroupBase* child : children) {
    VQ_ASSERT(child->parent_ == this);
    child->parent_ = nullptr;
    child->memberIndex_ = -1;
  }
  // The cleared parent marks the members to drop, so one pass removes them all and keeps the order
  // of the rest.
  std::erase_if(children_, [](const VarGroupBase* child) { return !child->parent_; });
  numberChildrenFrom(0);
}

void VarGroup::numberChildrenFrom(std::size_t position) {
  for (; position < children_.size(); ++position)
    children_[position]->memberIndex_ = static_cast<int>(position);
}

void VarGroup::prune() {
  std::vector<VarGroupBase*> empty;
  for (VarGroupBase* child : children_) {
    if (child->isGroup())
      static_cast<VarGroup*>(child)->prune();
    if (child->isEmpty())
      empty.push_back(child);
  }
  // Removed only after the loop, since removal changes the list being walked.
  removeChildren(empty);
}

int VarGroup::getNumInstances() const {
  return std::max(1, vq::count(firstInstance_->instances_));
}

void VarGroup::setNumInstances(int count) {
  instances_.resize(count);
  // Needs a count of at least 1; `at` throws on an empty list.
  instances_.at(0) = this;
}

void VarGroup::setInstance(int index, VarGroup* first) {
  // `first` must already have room for `index` through `setNumInstances`, otherwise `at` throws.
  first->instances_.at(index) = this;
  firstInstance_ = first;
  instanceIdx_ = index;
}

VarGroup* VarGroup::getInstance(int index) const {
  return index == 0 ? firstInstance_ : firstInstance_->instances_.at(index);
}

std::vector<StructType::Field> VarGroup::makeFields(TypeFactory& factory) {
  std::vector<StructType::Field> fields;
  // The structure keeps the fields: room for a padding before each child would mostly go unused.
  fields.reserve(children_.size());
  int numPaddings = 0;
  for (VarGroupBase* child : children_) {
    if (child->isGroup() && !child->type())
      static_cast<VarGroup*>(child)->createType(&factory);
    // Members without a type, such as groups not packaged as a structure, get no field.
    if (!child->type())
      continue;
    // Paddings shift the fields against the member indices: with 3 bytes before the second member,
    // `vq_padding0` is field 1 and that member, index 1, is field 2.
    if (const int bytes = getPaddingBefore(child); bytes > 0)
      fields.push_back({.name = fmt::format("vq_padding{}", numPaddings++),
                        .type = factory.vectorType(factory.integerType(8, /*isSigned=*/false), bytes),
                        .isPadding = true});
    fields.push_back({.name = child->name(), .type = child->type(), .bitWidth = getBitFieldWidth(child)});
  }
  if (fields.size() != fields.capacity())
    fields.shrink_to_fit();
  return fields;
}

Type* VarGroup::createType(TypeFactory* factory) {
  if (!packageAsStruct_)
    return nullptr;

  if (firstInstance_ != this && !firstInstance_->type_)
    firstInstance_->createType(factory);
  // The instances of a For Each subsystem share the structure, but can differ in their numbers of iterations.
  Type* structure = firstInstance_->structure_;
  structure_ = structure ? structure : factory->structType(makeFields(*factory), typeName_, typeTag());
  // Each instance wraps the shared structure in its own dimension: with 4 and 6 iterations, two
  // matrix types have the same element type.
  type_ = matrix_ ? factory->matrixType(structure_, {.dims = {matrix_->dimension}, .container = matrix_->containerType})
                  : structure_;
  return type_;
}

} // namespace CG
