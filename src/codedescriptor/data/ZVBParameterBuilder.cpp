// Chooses the parameters that the code descriptor describes, and makes their entries.

#include "codedescriptor/data/ZVBParameterBuilder.h"

#include "cgmodel/CGModel.h"
#include "clients/mappings/VqAutosarClient.h"
#include "codedescriptor/common/InlinedParameterRecords.h"
#include "codedescriptor/common/ZVBDataInterfaceHelperUtils.h"
#include "engine/blocks/BlockPaths.h"
#include "engine/blocks/BlockQueries.h"
#include "engine/blocks/VQBlock.h"
#include "engine/blocks/families/ModelRefBlock.h"
#include "engine/parameters/AggParamTable.h"
#include "engine/parameters/vqParam.h"
#include "ir/Var.h"
#include "numeric/DataObject.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "symbolic/BlockVariants.h"
#include "symbolic/VariantCodegenMgr.h"
#include "vqcg_impl/parameters/ParameterTable.h"
#include "vqcg_impl/records/ParameterValues.h"
#include "vqcg_impl/zvbcg/ZVBCGTypeVQ.h"

#include <unordered_set>

namespace ZVBCG {
namespace {

// Only run-time parameters are looked up. Others, and names the referenced model does not list,
// give a null argument and count as used.
bool isUnusedModelBlockArgument(const vqParam* parameter) {
  const VQBlock* owner = gsp_vqBlockOwner(parameter);
  const ReferencedModel::Parameter* argument =
      gsp_paramType(parameter) == RUN_TIME_PARAM ? mdlref::findParameter(owner, gsp_name(parameter)) : nullptr;
  return argument && !argument->isUsed;
}

// True for parameters that the generated code has to keep under a name of their own: public ones
// and those with built-in external or custom storage.
bool isPublicPrmOrExportedSC(const vqParam* parameter) {
  const ssZVBStorageType storageClass = gsp_filteredStorageClass(parameter);
  return parameter->getIsPublic() || isBuiltinExternalStorage(storageClass) || storageClass == ssZVBStorageType::Custom;
}

CG::Type* getParameterTypeForDescriptor(const VQCompBD& compBD, const vqParam* parameter, HighOrLowTypeEnum level) {
  return ZVBCGTypeVQ::getVQParamTypeForCodeInfo(&compBD, parameter, gsp_PostCompStruct2BusDataTypeId(parameter), level);
}

} // namespace

// The callback holds this builder, so the builder must outlive its use by the interface context.
// It gets a position in p_MdlParamIdx, not a table row: with {4, 7}, position 1 means row 7. The
// vector is read at call time and has to be filled by createModelParamVector first.
ZVBParameterBuilder::ZVBParameterBuilder(ZVBContext& context, ZVBInterfaceContext& interfaceContext, VQCompBD& compBD,
                                         const DataInterfaceHelperData& settings)
    : DataBuilderBase(context, interfaceContext, compBD, settings) {
  interfaceContext_.setPointerFieldDimensions([this](int pIdx, int field) {
    VQ_ASSERT(pIdx >= 0);
    VQ_ASSERT(static_cast<size_t>(pIdx) < p_MdlParamIdx.size());
    return VQCG::getDimensionsForStructParamWithPointerField(&compBD_, p_MdlParamIdx[pIdx], field);
  });
}

// Walks nested structures down to their elements. A plain type counts only if it is both an alias
// and a non-built-in fixed-point type; a structure counts if one of its elements does, so an empty
// one gives false.
bool ZVBParameterBuilder::containsAliasToFixedPt(const DataTypeTable* types, DTypeId type) {
  if (!DtIsStructType(types, type))
    return DtIsAliasType(types, type) && DtIsNonBuiltinClassic9FixptDT(types, type);
  // The alias chain is resolved first, since the element list is read from the structure behind
  // the name.
  return std::ranges::any_of(
      types->getDataTypeAliasedThruTo(type).elements,
      [&](const VQTypeSys::StructElement& element) { return containsAliasToFixedPt(types, element.type); });
}

bool ZVBParameterBuilder::isAutosarModelReference() const {
  return rootBD_->getZVBAutosarCtrl() && rootBD_->getMdlRefTgtType() == MdlRefTgtType::Code;
}

bool ZVBParameterBuilder::autosarApplies() const {
  return isAutosarModelReference() || compBD_.UsesAutosar();
}

/// A mapping reaches only the parameter objects of the model's own workspace.
bool ZVBParameterBuilder::isMappedTo(const vqParam* parameter, std::string_view autosarRole) const {
  // The mapping is asked for last, once the parameter is known to have an object and not to be
  // global.
  return autosarApplies() && vqGetParamObjectFromWSParam(parameter) && !parameter->getIsGlobal() &&
         VqAutosarClient::getInstance()->getEffectiveParameterMapping(rootBD_, gsp_name(parameter)).mappedTo ==
             autosarRole;
}

// Being in the promoted set is not enough; the parameter must also have a field in the instance
// structure.
bool ZVBParameterBuilder::isAutosarPromotedPerInstanceParameter(const vqParam* parameter) const {
  return autosarApplies() && parameter->getFieldInInstP() && promotedPerInstanceParameters_.contains(parameter);
}

bool ZVBParameterBuilder::isAutosarPerInstanceParameter(const vqParam* parameter) const {
  return isAutosarPromotedPerInstanceParameter(parameter) || isMappedTo(parameter, "PerInstanceParameter");
}

// Separates ordinary instance parameters from AUTOSAR ones, which may have a field in the same
// structure but are described by their own role.
bool ZVBParameterBuilder::isKVTInstPParam(const vqParam* parameter) const {
  return parameter->getFieldInInstP() && !isAutosarPerInstanceParameter(parameter) &&
         !isAutosarPortParameter(parameter);
}

// Wider than isKVTInstPParam: a field in the instance structure suffices here, whether or not
// AUTOSAR claims the parameter.
bool ZVBParameterBuilder::isGroupedModelArgument(const vqParam* parameter) {
  return gsp_IsGroupedModelArgument(parameter) || parameter->getFieldInInstP();
}

// Works in two steps: createModelParamVector settles which table rows are described and in what
// order, then each row gets its entry. The component's parameter list thus has the same order as
// p_MdlParamIdx, which the dimension callback depends on.
void ZVBParameterBuilder::add(ZVB_CORE::ComponentInterface& component) {
  // The aggregated table is set up and its error raised before the table pointer is fetched.
  const VqAggParamTableScopedPtr scopedTable(&compBD_);
  vq::throwIfError(scopedTable.getDiagnostic());
  const vqAggParamTable* mdlPrmTable = compBD_.getParamRefTable();
  VQ_ASSERT(mdlPrmTable != nullptr);

  // Appends to p_MdlParamIdx without clearing it, so the vector is expected to be empty at this
  // point.
  createModelParamVector();
  // The model parameters that the hierarchy map makes take the descriptions from here.
  for (const int index : p_MdlParamIdx) {
    const vqAggParamTableEl& element = mdlPrmTable->table[index];
    const ZVB_CORE::DataInterfacePtr description = describeParameter(element, component.getGraphicalPath());
    // The model and the component share one description object, so a later change of its
    // implementation shows in both.
    context_.getCGModel()->linkParameterDataInterface(&element, description);
    component.addParameter(description);
  }
}

/// Ordinary parameters come first, then those that only they need, then the model's arguments in their own order.
void ZVBParameterBuilder::createModelParamVector() {
  const std::vector<vqAggParamTableEl>& table = compBD_.getParamRefTable()->table;
  const bool recordsInlined = VQCG::DataInterfaceHelperFcns::isParameterInfoCollectionEnabled(rootBD_);

  std::unordered_set<const vqParam*> captured;
  std::map<int, int> tableIndexByArgument;
  for (int index = 0; index < vq::count(table); ++index) {
    const vqAggParamTableEl& element = table[index];
    // A rejected row may have no parameter at all, hence the second test before it is recorded as
    // inlined.
    if (!shouldCaptureParameter(element.paramLink)) {
      if (recordsInlined && element.paramLink)
        recordInlinedParameter(element.paramLink);
      continue;
    }
    captured.insert(element.paramLink);
    // The map sorts by argument position. If row 2 holds argument 1 and row 5 holds argument 0,
    // the last loop appends 5 and then 2.
    if (gpt_IsModelArgument(&element, &compBD_))
      tableIndexByArgument[element.bRefList.front().paramIdx] = index;
    else
      p_MdlParamIdx.push_back(index);
  }

  // Picks up rows whose first reference is another parameter instead of a block, if that parameter
  // was captured. The insert both skips rows already taken and lets later rows build on this one:
  // if row 8 refers to row 6 and row 6 to a captured parameter, both are added. It is a single
  // forward pass, so a chain is followed only in table order.
  for (int index = 0; index < vq::count(table); ++index) {
    const vqAggParamTableEl& element = table[index];
    if (element.paramLink && element.firstRefIs(vqParamRefNode::Kind::NoBlock) &&
        captured.contains(element.bRefList.front().param) && captured.insert(element.paramLink).second)
      p_MdlParamIdx.push_back(index);
  }

  for (const auto& [argument, index] : tableIndexByArgument)
    p_MdlParamIdx.push_back(index);
}

// A parameter gets in either as tunable data that passes the filters or as an argument of the
// model. A null link is refused.
bool ZVBParameterBuilder::shouldCaptureParameter(const vqParam* parameter) const {
  if (!parameter)
    return false;
  const vqAggParamTableEl* element = parameter->getAggPrmTblEl();
  // A width of 0 means there is no data to describe.
  const bool isTunableData =
      parameter->getCachedPrmWidth() >= 1 && gsp_isTunable(parameter) && !parameter->getBfcnSizesPrm();
  if (isTunableData && passesCaptureFilter(parameter) && !isUnusedModelBlockArgument(parameter) &&
      !suppressInZVB(element))
    return true;
  // A caller has to pass each argument, whatever becomes of it.
  return gpt_IsModelArgument(element, &compBD_) && !parameter->getFieldInInstP();
}

// Without the restriction to non-automatic parameters everything passes. With it, an accepted name
// is not sufficient: the storage class must still be something other than Auto.
bool ZVBParameterBuilder::passesCaptureFilter(const vqParam* parameter) const {
  if (!context_.capturesOnlyNonAutoParameters())
    return true;
  if (const std::optional<std::set<std::string>>& accepted = context_.getCapturedParameterNames()) {
    const std::string& name = gsp_name(parameter);
    // Names that end in "_prot" are treated as rejected even when they are in the accepted set.
    // Rejection takes effect only if the context excludes such names; otherwise the storage class
    // alone decides.
    if ((!accepted->contains(name) || name.ends_with("_prot")) && context_.excludesRejectedParameterNames())
      return false;
  }
  return gsp_filteredStorageClass(parameter) != ssZVBStorageType::Auto;
}

// Leaves a record of the block path and flat type for a parameter that gets no entry of its own.
void ZVBParameterBuilder::recordInlinedParameter(const vqParam* parameter) const {
  const CG::Type* type = getParameterTypeForDescriptor(compBD_, parameter, HighOrLowTypeEnum::Low);
  VQ_ASSERT(type);
  const coder::types::TypePtr codeDescType = interfaceContext_.getCoderCodeType(type);
  VQ_ASSERT(codeDescType);

  // A workspace parameter is recorded under the first block that refers to it, others under their
  // owner. The record needs a path, so a workspace parameter that no block refers to trips the
  // assertion.
  const VQBlock* user = gsp_vqBlockOwner(parameter);
  if (gsp_paramType(parameter) == WS_PARAM) {
    const std::vector<const VQBlock*> users = gsp_refBlksArray(parameter);
    user = users.empty() ? nullptr : users.front();
  }
  VQ_ASSERT_MSG(user, "!path.empty()");

  const auto record = std::make_shared<coder::descriptor::InlinedParameterInfo>();
  record->setPath(user->getFullPath());
  record->setType(codeDescType);
  addInlinedParameterInfo(context_.getCGModel()->getCodeDescriptor()->getInlinedParameterInfoMutable(), record);
}

// Collects the fields and moves them into the new entry at the end. The name must be set first, as
// both variables below are created with it.
ZVB_CORE::DataInterfacePtr ZVBParameterBuilder::describeParameter(const vqAggParamTableEl& element,
                                                                  const std::string& modelPath) const {
  const vqParam* parameter = element.paramLink;
  DataInterfaceFields fields;
  setNameAndQID(element, modelPath, fields);
  // Unit and range come from the workspace object. Structures are left out, since one unit or
  // range could not cover their different elements.
  if (const VqParam* object = gsp_paramType(parameter) == WS_PARAM ? vqGetParamObjectFromWSParam(parameter) : nullptr;
      object && !DtIsStructType(rootBD_->getDataTypeTable(), gsp_PostCompStruct2BusDataTypeId(parameter))) {
    const auto [minimum, maximum] = object->getRangeUstr();
    fields.unit = object->getUnit();
    fields.range = interfaceContext_.getRange(minimum, maximum);
  }

  CG::Scope* scope = gsp_filteredStorageClass(parameter) == ssZVBStorageType::Auto ? context_.getVequorGlobalVarScope()
                                                                                   : context_.getNonAutoSCVarScope();
  // High gives the type as the model sees it and Low the flattened one; the entry's own type is
  // taken from the former.
  CG::Type* unflatType = getParameterTypeForDescriptor(compBD_, parameter, HighOrLowTypeEnum::High);
  CG::Type* flatType = getParameterTypeForDescriptor(compBD_, parameter, HighOrLowTypeEnum::Low);
  // The variables are made for this entry alone, and most entries are given another implementation later: so the
  // first one is not kept for a second request, which never comes.
  fields.implementation = interfaceContext_.makeZVBVariable(
      {cg_var_create(scope, unflatType, fields.graphicalName), cg_var_create(scope, flatType, fields.graphicalName)});
  fields.type = interfaceContext_.getCoderType(unflatType);
  fields.variantInfo = getVariantInfoForParameter(parameter);
  return interfaceContext_.getZVBDataInterface(std::move(fields));
}

// Decides which naming scheme setNameAndQID uses. The order of tests differs by tuning mode: a
// public run-time parameter outside the instance structure is ClassWideLocal when everything is
// tunable, but RunTime otherwise.
ZVBParameterBuilder::ParameterClass ZVBParameterBuilder::classify(const vqAggParamTableEl& element) const {
  const vqParam* parameter = element.paramLink;
  const bool isNamedInModel =
      isPublicPrmOrExportedSC(parameter) && !isKVTInstPParam(parameter) && !parameter->getIsGlobal();

  if (gbd_PrmTuningMode(rootBD_) == PrmTuningMode::AllTunable) {
    VQ_ASSERT_MSG(!element.isMdlRefGlobal, "!tblEl->isMdlRefGlobal");
    if (isNamedInModel)
      return ParameterClass::ClassWideLocal;
    // A workspace parameter collapsed into a tunable expression is handled as a run-time one;
    // other workspace parameters keep the workspace scheme.
    return gsp_paramType(parameter) != WS_PARAM || gsp_isTunableCollapsedWSPrm(parameter) ? ParameterClass::RunTime
                                                                                          : ParameterClass::Workspace;
  }

  if (gsp_paramType(parameter) == RUN_TIME_PARAM && !element.isMdlRefGlobal)
    return ParameterClass::RunTime;
  // Grouped arguments are passed over here even if public, and end up as Workspace.
  if (isNamedInModel && !isGroupedModelArgument(parameter))
    return ParameterClass::ClassWideLocal;
  VQ_ASSERT_MSG(gsp_paramType(parameter) == WS_PARAM || element.isMdlRefGlobal || isGroupedModelArgument(parameter),
                "Problems describing interface parameter");
  return ParameterClass::Workspace;
}

// Fills the graphical name and, where one applies, the qid. An ordinary workspace parameter
// matches none of the qid cases and leaves the field untouched.
void ZVBParameterBuilder::setNameAndQID(const vqAggParamTableEl& element, const std::string& modelPath,
                                        DataInterfaceFields& fields) const {
  const vqParam* parameter = element.paramLink;
  const ParameterClass parameterClass = classify(element);
  if (parameterClass == ParameterClass::RunTime) {
    // A run-time parameter stored per instance names its own block; for the rest, the block is
    // found through the table row. A synthetic block is then replaced by the one it stands for.
    const bool isOwnedPerInstance = parameter->getFieldInInstP() && gsp_paramType(parameter) == RUN_TIME_PARAM;
    const VQBlock* owner = (isOwnedPerInstance ? gsp_vqBlockOwner(parameter) : vqFindFirstInstanceOwningBlock(&element))
                               ->getGrTrueOrigBlockFromSynthBlockInfo();
    // If the owner is still synthetic, it has no usable identifier of its own, and the model's
    // path with ":0" is used, as in "m:0".
    fields.qid = owner->getGrSynthesizedBlock() ? modelPath + ":0" : QIDServiceVQ::getQIDFullString(owner);
    fields.graphicalName = getRunTimeParameterName(parameter, fields.qid);
    return;
  }

  const bool isModelArgument = gpt_IsModelArgument(&element, &compBD_);
  // With Auto storage, a parameter "K" whose identifier is "K_1" is shown as "K_1". With another
  // storage class, or as a model argument, it stays "K".
  const bool keepsOwnName = gsp_filteredStorageClass(parameter) != ssZVBStorageType::Auto || isModelArgument;
  fields.graphicalName = keepsOwnName || element.identifier.empty() ? gsp_name(parameter) : element.identifier;
  // For model "m" and parameter "K" this gives "m#var:K".
  if (parameterClass == ParameterClass::ClassWideLocal)
    fields.qid = modelPath + "#var:" + gsp_name(parameter);
  else if ((isGroupedModelArgument(parameter) && !isModelRefSimTarget()) || isModelArgument)
    fields.qid = modelPath;
}

// The prefix tells where the user finds the parameter. The qid has to be complete before the call,
// because instance arguments carry it in their name.
std::string ZVBParameterBuilder::getRunTimeParameterName(const vqParam* parameter, const std::string& qid) const {
  if (gsp_paramType(parameter) == WS_PARAM)
    return "Dialog:" + gsp_name(parameter);
  // A parameter computed from several dialog values, or from none, has no single dialog field to
  // be named after.
  if (gsp_nDialogParamIndices(parameter) != 1)
    return "NonDialog:" + gsp_name(parameter);

  // The dialog shows the parameter that the block's own is mapped from.
  const vqParam* original = getOrigRTPThruMapping(parameter);
  const VQBlock* block = gsp_vqBlockOwner(original);
  const int dialogIndex = gsp_logicalDlgParamIndex(original, 0);
  if (block->getBlockType() == VQ_B_FUNCTION_BLOCK || block->getBlockType() == VQ_KESTRUM_B_FUNCTION_BLOCK)
    return "BFunction:" + gsp_name(parameter);
  if (block->getBlockType() == VQ_MODELREF_BLOCK) {
    // With qid "m:12" and argument "Gain" the name is "InstParameterArgument:m:12:Gain". If a var
    // group holds the variable, it is "ParameterArgument:Gain" instead.
    const bool isInstanceParameter = (isKVTInstPParam(parameter) || isAutosarPromotedPerInstanceParameter(parameter)) &&
                                     !context_.GetVarGroupForCGVar(gsp_cgVar(parameter));
    return (isInstanceParameter ? "InstParameterArgument:" + qid + ":" : "ParameterArgument:") +
           mdlref::ModelRefGetParamGraphicalName(block, dialogIndex);
  }
  if (block->getBlockTypeName() == "CCaller")
    return "ParameterArgument:" + gsp_name(parameter);

  const std::optional<int> ownDialogParameters = gdi_num_dialog_params(block->getBlockType());
  if (!ownDialogParameters)
    return "Dialog:" + block->parameters.getLogicalParameterName(dialogIndex);
  // Dialog indexes count the block's own parameters first and the mask's after them: with 3 own
  // parameters, index 4 is mask parameter 1. A negative index is passed on unshifted.
  return "Dialog:" + getMaskParameterName(block, dialogIndex < 0 ? dialogIndex : dialogIndex - *ownDialogParameters);
}

/// A parameter has a condition of its own only where the model has variant parameters; the manager holds it.
ZVB_CORE::VariantInfoPtr ZVBParameterBuilder::getVariantInfoForParameter(const vqParam* parameter) const {
  // Null is returned at the first missing piece: no variant parameters, no condition for this one,
  // or a condition that prints as empty text. The entry then carries no variant information.
  const VariantCodegenMgr& manager = *getVariantCodegenMgr(&compBD_);
  if (!manager.hasVariantParameters())
    return nullptr;
  const std::optional<VQ::VCSymbolicExprId> condition = manager.getConditionIdForParameter(parameter);
  if (!condition)
    return nullptr;
  std::string expression = VQ::VCService::getInstance().printCExpr(*condition);
  if (expression.empty())
    return nullptr;
  // The condition's text and whether it is active now are kept apart, so an inactive parameter
  // still gets its condition.
  return interfaceContext_.getZVBVariantInfo(
      {.codeCompileCondition = std::move(expression), .isActive = manager.getConditionForParameterIsActive(parameter)},
      /*createUniqueId=*/{});
}

} // namespace ZVBCG
