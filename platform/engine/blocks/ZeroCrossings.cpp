/*
 * Adds up the widths of the block's signals that have the chosen flag set: a signal of width 3
 * counts as 3.
 */
#include "engine/blocks/ZeroCrossings.h"

#include "engine/blocks/VQBlock.h"

namespace {

int countZeroCrossings(const VQBlock& block, bool ZeroCrossingSignal::*isCounted) {
  // Wide, so that only the finished total is narrowed.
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
