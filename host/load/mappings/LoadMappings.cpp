// Reads the C, C++ and AUTOSAR mappings, and gives the mapped elements the names and marks that follow from them.
#include "clients/dictionary/StoragePackages.h"
#include "clients/mappings/ModelMappings.h"
#include "clients/mappings/VqCoderMappingClient.h"
#include "engine/blocks/VQBlock.h"
#include "engine/blocks/vqGraph.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/functions/FunctionCatalog.h"
#include "engine/functions/zvbArchSpec.h"
#include "engine/parameters/Workspace.h"
#include "engine/parameters/vqParam.h"
#include "engine/rates/CompileService.h"
#include "load/LoadSteps.h"
#include "load/mappings/LoadDictionary.h"
#include "numeric/DataObject.h"
#include "support/EnumNames.h"
#include "support/Strings.h"

#include <boost/uuid/name_generator_sha1.hpp>
#include <boost/uuid/uuid_io.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <set>

namespace host {
namespace {

using CodeSpecifications::ArgObjectType;

/// Reads the keys that the C and the AUTOSAR mapping share.
class DataMappingReader {
public:
  // Elements are checked against the dictionary as they are read, so there must be one by now.
  // Without one, a dictionary of just the built-in storage classes is installed; one that the
  // model file states has to be loaded before this.
  DataMappingReader(Reader& reader, mapping::DataMappings& mappings, bool isAutosar)
      : reader_(reader), mappings_(mappings), isAutosar_(isAutosar) {
    if (!tavrencat::VqCoderDataClient::getInstance())
      installDictionary({});
  }

  template <class Mapping>
  void readAll(const Node& section, Mapping& mapping) {
    // These six keys are read below, because their elements also need checks and changes to blocks
    // and parameters. Another key goes into a fact of `mapping`, or fails as unknown.
    readFacts(reader_, section, {"defaults", "signals", "states", "dataStores", "parameters", "synthesizedDataStores"},
              mapping);
    for (const Node& node : section.membersOf("defaults"))
      readDefault(node);
    for (const Node& node : section.elementsOf("signals"))
      readSignal(node);
    for (const Node& node : section.elementsOf("states"))
      readState(node);
    for (const Node& node : section.elementsOf("dataStores"))
      readDataStore(node);
    for (const Node& node : section.membersOf("parameters"))
      readParameter(node);
    for (const Node& node : section.membersOf("synthesizedDataStores"))
      readSynthesizedDataStore(node);
  }

private:
  static tavrencat::CoderDataReference storageClassOf(const ElementMapping& mapping) {
    return tavrencat::VqCoderDataClient::getInstance()->findEntryByUUID(mapping.storageClass.value_or(""));
  }

  ElementMapping readElement(const Node& node, std::initializer_list<std::string_view> ownKeys = {}) {
    ElementMapping mapping;
    readFacts(reader_, node, ownKeys, mapping);
    const tavrencat::VqCoderDataClient& dictionary = *tavrencat::VqCoderDataClient::getInstance();
    // "Model default" becomes an empty text but stays set, and callers rely on the difference. A
    // class that is set, even to an empty text, lets `nameElement` take the drawn name and
    // `readParameter` record the choice; an unset one does neither.
    if (mapping.storageClass == "Model default")
      mapping.storageClass = "";
    else if (mapping.storageClass && !dictionary.hasStorageClass(*mapping.storageClass))
      node.at("storageClass").fail("the dictionary has no such storage class");
    if (mapping.memorySection && !dictionary.hasMemorySection(*mapping.memorySection))
      node.at("memorySection").fail("the dictionary has no such memory section");
    if (!mapping.identifier.empty() && !vq::isCIdentifier(mapping.identifier))
      node.at("identifier").fail("expected a C identifier");
    // A qualifier stands in declarations as it is written.
    for (const MappingProperty& property : mapping.properties)
      if (property.name == "Qualifier" &&
          !std::ranges::all_of(property.value, [](char c) { return c == ' ' || vq::isIdentifierChar(c); }))
        node.at("properties").fail("\"Qualifier\" may hold only identifiers and blanks");
    return mapping;
  }

