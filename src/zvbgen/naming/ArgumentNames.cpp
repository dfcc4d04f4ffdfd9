// The identifiers of a function's arguments: its inputs, outputs, parameters and work vectors.

#include "clients/mappings/VqCoderMappingClient.h"
#include "engine/blocks/data/DataStores.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/functions/FunctionCatalog.h"
#include "engine/functions/zvbArchSpec.h"
#include "engine/parameters/CanonicalPrm.h"
#include "engine/systems/CanonicalIO.h"
#include "engine/systems/ModelReferenceTarget.h"
#include "ir_context/ZVBContext.h"
#include "support/Assert.h"
#include "vqcg_impl/identifiers/IdentifierMangleSrc.h"
#include "vqcg_impl/identifiers/IdentifierScopes.h"
#include "vqcg_impl/prototypes/zvbFcnProtoCtrl.h"
#include "vqcg_impl/zvbcg/DimSizeDWorks.h"
#include "zvbgen/naming/NamingSteps.h"

#include <fmt/format.h>

#include <unordered_set>

namespace {

using CodeSpecifications::ArgObjectType;

/// The base name of an argument, and its direction token.
struct ArgumentName {
  bool isBlank() const { return vqsvIsWhitespaceString(name); }

  std::string name = {};
  std::string direction = {};
};

/// The input through which the signal on `output` enters the virtual block that passes it on; null at any other block.
const vqPort* walkThrough(const vqPort* output) {
  const VQBlock* block = output->getBlock();
  // The output of a virtual subsystem continues inside it, at the input of the Outport block with
  // the same index. A nonvirtual subsystem ends the walk.
  if (const SubsystemBlock* subsystem = block->asSubsystem())
    return subsystem->getGrVirtualBlock() ? subsystem->getOutportBlock(output->getIndex())->getInputPort(0) : nullptr;
  if (block->getBlockType() == VQ_INPORT_BLOCK) {
    const SubsystemBlock* parent = block->getParent();
    // An Inport leads outward, to the parent's input port with the same index. The root has no
    // parent and a nonvirtual parent is a boundary, so both give null.
    return parent && parent->getGrVirtualBlock() ? parent->getInputPort(block->getPortIndex()) : nullptr;
  }
  // Only input 0 is followed. For a virtual block with several inputs the walk therefore covers
  // one branch, which a caller that needs the whole signal has to detect.
  return block->getGrVirtualBlock() && block->getGrNumInputPorts() > 0 ? block->getInputPort(0) : nullptr;
}

bool isInportOf(const vqGraph* graph, const VQBlock* block) {
  return block->getBlockType() == VQ_INPORT_BLOCK && block->getGraph() == graph;
}

/// The Inport block of `graph` whose whole signal reaches `input`, or null.
const VQBlock* findCanonicalInputInport(const vqGraph* graph, const vqPort* input) {
  while (const vqPort* source = input->getGraphicalSource()) {
    // Tested before walking on, since walkThrough would step out through an Inport of a virtual
    // subsystem.
    if (isInportOf(graph, source->getBlock()))
      return source->getBlock();
    input = walkThrough(source);
    // A change of width shows that the virtual block does not pass its first input on whole. If
    // the source is 5 wide and the input behind it 2 wide, no Inport carries the full signal and
    // the result is null.
    if (!input || input->getCompDimsWidth() != source->getCompDimsWidth())
      break;
  }
  return nullptr;
}

/// The nearest signal name on the way from `input` up to an Inport block of `graph`, or else that block's name.
std::string collectUpstreamSignalName(const vqGraph* graph, const vqPort* input) {
  // Widths are not compared here, unlike in findCanonicalInputInport, so the name may belong to
  // just a part of the signal. The test of input comes first because walkThrough can return null.
  for (const vqPort* source; input && (source = input->getGraphicalSource()); input = walkThrough(source)) {
    // The label is tested before the Inport, so a labelled signal that leaves the Inport goes by
    // its label and not by the block's name.
    if (!vqsvIsWhitespaceString(source->getLabel()))
      return source->getLabel();
    if (isInportOf(graph, source->getBlock()))
      return source->getBlock()->getName();
  }
  return {};
}

// Recurses outward to the graph that holds the store, then applies each owner's renaming on the
// way back in. If the store is A, the outer subsystem calls it B and the nested one calls that B
// C, the result for the nested graph is C.
std::string getDataStoreNameInGraph(const vqGraph* graph, const VQBlock* dsm) {
  const SubsystemBlock* owner = graph->GraphGetOwner();
  if (dsm->getGraph() == graph || !owner)
    return vqcomp::dsm::GetDataStoreMemoryName(dsm);
  std::string unmappedName = owner->unmapDataStoreName(getDataStoreNameInGraph(owner->getGraph(), dsm));
  VQ_ASSERT(unmappedName.length() > 0);
  return unmappedName;
}

// Names the arguments of one system. The public steps write their results into the system's
// canonical inputs and outputs, its argument definitions and its work vector record. The work
// vector step reads the identifiers that the input and output steps have stored, so it must come
// after both.
class ArgumentNamer {
public:
  explicit ArgumentNamer(const VqCallGraphNode* cg)
      : cg_(cg), system_(cg->getCompInfo()), sys_(cg->getSubsystemBlock()), cbd_(cg->getCompBD()), bd_(cg->getRootBD()),
        maxIdLen_(bd_->getZVBInfo()->maxIdLen), io_(system_->getCanonicalIO()) {
    // The node must be the first instance and must have a subsystem; registerCanonicalArgIds tests
    // only the latter beforehand.
    VQ_ASSERT(FirstInstanceAndNotIgnored(cg));
    VQ_ASSERT_MSG(sys_ != nullptr, "sys != nullptr");
  }

