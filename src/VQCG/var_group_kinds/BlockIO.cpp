// Block outputs as var group elements: which buffers a system's block I/O structure holds, their variables, and the
// coder data groups they may join.
#include "engine/diagram/BlockIO.h"

#include "VQCG/var_group_kinds/CanonicalArgDefs.h"
#include "VQCG/var_group_population/KindCreators.h"
#include "VQCG/var_group_population/KindModules.h"
#include "VQCG/var_group_population/NestSubstructures.h"
#include "VQCG/var_group_population/PopulateVarGroupsImpl.h"
#include "VQCG/var_group_population/VarTagging.h"
#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/CoderDI.h"
#include "cgmodel/coder_groups/CoderDataGroup.h"
#include "cgmodel/coder_groups/CoderGroupManager.h"
#include "cgmodel/coder_groups/CoderGroupMappingInfo.h"
#include "clients/dictionary/StoragePackages.h"
#include "clients/mappings/VqAutosarClient.h"
#include "common/Features.h"
#include "engine/blocks/BlockQueries.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/blocks/VQBlock.h"
#include "engine/blocks/data/DataPlacement.h"
#include "engine/blocks/vqPort.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/connectivity/Execution.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/systems/CanonicalIO.h"
#include "engine/systems/ForEach.h"
#include "engine/systems/bdCompInfo.h"
#include "identifiers/NameSpace.h"
#include "ir/TypeTools.h"
#include "ir/Var.h"
#include "ir_context/DynamicMatrixUtility.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/types/TypeQueries.h"
#include "ir_context/variables/CoderDITag.h"
#include "ir_context/variables/VarInfo.h"
#include "ir_context/variables/VarTags.h"
#include "numeric/DataObject.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "support/PlatformFeatures.h"
#include "vqcg_impl/coder_groups/CoderGroupUtils.h"
#include "vqcg_impl/zvbcg/NdIndexingBlockUtils.h"
#include "vqcg_impl/zvbcg/ZVBCGTypeVQ.h"

#include <boost/range/adaptor/reversed.hpp>

