// The handlers that run before the signals have their attributes.
#include "VQCG/coder_groups/GroupRegistration.h"
#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/CoderGroupManager.h"
#include "clients/mappings/VqAutosarClient.h"
#include "clients/mappings/VqCoderMappingClient.h"
#include "common/CompileStatsScope.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQRootBD.h"
#include "events/Handlers.h"
#include "identifiers/UserIdentifiers.h"
#include "ir_context/ZVBContext.h"
#include "numeric/Environment.h"
#include "support/Diagnostics.h"
#include "vqcg_impl/coder_groups/CoderGroupUtils.h"
#include "vqcg_impl/coder_groups/ParameterGroups.h"
#include "vqcg_impl/prototypes/zvbCPPClass.h"
#include "vqcg_impl/prototypes/zvbFcnProtoCtrl.h"
#include "vqcg_impl/rls/RLSUtilities.h"
#include "vqcg_impl/zvbcg/DimSizeDWorks.h"
#include "zvbgen/mappings/AutosarCoderGroupMappingInfo_Impl.h"
#include "zvbgen/mappings/MemorySectionsMappingInfo_Impl.h"

namespace {

/// The setting of utility-function generation under which the shared utilities need no check.
constexpr int kUtilitiesInSharedLocation = 1;
/// The kind of compile that evaluates the data-type replacements of the model.
constexpr int kCompileWithDataTypeReplacement = 3;

// Contributes nothing to the structural checksum; the text below is how this choice identifies
// itself.
class zvbDefaultArchSpec final : public zvbArchSpec {
public:
  using zvbArchSpec::zvbArchSpec;

  void AddToMdlStructuralChecksum(vqChecksumInfoRec*) const override {}
  std::string_view IdentityString() const override { return "current configuration"; }
};

// Is a C++ class specification that also holds a zvbAutosar built for the same component. PostProp
// draws on both parts, while the checksum draws on neither.
class zvbAdaptiveAutosar final : public zvbCPPClass {
public:
  explicit zvbAdaptiveAutosar(VQCompBD* cbd) : zvbCPPClass(cbd), autosar_(cbd) {}

