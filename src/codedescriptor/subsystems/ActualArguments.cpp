// The data that a caller passes for each argument of a subsystem's functions: first a variable made for the argument,
// then, where the argument carries a port, that port.

#include "cgmodel/SubsystemInterfaceMaps.h"
#include "codedescriptor/subsystems/PortQueries.h"
#include "descriptor/DescriptorQueries.h"
#include "descriptor/InterfaceContext.h"
#include "engine/blocks/BlockPaths.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/connectivity/Connectivity.h"
#include "ir_context/var_groups/ZVBCGVarGroup.h"
#include "support/Assert.h"
#include "vqcg_impl/codedescriptor/ZVBSubsystemInterfaceBuilder.h"

/// One argument of one function that carries a port, or a part of it.
struct ZVBSubsystemInterfaceBuilder::PortLink {
  // The link holds references only, so it must not outlive the function and the port lists from
  // which it was made. bindPortsToArguments builds one for each linked argument and drops it after
  // that argument's binds.
  ZVB_CORE::FunctionInterface& function;
  const ArgumentPorts& ports;
  /// `ArgumentPorts::kReturnValue` for the returned value.
  int argument;
  bool isInport;

  // An inport link is not taken for the returned value, whatever its index. bindPortToArgument
  // then applies its range test to that index like to any other.
  bool isReturnValue() const { return !isInport && argument == ArgumentPorts::kReturnValue; }

  /// Null unless the argument is the whole source of a port that takes only a part of it.
  const PartialPort* findPartialPort() const {
    // The lookup goes by argument alone, so the direction is compared separately: a link for an
    // inport does not pick up an entry that was noted for an outport. An entry with an array
    // selection gives null, and the port is then bound like an ordinary one.
    const auto found = ports.partialPorts.find(argument);
    const bool isPartial =
        found != ports.partialPorts.end() && found->second.isInport == isInport && !found->second.hasArraySelection;
    return isPartial ? &found->second : nullptr;
  }
};

