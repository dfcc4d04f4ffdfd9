// The engine's side of message blocks: it asks the library for the arguments and the function name of every message
// service, and for the calls that the requesting blocks make, which it places in the output function of their system.

#include "build/Steps.h"
#include "clients/services/MessageServices.h"
#include "engine/blocks/VQBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/events/CompileEvents.h"
#include "engine/systems/CallGraph.h"
#include "ir/Facade.h"
#include "ir/Var.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/modules/Module.h"
#include "ir_context/modules/SystemFcns.h"
#include "vqcg_impl/message/CompMsgServiceCG.h"
#include "vqcg_impl/zvbcg/ZVBCGTypeBuilderVQ.h"

namespace host {
namespace {

using enum VQCGImplEvent;

std::vector<vqmsg::CompMsgService*> messageServices() {
  std::vector<vqmsg::CompMsgService*> services;
  for (const std::unique_ptr<vq::CompService>& service : vq::VqServiceMgr::get().services())
    if (auto* message = dynamic_cast<vqmsg::CompMsgService*>(service.get()); message && message->getPort())
      services.push_back(message);
  return services;
}

void describeService(const VQCompBD* cbd, vqmsg::CompMsgService& service) {
  const vqPort* port = service.getPort()->getKey().getPort();
  fireCompileEvent<SET_COMP_SVC_ARG_INFO_FROM_PORT>(cbd, &service, port);
  if (service.functionName.empty())
    fireCompileEvent<SET_COMP_SVC_FCN_NAME>(cbd, port, service.name, service.functionName);
  vqmsg::getCoder(&service)->initArgVars();
}

/// As the IR library does when it builds the queues: each message that a queue stores has storage.
void noteQueueStorage(const VQCompBD* cbd, const std::vector<vqmsg::CompMsgService*>& services) {
  vqmsg::MsgCGReservoir& reservoir = *cbd->getRootBD()->getZVBContext()->getMsgCGReservoir();
  for (const vqmsg::CompMsgService* service : services)
    for (const VQBlock* storage : service->storageBlocks)
      for (const vqmsg::QueueSpec& queue : vqmsg::getQueues(storage))
        reservoir[queue.messageId].hasStorage = true;
}

/// The function in which the block's output code runs; null when its system has none.
CG::Fcn* outputFunctionOf(const VQBlock* block) {
  const ZVBCG::ZVBContext& context = *block->getGrBlockDiagram()->getZVBContext();
  const VQCG::SystemFcns* functions = context.getSystemFcnsTable()->find(gcg_BlockParentNode(block));
  return functions ? functions->getFcnFromIdx(functions->getFcnIdxFromTaskIdx(VQCG::OUTPUT_FCN, 0)) : nullptr;
}

/// The requester hands the service a pointer to its data, and a status when the service reports one.
void callService(vqmsg::CompMsgService& service) {
  const vq::ServicePortKey& key = *service.requester;
  CG::Fcn* function = outputFunctionOf(key.block);
  if (!function)
    return;

  CG::CoreConstructionFacade facade(function);
  std::vector<CG::Expr*> arguments;
  CG::Var* status = nullptr;
  const VqFcnCallCompArgs& info = service.getCompArgs();
  if (const auto data = info.names.find("data"); data != info.names.end()) {
    const VqFcnCallCompArgInfo& argument = info.inputs.at(data->second);
    CG::Type* type = ZVBCG::ZVBCGTypeBuilderVQ(key.block->getGrBlockDiagram(), {})
                         .getCGTypeFromVQType(argument.type, argument.isComplex);
    arguments.push_back(facade.varExpr(facade.localV(type, vqmsg::GenBlockAndPortName(key) + "_data")));
  }
  if (info.names.contains("status"))
    status = facade.localV(facade.types().sint32Type(), vqmsg::GenBlockAndPortName(key) + "_status");

  vqmsg::CompMsgServiceCG& coder = *vqmsg::getCoder(&service);
  if (CG::Region* call = coder.callCGFcn(&facade, key, arguments, status))
    facade.append(call);
  if (CG::Region* init = coder.callCGInitFcn(&facade, key))
    facade.append(init);
  coder.callCGTermFcn(&facade, key);
}

} // namespace

void buildMessageCalls(Build& build) {
  const VQCompBD* cbd = build.compiled();
  const std::vector<vqmsg::CompMsgService*> services = messageServices();
  for (vqmsg::CompMsgService* service : services)
    describeService(cbd, *service);
  noteQueueStorage(cbd, services);
  for (vqmsg::CompMsgService* service : services)
    if (service->requester && service->isEnabled)
      callService(*service);
}

} // namespace host
