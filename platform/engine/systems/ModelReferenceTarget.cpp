/*
 * Puts the arguments of a referenced model's function in the order of the model's root ports, and
 * answers questions about those ports for the model's build. The arguments are the canonical
 * inputs and outputs of the model's hidden system, which updateCanonicalIO rebuilds in place.
 * Indices into them that were taken earlier may therefore no longer hold.
 */
#include "engine/systems/ModelReferenceTarget.h"

#include "engine/blocks/SubsystemBlock.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CanonicalIO.h"
#include "support/Diagnostics.h"

void ModelReferenceCompileInformation::addGroupedArgument(const std::string& parameter, std::string group,
                                                          OnCollision onCollision) {
  // The group is copied here, not moved, so that it is still intact for the replacement below.
  // With KeepOld a second call for a parameter changes nothing.
  const auto [entry, isNew] = groupedArguments.try_emplace(parameter, group);
  if (!isNew && onCollision == OnCollision::Refuse)
    vq::throwError(mf0::messages::UniquenessConstraint(parameter));
  if (onCollision == OnCollision::Replace)
    entry->second = std::move(group);
}

// The marks start at 0, one for each external outport.
VQModelRefRootIOCheck::VQModelRefRootIOCheck(const VQCompBD* cbd)
    : compBd(cbd), name(cbd->getRootBD()->getName()), outportMarks(cbd->getNumExternalOutports()) {}

bool VQModelRefRootIOCheck::createDiagnosticForOutport(int index) const {
  return !OutportBlockHasInitialCondition(compBd->getExternalOutportBlock(index));
}

namespace mdlref {

void updateCanonicalIO(const VQCompBD* cbd) {
  compCanonicalIO& io = *ModelrefGetHiddenSubsystemCompInfo(cbd)->getCanonicalIO();
  // The set sorts and merges: inputs from inports 2, 0 and 2 again become 0, 2, each added back
  // once as a whole port.
  std::set<int> inports;
  std::vector<VqeActSrc> otherInputs;
  for (const compCanonicalIO::Input& input : io.inputs) {
    if (IS_ROOT_INPORT_BLOCK(input.source.getBlock()))
      inports.insert(input.source.getBlock()->getPortIndex());
    else
      otherInputs.push_back(input.source);
  }
  // An output that drives no outport, with the index -1, goes last.
  std::multimap<unsigned, vqPort*> outputs;
  for (const compCanonicalIO::Output& output : io.outputs)
    outputs.emplace(getDrivenRootOutportIdx(output.port->getBlock(), output.port->getIndex()), output.port);

  // Sources and ports have been copied out by now, since the lists they came from are rebuilt from
  // here on.
  io.reset();
  for (const int inport : inports)
    io.addInput(VqeActSrc(cbd->getExternalInportBlock(inport)->getOutputPort(0)));
  for (const VqeActSrc& source : otherInputs)
    io.addInput(source);
  for (const auto& [outport, port] : outputs)
    io.addOutput(port);
}

int getDrivenRootOutportIdx(const VQBlock* block, int port) {
  int first = -1;
  // The lowest index wins, whatever the order of the uses: an output that feeds outports 3 and 1
  // gives 1.
  for (const VqeActDst& use : vqeGetActDsts(block, port))
    if (IS_ROOT_OUTPORT_BLOCK(use.getBlock()) && (first < 0 || use.getBlock()->getPortIndex() < first))
      first = use.getBlock()->getPortIndex();
  return first;
}

bool isInportVirtualBus(const VQBlock* inport) {
  return inport->getOutputPort(0)->isVirtualBus();
}

bool isOutportVirtualBus(const VQBlock* outport) {
  return outport->getInputPort(0)->isVirtualBus();
}

// The diagnostic is returned, not thrown, so it is up to the caller to report it.
vqsvDiagnosticImpl* ModelrefReuseBlockerRepErrIfMultInst(const VQBlock* block) {
  const VQRootBD* root = block->getGrBlockDiagram();
  if (root->getModelReferenceNumInstancesAllowed() == 1)
    return nullptr;
  return block->CreateDiagnostic(
      Vequor::modelReference::GlobalDWorkInMultiInstanceModel(root->getName(), block->getFullPath()));
}

} // namespace mdlref

bool IsModelRefCanOutputDrivingRootOutport(const VQBlock* block, int port) {
  const bdCompInfo* model = ModelrefGetHiddenSubsystemCompInfo(block->getCompBd());
  return model && model->getCanonicalIO() && model->getCanonicalIO()->findOutput(block->getOutputPort(port)) >= 0 &&
         mdlref::getDrivenRootOutportIdx(block, port) >= 0;
}
