// The views of a datum's dimensions that the type builder reads.
#pragma once

#include "ir/Size.h"
#include "symbolic/SymbolicDims.h"

namespace ZVBCG {

class ZVBCGDimsInfo {
public:
  virtual ~ZVBCGDimsInfo() = default;

  virtual int getNumDimensions() const = 0;
  /// The engine's size: -1 when it is not known, `vq::kUnboundedSize` when it has no bound.
  virtual std::int64_t getDimension(int index) const = 0;
  virtual std::int64_t getWidth() const = 0;
  virtual bool hasSymbolicDimension() const { return false; }
  /// The dimensions are upper bounds.
  virtual bool isVariable() const { return false; }
  virtual bool isScalar() const { return getWidth() == 1; }
  virtual bool isVector() const = 0;
  bool isScalarOrVector() const { return isScalar() || isVector(); }

  /// As sizes of the IR, in which an unbounded size is unknown.
  virtual CG::SymbolicSize getDimensionSize(int index) const;
  virtual CG::SymbolicSize getWidthSize() const;
};

/// A width alone.
class ZVBCGFlatDims final : public ZVBCGDimsInfo {
public:
  explicit ZVBCGFlatDims(std::int64_t width) : width_(width) {}

  int getNumDimensions() const override { return 1; }
  std::int64_t getDimension(int index) const override { return index == 0 ? width_ : 1; }
  std::int64_t getWidth() const override { return width_; }
  bool isVector() const override { return !isScalar(); }

private:
  std::int64_t width_;
};

/// An entry of the model's table of symbolic dimensions.
class ZVBCGSymbolicDims final : public ZVBCGDimsInfo {
public:
  ZVBCGSymbolicDims(VQTypeSys::SymbolicDimsTable* table, int id, bool isVariable)
      : dims_(table, id), isVariable_(isVariable) {}

  int getNumDimensions() const override { return dims_.getNumDimensions(); }
  std::int64_t getDimension(int index) const override { return dims_.getDimension(index).getNumericSize(); }
  std::int64_t getWidth() const override { return dims_.getNumericSize(); }
  bool hasSymbolicDimension() const override { return dims_.hasSymbols(); }
  bool isVariable() const override { return isVariable_; }
  /// A symbol that is 1 now may be more in another build of the same code.
  bool isScalar() const override { return getWidthSize() == CG::SymbolicSize(1); }
  bool isVector() const override;
  CG::SymbolicSize getDimensionSize(int index) const override;
  CG::SymbolicSize getWidthSize() const override;

private:
  VQTypeSys::SymbolicDims dims_;
  bool isVariable_;
};

} // namespace ZVBCG
