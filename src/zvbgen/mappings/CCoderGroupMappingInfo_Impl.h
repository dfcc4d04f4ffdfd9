// The coder group mapping information of a C or C++ model.
#pragma once

#include "zvbgen/mappings/MappingInfoBase.h"

#include <memory>

class VqCoderMappingClient;

namespace VQCG {

class StorageClassInfoIF;

/// Answers from the code mapping, then the configuration set, then the synthesized groups.
class CCoderGroupMappingInfo_Impl_NoFilter : public CoderGroupMappingInfoBase {
public:
  explicit CCoderGroupMappingInfo_Impl_NoFilter(const VQRootBD* bd);

  bool getIsDefaultMappedToLegacyCSC(ModelElementType) const override;
  DefaultMappingData getDefaultGroupPropertiesFromDictionaryModelMapping(ModelElementType) const override;
  DefaultMappingData getDefaultGroupPropertiesFromDictionaryModelMappingForCoderDITemp(ModelElementType) const override;
  std::string getDefaultGroupNameFromDictionaryModelMapping(ModelElementType) const override;
  bool doesModelElemTypePreserveDimensions(ModelElementType) const override;

  IndividualMappingData getIndividualRootInputGroupPropertyFromMapping(const VQBlock*) const override;
  IndividualMappingData getIndividualRootOutputGroupPropertyFromMapping(const VQBlock*) const override;
  // The base class's final getBlockIOCoderGroupName and getStateCoderGroupName call this and the
  // state lookup below. An empty groupName in the answer makes them fall back to the default group
  // of the Internal category.
  IndividualMappingData getIndividualBlockIOGroupPropertyFromMapping(const VQBlock*, int port) const override;
  IndividualMappingData getIndividualStateGroupPropertyFromMapping(const VQBlock*, int dwork) const override;
  IndividualMappingData getIndividualDSMGroupPropertyFromMapping(const VQBlock*,
                                                                 const std::optional<std::string>& uuid) const override;
  IndividualMappingData getIndividualParameterPropertyFromMapping(const std::string& uuid) const override;
  IndividualMappingData getIndividualParameterPropertyFromMappingForBaseWSVariable(std::string_view) const override;

  // Replaces the base's rule of mapped group or else category default for the root ports. Block
  // outputs, states and data stores keep that rule.
  std::string getRootInputCoderGroupName(const VQBlock*) const override;
  std::string getRootOutputCoderGroupName(const VQBlock*) const override;
  std::string getParameterCoderGroupName(std::string_view name) const override;
  bool getIsBlockIOMappedToObservableGroup(const VQBlock*, int port) const override;
  bool getIsStateMappedToObservableGroup(const VQBlock*, int dwork) const override;

protected:
  /// The last step of every lookup in the mapping.
  virtual IndividualMappingData finalize(IndividualMappingData data) const { return data; }

private:
  // Reached through the base's getDefaultCoderGroupName, which stores the answer by category, so a
  // nonempty answer is final for the life of this object. An empty one hands over to
  // getSynthesizedDefaultName.
  std::string computeDefaultCoderGroupName(ModelElementType) const override;
  // An empty answer is allowed while there is no group to name: the base asks again at the next
  // call and stops once it gets a name.
  std::string getSynthesizedDefaultName(ModelElementType) const override;

  std::string getDefaultGroupNameFromMapping(ModelElementType) const;
  DefaultMappingData computeDefaultPropertiesForCoderDI(ModelElementType) const;
  bool computePreservesDimensions(ModelElementType) const;
  IndividualMappingData resolve(const ElementMapping&) const;
  /// The classic AUTOSAR mapping, which answers for the internal data of an AUTOSAR model reference; else null.
  const CoderGroupMappingInfo* getAutosarMappingInfo() const;

  const VqCoderMappingClient* fCoderMappingClient;
  // Keyed by category, and mutable so that const lookups can fill them.
  mutable std::map<ModelElementType, bool> fPreserveDimensionsCache;
  mutable std::map<ModelElementType, DefaultMappingData> fDefaultPropertiesCache;
  // Owned here, and mutable so that a const method can set it.
  mutable std::unique_ptr<CoderGroupMappingInfo> fAutosarMappingInfo;
};

/// Drops custom storage classes from every answer when the model ignores them.
class CCoderGroupMappingInfo_Impl : public CCoderGroupMappingInfo_Impl_NoFilter {
public:
  explicit CCoderGroupMappingInfo_Impl(const VQRootBD* bd);

  // Needs its own override because finalize takes IndividualMappingData and so cannot filter the
  // DefaultMappingData of a category.
  DefaultMappingData getDefaultGroupPropertiesFromDictionaryModelMapping(ModelElementType) const override;
  bool doesModelElemTypePreserveDimensions(ModelElementType) const override;

  // Points to a member, so the result is valid only as long as this object lives, and the caller
  // must not delete it.
  const CoderGroupMappingInfo* getNoFilterInstance() const { return &fNoFilterInstance; }

private:
  IndividualMappingData finalize(IndividualMappingData) const override;
  bool isIgnored(const std::optional<std::string>& storageClassUuid) const;

  // A separate object, not the base part of this one. Virtual calls on it reach the base's
  // finalize, which returns the data unchanged, and it has caches of its own, so filtered and
  // unfiltered answers do not mix.
  CCoderGroupMappingInfo_Impl_NoFilter fNoFilterInstance;
  bool fIgnoreCSC;
  const StorageClassInfoIF* fStorageClassInfo;
};

} // namespace VQCG
