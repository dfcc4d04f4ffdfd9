// A block as IR construction sees it: its scope, its variables, and the functions built for it.
#pragma once

#include "engine/Fwd.h"
#include "ir/Fwd.h"
#include "ir_context/modules/SystemFcnEnum.h"

#include <map>

namespace ZVBCG {

/// `ZVBContext::getZVBBlockForVQBlock` makes and keeps one for each block.
class ZVBBlock {
public:
  ZVBBlock(const ZVBContext* ctx, const VQBlock* block);

  const ZVBContext* getZVBContext() const { return ctx_; }
  const VQBlock* getVQBlock() const { return block_; }
  CG::Scope* scope() const { return scope_; }

  /// The variable of the output's buffer, or one of the block's own for an output without a buffer.
  CG::Var* getOutputVar(int port);
  CG::Var* GetDWorkVarRef(int dwork) const;
  /// The variable of a run-time parameter, or one of the block's own for a parameter that is not stored.
  CG::Var* getParamVar(int index);

  /// The block's code of one kind; null when none was begun.
  CG::Fcn* getFcn(VQCG::SystemFcnEnum kind) const;
  /// Makes that function, if need be, the place where code is appended.
  void beginFcn(VQCG::SystemFcnEnum kind);
  CG::Cfg* cfg() const { return cfg_; }
  void setCfg(CG::Cfg* cfg) { cfg_ = cfg; }

private:
  const ZVBContext* ctx_;
  const VQBlock* block_;
  CG::Scope* scope_;
  CG::Cfg* cfg_ = nullptr;
  std::map<VQCG::SystemFcnEnum, CG::Fcn*> fcns_;
  std::map<int, CG::Var*> ownOutputs_;
  std::map<int, CG::Var*> ownParameters_;
};

} // namespace ZVBCG

namespace ZVBUtil {

/// Null until the var groups have been populated.
CG::Var* GetBlockDWorkCGVar(const VQBlock* block, int dwork);

} // namespace ZVBUtil
