// The data ports of a compiled block, and the signals that they read and write.
#include "CompiledModel/BlockWrapper.h"
#include "engine/blocks/VQBlock.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/connectivity/VarDims.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CanonicalIO.h"
#include "ir_context/types/ZVBTypeContext.h"
#include "support/Assert.h"
#include "vqcg_impl/records/BlockRecords.h"
#include "vqcg_impl/signals/SourceSignal.h"
#include "vqcg_impl/zvbcg/DimSizeDWorks.h"
#include "vqcg_impl/zvbcg/ZVBCGIndex.h"
#include "vqcg_impl/zvbcg/ZVBCGTest.h"
#include "vqcg_impl/zvbcg/ZVBCGTypeVQ.h"

namespace VQCG {

namespace {

using CGModelMF0::CommonPortData;

// Index 0 is treated like a missing type, so callers see one empty result for both and never store
// 0.
std::optional<int> toCGTypeIndex(const CG::Type* type, const VQRootBD* bd) {
  const int index = type ? bd->getZVBTypeContext()->getCGIndexForCGType(type) : 0;
  return index != 0 ? std::optional(index) : std::nullopt;
}

// Only what differs from a whole scalar is written. A region of 3 elements from position 2 of a
// signal of 8 gets width 3, offset 2 and container size 8; a scalar gets none of them.
void addSignal(CommonPortData& data, const SignalBase& signal) {
  auto& element = data.addToSignals({});
  element.setSignalType(signal.getSignalType());
  element.setDataIdx(signal.getIdx());
  if (signal.getRegionLen() != 1)
    element.setWidth(signal.getRegionLen());
  if (signal.getStartIdx() > 0)
    element.setOffset(signal.getStartIdx());
  if (signal.getWidth() != 1)
    element.setContainerSize(signal.getWidth());
}

// An input can be put together from several signals, and each piece gets its own element in list
// order. populateConnectedSources later refers to the pieces by that position, so the order must
// not change.
void addInputPortSignals(CommonPortData& data, const VQBlock* block, int index) {
  const SourceSignal source(block, index);
  for (const auto& piece : source.getSignalList())
    addSignal(data, *piece);
}

void addOutputPortSignal(CommonPortData& data, const vqPort* port) {
  if (port->isCanonicalOutput()) {
    const VqCallGraphNode* parent = gcg_BlockParentNode(port->getBlock())->getCanIOParent();
    // The root has no canonical interface to search. There, or when the parent's interface holds
    // no region for the port, the output is described by its scoped signal instead.
    const auto region = parent->isRootNode() ? std::nullopt : ZVB::findCanOutput(port, parent->getCompInfo());
    if (region) {
      const std::int64_t busSelElIdx = region->busElement;
      // The whole output is expected here, not one element of a bus; the element index isn't
      // copied, so a selected one would be lost without notice.
      VQ_ASSERT(busSelElIdx == VqeActSrcAttributes::DEFAULT_BUSELIDX);
      return addSignal(data, CanonicalOutput(parent->getCompInfo(), port, *region));
    }
  }
  addSignal(data, ScopedSignal(port));
}

void populateTypeIndices(CommonPortData& data, const vqPort* port) {
  using namespace ZVBCG;
  const VQBlock* block = port->getBlock();
  const int index = port->getIndex();
  const CG::Type* type = port->isInput()
                             ? ZVBCGTypeVQ::getBlockInputType(block, index, IS_FLAT::No, KeepAllDims::Yes)
                             : ZVBCGTypeVQ::getBlockOutputType(block, index, IS_FLAT::No, -1, KeepAllDims::Yes);
  // Without an IR type the index is left alone, and populateEngineType later reads -1 as the sign
  // to describe the port by the engine's type.
  if (const std::optional<int> typeIndex = toCGTypeIndex(type, block->getGrBlockDiagram()))
    data.setCGTypeIdx(*typeIndex);
  const int container = port->isInput() ? getBlockInputTypeIdx(block, index, HighOrLowLevelType::Low)
                                        : getBlockOutputTypeIdx(block, index, HighOrLowLevelType::Low);
  // The container is stored only when the low-level type differs from the index held by now, so
  // this test has to follow the assignment above.
  if (container != data.getCGTypeIdx())
    data.setContainerCGTypeIdx(container);
}

void populateUnit(CommonPortData& data, const vqPort* port) {
  if (!port->getBlock()->getGrBlockDiagram()->unitsAllowed())
    return;
  const int unitId = port->getCompUnitId();
  // Units must be resolved by this time. One that is still dynamically typed fails the check, and
  // the port is left without a unit index, as is a port with no unit.
  if (!VQ_VERIFY_MSG(unitId != NamedUnit::kDynamicallyTyped, "unitId != DYNAMICALLY_TYPED"))
    return;
  if (unitId != NamedUnit::kNone)
    data.setUnitIdx(unitId);
}

/// Tells template code where the current sizes of a variable-size port are.
void populateDimSizeDWork(CommonPortData& data, const vqPort* port) {
  const VQBlock* block = port->getBlock();
  const int index = port->getIndex();
  // Template code is involved in two cases: the block can't emit IR at all, or its IR calls a
  // template function.
  const bool hasTemplateCode = !block->getCompCanEmitIR() || block->getCompPGTBlockFuncCalledFromIR();
  if (!hasTemplateCode || block->getBlockType() == VQ_OPAQUE_BLOCK || block->asSubsystem())
    return;
  // Exactly one of the two fields is written for a variable-size port: the canonical index when
  // the sizes arrive through the system's interface, otherwise the index from the work vector map.
  // A port of fixed size gets neither.
  if (port->isInput() && VqVarDimsUtil::InputHasVarDimsElement(block, index)) {
    if (isBlockInputDimSizeCanInput(block, index))
      data.setCanonicalDimSizeDWorkIdx(getCanDWorkIdxForBlockInput(block, index));
    else
      data.setDimSizeDWork(getDWMapIdxForBlockInput(block, index));
  } else if (port->isOutput() && VqVarDimsUtil::OutputHasVarDimsElement(block, index)) {
    if (isBlockOutputDimSizeCanInput(block, index))
      data.setCanonicalDimSizeDWorkIdx(getCanDWorkIdxForBlockOutput(block, index));
    else
      data.setDimSizeDWork(getDWMapIdxForBlockOutput(block, index));
  }
}

// Shared by both kinds of port. An input may bring in any number of signals, while an output adds
// exactly one.
CommonPortData makeCommonPortData(const vqPort* port) {
  CommonPortData data;
  data.setRecordType(port->isInput() ? CGModelMF0::Literal(u"DataInputPort") : CGModelMF0::Literal(u"DataOutputPort"));
  populateTypeIndices(data, port);
  // Only a block that tells frames from samples says which a port carries; a bus whose elements differ says neither.
  if (port->getBlock()->handlesFrames() && !port->isComposite())
    data.setIsFrameData(port->isFrameBased());
  data.setIsContinuousQuantity(port->isContinuousQuantity());
  populateUnit(data, port);
  if (port->isInput())
    addInputPortSignals(data, port->getBlock(), port->getIndex());
  else
    addOutputPortSignal(data, port);
  populateDimSizeDWork(data, port);
  return data;
}

// Sources Ground and Gain give "yes", two Grounds give "all". The order of the tests matters for
// an empty list, which satisfies both conditions: tested this way round, it gives "no".
CGModelMF0::Literal groundState(const VqeActSrcs& sources) {
  const auto isGround = [](const VqeActSrc& source) { return source.getBlock()->getBlockType() == VQ_GROUND_BLOCK; };
  if (std::ranges::none_of(sources, isGround))
    return u"no";
  if (std::ranges::all_of(sources, isGround))
    return u"all";
  return u"yes";
}

/// A port without an IR type is described by the engine's.
void populateEngineType(CGModelMF0::CompiledDataInputPort& element, const vqPort* port) {
  if (element.getPortData()->getCGTypeIdx() != -1)
    return;
  const DTypeId type = port->getDataType();
  // Double is left out like a missing type, so an unset index on a port without an IR type can
  // stand for either.
  if (type != VQ_NO_DTYPE_ID && type != VQ_DOUBLE)
    element.setDataTypeIdx(type);
  if (port->isComplex())
    element.setIsComplex(true);
}

void populateConnectedSources(CGModelMF0::CompiledDataInputPort& element, const vqPort* port,
                              const VqeActSrcs& sources) {
  const int numSignals = vq::count(element.getPortData()->getSignals());
  // The signals are seen from the system that holds the block, so they need not be as many as the sources.
  const int numConnected = std::min(numSignals, vq::count(sources));
  // k counts signals and sources alike, so source 0 is paired with signal 0; sources beyond the
  // last signal are ignored.
  for (int k = 0; k < numConnected; ++k) {
    const VQBlock* source = sources[k].getBlock();
    // A skipped source leaves a gap rather than moving the others up: if only sources 0 and 2 keep
    // their records, the entries carry signal indices 0 and 2.
    if (!ZVBCGTest::bKeepZVBBlockRecord(source))
      continue;
    // Set only when one signal makes up the whole input and its source keeps its record, because
    // the test comes after the skip above.
    if (port->acceptsExpression() && numSignals == 1)
      element.setRecurseOnInput(true);
    const ZVBCGIndex::ZVBCG_BlockIndex index = ZVBCGIndex::GetZVBBlockIndex(source);
    auto& info = element.addToConnectedSrc(std::make_unique<CGModelMF0::ConnectedDataOutputPortInfo>());
    info.setSignalIdx(k);
    info.setSrcSystemIdx(index.systemIdx);
    info.setSrcBlockIdx(index.blockIdx);
    info.setSrcOutputPortIdx(index.getOutPortIndex(source, sources[k].getPort()));
  }
}

} // namespace

std::unique_ptr<CGModelMF0::CompiledDataInputPort> makeCompiledDataInputPort(const VQBlock* block, int index) {
  const vqPort* port = block->getInputPort(index);
  const VqeActSrcs sources = vqeGetActSrcs(block, index);
  auto element = std::make_unique<CGModelMF0::CompiledDataInputPort>();
  // Must come before the last two steps: populateEngineType reads the type index from this data,
  // and populateConnectedSources counts its signals.
  element->setPortData(makeCommonPortData(port));
  element->setHaveGround(groundState(sources));
  populateEngineType(*element, port);
  populateConnectedSources(*element, port, sources);
  return element;
}

std::unique_ptr<CGModelMF0::CompiledDataOutputPort> makeCompiledDataOutputPort(const VQBlock* block, int index) {
  const vqPort* port = block->getOutputPort(index);
  auto element = std::make_unique<CGModelMF0::CompiledDataOutputPort>();
  element->setPortData(makeCommonPortData(port));
  // The two flags go together here: an output that is an expression is also marked as a trivial
  // one, and any other output leaves both unset.
  if (port->isOutputExpression()) {
    element->setOutputExpression(true);
    element->setTrivialOutputExpression(true);
  }
  return element;
}

} // namespace VQCG
