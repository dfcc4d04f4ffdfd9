// Makes the blocks of a model with their ports and work vectors. The lines between them come later.

#include "engine/blocks/SubsystemBlock.h"
#include "engine/blocks/data/ZeroCrossings.h"
#include "engine/diagram/MessageQueueSpec.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/rates/CompileService.h"
#include "engine/systems/ForEach.h"
#include "engine/types/DataTypeTable.h"
#include "load/LoadSteps.h"
#include "load/ParameterValues.h"
#include "numeric/DataObject.h"
#include "support/EnumNames.h"
#include "support/Sizes.h"
#include "symbolic/SymbolicDims.h"
#include "vqcg_impl/blocks/OpaqueBlk.h"
#include "vqcg_impl/blocks/RootInportFcGenCompBlockImpl.h"

#include <fmt/format.h>

#include <algorithm>

namespace host {
namespace {

/// The keys of a block that are no stored facts.
const std::initializer_list<std::string_view> kBlockKeys = {"name",     "type",       "inputs",  "outputs", "rate",
                                                            "rates",    "parameters", "dworks",  "blocks",  "code",
                                                            "shadowOf", "system",     "template"};

std::unique_ptr<VQBlock> makeFunctionCallGenerator(const Node& description) {
  if (description.elementsOf("inputs").size() != 1)
    description.fail("a function-call generator has one input, from its root Inport");
  auto generator = std::make_unique<RootInportFcGenBlock>();
  RootInportFcGenCompBlockImpl::createCompBlock(generator.get());
  return generator;
}

/// "template": the "file" that holds an Opaque block's code, the "functions" in it, and "instanceSetup".
void loadBlockTemplate(Reader& reader, const Node& description, const VQBlock& block) {
  const std::optional<Node> node = description.find("template");
  if (block.getBlockType() != VQ_OPAQUE_BLOCK) {
    if (node)
      node->fail("only an Opaque block has this key");
    return;
  }
  std::string file = block.getName();
  bool hasInstanceSetup = false;
  if (node) {
    readFacts(reader, *node, {"file", "functions", "instanceSetup"});
    readIfPresent(reader, *node, "file", file);
    readIfPresent(reader, *node, "instanceSetup", hasInstanceSetup);
    for (const Node& function : node->elementsOf("functions")) {
      int kind = 0;
      while (kind < VQCG::NUM_SYSTEM_FCNS &&
             ZVBCG::getPGTBlockFcnName(static_cast<VQCG::SystemFcnEnum>(kind)) != function.asString())
        ++kind;
      if (kind == VQCG::NUM_SYSTEM_FCNS)
        function.fail("there is no such kind of function");
      OpaqueBlk::SetBlockMethodeExists(&block, kind);
    }
  }
  OpaqueBlk::SetBlockFileName(&block, file);
  if (hasInstanceSetup)
    OpaqueBlk::SetBlockInstanceSetupExists(&block);
}

std::unique_ptr<VQBlock> makeBlock(const Node& description) {
  const auto readName = [&](std::string_view key) -> std::string {
    const Node node = description.at(key);
    if (node.asString().empty())
      node.fail("the text cannot be empty");
    return std::string(node.asString());
  };

  const std::string& typeName = readName("type");
  const InternalBlockTypeEnum type = blockTypeFromName(typeName);
  std::unique_ptr<VQBlock> block;
  if (type == VQ_SUBSYSTEM_BLOCK)
    block = std::make_unique<SubsystemBlock>();
  else if (type == VQ_OPAQUE_BLOCK)
    block = OpaqueBlk::CreateCoreDefaultOpaqueBlk()->Clone();
  else if (type == VQ_ROOT_INPORT_FCGEN_BLOCK)
    block = makeFunctionCallGenerator(description);
  else
    block = std::make_unique<VQBlock>(type, typeName);
  block->setGrName(readName("name"));
  return block;
}

/// Those that only stand for a port of the enclosing subsystem, or for no signal at all.
bool isVirtualByDefault(const VQBlock& block) {
  switch (block.getBlockType()) {
  case VQ_INPORT_BLOCK:
  case VQ_OUTPORT_BLOCK: return block.getParent() != nullptr;
  case VQ_INPORT_SHADOW_BLOCK:
  case VQ_GROUND_BLOCK: return true;
  default: return false;
  }
}

int defaultNumOutputs(const VQBlock& block) {
  const InternalBlockTypeEnum type = block.getBlockType();
  return type == VQ_OUTPORT_BLOCK || type == VQ_ARG_OUT_BLOCK ? 0 : 1;
}

/// The sizes that a work vector is stored with, in which -1 stands for an unbounded size and -2 for one not known. They
/// hold its `width` elements: the known sizes all of them, or a part that the others repeat.
void checkStoredDims(const Node& storedDims, std::int64_t width) {
  std::int64_t bound = 1;
  std::int64_t known = 1;
  bool isWhole = true;
  for (const Node& size : storedDims.elements()) {
    const std::int64_t extent = size.asInteger(-2, kMaxWidth);
    isWhole &= extent >= 0;
    known *= extent < 0 ? 1 : extent;
    bound *= std::max<std::int64_t>(extent, 1);
    if (bound > kMaxWidth)
      storedDims.fail(fmt::format("more than {} elements", kMaxWidth));
  }
  if (isWhole && known != width)
    storedDims.fail(fmt::format("the sizes hold {} elements, but the work vector's `width` is {}", known, width));
  if (!isWhole && (known == 0 ? width != 0 : width % known != 0))
    storedDims.fail(fmt::format("the known sizes hold {} elements, which do not divide the work vector's `width` of {}",
                                known, width));
}

/// The value with which a signal of type `id` starts holds what the type holds: a structure of its elements' values for
/// a bus, numbers for a numeric or enumerated type. A number cannot stand for a bus: the engine writes the value into
/// the signal's memory in the layout of its type.
void checkStartValue(const DataTypeTable* types, const Node& node, const krArray* value, DTypeId id) {
  // An empty value states no start.
  if (krIsEmpty(value) || id < 0)
    return;
  const VQTypeSys::DataType& type = types->getDataTypeAliasedThruTo(id);
  if (type.isStruct()) {
    if (!krIsStruct(value))
      node.fail(fmt::format("a signal of the bus {} starts from a structure of its elements' values, not from {}",
                            quote(DtGetDataTypeName(types, id)), krIsNumeric(value) ? "numbers" : "this value"));
    for (const std::string& field : value->getFieldNames()) {
      const auto element = std::ranges::find(type.elements, field, &VQTypeSys::StructElement::name);
      if (element == type.elements.end())
        node.at(field).fail(fmt::format("the bus {} has no such element", quote(DtGetDataTypeName(types, id))));
      checkStartValue(types, node.at(field), value->getField(0, field).get(), element->type);
    }
  } else if (DtGetDataTypeProperties(types, id) && !krIsNumeric(value) && !krIsLogical(value)) {
    node.fail(fmt::format("a signal of the type {} starts from numbers{}", quote(DtGetDataTypeName(types, id)),
                          krIsStruct(value) ? ", not from a structure" : ""));
  }
}

/// The `initialValue` of the signal object of a port or a work vector, where it gives one.
std::optional<Node> signalObjectStart(const Node& owner) {
  const std::optional<Node> object = owner.isObject() ? owner.find("signalObject") : std::nullopt;
  return object && object->isObject() ? object->find("initialValue") : std::nullopt;
}

void checkSignalObjectStart(const DataTypeTable* types, const Node& initial, const krArray* object, DTypeId id) {
  if (const VqSignal* signal = vqGetSignalObjectFromKrArray(object))
    checkStartValue(types, initial, signal->getInitialValue().get(), id);
}

/// A port takes its type from the line that feeds it, so its start is checked once the lines are drawn.
void checkSignalObjectStart(Reader& reader, const Node& port, const vqPort& signal) {
  if (const std::optional<Node> initial = signalObjectStart(port))
    reader.afterBlocks([&reader, initial = *initial, &signal] {
      checkSignalObjectStart(reader.model().getDataTypeTable(), initial, signal.getCompSignalObject().get(),
                             signal.getDataType());
    });
}

/// A work vector's width, and the dimensions that it may have besides: the engine keeps no dimensions of their own
/// for most work vectors (`"dims": []`), and takes those it stores them with from `storedDims` then.
void loadDWorkSize(Reader& reader, const Node& description, vqDWorkRec& dwork) {
  const std::optional<Node> dims = description.find("dims");
  const std::optional<Node> width = description.find("width");
  if (dims && dims->elements().empty()) {
    dwork.dims.dims.clear();
    dwork.width = width ? width->asInteger(1, kMaxWidth) : 1;
  } else {
    if (dims)
      read(reader, *dims, dwork.dims);
    if (width) {
      const std::int64_t given = width->asInteger(1, kMaxWidth);
      if (!dims)
        dwork.dims = DimsInfo::vector(given);
      else if (dwork.dims.width() != given)
        width->fail("the width does not match `dims`");
    }
    dwork.width = dwork.dims.width();
  }

  if (const std::optional<Node> storedDims = description.find("storedDims"))
    checkStoredDims(*storedDims, dwork.width);

  if (const std::optional<Node> symbolic = description.find("symbolicDims"))
    dwork.symbolicDimsId = readSymbolicDims(reader, *symbolic, dwork.dims, "work vector");
}

void loadDWorks(Reader& reader, const Node& description, VQBlock& block) {
  for (const Node& node : description.elementsOf("dworks")) {
    vqDWorkRec& dwork = block.addDWork();
    dwork.name = fmt::format("DWORK{}", block.getCompNumDWork());
    if (const std::optional<Node> state = node.find("state"); state && state->asBool())
      dwork.usage = DWorkUsage::DState;
    // A work vector's type is settled, as a port's is.
    if (const std::optional<Node> type = node.find("type"); type && type->isNull())
      type->fail("expected the name of a type");
    readFacts(reader, node, {"width", "state", "dims", "symbolicDims"}, dwork);
    checkRange(node);
    checkIdentifier(node, "identifier");
    checkIdentifier(node, "originalIdentifier");
    loadDWorkSize(reader, node, dwork);
    if (const std::optional<Node> initial = signalObjectStart(node))
      checkSignalObjectStart(reader.model().getDataTypeTable(), *initial, dwork.signalObject.get(), dwork.dataType);

    for (int other = 0; other + 1 < block.getCompNumDWork(); ++other)
      if (block.getCompDWork(other).name == dwork.name)
        node.fail(fmt::format("another work vector of this block is called {}", quote(dwork.name)));
  }
}

void addPorts(VQBlock& block, PortDirection direction, int count) {
  for (int i = 0; i < count; ++i)
    block.addPort(direction);
}

void makePorts(const Node& description, VQBlock& block) {
  const bool hasOwnOutputs = description.find("outputs").has_value();
  const int numOutputs = hasOwnOutputs ? vq::count(description.elementsOf("outputs")) : defaultNumOutputs(block);
  int numInputs = vq::count(description.elementsOf("inputs"));

  switch (block.getBlockType()) {
  case VQ_OUTPORT_BLOCK:
  case VQ_ARG_OUT_BLOCK:
    if (numInputs > 1 || numOutputs != 0)
      description.fail("this type of block has one input and no output");
    numInputs = 1;
    break;
  case VQ_INPORT_BLOCK:
  case VQ_INPORT_SHADOW_BLOCK:
  case VQ_ARG_IN_BLOCK:
  case VQ_GROUND_BLOCK:
    if (numInputs != 0 || numOutputs != 1)
      description.fail("this type of block has one output and no input");
    break;
  case VQ_ENABLE_PORT_BLOCK:
  case VQ_TRIGGER_PORT_BLOCK:
  case VQ_ACTION_PORT_BLOCK:
  case VQ_RESET_PORT_BLOCK:
    if (!block.readsControlSignal())
      break;
    if (!block.getParent())
      description.at("readsControlSignal").fail("a control port block of the model's root reads no control input");
    if (numInputs != 0)
      description.at("inputs").fail("a control port block reads its subsystem's control input, not lines of its own");
    numInputs = 1;
    break;
  default:
    if (block.readsControlSignal())
      description.at("readsControlSignal").fail("only a control port block reads a control input");
    break;
  }
  block.reservePorts(numInputs, numOutputs);
  addPorts(block, PortDirection::Input, numInputs);
  addPorts(block, PortDirection::Output, numOutputs);
}

PortKind controlPortKind(const VQBlock& portBlock) {
  switch (portBlock.getBlockType()) {
  case VQ_ENABLE_PORT_BLOCK: return PortKind::Enable;
  case VQ_TRIGGER_PORT_BLOCK: return PortKind::Trigger;
  case VQ_RESET_PORT_BLOCK: return PortKind::Reset;
  default: return PortKind::Action;
  }
}

void makeSubsystemPorts(const Node& description, SubsystemBlock& subsystem) {
  const vqGraph& graph = *subsystem.get_subsystem_graph();
  subsystem.reservePorts(graph.getNumDataInputPorts() + vq::count(graph.controlPortBlocks()),
                         graph.getNumDataOutputPorts());
  addPorts(subsystem, PortDirection::Input, graph.getNumDataInputPorts());
  for (const VQBlock* portBlock : graph.controlPortBlocks())
    subsystem.addPort(PortDirection::Input)->setKind(controlPortKind(*portBlock));
  addPorts(subsystem, PortDirection::Output, graph.getNumDataOutputPorts());

  if (description.elementsOf("inputs").size() > subsystem.inputPorts().size())
    description.at("inputs").fail(fmt::format("the subsystem has {} input ports", subsystem.getGrNumInputPorts()));
  if (description.elementsOf("outputs").size() > subsystem.outputPorts().size())
    description.at("outputs").fail(fmt::format("the subsystem has {} output ports", subsystem.getGrNumOutputPorts()));
}

void checkPortKinds(const Node& description, const VQBlock& block) {
  const auto isData = [](const vqPort* port) { return port->getKind() == PortKind::Data; };
  if (!std::ranges::is_partitioned(block.inputPorts(), isData) ||
      !std::ranges::is_partitioned(block.outputPorts(), isData))
    description.fail("a block's data ports must come before its other ports");
}

/// The compile settles the unit of every port of a model that allows units; only where the settings allow none may a
/// port keep the unit unsettled, as null.
void checkUnitSettled(const Reader& reader, const Node& port) {
  if (const std::optional<Node> unit = port.isObject() ? port.find("unit") : std::nullopt;
      unit && unit->isNull() && reader.model().unitsAllowed())
    unit->fail("a port's unit is left unsettled only where the settings allow no `units`");
}

/// C packs a bit field only of a real scalar of an integer or boolean type, in at most the bits that the type stores.
void checkBitField(const Reader& reader, const Node& port, const vqPort& output) {
  const std::optional<Node> width = port.isObject() ? port.find("bitFieldWidth") : std::nullopt;
  if (!width)
    return;
  const int bits = output.getBitFieldWidth();
  if (bits < 0)
    width->fail("expected a number of bits, or 0 for no bit field");
  if (bits == 0)
    return;
  const DataTypeTable* types = reader.model().getDataTypeTable();
  const DTypeId type = DtGetDataTypeIdAliasedThruTo(types, output.getDataType());
  const FXP::DataType* numeric = DtGetDataTypeProperties(types, type);
  if (!numeric || !(numeric->kind == FXP::NumericKind::Boolean || numeric->isInteger()) || output.isComplex() ||
      output.getDims().width() != 1)
    width->fail("only a real scalar of an integer or boolean type is a bit field");
  if (const std::int64_t typeBits = DtGetDataTypeSize(types, type) * 8; bits > typeBits)
    width->fail(fmt::format("expected at most {}, the bits of its type", typeBits));
}

void loadPortFacts(Reader& reader, const Node& description, VQBlock& block) {
  int index = 0;
  for (const Node& node : description.elementsOf("outputs")) {
    // Every signal of a compiled model has its type: a null one would reach the code as a variable of no type. Only
    // a virtual Ground block, which has no variable, may leave it unsettled; the inputs that it feeds keep their own.
    if (const std::optional<Node> type = node.isObject() ? node.find("type") : std::nullopt;
        type && type->isNull() && (block.getBlockType() != VQ_GROUND_BLOCK || !block.getGrVirtualBlock()))
      type->fail("expected the name of a type");
    vqPort& output = *block.getOutputPort(index++);
    readFacts(reader, node, {"dims", "symbolicDims"}, output);
    checkRange(node);
    checkIdentifier(node, "identifier");
    checkUnitSettled(reader, node);
    checkSignalObjectStart(reader, node, output);
    if (const std::optional<Node> dims = node.isObject() ? node.find("dims") : std::nullopt)
      output.setDims(readSignalDims(*dims));
    if (const std::optional<Node> dims = node.isObject() ? node.find("symbolicDims") : std::nullopt)
      output.setSymbolicDimsId(readSymbolicDims(reader, *dims, output.getDims(), "port"));
    checkBitField(reader, node, output);
  }

  index = 0;
  for (const Node& node : description.elementsOf("inputs")) {
    vqPort& input = *block.getInputPort(index++);
    if (!node.isObject())
      continue;
    readFacts(reader, node, {"block", "port", "start", "width", "busElement", "sources", "complex"}, input);
    if (const std::optional<Node> width = node.find("bitFieldWidth"))
      width->fail("only an output has a buffer that can be a bit field");
    checkRange(node);
    checkIdentifier(node, "identifier");
    checkUnitSettled(reader, node);
    checkSignalObjectStart(reader, node, input);
    // The engine may leave the complexity of an input unsettled, as it may leave its type.
    if (const std::optional<Node> complex = node.find("complex"); complex && complex->isNull())
      input.setComplexityUnsettled(true);
    else if (complex)
      readFact(reader, *complex, input);
  }
  checkPortKinds(description, block);
}

/// A subsystem's ports take their kinds from the port blocks inside it: a data port from an `Inport` or `Outport`, a
/// control input from its control port block.
void checkSubsystemPortKinds(const Node& description, const SubsystemBlock& subsystem) {
  const vqGraph& graph = *subsystem.get_subsystem_graph();
  const auto check = [](const Node& node, const vqPort& port, PortKind kind) {
    if (node.isObject() && node.find("kind") && port.getKind() != kind)
      node.at("kind").fail("a subsystem's port has the kind of the port block inside that stands for it");
  };
  int index = 0;
  for (const Node& node : description.elementsOf("inputs")) {
    const int control = index - graph.getNumDataInputPorts();
    check(node, *subsystem.getInputPort(index++),
          control < 0 ? PortKind::Data : controlPortKind(*graph.controlPortBlocks()[control]));
  }
  index = 0;
  for (const Node& node : description.elementsOf("outputs"))
    check(node, *subsystem.getOutputPort(index++), PortKind::Data);
}

/// A block's state port is one of its outputs: no input reads a state as its kind.
void checkPlainInputKinds(const Node& description, const VQBlock& block) {
  int index = 0;
  for (const Node& node : description.elementsOf("inputs"))
    if (block.getInputPort(index++)->getKind() == PortKind::State)
      node.at("kind").fail("a state port is an output of its block");
}

/// Each breakpoint that comes through an input names one of the block's inputs; -1 names none.
void checkBreakpointPorts(const Node& description, const VQBlock& block) {
  const std::optional<Node> lookup = description.find("lookup");
  if (!lookup || !lookup->isObject())
    return;
  const std::vector<Node> ports = lookup->elementsOf("breakpointPorts");
  for (std::size_t dimension = 0; dimension < ports.size(); ++dimension)
    if (const int port = block.getLookupDialog().breakpointPorts[dimension];
        port < -1 || port >= block.getGrNumInputPorts())
      ports[dimension].fail(fmt::format("the block has no input {}", port));
}

/// The type that an alias stands for in the end; an unsettled type stays itself.
DTypeId endOfAliases(const DataTypeTable& types, DTypeId type) {
  return types.isDataTypeIdValid(type) ? types.getDataType(type).aliasedThruTo : type;
}

/// "4 elements of complex int8", through aliases.
std::string describeElements(const DataTypeTable& types, std::int64_t width, DTypeId type, bool isComplex) {
  const DTypeId end = endOfAliases(types, type);
  return fmt::format("{} {} of {}{}", width, width == 1 ? "element" : "elements", isComplex ? "complex " : "",
                     types.isDataTypeIdValid(end) ? types.getDataType(end).name : "no type");
}

/// An interpolation reads, for each dimension that it interpolates, an index and a fraction (one input where they come
/// as a bus), an index for each dimension that selects a sub-table, and its table last where that comes through a port.
void checkInterpolationInputs(const Node& description, const VQBlock& block) {
  if (block.getBlockType() != VQ_INTERPOLATION_ND_BLOCK)
    return;
  // Both have defaults that pass, so a value that fails was given.
  const LookupDialog& lookup = block.getLookupDialog();
  if (lookup.dimensions < 1)
    description.at("lookup").at("dimensions").fail("a table has at least one dimension");
  if (lookup.selectionDimensions < 0 || lookup.selectionDimensions > lookup.dimensions)
    description.at("lookup")
        .at("selectionDimensions")
        .fail("the dimensions that select a sub-table are some of the table's");
  // A table that a lookup table object holds comes through no port, whatever the table's source says.
  const bool tableIsInput = lookup.tableFromPort && lookup.object.empty();
  const std::int64_t interpolated = lookup.dimensions - lookup.selectionDimensions;
  const std::int64_t expected =
      interpolated * (lookup.indexAndFractionAsBus ? 1 : 2) + lookup.selectionDimensions + (tableIsInput ? 1 : 0);
  if (block.getGrNumInputPorts() != expected) {
    const std::optional<Node> inputs = description.find("inputs");
    (inputs ? *inputs : description)
        .fail(fmt::format("an interpolation of {} dimensions, {} of them selecting a sub-table{}, reads {} inputs, "
                          "not {}",
                          lookup.dimensions, lookup.selectionDimensions,
                          tableIsInput ? ", with its table from a port" : "", expected, block.getGrNumInputPorts()));
  }
}

/// The engine shows an interpolation or prelookup block that a bus expansion replaces by the subsystem that the
/// expansion inserted, which holds a block of the same type in its place; no other substitute stands at its place.
void checkLookupSubstitute(Reader& reader, const Node& description, const VQBlock& block) {
  const InternalBlockTypeEnum type = block.getBlockType();
  const std::optional<Node> substitute = description.find("substitute");
  if ((type != VQ_INTERPOLATION_ND_BLOCK && type != VQ_PRELOOKUP_BLOCK) || !substitute)
    return;
  reader.afterBlocks([&block, type, node = *substitute] {
    const VQBlock* shown = block.getSubstitution().inGraphMap();
    if (!shown)
      return;
    const SubsystemBlock* expansion = shown->asSubsystem();
    const bool holdsItsType =
        expansion && std::ranges::any_of(expansion->get_subsystem_graph()->blocks(),
                                         [type](const VQBlock* inner) { return inner->getBlockType() == type; });
    if (!shown->getGrSynthesizedBlock() || shown->getGrSynthesizedBlockReason() != VQ_SYNT_BLK_REASON_BUS_EXPANSION ||
        !holdsItsType)
      node.at("block").fail("an interpolation or prelookup block is shown as the subsystem of its bus expansion, "
                            "which holds a block of its type");
  });
}

/// The work vector that holds an output is one of its block's, and its variable can stand for the output's: it has
/// the output's type and width.
void checkHeldOutputs(const Node& description, const VQBlock& block) {
  const DataTypeTable& types = *block.getGrBlockDiagram()->getDataTypeTable();
  int index = 0;
  for (const Node& node : description.elementsOf("outputs")) {
    const vqPort& output = *block.getOutputPort(index++);
    const int dwork = output.getHeldByDWork();
    if (dwork == -1)
      continue;
    if (dwork < 0 || dwork >= block.getCompNumDWork())
      node.at("heldByDWork").fail(fmt::format("the block has no work vector {}", dwork));

    const vqDWorkRec& holder = block.getCompDWork(dwork);
    // An output whose size is not known, or unbounded, has no width to agree with.
    const std::int64_t width = output.getDims().width();
    const bool isSized = width >= 0 && width != vq::kUnboundedSize;
    if (endOfAliases(types, holder.dataType) != endOfAliases(types, output.getDataType()) ||
        holder.isComplex != output.isComplex() || (isSized && holder.width != width))
      node.at("heldByDWork")
          .fail(fmt::format("the work vector {} holds {}, but the output has {}", dwork,
                            describeElements(types, holder.width, holder.dataType, holder.isComplex),
                            describeElements(types, width, output.getDataType(), output.isComplex())));
  }
}

/// A Model block records whether its referenced model has been initialized in work vectors of its own, and each task
/// of the referenced model runs in a task of this model, which has one for each of its rates.
void checkReferencedModel(Reader& reader, const Node& description, const VQBlock& block) {
  const std::optional<Node> model = description.find("referencedModel");
  if (!model || block.getBlockType() != VQ_MODELREF_BLOCK)
    return;
  const std::vector<Node> nodes = model->elementsOf("initStatusDWorks");
  const std::vector<int>& dworks = block.getReferencedModel().initStatusDWorks;
  for (std::size_t i = 0; i < nodes.size() && i < dworks.size(); ++i)
    if (dworks[i] < 0 || dworks[i] >= block.getCompNumDWork())
      nodes[i].fail(fmt::format("the block has no work vector {}", dworks[i]));

  // The lists of the ports may be short, but describe no port that the block does not have.
  const ReferencedModel& facts = block.getReferencedModel();
  if (const int numInputs = block.getGrNumInputPorts(); vq::count(facts.inputs) > numInputs)
    model->at("inputs").fail(
        fmt::format("the block has {} inputs, but {} are described", numInputs, vq::count(facts.inputs)));
  if (const int numOutputs = block.getGrNumOutputPorts(); vq::count(facts.outputs) > numOutputs)
    model->at("outputs").fail(
        fmt::format("the block has {} outputs, but {} are described", numOutputs, vq::count(facts.outputs)));

  reader.afterBlocks([&reader, &block, nodes = model->elementsOf("parentTids")] {
    const int numTasks = static_cast<int>(reader.model().getCompBd()->stoService().rootTsTable().size());
    const std::vector<int>& tids = block.getReferencedModel().parentTids;
    for (std::size_t i = 0; i < nodes.size() && i < tids.size(); ++i)
      if (tids[i] < 0 || tids[i] >= numTasks)
        nodes[i].fail(fmt::format("the model has {} tasks, one for each rate: {} is none of them", numTasks, tids[i]));
  });
}

/// The engine always tells whether the source of a root output may merge with the parent's: 0, its answer when it
/// cannot tell, never reaches the code generator.
void checkMergeAnswer(const Node& description, const VQBlock& block) {
  if (const std::optional<Node> answer = description.find("okToMerge"); answer && block.getOkToMergeAnswer() == 0)
    answer->fail("the engine tells whether the source may merge: 1 where it may, 3 under conditions, 2 where not");
}

/// Only the output of a block that computes it can be kept in the block I/O of its system.
void checkKeptOutputs(const Node& description, const VQBlock& block) {
  for (const Node& node : description.elementsOf("inputs"))
    if (node.isObject() && node.find("keptInSystem"))
      node.at("keptInSystem").fail("only an output is kept in its system");
  if (block.asSubsystem())
    for (const Node& node : description.elementsOf("outputs"))
      if (node.isObject() && node.find("keptInSystem"))
        node.at("keptInSystem").fail("a subsystem's outputs are those of the blocks inside it");
  // A block of the root system has no subsystem function around it that could keep its output.
  if (block.getParent())
    return;
  int index = 0;
  for (const Node& node : description.elementsOf("outputs"))
    if (block.getOutputPort(index++)->isKeptInSystem())
      node.at("keptInSystem").fail("only a block inside a subsystem keeps an output in its system");
}

/// Only an input is read by its block's derivative method, which only a block with continuous states has.
void checkDerivativeInputs(const Node& description, const VQBlock& block) {
  for (const Node& node : description.elementsOf("outputs"))
    if (node.isObject() && node.find("feedsDerivative"))
      node.at("feedsDerivative").fail("only an input feeds the derivative of its block");
  int index = 0;
  for (const Node& node : description.elementsOf("inputs"))
    if (block.getInputPort(index++)->feedsDerivative() && block.getCompNumContStates() <= 0)
      node.at("feedsDerivative").fail("only a block with continuous states has a derivative");
}

/// The output that shares an input's buffer is one of the block's own.
void checkBufferDestinations(const Node& description, const VQBlock& block) {
  int index = 0;
  for (const Node& node : description.elementsOf("inputs")) {
    const int destination = block.getInputPort(index++)->getBufferDstPort();
    if (destination != -1 && (destination < 0 || destination >= block.getGrNumOutputPorts()))
      node.at("bufferDestination")
          .fail(fmt::format("the block has no output {}: it has {}", destination, block.getGrNumOutputPorts()));
  }
}

/// The output that a subsystem's function returns is one of its outputs, or, for a callable function, one of its
/// argument outputs.
void checkReturnArgument(const Node& description, const SubsystemBlock& subsystem) {
  const int returned = subsystem.getReturnArgIdx();
  if (returned == -1)
    return;
  const bool isCallable = subsystem.GetIsVequorFunctionBlock();
  const vqGraph& contents = *subsystem.get_subsystem_graph();
  const int count =
      isCallable
          ? static_cast<int>(std::ranges::count_if(
                contents.blocks(), [](const VQBlock* inner) { return inner->getBlockType() == VQ_ARG_OUT_BLOCK; }))
          : contents.getNumDataOutputPorts();
  if (returned < 0 || returned >= count)
    description.at("returnArgument")
        .fail(fmt::format("the subsystem has no {} {}: it has {}", isCallable ? "argument output" : "output", returned,
                          count));
}

void loadCodeOption(const Node& description, SubsystemBlock& subsystem) {
  // In the order of `UserZVBSysCode`, after "virtual".
  constexpr std::string_view kCodeOptions = "virtual, auto, inline, function, reusable";
  const std::optional<Node> code = description.find("code");
  const int option = code ? static_cast<int>(findEnumKey(*code, kCodeOptions)) : 0;
  if (option > 0) {
    subsystem.setSubsystemType(SubsystemType::Atomic);
    subsystem.setUserZVBSystemCodeOpt(static_cast<UserZVBSysCode>(option - 1));
  }
}

/// A trigger port block of the function-call kind runs its subsystem when it is called.
bool hasFunctionCallTrigger(const SubsystemBlock& subsystem) {
  return std::ranges::any_of(subsystem.get_subsystem_graph()->controlPortBlocks(), [](const VQBlock* block) {
    return block->getBlockType() == VQ_TRIGGER_PORT_BLOCK && block->isFunctionCallTrigger();
  });
}

/// The kind of subsystem that its control ports make it, if any: one with a control port runs when that port says so,
/// and so is never virtual.
std::optional<SubsystemType> typeOfControlPorts(const SubsystemBlock& subsystem) {
  const bool isEnabled = subsystem.findPort(PortKind::Enable);
  if (subsystem.GetIsVequorFunctionBlock() || hasFunctionCallTrigger(subsystem))
    return SubsystemType::FunctionCall;
  if (subsystem.findPort(PortKind::Action))
    return SubsystemType::Action;
  if (subsystem.findPort(PortKind::Trigger))
    return isEnabled ? SubsystemType::EnabledAndTriggered : SubsystemType::Triggered;
  if (isEnabled)
    return SubsystemType::Enabled;
  return std::nullopt;
}

/// A `subsystemType` may stand for control ports that the file leaves out, but none that the file gives may make the
/// subsystem another kind: each kind has the control ports that it allows (a function-call subsystem is triggered by
/// its call, and may be enabled too). An iterator subsystem may have control ports of its own.
void checkGivenSubsystemType(const Node& given, const SubsystemBlock& subsystem) {
  const SubsystemType type = subsystem.getSubsystemType();
  if (subsystem.GetIsVequorFunctionBlock() && type != SubsystemType::FunctionCall)
    given.fail("`callableFunction` makes the subsystem FunctionCall");
  if (type == SubsystemType::Iterator)
    return;
  if (hasFunctionCallTrigger(subsystem) && type != SubsystemType::FunctionCall)
    given.fail("a TriggerPort with `functionCall` makes the subsystem FunctionCall");
  const auto allows = [type](PortKind kind) {
    switch (kind) {
    case PortKind::Enable:
      return type == SubsystemType::Enabled || type == SubsystemType::EnabledAndTriggered ||
             type == SubsystemType::FunctionCall;
    case PortKind::Trigger:
      return type == SubsystemType::Triggered || type == SubsystemType::EnabledAndTriggered ||
             type == SubsystemType::FunctionCall;
    case PortKind::Action: return type == SubsystemType::Action;
    default: return true;
    }
  };
  for (const PortKind kind : {PortKind::Enable, PortKind::Trigger, PortKind::Action})
    if (subsystem.findPort(kind) && !allows(kind))
      given.fail(fmt::format("a subsystem of this type has no {} port", vq::enumName(kind)));
}

void settleSubsystemType(const Node& description, SubsystemBlock& subsystem) {
  if (const std::optional<Node> given = description.find("subsystemType"))
    checkGivenSubsystemType(*given, subsystem);
  else if (const std::optional<SubsystemType> byPorts = typeOfControlPorts(subsystem))
    subsystem.setSubsystemType(*byPorts);
  else if (subsystem.getResetPortBlock() && subsystem.getSubsystemType() == SubsystemType::Virtual)
    // A subsystem whose states its reset input sets back is atomic.
    subsystem.setSubsystemType(SubsystemType::Atomic);
  subsystem.setGrVirtualBlock(subsystem.getSubsystemType() == SubsystemType::Virtual);
  // Only a subsystem that nothing else makes a system of its own is virtual.
  if (const std::optional<Node> code = description.find("code");
      code && code->isString() && code->asString() == "virtual" && !subsystem.getGrVirtualBlock())
    code->fail(fmt::format("the subsystem is {}, which is never virtual", vq::enumName(subsystem.getSubsystemType())));
}

void loadSubsystem(Reader& reader, const Node& description, SubsystemBlock& subsystem) {
  loadCodeOption(description, subsystem);
  readFacts(reader, description, kBlockKeys, subsystem, static_cast<VQBlock&>(subsystem));
  subsystem.setCompiledCodeGenOptions(subsystem.getCodeGenOptions());
  loadBlocks(reader, description, *subsystem.get_subsystem_graph());
  makeSubsystemPorts(description, subsystem);
  settleSubsystemType(description, subsystem);
  checkReturnArgument(description, subsystem);
}

void loadPlainBlock(Reader& reader, const Node& description, VQBlock& block) {
  for (const std::string_view key : {"blocks", "code", "system"})
    if (const std::optional<Node> node = description.find(key))
      node->fail("only a SubSystem has this key");
  block.setGrVirtualBlock(isVirtualByDefault(block));
  readFacts(reader, description, kBlockKeys, block);
  makePorts(description, block);
}

void loadBlock(Reader& reader, const Node& description, vqGraph& graph) {
  VQBlock& block = *graph.add(makeBlock(description));
  reader.addBlock(description, block);
  if (SubsystemBlock* subsystem = block.asSubsystem())
    loadSubsystem(reader, description, *subsystem);
  else
    loadPlainBlock(reader, description, block);

  loadPortFacts(reader, description, block);
  if (const SubsystemBlock* subsystem = block.asSubsystem())
    checkSubsystemPortKinds(description, *subsystem);
  else
    checkPlainInputKinds(description, block);
  checkBreakpointPorts(description, block);
  checkInterpolationInputs(description, block);
  checkLookupSubstitute(reader, description, block);
  loadDWorks(reader, description, block);
  checkHeldOutputs(description, block);
  checkKeptOutputs(description, block);
  checkDerivativeInputs(description, block);
  checkBufferDestinations(description, block);
  checkMergeAnswer(description, block);
  checkReferencedModel(reader, description, block);
  loadBlockTemplate(reader, description, block);
}

} // namespace

void read(Reader& reader, const Node& node, ForEachInfo& info) {
  readFacts(reader, node, {"symbolicIterations"}, info);
  const std::optional<Node> count = node.find("symbolicIterations");
  if (!count)
    return;
  const std::optional<int> id =
      reader.model().getSymbolicDimsTable()->registerSymbolicDims(std::vector{std::string(count->asString())});
  if (!id)
    count->fail("expected an expression of the model's dimension symbols");
  const std::int64_t value = reader.model().getSymbolicDimsTable()->getSymbolicDims(*id).getNumericSize();
  if (value != info.iterations)
    count->fail(fmt::format("{} is {} under the model's dimension symbols, but `iterations` gives {}",
                            quote(count->asString()), value, info.iterations));
  info.symbolicIterations = *id;
}

void read(Reader& reader, const Node& node, MessageQueueSpec& queue) {
  readFacts(reader, node, {}, queue);
  // A count of messages, which code takes as an unsigned number.
  if (const std::optional<Node> capacity = node.find("capacity"); capacity && !(queue.capacity >= 0))
    capacity->fail("a queue holds at least 0 messages");
}

void read(Reader& reader, const Node& node, ZeroCrossingSignal& signal) {
  readFacts(reader, node, {}, signal);
  // Its values and its previous sign are kept element by element.
  if (const std::optional<Node> width = node.find("width"); width && signal.width < 1)
    width->fail("a zero-crossing signal has at least one element");
}

void loadBlocks(Reader& reader, const Node& owner, vqGraph& graph) {
  for (const Node& description : graph.isRoot() ? owner.at("blocks").elements() : owner.elementsOf("blocks"))
    loadBlock(reader, description, graph);

  for (VQBlock* shadow : graph.inportShadowBlocks())
    shadow->setPortIndex(reader.descriptionOf(*shadow).at("shadowOf").asIndex(graph.getNumDataInputPorts()));
  if (graph.isRoot())
    graph.forEachBlock([&](VQBlock* block) { loadBlockRates(reader, &reader.descriptionOf(*block), *block); });
}

} // namespace host
