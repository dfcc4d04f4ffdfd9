// For Each subsystems, which run their contents once for each slice of their inputs and mask parameters.
//
// Such a subsystem holds its port blocks, an iterator block and a hidden core subsystem with everything else.
#pragma once

#include "engine/Fwd.h"

namespace VqFcnCallMgr {
class VqCallGraphNode;
}

struct ForEachInfo {
  struct Partition {
    std::int64_t dimension = 0;
    std::int64_t step = 1;
    VQ_KEYS(dimension, step)

    /// The whole value and the current slice.
    CG::Var* wholeVar = nullptr;
    CG::Var* sliceVar = nullptr;
  };

  std::int64_t iterations = 1;
  /// The count is given, not derived from what is partitioned.
  bool isCountSpecified = false;
  /// The count is an argument of the code.
  bool reusesLoopBound = false;
  /// And parameters are sliced by that argument.
  bool slicesByLoopBound = false;
  /// By the name of the mask parameter.
  std::map<std::string, Partition> parameters;
  std::set<int> partitionedInputs;
  /// 0 unless the rapid accelerator runs the iterations in parallel.
  int parallelMode = 0;
  bool runsBlocksInSimulator = false;
  /// The expression of the symbolic-dimension table that the count is; -1 for none. The model file gives the
  /// expression itself.
  int symbolicIterations = -1;
  /// The parameter data attributes cloned for the iterations, which the execution diagram caches.
  int clonedParameterAttributes = 0;
  /// The hidden core is a function of its own that the loop calls, not code inside the loop.
  bool coreIsFunction = false;
  VQ_KEYS(iterations, isCountSpecified, reusesLoopBound, slicesByLoopBound, parameters, partitionedInputs, parallelMode,
          runsBlocksInSimulator, symbolicIterations, clonedParameterAttributes, coreIsFunction)

  VQBlock* iterator = nullptr;
  SubsystemBlock* core = nullptr;
  std::map<int, VQBlock*> inputBuffers;
};

/// `subsystem` may be any block, or null, in the yes/no questions; the others need a For Each subsystem.
namespace VQImplicitIterSSUtil {

bool IsForEachSS(const VQBlock* subsystem);
bool IsHiddenCoreSS(const VQBlock* subsystem);
bool GetCanReuseForLoopBound(const VQBlock* subsystem);
bool IsCompiledReadyForParallelExecInRapidAccel(const VQBlock* subsystem);
bool IsForEachInputWithVarSizePartitioned(const VQBlock* subsystem, int input);
/// The instances of the node's code differ in their numbers of iterations.
bool CodeReuseForDiffNumIters(const VqFcnCallMgr::VqCallGraphNode* node);

ForEachInfo& getForEachInfo(const VQBlock* subsystem);
/// Parameters of For Each subsystems may be indexed by the iteration.
bool IdxPrmFeatureOn();
inline std::int64_t GetNumIters(const VQBlock* subsystem) {
  return getForEachInfo(subsystem).iterations;
}
inline SubsystemBlock* GetHiddenCoreSS(const VQBlock* subsystem) {
  return getForEachInfo(subsystem).core;
}
/// Null for a block that is no For Each subsystem.
VQBlock* getIteratorBlock(const VQBlock* subsystem);

/// How the mask parameter at a dialog index is partitioned; null when it is not.
ForEachInfo::Partition* findMaskPrmPartition(const VQBlock* subsystem, int parameter);

/// The innermost For Each subsystem around a block, and the innermost one that partitions parameters; or null.
SubsystemBlock* GetClosestForEachSS(const VQBlock* block);
SubsystemBlock* GetNearestParentParameterizedForEachSS(const VQBlock* block);
/// In the order of the system list.
std::vector<SubsystemBlock*> getForEachSubsystems(const VQCompBD* cbd);
bool GetHasStateInsideForEachSS(const VQCompBD* cbd);
bool GetHasParallelForEachSS(const VQCompBD* cbd);

/// The block that writes each iteration's result to an output of its For Each subsystem.
bool IsCanOutForImplicitIterSS(const VQBlock* block);
/// Puts such a block in front of each Outport block of each For Each subsystem.
void InsertHiddenCanOutBlks(VQCompBD* cbd);
/// Makes each partitioned input contiguous, so that it can be sliced.
void InsertHiddenBufferForImplicitSelectorIfNeeded(VQCompBD* cbd);
/// The buffer inserted at an input, or null.
VQBlock* GetForEachHiddenBufferBlk(const VQBlock* subsystem, int input);

} // namespace VQImplicitIterSSUtil

namespace VQImplicitIteratorUtil {

bool IsImplicitIterator(const VQBlock* block);

/// The work vectors of an iterator block: the current iteration, and the number of iterations.
inline constexpr int kActiveIterCountDWorkIdx = 0;
inline constexpr int kNumItersDWorkIdx = 1;

} // namespace VQImplicitIteratorUtil
