// The partitions of a model whose tasks run concurrently. A model without them answers empty, 0 or -1.
#pragma once

#include "engine/Fwd.h"

#include <vector>

namespace ZVBCG {

class ZVBCGPartitionUtils {
public:
  explicit ZVBCGPartitionUtils(const VQCompBD* cbd) : cbd_(cbd) {}

  bool isPartitionDiagram() const;
  /// A partitioned model that is compiled for production code.
  bool isCompileForZVBTarget() const;
  bool needSubsystemInsertion() const;

  std::vector<int> getPartitionsInDiagram() const;
  std::vector<int> getPartitionsInTID(int taskId) const;
  int getNumPartitionsInTID(int taskId) const;
  /// Null stands for the model.
  int getNumPartitionsInSubsystem(const VQBlock* subsystem) const;
  std::string getPartitionFcnName(int partitionId) const;
  int getNumContStatesInPartition(int partitionId) const;
  int getSyntPartitionIDForContRate() const;

  int getPartitionIDOfBlock(const VQBlock* block, int rateIndex) const;
  void setPartitionIDForBlock(const VQBlock* block, int rateIndex, int partitionId) const;
  /// Whether the block runs in the partition; a negative id stands for any.
  bool isProcessingPID(const VQBlock* block, int partitionId) const;

private:
  const VQCompBD* cbd_;
};

} // namespace ZVBCG
