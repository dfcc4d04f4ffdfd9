// The variables that a parent model keeps for the coder data groups that its referenced models nest in it.
#include "vqcg_impl/var_groups/ChildGroups.h"

#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/ChildCoderGroups.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/blocks/families/ModelRefBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/systems/ForEach.h"
#include "ir/TypeFactory.h"
#include "ir/Var.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/var_groups/ZVBCGVarGroup.h"
#include "ir_context/variables/VarInfo.h"
#include "support/Assert.h"
#include "vqcg_impl/coder_groups/CoderGroupUtils.h"

#include <algorithm>

namespace ZVBCG {
namespace {

bool isNestedInParent(const VQCG::ChildCoderDataGroup* group) {
  return group->asStructure == VQCG::AsStructure::InParent;
}

// Looks the record up by model and group name and asserts that it exists, so callers must pass
// names that are known to belong together.
const VQCG::ChildCoderDataGroup* findChildGroup(const VQCompBD* cbd, const std::string& modelName,
                                                const std::string& groupName) {
  const VQCG::ChildCoderDataGroup* group =
      VQCG::getCastedCGModel(cbd->getRootBD())->getChildCoderGroupManager()->getChildCoderGroup(modelName, groupName);
  // The child-group records name only groups of the referenced model.
  VQ_ASSERT_MSG(group != nullptr, "childCoderGroup != nullptr");
  return group;
}

} // namespace

// True means that the parent needs a separate variable for this group. The two self-group cases
// are settled first, and whatever reaches the end must be nested in the parent.
bool ShouldCreateChildGroupVarGroup(const VQCompBD* cbd, const std::string& groupName, const std::string& modelName) {
  const std::string selfGroupName =
      VQCG::getCastedCGModel(cbd->getRootBD())->getChildCoderGroupManager()->getChildSelfGroupName(modelName);

  // A class holds the referenced model's self as a member of its own, never as a separate global.
  if (cbd->getRootBD()->getIsCPPClassGenMode() && groupName == selfGroupName)
    return false;
  // A self group that is nested in the parent gets no variable here. The test for an empty name
  // comes first, because the lookup asserts when no record is found.
  if (!selfGroupName.empty() && groupName == selfGroupName &&
      isNestedInParent(findChildGroup(cbd, modelName, selfGroupName)))
    return false;

  VQ_ASSERT_MSG(isNestedInParent(findChildGroup(cbd, modelName, groupName)),
                "childCoderGroup->getAsStructure() == VQCG::CoderDataGroup::AsStructure::InParent");
  return true;
}

CG::Var* CreateCGVarForChildGroup(ZVBContext* context, const VQCG::ChildCoderGroupVarInfo& info,
                                  const VQBlock* modelBlock) {
  CG::TypeFactory types(context->GetCGIRContext(), context->getVequorModuleTypeScope());
  // The variable's type is known by name only, so the parent doesn't need its layout. The tag then
  // ties the variable to the compiled index of the model block.
  CG::Var* var =
      cg_var_create(context->getVequorGlobalVarScope(), types.unknownType(info.getTypeName()), info.getVarName());
  zvbCreateVarTag(var, ZVB_CG_VARGROUP_VAR, mdlref::getCompiledModelBlockIndex(modelBlock));
  return var;
}

// Returns the call graph node of the hidden core inside the nearest for-each subsystem, not that
// of the for-each subsystem itself. Null means that the block isn't inside one.
VqFcnCallMgr::VqCallGraphNode* GetClosestForEachCallGraphForModelBlock(const VQCompBD* cbd, const VQBlock* block) {
  const SubsystemBlock* forEach = VQImplicitIterSSUtil::GetClosestForEachSS(block);
  if (!forEach)
    return nullptr;
  return gcg_SubsystemNode(VQImplicitIterSSUtil::GetHiddenCoreSS(forEach), cbd->getRootBD());
}

// Tries the most specific self first: that of the given node, then that of the enclosing function,
// then the model's. The node may be null.
ZVBCGVarGroup* GetSelfVarGroupForModelBlock(const ZVBContext* context, const VQBlock* block,
                                            const VqFcnCallMgr::VqCallGraphNode* node) {
  const VQCG::CoderDataGroup* selfGroup = context->getSelfCoderDataGroup();
  if (node) {
    // A node without a self group is no error; the search goes on below.
    if (ZVBCGVarGroup* group = context->getVarGroup(context->getCoderGroupVarGroupIdx(node, selfGroup)))
      return group;
  }

  if (context->pluggableSubsystemSelves()) {
    // Each reusable function has a self of its own; inlined systems share that of the function around them.
    const VqFcnCallMgr::VqCallGraphNode* owner = gcg_BlockParentNode(block);
    // Climbs until it meets a reused function or a node without a subsystem block, where the climb
    // ends. A block in an inlined system inside a reusable function thus gets that function's
    // self.
    while (owner->getSubsystemBlock() && !owner->isReusedFcn())
      owner = owner->getParent();
    return context->getVarGroup(context->getCoderGroupVarGroupIdx(owner, selfGroup));
  }

  if (ZVBCGVarGroup* self = context->getSelfVarGroup())
    return self;
  // Last resort: the first global group of the self category. The list can hold null entries,
  // hence the test in the predicate. Null is returned if nothing matches.
  const auto& groups = context->getVequorGlobalVarGroups();
  const auto found = std::find_if(groups.begin(), groups.end(), [](const ZVBCGVarGroup* group) {
    return group && group->getCategory() == VQCG::tSelf;
  });
  return found == groups.end() ? nullptr : *found;
}

} // namespace ZVBCG
