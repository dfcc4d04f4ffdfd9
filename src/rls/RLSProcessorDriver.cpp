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

class RLSProcessorDriver {
public:
  explicit RLSProcessorDriver(VQCompBD* cbd)
      : fCompBD(cbd), fRootBD(cbd->getRootBD()), fRLSData(fRootBD->getCGModel()->getRLSData()),
        fIsCodeContextBuild(RLSUtilities::isCodeContext(fRootBD)),
        fReason(getSharedFunctionsReason(cbd)), fConfigSetChecksum{fRootBD->getConfigSetChecksum()} {}

  void run() const {
    fRLSData->isCodeGenContextBuild = fIsCodeContextBuild;
    if (fIsCodeContextBuild && fReason != SharedFunctionsReason::Available)
      reportSharedFunctionsUnavailable();

    // Nested systems come first, so a function's checksum can include those of the functions that it calls.
    for (const bdCompInfo* system : vqCGSysList(fCompBD))
      if (SubsystemBlock* block = system->getSubsystemBlock())
        processSystem(block);
  }

private:
  [[noreturn]] void reportSharedFunctionsUnavailable() const {
    const std::string& model = fRootBD->getName();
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

  void processSystem(SubsystemBlock* block) const {
    if (block->isRemoved() || !block->IsReusableLibrarySS()) {
      handleNotRLSSystem(block);
      return;
    }

    const bool hasLibraryCode = VQFEAT_LibraryBasedCodeGen.isOn();
    if (hasLibraryCode && RLSUtilities::isCodeContextCUT(block)) {
      fRLSData->componentUnderTestSystemIndex =
          RLSUtilities::getReusableLibrarySubsystemCompInfo(block)->getChildCallGraph()->getSystemIdx();
      CGContextRLSProcessor(block, fConfigSetChecksum, /*isLibraryCodeAllowed=*/VQFEAT_AllowContextReuseForSIL.isOn())
          .process();
    } else {
      ModelRLSProcessor(block, fConfigSetChecksum, /*isLibraryCodeAllowed=*/hasLibraryCode && !fIsCodeContextBuild)
          .process();
    }
  }

  void handleNotRLSSystem(const SubsystemBlock* block) const {
    if (const auto reason = whyNotShared(block))
      block->GetSubsystemCompInfo()->getZvbCompInfo()->notReusedReason = reason->text();

    if (RLSUtilities::isCodeContextCUT(block))
      vq::throwError(
          Vequor::librarycodegen::FunctionInterfaceCannotGenSharedFcn(fRootBD->getName(), formatBlockerPath(block)));
    if (!fIsCodeContextBuild)
      RLSUtilities::issueLibraryCodeReuseDiagnostic(
          block, vqsvCreateDiagnostic(Vequor::librarycodegen::ModelSSNotRLS(formatBlockerPath(block))),
          "Model SS not reusable");
  }

  std::optional<resource_core::BaseMsgID> whyNotShared(const SubsystemBlock* block) const {
    if (fReason == SharedFunctionsReason::SharedConstantsOff)
      return Vequor::reuseBlockers::GenerateSharedConstantsOff();
    if (fReason == SharedFunctionsReason::SharedCodePlacementAuto)
      return Vequor::reuseBlockers::SharedCodePlacementAuto();
    if (!getFunctionFilePackagingSuitableForRLS(block))
      return Vequor::reuseBlockers::FunctionFilePackaging();
    return std::nullopt;
  }

  VQCompBD* fCompBD;
  const VQRootBD* fRootBD;
  RLSData* fRLSData;
  bool fIsCodeContextBuild;
  SharedFunctionsReason fReason;
  vqChecksumInfoValue fConfigSetChecksum;
};

} // namespace

int processReusableLibrarySubsystems(VQCompBD* cbd) {
  if (cbd->isCompiledForCodeGen())
    RLSProcessorDriver(cbd).run();
  return 0;
}

} // namespace VQCG::rls
