// Var groups of the IR: trees of variables that become structure types or sets of globals.
#pragma once

#include "ir/Type.h"
#include "support/Facts.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace CG {

class Ctx;
class Type;
class TypeFactory;
class Var;
class VarGroup;
class VarGroupSingle;

enum class VarGroupType { Element = 2, SelfPlaceholder = 77, CrossReference = 78, Group = 102 };

/// A node of a var group tree: a group, or a single variable.
class VarGroupBase {
public:
  VarGroupBase() = default;
  VarGroupBase(const VarGroupBase&) = delete;
  VarGroupBase& operator=(const VarGroupBase&) = delete;
  virtual ~VarGroupBase() = default;

  virtual VarGroupType getVarGroupType() const = 0;
  bool isGroup() const { return getVarGroupType() == VarGroupType::Group; }
  virtual const std::string& name() const = 0;
  virtual void setName(std::string name) = 0;
  /// A group has no type before the structure types are created.
  virtual Type* type() const = 0;
  /// Whether no variable lies at or below this node.
  virtual bool isEmpty() const = 0;
  /// A short code for the class of the node, as records show it.
  virtual const char* getID() const = 0;

  VarGroup* parentGroup() const { return parent_; }
  /// The position among the parent's children; -1 without a parent.
  int getMemberIndex() const { return memberIndex_; }

private:
  friend class VarGroup;
  VarGroup* parent_ = nullptr;
  int memberIndex_ = -1;
};

class VarGroupSingle : public VarGroupBase {
public:
  explicit VarGroupSingle(Var* var) : var_(var) {}

  Var* var() const { return var_; }
  VarGroupType getVarGroupType() const override { return VarGroupType::Element; }
  const std::string& name() const override;
  void setName(std::string name) override;
  Type* type() const override;
  bool isEmpty() const override { return var_ == nullptr; }
  const char* getID() const override { return "E"; }
  /// Called when the element leaves for good, so that nothing keeps pointing at its variable.
  virtual void removeReferences() {}

private:
  Var* var_;
};

/// Owns the var groups and elements of one build, and knows the element of every variable.
class VarGroupContainer {
public:
  template <class Node>
  Node* adopt(std::unique_ptr<Node> node) {
    Node* result = node.get();
    nodes_.push_back(std::move(node));
    return result;
  }

  /// Makes `child` the last member of `parent`, taking it out of its present group.
  void addVarInfoBaseToGroup(VarGroupBase* child, VarGroup* parent);
  /// The element that holds the variable in some group, or null.
  VarGroupSingle* findElement(const Var* var) const;
  /// Gives every group that is packaged as a structure its type, members first.
  void createStructureTypes(TypeFactory& factory);

private:
  friend class VarGroup;
  std::vector<std::unique_ptr<VarGroupBase>> nodes_;
  std::unordered_map<const Var*, VarGroupSingle*> elements_;
};

class VarGroup : public VarGroupBase {
public:
  VarGroup(VarGroupContainer& container, std::string name) : container_(container), name_(std::move(name)) {}

  VarGroupType getVarGroupType() const override { return VarGroupType::Group; }
  const std::string& name() const override { return name_; }
  void setName(std::string name) override { name_ = std::move(name); }
  Type* type() const override { return type_; }
  bool isEmpty() const override;
  const char* getID() const override { return "VG"; }

  const std::string& typeName() const { return typeName_; }
  void setTypeName(std::string name) { typeName_ = std::move(name); }
  const std::string& typeTag() const;
  void setTypeTag(std::string tag) { typeTag_.set(std::move(tag)); }
  /// Whether the group becomes one structure rather than separate variables.
  bool packageAsStruct() const { return packageAsStruct_; }
  void setPackageAsStruct(bool value) { packageAsStruct_ = value; }

  const std::vector<VarGroupBase*>& children() const { return children_; }
  /// Makes an element and appends it to this group.
  template <class Element, class... Args>
  Element* createElement(Args&&... args) {
    Element* element = container_.adopt(std::make_unique<Element>(std::forward<Args>(args)...));
    container_.addVarInfoBaseToGroup(element, this);
    return element;
  }
  /// The new members must be in no group.
  void insertChildren(std::size_t position, const std::vector<VarGroupBase*>& children);
  void removeChild(VarGroupBase* child) { removeChildren({child}); }
  void removeChildren(const std::vector<VarGroupBase*>& children);
  /// Drops the members, at any depth, that hold no variable.
  void prune();

  /// The groups of the instances of one reused system share the type of the first.
  int getNumInstances() const;
  void setNumInstances(int count);
  /// Registers this group as instance `index` of `first`.
  void setInstance(int index, VarGroup* first);
  /// Instance 0 of a group without instances is the group itself.
  VarGroup* getInstance(int index) const;
  int getInstanceIdx() const { return instanceIdx_; }

  /// A group inside a For Each subsystem is an array of structures, one per iteration.
  struct MatrixOfStruct {
    MatrixType::ContainerType containerType = MatrixType::ContainerType::None;
    Var* indexingVar = nullptr;
    SymbolicSize dimension;
    bool use1stElementOnly = false;
  };
  bool isMatrixOfStruct() const { return matrix_ != nullptr; }
  /// Null for a group that is no matrix of structures.
  const MatrixOfStruct* getMatrixOfStruct() const { return matrix_.get(); }
  void setMatrixOfStruct(MatrixOfStruct matrix) { matrix_ = std::make_unique<MatrixOfStruct>(std::move(matrix)); }
  Var* indexingVar() const { return matrix_ ? matrix_->indexingVar : nullptr; }

  /// The type, or for a matrix of structures that of its elements.
  StructType* structType() const { return StructType::cast(structure_); }
  /// Makes and keeps the group's type. Null for a group that is not packaged as a structure.
  virtual Type* createType(TypeFactory* factory);

protected:
  /// Bytes of padding that the structure needs before a member.
  virtual int getPaddingBefore(const VarGroupBase* member) const = 0;
  /// -1 for a member that is no bit field.
  virtual int getBitFieldWidth(const VarGroupBase* member) const = 0;

private:
  void numberChildrenFrom(std::size_t position);
  std::vector<StructType::Field> makeFields(TypeFactory& factory);

  VarGroupContainer& container_;
  std::string name_;
  std::string typeName_;
  /// Only some structures of C++ code have one.
  vq::SparseFact<std::string> typeTag_;
  bool packageAsStruct_ = true;
  Type* structure_ = nullptr;
  Type* type_ = nullptr;
  std::vector<VarGroupBase*> children_;
  /// Filled in the first instance only.
  std::vector<VarGroup*> instances_;
  VarGroup* firstInstance_ = this;
  int instanceIdx_ = 0;
  /// Only the groups of For Each subsystems have one.
  std::unique_ptr<MatrixOfStruct> matrix_;
};

} // namespace CG
