// The population of a build's var groups, which the caller drives through its population interface.
#pragma once

#include "ir_context/var_groups/PopulateVarGroupsFcnIF.h"

#include <vector>

namespace VQCG {

class CoderDataGroup;

/// Where each var group of a population run sits in the IR context's table of var groups: the predefined kinds in
/// order, a flat kind taking one entry and a hierarchical kind one per system with its own data scope, then the same
/// number of entries for each coder data group.
class NestSubstructuresData {
public:
  using Node = VqFcnCallMgr::VqCallGraphNode;

  /// Both return the next free index.
  int initCallGraphNodePredefinedVarGroupIndexTable(const PopulateVarGroupsFcnIF& vgi, int first);
  int initCallGraphNodeUserDefinedVarGroupIndexTable(const PopulateVarGroupsFcnIF& vgi, int first);
  void destroyCallGraphNodePredefinedVarGroupIndexTable();
  void destroyCallGraphNodeUserDefinedVarGroupIndexTable();

  /// The node must have its own data scope.
  unsigned getCallGraphNodePredefinedVarGroupIndex(const Node* node, VarGroupEnum kind) const;
  unsigned getCallGraphNodeUserDefinedVarGroupIndex(const Node* node, const CoderDataGroup* group) const;

private:
  std::vector<unsigned> fPredefinedVarGroupBaseIndexTable = std::vector<unsigned>(NUM_PREDEFINED_VARGROUPS);
  std::vector<unsigned> fUserDefinedVarGroupBaseIndexTable;
};

/// Makes the var groups of every kind and coder data group, their elements and their nesting, and hands them to the
/// IR context. Once per IR context.
void populateVarGroups(PopulateVarGroupsFcnIF& vgi);

/// Whether the node's system is the first instance of a reusable function.
bool isReusableSSCallGraphNode(const VqFcnCallMgr::VqCallGraphNode* node);

} // namespace VQCG
