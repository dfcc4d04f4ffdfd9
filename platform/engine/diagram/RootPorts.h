// How the root ports of a compiled model stand for the ports that were drawn, and what its inputs load from a file.
#pragma once

#include "support/Facts.h"

#include <cstdint>
#include <string>
#include <vector>

class VQBlock;

/// A root port of the compiled model. Where a drawn port carries a bus, each of its elements may be a port of its own.
struct RootPortExpansion {
  /// The drawn port that it stands for.
  int originalPortIndex = 0;
  /// The offset of the bus element within the drawn port; -1 for the whole port, which is no bus element.
  std::int64_t elementOffset = -1;
  VQ_KEYS(originalPortIndex, elementOffset)
};

/// How a referenced model computes the sizes of its variable-size outputs.
enum class SignalSizeComputation { FromInputValueAndSize = 0, FromInputSize = 1 };
VQ_ENUM_KEYS(SignalSizeComputation, FromInputValueAndSize, FromInputSize)

/// A function-call input of the root system, or a callable function, with the ports and callers that go with it.
struct FcnCallPortGroup {
  int grFcnCallInputPort = -1;
  /// -2 for a callable function.
  int compFcnCallInputPort = -1;
  std::string functionName;
  std::string functionFullPath;
  struct Caller {
    std::string name;
    std::string fullPath;
    VQ_KEYS(name, fullPath)
  };
  std::vector<Caller> callers;
  std::vector<int> grDataInputPorts;
  std::vector<int> compDataInputPorts;
  std::vector<int> compLatchedDataInputPorts;
  std::vector<int> portGroupsWithDataTransferConnection;
  std::vector<int> grDataOutputPorts;
  std::vector<int> compDataOutputPorts;
  std::vector<int> srcPortGroups;
  std::vector<int> muxedPortGroups;
  int tid = -1;
  int taskPriority = 0;
  int schedulingPriority = 0;
  double samplePeriod = -1;
  double sampleOffset = 0;
  bool isPeriodic = false;
  bool isAsync = false;
  bool hasEnableMethod = false;
  bool hasDisableMethod = false;
  bool needsAbsoluteTime = false;
  bool hasTaskPriority = false;
  VQ_KEYS(grFcnCallInputPort, compFcnCallInputPort, functionName, functionFullPath, callers, grDataInputPorts,
          compDataInputPorts, compLatchedDataInputPorts, portGroupsWithDataTransferConnection, grDataOutputPorts,
          compDataOutputPorts, srcPortGroups, muxedPortGroups, tid, taskPriority, schedulingPriority, samplePeriod,
          sampleOffset, isPeriodic, isAsync, hasEnableMethod, hasDisableMethod, needsAbsoluteTime, hasTaskPriority)
};

/// A partition of the model that runs when its event comes, not at a rate.
struct AperiodicPartition {
  std::string name;
  /// The block that stands for the partition.
  VQBlock* block = nullptr;
  /// The index of its event among the events of the program that runs the model.
  int runtimeEventIndex = -1;
  VQ_KEYS(name, block, runtimeEventIndex)
};

/// A block that owns a state, and the blocks that read or write it, by full path.
struct StateOwner {
  std::string owner;
  std::vector<std::string> accessors;
  VQ_KEYS(owner, accessors)
};
