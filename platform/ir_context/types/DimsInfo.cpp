/*
 * Converts engine sizes to IR sizes, and lets symbolic dimensions answer with their symbols rather
 * than with today's numbers.
 */
#include "ir_context/types/DimsInfo.h"

#include "ir_context/types/TypeQueries.h"
#include "support/Sizes.h"

namespace ZVBCG {
namespace {

CG::SymbolicSize toIRSize(std::int64_t size) {
  return size == vq::kUnboundedSize || size == vq::kUnboundedSize32 ? CG::SymbolicSize() : CG::SymbolicSize(size);
}

} // namespace

CG::SymbolicSize ZVBCGDimsInfo::getDimensionSize(int index) const {
  return toIRSize(getDimension(index));
}

CG::SymbolicSize ZVBCGDimsInfo::getWidthSize() const {
  return toIRSize(getWidth());
}

// True when exactly one dimension is not the plain number 1: [1 5 1] is a vector, [2 3] is not. A
// symbol counts as long whatever its present value.
bool ZVBCGSymbolicDims::isVector() const {
  int numLong = 0;
  for (int i = 0; i < getNumDimensions(); ++i)
    numLong += getDimensionSize(i) != CG::SymbolicSize(1);
  return numLong == 1;
}

CG::SymbolicSize ZVBCGSymbolicDims::getDimensionSize(int index) const {
  return SymbolicDim2SymbolicSize(dims_.getDimension(index));
}

CG::SymbolicSize ZVBCGSymbolicDims::getWidthSize() const {
  return SymbolicDim2SymbolicSize(dims_);
}

} // namespace ZVBCG
