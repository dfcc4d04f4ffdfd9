#include "codedescriptor/common/ModelElementTypes.h"

#include "engine/blocks/VQBlock.h"
#include "engine/diagram/VQRootBD.h"

namespace ZVBCG {
namespace {

CG::Type* getDescribedPortType(const vqPort* port, IS_FLAT flat, CreateSymbolicDims symbolic,
                               PreserveDimensions preserve) {
  if (port->isInput())
    return ZVBCGTypeVQ::getBlockInputType(port->getBlock(), port->getIndex(), flat, KeepAllDims::Yes, symbolic,
                                          preserve);
  return ZVBCGTypeVQ::getBlockOutputType(port->getBlock(), port->getIndex(), flat, /*busElement=*/-1, KeepAllDims::Yes,
                                         symbolic, UseDestinationDims::No, preserve);
}

} // namespace

CG::Type* getUnflatPortType(const vqPort* port, CreateSymbolicDims symbolic) {
  return getDescribedPortType(port, IS_FLAT::No, symbolic, PreserveDimensions::No);
}

CG::Type* getFlatPortType(const vqPort* port, CreateSymbolicDims symbolic, bool keepsDimensions) {
  return getDescribedPortType(port, IS_FLAT::Yes, symbolic, optionIf<PreserveDimensions>(keepsDimensions));
}

CG::Type* getUnflatDWorkType(const VQBlock* block, int dwork) {
  return ZVBCGTypeVQ::getBlockDWorkType(block, dwork, IS_FLAT::No);
}

const vqPort* getPortBlockSignal(const VQBlock* portBlock) {
  return portBlock->getBlockType() == VQ_OUTPORT_BLOCK ? portBlock->getInputPort(0) : portBlock->getOutputPort(0);
}

std::string getUnitOfPort(const vqPort* port) {
  return port->getBlock()->getGrBlockDiagram()->getUnitTable()->getUserSpecifiedUnitExpr(port->getCompUnitId());
}

} // namespace ZVBCG
