// The two objects through which a build asks where the model's mappings put an element: in which coder data group, and
// in which memory section. The library implements them per kind of target; the compiled diagram owns them.
#pragma once

#include "clients/mappings/MappingTypes.h"

#include <set>

class VQBlock;
class VQRootBD;

namespace ZVBCG {
class ZVBCGVarGroup;
}

namespace VQCG {

/// The mapping of one element.
struct IndividualMappingData {
  /// Empty when the element has no group of its own.
  std::string groupName;
  /// The dictionary's storage class: absent for an unmapped element, empty for one mapped to the model's default.
  std::optional<std::string> scUuid;
  std::optional<std::string> memorySectionUuid;
  MappingProperties instSpecificProperties;
};

/// The mapping of a whole category of elements.
struct DefaultMappingData {
  std::string mappedTo;
  std::string groupName;
  std::optional<std::string> groupUuid;
  std::optional<std::string> memorySectionUuid;
  MappingProperties instSpecificProperties;
};

/// Takes the custom storage class out of a mapping.
inline void applyIgnoreCSCOnIndividualMappingData(IndividualMappingData& data) {
  data = {};
}
inline void applyIgnoreCSCOnDefaultMappingData(DefaultMappingData& data) {
  data = {};
}

class CoderGroupMappingInfo {
public:
  using ModelElementType = CodeSpecifications::ModelElementType;

  explicit CoderGroupMappingInfo(const VQRootBD* bd) : fBd(bd) {}
  virtual ~CoderGroupMappingInfo() = default;

  /// The default group of a category of data; empty for none.
  virtual const std::string& getDefaultCoderGroupName(ModelElementType) const = 0;
#define VQ_DEFAULT_GROUP(Category, type)                                                                               \
  const std::string& getDefault##Category##CoderGroupName() const {                                                    \
    return getDefaultCoderGroupName(ModelElementType::type);                                                           \
  }
  VQ_DEFAULT_GROUP(RootInputs, Inputs)
  VQ_DEFAULT_GROUP(RootOutputs, Outputs)
  VQ_DEFAULT_GROUP(InternalData, Internal)
  VQ_DEFAULT_GROUP(DataTransfer, DataTransfer)
  VQ_DEFAULT_GROUP(Parameter, Parameters)
  VQ_DEFAULT_GROUP(GlobalParameter, GlobalParameters)
  VQ_DEFAULT_GROUP(InstanceSpecificParameter, InstanceSpecificParameters)
  VQ_DEFAULT_GROUP(SharedLocalDataStores, SharedLocalDataStores)
  VQ_DEFAULT_GROUP(GlobalDataStores, GlobalDataStores)
  VQ_DEFAULT_GROUP(ModelData, ModelData)
#undef VQ_DEFAULT_GROUP

  virtual bool getIsDefaultMappedToLegacyCSC(ModelElementType) const = 0;
  virtual DefaultMappingData getDefaultGroupPropertiesFromDictionaryModelMapping(ModelElementType) const = 0;
  /// The same for coder data interfaces, completed by the configuration set where the dictionary does not decide.
  virtual DefaultMappingData
      getDefaultGroupPropertiesFromDictionaryModelMappingForCoderDITemp(ModelElementType) const = 0;
  virtual std::string getDefaultGroupNameFromDictionaryModelMapping(ModelElementType) const {
    return {};
  }
  virtual bool doesModelElemTypePreserveDimensions(ModelElementType) const {
    return false;
  }

  virtual bool getIsPolymorphicGroup(std::string_view name) const = 0;
  virtual bool getIsInternalDataCoderGroupVarGroup(const ZVBCG::ZVBCGVarGroup*) const = 0;

  virtual IndividualMappingData getIndividualRootInputGroupPropertyFromMapping(const VQBlock* inport) const = 0;
  virtual IndividualMappingData getIndividualRootOutputGroupPropertyFromMapping(const VQBlock* outport) const = 0;
  virtual IndividualMappingData getIndividualBlockIOGroupPropertyFromMapping(const VQBlock*, int port) const = 0;
  virtual IndividualMappingData getIndividualStateGroupPropertyFromMapping(const VQBlock*, int dwork) const = 0;
  /// A data store that the engine synthesized for a variable may be given by the variable's UUID alone.
  virtual IndividualMappingData
  getIndividualDSMGroupPropertyFromMapping(const VQBlock*,
                                           const std::optional<std::string>& uuid = std::nullopt) const = 0;
  virtual IndividualMappingData getIndividualParameterPropertyFromMapping(const std::string& uuid) const = 0;
  virtual IndividualMappingData getIndividualParameterPropertyFromMappingForBaseWSVariable(std::string_view) const = 0;

  /// The element's own group, or else the default of its category.
  virtual std::string getRootInputCoderGroupName(const VQBlock* inport) const = 0;
  virtual std::string getRootOutputCoderGroupName(const VQBlock* outport) const = 0;
  virtual std::string getBlockIOCoderGroupName(const VQBlock*, int port) const = 0;
  virtual std::string getStateCoderGroupName(const VQBlock*, int dwork) const = 0;
  virtual std::string getDSMCoderGroupName(const VQBlock*) const = 0;
  virtual std::string getParameterCoderGroupName(std::string_view name) const = 0;

  virtual bool getIsBlockIOMappedToObservableGroup(const VQBlock*, int port) const = 0;
  virtual bool getIsStateMappedToObservableGroup(const VQBlock*, int dwork) const = 0;

  /// The storage class that the code mapping gives the internal data of one of a task's two functions; empty for none.
  std::string getStorageClassNameForFunc(int task, bool isExportedFunction) const;
  /// The name of the group that holds this data otherwise.
  static std::string getSynthesizedStorageClassNameForFunc(int task, bool isExportedFunction);

  void setSynthesizedGroups(std::set<std::string> names) {
    fSynthesizedGroups = std::move(names);
  }
  bool getIsInternalSynthesizedGroup(const std::string& name) const {
    return fSynthesizedGroups.contains(name);
  }

protected:
  const VQRootBD* fBd;

private:
  std::set<std::string> fSynthesizedGroups;
};

/// The memory section of one element or task; both parts are empty when its mapping names none.
struct MappedMemorySection {
  std::string name;
  std::optional<std::string> uuid;
};

class MemorySectionsMappingInfo {
public:
  virtual ~MemorySectionsMappingInfo() = default;

  virtual std::string getDefaultConstantsMemorySectionsName() const = 0;
  virtual std::string getDefaultRootInputsMemorySectionsName() const = 0;
  virtual std::string getDefaultRootOutputsMemorySectionsName() const = 0;
  virtual std::string getDefaultInternalDataMemorySectionsName() const = 0;
  virtual std::string getDefaultParameterMemorySectionsName() const = 0;
  virtual std::optional<std::string> getDefaultMemorySectionUuid(CodeSpecifications::ModelElementType) const = 0;

  virtual MappedMemorySection getMemorySectionForTaskId(int /*task*/) const { return {}; }
  virtual MappedMemorySection getMemorySectionForBlockIO(const VQBlock*, int /*port*/) const { return {}; }
  virtual MappedMemorySection getMemorySectionForState(const VQBlock*, int /*dwork*/) const { return {}; }
};

} // namespace VQCG
