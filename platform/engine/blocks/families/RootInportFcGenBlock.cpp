/*
 * Links a root Inport to the block that turns it into function calls, and tells which functions
 * that block needs and under which task names they are recorded. The link is walked both ways
 * along the drawn lines, from the Inport's outputs to the generator and from the generator's input
 * back.
 */
#include "engine/blocks/families/RootInportFcGenBlock.h"

#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "records/RecordWriter.h"

RootInportFcGenBlock::RootInportFcGenBlock()
    : VQBlock(VQ_ROOT_INPORT_FCGEN_BLOCK, std::string(blockTypeName(VQ_ROOT_INPORT_FCGEN_BLOCK))) {}

// An Inport may feed several blocks; the first generator met, by output port and then by
// destination, is the answer.
RootInportFcGenBlock* RootInportFcGenBlock::findFor(const VQBlock* inport) {
  for (const vqPort* output : inport->outputPorts()) {
    for (const vqPort* destination : output->getGraphicalDestinations()) {
      if (auto* generator = dynamic_cast<RootInportFcGenBlock*>(destination->getBlock()))
        return generator;
    }
  }
  return nullptr;
}

bool RootInportFcGenBlock::isTopLevelExportFcnDiagram(const VQRootBD* diagram) {
  return diagram->getCompBd()->getCompIsExportFcnDiagram() && !diagram->isModelReferenceTarget();
}

VQBlock* RootInportFcGenBlock::getInportBlock() const {
  return getInputPort(0)->getGraphicalSource()->getBlock();
}

// Any rate that is not periodic discrete counts as asynchronous.
bool RootInportFcGenBlock::isAsynchronous() const {
  return !getBlockRate()->isPeriodicDiscrete();
}

// The output function comes first and has an empty suffix; in a referenced model, enable and
// disable follow in that order.
std::vector<RootInportFcGenBlock::Method> RootInportFcGenBlock::getMethods() const {
  std::vector<Method> methods{{VQCG::OUTPUT_FCN, ""}};
  if (getGrBlockDiagram()->isModelReferenceTarget()) {
    for (const VQCG::SystemFcnEnum kind : {VQCG::ENABLE_FCN, VQCG::DISABLE_FCN})
      methods.push_back({kind, std::string(ZVBCG::SystemMethodSuffix(kind))});
  }
  return methods;
}

void RootInportFcGenBlock::writeTaskNamesForZVBFile(vqs::writer::blockDiagram* writer) const {
  // The map is sorted by kind, so the order of the written parameters does not depend on when the
  // names were added.
  for (const auto& [kind, name] : taskNames) {
    const std::string_view prefix = kind == VQCG::OUTPUT_FCN ? "" : ZVBCG::getSystemFcnName(kind);
    writer->wrStringParam(std::string(prefix) + "TaskName", name);
  }
}
