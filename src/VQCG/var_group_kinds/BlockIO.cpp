// Block outputs as var group elements: which buffers a system's block I/O structure holds, their variables, and the
// coder data groups they may join.
#include "engine/diagram/BlockIO.h"

#include "VQCG/var_group_kinds/CanonicalArgDefs.h"
#include "VQCG/var_group_population/KindCreators.h"
#include "VQCG/var_group_population/KindModules.h"
#include "VQCG/var_group_population/NestSubstructures.h"
#include "VQCG/var_group_population/PopulateVarGroupsImpl.h"
#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/CoderDI.h"
#include "cgmodel/coder_groups/CoderDataGroup.h"
#include "cgmodel/coder_groups/CoderGroupManager.h"
#include "cgmodel/coder_groups/CoderGroupMappingInfo.h"
#include "common/Features.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/blocks/VQBlock.h"
#include "engine/blocks/vqPort.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/systems/CanonicalIO.h"
#include "engine/systems/ForEach.h"
#include "engine/systems/bdCompInfo.h"
#include "identifiers/NameSpace.h"
#include "ir/Var.h"
#include "ir_context/CoderDITag.h"
#include "ir_context/VarInfo.h"
#include "ir_context/ZVBContext.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "vqcg_impl/coder_groups/CoderGroupUtils.h"
#include "vqcg_impl/zvbcg/NdIndexingBlockUtils.h"
#include "vqcg_impl/zvbcg/ZVBCGTypeVQ.h"

#include <boost/range/adaptor/reversed.hpp>

