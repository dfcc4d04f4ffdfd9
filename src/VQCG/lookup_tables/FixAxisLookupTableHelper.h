// Works out which axes of a lookup table are fixed at build time, and describes their breakpoints.
#pragma once

#include "cgmodel/hierarchy/LookupTable.h"
#include "engine/types/FixedPoint.h"
#include "vqcg_impl/elements/GraphicalBlock_Impl.h"

class VqLookupTable;

namespace VQCG {

/// The words in which the code descriptor says how a table gets its breakpoints.
namespace BreakpointSpecificationText {
inline constexpr std::string_view kExplicitValues = "Explicit values";
inline constexpr std::string_view kEvenSpacing = "Even spacing";
inline constexpr std::string_view kReference = "Reference";
inline constexpr std::string_view kUnset = "Unset";
} // namespace BreakpointSpecificationText

/// An `axisBlock` is the block whose dialog holds the breakpoints: the n-D table itself, or a prelookup block.
class FixAxisLookupTableHelper {
public:
  using ParameterMap = GraphicalBlock_Impl::ParameterMap;

  FixAxisLookupTableHelper(const VQBlock* block, const GraphicalBlock_Impl& owner);

  int getNumDimensions() const;
  /// The dialog names an object, whether or not the variable holds one.
  bool usesObject() const;
  const VqLookupTable* getLookupTableObject() const { return fObject; }
  static std::string_view getBreakpointSpecificationString(const VqLookupTable* lutObj);

  bool isLookupNdFixAxis() const;
  static bool isPrelookupFixAxis(const VQBlock* prelookup);
  bool isFixAxis(const VQBlock* axisBlock) const;

  // Run-time parameters; null where the block lacks one.
  const vqParam* getTableParameter() const;
  /// The first point of evenly spaced breakpoints, or else their values.
  const vqParam* getBreakpointParameter(const VQBlock* axisBlock, int dimension) const;

  static bool isTunableBreakpointParameter(const ParameterMap& parameters, const vqParam* rtp);

  /// Leaves the breakpoint without metadata when its axis is not fixed.
  void populateFixAxisMetadata(const LookupTable& table, const VQBlock* axisBlock, const vqParam* rtp,
                               Breakpoint& breakpoint, int dimension) const;
  /// The axes of a direct table, which count from 0.
  Breakpoints createDirectLookupBreakpoints(const LookupTable& table) const;

  /// Null without either bound.
  static ZVB_CORE::RangePtr makeRange(std::optional<double> minimum, std::optional<double> maximum);

private:
  const VqLookupTable* findLookupTableObject() const;
  bool isLUTObjectEvenSpacing() const;
  bool isLookupNdExplicitValues() const;
  static bool isPrelookupExplicitValues(const VQBlock* prelookup);
  bool isExplicitValues(const VQBlock* axisBlock) const;
  bool isLookupNdTunableExplicitBreakpoint(const vqParam* rtp) const;

  int getTableInputPortIndex() const;
  std::int64_t getNumBreakpointPoints(bool tableIsPort, int tablePort, int dimension) const;
  double getSpacing(const VQBlock* axisBlock, int dimension) const;
  coder::types::TypePtr getAxisType(const vqParam* rtp) const;
  void setEvenSpacingMetadata(const VQBlock* axisBlock, const vqParam* rtp, Breakpoint& breakpoint,
                              int dimension) const;
  void setPowerOfTwoSpacing(ZVB_CORE::FixAxisMetadata& metadata) const;

  const VQBlock* fBlock;
  const GraphicalBlock_Impl& fOwner;
  const VqLookupTable* fObject = findLookupTableObject();
};

} // namespace VQCG
