/*
 * Gives a block its variables and functions on demand. Outputs and parameters first look for a
 * variable that the engine's data already carries, and fall back on one created in the block's
 * scope and kept by index. Functions are kept by kind, and `beginFcn` selects whose graph receives
 * code; until it or `setCfg` runs, that graph is null.
 */
#include "ir_context/blocks/ZVBBlock.h"

#include "engine/blocks/VQBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/parameters/vqParam.h"
#include "ir/Fcn.h"
#include "ir/TypeFactory.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/types/ZVBTypeContext.h"
#include "support/Assert.h"

namespace ZVBCG {

ZVBBlock::ZVBBlock(const ZVBContext* ctx, const VQBlock* block)
    : ctx_(ctx), block_(block), scope_(ctx->getVequorModelScope()->createChild(block->getFullPath())) {}

CG::Var* ZVBBlock::getOutputVar(int port) {
  const vqPort* output = block_->getOutputPort(port);
  if (const vqBlockIOBuffer* buffer = block_->getCompBd()->blockIO.find(output); buffer && buffer->cgVar)
    return buffer->cgVar;
  // Refers to the map's slot, so filling it below also stores the variable for later calls with
  // this port.
  CG::Var*& var = ownOutputs_[port];
  if (!var)
    var = cg_var_create(scope_, output->getCGType(), "y" + std::to_string(port));
  return var;
}

CG::Var* ZVBBlock::GetDWorkVarRef(int dwork) const {
  return ZVBUtil::GetBlockDWorkCGVar(block_, dwork);
}

CG::Var* ZVBBlock::getParamVar(int index) {
  const vqParam* parameter = block_->getCompRTP(index);
  VQ_ASSERT(parameter != nullptr);
  if (CG::Var* stored = gsp_cgVar(parameter))
    return stored;

  CG::Var*& var = ownParameters_[index];
  if (!var) {
    CG::Type* type = ctx_->getTypeContext()->getLowLevelVQType(gsp_dataTypeId(parameter));
    // A width of 1 stays scalar; a width of 3 becomes a vector of three elements.
    if (type && gsp_width(parameter) != 1)
      type = CG::TypeFactory(scope_->ctx()).vectorType(type, gsp_width(parameter));
    var = cg_var_create(scope_, type, gsp_name(parameter));
    var->setReadOnly(true);
  }
  return var;
}

CG::Fcn* ZVBBlock::getFcn(VQCG::SystemFcnEnum kind) const {
  const auto found = fcns_.find(kind);
  return found == fcns_.end() ? nullptr : found->second;
}

void ZVBBlock::beginFcn(VQCG::SystemFcnEnum kind) {
  // Beginning a kind a second time finds its function again, so new code follows what is already
  // there.
  CG::Fcn*& fcn = fcns_[kind];
  if (!fcn)
    fcn = CG::FcnBuilder(scope_, std::string(getSystemFcnName(kind))).create();
  cfg_ = fcn->cfg();
}

ZVBBlock* ZVBContext::getZVBBlockForVQBlock(const VQBlock* block) const {
  ZVBBlock*& wrapper = blocks_[block];
  if (!wrapper)
    wrapper = GetCGIRContext()->make<ZVBBlock>(this, block);
  return wrapper;
}

} // namespace ZVBCG

CG::Var* ZVBUtil::GetBlockDWorkCGVar(const VQBlock* block, int dwork) {
  // A negative index means the work vector has no record, and the caller gets null.
  const int record = block->getCompDWorkRecordIndex(dwork);
  return record < 0 ? nullptr : block->getCompBd()->dworkMap.at(record).cgVar;
}
