// Checks the work vectors that have a storage class and a name of their own, and claims those names.
#include "cgmodel/coder_groups/CoderDI.h"
#include "common/Features.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/blocks/data/DataPlacement.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/ForEach.h"
#include "events/Handlers.h"
#include "identifiers/UserIdentifiers.h"
#include "ir_context/ZVBContext.h"
#include "numeric/DataObject.h"
#include "support/Diagnostics.h"

namespace {

/// The blocks whose states have a reusable storage class, by the name of the state.
using ReusableStates = std::unordered_map<std::string, const VQBlock*>;

/// One work vector with a storage class. Its coder data interface has already resolved a mapping to a legacy class.
class StoredDWork {
public:
  // interface_ must be declared before object_, which is initialized from it. object_ may be null
  // and is tested before each use; the block must have an interface for this index.
  StoredDWork(const VQBlock* block, int index)
      : block_(block), root_(block->getGrBlockDiagram()), record_(block->getCompDWork(index)),
        interface_(*GetCoderDIForDWork(block, index)),
        object_(vqGetSignalObjectFromKrArray(interface_.getDataObject().get())) {}

  // Without a CG model the storage counts as Auto, which skips the name and instance checks but
  // not the one for symbolic dimensions. A record marked isGlobalDSM claims no name here, yet must
  // still pass the instance check.
  void validate(ReusableStates& reusableStates) const {
    const ssZVBStorageType storage = root_->getCGModel() ? interface_.filteredStorageClass() : ssZVBStorageType::Auto;
    if (storage != ssZVBStorageType::Auto && storage != ssZVBStorageType::ModelDefault) {
      if (!record_.isGlobalDSM)
        claimIdentifier(storage, reusableStates);
      checkSingleInstance();
    }
    if (hasSymbolicDims() && interface_.isLegacyCustomStorageClass() && !interface_.isAddressable())
      vq::throwError(Vequor::Engine::SymbolicDimsNeedAddressableStorage(record_.identifier, block_->getFullPath()));
  }

private:
  bool hasSymbolicDims() const { return root_->getZVBContext()->useDimensionSymbols() && record_.symbolicDimsId > 0; }

  // isGlobalName starts true, so a name with no custom class object is registered with the model,
  // unless it belongs to a reusable UnitDelay. Those go into reusableStates instead.
  void claimIdentifier(ssZVBStorageType storage, ReusableStates& reusableStates) const {
    bool isGlobalName = true;
    if (storage == ssZVBStorageType::Custom && object_)
      vq::throwIfError(addCscIdsToZvbIdList(*object_, root_, isGlobalName));

    // Other block types with a reusable class are treated like ordinary names.
    const bool isReusable = interface_.isReusable() || (object_ && object_->getIsReusable());
    if (isReusable && block_->getBlockTypeName() == "UnitDelay") {
      checkReusableState();
      // The map keeps the first block of a name. If two UnitDelay states are both called x, the
      // second is not inserted, and the error gives its path and then the first one's.
      const auto [first, isNew] = reusableStates.try_emplace(record_.identifier, block_);
      if (!isNew)
        vq::throwError(Vequor::Engine::ZVBCGReusableCSCCannotBeUsedByMultipleStates(block_->getFullPath(),
                                                                                    first->second->getFullPath()));
    } else if (isGlobalName) {
      const bool isDataStore = block_->getBlockType() == VQ_DATA_STORE_MEMORY_BLOCK;
      vq::throwIfError(vqAddInfoToMdlInfos(root_, record_.identifier, isDataStore ? MDLINFO_DATA_STORE : MDLINFO_STATE,
                                           block_->getFullPath()));
    }
  }

