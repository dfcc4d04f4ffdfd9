// How a referenced model tells its parent the sizes of its variable-size signals: how sizes are computed, and which
// root inputs the sizes of each root output follow.

#include "engine/blocks/SubsystemBlock.h"
#include "engine/blocks/vqGraph.h"
#include "engine/connectivity/VarDims.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "records/RecordWriter.h"
#include "records/ZVBInfo.h"
#include "support/Assert.h"
#include "vqcg_impl/records/ExternalIO.h"
#include "vqcg_impl/writer/BdWriteInfo.h"

// Writes two kinds of facts about variable-size signals through the record writer of the given
// info. The size computation type is a property of the whole model, written at most once, and only
// for a model reference target with a variable-size root input. The dependency rules are written
// per root output, and an output without rules gets no fields.
void VqVarDimsWriter::writeVarDimsBlockDiagramInfo(ZVBInfo* info) {
  if (!info->bd->isModelReferenceTarget())
    return;
  const vqGraph* root = info->cbd->getCompRoot();
  for (int port = 0; port < root->getNumDataInputPorts(); ++port) {
    const VQBlock* inport = root->getInportBlock(port);
    if (!inport || !VqVarDimsUtil::OutputHasVarDimsElement(inport, 0))
      continue;
    const bool fromSize = info->cbd->getSignalSizeComputeType() == SignalSizeComputation::FromInputSize;
    getRecordWriter(info)->wrUnquotedParam("SignalSizeComputeType",
                                           fromSize ? "FromInputSize" : "FromInputValueAndSize");
    // One such input is enough; going on would write the same field again for the next.
    return;
  }
}

void VqVarDimsWriter::writeVarDimsOutputSetDimsRules(ZVBInfo* info, int outputIndex) {
  const SubsystemBlock* hiddenSS = info->cbd->getHiddenRootSubsystem();
  VQ_ASSERT_MSG(hiddenSS != nullptr, "nullptr != hiddenSS");
  const RootPortExpansion expansion = info->cbd->getRootOutportExpansion(outputIndex);
  if (expansion.elementOffset >= 0)
    return;
  // The outport is looked up by its original index from the expansion, which can differ from
  // outputIndex.
  const VQBlock* outport = hiddenSS->getOutportBlock(expansion.originalPortIndex);
  const DimsDependRules* rules = VqVarDimsUtil::GetInputPortPropagatedDimsDependRules(outport, 0);
  if (!rules)
    return;

  // The rules are flattened into two parallel lists, and the sizes tell a reader where each rule
  // ends. Rules {0, 2} and {1} give sizes [2, 1] and inputs [0, 2, 1]; a set iterates in ascending
  // order, so the output is stable.
  std::vector<std::string> ruleSizes;
  std::vector<std::string> inputs;
  for (const std::set<int>& rule : *rules) {
    ruleSizes.push_back(std::to_string(rule.size()));
    for (const int input : rule)
      inputs.push_back(std::to_string(input));
  }
  vqs::writer::blockDiagram* writer = getRecordWriter(info);
  writer->wrVector("NumInputsDimsDependRules", vq::count(ruleSizes), vqs::writer::bracket(ruleSizes));
  writer->wrVector("DimsDependRulesInputIndices", vq::count(inputs), vqs::writer::bracket(inputs));
}