namespace VQCG {
namespace {

// The index counts over the whole buffer table, not within a section. The const_cast lets a caller
// that holds only a const cbd write to the record, which createBlockIOVar does when it stores the
// new variable in cgVar.
vqBlockIOBuffer& bufferAt(const VQCompBD* cbd, int dataIdx) {
  return const_cast<VQCompBD*>(cbd)->blockIO.buffers.at(dataIdx);
}

/// The record of a block output's variable. Outside the global section the var tag counts within the section, which
/// the variable's own record tells.
const vqBlockIOBuffer& bufferOf(const VQCompBD* cbd, const CG::Var* var) {
  // The way back from variable to record uses the var type and index that createBlockIOVar stored
  // through zvbCreateVarTag4. A variable without that information trips the assert, so this must
  // not be called before the tag is set.
  const ZVBCG::VarInfo* varInfo = ZVBCG::findVarInfo(var);
  VQ_ASSERT(nullptr != varInfo);
  const BlockIOTable& table = cbd->blockIO;
  // A custom or external var type comes from the storage class and not from the section, so the
  // type alone does not tell which section the index counts in. Each section is tried, and the
  // comparison with cgVar picks the right one. If External starts at 10 and Local at 14, index 2
  // tries buffer 12 and then buffer 16. The size test keeps the sum inside the section.
  if (varInfo->varType != ZVBCG::ZVB_CG_BLOCKIO_VAR)
    for (const BufferSection section : {BufferSection::External, BufferSection::Local, BufferSection::Constant})
      if (varInfo->index < table.size(section) && table.buffers[table.start(section) + varInfo->index].cgVar == var)
        return table.buffers[table.start(section) + varInfo->index];
  // Reached for plain block I/O variables, whose index is already the position in the whole table,
  // and for a variable that none of the three sections above holds.
  return bufferAt(cbd, varInfo->index);
}

/// The var type of a buffer's variable, by the storage class in effect and where the buffer lies.
ZVBCG::ZvbCgVarTypeEnum blockIOVarType(ssZVBStorageType storageClass, BufferSection section) {
  // The storage class outranks the section. A Local buffer whose class is ExportedGlobal becomes
  // an external variable; the section counts only for classes that have no case here, such as
  // Auto.
  switch (storageClass) {
  case ssZVBStorageType::Custom: return ZVBCG::ZVB_CG_CUSTOM_BLOCKIO_VAR;
  case ssZVBStorageType::ExportedGlobal:
  case ssZVBStorageType::ImportedExtern:
  case ssZVBStorageType::ImportedExternPointer: return ZVBCG::ZVB_CG_EXTERNAL_BLOCKIO_VAR;
  default:
    // The External section has no case, so an Auto buffer there gets the same var type as a Global
    // one, and varTagIndex then gives it its position in the whole table.
    switch (section) {
    case BufferSection::Local: return ZVBCG::ZVB_CG_LOCAL_BLOCKIO_VAR;
    case BufferSection::Constant: return ZVBCG::ZVB_CG_CONST_BLOCKIO_VAR;
    default: return ZVBCG::ZVB_CG_BLOCKIO_VAR;
    }
  }
}

/// Inside a For Each subsystem a signal holds one slice per iteration. A subsystem called by a block in between runs
/// the whole of its data in each call.
void markForEachSlice(CG::Var* var, const VQBlock* owner, ZVBCG::ZvbCgVarTypeEnum varType) {
  const bool isSliceable = varType == ZVBCG::ZVB_CG_CONST_BLOCKIO_VAR || varType == ZVBCG::ZVB_CG_BLOCKIO_VAR ||
                           varType == ZVBCG::ZVB_CG_DWORK_VAR || varType == ZVBCG::ZVB_CG_CONST_PARAM_VAR ||
                           varType == ZVBCG::ZVB_CG_CONST_PARAM_WITH_INIT_VAR;
  // Locals and data of a storage class of their own are never slices, wherever they lie.
  if (!isSliceable)
    return;
  // The walk goes outwards and the nearest ancestor that matters decides. An owner in a
  // function-call subsystem that lies in a For Each subsystem stays unmarked, while one in a For
  // Each subsystem that lies in a function-call subsystem is marked. The For Each test comes
  // first, so a parent that meets both tests marks the variable.
  for (const SubsystemBlock* parent = owner->getDrawnParent(); parent; parent = parent->getDrawnParent()) {
    if (VQImplicitIterSSUtil::IsForEachSS(parent) || VQImplicitIterSSUtil::IsHiddenCoreSS(parent)) {
      ZVBCG::setForEachSliced(var, true);
      return;
    }
    if (parent->getSubsystemType() == SubsystemType::FunctionCall)
      return;
  }
}

// This makes no check of its own for a function-call subsystem in between, as markForEachSlice
// does, so the two answers are not interchangeable.
bool isInsideForEach(const VQBlock* block) {
  return VQImplicitIterSSUtil::GetClosestForEachSS(block) != nullptr;
}

/// The record keeps an offset in the block I/O structure that no variable uses.
bool isUnusedModelRefSlot(const vqBlockIOBuffer& buffer) {
  return buffer.port->hasUnusedBlockIOOffset();
}

bool ownerIsInVequorFunction(const VQBlock* block) {
  // A block may have no call graph node, and then it counts as lying outside such a function.
  const VqFcnCallMgr::VqCallGraphNode* node = gcg_BlockParentNode(block);
  return node && node->getVequorFunctionBlock();
}

/// The storage class that decides what the variable is: one that defers to the defaults, or that the model or the
/// data interface forces to automatic storage, counts as Auto.
ssZVBStorageType effectiveStorageClass(const VQCompBD* cbd, const ZVB_CORE::CoderDI* coderDI) {
  const ssZVBStorageType raw = coderDI->filteredStorageClass();
  // One of these conditions is enough. An ExportedGlobal output in a model that forces data to a
  // non-exported class comes out as Auto, so blockIOVarType goes by the section instead.
  // createBlockIOVar still keeps the raw class for one later decision.
  if (raw == ssZVBStorageType::ModelDefault || coderDI->isNewStorageClass() || coderDI->isMarkedAsModelDefault() ||
      ForceDataToNonExportedStorageClass(cbd))
    return ssZVBStorageType::Auto;
  return raw;
}

/// The variable's index in the var tag: its position in the section that its storage puts it in.
int varTagIndex(const VQCompBD* cbd, const vqBlockIOBuffer& buffer, int dataIdx, ZVBCG::ZvbCgVarTypeEnum varType) {
  // A buffer at position 12 in a section that starts at 10 gets index 2 when its type is custom,
  // external, local or constant; a plain block I/O variable keeps 12. The start is that of the
  // buffer's section, whatever the var type. bufferOf adds the start again, so the two functions
  // must change together.
  switch (varType) {
  case ZVBCG::ZVB_CG_BLOCKIO_VAR: return dataIdx;
  case ZVBCG::ZVB_CG_CUSTOM_BLOCKIO_VAR:
  case ZVBCG::ZVB_CG_EXTERNAL_BLOCKIO_VAR:
  case ZVBCG::ZVB_CG_LOCAL_BLOCKIO_VAR:
  case ZVBCG::ZVB_CG_CONST_BLOCKIO_VAR: return dataIdx - cbd->blockIO.start(buffer.section);
  default: return dataIdx;
  }
}

/// A local output that nothing outside the IR reads keeps its role in the interface of its function.
bool isReadOnlyByIR(const VQBlock* owner, int port, bool isOwnerInForEach) {
  // Each test up to the end of the function rules out one kind of owner or reader, and true is
  // left only when none of them applies.
  if (owner->getCompPGTBlockFuncCalledFromIR() || owner->getBlockType() == VQ_VARIANT_MERGE_BLOCK || isOwnerInForEach)
    return false;
  // The AUTOSAR client may be absent, and then this test rules nothing out.
  if (const VqAutosarClient* autosar = VqAutosarClient::getInstance(); autosar && autosar->isAutosarIoBlock(owner))
    return false;
  // A single destination whose block function is called from the IR is enough to refuse. An output
  // without destinations passes the loop and yields true.
  for (const VqeActDst& destination : vqeGetBoundedDsts(owner, port))
    if (destination.getInputPort()->getBlock()->getCompPGTBlockFuncCalledFromIR())
      return false;
  return true;
}

/// The IR type of the variable, and the one with the signal's dimensions.
struct BlockIOTypes {
  // createBlockIOVar creates the variable with this type and bases its dynamic matrix checks on
  // it.
  CG::Type* flat = nullptr;
  // Not the type of the variable itself. It travels in the string tag and in the tag for logging
  // to a file, where the dimensions would otherwise be lost.
  CG::Type* unflattened = nullptr;
};

BlockIOTypes blockIOTypes(const ZVBCG::ZVBContext* context, const PopulateVarGroupsFcnIF::OutputPort& source, bool isND,
                          bool isLocal) {
  BlockIOTypes types;
  // The setting goes into the request for the flat type alone, so an N-D output gets a flat type
  // that was asked for with its dimensions preserved.
  const auto preserve = isND ? ZVBCG::PreserveDimensions::Yes : ZVBCG::PreserveDimensions::No;
  types.flat =
      ZVBCG::ZVBCGTypeVQ::getBlockOutputType(source.block, source.port, ZVBCG::IS_FLAT::Yes, -1, ZVBCG::KeepAllDims::No,
                                             ZVBCG::CreateSymbolicDims::Yes, ZVBCG::UseDestinationDims::No, preserve);
  types.unflattened =
      ZVBCG::ZVBCGTypeVQ::getBlockOutputType(source.block, source.port, ZVBCG::IS_FLAT::No, -1, ZVBCG::KeepAllDims::No,
                                             ZVBCG::CreateSymbolicDims::Yes, ZVBCG::UseDestinationDims::No);
  // Slices of a For Each subsystem are plain arrays even where standard arrays hold other matrices.
  if (isInsideForEach(source.block) && !isLocal &&
      ZVBCG::getStaticMatrixContainerType(context) == CG::MatrixType::ContainerType::StdArray) {
    // Both types are replaced, so that the variable and the type recorded in its tags agree on the
    // container.
    types.flat = CG::StdContainerTypeTools::replaceContainerType(types.flat);
    types.unflattened = CG::StdContainerTypeTools::replaceContainerType(types.unflattened);
  }
  return types;
}

void tagStringType(CG::Var* var, CG::Type* unflattened) {
  if (!CG::TypeTools::containsKind(unflattened, CG::TypeKind::String))
    return;
  var->getOrCreateTag<CG::StringBlockIOVarTag>()->unflattenedType = unflattened;
}

/// The data of a custom storage class: how code reaches it and whether it is initialised there.
void setCustomStorage(PopulateVarGroupsFcnIF& vgi, CG::Var* var, const vqBlockIOBuffer& buffer, const VQBlock* owner,
                      const ZVB_CORE::CoderDI* coderDI) {
  ZVBCG::ZVBContext* context = vgi.getZvbCtx();
  ZVBCG::setIsCSCFuncScoped(var, buffer.isFunctionScoped);
  // The signal object is optional. The assert accepts a null one, and the concurrent access step
  // at the end is skipped without it.
  const VqSignal* signal = vqGetSignalObjectFromKrArray(coderDI->getDataObject().get());
  VQ_ASSERT_MSG(!signal || isCustomStorageRegistered(signal), "sigObj->isCustomStorageRegistered(aVGI->getRootBD())");
  if (!vgi.isCustomStorageInitializedInCode(signal))
    context->addVarToExternInitializedVariables(var);
  // This sets a flag on the whole population, which nothing here clears again, so one
  // non-addressable output is enough. The mark on the variable itself is set later in
  // createBlockIOVar.
  if (!coderDI->isAddressable())
    vgi.setHasNonAddressableVars(true);
  const CustomStorageRecord* record =
      CustomStorageUtils::getCustomStorageRecord(coderDI->getPackageName(), coderDI->getCustomStorageClassName());
  // A storage class for which no record is found counts as free of side effects.
  ZVBCG::setCSCSideEffect(var, record && record->mayHaveSideEffect);
  // Concurrent access is a setting of the signal object and is taken over only for data store
  // memory blocks. For other owners the attribute is left alone.
  if (owner->getBlockType() == VQ_DATA_STORE_MEMORY_BLOCK && signal)
    ZVBCG::setCSCHasConcurrentAccess(var, signal->getIsConcurrentAccess());
}

} // namespace

namespace BlockIO {

// Global buffers are in the group in each case, External ones only with acceleration support,
// Local and Constant ones not at all. The External condition is the opposite of the one under
// which createBlockIOVarGroupElements creates those variables itself, so the two must change
// together.
bool isInGroup(const VQCompBD* cbd, int dataIdx) {
  const BufferSection section = bufferAt(cbd, dataIdx).section;
  return section == BufferSection::Global || (section == BufferSection::External && cbd->compileSupportsAcceleration());
}

void updateElementData(VarGroupElementData& data, PopulateVarGroupsFcnIF& vgi) {
  const vqBlockIOBuffer& buffer = bufferOf(vgi.getCompBD(), data.var);
  const PopulateVarGroupsFcnIF::OutputPort owner = vgi.getBlockIOOwner(buffer);
  const ZVB_CORE::CoderDI* coderDI = GetCoderDIForSignal(owner.block, owner.port);
  // This flag and the next are written only when their conditions hold; otherwise the element data
  // keeps what it held on entry. The constant rate flag needs a model reference target, a
  // variable-size output, a constant rate and the consent of the coder DI.
  if (vgi.getRootBD()->isModelReferenceTarget() && owner.block->getOutputPort(owner.port)->isVariableSize()) {
    // A block without sampling information of its own runs at no constant rate.
    const Rate* rate = owner.block->samplingInfo.getOutputPortRate(owner.port);
    data.isConstantRateModelRefIO = rate && rate->isConstant() && coderDI->isConstantRateIO();
  }
  if (VQFEAT_UnstructuredNewStorageClassAtMdlRefIO.value() > 0)
    data.isNewStorageClassAtModelRefIO = coderDI->isNewStorageClassAtModelRefIO();
}

void checkCoderGroup(VarGroupElementData& data, PopulateVarGroupsFcnIF& vgi, CoderGroupImplementation implementation) {
  // Data stores that are global or shared between functions must not land in a multi-instance
  // group. This is checked before the general rules of the group.
  if (data.isGlobalDataStore || data.isSharedLocalDataStore)
    VQ_VERIFY_MSG(implementation != CoderGroupImplementation::MultiInstance,
                  "aGroupImplementation != VQCG::CoderGroupImplementation::MultiInstance");
  const VQCompBD* cbd = vgi.getCompBD();
  const CoderGroupErrorHandler& errors =
      getCastedCGModel(vgi.getRootBD())->getCoderGroupManager()->getCoderGroupErrorHandler();
  // The error handler returns its finding and throwIfError turns it into an exception. The group
  // is dereferenced here, so it must be set before this call.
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
  // Locals, constants and variables with a storage class of their own carry another var type and
  // are not needed. The tag leaves out the unused model reference slots that createBlockIOVar
  // marks at its end.
  return varInfo->varType == ZVBCG::ZVB_CG_BLOCKIO_VAR && !var->getTag<UnusedModelRefBlockIOTag>();
}

CG::Var* createVar(PopulateVarGroupsFcnIF& vgi, int dataIdx, CG::Scope* scope) {
  // This comes first because createBlockIOVar goes on to attach a name config tag.
  ensureNameConfigTagCategory(vgi);
  // The helper is a temporary that lives until the call has returned, so createBlockIOVar may use
  // the hook but must not keep a reference to it.
  return createBlockIOVar(vgi, dataIdx, scope, BlockIOHelper(vgi));
}

ZVB_CORE::CoderDI* coderDI(const VQCompBD* cbd, VarGroupElementData& data) {
  // Only cbd is at hand, so block and port come from the buffer record itself and not from
  // getBlockIOOwner, as they do in createBlockIOVar and updateElementData.
  const vqBlockIOBuffer& buffer = bufferOf(cbd, data.var);
  return GetCoderDIForSignal(buffer.getBlock(), buffer.getPortIndex());
}

std::string mappedGroupName(PopulateVarGroupsFcnIF& vgi, VarGroupElementData& data, const VQCompBD* cbd) {
  const ZVB_CORE::CoderDI* own = coderDI(cbd, data);
  // The flag is only ever raised here, not cleared. A class that is specified as Auto does not
  // count as one of the output's own.
  if (own->isStorageClassSpecified() && own->filteredStorageClass() != ssZVBStorageType::Auto)
    data.hasOwnStorageClass = true;
  // The group name is looked up for the mapped source of the buffer, whereas the storage class
  // test above asks the buffer's own output.
  const PopulateVarGroupsFcnIF::OutputPort source = vgi.getBlockIOMappedSource(bufferOf(cbd, data.var));
  return cbd->getCoderGroupMappingInfo()->getBlockIOCoderGroupName(source.block, source.port);
}

} // namespace BlockIO

CG::Var* createBlockIOVar(PopulateVarGroupsFcnIF& vgi, int dataIdx, CG::Scope* scope, const BlockIOHelperBase& hook) {
  const VQCompBD* cbd = vgi.getCompBD();
  const VQRootBD* root = vgi.getRootBD();
  ZVBCG::ZVBContext* context = vgi.getZvbCtx();
  vqBlockIOBuffer& buffer = bufferAt(cbd, dataIdx);
  // Two outputs play a part from here on. The owner supplies the storage class and what the tags
  // say; the type source in info supplies type, rate and N-D status. They must not be exchanged.
  const PopulateVarGroupsFcnIF::OutputPort owner = vgi.getBlockIOOwner(buffer);
  const PopulateVarGroupsFcnIF::BlockIOVarInfo info = vgi.getBlockIOVarInfo(buffer);
  const bool isInvariant = buffer.section == BufferSection::Constant;
  // A function-scoped buffer in the Local section does not count as local here. It takes the
  // non-local path for dynamic matrices and in the storage switch, although blockIOVarType, which
  // sees only the section, can still give it the local var type.
  const bool isLocal = buffer.section == BufferSection::Local && !buffer.isFunctionScoped;
  const bool isGlobal = buffer.section == BufferSection::Global;
  const bool isTranslatedForVerification = root->getZVBExternMdlXlate() == ExternMdlXlate::DesignVerification;
  const bool isObserved = isTranslatedForVerification && owner.block->isObservedInTranslation();

  const bool isConstantRate = info.typeSource.block->samplingInfo.getOutputPortRate(info.typeSource.port)->isConstant();
  // Only the two facts together rule N-D out. A buffer in the Constant section whose source runs
  // at another rate is still put to isBlockIoND.
  const bool isND = !(isInvariant && isConstantRate) &&
                    NdIndexingBlockUtils::isBlockIoND(info.typeSource.block, info.typeSource.port);
  const BlockIOTypes types = blockIOTypes(context, info.typeSource, isND, isLocal);

  // A referenced model simulated in the virtual machine keeps only the slot of a variable-size function output.
  if (cbd->mdlRefVmSimulationCompile() && cbd->dropsVarSizeOutputsOfVequorFunctions() &&
      owner.block->getOutputPort(owner.port)->isVariableSize() && ownerIsInVequorFunction(owner.block)) {
    // This exit comes before cg_var_create, so no variable exists, buffer.cgVar stays as it was
    // and the caller gets null. The check demands that the record is marked as an unused slot.
    VQ_VERIFY_MSG(isUnusedModelRefSlot(buffer), "buffer->flags.unusedBlockIOOffest");
    return nullptr;
  }

  CG::Var* var = cg_var_create(scope, types.flat, info.name);
  VQ_ASSERT(var != nullptr);
  if (VQFEAT_TraceVarSource.value() > 0)
    createZVBCGSrcLocTagForVar(var, context, owner.block, ZVBCG::ModelElementType::BlockOutput,
                               static_cast<std::uint16_t>(owner.port));
  // The record is linked to the variable before any tag is set. bufferOf compares against this
  // field, and the assert in the root outport step expects it to be unchanged.
  buffer.cgVar = var;

  ZVBCG::DynamicMatrixUtility* dynamicMatrices = context->getDynamicMatrixUtility();
  // Nothing is listed while bounds are kept or when there is no utility. Otherwise local variables
  // and the rest go into separate lists, and a function-scoped buffer counts among the rest.
  if (dynamicMatrices && dynamicMatrices->shouldIgnoreBounds() &&
      (ZVBCG::DynamicMatrixUtility::containsDynamicMatrixType(types.flat) ||
       types.flat->kind() == CG::TypeKind::Image || types.flat->kind() == CG::TypeKind::String)) {
    if (isLocal)
      dynamicMatrices->addLocalVar(var);
    else
      dynamicMatrices->addInitTermVar(var);
  }
  // The same flag asked for the preserved dimensions in the flat type, so tag and type agree.
  if (isND)
    var->getOrCreateTag<CG::PreserveDimensionsTag>();
  tagStringType(var, types.unflattened);
  if (info.reusableWithDifferentSize)
    context->addToReusableDiffSizedVarSet(var);
  // ConstBlockIOHelper uses this hook to insist on static matrices of known size.
  if (hook.validatesVarType())
    hook.validateVarType(types.flat);

  // The coder DI must be attached before the value hook runs further down, because BlockIOHelper
  // reads it back from the variable and does nothing without it.
  ZVB_CORE::CoderDI* coderDI = GetCoderDIForSignal(owner.block, owner.port);
  ZVB_CORE::CoderDITag::setCoderDI(var, coderDI);
  const ssZVBStorageType rawStorageClass = coderDI->filteredStorageClass();
  // The effective class selects the var type and the case of the switch. The raw class is used
  // once, in the default case, to notice a class that did not take effect.
  const ssZVBStorageType storageClass = effectiveStorageClass(cbd, coderDI);

  // The access functions of a subsystem's outputs that this output feeds learn the model instance as well.
  if (ZVB_CORE::isAccessFunctionCoderDI(coderDI))
    for (const VqeActDst& destination : vqeGetBoundedDsts(owner.block, owner.port))
      if (const VQBlock* reader = destination.getInputPort()->getBlock();
          reader->getBlockType() == VQ_OUTPORT_BLOCK && !IS_ROOT_OUTPORT_BLOCK(reader))
        registerInstanceHandleForAccessFunctions(context, GetCoderDIForSignal(reader, 0));

  // One To File block among the destinations is enough. The call is given the unflattened type,
  // since the variable's own type is flat.
  for (const VqeActDst& destination : vqeGetActDsts(owner.block, owner.port))
    if (destination.getInputPort()->getBlock()->getBlockType() == VQ_TO_FILE_BLOCK)
      attachKrfFileLoggingPreprocessingFunctionTag(var, types.unflattened);

  // With the intrinsic function feature the variable only has to stay traceable. Without it the
  // variable is listed as pseudo-volatile and is also barred from being made local.
  if (VQFEAT_AddVolatileToDWork.value() > 0 && getCompHasVolatileData(owner.block)) {
    if (VQFEAT_ZVBCGVolatileVarIntrinsicFcn.value() > 0) {
      context->addVarToTraceableVarSet(var);
    } else {
      context->addVarToPseudoVolatileVarSet(var);
      context->addVarToNonLocalizableVarSet(var);
    }
  }
  const bool isOwnerInForEach = isInsideForEach(owner.block);
  // Nothing inside a For Each subsystem gets this tag. Elsewhere a storage class other than Auto
  // is enough, so a Local buffer with an exported class is tagged, while a Local or External one
  // with Auto is not.
  if (!isOwnerInForEach && (storageClass != ssZVBStorageType::Auto || isGlobal || isInvariant))
    putTagHandler(var, CG::TagVequor::VequorTagValue::RootIO);

  if (coderDI->getDataObject())
    vgi.registerSignalObjectVar(var, coderDI->getDataObject().get(), coderDI);
  tagPresetAlignment(var, owner.block, owner.port, info.name, cbd, vgi.getTflCGInterface());
  tagNetVariantCondition(var, owner.block->getOutputPort(owner.port));

  // Built from the effective class. The tag, its index, the name config and the For Each step all
  // take this one value, so they cannot disagree about where the variable lives.
  const ZVBCG::ZvbCgVarTypeEnum varType = blockIOVarType(storageClass, buffer.section);
  ZVBCG::zvbCreateVarTag4(var, varType, varTagIndex(cbd, buffer, dataIdx, varType), owner.block);
  setNameConfigTag(var, buffer.name, owner.port, owner.block, varType);
  switch (storageClass) {
  case ssZVBStorageType::Custom: setCustomStorage(vgi, var, buffer, owner.block, coderDI); break;
  case ssZVBStorageType::ExportedGlobal:
  case ssZVBStorageType::ImportedExtern:
  case ssZVBStorageType::ImportedExternPointer:
    // Set for each of the three classes, but true only for the imported pointer. The registration
    // that follows is for exported variables alone, under their signal identifier.
    ZVBCG::setIsPointer(var, storageClass == ssZVBStorageType::ImportedExternPointer);
    if (storageClass == ssZVBStorageType::ExportedGlobal)
      vgi.registerExportedBlockIOVar(owner.block->getOutputPort(owner.port)->getZVBSignalIdentifier(), var);
    break;
  default:
    if (isLocal) {
      if (isReadOnlyByIR(owner.block, owner.port, isOwnerInForEach))
        putTagHandler(var, CG::TagVequor::VequorTagValue::ReadByTemplate);
    } else {
      // Variables of the Constant section become read-only, the others explicitly writable. The
      // hook after this may then attach a value to the variable.
      var->setReadOnly(isInvariant);
      hook.handleVQDVValueField(var, buffer, owner.block, owner.port);
    }
    ZVBCG::setIsPointer(var, owner.block->getOutputPort(owner.port)->isCompPointer());
    // In this case of the switch, a raw class other than Auto is one that was overridden or has no
    // case above. The variable is placed like a default one, but it stays traceable and is not
    // made local.
    if (rawStorageClass != ssZVBStorageType::Auto) {
      context->addVarToTraceableVarSet(var);
      context->addVarToNonLocalizableVarSet(var);
    }
    break;
  }

  // A block output that feeds the whole of a root outport may share the outport's variable.
  const VQBlock* feederRegion =
      VQFEAT_OptimizeRootOutport.value() > 0 ? vgi.getRootOutportFeederRegion(owner.block, owner.port) : nullptr;
  // This has to follow the storage switch, whose hook may have added the initialisation tag. Since
  // the sharing is the other branch, a variable made observable here is never registered as a
  // feeder of a root outport.
  if (isTranslatedForVerification && (var->hasTag<SignalObjectInitializationTag>() || isObserved)) {
    context->addVarToTraceableVarSet(var);
    context->addVarToNonLocalizableVarSet(var);
    context->makeVarObservable(var);
  } else if (feederRegion) {
    // The outport may have no flattened variable, and then the output simply keeps its own.
    if (CG::Var* outport = context->getFlattenedVarForRootOutport(feederRegion)) {
      context->addRootOutportFeeder(outport, var);
      VQ_ASSERT_MSG(var == buffer.cgVar, "var == buffer->cgVar");
    }
  }

  // This applies whatever the storage class, whereas setCustomStorage only raises the flag on the
  // population.
  if (!coderDI->isAddressable()) {
    ZVBCG::setIsAddressable(var, false);
    context->addVarToNonAddressableVarSet(var);
  }
  // The variable exists but isNeeded reports false for it once it has this tag. The early exit
  // near the top is the other case, in which no variable is made at all.
  if (context->vmBasedExecution() && root->isModelReferenceTarget() && isUnusedModelRefSlot(buffer))
    var->getOrCreateTag<UnusedModelRefBlockIOTag>();
  markForEachSlice(var, owner.block, varType);
  return var;
}

void BlockIOHelper::handleVQDVValueField(CG::Var* var, const vqBlockIOBuffer& buffer, const VQBlock* owner,
                                         int ownerPort) const {
  const VQRootBD* root = aVGI.getRootBD();
  const ZVB_CORE::CoderDI* coderDI = ZVB_CORE::CoderDITag::getCoderDI(var);
  // The feature value is a bit mask: 2 and 3 pass this test, 1 and 4 do not. The storage class
  // asked for at the end is the raw one. As the hook runs in the default case of the switch, the
  // tag goes to variables whose class is not Auto but was overridden or has no case of its own.
  if ((VQFEAT_IRTSupportInVQDV.value() & 2) == 0 ||
      root->getZVBExternMdlXlate() != ExternMdlXlate::DesignVerification ||
      !HasSigobjInitialValueForOutputPort(owner, ownerPort) || !coderDI ||
      coderDI->filteredStorageClass() == ssZVBStorageType::Auto)
    return;
  // Two type ids are needed: the signal's id shapes the type of the value, the value's id tells
  // how the bytes are to be read.
  const PopulateVarGroupsFcnIF::BlockIODataTypeIds dataTypes = aVGI.getBlockIODataTypeIds(buffer);
  // The execution block holds the initial value element by element in the output's own type, whatever the type and
  // the number of elements that the signal object states it with. The value borrows the data for the build.
  const std::vector<std::byte>& start =
      *aVGI.getZvbCtx()->GetCGIRContext()->make<std::vector<std::byte>>(getExecBlockOutputStart(owner, ownerPort));
  CG::Type* type = createCGTypeFromVQTypeAndWidth(root, dataTypes.signal, buffer.port->getCompDimsWidth(),
                                                  buffer.port->isComplex(), ZVBCG::IS_FLAT::Yes);
  // createBlockIOVar tests for this tag right after the switch and then makes the variable
  // observable.
  SignalObjectInitializationTag* tag = var->getOrCreateTag<SignalObjectInitializationTag>();
  VQ_ASSERT_MSG(tag != nullptr, "tag != nullptr");
  tag->value = createCGValueFromVQData(root, dataTypes.value, start.data(), type);
}

void ConstBlockIOHelper::validateVarType(CG::Type* flatType) const {
  // Types that are not static matrices pass unchecked.
  const auto* matrix = CG::StaticMatrixType::cast(flatType);
  VQ_ASSERT_MSG(!matrix || matrix->isKnownSize(),
                "!CG::StaticMatrixType::isa(aCGType) || CG::StaticMatrixType::cast(aCGType)->isKnownSize()");
}

void ConstBlockIOHelper::handleVQDVValueField(CG::Var* var, const vqBlockIOBuffer& buffer, const VQBlock* owner,
                                              int ownerPort) const {
  const VQRootBD* root = aVGI.getRootBD();
  // Only these two uses get a value attached; for ordinary code generation the variable is left
  // without one here.
  const bool isEvaluated =
      root->getZVBExternMdlXlate() == ExternMdlXlate::DesignVerification || aVGI.getZvbCtx()->vmBasedExecution();
  // The section alone is not enough. A buffer in the Constant section whose port does not run at a
  // constant rate gets no value.
  if (!isEvaluated || buffer.section != BufferSection::Constant ||
      !owner->samplingInfo.getOutputPortRate(ownerPort)->isConstant())
    return;
  const PopulateVarGroupsFcnIF::BlockIODataTypeIds dataTypes = aVGI.getBlockIODataTypeIds(buffer);
  // The simulator's output of the block stands for that of its execution block.
  const void* data = getSimBlockOutput(VqeActSrc(owner->getOutputPort(ownerPort)));
  // Without simulated data the variable stays without a value, although createBlockIOVar has
  // already set it read-only.
  if (!data)
    return;
  CG::Type* type = createCGTypeFromVQTypeAndWidth(root, dataTypes.signal, buffer.port->getCompDimsWidth(),
                                                  buffer.port->isComplex(), ZVBCG::IS_FLAT::Yes);
  ZVBCG::setCGVarCGValue(var, createCGValueFromVQData(root, dataTypes.value, data, type));
}

// createForAllSystems and registerFunctionInOutReuse both ask this question, so the second handles
// only systems for which the first has made variables. An inlined system has no function of its
// own and never qualifies. For a non-reused function the given subsystem decides, for a reusable
// one the node.
bool isCanonicalArgDefOwner(const VqFcnCallMgr::VqCallGraphNode* node, const VQBlock* subsystem) {
  switch (node->getZVBSystemCode()) {
  case ZVBSYS_INLINED: return false;
  case ZVBSYS_NONREUSED_FCN: return subsystem != nullptr;
  default:
    // A reusable function with an index of its own defines the arguments when it has an owner block; one without
    // (an instance of another) only when no instances are registered with it, which they are for every instance.
    if (!node->isFurtherInstance())
      return node->getSubsystemBlock() != nullptr;
    // A count of 0 or 1 makes the node the owner, a count of 2 or more does not.
    return node->getNumCopies() <= 1;
  }
}

/// An output that is written into the memory of an input shares the input's variable.
void registerFunctionInOutReuse(PopulateVarGroupsFcnIF& vgi) {
  ZVBCG::ZVBContext* context = vgi.getZvbCtx();
  for (const bdCompInfo* system : boost::adaptors::reverse(vqCGSysList(vgi.getCompBD()))) {
    const VqFcnCallMgr::VqCallGraphNode* node = system->getChildCallGraph();
    // The loop below reads the var fields that the canonical input and output creators fill, so
    // this must run after createCanonicalArgDefVars.
    const compCanonicalIO* canonicalIO = system->getCanonicalIO();
    if (!canonicalIO || !isCanonicalArgDefOwner(node, system->getSubsystemBlock()))
      continue;
    // The indices count in the canonical lists. A pair of input 0 and output 2 maps the variable
    // of inputs[0] to that of outputs[2].
    for (const FunctionInOutInfo& inOut : system->inOutArguments)
      context->addToLocalReusableVarMap(canonicalIO->inputs.at(inOut.canonicalInputIndex).var,
                                        canonicalIO->outputs.at(inOut.canonicalOutputIndex).var);
  }
}

// The order of the steps counts. Variables outside the group come first, then the group's members
// in structure order, then the nesting, which works on those members. The canonical argument
// variables follow, and the pairs of shared input and output come last because they read the
// variables stored just before.
void createBlockIOVarGroupElements(PopulateVarGroupsFcnIF& vgi, PopulateVarGroupsImpl&) {
  ZVBCG::ZVBContext* context = vgi.getZvbCtx();
  const VQCompBD* cbd = vgi.getCompBD();
  const CreateVQModelVarGroup& creator = getKindCreator(tBlockIO);

  // Local buffers are variables of the functions that compute them; those of a storage class of their own are globals.
  for (int idx = 0; idx < vq::count(cbd->blockIO.buffers); ++idx) {
    if (bufferAt(cbd, idx).section == BufferSection::Local)
      creator.createElementVar(vgi, idx, context->getLocalVarScope());
  }
  // With acceleration support isInGroup counts External buffers as members of the group, so they
  // are not created here.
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
