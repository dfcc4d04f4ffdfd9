/*
 * Implements the parts of blocks and ports that need the subsystem and diagram types. Walks up the
 * hierarchy go through getParent, where null means the top is reached. Port queries rely on data
 * ports coming before those of other kinds, and access to ports and work vectors by index asserts
 * its range.
 */
#include "engine/blocks/VQBlock.h"

#include "engine/blocks/BlockPaths.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQRootBD.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"

#include <span>

namespace {

// Strips ports of other kinds from the end. Data, Data, State gives 2; a port of another kind that
// stands before a data port would be counted too.
int countDataPorts(std::span<vqPort* const> ports) {
  int count = vq::count(ports);
  while (count > 0 && ports[count - 1]->getKind() != PortKind::Data)
    --count;
  return count;
}

} // namespace

// Copies what describes the signal. The port's links, kind and index type are not touched.
void vqPort::copySignalAttributes(const vqPort& other) {
  setDataType(other.getDataType());
  setDims(other.getDims());
  setSymbolicDimsId(other.getSymbolicDimsId());
  setComplex(other.isComplex());
  setFrameBased(other.isFrameBased());
  setVariableSize(other.isVariableSize());
  setMessage(other.isMessage());
  setVirtualBus(other.isVirtualBus());
}

// When several sources feed the port, only the first is returned.
vqPort* vqPort::getGraphicalSource() const {
  return links.sources.empty() ? nullptr : links.sources.front().getOutputPort();
}

// The record is looked up by index on each call, so the block and the index must be set before.
vqDWorkRec& vqDWorkMap::record() const {
  return block->getCompDWork(dworkIdx);
}

VQBlock::VQBlock(InternalBlockTypeEnum type, std::string typeName) : type_(type), typeName_(std::move(typeName)) {}

VQBlock::~VQBlock() = default;

SubsystemBlock* VQBlock::asSubsystem() {
  // The cast holds only while every block with this type number is a SubsystemBlock, so no other
  // class may be constructed with it.
  return type_ == VQ_SUBSYSTEM_BLOCK ? static_cast<SubsystemBlock*>(this) : nullptr;
}

const SubsystemBlock* VQBlock::asSubsystem() const {
  return const_cast<VQBlock*>(this)->asSubsystem();
}

VQCompBD* VQBlock::getCompBd() const {
  return diagram_->getCompBd();
}

SubsystemBlock* VQBlock::getParent() const {
  return graph_ ? graph_->GraphGetOwner() : nullptr;
}

// Only wrappers are skipped; a parent synthesized for another reason is still returned.
SubsystemBlock* VQBlock::getDrawnParent() const {
  SubsystemBlock* parent = getParent();
  while (parent && parent->getGrSynthesizedBlockReason() == VQ_SYNT_BLK_REASON_WRAPPER)
    parent = parent->getParent();
  return parent;
}

// The first state work vector wins; -1 means that the block has none.
int VQBlock::getCompStateDWorkIdx() const {
  for (int index = 0; index < getCompNumDWork(); ++index)
    if (getCompDWorkUsageFlag(index) == DWorkUsage::DState)
      return index;
  return -1;
}

SubsystemBlock* VQBlock::getNonVirtualParent() const {
  SubsystemBlock* parent = getParent();
  while (parent && parent->getGrVirtualBlock())
    parent = parent->getParent();
  return parent;
}

std::optional<resource_core::BaseMsgID> VQBlock::getCanEmitIRReason() const {
  // A recorded reason takes precedence over those worked out below, even if the block is marked as
  // able to emit IR.
  if (const std::optional<resource_core::BaseMsgID>& recorded = getRecordedCanEmitIRReason())
    return recorded;
  if (getCompCanEmitIR() && getCompPGTBlockFuncCalledFromIR())
    return Vequor::Engine::OVERRIDE_IR_SUPPORT_FLAG();
  // Nor does a block whose type the IR cannot emit.
  if (!getCompCanEmitIR() && !isIRCapable())
    return Vequor::blocks::CGIRUnSupBlockType(getBlockTypeName());
  // Empty covers two cases: the block can emit IR, or it cannot although its type could and no
  // reason was recorded.
  return std::nullopt;
}

std::string VQBlock::getFullPath() const {
  return getFormattedBlockPath(this, kPathAsDrawn);
}

int VQBlock::getGrNumDataInputPorts() const {
  return countDataPorts(ports_.inputs());
}

int VQBlock::getGrNumDataOutputPorts() const {
  return countDataPorts(ports_.outputs());
}

vqPort* VQBlock::getInputPort(int index) const {
  VQ_ASSERT(index >= 0 && index < getGrNumInputPorts());
  return ports_.inputs()[index];
}

vqPort* VQBlock::getOutputPort(int index) const {
  VQ_ASSERT(index >= 0 && index < getGrNumOutputPorts());
  return ports_.outputs()[index];
}

// State ports are sought among the outputs, all other kinds among the inputs. The search begins
// behind the data ports, so asking for PortKind::Data gives null.
vqPort* VQBlock::findPort(PortKind kind) const {
  const std::span<vqPort* const> ports = kind == PortKind::State ? ports_.outputs() : ports_.inputs();
  const auto found = std::ranges::find(ports.begin() + countDataPorts(ports), ports.end(), kind, &vqPort::getKind);
  return found == ports.end() ? nullptr : *found;
}

vqDWorkRec& VQBlock::getCompDWork(int index) const {
  VQ_ASSERT(index >= 0 && index < getCompNumDWork());
  return *dworks_[index];
}

// Follows the chain of originals, as an original may itself be synthesized. A synthesized block
// without an original ends the walk and is returned, so the result is never null.
const VQBlock* VQBlock::getGrTrueOrigBlockFromSynthBlockInfo() const {
  const VQBlock* block = this;
  while (block->getGrSynthesizedBlock() && block->getGrOriginalBlock())
    block = block->getGrOriginalBlock();
  return block;
}

vqsvDiagnosticImpl* VQBlock::CreateDiagnostic(resource_core::BaseMsgID message) const {
  return vqsvCreateDiagnostic(std::move(message), {this});
}

void VQBlock::CreateDiagnosticAndThrow(resource_core::BaseMsgID message) const {
  vqsvThrowIExceptionFromDiagnostic(CreateDiagnostic(std::move(message)));
}

bool BlockIsLumetra(const VQBlock* block) {
  return block->asSubsystem() && block->asSubsystem()->IsLumetraChart();
}

// The block itself is not tested: a chart counts only when it lies within another chart.
bool BlockIsChildOfLumetraChart(const VQBlock* block) {
  for (const SubsystemBlock* parent = block->getParent(); parent; parent = parent->getParent())
    if (parent->IsLumetraChart())
      return true;
  return false;
}

// Adds up the widths of the work vectors of one origin; without any the sum is 0.
std::int64_t VQBlock::getCompWorkVectorWidth(DWorkOrigin origin) const {
  std::int64_t width = 0;
  for (const std::unique_ptr<vqDWorkRec>& dwork : dworks_)
    width += dwork->origin == origin ? dwork->width : 0;
  return width;
}

// The name and the flag are set together, so that the given identifier does not have to match a
// signal object.
void VQBlock::setCompDWorkZVBIdentifierAndMustNotResolve(int index, std::string identifier) {
  getCompDWork(index).identifier = std::move(identifier);
  getCompDWork(index).mustResolveToSignalObject = false;
}
