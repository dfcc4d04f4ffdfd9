// The compile information of one system: the model itself, or a non-virtual subsystem.
#pragma once

#include "engine/rates/RateTable.h"
#include "engine/systems/zvbCompInfo.h"
#include "support/Checksum.h"
#include "support/Facts.h"
#include "support/FlatIndex.h"
#include "support/Ordered.h"
#include "support/Sizes.h"

#include <memory>
#include <optional>

class CanonicalPrm;
class compCanonicalIO;
class SubsystemBlock;
class VQBlock;
class VQCompBD;
class vqGraph;
class VQRootBD;

namespace CG {
class Var;
}

namespace VqFcnCallMgr {
class VQCallGraph;
class VqCallGraphNode;
} // namespace VqFcnCallMgr

/// The methods that a system's code has.
struct SystemMethodFlags {
  bool setupRuntimeResources = false;
  bool start = false;
  bool systemInitialize = false;
  bool systemReset = false;
  bool output = false;
  bool update = false;
  bool derivative = false;
  bool projection = false;
  bool forcingFunction = false;
  bool massMatrix = false;
  bool zeroCrossing = false;
  bool enable = false;
  bool disable = false;
  bool cleanupRuntimeResources = false;
  bool terminate = false;
  VQ_KEYS(setupRuntimeResources, start, systemInitialize, systemReset, output, update, derivative, projection,
          forcingFunction, massMatrix, zeroCrossing, enable, disable, cleanupRuntimeResources, terminate)
};

/// A work vector of a block outside a function, which the function gets as an argument.
struct DWorkCrossSysBound {
  const VQBlock* block = nullptr;
  int dworkIdx = -1;
  CG::Var* var = nullptr;
};

/// A canonical input and a canonical output that are one argument of the function.
struct FunctionInOutInfo {
  std::string name;
  int canonicalInputIndex = -1;
  int canonicalOutputIndex = -1;
};

class bdCompInfo {
public:
  struct ByteRange {
    std::uint64_t start = 0;
    std::uint64_t size = 0;
  };

  bdCompInfo(VQCompBD& cbd, vqGraph& graph, SubsystemBlock* subsystem, bdCompInfo* parent);
  ~bdCompInfo();

  VQCompBD* getCompBD() const { return cbd_; }
  VQRootBD* getRootBD() const;
  vqGraph* getGraph() const { return graph_; }
  /// Null for the model.
  SubsystemBlock* getSubsystemBlock() const { return subsystem_; }
  /// The system's own node.
  VqFcnCallMgr::VqCallGraphNode* getChildCallGraph() const { return node_.get(); }
  /// The position in `vqCGSysList`. Unlike a system index, no two instances share it.
  int getSystemNumber() const { return systemNumber_; }

  /// The graph's `sortedBlocks()`, kept until the model is next edited.
  const std::vector<VQBlock*>& getBlocks() const;
  int getNumSortedBlocks() const { return vq::count(getBlocks()); }
  /// The position of a block in `getBlocks()`, or -1.
  int positionOf(const VQBlock* block) const;
  std::vector<VQBlock*> getModelRefBlocks() const;

  const vqGraphTsTable& getTsTable() const { return tsTable_; }
  vqGraphTsTable& getTsTable() { return tsTable_; }

  /// Null until the canonical I/O has been computed.
  compCanonicalIO* getCanonicalIO() const { return canonicalIO_.get(); }
  void setCanonicalIO(std::unique_ptr<compCanonicalIO> canonicalIO);
  int getNumCanonicalInputs() const;
  int getNumCanonicalOutputPorts() const;
  /// Every signal that leaves the system does so as an argument.
  bool areAllOutputsCanonical() const;

  std::vector<DWorkCrossSysBound>& getDWorksCrossSysBound() { return crossingDWorks_; }
  const std::vector<DWorkCrossSysBound>& getDWorksCrossSysBound() const { return crossingDWorks_; }
  int getNumDWorksCrossSysBound() const { return vq::count(crossingDWorks_); }
  /// The position of a work vector among those that cross the boundary, or -1.
  int findDWorkCrossSysBound(const VQBlock* block, int dworkIdx) const;

  /// Null once it has been released.
  zvbCompInfo* getZvbCompInfo() const { return zvbCompInfo_.get(); }
  [[nodiscard]] zvbCompInfo* releaseZvbCompInfo() { return zvbCompInfo_.release(); }

private:
  friend class VqFcnCallMgr::VQCallGraph;

  VQCompBD* cbd_;
  vqGraph* graph_;
  SubsystemBlock* subsystem_;
  int systemNumber_ = -1;
  std::unique_ptr<VqFcnCallMgr::VqCallGraphNode> node_;
  vqGraphTsTable tsTable_;
  std::unique_ptr<compCanonicalIO> canonicalIO_;
  std::vector<DWorkCrossSysBound> crossingDWorks_;
  std::unique_ptr<zvbCompInfo> zvbCompInfo_ = std::make_unique<zvbCompInfo>();
  mutable int blocksEditCount_ = -1;
  mutable std::vector<VQBlock*> blocks_;
  /// Finds each of the sorted blocks at its position; empty until asked.
  mutable vq::FlatIndex positions_;

#define VQ_FACTS_OWNER bdCompInfo
#define VQ_FACTS_TABLE "engine/systems/System.def"
#include "support/Facts.inc"
};

/// Adds a work vector to those that cross the system's boundary, unless it is one already. Returns its position.
int SystemAddToDWorkListCrossingBoundary(bdCompInfo* system, const VQBlock* block, int dworkIdx);
