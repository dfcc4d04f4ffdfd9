// The prototypes of a subsystem's functions, and which port, parameter or var group each argument stands for.

#include "cgmodel/CGModel.h"
#include "cgmodel/SubsystemInterfaceMaps.h"
#include "codedescriptor/subsystems/PortQueries.h"
#include "descriptor/InterfaceContext.h"
#include "engine/blocks/BlockPaths.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/parameters/CanonicalPrm.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CanonicalIO.h"
#include "engine/systems/bdCompInfo.h"
#include "ir/Fcn.h"
#include "ir/TypeFactory.h"
#include "ir/TypeTools.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/modules/SystemFcns.h"
#include "support/Assert.h"
#include "vqcg_impl/codedescriptor/ZVBSubsystemInterfaceBuilder.h"
#include "vqcg_impl/elements/Parameters.h"
#include "vqcg_impl/signals/Signal.h"
#include "vqcg_impl/zvbcg/ZVBCGSignal.h"

namespace {

using coder::types::IOType;

// A canonical input that the function also writes back is in-out and fails this test, as does a
// variable of another kind, such as a canonical parameter. Callers then report InputOutput.
bool isPureInput(const CG::Var* var) {
  return ZVBCG::isVarOfKind(var, ZVBCG::ZVB_CG_CAN_INPUT_ARG_VAR) && !var->isInOut();
}

// Returns a copy of the mapped position, or nothing for an unknown key. Key is deduced from the
// map alone when the caller passes a braced list, which lets a composite key be written in place.
template <class Key>
std::optional<int> findPosition(const std::map<Key, int>& positions, const Key& key) {
  const auto found = positions.find(key);
  return found == positions.end() ? std::nullopt : std::optional(found->second);
}

// The argument's index counts within its own kind, so the kind has to select the list before the
// index means anything: input 2 and output 2 are different variables. Kinds other than input,
// output and parameter end in the unreachable branch.
const CG::Var* getModelReferenceCanonicalVar(const SubsystemBlock* modelSubsystem, const ZVBCG::VarInfo& argument) {
  const int canArgIdx = argument.index;
  switch (argument.varType) {
  case ZVBCG::ZVB_CG_CAN_INPUT_ARG_VAR: {
    const std::vector<CG::Var*> canInputs =
        ZVBCG::getSubsystemCanonicalInputVars(modelSubsystem, /*globalScope=*/false);
    VQ_ASSERT(canArgIdx < static_cast<int>(canInputs.size()));
    return canInputs[canArgIdx];
  }
  case ZVBCG::ZVB_CG_CAN_OUTPUT_ARG_VAR:
    return ZVBCG::getSubsystemCanonicalOutputVar(modelSubsystem, canArgIdx, /*globalScope=*/false);
  case ZVBCG::ZVB_CG_CAN_PARAM_ARG_VAR:
    return ZVBCG::getSubsystemCanonicalPrmVar(modelSubsystem, canArgIdx, /*globalScope=*/false);
  default: VQ_UNREACHABLE("Invalid Canonical Argument for Modelreference sys");
  }
}

/// The first data input of the subsystem that reads `source`, or -1.
int findInputReading(const SubsystemBlock* subsystem, const VqeActSrc& source) {
  // The search covers data inputs, so a source that reaches the subsystem through a control port
  // alone yields -1.
  for (int port = 0; port < subsystem->getGrNumDataInputPorts(); ++port)
    if (std::ranges::any_of(vqeGetActSrcs(subsystem, port), [&](const VqeActSrc& region) {
          // Start and length are not compared. If input 0 and input 2 both read the same output
          // with the same bus element index, the result is 0.
          return region.getOutputPort() == source.getOutputPort() && region.getBusSelElIdx() == source.getBusSelElIdx();
        }))
      return port;
  return -1;
}

// Changes the variable itself, not a copy: its scope always, its type just when it is const in C
// and the type is not yet read-only.
void moveArgumentToGlobalScope(CG::Var* argument, const ZVBCG::ZVBContext& context) {
  argument->moveToScope(context.getVequorGlobalVarZVBCGScope());
  CG::Type* type = argument->type();
  if (!argument->isConstInC() || type->isReadOnly())
    return;
  // For a pointer the qualifier goes on the pointee: a pointer to double becomes a pointer to
  // read-only double, not a read-only pointer.
  CG::TypeFactory types(context.GetCGIRContext());
  argument->setType(type->kind() == CG::TypeKind::Pointer
                        ? types.pointerType(types.makeReadOnly(CG::TypeTools::baseType(type)))
                        : types.makeReadOnly(type));
}

} // namespace

