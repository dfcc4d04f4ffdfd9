// A named group of model data, with the code settings that apply to everything placed in it.
#pragma once

#include "cgmodel/coder_groups/CoderGroupKinds.h"
#include "clients/mappings/MappingTypes.h"
#include "engine/types/StorageClass.h"

#include <memory>
#include <optional>
#include <string>

class krArray;

namespace coder::descriptor {

/// What the code descriptor keeps of a group.
struct CoderGroup {
  virtual ~CoderGroup() = default;

  std::string name;
  VQCG::AsStructure asStructure{};
  VQCG::DataInit dataInit{};
  bool isInstanceSpecific = false;
  std::string memorySectionChecksum;
};

struct SelfCoderGroup final : CoderGroup {
  ModelSelfCategoryEnum modelSelfCategory{};
  bool isModelSelfInstantiated = false;
};

} // namespace coder::descriptor

namespace VQCG {

struct AccessMethod;
class CGModel;

class CoderDataGroup {
public:
  CoderDataGroup(std::string name, const CGModel* model, SynthesizedReason, CoderGroupImplementation);
  virtual ~CoderDataGroup();

  /// Unique in the model: the manager gives the multi-instance variant of a polymorphic group a suffix.
  const std::string& getName() const { return fName; }
  /// The group's position in its manager; it must have been added.
  int getGroupIndex() const;

  SynthesizedReason getSynthesizedReason() const { return fReason; }
  /// The code generator made the group, and its name begins with "_".
  bool getSynthesized() const { return fReason != SynthesizedReason::NotSynthesized; }
  static std::string getSynthesizedNamePrefix(SynthesizedReason);
  std::string getSynthesizedNamePrefix() const { return getSynthesizedNamePrefix(fReason); }
  bool isGroupFollowingArNamingStd() const;
  bool isArPIMCoderDataGroup() const;

  CoderGroupImplementation getImplementationType() const { return fImplementation; }
  /// The manager holds the group's other variant too.
  bool isPolymorphic() const { return fIsPolymorphic; }
  /// The variant of a polymorphic group that holds the data of the model's root system.
  static CoderGroupImplementation getModelLevelImplementationForCoderGroup(const CGModel*);

  bool isInstanceSpecific() const { return dataInstantiation == DataInstantiation::PerInstance; }
  /// Whether the group's data of one system forms a structure. Below a root-like or standalone system it always does,
  /// since each instance needs its own.
  bool isPackagedAsStruct(bool isRootLike, bool isStandalone) const;

  /// An index of the model's access methods, or -1 for none.
  void setAccessMethod(int index) { fAccessMethodIndex = index; }
  const AccessMethod* getAccessMethod() const;
  std::string getMemorySectionChecksum() const;

  virtual bool getIsLegacyStorageClass() const { return false; }
  virtual bool getIsLegacyCSCGrouped() const { return false; }
  virtual std::optional<std::string> getPackageName() const { return std::nullopt; }
  virtual std::optional<std::string> getCustomStorageClassName() const { return std::nullopt; }
  virtual std::optional<MappingProperties> getInstSpecificProperties() const { return std::nullopt; }
  virtual ssZVBStorageType getGroupedFilteredStorageClass() const { return ssZVBStorageType::Custom; }
  virtual ssZVBStorageType getGroupedRawStorageClass() const { return ssZVBStorageType::Custom; }
  virtual bool getIsDataTransferGroup() const { return false; }
  virtual bool isSelfGroup() const { return false; }

  /// Writes the group's "CoderDataGroup" record into the open record file.
  virtual void WriteToZVBFile() const = 0;
  virtual std::unique_ptr<coder::descriptor::CoderGroup> serializeMF0() const;

  std::string userProvidedName;
  std::string displayName;
  std::string description;
  /// What a synthesized group is for, in words.
  std::string identification;
  std::string checksum;

  AsStructure asStructure = AsStructure::InParent;
  DataInstantiation dataInstantiation = DataInstantiation::PerInstance;
  DataInit dataInit = DataInit::Auto;
  bool isPointer = false;
  bool isOpaque = false;
  bool preserveDimensions = false;

  /// "Exported", "Imported" or "File".
  std::string dataScope;
  std::string structTypeDefScope;
  std::string headerFileRule;
  std::string definitionFileRule;

  std::string structureTypeNameRule;
  std::string structureInstanceNameRule;
  std::string structureReferenceNameRule;
  std::string structureArgumentNameRule;
  std::string selfStructureTypeNameRule;
  std::string selfStructureInstanceNameRule;
  std::string selfStructureReferenceNameRule;
  std::string selfStructureArgumentNameRule;
  std::string parameterAccessMacroNameRule;

  std::string memorySection;
  std::string memorySectionPackage;
  std::string memorySectionQualifier;
  bool isMemorySectionLegacy = false;
  bool isMemorySectionConst = false;
  bool isMemorySectionVolatile = false;

  GroupContains groupContains = GroupContains::Nothing;
  bool containsInstanceSpecificParameter = false;
  /// For a group that stands for a default mapping to a legacy storage class: an object of that class.
  std::shared_ptr<krArray> dataObject;

protected:
  void serializeMF0Fields(coder::descriptor::CoderGroup&) const;

private:
  friend class CoderGroupManager;

  std::string fName;
  const CGModel* fModel;
  SynthesizedReason fReason;
  CoderGroupImplementation fImplementation;
  int fGroupIndex = -1;
  int fAccessMethodIndex = -1;
  bool fIsPolymorphic = false;
};

/// The group that stands for the model's self structure.
class SelfCoderDataGroupIF {
public:
  virtual coder::descriptor::ModelSelfCategoryEnum getModelSelfCategory() const = 0;
  virtual void setIsModelSelfInstantiated(bool) = 0;
  virtual bool getIsModelSelfInstantiated() const = 0;

protected:
  ~SelfCoderDataGroupIF() = default;
};

/// The name of the group that replaces a built-in storage class.
std::string getCoderGroupNameforLegacySC(ssZVBStorageType);
/// "ExportedGlobal", "ImportedExtern" or "ImportedExternPointer".
bool isBuiltinStorageClass(std::string_view name);

} // namespace VQCG
