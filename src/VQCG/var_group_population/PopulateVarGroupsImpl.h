// One population run of a build's var groups.
#pragma once

#include "vqcg_impl/var_groups/PopulateVarGroups.h"

#include <string>
#include <unordered_map>

class bdCompInfo;

namespace CG {
class Var;
}

namespace VQCG {

struct ExpectsRootNode {};

class PopulateVarGroupsImpl {
public:
  using Node = VqFcnCallMgr::VqCallGraphNode;

  explicit PopulateVarGroupsImpl(PopulateVarGroupsFcnIF& vgi) : fVGI(vgi) {}

  void populateVarGroups();

  /// The type names of new var groups; empty where none is configured.
  std::string PopulatePredefinedVarGroupName(const Node* cg, VarGroupEnum varGroupType) const;
  std::string PopulatePredefinedVarGroupNameHelper(const Node* cg, VarGroupEnum varGroupType, ExpectsRootNode) const;
  std::string PopulatePredefinedVarGroupNameHelper(const Node* cg, VarGroupEnum varGroupType) const;
  std::string PopulateUserDefinedVarGroupName(const Node* cg, const CoderDataGroup* group) const;

  void generateVarGroup(VarGroupEnum varGroupType, const bdCompInfo& system);
  void generateVarGroup(int groupPosition, CoderDataGroup* group, const bdCompInfo& system);

  /// Model arguments that a coder data group holds, by name.
  std::unordered_map<std::string, CG::Var*>& getGroupedModelArgumentMap() { return fGroupedModelArguments; }
  PopulateVarGroupsFcnIF& getInterface() const { return fVGI; }

private:
  void createModuleInstances();
  void markAutosarIO();
  void linkCanonicalDimensionVars();

  PopulateVarGroupsFcnIF& fVGI;
  std::unordered_map<std::string, CG::Var*> fGroupedModelArguments;
};

/// Creates the elements of one kind in all its var groups, and nests them.
void CreateVarGroupElements(VarGroupEnum kind, PopulateVarGroupsFcnIF& vgi, PopulateVarGroupsImpl& run);

} // namespace VQCG
