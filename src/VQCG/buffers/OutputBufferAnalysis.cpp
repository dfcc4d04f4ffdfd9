// The buffer analysis in front of a subsystem's Outport blocks, and behind the outputs of a reusable subsystem.

#include "VQCG/buffers/SubsysBufInsertAnalysis.h"
#include "common/Features.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/rates/RateUtils.h"
#include "engine/systems/CallGraph.h"
#include "numeric/DataObject.h"

namespace VQCG {
namespace {

// A port without a signal object gives a null pointer and counts as having no initial value.
bool hasInitialValueFromSignalObject(const vqPort* output) {
  const VqSignal* signal = vqGetSignalObjectFromKrArray(output->getCompSignalObject().get());
  return signal && signal->getInitialValue();
}

/// A buffer would come between the block and the memory whose initial value it relies on.
bool dependsOnInitialValueOfSource(const VQBlock* block) {
  // An Outport block in a conditionally executed subsystem counts as dependent only when it has no
  // initial condition of its own. One that has a condition falls through to the test below.
  if (block->getBlockType() == VQ_OUTPORT_BLOCK && !OutportBlockHasInitialCondition(block) && block->getParent() &&
      block->getParent()->IsCondExecSubsystem())
    return true;
  return block->getGrVirtualBlock() && std::ranges::any_of(block->outputPorts(), hasInitialValueFromSignalObject);
}

// Answers for one reader of the subsystem's output. A rate transition block counts only if its
// input rate contains nothing but legacy asynchronous rates; any other rate leaves the buffer
// possible.
bool sharesMemoryWithSource(const VqeActDst& use) {
  const VQBlock* block = use.getBlock();
  return block->isMemLayoutBlk() ||
         (block->getBlockType() == VQ_RATETRANS_BLOCK &&
          vqexec::sto::util::containsOnlyLegacyAsync(block->samplingInfo.getInputPortRate(0)));
}

// Compares neighbours only, which is enough: if no reader differs from the next one, all have the
// same reference rate. Readers at rates A, A, B give a hit at the second A and so false. An output
// with no reader or a single one passes.
bool isReadAtOneRate(const vqPort* output) {
  const auto actualRate = [](const vqPort* input) {
    return vqexec::sto::util::getReferenceRate(input->getBlock()->samplingInfo.getInputPortRate(input->getIndex()));
  };
  const std::vector<vqPort*>& readers = output->getGraphicalDestinations();
  return std::ranges::adjacent_find(readers, std::not_equal_to(), actualRate) == readers.end();
}

} // namespace

// One source picked out of a bus is enough, even if the Outport block has other sources as well.
bool SubsysBufInsertAnalysis::needToInsertBufferAtSSOPort(const VQBlock* outport) const {
  return std::ranges::any_of(vqeGetActSrcs(outport, 0), &VqeActSrc::hasBusSelection);
}

bool SubsysBufInsertAnalysis::checkBufRequirement(const VQBlock* outport) const {
  // An Outport block that nothing feeds has nothing to copy.
  const VqeActSrcs sources = vqeGetActSrcs(outport, 0);
  if (sources.empty())
    return false;
  // Several sources are separate pieces of memory that have to be gathered for one output, so the
  // other readers need not be looked at. Past this line there is exactly one source, which is why
  // `front()` stands for all of them below.
  if (sources.size() > 1)
    return true;

  // The signal is also read in the subsystem itself, so the output cannot be the memory of the signal.
  const VqCallGraphNode* system = gcg_BlockParentNode(outport);
  // The Outport block is itself a reader of its source and lies in the same system. Without the
  // first comparison it would match itself, and nearly every output would ask for a buffer.
  const auto isReadInSameSystem = [&](const VqeActDst& use) {
    return use.getBlock() != outport && gcg_BlockParentNode(use.getBlock()) == system;
  };
  return std::ranges::any_of(vqeGetActDsts(sources.front().getBlock(), sources.front().getPort()),
                             isReadInSameSystem) ||
         isBufReqForDemuxOrSelectorBlks(sources);
}

// The requirement is looked at only if the subsystem must match its graphical interface; otherwise
// the answer is false whatever feeds the block.
bool SubsysBufInsertAnalysis::needBufAtNonReuseSSFPCOutputs(const VQBlock* outport,
                                                            bool matchesGraphicalInterface) const {
  return matchesGraphicalInterface && checkBufRequirement(outport);
}

// False means that no buffer may go here, but it is an error for the caller only if `diag` was set
// as well. The checks stop at the first failure, so at most one diagnostic is made for an Outport
// block.
bool SubsysBufInsertAnalysis::validateInsertBufferAtSSOPort(const VQBlock* outport, const SubsystemBlock* subsystem,
                                                            vqsvDiagnosticImpl*& diag) const {
  const vqPort& input = *outport->getInputPort(0);
  if (input.isVirtualBus())
    return fail(NonReSSFPCErrorKind::VirtualBusDuringBufferInsertion, subsystem, outport, diag);
  if (input.isMessage())
    return fail(NonReSSFPCErrorKind::MessageModeOnPort, subsystem, outport, diag);
  return validateOutputSrcHasNoFuncCall(outport, subsystem, diag) &&
         isSubsystemWithClassicInitMode(outport, subsystem, diag);
}

bool SubsysBufInsertAnalysis::validateOutputSrcHasNoFuncCall(const VQBlock* outport, const SubsystemBlock* subsystem,
                                                             vqsvDiagnosticImpl*& diag) const {
  // Virtual blocks are passed over, and the first remaining source with a function-call output
  // ends the search.
  for (const VqeActSrc& source : vqeGetActSrcs(outport, 0))
    if (!source.getBlock()->getGrVirtualBlock() && blockHasFcnSigOutput(source.getBlock()))
      return fail(NonReSSFPCErrorKind::PortHasFunctionCall, subsystem, outport, diag);
  return true;
}

// Fails only if both conditions meet: the diagram does not use consistent outport initialization,
// and the subsystem is conditionally executed. `fail` stands last in the chain because it answers
// false and must run only then.
bool SubsysBufInsertAnalysis::isSubsystemWithClassicInitMode(const VQBlock* outport, const SubsystemBlock* subsystem,
                                                             vqsvDiagnosticImpl*& diag) const {
  return subsystem->getGrBlockDiagram()->getConsistentOutportInitialization() || !subsystem->IsCondExecSubsystem() ||
         fail(NonReSSFPCErrorKind::EnsureVirtualPortEnabled, subsystem, outport, diag);
}

// Unlike the checks for Outport blocks this one reports nothing: a default verdict, with `isValid`
// false, just leaves the output without a buffer.
BufferVerdict SubsysBufInsertAnalysis::validateInsertBufferAtOutputForReuseSS(const SubsystemBlock* subsystem,
                                                                              int port) const {
  const VQBlock* outport = subsystem->getOutportBlock(port);
  // The test for grounded sources also catches an Outport block without sources. It has to come
  // before the first source is taken below.
  if (sigContainFcnCall(subsystem, port) || vqexec::vqstor::util::isInitResetTermEvent(outport->getBlockRate()) ||
      hasConnectionConstantSampleTime(subsystem, port) || outport->getInputPort(0)->isMessage() ||
      areAllSrcsGrounded(outport))
    return {};

  const VqeActSrc& source = vqeGetActSrcs(outport, 0).front();
  // The first test follows the signal from its real source inside the subsystem, whereas the other
  // two start at the subsystem's own output port.
  if (std::ranges::any_of(getDownstreamBlocks(source.getBlock(), source.getPort()), dependsOnInitialValueOfSource) ||
      !ValidateOutputSideForAlgebraicLoops(subsystem, port) ||
      std::ranges::any_of(vqeGetActDsts(subsystem, port), sharesMemoryWithSource))
    return {};

  // The bus check supplies the verdict, including `isBusBuffer`. The remaining conditions can only
  // turn `isValid` off, never on again.
  BufferVerdict verdict = ValidateOutputSideForHomogeneousVirtualBus(subsystem, port);
  // The rate check wants a place for its diagnostic, but a composite rate is no error here, only a
  // reason to insert nothing.
  vqsvDiagnosticImpl* discarded = nullptr;
  verdict.isValid = verdict.isValid && !isNestedChart(subsystem) &&
                    validateMultiRateOutput(subsystem, port, discarded) &&
                    isReadAtOneRate(subsystem->getOutputPort(port));
  return verdict;
}

bool SubsysBufInsertAnalysis::hasConnectionConstantSampleTime(const SubsystemBlock* subsystem, int port) const {
  const auto readsConstant = [](const VQBlock* block) { return block->samplingInfo.getInputPortRate(0)->isConstant(); };
  // The first reader that is an Outport block below the root level decides: the answer is true if
  // both that block and the subsystem's own Outport block read a constant rate. Without such a
  // reader it is false.
  for (const VqeActDst& use : vqeGetBoundedDsts(subsystem, port))
    if (use.getBlock()->getBlockType() == VQ_OUTPORT_BLOCK && !IS_ROOT_OUTPORT_BLOCK(use.getBlock()))
      return readsConstant(use.getBlock()) && readsConstant(subsystem->getOutportBlock(port));
  return false;
}

// Holds for an empty list too, so an Outport block that nothing feeds counts as grounded.
bool SubsysBufInsertAnalysis::areAllSrcsGrounded(const VQBlock* outport) const {
  return std::ranges::all_of(vqeGetActSrcs(outport, 0), [](const VqeActSrc& source) {
    return source.getBlock()->getBlockType() == VQ_GROUND_BLOCK;
  });
}

// Only a subsystem that emits function calls or is called by one can fail. A function-call
// subsystem whose output reaches another function-call subsystem gets no buffer, while an ordinary
// subsystem feeding the same block passes.
bool SubsysBufInsertAnalysis::ValidateOutputSideForAlgebraicLoops(const SubsystemBlock* subsystem, int port) const {
  if (!blockHasFcnSigOutput(subsystem) && !isFunctionCallSubsystem(subsystem))
    return true;
  return std::ranges::none_of(getDownstreamBlocks(subsystem, port), isFunctionCallSubsystem);
}

BufferVerdict SubsysBufInsertAnalysis::ValidateOutputSideForHomogeneousVirtualBus(const SubsystemBlock* subsystem,
                                                                                  int port) const {
  const vqPort& output = *subsystem->getOutputPort(port);
  // A composite signal without a data type of its own is turned down before the feature is asked,
  // so the feature cannot let it through.
  if (output.getDims().isComposite && output.getDataType() == VQ_NO_DTYPE_ID)
    return {};
  if (VQFEAT_InsertBufferForBusAtReusableBoundary.isOn())
    return acceptBus(output);
  // With the feature off, `isBusBuffer` keeps its default of false, as no virtual bus gets this
  // far with a valid verdict.
  return {.isValid = !output.isVirtualBus() && !feedsBusBuilder(subsystem, port)};
}

bool SubsysBufInsertAnalysis::validateMultiRateOutput(const SubsystemBlock* subsystem, int port,
                                                      vqsvDiagnosticImpl*& diag) const {
  const VQBlock* outport = subsystem->getOutportBlock(port);
  // The rate is that of the Outport block inside the subsystem, and `fail` runs only for a
  // composite one.
  return !getRateOfPortBlock(outport)->isComposite() ||
         fail(NonReSSFPCErrorKind::MultiRateOutput, subsystem, outport, diag);
}

} // namespace VQCG
