// Hands each reusable library subsystem of a build to its processor, and says of every other system why it is none.

#include "cgmodel/CGModel.h"
#include "cgmodel/RLSData.h"
#include "common/Features.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "rls/RLSProcessor.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "vqcg_impl/rls/RLSUtilities.h"

namespace VQCG::rls {
namespace {

// Walks the systems of one build in order and either runs a processor for a system or records why
// it has no shared function. Conditions that hold for the whole build are read once in the
// constructor; only the processor changes from system to system.
class RLSProcessorDriver {
public:
  explicit RLSProcessorDriver(VQCompBD* cbd)
      : fCompBD(cbd), fRootBD(cbd->getRootBD()), fRLSData(fRootBD->getCGModel()->getRLSData()),
        fIsCodeContextBuild(RLSUtilities::isCodeContext(fRootBD)),
        fReason(getSharedFunctionsReason(cbd)), fConfigSetChecksum{fRootBD->getConfigSetChecksum()} {}

  void run() {
    // Set before any processor is made, so everything called from the loop sees the right kind of
    // build.
    fRLSData->isCodeGenContextBuild = fIsCodeContextBuild;
    checkCodeContextBuild();

    // Nested systems come first, so a function's checksum can include those of the functions that it calls.
    for (const bdCompInfo* system : vqCGSysList(fCompBD)) {
      SubsystemBlock* block = system->getSubsystemBlock();
      // A system without a subsystem block has nothing to classify or to report on.
      if (!block)
        continue;
      switch (classifySystem(block)) {
      // This continue belongs to the loop, not to the switch. It skips the process() call below,
      // which would otherwise run the processor left from an earlier system a second time.
      case RLSSystemKind::NotRLS: handleNotRLSSystem(block); continue;
      case RLSSystemKind::CodeContextUnderTest: createCGContextProcessor(block); break;
      case RLSSystemKind::CodeContextNotUnderTest: createModelProcessorWithoutLibraryCode(block); break;
      case RLSSystemKind::ModelBuild: createModelProcessor(block); break;
      }
      VQ_ASSERT_MSG(fRLSProcessor != nullptr, "fRLSProcessor");
      fRLSProcessor->process();
    }
  }

private:
  enum class RLSSystemKind { NotRLS = 0, CodeContextUnderTest = 1, CodeContextNotUnderTest = 2, ModelBuild = 3 };

  RLSSystemKind classifySystem(const SubsystemBlock* block) const {
    if (SysRemovedByEngin(block) || !block->IsReusableLibrarySS())
      return RLSSystemKind::NotRLS;
    // With the feature off, a code-context build is treated like an ordinary one: its library
    // subsystems are all classified as ModelBuild, and isCodeContextCUT() is not asked.
    if (!VQFEAT_LibraryBasedCodeGen.isOn() || !fIsCodeContextBuild)
      return RLSSystemKind::ModelBuild;
    return RLSUtilities::isCodeContextCUT(block) ? RLSSystemKind::CodeContextUnderTest
                                                 : RLSSystemKind::CodeContextNotUnderTest;
  }

  // The new processor is made before the old one goes, so that one always belongs to the current system.
  void createModelProcessor(SubsystemBlock* block) {
    fRLSProcessor = std::make_unique<ModelRLSProcessor>(block, fConfigSetChecksum,
                                                        /*isLibraryCodeAllowed=*/VQFEAT_LibraryBasedCodeGen.isOn());
  }

  // For the neighbours of the component under test. It is the ordinary processor, but
  // evaluateLibraryCodeUse() gives false for it without looking at any context.
  void createModelProcessorWithoutLibraryCode(SubsystemBlock* block) {
    fRLSProcessor = std::make_unique<ModelRLSProcessor>(block, fConfigSetChecksum, /*isLibraryCodeAllowed=*/false);
  }

  // The index is stored before process() runs, so it is set even if the search then finds a
  // blocker.
  void createCGContextProcessor(SubsystemBlock* block) {
    fRLSProcessor = std::make_unique<CGContextRLSProcessor>(
        block, fConfigSetChecksum, /*isLibraryCodeAllowed=*/VQFEAT_AllowContextReuseForSIL.isOn());
    // The index is that of the function's defining instance.
    fRLSData->componentUnderTestSystemIndex =
        RLSUtilities::getReusableLibrarySubsystemCompInfo(block)->getChildCallGraph()->getSystemIdx();
  }

