// Coder data interfaces: the storage of one signal, work vector or parameter, whether the element itself, its data
// object or the model's mapping states it.
#pragma once

#include "cgmodel/coder_groups/AccessFunctions.h"
#include "cgmodel/coder_groups/CoderGroupKinds.h"
#include "engine/types/StorageClass.h"

#include <map>
#include <optional>

class krArray;
class VQBlock;
class VQCompBD;
class vqParam;
class VQRootBD;

namespace VQCG {
class CoderDataGroup;
}
namespace ZVBCG {
class InstanceHandleVarForAccessFunctions;
}

namespace ZVB_CORE {

enum class DataScope { Imported = 0, Exported = 1, File = 2, Auto = 3 };
VQ_ENUM_KEYS(DataScope, Imported, Exported, File, Auto)
std::string_view toString(DataScope);

/// The access functions of one datum. They are named when first asked for.
class CoderDIAccessFunctionSupport {
public:
  CoderDIAccessFunctionSupport(const CoderDI& owner, VQCG::AccessMethod method);

  const VQCG::AccessMethod& getAccessMethod() const { return fMethod; }
  /// Empty when the datum has no such function.
  std::string getFunctionName(AccessFcnContext, AccessFcnGranularity = AccessFcnGranularity::Whole) const;
  /// The file that declares or defines the functions; empty when no rule names one.
  std::string getFileName(FileType, const CG::Var*) const;

  /// What tells the functions which model instance is meant; null when none was registered, or when the instances
  /// share the datum.
  void registerAccessFunctionInfo(const ZVBCG::InstanceHandleVarForAccessFunctions* instanceHandle) {
    fInstanceHandle = instanceHandle;
  }
  const ZVBCG::InstanceHandleVarForAccessFunctions* getInstanceHandle() const {
    return fIsSharedAmongInsts ? nullptr : fInstanceHandle;
  }
  void setIsSharedAmongInsts(bool isShared) { fIsSharedAmongInsts = isShared; }

private:
  const CoderDI& fOwner;
  VQCG::AccessMethod fMethod;
  const ZVBCG::InstanceHandleVarForAccessFunctions* fInstanceHandle = nullptr;
  bool fIsSharedAmongInsts = false;
};

class CoderDI {
public:
  CoderDI() = default;
  CoderDI(const CoderDI&) = delete;

  /// The storage class in effect. Any dictionary storage class is `Custom`.
  ssZVBStorageType filteredStorageClass() const { return fSpec.filtered; }
  /// The storage class as stated, before custom ones are ignored: the interface's kind.
  ssZVBStorageType specifiedStorageClass() const { return fSpec.specified; }
  /// The element has storage of its own, "Model default" included: it is individually mapped.
  bool isStorageClassSpecified() const { return fSpec.specified != ssZVBStorageType::Auto; }
  bool isCustomStorageClassSpecified() const { return fSpec.specified == ssZVBStorageType::Custom; }
  /// The storage class is one of the coder dictionary, which a coder data group implements.
  bool isNewStorageClass() const { return fSpec.isNewStorageClass; }
  /// The storage comes from the default mapping of the element's category, so the datum is not exported by itself.
  bool isMarkedAsModelDefault() const { return fSpec.isModelDefault; }
  void setIsMarkedAsModelDefault(bool isModelDefault) { fSpec.isModelDefault = isModelDefault; }
  /// The element's own mapping names a storage class of a package, or a built-in one.
  bool isMappedToLegacyStorageClass() const { return fSpec.isMappedToLegacy; }
  /// A storage class of a package is in effect.
  bool isLegacyCustomStorageClass() const { return fSpec.filtered == ssZVBStorageType::Custom && !isNewStorageClass(); }
  /// An unstructured dictionary storage class on a referenced model's root port.
  bool isNewStorageClassAtModelRefIO() const { return fSpec.isUnstructuredModelRefIO; }
  /// A constant signal that a referenced model's interface keeps as its I/O, under the name that it has there.
  bool isConstantRateIO() const { return fSpec.isConstantRateIO; }

  /// The element's own coder data group, or empty.
  const std::string& getCoderGroupName() const { return texts().groupName; }
  /// The UUID of the dictionary's storage class, or empty.
  const std::string& getStorageClassUuid() const { return texts().uuid; }
  const std::string& getPackageName() const { return texts().package; }
  /// The name of the custom or dictionary storage class, or empty.
  const std::string& getCustomStorageClassName() const { return texts().className; }
  /// The element's signal or parameter object; for a mapping to a legacy storage class, a synthesized one. May be null.
  const std::shared_ptr<krArray>& getDataObject() const { return texts().dataObject; }
  std::shared_ptr<krArray> getSynthesizedDataObject() const {
    return fSpec.isMappedToLegacy ? texts().dataObject : nullptr;
  }

