// Nests the var group of each child system into the var group of the same kind or coder data group of its parent.
#pragma once

#include "vqcg_impl/var_groups/PopulateVarGroups.h"

namespace ZVBCG {
class ZVBCGVarGroup;
}

namespace VQCG {

/// Which var group of a node nesting walks: that of a kind, or of a coder data group.
class VarGroupIndexHelper {
public:
  virtual ~VarGroupIndexHelper() = default;

  virtual int getVarGroupIndex(const NestSubstructuresData* data, const VqFcnCallMgr::VqCallGraphNode* node) const = 0;
  virtual VarGroupEnum getVargroupType() const = 0;

  void renameVarGroupElements(ZVBCG::ZVBCGVarGroup* group) const;
  void updatePolymorphicGroupTypeNames(PopulateVarGroupsFcnIF& vgi, const VqFcnCallMgr::VqCallGraphNode* node,
                                       ZVBCG::ZVBCGVarGroup* parent, ZVBCG::ZVBCGVarGroup* child) const;
};

class VarGroupIndexPredefinedHelper final : public VarGroupIndexHelper {
public:
  explicit VarGroupIndexPredefinedHelper(VarGroupEnum kind) : fKind(kind) {}
  int getVarGroupIndex(const NestSubstructuresData* data, const VqFcnCallMgr::VqCallGraphNode* node) const override {
    return static_cast<int>(data->getCallGraphNodePredefinedVarGroupIndex(node, fKind));
  }
  VarGroupEnum getVargroupType() const override { return fKind; }

private:
  VarGroupEnum fKind;
};

class VarGroupIndexUserDefinedHelper final : public VarGroupIndexHelper {
public:
  explicit VarGroupIndexUserDefinedHelper(const CoderDataGroup* group) : fGroup(group) {}
  int getVarGroupIndex(const NestSubstructuresData* data, const VqFcnCallMgr::VqCallGraphNode* node) const override {
    return static_cast<int>(data->getCallGraphNodeUserDefinedVarGroupIndex(node, fGroup));
  }
  VarGroupEnum getVargroupType() const override { return tCoderDataGroup; }

private:
  const CoderDataGroup* fGroup;
};

/// The index helper of one hierarchical kind.
template <VarGroupEnum N>
class VarGroupIndexPredefined final : public VarGroupIndexHelper {
public:
  int getVarGroupIndex(const NestSubstructuresData* data, const VqFcnCallMgr::VqCallGraphNode* node) const override {
    return static_cast<int>(data->getCallGraphNodePredefinedVarGroupIndex(node, N));
  }
  VarGroupEnum getVargroupType() const override { return N; }
};

/// Nothing for a flat kind.
void NestSubstructures(VarGroupEnum kind, PopulateVarGroupsFcnIF& vgi);
void NestSubstructures(const CoderDataGroup* group, PopulateVarGroupsFcnIF& vgi);
void nestAllSubstructures(const VarGroupIndexHelper& helper, PopulateVarGroupsFcnIF& vgi);
/// Gives a polymorphic group's two variants each other's type names, once per var group.
void UpdatePolymorphicGroupTypeNames(PopulateVarGroupsFcnIF& vgi, const VqFcnCallMgr::VqCallGraphNode* node,
                                     ZVBCG::ZVBCGVarGroup* group);
void swapVarGroupTypeNameRules(ZVBCG::ZVBCGVarGroup* a, ZVBCG::ZVBCGVarGroup* b);

} // namespace VQCG
