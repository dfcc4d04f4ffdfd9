/*
 * Describes a lookup table and its axes for the code descriptor and ties their parameters to that
 * description. The work runs in two passes. The first sorts the table by block type, finds the
 * data behind the table, its axes and its output, and queues the parameters involved in
 * fParameterTuples. The second starts only if the first succeeded: it creates lutInterface_ and
 * points the queued parameters at the table or at one of its breakpoints. Data is sought at the
 * block's own ports first and then across the connection, at the block drawn at its other end.
 */
#include "VQCG/lookup_tables/LookupTableBlock_Impl.h"

#include "cgmodel/CGModel.h"
#include "descriptor/ComponentInterface.h"
#include "engine/blocks/BlockPaths.h"
#include "engine/blocks/BlockQueries.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/parameters/vqParam.h"
#include "support/Assert.h"
#include "vqcg_impl/elements/Parameters.h"

namespace VQCG {

namespace {

/// Only the first dimensions can take their breakpoints from an input.
constexpr int kNumAxesWithPorts = 3;

/// A port as the hierarchy map shows it.
struct DrawnPort {
  // A null wrapper means that no drawn block was found, and callers test it before they use the
  // index.
  GraphicalBlock_Impl* wrapper = nullptr;
  int index = -1;
};

// A synthesized block is swapped for its original, with the port index translated to match. Inside
// a chart, the chart stands in for the block and the index drops by one: port 2 becomes index 1,
// and port 0 becomes -1, which dataOfOnlyRegion answers with null.
DrawnPort findDrawnPort(const VqePortRegion& region) {
  const VQBlock* block = region.getBlock();
  int origIdx = region.getPort();
  if (const VQBlock* original = block->getGrTrueOrigBlockFromSynthBlockInfo(); original && original != block) {
    origIdx = block->getTrueOrigPortIndex(origIdx);
    VQ_ASSERT(origIdx >= 0);
    block = original;
  }
  if (const SubsystemBlock* chart = BlockGetParentLumetraChart(block))
    return {GraphicalBlock_Impl::find(chart), origIdx - 1};
  return {GraphicalBlock_Impl::find(block), origIdx};
}

DrawnPort findDrawnSource(const VQBlock* block, int input) {
  const VqeActSrcs sources = vqeGetActSrcs(block, input);
  return sources.empty() ? DrawnPort() : findDrawnPort(sources.front());
}

/// Null unless there is such a port and it has exactly one region.
const ZVB_CORE::DataInterface* dataOfOnlyRegion(const GraphicalBlockIF::Ports& ports, int index) {
  // The bounds are tested before the element is read, so the -1 of an empty DrawnPort may be
  // passed in.
  if (index < 0 || index >= vq::count(ports) || ports[index]->getRegions().size() != 1)
    return nullptr;
  return ports[index]->getRegions().front()->getDataInterface();
}

const ZVB_CORE::DataInterface* getDataInterfaceForRTP(const Parameter* parameter) {
  if (!parameter || parameter->getModelParameters().size() != 1 || !parameter->getModelParameter(0))
    return nullptr;
  return parameter->getModelParameter(0)->getDataInterface();
}

} // namespace

// The base class runs first. categorizeLUTParameters stands last in the condition because it fills
// fBreakpoints and fParameterTuples, so it is skipped when an earlier condition fails. After a
// failure part way, the records made so far stay in place, and isDescribable is what tells a
// reader not to rely on them.
void LookupTableBlock_Impl::initializeBlockParameters() {
  InsertedBlock::initializeBlockParameters();
  const CGModel* cgModel = getCGModel();
  lookupTable_->isDescribable =
      cgModel && cgModel->getCodeInfo() && !fBlock->getCompBd()->forcesDefaultArchSpec() && categorizeLUTParameters();
  if (!lookupTable_->isDescribable)
    return;

  // The interface has to exist before the loop, since each queued parameter is given either it or
  // one of its breakpoints. The set lasts for this one pass and shows which model parameters are
  // already taken.
  createLookupTableDataInterface();
  VQ_ASSERT_MSG(lutInterface_ != nullptr, "fLUTInterface != nullptr");
  std::set<ModelParameterPtr> bound;
  for (const ParameterTuple& tuple : fParameterTuples)
    processBlockParameterTuple(tuple, bound);
  cgModel->getCodeInfo()->addParameter(lutInterface_);
}

// The qid is stored before the switch because addLookupNdBreakpoint copies it into the axes. A
// block of another type counts as describable with nothing but this qid filled in.
bool LookupTableBlock_Impl::categorizeLUTParameters() {
  lookupTable_->qid = QIDServiceVQ::getQIDFullString(fBlock);
  switch (fBlock->getBlockType()) {
  case VQ_LOOKUPND_BLOCK: return handleWholeLookupTable(false);
  case VQ_LOOKUPND_DIRECT_BLOCK: return handleWholeLookupTable(true);
  case VQ_INTERPOLATION_ND_BLOCK: return handlePrelookupInterpLookupTable();
  default: return true;
  }
}

bool LookupTableBlock_Impl::handleWholeLookupTable(bool isDirect) {
  LookupTable& table = *lookupTable_;
  const int numDimensions = fFixAxisHelper.getNumDimensions();
  table.isInputPort = fBlock->getLookupDialog().tableFromPort;
  table.tableDataInterface = table.isInputPort && !fFixAxisHelper.usesObject()
                                 ? getInputDataInterface(*this, numDimensions, kTable)
                                 : useParameter(*this, fFixAxisHelper.getTableParameter(), kTable);
  if (!table.tableDataInterface)
    return false;

  // The axes must be complete before setBreakpointSpecificationForLookupNd runs, because it
  // inspects fBreakpoints to choose the wording. A missing output interface does not make the
  // table indescribable.
  if (isDirect) {
    fBreakpoints = fFixAxisHelper.createDirectLookupBreakpoints(table);
  } else {
    for (int dimension = 0; dimension < numDimensions; ++dimension) {
      if (!addLookupNdBreakpoint(dimension))
        return false;
    }
  }
  setBreakpointSpecificationForLookupNd(isDirect);
  table.kind = LookupTable::Kind::WholeTable;
  table.outputDataInterface = getOutputDataInterface();
  return true;
}

// Appends one axis, so the position in fBreakpoints equals the dimension; the caller stops at the
// first failure to keep it that way. Breakpoints from a port need a data interface. Breakpoints
// from a parameter may lack one, and shouldBailBecauseOfBreakpoint then decides.
bool LookupTableBlock_Impl::addLookupNdBreakpoint(int dimension) {
  const LookupDialog& dialog = fBlock->getLookupDialog();
  // Dimension 3 and above never ask for a port, whatever the dialog says.
  const bool mayUsePort = !fFixAxisHelper.usesObject() && dimension < kNumAxesWithPorts &&
                          dialog.breakpoints == LookupDialog::BreakpointsSpecification::ExplicitValues;
  auto axis = std::make_shared<Breakpoint>();
  if (const int port = mayUsePort ? dialog.breakpointPort(dimension) : -1; port >= 0) {
    axis->isInputPort = true;
    axis->breakpointDataInterface = getInputDataInterface(*this, port, dimension);
    if (!axis->breakpointDataInterface)
      return false;
    // The owner of breakpoints that arrive through a port is the block that feeds it, not the
    // table.
    if (const GraphicalBlock_Impl* source = findDrawnSource(fBlock, port).wrapper) {
      axis->ownerQID = source->getQID();
      axis->blockName = source->getVQBlock()->getName();
    }
  } else {
    const vqParam* rtp = fFixAxisHelper.getBreakpointParameter(fBlock, dimension);
    axis->breakpointDataInterface = useParameter(*this, rtp, dimension);
    fFixAxisHelper.populateFixAxisMetadata(*lookupTable_, fBlock, rtp, *axis, dimension);
    if (shouldBailBecauseOfBreakpoint(fBlock, getParameterMap(), rtp))
      return false;
    axis->ownerQID = lookupTable_->qid;
    axis->blockName = fBlock->getName();
  }
  axis->inputDataInterface = getInputDataInterface(*this, dimension);
  fBreakpoints.push_back(std::move(axis));
  return true;
}

// An axis is acceptable if its parameter is tunable, if a table object that was really found may
// describe it, or if it is fixed. A prelookup block with values of its own gets no help from the
// table object: if they are neither tunable nor fixed, the whole table is given up.
bool LookupTableBlock_Impl::shouldBailBecauseOfBreakpoint(const VQBlock* axisBlock, const ParameterMap& parameters,
                                                          const vqParam* rtp) const {
  if (FixAxisLookupTableHelper::isTunableBreakpointParameter(parameters, rtp))
    return false;
  const bool tableObjectMayDescribeAxis =
      axisBlock->getBlockType() == VQ_LOOKUPND_BLOCK ||
      axisBlock->getLookupDialog().breakpoints == LookupDialog::BreakpointsSpecification::BreakpointObject;
  if (tableObjectMayDescribeAxis && fFixAxisHelper.getLookupTableObject())
    return false;
  return !fFixAxisHelper.isFixAxis(axisBlock);
}

// Tries three places in turn: the region of the port itself, the parameter of a constant that
// feeds it, and the output port of the source.
const ZVB_CORE::DataInterface* LookupTableBlock_Impl::getInputDataInterface(const GraphicalBlock_Impl& wrapper,
                                                                            int port, std::optional<int> axis) {
  const VQBlock* block = wrapper.getVQBlock();
  const int numPorts = vq::count(wrapper.getDataInputPorts());
  // An index is only meaningful while the drawn inputs match the block's real inputs one to one,
  // so differing counts give null.
  if (numPorts != block->getGrNumInputPorts() || port < 0 || port >= numPorts)
    return nullptr;
  if (const ZVB_CORE::DataInterface* data = dataOfOnlyRegion(wrapper.getDataInputPorts(), port))
    return data;

  const DrawnPort source = findDrawnSource(block, port);
  if (!source.wrapper)
    return nullptr;
  if (source.wrapper->getVQBlock()->getBlockType() == VQ_CONSTANT_BLOCK) {
    // The constant's wrapper may not have been initialized yet, so this comes before its parameter
    // map is read. An empty map or a parameter without data falls through to the output port
    // below.
    source.wrapper->initializeCodegenInfo();
    if (const ParameterMap& parameterMapFromConstantBlock = source.wrapper->getParameterMap();
        !parameterMapFromConstantBlock.empty()) {
      VQ_ASSERT(parameterMapFromConstantBlock.size() == 1);
      const std::shared_ptr<ParameterVQImpl>& value = parameterMapFromConstantBlock.begin()->second;
      if (const ZVB_CORE::DataInterface* data = getDataInterfaceForRTP(value.get())) {
        // This asks whether an axis was given, not whether it is nonzero: both axis 0 and kTable,
        // which is -1, lead to a binding.
        if (axis)
          fParameterTuples.push_back({value, *axis});
        return data;
      }
    }
  }
  source.wrapper->initializePorts();
  return dataOfOnlyRegion(source.wrapper->getDataOutputPorts(), source.index);
}

// Falls back on the input of the consumer, but only when there is exactly one. With two
// destinations the result is null, as neither could stand for the output alone.
const ZVB_CORE::DataInterface* LookupTableBlock_Impl::getOutputDataInterface() const {
  if (getDataOutputPorts().empty() || vq::count(getDataOutputPorts()) != fBlock->getGrNumOutputPorts())
    return nullptr;
  if (const ZVB_CORE::DataInterface* data = dataOfOnlyRegion(getDataOutputPorts(), 0))
    return data;

  const VqeActDsts destinations = vqeGetActDsts(fBlock, 0);
  const DrawnPort destination = destinations.size() == 1 ? findDrawnPort(destinations.front()) : DrawnPort();
  if (!destination.wrapper)
    return nullptr;
  destination.wrapper->initializePorts();
  return dataOfOnlyRegion(destination.wrapper->getDataInputPorts(), destination.index);
}

// A parameter of this block is queued even if it has no data interface yet, so null does not mean
// that nothing was queued.
const ZVB_CORE::DataInterface* LookupTableBlock_Impl::useParameter(const GraphicalBlock_Impl& owner, const vqParam* rtp,
                                                                   int axis) {
  const ParameterMap parameters = owner.getParameterMap();
  const auto found = parameters.find(rtp);
  if (found == parameters.end())
    return nullptr;
  const ZVB_CORE::DataInterface* data = getDataInterfaceForRTP(found->second.get());
  // The parameter of a prelookup block is only taken over when it is described.
  if (data || &owner == this)
    fParameterTuples.push_back({found->second, axis});
  return data;
}

// kTable is handled first because -1 cast to an unsigned index would become a huge number and fail
// the assertion.
ZVB_CORE::DataInterfacePtr LookupTableBlock_Impl::extractMatchingDataInterfaceForLUTInterface(int axis) const {
  if (axis == kTable)
    return lutInterface_;
  const auto& lutI = lutInterface_;
  const auto idx = static_cast<std::size_t>(axis);
  VQ_ASSERT(lutI->getBreakpoints().size() > idx);
  return lutI->getBreakpoints()[idx];
}

// Gives the model parameter its data interface. If the table and axis 0 share one, the table,
// queued first, keeps the original and the axis gets a copy. Setting the interface on the shared
// entry instead would overwrite the table's.
void LookupTableBlock_Impl::processBlockParameterTuple(const ParameterTuple& tuple,
                                                       std::set<ModelParameterPtr>& bound) {
  if (!tuple.parameter || tuple.parameter->getModelParameters().size() != 1 || !tuple.parameter->getModelParameter(0))
    return;
  ModelParameterPtr stored = tuple.parameter->getModelParameter(0);
  // The table and its axes may lie in one structure, and each of them needs an entry of its own.
  if (bound.contains(stored)) {
    stored = std::make_shared<ModelParameter>(*stored);
    tuple.parameter->replaceModelParameters(stored);
  }
  stored->setDataInterface(extractMatchingDataInterfaceForLUTInterface(tuple.axis));
  // A copy is recorded too, so a further axis that meets it makes another copy rather than
  // rebinding this one.
  bound.insert(stored);
  if (const vqParam* parameter = stored->getParameter())
    getCGModel()->addLookupTableParameter(parameter->getAggPrmTblEl());
}

} // namespace VQCG
