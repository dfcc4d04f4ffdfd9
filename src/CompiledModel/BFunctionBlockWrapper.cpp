// The element of a block function: a compiled block with the function that its code calls, the calls that it makes
// and the index base of each port.
#include "CompiledModel/BlockWrapper.h"
#include "cgmodel/CGModel.h"
#include "engine/blocks/BlockQueries.h"
#include "engine/blocks/VQBlock.h"
#include "engine/blocks/families/BFunction.h"
#include "engine/diagram/VQRootBD.h"
#include "records/ZVBInfo.h"
#include "support/Strings.h"
#include "vqcg_impl/writer/BdWriteInfo.h"

namespace VQCG {

namespace {

void populateSystemOutputCalls(CGModelMF0::BFunctionBlock& element, const VQBlock* block) {
  int numCalls = 0;
  int numDestinations = 0;
  for (const int numCallees : countFcnCallDestinations(block)) {
    ++numCalls;
    numDestinations += std::max(numCallees, 1);
  }
  element.setNumSystemOutputCalls(numCalls);
  element.setNumSystemOutputCallDsts(numDestinations);
}

/// Null for a port that carries no index.
std::unique_ptr<CGModelMF0::PortIndexModeInfoBase> makeIndexModeInfo(const vqPort* port) {
  std::unique_ptr<CGModelMF0::PortIndexModeInfoBase> info;
  if (port->getIndexType() == PortIndexType::ZeroBased)
    info = std::make_unique<CGModelMF0::ZeroBasedIndexMode>();
  else if (port->getIndexType() == PortIndexType::OneBased)
    info = std::make_unique<CGModelMF0::OneBasedIndexMode>();
  if (info)
    info->setDataPortIndex(port->getIndex());
  return info;
}

/// The function that the block's code calls. A block function of the numeric environment is named by the
/// code-generation model; any other is named by its record, and has no name without one.
std::u16string functionName(const VQBlock* block, const BFunctionRecord* record) {
  if (block->getBlockType() == VQ_KESTRUM_B_FUNCTION_BLOCK)
    return vq::toUtf16(block->getGrBlockDiagram()->getCGModel()->getKBFunctionBlockFcnName(block));
  if (!record)
    return {};
  return BlockIsLumetraBFunction(block) ? u"lumetra" : vq::toUtf16(record->name);
}

} // namespace

void BFunctionBlockWrapper::populate(CGModelMF0::BFunctionBlock& element, const VQBlock* block) {
  BlockWrapper::populate(element, block);

  const BFunctionRecord* record = GetBFcnRecSubclassData(block);
  if (record)
    element.setAliasDataTypeCompliant(record->acceptsAliasTypes);
  element.setFunctionName(functionName(block, record));

  const BdWriteInfo* writer = block->getGrBlockDiagram()->getZVBInfo()->writeInfo;
  if (!(writer && writer->mDontWrite) && record && BFcnHasFcnCallOutput(block))
    populateSystemOutputCalls(element, block);

  for (const vqPort* port : block->inputPorts()) {
    if (auto info = makeIndexModeInfo(port))
      element.addToInputPortIndexModeInfo(std::move(info));
  }
  for (const vqPort* port : block->outputPorts()) {
    if (auto info = makeIndexModeInfo(port))
      element.addToOutputPortIndexModeInfo(std::move(info));
  }
}

} // namespace VQCG
