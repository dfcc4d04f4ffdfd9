// Looks for a reuse blocker in one block, and records the declarations and block functions that its code needs.

#include "cgmodel/CGModel.h"
#include "cgmodel/RLSData.h"
#include "cgmodel/coder_groups/CoderDI.h"
#include "clients/services/MessageServices.h"
#include "common/Features.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/blocks/data/DataStores.h"
#include "engine/blocks/families/BFunction.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "rls/ReuseBlockers.h"
#include "rls/SharedDataTypes.h"
#include "rls/SharedParameters.h"
#include "symbolic/VCService.h"
#include "vqcg_impl/rls/RLSUtilities.h"

namespace VQCG::rls {
namespace {

// A block of one of these types is refused by its type alone, before its data or parameters are
// looked at.
constexpr InternalBlockTypeEnum kModelBoundBlockTypes[] = {
    VQ_TO_FILE_BLOCK,   VQ_TO_WORKSPACE_BLOCK,   VQ_STOP_BLOCK,    VQ_FUNCTION_CALLER_BLOCK,
    VQ_FROM_FILE_BLOCK, VQ_FROM_WORKSPACE_BLOCK, VQ_MODELREF_BLOCK};

// A condition is known by its index, so anything other than the index of the true condition counts
// as a variant.
bool hasVariantCondition(const VQBlock* block) {
  VQ::VCService& conditions = VQ::VCService::getInstance();
  return conditions.getNetCondIdx(block) != conditions.getIdTRUE();
}

// The parameter is tested for null before its value is examined, so the order of these conditions
// matters. One bus among the outputs is enough.
bool isGroundedBusConstant(const VQBlock* block) {
  const DataTypeTable* types = block->getGrBlockDiagram()->getDataTypeTable();
  const auto isBus = [types](const vqPort* output) { return DtGetDataTypeIsBus(types, output->getDataType()); };
  return block->getBlockType() == VQ_CONSTANT_BLOCK && block->getCompRTP(0) &&
         std::ranges::any_of(block->outputPorts(), isBus) && isAllZeroParamValue(types, block->getCompRTP(0));
}

/// Whether a function call from the block starts code that is not shared.
bool callsUnsharedSubsystem(const VQBlock* block) {
  // Only function-call outputs are followed. A destination that is not a subsystem at all counts
  // as unshared, just like a subsystem that is not a compiled library one.
  for (const vqPort* output : block->outputPorts()) {
    if (output->getDataType() != VQ_FCN_CALL)
      continue;
    for (const VqeActDst& destination : vqeGetActDsts(block, output->getIndex()))
      if (const SubsystemBlock* callee = destination.getBlock()->asSubsystem();
          !callee || !callee->getCompiledReusableLibrarySS())
        return true;
  }
  return false;
}

} // namespace

// The first reason found ends the search, so the order decides what is reported: a stop block that
// also needs absolute time gives BlockType. It also decides what is recorded, because later checks
// do not run. ModelRLSProcessor searches again when the reason is BFunctionBlock, so a check moved
// ahead of checkBlockFunction could hide that reason from it.
std::optional<BlockerInfo> RLSFindBlockerInBlock::findBlocker() const {
  using Self = RLSFindBlockerInBlock;
  for (const auto check :
       {&Self::checkKindAndTiming, &Self::checkDataStores, &Self::checkBlockFunction, &Self::checkDWorks,
        &Self::checkOutputPorts, &Self::checkParameters, &Self::checkChartAndMessages})
    if (const Finding reason = (this->*check)())
      return BlockerInfo(fBlock, *reason);
  return std::nullopt;
}

RLSFindBlockerInBlock::Finding RLSFindBlockerInBlock::checkKindAndTiming() const {
  if (std::ranges::count(kModelBoundBlockTypes, fBlock->getBlockType()) != 0 || fBlock->isInstrumentationBlock() ||
      fBlock->getBlockTypeName() == "CCaller")
    return ReuseBlockerReason::BlockType;
  if (fBlock->needsAbsoluteTime())
    return ReuseBlockerReason::NeedsAbsTime;
  if (hasVariantCondition(fBlock))
    return ReuseBlockerReason::HasVariantCondition;
  if (BlockIsLumetraBFunction(fBlock) && GetBFcnRecSubclassData(fBlock)->accessesModelInfo)
    return ReuseBlockerReason::LumetraAccessesMdlInfo;
  return std::nullopt;
}

// Judges every data store that the block uses. The type test applies to global stores only, and
// asks for the type's header to be recorded on the way.
RLSFindBlockerInBlock::Finding RLSFindBlockerInBlock::checkDataStores() const {
  const DataTypeTable* types = fBlock->getGrBlockDiagram()->getDataTypeTable();
  std::vector<std::string> includes;
  for (int i = 0; i < vqcomp::dsm::vquGetNumDataStores(fBlock); ++i) {
    const VQBlock* store = vqcomp::dsm::vquGetDSMBlk(fBlock, i);
    if (vqcomp::dsm::DataStoreSharedLocalDSM(store))
      return ReuseBlockerReason::SharedLocalDSM;

    const bool isGlobal = vqcomp::dsm::DataStoreGlobalDSM(store);
    const DTypeId type = DtGetDataTypeIdAliasedThruTo(types, store->getCompDWorkDataType(0));
    if (isGlobal && isNonSharedDataType(types, fSubsystem, type, /*recordHeader=*/true))
      return ReuseBlockerReason::DSMHasNonSharedType;
    // With library information being recorded, a global store gets a declaration instead of the
    // D-work test. A local store, or a global one in a search that records nothing, has to pass
    // that test.
    if (isGlobal && fOptions.recordLibraryInfo) {
      if (std::optional<std::string> include = collectDeclaration(store))
        includes.push_back(*std::move(include));
    } else if (isDWorkBlocker(store, 0, fSubsystem)) {
      return ReuseBlockerReason::DWorkIsBlocker;
    }
  }
  // Reached only when no store blocks, so includes gathered before a blocker are dropped. Forward
  // declarations noted by collectDeclaration up to then stay.
  recordSharedDataIncludes(fSubsystem, includes);
  return std::nullopt;
}

// Returns the include text when the store's custom storage names a header. An empty header name
// gives nothing and no forward declaration either; only a store without such a header has its
// D-works noted for forward declaration.
std::optional<std::string> RLSFindBlockerInBlock::collectDeclaration(const VQBlock* store) const {
  if (const std::optional<std::string> header = getCustomStorageHeaderOfDWork(store))
    return header->empty() ? std::nullopt : std::optional(formatIncludeFileName(*header));
  for (int dwork = 0; dwork < store->getCompNumDWork(); ++dwork)
    fSubsystem->GetSubsystemCompInfo()->getZvbCompInfo()->DSMsThatNeedFwdDecl.insert(
        store->getCompDWorkRecordIndex(dwork));
  return std::nullopt;
}

// Charts are let through here and judged in checkChartAndMessages, so they never get the
// BFunctionBlock reason from this check.
RLSFindBlockerInBlock::Finding RLSFindBlockerInBlock::checkBlockFunction() const {
  if (fBlock->getBlockType() == VQ_KESTRUM_B_FUNCTION_BLOCK)
    return ReuseBlockerReason::BFunctionBlock;
  if (fBlock->getBlockType() != VQ_B_FUNCTION_BLOCK || BlockIsLumetraBFunction(fBlock))
    return std::nullopt;

  const BFunctionRecord& function = *GetBFcnRecSubclassData(fBlock);
  const bool allowsReuse = VQHOOK_AlwaysAllowBFunctionsForReuseAcrossModels.value() == 1 ||
                           (function.supportsReuseAcrossModels && VQFEAT_BFunctionReuseAcrossModelsSupport.isOn());
  // A code context build looks only at whether the function blocks contexts; the hook, the feature
  // and the declared support do not matter then. A function with both supportsReuseAcrossModels
  // and blocksCodeContexts false is therefore refused in an ordinary search and accepted in a
  // context build.
  if (fOptions.isCodeContextBuild ? function.blocksCodeContexts : !allowsReuse)
    return ReuseBlockerReason::BFunctionBlock;
  if (bfcnDataTypesBlockReuse(fBlock, fSubsystem))
    return ReuseBlockerReason::BFuncDataTypeBlocker;

  if (fOptions.recordLibraryInfo) {
    // The index comes from the reusable library subsystem found for fSubsystem, because fSubsystem
    // may be a plain subsystem nested inside it.
    const int systemIdx =
        RLSUtilities::getReusableLibrarySubsystemCompInfo(fSubsystem)->getChildCallGraph()->getSystemIdx();
    fBlock->getGrBlockDiagram()->getCGModel()->getRLSData()->addRLSToBFcnMap(function.name, systemIdx);
  }
  return std::nullopt;
}

// Covers the D-works of the block itself; those of data stores it uses are handled in
// checkDataStores.
RLSFindBlockerInBlock::Finding RLSFindBlockerInBlock::checkDWorks() const {
  for (int dwork = 0; dwork < fBlock->getCompNumDWork(); ++dwork)
    if (isDWorkBlocker(fBlock, dwork, fSubsystem))
      return ReuseBlockerReason::DWorkIsBlocker;
  return std::nullopt;
}

RLSFindBlockerInBlock::Finding RLSFindBlockerInBlock::checkOutputPorts() const {
  for (int port = 0; port < fBlock->getGrNumOutputPorts(); ++port) {
    const ZVB_CORE::CoderDI* storage = GetCoderDIForSignal(fBlock, port);
    const ssZVBStorageType storageClass = storage->filteredStorageClass();
    // Auto passes unless the port has a default group, and so does ModelDefault. Any other storage
    // class blocks even without a group.
    if ((storageClass != ssZVBStorageType::Auto && storageClass != ssZVBStorageType::ModelDefault) ||
        getDefaultGroupForPort(fBlock, port))
      return ReuseBlockerReason::NonAutoStoragePort;
    if (isOutputPortBlocker(fBlock, fSubsystem, port))
      return ReuseBlockerReason::PortIsBlocker;
  }
  return std::nullopt;
}

// Parameter slots may be null and are skipped. The test for a grounded bus comes last, so a
// parameter that blocks for its own sake is reported as ParamBlocker.
RLSFindBlockerInBlock::Finding RLSFindBlockerInBlock::checkParameters() const {
  for (int index = 0; index < fBlock->getCompNumRTPs(); ++index)
    if (const vqParam* parameter = fBlock->getCompRTP(index); parameter && isParamBlocker(parameter, fSubsystem))
      return ReuseBlockerReason::ParamBlocker;
  return isGroundedBusConstant(fBlock) ? Finding(ReuseBlockerReason::GroundedBus) : std::nullopt;
}

RLSFindBlockerInBlock::Finding RLSFindBlockerInBlock::checkChartAndMessages() const {
  const bool isChart = BlockIsLumetraBFunction(fBlock);
  if (isChart && bfcnDataTypesBlockReuse(fBlock, fSubsystem))
    return ReuseBlockerReason::BFuncDataTypeBlocker;
  if (vqmsg::IsMessageBlock(fBlock))
    return ReuseBlockerReason::MessageBlocker;
  // Naming the type Finding gives both branches a common type; a bare reason and nullopt would not
  // compile together.
  return isChart && callsUnsharedSubsystem(fBlock) ? Finding(ReuseBlockerReason::KTFBDrivesNonRLS) : std::nullopt;
}

} // namespace VQCG::rls
