// The signals that feed a block's input or a system's function, and their part in the structural checksum.
#pragma once

#include "vqcg_impl/signals/Signal.h"

#include <memory>

namespace VqFcnCallMgr {
class VqCallGraphNode;
}

namespace VQCG {

/// One piece for each actual source of an input. Made for a checksum, it keeps only canonical inputs and outputs.
class SourceSignal {
public:
  using Pieces = std::vector<std::unique_ptr<const SignalBase>>;

  /// Seen from the system whose function contains the block, unless another is given.
  SourceSignal(const VQBlock* block, int inputPort, bool forChecksum = false);
  SourceSignal(const bdCompInfo* system, const VQBlock* block, int inputPort);
  /// Only the piece of one of the input's sources.
  SourceSignal(const VQBlock* block, int inputPort, const VqeActSrc* actSrc);
  SourceSignal(const bdCompInfo* system, const VQBlock* block, int inputPort, const VqeActSrc* actSrc);

  const Pieces& getSignalList() const { return fSignalList; }

  // These need at least one piece. Each lists the pieces' bare forms in brackets, or for the checksum in braces.
  std::string toSignalStr() const;
  std::string toOffsetStr() const;
  std::string toBusSelElOffsetStr() const;
  std::string toBusSelElCGTypeIdStr() const;
  std::string toChecksumStr() const;
  /// The position and length of each piece: "[0@3, 1@1]".
  std::string toRegionStr() const;
  bool isBusSelElOffsetPresent() const;

private:
  void initSourceSignal(const bdCompInfo* system, const VQBlock* block, int inputPort);
  void addPiece(const bdCompInfo* system, const vqPort* input, const VqeActSrc* actSrc);
  std::string join(void (SignalBase::*addTo)(std::string&) const) const;

  Pieces fSignalList;
  bool fForChecksum = false;
};

struct CanonicalInputSource {
  ScopedSignal signal;
  const VqeActSrc* actSrc;
};

/// What the caller passes for each canonical input of a subsystem. With `useGlobalScope`, never one of its own
/// arguments, but the storage behind it.
std::vector<CanonicalInputSource> getCanonicalInputs(const VQBlock* subsystem, bool useGlobalScope);

struct CanonicalOutportOwner {
  /// Null, with the index -1, when the port is no canonical output.
  VqFcnCallMgr::VqCallGraphNode* node = nullptr;
  int canIdx = -1;
};

/// The outermost system that has a block's output as a canonical output.
CanonicalOutportOwner getCanonicalOutportOwner(const VQBlock* block, int outputPort);
/// Whether that system is the one whose function contains the Outport block.
bool isSrcCanonicalOutputOfOutportBlock(const VQBlock* outportBlock, const VQBlock* srcBlock, int srcPort);

/// Listeners of the checksum events. They leave `text` as it is for a port without a canonical source.
void getCompOutputPortSignalSrcForChecksum(const VQBlock* block, int outputPort, std::string& text);
void getCompInputPortSignalSrcForChecksum(const VQBlock* block, int inputPort, std::string& text);

} // namespace VQCG
