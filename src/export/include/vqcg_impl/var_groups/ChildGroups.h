// The coder data groups of referenced models, as their parent model sees them.
#pragma once

#include <string>

class VQBlock;
class VQCompBD;

namespace CG {
class Var;
}
namespace VqFcnCallMgr {
class VqCallGraphNode;
}
namespace VQCG {
class ChildCoderGroupVarInfo;
}

namespace ZVBCG {

class ZVBCGVarGroup;
class ZVBContext;

/// Whether the group of that name of the referenced model gets a variable in the parent.
bool ShouldCreateChildGroupVarGroup(const VQCompBD* cbd, const std::string& groupName, const std::string& modelName);
/// The opaque global that holds one model block's instance of a child group.
CG::Var* CreateCGVarForChildGroup(ZVBContext* context, const VQCG::ChildCoderGroupVarInfo& info,
                                  const VQBlock* modelBlock);
/// The node of the hidden core of the innermost For Each subsystem around the block, or null.
VqFcnCallMgr::VqCallGraphNode* GetClosestForEachCallGraphForModelBlock(const VQCompBD* cbd, const VQBlock* block);
/// The var group that holds the model's self coder data group where the block is; `node` may be null.
ZVBCGVarGroup* GetSelfVarGroupForModelBlock(const ZVBContext* context, const VQBlock* block,
                                            const VqFcnCallMgr::VqCallGraphNode* node);

} // namespace ZVBCG
