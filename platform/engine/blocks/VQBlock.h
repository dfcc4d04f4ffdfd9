// A block: what the user drew (`getGr…`) and what the compile made of it (`getComp…`).
#pragma once

#include "clients/services/MessageBlock.h"
#include "engine/blocks/BlockKinds.h"
#include "engine/blocks/OwnRecord.h"
#include "engine/blocks/PortStore.h"
#include "engine/blocks/data/DWork.h"
#include "engine/blocks/data/DataStoreFacts.h"
#include "engine/blocks/data/ZeroCrossings.h"
#include "engine/blocks/families/BFunction.h"
#include "engine/blocks/families/BlockFamilies.h"
#include "engine/blocks/families/ChartFunction.h"
#include "engine/blocks/families/ICAttributes.h"
#include "engine/blocks/families/ReferencedModel.h"
#include "engine/blocks/vqPort.h"
#include "engine/diagram/MessageQueueSpec.h"
#include "engine/parameters/BlockParameters.h"
#include "engine/parameters/DialogParameters.h"
#include "engine/rates/BlockCompSamplingInfo.h"
#include "support/Checksum.h"
#include "support/SharedText.h"
#include "support/messages/MessageId.h"
#include "symbolic/VariantFacts.h"

#include <list>
#include <memory>
#include <span>

class BdWriteInfo;

class VQBlock {
public:
  /// A new block belongs nowhere until a graph adopts it.
  VQBlock(InternalBlockTypeEnum type, std::string typeName);
  virtual ~VQBlock();
  VQBlock(const VQBlock&) = delete;
  VQBlock& operator=(const VQBlock&) = delete;

  InternalBlockTypeEnum getBlockType() const { return type_; }
  const std::string& getBlockTypeName() const { return typeName_.get(); }
  /// Null for a block of another type.
  SubsystemBlock* asSubsystem();
  const SubsystemBlock* asSubsystem() const;

  VQRootBD* getGrBlockDiagram() const { return diagram_; }
  VQCompBD* getCompBd() const;
  /// The graph that holds the block. Null for the root subsystem.
  vqGraph* getGraph() const { return graph_; }
  /// The enclosing subsystem, virtual or not. Null at the top level.
  SubsystemBlock* getParent() const;
  /// The subsystem in which the user sees the block: `getParent()`, but past those that the engine wrapped around it.
  SubsystemBlock* getDrawnParent() const;
  /// The nearest enclosing subsystem that is not virtual. Null at the top level.
  SubsystemBlock* getNonVirtualParent() const;

  /// "model/subsystem/block", with each slash in a name doubled.
  std::string getFullPath() const;
  /// Unique in the diagram, and rising in the order in which blocks were made.
  int getHandle() const { return handle_; }

  /// All ports, control and state ports included.
  int getGrNumInputPorts() const { return vq::count(ports_.inputs()); }
  int getGrNumOutputPorts() const { return vq::count(ports_.outputs()); }
  int getGrNumDataInputPorts() const;
  int getGrNumDataOutputPorts() const;
  /// The outputs that have memory: none of a virtual block.
  int getGrNumNonvirtualOutputPorts() const { return getGrVirtualBlock() ? 0 : getGrNumDataOutputPorts(); }
  /// An index out of range is an internal error.
  vqPort* getInputPort(int index) const;
  vqPort* getOutputPort(int index) const;
  std::span<vqPort* const> inputPorts() const { return ports_.inputs(); }
  std::span<vqPort* const> outputPorts() const { return ports_.outputs(); }
  /// The port of a kind other than `Data`, or null.
  vqPort* findPort(PortKind kind) const;
  vqPort* getGrTriggerPort() const { return findPort(PortKind::Trigger); }
  vqPort* getGrStatePort() const { return findPort(PortKind::State); }
  vqPort* addPort(PortDirection direction) { return ports_.add(this, direction); }
  /// Lets the ports that are added next share one allocation.
  void reservePorts(int inputs, int outputs) { ports_.reserve(inputs, outputs); }

  int getCompOutputPortBufferIndex(int port) const { return getOutputPort(port)->getBufferIndex(); }

  int getCompNumRTPs() const { return vq::count(parameters.runTime); }
  /// Null for an empty position and past the last.
  vqParam* getCompRTP(int index) const {
    return index >= 0 && index < getCompNumRTPs() ? parameters.runTime[index].get() : nullptr;
  }

  int getCompNumDWork() const { return vq::count(dworks_); }
  vqDWorkRec& getCompDWork(int index) const;
  vqDWorkRec& addDWork() { return *dworks_.emplace_back(std::make_unique<vqDWorkRec>()); }
  int getCompDWorkRecordIndex(int index) const { return getCompDWork(index).recordIndex; }
  DWorkUsage getCompDWorkUsageFlag(int index) const { return getCompDWork(index).usage; }
  /// The first work vector that is a discrete state, or -1.
  int getCompStateDWorkIdx() const;
  DWorkOrigin getCompDWorkOrigin(int index) const { return getCompDWork(index).origin; }
  /// The elements of all work vectors that the block asked for as, say, "RWork".
  std::int64_t getCompWorkVectorWidth(DWorkOrigin origin) const;
  void setCompDWorkZVBIdentifierAndMustNotResolve(int index, std::string identifier);
  DTypeId getCompDWorkDataType(int index) const { return getCompDWork(index).dataType; }

