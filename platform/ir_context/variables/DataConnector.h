// Data connectors: how an IR variable takes its value from other variables.
#pragma once

#include "ir/Size.h"
#include "ir_context/variables/Range.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace CG {
class Var;
}

namespace ZVBCG {

/// Connects a variable to the whole of a source variable.
class DataConnector {
public:
  enum class Kind { Ground = 0, Whole = 1, Output, SymbolicOutput, BusElement, Input };

  explicit DataConnector(CG::Var* source, RangeList ranges = {}) : source_(source), ranges_(std::move(ranges)) {}
  virtual ~DataConnector() = default;

  virtual Kind getKind() const { return Kind::Whole; }
  /// Null for an input connector.
  CG::Var* getSrcVar() const { return source_; }
  const RangeList& getRanges() const { return ranges_; }
  void setRanges(RangeList ranges) { ranges_ = std::move(ranges); }

private:
  CG::Var* source_;
  RangeList ranges_;
};

/// Every element of the variable is the scalar source.
class GroundConnector final : public DataConnector {
public:
  using DataConnector::DataConnector;
  Kind getKind() const override { return Kind::Ground; }
};

/// The variable is a contiguous part of the source.
class OutputConnector final : public DataConnector {
public:
  OutputConnector(CG::Var* source, int start, int width, RangeList ranges = {})
      : DataConnector(source, std::move(ranges)), start(start), width(width) {}
  Kind getKind() const override { return Kind::Output; }

  const int start;
  const int width;
};

/// The variable is a part of the source whose bounds are symbolic.
class SymbolicOutputConnector final : public DataConnector {
public:
  SymbolicOutputConnector(CG::Var* source, CG::SymbolicSize start, CG::SymbolicSize width, CG::SymbolicSize last,
                          RangeList ranges = {})
      : DataConnector(source, std::move(ranges)), start(std::move(start)), width(std::move(width)),
        last(std::move(last)) {}
  Kind getKind() const override { return Kind::SymbolicOutput; }

  const CG::SymbolicSize start;
  const CG::SymbolicSize width;
  const CG::SymbolicSize last;
};

/// The variable is a field, at any depth, of a structure source.
class BusElementConnector final : public DataConnector {
public:
  /// Field names, outermost first, each with an index into the field or -1 for all of it.
  using Path = std::vector<std::pair<std::string, int64_t>>;

  BusElementConnector(CG::Var* source, Path path, RangeList ranges = {})
      : DataConnector(source, std::move(ranges)), path(std::move(path)) {}
  Kind getKind() const override { return Kind::BusElement; }

  const Path path;
};

/// The variable is a concatenation of pieces of several sources.
class InputConnector final : public DataConnector {
public:
  struct Element {
    CG::Var* source = nullptr;
    RangeList ranges;
    int offset = 0;
    CG::SymbolicSize size;
  };

  explicit InputConnector(size_t numElements) : DataConnector(nullptr), elements(numElements) {}
  Kind getKind() const override { return Kind::Input; }

  std::vector<Element> elements;
};

} // namespace ZVBCG
