// The fields that say where the data of a port comes from, added to the record that the caller has opened.

#include "vqcg_impl/records/SignalSources.h"

#include "engine/blocks/SubsystemBlock.h"
#include "engine/blocks/VQBlock.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/connectivity/VarDims.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CanonicalIO.h"
#include "engine/systems/ForEach.h"
#include "engine/systems/ModelReferenceTarget.h"
#include "ir/Var.h"
#include "ir_context/types/ZVBTypeContext.h"
#include "ir_context/variables/VarTags.h"
#include "support/Assert.h"
#include "support/PlatformFeatures.h"
#include "support/Sizes.h"
#include "symbolic/SymbolicDims.h"
#include "vqcg_impl/ports/VQCGPortUtils.h"
#include "vqcg_impl/signals/SourceSignal.h"
#include "vqcg_impl/writer/BdWriteInfo.h"
#include "vqcg_impl/zvbcg/DimSizeDWorks.h"
#include "vqcg_impl/zvbcg/ZVBCGTest.h"
#include "vqcg_impl/zvbcg/ZVBCGTypeVQ.h"
#include "zvbgen/records/ArgumentDetails.h"
#include "zvbgen/records/ElementCounts.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace {

using zvbgen::records::elementCount;

// Writes the record fields that name the signal, element offset and region behind a port. An
// ordinary input port prints its whole source list at once, while output ports and the ports of
// referenced models build one signal object and share the single-signal writer. The
// referenced-model variants first look for a canonical input or output of the hidden subsystem and
// fall back to a scoped signal when there is none. Where offsets and regions are compared as text,
// one that reads exactly "[0]" is left out, so an absent field stands for that default.
constexpr std::string_view kWholeSignal = "[0]";

/// The width of what an input stands for: an Outport of a For Each subsystem gathers all iterations.
std::int64_t inputWidth(const VQBlock* block, int port) {
  // The Outport number counts from one and port indices from zero, hence the subtraction: Outport
  // 3 takes the width of the parent's output port 2. An Outport without a parent, or whose parent
  // is not a For Each subsystem, falls through to its own input width.
  if (block->getBlockType() == VQ_OUTPORT_BLOCK)
    if (const SubsystemBlock* parent = block->getParent(); parent && VQImplicitIterSSUtil::IsForEachSS(parent))
      return parent->getOutputPort(GetOutputPortNumber(block) - 1)->getCompDimsWidth();
  return block->getInputPort(port)->getCompDimsWidth();
}

/// A block whose code the IR builds and whose record the file leaves out describes no sizes.
bool writesDimSizeFields(const VQBlock* block) {
  const InternalBlockTypeEnum type = block->getBlockType();
  if (type == VQ_OPAQUE_BLOCK || type == VQ_SUBSYSTEM_BLOCK)
    return false;
  // Opaque and subsystem blocks have already been refused by type, so this test decides for the
  // remaining blocks only.
  return ZVBCGTest::bKeepZVBBlockRecord(block);
}

void writeInputDimSizeFields(vqs::writer::blockDiagram* writer, const VQBlock* block, int port) {
  if (!writesDimSizeFields(block) || !VqVarDimsUtil::InputHasVarDimsElement(block, port))
    return;
  // The work vector map index comes from the same call in both branches; the field name is what
  // tells the cases apart. A canonical dimension size also needs its canonical index, so that case
  // writes two fields and the other one.
  if (isBlockInputDimSizeCanInput(block, port)) {
    writer->wrIntegerParam("CanonicalDimSizeDWorkIdx", getCanDWorkIdxForBlockInput(block, port));
    writer->wrIntegerParam("DimSizeDWorkMR", getDWMapIdxForBlockInput(block, port));
  } else {
    writer->wrIntegerParam("DimSizeDWork", getDWMapIdxForBlockInput(block, port));
  }
}

/// The canonical output of a referenced model's hidden subsystem that an output writes to.
std::unique_ptr<VQCG::SignalBase> canonicalOutputOf(const VQCompBD* cbd, const VqeActSrc& region) {
  // Null means that the output drives no root output in canonical form, and both callers then fall
  // back to a scoped signal.
  if (!IsModelRefCanOutputDrivingRootOutport(region.getOutputPort()->getBlock(), region.getOutputPort()->getIndex()))
    return nullptr;
  const bdCompInfo* hidden = ModelrefGetHiddenSubsystemCompInfo(cbd);
  const std::optional<ZVB::CanOutputRegion> found = ZVB::findCanOutput(region, hidden);
  // Once the check above has passed, the region must be found in the hidden subsystem, because the
  // result is dereferenced on the next line.
  VQ_ASSERT_MSG(found.has_value(), "foundCanOut");
  return std::make_unique<VQCG::CanonicalOutput>(hidden, region.getOutputPort(), *found, /*addRegionLen=*/false);
}

