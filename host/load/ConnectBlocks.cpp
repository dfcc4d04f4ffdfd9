// Draws the lines of a model, and gives each port that only carries a signal the attributes of that signal.

#include "engine/blocks/SubsystemBlock.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/types/DFSElementAccess.h"
#include "load/LoadSteps.h"
#include "support/Ordered.h"
#include "support/Sizes.h"

#include <fmt/format.h>

namespace host {
namespace {

/// A line as the file gives it. Its extent can be settled only once the width of its source is.
struct Line {
  Node node;
  vqPort* source;
};

class Connector {
public:
  explicit Connector(Reader& reader) : reader_(reader), blocks_(reader.model().getCompBd()->allBlocks()) {}

  void run() {
    for (VQBlock* block : blocks_)
      readLines(*block);
    for (VQBlock* block : blocks_)
      readHandedOnAttributes(*block);
    for (VQBlock* block : blocks_)
      readControlLines(*block);
    for (VQBlock* block : blocks_)
      for (vqPort* input : block->inputPorts())
        settle(input);
    for (VQBlock* block : blocks_)
      finish(*block);
    for (VQBlock* block : blocks_) {
      checkLayoutMemory(*block);
      checkLayoutInputTypes(*block);
    }
    for (const HandedOn& given : handedOn_)
      checkHandedOn(given);
  }

private:
  vqPort* findSource(const VQBlock& block, const Node& node) const {
    const VQBlock& source =
        reader_.getChild(*block.getGraph()->getSubsystem(), node.isObject() ? node.at("block") : node);
    if (source.outputPorts().empty())
      node.fail(fmt::format("the block {} has no output", quote(source.getName())));
    const std::optional<Node> port = node.isObject() ? node.find("port") : std::nullopt;
    return source.getOutputPort(port ? port->asIndex(source.getGrNumOutputPorts()) : 0);
  }

  void readLines(const VQBlock& block) {
    int index = 0;
    for (const Node& node : reader_.descriptionOf(block).elementsOf("inputs")) {
      std::vector<Line>& lines = lines_[block.getInputPort(index++)];
      if (node.isObject() && node.find("sources")) {
        for (const Node& piece : node.elementsOf("sources"))
          lines.push_back({piece, findSource(block, piece)});
      } else if (!node.isNull() && (!node.isObject() || node.find("block"))) {
        lines.push_back({node, findSource(block, node)});
      }
    }
  }

  /// A control port block that reads its control signal takes the lines of its subsystem's control input.
  void readControlLines(const VQBlock& block) {
    const SubsystemBlock* parent = block.getParent();
    if (!parent || !block.readsControlSignal())
      return;
    const vqGraph& graph = *block.getGraph();
    const std::vector<VQBlock*>& portBlocks = graph.controlPortBlocks();
    const auto position = std::ranges::find(portBlocks, &block) - portBlocks.begin();
    lines_[block.getInputPort(0)] =
        lines_[parent->getInputPort(graph.getNumDataInputPorts() + static_cast<int>(position))];
  }

  /// The input whose signal a port block or a subsystem hands on at `output`, or null.
  static vqPort* carriedInput(const vqPort* output) {
    const VQBlock* block = output->getBlock();
    if (const SubsystemBlock* subsystem = block->asSubsystem())
      return subsystem->getOutportBlock(output->getIndex())->getInputPort(0);
    const bool isInport = block->getBlockType() == VQ_INPORT_BLOCK || block->getBlockType() == VQ_INPORT_SHADOW_BLOCK;
    return isInport && block->getParent() ? block->getParent()->getInputPort(block->getPortIndex()) : nullptr;
  }

