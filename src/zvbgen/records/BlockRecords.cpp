// The parts of a block's record that all blocks share: the defaults, the roll regions and the port records.

#include "vqcg_impl/records/BlockRecords.h"

#include "engine/blocks/SubsystemBlock.h"
#include "engine/blocks/VQBlock.h"
#include "engine/blocks/vqPort.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/connectivity/VarDims.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/rates/Rate.h"
#include "engine/rates/RateUtils.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/types/ZVBTypeContext.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "support/Sizes.h"
#include "vqcg_impl/records/CommonFields.h"
#include "vqcg_impl/records/SignalSources.h"
#include "vqcg_impl/writer/BdWriteInfo.h"
#include "vqcg_impl/zvbcg/DimSizeDWorks.h"
#include "vqcg_impl/zvbcg/NdIndexingBlockUtils.h"
#include "vqcg_impl/zvbcg/ZVBCGIndex.h"
#include "vqcg_impl/zvbcg/ZVBCGTest.h"
#include "vqcg_impl/zvbcg/ZVBCGTypeVQ.h"
#include "zvbgen/records/ElementCounts.h"
#include "zvbgen/records/PortBlocks.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <span>

namespace {

using zvbgen::records::elementCount;

using ZVBCG::CreateSymbolicDims;
using ZVBCG::IS_FLAT;
using ZVBCG::KeepAllDims;

/// -1 stays -1, the unbounded width becomes the largest 32-bit one.
int widthOf(const vqPort* port) {
  return vq::narrowSize(port->getCompDimsWidth());
}

// Both ends are inclusive, and a run of one element collapses to a single number: 3 and 3 give
// "3", 0 and 3 give "0:3". The roll regions of blocks and ports both go through here, which lets
// their texts be compared as strings.
std::string rangeText(int start, int end) {
  return start == end ? fmt::format("{}", end) : fmt::format("{}:{}", start, end);
}

/// The common width of a block's ports, ignoring scalars; nothing when two ports differ.
std::optional<int> commonWidth(std::span<vqPort* const> ports, int numPorts) {
  // A block without ports on this side reports 0, which the caller must tell apart from the empty
  // result for ports that disagree.
  if (numPorts == 0)
    return 0;
  // Widths 1, 4, 1, 4 give 4, because a scalar goes with any width; 3 and 4 give nothing.
  int common = widthOf(ports[0]);
  for (int i = 1; i < numPorts; ++i) {
    const int width = widthOf(ports[i]);
    if (width == 1 || width == common)
      continue;
    // A common width other than 1 came from a port that is not scalar, so a second such width is a
    // real conflict. While it is still 1, the first wider port sets it.
    if (common != 1)
      return std::nullopt;
    common = width;
  }
  return common;
}

// Besides writing the field, this keeps the text in the info, where writeCommonInputPortInfo later
// compares each input's own regions with it.
void writeRollRegions(ZVBInfo* info, std::string text, std::int64_t count) {
  // The text must be written before the next statement moves it away.
  getRecordWriter(info)->wrVector("RollRegions", count, text);
  info->rollRegionText = std::move(text);
}

/// Runs of elements over which every input of width `width` is contiguous.
std::string rollInputs(ZVBInfo* info, const VQBlock* block, int numInputs, int width) {
  // A failure to grow is raised here, before any region has been computed or written.
  vq::throwIfError(GrowDblVect(info, numInputs));
  const bool stopAtRootInport = block->getCompBd()->rootInportsBreakContiguity();
  std::vector<ContiguityCursor> cursors;
  std::vector<int> ends(numInputs);
  // Each input has its own cursor, and ends[i] holds the inclusive end of the run that the cursor
  // reported last, beginning with the run at element 0.
  for (int i = 0; i < numInputs; ++i)
    ends[i] = cursors.emplace_back(block, i, stopAtRootInport).endOf(0);

  std::vector<std::string> ranges;
  // Each pass emits the longest run from start that no input breaks. With width 6, one input
  // contiguous over 0:3 and 4:5 and another over 0:1 and 2:5, the passes end at 1, 3 and 5 and
  // give "[0:1, 2:3, 4:5]".
  for (int start = 0;;) {
    int end = width - 1;
    for (int i = 0; i < numInputs; ++i) {
      const int inputWidth = widthOf(block->getInputPort(i));
      // A scalar feeds the same element to every iteration, so it never cuts a run. Its recorded
      // end of 0 must not enter the minimum below.
      if (inputWidth == 1)
        continue;
      VQ_ASSERT_MSG(inputWidth == width, "width == blockWidth");
      // The cursor is asked again just when start has reached the end of the known run and
      // elements remain behind it. An input whose run extends past start keeps its end for this
      // pass.
      if (start >= ends[i] && ends[i] != inputWidth - 1) {
        ends[i] = cursors[static_cast<std::size_t>(i)].endOf(start);
        VQ_ASSERT_MSG(start <= ends[i] && ends[i] < inputWidth, "startIdx <= endEl && endEl < width");
      }
      end = std::min(end, ends[i]);
    }
    // The start must not pass the end, or the next start would not advance and the loop would not
    // finish.
    VQ_ASSERT_MSG(start <= end && end < width, "startIdx <= endIdx && endIdx < blockWidth");
    ranges.push_back(rangeText(start, end));
    if (end == width - 1)
      return "[" + fmt::format("{}", fmt::join(ranges, ", ")) + "]";
    // Regions are adjacent: the next one begins right after the inclusive end, so together they
    // cover 0 to width - 1 without gaps.
    start = end + 1;
  }
}

// The caller has already ruled out width 0. A single element needs no walk over the sources; a
// width above 1 is split where any input's source stops being contiguous.
void rollBlockInputs(ZVBInfo* info, const VQBlock* block, int numInputs, int width) {
  if (width == 1)
    writeRollRegions(info, "[0]", 1);
  else if (width < 1)
    writeRollRegions(info, fmt::format("[0:{}]", width - 1), 1);
  else
    writeRollRegions(info, rollInputs(info, block, numInputs, width), width);
}

/// The function-call subsystem that an output or input signal calls, as its call-graph index and its port: the pair
/// that the engine gives the signal when its query answers 3.
void writeSystemToCall(const ZVBInfo* info, const vqPort* port) {
  // Any length other than two means that there is no single system and port to name, and the field
  // is left to its default.
  const std::vector<int>& called = port->getSystemToCall();
  if (called.size() == 2)
    getRecordWriter(info)->wrIntegerVector("SystemToCall", called[0], called[1]);
}

/// "yes" for a frame-based port; "mixed" for a bus some of whose elements are frame based.
void writeFrameData(const ZVBInfo* info, const vqPort* port) {
  // Nothing is written for a port without frames, since the port defaults already say "no".
  if (port->isComposite()) {
    if (port->hasFrameElements())
      getRecordWriter(info)->wrUnquotedParam("FrameData", "mixed");
  } else if (port->isFrameBased()) {
    getRecordWriter(info)->wrUnquotedParam("FrameData", "yes");
  }
}

// Writes the fields that data and control inputs share, mostly those that differ from
// WriteInputPortDefaults. It reads the block's roll region text from the info, so
// WriteBlockRollRegions must have run for the same block before.
void writeCommonInputPortInfo(ZVBInfo* info, const VQBlock* block, int port) {
  vqs::writer::blockDiagram* writer = getRecordWriter(info);
  const vqPort* input = block->getInputPort(port);
  writeSystemToCall(info, input);

  // An input with a type of its own in the type table is described by index. The container index,
  // taken from the low-level type, is added when the two differ, so a reader takes a missing
  // container to equal CGTypeIdx.
  if (const int typeIdx = VQCG::getBlockInputTypeIdx(block, port, VQCG::HighOrLowLevelType::High); typeIdx != -1) {
    writer->wrIntegerParam("CGTypeIdx", typeIdx);
    if (const int container = VQCG::getBlockInputTypeIdx(block, port, VQCG::HighOrLowLevelType::Low);
        container != typeIdx)
      writer->wrIntegerParam("ContainerCGTypeIdx", container);
  } else {
    // Without a type index the input falls back to the engine's data type and complexity. The
    // types -1 and 0 are left out.
    if (const DTypeId type = input->getDataType(); type != -1 && type != 0)
      writer->wrIntegerParam("DataTypeIdx", type);
    if (input->isComplex())
      writer->wrUnquotedParam("ComplexSignal", "yes");
  }

  // The source of element 0 stands for the whole input here. It is named by system, block and
  // output port, and just when its block has a record that the indices can refer to.
  if (input->acceptsExpression())
    if (const VQBlock* source = vqengcls::ouGetSrcBlock(block, port, 0);
        source && ZVBCGTest::bKeepZVBBlockRecord(source)) {
      const ZVBCGIndex::ZVBCG_BlockIndex index = ZVBCGIndex::GetZVBBlockIndex(source);
      writer->wrIntegerVector(
          "SrcIdx", index.systemIdx, index.blockIdx,
          ZVBCGIndex::ZVBCG_BlockIndex::getOutPortIndex(source, vqengcls::ouGetSrcPort(block, port, 0)));
    }

  const VqeActSrcs sources = vqeGetActSrcs(block, port);
  const auto numGrounds = std::ranges::count_if(sources, [](const VqeActSrc& source) {
    return source.getOutputPort()->getBlock()->getBlockType() == VQ_GROUND_BLOCK;
  });
  // With three sources, one ground gives "yes" and three give "all"; with none, the default "no"
  // holds.
  if (numGrounds > 0)
    writer->wrUnquotedParam("HaveGround", numGrounds == std::ssize(sources) ? "all" : "yes");

  const InternalBlockTypeEnum type = block->getBlockType();
  const bool isCompound = type == VQ_SUBSYSTEM_BLOCK || type == VQ_B_FUNCTION_BLOCK;
  // An opaque block gets no regions per input. Subsystems and function blocks get them for each
  // input, and other blocks too, except one with a single data input and no data output, whose one
  // input is described by the block's regions.
  const bool hasOwnRegions = type != VQ_OPAQUE_BLOCK && (isCompound || block->getGrNumDataOutputPorts() != 0 ||
                                                         block->getGrNumDataInputPorts() != 1);
  if (hasOwnRegions) {
    const int width = widthOf(input);
    const bool stopAtRootInport = block->getCompBd()->rootInportsBreakContiguity();
    ContiguityCursor regions(block, port, stopAtRootInport);
    std::vector<std::string> ranges;
    // This walks a single input, so a run ends where this input's source ends it, whatever the
    // other inputs do. A width of 0 or less skips the loop and leaves "[]".
    for (int start = 0; start < width;) {
      const int end = regions.endOf(start);
      ranges.push_back(rangeText(start, end));
      start = end + 1;
    }
    const std::string text = "[" + fmt::format("{}", fmt::join(ranges, ", ")) + "]";
    // The comparison is textual, so the separators and brackets must match those of rollInputs. An
    // ordinary block's input repeats its regions just when they differ from the block's; a
    // compound block writes them regardless, as WriteBlockRollRegions returns early for a
    // subsystem.
    if (isCompound || text != info->rollRegionText)
      writer->wrVector("RollRegions", elementCount(input->getCompDimsWidth()), text);
  }

  // The flag also guards the default "yes" in WriteInputPortDefaults; both places must test it, or
  // a "no" would appear without a default to override.
  if (info->recordFeedThrough && !input->isDirectFeedThrough())
    writer->wrUnquotedParam("DirectFeedThrough", "no");
  if (const int destination = input->getBufferDstPort(); destination != -1)
    writer->wrIntegerParam("BufferDstPort", destination);
  if (std::ranges::any_of(sources, [](const VqeActSrc& source) {
        return zvbgen::records::isImplicitSelector(source.getOutputPort()->getBlock());
      }))
    writer->wrIntegerParam("HasImplicitSelectSrc", 1);
}

/// The kind of a control input as its record names it.
std::string_view controlPortKind(const VQBlock* portBlock, const vqPort* input) {
  // The port block is asked first, because the port's own kind does not tell a function call from
  // an ordinary trigger. The block may be null, and then the kind alone decides.
  if (portBlock && portBlock->getBlockType() == VQ_TRIGGER_PORT_BLOCK && portBlock->isFunctionCallTrigger())
    return "function-call";
  switch (input->getKind()) {
  case PortKind::Enable: return "enable";
  case PortKind::Trigger: return "trigger";
  case PortKind::Action: return "ifaction";
  case PortKind::Reset: return "reset";
  case PortKind::State: return "state";
  case PortKind::Data: break;
  }
  // Callers pass control inputs, so a data port getting this far is a broken precondition and not
  // a kind to be named.
  VQ_UNREACHABLE("a control input");
}

/// The rate of a control input: its own, except that the input of a subsystem that runs at several rates shares the
/// subsystem's composite rate, which is no task, and then runs at the rate of the port block that stands for it.
const Rate* controlInputRate(const VQBlock* subsystem, int port, const VQBlock* portBlock) {
  const Rate* rate = subsystem->samplingInfo.getInputPortRate(port);
  // Without a port block there is nothing to take a replacement from, so a composite rate is
  // returned as it is.
  return rate && rate->isComposite() && portBlock ? portBlock->getBlockRate() : rate;
}

/// The task of each element of a control input: those that its port block lists, else the input's rate's for all.
std::vector<int> controlPortTids(const Rate* rate, const VQBlock* portBlock, int width) {
  if (portBlock && !portBlock->getElementTids().empty()) {
    // The listed tasks are one per element, so their number has to equal the width of the input.
    VQ_ASSERT_MSG(vq::count(portBlock->getElementTids()) == width, "pWidth == portBlk->getNumTids()");
    return portBlock->getElementTids();
  }
  // At least one entry is made even for a width of 0 or -1, which keeps the size from wrapping
  // when cast and the resulting vector from being empty. An input without a rate counts as
  // constant.
  return std::vector<int>(static_cast<std::size_t>(std::max(width, 1)), rate ? rate->tid() : CONSTANT_TID);
}

/// The rate of the elements of a control input, as a vector of runs of equal tasks.
std::string controlPortRates(const VQBlock* subsystem, int port, const VQBlock* portBlock, int width) {
  // Equal neighbours are folded into one entry with a repeat count: tasks 0, 0, 0, 1 become "[0@3,
  // 1]". Equal tasks that are not adjacent stay separate, since the order of entries gives the
  // position of the elements.
  const std::vector<int> tids = controlPortTids(controlInputRate(subsystem, port, portBlock), portBlock, width);
  std::vector<std::string> runs;
  for (auto run = tids.begin(); run != tids.end();) {
    const auto end = std::find_if(run, tids.end(), [&](int tid) { return tid != *run; });
    const std::string count = end - run > 1 ? fmt::format("@{}", end - run) : "";
    // Concrete tasks are written by number and the rest by word. The triggered test comes before
    // the assertion, which accepts nothing but the constant task.
    if (vqcomp::IsConcreteTID(subsystem, *run)) {
      runs.push_back(fmt::format("{}{}", *run, count));
    } else if (subsystem->isTriggeredTID(*run)) {
      runs.push_back("triggered" + count);
    } else {
      VQ_ASSERT_MSG(*run == CONSTANT_TID, "Invalid TID");
      runs.push_back("constant" + count);
    }
    run = end;
  }
  return fmt::format("[{}]", fmt::join(runs, ", "));
}

} // namespace

