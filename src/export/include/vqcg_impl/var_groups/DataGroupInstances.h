// The steps of a code-generation run on the var groups of a model around their set-up: the data of referenced models
// in the parent's coder data groups, the instances of each module's groups, and the checks between them.
#pragma once

#include "ir_context/var_groups/VarGroupEnum.h"

#include <string>
#include <vector>

class VQBlock;
class VQCompBD;

namespace CG {
class Var;
}
namespace VqFcnCallMgr {
class VqCallGraphNode;
}

namespace ZVBCG {

class VarGroupElement;
class ZVBCGModule;
class ZVBCGVarGroup;
class ZVBContext;

/// Places the variables of the child groups that referenced models keep in this module's coder data groups.
void addChildDataGroupsToVarGroups(const VQCompBD* cbd, const ZVBCGModule& module);
/// Fills each module's slots of the coder data groups from the modules that hold its data, and links the
/// instances of the groups that a module has of its own. `blockLists[k]` starts with module k's subsystem block.
void initDataGroupInstances(const VQCompBD* cbd, const ZVBCGModule& base, int numModules,
                            const std::vector<ZVBCGModule*>& modules,
                            const std::vector<std::vector<const VQBlock*>>& blockLists);
/// Moves the block outputs of every structure-owning system to the front of its work-vector var group.
void CombineBlockIOAndDWork(const VQCompBD* cbd);
/// Checks that the instances of each module's work-vector and block I/O groups have the same members.
void PerformVarGroupSanityCheck(const ZVBContext* context);
/// Gives the var-group variables that no group holds a place with the data of the charts' machine.
void PopulateLumetraMachineVargroup(const VQCompBD* cbd);
/// Registers the variable's name mangled with the block's, and renames the variable when that differs.
void RegisterVarName(const VQCompBD* cbd, const std::u16string& blockName, CG::Var* var);
/// The member of the group that holds the variable, or null.
VarGroupElement* getVarGroupElement(const CG::Var* var, const ZVBCGVarGroup* group);

} // namespace ZVBCG

/// Whether a node has var groups of the kind: every node has the hierarchical kinds, the model all kinds.
bool RootNodeOrHierVGType(const VqFcnCallMgr::VqCallGraphNode* node, VQCG::VarGroupEnum kind);
