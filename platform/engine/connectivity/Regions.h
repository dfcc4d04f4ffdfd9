// Runs of elements of a port: the pieces in which sources and destinations are given.
#pragma once

#include "engine/Fwd.h"

#include <boost/container/small_vector.hpp>

#include <span>

/// Attributes of an output port's signal, or of the element of its bus with the depth-first index `busElement`.
namespace VqeActSrcAttributes {

inline constexpr std::int64_t DEFAULT_BUSELIDX = -1;

DTypeId getDataTypeId(const VQBlock* block, int port, std::int64_t busElement);
std::int64_t getSourceWidth(const VQBlock* block, int port, std::int64_t busElement);
DimsInfo getSourceDimensions(const VQBlock* block, int port, std::int64_t busElement);
bool isComplexSignal(const VQBlock* block, int port, std::int64_t busElement);
std::optional<double> getDesignMin(const VQBlock* block, int port, std::int64_t busElement);
std::optional<double> getDesignMax(const VQBlock* block, int port, std::int64_t busElement);

} // namespace VqeActSrcAttributes

class VqePortRegion {
public:
  VqePortRegion() = default;
  VqePortRegion(vqPort* port, std::int64_t start, std::int64_t length) : port_(port), start_(start), length_(length) {}

  VQBlock* getBlock() const;
  int getPort() const;
  std::int64_t getStartEl() const { return start_; }
  std::int64_t getRegionLen() const { return length_; }

  bool operator==(const VqePortRegion&) const = default;

protected:
  vqPort* port_ = nullptr;
  std::int64_t start_ = 0;
  std::int64_t length_ = 0;
};

/// A run of an input port that some output feeds.
class VqeActDst : public VqePortRegion {
public:
  using VqePortRegion::VqePortRegion;
  vqPort* getInputPort() const { return port_; }
};

/// A run of an output port, or of one element of its bus, that feeds some input.
class VqeActSrc : public VqePortRegion {
public:
  VqeActSrc() = default;
  /// The whole of an output.
  explicit VqeActSrc(vqPort* output);
  VqeActSrc(vqPort* output, std::int64_t start, std::int64_t length,
            std::int64_t busElement = VqeActSrcAttributes::DEFAULT_BUSELIDX)
      : VqePortRegion(output, start, length), busElement_(busElement) {}

  vqPort* getOutputPort() const { return port_; }
  std::int64_t getBusSelElIdx() const { return busElement_; }
  bool hasBusSelection() const { return busElement_ != VqeActSrcAttributes::DEFAULT_BUSELIDX; }
  bool doesRegionMapFullyToPort() const;

  /// Of the selected bus element if there is one, else of the port.
  DTypeId getDataTypeId() const;
  std::int64_t getSourceWidth() const;
  DimsInfo getSourceDimensions() const;
  bool isComplexSignal() const;
  bool hasVarDimsElements() const;
  std::optional<double> getDesignMin() const;
  std::optional<double> getDesignMax() const;

  bool operator==(const VqeActSrc&) const = default;

private:
  std::int64_t busElement_ = VqeActSrcAttributes::DEFAULT_BUSELIDX;
};

/// The sources of an input, in the order of its elements.
using VqeActSrcs = std::span<const VqeActSrc>;
using VqeActDsts = std::span<const VqeActDst>;

/// What an output keeps of the answers traced from it. Inputs have none, so it is made when first needed.
class OutputTraces {
public:
  /// By reach: actual (0) and bounded (1). Empty until that reach is traced.
  std::span<const VqeActDst> destinations(int reach) const {
    if (reach == 0)
      return std::span(actualDestinations_.data(), actualDestinations_.size());
    return bounded_ ? std::span<const VqeActDst>(*bounded_) : std::span<const VqeActDst>();
  }
  bool hasDestinations(int reach) const { return (known_ & destinationsBit(reach)) != 0; }
  /// Starts the destinations of a reach anew; `add` appends to them.
  void beginDestinations(int reach) {
    if (reach == 0)
      actualDestinations_.clear();
    else if (bounded_)
      bounded_->clear();
    known_ |= destinationsBit(reach);
  }
  void addDestination(int reach, const VqeActDst& destination) {
    if (reach == 0) {
      actualDestinations_.push_back(destination);
    } else {
      if (!bounded_)
        bounded_ = std::make_unique<std::vector<VqeActDst>>();
      bounded_->push_back(destination);
    }
  }
  void forgetDestinations() {
    actualDestinations_ = {};
    bounded_.reset();
    known_ &= ~(destinationsBit(0) | destinationsBit(1));
  }

  /// The memory it is written to, if known for the diagram's edit count `editCount`.
  const VqeActSrc* memoryRegion(int editCount) const {
    return (known_ & kMemoryRegionBit) != 0 && memoryEditCount_ == editCount ? &memoryRegion_ : nullptr;
  }
  void setMemoryRegion(int editCount, const VqeActSrc& region) {
    memoryRegion_ = region;
    memoryEditCount_ = editCount;
    known_ |= kMemoryRegionBit;
  }

private:
  static constexpr std::uint8_t kMemoryRegionBit = 4;
  static std::uint8_t destinationsBit(int reach) { return static_cast<std::uint8_t>(1 << reach); }

  // Most outputs feed a single run, and few are traced with the bounded reach.
  boost::container::small_vector<VqeActDst, 1> actualDestinations_;
  /// Null while empty.
  std::unique_ptr<std::vector<VqeActDst>> bounded_;
  VqeActSrc memoryRegion_;
  int memoryEditCount_ = 0;
  std::uint8_t known_ = 0;
};

/// The lines at a port, and the answers traced along them so far.
struct PortLinks {
  /// Of an input: what is drawn to it.
  std::vector<VqeActSrc> sources;
  /// Of an output: the inputs drawn from it.
  std::vector<vqPort*> destinations;

  /// By reach: actual, bounded.
  std::array<const std::vector<VqeActSrc>*, 2> tracedSources{};
  /// Every list of sources ever traced, so that a region keeps its address when the graph is edited.
  std::vector<std::unique_ptr<std::vector<VqeActSrc>>> sourceLists;

  OutputTraces& outputTraces() {
    if (!outputTraces_)
      outputTraces_ = std::make_unique<OutputTraces>();
    return *outputTraces_;
  }
  void forgetTracedDestinations() {
    if (outputTraces_)
      outputTraces_->forgetDestinations();
  }

private:
  std::unique_ptr<OutputTraces> outputTraces_;
};
