#include "ir_context/variables/Range.h"

#include <algorithm>

namespace ZVBCG {

void Range::combine(const RangeList& extra, RangeList& into) {
  for (const auto& range : extra) {
    const auto same = std::ranges::find(into, range->rangeType_, [](const auto& other) { return other->rangeType_; });
    if (same == into.end()) {
      into.push_back(range);
      continue;
    }
    (*same)->min_ = std::min((*same)->min_, range->min_);
    (*same)->max_ = std::max((*same)->max_, range->max_);
  }
}

} // namespace ZVBCG