namespace {

using ZVB_CORE::DataInterface;
using ZVB_CORE::DataInterfacePtr;

// These must equal the argument names in the prototypes, because m_declaredEntries is keyed by
// those names. The first one also serves as the suffix that retargetLocalBlockIOPointer adds to
// the structure's identifier.
constexpr char kLocalBlockIOArgument[] = "localB";
constexpr char kLocalDWorkArgument[] = "localDW";

// Null both when the entry has no implementation and when it has one of another kind, so callers
// need only test the result.
template <class Implementation>
std::shared_ptr<Implementation> getImplementationAs(const DataInterface& entry) {
  return std::dynamic_pointer_cast<Implementation>(entry.getImplementation());
}

// The function's name is part of each identifier, which keeps arguments of the same name in
// different functions apart. A by-value argument `u` of function `f` gives the one variable `f_u`.
// A pointer argument gives two: `f_ptr_u` with the pointer type, and `f_u` with the base type as
// its target.
ZVB_CORE::VariablePtr makeArgumentVariable(const std::string& function,
                                           const coder::types::FunctionArgument& argument) {
  const coder::types::TypePtr& type = argument.getType();
  const auto variable = std::make_shared<ZVB_CORE::Variable>();
  variable->setIdentifier(function + "_" + argument.getName());
  if (!type->isPointer()) {
    variable->setType(type);
    variable->setCodeType(type);
    return variable;
  }

  variable->setType(type->getBaseType());
  const auto pointer = std::make_shared<ZVB_CORE::PointerVariable>();
  pointer->setIdentifier(function + "_ptr_" + argument.getName());
  pointer->setType(type);
  pointer->setCodeType(type);
  // Later steps depend on this target: retargetLocalBlockIOPointer replaces it, and
  // rebaseLocalDWorkOutports hangs the state outports under it.
  pointer->setTargetVariable(variable);
  return pointer;
}

/// Whether the port has more data than the value that the function returns.
bool exceedsReturnValue(const DataInterface& port, const DataInterface& returned) {
  // A collection is judged by its number of elements alone: one element still fits the returned
  // value, two do not.
  if (const auto collection = getImplementationAs<ZVB_CORE::TypedCollection>(port))
    return collection->getElements().size() > 1;

  const auto portRegion = getImplementationAs<ZVB_CORE::TypedRegion>(port);
  const auto returnRegion = getImplementationAs<ZVB_CORE::TypedRegion>(returned);
  // Without two typed regions there is nothing to compare. The answer false lets
  // bindPortToArgument put the port in the place of the returned value.
  if (!portRegion || !returnRegion || !returnRegion->getType())
    return false;
  // A port of four elements exceeds a returned scalar. It does not exceed a returned matrix or
  // pointer, and a port matrix with a single element does not exceed anything.
  const auto* matrix = dynamic_cast<const coder::types::Matrix*>(portRegion->getType().get());
  return matrix && matrix->getNumElements() > 1 && !returnRegion->getType()->isMatrix() &&
         !returnRegion->getType()->isPointer();
}

/// Shared library code has no model around it, so the port's data live in the variable made for the argument.
void movePortIntoArgument(DataInterface& port, DataInterface& argument, ZVBCG::ZVBInterfaceContext& context) {
  // A port that is an element of an array keeps its selection: only the base beneath it is
  // exchanged for the argument's region. The comparison covers a repeated bind in which both
  // already share the expression, which would otherwise become its own base.
  if (const auto element = getImplementationAs<ZVB_CORE::ArrayExpr>(port);
      element && element != argument.getImplementation()) {
    // The base has to be read from the argument before the argument takes over the expression two
    // lines below.
    element->setBaseRegion(getImplementationAs<ZVB_CORE::TypedRegion>(argument));
    argument.setType(element->getType());
    argument.setImplementation(element);
  }

  const auto* matrix = dynamic_cast<const coder::types::Matrix*>(port.getType().get());
  if (const auto region = getImplementationAs<ZVB_CORE::TypedRegion>(argument);
      region && matrix && matrix->getFrameData())
    context.setZVBRegionInFrameMode(*region);
  // From here on the port and the argument share one implementation object, so a change to that
  // object through one is seen through the other.
  port.setImplementation(argument.getImplementation());
}

/// For each port of the subsystem, its position in the interface's list of those ports, which leaves out the ports
/// without data; -1 for those.
std::vector<int> findPortPositions(const SubsystemBlock* subsystem, bool isInport) {
  const int count = isInport ? subsystem->getGrNumInputPorts() : subsystem->getGrNumDataOutputPorts();
  std::vector<int> positions;
  int next = 0;
  for (int port = 0; port < count; ++port) {
    const vqPort* input = ZVBCG::getFedInput(subsystem, isInport, port);
    // Only a port with data advances the counter, so three ports of which the second carries none
    // give 0, -1, 1. The first actual source speaks for the whole port, and there must be at least
    // one.
    positions.push_back(ZVBCG::carriesNoData(vqeGetActSrcs(input->getBlock(), input->getIndex()).front()) ? -1
                                                                                                          : next++);
  }
  return positions;
}

// Name and type have to match in the same argument, because entries of one name can be declared
// under several types.
bool takesArgument(const ZVB_CORE::FunctionInterfaces& functions, std::string_view name,
                   const coder::types::Type& type) {
  return std::ranges::any_of(functions, [&](const ZVB_CORE::FunctionInterfacePtr& function) {
    return std::ranges::any_of(function->getPrototype()->getArguments(), [&](const auto& argument) {
      return argument->getName() == name && argument->getType()->isEqual(type);
    });
  });
}

} // namespace