  // The class part goes first and its error ends the work, so autosar_ is processed after a
  // success alone. Null means that both parts succeeded.
  vqsvDiagnosticImpl* PostProp() override {
    vqsvDiagnosticImpl* error = zvbCPPClass::PostProp();
    return error ? error : autosar_.PostProp();
  }
  // Replaces the contribution of the base class and does not call it; what enters the checksum
  // comes from the Autosar client.
  void AddToMdlStructuralChecksum(vqChecksumInfoRec* checksum) const override {
    VqAutosarClient::getInstance()->AddAdaptiveMappedToChecksum(*checksum);
  }

private:
  zvbAutosar autosar_;
};

// The first matching test wins, so the order of the tests is the precedence between interfaces.
// For example, a component that uses both function prototype control and Autosar gets
// zvbFcnProtoCtrl if it has no C mapping, and zvbAutosar if it has one. The caller owns the
// result, which is not null on any return.
std::unique_ptr<zvbArchSpec> chooseArchSpec(VQCompBD* cbd, const VqCoderMappingClient& cMappings,
                                            const VqCppMappingClient& cppMappings) {
  // Comes before the other tests, so a forced default overrides Autosar and the mappings alike.
  if (cbd->forcesDefaultArchSpec())
    return std::make_unique<zvbDefaultArchSpec>(cbd);

  // Read once because two tests below depend on it: an existing C mapping rules out
  // zvbFcnProtoCtrl in both places.
  const bool hasCMapping = cMappings.doesCMappingExist();
  if (zvbArchSpec::UsesZVBFcnProtoCtrl(cbd) && !hasCMapping)
    return std::make_unique<zvbFcnProtoCtrl>(cbd);
  if (cbd->UsesAutosar())
    return std::make_unique<zvbAutosar>(cbd);
  if (cbd->UsesAdaptiveAutosar())
    return std::make_unique<zvbAdaptiveAutosar>(cbd);
  // An active C++ mapping takes the place of the class specification, and the component then falls
  // through to the tests below.
  if (zvbArchSpec::UsesCPPClassForZVB(cbd->getRootBD()) && !cppMappings.isActive())
    return std::make_unique<zvbCPPClass>(cbd);
  // A second way to zvbFcnProtoCtrl, for export-function diagrams that the first test did not
  // accept. It stands after the Autosar and C++ tests, so those win over it.
  if (cbd->getCompIsExportFcnDiagram() && zvbArchSpec::UsesZVBFcnProtoCtrlOrig(cbd) && !hasCMapping)
    return std::make_unique<zvbFcnProtoCtrl>(cbd);
  return std::make_unique<zvbDefaultArchSpec>(cbd);
}

/// A failure becomes the diagnostic that it carries; one that yields none goes on as it was thrown.
std::unique_ptr<zvbArchSpec> makeArchSpec(VQCompBD* cbd) {
  const VqCoderMappingClient& cMappings = *VqCoderMappingClient::getInstance();
  const VqCppMappingClient& cppMappings = *VqCppMappingClient::getInstance();
  try {
    return chooseArchSpec(cbd, cMappings, cppMappings);
  } catch (...) {
    if (vqsvDiagnosticImpl* diagnostic = vqsvCreateDiagnosticFromCatchClause())
      vqsvThrowIExceptionFromDiagnostic(diagnostic);
    throw;
  }
}

// A group counts when it has a name and was not chosen automatically. The search stops at the
// first such parameter, and an empty list of test points gives false.
bool hasGroupedTestPointParameter(const VQCompBD* cbd) {
  return std::ranges::any_of(cbd->modelReferenceInfo.modelTestPoints, [&](const std::string& name) {
    const VQCG::ParameterCoderGroup group = VQCG::getModelParameterCoderGroup(cbd->getRootBD(), name);
    return !group.name.empty() && !group.isAuto;
  });
}

/// Compares the settings of a top model with those that the shared utilities were generated with.
void checkSharedUtilities(const VQCompBD* cbd) {
  const VQRootBD* root = cbd->getRootBD();
  // The last condition reads the value that VQCGPostEvalParamsInitImpl stores shortly before the
  // call; with the value 0 there is nothing to compare.
  if (!cbd->isCompiledForCodeGen() || root->getUtilityFuncGeneration() == kUtilitiesInSharedLocation ||
      root->isModelReferenceTarget() || cbd->getUpdateDiagramOnly() || cbd->getZvbGenSharedUtilities() == 0)
    return;
  const krArrays inputs{krCreateString("saveAndcheckSharedUtilsDuringCompile"), krCreateString("binfo"),
                        krCreateString(root->getDisplayName()), krCreateString("NONE")};
  // The call hands its failure back as a diagnostic, which is turned into an exception here so
  // that the compile stops.
  vq::throwIfError(vqsvCallByName_NoThrow("coder.internal.infoKRFFileMgr", inputs, 1).diagnostic);
}

// Works depth first: the subsystems inside a subsystem are updated before the subsystem itself. A
// graph without subsystems ends the recursion.
void updateLibraryProperties(const vqGraph* graph) {
  for (VQBlock* block : graph->blocks()) {
    if (SubsystemBlock* subsystem = block->asSubsystem()) {
      updateLibraryProperties(subsystem->get_subsystem_graph());
      subsystem->updateRLSProperties();
    }
  }
}

} // namespace

// Chooses a pair of mapping objects by the kind of interface. The two Autosar branches return
// early, so the default group names at the end are set for the remaining components alone. The
// adaptive branch pairs its own coder-group mapping with the same memory-section class as plain C.
void PrecompileCodeGenInitImpl(VQCompBD* cbd) {
  const VQRootBD* root = cbd->getRootBD();
  CreateVarDimsContainer(cbd);

  if (cbd->UsesAutosar()) {
    cbd->coderGroupMappingInfo = std::make_unique<VQCG::AutosarCoderGroupMappingInfo_Impl>(root);
    cbd->memorySectionsMappingInfo = std::make_unique<VQCG::AutosarMemorySectionsMappingInfo_Impl>(root);
    return;
  }
  if (cbd->UsesAdaptiveAutosar()) {
    cbd->coderGroupMappingInfo = std::make_unique<VQCG::AutosarCppCoderGroupMappingInfo_Impl>(root);
    cbd->memorySectionsMappingInfo = std::make_unique<VQCG::CMemorySectionsMappingInfo_Impl>(root);
    return;
  }
  cbd->coderGroupMappingInfo = std::make_unique<VQCG::CCoderGroupMappingInfo_Impl>(root);
  cbd->memorySectionsMappingInfo = std::make_unique<VQCG::CMemorySectionsMappingInfo_Impl>(root);

  using enum CodeSpecifications::ModelElementType;
  // Asks the mapping object assigned above, so these two lines must stay after that assignment.
  cbd->defaultInternalGroupName = cbd->coderGroupMappingInfo->getDefaultGroupNameFromDictionaryModelMapping(Internal);
  cbd->defaultInputsGroupName = cbd->coderGroupMappingInfo->getDefaultGroupNameFromDictionaryModelMapping(Inputs);
}