  void registerCanonicalInputIdentifiers() const {
    for (int index = 0; index < system_->getNumCanonicalInputs(); ++index) {
      compCanonicalIO::Input& input = io_->inputs[index];
      const VQBlock* srcBlk = input.source.getBlock();
      const bool isRootInput = cg_->isModelRefNode() && IS_ROOT_INPORT_BLOCK(srcBlk);
      // A name from the user's prototype is taken as it stands. It goes neither through registerId
      // nor into reservedNames.
      if (const auto name = isRootInput ? prototypeName(ArgObjectType::Inport, srcBlk->getPortIndex()) : std::nullopt) {
        input.identifier = *name;
        continue;
      }
      const ArgumentName name = isRootInput ? ArgumentName{srcBlk->getName(), "u"} : inputName(index);
      // The fallback is made from the index, such as u_0 for the first input, and carries no
      // direction token.
      input.identifier = registerSignal(name.name.empty() ? ArgumentName{fmt::format("u_{}", index)} : name, index,
                                        input.source.getDataTypeId());
    }
  }

  void registerCanonicalOutputIdentifiers() const {
    if (system_->getNumCanonicalOutputPorts() == 0)
      return;
    // Both maps cover the whole graph, so they are built once before the loop.
    const NamesByPort byOutports = namesFromOutports();
    const NamesByPort byArguments = namesFromArgumentBlocks();
    for (int index = 0; index < system_->getNumCanonicalOutputPorts(); ++index) {
      compCanonicalIO::Output& output = io_->outputs[index];
      // A negative index stands for an output that drives no root Outport, which is also the
      // answer for nodes that are not model references.
      const int rootPort = cg_->isModelRefNode()
                               ? mdlref::getDrivenRootOutportIdx(output.port->getBlock(), output.port->getIndex())
                               : -1;
      if (const auto name = rootPort >= 0 ? prototypeName(ArgObjectType::Outport, rootPort) : std::nullopt) {
        output.identifier = *name;
        continue;
      }

      // The first nonblank name wins: the root Outport or the directly connected one, then the
      // joined names of the Outports, then those of the argument blocks, and last y_ with the
      // index.
      ArgumentName name = rootPort >= 0 ? ArgumentName{cbd_->getExternalOutportBlock(rootPort)->getName(), "y"}
                                        : directOutportName(output.port);
      for (const NamesByPort* names : {&byOutports, &byArguments})
        if (const auto found = names->find(output.port); name.isBlank() && found != names->end())
          name = found->second;
      output.identifier = registerSignal(name.isBlank() ? ArgumentName{fmt::format("y_{}", index)} : name, index,
                                         output.port->getDataType());
    }
  }

  void registerCanonicalParamIdentifiers() const {
    if (!system_->canonicalPrm)
      return;
    for (CanPrmArgDef& argument : system_->canonicalPrm->getArgDefs()) {
      // The prefixed name is used both as the request and for the mangle source, so the two must
      // be kept in step.
      const std::string name = addPrefix("rtp_", argument.name, maxIdLen_);
      argument.identifier = registerId(cbd_, request(SFS_PARAM, name, mapTypeAId(argument.dataTypeId, bd_),
                                                     getVqCanonicalParamMangleSrc(sys_, name)));
    }
  }

