// The builders that gather a node's var groups into its self structure, by moving them in or pointing at them.
#pragma once

#include "ir_context/VarGroupEnum.h"

#include <string>
#include <vector>

class VQCompBD;
class VQRootBD;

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

  const VQRootBD* fRoot;
  const VQCompBD* fCbd;
  ZVBContext* fContext;
  const VqFcnCallMgr::VqCallGraphNode* fCg = nullptr;
  ZVBCGVarGroup* fParentVarGroup = nullptr;
};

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

} // namespace ZVBCG