// Entries are appended in the order of the prototype, so that argument i of the prototype is entry
// i of the list; bindPortToArgument indexes the list on that basis. Arguments in
// m_nonCanonicalArguments stand for internal data, which the interface lists once and functions
// share, while the others get an entry for each function.
void ZVBSubsystemInterfaceBuilder::buildActualArguments(ZVB_CORE::SubsystemInterface& interface,
                                                        ZVB_CORE::FunctionInterface& function) {
  const coder::types::FunctionPrototype& prototype = *function.getPrototype();
  for (int index = 0; index < vq::count(prototype.getArguments()); ++index) {
    coder::types::FunctionArgument& argument = *prototype.getArguments()[index];
    const ArgumentSlot slot{index, &prototype};
    const bool isInternalData = m_nonCanonicalArguments.contains(&argument);
    const bool isShared = isInternalData && isArgumentAlreadyDeclared(argument, interface, slot);
    // This changes the argument inside the prototype itself. It has to come before the entry is
    // made and recorded, so that m_declaredEntries is keyed by the updated type.
    if (const ZVBCG::ZVBCGVarGroup* group = findArgumentVarGroup(slot); group && isInternalData)
      argument.setType(m_interfaceContext->getCoderType(VQCG::updateVargroupTypeAfterSysFcnDeletion(group)));

    auto& declared = m_declaredEntries[argument.getName()];
    const DataInterfacePtr actual =
        isShared ? declared[argument.getType()] : createArgumentDataInterface(interface, argument, slot);
    if (isInternalData && !isShared)
      interface.getInternalData().push_back(actual);
    // The first entry under a name and type stays the recorded one. A later function's argument
    // that is not internal data gets its own entry but does not replace the record.
    if (!declared.contains(argument.getType()))
      declared[argument.getType()] = actual;
    function.getActualArgs().push_back(actual);
  }

  // Index -1 matches no var group, so the returned value gets a variable made for it and not the
  // region of a group.
  if (prototype.getReturn())
    function.setActualReturn(createArgumentDataInterface(interface, *prototype.getReturn(), {-1, &prototype}));
}

// Null for the returned value, for a function without noted groups, and for an argument that has
// no group.
const ZVBCG::ZVBCGVarGroup* ZVBSubsystemInterfaceBuilder::findArgumentVarGroup(ArgumentSlot slot) const {
  const auto groups = m_argumentVarGroups.find(slot.prototype);
  if (slot.index < 0 || groups == m_argumentVarGroups.end())
    return nullptr;
  const auto group = groups->second.find(slot.index);
  return group == groups->second.end() ? nullptr : group->second;
}

// Either an entry of the same name and type exists, or the argument's var group already serves
// this very interface. An argument without a group can match only in the first way, since
// createArgumentDataInterface notes a group only when there is one.
bool ZVBSubsystemInterfaceBuilder::isArgumentAlreadyDeclared(const coder::types::FunctionArgument& argument,
                                                             const ZVB_CORE::SubsystemInterface& interface,
                                                             ArgumentSlot slot) {
  return m_declaredEntries[argument.getName()].contains(argument.getType()) ||
         m_usedArgumentVarGroups.contains({&interface, findArgumentVarGroup(slot)});
}

DataInterfacePtr ZVBSubsystemInterfaceBuilder::createArgumentDataInterface(
    const ZVB_CORE::SubsystemInterface& interface, const coder::types::FunctionArgument& argument, ArgumentSlot slot) {
  const std::string& function = slot.prototype->getName();
  const ZVBCG::ZVBCGVarGroup* group = findArgumentVarGroup(slot);
  if (!group)
    return m_interfaceContext->getZVBDataInterface({.implementation = makeArgumentVariable(function, argument)});

  // Noted together with the interface, so that a later function whose argument uses the same group
  // shares the entry and the internal data are not listed twice.
  m_usedArgumentVarGroups.emplace(&interface, group);
  return m_interfaceContext->getZVBDataInterface({.graphicalName = function + "_" + argument.getName(),
                                                  .implementation = m_interfaceContext->getZVBBaseRegion(group)});
}

// Functions and noted port lists are paired by kind and then by position; where one side is
// longer, the surplus is left as it is. buildActualArguments must have filled the functions
// before, because the binds replace existing entries and do not append new ones.
void ZVBSubsystemInterfaceBuilder::bindPortsToArguments(const FunctionsByKind& functions,
                                                        const ZVB_CORE::DataInterfaces& ports, bool isInport,
                                                        const SubsystemBlock* subsystem) {
  auto& argumentPortsByKind = m_argumentPortsByQID[QIDServiceVQ::getQIDFullString(subsystem)];
  const std::vector<int> positions = findPortPositions(subsystem, isInport);
  for (const auto& [kind, functionsOfKind] : functions) {
    const std::vector<ArgumentPorts>& argumentPorts = argumentPortsByKind[kind];
    for (std::size_t i = 0; i < std::min(functionsOfKind.size(), argumentPorts.size()); ++i) {
      // The returned value binds in the place of the argument that it replaced.
      const int returnedPlace = findReturnedPlace(*functionsOfKind[i]);
      const auto place = [&](int argument) {
        return argument == ArgumentPorts::kReturnValue ? returnedPlace : argument;
      };
      for (const auto& [port, linked] : isInport ? argumentPorts[i].inports : argumentPorts[i].outports) {
        std::vector<int> arguments(linked.begin(), linked.end());
        // If arguments 0 and 2 are linked beside a returned value whose place is 1, they bind as
        // 0, returned value, 2, whatever number kReturnValue has.
        std::ranges::stable_sort(arguments, {}, place);
        for (const int argument : arguments) {
          // Each bind refines the one before it.
          const PortLink link{*functionsOfKind[i], argumentPorts[i], argument, isInport};
          // This comes before the position test because it takes its data from the port's source
          // and not from the interface's list.
          bindPartialPortArgument(link, subsystem);
          // The list leaves out the ports without data, so the ports after one of them have moved up.
          const int position = port < vq::count(positions) ? positions[port] : -1;
          if (position < 0 || position >= vq::count(ports))
            continue;
          bindPortToArgument(link, ports[position]);
          // This has to follow the bind of the whole port, since it replaces the collection with
          // the one element that the argument carries.
          bindCollectionElementToArgument(link, ports[position]);
        }
      }
    }
  }
}