  void registerCrossSystemDWorkIds() const {
    std::vector<std::string> identifiers;
    for (const DWorkCrossSysBound& crossing : system_->getDWorksCrossSysBound()) {
      // One identifier is pushed in each round, so the count so far is the index of the current
      // work vector. Skipping a round would shift the index of those that follow.
      const std::optional<CanonicalIOIndex> sized = getCanIOIdxForCanDWorkIdx(sys_, vq::count(identifiers));
      // A work vector that holds the size of an argument is named after it: with an input
      // identified as rtu_x the request is rtu_x_DIMS1. Others get the rtd_ prefix.
      const std::string name = sized ? addSuffix(sized->isInput ? io_->inputs[sized->index].identifier
                                                                : io_->outputs[sized->index].identifier,
                                                 "_DIMS1", maxIdLen_)
                                     : addPrefix("rtd_", dworkName(crossing), maxIdLen_);
      identifiers.push_back(registerId(
          cbd_, request(SFS_FIELD, name, pooledTypeToken(crossing.block->getCompDWorkDataType(crossing.dworkIdx), bd_),
                        IdentifierMangleSrc()(crossing.block))));
    }
    // The record keeps the order of getDWorksCrossSysBound, one identifier for each entry.
    system_->setDworkIdRec(std::move(identifiers));
  }

private:
  using NamesByPort = std::unordered_map<const vqPort*, ArgumentName>;

  SFSConfig request(E_SFSTYPE kind, std::string_view name, std::string_view typeToken, std::string mangleSource) const {
    return {.kind = kind,
            .maxLength = maxIdLen_,
            .name = name,
            .typeToken = typeToken,
            .systemToken = systemTokenOf(sys_),
            .mangleSource = std::move(mangleSource)};
  }

  std::string registerSignal(const ArgumentName& name, int index, DTypeId type) const {
    SFSConfig signal =
        request(SFS_FCN_ARG, name.name, pooledTypeToken(type, bd_), getVQCanonicalIOMangleSrc(sys_, index));
    signal.argument = name.direction;
    std::string identifier = registerId(cbd_, signal);
    // What registerId returned is reserved, and not the requested name, since the two can differ.
    bd_->getZVBContext()->reservedNames.insert(identifier);
    return identifier;
  }

  /// What the user's prototype of the step function calls a root port.
  std::optional<std::string> prototypeName(ArgObjectType type, int port) const {
    const VqCoderMappingClient* mapping = VqCoderMappingClient::getValidCMappingClient();
    // A prototype counts in two cases: the model uses function prototype control, or a KVT target
    // has a mapping client whose step function has argument specifications.
    if (!zvbArchSpec::UsesZVBFcnProtoCtrl(cbd_) &&
        !(bd_->getIsKVTTarget() && mapping && mapping->FPCStepFcnHasArgSpecs()))
      return std::nullopt;
    // The cast gives null if archSpec is empty or of another type, and the mapping client is asked
    // instead. Without a specification for the port the result is nullopt, and the caller builds a
    // name.
    const auto* control = dynamic_cast<const zvbFcnProtoCtrl*>(cbd_->archSpec.get());
    const CodeSpecifications::ArgSpec* spec = control   ? control->GetArgSpec(type, port)
                                              : mapping ? mapping->GetArgSpec(type, port)
                                                        : nullptr;
    return spec ? std::optional(spec->argName) : std::nullopt;
  }

  ArgumentName inputName(int index) const {
    const VqeActSrc& source = io_->inputs[index].source;
    const VQBlock* block = source.getBlock();
    if (block->getBlockType() == VQ_ARG_IN_BLOCK)
      return {block->getArgumentName(), "u"};
    // A port index of 0 or more means that the input enters through a port of the subsystem, whose
    // Inport block then names it.
    if (const int port = io_->getSubsystemPortIdxForSrc(index); port >= 0) {
      const VQBlock* inport = sys_->getInportBlock(port);
      VQ_ASSERT(nullptr != inport);
      return {inport->getName(), "u"};
    }
    // An empty result makes the caller use the numbered name. The last test also guards
    // getInputPort below against an index beyond the block's inputs.
    if (sys_->usesNumberedInputNames() || !vquBlockIsInsideSubsystem(block, sys_) ||
        source.getPort() >= block->getGrNumInputPorts())
      return {};

    const vqPort* start = block->getInputPort(source.getPort());
    const VQBlock* inport = findCanonicalInputInport(system_->getGraph(), start);
    // An Inport that passes the whole signal is preferred to a signal label found on the way. Only
    // the name from the walk is truncated here.
    return {inport ? inport->getName()
                   : vq::truncated(collectUpstreamSignalName(system_->getGraph(), start), maxIdLen_),
            "u"};
  }

