#include "engine/connectivity/Editing.h"

#include "engine/blocks/SubsystemBlock.h"
#include "engine/connectivity/Connectivity.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "support/messages/Messages.h"

namespace {

void takeSignal(VQBlock* hidden, const vqPort& signal, const Rate* rate) {
  hidden->getInputPort(0)->copySignalAttributes(signal);
  hidden->getOutputPort(0)->copySignalAttributes(signal);
  // The copy lies in one piece, whatever pieces the signal was put together from.
  hidden->getOutputPort(0)->setDims(DimsInfo(signal.getDims().dims));
  hidden->samplingInfo.setBlockRate(rate);
}

/// Lets `to` feed whatever `from` feeds.
void moveDestinations(vqPort* from, vqPort* to) {
  for (vqPort* input : std::exchange(from->links.destinations, {})) {
    std::vector<VqeActSrc> lines = input->links.sources;
    for (VqeActSrc& line : lines)
      if (line.getOutputPort() == from)
        line = {to, line.getStartEl(), line.getRegionLen(), line.getBusSelElIdx()};
    connectPort(input, std::move(lines));
  }
}

} // namespace

VQBlock* SyntObjectPool::createUniqueHiddenBlock(InternalBlockTypeEnum type, vqGraph* graph, std::string name,
                                                 SynthesizedBlockReason reason, VQBlock* original) {
  VQBlock* hidden = graph->add(std::make_unique<VQBlock>(type, std::string(blockTypeName(type))));
  hidden->setGrName(std::move(name));
  hidden->setGrSynthesizedBlockReason(reason);
  hidden->setGrOriginalBlock(original);
  hidden->addPort(PortDirection::Input);
  hidden->addPort(PortDirection::Output);
  graph->makeNameUnique(hidden);
  return hidden;
}

void VqeCompModelAPI::insertBlockAtIPort(VQBlock* hidden, VQBlock* block, int inputPort) {
  vqPort* input = block->getInputPort(inputPort);
  takeSignal(hidden, *input, block->samplingInfo.getInputPortRate(inputPort));
  block->getGraph()->moveBefore(hidden, block);
  connectPort(hidden->getInputPort(0), input->links.sources);
  connectPort(input, {VqeActSrc(hidden->getOutputPort(0))});
  input->setDims(hidden->getOutputPort(0)->getDims());
}

void VqeCompModelAPI::insertBlockAtOPort(VQBlock* hidden, VQBlock* block, int outputPort) {
  vqPort* output = block->getOutputPort(outputPort);
  takeSignal(hidden, *output, block->samplingInfo.getOutputPortRate(outputPort));
  block->getGraph()->moveAfter(hidden, block);
  moveDestinations(output, hidden->getOutputPort(0));
  connectPort(hidden->getInputPort(0), {VqeActSrc(output)});
}

vqsvDiagnosticImpl* VqeCompModelAPI::replaceBlockPostComp(VQBlock* block, VQBlock* replacement) {
  VQ_ASSERT(replacement->inputPorts().empty() && replacement->outputPorts().empty());
  if (block->refusesReplacementAfterCompile())
    return vqsvCreateDiagnostic(Vequor::Platform::BlockNotReplaceable(block->getFullPath()));
  replacement->samplingInfo = block->samplingInfo;

  for (vqPort* output : block->outputPorts()) {
    vqPort* copy = replacement->addPort(PortDirection::Output);
    copy->setKind(output->getKind());
    copy->copySignalAttributes(*output);
    copy->setTestPoint(output->isTestPoint());
    vqengcls::ouCopyCompiledOutputSignalAttr(block, output->getIndex(), replacement, copy->getIndex());
    moveDestinations(output, copy);
  }
  for (vqPort* input : block->inputPorts()) {
    vqPort* copy = replacement->addPort(PortDirection::Input);
    copy->setKind(input->getKind());
    copy->copySignalAttributes(*input);
    connectPort(copy, input->links.sources);
    // The old block can still say where its inputs came from, but nothing leads to it.
    for (const VqeActSrc& line : input->links.sources)
      std::erase(line.getOutputPort()->links.destinations, input);
  }

  block->getGraph()->moveBefore(replacement, block);
  block->getGraph()->remove(block);
  return nullptr;
}

void vqengcls::ouCopyCompiledOutputSignalAttr(const VQBlock* from, int fromPort, VQBlock* to, int toPort) {
  const vqPort& source = *from->getOutputPort(fromPort);
  vqPort& copy = *to->getOutputPort(toPort);
  copy.setLabel(source.getLabel());
  copy.setDesignMin(source.getDesignMin());
  copy.setDesignMax(source.getDesignMax());
  copy.setCompZVBStorageClass(source.getCompZVBStorageClass());
  copy.setCompZVBStorageClassQualifier(source.getCompZVBStorageClassQualifier());
  copy.setZVBSignalIdentifier(source.getZVBSignalIdentifier());
}
