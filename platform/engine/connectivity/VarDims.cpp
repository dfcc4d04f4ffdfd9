#include "engine/connectivity/VarDims.h"

#include "engine/blocks/VQBlock.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/types/DataTypeTable.h"

#include <algorithm>
#include <unordered_set>

namespace {

const DataTypeTable* typeTableAt(const vqPort* port) {
  return port->getBlock()->getGrBlockDiagram()->getDataTypeTable();
}

bool isBusWithVarDimsElement(const vqPort* port) {
  return DtGetDataTypeIsBus(typeTableAt(port), port->getDataType()) &&
         DtDoesBusHaveVariableSizeElement(typeTableAt(port), port->getDataType());
}

const vqPort* firstVariableSource(VqeActSrcs sources) {
  const auto found = std::ranges::find_if(sources, &VqeActSrc::hasVarDimsElements);
  return found == sources.end() ? nullptr : found->getOutputPort();
}

/// The port that `port` has its sizes from; null for an output that sets them itself.
const vqPort* sourceOfSizes(const vqPort* port) {
  const VQBlock* block = port->getBlock();
  if (port->isInput())
    return firstVariableSource(vqeGetActSrcs(block, port->getIndex()));
  if (const vqPort* source = firstVariableSource(getActSrcsForOutputPortThruMapping(block, port->getIndex()));
      source && source != port)
    return source;
  const int input = port->getSizesFromInput();
  return input >= 0 && input < block->getGrNumInputPorts() ? firstVariableSource(vqeGetActSrcs(block, input)) : nullptr;
}

} // namespace

namespace VqVarDimsUtil {

bool InputIsVarDims(const VQBlock* block, int port) {
  return block->getInputPort(port)->isVariableSize();
}

bool OutputIsVarDims(const VQBlock* block, int port) {
  return block->getOutputPort(port)->isVariableSize();
}

bool InputIsBusWithVarDimsElement(const VQBlock* block, int port) {
  return isBusWithVarDimsElement(block->getInputPort(port));
}

bool OutputIsBusWithVarDimsElement(const VQBlock* block, int port) {
  return isBusWithVarDimsElement(block->getOutputPort(port));
}

bool InputHasVarDimsElement(const VQBlock* block, int port) {
  return InputIsVarDims(block, port) || InputIsBusWithVarDimsElement(block, port);
}

bool OutputHasVarDimsElement(const VQBlock* block, int port) {
  return OutputIsVarDims(block, port) || OutputIsBusWithVarDimsElement(block, port);
}

const DimsDependRules* GetInputPortPropagatedDimsDependRules(const VQBlock* block, int port) {
  const vqPort* input = block->getInputPort(port);
  const vqPort* source = input->getGraphicalSource();
  const DimsDependRules& rules =
      input->getDimsDependRules().empty() && source ? source->getDimsDependRules() : input->getDimsDependRules();
  return rules.empty() ? nullptr : &rules;
}

} // namespace VqVarDimsUtil

const vqPort* VqVarDimsMgr::getOwnerPort(const vqPort* port) {
  // In a loop of outputs that all take their sizes from another, each keeps its own.
  std::unordered_set<const vqPort*> seen;
  while (seen.insert(port).second) {
    const vqPort* source = sourceOfSizes(port);
    if (!source)
      break;
    port = source;
  }
  return port;
}

std::vector<const vqPort*> VqVarDimsMgr::getDimsRecords(const VQCompBD* cbd) {
  std::vector<const vqPort*> owners;
  for (const VQBlock* block : cbd->allBlocks()) {
    if (block->isRemoved() || block->asSubsystem() || (block->getGrVirtualBlock() && !IS_ROOT_INPORT_BLOCK(block)))
      continue;
    for (const vqPort* output : block->outputPorts())
      if (VqVarDimsUtil::OutputHasVarDimsElement(block, output->getIndex()) &&
          !DtIsDynamicMatrixType(typeTableAt(output), output->getDataType()) && getOwnerPort(output) == output)
        owners.push_back(output);
  }
  return owners;
}