/// A bus element that middleware types carry is reached through field accessors when its source's variable is one of a
/// service.
bool useStructFieldAccessors(const VQBlock* block, int port) {
  // The first actual source alone decides for the whole port, and a port without sources answers
  // false.
  const VqeActSrcs sources = vqeGetActSrcs(block, port);
  if (sources.empty())
    return false;
  const vqPort* output = sources.front().getOutputPort();
  const int buffer = output->getBufferIndex();
  const BlockIOTable& table = output->getBlock()->getCompBd()->blockIO;
  // A negative index means that the output has no buffer. It has to be caught before the cast,
  // which would turn -1 into a huge unsigned index that lies outside the table.
  const CG::Var* var = buffer < 0 ? nullptr : table.buffers.at(static_cast<std::size_t>(buffer)).cgVar;
  return var && var->hasTag<VQCG::ServiceVarTag>();
}

/// The start of an output's region as an IR type whose dimensions are that start, when it is symbolic.
void writeSymbolicSignalOffset(vqs::writer::blockDiagram* writer, const VQBlock* block, int port) {
  const VQCG::CompOutputPort compPort(block, port, gcg_BlockParentNode(block)->getCompInfo());
  const VQCG::CompOutputPortSymbolicDims symbolic(block, port, compPort);
  const VQRootBD* root = block->getCompBd()->getRootBD();
  // Registering the constant 0 yields the table index that stands for a zero start. Comparing
  // indices then tells whether the symbolic start is zero, in which case no field is written.
  const int zeroOffset = root->getSymbolicDimsTable()->registerSymbolicDims(0);
  if (!symbolic.hasSymbolicDimensions() || symbolic.getStartIndex() == zeroOffset)
    return;
  // The symbolic offset describes the port as a whole, so the region has to cover its full width.
  VQ_ASSERT_MSG(block->getOutputPort(port)->getCompDimsWidth() == compPort.getRegionLen(),
                "aBlock->getCompOutputPortWidth(aOutputPortIdx) == compOutPort.getRegionLen()");
  const vqPort* output = block->getOutputPort(port);
  CG::Type* type =
      ZVBCGTypeVQ::createCGTypeFromVQTypeAndSymbolicDims(root, output->getDataType(), symbolic.getStartIndex(),
                                                         output->isComplex(), ZVBCG::IsVarDims::No, ZVBCG::IS_FLAT::No);
  VQ_ASSERT_MSG(type != nullptr, "cgType != nullptr");
  writer->wrIntegerParam("SymbolicSignalOffset", root->getZVBTypeContext()->getCGIndexForCGType(type));
}

} // namespace

/// "SignalSrc", the bus selection and "SignalOffset" of one signal.
void writeSingleSignal(vqs::writer::blockDiagram* writer, const VQCG::SignalBase& signal) {
  writer->wrVector("SignalSrc", 1, signal.toSignalStr());
  // An element index of -1 means that no bus element is selected. Otherwise both bus fields get as
  // many entries as the region has elements, unlike the source and the offset, which have one.
  if (signal.getBusSelElIdx() != -1) {
    writer->wrVector("BusSelElIdx", signal.getRegionLen(), signal.toBusSelElOffsetStr());
    writer->wrVector("BusSelElCGTypeId", signal.getRegionLen(), signal.toBusSelElCGTypeIdStr());
  }
  // The offset is left out only for a single element at the start. Start 0 with length 4 still
  // writes it, and so does start 3 with length 1.
  if (signal.getStartIdx() > 0 || signal.getRegionLen() > 1)
    writer->wrVector("SignalOffset", 1, signal.toOffsetStr());
}

void VQCG::WriteInputPortSignalSrc(BdWriteInfo* wrInfo, const VQBlock* block, int port) {
  vqs::writer::blockDiagram* writer = wrInfo->getWriter();
  // The same count sizes every vector below, so that the entries line up. It goes through
  // inputWidth so that an Outport of a For Each subsystem is sized by the gathered output.
  const std::int64_t count = elementCount(inputWidth(block, port));
  const SourceSignal sources(block, port);

  writer->wrVector("SignalSrc", count, sources.toSignalStr());
  if (sources.isBusSelElOffsetPresent()) {
    writer->wrVector("BusSelElIdx", count, sources.toBusSelElOffsetStr());
    writer->wrVector("BusSelElCGTypeId", count, sources.toBusSelElCGTypeIdStr());
    // The accessor flag is written only beside a bus selection, and as an explicit 0 or 1, so with
    // the feature on a reader finds it for every bus element input.
    if (VQFEAT_VQCGDDSStructTypes.value() == 1)
      writer->wrIntegerParam("UseStructFieldAccessors", useStructFieldAccessors(block, port) ? 1 : 0);
  }
  if (const std::string offset = sources.toOffsetStr(); offset != kWholeSignal)
    writer->wrVector("SignalOffset", count, offset);
  if (const std::string region = sources.toRegionStr(); region != kWholeSignal)
    writer->wrVector("SignalRegion", count, region);
  writeInputDimSizeFields(writer, block, port);
}