// Builds the prototype of one function and files it twice: under the function itself, by a key
// that leads to its argument ports, and under the owner's functions, by function index. Subsystems
// whose interface cannot be built leave all of these tables untouched.
void ZVBSubsystemInterfaceBuilder::addSubsystemFcnPrototype(const VQCG::SystemFcns* aSysFcns, VQCG::SystemFcnEnum kind,
                                                            int taskIndex, const CG::Fcn* aFcn,
                                                            const std::vector<CG::Var*>& arguments) {
  VQ_ASSERT(aSysFcns != nullptr);
  VQ_ASSERT(aFcn != nullptr);
  const SubsystemBlock* subsystem = aSysFcns->ownerBlock;
  if (!canBuildSubsystemInterface(subsystem))
    return;

  const coder::types::FunctionPrototypePtr prototype = buildFunctionPrototype(subsystem, kind, *aFcn, arguments);
  // Output and update functions are looked up by task. The other kinds use task 0 whatever
  // taskIndex the caller passes.
  const bool isPerTask = kind == VQCG::OUTPUT_FCN || kind == VQCG::UPDATE_FCN;
  const int functionIndex = aSysFcns->getFcnIdxFromTaskIdx(kind, isPerTask ? taskIndex : 0);

  const std::string qid = QIDServiceVQ::getQIDFullString(subsystem);
  // buildFunctionPrototype has just appended this function's ports to the list for the same QID
  // and kind, so count minus one is their position: after the third append it is 2. The call must
  // therefore stay ahead of this line.
  m_functionKeys[aFcn] = {qid, functionIndex, vq::count(m_argumentPortsByQID[qid][kind]) - 1, kind};
  std::vector<coder::types::FunctionPrototypePtr>& prototypes = m_prototypesByFunction[aSysFcns];
  // The list is sized for all entries at once because functions may arrive in any index order.
  // Slots not yet filled hold null, and adding a function with the same index again replaces the
  // earlier prototype.
  prototypes.resize(aSysFcns->getEntries().size());
  prototypes.at(functionIndex) = prototype;
}

// Describes the arguments in order, then the return value, and gathers in one ports record which
// subsystem ports they stand for. That record is stored at the end, once complete.
coder::types::FunctionPrototypePtr
ZVBSubsystemInterfaceBuilder::buildFunctionPrototype(const SubsystemBlock* subsystem, VQCG::SystemFcnEnum kind,
                                                     const CG::Fcn& function, const std::vector<CG::Var*>& arguments) {
  const auto prototype = std::make_shared<coder::types::FunctionPrototype>(function.name());
  // The tables of arguments know a prototype by its address, even after a later one has taken its slot.
  m_allPrototypes.push_back(prototype);

  ArgumentPorts ports;
  for (const CG::Var* var : arguments) {
    const coder::types::FunctionArgumentPtr argument = describeArgument(*var);
    // A variable without such info still becomes an argument of the prototype, but gets no link to
    // a port, parameter or var group.
    if (ZVBCG::findVarInfo(var)) {
      // Links use the function's own numbering of its inputs, not the position in this loop.
      const int index = function.inputVarIndex(var);
      recordArgumentPorts(subsystem, var, index, ports);
      recordArgumentData(subsystem, var, {index, prototype.get()});
    }
    if (ZVBCG::isDescribableVarKind(var))
      m_nonCanonicalArguments.insert(argument.get());
    prototype->addArgument(argument);
  }

  setPrototypeReturn(function, *prototype, subsystem, ports);
  // Comes after the arguments and return value are described, since it can move an argument to
  // global scope and change its type.
  remapModelReferenceCanonicalArguments(function, subsystem);
  // Appended even when no port was found, because the function's key counts these records to find
  // its own.
  m_argumentPortsByQID[QIDServiceVQ::getQIDFullString(subsystem)][kind].push_back(std::move(ports));
  return prototype;
}

