// The interval that the values of a signal or parameter lie in.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace CG {
class Type;
}

namespace VQTypeSys {
class DataTypeTable;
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

  // Where the range comes from, as far as its class knows.
  virtual double getBlockHandle() const { return 0; }
  virtual int getOutputPortNum() const { return -1; }
  virtual bool isRootInport() const { return false; }
  virtual std::int64_t getBusSelElIdx() const { return -1; }

  /// Widens each range of `into` to cover the `extra` range of its kind, and appends the extra
  /// ranges whose kind it lacks.
  static void combine(const RangeList& extra, RangeList& into);

private:
  double min_;
  double max_;
  CG::Type* type_;
  RangeType rangeType_;
};

/// Stands for the design ranges of the elements of a bus, which its type holds. It has no bounds of its own.
class BusObjectRange : public Range {
public:
  struct Source {
    double blockHandle = 0;
    int busType = 0;
    int port = -1;
    bool isRootInport = false;
    std::int64_t busSelElIdx = -1;
    int width = 1;
    const VQTypeSys::DataTypeTable* table = nullptr;
  };

  explicit BusObjectRange(Source source) : Range(-kInfinity, kInfinity, nullptr, RangeType::Design), source_(source) {}

  const Source& getSource() const { return source_; }
  double getBlockHandle() const override { return source_.blockHandle; }
  int getOutputPortNum() const override { return source_.port; }
  bool isRootInport() const override { return source_.isRootInport; }
  std::int64_t getBusSelElIdx() const override { return source_.busSelElIdx; }

private:
  static constexpr double kInfinity = std::numeric_limits<double>::infinity();

  Source source_;
};

} // namespace ZVBCG
