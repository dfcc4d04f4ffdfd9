// Says how the generated code holds each described parameter, and lists for the template side those it cannot say.

#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/CoderDataGroup.h"
#include "cgmodel/packaging/FileNameNode.h"
#include "clients/mappings/VqAutosarClient.h"
#include "codedescriptor/common/ZVBDataInterfaceHelperUtils.h"
#include "codedescriptor/data/ZVBParameterBuilder.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/parameters/AggParamTable.h"
#include "engine/parameters/CanonicalPrm.h"
#include "engine/parameters/vqParam.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/bdCompInfo.h"
#include "ir/TypeFactory.h"
#include "ir/TypeTools.h"
#include "ir/Var.h"
#include "ir_context/var_groups/ZVBCGVarGroup.h"
#include "ir_context/variables/VarInfo.h"
#include "support/Assert.h"
#include "vqcg_impl/parameters/ParameterTable.h"
#include "vqcg_impl/zvbcg/ZVBCGTypeVQ.h"

#include <fmt/format.h>

namespace ZVBCG {

/// One parameter of the component's list, with its variables.
struct ZVBParameterBuilder::Parameter {
  // Zero-based place in the component's parameter list; the same number picks the entry in
  // `p_MdlParamIdx` and in `getParameters()`.
  int position;
  const vqAggParamTableEl& element;
  const vqParam* param;
  DescribedVar var;
  /// Null for a variable in no group.
  const ZVBCGVarGroup* group;
  // True for every parameter when tuning is inlined, the parameter's own flag when all are
  // tunable, and false in any other mode.
  bool mapsToInterfacedVars;
  // Its AUTOSAR roles.
  bool isPerInstance;
  bool isPortParameter;
  bool isShared;

