// The library's kinds of coder data group. Each describes itself in the record file.
#pragma once

#include "cgmodel/coder_groups/CoderDataGroup.h"

class VQRootBD;

namespace VQCG {

/// The part of a group that writes its "CoderDataGroup" record.
class WriteCoderGroupToZVBFile {
public:
  explicit WriteCoderGroupToZVBFile(const VQRootBD* bd) : fRootBD(bd) {}
  void WriteZVBFile(const CoderDataGroup& group) const;

private:
  const VQRootBD* fRootBD;
};

class CoderDataGroup_Impl : public CoderDataGroup, private WriteCoderGroupToZVBFile {
public:
  CoderDataGroup_Impl(const VQRootBD* bd, std::string name, SynthesizedReason reason,
                      CoderGroupImplementation implementation = CoderGroupImplementation::ModelBased);

  void WriteToZVBFile() const override { WriteZVBFile(*this); }
};

/// The group that stands for the model's self structure.
class SelfCoderDataGroup_Impl final : public CoderDataGroup_Impl, public SelfCoderDataGroupIF {
public:
  SelfCoderDataGroup_Impl(coder::descriptor::ModelSelfCategoryEnum category, const VQRootBD* bd, std::string name,
                          SynthesizedReason reason,
                          CoderGroupImplementation implementation = CoderGroupImplementation::ModelBased)
      : CoderDataGroup_Impl(bd, std::move(name), reason, implementation), fCategory(category) {}

  bool isSelfGroup() const override { return true; }
  coder::descriptor::ModelSelfCategoryEnum getModelSelfCategory() const override { return fCategory; }
  void setIsModelSelfInstantiated(bool isInstantiated) override { fIsInstantiated = isInstantiated; }
  bool getIsModelSelfInstantiated() const override { return fIsInstantiated; }
  std::unique_ptr<coder::descriptor::CoderGroup> serializeMF0() const override;

private:
  coder::descriptor::ModelSelfCategoryEnum fCategory;
  bool fIsInstantiated = false;
};

/// A group whose data moves between rates or tasks.
class DataTransferCoderDataGroup_Impl final : public CoderDataGroup, private WriteCoderGroupToZVBFile {
public:
  DataTransferCoderDataGroup_Impl(const VQRootBD* bd, std::string name, SynthesizedReason reason,
                                  CoderGroupImplementation implementation = CoderGroupImplementation::ModelBased);

  bool getIsDataTransferGroup() const override { return true; }
  void WriteToZVBFile() const override { WriteZVBFile(*this); }
};

/// A group that stands for a custom storage class of a package. It is always model based.
class LegacyStorageClassCoderGroup_Impl final : public CoderDataGroup, private WriteCoderGroupToZVBFile {
public:
  LegacyStorageClassCoderGroup_Impl(const VQRootBD* bd, std::string name, std::string package, std::string className);

  bool getIsLegacyStorageClass() const override { return true; }
  bool getIsLegacyCSCGrouped() const override { return fIsGrouped; }
  void setIsLegacyCSCGrouped() { fIsGrouped = true; }
  std::optional<std::string> getPackageName() const override { return fPackage; }
  std::optional<std::string> getCustomStorageClassName() const override { return fClassName; }
  std::optional<MappingProperties> getInstSpecificProperties() const override { return fProperties; }
  void setInstSpecificProperties(MappingProperties properties) { fProperties = std::move(properties); }

  /// Those of the group's data object, which it must have.
  ssZVBStorageType getGroupedFilteredStorageClass() const override;
  ssZVBStorageType getGroupedRawStorageClass() const override;

  void WriteToZVBFile() const override { WriteZVBFile(*this); }

private:
  const VQRootBD* fBd;
  std::string fPackage;
  std::string fClassName;
  MappingProperties fProperties;
  bool fIsGrouped = false;
};

} // namespace VQCG