  /// An element with a storage class of its own keeps a name: the mapping's, or else the one it has in the diagram.
  void nameElement(const Node& node, const ElementMapping& mapping, const std::string& drawnName,
                   std::string& name) const {
    if (isAutosar_)
      return;
    // The mapping's identifier replaces a name already there; the later cases only deal with an
    // empty one. Without an identifier, a block called `Gain1` gives its name if a storage class
    // is set. `Gain 1` is no C identifier: the element then fails with a legacy class, and stays
    // unnamed with another.
    if (!mapping.identifier.empty())
      name = mapping.identifier;
    else if (name.empty() && mapping.storageClass && vq::isCIdentifier(drawnName))
      name = drawnName;
    else if (name.empty() && storageClassOf(mapping).isLegacy())
      node.fail("this element needs an identifier");
  }

  static void checkFirst(const Node& node, bool isFirst) {
    if (!isFirst)
      node.fail("this element is mapped twice");
  }

  // An index in the file is checked against `count`. One left out means 0, which exists only if
  // `count` is at least 1, so a block with nothing to map is refused there.
  static int indexOf(const Node& node, std::string_view key, int count) {
    if (const std::optional<Node> index = node.find(key))
      return index->asIndex(count);
    if (count == 0)
      node.fail("the block has nothing of this kind to map");
    return 0;
  }

  void readDefault(const Node& node) {
    const auto category = vq::enumFromName<CodeSpecifications::ModelElementType>(node.key());
    if (!category)
      node.fail("unknown category");
    mappings_.defaults.add(*category, readElement(node));
  }

  void readSignal(const Node& node) {
    const VQBlock& block = reader_.findBlock(node.at("block"));
    const bool isOutport = IS_ROOT_OUTPORT_BLOCK(&block);
    // A root Outport is mapped through the signal that enters it, at input port 0. Its count is
    // therefore 1, and "port" can only be 0 or be left out. For another block, "port" picks one of
    // its outputs.
    const int index = indexOf(node, "port", isOutport ? 1 : block.getGrNumOutputPorts());
    vqPort& port = *(isOutport ? block.getInputPort(0) : block.getOutputPort(index));
    const ElementMapping mapping = readElement(node, {"block", "port"});
    checkFirst(node, mappings_.signals.add({&block, index}, mapping));

    // The copy starts as the port's present name, so that this is kept where the mapping gives no
    // other. A signal's drawn name is its label, or the block's name if the label is empty.
    std::string name = port.getZVBSignalIdentifier();
    nameElement(node, mapping, port.getLabel().empty() ? block.getName() : port.getLabel(), name);
    port.setZVBSignalIdentifier(std::move(name));
    if (isAutosar_ && !isOutport && !mapping.mappedTo.empty() && mapping.mappedTo != "Auto")
      port.setNotReusable(true);
  }

  void readState(const Node& node) {
    const VQBlock& block = reader_.findBlock(node.at("block"));
    const int index = indexOf(node, "dwork", block.getCompNumDWork());
    const ElementMapping mapping = readElement(node, {"block", "dwork"});
    checkFirst(node, mappings_.states.add({&block, index}, mapping));
    nameElement(node, mapping, block.getName(), block.getCompDWork(index).identifier);
  }

  void readDataStore(const Node& node) {
    const VQBlock& block = reader_.findBlock(node.at("block"));
    // Both tests come before anything is stored, because the name goes into work vector 0, which
    // must exist.
    if (block.getBlockType() != VQ_DATA_STORE_MEMORY_BLOCK || block.getCompNumDWork() == 0)
      node.at("block").fail("expected a DataStoreMemory block with a work vector");
    const ElementMapping mapping = readElement(node, {"block"});
    checkFirst(node, mappings_.dataStores.add(&block, mapping));
    nameElement(node, mapping, block.getName(), block.getCompDWork(0).identifier);
  }

