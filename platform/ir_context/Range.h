// The interval that the values of a signal or parameter lie in.
#pragma once

#include <memory>
#include <vector>

namespace CG {
class Type;
}

namespace ZVBCG {

class Range;
using RangeList = std::vector<std::shared_ptr<Range>>;

class Range {
public:
  enum class RangeType { Design = 0, Derived = 1 };

  Range(double min, double max, CG::Type* type, RangeType rangeType)
      : min_(min), max_(max), type_(type), rangeType_(rangeType) {}
  virtual ~Range() = default;

  double getMin() const { return min_; }
  double getMax() const { return max_; }
  /// May be null.
  CG::Type* getType() const { return type_; }
  RangeType getRangeType() const { return rangeType_; }

  /// Widens each range of `into` to cover the `extra` range of its kind, and appends the extra
  /// ranges whose kind it lacks.
  static void combine(const RangeList& extra, RangeList& into);

private:
  double min_;
  double max_;
  CG::Type* type_;
  RangeType rangeType_;
};

} // namespace ZVBCG
