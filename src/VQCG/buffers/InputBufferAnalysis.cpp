// The buffer analysis in front of a subsystem's inputs, and the queries that both sides share.

#include "VQCG/buffers/SubsysBufInsertAnalysis.h"
#include "common/Features.h"
#include "engine/blocks/BlockPaths.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/rates/RateUtils.h"
#include "engine/systems/CallGraph.h"
#include "engine/types/DataTypeTable.h"
#include "support/Assert.h"
#include "symbolic/BlockVariants.h"

namespace VQCG {
namespace {

// Action signals count as function calls too, since both trigger execution instead of carrying
// data.
bool isFunctionCallType(DTypeId type) {
  return type == VQ_FCN_CALL || type == VQ_ACTION;
}

// The search covers all blocks of the variant parent, so the answer is also true for the default
// choice itself.
bool isChoiceBesideDefaultVariant(const SubsystemBlock* subsystem) {
  const SubsystemBlock* parent = subsystem->getParent();
  return parent && parent->IsVariantSubsystem() &&
         std::ranges::any_of(parent->get_subsystem_graph()->blocks(), VQLangBlocksUtil::isDefaultVariant);
}

} // namespace

// A port block's signal lies on one side only: an outport receives it at input 0, an inport emits
// it at output 0. Blocks marked as single-rate before compilation use the block rate instead.
const Rate* getRateOfPortBlock(const VQBlock* portBlock) {
  const BlockCompSamplingInfo& rates = portBlock->samplingInfo;
  if (portBlock->getIsPreCompSingleRateBlock())
    return rates.getBlockRate();
  return portBlock->getBlockType() == VQ_OUTPORT_BLOCK ? rates.getInputPortRate(0) : rates.getOutputPortRate(0);
}

// Always answers false, so that a check can report and refuse in one return statement. The
// diagnostic may still be null, when the kind has no message or the subsystem need not match its
// interface. Callers must therefore judge by the verdict, not by the diagnostic.
bool SubsysBufInsertAnalysis::fail(NonReSSFPCErrorKind kind, const SubsystemBlock* subsystem, const VQBlock* block,
                                   vqsvDiagnosticImpl*& diag) const {
  diag = diagFactory_.createDiagnostic(kind, getFormattedBlockPath(subsystem, kPathWithoutHiddenLevels),
                                       block ? getFormattedBlockPath(block, kPathWithoutHiddenLevels) : "",
                                       subsystem->getMatchGrInterface());
  return false;
}

bool SubsysBufInsertAnalysis::feedsBusBuilder(const VQBlock* block, int outputPort) {
  return std::ranges::any_of(getDownstreamBlocks(block, outputPort), [](const VQBlock* downstream) {
    return downstream->getBlockType() == VQ_BUS_ASSIGNMENT_BLOCK || downstream->getBlockType() == VQ_BUS_CREATOR_BLOCK;
  });
}

bool SubsysBufInsertAnalysis::isNestedChart(const SubsystemBlock* subsystem) {
  return BlockIsLumetra(subsystem) && BlockIsChildOfLumetraChart(subsystem);
}

// Always valid; only the bus mark varies. The type must be settled before the table is asked about
// it, and a bus whose dimensions are composite is not marked.
BufferVerdict SubsysBufInsertAnalysis::acceptBus(const vqPort& port) {
  const DataTypeTable* types = port.getBlock()->getGrBlockDiagram()->getDataTypeTable();
  const bool isBus = port.getDataType() != VQ_NO_DTYPE_ID && DtGetDataTypeIsBus(types, port.getDataType());
  return {.isValid = true, .isBusBuffer = isBus && !port.getDims().isComposite};
}

// A settled type must be a function call and also have a destination. An unsettled type is
// accepted only for a subsystem, where the sources behind the matching outport inside it are
// examined instead.
bool SubsysBufInsertAnalysis::sigContainFcnCall(const VQBlock* block, int outputPort) const {
  VQ_ASSERT_MSG(!block->getGrVirtualBlock(), "!b->getGrVirtualBlock()");
  const DTypeId type = block->getOutputPort(outputPort)->getDataType();
  if (type != VQ_NO_DTYPE_ID)
    return isFunctionCallType(type) && !vqeGetBoundedDsts(block, outputPort).empty();

  VQ_ASSERT_MSG(block->asSubsystem(), "b->getBlockType() == VQ_SUBSYSTEM_BLOCK");
  return std::ranges::any_of(vqeGetActSrcs(block->asSubsystem()->getOutportBlock(outputPort), 0), isFunctionCallType,
                             &VqeActSrc::getDataTypeId);
}

// Remembers the answer for each block. try_emplace inserts a placeholder on the first request, and
// it is overwritten before being returned; later requests skip the port scan.
bool SubsysBufInsertAnalysis::blockHasFcnSigOutput(const VQBlock* block) const {
  const auto [answer, isNew] = hasFcnSigOutput_.try_emplace(block);
  if (isNew)
    answer->second = std::ranges::any_of(
        block->outputPorts(), [&](const vqPort* output) { return sigContainFcnCall(block, output->getIndex()); });
  return answer->second;
}

// Builds the sharing record of a block on first use and keeps it for the other ports of that
// block.
bool SubsysBufInsertAnalysis::feedsAnotherInput(const VQBlock* block, int port) const {
  auto shared = sharedSources_.find(block);
  if (shared == sharedSources_.end())
    shared = sharedSources_.try_emplace(block, block).first;
  return shared->second.isShared(port);
}

// Once a buffer stands at the input, the port no longer shares its source, so it is dropped from
// the record. Without a record there is nothing to update.
void SubsysBufInsertAnalysis::noteBufferAtInput(const VQBlock* block, int port) {
  if (const auto shared = sharedSources_.find(block); shared != sharedSources_.end())
    shared->second.forget(port);
}

// True as soon as one source supplies only part of its port, as a selected range of a signal does.
// An empty list gives false.
bool SubsysBufInsertAnalysis::isBufReqForDemuxOrSelectorBlks(VqeActSrcs sources) {
  return !std::ranges::all_of(sources, &VqeActSrc::doesRegionMapFullyToPort);
}

// Decides only whether a buffer is wanted; whether one is allowed is up to
// validateInsertBufferAtInput. Two sources, or one source that also feeds another input, always
// ask for a copy. A single unshared source that covers only part of its port asks for one only if
// the subsystem must match its interface.
bool SubsysBufInsertAnalysis::needToInsertBufferAtInput(const VQBlock* block, int port) const {
  const bool matchesInterface = block->asSubsystem() && block->asSubsystem()->getMatchGrInterface();
  if (!matchesInterface && vqcomp::BlockAtRootLvlOfExpFcnMdl(block))
    return false;
  if (block->getInputPort(port)->isMessage())
    return false;

  // An input that nothing feeds has nothing to copy.
  const VqeActSrcs sources = vqeGetActSrcs(block, port);
  if (sources.empty())
    return false;
  if (sources.size() > 1 || feedsAnotherInput(block, port))
    return true;
  return matchesInterface && isBufReqForDemuxOrSelectorBlks(sources);
}

// Runs the checks in a fixed order and stops at the first that fails, so the diagnostic describes
// that reason alone. A check that returns false has already set it, which is why those branches
// return an empty verdict.
BufferVerdict SubsysBufInsertAnalysis::validateInsertBufferAtInput(int port, const SubsystemBlock* subsystem,
                                                                   vqsvDiagnosticImpl*& diag) const {
  using enum NonReSSFPCErrorKind;
  const VQBlock* inport = subsystem->getInportBlock(port);
  if (!validateInputSideForAlgebraicLoops(subsystem, port, diag) || !validateMultiRateInput(subsystem, port, diag))
    return {};
  // This kind has no message, so the buffer is refused while the diagnostic is set to null.
  if (vqexec::vqstor::util::isInitResetTermEvent(inport->getBlockRate()))
    return {fail(InitResetTermEventRate, subsystem, inport, diag)};
  if (!validateInputSideForMergeBlk(inport, subsystem, diag) ||
      !validateInputSrcIsNotAsyncRateBlk(subsystem, port, diag))
    return {};
  if (isChoiceBesideDefaultVariant(subsystem))
    return {fail(VariantChoiceWithDefaultCondition, subsystem, nullptr, diag)};
  if (isNestedChart(subsystem))
    return {fail(NestedLumetraChartFPC, subsystem, nullptr, diag)};

  BufferVerdict verdict = validateInputSideForHomogeneousVirtualBus(subsystem, port, diag);
  // An inport whose variant condition is always false gets no buffer, and no diagnostic is made
  // for it. That silence is acceptable only if the subsystem need not match its interface, hence
  // the assertion.
  if (verdict.isValid && IsAlwaysFalseCGVCE(inport)) {
    VQ_ASSERT_MSG(!subsystem->getMatchGrInterface(), "!subSysBlk->getMatchGrInterface()");
    verdict.isValid = false;
  }
  return verdict;
}

bool SubsysBufInsertAnalysis::validateInputSideForAlgebraicLoops(const SubsystemBlock* subsystem, int port,
                                                                 vqsvDiagnosticImpl*& diag) const {
  // The loop check concerns function-call subsystems only; any other passes at once.
  if (!isFunctionCallSubsystem(subsystem))
    return true;
  for (const VqeActSrc& source : vqeGetBoundedSrcs(subsystem, port)) {
    const VQBlock* block = source.getBlock();
    // The virtual test must come first, because blockHasFcnSigOutput ends in an assertion that the
    // block is not virtual.
    if ((!block->getGrVirtualBlock() && blockHasFcnSigOutput(block)) || isFunctionCallSubsystem(block))
      return fail(NonReSSFPCErrorKind::AlgebraicLoopInBufInsertion, subsystem, subsystem->getInportBlock(port), diag);
  }
  return true;
}

bool SubsysBufInsertAnalysis::validateMultiRateInput(const SubsystemBlock* subsystem, int port,
                                                     vqsvDiagnosticImpl*& diag) const {
  const VQBlock* inport = subsystem->getInportBlock(port);
  // A composite rate means that the signal carries several rates. The right side runs only in that
  // case, and since fail answers false, it also supplies the result.
  return !inport->samplingInfo.getOutputPortRate(0)->isComposite() ||
         fail(NonReSSFPCErrorKind::MultiRateInput, subsystem, inport, diag);
}

bool SubsysBufInsertAnalysis::validateInputSideForMergeBlk(const VQBlock* inport, const SubsystemBlock* subsystem,
                                                           vqsvDiagnosticImpl*& diag) const {
  const VqeActDsts uses = vqeGetActDsts(inport, 0);
  // Looks at what uses the signal inside the subsystem: a single use by a memory layout block is
  // enough to refuse.
  if (std::ranges::any_of(uses, &VQBlock::isMemLayoutBlk, &VqeActDst::getBlock))
    return fail(NonReSSFPCErrorKind::InputSigFeededToMergeBlock, subsystem, inport, diag);
  // An unused input is a problem only if the subsystem has several sample times: with 1 it passes,
  // with 2 it is refused.
  if (uses.empty() && gcg_OwnerNode(subsystem)->getCompInfo()->getTsTable().getNumTs() > 1)
    return fail(NonReSSFPCErrorKind::DisconnectedSignalNotSupported, subsystem, inport, diag);
  return true;
}

bool SubsysBufInsertAnalysis::validateInputSrcIsNotAsyncRateBlk(const SubsystemBlock* subsystem, int port,
                                                                vqsvDiagnosticImpl*& diag) const {
  for (const VqeActSrc& source : vqeGetActSrcs(subsystem, port)) {
    const VQBlock* block = source.getBlock();
    // Both conditions must hold for the same source: a rate transition block, and an output rate
    // made up only of legacy asynchronous rates.
    if (block->getBlockType() == VQ_RATETRANS_BLOCK &&
        vqexec::sto::util::containsOnlyLegacyAsync(block->samplingInfo.getOutputPortRate(0)))
      return fail(NonReSSFPCErrorKind::AsyncRateTransSig, subsystem, subsystem->getInportBlock(port), diag);
  }
  return true;
}

// With the feature on, a settled signal is accepted whether or not it is a bus, and the verdict
// carries the bus mark. With it off, a virtual bus is refused, and so is a signal that feeds a bus
// creator or bus assignment inside the subsystem.
BufferVerdict SubsysBufInsertAnalysis::validateInputSideForHomogeneousVirtualBus(const SubsystemBlock* subsystem,
                                                                                 int port,
                                                                                 vqsvDiagnosticImpl*& diag) const {
  const vqPort& input = *subsystem->getInputPort(port);
  const VQBlock* inport = subsystem->getInportBlock(port);
  // A buffer takes the type and complexity of the signal, so both must be settled.
  if (input.getDataType() != VQ_NO_DTYPE_ID && !input.isComplexityUnsettled()) {
    if (VQFEAT_InsertBufferForBusAtReusableBoundary.isOn())
      return acceptBus(input);
    if (!input.isVirtualBus() && !feedsBusBuilder(inport, 0))
      return {.isValid = true};
  }
  // Reached for an unsettled type or complexity as well as for a refused bus, so all of these give
  // the same kind.
  return {fail(NonReSSFPCErrorKind::VirtualBusDuringBufferInsertion, subsystem, inport, diag)};
}

} // namespace VQCG