  void readParameter(const Node& node) {
    const std::string name(node.key());
    const VqVariable* variable = reader_.model().parameters.workspace->findVariable(name);
    if (!variable)
      node.fail("the workspace has no such variable");
    const ElementMapping mapping = readElement(node);
    const tavrencat::CoderDataReference storageClass = storageClassOf(mapping);
    if (variable->parameter)
      applyStorageClass(*variable->parameter, mapping, storageClass);

    // Only a variable of the model workspace that has an identity is keyed by UUID. Another is
    // keyed by its name and gets no storage setting here.
    vqid::AbstractParameter* identity = reader_.model().parameters.identity.findParameter(name);
    if (variable->getWorkspaceKind() != VqWorkspaceKind::Model || !identity) {
      mappings_.baseWorkspaceVariables.add(name, mapping);
      return;
    }
    mappings_.parameters.add(identity->getUuid(), mapping);
    // The first case that fits wins: a target other than "Auto" under AUTOSAR, then a class found
    // in the dictionary, then a class that is set but not found, such as "Model default". For a
    // legacy class the last flag is false: it is mapped, but not to a group. If no case fits, the
    // identity keeps its setting.
    if (isAutosar_ && !mapping.mappedTo.empty() && mapping.mappedTo != "Auto")
      identity->setStorageSetting({mapping.mappedTo, /*isMapped=*/true, /*isMappedToGroup=*/true});
    else if (!storageClass.isNull())
      identity->setStorageSetting({storageClass->name, /*isMapped=*/true, !storageClass.isLegacy()});
    else if (mapping.storageClass)
      identity->setStorageSetting({"Model default"});
  }

  static void applyStorageClass(vqParam& parameter, const ElementMapping& mapping,
                                tavrencat::CoderDataReference entry) {
    // A legacy class gives the parameter a new data object of its package and class. Otherwise a
    // class that is set, or a target other than "Auto", makes the storage class `ModelDefault`;
    // with neither, the parameter stays as it is.
    if (entry.isLegacy()) {
      parameter.setParamObject(
          createLegacyDataObject(/*isParameter=*/true, entry->package, entry->className, mapping.properties));
      // Read back from the object just set, so `setParamObject` has to come first.
      parameter.setStorageClass(
          vqGetDataObjectFromKrArray(parameter.getWSPParamObj())->getZVBInfo().getFilteredStorageClass());
      parameter.setIsLegacyIMSC(true);
    } else if (mapping.storageClass || (!mapping.mappedTo.empty() && mapping.mappedTo != "Auto")) {
      parameter.setStorageClass(ssZVBStorageType::ModelDefault);
    }
  }

  /// The variable behind such a data store exists only in the model's identities.
  void readSynthesizedDataStore(const Node& node) {
    const std::string name(node.key());
    std::string& uuid = reader_.model().parameters.identity.variables[name].uuid;
    // The UUID is computed from the name alone, by SHA-1 in the OID namespace, so the same name
    // gets the same UUID at each load.
    uuid = to_string(boost::uuids::name_generator_sha1(boost::uuids::ns::oid())(name));
    mappings_.synthesizedDataStores.add(uuid, readElement(node));
  }

