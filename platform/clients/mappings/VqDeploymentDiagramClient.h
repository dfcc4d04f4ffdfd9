// The client that answers how a model with concurrent tasks is spread over partitions.
#pragma once

#include <string>
#include <vector>

class VQBlock;
class VQRootBD;

class VqDeploymentDiagramClient {
public:
  /// Never null.
  static VqDeploymentDiagramClient* getInstance();

  bool hasDeploymentDiagram() const;
  /// Negative when the deployment leaves the count to the model's rates.
  int getNumTasksOfDiagram() const;

  std::vector<int> getPartitionsInDiagram() const;
  std::vector<int> getPartitionsInTID(int task) const;
  int getNumPartitions() const;
  std::string getPartitionFcnName(int partition) const;
  int getNumContStatesInPartition(int partition) const;
  int getSyntPartitionIDForContRate() const;

  /// -1 for a block outside every partition.
  int getPartitionIDOfBlock(const VQBlock*, int rateIndex) const;
  void setPartitionIDForBlock(const VQBlock*, int rateIndex, int partition);

  /// Gives each partition's function a unique identifier.
  void registerFunctionNames(const VQRootBD*, int maxIdLength);
};