// The high level asks for the type with its dimensions kept, the low level for the flat one, which
// keeps its dimensions just for ports that use them for indexing. An input may have no type, and
// -1 then sends the caller to DataTypeIdx.
int VQCG::getBlockInputTypeIdx(const VQBlock* block, int port, HighOrLowLevelType level) {
  const bool isLow = level == HighOrLowLevelType::Low;
  const CG::Type* type = ZVBCG::ZVBCGTypeVQ::getBlockInputType(
      block, port, isLow ? IS_FLAT::Yes : IS_FLAT::No, isLow ? KeepAllDims::No : KeepAllDims::Yes,
      CreateSymbolicDims::Yes,
      vqprmeng::preserveDimensionsIf(isLow && VQCG::NdIndexingBlockUtils::isBlockIoND(block, port)));
  return type ? block->getGrBlockDiagram()->getZVBTypeContext()->getCGIndexForCGType(type) : -1;
}

// This mirrors the input version, but an output must have a type: there is no -1 result, and a
// missing type is an assertion.
int VQCG::getBlockOutputTypeIdx(const VQBlock* block, int port, HighOrLowLevelType level) {
  const bool isLow = level == HighOrLowLevelType::Low;
  const CG::Type* type = ZVBCG::ZVBCGTypeVQ::getBlockOutputType(
      block, port, isLow ? IS_FLAT::Yes : IS_FLAT::No, /*busElement=*/-1, isLow ? KeepAllDims::No : KeepAllDims::Yes,
      CreateSymbolicDims::Yes, ZVBCG::UseDestinationDims::No,
      vqprmeng::preserveDimensionsIf(isLow && VQCG::NdIndexingBlockUtils::isBlockIoND(block, port)));
  VQ_ASSERT_MSG(type != nullptr, "cgType != nullptr");
  return block->getGrBlockDiagram()->getZVBTypeContext()->getCGIndexForCGType(type);
}