  Reader& reader_;
  mapping::DataMappings& mappings_;
  bool isAutosar_;
};

// The waiting steps run first, because block pointers read from the file are set only then, and
// `index()` follows so that it sees them. A mapping without step arguments passes; one that has
// some must cover every root port.
void checkStepArguments(Reader& reader, const Node& section, mapping::FunctionMappings& functions) {
  reader.runDeferred();
  functions.index();
  if (functions.stepArguments.empty())
    return;

  const vqGraph& root = *reader.model().getCompBd()->getCompRoot();
  const std::vector<Node> nodes = section.elementsOf("stepArguments");
  for (CodeSpecifications::ArgSpec& argument : functions.stepArguments) {
    const auto& ports = argument.objectType == ArgObjectType::Inport ? root.inportBlocks() : root.outportBlocks();
    if (argument.portNum < 0 || argument.portNum >= vq::count(ports))
      nodes[argument.position].fail("the model has no such root port");
    if (!vq::isCIdentifier(argument.argName))
      nodes[argument.position].fail("\"argName\" must be a C identifier");
    if (argument.normalizedPortName.empty())
      argument.normalizedPortName = argument.argName;
  }
  // The two sizes catch different mistakes. With two Inports and one Outport, three arguments of
  // which two are for Inport 0 have the right number, but `argumentByPort` then holds only two
  // ports and the check fails.
  const std::size_t numPorts = root.inportBlocks().size() + root.outportBlocks().size();
  if (functions.stepArguments.size() != numPorts || functions.argumentByPort.size() != numPorts)
    section.at("stepArguments").fail("expected one argument for each root port");
}

template <class Range, class Value>
bool contains(const Range& range, const Value& value) {
  return std::ranges::find(range, value) != std::ranges::end(range);
}

/// A prototype orders the arguments of the functions that its block defines or calls, so it can name only theirs.
void checkFunctionPrototypes(Reader& reader, const Node& section, const mapping::FunctionMappings& functions) {
  const std::vector<Node> nodes = section.elementsOf("functions");
  const auto catalog = vq::fcncall::getFunctionCatalog(reader.model().getCompBd()).functions();
  // `functions[position]` and `nodes[position]` must be the same element, so the list has to keep
  // the order of the file until this check.
  for (std::size_t position = 0; position < functions.functions.size(); ++position) {
    const mapping::BlockFunction& mapped = functions.functions[position];
    if (!mapped.prototype)
      continue;
    const std::vector<Node> arguments = nodes[position].at("prototype").elementsOf("arguments");
    for (const vq::fcncall::CompVequorFunction* function : catalog) {
      // A block may define or call several functions, and its prototype is checked against each.
      // If it calls `f(u)` and `g(u, v)`, a prototype that names `u` and `v` fails at `f`. If the
      // catalog has no function of the block, no name is checked.
      if (function->getDefiningBlock() != mapped.block && !contains(function->callers, mapped.block))
        continue;
      // Started afresh for each function; otherwise the names would count as repeated at the
      // second one.
      std::set<std::string_view> named;
      for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string& name = mapped.prototype->arguments[index].name;
        if (!contains(function->getVQArginNames(), name) && !contains(function->getVQArgoutNames(), name))
          arguments[index].at("name").fail(
              fmt::format("the function {} has no argument {}", function->getName(), quote(name)));
        if (!named.insert(name).second)
          arguments[index].at("name").fail(fmt::format("the prototype names the argument {} twice", quote(name)));
      }
    }
  }
}

/// Once the model is spread over partitions, each rate runs as the partitions of its task, so none can be without one.
/// Where the first two rates share a task, the first one runs in the second one's partitions.
void checkEveryRateHasAPartition(Reader& reader, const Node& section) {
  const std::vector<mapping::Partition>& partitions = mapping::modelMappings().deployment->partitions;
  if (partitions.empty())
    return;
  const vqengcls::sto::CompileService& rates = reader.model().getCompBd()->stoService();
  const int numRates = static_cast<int>(rates.rootTsTable().size());
  // With three rates of which the first two share a task, tasks 1 and 2 need a partition and task
  // 0 does not. A model with a single rate starts at 0.
  for (int task = numRates > 1 && rates.tid01Eq() ? 1 : 0; task < numRates; ++task)
    if (std::ranges::none_of(partitions, [&](const mapping::Partition& partition) { return partition.task == task; }))
      section.at("partitions").fail(fmt::format("no partition has the task {} of rate {}", task, task));
}

} // namespace

// Takes a list of property objects, or an object of names and values. In the second form
// `{"Shared": true}` becomes the text "true" with the type "bool", and other values are read as
// text. New properties are appended to those already in `properties`.
void read(Reader& reader, const Node& node, MappingProperties& properties) {
  if (node.isArray()) {
    for (const Node& element : node.elements())
      read(reader, element, properties.emplace_back());
  } else {
    for (const Node& member : node.members())
      if (member.isBool())
        properties.push_back({std::string(member.key()), member.asBool() ? "true" : "false", "bool"});
      else
        properties.push_back({std::string(member.key()), std::string(member.asString())});
  }
  if (!std::ranges::all_of(properties, vq::isCIdentifier, &MappingProperty::name))
    node.fail("the name of a property must be a C identifier");
}

