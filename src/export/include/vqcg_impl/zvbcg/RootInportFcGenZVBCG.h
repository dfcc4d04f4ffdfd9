// Builds the code of the root inports that emit function calls.
#pragma once

#include "ir_context/blocks/BlockFunction.h"

/// Calls the subsystem that the inport drives, and tells a parent model about the call.
class RootInportFcGenZVBCG : public ZVB::Block {
public:
  using ZVB::Block::Block;

  void output() override;
  void enable() override;
  void disable() override;

protected:
  virtual void emitFcnCall(VQCG::SystemFcnEnum kind) = 0;
  virtual void emitModelRefCacheCall(VQCG::SystemFcnEnum kind) = 0;

  void checkBlockType();
  /// The call, guarded by the sample hit of the block's output.
  void emitGuardedFcnCall(VQCG::SystemFcnEnum kind);
};

class RootPeriodicInportFcGenZVBCG final : public RootInportFcGenZVBCG {
public:
  using RootInportFcGenZVBCG::RootInportFcGenZVBCG;

private:
  void emitFcnCall(VQCG::SystemFcnEnum kind) override;
  void emitModelRefCacheCall(VQCG::SystemFcnEnum kind) override;
};

/// For asynchronous events in a model-reference target.
class RootAsyncInportFcGenZVBCG : public RootInportFcGenZVBCG {
public:
  using RootInportFcGenZVBCG::RootInportFcGenZVBCG;

protected:
  void emitFcnCall(VQCG::SystemFcnEnum kind) override { emitGuardedFcnCall(kind); }
  void emitModelRefCacheCall(VQCG::SystemFcnEnum kind) override;
};

/// For asynchronous events in a top model. A stand-alone simulation counts them in the block's work vector.
class RootTopModelAsyncInportFcGenZVBCG final : public RootAsyncInportFcGenZVBCG {
public:
  explicit RootTopModelAsyncInportFcGenZVBCG(ZVBCG::ZVBBlock* block);

  void setupRuntimeResources() override;

private:
  void emitFcnCall(VQCG::SystemFcnEnum kind) override;
  void emitEventLoop();
};

/// For a model with concurrent tasks.
class RootMDSInportFcGenZVBCG final : public RootInportFcGenZVBCG {
public:
  using RootInportFcGenZVBCG::RootInportFcGenZVBCG;

private:
  void emitFcnCall(VQCG::SystemFcnEnum kind) override { emitGuardedFcnCall(kind); }
  void emitModelRefCacheCall(VQCG::SystemFcnEnum) override {}
};
