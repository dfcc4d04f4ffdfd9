#include "engine/systems/CanonicalIO.h"

#include "engine/blocks/SubsystemBlock.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/types/DFSElementAccess.h"

#include <algorithm>

namespace {

/// Whether `inner`, the path of a bus element, lies inside the element of path `outer`, or in the entry of it that
/// `outer` names.
bool isWithin(const VQTypeSys::BusElementPath& outer, const VQTypeSys::BusElementPath& inner) {
  if (outer.empty() || inner.size() <= outer.size() ||
      !std::equal(outer.begin(), std::prev(outer.end()), inner.begin()))
    return false;
  const VQTypeSys::BusPathStep& last = outer.back();
  const VQTypeSys::BusPathStep& step = inner[outer.size() - 1];
  return last.name == step.name && (last.index == -1 || last.index == step.index);
}

/// Whether the bus element that `part` selects lies in the elements that `whole` takes of the same bus signal.
bool coversBusElement(const VqeActSrc& whole, const VqeActSrc& part) {
  const vqPort* port = whole.getOutputPort();
  const DataTypeTable* table = port->getBlock()->getGrBlockDiagram()->getDataTypeTable();
  const VQTypeSys::DFSElementAccess bus(table, port->getDataType());
  if (part.getBusSelElIdx() == VqeActSrcAttributes::DEFAULT_BUSELIDX || bus.getNumElements() == 0)
    return false;
  if (whole.getBusSelElIdx() == VqeActSrcAttributes::DEFAULT_BUSELIDX) {
    // The entries of an array of buses are counted one whole bus after another.
    const std::int64_t entry = part.getBusSelElIdx() / bus.getNumElements();
    return whole.getStartEl() <= entry && entry - whole.getStartEl() < whole.getRegionLen();
  }
  const bool isArray = port->getCompDimsWidth() > 1;
  return whole.getStartEl() == 0 && whole.getRegionLen() == bus.getWidth(whole.getBusSelElIdx()) &&
         isWithin(bus.getPath(whole.getBusSelElIdx(), isArray), bus.getPath(part.getBusSelElIdx(), isArray));
}

bool covers(const VqeActSrc& whole, const VqeActSrc& part) {
  if (whole.getBusSelElIdx() != part.getBusSelElIdx())
    return coversBusElement(whole, part);
  return whole.getStartEl() <= part.getStartEl() &&
         part.getStartEl() - whole.getStartEl() <= whole.getRegionLen() - part.getRegionLen();
}

/// The run of its memory-layout block's output that `output` is written to, if it feeds such a block.
std::optional<VqeActSrc> regionInLayoutBlock(const vqPort* output) {
  for (const VqeActDst& use : vqeGetActDsts(output->getBlock(), output->getIndex())) {
    const VQBlock* layout = use.getBlock();
    if (!layout->isMemLayoutBlk() || layout->getGrNumOutputPorts() == 0)
      continue;

    // Both end in the same memory, so their distance there is their distance here.
    const VqeActSrc inner = VqMemLayoutBlkMgr::getPortRegionThruMemLayoutBlks(output->getBlock(), output->getIndex());
    const VqeActSrc outer = VqMemLayoutBlkMgr::getPortRegionThruMemLayoutBlks(layout, 0);
    if (inner.getOutputPort() == outer.getOutputPort() && inner.getOutputPort() != output)
      return VqeActSrc(layout->getOutputPort(0), inner.getStartEl() - outer.getStartEl(), inner.getRegionLen());
  }
  return std::nullopt;
}

} // namespace

bool vqcomp::leavesSystem(const vqPort* output, const bdCompInfo* system) {
  return std::ranges::any_of(vqeGetActDsts(output->getBlock(), output->getIndex()), [system](const VqeActDst& use) {
    return !gcg_OwnerNode(use.getBlock())->isChildOfNode(system->getChildCallGraph());
  });
}

int compCanonicalIO::addInput(const VqeActSrc& source) {
  if (const int index = findInput(source); index >= 0)
    return index;
  inputsByPort_[source.getOutputPort()].push_back(vq::count(inputs));
  inputs.emplace_back().source = source;
  return vq::count(inputs) - 1;
}

int compCanonicalIO::addOutput(vqPort* port) {
  port->setCanonicalOutput(true);
  const auto [entry, isNew] = outputsByPort_.try_emplace(port, vq::count(outputs));
  if (isNew)
    outputs.emplace_back().port = port;
  return entry->second;
}

int compCanonicalIO::findInput(const VqeActSrc& source) const {
  const auto candidates = inputsByPort_.find(source.getOutputPort());
  if (candidates == inputsByPort_.end())
    return -1;
  const auto found =
      std::ranges::find_if(candidates->second, [&](int index) { return covers(inputs[index].source, source); });
  return found == candidates->second.end() ? -1 : *found;
}

int compCanonicalIO::findOutput(const vqPort* port) const {
  const auto found = outputsByPort_.find(port);
  return found == outputsByPort_.end() ? -1 : found->second;
}

void compCanonicalIO::reset() {
  inputs.clear();
  outputs.clear();
  inputsByPort_.clear();
  outputsByPort_.clear();
  subsystemPorts_.clear();
}