void loadCodeMapping(Reader& reader, const Node& section) {
  auto& mapping = *(mapping::modelMappings().c = std::make_unique<mapping::CMapping>());
  DataMappingReader(reader, mapping, /*isAutosar=*/false).readAll(section, mapping);
  checkStepArguments(reader, section, mapping);
  // A class's step method is a member of the class, which its C++ mapping or its class interface gives.
  if (!mapping.stepArguments.empty() && zvbArchSpec::UsesCPPClassForZVB(&reader.model()))
    section.at("stepArguments")
        .fail("the step method of a class takes the arguments that its \"cppMapping\" or its class interface "
              "gives: \"cppClass\" is true");
  // Has to follow `checkStepArguments`, which runs the waiting steps: the check compares
  // `mapped.block` with the blocks of the catalog, and that pointer is set only then.
  checkFunctionPrototypes(reader, section, mapping);
}

void loadCppMapping(Reader& reader, const Node& section) {
  // Without the mapping, the settings' `classPortAccess` says how the class reaches its root ports; with one, the
  // mapping says it, so a setting other than the default must say the same.
  const VqCppMappingClient& client = *VqCppMappingClient::getInstance();
  const bool isSet = reader.model().getClassPortAccess() != ClassPortAccess::None;
  // Asked before the mapping is read, since the same call answers from the mapping afterwards. The
  // answer for the inports is the one that both sides are compared with.
  const std::string fromSettings = client.getPortAccess(&reader.model(), /*isInport=*/true).method;
  read(reader, section, mapping::modelMappings().cpp);
  for (const bool isInport : {true, false}) {
    const std::string_view side = isInport ? "inports" : "outports";
    const std::string method = client.getPortAccess(&reader.model(), isInport).method;
    if (isSet && method != fromSettings) {
      // The failure points as close to the cause as it can: at "method", else at the side's
      // object, else at the section, since a side left out of the mapping can differ from the
      // settings too.
      const std::optional<Node> access = section.find(side);
      const std::optional<Node> given = access ? access->find("method") : std::nullopt;
      (given    ? *given
       : access ? *access
                : section)
          .fail(fmt::format("the {} are reached by \"{}\", but the settings' `classPortAccess` gives \"{}\"", side,
                            method, fromSettings));
    }
  }
  checkStepArguments(reader, section, *mapping::modelMappings().cpp);
  checkFunctionPrototypes(reader, section, *mapping::modelMappings().cpp);
}

void loadAutosarMapping(Reader& reader, const Node& section) {
  auto& mapping = *(mapping::modelMappings().autosar = std::make_unique<mapping::AutosarMapping>());
  DataMappingReader(reader, mapping, /*isAutosar=*/true).readAll(section, mapping);
  // The waiting steps set the blocks of the ports. The check below passes over a port without a
  // block, so it has to come after them.
  reader.runDeferred();
  mapping.index();

  const std::vector<Node> ports = section.elementsOf("ports");
  for (std::size_t i = 0; i < mapping.ports.size(); ++i) {
    // A port of the component is what a root Inport or Outport of the model stands for.
    if (const VQBlock* block = mapping.ports[i].block;
        block &&
        (block->getParent() || (block->getBlockType() != VQ_INPORT_BLOCK && block->getBlockType() != VQ_OUTPORT_BLOCK)))
      ports[i].at("block").fail("an AUTOSAR port stands behind a root Inport or Outport block");
    if (mapping.ports[i].replacesVariable && mapping.ports[i].isLeftOut())
      ports[i].at("replacesVariable").fail("a port that the mapping leaves out has no access function");
  }
}

void loadDeployment(Reader& reader, const Node& section) {
  // A group is made for each task, so the count has to stay within reason.
  constexpr int kMaxTasks = 1024;
  // The result is dropped: this only tests the range, from -1 to `kMaxTasks`, before `read` stores
  // the value.
  if (const std::optional<Node> numTasks = section.find("numTasks"))
    numTasks->asInteger(-1, kMaxTasks);
  read(reader, section, mapping::modelMappings().deployment);
  reader.runDeferred();
  mapping::modelMappings().deployment->index();
  checkEveryRateHasAPartition(reader, section);
}

} // namespace host