// Records leave out fields that equal these defaults, so changing a value here changes the meaning
// of each record that omits the field. The writers' tests for omission must change along with it.
void WriteBlockDefaults(const ZVBInfo* info) {
  vqs::writer::blockDiagram* writer = getRecordWriter(info);
  writer->wrElement("ExprCommentInfoDefaults", [&] {
    for (const std::string_view name : {"SysIdxList", "BlkIdxList", "PortIdxList"})
      writer->wrEmptyVector(name);
  });
  writer->wrElement("ExprCommentSrcIdxDefaults", [&] {
    for (const std::string_view name : {"SysIdx", "BlkIdx", "PortIdx"})
      writer->wrUnquotedParam(name, "-1");
  });
  writer->wrElement("BlockDefaults", [&] {
    for (const std::string_view name : {"UserDefinedRWork", "UserDefinedIWork", "UserDefinedPWork"})
      writer->wrUnquotedParam(name, "0");
    for (const std::string_view name : {"NumRWorkDefines", "NumIWorkDefines", "NumPWorkDefines"})
      writer->wrUnquotedParam(name, "-1");
    writer->wrUnquotedParam("RecordType", "Block");
    writer->wrUnquotedParam("InMask", "no");
    writer->wrUnquotedParam("ExecuteBlockFcns", "1");
    writer->wrUnquotedParam("UsePGT", "0");
    writer->wrUnquotedParam("DeletedInIR", "0");
    writer->wrUnquotedParam("AlgebraicLoopId", "0");
    writer->wrUnquotedParam("PortBasedSampleTimes", "no");
    writer->wrVector("ContStates", 3, "[0,0,0]");
    for (const std::string_view name : {"ModeVector", "RWork", "IWork", "PWork", "DiscStates", "MassMatrixPr"})
      writer->wrVector(name, 2, "[0,-1]");
    writer->wrUnquotedParam("NumDWork", "0");
    writer->wrUnquotedParam("NumNonsampledZCs", "0");
    writer->wrVector("ZCEvents", 2, "[0,0]");
    writer->wrUnquotedParam("NumBlkZcRecs", "0");
    // An empty vector is what a block shows when WriteBlockRollRegions returns without choosing
    // regions.
    writer->wrEmptyVector("RollRegions");
    writer->wrEmptyVector("RollRegionTypes");
    writer->wrUnquotedParam("NumDataInputPorts", "0");
    writer->wrUnquotedParam("NumControlInputPorts", "0");
    writer->wrUnquotedParam("NumDataOutputPorts", "1");
    writer->wrVector("Parameters", 2, "[0,0]");
    writer->wrUnquotedParam("NumParameterGroups", "0");
    for (const std::string_view name :
         {"Description", "VeritroveStartComment", "VeritroveEndComment", "ReducedBlocksConnected"})
      writer->wrEmptyVector(name);
    writer->wrUnquotedParam("HaveBlockComment", "0");
    writer->wrUnquotedParam("InFixptMode", "0");
    writer->wrVector("GrSrc", 2, "[-1, -1]");
    writer->wrUnquotedParam("NeedOutputsFcnInMdlStart", "0");
    writer->wrUnquotedParam("AsyncBfcn", "0");
    writer->wrEmptyVector("TriggeredBlockConstantSampleTimePorts");
    writer->wrUnquotedParam("HasSymbolicDims", "0");
    writer->wrUnquotedParam("OutputBlockFcnIdx", "-1");
    writer->wrUnquotedParam("HasLocalSolver", "no");
    writer->wrIntegerParam("LocalSolverInputCompensationMode", 0);
    writer->wrIntegerParam("LocalSolverOutputCompensationMode", 0);
  });
}