  // The table index comes first and the descriptor position second; the lists for the template
  // side all hold pairs in this order.
  std::pair<int, int> indices() const { return {element.index, position}; }
  bool isCalibration() const { return isPerInstance || isPortParameter || isShared; }
  // Qualifiers are parsed from text for workspace parameters alone; any other kind starts with
  // none.
  TypeQualifiers qualifiers() const {
    return gsp_paramType(param) == WS_PARAM ? parseTypeQualifiers(param->getWSPTypeQualifier()) : TypeQualifiers();
  }
};

// Walks the component's parameters once, sets what can be said directly on each entry, and
// collects the rest in `lists`. The entries must already exist in the order of `p_MdlParamIdx`,
// because both are read with the same position.
void ZVBParameterBuilder::addImplementation(ZVB_CORE::ComponentInterface& component, std::string& templateText) {
  TemplateLists lists;
  for (int position = 0; position < vq::count(p_MdlParamIdx); ++position) {
    const Parameter parameter = prepareParameter(position);
    const ZVB_CORE::DataInterfacePtr& element = component.getParameters().at(position);
    VQ_ASSERT(element != nullptr);
    // The link is made before any branch, so a parameter that gets no implementation below is
    // still tied to its entry.
    context_.getCGModel()->linkParameterDataInterface(&parameter.element, element);

    // Both kinds that pass this test are listed, but they part ways afterwards: a parameter for
    // which `isKVTInstPParam` holds stops here without an implementation, while a promoted
    // per-instance one goes on to `implementParameter` as well.
    if (shouldAddToInstanceParameterSet(parameter)) {
      lists.instanceSpecific.push_back(parameter.indices());
      if (isKVTInstPParam(parameter.param))
        continue;
    }
    implementParameter(parameter, *element, lists);
  }

  // The text is written after the loop because the lists are complete only then. The same goes for
  // the model argument map, which `prepareParameter` fills as a side effect while it looks up
  // variables.
  appendIndexPairsFunction(templateText, "FcnGetUnsetParamIdxFromIRInfo", lists.unset);
  appendIndexPairsFunction(templateText, "FcnGetArSharedParamIdxFromIRInfo", lists.calibration);
  appendIndexPairsFunction(templateText, "FcnGetInstanceSpecificParamIdxFromIRInfo", lists.instanceSpecific);
  writeModelArgumentMapToPGT(templateText);
}

// Gathers what the later decisions need, so that they read one record instead of asking the engine
// again. It also records the position of an ungrouped model argument, by way of
// `getFlatCGVarForParam`.
ZVBParameterBuilder::Parameter ZVBParameterBuilder::prepareParameter(int position) {
  const vqAggParamTableEl& element = compBD_.getParamRefTable()->table.at(p_MdlParamIdx[position]);
  const vqParam* param = element.paramLink;
  const CG::Var* flatCGVar = getFlatCGVarForParam(element, position);
  VQ_ASSERT(flatCGVar != nullptr);
  // Later steps read the variable's info through `getVarInfo` without a check of their own, the
  // first of them being the type lookup just below.
  VQ_ASSERT_MSG(findVarInfo(flatCGVar), "nullptr != varInfo");
  // The copy takes the unflattened type, so the flat variable that the rest of the code generation
  // uses keeps its own type.
  CG::Var* unflatCGVar = cg_var_copy(flatCGVar);
  unflatCGVar->setType(getUnflatTypeForParam(param, flatCGVar));

  const PrmTuningMode tuning = gbd_PrmTuningMode(rootBD_);
  return {.position = position,
          .element = element,
          .param = param,
          .var = {unflatCGVar, flatCGVar},
          .group = context_.GetVarGroupForCGVar(flatCGVar),
          .mapsToInterfacedVars = tuning == PrmTuningMode::Inlined ||
                                  (tuning == PrmTuningMode::AllTunable && param->getMapsToInterfacedVars()),
          .isPerInstance = isAutosarPerInstanceParameter(param),
          .isPortParameter = isAutosarPortParameter(param),
          .isShared = isMappedTo(param, "SharedParameter")};
}

// An ordinary or grouped parameter has its variable at hand. An ungrouped model argument is looked
// up in the canonical parameters of the subsystem that holds the first block referring to it.
const CG::Var* ZVBParameterBuilder::getFlatCGVarForParam(const vqAggParamTableEl& element, int position) {
  if (!gpt_IsModelArgument(&element, &compBD_) || isGroupedModelArgument(element.paramLink))
    return gsp_cgVar(element.paramLink);

  // Reading the front element requires that at least one block refers to the argument.
  const vqParamRefNode& argument = element.bRefList.front();
  // The key is built from the argument's index, the value is the descriptor position. Argument 3
  // at position 5 is stored as "P3" with 5, and a later parameter with the same index would
  // replace it.
  modelArgumentPositions_[fmt::format("P{}", argument.paramIdx)] = position;
  return gcg_SubsystemNode(argument.block, rootBD_)->getCompInfo()->canonicalPrm->getArgDef(argument.paramIdx)->flatVar;
}

CG::Type* ZVBParameterBuilder::getUnflatTypeForParam(const vqParam* parameter, const CG::Var* flatVar) const {
  CG::Type* type = ZVBCGTypeVQ::getVQParamTypeForCodeInfo(
      &compBD_, parameter, gsp_PostCompStruct2BusDataTypeId(parameter), HighOrLowTypeEnum::High);
  // For such a variable in a simulation target of a referenced model, the pointer is built on the
  // base type, so the dimensions of an array do not show in the unflattened type.
  if (getVarInfo(flatVar).varType == ZVB_CG_CAN_PARAM_VAR && isModelRefSimTarget())
    return CG::TypeFactory(type->ctx()).pointerType(CG::TypeTools::baseType(type));
  return type;
}

// A parameter that belongs to a variable group is not listed, whatever its kind. Promoted
// per-instance parameters also drop out when the model is built as a code generation target for
// model reference.
bool ZVBParameterBuilder::shouldAddToInstanceParameterSet(const Parameter& parameter) const {
  return !parameter.group &&
         (isKVTInstPParam(parameter.param) || (isAutosarPromotedPerInstanceParameter(parameter.param) &&
                                               rootBD_->getMdlRefTgtType() != MdlRefTgtType::Code));
}

// Picks one of four ways to hold the parameter, and the order of the tests matters: arguments and
// canonical parameters come first, then those the template side must supply, then variables with a
// storage class of their own, and last calibration parameters and group members.
void ZVBParameterBuilder::implementParameter(const Parameter& parameter, ZVB_CORE::DataInterface& entry,
                                             TemplateLists& lists) const {
  // Access through an unstructured pointer overrides the storage class set on the parameter.
  const bool isBehindPointer = context_.isUnstructuredPointerCoderGroupVar(parameter.var.flat);
  const ssZVBStorageType storageClass = isBehindPointer
                                            ? ssZVBStorageType::ImportedExternPointer
                                            : gsp_filteredStorageClass(parameter.param, /*asSpecified=*/true);
  const ZvbCgVarTypeEnum kind = getVarInfo(parameter.var.flat).varType;
  // Calibration parameters count as possible group members even when their variable is of another
  // kind, which keeps them out of the unset branch and the model default rule below.
  const bool canBeInVarGroup = kind == ZVB_CG_PARAM_VAR || parameter.isCalibration();
  // An external storage class is enough by itself. With the model default, the parameter must also
  // map to an interfaced variable and be unable to sit in a group; a variable of kind
  // `ZVB_CG_PARAM_VAR` with that storage class therefore goes to the group branch.
  const bool hasOwnVariable =
      isBuiltinExternalStorage(storageClass) ||
      (!canBeInVarGroup && storageClass == ssZVBStorageType::ModelDefault && parameter.mapsToInterfacedVars);

  // What holds the data, and the AUTOSAR access around it, if any.
  ZVB_CORE::TypedRegionPtr region;
  std::shared_ptr<ZVB_CORE::CalParam> calibration;
  bool isUnset = false;
  if (kind == ZVB_CG_CAN_PARAM_VAR || (gpt_IsModelArgument(&parameter.element, &compBD_) && isModelRefSimTarget())) {
    region = interfaceContext_.getZVBVariable(parameter.var);
  } else if (isVarInLegacyCustomStorageGroup(parameter.var.flat, context_) || (!hasOwnVariable && !canBeInVarGroup)) {
    // The flag guards the `addRegions` call at the end, which dereferences the region; here it is
    // null unless the data lies behind a pointer.
    isUnset = true;
    region = isBehindPointer ? describeStorageClass(parameter, storageClass) : nullptr;
    lists.unset.push_back(parameter.indices());
  } else if (hasOwnVariable) {
    region = describeStorageClass(parameter, storageClass);
  } else if (parameter.isCalibration()) {
    calibration = createCalibrationExpr(parameter);
    // In a referenced model, or for a promoted per-instance parameter, the expression is still
    // created, but the template side does not hear of it through this list.
    if (!isAutosarModelReference() && !isAutosarPromotedPerInstanceParameter(parameter.param))
      lists.calibration.push_back(parameter.indices());
    // Without a group there is no base region to describe, so the calibration expression is the
    // whole implementation, and neither regions nor structure metadata are added.
    if (!parameter.group) {
      entry.setImplementation(calibration);
      return;
    }
    // With a group, the expression wraps the member that holds the data. The entry receives the
    // wrapper, while `addRegions` below receives the member itself.
    region = describeVarGroupMember(parameter);
    calibration->setBaseRegion(region);
  } else {
    region = describeVarGroupMember(parameter);
    // Such a parameter gets a region and is also listed as unset, unless access functions serve
    // it. The storage class is asked for again here without `asSpecified`, so `storageClass` from
    // above cannot stand in for it.
    if (gsp_filteredStorageClass(parameter.param) == ssZVBStorageType::ModelDefault && parameter.mapsToInterfacedVars &&
        !dynamic_cast<const ZVB_CORE::BasicAccessFunctionExpr*>(region.get()))
      lists.unset.push_back(parameter.indices());
  }

  entry.setImplementation(calibration ? calibration : region);
  if (!isUnset)
    addRegions(region.get(), parameter.var, region->getCodeType(), ZVB_CORE::ModelingElementType::Parameter,
               parameter.position);
  VQCG::StructMetadataFcns::setStructMetadata(rootBD_, &entry, gsp_PostCompStruct2BusDataTypeId(parameter.param));
}

// Builds the variable for the storage class, with the qualifiers of the parameter.
ZVB_CORE::TypedRegionPtr ZVBParameterBuilder::describeStorageClass(const Parameter& parameter,
                                                                   ssZVBStorageType storageClass) const {
  const ZVB_CORE::TypedRegionPtr variable = getZVBImplementationForStorageClass(
      storageClass, parameter.var, interfaceContext_, {.qualifiers = parameter.qualifiers()});
  // Owner and files are set for data that this model may define, namely exported globals and the
  // model default. Parameters marked global or held as a field in `InstP` are left without them.
  if ((storageClass == ssZVBStorageType::ExportedGlobal || storageClass == ssZVBStorageType::ModelDefault) &&
      !parameter.param->getFieldInInstP() && !parameter.param->getIsGlobal())
    setOwnerAndFilesForVariable(storageClass, rootBD_, variable.get());
  return variable;
}

// Tries the forms from the most specific to the plainest: member of the model's class, access
// function, field of a structure, single variable. The first that applies is returned.
ZVB_CORE::TypedRegionPtr ZVBParameterBuilder::describeVarGroupMember(const Parameter& parameter) const {
  const ZVBCGVarGroup* group = parameter.group;
  // Parameters for which `isKVTInstPParam` holds skip the class form even in C++ class code and go
  // through the tests below.
  if (context_.classSelf() && !isKVTInstPParam(parameter.param)) {
    const VQCG::CppEncapConfig::DataAccess& access = settings_.config.parameters;
    return access.hasAccessMethod ? interfaceContext_.getZVBClassStructMethodExpr(
                                        group, parameter.var, "setBlockParameters", "getBlockParameters")
                                  : interfaceContext_.getZVBClassMemberExpr(group, parameter.var, access.visibility);
  }
  // A null answer means that no access function serves the variable, and the search goes on.
  if (!ZVB_CORE::isAccessSpecialCaseParamByMacro(&getCoderDIOfVar(parameter.var.flat)))
    if (auto access = interfaceContext_.getZVBBasicAccessFunctionExpr(parameter.var.flat, /*isRead=*/true))
      return access;

  ZVB_CORE::TypedRegionPtr region;
  if (group && group->packageAsStruct()) {
    region = interfaceContext_.getZVBStructExpr(group, parameter.var);
  } else {
    TypeQualifiers qualifiers = parameter.qualifiers();
    // The memory section of the group can add `const` or `volatile` but not take them away: a
    // parameter declared `const` stays so in a section that is not.
    if (const VQCG::CoderDataGroup* coderGroup = group ? group->getCoderDataGroup() : nullptr) {
      qualifiers.isConst |= coderGroup->isMemorySectionConst;
      qualifiers.isVolatile |= coderGroup->isMemorySectionVolatile;
    }
    region = getZVBVariableForVarGroup(group, interfaceContext_, parameter.var, qualifiers);
  }
  // A region that already counts as defined keeps the files it has.
  if (!region->isDefined())
    setParameterFiles(parameter, region);
  return region;
}

// Finds the group whose files apply, then sets the declaration file and, if the model defines the
// data, the owner and definition file too. Nothing changes when the region holds no variable or
// the parameter has no group.
void ZVBParameterBuilder::setParameterFiles(const Parameter& parameter, const ZVB_CORE::TypedRegionPtr& region) const {
  const ZVB_CORE::VariablePtr variable = ZVB_CORE::findVariable(region);
  if (!variable || !parameter.group)
    return;
  // A public parameter outside `InstP` is declared with its own group. Any other follows the
  // outermost structure around it, since a nested structure is declared where the outer one is.
  const bool staysInOwnGroup = parameter.param->getIsPublic() && !parameter.param->getFieldInInstP();
  const ZVBCGVarGroup* group = staysInOwnGroup ? parameter.group : getOutermostStructGroup(parameter.group);

  VQCG::VarGroupFiles files;
  // Groups of the last module take the predefined files of their category; other groups take the
  // files of their call graph node. A group with neither leaves the variable untouched.
  if (group->getParentModule() == context_.getModules().back()) {
    files = VQCG::getPredefinedVarGroupFiles(group->getCategory(), compBD_);
  } else if (const VqCallGraphNode* node = group->getCallGraphNode()) {
    const FileNameNode& file = *node->getFileNameNodeUsedForCodeGen();
    files = {file.fileName, file.sourceName};
  } else {
    return;
  }

  variable->setDeclarationFile(files.declarationFile + settings_.headerExtension);
  // The declaration file is set in either case, because code that uses the variable needs the
  // declaration even when the definition lies elsewhere.
  if (shouldSetOwnerAndDefinitionFile(parameter)) {
    variable->setOwner(context_.getCGModel()->getModelName());
    variable->setDefinitionFile(files.definitionFile + settings_.sourceExtension);
  }
}

bool ZVBParameterBuilder::shouldSetOwnerAndDefinitionFile(const Parameter& parameter) const {
  // Imported data is defined outside the model, so naming an owner or a definition file here would
  // claim it for the model.
  if (isImportedCoderGroup(parameter.group))
    return false;
  // The arguments of a model with instances live with whoever holds each instance.
  return !gsp_IsGroupedModelArgument(parameter.param) ||
         (!rootBD_->getZVBMultiInstanceKVTCode() && !context_.isModelReferenceTarget());
}

// Creates the expression without a base region; `implementParameter` adds one later if the
// parameter is in a group.
std::shared_ptr<ZVB_CORE::CalParam> ZVBParameterBuilder::createCalibrationExpr(const Parameter& parameter) const {
  using ZVB_CORE::CalParam;
  const auto calExpr = std::dynamic_pointer_cast<CalParam>(ZVB_CORE::AutosarExpr::createAutosarExpr(
      interfaceContext_.getCoderType(parameter.var.unflat->type()),
      parameter.isPortParameter ? CalParam::AutosarExprMode::PortParameter
                                : CalParam::AutosarExprMode::InternalCalibration,
      /*region=*/nullptr));
  VQ_ASSERT(calExpr != nullptr);

  // A port parameter takes its port and data element from the AUTOSAR mapping, where a missing
  // property becomes an empty text. For internal calibration the same two fields carry other
  // things: the variable's name and whether it is shared.
  if (parameter.isPortParameter) {
    const MappingProperties& properties =
        VqAutosarClient::getInstance()->getEffectiveParameterMapping(rootBD_, gsp_name(parameter.param)).properties;
    const auto valueOf = [&](std::string_view name) {
      const std::string* value = findProperty(properties, name);
      return value ? *value : std::string();
    };
    calExpr->setPort(valueOf("Port"));
    calExpr->setDataElement(valueOf("DataElement"));
  } else {
    calExpr->setPort(parameter.var.unflat->name());
    // Per-instance wins over shared: a parameter with both roles yields "false" here and the
    // per-instance access mode below.
    calExpr->setDataElement(parameter.isShared && !parameter.isPerInstance ? "true" : "false");
  }

  // The code type comes from the flat variable, while the expression was created with the
  // unflattened type.
  calExpr->setCodeType(interfaceContext_.getCoderCodeType(parameter.var.flat->type()));
  calExpr->setCoderDataGroupName(getCoderDataGroupNameForAutosar(parameter));
  calExpr->setAccessMode(parameter.isPortParameter || parameter.isPerInstance ? CalParam::AccessMode::PerInstance
                                                                              : CalParam::AccessMode::Shared);
  return calExpr;
}

// The group's own coder data group comes first. Without one, a promoted per-instance parameter
// must have a non-empty name in `promotedPerInstanceParameters_`, as `at` throws for a missing
// entry; any other parameter gives an empty name.
std::string ZVBParameterBuilder::getCoderDataGroupNameForAutosar(const Parameter& parameter) const {
  if (parameter.group && parameter.group->getCoderDataGroup())
    return parameter.group->getCoderDataGroup()->getName();
  if (!isAutosarPromotedPerInstanceParameter(parameter.param))
    return {};
  const std::string& coderGroupName = promotedPerInstanceParameters_.at(parameter.param);
  VQ_ASSERT(!coderGroupName.empty());
  return coderGroupName;
}

// Writes a template function that fills a map from argument name to position. Positions count from
// zero here and from one there, so "P2" at position 4 becomes `prmIdxMap('P2') = 4 + 1;`. Without
// model arguments the function is still written, with an empty map.
void ZVBParameterBuilder::writeModelArgumentMapToPGT(std::string& templateText) const {
  templateText += "%function FcnGetModelArgParamIdxFromIRInfo() Output\nprmIdxMap = containers.Map;\n";
  for (const auto& [name, position] : modelArgumentPositions_)
    templateText += fmt::format("prmIdxMap('{}') = {} + 1;\n", name, position);
  templateText += "%endfunction\n\n";
}

} // namespace ZVBCG
