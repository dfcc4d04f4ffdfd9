// Where the data of a block's output really lies: in the output of a memory-layout block, or in a function's argument.
// A view is made once, and must not outlive the compiled model.
#pragma once

#include "vqcg_impl/signals/Signal.h"

class compCanonicalIO;

namespace VQCG {

class CompPort {
public:
  virtual ~CompPort() = default;

  /// The block and output that own the memory.
  virtual const VQBlock* getOwnerBlock() const = 0;
  virtual int getOwnerPortIndex() const = 0;
  virtual const VQCompBD* getCompBd() const = 0;
  /// -1 without a bus selection.
  virtual int getBusSelElIdx() const = 0;
  /// The region within the owner's output.
  virtual int getStartEl() const = 0;
  virtual std::int64_t getRegionLen() const = 0;
};

/// An output as the system `compInfo` sees it.
class CompOutputPort : public CompPort {
public:
  CompOutputPort(const VQBlock* block, int port, const bdCompInfo* compInfo);

  // Each reports a value that was never found, and answers it all the same.
  const VQBlock* getOwnerBlock() const override;
  int getOwnerPortIndex() const override;
  const VQCompBD* getCompBd() const override;
  int getBusSelElIdx() const override { return fBusSelElIdx; }
  int getStartEl() const override;
  std::int64_t getRegionLen() const override;

  /// The width of the owner's whole output.
  int getSourceWidth() const { return fSourceWidth; }
  bool isCanonicalOutput() const { return fCanOutputData && fCanOutputIdx >= 0; }
  CG::Var* getCanonicalOutputVar() const;

private:
  void setBusElement(std::int64_t element);
  void moveToCanonicalOutput(const vqPort* output, const bdCompInfo* function);

  const VQCompBD* fCompBd;
  const compCanonicalIO* fCanOutputData = nullptr;
  const VQBlock* fPortOwnerBlock = nullptr;
  int fOwnerPortIndex = -1;
  int fSourceWidth = -1;
  int fCanOutputIdx = -1;
  int fBusSelElIdx = -1;
  int fStartEl = -1;
  std::int64_t fRegionLen = -1;
};

/// A canonical output of a subsystem as its caller sees it, or with `useGlobalScope` as the whole model does.
class CompCanonicalOutputPort : public CompPort {
public:
  CompCanonicalOutputPort(const SubsystemBlock* ssBlock, int index, bool useGlobalScope);

  const VQBlock* getOwnerBlock() const override;
  int getOwnerPortIndex() const override;
  const VQCompBD* getCompBd() const override { return fCompBd; }
  int getBusSelElIdx() const override { return vq::narrowSize(fSignal.getBusSelElIdx()); }
  int getStartEl() const override { return vq::narrowSize(fSignal.getStartIdx()); }
  std::int64_t getRegionLen() const override { return fSignal.getRegionLen(); }

  /// The output that computes the argument.
  const vqPort* getCanOutputPort() const { return fCanOutputPort; }
  const VQBlock* getBlock() const;
  int getPortIndex() const;
  /// The system whose function calls the subsystem.
  const bdCompInfo* getCanIOParentCompInfo() const { return fCanIOParentCI; }
  const ScopedSignal& getSignal() const { return fSignal; }

private:
  const VQCompBD* fCompBd;
  const bdCompInfo* fCanIOParentCI;
  const vqPort* fCanOutputPort;
  const vqPort* fOwnerPort = nullptr;
  ScopedSignal fSignal;
};

/// The bounds of a port's region as ids of symbolic dimensions; all 0 when no dimension symbol is involved.
class CompOutputPortSymbolicDims {
public:
  /// `compPort` is the view of the same output.
  CompOutputPortSymbolicDims(const VQBlock* block, int outputPort, const CompPort& compPort);

  static bool isSymbolicDimension(int id) { return id != 0 && id != -1 && id != -2; }
  bool hasSymbolicDimensions() const;

  int getStartIndex() const;
  int getWidth() const;
  /// Of the last element.
  int getEndIndex() const;

private:
  int fStartIndex = 0;
  int fWidth = 0;
  int fEndIndex = 0;
};

} // namespace VQCG
