// Reads the services between the model's ports.
#include "clients/services/MessageServices.h"
#include "engine/blocks/VQBlock.h"
#include "engine/diagram/VQRootBD.h"
#include "load/LoadSteps.h"

namespace host {
namespace {

// Fills the shared vq::VqServiceMgr with the ports and services that a parsed section describes.
// Each service goes through three steps before the next one starts: readService creates it and
// hands it to the manager, the reader's deferred work runs, and checkService tests the result and
// reports a fault on its node. Both loaders call link on the manager once their whole section is
// in. The checks must keep their order, as later ones dereference a provider or block that earlier
// ones have tested.
vq::CompService& readService(Reader& reader, const Node& node) {
  vq::VqServiceMgr& manager = vq::VqServiceMgr::get();
  // The name alone picks the class: one that serviceKindFromName knows gives a CompMsgService, any
  // other a plain CompService. checkService later tells the two apart with a dynamic_cast.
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
    // A queue needs a work vector, so a negative index fails here, while for the service's own
    // dwork it means none. A block with 3 work vectors accepts 0, 1 and 2.
    for (const vqmsg::QueueSpec& queue : storage->getMessages().queues)
      if (queue.dwork < 0 || queue.dwork >= storage->getCompNumDWork())
        node.at("storageBlocks").fail("a queue names a work vector that its block does not have");
    if (service.kind == vqmsg::ServiceKind::RecvMsg &&
        (service.receiveBufferDWork < 0 || service.receiveBufferDWork >= storage->getCompNumDWork()))
      node.fail("\"receiveBufferDWork\" must be a work vector of each storage block");
  }
}

// Relies on checkService having tested the provider, its block and the upper bound of dwork before
// the call.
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
  // With no work vector the type falls back to VQ_DOUBLE, which is not a bus, so a dwork of -1
  // fails the next test too.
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
  // A service may have only a requester, so the provider is tested before its block is read.
  if (service.dwork >= 0 && (!service.provider || service.dwork >= service.provider->block->getCompNumDWork()))
    node.at("dwork").fail("the provider has no such work vector");

  if ((service.providerDelegates && !service.provider) || (service.requesterDelegates && !service.requester))
    node.fail("a side that delegates needs its port");
  // Delegating only to earlier services rules out a cycle.
  if (service.providedDelegate >= position || service.requiredDelegate >= position)
    node.fail("a delegate must stand earlier in the list");
  if (message) {
    // The delegate carries the code of the messages, which only a message service can.
    if (service.providedDelegate >= 0 && !dynamic_cast<const vqmsg::CompMsgService*>(
                                             vq::VqServiceMgr::get().services().at(service.providedDelegate).get()))
      node.at("providedDelegate").fail("a message service hands its messages on only to a message service");
    checkMessageProvider(node, *message);
    checkStorage(node, *message);
  }
}

} // namespace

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
    // The check reads the ports and indexes of the service, so what the reader has put off must be
    // done first.
    reader.runDeferred();
    // Positions count from 0, so the first service can delegate to none, and the third only to 0
    // or 1.
    checkService(node, service, position++);
  }
  vq::VqServiceMgr::get().link();
}

} // namespace host
