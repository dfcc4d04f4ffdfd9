// Inserts hidden buffer blocks at the ports of one subsystem.
#pragma once

#include "VQCG/buffers/SubsysBufInsertAnalysis.h"

#include <functional>

namespace VQCG {

/// A pass that ends with a diagnostic keeps the buffers that it has inserted.
class SubsysBufInserter {
public:
  explicit SubsysBufInserter(const bdCompInfo* system);

  [[nodiscard]] vqsvDiagnosticImpl* InsertBuffersAtSubsysInports();
  /// Behind the outputs of a reusable subsystem. One that may not be inserted is left out.
  void InsertBuffersAtSubsysOutports();
  /// In front of the Outport blocks that take an element of a bus.
  [[nodiscard]] vqsvDiagnosticImpl* InsertBuffersInsideSSAtOutports();
  /// Wherever a port could not otherwise be an argument of its own.
  [[nodiscard]] vqsvDiagnosticImpl* InsertBuffersAtNonreuseSSForFPC();

private:
  [[nodiscard]] vqsvDiagnosticImpl*
  insertBuffersAtOutportBlocks(const std::function<bool(const VQBlock*)>& needsBuffer);
  static void insertHiddenBufferAtOutportsHelper(VQBlock* outport);

  SubsystemBlock* subsystem_;
  SubsysBufInsertAnalysis analysis_;
};

} // namespace VQCG
