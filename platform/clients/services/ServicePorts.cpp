#include "clients/services/ServicePorts.h"

#include "clients/services/MessageServices.h"
#include "engine/blocks/VQBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "identifiers/IdentifierRegistry.h"
#include "ir/Var.h"
#include "support/BuildEnvironment.h"
#include "support/EnumNames.h"

#include <algorithm>
#include <span>

namespace vq {
namespace {

CompService* findService(const CompServicePort::Services& services, std::string_view name) {
  const auto found = services.find(name);
  return found == services.end() ? nullptr : found->second;
}

} // namespace

vqPort* ServicePortKey::getPort() const {
  const std::span<vqPort* const> ports = side == PortSide::Input ? block->inputPorts() : block->outputPorts();
  return index >= 0 && index < count(ports) ? ports[index] : nullptr;
}

void CompService::prepareService() {
  if (dworkTypeName.empty())
    dworkTypeName = name;
  if (providedTypeName.empty())
    providedTypeName = dworkTypeName;
}

std::optional<ServiceCGModelInfo> CompService::getCGModelInfo(bool ofRequester) const {
  const CompServicePort* port = ofRequester ? fRequesterPort : fProviderPort;
  if (!port)
    return std::nullopt;

  ServiceCGModelInfo info{.isInUse = isConnected, .functionName = functionName, .typeName = dworkTypeName};
  const ServicePortKey& holder = (fProviderPort ? fProviderPort : port)->key;
  info.block = holder.block;
  info.portIndex = holder.index;
  if (fProviderPort && hasRegisteredDwork())
    info.dworkIndex = holder.block->getCompDWorkRecordIndex(dwork);
  if (holder.block->getBlockType() == VQ_MODELREF_BLOCK)
    info.argumentIndex = holder.index;
  return info;
}

const CG::Type* CompService::getServiceVarType() const {
  if (serviceVar)
    return serviceVar->type();
  if (!fProviderPort || !hasRegisteredDwork())
    return nullptr;
  const VQBlock* holder = fProviderPort->key.block;
  const int record = holder->getCompDWorkRecordIndex(dwork);
  const CG::Var* var = record < 0 ? nullptr : holder->getCompBd()->dworkMap.at(record).cgVar;
  return var ? var->type() : nullptr;
}

std::string CompServicePort::getPortTypeAsString() const {
  return std::string(enumName(key.side));
}

CompService* CompServicePort::getProvidingService(std::string_view serviceName) const {
  CompService* provided = findService(fProvided, serviceName);
  return provided ? provided : findService(fRequested, serviceName);
}

VqServiceMgr& VqServiceMgr::get() {
  return buildService<VqServiceMgr>();
}

void VqServiceMgr::enter(CompServicePort& port) {
  if (port.name.empty())
    port.name = vqmsg::GenBlockAndPortName(port.key);
  if (port.scope.empty())
    port.scope = port.name;
  port.fIndex = count(fEntered);
  fEntered.push_back(&port);
  fPortsByBlock[port.key.block].push_back(&port);
}

CompServicePort* VqServiceMgr::portFor(const std::optional<ServicePortKey>& key) {
  if (!key)
    return nullptr;
  if (CompServicePort* port = findPort(*key))
    return port;
  CompServicePort& port = addPort();
  port.key = *key;
  enter(port);
  return &port;
}

void VqServiceMgr::link() {
  for (CompServicePort& port : fPorts)
    if (port.fIndex < 0)
      enter(port);

  const auto serviceAt = [&](int position) { return position < 0 ? nullptr : fServices.at(position).get(); };
  for (const std::unique_ptr<CompService>& service : fServices) {
    if (service->qualifiedName.empty())
      service->qualifiedName = service->name;
    service->fProvidedDelegate = serviceAt(service->providedDelegate);
    service->fRequiredDelegate = serviceAt(service->requiredDelegate);
    if ((service->fProviderPort = portFor(service->provider)))
      service->fProviderPort->fProvided.emplace(service->name, service.get());
    if ((service->fRequesterPort = portFor(service->requester)))
      service->fRequesterPort->fRequested.emplace(service->name, service.get());
  }
}

std::vector<CompServicePort*> VqServiceMgr::GetOrderedServicePortMap() const {
  std::vector<CompServicePort*> ports = fEntered;
  std::ranges::stable_sort(ports, {}, &CompServicePort::name);
  return ports;
}

std::vector<OrderedService> VqServiceMgr::GetOrderedServiceMap() const {
  std::vector<OrderedService> services;
  for (CompServicePort* port : GetOrderedServicePortMap()) {
    for (const auto& [name, service] : port->fProvided)
      services.push_back({port, /*isProvided=*/true, service});
    for (const auto& [name, service] : port->fRequested)
      services.push_back({port, /*isProvided=*/false, service});
  }
  return services;
}

std::vector<CompServicePort*> VqServiceMgr::GetRootCompServicePorts() const {
  std::vector<CompServicePort*> ports = fEntered;
  std::erase_if(ports, [](const CompServicePort* port) {
    return !IS_ROOT_INPORT_BLOCK(port->key.block) && !IS_ROOT_OUTPORT_BLOCK(port->key.block);
  });
  return ports;
}

const std::vector<CompServicePort*>& VqServiceMgr::GetCompServicePortsByBlock(const VQBlock* block) const {
  static const std::vector<CompServicePort*> none;
  const auto found = fPortsByBlock.find(block);
  return found == fPortsByBlock.end() ? none : found->second;
}

CompServicePort* VqServiceMgr::findPort(const ServicePortKey& key) const {
  const std::vector<CompServicePort*>& ports = GetCompServicePortsByBlock(key.block);
  const auto found = std::ranges::find(ports, key, &CompServicePort::key);
  return found == ports.end() ? nullptr : *found;
}

CompService* VqServiceMgr::GetCompRequestingService(const ServicePortKey& key, std::string_view name) const {
  const CompServicePort* port = findPort(key);
  return port ? findService(port->fRequested, name) : nullptr;
}

bool VqServiceMgr::isUsingFcnService() const {
  return std::ranges::any_of(fEntered, &CompServicePort::isFunctionPort);
}

bool VqServiceMgr::IsMessageServiceRegistered() const {
  return std::ranges::any_of(fServices, [](const auto& service) {
    auto* message = dynamic_cast<vqmsg::CompMsgService*>(service.get());
    return message && message->isActualProviderAcrossModel();
  });
}

void VqServiceMgr::SetServiceTaskFcnNames(const VQCompBD* cbd) {
  for (const std::unique_ptr<CompService>& service : fServices)
    if (service->functionName.empty() && !vqmsg::serviceKindFromName(service->name))
      service->functionName = IdentifierService::requestIdentifier(cbd->getRootBD(), service->name);
}

} // namespace vq
