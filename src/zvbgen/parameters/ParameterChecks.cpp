// What the table refuses or warns of: types, alignments, names and storage classes.

#include "cgmodel/coder_groups/CoderDI.h"
#include "cgmodel/coder_groups/CoderDataGroup.h"
#include "cgmodel/coder_groups/CoderGroupMappingInfo.h"
#include "engine/blocks/families/BFunction.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/VariantVariable.h"
#include "engine/parameters/Workspace.h"
#include "identifiers/ModelInfo.h"
#include "numeric/DataObject.h"
#include "support/Diagnostics.h"
#include "support/Strings.h"
#include "support/messages/Messages.h"
#include "vqcg_impl/parameters/ParameterTable.h"
#include "zvbgen/parameters/TableBuild.h"

namespace {

bool canStoreType(const VQRootBD* bd, const vqParam* prm, DTypeId type) {
  const DataTypeTable* types = bd->getDataTypeTable();
  if (!types->isDataTypeIdValid(type))
    return false;
  const bool isNormalSimTarget =
      bd->getMdlRefTgtType() == MdlRefTgtType::Simulation && bd->getMdlRefSimTgtType() == MdlRefSimTgtType::Normal;
  if (CheckForBuiltInDataType(type) || ParamIsRealZero(types, prm) || ParamIsNumericStruct(prm) ||
      (isNormalSimTarget && DtIsNonBuiltinClassic9FixptDT(types, type)) ||
      vqprmeng::isFixptDTSupportedForCodeGen(types, type) || types->IsStringDataType(type))
    return true;
  const VQTypeSys::DataType& resolved = types->getDataTypeAliasedThruTo(type);
  return resolved.category != VQTypeSys::DataTypeCategory::Numeric && resolved.supportsCodeGen;
}

[[noreturn]] void refuseType(const VQRootBD* bd, const VQBlock* block, DTypeId type) {
  const std::string owner = block ? block->getFullPath() : bd->getDisplayName();
  resource_core::BaseMsgID message = Vequor::Parameters::RTPInvalidDtype(owner);
  if (DtIsNonBuiltinClassic9FixptDT(bd->getDataTypeTable(), type))
    message = Vequor::Parameters::RTPInvalidFixptDtype(owner);
  if (block)
    block->CreateDiagnosticAndThrow(message);
  vq::throwError(message);
}

vqsvDiagnosticImpl* checkStructAlignment(const DataTypeTable* types, const vqParam* prm, DTypeId type) {
  const VqParam* object = vqGetParamObjectFromWSParam(prm);
  if (!object || !DtIsStructType(types, type))
    return nullptr;
  const int ofType = types->getDataTypeAliasedThruTo(type).requestedAlignment;
  const int ofObject = object->getZVBInfo().getAlignment();
  if (ofType == -1 || ofObject == -1 || ofType == ofObject)
    return nullptr;
  return vqsvCreateDiagnostic(Vequor::Parameters::ConflictingAlignments(
      object->getBoundObjectName(), DtGetDataTypeName(types, type), ofType, ofObject));
}

void claimParameterName(const VQCompBD* cbd, const vqParam* prm) {
  const VQRootBD* bd = cbd->getRootBD();
  const ssZVBStorageType storage = gsp_filteredStorageClass(prm);
  const VQCG::CoderGroupMappingInfo* mapping = cbd->getCoderGroupMappingInfo();
  if (!isExportedStorageClass(storage) &&
      !(prm->getIsGlobal() && mapping &&
        mapping->getIsDefaultMappedToLegacyCSC(CodeSpecifications::ModelElementType::GlobalParameters)))
    return;

  const VqVariantVariable* variant = gsp_wsPrm_VariantVariableObject(prm);
  const VqDataObject* object = vqGetDataObjectFromKrArray(variant ? variant->specification.get() : getParamObject(prm));
  const bool isCustom = storage == ssZVBStorageType::Custom;
  const bool hasFileScope = isCustom && GetCoderDIForParam(bd, prm)->getDataScope() == ZVB_CORE::DataScope::File;
  const MdlInfoType type = prm->getIsGlobal() || hasFileScope ? MDLINFO_GLOBAL_DATA : MDLINFO_MODEL_PARAM;

  // A member of a structure has no global name; the structure has.
  if (isCustom && object && object->getIsStruct()) {
    if (const std::string& structure = object->getStructName(); !structure.empty())
      vq::throwIfError(vqAddInfoToMdlInfos(bd, structure, MDLINFO_GLOBAL_DATA, structure));
    return;
  }
  const std::string alias = object ? object->getZVBInfo().getAlias() : "";
  vq::throwIfError(vqAddInfoToMdlInfos(bd, vqsvIsWhitespaceString(alias) ? gsp_name(prm) : alias, type, gsp_name(prm)));
}

bool hasNonAutoStorage(const VQRootBD* bd, const vqParam* prm) {
  const ZVB_CORE::CoderDI* storage = GetCoderDIForParam(bd, prm);
  if (storage->isStorageClassSpecified())
    return isExportedStorageClass(storage->filteredStorageClass());
  const VQCG::CoderDataGroup* group = gsp_defaultCoderGroup(bd, prm);
  return group && (group->getIsLegacyStorageClass() || group->getAccessMethod());
}

} // namespace

