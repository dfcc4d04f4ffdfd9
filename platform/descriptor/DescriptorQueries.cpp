#include "descriptor/DescriptorQueries.h"

#include "cgmodel/coder_groups/CoderDataGroup.h"
#include "cgmodel/packaging/FilePackagingManager.h"
#include "clients/mappings/VqAutosarClient.h"
#include "engine/blocks/VQBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/functions/zvbArchSpec.h"
#include "engine/parameters/vqParam.h"
#include "engine/rates/CompileService.h"
#include "ir/TypeFactory.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/var_groups/ZVBCGVarGroup.h"
#include "ir_context/variables/VarInfo.h"

namespace {

const VQCG::CoderDataGroup* findCoderDataGroup(const ZVBCG::ZVBCGVarGroup* group) {
  return group ? group->getCoderDataGroup() : nullptr;
}

} // namespace

bool canGenerateCodeInfo(const VQCompBD* compBD) {
  return compBD->wantsCodeDescriptor();
}

vqChecksumValue getModelChecksum(const VQCompBD& compBD) {
  vqChecksumInfoRec checksum;
  for (const VQBlock* block : compBD.allBlocks())
    checksum.addDelimited(block->getBlockTypeName() + ' ' + block->getFullPath());
  // The prototype of the step function, or the class of the model, is part of its structure.
  if (compBD.archSpec)
    compBD.archSpec->AddToMdlStructuralChecksum(&checksum);
  return checksum.vqChecksumRec::getValueAndReset();
}

ssZVBStorageType getLegacyStorageClassOfGroupName(std::string_view name) {
  using enum ssZVBStorageType;
  for (const ssZVBStorageType builtin : {ExportedGlobal, ImportedExtern, ImportedExternPointer})
    if (name == VQCG::getCoderGroupNameforLegacySC(builtin))
      return builtin;
  return Custom;
}

ssZVBStorageType resolveToBuiltInLegacySCForAuto(ssZVBStorageType storageClass, const CG::Var* var,
                                                 const ZVBCG::ZVBContext& context) {
  const VQCG::CoderDataGroup* group = findCoderDataGroup(context.GetVarGroupForCGVar(var));
  if (storageClass != ssZVBStorageType::Auto || !group || !group->getIsLegacyStorageClass())
    return storageClass;
  const ssZVBStorageType grouped = group->getGroupedFilteredStorageClass();
  return grouped == ssZVBStorageType::Custom ? storageClass : grouped;
}

ZVB_CORE::TimingInterfacePtr vqcomp::GetTimingInterface(const Rate* rate, const VQCompBD& compBD,
                                                        ZVBCG::ZVBInterfaceContext& interfaceContext,
                                                        bool isTimingInherited) {
  if (rate->kind() == RateKind::Reference)
    return GetTimingInterface(rate->getElement(0), compBD, interfaceContext, isTimingInherited);
  if (rate->isConstant())
    return interfaceContext.getZVBTimingForConstant();
  if (rate->kind() == RateKind::Inherited || (isTimingInherited && !rate->isModelWideEvent()))
    return interfaceContext.getZVBTimingForInherited();
  if (rate->tid() < 0)
    return nullptr;
  const bool runsWithFirstPeriodicRate =
      rate->tid() == 0 && compBD.stoService().tid01Eq() && !interfaceContext.hasZVBTimingForTID(0);
  return interfaceContext.getZVBTimingForTID(runsWithFirstPeriodicRate ? 1 : rate->tid());
}

namespace VQCG {

VarGroupFiles getPredefinedVarGroupFiles(VarGroupEnum kind, const VQCompBD& compBD) {
  const FileNameTable& files = getFilePackagingManager(compBD.getRootBD()).fileNames;
  const bool isInitializedData = kind == tParameters || kind == tConstParamStruct || kind == tConstBlockIOStruct;
  return {files.getFileName("ModelHeaderFile"),
          files.getFileName(isInitializedData ? "ModelDataFile" : "ModelSourceFile")};
}

int getRootIOVarInitCondValueIndex(const VQBlock* outport) {
  const vqParam* value = outport->getCompNumRTPs() > 0 ? GetModelPrmFromBlockPrm(outport->getCompRTP(0)) : nullptr;
  return value ? vqGetParamTableIdx(value) : -1;
}

CG::Type* updateVargroupTypeAfterSysFcnDeletion(const ZVBCG::ZVBCGVarGroup* group) {
  CG::TypeFactory types(group->getZVBContext()->GetCGIRContext());
  return types.pointerType(group->type() ? group->type() : types.customVoidType(group->typeName()));
}

} // namespace VQCG

namespace ZVBCG {

int getAutosarIOCategory(const ZVBContext& context, const CG::Var* var) {
  const VqAutosarModelMappingCodeGen& ports = *VqAutosarModelMappingCodeGen::getInstance();
  for (const VQBlock* inport : context.getRootInportBlocks())
    if (context.getFlattenedVarForRootInport(inport) == var)
      return static_cast<int>(ports.getPortMapping(inport).accessMode);
  for (const VQBlock* outport : context.getRootOutportBlocks())
    if (context.getFlattenedVarForRootOutport(outport) == var)
      return static_cast<int>(ports.getPortMapping(outport).accessMode);

  const VarInfo* info = findVarInfo(var);
  for (const mapping::InterRunnableVariable& variable : VqAutosarClient::getInstance()->getInterRunnableVariables())
    if (info && info->block == variable.block)
      return static_cast<int>(variable.getAccessKind());
  return static_cast<int>(mapping::AutosarAccessMode::None);
}

bool isImportedCoderGroup(const ZVBCGVarGroup* group) {
  const VQCG::CoderDataGroup* coderGroup = findCoderDataGroup(group);
  return coderGroup && coderGroup->dataScope == "Imported";
}

bool isTypedRegionUndefinedAndNotImported(const ZVB_CORE::TypedRegion* region, const ZVBCGVarGroup* group) {
  return region && !region->isDefined() && !isImportedCoderGroup(group);
}

TypeQualifiers updateQualifierBasedOnVargroup(TypeQualifiers qualifiers, const ZVBCGVarGroup* group, bool isTestPoint) {
  if (const VQCG::CoderDataGroup* coderGroup = findCoderDataGroup(group)) {
    qualifiers.isConst |= coderGroup->isMemorySectionConst && !isTestPoint;
    qualifiers.isVolatile |= coderGroup->isMemorySectionVolatile;
  }
  return qualifiers;
}

} // namespace ZVBCG
