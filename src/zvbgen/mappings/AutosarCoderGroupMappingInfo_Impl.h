// The coder group mapping informations of classic and adaptive AUTOSAR components.
#pragma once

#include "zvbgen/mappings/CCoderGroupMappingInfo_Impl.h"

// Declares two sources of coder group information for AUTOSAR. The classic one derives directly
// from the common base and turns mappings into names through its private helpers; the adaptive one
// inherits the C behaviour and overrides only the data store queries.
// CCoderGroupMappingInfo_Impl.cpp also creates the classic one for referenced models.
class VqAutosarClient;

namespace VQCG {

/// An element does not name its group: the name is built from what it is mapped to and from its properties.
class AutosarCoderGroupMappingInfo_Impl final : public CoderGroupMappingInfoBase {
public:
  explicit AutosarCoderGroupMappingInfo_Impl(const VQRootBD* bd);

  bool getIsDefaultMappedToLegacyCSC(ModelElementType) const override;
  DefaultMappingData getDefaultGroupPropertiesFromDictionaryModelMapping(ModelElementType) const override;
  // Gives the same answer as the query above, without a cache.
  DefaultMappingData getDefaultGroupPropertiesFromDictionaryModelMappingForCoderDITemp(ModelElementType) const override;

  IndividualMappingData getIndividualRootInputGroupPropertyFromMapping(const VQBlock*) const override;
  // Like the root input query, it gives an empty answer for every block.
  IndividualMappingData getIndividualRootOutputGroupPropertyFromMapping(const VQBlock*) const override;
  IndividualMappingData getIndividualBlockIOGroupPropertyFromMapping(const VQBlock*, int port) const override;
  IndividualMappingData getIndividualStateGroupPropertyFromMapping(const VQBlock*, int dwork) const override;
  // Needs a block or a uuid; a synthesized block is resolved through its variable.
  IndividualMappingData getIndividualDSMGroupPropertyFromMapping(const VQBlock*,
                                                                 const std::optional<std::string>& uuid) const override;
  IndividualMappingData getIndividualParameterPropertyFromMapping(const std::string& uuid) const override;
  IndividualMappingData getIndividualParameterPropertyFromMappingForBaseWSVariable(std::string_view) const override;

  // Empty if the name is unknown or there is no client.
  std::string getParameterCoderGroupName(std::string_view name) const override;
  bool getIsBlockIOMappedToObservableGroup(const VQBlock*, int port) const override;
  bool getIsStateMappedToObservableGroup(const VQBlock*, int dwork) const override;

private:
  std::string computeDefaultCoderGroupName(ModelElementType) const override;
  std::string getSynthesizedDefaultName(ModelElementType) const override;

  // Tested by the name builders and isObservable before they use a mapping.
  bool shouldIgnoreMapping() const;
  bool isObservable(const ElementMapping&) const;
  std::string getDefaultInternalDataName() const;
  // Turns static memory into per-instance memory for multi-instance models.
  std::string getInternalDataCoderGroupNameWithMappedTo(std::string_view mappedTo, const MappingProperties&) const;
  std::string getParameterCoderGroupNameWithMappedTo(const ElementMapping&) const;
  IndividualMappingData resolveInternalData(const ElementMapping&) const;

  // Null if no client existed at construction. It is not owned, and must be checked, directly or
  // through fUsesDictionary, before use.
  const VqAutosarClient* fAutosarClient;
};

/// As for C++, except that a data store is either persistent or in no group.
class AutosarCppCoderGroupMappingInfo_Impl final : public CCoderGroupMappingInfo_Impl {
public:
  using CCoderGroupMappingInfo_Impl::CCoderGroupMappingInfo_Impl;

  // The mapping "Persistency" gives the persistent group, and any other gives an empty name.
  std::string getDSMCoderGroupName(const VQBlock*) const override;
  IndividualMappingData getIndividualDSMGroupPropertyFromMapping(const VQBlock*,
                                                                 const std::optional<std::string>& uuid) const override;
};

} // namespace VQCG
