#include "clients/services/MessageServices.h"

#include "engine/blocks/SubsystemBlock.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/types/DataTypeTable.h"
#include "ir_context/types/ZVBTypeContext.h"
#include "support/EnumNames.h"
#include "support/PlatformFeatures.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

namespace vqmsg {
namespace {

bool isMessageMerge(const VQBlock* block) {
  return block->getBlockTypeName() == "MessageMerge";
}

/// `visited` ends the walk round a loop of merges.
void collectDestinations(const VQBlock* block, int port, std::set<const VQBlock*>& visited,
                         std::vector<vqPort*>& ends) {
  for (const VqeActDst& destination : vqeGetBoundedDsts(block, port)) {
    const VQBlock* next = destination.getBlock();
    if (!isMessageMerge(next) || next->getGrNumOutputPorts() == 0)
      ends.push_back(destination.getInputPort());
    else if (visited.insert(next).second)
      collectDestinations(next, 0, visited, ends);
  }
}

void collectSources(const VQBlock* block, int port, std::set<const VQBlock*>& visited, std::vector<vqPort*>& ends) {
  for (const VqeActSrc& source : vqeGetBoundedSrcs(block, port)) {
    const VQBlock* previous = source.getBlock();
    if (!isMessageMerge(previous))
      ends.push_back(source.getOutputPort());
    else if (visited.insert(previous).second)
      for (int input = 0; input < previous->getGrNumInputPorts(); ++input)
        collectSources(previous, input, visited, ends);
  }
}

bool travelsThroughService(const VQBlock* block, vq::PortSide side, int index) {
  const vq::ServicePortKey key{const_cast<VQBlock*>(block), side, index};
  return key.getPort() && key.getPort()->isMessage() && vq::VqServiceMgr::get().findPort(key);
}

} // namespace

std::optional<ServiceKind> serviceKindFromName(std::string_view name) {
  return vq::enumFromName<ServiceKind>(name);
}

const vq::ServicePortKey& CompMsgService::getKey() const {
  return (getPort() ? getPort() : getSecondPort())->getKey();
}

bool CompMsgService::isActualProviderAcrossModel() {
  const vq::CompServicePort* port = getTargetService()->getPort();
  return !port || IsMsgAcrossModel(port->getKey());
}

bool IsMsgAcrossModel(const vq::ServicePortKey& key) {
  return IS_ROOT_INPORT_BLOCK(key.block) || IS_ROOT_OUTPORT_BLOCK(key.block) ||
         key.block->getBlockType() == VQ_MODELREF_BLOCK;
}

bool IsMessageListenerService(const vq::CompService* service) {
  return service->name == vq::enumName(ServiceKind::NotifyAvail) && service->getPort() &&
         IsRootInportMessageListener(service->getPort()->getKey().block);
}

bool IsRootInportMessageListener(const VQBlock* block) {
  return IS_ROOT_INPORT_BLOCK(block) && block->getMessages().isListener;
}

bool IsMessageBlock(const VQBlock* block) {
  return std::ranges::any_of(block->inputPorts(), &vqPort::isMessage) ||
         std::ranges::any_of(block->outputPorts(), &vqPort::isMessage);
}

bool IsAMessageSendBlock(const VQBlock* block) {
  return block->getBlockTypeName() == "Send";
}

bool IsBlkInsideNVSS(const VQBlock* block) {
  return block->getNonVirtualParent() != nullptr;
}

bool IsBlkNotInCompGraph(const VQBlock* block) {
  return block->isRemoved();
}

bool IsUnusedMessageInputBuffer(const VQBlock* block, int port) {
  return travelsThroughService(block, vq::PortSide::Input, port);
}

bool IsUnusedMessageOutputBuffer(const VQBlock* block, int port) {
  return travelsThroughService(block, vq::PortSide::Output, port);
}

const std::vector<QueueSpec>& getQueues(const VQBlock* block) {
  return block->getMessages().queues;
}

bool isStorageBlockReused(const VQBlock* storage, const VQBlock* user) {
  const VqCallGraphNode* function = gcg_BlockParentNode(user)->getEnclosingReusedFcn();
  return !function->isRootNode() && !function->isModelRefNode() &&
         !gcg_BlockParentNode(storage)->isChildOfNode(function);
}

std::vector<vqPort*> GetMsgDstOfOutputPort(const VQBlock* block, int port) {
  std::set<const VQBlock*> visited;
  std::vector<vqPort*> ends;
  collectDestinations(block, port, visited, ends);
  return ends;
}

std::vector<vqPort*> GetMsgSrcOfInputPort(const VQBlock* block, int port) {
  std::set<const VQBlock*> visited;
  std::vector<vqPort*> ends;
  collectSources(block, port, visited, ends);
  return ends;
}

DTypeId getServiceArgTypeForAliasType(const VQRootBD* model, DTypeId type) {
  return DtGetDataTypeIdAliasedThruTo(model->getDataTypeTable(), type);
}

std::string GenBlockAndPortName(const vq::ServicePortKey& key) {
  return fmt::format("{}_{}{}", key.block->getName(), key.side == vq::PortSide::Input ? "in" : "out", key.index);
}

void MsgCGReservoir::printMsgCGTypes(const VQRootBD* model) const {
  for (const auto& [id, record] : fRecords)
    if (record.messageType)
      model->getZVBTypeContext()->addCGType(record.messageType);
}

} // namespace vqmsg

bool VQMessagesCompiler::isUsingMsgService() {
  return VQFEAT_ServiceFunctions.isOn() && vq::VqServiceMgr::get().IsMessageServiceRegistered();
}
