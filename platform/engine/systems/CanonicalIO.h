// The canonical inputs and outputs of a system: the signals that its function takes and delivers as arguments.
#pragma once

#include "engine/connectivity/Regions.h"

#include <unordered_map>

namespace CG {
class Type;
}

namespace VqFcnCallMgr {
class VqCallGraphNode;
}

class compCanonicalIO {
public:
  /// What code generation makes of an argument.
  struct Argument {
    std::string identifier{};
    CG::Var* var = nullptr;
    const CG::Type* type = nullptr;
  };
  struct Input : Argument {
    VqeActSrc source;
  };
  struct Output : Argument {
    vqPort* port = nullptr;
  };

  explicit compCanonicalIO(const bdCompInfo& system) : system_(system) {}

  int getNumCanonicalInputs() const { return vq::count(inputs); }
  int getNumCanonicalOutputPorts() const { return vq::count(outputs); }

  /// Makes a source an input, unless an input covers it already. Returns the index of its input.
  int addInput(const VqeActSrc& source);
  /// Makes a port an output, unless it is one, and marks it. Returns the index of its output.
  int addOutput(vqPort* port);
  /// -1 when no input covers the source.
  int findInput(const VqeActSrc& source) const;
  /// -1 for a port that is not itself an output.
  int findOutput(const vqPort* port) const;
  void reset();

  /// The data input of the subsystem through which a canonical input enters, or -1.
  int getSubsystemPortIdxForSrc(int input) const;
  DTypeId getSubsystemPortDataTypeForSrc(int input) const;

  /// Added to only through the operations above.
  std::vector<Input> inputs;
  std::vector<Output> outputs;
  /// An output is written to the memory of an input, so scalars cannot be passed by value.
  bool requestsPassByReference = false;

private:
  const bdCompInfo& system_;
  std::unordered_map<const vqPort*, std::vector<int>> inputsByPort_;
  std::unordered_map<const vqPort*, int> outputsByPort_;
  mutable std::vector<int> subsystemPorts_;
};

namespace vqcomp {

/// Whether a block outside `system` reads `output`.
bool leavesSystem(const vqPort* output, const bdCompInfo* system);

/// The index of the system's canonical input that covers `source`, or -1.
int findCanInput(const VqeActSrc& source, const bdCompInfo* system);

/// Whether a function without arguments stands between the blocks of a system and its own arguments.
class SubsystemCanIOBoundaryCheck {
public:
  explicit SubsystemCanIOBoundaryCheck(const bdCompInfo* system) : system_(system) {}

  /// The function without arguments that holds `block` but is not the system itself, or null.
  const VqFcnCallMgr::VqCallGraphNode* getCompCallGraphNodeForBlk(const VQBlock* block) const;
  /// For a block in the system.
  bool isCanIOCrossNoArgFunc(const VQBlock* block) const { return getCompCallGraphNodeForBlk(block) != nullptr; }
  /// For a source outside: it lies in a function without arguments that the system's caller does not call itself.
  bool isCanIOCrossNoArgFuncSrc(const VQBlock* source) const;
  /// The source is a root inport through which a referenced model is called.
  bool skipCanInputForFcnCallModelRefSystems(const VQBlock* source) const;
  /// A function-call system that runs in several tasks and is called by a chart.
  bool isFcnCallSysWithMultipleTidsCalledFromChart() const;

private:
  const bdCompInfo* system_;
};

} // namespace vqcomp

namespace ZVB {

/// A run of a canonical output.
struct CanOutputRegion {
  int index = -1;
  std::int64_t busElement = VqeActSrcAttributes::DEFAULT_BUSELIDX;
  std::int64_t start = 0;
  std::int64_t length = 0;
};

/// The run of a canonical output of `system` to which `source` is written, directly or through memory-layout blocks.
std::optional<CanOutputRegion> findCanOutput(const VqeActSrc& source, const bdCompInfo* system);
/// The same for the whole of an output.
std::optional<CanOutputRegion> findCanOutput(const vqPort* output, const bdCompInfo* system);
/// Whether the output is written to an argument of the function that computes it.
bool isCanonicalOutput(const VQBlock* block, int port);

} // namespace ZVB

/// Makes `output` a canonical output of `system` if its signal leaves the system or `isFedFromOutside`.
void CheckPortForCanonicalOutput(vqPort* output, const bdCompInfo* system, bool isFedFromOutside);
/// The same for the outputs of the blocks of `inner`, which is `system` or lies in it.
void checkSubsystemForCanonicalOutput(const bdCompInfo* system, const bdCompInfo* inner);
/// Whether a memory-layout block that is fed from outside has to be an output: its memory is the caller's.
bool shouldAddMemLayoutBlkToCanOuput(const bdCompInfo* system, const VQBlock* block);
void ClearCanonicalIOFlagsOnPorts(const VQBlock* block);
