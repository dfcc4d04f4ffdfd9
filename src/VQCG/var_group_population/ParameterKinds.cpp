// Run-time parameters as var group elements: the variable of each parameter table element, and the coder data group of
// the tunable ones.
#include "VQCG/var_group_population/KindModules.h"
#include "VQCG/var_group_population/VarTagging.h"
#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/CoderDI.h"
#include "cgmodel/coder_groups/CoderDataGroup.h"
#include "cgmodel/coder_groups/CoderGroupManager.h"
#include "cgmodel/coder_groups/CoderGroupMappingInfo.h"
#include "common/Features.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/blocks/VQBlock.h"
#include "engine/blocks/families/ModelRefBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/AggParamTable.h"
#include "engine/parameters/VariantVariable.h"
#include "engine/parameters/vqParam.h"
#include "identifiers/IdentifierRegistry.h"
#include "ir/Tags.h"
#include "ir/Type.h"
#include "ir/Value.h"
#include "ir/Var.h"
#include "ir_context/TflCGInterface.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/types/TypeQueries.h"
#include "ir_context/var_groups/PopulateVarGroupsFcnIF.h"
#include "ir_context/variables/CoderDITag.h"
#include "ir_context/variables/DataConnector.h"
#include "ir_context/variables/VarInfo.h"
#include "ir_context/variables/VarTags.h"
#include "numeric/DataObject.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "symbolic/VariantCodegenMgr.h"
#include "vqcg_impl/coder_groups/CoderGroupUtils.h"
#include "vqcg_impl/coder_groups/ParameterGroups.h"
#include "vqcg_impl/parameters/ParameterTable.h"
#include "vqcg_impl/signals/DesignRanges.h"
#include "vqcg_impl/zvbcg/ZVBCGTest.h"
#include "vqcg_impl/zvbcg/ZVBCGTypeVQ.h"

#include <limits>

