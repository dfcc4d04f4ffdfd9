// What code generation prepares and checks once the signals have their attributes.
#include "cgmodel/coder_groups/CoderDI.h"
#include "cgmodel/coder_groups/CoderGroupMappingInfo.h"
#include "cgmodel/coder_groups/StorageClassInfoIF.h"
#include "clients/mappings/VqAutosarClient.h"
#include "clients/mappings/VqCoderMappingClient.h"
#include "common/CompileStatsScope.h"
#include "common/Features.h"
#include "engine/blocks/VQBlock.h"
#include "engine/blocks/data/DataStores.h"
#include "engine/blocks/families/KTSysBlocks.h"
#include "engine/blocks/vqGraph.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/functions/zvbArchSpec.h"
#include "engine/systems/ForEach.h"
#include "events/Handlers.h"
#include "ir_context/ZVBContext.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "vq_access_functions/ExternalIOBuffers.h"
#include "vqcg_impl/coder_groups/CoderGroupUtils.h"
#include "vqcg_impl/coder_groups/InternalDataGroups.h"
#include "vqcg_impl/coder_groups/SynthesizedGroups.h"
#include "vqcg_impl/elements/SynthesizeDataObjects.h"
#include "vqcg_impl/identifiers/NamingService.h"
#include "vqcg_impl/zvbcg/BlockValidation.h"
#include "vqcg_impl/zvbcg/CRLReplacementMgr.h"
#include "vqcg_impl/zvbcg/ClassInterface.h"

