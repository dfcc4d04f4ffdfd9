// Message services: the services through which blocks send and receive messages.
#pragma once

#include "clients/services/MessageBlock.h"
#include "clients/services/ServicePorts.h"
#include "engine/connectivity/Regions.h"
#include "support/Owned.h"

namespace vqmsg {

class CompMsgServiceCG;

enum class ServiceKind { SendData, RecvData, TakeData, NotifyAvail, SendMsg, RecvMsg };
VQ_ENUM_KEYS(ServiceKind, SendData, RecvData, TakeData, NotifyAvail, SendMsg, RecvMsg)

/// Nothing for the name of a service that carries no messages.
std::optional<ServiceKind> serviceKindFromName(std::string_view name);

/// Its `name` is the name of its kind.
class CompMsgService final : public vq::CompService {
public:
  explicit CompMsgService(ServiceKind kind) : kind(kind) {}

  /// The provider's port; where that is in another model, the requester's.
  const vq::ServicePortKey& getKey() const;
  /// The code that does the work is in another model.
  bool isActualProviderAcrossModel();

  const ServiceKind kind;
  /// The service takes part in code generation.
  bool isEnabled = true;
  /// The blocks that hold its queues.
  std::vector<VQBlock*> storageBlocks;
  int receiveBufferDWork = -1;

  std::vector<CG::Var*> inputArgVars;
  std::vector<CG::Var*> outputArgVars;
  vq::Owned<CompMsgServiceCG> coder;

  VQ_KEYS(isEnabled, storageBlocks, receiveBufferDWork)
};

/// The port is that of a root Inport or Outport block, or of a model block.
bool IsMsgAcrossModel(const vq::ServicePortKey&);
bool IsMessageListenerService(const vq::CompService*);
bool IsRootInportMessageListener(const VQBlock*);

/// The block has a port that carries messages.
bool IsMessageBlock(const VQBlock*);
bool IsAMessageSendBlock(const VQBlock*);
bool IsBlkInsideNVSS(const VQBlock*);
bool IsBlkNotInCompGraph(const VQBlock*);
/// The port's messages travel through a service, so that it needs no buffer.
bool IsUnusedMessageInputBuffer(const VQBlock*, int port);
bool IsUnusedMessageOutputBuffer(const VQBlock*, int port);

const std::vector<QueueSpec>& getQueues(const VQBlock*);
/// The storage lies outside the reusable function that holds `user`, which must therefore be handed it.
bool isStorageBlockReused(const VQBlock* storage, const VQBlock* user);

/// The ends of a message connection, looking through "MessageMerge" blocks.
std::vector<vqPort*> GetMsgDstOfOutputPort(const VQBlock*, int port);
std::vector<vqPort*> GetMsgSrcOfInputPort(const VQBlock*, int port);

/// The type in which a payload of this type is passed: an alias is resolved.
DTypeId getServiceArgTypeForAliasType(const VQRootBD*, DTypeId);
/// The block's name with the port's side and number, such as "Send_out0".
std::string GenBlockAndPortName(const vq::ServicePortKey&);

/// The IR types of the model's messages, by message id.
class MsgCGReservoir {
public:
  struct Record {
    CG::Type* messageType = nullptr;
    /// A queue stores such messages.
    bool hasStorage = false;
  };

  /// A missing record is made empty.
  Record& operator[](int messageId) { return fRecords[messageId]; }
  /// Enters the message types among the types that the generated code defines.
  void printMsgCGTypes(const VQRootBD*) const;

private:
  std::map<int, Record> fRecords;
};

} // namespace vqmsg

namespace VQMessagesCompiler {
/// Messages travel through services rather than through the queues of root ports.
bool isUsingMsgService();
} // namespace VQMessagesCompiler
