#include "message/MessageCoding.h"

#include "engine/blocks/VQBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/blocks/ZVBBlock.h"
#include "support/Assert.h"
#include "vqcg_impl/message/CompMsgServiceCG.h"
#include "vqcg_impl/message/MessageServiceListeners.h"
#include "vqcg_impl/zvbcg/ZVBCGTest.h"
#include "vqcg_impl/zvbcg/ZVBCGTypeBuilderVQ.h"

namespace vqmsg {

bool usesAnyAutosar(const VQRootBD* root) {
  return root->getCompBd()->UsesAutosar() || root->getCompBd()->UsesAdaptiveAutosar();
}

bool isRootPortBlock(const VQBlock* block) {
  return IS_ROOT_INPORT_BLOCK(block) || IS_ROOT_OUTPORT_BLOCK(block);
}

CG::Type* voidPointerType(CG::Ctx* ctx) {
  CG::TypeFactory types(ctx);
  return types.pointerType(types.voidType());
}

CG::Type* buildValueType(const VQRootBD* root, DTypeId id, bool isComplex) {
  CG::Type* type = ZVBCG::ZVBCGTypeBuilderVQ(root, {}).getCGTypeFromVQType(id, isComplex);
  VQ_VERIFY(type);
  return type;
}

CG::Var* reachDWorkVar(const VQBlock* user, const VQBlock* owner, int dwork) {
  VQ_VERIFY(dwork >= 0);
  if (CG::Var* argument = ZVBCGTest::sharedDWorkArgVar(user, owner, dwork))
    return argument;
  return owner->getGrBlockDiagram()->getZVBContext()->getZVBBlockForVQBlock(owner)->GetDWorkVarRef(dwork);
}

CompMsgServiceCG* getCoder(CompMsgService* service) {
  if (!service->coder)
    service->coder = std::make_unique<CompMsgServiceCG>(*service);
  return service->coder.get();
}

VQRootBD* CompMsgServiceCG::root() const {
  return ownKey().block->getGrBlockDiagram();
}

CompMsgServiceCG* CompMsgServiceCG::targetCoder() const {
  auto* target = dynamic_cast<CompMsgService*>(fService.getTargetService());
  return target ? getCoder(target) : nullptr;
}

void onSetCompSvcArgInfoFromPort(CompMsgService* service, const vqPort* port) {
  getCoder(service)->setServiceArgInfoFromPortImpl(port);
}

void onSetCompSvcFcnName(const vqPort* port, const std::string& baseName, std::string& name) {
  name = CompMsgServiceCG::createServiceFunctionName(port, baseName);
}

} // namespace vqmsg
