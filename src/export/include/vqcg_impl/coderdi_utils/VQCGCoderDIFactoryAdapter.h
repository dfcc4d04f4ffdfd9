// What sibling libraries may ask about the coder data interfaces and the data objects of a model's elements.
#pragma once

#include "engine/Fwd.h"
#include "engine/types/StorageClass.h"

#include <memory>

class vqParam;
class VqParam;
class VqSignal;

namespace ZVB_CORE {
class CoderDI;
}

namespace VQCG {

/// The process holds one factory of adapters, which its owner installs.
class CoderDIFactoryAdapter {
public:
  virtual ~CoderDIFactoryAdapter() = default;

  /// Reports an internal error, and is null, while none is installed.
  static CoderDIFactoryAdapter* getInstance();
  static void setInstance(std::unique_ptr<CoderDIFactoryAdapter> factory);
};

class CoderDIFcnAdapter {
public:
  virtual ~CoderDIFcnAdapter() = default;

  virtual ssZVBStorageType getFilteredStorageClassOfOutputPort(const VQBlock* block, int port) const = 0;
  virtual ssZVBStorageType getFilteredStorageClassOfOutportBlock(const VQBlock* outport) const = 0;
  virtual ssZVBStorageType getFilteredStorageClassOfDWork(const VQBlock* block, int dwork) const = 0;
  virtual ssZVBStorageType getFilteredStorageClassOfParameter(const VQRootBD* root, const vqParam* param) const = 0;
  virtual bool isCustomStorageClassSpecifiedForOutputPort(const VQBlock* block, int port) const = 0;
  virtual bool isCustomStorageClassSpecifiedForDWork(const VQBlock* block, int dwork) const = 0;
};

/// It looks up the interfaces of parameters alone; all other data counts as automatic.
class CoderDIFcnAdapter_Impl final : public CoderDIFcnAdapter {
public:
  ssZVBStorageType getFilteredStorageClassOfOutputPort(const VQBlock*, int) const override { return {}; }
  ssZVBStorageType getFilteredStorageClassOfOutportBlock(const VQBlock*) const override { return {}; }
  ssZVBStorageType getFilteredStorageClassOfDWork(const VQBlock*, int) const override { return {}; }
  ssZVBStorageType getFilteredStorageClassOfParameter(const VQRootBD* root, const vqParam* param) const override;
  bool isCustomStorageClassSpecifiedForOutputPort(const VQBlock*, int) const override { return false; }
  bool isCustomStorageClassSpecifiedForDWork(const VQBlock*, int) const override { return false; }

  ZVB_CORE::CoderDI* getParameterCoderDI(const VQRootBD* root, const vqParam* param) const;
  // Nothing but a parameter has an interface of its own here.
  ZVB_CORE::CoderDI* getOutputPortCoderDI(const VQBlock*, int) const { return nullptr; }
  ZVB_CORE::CoderDI* getOutportBlockCoderDI(const VQBlock*) const { return nullptr; }
  ZVB_CORE::CoderDI* getDWorkCoderDI(const VQBlock*, int) const { return nullptr; }

  // Each is null for a null element, and for one that has no such object.
  VqSignal* getOutputPortSignalObject(const VQBlock* block, int port) const;
  VqSignal* getOutportBlockSignalObject(const VQBlock* outport) const;
  VqSignal* getDWorkSignalObject(const VQBlock* block, int dwork) const;
  VqParam* getParameterObject(const vqParam* param) const;
  VQRootBD* getRootBDFromVqParamTag(const vqParam* param) const;
};

} // namespace VQCG
