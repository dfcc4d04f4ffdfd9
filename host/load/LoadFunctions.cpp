// Fills the catalog of callable functions from the blocks that define and call them, and from `callableFunctions`.

#include "cgmodel/packaging/ModelConstructor.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/functions/FunctionCatalog.h"
#include "load/LoadSteps.h"
#include "support/PlatformFeatures.h"
#include "support/Strings.h"

#include <fmt/format.h>

#include <algorithm>
#include <span>

namespace host {
namespace {

using vq::fcncall::CompVequorFunction;

// The name is checked before getOrAdd, so a rejected one adds no entry to the catalog.
// Definitions, described functions and callers all come through here, and those that use one name
// share one entry, whichever asks first. `where` is the node that an error is reported at.
CompVequorFunction& functionNamed(Reader& reader, const std::string& name, const Node& where) {
  if (!vq::isCIdentifier(name))
    where.fail(fmt::format("the name of a callable function must be a C identifier, and {} is none", quote(name)));
  return vq::fcncall::getFunctionCatalog(reader.model().getCompBd()).getOrAdd(name);
}

void addFunctionArgument(CompVequorFunction& function, ArgDirection direction, const std::string& name,
                         VqFcnCallCompArgInfo info, const Node& where) {
  // Inputs and outputs are compared within their own list only: an input and an output may both be
  // called "x", but a second input "x" is refused.
  const auto& names = direction == ArgDirection::Input ? function.getVQArginNames() : function.getVQArgoutNames();
  if (!vq::isCIdentifier(name) || std::ranges::count(names, name) != 0)
    where.fail(fmt::format("the argument name {} is repeated, or is no C identifier", quote(name)));
  function.addArgument(direction, name, std::move(info));
}

// Describes an argument by the port that carries its value, so that arguments taken from a
// definition and from a caller are recorded in the same form.
VqFcnCallCompArgInfo argumentLike(const vqPort& port) {
  return {.type = port.getDataType(),
          .dims = port.getDims(),
          .symbolicDimsId = port.getSymbolicDimsId(),
          .isComplex = port.isComplex()};
}

/// Where an input and an output of one name may share one argument, the library takes each argument input to be the
/// only source of every block that reads it.
void checkArgumentInputsAreReadAlone(const Reader& reader, const SubsystemBlock& subsystem) {
  if (!VQFEAT_UseInOutArguments.isOn() || VqFcnCallUtil::suppressArgumentControl(subsystem.getCompBd()))
    return;
  // Goes from the argument's output port to every port that reads it, then back from that port to
  // all its sources. A port fed by the argument and one other signal has two sources and fails.
  // The error is placed at the argument, while its text names the reading block.
  for (const VQBlock* argument : subsystem.get_subsystem_graph()->arginBlocks())
    for (const VqeActDst& use : vqeGetActDsts(argument, 0))
      if (vqeGetActSrcs(use.getBlock(), use.getPort()).size() > 1)
        reader.descriptionOf(*argument).fail(
            fmt::format("with the feature UseInOutArguments on, a block that reads an argument input reads it "
                        "alone, and {} reads it with other signals",
                        quote(use.getBlock()->getName())));
}

void addDefinition(Reader& reader, SubsystemBlock& subsystem) {
  const Node& description = reader.descriptionOf(subsystem);
  CompVequorFunction& function = functionNamed(reader, subsystem.GetVequorFunctionName(), description);
  // Definitions are loaded before descriptions and callers, so a defining block found here can
  // only come from another subsystem of the same function name. Setting it below also makes
  // readFunctionFacts refuse described arguments.
  if (function.getDefiningBlock())
    description.fail(fmt::format("another block defines the function {}", function.getName()));
  function.setDefiningBlock(&subsystem);
  function.setDefinitionKind(vq::fcncall::DefinitionKind::ThisModel);
  if (subsystem.GetVequorFunctionSubsystemIsGlobal())
    function.setVisibility(vq::fcncall::FunctionVisibility::Global);

  // A block without an argument name takes its block name, which is stored back in the block so
  // that block and catalog agree. The fallback must be a C identifier too: an unnamed argument on
  // a block called "In 1" fails.
  const auto addBlock = [&](VQBlock* block, ArgDirection direction, const vqPort* port) {
    if (block->getArgumentName().empty())
      block->setArgumentName(block->getName());
    addFunctionArgument(function, direction, block->getArgumentName(), argumentLike(*port),
                        reader.descriptionOf(*block));
  };
  // Inside the subsystem an argument input is a source, so its output port has the type and
  // dimensions; an argument output is a sink, described by its input port. The order of the blocks
  // becomes the order of the arguments.
  for (VQBlock* block : subsystem.get_subsystem_graph()->arginBlocks())
    addBlock(block, ArgDirection::Input, block->getOutputPort(0));
  for (VQBlock* block : subsystem.get_subsystem_graph()->argoutBlocks())
    addBlock(block, ArgDirection::Output, block->getInputPort(0));
  checkArgumentInputsAreReadAlone(reader, subsystem);
}

void readFunctionFacts(Reader& reader, const Node& node) {
  CompVequorFunction& function = functionNamed(reader, std::string(node.key()), node);
  for (const auto& [key, direction] :
       {std::pair("inputs", ArgDirection::Input), std::pair("outputs", ArgDirection::Output)}) {
    for (const Node& argument : node.elementsOf(key)) {
      // Tested for each listed argument, so a function that a subsystem defines may still be
      // described here by its other facts.
      if (function.getDefiningBlock())
        argument.fail("the arguments of this function come from the subsystem that defines it");
      VqFcnCallCompArgInfo info;
      readFacts(reader, argument, {"name"}, info);
      addFunctionArgument(function, direction, std::string(argument.at("name").asString()), std::move(info), argument);
    }
  }
  readFacts(reader, node, {"inputs", "outputs"}, function);
}

/// A function that nothing describes has the arguments of its first caller: u1, u2… and y1, y2…
void takeArgumentsFromCaller(CompVequorFunction& function, const VQBlock& caller) {
  // Port indices start at 0 and the names at 1, so port 0 gives "u1". The names are made here, so
  // they skip the checks of addFunctionArgument.
  for (const vqPort* port : caller.inputPorts())
    function.addArgument(ArgDirection::Input, fmt::format("u{}", port->getIndex() + 1), argumentLike(*port));
  for (const vqPort* port : caller.outputPorts())
    function.addArgument(ArgDirection::Output, fmt::format("y{}", port->getIndex() + 1), argumentLike(*port));
  function.setVisibility(vq::fcncall::FunctionVisibility::Global);
}

void addCaller(Reader& reader, VQBlock& caller) {
  // Has to be asked before functionNamed, which adds a missing entry: afterwards every function
  // would count as known, and none would take its caller's arguments. A second caller of an
  // undescribed function finds the first one's entry and only joins `callers`.
  const bool isKnown = vq::fcncall::getFunctionCatalog(caller.getCompBd()).getCompFcn(caller.getCalledFunctionName());
  CompVequorFunction& function = functionNamed(reader, caller.getCalledFunctionName(), reader.descriptionOf(caller));
  if (!isKnown)
    takeArgumentsFromCaller(function, caller);
  function.callers.push_back(&caller);
}

} // namespace

void read(Reader& reader, const Node& node, ModelConstructorDescription& constructor) {
  readFacts(reader, node, {}, constructor);
  if (const std::optional<Node> name = node.find("name"); name && !vq::isCIdentifier(constructor.name))
    name->fail(fmt::format("the name of the constructor function must be a C identifier, and {} is none",
                           quote(constructor.name)));
  const std::vector<Node> arguments = node.elementsOf("arguments");
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    // Relies on readFacts having filled `arguments` with one record for each listed node, in the
    // same order; the nodes serve to place the errors.
    const ModelConstructorArgument& argument = constructor.arguments[i];
    // Comparing with earlier arguments only puts the error at the later of two equal ones: with
    // the positions 0, 1, 0 the third fails.
    const auto earlier = std::span(constructor.arguments).first(i);
    if (!vq::isCIdentifier(argument.name) ||
        std::ranges::count(earlier, argument.name, &ModelConstructorArgument::name) != 0)
      arguments[i].fail(fmt::format("the argument name {} is repeated, or is no C identifier", quote(argument.name)));
    // Positions may leave gaps, so 0 and 5 pass. Where "position" is not given, the error goes to
    // the argument as a whole.
    if (argument.position < 0 ||
        std::ranges::count(earlier, argument.position, &ModelConstructorArgument::position) != 0)
      arguments[i]
          .find("position")
          .value_or(arguments[i])
          .fail("the place of an argument is 0 or more, and no other argument has it");
  }
}

// The order of the three passes matters. Definitions come first, so that a description can tell
// whether a subsystem already gives the arguments; callers come last, so that only a function that
// is neither defined nor described takes its arguments from a caller's ports.
void loadCallableFunctions(Reader& reader, const Node& model) {
  const std::vector<VQBlock*> blocks = reader.model().getCompBd()->allBlocks();
  for (VQBlock* block : blocks)
    if (BlockIsVequorFunction(block))
      addDefinition(reader, *block->asSubsystem());
  for (const Node& node : model.membersOf("callableFunctions"))
    readFunctionFacts(reader, node);
  for (VQBlock* block : blocks)
    if (!block->getCalledFunctionName().empty())
      addCaller(reader, *block);
}

} // namespace host
