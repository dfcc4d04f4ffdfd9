// Reads a block's identity and ports from the engine, and finds its records in the code-generation model.
#include "vqcg_impl/elements/GraphicalBlock_Impl.h"

#include "VQCG/elements/Port_Impl.h"
#include "cgmodel/CGModel.h"
#include "cgmodel/hierarchy/BlockHierarchyMap.h"
#include "clients/shared_code/CodeContexts.h"
#include "engine/blocks/BlockPaths.h"
#include "engine/blocks/BlockQueries.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/blocks/data/DataStores.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/vqParam.h"
#include "ir_context/ZVBContext.h"
#include "records/ZVBInfo.h"
#include "vqcg_impl/codedescriptor/ZVBComponentInterfaceBuilder.h"
#include "vqcg_impl/codedescriptor/ZVBSubsystemInterfaceBuilder.h"
#include "vqcg_impl/data_records/BHMHelperFcns.h"
#include "vqcg_impl/elements/BlockNames.h"
#include "vqcg_impl/elements/Parameters.h"

namespace VQCG {
namespace {

// The constructor stores the result of BHMHelper::getBlockVirtuality() as a number and compares it
// with kReduced, so these values must agree with those of the helper.
enum BlockVirtuality { kNotVirtual = 0, kVirtual = 1, kReduced = 2 };

} // namespace

const GraphicalBlock_Impl::Texts GraphicalBlock_Impl::kNoTexts;

// fIsReduced is computed from fVirtuality, so fVirtuality must be declared first in the class. It
// keeps this first answer even when makeTransformedPorts() later overwrites fVirtuality.
GraphicalBlock_Impl::GraphicalBlock_Impl(const VQBlock* block, const ZVBInfo* zvbInfo)
    : fBlock(block), fVirtuality(static_cast<int>(BHMHelper::getBlockVirtuality(block))),
      fIsReduced(fVirtuality == kReduced) {
  // A removed block with an expanded substitute does not count as gone and gets its ordinary
  // ports. One that is gone and was not transformed either is left without ports, comment name and
  // description.
  const bool isGone = block->isRemoved() && !block->getSubstitution().expanded();
  if (isGone && !block->isTransformed())
    return;

  if (isGone)
    makeTransformedPorts(zvbInfo);
  else
    makePorts(zvbInfo);
  initializeRLSCommentName();
  initializeDescription();
}

// Goes from the block to its indices in the map and from there to the entry. The result is null if
// the map has no entry at those indices or if the entry is implemented by another class.
GraphicalBlock_Impl* GraphicalBlock_Impl::find(const VQBlock* block) {
  const VQRootBD* root = block->getGrBlockDiagram();
  const ZVBBhmIndex index = root->getZVBInfo()->findBhmIndex(block);
  const GraphicalBlock* handle = root->getCGModel()->getBlockHierarchyMap()->getBlockGivenIndices(index.sys, index.blk);
  return handle ? dynamic_cast<GraphicalBlock_Impl*>(handle->getImpl()) : nullptr;
}

void GraphicalBlock_Impl::makeTransformedPorts(const ZVBInfo* zvbInfo) {
  fIsTransformed = true;
  // The virtuality from the constructor is replaced by what the drawn block says, so a transformed
  // block is no longer listed as reduced here.
  fVirtuality = fBlock->getGrVirtualBlock() ? kVirtual : kNotVirtual;
  // Inputs that were not transformed into anything are skipped, so a position in fDataInputPorts
  // can differ from the engine's port index. Each Port_Impl is given the engine's index.
  for (const vqPort* input : fBlock->inputPorts())
    if (input->getTransformedInto())
      fDataInputPorts.push_back(std::make_unique<Port_Impl>(fBlock, zvbInfo, input->getIndex(), PortDirection::Input));
  makeOutputPorts(zvbInfo);
}

void GraphicalBlock_Impl::makePorts(const ZVBInfo* zvbInfo) {
  for (const vqPort* input : fBlock->inputPorts()) {
    Ports& ports = input->getKind() == PortKind::Data ? fDataInputPorts : fControlInputPorts;
    ports.push_back(std::make_unique<Port_Impl>(fBlock, zvbInfo, input->getIndex(), PortDirection::Input));
  }
  // This must be set before makeOutputPorts(), which uses the count as the index of the first data
  // output.
  if (fBlock->getBlockType() == VQ_B_FUNCTION_BLOCK && BFcnHasFcnCallOutput(fBlock))
    fNumFcnCallOutputPorts = 1;
  makeOutputPorts(zvbInfo);
}

void GraphicalBlock_Impl::makeOutputPorts(const ZVBInfo* zvbInfo) {
  const int end = fBlock->getGrNumDataOutputPorts();
  // With three outputs of which the first is a function call, `end` is 3, the count becomes 2, and
  // ports are made for the engine's outputs 1 and 2.
  fNumDataOutputPorts = end - fNumFcnCallOutputPorts;
  for (int output = fNumFcnCallOutputPorts; output < end; ++output)
    fDataOutputPorts.push_back(std::make_unique<Port_Impl>(fBlock, zvbInfo, output, PortDirection::Output));
}

void GraphicalBlock_Impl::initializeRLSCommentName() {
  // Removed blocks are passed over here, including the transformed ones and those with an expanded
  // substitute, for which the constructor still gets this far.
  if (getCGModel()->generatingSharedFunctions() && !fBlock->isRemoved() &&
      rls::CodeContextServices::getBlockIsFromRLS(fBlock))
    fTexts.own(kNoTexts).rlsCommentName = fBlock->getGrBlockDiagram()->getZVBContext()->getSharedFcnCommentName(fBlock);
}

void GraphicalBlock_Impl::initializeDescription() {
  std::string description;
  // For an outport, the description of the signal object at its input takes precedence. The
  // block's own description is used if that one is empty.
  if (fBlock->getBlockType() == VQ_OUTPORT_BLOCK)
    description =
        Port_Impl::getDescriptionFromSignalObject(fBlock->getInputPort(0)->getCompSignalObject().get()).description;
  if (description.empty())
    description = fBlock->getDescription();
  if (!description.empty())
    fTexts.own(kNoTexts).description = std::move(description);
}

std::string GraphicalBlock_Impl::getName() const {
  return getBlockName(fBlock);
}

std::string GraphicalBlock_Impl::getVQName() const {
  return getBlockVQName(fBlock, getCGModel()->getModelName(), /*nameOnly=*/true);
}

std::string GraphicalBlock_Impl::getSanitizedVQName() const {
  return getBlockVQName(fBlock, getCGModel()->getModelName(), /*nameOnly=*/false);
}

std::string GraphicalBlock_Impl::getQID() const {
  return QIDServiceVQ::getQIDFullString(fBlock);
}

std::string GraphicalBlock_Impl::getCompactQID() const {
  return QIDServiceVQ::getCompactQID(fBlock);
}

std::string GraphicalBlock_Impl::getBlockPath() const {
  return computeBlockPath(fBlock);
}

// A Lumetra block would otherwise report the type name of the block that carries it.
std::string GraphicalBlock_Impl::getType() const {
  return BlockIsLumetra(fBlock) ? "Lumetra" : fBlock->getBlockTypeName();
}

bool GraphicalBlock_Impl::getSynthesized() const {
  return fBlock->getGrSynthesizedBlock();
}

bool GraphicalBlock_Impl::isInport() const {
  return fBlock->getBlockType() == VQ_INPORT_BLOCK;
}

bool GraphicalBlock_Impl::isOutport() const {
  return fBlock->getBlockType() == VQ_OUTPORT_BLOCK;
}

bool GraphicalBlock_Impl::isSubsystem() const {
  return fBlock->getBlockType() == VQ_SUBSYSTEM_BLOCK;
}

bool GraphicalBlock_Impl::isDataStoreMemory() const {
  return fBlock->getBlockType() == VQ_DATA_STORE_MEMORY_BLOCK;
}

CGModel* GraphicalBlock_Impl::getCGModel() const {
  return fBlock->getGrBlockDiagram()->getCGModel();
}

// For a Lumetra block the states, work vectors and constant outputs are read from its function
// block instead of the drawn one. Data stores and parameters are still looked up on fBlock.
const VQBlock* GraphicalBlock_Impl::getDataBlock() const {
  return BlockIsLumetra(fBlock) ? GetLumetraBFcnBlock(fBlock) : fBlock;
}

void GraphicalBlock_Impl::initializeCodegenInfo() {
  // Marked first, because a lookup table links the blocks that feed it, and those may lead back here.
  if (std::exchange(fCodegenInfoInitialized, true))
    return;
  // A call that leads back here returns at once and may find the records only partly filled. The
  // ports are done first, so their links are set up before any states or parameters are read.
  initializePorts();
  initializeDiscreteStates();
  initializeDWorks();
  initializeDataStores();
  initializeSolverAndConstantRecords();
  initializeBlockParameters();
  fIsMultirate = fBlock->getBlockRate()->isComposite();
}

void GraphicalBlock_Impl::initializePorts() {
  // The ports have a flag of their own, so they are set up once even if this is also reached
  // separately from initializeCodegenInfo().
  if (std::exchange(fPortsInitialized, true))
    return;
  for (const Ports* ports : {&fDataInputPorts, &fControlInputPorts, &fDataOutputPorts})
    for (const std::unique_ptr<Port>& port : *ports)
      static_cast<Port_Impl&>(*port).initializeCodegenInfo();

  // The callbacks wait until all ports are initialized. `output` is the position among the data
  // outputs, so after one function-call output the engine's port 1 is reported as 0.
  for (int output = 0; output < vq::count(fDataOutputPorts); ++output)
    for (const std::unique_ptr<Region>& region : fDataOutputPorts[output]->getRegions())
      blockOutputCallback(region->getDataInterface(), output);
}

void GraphicalBlock_Impl::initializeDiscreteStates() {
  // An expanded block has its states in the substitute. If that is a subsystem, the states are
  // gathered from the blocks inside it, otherwise from the substitute itself.
  const VQBlock* substitute = getDataBlock()->getSubstitution().expanded();
  if (!substitute || !substitute->asSubsystem())
    return addDiscreteStatesOf(substitute ? substitute : getDataBlock());

  for (const VQBlock* inner : substitute->asSubsystem()->get_subsystem_graph()->blocks())
    if (inner->getGrSynthesizedBlockReason() != VQ_SYNT_BLK_REASON_BUS_EXPANSION)
      addDiscreteStatesOf(inner);
}

void GraphicalBlock_Impl::addDiscreteStatesOf(const VQBlock* block) {
  for (int dwork = 0; dwork < block->getCompNumDWork(); ++dwork) {
    // The other work vectors are collected by initializeDWorks(), which applies the opposite test.
    if (block->getCompDWorkUsageFlag(dwork) != DWorkUsage::DState)
      continue;
    records().discreteStates.push_back(
        getCGModel()->getRecord(RecordTable::DWork, block->getCompDWorkRecordIndex(dwork)));
    processStateMetadata(block, dwork, /*isDiscreteState=*/true);
  }
}

const BlockRecords& GraphicalBlock_Impl::getRecords() const {
  // A block without records shares this one empty object, so reading allocates nothing. A
  // reference taken before the first call of records() does not see records added later.
  static const BlockRecords none;
  return fRecords ? *fRecords : none;
}

BlockRecords& GraphicalBlock_Impl::records() {
  if (!fRecords)
    fRecords = std::make_unique<BlockRecords>();
  return *fRecords;
}

void GraphicalBlock_Impl::initializeDWorks() {
  // Unlike the discrete states, these come from the data block itself and not from its expanded
  // substitute.
  const VQBlock* block = getDataBlock();
  for (int dwork = 0; dwork < block->getCompNumDWork(); ++dwork) {
    if (block->getCompDWorkUsageFlag(dwork) == DWorkUsage::DState)
      continue;
    const int recordIndex = block->getCompDWorkRecordIndex(dwork);
    records().dworks.push_back(getCGModel()->getRecord(RecordTable::DWork, recordIndex));
    processStateMetadata(block, dwork, /*isDiscreteState=*/false);
    dworkCallback(records().dworks.back(), recordIndex);
  }
}

void GraphicalBlock_Impl::processStateMetadata(const VQBlock* block, int dwork, bool isDiscreteState) {
  const vqDWorkRec& record = block->getCompDWork(dwork);
  // Metadata is stored only if it has a description, so stateMetadata does not run parallel to the
  // state or work vector lists.
  if (StateMetadata metadata = Port_Impl::getDescriptionFromSignalObject(record.signalObject.get());
      !metadata.description.empty())
    records().stateMetadata.push_back(std::move(metadata));

  // Bus information is kept only for a discrete state of bus type whose input port index is within
  // range. The range check must come before getInputPort().
  const int input = block->getStateInputPortIdx();
  if (!isDiscreteState || !DtGetDataTypeIsBus(block->getGrBlockDiagram()->getDataTypeTable(), record.dataType) ||
      input < 0 || input >= block->getGrNumInputPorts())
    return;
  if (std::shared_ptr<BusSignalInfo> bus = Port_Impl::getBusSignalInfo(block->getInputPort(input)))
    records().stateBusSignalInfos.push_back(std::move(bus));
}

void GraphicalBlock_Impl::initializeDataStores() {
  // Covers the stores that the block accesses. A data store memory block then adds its own store
  // as well.
  for (int index = 0; index < vqcomp::dsm::vquGetNumDataStores(fBlock); ++index)
    addDataStore(vqcomp::dsm::vquGetDSMBlk(fBlock, index));
  if (isDataStoreMemory())
    addDataStore(fBlock);
}

// Takes every work vector of the memory block, whatever its usage, and then the data stores that
// the index map holds for it.
void GraphicalBlock_Impl::addDataStore(const VQBlock* memory) {
  for (int dwork = 0; dwork < memory->getCompNumDWork(); ++dwork)
    records().dataStores.push_back(getCGModel()->getRecord(RecordTable::DWork, memory->getCompDWorkRecordIndex(dwork)));
  if (const auto& builderDataStores = getCGModel()->getBlockToCGModelIndexMap().find(memory).builderDataStores;
      !builderDataStores.empty())
    std::ranges::copy(builderDataStores, std::back_inserter(records().builderDataStores));
}

void GraphicalBlock_Impl::initializeSolverAndConstantRecords() {
  const VQBlock* block = getDataBlock();
  // The pointer to member selects the list to fill. records() is called inside the loop, so empty
  // indices do not allocate a BlockRecords object.
  const auto addRecords = [&](BlockRecords::List BlockRecords::*list, RecordTable table,
                              const std::vector<int>& indices) {
    for (const int index : indices)
      (records().*list).push_back(getCGModel()->getRecord(table, index));
  };

  // One record covers all continuous states of the block: with three states, a single index is
  // still added.
  if (block->getCompNumContStates() > 0)
    addRecords(&BlockRecords::continuousStates, RecordTable::ContinuousState, {block->getCompContStateIdx()});
  const BlockRecordIndices& indices = getCGModel()->getBlockToCGModelIndexMap().find(block);
  addRecords(&BlockRecords::constantBlockOutputs, RecordTable::ConstantBlockOutput, indices.constantBlockOutputs);
  // The index lists for zero crossings are used only if the block has zero-crossing signals.
  if (!block->getZeroCrossingSignals().empty()) {
    addRecords(&BlockRecords::zeroCrossingEvents, RecordTable::ZeroCrossingEvent, indices.zeroCrossingEvents);
    addRecords(&BlockRecords::nonSampledZeroCrossings, RecordTable::NonSampledZeroCrossing,
               indices.nonSampledZeroCrossings);
  }
}

void GraphicalBlock_Impl::initializeBlockParameters() {
  BlockParameterHandler::HandleBlockParameters(fBlock->getGrBlockDiagram(), fBlock, [this](const auto& tunable) {
    addParameter(tunable.tableParameter, tunable.blockParameter);
  });
}

void GraphicalBlock_Impl::addParameter(const vqParam* tableParameter, const vqParam* parameter) {
  // The cast relies on fParameters holding nothing but ParameterVQImpl objects, which is what the
  // insertion below puts in.
  const auto isWrapperOf = [&](const std::shared_ptr<Parameter>& wrapper) {
    return static_cast<const ParameterVQImpl&>(*wrapper).getVQParam() == parameter;
  };
  auto wrapper = std::ranges::find_if(fParameters, isWrapperOf);
  // One block parameter may arrive with several table parameters. They share a single wrapper, and
  // each adds its own model parameter to it.
  if (wrapper == fParameters.end())
    wrapper = fParameters.insert(wrapper, std::make_shared<ParameterVQImpl>(parameter));
  initializeModelParameter(**wrapper, tableParameter);
}

GraphicalBlock_Impl::ParameterMap GraphicalBlock_Impl::getParameterMap() const {
  ParameterMap map;
  map.reserve(fParameters.size());
  for (const std::shared_ptr<Parameter>& wrapper : fParameters) {
    auto parameter = std::static_pointer_cast<ParameterVQImpl>(wrapper);
    // std::move() is only a cast, so getVQParam() still reads a valid pointer in whichever order
    // the arguments are evaluated.
    map.emplace(parameter->getVQParam(), std::move(parameter));
  }
  return map;
}

void GraphicalBlock_Impl::initializeModelParameter(Parameter& parameter, const vqParam* tableParameter) const {
  const int tableIndex = vqGetParamTableIdx(tableParameter);
  // An index of -1 means that the parameter has no place in the table, so there is no model
  // parameter to attach.
  if (tableIndex == -1)
    return;
  const ModelParameterPtr modelParameter = getCGModel()->getModelParameter(tableIndex);
  parameter.addModelParameter(modelParameter);

  const ZVBComponentInterfaceBuilder* builder = fBlock->getGrBlockDiagram()->getZVBContext()->getZVBInterfaceBuilder();
  // A reduced block keeps the model parameter attached above but does not add it to the subsystem
  // interfaces.
  if (fIsReduced || !builder)
    return;
  ZVBSubsystemInterfaceBuilder* subsystems = builder->getZVBSubsystemInterfaceBuilder();
  // A subsystem's parameters are registered for the subsystem itself, those of another block for
  // the subsystem around it.
  const VQBlock* owner = isSubsystem() ? fBlock : fBlock->getParent();
  // A connected variable is registered in addition to the parameter's own variable, not in place
  // of it.
  if (const CG::Var* connected = gsp_dataConnectorVar(tableParameter))
    subsystems->addParameterToSubsystems(owner, connected, modelParameter);
  subsystems->addParameterToSubsystems(owner, gsp_cgVar(tableParameter), modelParameter);
}

std::string InsertedBlock::getSanitizedVQName() const {
  // Works on the stored name and not on the engine's block: "Gain\n1" becomes "Gain 1", while
  // fVQName keeps its line break.
  std::string name = fVQName;
  std::ranges::replace(name, '\n', ' ');
  return name;
}

std::string InsertedBlock::getQIDOfOriginalBlock() const {
  // Falls back to the block itself if it was not made from another one.
  return QIDServiceVQ::getQIDFullString(fBlock->getGrOriginalBlock() ? fBlock->getGrOriginalBlock() : fBlock);
}

} // namespace VQCG