coder::types::FunctionArgumentPtr ZVBSubsystemInterfaceBuilder::describeArgument(const CG::Var& var) {
  CG::TypeFactory types(m_context->GetCGIRContext(), m_context->getVequorModuleTypeScope());
  std::string name = var.name();
  CG::Type* type = var.type();
  // The block structure argument is shown under the resolved name and type name of the model. The
  // type is known by name alone here, hence a pointer to an unknown type.
  if (ZVBCG::isBlockStructureArgument(&var)) {
    name = m_context->getCGModel()->getResolvedBlkStructName();
    type = types.pointerType(types.unknownType(m_context->getCGModel()->getResolvedBlkStructType()));
  }
  if (var.isConstInC() && !type->isReadOnly())
    type = types.makeReadOnly(type);

  const coder::types::TypePtr coderType = m_interfaceContext->getCoderType(type);
  m_coderTypes->insert(coderType);
  return std::make_shared<coder::types::FunctionArgument>(name, isPureInput(&var) ? IOType::Input : IOType::InputOutput,
                                                          coderType);
}

// Fills the tables that lead from a var group, parameter or DWork variable to the argument
// carrying it. A slot is the pair of prototype and argument index, so one parameter can collect
// slots from several functions.
void ZVBSubsystemInterfaceBuilder::recordArgumentData(const SubsystemBlock* subsystem, const CG::Var* var,
                                                      ArgumentSlot slot) {
  const ZVBCG::VarInfo& info = ZVBCG::getVarInfo(var);
  switch (info.varType) {
  case ZVBCG::ZVB_CG_SELF_POINTER_MEMBER_VAR:
    if (info.varGroup() && !m_libraryCodegen)
      m_argumentVarGroups[slot.prototype][slot.index] = info.varGroup();
    break;
  case ZVBCG::ZVB_CG_CAN_PARAM_ARG_VAR: {
    // A function that takes no arguments of its own takes the parameters of the referenced model around it.
    const CanonicalPrm* canPrm = gcg_OwnerNode(subsystem)->getCanIOParent()->getCompInfo()->canonicalPrm;
    VQ_ASSERT_MSG(canPrm && info.index < canPrm->getNumArgDefs(),
                  "canPrmIdx < static_cast<int>(canPrm->getNumArgDefs())");
    // The first call site stands for the parameter. With no call site, or one that resolves to no
    // workspace parameter, the argument stays unlinked.
    const std::vector<AST>& passed = canPrm->getArgDef(info.index)->callSites;
    if (const vqParam* parameter =
            passed.empty() ? nullptr : VQCG::ParameterVQImpl::getResolvedWSParamForZVB(&passed.front()))
      m_parameterArguments[parameter].push_back(slot);
    break;
  }
  case ZVBCG::ZVB_CG_CAN_DWORK_ARG_VAR:
    if (const CG::Var* dwork = ZVBCG::getSubsystemCanonicalDWorkVar(subsystem, info.index, /*globalScope=*/false))
      m_dworkArguments[dwork].push_back(slot);
    break;
  default: break;
  }
}