  /// Connects `first`, after the inputs that its sources carry. Such a chain can be as long as the model.
  void settle(vqPort* first) {
    std::vector<vqPort*> pending{first};
    while (!pending.empty()) {
      vqPort* input = pending.back();
      if (!input->links.sources.empty()) {
        pending.pop_back();
      } else if (!started_.insert(input)) {
        connect(input);
      } else {
        for (const Line& line : lines_[input]) {
          vqPort* carried = carriedInput(line.source);
          if (carried && carried->links.sources.empty() && started_.contains(carried))
            line.node.fail("the signal is fed by nothing but itself");
          if (carried)
            pending.push_back(carried);
        }
      }
    }
  }

  /// What the file gives of an output that hands on a signal drawn to the input that carries it.
  struct HandedOn {
    Node node;
    const vqPort* output;
    DTypeId type;
    bool isComplex;
  };

  /// An output that hands on a signal has the signal's type and complexity, so those that the file gives it must be the
  /// same. They are taken before the signal's replace them.
  void readHandedOnAttributes(const VQBlock& block) {
    int index = 0;
    for (const Node& node : reader_.descriptionOf(block).elementsOf("outputs")) {
      const vqPort* output = block.getOutputPort(index++);
      const vqPort* carried = carriedInput(output);
      if (!node.isObject() || !carried || !lines_.contains(carried) || lines_[carried].empty())
        continue;
      handedOn_.push_back({node, output, output->getDataType(), output->isComplex()});
    }
  }

  void checkHandedOn(const HandedOn& given) const {
    const vqPort& output = *given.output;
    const VQBlock& block = *output.getBlock();
    const std::string what =
        block.asSubsystem()
            ? fmt::format("the output hands on what the Outport {} reads",
                          quote(block.asSubsystem()->getOutportBlock(output.getIndex())->getName()))
            : fmt::format("the Inport hands on what its subsystem reads at input {}", block.getPortIndex());
    const DataTypeTable& types = *reader_.model().getDataTypeTable();
    const auto endOf = [&](DTypeId type) {
      return types.isDataTypeIdValid(type) ? types.getDataType(type).aliasedThruTo : type;
    };
    if (given.node.find("type") && endOf(given.type) != endOf(output.getDataType()))
      given.node.at("type").fail(fmt::format("{}, which is of the type {}", what,
                                             types.isDataTypeIdValid(endOf(output.getDataType()))
                                                 ? types.getDataType(endOf(output.getDataType())).name
                                                 : std::string("no type")));
    if (given.node.find("complex") && given.isComplex != output.isComplex())
      given.node.at("complex").fail(fmt::format("{}, which is {}", what, output.isComplex() ? "complex" : "real"));
  }

  static void carryAttributes(vqPort* output) {
    if (const vqPort* carried = carriedInput(output))
      output->copySignalAttributes(*carried);
    else if (const VQBlock* block = output->getBlock(); block->getBlockType() == VQ_INPORT_SHADOW_BLOCK)
      output->copySignalAttributes(*block->getGraph()->getInportBlock(block->getPortIndex())->getOutputPort(0));
  }

  VqeActSrc readRegion(const Line& line) const {
    carryAttributes(line.source);
    VqeActSrc whole(line.source);
    if (!line.node.isObject())
      return whole;

    std::int64_t element = VqeActSrcAttributes::DEFAULT_BUSELIDX;
    if (const std::optional<Node> node = line.node.find("busElement")) {
      element = node->asIndex(countBusElements(*line.source));
      // An element is picked by its place among the buses, which a signal whose size is not known lacks.
      if (whole.getSourceWidth() == -1)
        node->fail("a signal whose size is not known is read whole");
    }
    const std::int64_t width = VqeActSrc(line.source, 0, 0, element).getSourceWidth();
    const std::optional<Node> startNode = line.node.find("start");
    const std::optional<Node> widthNode = line.node.find("width");
    // Elements are picked by their positions, which a signal whose size is not known lacks.
    if (width == -1 && (startNode || widthNode))
      (startNode ? *startNode : *widthNode).fail("a signal whose size is not known is read whole");
    const std::int64_t start = startNode ? startNode->asInteger(-1, std::min(width, kMaxWidth) - 1) : 0;
    if (start == -1)
      return readPartAtUnknownStart(line, *startNode, widthNode, width);
    // A part that begins at the bus of the first entry of an array of buses may go on over the entries after it.
    const std::int64_t entries =
        element == 0 ? std::clamp<std::int64_t>(line.source->getCompDimsWidth(), 1, kMaxWidth) : 1;
    const std::int64_t widest = std::max(width - start, entries);
    return {line.source, start, widthNode ? widthNode->asInteger(1, widest) : width - start, element};
  }