int compCanonicalIO::getSubsystemPortIdxForSrc(int input) const {
  const SubsystemBlock* subsystem = system_.getSubsystemBlock();
  if (subsystem && subsystemPorts_.size() != inputs.size()) {
    subsystemPorts_.assign(inputs.size(), -1);
    for (int port = subsystem->getGrNumDataInputPorts() - 1; port >= 0; --port)
      for (const VqeActSrc& source : vqeGetActSrcs(subsystem, port))
        if (const auto fed = inputsByPort_.find(source.getOutputPort()); fed != inputsByPort_.end())
          for (const int index : fed->second)
            if (covers(source, inputs[index].source) || covers(inputs[index].source, source))
              subsystemPorts_[index] = port;
  }
  return subsystem ? subsystemPorts_.at(input) : -1;
}

DTypeId compCanonicalIO::getSubsystemPortDataTypeForSrc(int input) const {
  const int port = getSubsystemPortIdxForSrc(input);
  return port < 0 ? DTypeId{VQ_NO_DTYPE_ID} : system_.getSubsystemBlock()->getInputPort(port)->getDataType().id;
}

namespace vqcomp {

int findCanInput(const VqeActSrc& source, const bdCompInfo* system) {
  return system->getCanonicalIO() ? system->getCanonicalIO()->findInput(source) : -1;
}

const VqCallGraphNode* SubsystemCanIOBoundaryCheck::getCompCallGraphNodeForBlk(const VQBlock* block) const {
  const VqCallGraphNode* own = system_->getChildCallGraph();
  for (const VqCallGraphNode* node = gcg_OwnerNode(block); !own->isChildOfNode(node); node = node->getParent())
    if (node->getSubsystemBlock()->isFunctionWithoutArguments())
      return node;
  return nullptr;
}

bool SubsystemCanIOBoundaryCheck::isCanIOCrossNoArgFuncSrc(const VQBlock* source) const {
  const VqCallGraphNode* function = getCompCallGraphNodeForBlk(source);
  return function && !function->isChildOfNode(system_->getChildCallGraph()) &&
         function->getParent() != system_->getChildCallGraph()->getParent();
}

bool SubsystemCanIOBoundaryCheck::skipCanInputForFcnCallModelRefSystems(const VQBlock* source) const {
  // A function call is no data, so it is never passed to a referenced model.
  return system_->getRootBD()->isModelReferenceTarget() && IS_ROOT_INPORT_BLOCK(source) &&
         source->getOutputPort(0)->getDataType() == VQ_FCN_CALL;
}

bool SubsystemCanIOBoundaryCheck::isFcnCallSysWithMultipleTidsCalledFromChart() const {
  const SubsystemBlock* subsystem = system_->getSubsystemBlock();
  if (!subsystem || subsystem->getSubsystemType() != SubsystemType::FunctionCall || system_->getTsTable().size() < 2)
    return false;
  return std::ranges::any_of(system_->getChildCallGraph()->getCallers(), [](const VqCallGraphNode* caller) {
    return !caller->isRootNode() && BlockIsLumetra(caller->getSubsystemBlock());
  });
}

} // namespace vqcomp

namespace ZVB {

std::optional<CanOutputRegion> findCanOutput(const VqeActSrc& source, const bdCompInfo* system) {
  const compCanonicalIO* io = system->getCanonicalIO();
  if (!io || io->outputs.empty())
    return std::nullopt;

  const vqPort* port = source.getOutputPort();
  std::int64_t start = source.getStartEl();
  while (io->findOutput(port) < 0) {
    const std::optional<VqeActSrc> region = regionInLayoutBlock(port);
    if (!region)
      return std::nullopt;
    port = region->getOutputPort();
    start += source.hasBusSelection() ? 0 : region->getStartEl();
  }
  return CanOutputRegion{io->findOutput(port), source.getBusSelElIdx(), start, source.getRegionLen()};
}

std::optional<CanOutputRegion> findCanOutput(const vqPort* output, const bdCompInfo* system) {
  return findCanOutput(VqeActSrc(output->getBlock()->getOutputPort(output->getIndex())), system);
}

bool isCanonicalOutput(const VQBlock* block, int port) {
  return findCanOutput(block->getOutputPort(port), gcg_OwnerNode(block)->getCanIOParent()->getCompInfo()).has_value();
}

} // namespace ZVB

void CheckPortForCanonicalOutput(vqPort* output, const bdCompInfo* system, bool isFedFromOutside) {
  const bool carriesData = output->getDataType() != VQ_FCN_CALL && output->getDataType() != VQ_ACTION;
  if (system->getSubsystemBlock() && carriesData && !output->isKeptInSystem() &&
      (isFedFromOutside || vqcomp::leavesSystem(output, system)))
    system->getCanonicalIO()->addOutput(output);
}

void checkSubsystemForCanonicalOutput(const bdCompInfo* system, const bdCompInfo* inner) {
  for (const VQBlock* block : inner->getBlocks())
    if (!block->asSubsystem())
      for (vqPort* output : block->outputPorts())
        CheckPortForCanonicalOutput(output, system, /*isFedFromOutside=*/false);
}

bool shouldAddMemLayoutBlkToCanOuput(const bdCompInfo* system, const VQBlock* block) {
  return block->getGrNumOutputPorts() > 0 && system->getCanonicalIO()->findOutput(block->getOutputPort(0)) < 0;
}

void ClearCanonicalIOFlagsOnPorts(const VQBlock* block) {
  for (vqPort* input : block->inputPorts())
    input->setCanonicalInput(false);
  for (vqPort* output : block->outputPorts())
    output->setCanonicalOutput(false);
}
