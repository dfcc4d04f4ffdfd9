/*
 * Decides which block outputs get a buffer, in which section and under which system, and lays the
 * buffers out in one table. Outputs are first sorted by owning system and section; the table is
 * then filled section by section, and outputs written into layout memory take over the index of
 * the layout block's buffer at the end. A port's buffer index links it to the table, and the
 * ranges recorded for the systems later serve to match a buffer with its counterpart in another
 * instance.
 */
#include "engine/diagram/BlockIO.h"

#include "cgmodel/coder_groups/CoderDI.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/blocks/data/DataPlacement.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"

namespace {

/// A root input is a variable of its own, and a call or a message carries no data.
bool needsBuffer(const vqPort& output) {
  const VQBlock* block = output.getBlock();
  return !block->asSubsystem() && !IS_ROOT_INPORT_BLOCK(block) && output.getKind() == PortKind::Data &&
         output.getDataType() != VQ_FCN_CALL && output.getDataType() != VQ_ACTION;
}

/// Whether the function around `output` writes it through an output argument that the caller points into the buffer of
/// a memory-layout block outside the function.
bool liesInCallersLayoutMemory(const vqPort& output) {
  if (!output.isCanonicalOutput())
    return false;
  const VQBlock* block = output.getBlock();
  const SubsystemBlock* function = gcg_BlockParentNode(block)->getCanIOParent()->getSubsystemBlock();
  // A region that is still the output's own port means that no layout block holds it. A layout
  // block inside the same function does not count, since its buffer is not reached through the
  // caller.
  const VqeActSrc memory = VqMemLayoutBlkMgr::getPortRegionThruMemLayoutBlks(block, output.getIndex());
  return function && memory.getOutputPort() != &output && !vquBlockIsInsideSubsystem(memory.getBlock(), function);
}

/// Whether the engine writes an output straight into the buffer of a memory-layout block that lays it out.
bool isInLayoutBuffer(const vqPort& output) {
  return output.isInLayoutMemory() || liesInCallersLayoutMemory(output);
}

/// An output that is written into the buffer of the memory-layout block that lays it out has none of its own.
bool needsBufferOfItsOwn(const vqPort& output) {
  return needsBuffer(output) && !isInLayoutBuffer(output);
}

/// The lowest system that holds an output and everything it feeds.
const VqCallGraphNode* reachOf(const vqPort& output) {
  // Starts at the block's own system, which is also the result for an output that feeds nothing. A
  // reader in a sibling system widens the reach to the parent of both.
  const VqCallGraphNode* node = gcg_BlockParentNode(output.getBlock());
  for (const VqeActDst& destination : vqeGetActDsts(output.getBlock(), output.getIndex()))
    node = VqFcnCallMgr::VQCallGraph::getLowestCommonParent(node, gcg_BlockParentNode(destination.getBlock()));
  return node;
}

/// A local variable of `top` can be handed down to `block` only through functions that take arguments.
bool canPassLocal(const VQBlock* block, const VqCallGraphNode* top) {
  // `top` must be the block's own system or one above it, as `reachOf` ensures, because the walk
  // ends only there. `top` itself is not tested.
  for (const VqCallGraphNode* node = gcg_BlockParentNode(block); node != top; node = node->getParent())
    if (!node->isInlined() && node->getCanIOParent() != node)
      return false;
  return true;
}

/// The output of a subsystem that does not run in every step keeps its value in between.
bool isHeld(const VQBlock* block, const VqCallGraphNode* top) {
  // `top` is left out: if it runs conditionally, the writer and its readers are skipped together,
  // and nothing has to be kept for a reader outside.
  for (const VqCallGraphNode* node = gcg_BlockParentNode(block); node != top; node = node->getParent())
    if (node->getSubsystemBlock()->IsCondExecSubsystem())
      return true;
  return false;
}

bool canBeLocal(const vqPort& output, const VqCallGraphNode* reach) {
  const VQBlock* block = output.getBlock();
  const VQRootBD* model = block->getGrBlockDiagram();
  if (!model->getOptimizeBlockIOStorage() || !model->getZVBLocalBlockOutputs() || output.isTestPoint() ||
      output.isNotReusable() || GetCoderDIForSignal(block, output.getIndex())->isStorageClassSpecified() ||
      !canPassLocal(block, reach) || isHeld(block, reach))
    return false;

  const Rate* rate = block->samplingInfo.getOutputPortRate(output.getIndex());
  return std::ranges::all_of(vqeGetActDsts(block, output.getIndex()), [&](const VqeActDst& destination) {
    const VQBlock* reader = destination.getBlock();
    // A reader with work data may read its input in the update function, where a local variable of
    // the output function does not exist; with both combined into one function that is no
    // obstacle.
    const bool readsInAnotherFunction =
        reader->getCompNumDWork() > 0 && !reach->getLocalScopeOwner()->getOutputUpdateCombined();
    return reader->samplingInfo.getInputPortRate(destination.getPort()) == rate && !readsInAnotherFunction &&
           canPassLocal(reader, reach);
  });
}

BufferSection chooseSection(const vqPort& output, const VqCallGraphNode* reach) {
  const VQBlock* block = output.getBlock();
  const ZVB_CORE::CoderDI* storage = GetCoderDIForSignal(block, output.getIndex());
  const ssZVBStorageType storageClass = storage->filteredStorageClass();
  // Tested before the rate, so an output with a storage class of its own goes to the external
  // section, or to the local one if function-scoped, even when it is constant.
  if (storageClass != ssZVBStorageType::Auto && storageClass != ssZVBStorageType::ModelDefault &&
      !storage->isNewStorageClass() && !storage->isMarkedAsModelDefault() &&
      !ForceDataToNonExportedStorageClass(block->getCompBd()))
    return output.isFunctionScoped() ? BufferSection::Local : BufferSection::External;
  if (block->samplingInfo.getOutputPortRate(output.getIndex())->kind() == RateKind::Constant)
    return BufferSection::Constant;
  return canBeLocal(output, reach) ? BufferSection::Local : BufferSection::Global;
}

RecordRange& rangeOf(const bdCompInfo& system, BufferSection section) {
  // Indexed by the value of `BufferSection`, so the order must match the enumeration: `Local` is 1
  // and picks `localBlockIO`.
  constexpr RecordRange zvbCompInfo::*kRanges[] = {&zvbCompInfo::blockIO, &zvbCompInfo::localBlockIO,
                                                   &zvbCompInfo::constBlockIO, &zvbCompInfo::externBlockIO};
  return system.getZvbCompInfo()->*kRanges[static_cast<int>(section)];
}

/// By system number, then by section.
using OutputsBySystem = std::vector<std::array<std::vector<vqPort*>, kNumBufferSections>>;

OutputsBySystem sortOutputs(const VQCompBD* cbd) {
  OutputsBySystem outputs(vqCGSysList(cbd).size());
  for (const bdCompInfo* system : vqCGSysList(cbd)) {
    for (const VQBlock* block : system->getBlocks()) {
      for (vqPort* output : block->outputPorts()) {
        if (!needsBufferOfItsOwn(*output))
          continue;
        const VqCallGraphNode* reach = reachOf(*output);
        const BufferSection section = chooseSection(*output, reach);
        // A local buffer is filed under the system whose function declares it, the others under
        // the system whose structure holds them; neither need be the system of the block.
        const VqCallGraphNode* owner =
            section == BufferSection::Local ? reach->getLocalScopeOwner() : reach->getHStructCGNode();
        outputs[owner->getCompInfo()->getSystemNumber()][static_cast<int>(section)].push_back(output);
      }
    }
  }
  return outputs;
}

} // namespace