// Registers the memory sections of the dictionary before the default group settings are checked. A
// failure in the first step throws, so the second is then not reached.
void CodeGenPreEvalAllBlocksImpl(const VQCompBD* cbd) {
  const VQRootBD* root = cbd->getRootBD();
  vq::throwIfError(VQCG::registerMemorySectionsFromDictionary(root));
  // The check of the defaults needs a code generation model; without one the registration above is
  // the whole work.
  if (root->getCGModel() && VQCG::canAccessTavrencat(root))
    vq::throwIfError(VQCG::checkDefaultGroupSettingsForErrors(cbd));
}

// Stores two facts about the model, then raises an error that the coder group manager has kept
// pending. Without a code generation model it does nothing.
void CodeGenPostEvalAllBlocksImpl(const VQCompBD* cbd) {
  const VQRootBD* root = cbd->getRootBD();
  VQCG::CGModel* model = root->getCGModel();
  if (!model)
    return;

  // The flag is written in both cases, so a value left by earlier work is cleared when no block is
  // a standalone subsystem.
  model->setHasStandaloneSubsystems(std::ranges::any_of(cbd->allBlocks(), [](const VQBlock* block) {
    return block->asSubsystem() && block->asSubsystem()->getTreatAsStandalone();
  }));
  model->setHasOutlinedRTBs(root->getRateTransitionBlockCodeFormat() == RateTransitionCodeFormat::Function);
  vq::throwIfError(model->getCoderGroupManager()->getCoderGroupErrorHandler().getPendingDiagnostic());
}

// The order matters: the shared-location setting is stored before checkSharedUtilities reads it,
// and the architecture specification made here is the one that prepareCodeGenAfterPropagation
// later requires.
void VQCGPostEvalParamsInitImpl(VQCompBD* cbd) {
  const bool isShared = cbd->ComputeIsGeneratingToSharedLocation();
  cbd->getRootBD()->getZVBContext()->setIsGeneratingToSharedLocation(isShared);
  // Stored as 1 or 0; CodeGenPostInactiveVariantsRemovalImpl later acts on the 0.
  cbd->setZvbGenSharedUtilities(isShared ? 1 : 0);
  if (hasGroupedTestPointParameter(cbd))
    cbd->setHasGroupedTestPointParameter(true);

  checkSharedUtilities(cbd);
  vq::throwIfError(registerSharedConstants(cbd));
  updateLibraryProperties(cbd->getCompRoot());

  VQCG::runInStage(cbd, "Cache Software architecture objects", [&] {
    // Destroys the old specification before the new one is built; a plain assignment would let
    // both exist for a while. If makeArchSpec throws, the pointer stays null.
    cbd->archSpec.reset();
    cbd->archSpec = makeArchSpec(cbd);
  });
  if (cbd->getCompileKind() == kCompileWithDataTypeReplacement)
    vqprmeng::vqConfigSetEvalDataTypeReplacement(cbd->getRootBD());
}

// Restores reusable library subsystems when the component does not generate to a shared location.
// A nonzero setting, stored by VQCGPostEvalParamsInitImpl, leaves them as they are.
void CodeGenPostInactiveVariantsRemovalImpl(VQCompBD* cbd) {
  if (cbd->getZvbGenSharedUtilities() != 0)
    return;
  for (VQBlock* block : cbd->allBlocks())
    if (SubsystemBlock* subsystem = block->asSubsystem(); subsystem && subsystem->IsReusableLibrarySS())
      VQCG::rls::RLSUtilities::restoreSubsystemState(subsystem);
}
