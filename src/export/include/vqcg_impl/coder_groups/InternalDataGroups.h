// The coder data groups that the library makes for internal data: rate transitions, access-function buffers, networks,
// local continuous states and tasks. Each creator does nothing for a diagram without a code-generation model.
#pragma once

#include "engine/Fwd.h"

#include <string>
#include <string_view>

namespace VQCG {

class CoderDataGroup;

/// With internal data grouped by function: one group for each function of each task. It only warns.
[[nodiscard]] vqsvDiagnosticImpl* registerTaskBasedStorageClass(const VQCompBD*);

} // namespace VQCG

inline std::string getDeepLearningGroupName() {
  return "_DeepLearning";
}
inline std::string getSynthesizedDataTransferGroupName() {
  return "_RTB";
}

bool shouldSynthesizeDataTransferCoderDataGroup(const VQRootBD*);
void createSynthesizedDataTransferCoderDataGroup(const VQRootBD*);
/// Throws when the target cannot build a network.
void createCoderDataGroupForDeepLearning(const VQRootBD*);

void conditionallyCreateAccessFunctionCoderDataGroups(const VQRootBD*);
void createSynthesizedAccessFunctionCoderDataGroups(const VQRootBD*);
/// Turns `group` into the access-function group of the kind "Explicit" or "Implicit".
void createSynthesizedAccessFunctionCoderDataGroups(const VQRootBD*, std::string_view kind,
                                                    VQCG::CoderDataGroup* group);

void createCoderDataGroupsForMultiSolverContStates(VQCompBD*, bool& done);

/// For the testing hook `CoderDataGroupTesting`.
void createCoderDataGroupsForTasks(const VQRootBD*, const VQCompBD*);
void createCoderDataGroupsForFBT(const VQRootBD*);

namespace vqcomp {

/// The mapping's default group for data transfers, or else the synthesized one if the model needs it; else empty.
std::string getDataTransferGroupName(const VQCompBD*);
void createCoderDataGroupsForDeferredRTB(const VQCompBD*);

} // namespace vqcomp
