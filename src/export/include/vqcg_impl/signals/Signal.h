// Where the value at a port comes from: which storage holds it, at which offset, and which element of a bus it is.
#pragma once

#include "cgmodel/persistent/Enums.h"
#include "engine/Fwd.h"
#include "engine/types/DFSElementAccess.h"

#include <string>

struct vqBlockIOBuffer;

namespace ZVB {
struct CanOutputRegion;
}

namespace VQCG {

using CGModelMF0::SignalTypeEnum;

/// A signal made `forChecksum` creates no IR types.
class SignalBase {
public:
  virtual ~SignalBase() = default;

  virtual SignalTypeEnum getSignalType() const = 0;
  /// The letter that stands for the type in texts.
  virtual char getSignalTypeID() const = 0;

  /// The block and output that hold the signal.
  const VQBlock* getBlock() const { return fBlock; }
  int getPortIdx() const { return fPortIdx; }
  /// The index within the storage that the type names; 0 where there is none.
  std::int64_t getIdx() const { return fIdx.value_or(0); }
  /// -1 without a bus selection.
  std::int64_t getBusSelElIdx() const { return fBusSelElIdx; }
  const VQTypeSys::BusElementPath& getBusSelElPath() const { return fBusSelElPath; }
  /// Only a canonical input may be asked for a type that is unresolved.
  DTypeId getDataTypeId() const;
  /// Of the whole source; 0 when it is not known.
  std::int64_t getWidth() const { return fWidth.value_or(0); }
  std::int64_t getStartIdx() const { return fStartIdx; }
  std::int64_t getRegionLen() const { return fRegionLen; }
  /// Whether the signal covers only part of its source.
  bool hasArraySelection() const;

  /// Records the selection of an element of the bus at a block's output. -1 selects nothing.
  void cacheBusSelection(const VQBlock* block, int outputPort, std::int64_t busElIdx);
  /// The same, with the index counted within what `actSrc` selects.
  void cacheRelativeBusSelection(const VqeActSrc* actSrc, std::int64_t busElIdx);

  // The bare forms, added to `out`: b12@4, 3:6, .a[2].b, ".a[2].b"@4, 7@4 and y1.a[5].
  void addToSignalStr(std::string& out) const;
  void addToOffsetStr(std::string& out) const;
  void toElementPath(std::string& out) const;
  void addToBusSelElOffsetStr(std::string& out) const;
  void addToBusSelElCGTypeIdStr(std::string& out) const;
  void addToChecksumStr(std::string& out) const;

  // The same in brackets, and the last in braces.
  std::string toSignalStr() const;
  std::string toOffsetStr() const;
  std::string toBusSelElOffsetStr() const;
  std::string toBusSelElCGTypeIdStr() const;
  std::string toChecksumStr() const;

protected:
  explicit SignalBase(bool forChecksum) : fForChecksum(forChecksum) {}
  SignalBase(const SignalBase&) = default;
  SignalBase& operator=(const SignalBase&) = default;

  // A negative value is an absent one.
  void setIdx(std::int64_t index) { fIdx = index < 0 ? std::nullopt : std::optional(index); }
  void setWidth(std::int64_t width) { fWidth = width < 0 ? std::nullopt : std::optional(width); }

  const VQBlock* fBlock = nullptr;
  int fPortIdx = -1;
  std::optional<std::int64_t> fIdx = 0;
  std::int64_t fBusSelElIdx = -1;
  DTypeId fDTypeID = VQ_NO_DTYPE_ID;
  int fBusSelElCGTypeId = -1;
  VQTypeSys::BusElementPath fBusSelElPath;
  std::optional<std::int64_t> fWidth;
  std::int64_t fStartIdx = 0;
  std::int64_t fRegionLen = 0;
  bool fAddRegionLen = true;
  bool fForChecksum;

private:
  void cacheElementPath(const DataTypeTable* table, DTypeId busType, std::int64_t busElIdx, bool isArray);
  void addRegionLen(std::string& out) const;
};

/// A signal in the storage that its source writes to.
class Signal : public SignalBase {
public:
  /// Not determined until it copies another.
  explicit Signal(bool forChecksum = false) : SignalBase(forChecksum) {}
  explicit Signal(const vqPort* outputPort, bool forChecksum = false);
  explicit Signal(const VqeActSrc* actSrc, bool forChecksum = false);

  SignalTypeEnum getSignalType() const override { return fSignalType; }
  /// Becomes the same signal as `other`, type included.
  void copy(const SignalBase& other);
  /// For a source that has no type of its own.
  void setDataTypeId(DTypeId type) { fDTypeID = type; }

protected:
  void initSignalFromOutputPort(const vqPort* port);

private:
  void initSignalFromActSrc(const VqeActSrc* actSrc, bool isOwnOutputPort);
  void classifyWithoutStorage(SignalTypeEnum type);
  void classifyStatePort(const VQBlock* block);
  void classifyBuffer(const vqPort* port, const vqBlockIOBuffer& buffer);
  bool classifyReplacedVariable(const vqBlockIOBuffer& buffer);

  SignalTypeEnum fSignalType = SignalTypeEnum::INVALID_SIGNAL;
};

/// Seen from inside the system that owns the storage.
class ScopedSignal : public Signal {
public:
  using Signal::Signal;
  char getSignalTypeID() const override;
};

/// Seen from the model as a whole.
class UnscopedSignal : public Signal {
public:
  using Signal::Signal;
  char getSignalTypeID() const override;
};

/// A block's output, as the canonical output that it feeds where there is one. Made for a checksum, it is nothing else.
class OutputPortSignal : public ScopedSignal {
public:
  OutputPortSignal(const VQBlock* block, int outputPort, bool forChecksum = false);
};

/// A source that reaches a system as one of its function's inputs.
class CanonicalInput : public SignalBase {
public:
  CanonicalInput(const bdCompInfo* system, int canIdx, const VqeActSrc* actSrc, bool addRegionLen = true,
                 bool forChecksum = false);

  SignalTypeEnum getSignalType() const override { return SignalTypeEnum::CANONICAL_INPUT_SIGNAL; }
  char getSignalTypeID() const override { return 'u'; }

private:
  void initFromReducedInput(const bdCompInfo* system, int canIdx, const VqeActSrc* actSrc);
};

/// An output that is written to one of the outputs of its system's function.
class CanonicalOutput : public SignalBase {
public:
  /// It has the region's bus element index, but no path until `cacheBusSelection` gives it one.
  CanonicalOutput(const bdCompInfo* system, const vqPort* source, const ZVB::CanOutputRegion& region,
                  bool addRegionLen = true, bool forChecksum = false);

  SignalTypeEnum getSignalType() const override { return SignalTypeEnum::CANONICAL_OUTPUT_SIGNAL; }
  char getSignalTypeID() const override { return 'y'; }
};

/// The system whose function contains the block.
const bdCompInfo* getNonInlinedSystemForBlock(const VQBlock* block);
/// The system against whose arguments a block's signals are described in a checksum.
const bdCompInfo* getSignalOwnerNode(const VQBlock* block);
/// The width of the whole port behind a canonical output.
std::int64_t getCanonicalOutputPortWidth(const bdCompInfo* system, int canIdx);
/// The index of an array of buses in place of that of its first entry, when `actSrc` is longer than one entry.
std::int64_t adjustBusSelectionIndex(const VqeActSrc* actSrc, DTypeId busType, std::int64_t busElIdx);

} // namespace VQCG