  ArgumentName directOutportName(const vqPort* output) const {
    // Only the first destination is examined, and front() relies on the test for empty before it.
    // An output from another graph gets no name here.
    const VqeActDsts destinations = vqeGetBoundedDsts(output->getBlock(), output->getIndex());
    if (output->getBlock()->getGraph() != system_->getGraph() || destinations.empty() ||
        destinations.front().getBlock()->getBlockType() != VQ_OUTPORT_BLOCK)
      return {};
    return {destinations.front().getBlock()->getName(), "y"};
  }

  void append(ArgumentName& to, std::string_view name, std::string_view direction) const {
    // Each part is truncated before it is added, but the joined name is not. For Outports A and B
    // that read the same output, the name becomes AB and the direction yy.
    to.name += vq::truncated(name, maxIdLen_);
    to.direction += direction;
  }

  NamesByPort namesFromOutports() const {
    NamesByPort names;
    for (const VQBlock* outport : system_->getGraph()->outportBlocks())
      for (const VqeActSrc& source : vqeGetActSrcs(outport, 0))
        append(names[source.getOutputPort()], outport->getName(), "y");
    return names;
  }

  NamesByPort namesFromArgumentBlocks() const {
    // Filled only for Vequor function blocks. An output argument that shares its name with an
    // input argument then gets the direction uy instead of y.
    std::unordered_set<std::string_view> inputNames;
    if (BlockIsVequorFunction(sys_))
      for (const VQBlock* argin : system_->getGraph()->arginBlocks())
        inputNames.insert(argin->getArgumentName());

    NamesByPort names;
    for (const VQBlock* argout : system_->getGraph()->argoutBlocks()) {
      const std::string& name = argout->getArgumentName();
      // Several elements of one argument can come from the same port; the set lets the argument
      // add its name there once. It is new for each argument, so different arguments on one port
      // are still joined.
      std::unordered_set<const vqPort*> named;
      for (const VqeActSrc& source : vqeGetActSrcs(argout, 0))
        if (named.insert(source.getOutputPort()).second)
          append(names[source.getOutputPort()], name, inputNames.contains(name) ? "uy" : "y");
    }
    return names;
  }

  std::string dworkName(const DWorkCrossSysBound& crossing) const {
    if (crossing.block->getBlockType() == VQ_DATA_STORE_MEMORY_BLOCK) {
      std::string inside = getDataStoreNameInGraph(system_->getGraph(), crossing.block);
      // The name inside the system counts only if a subsystem on the way has renamed the store.
      // Otherwise the work vector's own identifier, its name and finally DWORK are tried.
      if (inside != vqcomp::dsm::GetDataStoreMemoryName(crossing.block) && !vqsvIsWhitespaceString(inside))
        return inside;
    }
    const vqDWorkRec& dwork = crossing.block->getCompDWork(crossing.dworkIdx);
    if (!vqsvIsWhitespaceString(dwork.identifier))
      return dwork.identifier;
    return vqsvIsWhitespaceString(dwork.name) ? "DWORK" : dwork.name;
  }

  // Members are initialized in this order, whatever the constructor's list says. maxIdLen_ reads
  // bd_ and io_ reads system_, so both must stay below them.
  const VqCallGraphNode* cg_;
  bdCompInfo* system_;
  const SubsystemBlock* sys_;
  const VQCompBD* cbd_;
  const VQRootBD* bd_;
  int maxIdLen_;
  compCanonicalIO* io_;
};

} // namespace

void registerCanonicalArgIds(const VqCallGraphNode* cg, bool isIsolated) {
  if (!cg->getSubsystemBlock())
    return;
  // The scope object must live until the last registration below, so it is held by name and not as
  // a temporary.
  const IdentifierScope scope(cg->getRootBD(), ZVBCG_ENV_CODE, isIsolated);
  const ArgumentNamer namer(cg);
  // Inputs and outputs come first because registerCrossSystemDWorkIds derives size names from
  // their identifiers.
  namer.registerCanonicalInputIdentifiers();
  namer.registerCanonicalOutputIdentifiers();
  namer.registerCanonicalParamIdentifiers();
  namer.registerCrossSystemDWorkIds();
}