// A function without outputs keeps a prototype with no return set; more than one output is an
// assertion failure.
void ZVBSubsystemInterfaceBuilder::setPrototypeReturn(const CG::Fcn& function,
                                                      coder::types::FunctionPrototype& prototype,
                                                      const SubsystemBlock* subsystem, ArgumentPorts& ports) {
  if (function.numOutputs() == 0)
    return;
  VQ_ASSERT_MSG(function.numOutputs() == 1, "aFcn->numOutputs() == 1");

  const CG::Var* output = function.outputVar(0);
  const coder::types::TypePtr type = m_interfaceContext->getCoderType(output->type());
  m_coderTypes->insert(type);
  prototype.setReturn(std::make_shared<coder::types::FunctionArgument>(
      output->name(), isPureInput(output) ? IOType::Output : IOType::InputOutput, type));

  if (!ZVBCG::findVarInfo(output))
    return;
  // The value takes the place of an argument, which the links of the next output's argument may then name too.
  const int realIdx = getInterfaceMaps().getFcnInputIndexMovedToReturn(function.name());
  VQ_ASSERT(realIdx >= 0);
  // The ports are filed under kReturnValue instead of realIdx, which serves just as a check that
  // an argument was moved to the return.
  recordArgumentPorts(subsystem, output, ArgumentPorts::kReturnValue, ports);
}

/// The interface of a function in a referenced model names the model's own variables, not the model's arguments.
void ZVBSubsystemInterfaceBuilder::remapModelReferenceCanonicalArguments(const CG::Fcn& function,
                                                                         const SubsystemBlock* subsystem) {
  // Applies when the canonical arguments belong to a reused function of a referenced model and the
  // context asks for remapping; otherwise the variables stay as they are.
  const VqCallGraphNode* parent = gcg_OwnerNode(subsystem)->getCanIOParent();
  if (!m_context->remapsModelRefCanonicalArgs() || !parent->isModelRefNode() || !parent->isReusedFcn())
    return;

  for (CG::Var* ioVar : function.ioVars()) {
    if (!ZVBCG::isCanonicalArgument(ioVar))
      continue;
    const CG::Var* canVar = getModelReferenceCanonicalVar(parent->getSubsystemBlock(), ZVBCG::getVarInfo(ioVar));
    VQ_ASSERT(canVar);
    // The first function to reach a model variable supplies its replacement, which is moved to
    // global scope. A later function's argument for the same variable is not moved; its accesses
    // are added to that first replacement. The region lookup for ports reads the same table.
    const auto [replacement, isNew] = m_replacementVars.try_emplace(canVar, ioVar);
    if (isNew)
      moveArgumentToGlobalScope(ioVar, *m_context);

    // The moved variable may be this one, whose list the registration below adds to.
    std::vector<VQCG::SubsystemInterfaceMaps::FunctionAccess> own;
    // Accesses by other functions are left out, so each call carries over just those of the
    // function at hand.
    std::ranges::copy_if(getInterfaceMaps().getFcnsForModelVar(ioVar, subsystem), std::back_inserter(own),
                         [&](const auto& access) { return access.function == &function; });
    const CG::Var* newVar = replacement->second;
    VQ_ASSERT(own.empty() || newVar);
    for (const VQCG::SubsystemInterfaceMaps::FunctionAccess& access : own)
      getInterfaceMaps().addToModelVarToFunctionMap(newVar, subsystem, access);
  }
}

