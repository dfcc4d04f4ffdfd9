// Lookup-table and breakpoint objects: what a user says about a table's data and axes.
#pragma once

#include "numeric/DataObject.h"

namespace VqLookupTableNS {

/// Describes the data of a table or of one axis.
struct BaseInfo {
  std::optional<double> min;
  std::optional<double> max;
  std::string unit;
  std::string description;
  VQ_KEYS(min, max, unit, description)
};

/// The last three all space the breakpoints evenly. Only the first of them describes its axes.
enum class BreakpointSpecification {
  ExplicitValues = 0,
  Reference = 1,
  EvenSpacing = 2,
  EvenSpacingPow2 = 3,
  Index = 4
};
VQ_ENUM_KEYS(BreakpointSpecification, ExplicitValues, Reference, EvenSpacing, EvenSpacingPow2, Index)

} // namespace VqLookupTableNS

class VqLookupTable : public VqBaseObject {
public:
  static constexpr std::string_view kClassName = "Vequor.LookupTable";
  VqLookupTable() : VqBaseObject(std::string(kClassName)) {}

  VqLookupTableNS::BreakpointSpecification specification = VqLookupTableNS::BreakpointSpecification::ExplicitValues;
  VqLookupTableNS::BaseInfo table;
  /// One for each dimension, or none.
  std::vector<VqLookupTableNS::BaseInfo> breakpoints;
  bool supportsTunableSize = false;
  VQ_KEYS(specification, table, breakpoints, supportsTunableSize)
};

class VqBreakpoint : public VqBaseObject {
public:
  static constexpr std::string_view kClassName = "Vequor.Breakpoint";
  VqBreakpoint() : VqBaseObject(std::string(kClassName)) {}

  VqLookupTableNS::BaseInfo breakpoints;
  bool supportsTunableSize = false;
  VQ_KEYS(breakpoints, supportsTunableSize)
};