// Chooses whether the inputs or the outputs set the range that the block iterates over, and writes
// its regions. It has to precede the writing of the block's input ports, which compare against the
// stored text.
void WriteBlockRollRegions(ZVBInfo* info, const VQBlock* block) {
  // Clearing comes before the early returns. Otherwise the text of the previous block would
  // survive, and inputs of this block with equal regions would wrongly be left out.
  info->rollRegionText.clear();
  const int numInputs = block->getGrNumDataInputPorts();
  const int numOutputs = block->getGrNumDataOutputPorts();
  if (block->getBlockType() == VQ_SUBSYSTEM_BLOCK || (numInputs == 0 && numOutputs == 0))
    return;
  VQ_ASSERT_MSG(block->getBlockType() != VQ_INPORT_BLOCK && !zvbgen::records::isControlPortBlock(block),
                "(VQ_INPORT_BLOCK != btype) && !ControlPortMgr::IsControlPortBlock(aBlock)");

  const std::optional<int> inputWidth = commonWidth(block->inputPorts(), numInputs);
  if (!inputWidth)
    return;
  std::optional<int> outputWidth = commonWidth(block->outputPorts(), numOutputs);
  if (!outputWidth) {
    // Outputs of different widths have no common range. A block with one input can still follow
    // that input, so the output width is set to 0, which keeps it from deciding below.
    if (numInputs != 1)
      return;
    outputWidth = 0;
  }

  const int inW = *inputWidth;
  const int outW = *outputWidth;
  // The order of the cases matters. Input 4 with output 4, or with output 1, walks the inputs;
  // input 1 with output 8 gives "[0:7]" from the output alone; input 4 with output 8 walks the
  // input when it is the block's single one, and otherwise writes nothing.
  if (outW == inW) {
    if (inW != 0)
      rollBlockInputs(info, block, numInputs, inW);
  } else if (inW >= 1 && outW <= 1) {
    rollBlockInputs(info, block, numInputs, inW);
  } else if (outW >= 1 && inW <= 1) {
    writeRollRegions(info, outW == 1 ? "[0]" : fmt::format("[0:{}]", outW - 1), 1);
  } else if (numInputs == 1 && inW != 0) {
    rollBlockInputs(info, block, numInputs, inW);
  }
}