VQBlock* vqBlockIOBuffer::getBlock() const {
  return port->getBlock();
}

VQBlock* vqBlockIOBuffer::getLastBlock() const {
  return port->getLastBufferWriter() ? port->getLastBufferWriter() : getBlock();
}

int vqBlockIOBuffer::getPortIndex() const {
  return port->getIndex();
}

int vqBlockIOBuffer::getTaskId() const {
  return getBlock()->getCompGlobalRateIdxForOutputPort(getPortIndex());
}

vqBlockIOBuffer* BlockIOTable::find(const vqPort* output) {
  // A negative index means no buffer. For an output in layout memory the result is the layout
  // block's buffer, whose `port` is not `output`.
  return output->getBufferIndex() < 0 ? nullptr : &buffers.at(output->getBufferIndex());
}

/// The parent of a referenced model reads the model's outputs after its step, so their sources keep their buffers.
void keepRootOutputSourcesOfReferencedModel(const VQCompBD* cbd) {
  if (!cbd->getRootBD()->isModelReferenceTarget())
    return;
  for (int i = 0; i < cbd->getNumExternalOutports(); ++i)
    for (const VqeActSrc& source : vqeGetActSrcs(cbd->getExternalOutportBlock(i), 0))
      source.getOutputPort()->setNotReusable(true);
}