  /// A part whose place in its source the engine does not know at compile time: only its width is known, and the
  /// source must hold its elements itself, so that no part of another signal has to be found behind it.
  static VqeActSrc readPartAtUnknownStart(const Line& line, const Node& startNode, const std::optional<Node>& widthNode,
                                          std::int64_t width) {
    if (!widthNode)
      startNode.fail("a part whose start is not known needs its width");
    const VQBlock* block = line.source->getBlock();
    if (DtGetDataTypeIsBus(block->getGrBlockDiagram()->getDataTypeTable(), line.source->getDataType()))
      startNode.fail("the elements of a bus lie where the bus says");
    if (block->getGrVirtualBlock() || carriedInput(line.source))
      startNode.fail("a part whose start is not known is read from a block that computes it");
    return {line.source, -1, widthNode->asInteger(1, width)};
  }

  /// Of an array of buses, the elements of all its entries, one whole bus after another.
  std::size_t countBusElements(const vqPort& output) const {
    const DataTypeTable* types = reader_.model().getDataTypeTable();
    if (!DtGetDataTypeIsBus(types, output.getDataType()))
      return 0;
    const std::int64_t entries = std::clamp<std::int64_t>(output.getCompDimsWidth(), 1, kMaxWidth);
    return static_cast<std::size_t>(VQTypeSys::DFSElementAccess(types, output.getDataType()).getNumElements() *
                                    entries);
  }

  vqPort* addGround(const vqPort& input) {
    vqGraph& graph = *input.getBlock()->getGraph();
    VQBlock* ground =
        graph.add(std::make_unique<VQBlock>(VQ_GROUND_BLOCK, std::string(blockTypeName(VQ_GROUND_BLOCK))));
    ground->setGrName(fmt::format("Ground_{}", ground->getHandle()));
    ground->setGrVirtualBlock(true);
    ground->setGrSynthesizedBlockReason(VQ_SYNT_BLK_REASON_UNCONNECTED_INPUT);
    ground->setGrOriginalBlock(input.getBlock());
    graph.moveBefore(ground, input.getBlock());
    ground->addPort(PortDirection::Output)->copySignalAttributes(input);
    loadBlockRates(reader_, /*description=*/nullptr, *ground);
    return ground->getOutputPort(0);
  }

  void connect(vqPort* input) {
    std::vector<VqeActSrc> regions;
    for (const Line& line : lines_[input])
      regions.push_back(readRegion(line));
    if (regions.empty())
      regions.emplace_back(addGround(*input));
    // Elements are laid side by side by their counts, which a signal whose size is not known lacks.
    if (regions.size() > 1)
      for (std::size_t i = 0; i < regions.size(); ++i)
        if (regions[i].getRegionLen() == -1)
          lines_[input][i].node.fail("a signal whose size is not known is read alone");

    const VqeActSrc& first = regions.front();
    const NamedDType ownType = input->getDataType();
    input->copySignalAttributes(*first.getOutputPort());
    if (regions.size() > 1 || !first.doesRegionMapFullyToPort()) {
      input->setDataType(first.getDataTypeId());
      input->setComplex(first.isComplexSignal());
      input->setSymbolicDimsId(-1);
      input->setDims(combinedDims(input, regions));
    } else if (!lines_[input].empty()) {
      keepOutportTypeName(*input, ownType);
    }
    // A Ground block of unsettled type leaves the input its own, also where it feeds only a part of it.
    if (input->getDataType() == VQ_NO_DTYPE_ID)
      input->setDataType(ownType);
    // Every other source settles whether the input is complex.
    if (input->isComplexityUnsettled() && first.getBlock()->getBlockType() != VQ_GROUND_BLOCK)
      descriptionOf(*input).at("complex").fail(
          "only an input that a Ground block feeds first may leave its complexity unsettled");
    refuseUnsettledSystemOutput(*input);
    attachPort(input, std::move(regions));
  }