  void checkCodeContextBuild() const {
    // Only a code-context build stops here. An ordinary build goes on, and storeNotRLSReason()
    // uses the same fReason for its records.
    if (fIsCodeContextBuild && fReason != SharedFunctionsReason::Available)
      reportSharedFunctionsUnavailable();
  }

  [[noreturn]] void reportSharedFunctionsUnavailable() const {
    const std::string& model = fRootBD->getName();
    // Each case throws, so none runs on into the next. A reason without a case counts as
    // impossible in a code-context build.
    switch (fReason) {
    case SharedFunctionsReason::SharedConstantsOff:
      vq::throwError(Vequor::librarycodegen::InterfaceGenSharedConstantsOff(model));
    case SharedFunctionsReason::DataAlignment: vq::throwError(Vequor::librarycodegen::InterfaceCRLDataAlignment(model));
    case SharedFunctionsReason::DataTypeReplacement:
      vq::throwError(Vequor::librarycodegen::InterfaceDataTypeReplacement(model));
    case SharedFunctionsReason::MemorySections: vq::throwError(Vequor::librarycodegen::InterfaceMemorySection(model));
    default: VQ_UNREACHABLE("false");
    }
  }

  void handleNotRLSSystem(const SubsystemBlock* block) const {
    // Stored before the possible throw, so the record has its reason even when the component under
    // test ends the build.
    storeNotRLSReason(block);
    if (RLSUtilities::isCodeContextCUT(block))
      vq::throwError(
          Vequor::librarycodegen::FunctionInterfaceCannotGenSharedFcn(fRootBD->getName(), formatBlockerPath(block)));
    // A code-context build reports nothing about the other systems.
    if (!fIsCodeContextBuild)
      RLSUtilities::issueLibraryCodeReuseDiagnostic(
          block, vqsvCreateDiagnostic(Vequor::librarycodegen::ModelSSNotRLS(formatBlockerPath(block))),
          "Model SS not reusable");
  }

  void storeNotRLSReason(const SubsystemBlock* block) const {
    std::optional<resource_core::BaseMsgID> reason;
    // The first match wins, and causes that hold for the whole build come before the block's own
    // packaging. With shared constants off, for example, the packaging is not examined.
    if (fReason == SharedFunctionsReason::SharedConstantsOff)
      reason = Vequor::reuseBlockers::GenerateSharedConstantsOff();
    else if (fReason == SharedFunctionsReason::SharedCodePlacementAuto)
      reason = Vequor::reuseBlockers::SharedCodePlacementAuto();
    else if (!getFunctionFilePackagingSuitableForRLS(block))
      reason = Vequor::reuseBlockers::FunctionFilePackaging();
    // If no cause applies, or its message has no text, the reason recorded earlier stays in place.
    if (reason && !reason->text().empty())
      block->GetSubsystemCompInfo()->getZvbCompInfo()->notReusedReason = reason->text();
  }

  // Members are initialized in this order, and several read fRootBD, so it must stay ahead of
  // them. fConfigSetChecksum must stay ahead of fRLSProcessor: the processor refers to it and has
  // to be destroyed first.
  VQCompBD* fCompBD;
  const VQRootBD* fRootBD;
  RLSData* fRLSData;
  bool fIsCodeContextBuild;
  SharedFunctionsReason fReason;
  vqChecksumInfoValue fConfigSetChecksum;
  std::unique_ptr<RLSProcessor> fRLSProcessor;
};

} // namespace

// The result is 0 whether the work was skipped or done, so it tells a caller nothing about
// problems; those are raised as errors or reported as diagnostics.
int processReusableLibrarySubsystems(VQCompBD* cbd) {
  if (!cbd->isCompiledForCodeGen())
    return 0;
  RLSProcessorDriver driver(cbd);
  driver.run();
  return 0;
}

} // namespace VQCG::rls
