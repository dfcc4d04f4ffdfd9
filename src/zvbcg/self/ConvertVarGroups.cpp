// Turns the finished var groups into the structure types of the generated code: prunes them, tidies the self
// structure, lays them out, makes and registers their types and checks each coder data group against what it holds.
#include "VQCG/var_group_population/IRLogging.h"
#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/CoderDataGroup.h"
#include "cgmodel/coder_groups/CoderGroupManager.h"
#include "engine/blocks/VQBlock.h"
#include "engine/blocks/families/ModelRefBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/layout/SharedCompLinkBDData.h"
#include "engine/layout/StructPadder.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "ir/CodeReplacement.h"
#include "ir/Ctx.h"
#include "ir/TypeFactory.h"
#include "ir/Var.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/types/ZVBTypeContext.h"
#include "ir_context/var_groups/ZVBCGVarGroup.h"
#include "ir_context/variables/VarInfo.h"
#include "ir_context/variables/VarTags.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "support/PlatformFeatures.h"
#include "vqcg_impl/coder_groups/CoderGroupUtils.h"
#include "vqcg_impl/var_groups/SelfStructure.h"
#include "vqcg_impl/zvbcg/ZVBCGTest.h"
#include "zvbcg/var_groups/Elements.h"

#include <fmt/format.h>

#include <algorithm>
#include <unordered_set>

