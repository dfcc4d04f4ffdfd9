// The functions that carry messages between blocks of one model.
#include "cgmodel/CGModel.h"
#include "clients/services/MessageIR.h"
#include "common/Features.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/blocks/ZVBBlock.h"
#include "message/MessageCoding.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "vqcg_impl/message/CompMsgServiceCG.h"

#include <fmt/format.h>

#include <algorithm>

namespace vqmsg {
namespace {

MsgCGReservoir::Record& reservoirRecord(const VQRootBD* root, int messageId) {
  return (*root->getZVBContext()->getMsgCGReservoir())[messageId];
}

/// Instances of a model cannot share the queue storage of a reusable function.
void checkMessageInReusableSubsystem(const vq::ServicePortKey& key) {
  const VQRootBD* root = key.block->getGrBlockDiagram();
  const vqPort& port = *key.getPort();
  if (!root->getZVBContext()->getCGModel()->isMultiInstanceModel() ||
      !reservoirRecord(root, port.getMessageId()).hasStorage)
    return;

  const VqCallGraphNode* node = gcg_BlockParentNode(key.block);
  if (node->isModelRefNode() && VQFEAT_ServiceFunctions.isOn())
    return;
  for (; node->getSubsystemBlock(); node = node->getParent())
    if (node->isReusedFcn())
      vq::throwError(Vequor::Message::UnsupportedBuildReusableSubsytem(
          (port.isComplex() ? "complex " : "") + DtGetDataTypeName(root->getDataTypeTable(), port.getDataType()),
          fmt::format("[{}]", fmt::join(port.getDims().dims, "x")), node->getSubsystemBlock()->getFullPath(),
          root->getName()));
}

template <class Regions>
int findPortBlockIndex(const Regions& regions, InternalBlockTypeEnum type) {
  const auto found =
      std::ranges::find_if(regions, [type](const auto& region) { return region.getBlock()->getBlockType() == type; });
  VQ_ASSERT_MSG(found != regions.end(), "the port of a later instance reaches no port block of its subsystem");
  return found->getBlock()->getPortIndex();
}

/// The port through which the first instance of a subsystem asks for what `key` provides in a later one.
vq::ServicePortKey findRequesterInFirstInstance(const vq::ServicePortKey& key, const SubsystemBlock& first) {
  if (key.side == vq::PortSide::Input)
    return {first.getInportBlock(findPortBlockIndex(vqeGetBoundedSrcs(key.block, key.index), VQ_INPORT_BLOCK)),
            vq::PortSide::Output, 0};
  return {first.getOutportBlock(findPortBlockIndex(vqeGetBoundedDsts(key.block, key.index), VQ_OUTPORT_BLOCK)),
          vq::PortSide::Input, 0};
}

/// The input of the queue behind a merge, provided that only senders feed it; else null.
const vqPort* findMergedQueueInput(const VQBlock* merge) {
  for (const vqPort* destination : GetMsgDstOfOutputPort(merge, 0)) {
    const VQBlock* queue = destination->getBlock();
    if (queue->getBlockTypeName() != "Queue")
      continue;
    const bool isFedBySenders = std::ranges::all_of(GetMsgSrcOfInputPort(queue, 0), [](const vqPort* source) {
      const VQBlock* block = source->getBlock();
      return IsAMessageSendBlock(block) || block->asSubsystem() || block->getBlockType() == VQ_MODELREF_BLOCK;
    });
    return isFedBySenders ? queue->getInputPort(0) : nullptr;
  }
  return nullptr;
}

} // namespace

CG::Fcn* CompMsgServiceCG::getValidCGFcn() {
  if (!fFcn) {
    const SubsystemBlock* subsystem = gcg_BlockParentNode(ownKey().block)->getSubsystemBlock();
    fFcn = IsFirstInstanceSys(subsystem) ? buildFcn() : shareFirstInstanceFcn(*GetFirstInstanceForSSBlock(subsystem));
  }
  return fFcn;
}

CG::Fcn* CompMsgServiceCG::shareFirstInstanceFcn(const SubsystemBlock& firstInstance) {
  auto* service = dynamic_cast<CompMsgService*>(vq::VqServiceMgr::get().GetCompRequestingService(
      findRequesterInFirstInstance(ownKey(), firstInstance), fService.name));
  VQ_ASSERT_MSG(service && service != &fService, "the first instance's port asks for the service");
  CompMsgServiceCG* coder = getCoder(service);
  CG::Fcn* fcn = coder->getValidCGFcn();
  VQ_ASSERT_MSG(coder->fReusable, "the first instance's service takes the queues as arguments");
  fReusable = true;
  return fcn;
}

std::string CompMsgServiceCG::inModelFcnName() const {
  const VQBlock* block = ownKey().block;
  if (block->getBlockTypeName() == "MessageMerge" && !IsBlkInsideNVSS(block))
    if (const vqPort* queueInput = findMergedQueueInput(block))
      return createServiceFunctionName(queueInput, fService.name);
  return fService.functionName;
}

CG::Fcn* CompMsgServiceCG::buildFcn() {
  const ZVBCG::ZVBContext& ctx = *root()->getZVBContext();
  CG::FcnBuilder builder(ctx.getZVBBlockForVQBlock(ownKey().block)->scope(), inModelFcnName());
  // The first input is the host, which only a provider in another model needs.
  for (std::size_t i = 1; i < fService.inputArgVars.size(); ++i) {
    const CG::Var* input = fService.inputArgVars[i];
    builder.createInput(input->type(), input->name())->setReadOnly(input->isReadOnly());
  }
  for (const CG::Var* output : fService.outputArgVars)
    builder.createOutput(output->type(), output->name());

  fReusable = evaluateServiceReused();
  if (fReusable) {
    CG::TypeFactory types(ctx.GetCGIRContext());
    for (const VQBlock* storage : fService.storageBlocks) {
      for (const QueueSpec& queue : getQueues(storage)) {
        builder.createInput(types.pointerType(buildValueType(root(), queue.type, /*isComplex=*/false)), "queue");
        if (fService.kind != ServiceKind::RecvMsg)
          continue;
        CG::Type* message = reservoirRecord(root(), queue.messageId).messageType;
        builder.createInput(types.pointerType(message ? message : types.voidType()), "recvBuffer");
      }
    }
  }

  CG::Fcn* fcn = builder.create();
  if (!VQFEAT_ServiceFunctions.isOn() || !IsMsgAcrossModel(ownKey()))
    fcn->setIsExportedComplete(true);
  return fcn;
}

bool CompMsgServiceCG::evaluateServiceReused() const {
  const auto reusesStorage = [this](const auto& region) {
    return std::ranges::any_of(fService.storageBlocks, [&](const VQBlock* storage) {
      return isStorageBlockReused(storage, region.getBlock());
    });
  };
  const vq::ServicePortKey& key = ownKey();
  return key.side == vq::PortSide::Output ? std::ranges::any_of(vqeGetActDsts(key.block, key.index), reusesStorage)
                                          : std::ranges::any_of(vqeGetActSrcs(key.block, key.index), reusesStorage);
}

CG::Expr* CompMsgServiceCG::callCGFcnInModel(CG::CoreConstructionFacade* facade, const vq::ServicePortKey& key,
                                             Arguments args) {
  if (CompMsgServiceCG* target = targetCoder(); target != this)
    return target ? target->callCGFcnInModel(facade, key, std::move(args)) : nullptr;
  checkMessageInReusableSubsystem(key);

  CG::Fcn* fcn = getValidCGFcn();
  const auto inputType = [fcn](int position) {
    VQ_VERIFY(position < fcn->numInputs());
    return fcn->inputVar(position)->type();
  };
  for (int i = 0; i < vq::count(args); ++i) {
    if (!CG::PointerType::isa(args[i]->type()))
      continue;
    VQ_VERIFY(CG::PointerType::isa(inputType(i)));
    args[i] = smartCast(*facade, args[i], inputType(i));
  }

  if (fReusable) {
    for (const VQBlock* storage : fService.storageBlocks) {
      for (const QueueSpec& queue : getQueues(storage)) {
        CG::Var* ids = reachDWorkVar(key.block, storage, queue.dwork);
        CG::Expr* place = facade->varExpr(ids);
        args.push_back(CG::MatrixType::isa(ids->type())
                           ? facade->matrixReferenceExpr(place, {facade->sint32Expr(queue.element)})
                           : place);
        if (fService.kind != ServiceKind::RecvMsg)
          continue;
        CG::Expr* buffer = facade->varExpr(reachDWorkVar(key.block, storage, fService.receiveBufferDWork));
        args.push_back(smartCast(*facade, buffer, inputType(vq::count(args))));
      }
    }
  }
  VQ_VERIFY(vq::count(args) == fcn->numInputs());
  return facade->callExpr(fcn, args);
}

} // namespace vqmsg