void assignBlockIOBuffers(VQCompBD* cbd) {
  // Has to come before the sorting, because the mark is what keeps these outputs out of the local
  // section.
  keepRootOutputSourcesOfReferencedModel(cbd);
  const OutputsBySystem outputs = sortOutputs(cbd);
  BlockIOTable& table = cbd->blockIO;
  table = {};
  std::size_t count = 0;
  for (const auto& bySection : outputs)
    for (const std::vector<vqPort*>& ports : bySection)
      count += ports.size();
  table.buffers.reserve(count);

  for (int number = 0; number < kNumBufferSections; ++number) {
    const auto section = static_cast<BufferSection>(number);
    // Counts from the start of the section, which the previous round has set. If the global
    // section holds 3 buffers, the first local one has index 3 in the table but 0 in its section.
    const auto nextIndex = [&] { return vq::count(table.buffers) - table.start(section); };
    for (const bdCompInfo* system : vqHStructCGSysList(cbd)) {
      const std::vector<vqPort*>& ports = outputs[system->getSystemNumber()][number];
      // Recorded before the system's buffers are added, so `first` is the position of the first of
      // them; a system without outputs here gets a count of 0.
      rangeOf(*system, section) = {.first = nextIndex(), .count = vq::count(ports)};
      for (vqPort* port : ports) {
        port->setBufferIndex(vq::count(table.buffers));
        table.buffers.push_back({.port = port,
                                 .owner = system,
                                 .indexInSection = nextIndex(),
                                 .section = section,
                                 .isFunctionScoped = port->isFunctionScoped() && section == BufferSection::Local});
      }
    }
    table.sectionStarts[number + 1] = vq::count(table.buffers);
  }

  // Needs the finished table, since the layout block's buffer may have been numbered after the
  // point where the output itself was sorted.
  for (const bdCompInfo* system : vqCGSysList(cbd))
    for (const VQBlock* block : system->getBlocks())
      for (vqPort* output : block->outputPorts())
        if (needsBuffer(*output) && isInLayoutBuffer(*output))
          output->setBufferIndex(VqMemLayoutBlkMgr::getPortRegionThruMemLayoutBlks(block, output->getIndex())
                                     .getOutputPort()
                                     ->getBufferIndex());
}

const vqBlockIOBuffer& getFirstInstanceBuffer(const vqBlockIOBuffer& buffer) {
  const RecordRange& own = rangeOf(*buffer.owner, buffer.section);
  const RecordRange& first =
      rangeOf(*buffer.owner->getChildCallGraph()->getFirstInstance()->getCompInfo(), buffer.section);
  // Positions correspond only if both instances have equally many buffers in the section.
  if (own.count != first.count)
    return buffer;
  BlockIOTable& table = buffer.owner->getCompBD()->blockIO;
  // Keeps the offset within the owner's range: with ranges that start at 10 and 4, the buffer at
  // 12 maps to 4 + 12 - 10 = 6.
  return table.section(buffer.section)[first.first + buffer.indexInSection - own.first];
}
