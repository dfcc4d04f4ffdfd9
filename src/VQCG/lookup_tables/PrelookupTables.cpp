// Tables whose axes lie in prelookup blocks, table and breakpoint objects, and how a table names its axes' source.
#include "VQCG/lookup_tables/LookupTableBlock_Impl.h"
#include "descriptor/CoderTypes.h"
#include "engine/blocks/BlockPaths.h"
#include "engine/blocks/VQBlock.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/Workspace.h"
#include "numeric/LookupObjects.h"
#include "support/Assert.h"

namespace VQCG {

namespace {

/// For a table or an axis.
template <class Record>
void describeFromObject(Record& record, const VqLookupTableNS::BaseInfo& info) {
  record.range = FixAxisLookupTableHelper::makeRange(info.min, info.max);
  record.unit = info.unit;
  record.description = info.description;
}

// The axis keeps its values when the workspace has no such variable or the variable is not a
// breakpoint object.
void handleBreakpointObject(Breakpoint& axis, const VQBlock* prelookup) {
  const VqVariable* variable =
      prelookup->getGrBlockDiagram()->parameters.workspace->findVariable(prelookup->getLookupDialog().object);
  if (const auto* object = variable ? krGetObject<VqBreakpoint>(variable->getKrArrayIfVqBreakpointObj()) : nullptr) {
    axis.supportsTunableSize = object->supportsTunableSize;
    describeFromObject(axis, object->breakpoints);
  }
}

// Axes are matched to the object's breakpoints by position, so nothing is copied when the counts
// differ. Two axes against three breakpoints leave both axes as they were.
void handleBreakpointsFromLUTObject(const VqLookupTable& object, const Breakpoints& axes) {
  using enum VqLookupTableNS::BreakpointSpecification;
  const bool describesAxes = object.specification == ExplicitValues || object.specification == EvenSpacing;
  if (!describesAxes || object.breakpoints.size() != axes.size())
    return;
  for (std::size_t i = 0; i < axes.size(); ++i) {
    // An axis without a data interface is passed over and keeps the description it has.
    if (axes[i]->breakpointDataInterface)
      describeFromObject(*axes[i], object.breakpoints[i]);
  }
}

// Looks through one matrix level, so an array of structures counts like a single one. A null type
// gives false.
bool isStructureOrArrayOfThem(const coder::types::Type* type) {
  if (const auto* matrix = dynamic_cast<const coder::types::Matrix*>(type))
    type = matrix->getBaseType().get();
  return type && type->isStructure();
}

} // namespace

// isInputPort must be set before the prelookup blocks are sought, because the port map subtracts
// the table's input from the count. The table, when it comes from a port, is the last input.
bool LookupTableBlock_Impl::handlePrelookupInterpLookupTable() {
  LookupTable& table = *lookupTable_;
  table.isInputPort = !fFixAxisHelper.usesObject() && fBlock->getLookupDialog().tableFromPort;
  table.tableDataInterface = table.isInputPort
                                 ? getInputDataInterface(*this, vq::count(getDataInputPorts()) - 1, kTable)
                                 : useParameter(*this, fFixAxisHelper.getTableParameter(), kTable);
  const auto prelookups = table.tableDataInterface ? findPrelookupBlocksFromInterp() : std::nullopt;
  if (!prelookups)
    return false;

  int numBreakpointObjects = 0;
  for (int axis = 0; axis < vq::count(*prelookups); ++axis) {
    if (!addPrelookupBreakpoint((*prelookups)[axis], axis, numBreakpointObjects))
      return false;
  }
  table.outputDataInterface = getOutputDataInterface();
  table.kind = LookupTable::Kind::InterpolationUsingPrelookup;
  // Runs after the loop because the table object is compared with the finished fBreakpoints. Where
  // it describes the axes, its range, unit and description replace those taken from a breakpoint
  // object.
  if (fFixAxisHelper.usesObject())
    handleLUTObject();
  else
    table.breakpointSpecification =
        getBreakpointSpecificationForInterpolationWithoutLUTObj(*prelookups, numBreakpointObjects);
  return true;
}

// Adds the record for one axis of the interpolation. A prelookup block without a wrapper still
// gets a record, with only its owner and name, so that later axes keep their positions.
bool LookupTableBlock_Impl::addPrelookupBreakpoint(const VQBlock* prelookup, int axis, int& numBreakpointObjects) {
  auto record = std::make_shared<Breakpoint>();
  record->ownerQID = QIDServiceVQ::getQIDFullString(prelookup);
  record->blockName = prelookup->getName();

  if (GraphicalBlock_Impl* wrapper = find(prelookup)) {
    wrapper->initializeCodegenInfo();
    const LookupDialog& dialog = prelookup->getLookupDialog();
    // Breakpoints from a port occupy the last input, and the looked-up value is the one before it.
    // With two inputs, 1 holds the breakpoints and the decrement leaves 0; with one input, 0 is
    // the looked-up value at once.
    int lookedUpInput = prelookup->getGrNumInputPorts() - 1;
    if (dialog.breakpointPort(0) >= 0) {
      record->breakpointDataInterface = getInputDataInterface(*wrapper, lookedUpInput--, axis);
      record->isInputPort = true;
    } else {
      const vqParam* rtp = fFixAxisHelper.getBreakpointParameter(prelookup, axis);
      record->breakpointDataInterface = useParameter(*wrapper, rtp, axis);
      fFixAxisHelper.populateFixAxisMetadata(*lookupTable_, prelookup, rtp, *record, axis);
      if (shouldBailBecauseOfBreakpoint(prelookup, wrapper->getParameterMap(), rtp))
        return false;
      if (dialog.breakpoints == LookupDialog::BreakpointsSpecification::BreakpointObject) {
        handleBreakpointObject(*record, prelookup);
        // Counts only axes that reach this branch; one whose breakpoints come from a port is not
        // included.
        ++numBreakpointObjects;
      }
    }
    record->inputDataInterface = getInputDataInterface(*wrapper, lookedUpInput);
  }
  fBreakpoints.push_back(std::move(record));
  return true;
}

// Take 3 dimensions, 1 of them selected, separate index and fraction inputs, and the table from a
// port: 6 inputs, so firstSelectionPort is 6 - 1 - 1 = 4. With the row-major algorithm the map is
// 0 to 4, 1 to 0 and 2 to 2; otherwise it is 0 to 0, 1 to 2 and 2 to 4.
std::map<int, int> LookupTableBlock_Impl::constructDimToBreakpointPortIdxMapForPrelookupInterp() const {
  // The inputs are those from the prelookups, then the selection inputs, then the table.
  const LookupDialog& dialog = fBlock->getLookupDialog();
  const int numDimensions = fFixAxisHelper.getNumDimensions();
  const int numSelected = std::clamp(dialog.selectionDimensions, 0, numDimensions);
  const int firstSelectionPort = fBlock->getGrNumInputPorts() - numSelected - (lookupTable_->isInputPort ? 1 : 0);
  const bool selectsFirst = fBlock->getGrBlockDiagram()->getUseRowMajorAlgorithm();

  std::map<int, int> ports;
  for (int i = 0; i < numSelected; ++i)
    ports[(selectsFirst ? 0 : numDimensions - numSelected) + i] = firstSelectionPort + i;
  int dimension = selectsFirst ? numSelected : 0;
  // A bus carries index and fraction through one input; otherwise they take two, and the first of
  // the pair represents the dimension.
  for (int port = 0; port < firstSelectionPort; port += dialog.indexAndFractionAsBus ? 1 : 2)
    ports[dimension++] = port;
  return ports;
}

// The map is walked in ascending order of dimension, so the blocks come out by dimension even
// where the ports are ordered differently. Selection inputs are checked as well, so one fed by
// another kind of block makes the table indescribable. An empty list is not a failure: it later
// yields kUnset.
std::optional<std::vector<const VQBlock*>> LookupTableBlock_Impl::findPrelookupBlocksFromInterp() const {
  const std::map<int, int> dimToBPPortIdxMap = constructDimToBreakpointPortIdxMapForPrelookupInterp();
  VQ_ASSERT_MSG(vq::count(dimToBPPortIdxMap) == fFixAxisHelper.getNumDimensions(),
                "static_cast<int32_T>(dimToBPPortIdxMap.size()) == "
                "fFixAxisHelper->getInt32EDPValue(P_INTERPND_NUM_TDIMS)");
  std::vector<const VQBlock*> prelookups;
  for (const auto& [dimension, port] : dimToBPPortIdxMap) {
    const VqeActSrcs sources = vqeGetActSrcs(fBlock, port);
    if (sources.empty())
      continue;
    if (sources.front().getBlock()->getBlockType() != VQ_PRELOOKUP_BLOCK)
      return std::nullopt;
    prelookups.push_back(sources.front().getBlock());
  }
  return prelookups;
}

// Fills the table's description from its object. Without an object only the specification is
// written, and the other fields keep their values.
void LookupTableBlock_Impl::handleLUTObject() {
  using namespace BreakpointSpecificationText;
  LookupTable& table = *lookupTable_;
  const VqLookupTable* object = fFixAxisHelper.getLookupTableObject();
  if (!object) {
    table.breakpointSpecification = kUnset;
    return;
  }
  const std::string_view specification = FixAxisLookupTableHelper::getBreakpointSpecificationString(object);
  table.breakpointSpecification = specification;
  // With kReference the size is never reported as tunable, whatever the object says.
  table.supportsTunableSize = specification != kReference && object->supportsTunableSize;
  describeFromObject(table, object->table);
  handleBreakpointsFromLUTObject(*object, fBreakpoints);

  const VQRootBD* root = fBlock->getGrBlockDiagram();
  // The model keeps a separate ordering setting for each of the two structure layouts. For
  // kReference the value read here has no effect, as the table is then not a structure.
  const bool tableComesFirst =
      specification == kExplicitValues ? root->getStructOrderExplicitValues() : root->getStructOrderEvenSpacing();
  using enum LookupTable::StructOrder;
  table.structOrder = specification == kReference ? NotAStruct
                      : tableComesFirst           ? SizeTableBreakpoints
                                                  : SizeBreakpointsTable;
}

// True for an empty list as well, which is why getBreakpointSpecificationForLookupNDWithoutLUTObj
// also checks that there are axes.
bool LookupTableBlock_Impl::allAxesAreFixed() const {
  return std::ranges::all_of(fBreakpoints, [](const auto& axis) { return axis->fixAxisMetadata != nullptr; });
}

bool LookupTableBlock_Impl::anyAxisIsStoredInStructure() const {
  return std::ranges::any_of(fBreakpoints, [](const auto& axis) {
    return axis->breakpointDataInterface && isStructureOrArrayOfThem(axis->breakpointDataInterface->getType().get());
  });
}

// Once the first axis is fixed, all must be: one fixed and one not gives kUnset. Otherwise, two
// prelookups that both use breakpoint objects give kReference, even if their data are structures.
// If only one of them does, a structure on either axis gives kExplicitValues.
std::string_view LookupTableBlock_Impl::getBreakpointSpecificationForInterpolationWithoutLUTObj(
    const std::vector<const VQBlock*>& prelookups, int numBreakpointObjects) const {
  using namespace BreakpointSpecificationText;
  if (prelookups.empty())
    return kUnset;
  if (FixAxisLookupTableHelper::isPrelookupFixAxis(prelookups.front()))
    return std::ranges::all_of(prelookups, &FixAxisLookupTableHelper::isPrelookupFixAxis) ? kEvenSpacing : kUnset;
  return numBreakpointObjects != vq::count(prelookups) && anyAxisIsStoredInStructure() ? kExplicitValues : kReference;
}

std::string_view LookupTableBlock_Impl::getBreakpointSpecificationForLookupNDWithoutLUTObj() const {
  using namespace BreakpointSpecificationText;
  // Tested before the structure check, so a table whose axes are all fixed is reported as evenly
  // spaced even if their data lie in a structure.
  if (fFixAxisHelper.isLookupNdFixAxis() && !fBreakpoints.empty() && allAxesAreFixed())
    return kEvenSpacing;
  return anyAxisIsStoredInStructure() ? kExplicitValues : kReference;
}

void LookupTableBlock_Impl::setBreakpointSpecificationForLookupNd(bool isDirect) {
  using namespace BreakpointSpecificationText;
  // A reference into the table's record, so the final test also sees what handleLUTObject has
  // written there. That test may change the wording but leaves structOrder as it was set.
  std::string& specification = lookupTable_->breakpointSpecification;
  if (fFixAxisHelper.usesObject())
    handleLUTObject();
  else
    specification = isDirect ? kEvenSpacing : getBreakpointSpecificationForLookupNDWithoutLUTObj();
  // An axis whose values cannot change counts as fixed, however they are spaced.
  if (specification == kExplicitValues && allAxesAreFixed())
    specification = kEvenSpacing;
}

} // namespace VQCG
