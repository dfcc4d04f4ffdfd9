// Describes a generated system: its kind and name, and for direct emission its call sites and functions.
#include "vqcg_impl/elements/VQCGSystem_Impl.h"

#include "cgmodel/CGModel.h"
#include "cgmodel/hierarchy/BlockHierarchyMap.h"
#include "common/Features.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/SystemContents.h"
#include "ir_context/modules/SystemFcnEnum.h"
#include "records/ZVBInfo.h"
#include "support/Assert.h"
#include "vqcg_impl/elements/BlockNames.h"
#include "vqcg_impl/identifiers/GlobalVariableNames.h"

namespace VQCG {
namespace {

constexpr std::string_view kNoIdentifier = "none";

} // namespace

VQCGSystem_Impl::VQCGSystem_Impl(const VQRootBD* rootBD, const VQBlock* subsystemBlock, const bdCompInfo* compInfo,
                                 const ZVBInfo* zvbInfo, CGModel* cgModel)
    : fCompInfo(compInfo), fSubsystemBlock(subsystemBlock ? subsystemBlock->asSubsystem() : nullptr) {
  const std::string& functionName = compInfo->getZvbCompInfo()->functionName;
  identifier_ = functionName.empty() ? kNoIdentifier : functionName;
  if (!VQFEAT_VQCGDirectEmit.isOn())
    return;

  VQ_ASSERT(cgModel != nullptr);
  directEmit_.zvbSystemCode = compInfo->getChildCallGraph()->getZVBSystemCode();
  if (isRootSystem())
    return;
  fillInGraphicalCallsites(zvbInfo, cgModel);
  fillInSystemMethods(zvbInfo, cgModel);
  directEmit_.isModelReferenceBaseSystem =
      rootBD->isModelReferenceTarget() && fSubsystemBlock == rootBD->getCompBd()->getHiddenRootSubsystem();
}

void VQCGSystem_Impl::fillInGraphicalCallsites(const ZVBInfo* zvbInfo, const CGModel* cgModel) {
  for (const VqCallGraphNode* instance : fCompInfo->getChildCallGraph()->getAllInstances()) {
    const SubsystemBlock* callSite = instance->getSubsystemBlock();
    const ZVBBhmIndex bhmIdx = zvbInfo->findBhmIndex(callSite);
    // Most of what the engine synthesizes is drawn nowhere.
    if (callSite->getGrSynthesizedBlock() && bhmIdx.blk == -1)
      continue;
    VQ_ASSERT(bhmIdx.sys > -1 && bhmIdx.blk > -1);
    auto& callSites = directEmit_.graphicalCallsites;
    callSites.insert(callSite == fSubsystemBlock ? callSites.begin() : callSites.end(),
                     cgModel->getBlockHierarchyMap()->getBlockGivenIndices(bhmIdx.sys, bhmIdx.blk));
  }
}

void VQCGSystem_Impl::fillInSystemMethods(const ZVBInfo* zvbInfo, CGModel* cgModel) {
  const std::string baseName(directEmit_.isInlined() ? kNoIdentifier : identifier_);
  const auto plainName = [&](SystemFcnEnum kind) { return baseName + std::string(ZVBCG::SystemMethodSuffix(kind)); };
  const auto recordedName = [&](SystemFcnEnum kind) {
    return zvbInfo->globalVariableNames->getMethodName(baseName, kind).value_or(plainName(kind));
  };
  const auto registered = [&](std::string name) {
    cgModel->addFunctionForSystem(name, *this);
    return name;
  };

  registered(plainName(START_FCN));
  directEmit_.startFcn = directEmit_.isInlined() ? plainName(START_FCN) : recordedName(START_FCN);

  const SystemMethodFlags& methods = fCompInfo->methods;
  const bool runsOutputInUpdate =
      fSubsystemBlock->getCompBd()->solvesAlgebraicLoops() && fSubsystemBlock->getOutputCalledInUpdate();
  if (BlockUpdateMethodExists(fSubsystemBlock) || runsOutputInUpdate) {
    if (methods.output || runsOutputInUpdate)
      directEmit_.outputFcn = registered(plainName(OUTPUT_FCN));
    if (methods.update)
      directEmit_.updateFcn = registered(recordedName(UPDATE_FCN));
  } else if (methods.output || methods.update || fSubsystemBlock->getSubsystemType() == SubsystemType::FunctionCall) {
    directEmit_.outputUpdateFcn = registered(plainName(OUTPUT_FCN));
  }
}

std::string VQCGSystem_Impl::getSystemType() const {
  switch (isRootSystem() ? SubsystemType::Root : fSubsystemBlock->getSubsystemType()) {
  case SubsystemType::Root: return "root";
  case SubsystemType::Atomic:
  case SubsystemType::ForEachCore: return "atomic";
  case SubsystemType::Enabled: return "enable";
  case SubsystemType::Triggered: return "trigger";
  case SubsystemType::EnabledAndTriggered: return "enable_with_trigger";
  case SubsystemType::FunctionCall: return "function-call";
  case SubsystemType::Action: return "action";
  case SubsystemType::Iterator: return "iterator";
  default: return "";
  }
}

bool VQCGSystem_Impl::isAtomic() const {
  return !isRootSystem() && (fSubsystemBlock->getSubsystemType() == SubsystemType::Atomic ||
                             fSubsystemBlock->getSubsystemType() == SubsystemType::ForEachCore);
}

std::string VQCGSystem_Impl::getName() const {
  return getBlockName(fSubsystemBlock);
}

bool VQCGSystem_Impl::isCalledByBlock() const {
  return !isRootSystem() && fSubsystemBlock->getSubsystemType() == SubsystemType::Atomic &&
         fSubsystemBlock->getCalledByBlock();
}

bool VQCGSystem_Impl::isReusableLibrarySubsystem() const {
  return !isRootSystem() && fSubsystemBlock->IsReusableLibrarySS();
}

} // namespace VQCG