namespace {

// This and the next constant are masks, not bit positions: a hook value of 160 (128 + 32) turns on
// both kinds of group, and 32 turns on the task groups alone.
constexpr int kTaskGroupsTestBit = 32;
constexpr int kTestGroupsTestBit = 128;

// Modes 2 and 3 ask for the early capture; other values leave it out.
bool capturesRebuildConditionsEarly() {
  const int mode = VQHOOK_CGJN_RebuildConditionFeature.value();
  return mode == 2 || mode == 3;
}

// The feature is enough by itself. Without it, four conditions must hold together: a model
// reference target, an export-function diagram, a service interface, and a root that may be
// instantiated more than once.
bool wantsEncapsulatedRootIO(const VQCompBD* cbd) {
  const VQRootBD* root = cbd->getRootBD();
  return VQFEAT_EncapsulatedRootIOForMdlRef.isOn() ||
         (root->isModelReferenceTarget() && cbd->getCompIsExportFcnDiagram() && cbd->hasServiceInterface() &&
          root->getOKToMultiInstanceModelReference());
}

// One shared data store is enough. The block type is tested first, so the sharing setting is asked
// of Data Store Memory blocks alone.
bool sharesDataStoreAcrossInstances(const VQCompBD* cbd) {
  return std::ranges::any_of(cbd->allBlocks(), [](const VQBlock* block) {
    return block->getBlockType() == VQ_DATA_STORE_MEMORY_BLOCK && vqcomp::dsm::GetShareAcrossModelInstances(block);
  });
}

// Adds the groups that the model needs but its mapping does not name. The caller has checked that
// a code generation model exists.
void completeCoderDataGroups(VQCompBD* cbd) {
  const VQRootBD* root = cbd->getRootBD();
  if (VQHOOK_CoderDataGroupTesting.value() & kTaskGroupsTestBit)
    createCoderDataGroupsForTasks(root, cbd);
  if (VQHOOK_CoderDataGroupTesting.value() & kTestGroupsTestBit)
    createCoderDataGroupsForFBT(root);
  if (cbd->UsesAutosar())
    VqAutosarClient::getInstance()->computeTaskIdMap();
  // A failure here throws, and the default groups below are then not synthesized.
  vq::throwIfError(VQCG::registerTaskBasedStorageClass(cbd));
  if (root->getTargetLang() == TargetLang::Cpp && root->getDataTypeTable()->hasDeepLearningDataType())
    createCoderDataGroupForDeepLearning(root);

  // Each of the four tests below looks for an empty default name, so a group named by the mapping
  // is kept and no synthesized one is made beside it.
  const VQCG::CoderGroupMappingInfo& defaults = *cbd->getCoderGroupMappingInfo();
  if (defaults.getDefaultModelDataCoderGroupName().empty())
    VQCG::synthesizeSelfGroup(cbd);
  if (defaults.getDefaultRootOutputsCoderGroupName().empty() && wantsEncapsulatedRootIO(cbd))
    VQCG::createSynthesizedRootOutportGroup(root);
  if (defaults.getDefaultRootInputsCoderGroupName().empty() && wantsEncapsulatedRootIO(cbd))
    VQCG::createSynthesizedRootInportGroup(root);
  if (defaults.getDefaultDataTransferCoderGroupName().empty() && shouldSynthesizeDataTransferCoderDataGroup(root))
    createSynthesizedDataTransferCoderDataGroup(root);

  conditionallyCreateAccessFunctionCoderDataGroups(root);
  // The returned group is not used here; the call is made for its effect on the root diagram.
  if (sharesDataStoreAcrossInstances(cbd))
    VQCG::getClassDSMGroup(root);
}

// A category without a group identifier, or with an empty one, answers false before the storage
// class table is asked.
bool defaultMappingUsesNewStorageClass(const VQCompBD* cbd, CodeSpecifications::ModelElementType category) {
  const std::optional<std::string> storageClass =
      cbd->getCoderGroupMappingInfo()->getDefaultGroupPropertiesFromDictionaryModelMapping(category).groupUuid;
  return storageClass && !storageClass->empty() &&
         cbd->getRootBD()->getZVBContext()->getStorageClassInfo()->isNewStorageClass(*storageClass);
}

/// The signal of a root port that has no identifier gets the name of its block.
void nameRootPortSignal(vqPort* port) {
  const VQBlock* block = port->getBlock();
  if (port->getZVBSignalIdentifier().empty())
    port->setZVBSignalIdentifier(
        VQCG::NamingService::getIdentifier(block->getGrBlockDiagram(), block->getName(), "$N"));
}

// Applies to the code target of a referenced model that does not ignore custom storage classes.
// Inputs and outputs are judged separately, so a new storage class on one side names the ports of
// that side alone. An Inport gives its signal through output port 0, and an Outport takes it
// through input port 0.
void nameRootIOSignals(const VQCompBD* cbd) {
  const VQRootBD* root = cbd->getRootBD();
  if (root->getMdlRefTgtType() != MdlRefTgtType::Code || VQCG::isIgnoreCSC(root))
    return;

  if (defaultMappingUsesNewStorageClass(cbd, CodeSpecifications::ModelElementType::Inputs))
    for (const VQBlock* inport : cbd->getCompRoot()->inportBlocks())
      nameRootPortSignal(inport->getOutputPort(0));
  if (defaultMappingUsesNewStorageClass(cbd, CodeSpecifications::ModelElementType::Outputs))
    for (const VQBlock* outport : cbd->getCompRoot()->outportBlocks())
      nameRootPortSignal(outport->getInputPort(0));
}

// Runs the steps that follow propagation in a fixed order. Most of them throw on failure, so later
// steps can rely on earlier ones having finished.
void prepareCodeGenAfterPropagation(VQCompBD* cbd) {
  VQRootBD* root = cbd->getRootBD();
  updateRegisteredGlobalDSMNonFcnCallPartitionNames(cbd);
  RegisterGlobalDSMMdlInfo(cbd);
  // Without a code generation model the groups are left alone, but the remaining steps still run.
  if (VQCG::getCastedCGModel(root))
    completeCoderDataGroups(cbd);

  // Built-in blocks are replaced before the data types are validated, so the validation sees the
  // replacements.
  VQCG::runInStage(cbd, "Perform CRL block replacement lookup",
                   [&] { vq::throwIfError(CRLReplacementMgr::vqeReplaceBuiltinBlock(cbd)); });
  if (capturesRebuildConditionsEarly())
    KTSysBlockMgr::EarlyRebuildConditionCapture(root);
  vq::throwIfError(ZVBCGTest::BlockTypeValidation(cbd).checkValidDataTypesForCSC());
  // VQCGPostEvalParamsInitImpl makes this object; the next line dereferences it, so that handler
  // must have run first.
  VQ_ASSERT_MSG(cbd->archSpec, "archSpec != nullptr");
  vq::throwIfError(cbd->archSpec->PostProp());
  VQCG::runInStage(cbd, "Populate Data Transfer for Software Platform",
                   [&] { cbd->dataTransferRegistry.createDataTransferElementsFromMapping(); });

  // Data objects for the root ports come first, then the missing signal names, and CoderDI is set
  // on the candidate ports last.
  SynthesizeDataObjectsForRootPorts(root);
  nameRootIOSignals(cbd);
  VQCG::runInStage(cbd, "Set CoderDI on Candidate Ports", [&] { CreateAndSetCoderDI(root); });
  VQCG::runInStage(cbd, "Do software architecture setup",
                   [&] { vq::throwIfError(InsertHiddenBuffersForExternalIO(cbd)); });
}

// The C mapping takes precedence: the C++ client is asked when the C client is inactive. If
// neither is active, nothing is populated.
void populateMappedImplementations() {
  if (VqCoderMappingClient::getInstance()->isActive())
    VqCoderMappingClient::getInstance()->populateCImplementations();
  else if (VqCppMappingClient::getInstance()->isActive())
    VqCppMappingClient::getInstance()->populateCImplementations();
}

// True under function prototype control, or for a KVT target whose C mapping covers the entry
// points and gives the step function argument specifications.
bool stepPrototypeIsControlled(const VQCompBD* cbd) {
  const VqCoderMappingClient& mapping = *VqCoderMappingClient::getInstance();
  return zvbArchSpec::UsesZVBFcnProtoCtrl(cbd) ||
         (cbd->getRootBD()->getIsKVTTarget() && mapping.doesCMappingExistForEntryPointFcns() &&
          mapping.FPCStepFcnHasArgSpecs());
}

/// A virtual bus cannot be an argument of the step function.
void refuseVirtualBusArgument(const VQCompBD* cbd, const VQBlock* port) {
  const VQRootBD* root = cbd->getRootBD();
  // An ordinary port of a model that is not a reference target is accepted here. What goes on is a
  // bus element port, or a port of a referenced model.
  if (!port->isBusElementPort() && !root->isModelReferenceTarget())
    return;

  const std::string path = port->getFullPath();
  // A controlled prototype refuses whatever port gets this far, and the message depends on the
  // port: an ordinary one gets the model reference message, while bus element ports get one for
  // Inports or one for Outports.
  if (stepPrototypeIsControlled(cbd)) {
    if (!port->isBusElementPort())
      vq::throwError(Vequor::Engine::ZVBCGFcnProtoCtlMdlRefVirtualBusRootIO(root->getName(), path));
    if (IS_ROOT_INPORT_BLOCK(port))
      vq::throwError(ZVB::fcnClass::busElementInport(path));
    vq::throwError(ZVB::fcnClass::busElementOutport(path));
  }
  // Reached when the step prototype is not controlled. The port is refused if the model is a C++
  // code target packaged as a class whose root I/O is passed as arguments; if one of these
  // conditions fails, the virtual bus is accepted.
  if (root->getMdlRefTgtType() == MdlRefTgtType::Code && root->getTargetLang() == TargetLang::Cpp &&
      root->getCodeInterfacePackaging() == CodeInterfacePackaging::CppClass &&
      ZVBCG::usesCppClassIOArgumentInterface(cbd))
    vq::throwError(Vequor::Engine::ZVBCGCPPClassMdlRefVirtualBusRootIO(root->getName(), path));
}

} // namespace

