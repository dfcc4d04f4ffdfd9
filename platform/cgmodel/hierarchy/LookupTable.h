// What is known of a lookup-table block's table and breakpoints, and the descriptor entry made from it.
#pragma once

#include "cgmodel/hierarchy/GraphicalBlock.h"
#include "descriptor/Interfaces.h"

namespace VQCG {

struct LookupTable {
  enum class Kind { WholeTable = 0, InterpolationUsingPrelookup = 1 };
  /// How the fields of a table object's structure are ordered.
  enum class StructOrder { Unset = 0, NotAStruct = 1, SizeBreakpointsTable = 2, SizeTableBreakpoints = 3 };

  std::string qid;
  const ZVB_CORE::DataInterface* tableDataInterface = nullptr;
  const ZVB_CORE::DataInterface* outputDataInterface = nullptr;
  ZVB_CORE::RangePtr range;
  std::string unit;
  std::string breakpointSpecification;
  bool supportsTunableSize = false;
  StructOrder structOrder = StructOrder::Unset;
  bool isInputPort = false;
  std::string description;
  /// Only a describable table gets a descriptor entry.
  bool isDescribable = true;
  Kind kind = Kind::WholeTable;
};

struct Breakpoint {
  /// Of the block that provides the breakpoints.
  std::string ownerQID;
  std::string blockName;
  /// The signal that is looked up.
  const ZVB_CORE::DataInterface* inputDataInterface = nullptr;
  const ZVB_CORE::DataInterface* breakpointDataInterface = nullptr;
  ZVB_CORE::RangePtr range;
  std::string unit;
  bool supportsTunableSize = false;
  bool isInputPort = false;
  std::string description;
  std::shared_ptr<ZVB_CORE::FixAxisMetadata> fixAxisMetadata;
};

using Breakpoints = std::vector<std::shared_ptr<Breakpoint>>;

class LUTUtilsIF {
public:
  virtual ~LUTUtilsIF() = default;

  virtual std::shared_ptr<LookupTable> getLookupTable() const = 0;
  /// One for each dimension.
  virtual Breakpoints getBreakpoints() const = 0;
  /// Null for a table that is not described.
  const ZVB_CORE::LookupTableDataInterface* getLookupTableDataInterface() const { return lutInterface_.get(); }

protected:
  /// Makes the descriptor entry from the table, with one axis for each breakpoint.
  void createLookupTableDataInterface();

  std::shared_ptr<LookupTable> lookupTable_ = std::make_shared<LookupTable>();
  std::shared_ptr<ZVB_CORE::LookupTableDataInterface> lutInterface_;
};

using LookupTableBlock = BlockWithFace<LUTUtilsIF>;

} // namespace VQCG
