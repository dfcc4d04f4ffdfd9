// Work vectors as var group elements: which records a system's work-vector structure holds, their variables, and the
// coder data groups they join.
#include "VQCG/var_group_kinds/CanonicalArgDefs.h"
#include "VQCG/var_group_population/KindCreators.h"
#include "VQCG/var_group_population/KindModules.h"
#include "VQCG/var_group_population/NestSubstructures.h"
#include "VQCG/var_group_population/PopulateVarGroupsImpl.h"
#include "cgmodel/coder_groups/CoderDI.h"
#include "cgmodel/coder_groups/CoderGroupMappingInfo.h"
#include "common/Features.h"
#include "engine/blocks/DataPlacement.h"
#include "engine/blocks/DataStores.h"
#include "engine/blocks/VQBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "identifiers/NameSpace.h"
#include "ir/TypeTools.h"
#include "ir/Var.h"
#include "ir_context/CoderDITag.h"
#include "ir_context/VarInfo.h"
#include "ir_context/ZVBContext.h"
#include "support/Assert.h"
#include "support/PlatformFeatures.h"
#include "vqcg_impl/coder_groups/InternalDataGroups.h"
#include "vqcg_impl/zvbcg/ZVBCGTypeVQ.h"

namespace VQCG {
namespace {

vqDWorkMap& recordAt(const VQCompBD* cbd, int dataIdx) {
  return const_cast<VQCompBD*>(cbd)->dworkMap.at(dataIdx);
}

const vqDWorkMap& recordOf(const VQCompBD* cbd, const CG::Var* var) {
  const ZVBCG::VarInfo* varInfo = ZVBCG::findVarInfo(var);
  VQ_ASSERT(nullptr != varInfo);
  return recordAt(cbd, varInfo->index);
}

bool isServiceRootInport(const VQBlock* block) {
  return VQFEAT_ServiceFunctions.value() != 0 && isServicePortBlock(block);
}

bool isDataStore(const VQBlock* block) {
  return block->getBlockType() == VQ_DATA_STORE_MEMORY_BLOCK;
}

} // namespace

/// A record at or above the model's count is a variable of the function that uses it.
bool isLocalDWork(const VQCompBD* cbd, int dataIdx) {
  if (dataIdx < cbd->numGlobalDWorks)
    return false;
  return cbd->compileSupportsAcceleration() || !IS_ROOT_INPORT_BLOCK(recordAt(cbd, dataIdx).block);
}

/// The work vector has a storage class of its own, and so a variable outside the structures.
bool hasNonAutoStorageClass(const VQCompBD* cbd, int dataIdx) {
  const vqDWorkMap& record = recordAt(cbd, dataIdx);
  return vqGetCompiledDworkFilteredZvbStorageClass(record.block, record.dworkIdx) != ssZVBStorageType::Auto ||
         isDWorkIndividuallyMappedToLegacyStorageClass(record.block, record.dworkIdx);
}

namespace DWorks {

bool isInGroup(const VQCompBD* cbd, int dataIdx) {
  if (hasNonAutoStorageClass(cbd, dataIdx) || dataIdx >= cbd->numGlobalDWorks)
    return false;
  if (cbd->compileSupportsAcceleration())
    return true;
  const VQBlock* block = recordAt(cbd, dataIdx).block;
  return !IS_ROOT_INPORT_BLOCK(block) || isServiceRootInport(block);
}

void updateElementData(VarGroupElementData& data, PopulateVarGroupsFcnIF& vgi) {
  const vqDWorkMap& record = recordOf(vgi.getCompBD(), data.var);
  const VQBlock* block = record.block;
  data.ownerBlock = block;
  const InternalBlockTypeEnum type = block->getBlockType();
  if ((VQFEAT_DeferredDataTransfers.value() & 2) != 0 && type == VQ_DATA_TRANSFER_BLOCK) {
    const std::string group = vgi.getDeferredDataTransferGroupName(block, record.dworkIdx);
    if (!group.empty()) {
      data.coderGroupName = "_deferredRTB" + group;
      data.isSpecifiedGroup = false;
      data.isDeferredDataTransfer = true;
    }
  } else if (type == VQ_DATA_STORE_MEMORY_BLOCK) {
    if (vqcomp::dsm::DataStoreSharedLocalDSM(block))
      data.isSharedLocalDataStore = true;
    else if (vqcomp::dsm::DataStoreGlobalDSM(block))
      data.isGlobalDataStore = true;
  } else if (VQFEAT_ServiceFunctions.value() > 0 && (type == VQ_OUTPORT_BLOCK || type == VQ_INPORT_BLOCK)) {
    data.isServiceFunction = true;
  } else if (type == VQ_MODELREF_BLOCK) {
    data.isModelBlock = true;
  }
}

std::optional<std::string> dollarN(const VQRootBD* root, int dataIdx) {
  return ZVBCG::getNameSpace(root).getDWorkDollarN(dataIdx);
}

std::optional<std::string> pworkBlockPath(const VQCompBD* cbd, int dataIdx) {
  const vqDWorkMap& record = recordAt(cbd, dataIdx);
  switch (record.block->getCompDWorkOrigin(record.dworkIdx)) {
  case DWorkOrigin::RWork:
  case DWorkOrigin::IWork:
  case DWorkOrigin::PWork: return record.block->getFullPath();
  default: return std::nullopt;
  }
}

bool isNeeded(const VQCompBD* cbd, int, CG::Var* var, bool isSharedLocalDataStore) {
  const ZVBCG::VarInfo* varInfo = ZVBCG::findVarInfo(var);
  VQ_ASSERT(nullptr != varInfo);
  if (varInfo->varType == ZVBCG::ZVB_CG_DWORK_VAR || varInfo->varType == ZVBCG::ZVB_CG_ROOT_INPUT_SIZE_VAR)
    return true;
  return isSharedLocalDataStore && !isSimulationBuild(cbd);
}

CG::Var* createVar(PopulateVarGroupsFcnIF& vgi, int dataIdx, CG::Scope* scope) {
  const VQCompBD* cbd = vgi.getCompBD();
  ZVBCG::ZVBContext* context = vgi.getZvbCtx();
  vqDWorkMap& record = recordAt(cbd, dataIdx);
  const VQBlock* block = record.block;
  const int dwork = record.dworkIdx;
  VQ_ASSERT(block != nullptr);

  const VQBlock* typeBlock = vgi.getDWorkTypeBlock(block);
  const vqDWorkRec& rec = typeBlock->getCompDWork(dwork);
  CG::Type* type = ZVBCG::ZVBCGTypeVQ::getBlockDWorkType(typeBlock, dwork, ZVBCG::IS_FLAT::Yes);
  const DWorkOrigin origin = block->getCompDWorkOrigin(dwork);
  if (origin == DWorkOrigin::RWork || origin == DWorkOrigin::IWork || origin == DWorkOrigin::PWork)
    type = CG::StdContainerTypeTools::replaceContainerType(type);

  CG::Var* var = cg_var_create(scope, type, rec.identifier);
  VQ_ASSERT(var != nullptr);
  record.cgVar = var;
  VQ_ASSERT(block->getCompDWorkRecordIndex(dwork) == dataIdx);
  if (dwork == 0 && isDataStore(block))
    context->addVarToDataStoreVarSet(var);

  ZVB_CORE::CoderDI* coderDI = GetCoderDIForDWork(block, dwork);
  if (block->getBlockType() != VQ_RATETRANS_BLOCK)
    ZVB_CORE::CoderDITag::setCoderDI(var, coderDI);

  if (!IS_ROOT_INPORT_BLOCK(block) || isServiceRootInport(block)) {
    if (IS_ROOT_INPORT_BLOCK(block) || vqcomp::BlockDWorkInHStruct(block, dwork)) {
      ZVBCG::zvbCreateVarTag4(var, ZVBCG::ZVB_CG_DWORK_VAR, dataIdx, block);
    } else if (vqcomp::BlockDWorkCSC(block, dwork)) {
      ZVBCG::zvbCreateVarTag4(var, ZVBCG::ZVB_CG_CUSTOM_DWORK_VAR, dataIdx, block);
      if (coderDI && !coderDI->isAddressable())
        vgi.setHasNonAddressableVars(true);
    } else if (dataIdx < cbd->numGlobalDWorks) {
      VQ_ASSERT(vqcomp::BlockDWorkSimpleVar(block, dwork));
      ZVBCG::zvbCreateVarTag4(var, ZVBCG::ZVB_CG_EXTERNAL_DWORK_VAR, dataIdx, block);
      ZVBCG::setIsPointer(var, vqcomp::BlockDWorkPointer(block, dwork));
    } else {
      ZVBCG::zvbCreateVarTag4(var, ZVBCG::ZVB_CG_LOCAL_DWORK_VAR, dataIdx, block);
    }
  } else {
    ZVBCG::zvbCreateVarTag4(
        var, cbd->compileSupportsAcceleration() ? ZVBCG::ZVB_CG_ROOT_INPUT_SIZE_VAR : ZVBCG::ZVB_CG_EXTERNAL_DWORK_VAR,
        dataIdx, block);
  }

  if (coderDI && !coderDI->isAddressable()) {
    ZVBCG::setIsAddressable(var, false);
    context->addVarToNonAddressableVarSet(var);
  }
  return var;
}

ZVB_CORE::CoderDI* coderDI(const VQCompBD* cbd, VarGroupElementData& data) {
  const vqDWorkMap& record = recordOf(cbd, data.var);
  return GetCoderDIForDWork(record.block, record.dworkIdx);
}

std::string mappedGroupName(PopulateVarGroupsFcnIF& vgi, VarGroupElementData& data, const VQCompBD* cbd) {
  const ZVB_CORE::CoderDI* own = coderDI(cbd, data);
  data.hasOwnStorageClass = own->isStorageClassSpecified() && own->filteredStorageClass() != ssZVBStorageType::Auto;
  const vqDWorkMap& record = recordOf(cbd, data.var);
  const CoderGroupMappingInfo* mapping = cbd->getCoderGroupMappingInfo();
  if (vgi.isDataTransferVar(data.var))
    return vqcomp::getDataTransferGroupName(cbd);
  if (data.isGlobalDataStore)
    return mapping->getDefaultGlobalDataStoresCoderGroupName();
  if (data.isSharedLocalDataStore)
    return mapping->getDefaultSharedLocalDataStoresCoderGroupName();
  if (record.block->getCompDWorkUsageFlag(record.dworkIdx) == DWorkUsage::DState ||
      record.block->getBlockType() == VQ_MEMORY_BLOCK)
    return mapping->getStateCoderGroupName(record.block, record.dworkIdx);
  return mapping->getDefaultInternalDataCoderGroupName();
}

} // namespace DWorks

void createDWorkVarGroupElements(PopulateVarGroupsFcnIF& vgi, PopulateVarGroupsImpl&) {
  ZVBCG::ZVBContext* context = vgi.getZvbCtx();
  const VQCompBD* cbd = vgi.getCompBD();
  const CreateVQModelVarGroup& creator = getKindCreator(tDWork);
  const int numRecords = vq::count(cbd->dworkMap);
  for (int idx = cbd->numGlobalDWorks; idx < numRecords; ++idx)
    if (isLocalDWork(cbd, idx))
      creator.createElementVar(vgi, idx, context->getLocalVarScope());
  for (int idx = 0; idx < cbd->numGlobalDWorks; ++idx)
    if (hasNonAutoStorageClass(cbd, idx))
      creator.createElementVar(vgi, idx, context->getNonAutoSCVarScope());

  createVarGroupElementsInHStructOrder(ShouldCreateVQModelVarGroupImpl<tDWork>(), vgi, creator);
  nestAllSubstructures(VarGroupIndexPredefined<tDWork>(), vgi);
  // The arguments take the types of the work vectors' own variables, which exist by now.
  CreateCanonicalArgDefVarsImpl<CanonicalArgDefDW>(vgi, nullptr).createForAllSystems();
}

} // namespace VQCG
