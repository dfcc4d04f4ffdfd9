/*
 * Checks whether a nonreusable subsystem can have a function whose ports are arguments, and makes
 * a diagnostic for the first obstacle. The subsystem as a whole is checked first, then its inputs,
 * then its outputs, and the free function at the end throws at the first stage that fails.
 * Throughout, a null pointer means that a check passed, so callers pass on the first one that is
 * not null. Nothing in the diagram is changed. Two of the output checks are borrowed from the
 * buffer analysis.
 */
#include "VQCG/buffers/SubsystemFPCValidator.h"

#include "VQCG/buffers/SubsysBufInsertAnalysis.h"
#include "engine/blocks/BlockPaths.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/rates/RateUtils.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CanonicalIO.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "vqcg_impl/events/CompileListeners.h"

namespace VQCG {

// The subsystem's path always comes first. A block that is left out becomes an empty path, so the
// factory gets three strings for every kind.
vqsvDiagnosticImpl* SubsystemFPCValidator::refuse(NonReSSFPCErrorKind kind, const VQBlock* second,
                                                  const VQBlock* third) const {
  const auto pathOf = [](const VQBlock* block) {
    return block ? getFormattedBlockPath(block, kPathWithoutHiddenLevels) : std::string();
  };
  return fDiagFactory.createDiagnostic(kind, pathOf(fSubsysBlk), pathOf(second), pathOf(third));
}

// A rate that is not composite answers false, even if it is itself a reset event.
bool SubsystemFPCValidator::isSubsystemBlockWithModelWideEvent(const Rate* rate) {
  return rate->isComposite() && std::ranges::any_of(rate->elements(), vqexec::vqstor::util::isResetEvent);
}

vqsvDiagnosticImpl* SubsystemFPCValidator::validateNonReSSFPCTypes() const {
  using enum NonReSSFPCErrorKind;
  const bdCompInfo* system = fSubsysBlk->GetSubsystemCompInfo();
  // A separate update method means that output and update were not combined into one function,
  // which rules out the rest.
  if (system->methods.update)
    return refuse(OutputUpdateNotCombined);
  if (IsMultiPeriodicTaskSystem(system))
    return refuse(MultiTaskSystem);

  // Stands after the multitasking test, so such a system gets its diagnostic instead of running
  // into the assertion.
  VQ_ASSERT(fSubsysBlk->getIsPreCompSingleRateBlock());
  if (fSubsysBlk->getBlockRate()->isConstant())
    return refuse(SubsysWithConstSampleTime);
  if (isSubsystemBlockWithModelWideEvent(fSubsysBlk->getBlockRate()))
    return refuse(SubsysWithResetEvent);

  // Past this point the subsystem is refused in any case: it has to match its graphical interface,
  // but its function has become reusable. What follows only picks the kind that explains why, from
  // the most specific to the general one.
  if (!fSubsysBlk->getMatchGrInterface() || !system->getChildCallGraph()->isReusedFcn())
    return nullptr;
  const VQRootBD* root = system->getRootBD();
  if (root->getZVBMultiInstanceKVTCode() && root->getCodeInterfacePackaging() == CodeInterfacePackaging::Reusable)
    return refuse(FPCChangedToBeReusableForMultiInstanceCode);
  // Reached also for a root that fails just one of the two conditions above. The server is named
  // as the cause only if the user explicitly chose a nonreused function.
  if (fSubsysBlk->SubsystemInsideServer() && fSubsysBlk->getUserZVBSystemCodeOpt() == USER_ZVBSYSCODE_NONREUSED_FCN)
    return refuse(FPCChangedToBeReusableInsideServer);
  return refuse(FPCChangedToBeReusable);
}

// Ports are checked in order, so with faults at ports 1 and 3 only port 1 is reported.
vqsvDiagnosticImpl* SubsystemFPCValidator::validateNonReSSFPCInputs() const {
  for (int port = 0; port < fSubsysBlk->getGrNumDataInputPorts(); ++port)
    if (vqsvDiagnosticImpl* diag = validateInput(port))
      return diag;
  return nullptr;
}

// The order decides which diagnostic a port with several obstacles gets: a virtual bus is reported
// before a variable size, and the connections inside the subsystem come last.
vqsvDiagnosticImpl* SubsystemFPCValidator::validateInput(int port) const {
  const VQBlock* inport = fSubsysBlk->getInportBlock(port);
  if (fSubsysBlk->getInputPort(port)->isVirtualBus())
    return refuse(NonReSSFPCErrorKind::VirtualBusSignalNotSupported, inport);
  if (inport->getOutputPort(0)->isVariableSize())
    return refuse(NonReSSFPCErrorKind::VariableSizeSignalNotSupported, inport);
  if (vqsvDiagnosticImpl* diag = checkFPCInputForConstSampleTime(inport))
    return diag;
  if (vqsvDiagnosticImpl* diag = checkFPCInputHasMessageMode(port))
    return diag;
  return isFPCInputsConnectedToVoidVoid(inport);
}

vqsvDiagnosticImpl* SubsystemFPCValidator::checkFPCInputForConstSampleTime(const VQBlock* inport) const {
  // The rate may be that of the Inport block as a whole or, failing that, of the signal at its
  // port.
  if (getRateOfPortBlock(inport)->isConstant())
    return refuse(NonReSSFPCErrorKind::ConstantSampleTimeSignalNotSupported, inport);
  return nullptr;
}

vqsvDiagnosticImpl* SubsystemFPCValidator::checkFPCInputHasMessageMode(int port) const {
  // Looks at the ports that really feed the subsystem from outside, not at the Inport block,
  // though the Inport block is the one named in the diagnostic. One message source among several
  // is enough.
  if (std::ranges::any_of(vqeGetActSrcs(fSubsysBlk, port), &vqPort::isMessage, &VqeActSrc::getOutputPort))
    return refuse(NonReSSFPCErrorKind::MessageModeOnPort, fSubsysBlk->getInportBlock(port));
  return nullptr;
}

vqsvDiagnosticImpl* SubsystemFPCValidator::isFPCInputsConnectedToVoidVoid(const VQBlock* inport) const {
  const VqeActDsts uses = vqeGetActDsts(inport, 0);
  // An input that nobody reads inside the subsystem is refused too.
  if (uses.empty())
    return refuse(NonReSSFPCErrorKind::DisconnectedSignalNotSupported, inport);

  const vqcomp::SubsystemCanIOBoundaryCheck boundary(fSubsysBlk->GetSubsystemCompInfo());
  // Every reader is tried, as one signal can go to several functions. A reader without a node in
  // the call graph is passed over, and so is one whose function is not a child of this subsystem's
  // node.
  for (const VqeActDst& use : uses) {
    const VqCallGraphNode* function = boundary.getCompCallGraphNodeForBlk(use.getBlock());
    // The diagnostic names the subsystem of the function that is reached as the second block and
    // the Inport block as the third.
    if (function && function->isChildOfNode(gcg_SubsystemNode(fSubsysBlk)))
      return refuse(NonReSSFPCErrorKind::InputsConnectedToNoArgumentFunction, function->getSubsystemBlock(), inport);
  }
  return nullptr;
}

vqsvDiagnosticImpl* SubsystemFPCValidator::validateNonReSSFPCOutputs() const {
  // The ports are counted on the subsystem's inner graph and leave out those that carry no data.
  for (int port = 0; port < fSubsysBlk->get_subsystem_graph()->getNumDataOutputPorts(); ++port)
    if (vqsvDiagnosticImpl* diag = validateOutput(port))
      return diag;
  return nullptr;
}

vqsvDiagnosticImpl* SubsystemFPCValidator::validateOutput(int port) const {
  const VQBlock* outport = fSubsysBlk->getOutportBlock(port);
  // Comes first, so that an unused output is reported as disconnected whatever else is wrong with
  // it.
  if (vqsvDiagnosticImpl* diag = checkIfOutputPortIsDisconnected(outport, port))
    return diag;
  if (fSubsysBlk->getOutputPort(port)->isVirtualBus())
    return refuse(NonReSSFPCErrorKind::VirtualBusSignalNotSupported, outport);
  if (vqsvDiagnosticImpl* diag = checkFPCOutputForConstSampleTime(outport))
    return diag;
  if (outport->getInputPort(0)->isMessage())
    return refuse(NonReSSFPCErrorKind::MessageModeOnPort, outport);

  // A fresh analysis serves each port, so no answers carry over from the buffer passes. Its checks
  // fill `diag` only if the subsystem must match its graphical interface.
  const SubsysBufInsertAnalysis analysis;
  vqsvDiagnosticImpl* diag = nullptr;
  if (!analysis.validateOutputSrcHasNoFuncCall(outport, fSubsysBlk, diag))
    return diag;
  diag = isFPCOutputsConnectedToVoidVoid(outport);
  // The rate check runs only while there is no diagnostic, or it could replace the one for the
  // connections.
  if (!diag)
    analysis.validateMultiRateOutput(fSubsysBlk, port, diag);
  return diag;
}

vqsvDiagnosticImpl* SubsystemFPCValidator::checkIfOutputPortIsDisconnected(const VQBlock* outport, int port) const {
  const auto isUnused = [](const VqeActSrc& source) {
    return vqeGetActDsts(source.getBlock(), source.getPort()).empty();
  };
  // Both sides count: the output must be read outside the subsystem, and each source inside must
  // have a reader of its own. With two sources, one that nothing reads is enough to refuse.
  if (vqeGetActDsts(fSubsysBlk, port).empty() || std::ranges::any_of(vqeGetActSrcs(outport, 0), isUnused))
    return refuse(NonReSSFPCErrorKind::DisconnectedSignalNotSupported, outport);
  return nullptr;
}

vqsvDiagnosticImpl* SubsystemFPCValidator::checkFPCOutputForConstSampleTime(const VQBlock* outport) const {
  if (getRateOfPortBlock(outport)->isConstant())
    return refuse(NonReSSFPCErrorKind::ConstantSampleTimeSignalNotSupported, outport);
  return nullptr;
}

vqsvDiagnosticImpl* SubsystemFPCValidator::isFPCOutputsConnectedToVoidVoid(const VQBlock* outport) const {
  const vqcomp::SubsystemCanIOBoundaryCheck boundary(fSubsysBlk->GetSubsystemCompInfo());
  for (const VqeActSrc& source : vqeGetActSrcs(outport, 0)) {
    // The source is built anew from its port alone, so the question is put to the port rather than
    // to the region that feeds this output.
    if (VqeActSrc(source.getOutputPort()).hasVarDimsElements())
      return refuse(NonReSSFPCErrorKind::VariableSizeSignalNotSupported, outport);
    // Here the second block named is the parent of the source, the subsystem that the signal comes
    // out of.
    if (boundary.isCanIOCrossNoArgFunc(source.getBlock()))
      return refuse(NonReSSFPCErrorKind::OutputsConnectedToNoArgumentFunction, source.getBlock()->getParent(), outport);
  }
  return nullptr;
}

// Each stage throws before the next begins, so ports are examined only for a subsystem that has
// passed the checks of its type.
void validateNonReusableSubsystemFPC(const SubsystemBlock* subsystem) {
  const SubsystemFPCValidator validator(subsystem);
  vq::throwIfError(validator.validateNonReSSFPCTypes());
  vq::throwIfError(validator.validateNonReSSFPCInputs());
  vq::throwIfError(validator.validateNonReSSFPCOutputs());
}

} // namespace VQCG
