// Decides which subsystems the component describes with interfaces of their own, and records why the others get none.

#include "cgmodel/CGModel.h"
#include "cgmodel/SubsystemInterfaceMaps.h"
#include "common/Features.h"
#include "descriptor/ComponentInterface.h"
#include "engine/blocks/BlockPaths.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/bdCompInfo.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/modules/SystemFcns.h"
#include "vqcg_impl/codedescriptor/DataInterfaceHelperFcns.h"
#include "vqcg_impl/codedescriptor/ZVBComponentInterfaceBuilder.h"
#include "vqcg_impl/codedescriptor/ZVBSubsystemInterfaceBuilder.h"

namespace {

using coder::descriptor::SkippedSubsystemInterfaceReason;

// Every skipped subsystem passes through here, but what is kept depends on the case. A reused
// instance gets an entry in the reuse map whatever the hook says, while the list of reasons grows
// only when the serialization hook is on.
void recordSkippedSubsystem(ZVB_CORE::ComponentInterface& component, const SubsystemBlock* subsystem,
                            SkippedSubsystemInterfaceReason reason) {
  // The key is the identifier of this instance and the value that of the first instance of the
  // same block, so a reader can go from any skipped copy to the one it repeats.
  if (reason == SkippedSubsystemInterfaceReason::ReusedInstance)
    component.getReusableSubsystemMap()[QIDServiceVQ::getQIDFullString(subsystem)] =
        QIDServiceVQ::getQIDFullString(GetFirstInstanceForSSBlock(subsystem));
  if (VQHOOK_SerializeSkippedSubsystemInterfaceReason.isOn())
    component.getSkippedSubsystems().push_back(
        {getFormattedBlockPath(subsystem, kPathWithoutHiddenLevels | kPathOnOneLine), reason});
}

} // namespace

// This is more than a query: each call also stores the library flag in the subsystem builder, and
// passesLibraryFilter reads it from there. Call this first, or the filter works with an old flag.
bool ZVBComponentInterfaceBuilder::wantsSubsystemInterfaces() {
  const bool isLibraryCodegen = VQCG::DataInterfaceHelperFcns::generateSubsystemInterfaceForLibraryCodegen(rootBD_);
  subsystemBuilder_->setLibraryCodegen(isLibraryCodegen);
  return VQFEAT_EnableSubsystemInterfaceForB2BTesting.isOn() || VQFEAT_ZVBCGCodeInfoSubsystemInterface.value() == 1 ||
         isLibraryCodegen;
}

// Outside library code generation, or with the back-to-back testing feature on, everything passes,
// even a null block. Otherwise a null block fails, and a real one passes only if its identifier is
// that of the first such block in the model.
bool ZVBComponentInterfaceBuilder::passesLibraryFilter(const VQBlock* subsystem) const {
  if (!subsystemBuilder_->isLibraryCodegen() || VQFEAT_EnableSubsystemInterfaceForB2BTesting.isOn())
    return true;
  return subsystem && VQCG::DataInterfaceHelperFcns::isQidOfFirstBlockInModel(context_->getModelName(), subsystem);
}

void ZVBComponentInterfaceBuilder::buildSubsystemFcnPrototypes(const VQCG::SystemFcns* systemFcns,
                                                               VQCG::SystemFcnEnum kind, int taskIndex,
                                                               const CG::Fcn* function,
                                                               const std::vector<CG::Var*>& arguments) {
  // The order of the operands matters, because the left one sets the flag that the filter reads. A
  // prototype without system functions has no owner block to test, so it skips the filter and is
  // added.
  if (wantsSubsystemInterfaces() && (!systemFcns || passesLibraryFilter(systemFcns->ownerBlock)))
    subsystemBuilder_->addSubsystemFcnPrototype(systemFcns, kind, taskIndex, function, arguments);
}

void ZVBComponentInterfaceBuilder::buildSubsystemInterfaces() {
  // An AUTOSAR model gets no subsystem interfaces unless the testing feature asks for them.
  // Returning here also leaves the component's set of unverifiable subsystems as it was.
  if (!wantsSubsystemInterfaces() || (compBD_->UsesAutosar() && !VQFEAT_EnableSubsystemInterfaceForB2BTesting.isOn()))
    return;

  std::vector<ZVB_CORE::SubsystemInterfacePtr> interfaces;
  for (const bdCompInfo* system : vqCGSysList(compBD_)) {
    const SubsystemBlock* subsystem = system->getSubsystemBlock();
    if (!subsystem)
      continue;
    // The skip reason is tested before the library filter, so a subsystem that has one is recorded
    // even if the filter would have dropped it. What the filter drops leaves no record.
    if (const auto reason = ZVBSubsystemInterfaceBuilder::getSkipReason(*subsystem);
        reason != SkippedSubsystemInterfaceReason::None) {
      recordSkippedSubsystem(*component_, subsystem, reason);
      continue;
    }
    if (!passesLibraryFilter(subsystem))
      continue;

    // The reference is to the interface itself, not to its slot in the vector, so later growth of
    // the vector does not disturb it.
    ZVB_CORE::SubsystemInterface& built =
        *interfaces.emplace_back(subsystemBuilder_->createSubsystemInterface(subsystem));
    subsystemBuilder_->buildInportInterfaces(built, subsystem);
    subsystemBuilder_->buildOutportInterfaces(built, subsystem);
    subsystemBuilder_->buildFunctionInterfaces(built, subsystem);
  }
  // The list is handed over once it is complete. If every subsystem was passed over, the component
  // receives an empty list.
  component_->setSubsystems(std::move(interfaces));

  for (const std::string& qid : context_->getCGModel()->getModelVarToFunctionMap()->getUnVerifiableSubsystemsSet())
    component_->getUnverifiableSubsystemQIDs().insert(qid);
}