  /// What a system hands out has a type, and the model's own outputs are described by their types in the code.
  void refuseUnsettledSystemOutput(const vqPort& input) const {
    const VQBlock& block = *input.getBlock();
    if (block.getBlockType() != VQ_OUTPORT_BLOCK)
      return;
    const SubsystemBlock* owner = block.getGraph()->getSubsystem();
    const bool isRoot = !block.getParent();
    if (input.getDataType() == VQ_NO_DTYPE_ID && (isRoot || !owner->getGrVirtualBlock() || owner->forEach))
      descriptionOf(input).at("type").fail("the output of a system has a settled type");
    if (input.isComplexityUnsettled() && isRoot)
      descriptionOf(input).at("complex").fail("an output of the model has a settled complexity");
  }

  Node descriptionOf(const vqPort& input) const {
    return reader_.descriptionOf(*input.getBlock()).elementsOf("inputs").at(input.getIndex());
  }

  /// An Outport may read the whole of its signal as a type that matches the source's, such as an alias of it or a
  /// fixed-point type of the same numbers, as the engine hands over an Outport whose own type names it so.
  void keepOutportTypeName(vqPort& input, NamedDType ownType) const {
    if (input.getBlock()->getBlockType() != VQ_OUTPORT_BLOCK)
      return;
    const Node node = descriptionOf(input);
    const std::optional<Node> stated = node.isObject() ? node.find("type") : std::nullopt;
    if (!stated || stated->isNull() || input.getDataType() == VQ_NO_DTYPE_ID || ownType == input.getDataType())
      return;
    const DataTypeTable* types = reader_.model().getDataTypeTable();
    if (!DtCheckDataTypeMatch(types, ownType, input.getDataType()))
      stated->fail("an Outport reads its signal as the type of the source, or as a type that matches it");
    input.setDataType(ownType);
  }

  DimsInfo combinedDims(const vqPort* input, const std::vector<VqeActSrc>& regions) {
    if (regions.size() == 1 && regions[0].getRegionLen() == regions[0].getSourceWidth())
      return regions[0].getSourceDimensions();

    std::int64_t width = 0;
    for (const VqeActSrc& region : regions) {
      if (region.getRegionLen() > kMaxWidth - width)
        lines_[input].back().node.fail(fmt::format("the input has more than {} elements", kMaxWidth));
      width += region.getRegionLen();
    }
    DimsInfo dims = DimsInfo::vector(width);
    dims.isComposite = regions.size() > 1;
    return dims;
  }

