// Reads the services between the model's ports.
#include "clients/services/MessageServices.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/blocks/VQBlock.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "load/LoadSteps.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

namespace host {
namespace {

vq::CompService& readService(Reader& reader, const Node& node) {
  vq::VqServiceMgr& manager = vq::VqServiceMgr::get();
  if (const auto kind = vqmsg::serviceKindFromName(node.at("name").asString())) {
    auto service = std::make_unique<vqmsg::CompMsgService>(*kind);
    readFacts(reader, node, {}, *service, static_cast<vq::CompService&>(*service));
    return manager.addService(std::move(service));
  }
  vq::CompService& service = manager.addService(std::make_unique<vq::CompService>());
  read(reader, node, service);
  return service;
}

void checkStorage(const Node& node, const vqmsg::CompMsgService& service) {
  for (const VQBlock* storage : service.storageBlocks) {
    for (const vqmsg::QueueSpec& queue : storage->getMessages().queues)
      if (queue.dwork < 0 || queue.dwork >= storage->getCompNumDWork())
        node.at("storageBlocks").fail("a queue names a work vector that its block does not have");
    if (service.kind == vqmsg::ServiceKind::RecvMsg &&
        (service.receiveBufferDWork < 0 || service.receiveBufferDWork >= storage->getCompNumDWork()))
      node.fail("\"receiveBufferDWork\" must be a work vector of each storage block");
  }
}

void checkMessageProvider(const Node& node, const vqmsg::CompMsgService& service) {
  using enum vqmsg::ServiceKind;
  const vq::ServicePortKey& provider = *service.provider;
  const bool isAtInput = provider.side == vq::PortSide::Input;
  if ((service.kind == SendData && !isAtInput) || ((service.kind == RecvData || service.kind == TakeData) && isAtInput))
    node.at("provider").fail("data is sent to an input, and received or taken from an output");

  // Another model is called through a host and a function pointer, which a work vector holds.
  const VQBlock& block = *provider.block;
  if (!service.requester || service.providedDelegate >= 0 ||
      !(IS_ROOT_INPORT_BLOCK(&block) || IS_ROOT_OUTPORT_BLOCK(&block)))
    return;
  const DataTypeTable* types = block.getGrBlockDiagram()->getDataTypeTable();
  const DTypeId type = service.dwork < 0 ? VQ_DOUBLE : block.getCompDWork(service.dwork).dataType.id;
  if (!DtGetDataTypeIsBus(types, type) || DtGetDataTypeNumElements(types, type) < 2 ||
      DtGetDataTypeElementDataTypeId(types, type, 1) != VQ_POINTER)
    node.fail("\"dwork\" must be a work vector of the provider that is a bus of a host and a function pointer");
}

void checkService(const Node& node, const vq::CompService& service, int position) {
  const auto* message = dynamic_cast<const vqmsg::CompMsgService*>(&service);
  if (!service.provider && !service.requester)
    node.fail("a service needs a provider or a requester");
  if (message && !service.provider)
    node.fail("a message service needs a provider");
  for (const auto* key : {&service.provider, &service.requester})
    if (*key && (!(*key)->block || (message && !(*key)->getPort())))
      node.fail("a provider or requester must name a block and one of its ports");
  if (service.dwork >= 0 && (!service.provider || service.dwork >= service.provider->block->getCompNumDWork()))
    node.at("dwork").fail("the provider has no such work vector");

  if ((service.providerDelegates && !service.provider) || (service.requesterDelegates && !service.requester))
    node.fail("a side that delegates needs its port");
  // Delegating only to earlier services rules out a cycle.
  if (service.providedDelegate >= position || service.requiredDelegate >= position)
    node.fail("a delegate must stand earlier in the list");
  if (message) {
    checkMessageProvider(node, *message);
    checkStorage(node, *message);
  }
}

const SubsystemBlock* laterInstanceHolding(const vqmsg::CompMsgService& service) {
  const SubsystemBlock* subsystem = gcg_BlockParentNode(service.getKey().block)->getSubsystemBlock();
  return IsFirstInstanceSys(subsystem) ? nullptr : subsystem;
}

/// The first instance's counterpart of the first port block of `type` among `regions`; null where there is none.
template <class Regions>
const VQBlock* matchingPortBlock(const Regions& regions, InternalBlockTypeEnum type, const SubsystemBlock& first) {
  const auto found =
      std::ranges::find_if(regions, [type](const auto& region) { return region.getBlock()->getBlockType() == type; });
  if (found == regions.end())
    return nullptr;
  const int port = found->getBlock()->getPortIndex();
  return type == VQ_INPORT_BLOCK ? first.getInportBlock(port) : first.getOutportBlock(port);
}

/// A storage block of the service lies outside the reused function of a block at its port, which hands it the queues.
bool takesQueues(const vqmsg::CompMsgService& service) {
  const auto reusesStorage = [&service](const auto& region) {
    return std::ranges::any_of(service.storageBlocks, [&](const VQBlock* storage) {
      return vqmsg::isStorageBlockReused(storage, region.getBlock());
    });
  };
  const vq::ServicePortKey& key = service.getKey();
  return key.side == vq::PortSide::Output ? std::ranges::any_of(vqeGetActDsts(key.block, key.index), reusesStorage)
                                          : std::ranges::any_of(vqeGetActSrcs(key.block, key.index), reusesStorage);
}

/// A message service in a later instance of a reused subsystem calls the function of the service that the first
/// instance's matching port block asks for, which takes the queues of the instance as arguments. That service may lie
/// in a later instance in turn. The section is gone by now, so the path is spelt out.
void checkSharedFunction(int position, const vqmsg::CompMsgService& service) {
  const auto fail = [position](std::string_view key, const std::string& problem) {
    throw ModelError(fmt::format("$.services[{}]{}: {}", position, key, problem));
  };
  std::set<const vqmsg::CompMsgService*> visited;
  const vqmsg::CompMsgService* current = &service;
  while (const SubsystemBlock* instance = laterInstanceHolding(*current)) {
    if (!visited.insert(current).second)
      fail("", "the services of later instances of reused subsystems share their functions in a cycle");
    const vq::ServicePortKey& key = current->getKey();
    const SubsystemBlock& first = *GetFirstInstanceForSSBlock(instance);
    const VQBlock* portBlock =
        key.side == vq::PortSide::Input
            ? matchingPortBlock(vqeGetBoundedSrcs(key.block, key.index), VQ_INPORT_BLOCK, first)
            : matchingPortBlock(vqeGetBoundedDsts(key.block, key.index), VQ_OUTPORT_BLOCK, first);
    if (!portBlock)
      fail(current == &service ? ".provider" : "",
           fmt::format("{} lies in a later instance of {} and is reached through no port block of that subsystem",
                       key.block->getFullPath(), instance->getFullPath()));
    const vq::ServicePortKey requester{const_cast<VQBlock*>(portBlock),
                                       key.side == vq::PortSide::Input ? vq::PortSide::Output : vq::PortSide::Input, 0};
    const auto* shared = dynamic_cast<const vqmsg::CompMsgService*>(
        vq::VqServiceMgr::get().GetCompRequestingService(requester, current->name));
    if (!shared || shared == current)
      fail("", fmt::format("{} of the first instance asks for no other {} service whose function this one can share",
                           portBlock->getFullPath(), current->name));
    current = shared;
  }
  if (current != &service && !takesQueues(*current))
    fail("", fmt::format("the {} service of the first instance that this one shares takes no queues from outside its "
                         "reused function",
                         current->name));
}

} // namespace

void refuseUnsharedMessageFunctions() {
  const auto& services = vq::VqServiceMgr::get().services();
  for (int i = 0; i < vq::count(services); ++i)
    if (const auto* message = dynamic_cast<const vqmsg::CompMsgService*>(services[i].get());
        message && message->isEnabled)
      checkSharedFunction(i, *message);
}

void loadServicePorts(Reader& reader, const Node& section) {
  for (const Node& node : section.elements()) {
    node.at("key").at("block");
    read(reader, node, vq::VqServiceMgr::get().addPort());
  }
  reader.runDeferred();
  vq::VqServiceMgr::get().link();
}

void loadServices(Reader& reader, const Node& section) {
  int position = 0;
  for (const Node& node : section.elements()) {
    const vq::CompService& service = readService(reader, node);
    reader.runDeferred();
    checkService(node, service, position++);
  }
  vq::VqServiceMgr::get().link();
}

} // namespace host