// Follows a canonical input to the subsystem input that reads it, or a canonical output to the
// Outport blocks it reaches, and files the argument number under those ports. Other kinds of
// variable record nothing.
void ZVBSubsystemInterfaceBuilder::recordArgumentPorts(const SubsystemBlock* subsystem, const CG::Var* var,
                                                       int argument, ArgumentPorts& ports) {
  const ZVBCG::VarInfo& info = ZVBCG::getVarInfo(var);
  // A function that takes no arguments of its own takes those of the referenced model around it, numbered as the
  // model numbers them; each stands for the port of the subsystem that its data crosses.
  const VqCallGraphNode* argumentsOwner = gcg_OwnerNode(subsystem)->getCanIOParent();
  const bool takesModelArguments = argumentsOwner != gcg_SubsystemNode(subsystem);
  const compCanonicalIO* canonical = argumentsOwner->getCompInfo()->getCanonicalIO();
  if (!canonical)
    return;

  if (info.varType == ZVBCG::ZVB_CG_CAN_INPUT_ARG_VAR) {
    if (info.index < 0 || info.index >= canonical->getNumCanonicalInputs())
      return;
    const VqeActSrc& source = canonical->inputs[info.index].source;
    // The model's numbering says nothing about this subsystem's ports, so there the source is
    // searched for: model argument 3 may feed input 1, giving port 1. The subsystem's own
    // arguments have a direct lookup.
    const int port =
        takesModelArguments ? findInputReading(subsystem, source) : canonical->getSubsystemPortIdxForSrc(info.index);
    // A negative port means that the argument crosses no input of this subsystem.
    if (port < 0)
      return;
    const vqPort* input = subsystem->getInputPort(port);
    ports.inports[port].insert(argument);
    // A position exists just for a port fed by several sources; it tells which of them this
    // argument carries.
    if (const RegionPositions* regions = findRegionPositions(input))
      if (const auto position = findPosition(regions->bySource, {source.getOutputPort(), source.getStartEl(),
                                                                 source.getRegionLen(), source.getBusSelElIdx()}))
        ports.sourcePositions[argument] = *position;
    recordPartialPort(
        argument, input,
        {.isInport = true, .port = port, .hasArraySelection = VQCG::UnscopedSignal(&source).hasArraySelection()},
        ports);
  } else if (info.varType == ZVBCG::ZVB_CG_CAN_OUTPUT_ARG_VAR) {
    // Model arguments beyond the canonical output ports are passed over, whereas for the
    // subsystem's own arguments the assertion below demands a valid index.
    if (takesModelArguments && info.index >= canonical->getNumCanonicalOutputPorts())
      return;
    VQ_ASSERT_MSG(info.index < canonical->getNumCanonicalOutputPorts(), "canOutIdx < numPorts");
    const vqPort* output = canonical->outputs[info.index].port;
    // The maps list every Outport by the port that it reads, so also the Outports that write the model's outputs.
    for (const VQBlock* outport : getInterfaceMaps().getOutportBlocksForCanoncalOutport(output)) {
      // Keeps Outports lying directly in this subsystem. One output can feed several of them, so a
      // single argument may be filed under several ports.
      if (outport->getBlockType() != VQ_OUTPORT_BLOCK || outport->getParent() != subsystem)
        continue;
      const vqPort* input = outport->getInputPort(0);
      ports.outports[outport->getPortIndex()].insert(argument);
      if (const RegionPositions* regions = findRegionPositions(input))
        if (const auto position = findPosition(regions->byOutput, output))
          ports.sourcePositions[argument] = *position;
      recordPartialPort(argument, input, {.isInport = false, .port = outport->getPortIndex()}, ports);
    }
  }
}

// Caches, per input port, the order of its sources. A port with a single source is cached as empty
// and gives null, which callers take to mean that no position is needed.
const ZVBSubsystemInterfaceBuilder::RegionPositions*
ZVBSubsystemInterfaceBuilder::findRegionPositions(const vqPort* input) {
  const auto [entry, isNew] = m_regionPositions.try_emplace(input);
  const VqeActSrcs sources = vqeGetActSrcs(input->getBlock(), input->getIndex());
  if (isNew && sources.size() > 1) {
    RegionPositions& positions = entry->second.emplace();
    for (int position = 0; position < vq::count(sources); ++position) {
      const VqeActSrc& region = sources[position];
      // Duplicates keep their first position, as try_emplace does not overwrite.
      positions.bySource.try_emplace(
          {region.getOutputPort(), region.getStartEl(), region.getRegionLen(), region.getBusSelElIdx()}, position);
      // Coarser than the key above: if sources 0 and 2 are different regions of one output,
      // bySource tells them apart, while byOutput gives 0 for that output.
      positions.byOutput.try_emplace(region.getOutputPort(), position);
    }
  }
  return entry->second ? &*entry->second : nullptr;
}

void ZVBSubsystemInterfaceBuilder::recordPartialPort(int argument, const vqPort* input, PartialPort port,
                                                     ArgumentPorts& ports) {
  // The port's first source decides; when it is read whole, nothing is recorded.
  if (ZVBCG::getSourceRegionOfInput(input, vqeGetActSrcs(input->getBlock(), input->getIndex()).front()).isPartial)
    ports.partialPorts.emplace(argument, port);
}
