// The signals whose changes of sign a block watches.
#pragma once

#include "support/Facts.h"

#include <cstdint>
#include <string>

struct ZeroCrossingSignal {
  std::string name;
  std::int64_t width = 1;
  /// The solver locates its crossings between sample hits.
  bool isNonsampled = true;
  /// The block keeps the previous sign, to tell when a crossing has happened.
  bool needsEvent = true;
  /// The engine's flag word of the signal's record. Code initialises the previous sign of a signal whose word has
  /// bit 0 set and bit 3 clear.
  std::uint32_t flags = 0;
  /// The sign that the signal is taken to have before its first sample, one of `ZcSignalSignType`.
  std::uint8_t initialSign = 0;
  VQ_KEYS(name, width, isNonsampled, needsEvent, flags, initialSign)
};

class VQBlock;

namespace vqcomp {

/// The codes of a zero-crossing signal's sign.
enum class ZcSignalSignType : std::uint8_t { Unset = 0, Negative = 1, Zero = 2, Positive = 3 };

/// The initial sign code of zero-crossing signal `index` of the block.
std::uint8_t GetInitZcSignalSignType(const VQBlock* block, int index);
/// How generated code names a sign code, such as "ZC_SIGN_ZERO".
std::string GetZcSignalSignTypeString(std::uint8_t signType);

} // namespace vqcomp