  const std::string& getDataName() const { return fSpec.dataName; }
  const std::string& getTypeQualifier() const { return texts().qualifier; }
  const std::string& getHeaderFile() const { return texts().headerFile; }
  DataScope getDataScope() const { return fSpec.dataScope; }
  bool isImported() const { return fSpec.dataScope == DataScope::Imported; }
  VQCG::DataInit getDataInit() const { return fSpec.dataInit; }
  /// False for a bit field, a macro, or data behind functions that return it by value.
  bool isAddressable() const;
  /// Several signals may share the storage.
  bool isReusable() const { return fSpec.isReusable; }
  bool isArray() const { return fSpec.isArray; }
  bool isMacro() const { return fSpec.isMacro; }
  /// A member of a structure that a legacy storage class forms; a subsystem interface cannot describe such data.
  bool isGroupedCustomStorage() const { return fSpec.isGrouped; }
  bool preservesDimensions() const { return fSpec.preservesDimensions; }
  /// No other model is named as the owner of the definition.
  bool isOwnedByThisModel() const { return fSpec.isOwnedByThisModel; }

  /// Null unless access functions serve the datum.
  CoderDIAccessFunctionSupport* getAccessFunctionSupport() const { return fAccess.get(); }
  IOAccessMode getAccessMode() const { return fAccess ? fAccess->getAccessMethod().accessMode : IOAccessMode::None; }
  AccessLatch getAccessLatch() const;
  /// The access functions allow the generated code to write the datum.
  bool allowsWriteAccess() const;
  /// The latch was wanted, and there is no place for its buffer.
  void setHasNoPlaceForLatch() { fHasNoPlaceForLatch = true; }

  /// For a root port: its number, and the compiled function through which a simulation reaches it.
  int getPortIndex() const { return fPortIndex; }
  void setPortIndex(int index) { fPortIndex = index; }
  const std::string& getSimulationFunction() const { return texts().simulationFunction; }
  const std::string& getSimulationLibrary() const { return texts().simulationLibrary; }

private:
  friend class CoderDIBuilder;

  /// What a storage class, a coder data group, a data object or a simulation interface names. Most elements have none
  /// of it, and a build makes an interface for every signal and parameter: so the texts are kept apart, and only when
  /// one is set.
  struct Texts {
    std::string groupName, uuid, package, className, headerFile;
    std::string simulationFunction, simulationLibrary;
    std::string qualifier;
    std::shared_ptr<krArray> dataObject;
  };

  /// The small facts lie together, so that an interface of the store takes as few words as it can.
  struct Spec {
    ssZVBStorageType specified : 8 = ssZVBStorageType::Auto;
    ssZVBStorageType filtered : 8 = ssZVBStorageType::Auto;
    DataScope dataScope : 8 = DataScope::Auto;
    VQCG::DataInit dataInit : 8 = VQCG::DataInit::Auto;
    bool isNewStorageClass = false;
    bool isModelDefault = false;
    bool isMappedToLegacy = false;
    bool isUnstructuredModelRefIO = false;
    bool isConstantRateIO = false;
    bool isAddressable = true;
    bool isReusable = false;
    bool isMacro = false;
    bool isArray = false;
    bool isGrouped = false;
    bool preservesDimensions = false;
    bool isOwnedByThisModel = true;
    std::unique_ptr<Texts> texts;
    std::string dataName;
  };

  const Texts& texts() const {
    static const Texts none;
    return fSpec.texts ? *fSpec.texts : none;
  }

  Spec fSpec;
  std::unique_ptr<CoderDIAccessFunctionSupport> fAccess;
  bool fHasNoPlaceForLatch = false;
  /// The store that keeps the interface works it out no more: the mappings that decide it were attached. Here rather
  /// than beside it in the store, where it would take a word of its own.
  bool fIsFinal = false;
  int fPortIndex = -1;
};

/// Both are false for null.
bool isAccessFunctionCoderDI(const CoderDI*);
bool isAccessSpecialCaseParamByMacro(const CoderDI*);

} // namespace ZVB_CORE

class CanPrmArgDef;

/// The interface of an element, made on first use and kept for the build; never null. The signal of an Outport block is
/// the one at its input; a subsystem's Outport that the whole of one output feeds shares that output's interface.
ZVB_CORE::CoderDI* GetCoderDIForSignal(const VQBlock*, int port);
ZVB_CORE::CoderDI* GetCoderDIForDWork(const VQBlock*, int dwork);
ZVB_CORE::CoderDI* GetCoderDIForParam(const VQRootBD*, const vqParam*);

/// The interface of a variable that lives in a coder data group without storage of its own; kept for the build.
ZVB_CORE::CoderDI* MakeCoderDIForGroupMember(const VQCG::CoderDataGroup& group);

/// Works out the interfaces of the root ports again, now that their data objects and names are settled, and lets those
/// without storage of their own take the access functions of their default group.
void CreateAndSetCoderDI(const VQRootBD*);
/// Gives a model argument the interface of its coder data group.
void CreateAndSetCoderDI(const VQRootBD*, CanPrmArgDef*);

/// Whether a mapping can address this work vector: a block's state, or a data store.
bool isMappingSupportedDWork(const VQBlock*, int dwork);
bool isDWorkIndividuallyMappedToLegacyStorageClass(const VQBlock*, int dwork);

/// The default group of the element's category, or null.
VQCG::CoderDataGroup* getDefaultGroupForPort(const VQBlock*, int port);
VQCG::CoderDataGroup* getDefaultGroupForDWork(const VQBlock*, int dwork);
VQCG::CoderDataGroup* gsp_defaultCoderGroup(const VQRootBD*, const vqParam*);
