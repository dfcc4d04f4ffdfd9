// What the constructors of a system's functions ask about the model while they build them.
#pragma once

#include "ir/Value.h"

#include <string>

class VQBlock;
class VQRootBD;

namespace VQCG {

class SystemFcnCodeConstructorHelper {
public:
  virtual ~SystemFcnCodeConstructorHelper() = default;

  /// The preprocessor condition under which the block's code exists within its system, and that of its system.
  virtual std::string getInlineVariantCondition(const VQBlock* block) const = 0;
  virtual std::string getInlineVariantSystemCondition(const VQBlock* block) const = 0;
  /// The Boolean variable that stands for a preprocessor condition.
  virtual CG::Var* getPreprocessorVar(const VQBlock* block, const std::string& condition) const = 0;

  // Root ports by their number.
  virtual bool isInportInactive(int port) const = 0;
  virtual bool isInportFcnCall(int port) const = 0;
  virtual bool isInportAMessage(int port) const = 0;
  virtual bool isOutportInactive(int port) const = 0;
  virtual bool isOutportAMessage(int port) const = 0;
  virtual bool isOutportVirtual(int port) const = 0;
  virtual bool outportRequiresGlobalAccess(int port) const = 0;

  /// The module that receives the code of the model's own system.
  virtual int getRootModuleIdx() const = 0;

  // Zero crossings.
  virtual bool shouldConstructPrevZcsInit(const VQBlock* block, int zcIndex) const = 0;
  virtual int getZcOwnerModuleIdx(const VQBlock* block) const = 0;
  virtual std::string getInitZcSignStr(const VQBlock* block, int zcIndex) const = 0;
  virtual double getZcSignValue(const VQBlock* block, int zcIndex) const = 0;

  /// The initial value of a root port block's signal object.
  virtual CG::Value* createCGValueForSignalObjectInitialValue(const VQBlock* block) const = 0;
  /// Enumerated values for the stored values that `ordinalValue` holds: one integer, or a vector of `width`.
  virtual CG::Value* createCGValueForEnumSignalObjectInitialValue(const VQRootBD* root, int typeId,
                                                                  CG::Value* ordinalValue, int width) const = 0;

  // Root port blocks, by the block and its port.
  virtual bool isNonReusableCustomSC(const VQBlock* block, unsigned port) const = 0;
  virtual bool shouldWriteOutInitCodeForBlk(const VQBlock* block, unsigned port) const = 0;

  /// The enumerated value of type `type` for the stored value at `index` of `storedValues`.
  static CG::ValueRef getEnumValue(CG::EnumType* type, const CG::Value* storedValues, CG::Size64 index);
};

} // namespace VQCG