  /// The number of elements of the zero-crossing signals that need events, and of those that are not sampled.
  int getCompNumZCEvents() const;
  int getCompNumNonsampledZCs() const;

  const Rate* getBlockRate() const { return samplingInfo.getBlockRate(); }
  /// The number of rates at which the block runs, and the task identifier of each.
  int getCompNumTs() const { return samplingInfo.getNumTs(); }
  int getGlobalRateIdxFromLocalRateIdx(int index) const { return samplingInfo.getLocalRate(index)->tid(); }
  int getCompGlobalRateIdxForInputPort(int port) const { return samplingInfo.getInputPortRate(port)->tid(); }
  int getCompGlobalRateIdxForOutputPort(int port) const { return samplingInfo.getOutputPortRate(port)->tid(); }
  int getCompRateIdxForSingleRuntimeRateBlock() const { return getGlobalRateIdxFromLocalRateIdx(0); }
  /// The block as a whole has a rate, not each of its ports.
  bool getIsPreCompSingleRateBlock() const { return !samplingInfo.hasPortBasedRates(); }
  bool isBlockSingleRateTriggered() const { return getBlockRate()->kind() == RateKind::Reference; }
  /// Whether the block runs at a triggered rate of task identifier `tid`; a subsystem also where a port block of its
  /// control inputs does.
  bool isTriggeredTID(int tid) const;

  bool getGrSynthesizedBlock() const { return getGrSynthesizedBlockReason() != VQ_SYNT_BLK_REASON_NONE; }
  /// The drawn block behind a chain of synthesized ones; the block itself when it names no original.
  const VQBlock* getGrTrueOrigBlockFromSynthBlockInfo() const;
  /// The output of that block behind one of this block's; negative for none.
  int getTrueOrigPortIndex(int port) const {
    return port < vq::count(getOriginalPortNumbers()) ? getOriginalPortNumbers()[port] - 1 : port;
  }
  bool hasMask() const { return isMasked() || !getMaskType().empty() || !parameters.getTunableCollapsed().empty(); }
  /// Virtual or removed: the block has no code.
  bool isVirtualOrRemoved() const { return getGrVirtualBlock() || isRemoved(); }

  bool getCompCanEmitIR() const { return getCanEmitIRState() != CanEmitIR::No; }
  void setCompCanEmitIR(bool canEmit) { setCanEmitIRState(canEmit ? CanEmitIR::Yes : CanEmitIR::No); }
  void setCompCanEmitIR(bool canEmit, resource_core::BaseMsgID reason) {
    setCompCanEmitIR(canEmit);
    setCanEmitIRReason(std::move(reason));
  }
  /// Why the IR can or cannot emit the block's code. A block whose template function the IR calls has that reason
  /// without a record of it, which would otherwise take room in almost every block.
  std::optional<resource_core::BaseMsgID> getCanEmitIRReason() const;

  /// Writes what a block of a class of its own adds to its record.
  virtual void ZVB(BdWriteInfo* /*wrInfo*/) const {}

  [[nodiscard]] vqsvDiagnosticImpl* CreateDiagnostic(resource_core::BaseMsgID message) const;
  [[noreturn]] void CreateDiagnosticAndThrow(resource_core::BaseMsgID message) const;

private:
  friend class vqGraph;
  friend class VQCompBD;

  InternalBlockTypeEnum type_;
  int handle_ = 0;
  /// Kept once for all blocks of the type.
  vq::SharedText typeName_;
  VQRootBD* diagram_ = nullptr;
  vqGraph* graph_ = nullptr;
  std::list<VQBlock*>::iterator positionInGraph_;
  PortStore ports_;
  std::vector<std::unique_ptr<vqDWorkRec>> dworks_;

#define VQ_FACTS_OWNER VQBlock
#define VQ_FACTS_TABLE "engine/blocks/Block.def"
#define VQ_FACTS_SPARSE
#include "support/Facts.inc"
};

/// The number of an Inport, its shadow or an Outport in its graph, from 1.
inline int GetInputPortNumber(const VQBlock* inport) {
  return inport->getPortIndex() + 1;
}
inline int GetOutputPortNumber(const VQBlock* outport) {
  return outport->getPortIndex() + 1;
}

inline bool IS_ROOT_INPORT_BLOCK(const VQBlock* block) {
  return block->getBlockType() == VQ_INPORT_BLOCK && !block->getParent();
}

inline bool IS_ROOT_OUTPORT_BLOCK(const VQBlock* block) {
  return block->getBlockType() == VQ_OUTPORT_BLOCK && !block->getParent();
}

/// A subsystem that is a state chart, and a block anywhere inside one.
bool BlockIsLumetra(const VQBlock* block);
bool BlockIsChildOfLumetraChart(const VQBlock* block);