namespace ZVBCG {
namespace {

/// Lays out the group with its structure alignment, under a padder that aligns to it, when the code replacement
/// library aligns structures but not their fields and the model's own padding would align less.
void finalizeWithAlignment(ZVBCGVarGroup* group, const VQCompBD* cbd, const CG::CoreTflFacade* facade) {
  SharedCompLinkBDData& shared = *cbd->getSharedCompLinkBDData();
  const VqGenCodeStructPadder* padder = shared.getPadder();
  const int transition = padder->isStructTransitionPadNeeded() ? padder->getStructAlignment() : 1;
  const bool alignsStructuresOnly = facade && !facade->supportFieldAlignment() && facade->supportStructAlignment();
  const int alignment = alignsStructuresOnly ? GetVarGroupStructAlignment(group) : 1;
  if (transition >= alignment) {
    FinalizeVarGroup(group, transition);
    return;
  }

  // The model's padder and alignment come back however the layout ends.
  struct Restore {
    SharedCompLinkBDData& shared;
    std::unique_ptr<VqGenCodeStructPadder> padder;
    int alignment;
    ~Restore() {
      shared.setPadder(std::move(padder));
      shared.structAlignment = alignment;
    }
  } restore{shared, nullptr, shared.structAlignment};
  shared.structAlignment = alignment;
  restore.padder = shared.releasePadder();
  const bool isRootIO = group->getCategory() == VQCG::tInput || group->getCategory() == VQCG::tOutput;
  shared.setPadder(isRootIO ? vqeGetAlignmentPadder(restore.padder.get(), alignment)
                            : vqeGetStructPadder(cbd->getRootBD()));
  FinalizeVarGroup(group, alignment);
}

/// Whether a member of a set of globals may lack a type: a nested set of globals of one instance, such as the data of
/// a standalone subsystem in a group that is no structure, whose own members have their types registered on its own
/// turn; or the per-instance memory of an AUTOSAR component.
bool mayLackType(const CG::VarGroupBase* child, const VQRootBD* root) {
  const auto* nested = dynamic_cast<const ZVBCGVarGroup*>(child);
  if (!nested)
    return false;
  // A standalone subsystem has one set of data even when its function has the reusable form.
  if (!nested->packageAsStruct() && (!nested->isMultiInstance() || nested->getTreatAsStandalone()))
    return true;
  if (nested->isMultiInstance())
    return false;
  const VQCG::CoderDataGroup* group = nested->getCoderDataGroup();
  return group && group->isArPIMCoderDataGroup() && !root->isModelReferenceTarget();
}

void registerTypes(ZVBContext* context, const std::vector<ZVBCGVarGroup*>& groups) {
  ZVBTypeContext* types = context->getTypeContext();
  const VQRootBD* root = context->getRootBlockDiagram();
  for (ZVBCGVarGroup* group : groups) {
    if (group->packageAsStruct()) {
      CG::Type* type = group->type();
      if (!VQ_VERIFY_MSG(nullptr != type, "nullptr != varGroupType"))
        continue;
      if (group->isOpaque()) {
        CG::StructType* structure = group->structType();
        structure->setCTag(fmt::format("{}{}", structure->name(), "_tag"));
        structure->getOrCreateTag<OpaqueStructTypeTag>();
      }
      types->addCGType(type);
      if (group->isMatrixOfStruct() &&
          VQ_VERIFY_MSG(CG::StaticMatrixType::isa(type), "CG::StaticMatrixType::isa(varGroupType)"))
        types->addCGType(CG::MatrixType::cast(type)->base());
      continue;
    }
    if (root->isModelReferenceTarget() && group->getCallGraphNode() && !group->getCallGraphNode()->getParent())
      continue;
    for (const CG::VarGroupBase* child : group->children()) {
      if (child->type())
        types->addCGType(child->type());
      else if (!mayLackType(child, root))
        VQ_REPORT("nullptr != cgType");
    }
  }
}

void checkCoderGroups(const ZVBContext* context) {
  const VQCG::CoderGroupErrorHandler& errors =
      context->getCGModel()->getCoderGroupManager()->getCoderGroupErrorHandler();
  for (const ZVBCGVarGroup* group : context->getVequorGlobalVarGroups()) {
    const VQCG::GroupContains contents = group->computeVarGroupContains();
    if (const VQCG::CoderDataGroup* coderGroup = group->getCoderDataGroup())
      vq::throwIfError(errors.checkContents(*coderGroup, contents));
  }
}

void convert(ZVBContext* context, const VQCompBD* cbd) {
  const CG::CoreTflFacade* facade = context->GetCGIRContext()->tflFacade();
  const std::vector<ZVBCGVarGroup*>& groups = context->getVequorGlobalVarGroups();
  const std::size_t numGroups = groups.size();

  for (ZVBCGVarGroup* group : groups)
    group->prune();
  removeStaleCrossReferencesFromSelf(context);
  removeDeletedModelRefFromCoderGroups(cbd);
  addPlaceHolderToSelfIfEmpty(context);

  if (VQFEAT_ZVBCGBufferAllocation.value() == 0) {
    for (ZVBCGVarGroup* group : groups)
      group->renameVarGroupElements();
  } else {
    for (std::size_t idx = 0; idx < numGroups; ++idx)
      finalizeWithAlignment(groups[idx], cbd, facade);
  }

  CG::TypeFactory types(context->GetCGIRContext());
  context->getVarGroupContainer()->createStructureTypes(types);
  updateSelfMemberTypes(cbd);
  registerTypes(context, context->SortVarGroups());
  context->completeVarGroupTypes();
  checkCoderGroups(context);
}

} // namespace

void ConvertVarGroupsToTypes(ZVBContext* context) {
  const VQCompBD* cbd = context->getRootBlockDiagram()->getCompBd();
  const VQCG::VarGroupIRLog log;
  try {
    convert(context, cbd);
  } catch (const CG::CGIR_Exception& failure) {
    // The types are incomplete, so nothing can be generated from them.
    log.logFailure(failure.what());
    VQ_REPORT("Problems creating varGroups");
    throw;
  }
}

void removeStaleCrossReferencesFromSelf(ZVBContext* context) {
  ZVBCGVarGroup* self = context->getSelfVarGroup();
  if (!self)
    return;

  std::vector<CG::VarGroupBase*> stale;
  for (CG::VarGroupBase* child : self->children()) {
    if (child->getVarGroupType() != CG::VarGroupType::CrossReference)
      continue;
    ZVBCGVarGroup* referenced = static_cast<CrossReferenceElement*>(child)->getReferenceVarGroup();
    if (!referenced->children().empty())
      continue;
    stale.push_back(child);
    std::vector<ZVBCGVarGroup*>& referencing = referenced->getReferencingVarGroups();
    if (const auto found = std::ranges::find(referencing, self); found != referencing.end())
      referencing.erase(found);
  }

  // One stable pass over the variables removes the first occurrence of each stale one.
  std::unordered_set<const CG::Var*> staleVars;
  for (CG::VarGroupBase* child : stale)
    if (CG::Var* var = static_cast<CrossReferenceElement*>(child)->var();
        VQ_VERIFY_MSG(var != nullptr, "referenceVar != nullptr"))
      staleVars.insert(var);
  std::vector<CG::Var*>& vars = context->getVarGroupVars();
  std::erase_if(vars, [&staleVars](const CG::Var* var) { return staleVars.erase(var) > 0; });
  self->removeChildren(stale);
}

void removeDeletedModelRefFromCoderGroups(const VQCompBD* cbd) {
  const VQRootBD* root = cbd->getRootBD();
  const ZVBContext* context = root->getZVBContext();
  const VQCG::CGModel* model = VQCG::getCastedCGModel(root);
  for (const VQBlock* modelBlock : mdlref::getModelBlocks(cbd)) {
    const VQBlock* firstInstance = gcg_FirstInstanceBlock(modelBlock);
    if (!ZVBCGTest::isPGTBlockFcnRemovedInIR(firstInstance))
      continue;
    for (CG::Var* var : model->getModelBlockVars(firstInstance)) {
      // A standalone instance variable lies in no group.
      if (ZVBCGVarGroup* group = context->GetVarGroupForCGVar(var)) {
        VarSet removed;
        removed.insert(var);
        RemoveVarsFromVarGroups(group, removed);
      }
    }
  }
}

void addPlaceHolderToSelfIfEmpty(ZVBContext* context) {
  ZVBCGVarGroup* self = context->getSelfVarGroup();
  if (!self || !self->children().empty())
    return;
  const VQCG::CoderDataGroup* selfGroup = self->getCoderDataGroup();
  if (selfGroup && selfGroup->asStructure == VQCG::AsStructure::None)
    return;

  const bool isSynthesized = selfGroup && selfGroup->getSynthesized();
  if (isSynthesized && context->classSelf())
    return;
  CG::TypeFactory types(context->GetCGIRContext());
  CG::Var* var =
      cg_var_create(context->getVequorGlobalVarScope(), types.charType(), isSynthesized ? "rt_dummy" : "rt_unused");
  context->getVarGroupVars().push_back(var);
  zvbCreateVarTag(var, ZVB_CG_VARGROUP_VAR, 0);
  auto* placeholder =
      self->createElement<StandAloneSelfVarGroupElement>(static_cast<int>(self->getVarGroupElementIdx(0, var)), var);
  placeholder->setIsDummy(isSynthesized);
}

void updateSelfMemberTypes(const VQCompBD* cbd) {
  const VQRootBD* root = cbd->getRootBD();
  ZVBCGVarGroup* self = root->getZVBContext()->getSelfVarGroup();
  if (root->getRapidAcceleratorIsActive() || !self)
    return;

  for (VarGroupElement* element : self->getElements()) {
    VQ_ASSERT_MSG(element != nullptr && !element->isEmpty(), "varGroupEl != nullptr && !varGroupEl->isEmpty()");
    const ZVBCGVarGroup* referenced = element->getReferenceVarGroup();
    if (!referenced || !referenced->type())
      continue;

    CG::Var* var = element->var();
    CG::Type* type = referenced->type();
    if (CG::PointerType::isa(var->type()))
      type = CG::TypeFactory(type->ctx(), type->scope()).pointerType(type);
    var->setType(type);

    const ZVBCGVarGroup* parent = element->getParentVarGroup();
    if (!parent->packageAsStruct())
      continue;
    VQ_ASSERT_MSG(parent->type() != nullptr, "parentVarGroupType != nullptr");
    CG::StructType* structure = CG::StructType::cast(parent->type());
    VQ_ASSERT_MSG(structure != nullptr, "CG::StructType::isa(parentVarGroupType)");
    // Padding fields come between the members, so the field is found by the member's name.
    structure->setFieldType(structure->fieldIndex(element->name()), type);
  }
}

} // namespace ZVBCG
