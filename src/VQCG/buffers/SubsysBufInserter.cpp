/*
 * Walks the ports of one subsystem and puts a hidden signal conversion block wherever the analysis
 * asks for a buffer and permits one. For inputs and Outport blocks the need is tested first, then
 * the permission, and only then is the diagram edited. A returned diagnostic stops the pass at
 * that port, while a refusal without one moves on to the next. Outputs of a reusable subsystem go
 * through a single check that never reports. All passes of one object share its analysis, which
 * remembers answers between ports.
 */
#include "VQCG/buffers/SubsysBufInserter.h"

#include "common/Features.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/connectivity/Editing.h"
#include "engine/systems/bdCompInfo.h"
#include "symbolic/BlockVariants.h"

#include <fmt/format.h>

namespace VQCG {
namespace {

// Port numbers in the name start at one: port 0 on the input side of a block named Sum gives
// TmpBufferAtSumInport1. For a buffer before an Outport block the name says Inport too, as it sits
// at that block's input.
VQBlock* createBuffer(VQBlock* served, PortDirection side, int port, BufferRemoval removal, bool isBusBuffer) {
  const std::string name = fmt::format("TmpBufferAt{}{}{}", served->getName(),
                                       side == PortDirection::Input ? "Inport" : "Outport", port + 1);
  VQBlock* buffer = SyntObjectPool::createUniqueHiddenBlock(VQ_SIGNAL_CONVERSION_BLOCK, served->getGraph(), name,
                                                            VQ_SYNT_BLK_REASON_SUBSYSTEM_BUFFER, served);
  if (isBusBuffer)
    buffer->setSigConversion(SigConversion::BusCopy);
  buffer->setBufferRemoval(removal);
  return buffer;
}

// Inserting a block gives it the signal's compiled attributes; its place then decides its variant condition.
void insertBufferBefore(VQBlock* block, int port, bool isBusBuffer) {
  // A buffer on the input side is marked never to be removed; on the output side the caller
  // chooses.
  VQBlock* buffer = createBuffer(block, PortDirection::Input, port, BufferRemoval::Never, isBusBuffer);
  VqeCompModelAPI::insertBlockAtIPort(buffer, block, port);
  SetVariantConditionOnHiddenBlock(buffer, block);
}

void insertBufferBehind(VQBlock* block, int port, BufferRemoval removal, bool isBusBuffer) {
  VQBlock* buffer = createBuffer(block, PortDirection::Output, port, removal, isBusBuffer);
  VqeCompModelAPI::insertBlockAtOPort(buffer, block, port);
  SetVariantConditionOnHiddenBlock(buffer, block);
  vqengcls::ouCopyCompiledOutputSignalAttr(block, port, buffer, 0);

  vqPort* output = block->getOutputPort(port);
  // The test point moves along with the signal that the readers now see. It must be read here
  // before the next line clears it on the block.
  buffer->getOutputPort(0)->setTestPoint(output->isTestPoint());
  output->setTestPoint(false);
}

} // namespace

SubsysBufInserter::SubsysBufInserter(const bdCompInfo* system) : subsystem_(system->getSubsystemBlock()) {}

vqsvDiagnosticImpl* SubsysBufInserter::InsertBuffersAtSubsysInports() {
  for (int port = 0; port < subsystem_->getGrNumDataInputPorts(); ++port) {
    if (!analysis_.needToInsertBufferAtInput(subsystem_, port))
      continue;

    vqsvDiagnosticImpl* diag = nullptr;
    const BufferVerdict verdict = analysis_.validateInsertBufferAtInput(port, subsystem_, diag);
    if (verdict.isValid) {
      insertBufferBefore(subsystem_, port, verdict.isBusBuffer);
      // The analysis keeps its answers for the whole pass. Without this call, later inputs would
      // still be compared with a source that no longer reaches this one directly.
      analysis_.noteBufferAtInput(subsystem_, port);
    } else if (diag) {
      return diag;
    }
  }
  return nullptr;
}

void SubsysBufInserter::InsertBuffersAtSubsysOutports() {
  // The feature decides only whether the buffers may be removed later, not where they are
  // inserted.
  const BufferRemoval removal =
      VQFEAT_AlwaysBufferReusableSubsysOutputs.isOn() ? BufferRemoval::Never : BufferRemoval::WhenUnneeded;
  for (int port = 0; port < subsystem_->getGrNumOutputPorts(); ++port)
    if (const BufferVerdict verdict = analysis_.validateInsertBufferAtOutputForReuseSS(subsystem_, port);
        verdict.isValid)
      insertBufferBehind(subsystem_, port, removal, verdict.isBusBuffer);
}

vqsvDiagnosticImpl* SubsysBufInserter::InsertBuffersInsideSSAtOutports() {
  return insertBuffersAtOutportBlocks(
      [this](const VQBlock* outport) { return analysis_.needToInsertBufferAtSSOPort(outport); });
}

vqsvDiagnosticImpl* SubsysBufInserter::InsertBuffersAtNonreuseSSForFPC() {
  // Inputs come first, and a diagnostic there means that no Outport block is looked at.
  if (vqsvDiagnosticImpl* diag = InsertBuffersAtSubsysInports())
    return diag;
  return insertBuffersAtOutportBlocks([this](const VQBlock* outport) {
    return analysis_.needBufAtNonReuseSSFPCOutputs(outport, subsystem_->getMatchGrInterface());
  });
}

vqsvDiagnosticImpl*
SubsysBufInserter::insertBuffersAtOutportBlocks(const std::function<bool(const VQBlock*)>& needsBuffer) {
  for (VQBlock* outport : subsystem_->get_subsystem_graph()->outportBlocks()) {
    vqsvDiagnosticImpl* diag = nullptr;
    // An Outport block that needs no buffer is never validated, so it cannot cause a diagnostic.
    if (needsBuffer(outport) && analysis_.validateInsertBufferAtSSOPort(outport, subsystem_, diag))
      insertHiddenBufferAtOutportsHelper(outport);
    if (diag)
      return diag;
  }
  return nullptr;
}

void SubsysBufInserter::insertHiddenBufferAtOutportsHelper(VQBlock* outport) {
  // The buffer need not copy a bus, because validation has turned down virtual buses. An Outport
  // block is served at its input 0.
  insertBufferBefore(outport, 0, /*isBusBuffer=*/false);
}

} // namespace VQCG
