#include "clients/mappings/VqDeploymentDiagramClient.h"

#include "clients/mappings/ModelMappings.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQRootBD.h"
#include "identifiers/IdentifierRegistry.h"
#include "support/BuildEnvironment.h"

#include <numeric>

namespace {

const mapping::Deployment& deployment() {
  static const mapping::Deployment none;
  return mapping::modelMappings().deployment ? *mapping::modelMappings().deployment : none;
}

const mapping::Partition& partitionWithId(int id) {
  static const mapping::Partition none;
  return id >= 0 && id < vq::count(deployment().partitions) ? deployment().partitions[id] : none;
}

} // namespace

VqDeploymentDiagramClient* VqDeploymentDiagramClient::getInstance() {
  return &vq::buildService<VqDeploymentDiagramClient>();
}

bool VqDeploymentDiagramClient::hasDeploymentDiagram() const {
  return mapping::modelMappings().deployment != nullptr;
}

int VqDeploymentDiagramClient::getNumTasksOfDiagram() const {
  return deployment().numTasks;
}

std::vector<int> VqDeploymentDiagramClient::getPartitionsInDiagram() const {
  std::vector<int> ids(deployment().partitions.size());
  std::iota(ids.begin(), ids.end(), 0);
  return ids;
}

std::vector<int> VqDeploymentDiagramClient::getPartitionsInTID(int task) const {
  std::vector<int> ids = getPartitionsInDiagram();
  std::erase_if(ids, [&](int id) { return partitionWithId(id).task != task; });
  return ids;
}

int VqDeploymentDiagramClient::getNumPartitions() const {
  return vq::count(deployment().partitions);
}

std::string VqDeploymentDiagramClient::getPartitionFcnName(int partition) const {
  return partitionWithId(partition).functionName;
}

int VqDeploymentDiagramClient::getNumContStatesInPartition(int partition) const {
  return partitionWithId(partition).numContStates;
}

int VqDeploymentDiagramClient::getSyntPartitionIDForContRate() const {
  return deployment().continuousPartition;
}

int VqDeploymentDiagramClient::getPartitionIDOfBlock(const VQBlock* block, int rateIndex) const {
  const auto& partitions = deployment().partitionOfBlock;
  for (; block; block = block->getParent())
    for (const int rate : {rateIndex, -1})
      if (const auto found = partitions.find({block, rate}); found != partitions.end())
        return found->second;
  return -1;
}

void VqDeploymentDiagramClient::setPartitionIDForBlock(const VQBlock* block, int rateIndex, int partition) {
  if (hasDeploymentDiagram())
    mapping::modelMappings().deployment->partitionOfBlock[{block, rateIndex}] = partition;
}

void VqDeploymentDiagramClient::registerFunctionNames(const VQRootBD* model, int maxIdLength) {
  for (const int id : getPartitionsInDiagram()) {
    std::string& name = mapping::modelMappings().deployment->partitions[id].functionName;
    name = registerId(model->getCompBd(),
                      {.scopeKind = SFSScopeKind::Global,
                       .kind = SFS_CUSTOM_RULE,
                       .maxLength = maxIdLength,
                       .name = name.empty() ? model->getName() + "_partition" + std::to_string(id) : name,
                       .rule = "$N$M"});
  }
}
