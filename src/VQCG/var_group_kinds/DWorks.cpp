// Work vectors as var group elements: which records a system's work-vector structure holds, their variables, and the
// coder data groups they join.
#include "VQCG/var_group_kinds/CanonicalArgDefs.h"
#include "VQCG/var_group_population/KindCreators.h"
#include "VQCG/var_group_population/KindModules.h"
#include "VQCG/var_group_population/NestSubstructures.h"
#include "VQCG/var_group_population/PopulateVarGroupsImpl.h"
#include "VQCG/var_group_population/VarTagging.h"
#include "cgmodel/coder_groups/CoderDI.h"
#include "cgmodel/coder_groups/CoderGroupMappingInfo.h"
#include "clients/dictionary/StoragePackages.h"
#include "common/Features.h"
#include "engine/blocks/BlockPaths.h"
#include "engine/blocks/BlockQueries.h"
#include "engine/blocks/VQBlock.h"
#include "engine/blocks/data/DataPlacement.h"
#include "engine/blocks/data/DataStores.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/ForEach.h"
#include "identifiers/NameSpace.h"
#include "ir/Type.h"
#include "ir/TypeTools.h"
#include "ir/Var.h"
#include "ir_context/DynamicMatrixUtility.h"
#include "ir_context/TflCGInterface.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/types/TypeQueries.h"
#include "ir_context/variables/CoderDITag.h"
#include "ir_context/variables/VarInfo.h"
#include "numeric/DataObject.h"
#include "support/Assert.h"
#include "support/PlatformFeatures.h"
#include "support/Strings.h"
#include "support/messages/Messages.h"
#include "vqcg_impl/coder_groups/InternalDataGroups.h"
#include "vqcg_impl/coder_groups/SynthesizedGroups.h"
#include "vqcg_impl/identifiers/NamingQueries.h"
#include "vqcg_impl/zvbcg/DimSizeDWorks.h"
#include "vqcg_impl/zvbcg/NdIndexingBlockUtils.h"
#include "vqcg_impl/zvbcg/ZVBCGTypeVQ.h"

