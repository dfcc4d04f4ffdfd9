// Makes the systems of a connected model: the hidden subsystems that the engine adds, the call graph, and what keeps a
// system from sharing its code.

#include "cgmodel/coder_groups/CoderDI.h"
#include "clients/mappings/ModelMappings.h"
#include "engine/blocks/BlockQueries.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/blocks/data/DataPlacement.h"
#include "engine/blocks/data/DataStores.h"
#include "engine/blocks/vqGraph.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/connectivity/Editing.h"
#include "engine/connectivity/Wrapping.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/Workspace.h"
#include "engine/rates/RateUtils.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CanonicalIO.h"
#include "engine/systems/ForEach.h"
#include "engine/systems/SystemContents.h"
#include "load/LoadSteps.h"
#include "load/ParameterLinks.h"
#include "numeric/DataObject.h"
#include "support/EnumNames.h"
#include "support/Sizes.h"
#include "support/Switch.h"

#include <boost/algorithm/string/trim.hpp>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <unordered_set>

namespace host {
namespace {

/// The keys that do not bear on a block's code, or that a system's checksum takes from the compiled block. Where a
/// subsystem comes from, and whether its checksum is printed, leave its code as it is: a linked instance of a function
/// and an unlinked one stay one function.
constexpr std::string_view kBlockKeysOutsideFacts[] = {
    "name",        "type",       "inputs",          "outputs",        "dworks",      "rate",
    "rates",       "blocks",     "parameters",      "code",           "qid",         "tag",
    "description", "iterations", "reusableLibrary", "referenceBlock", "libraryLink", "printChecksum"};
constexpr std::string_view kPortKeysOutsideFacts[] = {"block", "port", "start", "width", "busElement", "sources",
                                                      "type",  "dims", "label", "name",  "state"};

void addFacts(vqChecksumRec& sum, const Node& object, std::span<const std::string_view> otherKeys) {
  if (!object.isObject())
    return;
  for (const Node& member : object.members()) {
    if (std::ranges::count(otherKeys, member.key()) != 0)
      continue;
    sum.addDelimited(member.key());
    if (member.key() == "forEach")
      addFacts(sum, member, otherKeys);
    else
      sum.addDelimited(member.json().dump());
  }
}

vqChecksumValue checksumOfFacts(const Node& description) {
  vqChecksumRec sum;
  addFacts(sum, description, kBlockKeysOutsideFacts);
  for (const std::string_view list : {"inputs", "outputs", "dworks"}) {
    int position = 0;
    for (const Node& element : description.elementsOf(list)) {
      vqChecksumRec ofElement;
      const vqChecksumValue none = ofElement.getValueAndReset();
      addFacts(ofElement, element, kPortKeysOutsideFacts);
      if (const vqChecksumValue value = ofElement.getValueAndReset(); value != none) {
        sum.addDelimited(list);
        sum.add(position);
        sum.add(value);
      }
      ++position;
    }
  }
  return sum.getValueAndReset();
}

void checkForEach(const Node& node, const SubsystemBlock& subsystem) {
  const ForEachInfo& info = *subsystem.forEach;
  if (info.iterations < 1 || info.iterations > kMaxWidth)
    node.fail("the number of iterations is out of range");
  if (subsystem.getGrNumInputPorts() != subsystem.getGrNumDataInputPorts())
    node.fail("a For Each subsystem cannot have a control port");
  for (const int input : info.partitionedInputs)
    if (input < 0 || input >= subsystem.getGrNumInputPorts())
      node.fail(fmt::format("the subsystem has no input {}", input));

  for (const auto& [name, partition] : info.parameters) {
    const VqWorkspace* mask = subsystem.parameters.getMaskWorkspace();
    if (!mask || !mask->findVariable(name))
      node.fail(fmt::format("the subsystem has no parameter {}", quote(name)));
    if (partition.step < 1 || partition.step > kMaxWidth / info.iterations)
      node.fail(fmt::format("the step of {} is out of range", quote(name)));
    if (info.slicesByLoopBound && partition.step != 1)
      node.fail("parameters that are sliced by the loop bound need a step of 1");

    // The iterations take the slices in turn, a vector being a matrix of one row.
    const VqArray& value = mask->findVariable(name)->value;
    const std::vector<std::int64_t> dims =
        value.getNumDimensions() == 1 ? std::vector<std::int64_t>{1, value.getNumElements()} : value.dims.sizes();
    if (partition.dimension >= 0 && partition.dimension < vq::count(dims) &&
        dims[partition.dimension] != info.iterations * partition.step)
      node.fail(fmt::format("{} has {} elements along dimension {}, not {} iterations of {}", quote(name),
                            dims[partition.dimension], partition.dimension, info.iterations, partition.step));
  }
}

VQBlock* addIteratorBlock(SubsystemBlock& subsystem) {
  vqGraph& graph = *subsystem.get_subsystem_graph();
  VQBlock* iterator = graph.add(std::make_unique<VQBlock>(VQ_OTHER_BLOCK, "ForEach"));
  iterator->setGrName("For Each");
  iterator->setGrSynthesizedBlockReason(VQ_SYNT_BLK_REASON_WRAPPER);
  iterator->samplingInfo.setBlockRate(subsystem.getBlockRate());
  graph.makeNameUnique(iterator);
  graph.moveBefore(iterator, graph.blocks().front());

  for (const char* name : {"itr", "numIters"}) {
    vqDWorkRec& counter = iterator->addDWork();
    counter.name = name;
    counter.dataType = VQ_INT32;
    counter.usage = DWorkUsage::Scratch;
  }
  return iterator;
}

/// A subsystem whose files take a name of the user's must give one.
void checkUserFileName(const Node& node, const SubsystemBlock& subsystem) {
  if (subsystem.getZVBFileNameOpts() != FileNameOption::UserSpecified ||
      !boost::algorithm::trim_copy(subsystem.getZVBFileName()).empty())
    return;
  const std::optional<Node> name = node.find("fileName");
  (name ? *name : node).fail("a subsystem whose files take the name it gives needs a file name");
}

void completeForEach(SubsystemBlock& subsystem) {
  ForEachInfo& info = *subsystem.forEach;
  subsystem.setSubsystemType(SubsystemType::Iterator);
  subsystem.setGrVirtualBlock(false);
  info.iterator = addIteratorBlock(subsystem);
  info.core = wrapInHiddenSubsystem(*subsystem.get_subsystem_graph(), "CoreSubsys",
                                    [&](const VQBlock* block) { return block != info.iterator; });
  info.core->setSubsystemType(SubsystemType::ForEachCore);
  info.core->setUserZVBSystemCodeOpt(info.coreIsFunction ? USER_ZVBSYSCODE_NONREUSED_FCN : USER_ZVBSYSCODE_INLINE);
  for (const auto& [name, partition] : info.parameters)
    linkWorkspaceNames(*subsystem.parameters.getMaskWorkspace()->findVariable(name));
}

/// Each root output of a referenced model is an output argument of the model's function, of the root output's own
/// size. One that reads part of a signal, an element of a bus, pieces of several, or a signal that another root output
/// reads too gets a copy of what it reads, whose output is its argument.
void bufferSharedOrPartialRootOutputs(VQCompBD& cbd) {
  vqGraph& root = *cbd.getCompRoot();
  std::unordered_set<const vqPort*> taken;
  for (VQBlock* outport : std::vector<VQBlock*>(root.outportBlocks())) {
    const vqPort& input = *outport->getInputPort(0);
    const VqeActSrcs sources = vqeGetActSrcs(outport, 0);
    const bool carriesData = input.getDataType() != VQ_FCN_CALL && input.getDataType() != VQ_ACTION;
    const bool isGrounded = std::ranges::any_of(sources, [](const VqeActSrc& source) {
      return source.getBlock()->getGrSynthesizedBlockReason() == VQ_SYNT_BLK_REASON_UNCONNECTED_INPUT;
    });
    if (sources.empty() || !carriesData || isGrounded || input.isVirtualBus() || input.isMessage())
      continue;
    if (sources.size() == 1 && !sources.front().hasBusSelection() && sources.front().doesRegionMapFullyToPort() &&
        taken.insert(sources.front().getOutputPort()).second)
      continue;
    VQBlock* copy = SyntObjectPool::createUniqueHiddenBlock(
        VQ_SIGNAL_CONVERSION_BLOCK, &root, "Copy for " + outport->getName(), VQ_SYNT_BLK_REASON_HIDDEN_BUFFER, outport);
    VqeCompModelAPI::insertBlockAtIPort(copy, outport, 0);
  }
}

/// The code of a referenced model is a reusable function, with the root ports as its arguments: also a root input
/// that goes straight to a root output passes through it.
void wrapReferencedModel(VQCompBD& cbd) {
  bufferSharedOrPartialRootOutputs(cbd);
  SubsystemBlock* hidden = wrapInHiddenSubsystem(
      *cbd.getCompRoot(), cbd.getRootBD()->getName(),
      [](const VQBlock* b) { return b->getBlockType() != VQ_ROOT_INPORT_FCGEN_BLOCK; }, /*passThrough=*/true);
  hidden->setSubsystemType(SubsystemType::Root);
  hidden->setUserZVBSystemCodeOpt(USER_ZVBSYSCODE_REUSED_FCN);
  cbd.setHiddenRootSubsystem(hidden);
}

/// The engine gives each element of a control input the task of a rate at which the subsystem runs, triggered or
/// not, or the constant rate's.
void checkControlInputTasks(const Reader& reader, const SubsystemBlock& subsystem) {
  const vqGraph& graph = *subsystem.get_subsystem_graph();
  int port = graph.getNumDataInputPorts();
  for (const VQBlock* portBlock : graph.controlPortBlocks()) {
    const std::int64_t width = subsystem.getInputPort(port++)->getCompDimsWidth();
    const std::vector<int>& tids = portBlock->getElementTids();
    if (tids.empty())
      continue;
    const Node list = reader.descriptionOf(*portBlock).at("elementTids");
    if (vq::count(tids) != width)
      list.fail(fmt::format("expected a task for each of the {} elements of the subsystem's input", width));
    const std::vector<Node> elements = list.elements();
    for (std::size_t i = 0; i < tids.size(); ++i)
      if (tids[i] != CONSTANT_TID && !vqcomp::IsConcreteTID(&subsystem, tids[i]) && !subsystem.isTriggeredTID(tids[i]))
        elements[i].fail(fmt::format("the subsystem runs at no rate of task {}", tids[i]));
  }
}

constexpr std::string_view kIgnoredHasNoCode = "a system that the engine ignores has no code or data of its own, but ";

/// What gives a system code or data of its own, which the engine never ignores; empty where nothing does.
std::string ownCodeOrDataOf(const Node& description, const bdCompInfo& system) {
  const SubsystemBlock* owner = system.getGraph()->getSubsystem();
  const VqCallGraphNode& node = *system.getChildCallGraph();
  if (owner == system.getCompBD()->getRootSubsystem())
    return "the model's own system always has code and data of its own";
  if (const UserZVBSysCode code = owner->getUserZVBSystemCodeOpt(); code != USER_ZVBSYSCODE_INLINE) {
    const std::optional<Node> given = description.find("code");
    const std::string stated = given ? fmt::format("`code` \"{}\"", given->asString()) : "`code`, \"auto\" by default,";
    return code == USER_ZVBSYSCODE_AUTO ? stated + " lets the library give the system a function of its own"
                                        : stated + " gives the system a function of its own";
  }
  if (owner->GetIsVequorFunctionBlock())
    return "`callableFunction` makes the system a function that others call";
  if (owner->isHiddenVequorFunctionBlockForReset())
    return "`resetFunction` makes the system a function of its own";
  if (isSimulationThroughJIT(owner))
    return "`simulatedThroughJIT` makes the system a function of its own";
  if (owner->IsForceNonInline())
    return "`forceNonInline` keeps the system's code out of its caller's";
  if (owner->forEach && owner->forEach->parallelMode != 0)
    return "the `parallelMode` of its For Each makes the system a function of its own";
  // The library may wrap the code of a chart in a function, of the chart's system or of one around it.
  bool holdsChart = BlockIsLumetra(owner);
  owner->get_subsystem_graph()->forEachBlock(
      [&](const VQBlock* block) { holdsChart |= block->getChartFunction().has_value() || BlockIsLumetra(block); });
  if (holdsChart)
    return "the chart that it holds lets the library give the system a function of its own";
  if (node.isScopedSystem())
    return "`scoped` gives the system a module of its own";
  if (node.isInlinedModuleRoot())
    return "`inlinedModule` gives the system a module of its own";
  if (owner->getTreatAsStandalone())
    return "`standalone` gives the system code and data of its own";
  return {};
}

void readSystemFacts(Reader& reader, const Node& description, bdCompInfo& system) {
  const std::optional<Node> facts = description.find("system");
  if (!facts)
    return;
  readFacts(reader, *facts, {}, system, *system.getChildCallGraph());
  // The engine names no function, lays out no data and numbers no structure for a system that it ignores.
  if (system.getChildCallGraph()->ignoredByEngine())
    if (const std::string own = ownCodeOrDataOf(description, system); !own.empty())
      facts->at("ignored").fail(std::string(kIgnoredHasNoCode) + own);
}

/// A function-call system of several rates that a chart calls is made a function, so that each rate's code can be
/// called. Its rates and callers are known only once they are derived, after the other facts are read.
void checkIgnoredSystemCalledAtSeveralRates(const Reader& reader, const bdCompInfo& system) {
  if (system.getChildCallGraph()->ignoredByEngine() &&
      vqcomp::SubsystemCanIOBoundaryCheck(&system).isFcnCallSysWithMultipleTidsCalledFromChart())
    reader.descriptionOf(*system.getSubsystemBlock())
        .at("system")
        .at("ignored")
        .fail(std::string(kIgnoredHasNoCode) +
              "its several rates, called from a chart, make the system a function of its own");
}

/// The `unique` that the model file gives the system of `node`, if it gives one.
std::optional<Node> statedUniqueness(const Reader& reader, const VqCallGraphNode& node) {
  if (node.isModelRefNode())
    return std::nullopt;
  const std::optional<Node> facts = reader.descriptionOf(*node.getSubsystemBlock()).find("system");
  return facts ? facts->find("unique") : std::nullopt;
}

/// A call that crosses the boundary of a system ties that system to its place, unless the model file says otherwise.
void markWayUp(const Reader& reader, VqCallGraphNode* from, const VqCallGraphNode* top) {
  for (VqCallGraphNode* node = from; node != top; node = node->getParent())
    if (!statedUniqueness(reader, *node))
      node->getCompInfo()->setUnique(true);
}

void linkCallers(const Reader& reader, SubsystemBlock& callee) {
  VqCallGraphNode* node = gcg_SubsystemNode(&callee);
  const VqeActSrcs calls = vqeGetActSrcs(&callee, callee.getGrTriggerPort()->getIndex());
  std::vector<VqCallGraphNode*> callers;
  for (const VqeActSrc& call : calls) {
    VqCallGraphNode* caller = gcg_OwnerNode(call.getBlock());
    if (caller->isChildOfNode(node) || IS_ROOT_INPORT_BLOCK(call.getBlock()))
      caller = node->getParent();
    if (std::ranges::count(callers, caller) == 0)
      callers.push_back(caller);

    const VqCallGraphNode* common = VqFcnCallMgr::VQCallGraph::getLowestCommonParent(caller, node);
    markWayUp(reader, caller, common);
    markWayUp(reader, node->getParent(), common);
  }
  node->setCallers(std::move(callers));
  if (calls.size() > 1)
    callee.setCalledMultipleTimes(true);
}

/// The code of a reusable function serves every instance, so a data store of the model outside it, kept in the model's
/// own data, reaches it as an argument.
void passDataStoresAsArguments(bdCompInfo& system) {
  const SubsystemBlock* owner = system.getGraph()->getSubsystem();
  if (owner->getUserZVBSystemCodeOpt() != USER_ZVBSYSCODE_REUSED_FCN || system.getChildCallGraph()->isModelRefNode())
    return;
  owner->get_subsystem_graph()->forEachBlock([&](const VQBlock* block) {
    for (int store = 0; store < vqcomp::dsm::vquGetNumDataStores(block); ++store) {
      const VQBlock* memory = vqcomp::dsm::vquGetDSMBlk(block, store);
      if (memory && !vquBlockIsInsideSubsystem(memory, owner) &&
          vqGetCompiledDworkFilteredZvbStorageClass(memory, 0) == ssZVBStorageType::Auto)
        SystemAddToDWorkListCrossingBoundary(&system, memory, 0);
    }
  });
}

void settleSystem(const Reader& reader, bdCompInfo& system) {
  SubsystemBlock* owner = system.getGraph()->getSubsystem();
  VqCallGraphNode* node = system.getChildCallGraph();
  const VQBlock* parameterOwner = node->isModelRefNode() ? system.getCompBD()->getRootSubsystem() : owner;
  system.canonicalPrm = parameterOwner->parameters.getArguments();

  if (owner->getUserZVBSystemCodeOpt() == USER_ZVBSYSCODE_NONREUSED_FCN)
    node->setCannotBeReused(true);
  if (owner->GetIsVequorFunctionBlock()) {
    if (const std::optional<Node> unique = statedUniqueness(reader, *node); unique && !unique->asBool())
      unique->fail("a callable function shares its code with no other");
    system.setUnique(true);
  }
  if (owner->getSubsystemType() == SubsystemType::FunctionCall && owner->getGrTriggerPort())
    linkCallers(reader, *owner);
  passDataStoresAsArguments(system);
}

/// A system that calls itself, through any number of others, could never start.
void refuseCyclicCalls(const Reader& reader, const VQCompBD& cbd) {
  enum class Mark { Unseen, OnWay, Done };
  std::unordered_map<const VqCallGraphNode*, Mark> marks;
  for (const bdCompInfo* system : vqCGSysList(&cbd)) {
    // Depth first along the callers, with the way up kept on a stack of (node, next caller).
    std::vector<std::pair<const VqCallGraphNode*, std::size_t>> way{{system->getChildCallGraph(), 0}};
    while (!way.empty()) {
      auto& [node, next] = way.back();
      if (next == 0 && marks[node] != Mark::Unseen) {
        way.pop_back();
        continue;
      }
      marks[node] = Mark::OnWay;
      if (next == node->getCallers().size()) {
        marks[node] = Mark::Done;
        way.pop_back();
        continue;
      }
      const VqCallGraphNode* caller = node->getCallers()[next++];
      if (marks[caller] == Mark::OnWay)
        reader.descriptionOf(*caller->getSubsystemBlock())
            .fail("the function calls through this subsystem form a cycle");
      way.emplace_back(caller, 0);
    }
  }
}

/// A list of root port expansions has one entry per root port of its direction, each for one of those ports; so have
/// the lists of the root inputs that feed derivative ports and of the root outputs' sources that change only at steps.
/// The root outputs fed by blocks with modes are some of the model's.
void checkRootPortLists(const Reader& reader, const VQCompBD& cbd) {
  const std::optional<Node> settings = reader.descriptionOf(*cbd.getRootSubsystem()).find("settings");
  if (!settings)
    return;
  const auto checkLength = [&](std::string_view key, int numPorts) {
    const std::vector<Node> entries = settings->elementsOf(key);
    if (!entries.empty() && vq::count(entries) != numPorts)
      settings->at(key).fail(
          fmt::format("the model has {} root ports of this direction, not {}", numPorts, entries.size()));
    return entries;
  };
  const auto checkExpansions = [&](std::string_view key, int numPorts) {
    for (const Node& entry : checkLength(key, numPorts))
      if (const std::optional<Node> port = entry.find("originalPortIndex"))
        port->asIndex(static_cast<std::size_t>(numPorts));
  };
  checkExpansions("rootInportExpansions", cbd.getCompRoot()->getNumDataInputPorts());
  checkExpansions("rootOutportExpansions", cbd.getCompRoot()->getNumDataOutputPorts());
  checkLength("inputsFeedDerivatives", cbd.getCompRoot()->getNumDataInputPorts());
  checkLength("outputNonContinuities", cbd.getCompRoot()->getNumDataOutputPorts());
  for (const Node& output : settings->elementsOf("outputsFedByModesWithoutZeroCrossings"))
    output.asIndex(static_cast<std::size_t>(cbd.getCompRoot()->getNumDataOutputPorts()));
}

/// A root port that the compile put in place of a composite port stands for the drawn block behind it, which the code
/// descriptor names it after: the composite port's block, and in it the bus element port of the root port or else the
/// first of the composite port's port blocks.
void checkCompositeRootPort(const Reader& reader, const VQBlock& port) {
  if (!port.getGrSynthesizedBlock())
    return;
  const Node& description = reader.descriptionOf(port);
  // The code descriptor takes a synthesized root port for one put in place of a composite port.
  if (port.getGrSynthesizedBlockReason() != VQ_SYNT_BLK_REASON_COMPROOT)
    description.at("synthesizedReason")
        .fail(fmt::format("a root port that the compile synthesized is put in place of a composite port "
                          "(synthesizedReason {}), not synthesized for reason {}",
                          static_cast<int>(VQ_SYNT_BLK_REASON_COMPROOT),
                          static_cast<int>(port.getGrSynthesizedBlockReason())));
  const VQBlock* graphical = port.getGrOriginalBlock();
  if (!graphical)
    description.at("synthesizedReason")
        .fail("a root port put in place of a composite port names the block behind it as its \"originalBlock\"");
  if (!graphical->getGrSynthesizedBlock())
    return;
  if (graphical->getGrSynthesizedBlockReason() != VQ_SYNT_BLK_REASON_COMPOSITE_PORT)
    description.at("originalBlock")
        .fail(fmt::format("the block behind a root port put in place of a composite port is drawn, or the composite "
                          "port's own block (synthesizedReason {}), not one synthesized for reason {}",
                          static_cast<int>(VQ_SYNT_BLK_REASON_COMPOSITE_PORT),
                          static_cast<int>(graphical->getGrSynthesizedBlockReason())));
  const VQBlock* drawn = port.getBEPForRootIOBlock();
  if ((!drawn || drawn->getGrSynthesizedBlock()) && graphical->getAssociatedPortBlocksInOrder().empty())
    description.at("originalBlock")
        .fail("the composite port has no \"associatedPortBlocks\", and no drawn \"drawnBusElementPort\" names the "
              "port block that the root port stands for");
}

/// A root port that the IR context keeps no flattened variable of is described by a variable that the code descriptor
/// makes for it. Where the code or the descriptor is made from that variable itself, the model contradicts itself.
void checkPortWithoutContextVariable(const Reader& reader, const VQBlock& block) {
  const Node key = reader.descriptionOf(block).at("noContextFlatVariable");
  const bool isInport = IS_ROOT_INPORT_BLOCK(&block);
  if (!isInport && !IS_ROOT_OUTPORT_BLOCK(&block))
    key.fail("only a root Inport or Outport has a variable of the IR context");
  if (isInport && !vqeGetActDsts(&block, 0).empty())
    key.fail("the code that reads a root Inport is made from its variable in the IR context");
  if (block.getGrBlockDiagram()->getZVBIOPassedAs() != RootIOPassing::IndividualArguments)
    key.fail("a root port that is no individual argument is described through its variable in the IR context");
  if (GetCoderDIForSignal(&block, 0)->isStorageClassSpecified())
    key.fail("a root port of a storage class of its own is described through its variable in the IR context");
  for (const VqeActSrc& source : isInport ? VqeActSrcs() : vqeGetActSrcs(&block, 0))
    if (GetCoderDIForSignal(source.getBlock(), source.getPort())->isStorageClassSpecified())
      key.fail("the output of a storage class of its own that feeds a root Outport describes it through the Outport's "
               "variable in the IR context");
  const auto valueOf = [](vq::Switch::Kind kind, std::string_view name) {
    return vq::Switch::find(kind, name)->value();
  };
  if (valueOf(vq::Switch::Kind::Feature, "VQCGCriticalSection") != 0 &&
      (valueOf(vq::Switch::Kind::TestingHook, "CriticalSectionTestingHook") > 0 ||
       valueOf(vq::Switch::Kind::Feature, "ModelElementUseRefAccessFunction") >= 1))
    key.fail("the analysis of critical sections needs the variable in the IR context of every root port");
}

/// The storage class that the engine gives the signal of a root port by itself, without a code mapping: that of its
/// signal object where the object names one, else the port's own. An Outport block's are on its input.
ssZVBStorageType ownStorageClassOf(const VQBlock& rootPort, const vqPort& signal) {
  const VqDataObject* object = vqGetDataObjectFromKrArray(signal.getCompSignalObject().get());
  const ssZVBStorageType storageClass =
      object && object->getZVBInfo().getFilteredStorageClass() != ssZVBStorageType::Auto
          ? object->getZVBInfo().getFilteredStorageClass()
          : signal.getCompZVBStorageClass();
  if (storageClass == ssZVBStorageType::Custom && rootPort.getGrBlockDiagram()->getZVBIgnoreCustomStorageClasses())
    return ssZVBStorageType::Auto;
  return storageClass;
}

/// The code declares the variable of a root port of an exported storage class under the identifier of its signal,
/// which the engine always gives such a signal. A code mapping names the signals that it maps itself, and the compile
/// may name those that the default of their category stores. A port of messages holds them in a variable named for
/// them, whatever stores it.
void checkExportedRootPortIsNamed(const Reader& reader, const VQBlock& rootPort) {
  const bool isInport = IS_ROOT_INPORT_BLOCK(&rootPort);
  const vqPort& signal = isInport ? *rootPort.getOutputPort(0) : *rootPort.getInputPort(0);
  const ssZVBStorageType storageClass = ownStorageClassOf(rootPort, signal);
  if (!signal.getZVBSignalIdentifier().empty() || !isExportedStorageClass(storageClass))
    return;
  if (signal.isMessage() || (isInport && rootPort.isTransportMessages()))
    return;
  using enum CodeSpecifications::ModelElementType;
  if (const mapping::CMapping* codeMapping = mapping::modelMappings().c.get();
      codeMapping && (codeMapping->signals[{&rootPort, 0}].storageClass ||
                      codeMapping->defaults[isInport ? Inputs : Outputs].storageClass))
    return;
  const Node& description = reader.descriptionOf(rootPort);
  const std::vector<Node> ports = description.elementsOf(isInport ? "outputs" : "inputs");
  (ports.empty() || !ports.front().isObject() ? description : ports.front())
      .fail(fmt::format("the signal of a root {} stored as {} needs an `identifier`, the name of its variable",
                        isInport ? "Inport" : "Outport", vq::enumName(storageClass)));
}

/// An output that the engine keeps in the block I/O of its system's function is read by the caller: a block outside
/// the system reads it.
void checkKeptOutputsLeave(const Reader& reader, const VQBlock& block) {
  for (const vqPort* output : block.outputPorts()) {
    if (!output->isKeptInSystem())
      continue;
    const bdCompInfo* system = gcg_BlockParentNode(&block)->getCompInfo();
    const Node key = reader.descriptionOf(block).elementsOf("outputs")[output->getIndex()].at("keptInSystem");
    if (!system->getSubsystemBlock())
      key.fail("only a block inside a subsystem that is not virtual keeps an output in its system");
    if (!vqcomp::leavesSystem(output, system))
      key.fail("no block outside the output's system reads it");
  }
}

/// A synthesized block stands for the block that it was made for, and that one for its own, back to a block that was
/// drawn: only a synthesized block names one, and the names never come back to it.
void checkSynthesizedBlock(const Reader& reader, const VQBlock& block) {
  if (block.getGrSynthesizedBlockReason() < VQ_SYNT_BLK_REASON_NONE)
    reader.descriptionOf(block).at("synthesizedReason").fail("the engine's reasons for a block are not negative");
  if (!block.getGrOriginalBlock())
    return;
  // The blocks that the loader makes itself are synthesized and named by none, so only a described block fails here.
  const auto refuse = [&](std::string_view problem) { reader.descriptionOf(block).at("originalBlock").fail(problem); };
  if (!block.getGrSynthesizedBlock())
    refuse("only a block that the compile synthesized stands for another block: it has no \"synthesizedReason\"");
  std::unordered_set<const VQBlock*> seen{&block};
  for (const VQBlock* original = block.getGrOriginalBlock(); original && original->getGrSynthesizedBlock();
       original = original->getGrOriginalBlock()) {
    if (original == &block)
      refuse("the blocks that stand for one another form a cycle");
    // A cycle further on is refused at a block of its own.
    if (!seen.insert(original).second)
      break;
  }
}

/// Whether a system lies below a subsystem, in its contents or deeper.
bool liesBelow(const bdCompInfo& system, const SubsystemBlock& subsystem) {
  const SubsystemBlock* block = system.getSubsystemBlock();
  return block && vquBlockIsInsideSubsystem(block, &subsystem);
}

/// The system that a function-call signal calls is a conditionally executed one of the model, named by its index in
/// the call graph beside the port of the call.
void checkSystemToCall(const Node& key, const std::vector<int>& called, const std::vector<bdCompInfo*>& systems) {
  if (called.empty())
    return;
  if (called.size() != 2)
    key.fail("expected the index of the system that the signal calls and the port of the call");
  const SubsystemBlock* block = called[0] >= 0 && called[0] < vq::count(systems)
                                    ? systems[static_cast<std::size_t>(called[0])]->getSubsystemBlock()
                                    : nullptr;
  if (!block || !block->IsCondExecSubsystem())
    key.fail(fmt::format("the model has no conditionally executed system {}", called[0]));
  if (called[1] < 0)
    key.fail(fmt::format("the port of the call is no port: {}", called[1]));
}

/// Where the function-call signals go and which systems lie below a subsystem are the call graph's, which numbers the
/// systems.
void checkSystemNumbers(const Reader& reader, const VQCompBD& cbd) {
  const std::vector<bdCompInfo*>& systems = vqCGSysList(&cbd);
  // The loader's own blocks, which stand for no description of their own, have none of these facts.
  for (const VQBlock* block : cbd.allBlocks()) {
    const Node& description = reader.descriptionOf(*block);
    const std::vector<Node> inputs = description.elementsOf("inputs");
    for (std::size_t index = 0; index < inputs.size() && index < block->inputPorts().size(); ++index)
      if (const std::vector<int>& called = block->inputPorts()[index]->getSystemToCall(); !called.empty())
        checkSystemToCall(inputs[index].at("systemToCall"), called, systems);
    const std::vector<Node> outputs = description.elementsOf("outputs");
    for (std::size_t index = 0; index < outputs.size() && index < block->outputPorts().size(); ++index)
      if (const std::vector<int>& called = block->outputPorts()[index]->getSystemToCall(); !called.empty())
        checkSystemToCall(outputs[index].at("systemToCall"), called, systems);

    const SubsystemBlock* subsystem = block->asSubsystem();
    const int descendant = subsystem ? subsystem->getDescendantSubsysNum() : -1;
    if (descendant != -1 && (descendant < 0 || descendant >= vq::count(systems) ||
                             !liesBelow(*systems[static_cast<std::size_t>(descendant)], *subsystem)))
      description.at("descendantSystem")
          .fail(fmt::format("the model has no system {} below the subsystem", descendant));
  }
}

/// An engine that removes a system removes the systems inside it with it, the hidden core of a For Each among them.
void removeSystemsInsideRemoved(VQCompBD& cbd) {
  for (VQBlock* block : cbd.allBlocks()) {
    SubsystemBlock* subsystem = block->asSubsystem();
    if (!subsystem || subsystem->isRemoved())
      continue;
    for (const VQBlock* parent = subsystem->getParent(); parent; parent = parent->getParent())
      if (parent->isRemoved()) {
        subsystem->setRemoved(true);
        break;
      }
  }
}

/// A port of a synthesized block that stands for no output of the drawn block behind it (an original port numbered
/// below 1) is left as it is, except where a lookup table follows its signal to the drawn block: there it must stand
/// for one.
void checkPortFollowedToDrawnBlock(const Reader& reader, const VqePortRegion& region) {
  const VQBlock* block = region.getBlock();
  if (!block || block->getGrTrueOrigBlockFromSynthBlockInfo() == block)
    return;
  const std::vector<int>& originalPorts = block->getOriginalPortNumbers();
  const int port = region.getPort();
  if (port < 0 || port >= vq::count(originalPorts) || originalPorts[static_cast<std::size_t>(port)] >= 1)
    return;
  reader.descriptionOf(*block).elementsOf("originalPorts")[static_cast<std::size_t>(port)].fail(
      fmt::format("a lookup table follows this signal to the output of the drawn block that it stands for, "
                  "numbered from 1, not {}",
                  originalPorts[static_cast<std::size_t>(port)]));
}

/// A lookup table names the drawn blocks that feed its inputs and that its output feeds, unless the default
/// architecture leaves it undescribed.
void checkPortsThatLookupTablesFollow(const Reader& reader, const VQCompBD& cbd) {
  if (cbd.forcesDefaultArchSpec())
    return;
  for (const VQBlock* block : cbd.allBlocks()) {
    const InternalBlockTypeEnum type = block->getBlockType();
    if (type != VQ_LOOKUPND_BLOCK && type != VQ_INTERPOLATION_ND_BLOCK && type != VQ_LOOKUPND_DIRECT_BLOCK)
      continue;
    for (int input = 0; input < block->getGrNumInputPorts(); ++input)
      if (const VqeActSrcs sources = vqeGetActSrcs(block, input); !sources.empty())
        checkPortFollowedToDrawnBlock(reader, sources.front());
    if (block->getGrNumOutputPorts() > 0)
      if (const VqeActDsts destinations = vqeGetActDsts(block, 0); destinations.size() == 1)
        checkPortFollowedToDrawnBlock(reader, destinations.front());
  }
}

} // namespace

void deriveSystems(Reader& reader) {
  VQCompBD& cbd = *reader.model().getCompBd();
  std::vector<SubsystemBlock*> drawnSubsystems{cbd.getRootSubsystem()};
  for (VQBlock* block : cbd.allBlocks()) {
    if (block->getGrSynthesizedBlockReason() != VQ_SYNT_BLK_REASON_UNCONNECTED_INPUT)
      block->setFactsChecksum(checksumOfFacts(reader.descriptionOf(*block)));
    if (block->asSubsystem())
      drawnSubsystems.push_back(block->asSubsystem());
    if (block->carriesDataTransfer() && !IS_ROOT_INPORT_BLOCK(block) && !IS_ROOT_OUTPORT_BLOCK(block))
      reader.descriptionOf(*block)
          .at("carriesDataTransfer")
          .fail("only a root Inport or Outport carries its data between tasks");
    if (reader.descriptionOf(*block).find("okToMerge") && !IS_ROOT_OUTPORT_BLOCK(block))
      reader.descriptionOf(*block)
          .at("okToMerge")
          .fail("only a root Outport tells whether its source may merge with the parent's");
    if (block->hasNoContextFlatVar())
      checkPortWithoutContextVariable(reader, *block);
    if (IS_ROOT_INPORT_BLOCK(block) || IS_ROOT_OUTPORT_BLOCK(block))
      checkCompositeRootPort(reader, *block);
    checkSynthesizedBlock(reader, *block);
    if (IS_ROOT_INPORT_BLOCK(block) || IS_ROOT_OUTPORT_BLOCK(block))
      checkExportedRootPortIsNamed(reader, *block);
  }

  for (SubsystemBlock* subsystem : drawnSubsystems) {
    if (subsystem != cbd.getRootSubsystem())
      checkUserFileName(reader.descriptionOf(*subsystem), *subsystem);
    if (subsystem->forEach) {
      checkForEach(reader.descriptionOf(*subsystem).at("forEach"), *subsystem);
      completeForEach(*subsystem);
    }
  }
  removeSystemsInsideRemoved(cbd);
  if (reader.model().isModelReferenceTarget())
    wrapReferencedModel(cbd);
  checkRootPortLists(reader, cbd);

  cbd.getCallGraph()->build(cbd);
  for (const SubsystemBlock* subsystem : drawnSubsystems) {
    const Node& description = reader.descriptionOf(*subsystem);
    if (bdCompInfo* system = subsystem->GetSubsystemCompInfo())
      readSystemFacts(reader, description, *system);
    else if (const std::optional<Node> facts = description.find("system"))
      facts->fail("a virtual subsystem is no system");
  }
  for (bdCompInfo* system : vqCGSysList(&cbd))
    settleSystem(reader, *system);
  for (const VQBlock* block : cbd.allBlocks())
    checkKeptOutputsLeave(reader, *block);
  checkSystemNumbers(reader, cbd);
  checkPortsThatLookupTablesFollow(reader, cbd);
  refuseCyclicCalls(reader, cbd);

  deriveSystemRates(&cbd);
  // The control ports of the root are the model's own, with no input of a subsystem block that they stand for.
  for (const SubsystemBlock* subsystem : drawnSubsystems)
    if (subsystem != cbd.getRootSubsystem())
      checkControlInputTasks(reader, *subsystem);
  for (const bdCompInfo* system : vqCGSysList(&cbd))
    checkIgnoredSystemCalledAtSeveralRates(reader, *system);
  deriveSystemMethods(&cbd);
}

} // namespace host
