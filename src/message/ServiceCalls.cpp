// The IR of one call of a message service.
#include "clients/services/MessageIR.h"
#include "common/Features.h"
#include "engine/blocks/BlockPaths.h"
#include "engine/blocks/VQBlock.h"
#include "engine/diagram/VQRootBD.h"
#include "ir/Tags.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/blocks/ZVBBlock.h"
#include "ir_context/variables/VarTags.h"
#include "message/MessageCoding.h"
#include "support/Assert.h"
#include "vqcg_impl/message/CompMsgServiceCG.h"
#include "vqcg_impl/zvbcg/ZVBCGTest.h"

#include <algorithm>

namespace vqmsg {
namespace {

/// The fields of the work vector that holds a port's service.
enum PortField { kHostField = 0, kFunctionField = 1 };

const CG::StructType& portStructure(const CG::Var* portDWork) {
  VQ_VERIFY(portDWork && CG::StructType::isa(portDWork->type()));
  const CG::StructType& structure = *CG::StructType::cast(portDWork->type());
  VQ_VERIFY(structure.numFields() > kFunctionField);
  return structure;
}

CG::Expr* readPortField(CG::NodeFactory& factory, CG::Var* portDWork, PortField field) {
  return factory.structMemberExpr(factory.valueExpr(portDWork), portStructure(portDWork).fieldName(field));
}

CG::Scope* blockScope(const VQBlock* block) {
  return block->getGrBlockDiagram()->getZVBContext()->getZVBBlockForVQBlock(block)->scope();
}

CG::Type* pointeeType(const CG::Expr* pointer) {
  return CG::PointerType::isa(pointer->type()) ? CG::PointerType::cast(pointer->type())->base() : nullptr;
}

int payloadWidth(const CompMsgService& service) {
  constexpr int kUnboundedWidth = 2147483646;
  const vq::CompServicePort* port = service.getSecondPort() ? service.getSecondPort() : service.getPort();
  const std::int64_t width = port->getKey().getPort()->getCompDimsWidth();
  return width == vq::kUnboundedSize ? kUnboundedWidth : static_cast<int>(width);
}

bool isAcceleratedModelReference(const VQRootBD* root) {
  return root->getMdlRefTgtType() == MdlRefTgtType::Simulation &&
         root->getMdlRefSimTgtType() == MdlRefSimTgtType::Accelerator;
}

/// Null for a kind of service that the simulator has no bridge for.
const char* bridgeNameOf(ServiceKind kind) {
  if (kind == ServiceKind::SendData)
    return "vqmsg_invokeSendData";
  return kind == ServiceKind::RecvData || kind == ServiceKind::TakeData ? "vqmsg_invokeRecvData" : nullptr;
}

} // namespace

CG::Region* CompMsgServiceCG::callCGFcn(CG::CoreConstructionFacade* facade, const vq::ServicePortKey& key,
                                        const Arguments& args, CG::Var* status) {
  Arguments all = args;
  if (lengthArgNeeded() && !args.empty()) {
    CG::Expr* elementSize = facade->sizeofExpr(pointeeType(args.front()), facade->types().targetIntType());
    all.push_back(facade->multiplyExpr(elementSize, facade->targetIntExpr(payloadWidth(fService))));
  }

  const char* bridgeName = bridgeNameOf(fService.kind);
  if (bridgeName && isAcceleratedModelReference(key.block->getGrBlockDiagram()) &&
      fService.isActualProviderAcrossModel())
    return callCGFcnAccel(facade, key, bridgeName, all, status);
  return callCGFcnKVT(facade, key, all, status);
}

CG::Region* CompMsgServiceCG::callCGFcnKVT(CG::CoreConstructionFacade* facade, const vq::ServicePortKey& key,
                                           const Arguments& args, CG::Var* status) {
  if (CompMsgServiceCG* target = targetCoder(); target != this)
    return target ? target->callCGFcnKVT(facade, key, args, status) : nullptr;

  if (VQFEAT_ServiceFunctions.isOn() && fService.isActualProviderAcrossModel())
    return callAcrossModels(*facade, key, args, status);
  if (fService.kind == ServiceKind::NotifyAvail)
    return callListener(*facade, key, args, status);

  CG::Expr* call = callCGFcnInModel(facade, key, args);
  if (!call)
    return nullptr;
  return status ? facade->assignR(status, call) : facade->basicBlockR(call);
}

CG::Region* CompMsgServiceCG::callListener(CG::CoreConstructionFacade& facade, const vq::ServicePortKey& key,
                                           const Arguments& args, CG::Var* status) {
  const std::size_t numArgs = fService.getCompArgs().inputs.size();
  if (numArgs == 0 || !VQFEAT_ServiceFunctions.isOn())
    return nullptr;

  std::vector<CG::Var*>& inputs = fService.inputArgVars;
  inputs.resize(numArgs);
  fService.outputArgVars.clear();
  Arguments callArgs(numArgs);

  CG::Type* hostType = voidPointerType(facade.ctx());
  inputs.front() = cg_var_create(blockScope(key.block), hostType, "host");
  callArgs.front() = facade.nullPointerExpr(hostType);
  if (numArgs >= 2) {
    VQ_VERIFY(!args.empty());
    inputs[1] = facade.localV(args.front()->type(), "payload");
    callArgs[1] = args.front();
  }
  if (numArgs > 2) {
    VQ_VERIFY(status);
    inputs.back() = status;
    callArgs.back() = facade.varExpr(status);
  }
  return facade.basicBlockR(
      getServiceCall(key, fService.functionName, callArgs, /*serviceVar=*/nullptr, &facade, /*derefFirst=*/true));
}

CG::Region* CompMsgServiceCG::callAcrossModels(CG::CoreConstructionFacade& facade, const vq::ServicePortKey& key,
                                               const Arguments& args, CG::Var* status) {
  const bool isCpp = key.block->getGrBlockDiagram()->getIsCPPClassGenMode();
  const bool isInReferencedModel = ownKey().block->getBlockType() == VQ_MODELREF_BLOCK;
  const VqFcnCallCompArgs& info = fService.getCompArgs();
  const int numArgs = vq::count(info.inputs) + (isCpp ? vq::count(info.outputs) : 0);
  if (numArgs == 0 && !(isCpp && isInReferencedModel))
    return nullptr;

  // The provider writes a 32-bit status, so a variable of another type gets a copy.
  CG::Type* statusType = facade.types().sint32Type();
  const bool converts = status && !cg_type_equals_type(status->type(), statusType);
  CG::Var* written = status && !converts ? status : facade.localV(statusType, converts ? "status_int32" : "status");
  CG::Region* result = facade.basicBlockR(facade.virtualAssignStmt(written));
  if (converts)
    result->append(facade.assignR(written, facade.sint32Expr(1)));

  // The template language supplies the host itself.
  result->append(isInReferencedModel ? callReferencedModel(facade, key, args, isCpp ? numArgs : numArgs - 1, written)
                                     : callExternFcn(facade, key, args, numArgs, written));
  if (converts)
    result->append(facade.assignR(status, facade.valueExpr(written)));
  return result;
}

CG::Region* CompMsgServiceCG::callReferencedModel(CG::CoreConstructionFacade& facade, const vq::ServicePortKey& key,
                                                  Arguments args, int numArgs, CG::Var* status) {
  const int numGiven = vq::count(args);
  VQ_VERIFY(numGiven <= numArgs);
  args.resize(numArgs);
  if (numArgs > numGiven && numArgs != 1)
    args.back() = facade.varExpr(status);
  return facade.basicBlockR(getPGTServiceCall(key, ownKey().block, fService.dwork, fService.name, args, &facade,
                                              key.block->getGrBlockDiagram()->getZVBContext()));
}

CG::Region* CompMsgServiceCG::callExternFcn(CG::CoreConstructionFacade& facade, const vq::ServicePortKey& key,
                                            const Arguments& args, int numArgs, CG::Var* status) {
  const VQBlock* provider = ownKey().block;
  CG::Var* portDWork = reachDWorkVar(key.block, provider, fService.dwork);
  std::vector<CG::Var*>& inputs = fService.inputArgVars;
  inputs.resize(numArgs);
  fService.outputArgVars.clear();
  Arguments callArgs(numArgs);
  const auto pass = [&](int position, CG::Var* parameter, CG::Expr* argument) {
    inputs[position] = parameter;
    callArgs[position] = argument;
  };

  // In C the service is a host and a function pointer, which may be null; in C++ it is an object.
  const bool isObject = fService.serviceVar != nullptr;
  const bool withLength = lengthArgNeeded();
  const bool hasStatus = isObject ? fService.kind != ServiceKind::TakeData
                                  : vq::count(fService.getCompArgs().inputs) > (withLength ? 3 : 2);
  const int payload = isObject ? 0 : 1;
  if (!isObject) {
    const CG::StructType::Field& host = portStructure(portDWork).fields()[kHostField];
    pass(0, cg_var_create(blockScope(key.block), host.type, host.name),
         facade.structMemberReferenceExpr(facade.varExpr(portDWork), host.name));
  }
  if (!args.empty() && payload < numArgs)
    pass(payload, facade.localV(args[0]->type(), "payload"), args[0]);
  if (withLength && payload + (hasStatus ? 2 : 1) < numArgs) {
    VQ_VERIFY(args.size() > 1);
    pass(payload + 1, facade.localV(args[1]->type(), "length"), args[1]);
  }
  if (hasStatus)
    pass(numArgs - 1, status, facade.varExpr(status));

  const bool usesDWork = !isObject || ZVBCGTest::sharedDWorkArgVar(key.block, provider, fService.dwork);
  CG::Expr* call = getServiceCall(key, fService.name, callArgs, usesDWork ? portDWork : fService.serviceVar, &facade,
                                  /*derefFirst=*/!isObject);
  const VQRootBD* model = key.block->getGrBlockDiagram();
  if (usesAnyAutosar(model))
    addAutosarTagToServiceCallExpr(model, call);
  model->getZVBContext()->addServiceProtocol(&fService, args.empty() ? nullptr : pointeeType(args.front()));
  if (isObject)
    return facade.basicBlockR(call);

  CG::Expr* function = readPortField(facade, portDWork, kFunctionField);
  VQ_VERIFY(CG::PointerType::isa(function->type()));
  return facade.ifR(facade.notEqualExpr(function, facade.nullPointerExpr(function->type())), facade.basicBlockR(call));
}

CG::Expr* CompMsgServiceCG::getServiceCall(const vq::ServicePortKey&, const std::string& fcnName,
                                           const Arguments& callArgs, CG::Var* serviceVar, CG::NodeFactory* factory,
                                           bool derefFirst) {
  const std::vector<CG::Var*>& inputs = fService.inputArgVars;
  VQ_VERIFY(VQFEAT_ServiceFunctions.isOn());
  VQ_VERIFY(!inputs.empty() && callArgs.size() == inputs.size());
  VQ_VERIFY(fService.outputArgVars.size() <= 1);

  CG::FcnBuilder builder(factory->ctx()->globalScope(), fcnName, CG::FcnKind::External);
  Arguments arguments;
  if (serviceVar) {
    arguments.push_back(factory->valueExpr(serviceVar));
    builder.createInput(arguments.back()->type(), serviceVar->name());
  }
  for (std::size_t i = 0; i < callArgs.size(); ++i) {
    CG::Expr* given = callArgs[i];
    VQ_VERIFY(given && inputs[i]);
    const bool isPlace = i == 0 && derefFirst && given->kind() != CG::NodeKind::NullPointer;
    arguments.push_back(isPlace ? factory->derefExpr(given) : given);
    builder.createInput(given->type(), inputs[i]->name());
  }
  for (const CG::Var* output : fService.outputArgVars)
    builder.createOutput(output->type(), output->name());

  CG::Fcn* fcn = builder.create();
  fcn->flags().hasUnknownEffects = true;
  fcn->setIsExportedComplete(true);
  CG::Expr* call = factory->callExpr(fcn, arguments);
  if (serviceVar)
    call->getOrCreateTag<CG::StructMemberFcnCallExprTag>();
  return call;
}

CG::Expr* CompMsgServiceCG::getPGTServiceCall(const vq::ServicePortKey& key, const VQBlock* provider, int dworkIdx,
                                              const std::string& kindName, const Arguments& callArgs,
                                              CG::NodeFactory* factory, const ZVBCG::ZVBContext* ctx) {
  VQ_VERIFY(VQFEAT_ServiceFunctions.isOn());
  const auto text = [&](std::string value) {
    return factory->constExpr(factory->constants().stringConst(std::move(value)));
  };
  const auto number = [&](int value) { return factory->constExpr(factory->constants().pgtIntConst(value)); };
  const auto given = [&](std::size_t position) { return position < callArgs.size() ? callArgs[position] : text(""); };

  const bool hasLength = callArgs.size() >= 2 && lengthArgNeeded();
  VQ_VERIFY(!hasLength || callArgs.size() > 2);
  const Arguments arguments{text(QIDServiceVQ::getQIDFullString(provider)),
                            text(kindName),
                            number(key.index),
                            number(static_cast<int>(key.side)),
                            number(dworkIdx),
                            given(0),
                            hasLength ? given(1) : text(""),
                            given(hasLength ? 2 : 1)};

  CG::FcnBuilder builder(ctx->getPGTDataScope(), "VQibCallServiceFunction", CG::FcnKind::External);
  for (std::size_t i = 0; i < arguments.size(); ++i)
    builder.createInput(factory->types().unknownType());
  CG::Fcn* fcn = builder.create();
  fcn->flags().isFoldingSuppressed = true;
  fcn->flags().hasUnknownEffects = true;
  fcn->setIsPgt(true);
  fcn->getOrCreateTag<ZVBCG::PGTWrapperStmtTag>();
  return factory->callExpr(fcn, arguments);
}

CG::Region* CompMsgServiceCG::callCGFcnAccel(CG::CoreConstructionFacade* facade, const vq::ServicePortKey& key,
                                             const char* bridgeName, const Arguments& args, CG::Var* status) {
  const CompMsgServiceCG* target = targetCoder();
  if (!target)
    return nullptr;
  const VQBlock* provider = target->ownKey().block;
  if (provider->getBlockType() == VQ_MODELREF_BLOCK)
    return callCGFcnKVT(facade, key, args, status);
  VQ_VERIFY(!args.empty());

  CG::TypeFactory types = facade->types();
  CG::Type* voidPointer = voidPointerType(facade->ctx());
  CG::Var* portDWork = reachDWorkVar(key.block, provider, target->fService.dwork);
  CG::Expr* host = readPortField(*facade, portDWork, kHostField);
  CG::Expr* function = readPortField(*facade, portDWork, kFunctionField);

  CG::Var* fcnPtrTmp = facade->localV(types.pointerType(voidPointer), "fcnPtrTmp");
  CG::Region* body = facade->assignR(fcnPtrTmp, facade->castExpr(function, fcnPtrTmp->type()));
  const auto callBridge = [&](const std::string& name, const Arguments& further) {
    Arguments arguments{vqmsgcg::getBlkStructExpr(*facade), host,
                        facade->castExpr(facade->valueExpr(fcnPtrTmp), voidPointer)};
    arguments.insert(arguments.end(), further.begin(), further.end());
    return facade->basicBlockR(
        facade->callExpr(vqmsgcg::getBFuncBridgeFcnCall(*facade, name, vq::count(arguments)), arguments));
  };

  CG::Var* isUsingLVT = facade->localV(types.targetIntType(), "isUsingLVT");
  isUsingLVT->setConstant(facade->constants().targetIntConst(0));
  CG::Fcn* isRapid = facade->constants().externFcn("vqIsRapidAcceleratorSimulating", {}, {}, {types.boolType()}, {""});
  body->append(facade->ifR(facade->callExpr(isRapid), facade->assignR(isUsingLVT, facade->targetIntExpr(1)),
                           callBridge("ssUsingLVTCodeForSimulation", {facade->varExpr(isUsingLVT)})));

  CG::Region* generated = callCGFcnKVT(facade, key, args, status);
  CG::Var* written = status ? status : facade->localV(types.targetIntType(), "status");
  body->append(facade->ifR(facade->equalExpr(facade->valueExpr(isUsingLVT), facade->targetIntExpr(1)), generated,
                           callBridge(bridgeName, {args.front(), facade->varExpr(written)})));
  return facade->ifR(facade->notEqualExpr(function, facade->nullPointerExpr(voidPointer)), body);
}

} // namespace vqmsg
