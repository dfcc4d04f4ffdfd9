// Describes, in the code descriptor, every subsystem that is generated as a function of its own.
#pragma once

#include "descriptor/Element.h"
#include "engine/types/StorageClass.h"

class VQBlock;

namespace CG {
class Var;
} // namespace CG

namespace VQCG {
class ModelParameter;
} // namespace VQCG

namespace ZVBCG {
class ZVBCGVarGroup;
} // namespace ZVBCG

class ZVBSubsystemInterfaceBuilder {
public:
  /// The storage class of automatic data that the default mapping puts into a legacy storage class.
  static ssZVBStorageType updateStorageClassForDefaultMapping(const ZVBCG::ZVBCGVarGroup* group,
                                                              ssZVBStorageType storageClass);
  /// A null entry is ignored.
  void setDataInterfaceForKey(const CG::Var* var, ZVB_CORE::DataInterfacePtr entry);
  /// Notes that the data of `block` may show in the interface of `subsystem`, which may be null.
  void addDataStoreMemoryBlock(const VQBlock* block, const VQBlock* subsystem);
  /// Notes a parameter of `block` for every subsystem around it.
  void addParameterToSubsystems(const VQBlock* block, const CG::Var* var,
                                const std::shared_ptr<VQCG::ModelParameter>& parameter);
};
