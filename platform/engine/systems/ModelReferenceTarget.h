// A model that is built to be referenced by others: the arguments of its function, and what it tells its parents.
#pragma once

#include "engine/Fwd.h"

#include <set>

/// What the build of a referenced model leaves for the builds of its parents.
struct ModelReferenceCompileInformation {
  enum class OnCollision { Refuse = 0, KeepOld = 1, Replace = 2 };

  void addGroupedArgument(const std::string& parameter, std::string group, OnCollision onCollision);

  /// The coder data group of each model argument that lies in one.
  std::map<std::string, std::string> groupedArguments;
  std::string dworkTypeName;

  bool hasExplicitPartitions = false;
  /// The model's parameters that are test points, and the identifiers of such parameters of its blocks.
  std::vector<std::string> modelTestPoints;
  std::vector<std::string> blockTestPoints;
  /// The root inputs, from 0, that a function of the model reads straight from its argument.
  std::set<int> inportsConnectedToVequorFunction;
  VQ_KEYS(hasExplicitPartitions, modelTestPoints, blockTestPoints)
};

/// The check that each root output of a referenced model is written in every step.
struct VQModelRefRootIOCheck {
  explicit VQModelRefRootIOCheck(const VQCompBD* cbd);

  /// An output that keeps its value between steps cannot be returned, unless it has an initial value to fall back on.
  bool createDiagnosticForOutport(int index) const;

  const VQCompBD* compBd;
  std::string name;
  /// By root outport, 1 once it has been found at fault.
  std::vector<int> outportMarks;
  bool needsDiagnostic = false;
};

namespace mdlref {

/// Makes the root inports, whole and in their order, the inputs of the model's function, and sorts its outputs by the
/// root outports that they drive.
void updateCanonicalIO(const VQCompBD* cbd);

/// The first root outport that the output feeds, or -1.
int getDrivenRootOutportIdx(const VQBlock* block, int port);
bool isInportVirtualBus(const VQBlock* inport);
bool isOutportVirtualBus(const VQBlock* outport);

/// Null unless the model may have several instances, which the block's global work vector forbids.
[[nodiscard]] vqsvDiagnosticImpl* ModelrefReuseBlockerRepErrIfMultInst(const VQBlock* block);

} // namespace mdlref

/// The output is an argument of a referenced model's function, and one of the model's outputs.
bool IsModelRefCanOutputDrivingRootOutport(const VQBlock* block, int port);