void VQCG::WriteOutputPortSignalSrc(BdWriteInfo* wrInfo, const VQBlock* block, int port) {
  VQ_ASSERT_MSG(!block->getGrVirtualBlock(), "!aBlock->getGrVirtualBlock()");
  vqs::writer::blockDiagram* writer = wrInfo->getWriter();
  const OutputPortSignal signal(block, port);
  writeSingleSignal(writer, signal);
  // Repeats the condition under which writeSingleSignal writes the numeric offset, so the symbolic
  // one appears only next to it. If one condition changes, the other has to follow.
  if ((signal.getStartIdx() > 0 || signal.getRegionLen() > 1) && block->getCompBd()->useDimensionSymbolInCoder())
    writeSymbolicSignalOffset(writer, block, port);
}

void VQCG::WriteMdlRefInputPortSignalSrc(BdWriteInfo* wrInfo, const VQBlock* block, int port) {
  const VqeActSrcs sources = vqeGetActSrcs(block, port);
  // The first source is read right below, which an empty list would not allow. Further sources are
  // not looked at here.
  VQ_ASSERT(!sources.empty());
  const VqeActSrc& first = sources.front();
  const VQBlock* source = first.getOutputPort()->getBlock();
  const VQCompBD* cbd = block->getCompBd();

  std::unique_ptr<SignalBase> signal;
  if (IS_ROOT_INPORT_BLOCK(source) && block->getInputPort(port)->isCanonicalInput() &&
      cbd->getRootBD()->isModelReferenceTarget()) {
    const bdCompInfo* hidden = ModelrefGetHiddenSubsystemCompInfo(cbd);
    // An index of -1 means that the source is no canonical input of the hidden subsystem. The
    // signal then stays null and the scoped fallback below takes over.
    if (const int index = vqcomp::findCanInput(first, hidden); index != -1) {
      signal = std::make_unique<CanonicalInput>(hidden, index, &first, /*addRegionLen=*/false);
      // The canonical input is looked up by the source, so both must start at the same element;
      // otherwise the record would point at other data than the port reads.
      VQ_ASSERT_MSG(first.getStartEl() == signal->getStartIdx(), "actSrcs->getStartEl() == sig.getStartIdx()");
    }
  } else if (ZVB::isCanonicalOutput(source, first.getOutputPort()->getIndex())) {
    // The region is traced through memory layout blocks first, because the canonical output is
    // searched by the region reached there and not by the source port itself.
    signal = canonicalOutputOf(
        cbd, VqMemLayoutBlkMgr::getPortRegionThruMemLayoutBlks(source, first.getOutputPort()->getIndex()));
  }
  if (!signal)
    signal = std::make_unique<ScopedSignal>(&first);
  writeSingleSignal(wrInfo->getWriter(), *signal);
}

void VQCG::WriteMdlRefOutputPortSignalSrc(BdWriteInfo* wrInfo, const VQBlock* block, int port) {
  VQ_ASSERT_MSG(!block->getGrVirtualBlock(), "!b->getGrVirtualBlock()");
  std::unique_ptr<SignalBase> signal =
      canonicalOutputOf(block->getCompBd(), VqMemLayoutBlkMgr::getPortRegionThruMemLayoutBlks(block, port));
  if (!signal)
    signal = std::make_unique<ScopedSignal>(block->getOutputPort(port));
  writeSingleSignal(wrInfo->getWriter(), *signal);
}

void VQCG::WriteSignalSrcForSignal(BdWriteInfo* wrInfo, const VQBlock* block, int port) {
  vqs::writer::blockDiagram* writer = wrInfo->getWriter();
  const std::int64_t count = elementCount(block->getOutputPort(port)->getCompDimsWidth());

  std::string signalText;
  std::string offsetText;
  // A nonvirtual output outside a subsystem block is its own source and needs no mapping.
  if (!block->getGrVirtualBlock() && block->getBlockType() != VQ_SUBSYSTEM_BLOCK) {
    const UnscopedSignal signal(block->getOutputPort(port));
    signalText = signal.toSignalStr();
    offsetText = signal.toOffsetStr();
  } else {
    VQ_ASSERT_MSG(!block->getGrSynthesizedBlock(), "!(b->getGrSynthesizedBlock())");
    // A virtual output stands for the actual sources that it maps through, whether or not it feeds anything.
    const std::vector<VqeActSrc> sources = getActSrcsForOutputPortThruMapping(block, port);
    std::vector<std::string> signals;
    std::vector<std::string> offsets;
    for (const VqeActSrc& source : sources) {
      const UnscopedSignal signal(&source);
      // Each source appends to a fresh string at the same position in both lists, so signal and
      // offset entries stay paired. Two pieces A and B are later joined as "[A, B]".
      signal.addToSignalStr(signals.emplace_back());
      signal.addToOffsetStr(offsets.emplace_back());
    }
    signalText = fmt::format("[{}]", fmt::join(signals, ", "));
    offsetText = fmt::format("[{}]", fmt::join(offsets, ", "));
  }
  writer->wrVector("SignalSrc", count, signalText);
  // With two or more mapped sources the joined text contains a comma and can't equal the default,
  // so the offsets are written even if each of them is zero.
  if (offsetText != kWholeSignal)
    writer->wrVector("SignalOffset", count, offsetText);
}