namespace VQCG {
namespace {

vqBlockIOBuffer& bufferAt(const VQCompBD* cbd, int dataIdx) {
  return const_cast<VQCompBD*>(cbd)->blockIO.buffers.at(dataIdx);
}

const vqBlockIOBuffer& bufferOf(const VQCompBD* cbd, const CG::Var* var) {
  const ZVBCG::VarInfo* varInfo = ZVBCG::findVarInfo(var);
  VQ_ASSERT(nullptr != varInfo);
  return bufferAt(cbd, varInfo->index);
}

/// The var type of a buffer's variable, by the storage class in effect and where the buffer lies.
ZVBCG::ZvbCgVarTypeEnum blockIOVarType(ssZVBStorageType storageClass, BufferSection section) {
  switch (storageClass) {
  case ssZVBStorageType::Custom: return ZVBCG::ZVB_CG_CUSTOM_BLOCKIO_VAR;
  case ssZVBStorageType::ExportedGlobal:
  case ssZVBStorageType::ImportedExtern:
  case ssZVBStorageType::ImportedExternPointer: return ZVBCG::ZVB_CG_EXTERNAL_BLOCKIO_VAR;
  default:
    switch (section) {
    case BufferSection::Local: return ZVBCG::ZVB_CG_LOCAL_BLOCKIO_VAR;
    case BufferSection::Constant: return ZVBCG::ZVB_CG_CONST_BLOCKIO_VAR;
    default: return ZVBCG::ZVB_CG_BLOCKIO_VAR;
    }
  }
}

/// Inside a For Each subsystem a signal holds one slice per iteration.
void markForEachSlice(CG::Var* var, const VQBlock* owner, ZVBCG::ZvbCgVarTypeEnum varType) {
  const bool isSliceable = varType == ZVBCG::ZVB_CG_CONST_BLOCKIO_VAR || varType == ZVBCG::ZVB_CG_BLOCKIO_VAR ||
                           varType == ZVBCG::ZVB_CG_DWORK_VAR || varType == ZVBCG::ZVB_CG_CONST_PARAM_VAR ||
                           varType == ZVBCG::ZVB_CG_CONST_PARAM_WITH_INIT_VAR;
  for (const SubsystemBlock* parent = owner->getDrawnParent(); parent; parent = parent->getDrawnParent()) {
    if (VQImplicitIterSSUtil::IsForEachSS(parent) || VQImplicitIterSSUtil::IsHiddenCoreSS(parent)) {
      if (isSliceable)
        ZVBCG::setForEachSliced(var, true);
      return;
    }
  }
}

} // namespace

namespace BlockIO {

bool isInGroup(const VQCompBD* cbd, int dataIdx) {
  const BufferSection section = bufferAt(cbd, dataIdx).section;
  return section == BufferSection::Global || (section == BufferSection::External && cbd->compileSupportsAcceleration());
}

void updateElementData(VarGroupElementData& data, PopulateVarGroupsFcnIF& vgi) {
  const vqBlockIOBuffer& buffer = bufferOf(vgi.getCompBD(), data.var);
  const PopulateVarGroupsFcnIF::OutputPort owner = vgi.getBlockIOOwner(buffer);
  const ZVB_CORE::CoderDI* coderDI = GetCoderDIForSignal(owner.block, owner.port);
  if (VQFEAT_UnstructuredNewStorageClassAtMdlRefIO.value() > 0)
    data.isNewStorageClassAtModelRefIO = coderDI->isNewStorageClassAtModelRefIO();
}

void checkCoderGroup(VarGroupElementData& data, PopulateVarGroupsFcnIF& vgi, CoderGroupImplementation implementation) {
  if (data.isGlobalDataStore || data.isSharedLocalDataStore)
    VQ_VERIFY_MSG(implementation != CoderGroupImplementation::MultiInstance,
                  "aGroupImplementation != VQCG::CoderGroupImplementation::MultiInstance");
  const VQCompBD* cbd = vgi.getCompBD();
  const CoderGroupErrorHandler& errors =
      getCastedCGModel(vgi.getRootBD())->getCoderGroupManager()->getCoderGroupErrorHandler();
  vq::throwIfError(errors.checkInternalData(*data.group, data.isGlobalDataStore, data.isSharedLocalDataStore,
                                            holdsSymbolicDimsInExportedScope(*data.group, data.var),
                                            cbd->getCoderGroupMappingInfo()->getDefaultInternalDataCoderGroupName()));
}

std::optional<std::string> dollarN(const VQRootBD* root, int dataIdx) {
  return ZVBCG::getNameSpace(root).getBlockIODollarN(dataIdx);
}

bool isNeeded(const VQCompBD*, int, CG::Var* var) {
  const ZVBCG::VarInfo* varInfo = ZVBCG::findVarInfo(var);
  VQ_ASSERT(nullptr != varInfo);
  return varInfo->varType == ZVBCG::ZVB_CG_BLOCKIO_VAR && !var->getTag<UnusedModelRefBlockIOTag>();
}

CG::Var* createVar(PopulateVarGroupsFcnIF& vgi, int dataIdx, CG::Scope* scope) {
  const VQCompBD* cbd = vgi.getCompBD();
  ZVBCG::ZVBContext* context = vgi.getZvbCtx();
  vqBlockIOBuffer& buffer = bufferAt(cbd, dataIdx);
  const PopulateVarGroupsFcnIF::OutputPort owner = vgi.getBlockIOOwner(buffer);
  const PopulateVarGroupsFcnIF::BlockIOVarInfo info = vgi.getBlockIOVarInfo(buffer);
  const bool isInvariant = buffer.section == BufferSection::Constant;

  const bool isND = !isInvariant && NdIndexingBlockUtils::isBlockIoND(info.typeSource.block, info.typeSource.port);
  CG::Type* flatType = ZVBCG::ZVBCGTypeVQ::getBlockOutputType(
      info.typeSource.block, info.typeSource.port, ZVBCG::IS_FLAT::Yes, /*busElement=*/-1, ZVBCG::KeepAllDims::No,
      ZVBCG::CreateSymbolicDims::Yes, ZVBCG::UseDestinationDims::No,
      isND ? ZVBCG::PreserveDimensions::Yes : ZVBCG::PreserveDimensions::No);
  CG::Var* var = cg_var_create(scope, flatType, info.name);
  VQ_ASSERT(var != nullptr);
  buffer.cgVar = var;
  if (info.reusableWithDifferentSize)
    context->addToReusableDiffSizedVarSet(var);

  // The storage class in effect decides what the variable is; one that defers to the defaults counts as automatic.
  ZVB_CORE::CoderDI* coderDI = GetCoderDIForSignal(owner.block, owner.port);
  ZVB_CORE::CoderDITag::setCoderDI(var, coderDI);
  const ssZVBStorageType rawStorageClass = coderDI->filteredStorageClass();
  const ssZVBStorageType storageClass =
      rawStorageClass == ssZVBStorageType::ModelDefault ? ssZVBStorageType::Auto : rawStorageClass;

  if (VQFEAT_AddVolatileToDWork.value() > 0 && owner.block->getBlockType() == VQ_RATETRANS_BLOCK) {
    context->addVarToPseudoVolatileVarSet(var);
    context->addVarToNonLocalizableVarSet(var);
  }
  if (coderDI->getDataObject())
    vgi.registerSignalObjectVar(var, coderDI->getDataObject().get(), coderDI);

  const ZVBCG::ZvbCgVarTypeEnum varType = blockIOVarType(storageClass, buffer.section);
  ZVBCG::zvbCreateVarTag4(var, varType, dataIdx, owner.block);
  switch (storageClass) {
  case ssZVBStorageType::Auto:
    if (buffer.section != BufferSection::Local)
      var->setReadOnly(isInvariant);
    if (rawStorageClass != ssZVBStorageType::Auto) {
      context->addVarToTraceableVarSet(var);
      context->addVarToNonLocalizableVarSet(var);
    }
    break;
  case ssZVBStorageType::Custom:
    ZVBCG::setIsCSCFuncScoped(var, buffer.isFunctionScoped);
    if (!coderDI->isAddressable())
      vgi.setHasNonAddressableVars(true);
    break;
  default:
    ZVBCG::setIsPointer(var, storageClass == ssZVBStorageType::ImportedExternPointer);
    if (storageClass == ssZVBStorageType::ExportedGlobal)
      vgi.registerExportedBlockIOVar(buffer.name, var);
    break;
  }

  if (!coderDI->isAddressable()) {
    ZVBCG::setIsAddressable(var, false);
    context->addVarToNonAddressableVarSet(var);
  }
  markForEachSlice(var, owner.block, varType);
  return var;
}

ZVB_CORE::CoderDI* coderDI(const VQCompBD* cbd, VarGroupElementData& data) {
  const vqBlockIOBuffer& buffer = bufferOf(cbd, data.var);
  return GetCoderDIForSignal(buffer.getBlock(), buffer.getPortIndex());
}

std::string mappedGroupName(PopulateVarGroupsFcnIF& vgi, VarGroupElementData& data, const VQCompBD* cbd) {
  const ZVB_CORE::CoderDI* own = coderDI(cbd, data);
  if (own->isStorageClassSpecified() && own->filteredStorageClass() != ssZVBStorageType::Auto)
    data.hasOwnStorageClass = true;
  const PopulateVarGroupsFcnIF::OutputPort source = vgi.getBlockIOMappedSource(bufferOf(cbd, data.var));
  return cbd->getCoderGroupMappingInfo()->getBlockIOCoderGroupName(source.block, source.port);
}

} // namespace BlockIO

bool isCanonicalArgDefOwner(const VqFcnCallMgr::VqCallGraphNode* node, const VQBlock* subsystem) {
  switch (node->getZVBSystemCode()) {
  case ZVBSYS_INLINED: return false;
  case ZVBSYS_NONREUSED_FCN: return subsystem != nullptr;
  default:
    // A reusable function with an index of its own defines the arguments when it has an owner block; one without
    // (an instance of another) only when no instances are registered with it, which they are for every instance.
    if (!node->isFurtherInstance())
      return node->getSubsystemBlock() != nullptr;
    return node->getNumCopies() <= 1;
  }
}

/// An output that is written into the memory of an input shares the input's variable.
void registerFunctionInOutReuse(PopulateVarGroupsFcnIF& vgi) {
  ZVBCG::ZVBContext* context = vgi.getZvbCtx();
  for (const bdCompInfo* system : boost::adaptors::reverse(vqCGSysList(vgi.getCompBD()))) {
    const VqFcnCallMgr::VqCallGraphNode* node = system->getChildCallGraph();
    const compCanonicalIO* canonicalIO = system->getCanonicalIO();
    if (!canonicalIO || !isCanonicalArgDefOwner(node, system->getSubsystemBlock()))
      continue;
    for (const FunctionInOutInfo& inOut : system->inOutArguments)
      context->addToLocalReusableVarMap(canonicalIO->inputs.at(inOut.canonicalInputIndex).var,
                                        canonicalIO->outputs.at(inOut.canonicalOutputIndex).var);
  }
}

void createBlockIOVarGroupElements(PopulateVarGroupsFcnIF& vgi, PopulateVarGroupsImpl&) {
  ZVBCG::ZVBContext* context = vgi.getZvbCtx();
  const VQCompBD* cbd = vgi.getCompBD();
  const CreateVQModelVarGroup& creator = getKindCreator(tBlockIO);

  // Local buffers are variables of the functions that compute them; those of a storage class of their own are globals.
  for (int idx = 0; idx < vq::count(cbd->blockIO.buffers); ++idx) {
    if (bufferAt(cbd, idx).section == BufferSection::Local)
      creator.createElementVar(vgi, idx, context->getLocalVarScope());
  }
  if (!cbd->compileSupportsAcceleration()) {
    for (int idx = 0; idx < vq::count(cbd->blockIO.buffers); ++idx)
      if (bufferAt(cbd, idx).section == BufferSection::External)
        creator.createElementVar(vgi, idx, context->getNonAutoSCVarScope());
  }

  createVarGroupElementsInHStructOrder(ShouldCreateVQModelVarGroupImpl<tBlockIO>(), vgi, creator);
  VQ_VERIFY_MSG(ZVBCG::isHierarchicalVarGroup(tBlockIO), "ZVBCG::isHierarchicalVarGroup(varGroupType)");
  nestAllSubstructures(VarGroupIndexPredefined<tBlockIO>(), vgi);
  createCanonicalArgDefVars(vgi);
  registerFunctionInOutReuse(vgi);
}

} // namespace VQCG