int ZVBSubsystemInterfaceBuilder::findReturnedPlace(const ZVB_CORE::FunctionInterface& function) {
  return getInterfaceMaps().getFcnInputIndexMovedToReturn(function.getPrototype()->getName());
}

void ZVBSubsystemInterfaceBuilder::bindPortToArgument(const PortLink& link, const DataInterfacePtr& port) {
  ZVB_CORE::FunctionInterface& function = link.function;
  const bool isReturned = link.isReturnValue();
  // An index outside the argument list is ignored and leaves the function unchanged.
  if (!isReturned && (link.argument < 0 || link.argument >= vq::count(function.getActualArgs())))
    return;
  // The reference is to the slot in the function. Assigning to it swaps this function's entry
  // only, whereas a call through it alters an entry that other functions may share.
  DataInterfacePtr& target = isReturned ? function.getActualReturn() : function.getActualArgs()[link.argument];
  VQ_ASSERT_MSG(target, "newlyCreated");

  // The port is described as a part of an array, but the argument receives the whole source, so it
  // takes the array. For a port that reads one element of `x`, the argument becomes `x` itself.
  if (const auto element = getImplementationAs<ZVB_CORE::ArrayExpr>(*port); element && link.findPartialPort()) {
    target->setImplementation(element->getBaseRegion());
    return;
  }
  // An earlier bind may have made the argument a port's own entry, whose data must stay where the port says they are.
  if (!port->getImplementation() && target->getImplementation()) {
    target = target->clone();
    target->setImplementation(nullptr);
  }
  // This needs the entry that was made for the argument, so it must run before the port takes that
  // entry's place.
  if (m_libraryCodegen)
    movePortIntoArgument(*port, *target, *m_interfaceContext);
  // A returned scalar cannot stand for a port of, say, four elements, so it keeps its own entry.
  // An argument is replaced in any case.
  if (!isReturned || !exceedsReturnValue(*port, *target))
    target = port;
}

void ZVBSubsystemInterfaceBuilder::bindPartialPortArgument(const PortLink& link, const SubsystemBlock* subsystem) {
  const PartialPort* port = link.findPartialPort();
  if (!port)
    return;
  // Copy destinations are counted by argument place, so a returned value is noted under the place
  // of the argument that it replaced.
  const int place = link.isReturnValue() ? findReturnedPlace(link.function) : link.argument;
  // The call also notes the copy where one is needed. A clone is bound because later binds may
  // change the entry, while the original goes on describing the source. On null the argument keeps
  // the entry it has.
  if (const DataInterface* wholeSource = addArgumentCopyDestination(subsystem, *port, place, link.function))
    bindPortToArgument(link, wholeSource->clone());
}

void ZVBSubsystemInterfaceBuilder::bindCollectionElementToArgument(const PortLink& link, const DataInterfacePtr& port) {
  VQ_ASSERT_MSG(port, "orig");
  const auto collection = getImplementationAs<ZVB_CORE::TypedCollection>(*port);
  const auto position = link.ports.sourcePositions.find(link.argument);
  if (!collection || position == link.ports.sourcePositions.end())
    return;

  const std::vector<ZVB_CORE::DataImplementationPtr>& elements = collection->getElements();
  const DataInterfacePtr element = port->clone();
  // With three elements, position 1 selects the second one, while position 3 leaves the clone
  // without an implementation. The clone keeps the port's own entry whole for arguments that carry
  // other elements.
  element->setImplementation(position->second < vq::count(elements) ? elements[position->second] : nullptr);
  bindPortToArgument(link, element);
}