void checkParameterDataTypes(const VQCompBD* cbd, const vqAggParamTable& table) {
  const VQRootBD* bd = cbd->getRootBD();
  vqsvDiagnosticImpl* conflicts = nullptr;
  for (const vqAggParamTableEl& element : table.table) {
    const DTypeId type = gsp_storageDataTypeId(element.paramLink);
    if (!canStoreType(bd, element.paramLink, type))
      refuseType(bd, element.firstBlock(), type);
    vqsvConcatenateDiagnosticsNoCheck(conflicts, checkStructAlignment(bd->getDataTypeTable(), element.paramLink, type));
  }
  vq::throwIfError(conflicts);
}

void ErrorOutOnClashingZVBIds(const VQCompBD* cbd, const vqAggParamTable& table) {
  for (const vqAggParamTableEl& element : table.table)
    if (gsp_paramType(element.paramLink) == WS_PARAM)
      claimParameterName(cbd, element.paramLink);
}

void checkBfcnParameterStorage(const VQCompBD* cbd, const vqAggParamTable& table) {
  vqsvDiagnosticImpl* errors = nullptr;
  for (const vqAggParamTableEl& element : table.table) {
    const vqParam* prm = element.paramLink;
    if (!element.refByNonInlinedBFcn || gsp_isVariantControl(prm) || !hasNonAutoStorage(cbd->getRootBD(), prm))
      continue;
    for (const vqParamRefNode& reference : element.bRefList)
      if (reference.kind == vqParamRefNode::Kind::Block && reference.block->getBlockType() == VQ_B_FUNCTION_BLOCK &&
          !BfcnIsInlined(reference.block))
        vqsvConcatenateDiagnosticsNoCheck(errors,
                                          vqsvCreateDiagnostic(Vequor::Parameters::NonAutoParamRefByNonInlinedBFcn(
                                              reference.paramIdx, gsp_name(prm), reference.block->getFullPath())));
  }
  vq::throwIfError(errors);
}

void warnOfIgnoredTunability(const VQCompBD* cbd) {
  const VQRootBD* bd = cbd->getRootBD();
  if (gbd_PrmTuningMode(bd) != PrmTuningMode::DialogOnly || !cbd->isCompiledForCodeGen())
    return;
  if (!bd->getTunableVars().empty())
    vq::warn(Vequor::Parameters::TunableParamsUsedInNonInlinedBD());
  for (const auto& [name, variable] : bd->parameters.workspace->variables())
    if (const VqParam* object = vqGetParamObjectFromKrArray(variable.object.get());
        object && object->getZVBInfo().getFilteredStorageClass() != ssZVBStorageType::Auto)
      vq::warn(Vequor::Parameters::NonAutoParamsUsedInNonInlinedBD());
}