void WriteOutputPortDefaults(ZVBInfo* info) {
  vqs::writer::blockDiagram* writer = getRecordWriter(info);
  writer->wrElement("DataOutputPortDefaults", [&] {
    writer->wrUnquotedParam("RecordType", "DataOutputPort");
    writer->wrEmptyVector("SignalSrc");
    writer->wrVector("SignalOffset", 1, "[0]");
    writer->wrUnquotedParam("SymbolicSignalOffset", "-1");
    // The default type index is 0 for outputs but -1 for inputs, and WriteOutputPortInfo and
    // writeCommonInputPortInfo each omit the index by their own value.
    writer->wrUnquotedParam("CGTypeIdx", "0");
    writer->wrUnquotedParam("FrameData", "no");
    writer->wrVector("SystemToCall", 2, "[-1, -1]");
  });
}

void WriteInputPortDefaults(ZVBInfo* info) {
  vqs::writer::blockDiagram* writer = getRecordWriter(info);
  // One body serves all four input defaults, so data and control ports differ just in the record
  // type and in the SystemToCall field.
  const auto writeFields = [&](std::string_view recordType, bool hasSystemToCall) {
    writer->wrUnquotedParam("RecordType", recordType);
    writer->wrEmptyVector("SignalSrc");
    writer->wrVector("SignalOffset", 1, "[0]");
    writer->wrUnquotedParam("SymbolicSignalOffset", "-1");
    writer->wrVector("SignalRegion", 1, "[0]");
    writer->wrUnquotedParam("CGTypeIdx", "-1");
    if (hasSystemToCall)
      writer->wrVector("SystemToCall", 2, "[-1, -1]");
    writer->wrUnquotedParam("FrameData", "no");
    writer->wrUnquotedParam("HaveGround", "no");
    if (info->recordFeedThrough)
      writer->wrUnquotedParam("DirectFeedThrough", "yes");
    writer->wrUnquotedParam("BufferDstPort", "-1");
    writer->wrUnquotedParam("HasImplicitSelectSrc", "0");
  };
  // Hidden ports get an element of their own but carry the same RecordType as the visible ones.
  for (const std::string_view record : {"DataInputPortDefaults", "HiddenDataInputPortDefaults"})
    writer->wrElement(record, [&] { writeFields("DataInputPort", /*hasSystemToCall=*/true); });
  for (const std::string_view record : {"ControlInputPortDefaults", "HiddenControlInputPortDefaults"})
    writer->wrElement(record, [&] { writeFields("ControlInputPort", /*hasSystemToCall=*/false); });
}

