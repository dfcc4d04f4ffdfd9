// Describes the service ports of a model, their services and the arguments of the services' functions, in a form
// that needs none of the engine's objects afterwards.
#include "vqcg_impl/elements/ServicePort_Impl.h"

#include "clients/services/MessageBlock.h"
#include "clients/services/MessageServices.h"
#include "clients/services/ServicePorts.h"
#include "engine/blocks/BlockKinds.h"
#include "engine/blocks/VQBlock.h"
#include "engine/blocks/vqPort.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/functions/FunctionCatalog.h"
#include "ir/Var.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/types/ZVBTypeContext.h"
#include "support/Assert.h"
#include "support/PlatformFeatures.h"
#include "vqcg_impl/elements/BlockNames.h"
#include "vqcg_impl/var_groups/ServiceTags.h"
#include "vqcg_impl/zvbcg/ZVBCGTypeVQ.h"

#include <set>

namespace VQCG {

namespace {

/// Symbolic dimension ids that name no symbol.
bool namesDimensionSymbol(int symbolicDimsId) {
  // Any value besides these three counts as a symbol, other negative ones included.
  return symbolicDimsId != -2 && symbolicDimsId != -1 && symbolicDimsId != 0;
}

// Gives the index of the argument's type in the type context. Symbolic dimensions are used when
// the coder has them switched on and the id names a symbol; otherwise the numeric dimensions are
// used. The flat and the other form are asked for separately.
int typeIndexOf(const VQCompBD* cbd, const VqFcnCallCompArgInfo& arg, ZVBCG::IS_FLAT flat) {
  const VQRootBD* root = cbd->getRootBD();
  CG::Type* type = cbd->useDimensionSymbolInCoder() && namesDimensionSymbol(arg.symbolicDimsId)
                       ? ZVBCG::ZVBCGTypeVQ::createCGTypeFromVQTypeAndSymbolicDims(
                             root, arg.type.id, arg.symbolicDimsId, arg.isComplex, ZVBCG::IsVarDims::No, flat)
                       : ZVBCG::ZVBCGTypeVQ::createCGTypeFromVQTypeAndDimsInfo(
                             root, arg.type.id, arg.dims, arg.isComplex, ZVBCG::IsVarDims::No, flat);
  return root->getZVBTypeContext()->getCGIndexForCGType(type);
}

const tag::FcnServiceConstructorTag* constructorTagOf(const CG::Var* var) {
  // Accepts null, so the result of a variable lookup can be passed in untested.
  return var ? var->getTag<tag::FcnServiceConstructorTag>() : nullptr;
}

/// A root port of a model that no other model refers to. The engine places a composite port's block in a subsystem
/// of its own, so for those the drawn hierarchy decides.
bool isRootPortOfTopModel(const VQBlock* block) {
  const bool isComposite = block->getGrSynthesizedBlockReason() == VQ_SYNT_BLK_REASON_COMPOSITE_PORT;
  const bool isAtRoot = isComposite ? block->getDrawnParent() == nullptr : block->getParent() == nullptr;
  const InternalBlockTypeEnum type = block->getBlockType();
  return isAtRoot && (type == VQ_INPORT_BLOCK || type == VQ_OUTPORT_BLOCK) &&
         !block->getGrBlockDiagram()->isModelReferenceTarget();
}

bool isMessagePort(const VQBlock* block) {
  switch (block->getBlockType()) {
  case VQ_INPORT_BLOCK:
    // A root Inport also counts when its transport carries messages, even if its output signal is
    // not itself a message.
    return (IS_ROOT_INPORT_BLOCK(block) && block->isTransportMessages()) || block->getOutputPort(0)->isMessage();
  case VQ_OUTPORT_BLOCK: return block->getInputPort(0)->isMessage();
  default: return false;
  }
}

bool isNumberedPortBlock(const VQBlock* block) {
  return block->getBlockType() == VQ_INPORT_BLOCK || block->getBlockType() == VQ_OUTPORT_BLOCK;
}

/// A listener is called with nothing that the engine keeps about the use, so its name comes from the Inport.
vq::ServiceCGModelInfo listenerInfo(const vq::CompService* service) {
  const VQBlock* inport = service->getPort()->getKey().block;
  // Holds because describeServices sends just listener services here.
  VQ_ASSERT(vqmsg::IsRootInportMessageListener(inport));
  // The null block makes Service_Impl leave the block's identity and port index at their defaults.
  return vq::ServiceCGModelInfo{.block = nullptr,
                                .dworkIndex = -1,
                                .functionName = inport->getMessages().listenerFunction,
                                .typeName = service->getDworkTypeName()};
}

} // namespace

// Fills parallel lists: position i in the type indices, flat type indices, kinds and complexities
// describes the same argument, inputs first and then outputs. With two inputs and one output, the
// output is at position 2. The data type ids are not parallel to these: they are sorted and
// without duplicates, so types 8, 0, 8 give 0, 8.
CompArgs_Impl::CompArgs_Impl(const VQCompBD* cbd, const VqFcnCallCompArgs& args) {
  std::set<int> usedTypes;
  const auto append = [&](const VqFcnCallCompArgInfo& arg, int kind) {
    typeIndices.push_back(typeIndexOf(cbd, arg, ZVBCG::IS_FLAT::No));
    flatTypeIndices.push_back(typeIndexOf(cbd, arg, ZVBCG::IS_FLAT::Yes));
    kinds.push_back(kind);
    usedTypes.insert(arg.type.id);
    complexities.push_back(arg.isComplex ? 1 : 0);
  };
  for (const VqFcnCallCompArgInfo& input : args.inputs)
    append(input, static_cast<int>(input.passBy));
  // Outputs have no passing mode of their own to consult; they are all recorded as written through
  // a pointer.
  for (const VqFcnCallCompArgInfo& output : args.outputs)
    append(output, static_cast<int>(ArgPassBy::WrittenPointer));
  dataTypeIds.assign(usedTypes.begin(), usedTypes.end());
}

// Copies the service's description out of the engine's objects. The block and the variable are
// both optional, and the fields that depend on them keep their defaults when they are null.
Service_Impl::Service_Impl(const VQCompBD* cbd, std::string serviceName, const vq::CompService* service,
                           const vq::ServiceCGModelInfo& info, const CG::Var* var) {
  name = std::move(serviceName);
  dworkIndex = info.dworkIndex;
  functionName = info.functionName;
  typeName = info.typeName;

  if (info.block) {
    blockQID = getServiceBlockQIDString(info.block);
    blockPortIndex = info.portIndex;
    // For a model block with an argument index of 0 or more, the same identity and port are stored
    // a second time in the model block's fields. A negative index leaves those fields alone.
    if (info.block->getBlockType() == VQ_MODELREF_BLOCK && info.argumentIndex >= 0) {
      modelBlockArgumentIndex = info.argumentIndex;
      modelBlockQID = blockQID;
      modelBlockPortIndex = info.portIndex;
    }
  }
  if (var) {
    // A variable may lack the constructor tag; its name is recorded either way.
    if (const tag::FcnServiceConstructorTag* tag = constructorTagOf(var))
      constructorArgumentIndex = tag->argumentIndex;
    variableName = var->name();
  }

  // The catalog knows the arguments of a function that the model defines better than the service does.
  const vq::fcncall::CompVequorFunction* function =
      vq::fcncall::getFunctionCatalog(cbd).getCompFcn(service->qualifiedName);
  // The service's own arguments are the fallback when the catalog has no function of this
  // qualified name.
  const VqFcnCallCompArgs& compArgs = function ? function->getCompArgs() : service->getCompArgs();
  args = CompArgs_Impl(cbd, compArgs);
  // Both counts come from the same arguments as the lists in args, so numInputs marks where the
  // outputs start in them.
  numInputs = vq::count(compArgs.inputs);
  numOutputs = vq::count(compArgs.outputs);
}

ServicePort_Impl::ServicePort_Impl(const VQCompBD* cbd, const vq::CompServicePort* port) {
  const VQBlock* block = port->getKey().block;
  blockPath = block->getFullPath();
  blockQID = getServiceBlockQIDString(block);
  isTopModelRootPort = isRootPortOfTopModel(block);
  portType = port->getPortTypeAsString();
  portNumber = port->getKey().index;
  index = port->getIndex();

  describeVariable(cbd, port);
  describeServices(cbd, port);
}

void ServicePort_Impl::describeVariable(const VQCompBD* cbd, const vq::CompServicePort* port) {
  const ZVBCG::ZVBContext* context = cbd->getRootBD()->getZVBContext();
  // Without service variables the constructor argument's fields keep their defaults. The services
  // are still described, since describeServices makes this test for itself.
  if (!context->hasServiceVariables())
    return;

  const VQBlock* block = port->getKey().block;
  const bool isMessage = isMessagePort(block);
  // The scope's variable is used just when the feature is on and a non-message Inport or Outport
  // allows service access. If one condition fails, the variable is looked up by block.
  const bool sharesScopeVar = VQFEAT_CompositeFunctionElementsCodegen.value() != 0 && isNumberedPortBlock(block) &&
                              !isMessage && block->getAllowServiceAccess();
  const CG::Var* var =
      sharesScopeVar ? context->getServicePortScopeVar(port->scope) : context->getServicePortBlockVar(block);
  if (const tag::FcnServiceConstructorTag* tag = constructorTagOf(var)) {
    constructorArgumentName = tag->interfaceName;
    // A message port gets the argument's name but no index.
    if (!isMessage)
      constructorArgumentIndex = tag->argumentIndex;
  }
}

// Both tables are ordered by name already, which is the order that readers of the services rely on.
void ServicePort_Impl::describeServices(const VQCompBD* cbd, const vq::CompServicePort* port) {
  const bool hasServiceVars = cbd->getRootBD()->getZVBContext()->hasServiceVariables();
  const auto varOf = [&](const vq::CompService* service) -> const CG::Var* {
    // Without service variables null is passed on, and Service_Impl then leaves the variable's
    // fields unset.
    return hasServiceVars ? service->serviceVar : nullptr;
  };

  for (const auto& [name, service] : port->getProvidedServices()) {
    // Listeners are picked out first and listed without asking for model info or use, since their
    // info is put together from the Inport.
    if (vqmsg::IsMessageListenerService(service)) {
      providedServices.push_back(
          std::make_unique<Service_Impl>(cbd, name, service, listenerInfo(service), varOf(service)));
      continue;
    }
    // Any other provided service is listed just when it has info and is in use.
    if (const std::optional<vq::ServiceCGModelInfo> info = service->getCGModelInfo(/*ofRequester=*/false);
        info && info->isInUse)
      providedServices.push_back(std::make_unique<Service_Impl>(cbd, name, service, *info, varOf(service)));
  }
  for (const auto& [name, service] : port->getRequestedServices()) {
    // Having info is enough for a requested service; unlike a provided one, it is listed even when
    // it is not marked as in use.
    if (const std::optional<vq::ServiceCGModelInfo> info = service->getCGModelInfo(/*ofRequester=*/true))
      requestedServices.push_back(std::make_unique<Service_Impl>(cbd, name, service, *info, varOf(service)));
  }
}

} // namespace VQCG