namespace VQCG {
namespace {

using ZVBCG::ZVBCGTypeVQ;

// Needs a model that has a parameter table. `at` throws for an index past the end and, through the
// cast, for a negative one.
vqAggParamTableEl& tableElement(const VQCompBD* cbd, int dataIdx) {
  return cbd->getParamRefTable()->table.at(static_cast<std::size_t>(dataIdx));
}

// Leads back from a variable to its parameter through the index that `createParamVar` stored in
// its tag. It does not suit connector variables, which are tagged with -1.
const vqAggParamTableEl& elementOf(const VQCompBD* cbd, const CG::Var* var) {
  const ZVBCG::VarInfo* varInfo = ZVBCG::findVarInfo(var);
  VQ_ASSERT_MSG(nullptr != varInfo, "nullptr != varInfo");
  return tableElement(cbd, varInfo->index);
}

// Besides run-time parameters, this takes in tunable workspace parameters that were collapsed into
// a block. Callers test it before they ask for the owner block.
bool isOwnedByBlock(const vqParam* param) {
  return gsp_paramType(param) == RUN_TIME_PARAM || gsp_isTunableCollapsedWSPrm(param);
}

// A class that is specified but filters to Auto does not count as its own.
bool hasOwnStorageClass(const VQRootBD* root, const vqParam* param) {
  const ZVB_CORE::CoderDI* coderDI = GetCoderDIForParam(root, param);
  return coderDI->isStorageClassSpecified() && coderDI->filteredStorageClass() != ssZVBStorageType::Auto;
}

/// The data object of a workspace parameter, for a variant variable the object that specifies its storage; null for
/// every other parameter.
const krArray* getParamDataObject(const vqParam* param) {
  if (gsp_paramType(param) != WS_PARAM)
    return nullptr;
  if (const VqVariantVariable* variant = gsp_wsPrm_VariantVariableObject(param))
    return variant->specification.get();
  return param->getWSPParamObj();
}

/// Whether an enumeration in the type is stored in fewer or more bits than the target's integer that holds it, so that
/// its values cannot be laid out yet.
bool hasEnumOffTargetWordLength(const VQRootBD* root, const CG::Type* type) {
  if (!type)
    return false;
  if (const auto* enumType = CG::EnumType::cast(type)) {
    const CG::ScalarType* storage = enumType->definition().storageType;
    // An enumeration without an integer storage type has no word length to compare and passes as
    // fitting.
    if (!storage || storage->kind() != CG::TypeKind::Integer)
      return false;
    // An 8-bit enumeration on a target whose container for it has 16 bits gives true; with an
    // 8-bit container it gives false.
    return getCurrentTargetContainerWordLength(root, storage->wordLength()) != storage->wordLength();
  }
  if (const auto* matrix = CG::MatrixType::cast(type))
    return hasEnumOffTargetWordLength(root, matrix->base());
  if (const auto* complex = CG::ComplexType::cast(type))
    return hasEnumOffTargetWordLength(root, complex->base());
  // One such field, at any depth, is enough to hold back the value of the whole structure.
  if (const auto* structure = CG::StructType::cast(type))
    for (const CG::StructType::Field& field : structure->fields())
      if (hasEnumOffTargetWordLength(root, field.type))
        return true;
  return false;
}

/// A width as the type builders take it: the largest-but-one 32-bit value stands for the largest 64-bit one.
std::int64_t widenWidth(std::int64_t width) {
  // 2147483646 becomes the largest 64-bit value; every other width, 2147483647 included, passes
  // unchanged.
  return width == std::numeric_limits<int>::max() - 1 ? std::numeric_limits<std::int64_t>::max() : width;
}

// The flat type is that of the parameter's variable, the other that of its data connector.
// `createParamVar` compares the two pointers to see whether a connector is needed for the
// dimensions.
struct ParamTypes {
  CG::Type* flat = nullptr;
  CG::Type* nonFlat = nullptr;
};

ParamTypes paramTypes(const VQCompBD* cbd, const ZVBCG::ZVBContext* context, const vqParam* param, DTypeId dataType,
                      bool isND) {
  const VQRootBD* root = cbd->getRootBD();
  const bool isComplex = gsp_complexSignal(param);
  const ZVBCG::PreserveDimensions preserve = isND ? ZVBCG::PreserveDimensions::Yes : ZVBCG::PreserveDimensions::No;
  const int symbolicDims = vqGetSymbDimsIdFromWSParam(param);
  // Symbolic dimensions replace the numeric ones in both types. The ids -1, 0 and -2 do not
  // qualify and take the numeric path below.
  if (cbd->useDimensionSymbolInCoder() && symbolicDims != -1 && symbolicDims != 0 && symbolicDims != -2)
    return {ZVBCGTypeVQ::createCGTypeFromVQTypeAndSymbolicDims(root, dataType, symbolicDims, isComplex,
                                                               ZVBCG::IsVarDims::No, ZVBCG::IS_FLAT::Yes, preserve),
            ZVBCGTypeVQ::createCGTypeFromVQTypeAndSymbolicDims(root, dataType, symbolicDims, isComplex,
                                                               ZVBCG::IsVarDims::No, ZVBCG::IS_FLAT::No)};

  const VqDims& dims = gsp_dims(param);
  const std::int64_t width = widenWidth(gsp_width(param));
  // The widened width must match what the dimensions yield; a negative width is not checked.
  VQ_ASSERT_MSG(width < 0 || dims.width() == width, "unFlatDims.getWidth() == width");
  ParamTypes types;
  types.flat = ZVBCGTypeVQ::createCGTypeFromVQTypeAndDimsInfo(root, dataType, dims, isComplex, ZVBCG::IsVarDims::No,
                                                              ZVBCG::IS_FLAT::Yes, ZVBCG::KeepAllDims::No, preserve);
  // The dimensions survive in the second type without an external translation, or when the context
  // asks to keep them. Otherwise it is built from the element count alone, so a 2-by-3 parameter
  // is described just by its width of 6.
  if (root->getZVBExternMdlXlate() == ExternMdlXlate::None || context->keepsParameterDimensions())
    types.nonFlat = ZVBCGTypeVQ::createCGTypeFromVQTypeAndDimsInfo(root, dataType, dims, isComplex,
                                                                   ZVBCG::IsVarDims::No, ZVBCG::IS_FLAT::No);
  else
    types.nonFlat = createCGTypeFromVQTypeAndWidth(root, dataType, width, isComplex, ZVBCG::IS_FLAT::No);
  return types;
}

/// An exported datum of a plain C model is reached through the interface of its object; any other datum is tied to
/// its data object by the population's owner.
void tagParamDataObject(PopulateVarGroupsFcnIF& vgi, CG::Var* var, const vqParam* param, const krArray* dataObject) {
  const VQRootBD* root = vgi.getRootBD();
  ZVB_CORE::CoderDI* coderDI = GetCoderDIForParam(root, param);
  const VqDataObject* object = vqGetDataObjectFromKrArray(dataObject);
  const ssZVBStorageType storageClass =
      object ? object->getZVBInfo().getFilteredStorageClass() : ssZVBStorageType::Auto;
  // Each condition must hold for the interface route; a synthesized object, an AUTOSAR setup, C++
  // class generation or a class that is not exported sends the datum to the owner's tagging.
  if (!coderDI->getSynthesizedDataObject() && !root->getZVBAutosarCtrl() && !root->getIsCPPClassGenMode() &&
      !krIsA(dataObject, "AUTOSAR.Parameter") && isExportedStorageClass(storageClass)) {
    ZVB_CORE::CoderDITag::setCoderDI(var, coderDI);
    return;
  }
  // A nonzero share count settles it and the flag is asked only at zero. Without a data object the
  // datum counts as not shared.
  const bool isShared = object && (object->getSharedDataCount() ? true : object->getIsSharedData());
  vgi.tagVarWithDataObject(var, dataObject, isShared);
}

/// Registers the interface's instance handle for its access functions, and tags the variable with the interface.
void tagParamCoderDI(ZVBCG::ZVBContext* context, const VQRootBD* root, const vqParam* param, CG::Var* var) {
  ZVB_CORE::CoderDI* coderDI = GetCoderDIForParam(root, param);
  VQ_ASSERT_MSG(coderDI != nullptr, "di != nullptr");
  Parameters::registerInstanceHandle(context, coderDI);
  ZVB_CORE::CoderDITag::setCoderDI(var, coderDI);
}

/// A positive alignment that the parameter's object asks for is kept where its storage supports it; without one, the
/// type's natural alignment.
void registerParamAlignment(PopulateVarGroupsFcnIF& vgi, const vqParam* param, DTypeId dataType, CG::Var* var,
                            ssZVBStorageType storageClass) {
  // Parameters without an object get -1 and so take the natural alignment, as does an object whose
  // alignment is 0.
  const VqParam* object = vqGetParamObjectFromWSParam(param);
  const int alignment = object ? object->getZVBInfo().getAlignment() : -1;
  if (alignment <= 0) {
    vgi.registerVarNaturalAlignment(dataType, var);
    return;
  }
  ZVBCG::TflCGInterfaceZvbImpl* tflInterface = vgi.getTflCGInterface();
  // The preset is registered only after this check accepts it; a refusal registers no alignment at
  // all.
  if (isPresetAlignmentSupported(var, alignment, var->name(), storageClass, getParamDataObject(param), vgi.getCompBD(),
                                 tflInterface))
    tflInterface->addVarWithPresetAlignment(var, alignment);
}

/// The block whose dialog an error about the parameter names: for a workspace variable, the first block that uses it.
std::string getParamBlockPathForError(const vqParam* param) {
  // A collapsed workspace parameter keeps its owner block, like a run-time one. A workspace
  // variable that no block uses gives an empty path.
  const VQBlock* block = gsp_vqBlockOwner(param);
  if (gsp_paramType(param) == WS_PARAM && !gsp_isTunableCollapsedWSPrm(param)) {
    const std::vector<const VQBlock*> users = gsp_refBlksArray(param);
    block = users.empty() ? nullptr : users.front();
  }
  return block ? block->getFullPath() : std::string();
}

/// A constant that several models share is reached under the name of its checksum.
void makeSharedConstant(PopulateVarGroupsFcnIF& vgi, int dataIdx, CG::Var* var, CG::Type* type) {
  // Two variables result: the model's own, renamed with a requested identifier, and a copy whose
  // name comes from the checksum. Registering the pair links them, so both must be complete by
  // then.
  const VQCompBD* cbd = vgi.getCompBD();
  ZVBCG::setIsSharedConst(var, true);
  var->setName(IdentifierService::requestIdentifier(cbd->getRootBD(), "rtCP_" + var->name()));
  CG::Var* shared = cg_var_copy(var);
  // This name bypasses the identifier service because models with equal data have to arrive at the
  // same one; a name made unique per model would break the sharing.
  shared->setName("rtCP_" + ZVBCGTypeVQ::getSharedParamCheckSumName(cbd, dataIdx));
  shared->setType(type);
  vgi.registerSharedConstParamVar(var, shared);
}

// The kind chosen here later decides about the structure: `isNeeded` accepts only the plain and
// the B-function tunable kinds, so constants and unstructured parameters get a variable but no
// element.
ZVBCG::ZvbCgVarTypeEnum autoStorageVarType(const vqAggParamTableEl& element, const VQCompBD* cbd) {
  switch (element.section) {
  case AGG_TBL_SEC_CONST_WITH_INIT: return ZVBCG::ZVB_CG_CONST_PARAM_WITH_INIT_VAR;
  case AGG_TBL_SEC_TUNABLE:
    // Tested first, so a parameter that meets both conditions counts as unstructured.
    if (isParamUnstructured(element.paramLink, cbd))
      return ZVBCG::ZVB_CG_UNSTRUCTURED_PARAM_VAR;
    if (ZVBCGTest::isBFcnTunablePrm(element.paramLink, cbd))
      return ZVBCG::ZVB_CG_BFCN_TUNABLE_PARAM_VAR;
    return ZVBCG::ZVB_CG_PARAM_VAR;
  case AGG_TBL_SEC_CONST: return ZVBCG::ZVB_CG_CONST_PARAM_VAR;
  case AGG_TBL_SEC_MDLREF_GLOBAL: return ZVBCG::ZVB_CG_UNSTRUCTURED_PARAM_VAR;
  default: VQ_UNREACHABLE("Unhandled parameter table section type"); return ZVBCG::ZVB_CG_UNKNOWN_VAR;
  }
}

// Creates the variable and then decorates it in dependent steps: types and value first, then the
// tag for its storage class, then the data object, addressability and the connector. The parameter
// and the variable end up pointing at each other, through `setCGVar` and through the table index
// in the tag.
CG::Var* createParamVar(PopulateVarGroupsFcnIF& vgi, int dataIdx, CG::Scope* scope) {
  const VQCompBD* cbd = vgi.getCompBD();
  const VQRootBD* root = cbd->getRootBD();
  ZVBCG::ZVBContext* context = vgi.getZvbCtx();
  const vqAggParamTableEl& element = tableElement(cbd, dataIdx);
  vqParam* param = element.paramLink;
  // A negative data type id is replaced by 0 before any type is built from it.
  const DTypeId dataType = std::max<DTypeId>(gsp_dataTypeId(param), 0);
  const bool isND = vqprmeng::NdIndexingParamUtils::isParameterND(param);
  const std::string identifier = vgi.getParamVarName(element);

  const ParamTypes types = paramTypes(cbd, context, param, dataType, isND);
  // Runs before the variable exists, so an oversized matrix is reported without leaving one
  // behind. The block path is wrapped in a function, since finding it may mean collecting all
  // blocks that use the variable.
  ZVBCG::errorIfNumMatrixElementsExceedsIndexTypeMax(types.flat, [param] { return getParamBlockPathForError(param); });
  // `elementOf` goes from variable to table element by this index, so the parameter and its table
  // position must agree.
  VQ_ASSERT_MSG(vqGetParamTableIdx(param) == dataIdx, "vqGetParamTableIdx(prm) == aDataIdx");
  const ZVBCG::PreserveDimensions preserve = isND ? ZVBCG::PreserveDimensions::Yes : ZVBCG::PreserveDimensions::No;
  // The nested type is examined, and a hit suppresses both the constant value here and the tunable
  // one of a custom storage class.
  const bool skipsValue = hasEnumOffTargetWordLength(root, types.nonFlat);
  // A tunable parameter has no constant value; a custom storage class keeps the one that tuning starts from.
  const CG::Value* value = !skipsValue && (!context->omitsInitialValues() || context->valueMode() == 1)
                               ? ZVBCGTypeVQ::getModelParamValue(cbd, dataIdx, true, preserve)
                               : nullptr;

  CG::Var* var = cg_var_create(scope, types.flat, identifier);
  VQ_ASSERT_MSG(var != nullptr, "var != nullptr");
  var->setReadOnly(true);
  // Creating the grouped model argument map reads the variable back from the parameter, so it must
  // be set before that map is built.
  param->setCGVar(var);
  if (isND)
    var->getOrCreateTag<CG::PreserveDimensionsTag>();
  attachKrfFileLoggingPreprocessingFunctionTag(var, types.nonFlat);
  if (context->keepsParameterDimensions() && !context->suppressesParameterRegistration())
    vgi.registerParamVar(param, dataIdx, var);

  // The storage class picks the tag: custom, external for exported and imported data, and for the
  // rest a kind that depends on the table section.
  const ssZVBStorageType storageClass = gsp_filteredStorageClass(param, false);
  switch (storageClass) {
  case ssZVBStorageType::Custom: {
    ZVBCG::zvbCreateVarTag3(var, ZVBCG::ZVB_CG_CUSTOM_PARAM_VAR, dataIdx, 0);
    ZVBCG::setCGVarCGValue(var, value);
    // Tuning starts from the value of the parameter as the model holds it.
    if (!skipsValue) {
      // If only this value exists, it is stored as the tunable one. If a constant value exists
      // too, the two must be equal, as they describe the same parameter. If neither exists,
      // nothing is stored and the check passes.
      const CG::Value* tunableValue = ZVBCGTypeVQ::getModelParamValue(cbd, dataIdx, false, preserve);
      if (!value && tunableValue)
        ZVBCG::setTunableCGVarCGValue(var, tunableValue);
      else
        VQ_VERIFY_MSG(value == nullptr || CG::Value::equalsValue(value, tunableValue),
                      "value == nullptr || value->equalsValue(tunablePrmValue)");
    }
    if (const krArray* dataObject = getParamDataObject(param)) {
      const VqParam* object = vqGetParamObjectFromKrArray(dataObject);
      // Asked for its diagnostic only: the storage class lays the data out.
      (void)isPresetAlignmentSupported(var, object ? object->getZVBInfo().getAlignment() : -1, identifier,
                                       ssZVBStorageType::Custom, dataObject, cbd, vgi.getTflCGInterface());
    }
    break;
  }
  case ssZVBStorageType::ExportedGlobal:
  case ssZVBStorageType::ImportedExtern:
  case ssZVBStorageType::ImportedExternPointer:
    ZVBCG::zvbCreateVarTag3(var, ZVBCG::ZVB_CG_EXTERNAL_PARAM_VAR, dataIdx, -1);
    ZVBCG::setCGVarCGValue(var, value);
    // Sets the flag either way: true for imported data reached by pointer, false for the other two
    // classes.
    ZVBCG::setIsPointer(var, storageClass == ssZVBStorageType::ImportedExternPointer);
    registerParamAlignment(vgi, param, dataType, var, storageClass);
    tagParamCoderDI(context, root, param, var);
    break;
  default: {
    const ZVBCG::ZvbCgVarTypeEnum varType = autoStorageVarType(element, cbd);
    ZVBCG::zvbCreateVarTag(var, varType, dataIdx);
    // Limited to parameters of the structure that have an owner block. The ownership test goes
    // first, and the null test covers a parameter whose block is not set.
    if (varType == ZVBCG::ZVB_CG_PARAM_VAR && isOwnedByBlock(param) && gsp_vqBlockOwner(param))
      createZVBCGSrcLocTagForVar(var, context, gsp_vqBlockOwner(param), ZVBCG::ModelElementType::RootPort, 0);
    // Parameters in the constant sections get no interface here, as they are not tuned.
    if (element.section == AGG_TBL_SEC_TUNABLE)
      tagParamCoderDI(context, root, param, var);
    if (element.section == AGG_TBL_SEC_CONST) {
      var->setConstInC(true);
      // Sharing takes precedence: a constant that is shared is not considered for the second
      // marking, and one that is neither keeps its plain name.
      if (ZVBCGTypeVQ::getIsParamShared(cbd, dataIdx))
        makeSharedConstant(vgi, dataIdx, var, types.flat);
      else if (VQHOOK_RemoveConstParamC.value() > 0 && ZVBCGTypeVQ::getIsParamRLSConstant(cbd, dataIdx)) {
        ZVBCG::setIsRLSConstant(var, true);
        var->setName(IdentifierService::requestIdentifier(root, "rtCP_" + var->name()));
      }
    }
    // Applies to both sources of this kind, tunable parameters outside the structure and
    // model-reference globals: Gain becomes rtP_Gain.
    if (varType == ZVBCG::ZVB_CG_UNSTRUCTURED_PARAM_VAR)
      var->setName("rtP_" + var->name());
    ZVBCG::setCGVarCGValue(var, value);
    registerParamAlignment(vgi, param, dataType, var, storageClass);
    break;
  }
  }

  // Stands after the switch because it applies to all storage classes, and before the next check
  // because it may tag the variable with an interface that the check reads.
  if (const krArray* dataObject = getParamDataObject(param))
    tagParamDataObject(vgi, var, param, dataObject);

  if (const ZVB_CORE::CoderDI* coderDI = ZVB_CORE::CoderDITag::getCoderDI(var); coderDI && !coderDI->isAddressable()) {
    // The fact is recorded on the variable, in the context's set and as a flag of the population
    // run; the three must stay in step.
    ZVBCG::setIsAddressable(var, false);
    context->addVarToNonAddressableVarSet(var);
    vgi.setHasNonAddressableVars(true);
  }

  const ZVBCG::RangeList ranges = vqcomp::getParamObjectRanges(param);
  // A 2-by-3 parameter flattened to six elements gets a connector for its dimensions. A scalar
  // whose two types are the same object gets one only if its data object gives ranges.
  if (types.flat != types.nonFlat || !ranges.empty()) {
    CG::Var* nonFlat = cg_var_create(context->getZVBCGGlobalDataScope(), types.nonFlat, identifier);
    // The index -1 marks a variable that stands for no table element.
    ZVBCG::zvbCreateVarTag(nonFlat, ZVBCG::ZVB_CG_CONNECTOR_VAR, -1);
    if (isND)
      nonFlat->getOrCreateTag<CG::PreserveDimensionsTag>();
    // The context takes ownership of the connector, which leads from the dimensioned variable back
    // to the flat one and carries the ranges.
    context->addDataConnector(nonFlat, std::make_unique<ZVBCG::DataConnector>(var, ranges));
    param->setDataConnectorVar(nonFlat);
    // The connector repeats the value, which may be null, only for design verification or value
    // mode 1.
    if (root->getZVBExternMdlXlate() == ExternMdlXlate::DesignVerification || context->valueMode() == 1)
      ZVBCG::setCGVarCGValue(nonFlat, value);
  }

  // The ownership test comes first, so the child model is asked only about parameters that belong
  // to a block.
  if (isOwnedByBlock(param) && mdlref::vqParamIsGroupedModelArgumentInChild(gsp_vqBlockOwner(param), gsp_name(param)))
    var->getOrCreateTag<ZVBCG::GroupedModelArgumentInChildTag>();
  if (gsp_IsVariantVariable(param))
    ZVBCG::setIsVariantParameter(var, true);
  // Conditions evaluated at run time refer to the parameter by name, so the variable is registered
  // under that name.
  if (param->getIsVariantControlParamInConditionExprWithRuntime())
    getVariantCodegenMgr(cbd)->addVariantControlSymbol(var, gsp_name(param));
  return var;
}

} // namespace

namespace Parameters {

void registerInstanceHandle(const ZVBCG::ZVBContext* context, const ZVB_CORE::CoderDI* coderDI) {
  // Access functions that take the datum by pointer need not learn the model instance.
  if (coderDI->getAccessMode() != ZVB_CORE::IOAccessMode::Pointer)
    registerInstanceHandleForAccessFunctions(context, coderDI);
}

void updateElementData(VarGroupElementData& data, PopulateVarGroupsFcnIF& vgi) {
  const VQCompBD* cbd = vgi.getCompBD();
  const VQRootBD* root = vgi.getRootBD();
  const ZVBCG::VarInfo* varInfo = ZVBCG::findVarInfo(data.var);
  VQ_ASSERT_MSG(nullptr != varInfo, "nullptr != varInfo");
  // Only the parameters of the parameter structure have an owner and a group name of their own.
  data.param = nullptr;
  // These fields are reset before the early return, so that a variable of another kind does not
  // keep what the record held from earlier.
  data.ownerBlock = nullptr;
  data.coderGroupName.clear();
  data.isNoGrouping = false;
  if (varInfo->varType != ZVBCG::ZVB_CG_PARAM_VAR)
    return;
  vqParam* param = tableElement(cbd, varInfo->index).paramLink;
  data.param = param;
  // The owner also steers the error in `checkCoderGroup`: the root subsystem stands for a
  // workspace parameter, a block for a run-time one, and null for the remaining types.
  data.ownerBlock = gsp_paramType(param) == RUN_TIME_PARAM ? gsp_vqBlockOwner(param)
                    : gsp_paramType(param) == WS_PARAM     ? cbd->getRootSubsystem()
                                                           : nullptr;
  bool isPublic = false;
  const bool isModelArgumentOrGlobal = param->getFieldInInstP() || param->getIsGlobal();
  // AUTOSAR use lifts the exclusion below: model arguments and globals then look up a mapping by
  // name as well.
  const bool usesAutosar =
      cbd->UsesAutosar() || (root->getZVBAutosarCtrl() && root->getMdlRefTgtType() == MdlRefTgtType::Code);
  if (gsp_paramType(param) == WS_PARAM && (!isModelArgumentOrGlobal || usesAutosar))
    data.coderGroupName = cbd->getCoderGroupMappingInfo()->getParameterCoderGroupName(gsp_name(param));
  // A fallback for this target alone, tried when default grouping is on and the mapping gave no
  // name.
  if (data.isDefaultGrouping && root->getIsKVTTarget() && data.coderGroupName.empty()) {
    if (gsp_paramType(param) == RUN_TIME_PARAM) {
      // For a block parameter the block dialog supplies the group and also tells whether it is an
      // instance parameter; one that is not counts as public and so falls under the default
      // parameter group below.
      const ParameterCoderGroup group = vqGetDlgPrmCoderGroup(gsp_vqBlockOwner(param), gsp_name(param));
      VQ_ASSERT_MSG(VQFEAT_InstSharedBlockParam.value() >= 1 || VQFEAT_ParameterTestPoint.value() > 1 ||
                        !group.isInstanceParameter,
                    "vqGetFeatureValue(ParameterTestPoint) > 1 || publicPrm");
      isPublic = !group.isInstanceParameter;
      data.coderGroupName = group.name;
    } else {
      data.coderGroupName = getModelParameterCoderGroup(root, gsp_name(param)).name;
    }
  }
  // A name that no coder data group of the model answers to is dropped, and the parameter then
  // counts as having no group named.
  if (!data.coderGroupName.empty() &&
      !getCastedCGModel(root)->getCoderGroupManager()->getCoderDataGroup(data.coderGroupName))
    data.coderGroupName.clear();
  const CG::Type* type = data.var->type();
  // A variable without a type is treated like one that is not Boolean.
  data.isNoGrouping = !ParamIsConstOrStruct(param) && (!type || type->kind() != CG::TypeKind::Bool);

  data.isModelArgument = param->getFieldInInstP();
  data.isDefaultParameterGroup = isPublic || gbd_PrmTuningMode(root) == PrmTuningMode::AllTunable;
  data.isGlobalParameter = param->getIsGlobal();
  if (gsp_paramType(param) == WS_PARAM && !data.isGlobalParameter)
    data.hasOwnStorageClass = hasOwnStorageClass(root, param);
}

// Returns quietly for a parameter that suits the group and throws for one with symbolic dimensions
// in an exported scope. A model argument of a reference target is exempt.
void checkCoderGroup(VarGroupElementData& data, PopulateVarGroupsFcnIF& vgi, CoderGroupImplementation) {
  const VQRootBD* root = vgi.getRootBD();
  if (!holdsSymbolicDimsInExportedScope(*data.group, data.var))
    return;
  const auto* matrix = CG::StaticMatrixType::cast(data.var->type());
  if (!matrix || !matrix->hasSymbolicDimensions())
    return;
  if (data.isModelArgument && root->isModelReferenceTarget())
    return;
  // The parameter and owner come from the variable's table element, so variables that have none on the record work.
  const vqParam* param = data.param ? data.param : elementOf(vgi.getCompBD(), data.var).paramLink;
  const std::string paramName = param ? gsp_name(param) : std::string();
  const VQBlock* owner = data.ownerBlock;
  // The three errors go from specific to general. The root subsystem as owner means a workspace
  // parameter, a model reference block is named by its path, and the last covers other blocks and
  // parameters without an owner, whose path is then empty.
  if (owner && owner == vgi.getCompBD()->getRootSubsystem())
    vq::throwError(Vequor::Data::CoderGroupForModelArgWithSymbDim(root->getName(), data.coderGroupName, paramName));
  if (owner && owner->getBlockType() == VQ_MODELREF_BLOCK)
    vq::throwError(Vequor::Data::CoderGroupForMdlrefBlockParamWithSymbDim(owner->getFullPath(), data.coderGroupName));
  vq::throwError(Vequor::Data::CoderGroupForParamWithSymbDim(paramName, owner ? owner->getFullPath() : std::string(),
                                                             data.coderGroupName));
}

// Parameters of custom, imported or exported storage fail this test: they have variables but live
// outside the structure.
bool isNeeded(const VQCompBD*, int, CG::Var* var) {
  const ZVBCG::VarInfo* varInfo = ZVBCG::findVarInfo(var);
  VQ_ASSERT_MSG(nullptr != varInfo, "nullptr != varInfo");
  if (varInfo->varType != ZVBCG::ZVB_CG_PARAM_VAR && varInfo->varType != ZVBCG::ZVB_CG_BFCN_TUNABLE_PARAM_VAR)
    return false;
  // A matrix without elements takes no place in the structure.
  const auto* matrix = CG::StaticMatrixType::cast(var->type());
  // A scalar is no matrix and is needed; a 0-by-3 matrix is not.
  return !matrix || !matrix->isEmpty();
}

CG::Var* createVar(PopulateVarGroupsFcnIF& vgi, int dataIdx, CG::Scope* scope) {
  return createParamVar(vgi, dataIdx, scope);
}

ZVB_CORE::CoderDI* coderDI(const VQCompBD* cbd, VarGroupElementData& data) {
  return GetCoderDIForParam(cbd->getRootBD(), elementOf(cbd, data.var).paramLink);
}

// A name mapped to the parameter itself wins, then come the defaults for model arguments, for
// globals and for the default parameter group. An empty result means no group. The flags tested
// are the ones that `updateElementData` sets, so it has to run on the record first.
std::string mappedGroupName(PopulateVarGroupsFcnIF& vgi, VarGroupElementData& data, const VQCompBD* cbd) {
  const vqParam* param = elementOf(cbd, data.var).paramLink;
  const CoderGroupMappingInfo* mapping = cbd->getCoderGroupMappingInfo();
  std::string name;
  if (gsp_paramType(param) == WS_PARAM && !param->getIsGlobal()) {
    name = mapping->getParameterCoderGroupName(gsp_name(param));
    // Recorded even when no name was found, because the defaults below are returned without
    // setting it again.
    data.hasOwnStorageClass = hasOwnStorageClass(vgi.getRootBD(), param);
  }
  if (!name.empty())
    return name;
  // Tested before the global flag, so a parameter that is both goes to the instance-specific
  // group.
  if (data.isModelArgument)
    return mapping->getDefaultInstanceSpecificParameterCoderGroupName();
  if (data.isGlobalParameter)
    return mapping->getDefaultGlobalParameterCoderGroupName();
  if (data.isDefaultParameterGroup)
    return mapping->getDefaultParameterCoderGroupName();
  data.hasOwnStorageClass = false;
  return {};
}

} // namespace Parameters

} // namespace VQCG
