// Turns the records of a lookup table into its descriptor entry.
#include "cgmodel/hierarchy/LookupTable.h"

namespace VQCG {
namespace {

/// An entry that describes the same data as `data`, if there are any, with what the table or axis says of itself.
template <class Entry, class Record>
std::shared_ptr<Entry> describeTableData(const ZVB_CORE::DataInterface* data, const Record& record) {
  auto entry = std::make_shared<Entry>();
  if (data)
    static_cast<ZVB_CORE::DataInterface&>(*entry) = *data;
  if (record.range)
    entry->setRange(record.range);
  if (!record.unit.empty())
    entry->setUnit(record.unit);
  entry->setDescription(record.description);
  entry->setSupportTunableSize(record.supportsTunableSize);
  entry->setIsInputPort(record.isInputPort);
  return entry;
}

} // namespace

void LUTUtilsIF::createLookupTableDataInterface() {
  const LookupTable& table = *lookupTable_;
  lutInterface_ = describeTableData<ZVB_CORE::LookupTableDataInterface>(table.tableDataInterface, table);
  lutInterface_->setQID(table.qid);
  lutInterface_->setOutput(ZVB_CORE::share(table.outputDataInterface));
  lutInterface_->setBreakpointSpecification(table.breakpointSpecification);
  lutInterface_->setStructOrder(static_cast<int>(table.structOrder));
  lutInterface_->setLookupKind(static_cast<int>(table.kind));

  for (const std::shared_ptr<Breakpoint>& breakpoint : getBreakpoints()) {
    auto axis = describeTableData<ZVB_CORE::BreakpointDataInterface>(breakpoint->breakpointDataInterface, *breakpoint);
    axis->setQID(breakpoint->ownerQID);
    if (!breakpoint->breakpointDataInterface)
      axis->setGraphicalName(breakpoint->blockName);
    axis->setOperatingPoint(ZVB_CORE::share(breakpoint->inputDataInterface));
    axis->setFixAxisMetadata(breakpoint->fixAxisMetadata);
    lutInterface_->getBreakpoints().push_back(std::move(axis));
  }
}

} // namespace VQCG
