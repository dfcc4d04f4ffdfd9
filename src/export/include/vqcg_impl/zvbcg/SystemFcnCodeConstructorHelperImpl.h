// Answers the constructors of system functions from the compiled model and the build's IR context.
#pragma once

#include "cgmodel/SystemFcnCodeConstructorHelper.h"

class VqSignal;

namespace ZVBCG {
class ZVBContext;
}

namespace ZVB_CORE {
class CoderDI;
}

namespace VQCG {

class SystemFcnCodeConstructorHelperImpl final : public SystemFcnCodeConstructorHelper {
public:
  explicit SystemFcnCodeConstructorHelperImpl(ZVBCG::ZVBContext* ctx) : fZVBCtx(ctx) {}
  SystemFcnCodeConstructorHelperImpl(const SystemFcnCodeConstructorHelperImpl&) = delete;
  SystemFcnCodeConstructorHelperImpl& operator=(const SystemFcnCodeConstructorHelperImpl&) = delete;

  std::string getInlineVariantCondition(const VQBlock* block) const override;
  std::string getInlineVariantSystemCondition(const VQBlock* block) const override;
  CG::Var* getPreprocessorVar(const VQBlock* block, const std::string& condition) const override;

  bool isInportInactive(int port) const override;
  bool isInportFcnCall(int port) const override;
  bool isInportAMessage(int port) const override;
  bool isOutportInactive(int port) const override;
  bool isOutportAMessage(int port) const override;
  bool isOutportVirtual(int port) const override;
  bool outportRequiresGlobalAccess(int port) const override;

  int getRootModuleIdx() const override;

  bool shouldConstructPrevZcsInit(const VQBlock* block, int zcIndex) const override;
  int getZcOwnerModuleIdx(const VQBlock* block) const override;
  std::string getInitZcSignStr(const VQBlock* block, int zcIndex) const override;
  double getZcSignValue(const VQBlock* block, int zcIndex) const override;

  CG::Value* createCGValueForSignalObjectInitialValue(const VQBlock* block) const override;
  CG::Value* createCGValueForEnumSignalObjectInitialValue(const VQRootBD* root, int typeId, CG::Value* ordinalValue,
                                                          int width) const override;
  /// The initial value of a signal object, as data of the root port block.
  CG::Value* createCGValueForSignalObjectInitialValue(const VQBlock* block, const VqSignal* signalObject) const;

  bool isNonReusableCustomSC(const VQBlock* block, unsigned port) const override;
  bool shouldWriteOutInitCodeForBlk(const VQBlock* block, unsigned port) const override;

private:
  const VQBlock* rootInport(int port) const;
  const VQBlock* rootOutport(int port) const;
  /// Of the port's signal: the output of a root Inport, the input of a root Outport; null for any other block.
  static const ZVB_CORE::CoderDI* getRootPortCoderDI(const VQBlock* block, unsigned port);

  ZVBCG::ZVBContext* fZVBCtx;
};

} // namespace VQCG
