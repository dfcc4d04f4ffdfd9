// The wrapper of a lookup-table block, which also describes the table and its axes for the code descriptor.
#pragma once

#include "VQCG/lookup_tables/FixAxisLookupTableHelper.h"

#include <set>

namespace VQCG {

class LookupTableBlock_Impl : public InsertedBlock, public LUTUtilsIF {
public:
  LookupTableBlock_Impl(const VQBlock* block, const ZVBInfo* zvbInfo)
      : InsertedBlock(block, zvbInfo), fFixAxisHelper(block, *this) {}

  std::shared_ptr<LookupTable> getLookupTable() const override { return lookupTable_; }
  Breakpoints getBreakpoints() const override { return fBreakpoints; }

protected:
  void initializeBlockParameters() override;

private:
  /// Stands for the table where the number of an axis is expected.
  static constexpr int kTable = -1;

  /// A parameter that holds the data of the table or of an axis.
  struct ParameterTuple {
    std::shared_ptr<ParameterVQImpl> parameter;
    int axis;
  };

  // Each of these answers whether the table can be described.
  bool categorizeLUTParameters();
  bool handleWholeLookupTable(bool isDirect);
  bool handlePrelookupInterpLookupTable();
  bool addLookupNdBreakpoint(int dimension);
  bool addPrelookupBreakpoint(const VQBlock* prelookup, int axis, int& numBreakpointObjects);
  bool shouldBailBecauseOfBreakpoint(const VQBlock* axisBlock, const ParameterMap& parameters,
                                     const vqParam* rtp) const;

  /// With an `axis`, the parameter of a constant that feeds the port is bound to it.
  const ZVB_CORE::DataInterface* getInputDataInterface(const GraphicalBlock_Impl& wrapper, int port,
                                                       std::optional<int> axis = std::nullopt);
  const ZVB_CORE::DataInterface* getOutputDataInterface() const;
  /// Also notes that the parameter is to be bound to the axis.
  /// `owner` is this block or a prelookup block that feeds it.
  const ZVB_CORE::DataInterface* useParameter(const GraphicalBlock_Impl& owner, const vqParam* rtp, int axis);
  void processBlockParameterTuple(const ParameterTuple& tuple, std::set<ModelParameterPtr>& bound);
  ZVB_CORE::DataInterfacePtr extractMatchingDataInterfaceForLUTInterface(int axis) const;

  /// By dimension, the input of an interpolation that gives the position on its axis.
  std::map<int, int> constructDimToBreakpointPortIdxMapForPrelookupInterp() const;
  /// Nothing when a block of another kind feeds such an input.
  std::optional<std::vector<const VQBlock*>> findPrelookupBlocksFromInterp() const;

  void handleLUTObject();
  void setBreakpointSpecificationForLookupNd(bool isDirect);
  std::string_view getBreakpointSpecificationForLookupNDWithoutLUTObj() const;
  std::string_view
  getBreakpointSpecificationForInterpolationWithoutLUTObj(const std::vector<const VQBlock*>& prelookups,
                                                          int numBreakpointObjects) const;
  bool allAxesAreFixed() const;
  bool anyAxisIsStoredInStructure() const;

  Breakpoints fBreakpoints;
  std::vector<ParameterTuple> fParameterTuples;
  FixAxisLookupTableHelper fFixAxisHelper;
};

} // namespace VQCG
