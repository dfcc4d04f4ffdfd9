// The design and derived ranges of outputs, parameters and work vectors.
#pragma once

#include "engine/Fwd.h"
#include "ir_context/variables/Range.h"

class vqParam;

namespace ZVBCG {

class BlockOutputRange : public Range {
public:
  BlockOutputRange(double min, double max, CG::Type* type, RangeType kind, const VQBlock* block, int port,
                   std::int64_t busSelElIdx);

  double getBlockHandle() const override { return blockHandle_; }
  int getOutputPortNum() const override { return port_; }
  bool isRootInport() const override { return isRootInport_; }
  std::int64_t getBusSelElIdx() const override { return busSelElIdx_; }

private:
  double blockHandle_;
  int port_;
  bool isRootInport_;
  std::int64_t busSelElIdx_;
};

class BlockParamRange : public Range {
public:
  BlockParamRange(double min, double max, double blockHandle)
      : Range(min, max, nullptr, RangeType::Design), blockHandle_(blockHandle) {}

  double getBlockHandle() const override { return blockHandle_; }

private:
  double blockHandle_;
};

class ParamObjectRange : public Range {
public:
  ParamObjectRange(double min, double max) : Range(min, max, nullptr, RangeType::Design) {}
};

class DWorkRange : public Range {
public:
  DWorkRange(double min, double max, double blockHandle, int dwork)
      : Range(min, max, nullptr, RangeType::Design), blockHandle_(blockHandle), dwork_(dwork) {}

  double getBlockHandle() const override { return blockHandle_; }
  int getDWorkIndex() const { return dwork_; }

private:
  double blockHandle_;
  int dwork_;
};

} // namespace ZVBCG

/// Each list is empty where there is no range, and in a model that derives none.
namespace vqcomp {

/// Of an output, or of one element of its bus. A `subStructType` that is a bus numbers the elements in its place.
ZVBCG::RangeList getOutputRange(const VQBlock* block, int port, std::int64_t element = -1,
                                DTypeId subStructType = VQ_NO_DTYPE_ID);
ZVBCG::RangeList getParamRange(const vqParam* rtParam);
ZVBCG::RangeList getParamObjectRanges(const vqParam* wsParam);
/// Of a work vector of an opaque block.
ZVBCG::RangeList getDWorkRange(const VQBlock* blk, int dwork);

} // namespace vqcomp