namespace VQCG {
namespace {

// Turns the work vector records of a model into variables and decides where each belongs: in the
// function that uses it, outside the structures under its own storage class, or in a system's
// structure. createDWorkVarGroupElements drives this, running the local and separately stored
// records first, then the structure elements, their nesting and finally the function arguments.
// createVar makes a variable, stores it in the record and tags it with the record's index. The
// later steps, updateElementData and mappedGroupName among them, find the record again through
// that tag, so they can only run on variables that createVar has finished.
vqDWorkMap& recordAt(const VQCompBD* cbd, int dataIdx) {
  return const_cast<VQCompBD*>(cbd)->dworkMap.at(dataIdx);
}

// Goes back from a variable to its record through the index in its tag. An untagged variable fails
// the assertion, and an index outside the map throws in recordAt.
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

/// A Model block under the pluggable interface holds its own data; of its work vectors only the sizes of its outputs
/// remain here. A data store shared with a submodel lives in that submodel.
bool hasVariable(PopulateVarGroupsFcnIF& vgi, const VQBlock* block, int dwork) {
  const VQCompBD* cbd = vgi.getCompBD();
  const VQRootBD* root = vgi.getRootBD();
  // All parts must hold before the variable is dropped: the interface is on, the block is a Model
  // block, it counts as pluggable or has a self group in a simulation target, and the work vector
  // holds no output sizes. An output index of -1 means that it holds none.
  if (VQFEAT_PluggableInterface.value() > 0 && block->getBlockType() == VQ_MODELREF_BLOCK &&
      ((cbd->configForPureZVB() && vgi.isPluggableModelBlock(block)) ||
       (root->getMdlRefTgtType() == MdlRefTgtType::Simulation && getSelfGroupFromModelBlock(block, root))) &&
      GetVarDimsBlockOutputIdxOfDWork(block, dwork) == -1)
    return false;
  // A shared data store drops out only in a pure ZVB configuration; under other configurations the
  // same record still gets a variable here.
  return !(block->getCompDWork(dwork).isSharedLocalDSMForSubmodel && cbd->configForPureZVB());
}

/// The signal object of the work vector: for one mapped to a legacy storage class, the object of its mapping.
const krArray* signalObjectOf(const VQBlock* block, int dwork, const ZVB_CORE::CoderDI* coderDI) {
  if (isDWorkIndividuallyMappedToLegacyStorageClass(block, dwork)) {
    // The interface may be null, but for an individually mapped work vector a missing object is an
    // error, not a case to fall back from.
    const krArray* object = coderDI ? coderDI->getDataObject().get() : nullptr;
    VQ_ASSERT_MSG(object != nullptr, "krSigObj != nullptr");
    return object;
  }
  return block->getCompDWork(dwork).signalObject.get();
}

void tagInStructure(PopulateVarGroupsFcnIF& vgi, CG::Var* var, int dataIdx, const VQBlock* block,
                    const krArray* signalObject) {
  ZVBCG::zvbCreateVarTag4(var, ZVBCG::ZVB_CG_DWORK_VAR, dataIdx, block);
  setNameConfigTag(var, "", -1, block, ZVBCG::ZVB_CG_DWORK_VAR);
  vgi.registerSignalObjectVar(var, signalObject, nullptr);
}

void tagCustomStorage(PopulateVarGroupsFcnIF& vgi, CG::Var* var, const VQBlock* block, int dwork,
                      const krArray* signalObject) {
  ZVBCG::ZVBContext* context = vgi.getZvbCtx();
  ZVB_CORE::CoderDI* coderDI = GetCoderDIForDWork(block, dwork);
  vgi.registerSignalObjectVar(var, signalObject, coderDI);
  const VqSignal* signal = vqGetSignalObjectFromKrArray(signalObject);
  VQ_ASSERT_MSG(!signal || isCustomStorageRegistered(signal), "sigObj->isCustomStorageRegistered(aVGI->getRootBD())");
  // Storage that the generated code does not initialise is listed as initialised elsewhere.
  if (!vgi.isCustomStorageInitializedInCode(signal))
    context->addVarToExternInitializedVariables(var);
  // This reads the tag on the variable, not the interface fetched above. createVar must therefore
  // have attached the tag already, which is why it calls setCoderDI before tagDWorkKind.
  if (const ZVB_CORE::CoderDI* tagged = ZVB_CORE::CoderDITag::getCoderDI(var); tagged && !tagged->isAddressable()) {
    ZVBCG::setIsAddressable(var, false);
    vgi.setHasNonAddressableVars(true);
  }
  if (coderDI) {
    const CustomStorageRecord* record =
        CustomStorageUtils::getCustomStorageRecord(coderDI->getPackageName(), coderDI->getCustomStorageClassName());
    // With no record for the package and class, the access counts as free of side effects.
    ZVBCG::setCSCSideEffect(var, record && record->mayHaveSideEffect);
  }
  // Concurrent access is a property of the signal object, so a data store without one leaves the
  // mark untouched.
  if (isDataStore(block) && signal)
    ZVBCG::setCSCHasConcurrentAccess(var, signal->getIsConcurrentAccess());
}

/// The sizes of a variable-size root inport.
void tagRootInportSizes(PopulateVarGroupsFcnIF& vgi, CG::Var* var, int dataIdx, const VQBlock* inport) {
  const VQCompBD* cbd = vgi.getCompBD();
  ZVBCG::ZVBContext* context = vgi.getZvbCtx();
  // Port numbers count from 1 and the root input table from 0, so port 1 becomes index 0.
  const int port = GetInputPortNumber(inport) - 1;
  if (cbd->compileSupportsAcceleration()) {
    ZVBCG::zvbCreateVarTag(var, ZVBCG::ZVB_CG_ROOT_INPUT_SIZE_VAR, dataIdx);
  } else {
    // Without acceleration support, this path is meant solely for inports whose sizes are kept as
    // a work vector; another inport arriving here is an internal error.
    VQ_ASSERT_MSG(shouldGenerateVarDimsAsDWorkForRootInport(inport),
                  "shouldGenerateVarDimsAsDWorkForRootInport(blk) || accel");
    // The storage class is that of the inport's signal, not of the work vector, so that the sizes
    // are stored in the same way as the data they describe.
    const ssZVBStorageType storageClass = GetCoderDIForSignal(inport, 0)->filteredStorageClass();
    ZVBCG::zvbCreateVarTag4(var, ZVBCG::ZVB_CG_EXTERNAL_DWORK_VAR, dataIdx, inport);
    ZVBCG::setIsPointer(var, storageClass == ssZVBStorageType::ImportedExternPointer);
    // Imported data is defined outside the generated code, so the natural alignment is registered
    // only for the other storage classes.
    if (storageClass != ssZVBStorageType::ImportedExtern && storageClass != ssZVBStorageType::ImportedExternPointer)
      vgi.registerVarNaturalAlignment(inport->getOutputPort(0)->getDataType(), var);
    tagPresetAlignment(var, inport, 0, var->name(), cbd, vgi.getTflCGInterface());
  }
  // Links the sizes to the input's variable. The input may have no variable, in which case the
  // sizes remain unlinked.
  if (CG::Var* input = context->getRootInputVar(port))
    ZVBCG::setCGVarDimSizeVar(input, var);
}

/// What the work vector is to the IR: its var type, pointer mark and signal object.
void tagDWorkKind(PopulateVarGroupsFcnIF& vgi, CG::Var* var, const vqDWorkMap& record, int dataIdx,
                  const krArray* signalObject) {
  const VQCompBD* cbd = vgi.getCompBD();
  const VQBlock* block = record.block;
  const int dwork = record.dworkIdx;
  // Root inports are settled first and leave the method, so the storage tests below never see
  // them. A service inport is handled like a structure member; any other one holds sizes.
  if (IS_ROOT_INPORT_BLOCK(block)) {
    if (isServiceRootInport(block))
      tagInStructure(vgi, var, dataIdx, block, signalObject);
    else
      tagRootInportSizes(vgi, var, dataIdx, block);
    return;
  }
  // The order decides the kind: structure member, then custom storage, then a record below the
  // model's count, then local. A record with custom storage is therefore tagged as custom even if
  // its index is below numGlobalDWorks.
  if (vqcomp::BlockDWorkInHStruct(block, dwork)) {
    tagInStructure(vgi, var, dataIdx, block, signalObject);
  } else if (vqcomp::BlockDWorkCSC(block, dwork)) {
    ZVBCG::zvbCreateVarTag4(var, ZVBCG::ZVB_CG_CUSTOM_DWORK_VAR, dataIdx, block);
    tagCustomStorage(vgi, var, block, dwork, signalObject);
  } else if (block->getCompDWorkRecordIndex(dwork) < cbd->numGlobalDWorks) {
    VQ_ASSERT_MSG(vqcomp::BlockDWorkSimpleVar(block, dwork), "vqcomp::BlockDWorkSimpleVar(blk, idx, false)");
    ZVBCG::zvbCreateVarTag4(var, ZVBCG::ZVB_CG_EXTERNAL_DWORK_VAR, dataIdx, block);
    ZVBCG::setIsPointer(var, vqcomp::BlockDWorkPointer(block, dwork));
    vgi.registerSignalObjectVar(var, signalObject, nullptr);
  } else {
    // A local work vector gets a tag but no signal object, because it lives only in the function
    // that uses it.
    ZVBCG::zvbCreateVarTag4(var, ZVBCG::ZVB_CG_LOCAL_DWORK_VAR, dataIdx, block);
  }
}

/// The alignment that the work vector's data object asks for, where its storage supports it.
void registerPresetAlignment(PopulateVarGroupsFcnIF& vgi, CG::Var* var, const vqDWorkMap& record,
                             const krArray* signalObject) {
  const VqDataObject* object = vqGetDataObjectFromKrArray(signalObject);
  // A missing object gives -1, and zero or less means that no alignment was asked for, so both end
  // here. A request of 16, for example, goes on to the storage test.
  const int alignment = object ? object->getZVBInfo().getAlignment() : -1;
  if (alignment <= 0)
    return;
  const ssZVBStorageType storageClass = vqGetCompiledDworkFilteredZvbStorageClass(record.block, record.dworkIdx);
  ZVBCG::TflCGInterfaceZvbImpl* tflInterface = vgi.getTflCGInterface();
  if (isPresetAlignmentSupported(var, alignment, var->name(), storageClass, signalObject, vgi.getCompBD(),
                                 tflInterface)) {
    // The variable is entered and its alignment announced as a pair, and only after the storage
    // was found to support it.
    tflInterface->addVarWithPresetAlignment(var, alignment);
    tflInterface->notifyVarAlignment(var, alignment);
  }
}

/// C++ code keeps the buffers of a rate transition in its class, where only plain data can be volatile.
vqsvDiagnosticImpl* checkVolatileBuffer(const ZVBCG::ZVBContext* context, const CG::Type* type,
                                        const std::string& modelName, const std::string& blockPath) {
  if (!context->isTargetLangCPP())
    return nullptr;
  // Structures and complex numbers are looked for in the base type, so an array of them is caught
  // as well. The container test needs the full type, since the container is the outer layer. The
  // first match decides the message, and null means that the buffer is acceptable.
  const CG::Type* base = CG::TypeTools::baseType(type);
  const std::u16string path = vq::toUtf16(blockPath);
  if (base->kind() == CG::TypeKind::Struct)
    return vqsvCreateDiagnostic(ZVB::codeGen::IncompRateTransCodeGenInCPPEncapStructType(modelName, path));
  if (cg_type_is_complex_any(base))
    return vqsvCreateDiagnostic(ZVB::codeGen::IncompRateTransCodeGenInCPPEncapComplexType(modelName, path));
  if (CG::StdContainerTypeTools::isPreLoweringStdContainer(type))
    return vqsvCreateDiagnostic(ZVB::codeGen::IncompRateTransCodeGenInCPPEncapStdContainerType(modelName, path));
  return nullptr;
}

void makeVolatile(PopulateVarGroupsFcnIF& vgi, CG::Var* var, const VQBlock* block) {
  ZVBCG::ZVBContext* context = vgi.getZvbCtx();
  VQ_ASSERT_MSG(block->getBlockType() == VQ_RATETRANS_BLOCK, "blk->getBlockType() == VQ_RATETRANS_BLOCK");
  // The type is checked before the variable enters any volatile set, so an unsuitable buffer stops
  // the build here.
  vq::throwIfError(
      checkVolatileBuffer(context, var->type(), vgi.getRootBD()->getName(), getFormattedBlockPath(block, 0x20001)));
  if (VQFEAT_ZVBCGVolatileVarIntrinsicFcn.value() < 1) {
    // Without the intrinsic, volatility is imitated: the variable is marked non-addressable,
    // listed as pseudo-volatile and kept from becoming a local variable. With it, the volatile set
    // alone is enough.
    ZVBCG::setIsAddressable(var, false);
    context->addVarToPseudoVolatileVarSet(var);
    context->addVarToNonLocalizableVarSet(var);
  } else {
    context->addVarToVolatileVarSet(var);
  }
}

} // namespace

/// A record at or above the model's count is a variable of the function that uses it.
bool isLocalDWork(const VQCompBD* cbd, int dataIdx) {
  // With a count of 10, record 4 is never local. Record 12 is local unless it belongs to a root
  // inport in a build without acceleration support.
  if (dataIdx < cbd->numGlobalDWorks)
    return false;
  return cbd->compileSupportsAcceleration() || !IS_ROOT_INPORT_BLOCK(recordAt(cbd, dataIdx).block);
}

/// The work vector has a storage class of its own, and so a variable outside the structures.
bool hasNonAutoStorageClass(const VQCompBD* cbd, int dataIdx) {
  // Either sign is enough: a compiled storage class other than Auto, or an individual mapping to a
  // legacy class, which counts even where the compiled class reads Auto.
  const vqDWorkMap& record = recordAt(cbd, dataIdx);
  return vqGetCompiledDworkFilteredZvbStorageClass(record.block, record.dworkIdx) != ssZVBStorageType::Auto ||
         isDWorkIndividuallyMappedToLegacyStorageClass(record.block, record.dworkIdx);
}

namespace DWorks {

bool isInGroup(const VQCompBD* cbd, int dataIdx) {
  // Records that the other two loops of createDWorkVarGroupElements handle are excluded here, so
  // that a work vector does not get a second variable as a structure member.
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
  // Bit 2 of the feature turns deferred transfers on. While it is set, a data transfer block stays
  // in this branch even if its group name is empty, so the tests further down, such as the one for
  // deep learning types, are not tried for it.
  if ((VQFEAT_DeferredDataTransfers.value() & 2) != 0 && type == VQ_DATA_TRANSFER_BLOCK) {
    const std::string group = vgi.getDeferredDataTransferGroupName(block, record.dworkIdx);
    if (!group.empty()) {
      // Setting the name here settles the group, because resolveElementCoderGroupName returns at
      // once when a name is present.
      data.coderGroupName = "_deferredRTB" + group;
      data.isSpecifiedGroup = false;
      data.isDeferredDataTransfer = true;
    }
  } else if (type == VQ_DATA_STORE_MEMORY_BLOCK) {
    // The two marks exclude each other, and a data store that is neither shared local nor global
    // gets none.
    if (vqcomp::dsm::DataStoreSharedLocalDSM(block))
      data.isSharedLocalDataStore = true;
    else if (vqcomp::dsm::DataStoreGlobalDSM(block))
      data.isGlobalDataStore = true;
  } else if (isDeepLearningDataType(block->getCompDWorkDataType(record.dworkIdx), vgi)) {
    data.isDeepLearning = true;
  } else if (VQFEAT_ServiceFunctions.value() > 0 && (type == VQ_OUTPORT_BLOCK || type == VQ_INPORT_BLOCK)) {
    // Besides marking the element for grouping, this mark makes createElement move it to the root
    // subsystem's node in a referenced model.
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
  // Real, integer and pointer work vectors of block code yield the path of their block. Other
  // origins yield no value, which callers read as "not such a work vector".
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
  // Structure members and root input sizes are needed in any build. A variable tagged otherwise is
  // needed only as a shared local data store outside simulation builds.
  if (varInfo->varType == ZVBCG::ZVB_CG_DWORK_VAR || varInfo->varType == ZVBCG::ZVB_CG_ROOT_INPUT_SIZE_VAR)
    return true;
  return isSharedLocalDataStore && !isSimulationBuild(cbd);
}

CG::Var* createVar(PopulateVarGroupsFcnIF& vgi, int dataIdx, CG::Scope* scope) {
  ensureNameConfigTagCategory(vgi);
  const VQCompBD* cbd = vgi.getCompBD();
  const VQRootBD* root = vgi.getRootBD();
  ZVBCG::ZVBContext* context = vgi.getZvbCtx();
  vqDWorkMap& record = recordAt(cbd, dataIdx);
  const VQBlock* block = record.block;
  const int dwork = record.dworkIdx;
  VQ_ASSERT(block != nullptr);
  // Tested before anything is created, so a null result leaves the record's cgVar untouched.
  // createElement skips the datum on null.
  if (!hasVariable(vgi, block, dwork))
    return nullptr;

  // The type and the identifier come from the type block, which need not be the block itself.
  // Origin, storage and the record index are still asked of the block.
  const VQBlock* typeBlock = vgi.getDWorkTypeBlock(block);
  const vqDWorkRec& rec = typeBlock->getCompDWork(dwork);
  CG::Type* type = ZVBCG::ZVBCGTypeVQ::getBlockDWorkType(typeBlock, dwork, ZVBCG::IS_FLAT::Yes);
  CG::Type* storedType = ZVBCG::ZVBCGTypeVQ::getBlockDWorkStoredType(typeBlock, dwork);
  const DWorkOrigin origin = block->getCompDWorkOrigin(dwork);
  const bool isLocal = isLocalDWork(cbd, dataIdx);
  const bool isInForEach = VQImplicitIterSSUtil::GetClosestForEachSS(block) != nullptr;
  const bool isWorkOfBlockCode =
      origin == DWorkOrigin::RWork || origin == DWorkOrigin::IWork || origin == DWorkOrigin::PWork;
  // Work vectors of block code have their container replaced in any case. Others have it replaced
  // only if they are non-local, lie inside a For Each subsystem and the context's static matrices
  // are std::array.
  if ((isInForEach && !isLocal &&
       ZVBCG::getStaticMatrixContainerType(context) == CG::MatrixType::ContainerType::StdArray) ||
      isWorkOfBlockCode) {
    // Both types are converted together, so the stored type used for the file logging tag stays in
    // step with the type of the variable.
    type = CG::StdContainerTypeTools::replaceContainerType(type);
    storedType = CG::StdContainerTypeTools::replaceContainerType(storedType);
  }

  CG::Var* var = cg_var_create(scope, type, rec.identifier);
  VQ_ASSERT(var != nullptr);
  if (NdIndexingBlockUtils::isDWorkND(block, dwork))
    var->getOrCreateTag<CG::PreserveDimensionsTag>();
  attachKrfFileLoggingPreprocessingFunctionTag(var, storedType);
  if (!isInForEach)
    putTagHandler(var, CG::TagVequor::VequorTagValue::RootIO);
  // From here on, the variable can be reached through the record as well as through its tag.
  record.cgVar = var;
  VQ_ASSERT_MSG(block->getCompDWorkRecordIndex(dwork) == dataIdx,
                "blk->getCompDWorkRecordIndex(static_cast<size_t>(idx)) == aDataIdx");
  // Only work vector 0 of a data store block is entered as the store itself; its further work
  // vectors are not.
  if (dwork == 0 && isDataStore(block))
    context->addVarToDataStoreVarSet(var);

  ZVBCG::DynamicMatrixUtility* dynamicMatrices = context->getDynamicMatrixUtility();
  if (dynamicMatrices && dynamicMatrices->shouldIgnoreBounds() &&
      (ZVBCG::DynamicMatrixUtility::containsDynamicMatrixType(type) || type->kind() == CG::TypeKind::Image ||
       type->kind() == CG::TypeKind::String)) {
    // Local variables are listed separately from the others, which are entered for initialisation
    // and termination instead.
    if (isLocal)
      dynamicMatrices->addLocalVar(var);
    else
      dynamicMatrices->addInitTermVar(var);
  }

  ZVB_CORE::CoderDI* coderDI = GetCoderDIForDWork(block, dwork);
  const krArray* signalObject = signalObjectOf(block, dwork, coderDI);
  // The variable of a rate transition carries no interface tag. Code that reads the tag later,
  // such as resolveElementCoderGroupName, sees null for it and takes the fallbacks.
  if (block->getBlockType() != VQ_RATETRANS_BLOCK)
    ZVB_CORE::CoderDITag::setCoderDI(var, coderDI);

  // In a simulation target, the main work vector of a global or shared data store is tagged with
  // the store's model index. It bypasses tagDWorkKind, so no signal object is registered for it
  // here.
  if (dwork == 0 && isDataStore(block) && root->getMdlRefTgtType() == MdlRefTgtType::Simulation &&
      (vqcomp::dsm::DataStoreGlobalDSM(block) || vqcomp::dsm::DataStoreSharedLocalDSM(block))) {
    ZVBCG::zvbCreateVarTag3(var, ZVBCG::ZVB_CG_GLOBAL_DSM_VAR, dataIdx, block->getDataStore().modelIndex);
  } else {
    tagDWorkKind(vgi, var, record, dataIdx, signalObject);
  }

  tagNetVariantCondition(var, block);
  registerPresetAlignment(vgi, var, record, signalObject);
  if (VQFEAT_AddVolatileToDWork.value() > 0 && getCompHasVolatileData(block))
    makeVolatile(vgi, var, block);

  // Asks the interface directly instead of the tag, so a rate transition's variable is covered
  // although it was left untagged above.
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
  const VQBlock* block = record.block;
  const CoderGroupMappingInfo* mapping = cbd->getCoderGroupMappingInfo();
  // The order is significant: a deep learning type wins over data transfer, data store and state,
  // whatever the block is.
  if (isDeepLearningDataType(block->getCompDWorkDataType(record.dworkIdx), vgi))
    return getDeepLearningGroupName();
  if (vgi.isDataTransferVar(data.var)) {
    std::string name = vqcomp::getDataTransferGroupName(cbd);
    // An empty name may be replaced by later fallbacks only if bit 128 of the testing hook is set.
    // Otherwise getDefaultElementCoderGroupName returns the empty name as it is.
    data.allowsFallbackName = name.empty() && (VQHOOK_CoderDataGroupTesting.value() & 128) != 0;
    return name;
  }
  if (data.isGlobalDataStore)
    return mapping->getDefaultGlobalDataStoresCoderGroupName();
  if (data.isSharedLocalDataStore) {
    // A mapping made for this one data store goes before the default for shared stores.
    std::string name = mapping->getIndividualDSMGroupPropertyFromMapping(block).groupName;
    return name.empty() ? mapping->getDefaultSharedLocalDataStoresCoderGroupName() : name;
  }
  // Discrete states and everything in a Memory block count as state, and the mapping is asked by
  // block and index, not for one model-wide default.
  if (block->getCompDWorkUsageFlag(record.dworkIdx) == DWorkUsage::DState || block->getBlockType() == VQ_MEMORY_BLOCK)
    return mapping->getStateCoderGroupName(block, record.dworkIdx);
  // Data stores that were marked neither global nor shared come this far. Without an identifier of
  // their own, they fall through to the default for internal data.
  if (isDataStore(block)) {
    std::string name = getDataStoreMemoryIdentifier(vgi.getRootBD(), block, data.var->name());
    if (!name.empty())
      return name;
  }
  return mapping->getDefaultInternalDataCoderGroupName();
}

} // namespace DWorks

void createDWorkVarGroupElements(PopulateVarGroupsFcnIF& vgi, PopulateVarGroupsImpl&) {
  ZVBCG::ZVBContext* context = vgi.getZvbCtx();
  const VQCompBD* cbd = vgi.getCompBD();
  const CreateVQModelVarGroup& creator = getKindCreator(tDWork);
  const int numRecords = vq::count(cbd->dworkMap);
  // With 5 records and a count of 3, this loop visits records 3 and 4 and the next one 0 to 2.
  // Both create variables directly, outside the element loop that assigns groups.
  for (int idx = cbd->numGlobalDWorks; idx < numRecords; ++idx)
    if (isLocalDWork(cbd, idx))
      creator.createElementVar(vgi, idx, context->getLocalVarScope());
  for (int idx = 0; idx < cbd->numGlobalDWorks; ++idx)
    if (hasNonAutoStorageClass(cbd, idx))
      creator.createElementVar(vgi, idx, context->getNonAutoSCVarScope());

  // Runs through the systems in structure order and adds the members to their var groups.
  createVarGroupElementsInHStructOrder(ShouldCreateVQModelVarGroupImpl<tDWork>(), vgi, creator);
  VQ_VERIFY_MSG(ZVBCG::isHierarchicalVarGroup(tDWork), "ZVBCG::isHierarchicalVarGroup(varGroupType)");
  // Nesting comes after the member loop, so the groups already hold their elements when they are
  // placed inside one another.
  nestAllSubstructures(VarGroupIndexPredefined<tDWork>(), vgi);
  // The arguments take the types of the work vectors' own variables, which exist by now.
  CreateCanonicalArgDefVarsImpl<CanonicalArgDefDW>(vgi, nullptr).createForAllSystems();
}

} // namespace VQCG