// Opens the port's element itself, whereas the two input port functions write their fields into
// the element that is open when they are called.
void WriteOutputPortInfo(ZVBInfo* info, const VQBlock* block, int port) {
  vqs::writer::blockDiagram* writer = getRecordWriter(info);
  writer->wrElement("DataOutputPort", [&] {
    VQCG::WriteOutputPortSignalSrc(info->writeInfo, block, port);
    const InternalBlockTypeEnum type = block->getBlockType();
    // The size of a variable dimension is looked up for blocks that keep their record, and not for
    // opaque blocks or subsystems. It is then given by one of two indices, depending on whether
    // the size can be an input.
    if (type != VQ_OPAQUE_BLOCK && type != VQ_SUBSYSTEM_BLOCK && ZVBCGTest::bKeepZVBBlockRecord(block) &&
        VqVarDimsUtil::OutputHasVarDimsElement(block, port)) {
      if (isBlockOutputDimSizeCanInput(block, port))
        writer->wrIntegerParam("CanonicalDimSizeDWorkIdx", getCanDWorkIdxForBlockOutput(block, port));
      else
        writer->wrIntegerParam("DimSizeDWork", getDWMapIdxForBlockOutput(block, port));
    }
    const int typeIdx = VQCG::getBlockOutputTypeIdx(block, port, VQCG::HighOrLowLevelType::High);
    // Index 0 is the default and is omitted. The container is compared with the real index, so it
    // can be written even when CGTypeIdx is not.
    if (typeIdx != 0)
      writer->wrIntegerParam("CGTypeIdx", typeIdx);
    if (const int container = VQCG::getBlockOutputTypeIdx(block, port, VQCG::HighOrLowLevelType::Low);
        container != typeIdx)
      writer->wrIntegerParam("ContainerCGTypeIdx", container);
    writeFrameData(info, block->getOutputPort(port));
    writeSystemToCall(info, block->getOutputPort(port));
  });
}