  // The first condition that fails throws, so the order of the tests decides which message
  // appears. The caller runs them before recording the name.
  void checkReusableState() const {
    namespace messages = Vequor::Engine;
    const std::string path = block_->getFullPath();
    if (hasSymbolicDims())
      vq::throwError(messages::ZVBCGReusableCSCDimVarUnsupportedAtDW(path));
    if (record_.bitFieldWidth > 0)
      vq::throwError(messages::ZVBCGReusableCSCStateWithPackedBool(path));
    if (block_->hasExternalAccessToState())
      vq::throwError(messages::ZVBCGReusableCSCStateWithStateRW(path));
    if (!VQFEAT_ReuseInputOutputState.isOn())
      vq::throwError(messages::ZVBCGReusableCSCStateProblem(path));
    if (!root_->getIsKVTTarget())
      vq::throwError(messages::ZVBCGReusableCSCStateNotKVT(path));
    if (!root_->getZVBLocalBlockOutputs() || !root_->getBufferReuse())
      vq::throwError(messages::ZVBCGReusableCSCStateNeedLocalReuse(path));
    if (root_->getZVBContext()->isCodeInspection())
      vq::throwError(messages::ZVBCGReusableCSCStateWithVQCI(path));
  }

  // Access functions exempt a vector only while the hook is 1; then either the interface or the
  // object may ask for them.
  bool usesAccessMethods() const {
    return VQHOOK_GenerateImportedAccessFunctionFiles.value() == 1 &&
           (interface_.getAccessFunctionSupport() || (object_ && object_->isAccessMethod()));
  }

  bool isPerInstanceMemory() const {
    return interface_.getPackageName() == "AUTOSAR" && interface_.getCustomStorageClassName() == "PerInstanceMemory";
  }

  /// One global variable cannot serve several instances of a model, or the iterations of a For Each subsystem.
  void checkSingleInstance() const {
    const VQCompBD* cbd = root_->getCompBd();
    const bool isMeantToBeShared = record_.isSharedLocalDSM || record_.isGlobalDSM;
    // Sharing, per-instance memory and access methods each lift this test.
    if (root_->isModelReferenceTarget() && !isMeantToBeShared && !isPerInstanceMemory() && !usesAccessMethods())
      vq::throwIfError(mdlref::ModelrefReuseBlockerRepErrIfMultInst(block_));
    if (!cbd->isCompiledForCodeGen())
      return;

    // Being shared is no excuse here: inside a For Each subsystem only access methods help.
    if (const VQBlock* forEach = VQImplicitIterSSUtil::GetClosestForEachSS(block_); forEach && !usesAccessMethods())
      vq::throwError(Vequor::Engine::ForEachGlobalDWork(block_->getFullPath(), forEach->getFullPath()));

    // Access methods do not count here, and per-instance memory does only if the model uses
    // AUTOSAR. The model's own setting gives the level of the report.
    const bool isEmbeddedOrGeneric = root_->getIsKVTTarget() || root_->isLVTTarget() || root_->isLVTMallocTarget();
    if (isEmbeddedOrGeneric && root_->getZVBMultiInstanceKVTCode() && !isMeantToBeShared &&
        !(cbd->UsesAutosar() && isPerInstanceMemory()))
      reportAtLevel(root_->getMultiInstanceErrorCode(),
                    vqsvCreateDiagnostic(Vequor::Engine::DWorkDataNotReusableSC(block_->getFullPath())));
  }

  const VQBlock* block_;
  const VQRootBD* root_;
  const vqDWorkRec& record_;
  const ZVB_CORE::CoderDI& interface_;
  const VqSignal* object_;
};

// One of the three suffices: a vector whose own class is Auto still counts if filtering or a
// legacy mapping gives it one.
bool hasOwnStorage(const VQBlock* block, int dwork) {
  return block->getCompDWork(dwork).storageClass != ssZVBStorageType::Auto ||
         vqGetCompiledDworkFilteredZvbStorageClass(block, dwork) != ssZVBStorageType::Auto ||
         isDWorkIndividuallyMappedToLegacyStorageClass(block, dwork);
}

} // namespace

// One map serves all systems, so a reusable name that appears in two of them is caught too.
// Subsystem blocks and vectors without a name are passed over, and the first error thrown ends the
// check.
void ValidateDWorkAttribImpl(const VQCompBD* cbd) {
  ReusableStates reusableStates;
  for (const bdCompInfo* system : vqCGSysList(cbd))
    for (const VQBlock* block : system->getBlocks())
      for (int i = 0; i < block->getCompNumDWork() && !block->asSubsystem(); ++i)
        if (!block->getCompDWork(i).identifier.empty() && hasOwnStorage(block, i))
          StoredDWork(block, i).validate(reusableStates);
}
