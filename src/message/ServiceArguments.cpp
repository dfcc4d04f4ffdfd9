// The arguments and the function name of a message service.
#include "common/Features.h"
#include "engine/blocks/VQBlock.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/diagram/VQRootBD.h"
#include "identifiers/IdentifierRegistry.h"
#include "identifiers/ModelInfo.h"
#include "ir/TypeFactory.h"
#include "ir/Var.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/types/ZVBTypeContext.h"
#include "message/MessageCoding.h"
#include "records/ZVBInfo.h"
#include "support/Assert.h"
#include "vqcg_impl/identifiers/IdentifierMangleSrc.h"
#include "vqcg_impl/message/CompMsgServiceCG.h"

namespace vqmsg {
namespace {

bool carriesData(ServiceKind kind) {
  return kind == ServiceKind::SendData || kind == ServiceKind::RecvData || kind == ServiceKind::TakeData;
}

bool reportsStatus(ServiceKind kind) {
  return kind == ServiceKind::SendData || kind == ServiceKind::RecvData;
}

bool hasArgumentInfo(ServiceKind kind) {
  return carriesData(kind) || kind == ServiceKind::NotifyAvail;
}

/// The payload of a message is described by the other end of its connection.
const vqPort& findDataPort(const vqPort& port, const vq::ServicePortKey& key) {
  if (!port.isMessage())
    return port;
  if (port.isInput()) {
    const VqeActSrcs sources = vqeGetBoundedSrcs(key.block, key.index);
    return sources.empty() ? port : *sources.front().getOutputPort();
  }
  const VqeActDsts destinations = vqeGetBoundedDsts(key.block, key.index);
  return destinations.empty() ? port : *destinations.front().getInputPort();
}

VqFcnCallCompArgInfo scalarArgument(DTypeId type, ArgPassBy passBy = ArgPassBy::Value) {
  VqFcnCallCompArgInfo argument;
  argument.type = type;
  argument.passBy = passBy;
  return argument;
}

VqFcnCallCompArgInfo dataArgument(ServiceKind kind, DTypeId type, const vqPort& dataPort) {
  VqFcnCallCompArgInfo argument =
      scalarArgument(type, kind == ServiceKind::SendData ? ArgPassBy::ReadPointer : ArgPassBy::WrittenPointer);
  argument.dims = dataPort.getDims();
  argument.isComplex = dataPort.isComplex();
  return argument;
}

void addInputArgument(VqFcnCallCompArgs& args, const std::string& name, VqFcnCallCompArgInfo argument) {
  const int position = vq::count(args.inputs);
  args.names[name] = position;
  args.positions["I" + std::to_string(position)] = position;
  args.inputs.push_back(std::move(argument));
}

/// A queue that the engine made for one receiver goes by that receiver's name.
vq::ServicePortKey findNamingPort(const vqPort& port) {
  VQBlock* block = port.getBlock();
  if (block->getBlockTypeName() == "Queue" && block->getGrSynthesizedBlockReason() == VQ_SYNT_BLK_REASON_LOCAL_QUEUE) {
    const std::vector<QueueSpec>& queues = getQueues(block);
    if (const vqPort* receiver = queues.empty() ? nullptr : queues.front().receiver)
      return {receiver->getBlock(), vq::PortSide::Output, receiver->getIndex()};
  }
  return {block, port.isInput() ? vq::PortSide::Input : vq::PortSide::Output, port.getIndex()};
}

} // namespace

bool CompMsgServiceCG::lengthArgNeeded() const {
  if (!fService.getPort() || usesAnyAutosar(root()))
    return false;
  return reportsStatus(fService.kind) && (IsMsgAcrossModel(ownKey()) || fService.isActualProviderAcrossModel());
}

void CompMsgServiceCG::setServiceArgInfoFromPortImpl(const vqPort* port) {
  if (root()->getIsCPPClassGenMode())
    return setServiceArgInfoFromPortForCpp(port, /*withLength=*/false);
  const ServiceKind kind = fService.kind;
  if (!hasArgumentInfo(kind))
    return;

  VqFcnCallCompArgs args;
  addInputArgument(args, "host", scalarArgument(VQ_POINTER));
  if (carriesData(kind)) {
    const vqPort& dataPort = findDataPort(*port, ownKey());
    const DTypeId type = dataPort.getDataType();
    addInputArgument(args, "data",
                     dataArgument(kind,
                                  kind == ServiceKind::TakeData ? type : getServiceArgTypeForAliasType(root(), type),
                                  dataPort));
    if (lengthArgNeeded())
      addInputArgument(args, "length", scalarArgument(VQ_INT32));
  }
  if (reportsStatus(kind))
    addInputArgument(args, "status", scalarArgument(VQ_INT32, ArgPassBy::WrittenPointer));
  fService.setCompArgs(std::move(args));
}

void CompMsgServiceCG::setServiceArgInfoFromPortForCpp(const vqPort* port, bool withLength) {
  const ServiceKind kind = fService.kind;
  if (!hasArgumentInfo(kind))
    return;

  VqFcnCallCompArgs args;
  if (carriesData(kind)) {
    VQ_ASSERT(port->getBlock());
    const vqPort& dataPort = findDataPort(*port, ownKey());
    // The class's own interface shows the type by the name that the user gave it.
    const bool isRootIO = isRootPortBlock(port->getBlock()) && !root()->isModelReferenceTarget();
    const DTypeId type =
        isRootIO ? port->getDataType().id : getServiceArgTypeForAliasType(root(), dataPort.getDataType());
    addInputArgument(args, "data", dataArgument(kind, type, dataPort));
    if (withLength || lengthArgNeeded())
      addInputArgument(args, "length", scalarArgument(VQ_INT32));
  }
  if (reportsStatus(kind)) {
    args.names["status"] = args.positions["O0"] = vq::count(args.inputs);
    args.outputs.emplace_back(scalarArgument(VQ_INT32)).direction = ArgDirection::Output;
  }
  fService.setCompArgs(std::move(args));
}

CG::Type* CompMsgServiceCG::payloadType(const vqPort& port) const {
  const DTypeId id = getServiceArgTypeForAliasType(root(), port.getDataType());
  const ZVBCG::ZVBContext& ctx = *root()->getZVBContext();
  const bool staysString =
      root()->getDataTypeTable()->IsStringDataType(id) && ctx.keepsStringPayloads() && !IsMsgAcrossModel(ownKey());

  const ZVBCG::ZVBTypeContext* types = root()->getZVBTypeContext();
  if (!staysString && types && id >= 0 && id < types->getNumVQTypes())
    if (CG::Type* type = types->getLowLevelVQType(id))
      return port.isComplex() ? CG::TypeFactory(ctx.GetCGIRContext(), type->scope()).complexType(type) : type;
  return buildValueType(root(), id, port.isComplex());
}

CG::Type* CompMsgServiceCG::messageType() const {
  const ZVBCG::ZVBContext& ctx = *root()->getZVBContext();
  CG::Type* type =
      VQFEAT_QueueIRForCG.isOn() ? (*ctx.getMsgCGReservoir())[ownKey().getPort()->getMessageId()].messageType : nullptr;
  return type ? type : CG::TypeFactory(ctx.GetCGIRContext()).voidType();
}

void CompMsgServiceCG::initArgVars() const {
  std::vector<CG::Var*>& inputs = fService.inputArgVars;
  std::vector<CG::Var*>& outputs = fService.outputArgVars;
  inputs.clear();
  outputs.clear();
  const ServiceKind kind = fService.kind;
  if (!fService.isEnabled || kind == ServiceKind::NotifyAvail)
    return;

  CG::Ctx* ctx = root()->getZVBContext()->GetCGIRContext();
  CG::TypeFactory types(ctx);
  const auto add = [&](std::vector<CG::Var*>& list, CG::Type* type, const char* name) {
    return list.emplace_back(cg_var_create(ctx->globalScope(), type, name));
  };

  add(inputs, voidPointerType(ctx), "host");
  if (carriesData(kind)) {
    const vq::ServicePortKey& key = ownKey();
    const bool isSender = kind == ServiceKind::SendData;
    const vqPort* port =
        vq::ServicePortKey{key.block, isSender ? vq::PortSide::Input : vq::PortSide::Output, key.index}.getPort();
    VQ_VERIFY(port);
    add(inputs, types.pointerType(payloadType(*port)), "data")->setReadOnly(isSender);

    auto* provider =
        isSender ? &fService : dynamic_cast<CompMsgService*>(fService.getPort()->getProvidingService(fService.name));
    VQ_VERIFY(provider);
    if (getCoder(provider)->lengthArgNeeded())
      add(inputs, types.targetIntType(), "length");
  } else {
    add(kind == ServiceKind::SendMsg ? inputs : outputs, types.pointerType(messageType()), "msg");
  }
  if (reportsStatus(kind) || kind == ServiceKind::SendMsg)
    add(outputs, types.targetIntType(), "status");
}

std::string CompMsgServiceCG::createServiceFunctionName(const vqPort* port, const std::string& baseName) {
  VQ_ASSERT(port->getBlock());
  const vq::ServicePortKey named = findNamingPort(*port);
  const VQRootBD* root = named.block->getGrBlockDiagram();

  SFSConfig request;
  request.kind = SFS_SYSTEM_METHOD;
  request.scopeKind = SFSScopeKind::Global;
  request.rule = "$R$N$M$F";
  request.name = GenBlockAndPortName(named);
  request.method = baseName;
  request.maxLength = root->getZVBInfo()->maxIdLen;
  request.mangleSource = IdentifierMangleSrc()(named.block, /*pathForm=*/false, /*forceHashed=*/true) + baseName;
  request.mdlInfo = createMdlInfo(root, createRegMdlInfo(MDLINFO_TASK_FCN, named.block->getFullPath()));
  request.isFinal = true;
  return registerId(root->getCompBd(), request);
}

} // namespace vqmsg
