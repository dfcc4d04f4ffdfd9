// Copies what code generation needs from the engine's service ports.
#include "vqcg_impl/elements/ServicePort_Impl.h"

#include "clients/services/MessageServices.h"
#include "clients/services/ServicePorts.h"
#include "common/Features.h"
#include "engine/blocks/VQBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/functions/FunctionCatalog.h"
#include "ir/Var.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/types/ZVBTypeContext.h"
#include "support/Assert.h"
#include "vqcg_impl/elements/BlockNames.h"
#include "vqcg_impl/var_groups/ServiceTags.h"
#include "vqcg_impl/zvbcg/ZVBCGTypeVQ.h"

namespace VQCG {
namespace {

int argumentTypeIndex(const VQCompBD* cbd, const VqFcnCallCompArgInfo& argument, ZVBCG::IS_FLAT flat) {
  using ZVBCG::ZVBCGTypeVQ;
  const VQRootBD* root = cbd->getRootBD();
  const bool isSymbolic = cbd->useDimensionSymbolInCoder() && argument.symbolicDimsId > 0;
  return root->getZVBTypeContext()->getCGIndexForCGType(
      isSymbolic ? ZVBCGTypeVQ::createCGTypeFromVQTypeAndSymbolicDims(root, argument.type, argument.symbolicDimsId,
                                                                      argument.isComplex, ZVBCG::IsVarDims::No, flat)
                 : ZVBCGTypeVQ::createCGTypeFromVQTypeAndDimsInfo(root, argument.type, argument.dims,
                                                                  argument.isComplex, ZVBCG::IsVarDims::No, flat));
}

const tag::FcnServiceConstructorTag* findConstructorTag(const CG::Var* var) {
  return var ? var->getTag<tag::FcnServiceConstructorTag>() : nullptr;
}

bool isMessagePortBlock(const VQBlock* block) {
  if (block->getBlockType() == VQ_INPORT_BLOCK)
    return block->getOutputPort(0)->isMessage();
  return block->getBlockType() == VQ_OUTPORT_BLOCK && block->getInputPort(0)->isMessage();
}

} // namespace

CompArgs_Impl::CompArgs_Impl(const VQCompBD* cbd, const VqFcnCallCompArgs& args) {
  std::set<int> usedTypes;
  const auto add = [&](const VqFcnCallCompArgInfo& argument, ArgPassBy kind) {
    typeIndices.push_back(argumentTypeIndex(cbd, argument, ZVBCG::IS_FLAT::No));
    flatTypeIndices.push_back(argumentTypeIndex(cbd, argument, ZVBCG::IS_FLAT::Yes));
    kinds.push_back(static_cast<int>(kind));
    complexities.push_back(argument.isComplex);
    usedTypes.insert(argument.type);
  };
  for (const VqFcnCallCompArgInfo& input : args.inputs)
    add(input, input.passBy);
  for (const VqFcnCallCompArgInfo& output : args.outputs)
    add(output, ArgPassBy::WrittenPointer);
  dataTypeIds.assign(usedTypes.begin(), usedTypes.end());
}

Service_Impl::Service_Impl(const VQCompBD* cbd, std::string serviceName, const vq::CompService* service,
                           const vq::ServiceCGModelInfo& info, const CG::Var* var) {
  name = std::move(serviceName);
  dworkIndex = info.dworkIndex;
  functionName = info.functionName;
  typeName = info.typeName;

  if (info.block) {
    blockQID = getServiceBlockQIDString(info.block);
    blockPortIndex = info.portIndex;
    if (info.block->getBlockType() == VQ_MODELREF_BLOCK && info.argumentIndex >= 0) {
      modelBlockArgumentIndex = info.argumentIndex;
      modelBlockQID = blockQID;
      modelBlockPortIndex = info.portIndex;
    }
  }

  if (var)
    variableName = var->name();
  if (const auto* constructor = findConstructorTag(var))
    constructorArgumentIndex = constructor->argumentIndex;

  const auto* function = vq::fcncall::getFunctionCatalog(cbd).getCompFcn(service->qualifiedName);
  const VqFcnCallCompArgs& compiled = function ? function->getCompArgs() : service->getCompArgs();
  args = CompArgs_Impl(cbd, compiled);
  numInputs = vq::count(compiled.inputs);
  numOutputs = vq::count(compiled.outputs);
}

ServicePort_Impl::ServicePort_Impl(const VQCompBD* cbd, const vq::CompServicePort* port) {
  const VQBlock* block = port->getKey().block;
  blockPath = block->getFullPath();
  blockQID = getServiceBlockQIDString(block);
  isTopModelRootPort =
      (IS_ROOT_INPORT_BLOCK(block) || IS_ROOT_OUTPORT_BLOCK(block)) && !cbd->getRootBD()->isModelReferenceTarget();
  portType = port->getPortTypeAsString();
  portNumber = port->getKey().index;
  index = port->getIndex();

  describeVariable(cbd, port);
  describeServices(cbd, port);
}

void ServicePort_Impl::describeVariable(const VQCompBD* cbd, const vq::CompServicePort* port) {
  const ZVBCG::ZVBContext* context = cbd->getRootBD()->getZVBContext();
  if (!context->classSelf())
    return;

  const VQBlock* block = port->getKey().block;
  const bool isMessagePort = isMessagePortBlock(block);
  const bool allowsServiceAccess = VQFEAT_CompositeFunctionElementsCodegen.value() != 0 && block->getPortIndex() >= 0 &&
                                   !isMessagePort && block->getAllowServiceAccess();
  const auto* constructor = findConstructorTag(allowsServiceAccess ? context->getServicePortScopeVar(port->scope)
                                                                   : context->getServicePortBlockVar(block));
  if (!constructor)
    return;
  constructorArgumentName = constructor->name;
  if (!isMessagePort)
    constructorArgumentIndex = constructor->argumentIndex;
}

void ServicePort_Impl::describeServices(const VQCompBD* cbd, const vq::CompServicePort* port) {
  const ZVBCG::ZVBContext* context = cbd->getRootBD()->getZVBContext();
  const auto describe = [&](const std::string& name, const vq::CompService* service,
                            const vq::ServiceCGModelInfo& info) {
    return std::make_unique<Service_Impl>(cbd, name, service, info, context->classSelf() ? service->serviceVar : nullptr);
  };

  const VQBlock* b = port->getKey().block;
  for (const auto& [name, service] : port->getProvidedServices()) {
    if (vqmsg::IsMessageListenerService(service)) {
      VQ_ASSERT_MSG(vqmsg::IsRootInportMessageListener(b), "IsRootInportMessageListener(b)");
      providedServices.push_back(
          describe(name, service, {.functionName = service->functionName, .typeName = service->providedTypeName}));
    } else if (const auto info = service->getCGModelInfo(/*ofRequester=*/false); info && info->isInUse) {
      providedServices.push_back(describe(name, service, *info));
    }
  }

  for (const auto& [name, service] : port->getRequestedServices())
    if (const auto info = service->getCGModelInfo(/*ofRequester=*/true))
      requestedServices.push_back(describe(name, service, *info));
}

} // namespace VQCG
