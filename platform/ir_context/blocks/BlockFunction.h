// The bases of the classes that build the IR code of a block.
#pragma once

#include "ir/Facade.h"
#include "ir_context/blocks/ZVBBlock.h"

namespace ZVBCG {

/// Appends to whichever function of the block is under construction.
class ZVBCGCtx {
public:
  explicit ZVBCGCtx(ZVBBlock* block);
  virtual ~ZVBCGCtx() = default;

  ZVBBlock* getZVBBlock() const { return block_; }
  const VQBlock* getVQBlock() const { return block_->getVQBlock(); }

protected:
  CG::CoreConstructionFacade facade() const { return CG::CoreConstructionFacade(block_->cfg()); }
  /// `destination` is a variable or a place; `value` is a variable, a constant or a value.
  void assign(CG_Obj* destination, CG_Obj* value) const;
  /// The place of the elements from `first` to `last` of a variable or place.
  CG::Expr* getIndexedVar(CG_Obj* matrix, int first, int last) const;

private:
  ZVBBlock* block_;
};

} // namespace ZVBCG

namespace ZVB {

/// A block that builds its code one kind of function at a time.
class Block : public ZVBCG::ZVBCGCtx {
public:
  using ZVBCGCtx::ZVBCGCtx;

  /// Runs each hook below with its function under construction.
  void constructCode();

  virtual void setupRuntimeResources() {}
  virtual void output() {}
  virtual void enable() {}
  virtual void disable() {}

protected:
  /// Calls, for that kind of function, the subsystem that the block's first output drives, if it has such a function.
  void callFcnCallDestination(VQCG::SystemFcnEnum kind);
  /// Calls a function of the template language with these constants.
  void callTemplateFunction(const std::string& name, const std::vector<CG::Const*>& arguments);
};

} // namespace ZVB
