// Reads a port's signal properties from the engine, and splits it into the regions of its actual sources.
#include "VQCG/elements/Port_Impl.h"

#include "cgmodel/CGModel.h"
#include "descriptor/InterfaceContext.h"
#include "engine/blocks/BlockQueries.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CanonicalIO.h"
#include "engine/types/SignalHierarchy.h"
#include "ir_context/ZVBContext.h"
#include "numeric/DataObject.h"
#include "records/ZVBInfo.h"
#include "support/Assert.h"
#include "symbolic/BlockVariants.h"
#include "vqcg_impl/codedescriptor/ZVBComponentInterfaceBuilder.h"
#include "vqcg_impl/codedescriptor/ZVBDataInterfaceUtils.h"
#include "vqcg_impl/data_records/BHMHelperFcns.h"
#include "vqcg_impl/elements/Region_Impl.h"
#include "vqcg_impl/signals/Signal.h"

#include <span>

namespace VQCG {
namespace {

// Builds the description of one block port in two stages. The constructor finds the engine port
// and fills in names, flags, bus structure and, for certain subsystem inputs, the drawn source.
// Later, initializeCodegenInfo splits the port into regions by its actual sources. Most properties
// come from fPort, while fOriginalPort supplies the description and original index and contributes
// to the connected and logged flags. Bus structures are kept in the interface context, so ports
// with the same signal hierarchy share them.
const vqPort* findEnginePort(const VQBlock* block, int index, PortDirection direction) {
  const auto portsOf = [&](const VQBlock* owner) {
    return direction == PortDirection::Input ? owner->inputPorts() : owner->outputPorts();
  };
  const VQBlock* substitute = block->getSubstitution().expanded();
  // The substitute counts just when it has a port at this index. If it has one input, index 0
  // comes from the substitute and index 1 from the block itself.
  const std::span<vqPort* const> ports =
      portsOf(substitute && index < vq::count(portsOf(substitute)) ? substitute : block);
  VQ_ASSERT(index >= 0 && index < vq::count(ports));
  return ports[index];
}

bool hasLine(const vqPort* port) {
  // Something drawn must feed an input; an output needs at least one graphical destination.
  return port->isInput() ? getDrawnSource(port) != nullptr : !port->getGraphicalDestinations().empty();
}

/// An input goes by the name of the line drawn to it.
const std::string& signalNameOf(const vqPort* port) {
  // An input's own label wins when it has one. An output never looks elsewhere, even if its label
  // is empty.
  const vqPort* source = port->isInput() && port->getLabel().empty() ? getDrawnSource(port) : nullptr;
  return (source ? source : port)->getLabel();
}

} // namespace

// The order of initialization matters: findOriginalPort reads index_ and fPort, so fPort must stay
// declared before fOriginalPort in the class. The steps in the body then read both ports.
Port_Impl::Port_Impl(const VQBlock* block, const ZVBInfo* zvbInfo, int index, PortDirection direction)
    : Port(index), fPort(findEnginePort(block, index, direction)), fOriginalPort(findOriginalPort()) {
  fConnected = hasLine(fPort) || hasLine(fOriginalPort);
  initializeSignalProperties();
  initializeGraphicalSource(zvbInfo);
  // At this point fVQName is still null, so the call works the name out from the subsystem instead
  // of returning the stored one.
  if (fPort->getBlock() != block || block->getGrSynthesizedBlock())
    fVQName = std::make_unique<const std::string>(Port_Impl::getVQName());
}

const CGModel* Port_Impl::cgModel() const {
  return block()->getGrBlockDiagram()->getCGModel();
}

// Falls back to fPort for inputs, for blocks that are not synthesized, for blocks that are their
// own original and for originals that are Outport blocks.
const vqPort* Port_Impl::findOriginalPort() const {
  if (fPort->isInput() || !block()->getGrSynthesizedBlock())
    return fPort;
  const VQBlock* original = block()->getGrTrueOrigBlockFromSynthBlockInfo();
  if (original == block() || original->getBlockType() == VQ_OUTPORT_BLOCK)
    return fPort;
  const int output = block()->getTrueOrigPortIndex(index_);
  // The mapped index may be negative or lie past the original's data outputs. With two outputs,
  // just 0 and 1 lead to an original port.
  return output >= 0 && output < original->getGrNumDataOutputPorts() ? original->getOutputPort(output) : fPort;
}

void Port_Impl::initializeSignalProperties() {
  std::string graphicalSignalName = signalNameOf(fPort);
  // The label of a logged port is its user-specified log name; the name from the drawing is kept
  // separately in both cases.
  std::string signalLabel = fPort->isLogged() ? fPort->getUserSpecifiedLogName() : graphicalSignalName;
  testPoint_ = fPort->isOutput() && fPort->isTestPoint();
  mdlRefSimLoggableTestPoint_ = testPoint_ && cgModel()->isModelRefSimTarget() && fPort->isMdlRefSimLoggable();
  // Logging on either port is enough, whereas a test point counts just on fPort.
  logged_ = fPort->isLogged() || fOriginalPort->isLogged();
  if (DtGetDataTypeIsBus(block()->getGrBlockDiagram()->getDataTypeTable(), fPort->getDataType()))
    setBusSignalInfo(getBusSignalInfo(fPort));

  originalPortIndex_ = fOriginalPort->getIndex();
  // The signal object's description takes precedence, and the port's own fills in when that is
  // empty.
  std::string description = getDescriptionFromSignalObject(fOriginalPort->getCompSignalObject().get()).description;
  if (description.empty())
    description = fOriginalPort->getDescription();
  setTexts(std::move(graphicalSignalName), std::move(signalLabel), std::move(description));
}

void Port_Impl::initializeGraphicalSource(const ZVBInfo* zvbInfo) {
  if (!generateGraphicalSource())
    return;
  // Lines are looked up as drawn, so a synthesized block gives way to its original where it has
  // one.
  const VQBlock* drawn =
      block()->getGrSynthesizedBlock() && block()->getGrOriginalBlock() ? block()->getGrOriginalBlock() : block();
  // The drawn block can have fewer inputs than this index asks for; then no graphical source is
  // recorded.
  const vqPort* source = index_ < drawn->getGrNumInputPorts() ? getDrawnSource(drawn->getInputPort(index_)) : nullptr;
  if (!source)
    return;
  // A block index of -1 means that the source has no place in the hierarchy map, and the graphical
  // source stays unset.
  if (const ZVBBhmIndex place = zvbInfo->findBhmIndex(source->getBlock()); place.blk != -1)
    setGraphicalSource({place.sys, place.blk, source->getIndex()});
}

bool Port_Impl::generateGraphicalSource() const {
  return fPort->isInput() && block()->asSubsystem() && cgModel()->getIsKVTTarget() && !block()->getGrVirtualBlock() &&
         fPort->getKind() == PortKind::Data;
}

bool Port_Impl::genCanIOIndex() const {
  // The first test must stay in front, since it makes sure that the block is a subsystem before
  // its call-graph node is asked for.
  return generateGraphicalSource() && gcg_SubsystemNode(block())->isReusedFcn();
}

std::string Port_Impl::getVQName() const {
  if (fVQName)
    return *fVQName;
  const SubsystemBlock* subsystem = block()->asSubsystem();
  if (!subsystem)
    return {};
  // A subsystem's port is named after the Inport or Outport block at the same index inside it.
  // Other blocks, and ports without such a block, give an empty name.
  const VQBlock* portBlock = fPort->isInput() ? subsystem->getInportBlock(index_) : subsystem->getOutportBlock(index_);
  return portBlock ? portBlock->getName() : "";
}

StateMetadata Port_Impl::getDescriptionFromSignalObject(const krArray* signalObject) {
  const VqSignal* signal = vqGetSignalObjectFromKrArray(signalObject);
  if (!signal)
    return {};
  return {.objectName = signal->getBoundObjectName(), .description = signal->getDescription()};
}

void Port_Impl::initializeCodegenInfo() {
  // Without the flag a second call would append the same regions again, since initializeRegions
  // never clears the list.
  if (!fCodegenInfoInitialized)
    initializeRegions();
  fCodegenInfoInitialized = true;
}

void Port_Impl::initializeRegions() {
  std::vector<VqeActSrc> behindOutput;
  if (fPort->isOutput())
    behindOutput = getActSrcsForOutputPortThruMapping(block(), index_);

  const bool isArgument = genCanIOIndex();
  for (const VqeActSrc& source : fPort->isInput() ? vqeGetActSrcs(block(), index_) : VqeActSrcs(behindOutput)) {
    // The index -1 marks a region that is no argument of a reused function.
    const int canIdx = isArgument ? getCanIOIndex(source) : -1;
    const VQBlock* block = source.getBlock();
    if (block->isVirtualOrRemoved()) {
      // A virtual or removed block is replaced by the source behind its single data input. With
      // any other number of inputs, or nothing found there, the source is dropped, so a port can
      // have fewer regions than sources.
      const VqeActSrc* mapped = block->getGrNumDataInputPorts() == 1
                                    ? BHMHelper::GetActSrcForActSrc(vqeGetActSrcs(block, 0).data())
                                    : nullptr;
      if (mapped)
        addRegionToPort(mapped, canIdx);
    } else if (const VqeActSrc memory = VqMemLayoutBlkMgr::getPortRegionThruMemLayoutBlks(block, source.getPort());
               fPort->isOutput() && memory.getBlock() != block) {
      // Just outputs are redirected to the block that the memory layout leads to. An input keeps
      // its original source below, even if the lookup names another block.
      addRegionToPort(&memory, canIdx);
    } else {
      addRegionToPort(&source, canIdx);
    }
  }
}

int Port_Impl::getCanIOIndex(const VqeActSrc& source) const {
  // Needs a subsystem, which genCanIOIndex has established before this is called.
  return vqcomp::findCanInput(source, block()->asSubsystem()->GetSubsystemCompInfo());
}

void Port_Impl::addRegionToPort(const VqeActSrc* src, int canIdx) {
  if (cgModel()->isModelRefSimTarget() && fPort->isOutput() && src->getBlock()->getBlockType() == VQ_GROUND_BLOCK)
    return addGroundRegion(src, canIdx);

  if (src->hasBusSelection())
    regions_.push_back(std::make_unique<BusSelectionRegion>(src, canIdx, cgModel(), block()));
  else
    regions_.push_back(std::make_unique<Region_Impl>(src, canIdx, cgModel(), block()));
  // Must follow the push, because the metadata is set on the last region in the list.
  if (fPort->isOutput())
    initalizeStructSignalMetadata(src);
}

void Port_Impl::addGroundRegion(const VqeActSrc* src, int canIdx) {
  // A ground source gets a region just when its output is a test point. Otherwise the port ends up
  // with no region for it, and the assertion below checks that this loses no test point.
  if (src->getOutputPort()->isTestPoint()) {
    VQ_ASSERT(!src->hasBusSelection());
    regions_.push_back(std::make_unique<ModelRefSimTgtGroundRegion>(src, canIdx, cgModel(), block()));
    return;
  }

  // A test point passes to the Ground block behind it, unless that only stands for an inactive variant.
  const VQBlock* srcBlk = src->getBlock();
  VQ_ASSERT_MSG(InlineVariantBlock::IsBlockInlineVariantBlock(block()) || !fPort->isTestPoint() ||
                    !getNetPVCE(srcBlk) || srcBlk->getGrSynthesizedBlockReason() == VQ_SYNT_BLK_REASON_INLINE_VARIANT,
                "InlineVariantBlock::IsBlockInlineVariantBlock(fBlock) || !gfp_TestPoint(fPort) || "
                "srcBlk->getBlockType() != VQ_GROUND_BLOCK || (srcBlk->getBlockType() == VQ_GROUND_BLOCK && "
                "srcBlk->getBPI()->getNetPVCE() == false) || (srcBlk->getBlockType() == VQ_GROUND_BLOCK && "
                "boost::polymorphic_downcast<const GroundBlock*>(srcBlk) ->getIsInsertedForInactiveVariantRemoval())");
}

void Port_Impl::initalizeStructSignalMetadata(const VqeActSrc* src) const {
  const DTypeId type = src->getOutputPort()->getDataType();
  // The region has a data interface just when a record was found for its signal, so null is an
  // ordinary case here.
  if (ZVB_CORE::DataInterface* entry = regions_.back()->getDataInterface(); entry && type != VQ_NO_DTYPE_ID)
    StructMetadataFcns::setStructMetadata(block()->getGrBlockDiagram(), entry, type);
}

std::shared_ptr<BusSignalInfo> Port_Impl::getBusSignalInfo(const vqPort* port) {
  const VQRootBD* root = port->getBlock()->getGrBlockDiagram();
  const ZVBComponentInterfaceBuilder* builder = root->getZVBContext()->getZVBInterfaceBuilder();
  if (!builder)
    return nullptr;
  return getBusSignalInfo(VqSigHierInfo::of(root->getDataTypeTable(), port->getDataType()),
                          builder->getZVBInterfaceContext());
}

std::shared_ptr<BusSignalInfo> Port_Impl::getBusSignalInfo(const VqSigHierInfo* hierarchy,
                                                           ZVBCG::ZVBInterfaceContext* context) {
  // Looking here first lets a hierarchy that occurs several times, in one bus or across ports, be
  // built once.
  if (std::shared_ptr<BusSignalInfo> existing = context->getExistingBusSignalInfo(hierarchy))
    return existing;

  std::vector<std::string> names;
  for (const VqSigHierInfo::Child& child : hierarchy->getChildren())
    names.push_back(child.signalName);
  // Uniqueness depends on all siblings, so the names are mangled together. The loop below relies
  // on names[i] still belonging to child i.
  names = vqu::KTStructFieldNameUtil::getUniqueMangledNames(names, "signal");

  auto node = std::make_shared<BusSignalInfo>();
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::shared_ptr<BusSignalInfo> unnamed = getBusSignalInfo(hierarchy->getChildren()[i].hierarchy, context);
    // The shared node carries no name, because one hierarchy can occur under different names. A
    // new node takes the name used here and reuses the shared node's children.
    node->children.push_back(std::make_shared<BusSignalInfo>(BusSignalInfo{names[i], unnamed->children}));
  }
  // Added after the children are complete, so that no lookup finds a half-filled node.
  context->addBusSignalInfo(hierarchy, node);
  return node;
}

} // namespace VQCG