  void finish(VQBlock& block) {
    for (vqPort* output : block.outputPorts())
      carryAttributes(output);

    // What triggers a subsystem tells a function call from an edge.
    SubsystemBlock* subsystem = block.asSubsystem();
    if (subsystem && subsystem->getSubsystemType() == SubsystemType::Triggered && subsystem->getGrTriggerPort() &&
        subsystem->getGrTriggerPort()->getDataType() == VQ_FCN_CALL)
      subsystem->setSubsystemType(SubsystemType::FunctionCall);

    // A virtual block hands on elements by their positions, which a signal whose size is not known lacks; the
    // elements of an unbounded one have positions, but none lies after them, so it passes whole from one port to one.
    const auto isUnsized = [](const vqPort* port) { return port->getCompDimsWidth() == -1; };
    const auto isUnbounded = [](const vqPort* port) { return port->getCompDimsWidth() == vq::kUnboundedSize; };
    if (block.getGrVirtualBlock() && !subsystem && !block.inputPorts().empty() && !block.outputPorts().empty()) {
      if (std::ranges::any_of(block.inputPorts(), isUnsized) || std::ranges::any_of(block.outputPorts(), isUnsized))
        reader_.descriptionOf(block).fail("a virtual block hands on no signal whose size is not known");
      if (block.inputPorts().size() > 1 || block.outputPorts().size() > 1)
        checkUnboundedPassesWhole(block, isUnbounded);
      else
        checkPassesInputAsItIs(block);
    }

    try {
      for (int input = 0; input < block.getGrNumInputPorts(); ++input)
        vqeGetActSrcs(&block, input);
    } catch (const ConnectivityError& error) {
      reader_.descriptionOf(*error.port->getBlock()).fail(error.what());
    }
  }

  /// A virtual block that joins or splits signals refuses an unbounded one, at the input that reads it or the output
  /// that gives it.
  void checkUnboundedPassesWhole(const VQBlock& block, const auto& isUnbounded) const {
    const auto count = [](std::size_t n, std::string_view port) {
      return fmt::format("{} {}{}", n, port, n == 1 ? "" : "s");
    };
    const std::string problem =
        fmt::format("an unbounded signal passes a virtual block only whole, from its one input to its one output, but "
                    "this block has {} and {}",
                    count(block.inputPorts().size(), "input"), count(block.outputPorts().size(), "output"));
    if (const auto input = std::ranges::find_if(block.inputPorts(), isUnbounded); input != block.inputPorts().end())
      descriptionOf(**input).fail(problem);
    if (const auto output = std::ranges::find_if(block.outputPorts(), isUnbounded); output != block.outputPorts().end())
      dimsOf(**output).fail(problem);
  }

  /// A virtual block with one input and one output that picks no part of it hands its input on as it is, so its
  /// output holds as many elements. A bus counts as one element, so a block that makes a bus of its input or a vector
  /// of a bus hands on the same data in another number of them.
  void checkPassesInputAsItIs(const VQBlock& block) const {
    const InternalBlockTypeEnum type = block.getBlockType();
    if (type == VQ_SELECTOR_BLOCK || type == VQ_BUS_SELECTOR_BLOCK || type == VQ_BUS_CREATOR_BLOCK)
      return;
    const vqPort& input = *block.getInputPort(0);
    const vqPort& output = *block.getOutputPort(0);
    const std::int64_t in = input.getCompDimsWidth();
    const std::int64_t out = output.getCompDimsWidth();
    // An unbounded signal is handed on whole, as one of no bound, whether or not a bus is made of it.
    const DataTypeTable* types = reader_.model().getDataTypeTable();
    if (DtGetDataTypeIsBus(types, input.getDataType()) != DtGetDataTypeIsBus(types, output.getDataType()) &&
        in != vq::kUnboundedSize && out != vq::kUnboundedSize)
      return;
    const auto elements = [](std::int64_t width) {
      return width == vq::kUnboundedSize ? std::string("an unbounded number of elements")
                                         : fmt::format("{} element{}", width, width == 1 ? "" : "s");
    };
    if (in != -1 && out != -1 && in != out)
      dimsOf(*block.getOutputPort(0))
          .fail(fmt::format("a virtual block with one input and one output hands on its input as it is, but the "
                            "output holds {} where the input holds {}",
                            elements(out), elements(in)));
  }

  /// The `dims` of an output, or the block's description where the output states none.
  Node dimsOf(const vqPort& output) const {
    const std::vector<Node> outputs = reader_.descriptionOf(*output.getBlock()).elementsOf("outputs");
    const auto index = static_cast<std::size_t>(output.getIndex());
    const std::optional<Node> dims =
        index < outputs.size() && outputs[index].isObject() ? outputs[index].find("dims") : std::nullopt;
    return dims ? *dims : reader_.descriptionOf(*output.getBlock());
  }

