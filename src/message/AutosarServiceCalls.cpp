// Message calls that stand for accesses to the AUTOSAR run-time environment.
#include "clients/mappings/VqAutosarClient.h"
#include "clients/services/MessageIR.h"
#include "common/Features.h"
#include "engine/blocks/VQBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "message/MessageCoding.h"
#include "support/Assert.h"
#include "vqcg_impl/message/CompMsgServiceCG.h"

namespace vqmsg {
namespace {

const mapping::AutosarPort& autosarPortOf(const VQBlock* rootPort) {
  return VqAutosarModelMappingCodeGen::getInstance()->getPortMapping(rootPort);
}

void addClassicTag(CG::Expr& call, std::string identifier, const mapping::AutosarPort& port,
                   ZVBCG::MessageDirection direction) {
  auto& tag = *call.getOrCreateTag<ZVBCG::TagMsgClassicAccessFcn>();
  tag.identifier = std::move(identifier);
  tag.accessMode = port.accessMode;
  tag.portName = port.port;
  tag.elementName = port.element;
  tag.direction = direction;
}

void addAdaptiveTag(CG::Expr& call, std::string identifier, const mapping::AutosarPort& port,
                    ZVBCG::MessageDirection direction) {
  auto& tag = *call.getOrCreateTag<ZVBCG::TagAdaptiveAraComAccessFcn>();
  tag.identifier = std::move(identifier);
  VQ_VERIFY_MSG(!tag.codeSpec, "Adaptive Event tag already exists");

  auto event = std::make_shared<ZVBCG::AraComEventCodeSpec>();
  event->portName = port.port;
  event->interfaceName = port.interfaceName;
  event->interfaceNamespace = port.interfaceNamespace;
  event->elementName = port.element;
  event->direction = direction;
  event->allocatesMemory = port.allocatesMemory;
  tag.codeSpec = std::move(event);
}

} // namespace

void CompMsgServiceCG::addAutosarTagToServiceCallExpr(const VQRootBD* model, CG::Expr* call) {
  const VQBlock* block = ownKey().block;
  if (!isRootPortBlock(block))
    return;
  const auto addTag = model->getCompBd()->UsesAdaptiveAutosar() ? addAdaptiveTag : addClassicTag;
  addTag(*call, "MsgFcn", autosarPortOf(block),
         IS_ROOT_INPORT_BLOCK(block) ? ZVBCG::MessageDirection::Inport : ZVBCG::MessageDirection::Outport);
}

CG::Region* CompMsgServiceCG::callCGInitFcn(CG::CoreConstructionFacade* facade, const vq::ServicePortKey& key) {
  const VQBlock* block = ownKey().block;
  if (!VQFEAT_ServiceFunctions.isOn() || !fService.isActualProviderAcrossModel() ||
      !key.block->getCompBd()->UsesAutosar() || !isRootPortBlock(block))
    return nullptr;

  const mapping::AutosarPort& port = autosarPortOf(block);
  const bool receives = port.accessMode == mapping::AutosarAccessMode::QueuedReceive;
  if (!receives && port.accessMode != mapping::AutosarAccessMode::QueuedSend)
    return nullptr;

  const std::string name = (receives ? "MsgReceiveInit" : "MsgSendInit") + port.port;
  CG::Expr* call = facade->callExpr(CG::FcnBuilder(facade->ctx()->globalScope(), name, CG::FcnKind::External).create());
  addClassicTag(*call, "MsgInitFcn", port, ZVBCG::MessageDirection::None);
  return facade->basicBlockR(call);
}

} // namespace vqmsg
