// The facts that only some kinds of block have.
#pragma once

#include "engine/Fwd.h"

/// A synthesized block that does the work of a drawn one.
namespace BlockSubstitution {

/// What the engine answers of a block's substitution.
class Base {
public:
  Base() = default;
  Base(const Base&) = delete;
  Base& operator=(const Base&) = delete;
  virtual ~Base() = default;

  /// Null when there is none.
  virtual const VQBlock* pGetSubstitute() const = 0;
  /// The hierarchy map shows the substitute at the drawn block's place.
  virtual bool pcaseZVBWriteGraphMap() const = 0;
  /// The substitute has the drawn block's ports and states.
  virtual bool pcaseExpanded() const = 0;
};

/// The substitution of a block that has none; the library's.
class Null;

/// As the model file gives it.
struct Facts {
  VQBlock* block = nullptr;
  bool isExpanded = true;
  bool isInGraphMap = true;
  VQ_KEYS(block, isExpanded, isInGraphMap)

  const VQBlock* expanded() const { return isExpanded ? block : nullptr; }
  const VQBlock* inGraphMap() const { return isInGraphMap ? block : nullptr; }
};

/// The block's substitution, kept for the build.
const Base& get(const VQBlock* block);

} // namespace BlockSubstitution

/// What the code of a state chart logs one of its work vectors or outputs as; the chart's own code generator decides.
struct ChartLogging {
  /// The chart object's number.
  int lmid = -1;
  int mode = 0;
  /// The name of the chart object.
  std::string source;
  VQ_KEYS(lmid, mode, source)
};

struct RateTransitionOptions {
  bool integrity = true;
  bool deterministic = true;
  VQ_KEYS(integrity, deterministic)
};

/// How the values on a port count when they are used as indices.
enum class PortIndexType { ZeroBased = 0, OneBased = 1, None = 2 };
VQ_ENUM_KEYS(PortIndexType, ZeroBased, OneBased, None)

/// The dialog of a LookupND, LookupNDDirect, InterpolationND or PreLookup block. Its data are the block's parameters
/// "Table" and, with the number of the dimension appended on a LookupND block, "Breakpoints", "FirstPoint", "Spacing".
struct LookupDialog {
  enum class BreakpointsSpecification { ExplicitValues = 0, EvenSpacing = 1, BreakpointObject = 2 };

  /// Of the table, selection dimensions included.
  int dimensions = 1;
  BreakpointsSpecification breakpoints = BreakpointsSpecification::ExplicitValues;
  /// The variable that holds the block's lookup-table or breakpoint object; empty for none.
  std::string object;
  /// The table comes through the input that follows the looked-up ones.
  bool tableFromPort = false;
  /// By dimension, the input through which the breakpoints come, or -1. On a PreLookup block it is the last input.
  std::vector<int> breakpointPorts;
  /// The index search takes the breakpoints to be evenly spaced.
  bool evenlySpacedSearch = false;
  /// Of an interpolation: the dimensions that select a sub-table, and whether index and fraction share an input.
  int selectionDimensions = 0;
  bool indexAndFractionAsBus = false;
  VQ_KEYS(dimensions, breakpoints, object, tableFromPort, breakpointPorts, evenlySpacedSearch, selectionDimensions,
          indexAndFractionAsBus)

  int breakpointPort(int dimension) const {
    return dimension < vq::count(breakpointPorts) ? breakpointPorts[dimension] : -1;
  }
};
VQ_ENUM_KEYS(LookupDialog::BreakpointsSpecification, ExplicitValues, EvenSpacing, BreakpointObject)
