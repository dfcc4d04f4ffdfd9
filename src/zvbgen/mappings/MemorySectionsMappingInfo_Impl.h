// Which memory section a model's mapping gives its categories of data, and single elements.
#pragma once

#include "cgmodel/coder_groups/CoderGroupMappingInfo.h"

class VqAutosarClient;
class VqCoderMappingClient;

namespace VQCG {

/// A category's default is the mapping's legacy section, or else the one that the configuration names.
class MemorySectionsMappingInfoBase : public MemorySectionsMappingInfo {
public:
  std::string getDefaultConstantsMemorySectionsName() const final;
  std::string getDefaultInternalDataMemorySectionsName() const final;
  std::string getDefaultParameterMemorySectionsName() const final;

protected:
  using ModelElementType = CodeSpecifications::ModelElementType;

  explicit MemorySectionsMappingInfoBase(const VQRootBD* bd) : fBd(bd) {}
  virtual std::optional<std::string> getMappedSectionUuid(ModelElementType) const = 0;
  std::string getMappedSectionOr(ModelElementType, const std::string& fallback) const;

  const VQRootBD* fBd;
};

/// For C, C++ and adaptive AUTOSAR.
class CMemorySectionsMappingInfo_Impl final : public MemorySectionsMappingInfoBase {
public:
  explicit CMemorySectionsMappingInfo_Impl(const VQRootBD* bd);

  std::string getDefaultRootInputsMemorySectionsName() const override;
  std::string getDefaultRootOutputsMemorySectionsName() const override;
  std::optional<std::string> getDefaultMemorySectionUuid(ModelElementType type) const override {
    return getMappedSectionUuid(type);
  }

private:
  std::optional<std::string> getMappedSectionUuid(ModelElementType) const override;

  const VqCoderMappingClient* fClient;
};

class AutosarMemorySectionsMappingInfo_Impl final : public MemorySectionsMappingInfoBase {
public:
  explicit AutosarMemorySectionsMappingInfo_Impl(const VQRootBD* bd);

  // The run-time environment holds the data of the root ports.
  std::string getDefaultRootInputsMemorySectionsName() const override { return "Default"; }
  std::string getDefaultRootOutputsMemorySectionsName() const override { return "Default"; }
  std::optional<std::string> getDefaultMemorySectionUuid(ModelElementType) const override { return std::nullopt; }

  MappedMemorySection getMemorySectionForTaskId(int task) const override;
  MappedMemorySection getMemorySectionForBlockIO(const VQBlock*, int port) const override;
  MappedMemorySection getMemorySectionForState(const VQBlock*, int dwork) const override;

private:
  std::optional<std::string> getMappedSectionUuid(ModelElementType) const override;

  const VqAutosarClient* fClient;
};

} // namespace VQCG