// The shared preparation runs first and may throw, in which case no hidden blocks are inserted and
// no mapped implementations are populated.
void CodeGenPostPropagationImpl(VQCompBD* cbd) {
  prepareCodeGenAfterPropagation(cbd);

  if (cbd->isCompiledForCodeGen()) {
    VQCG::runInStage(cbd, "Implicit iterators: Insert hidden buffer for Implicit Selector if needed",
                     [&] { VQImplicitIterSSUtil::InsertHiddenBufferForImplicitSelectorIfNeeded(cbd); });
    VQCG::runInStage(cbd, "Implicit iterators: Insert canonical outputs",
                     [&] { VQImplicitIterSSUtil::InsertHiddenCanOutBlks(cbd); });
  }
  // The forced default is the same condition that makes chooseArchSpec pass over the mappings, so
  // they are not populated in that case either.
  if (!cbd->getRootBD()->getZVBAutosarCtrl() && !cbd->forcesDefaultArchSpec())
    populateMappedImplementations();
}

// Inports are checked before Outports, and the first refused port ends the check by throwing.
void ValidateRootIOForFPCImpl(const VQCompBD* cbd) {
  for (const VQBlock* inport : cbd->getCompRoot()->inportBlocks())
    if (mdlref::isInportVirtualBus(inport))
      refuseVirtualBusArgument(cbd, inport);
  for (const VQBlock* outport : cbd->getCompRoot()->outportBlocks())
    if (mdlref::isOutportVirtualBus(outport))
      refuseVirtualBusArgument(cbd, outport);
}