void WriteDataInputPortInfo(ZVBInfo* info, const VQBlock* block, int port) {
  writeFrameData(info, block->getInputPort(port));
  writeCommonInputPortInfo(info, block, port);
}

// Control inputs are numbered after the data inputs: with two data inputs, the first control input
// is port 2. The function adds the kind and the rates that a data input lacks, and writes no
// FrameData.
void WriteControlInputPortInfo(ZVBInfo* info, const VQBlock* block, int port) {
  VQ_ASSERT_MSG(block->getBlockType() == VQ_SUBSYSTEM_BLOCK && port >= block->getGrNumDataInputPorts(),
                "b->getBlockType() == VQ_SUBSYSTEM_BLOCK && portIdx >= b->getGrNumDataInputPorts()");
  vqs::writer::blockDiagram* writer = getRecordWriter(info);
  const vqPort* input = block->getInputPort(port);
  const VQBlock* portBlock = block->asSubsystem()->getCtrlPortBlkGivenInputPortIndex(port);
  writer->wrStringParam("Type", controlPortKind(portBlock, input));
  writer->wrVector("SignalSrcTID", elementCount(input->getCompDimsWidth()),
                   controlPortRates(block, port, portBlock, widthOf(input)));
  writeCommonInputPortInfo(info, block, port);
}
