/*
 * Totals a block's zero-crossing signals for the engine and turns sign codes into the names that
 * generated code uses. The two counts share one helper and differ only in the flag they pass to
 * it.
 */
#include "engine/blocks/data/ZeroCrossings.h"

#include "engine/blocks/VQBlock.h"

namespace {

// Adds up widths rather than records: two counted signals of widths 3 and 1 give 4.
int countZeroCrossings(const VQBlock& block, bool ZeroCrossingSignal::*isCounted) {
  std::int64_t count = 0;
  for (const ZeroCrossingSignal& signal : block.getZeroCrossingSignals())
    if (signal.*isCounted)
      count += vq::narrowSize(signal.width);
  return vq::narrowSize(count);
}

} // namespace

int VQBlock::getCompNumZCEvents() const {
  return countZeroCrossings(*this, &ZeroCrossingSignal::needsEvent);
}

int VQBlock::getCompNumNonsampledZCs() const {
  return countZeroCrossings(*this, &ZeroCrossingSignal::isNonsampled);
}

// `index` counts records, not elements. A negative one becomes a huge value in the cast, so `at`
// throws for it too.
std::uint8_t vqcomp::GetInitZcSignalSignType(const VQBlock* block, int index) {
  return block->getZeroCrossingSignals().at(static_cast<std::size_t>(index)).initialSign;
}

std::string vqcomp::GetZcSignalSignTypeString(std::uint8_t signType) {
  switch (static_cast<ZcSignalSignType>(signType)) {
  case ZcSignalSignType::Unset: return "ZC_SIGN_UNSET";
  case ZcSignalSignType::Negative: return "ZC_SIGN_NEGATIVE";
  case ZcSignalSignType::Zero: return "ZC_SIGN_ZERO";
  case ZcSignalSignType::Positive: return "ZC_SIGN_POSITIVE";
  }
  // Reached by a code outside the enum, such as 4.
  return "ZC_SIGN_UNSET";
}