/// Points the block I/O argument at the structure in which the subsystem's outports lie.
void ZVBSubsystemInterfaceBuilder::retargetLocalBlockIOPointer(const ZVB_CORE::SubsystemInterface& interface,
                                                               const FunctionsByKind& functions) {
  for (const auto& [type, entry] : m_declaredEntries[kLocalBlockIOArgument]) {
    if (!entry || interface.getOutports().empty())
      return;
    const coder::types::Type& argumentType = *type;
    // An entry whose type none of these functions takes belongs to other functions, so its pointer
    // is left alone.
    if (std::ranges::none_of(functions, [&](const auto& ofKind) {
          return takesArgument(ofKind.second, kLocalBlockIOArgument, argumentType);
        }))
      continue;

    const ZVB_CORE::VariablePtr structure = findLocalBlockIOVariable(interface.getOutports());
    // A missing structure is passed on as well: the target is cleared here, and the entry loses
    // its implementation below.
    if (const auto pointer = getImplementationAs<ZVB_CORE::PointerVariable>(*entry))
      pointer->setTargetVariable(structure);
    // The search for the name keeps the suffix from being added twice, so `x` becomes `x_localB`
    // and stays so when another type or call meets the same structure.
    if (!structure)
      entry->setImplementation(nullptr);
    else if (structure->getIdentifier().find(kLocalBlockIOArgument) == std::string::npos)
      structure->setIdentifier(structure->getIdentifier() + "_" + kLocalBlockIOArgument);
  }
}

ZVB_CORE::VariablePtr
ZVBSubsystemInterfaceBuilder::findLocalBlockIOVariable(const ZVB_CORE::DataInterfaces& outports) const {
  // The flags run parallel to the outports. The first outport whose flag is true leads to the
  // structure; without one there is no structure to point at.
  const auto index =
      static_cast<std::size_t>(std::ranges::find(m_localVarGroupFlags, true) - m_localVarGroupFlags.begin());
  if (index == m_localVarGroupFlags.size())
    return nullptr;
  VQ_ASSERT_MSG(index < outports.size(), "tup.first < outports.size()");

  // The array selection comes off first, then one member level after another: an outport at
  // `s.a.b[2]` goes to `s.a.b`, then `s.a`, and ends at `s`. An outport that is not a structure
  // member gives null.
  auto region = getImplementationAs<ZVB_CORE::TypedRegion>(*outports[index]);
  if (const auto* element = dynamic_cast<const ZVB_CORE::ArrayExpr*>(region.get()))
    region = element->getBaseRegion();
  if (!dynamic_cast<const ZVB_CORE::StructExpr*>(region.get()))
    return nullptr;
  while (const auto* member = dynamic_cast<const ZVB_CORE::StructExpr*>(region.get()))
    region = member->getBaseRegion();
  return std::dynamic_pointer_cast<ZVB_CORE::Variable>(region);
}

/// Makes the outports that are states members of the structure that the work-vector argument points to.
void ZVBSubsystemInterfaceBuilder::rebaseLocalDWorkOutports(const ZVB_CORE::DataInterfaces& outports) {
  const auto& declared = m_declaredEntries[kLocalDWorkArgument];
  // If the argument is declared under several types, the last in the map's order is used. The
  // lookup above may just have created an empty map, so that is tested before std::prev, which
  // needs an element.
  const DataInterface* entry = declared.empty() ? nullptr : std::prev(declared.end())->second.get();
  const auto pointer = entry ? getImplementationAs<ZVB_CORE::PointerVariable>(*entry) : nullptr;
  if (!pointer)
    return;

  // Outports whose flag is true lie in the block I/O structure and keep their base. The smaller of
  // the two counts bounds the loop, since the flags need not cover every outport.
  for (std::size_t i = 0; i < std::min(m_localVarGroupFlags.size(), outports.size()); ++i)
    if (const auto member = getImplementationAs<ZVB_CORE::StructExpr>(*outports[i]); member && !m_localVarGroupFlags[i])
      member->setBaseRegion(pointer->getTargetVariable());
}