  /// The subsystem whose code holds the block's: the nearest around it that is not virtual, or null for the root.
  static const SubsystemBlock* systemOf(const VQBlock& block) {
    const SubsystemBlock* subsystem = block.getParent();
    while (subsystem && subsystem->getGrVirtualBlock())
      subsystem = subsystem->getParent();
    return subsystem;
  }

  /// An output written into the memory of a layout block lies in one of its own system, though the memory may be that
  /// of a block further along, which lays out the first one in turn.
  void checkLayoutMemory(const VQBlock& block) const {
    int index = 0;
    for (const Node& node : reader_.descriptionOf(block).elementsOf("outputs")) {
      const vqPort* output = block.getOutputPort(index++);
      if (!output->isInLayoutMemory())
        continue;
      const std::vector<const VQBlock*> layouts = VqMemLayoutBlkMgr::getMemLayoutBlksThru(&block, output->getIndex());
      if (std::ranges::none_of(layouts, [&](const VQBlock* layout) { return systemOf(*layout) == systemOf(block); }))
        node.at("inLayoutMemory").fail("no memory-layout block of the output's system lays it out");
    }
  }

  /// A memory-layout block holds its inputs end to end in its output's buffer, which holds elements of one type: an
  /// array of buses holds entries of one bus type. So each input is of the output's type, through aliases, and as
  /// complex as it.
  void checkLayoutInputTypes(const VQBlock& block) const {
    if (!block.isMemLayoutBlk() || block.outputPorts().empty())
      return;
    const vqPort& output = *block.getOutputPort(0);
    const DataTypeTable& types = *reader_.model().getDataTypeTable();
    const auto endOf = [&](DTypeId type) {
      return types.isDataTypeIdValid(type) ? types.getDataType(type).aliasedThruTo : type;
    };
    const auto nameOf = [&](DTypeId type) {
      return types.isDataTypeIdValid(endOf(type)) ? types.getDataType(endOf(type)).name : std::string("no type");
    };
    if (output.getDataType() == VQ_NO_DTYPE_ID)
      return;
    for (const vqPort* input : block.inputPorts()) {
      if (input->getDataType() == VQ_NO_DTYPE_ID)
        continue;
      const bool sameType = endOf(input->getDataType()) == endOf(output.getDataType());
      if (sameType && (input->isComplexityUnsettled() || input->isComplex() == output.isComplex()))
        continue;
      const std::string problem =
          sameType
              ? fmt::format("a memory-layout block holds its inputs in its output, which is {}, but input {} is {}",
                            output.isComplex() ? "complex" : "real", input->getIndex(),
                            input->isComplex() ? "complex" : "real")
              : fmt::format("a memory-layout block holds its inputs in its output, of the type {}, but input {} "
                            "is of the type {}",
                            nameOf(output.getDataType()), input->getIndex(), nameOf(input->getDataType()));
      const std::string key = sameType ? "complex" : "type";
      const Node node = descriptionOf(*input);
      if (node.isObject() && node.find(key))
        node.at(key).fail(problem);
      const std::vector<Node> outputs = reader_.descriptionOf(block).elementsOf("outputs");
      if (!outputs.empty() && outputs[0].isObject() && outputs[0].find(key))
        outputs[0].at(key).fail(problem);
      reader_.descriptionOf(block).fail(problem);
    }
  }

  Reader& reader_;
  std::vector<VQBlock*> blocks_;
  vq::OrderedMap<const vqPort*, std::vector<Line>> lines_;
  vq::OrderedSet<const vqPort*> started_;
  std::vector<HandedOn> handedOn_;
};

} // namespace

void connectBlocks(Reader& reader) {
  Connector(reader).run();
}

} // namespace host
