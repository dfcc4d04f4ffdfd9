// The builders that gather a node's var groups into its self structure, by moving them in or pointing at them.
#pragma once

#include "ir_context/var_groups/VarGroupEnum.h"

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class VQBlock;
class VQCompBD;
class VQRootBD;

namespace CG {
class Type;
class TypeFactory;
} // namespace CG

namespace VqFcnCallMgr {
class VqCallGraphNode;
}

namespace ZVBCG {

class ZVBCGVarGroup;
class ZVBContext;

class varGroupReferenceBuilder {
public:
  explicit varGroupReferenceBuilder(const VQCompBD* cbd);
  virtual ~varGroupReferenceBuilder() = default;

  /// The name of a var group as a member of the self structure.
  virtual std::string createMemberName(const ZVBCGVarGroup* group) = 0;
  virtual bool includesKind(VQCG::VarGroupEnum kind) const = 0;
  /// Otherwise the self structure points at the group.
  virtual bool movesIntoSelf(const ZVBCGVarGroup* group) const = 0;
  virtual void create() = 0;

  void setCallGraph(const VqFcnCallMgr::VqCallGraphNode* node);
  void setParentVarGroup(ZVBCGVarGroup* group);

protected:
  /// Registers a member name as an identifier of its own.
  std::string registerMemberName(const std::string& name) const;
  void addCrossReference(ZVBCGVarGroup* group);

  /// Points the builder at a node and at the var group of the self coder data group there.
  void setNodeAndSelf(const VqFcnCallMgr::VqCallGraphNode* node, bool requiresSelf = true);

  const VQRootBD* fRoot;
  const VQCompBD* fCbd;
  ZVBContext* fContext;
  const VqFcnCallMgr::VqCallGraphNode* fCg = nullptr;
  ZVBCGVarGroup* fParentVarGroup = nullptr;
};

/// The nodes that have a self structure of their own when subsystems with a pluggable interface have one: those
/// subsystems' nodes, and the model's, in reverse system order.
void visitPluggableSelfNodes(const VQCompBD* cbd,
                             const std::function<void(const VqFcnCallMgr::VqCallGraphNode*)>& visit);

/// The self structure of one node.
class modelSelfBuilder final : public varGroupReferenceBuilder {
public:
  using varGroupReferenceBuilder::varGroupReferenceBuilder;

  std::string createMemberName(const ZVBCGVarGroup* group) override;
  bool includesKind(VQCG::VarGroupEnum kind) const override;
  bool movesIntoSelf(const ZVBCGVarGroup* group) const override;
  void create() override;

  /// Adds the kinds of the model's own data that the self structure takes.
  void addKinds();
  /// Builds a self structure for each subsystem with a pluggable interface, and for the model.
  void walkPluggableSubsystems();

private:
  void addVarGroup(int index);
  void addCoderGroups();

  std::vector<VQCG::VarGroupEnum> fIncludedKinds{VQCG::tCoderDataGroup};
  std::vector<VQCG::VarGroupEnum> fMovableKinds{VQCG::tCoderDataGroup};
};

/// The variables that hold the instances of referenced models.
class ModelVarsSelfBuilder final : public varGroupReferenceBuilder {
public:
  using varGroupReferenceBuilder::varGroupReferenceBuilder;

  std::string createMemberName(const ZVBCGVarGroup*) override { return {}; }
  bool includesKind(VQCG::VarGroupEnum) const override { return false; }
  bool movesIntoSelf(const ZVBCGVarGroup*) const override { return false; }
  void create() override;
  using varGroupReferenceBuilder::setNodeAndSelf;

private:
  void createInstanceVar(const VQBlock* modelBlock, int instance, CG::TypeFactory& types);
  /// By the node whose self structure holds them (null unless subsystems have selves): the model blocks that need
  /// an instance, each with its number among the model's valid model blocks.
  std::optional<std::unordered_map<const VqFcnCallMgr::VqCallGraphNode*, std::vector<std::pair<const VQBlock*, int>>>>
      fInstanceBlocks;
  CG::Type* instanceType(const VQBlock* firstInstance, CG::TypeFactory& types) const;
  std::string instanceName(const VQBlock* firstInstance, int instance) const;
};

} // namespace ZVBCG
