// Storage packages: the legacy custom storage classes and memory sections that a package defines.
#pragma once

#include "cgmodel/coder_groups/CoderDI.h"
#include "clients/mappings/MappingTypes.h"

#include <set>

class VqDataObject;

/// The value of the memory-section package setting when the model names none.
inline constexpr std::string_view kNoMemorySectionPackage = "--- None ---";

/// The definition of a custom storage class.
struct CustomStorageRecord {
  ZVB_CORE::DataScope dataScope = ZVB_CORE::DataScope::Exported;
  VQCG::DataInit dataInit = VQCG::DataInit::Auto;
  std::string headerFile;
  std::string qualifier;
  /// Its data forms a structure.
  bool isGrouped = false;
  /// Of the kind "Other": templates of its own define and reach the data.
  bool isOtherType = false;
  bool isStructureNameInstSpec = false;
  bool isAddressable = true;
  bool isReusable = false;
  bool isMacro = false;
  bool usesAccessFunctions = false;
  bool mayHaveSideEffect = false;

  VQ_KEYS(dataScope, dataInit, headerFile, qualifier, isGrouped, isOtherType, isStructureNameInstSpec, isAddressable,
          isReusable, isMacro, usesAccessFunctions, mayHaveSideEffect)
};

struct MemorySectionDefinition {
  std::string name;
  std::string comment;
  std::string prePragma;
  std::string postPragma;
  std::string qualifier;
  bool isConst = false;
  bool isVolatile = false;
  bool pragmaPerVar = false;
  /// The section is listed, but fetching its definition fails.
  bool isDamaged = false;

  VQ_KEYS(name, comment, prePragma, postPragma, qualifier, isConst, isVolatile, pragmaPerVar, isDamaged)
};

struct StoragePackage {
  std::map<std::string, CustomStorageRecord, std::less<>> storageClasses;
  std::vector<MemorySectionDefinition> memorySections;

  VQ_KEYS(storageClasses, memorySections)
};

/// The packages of the current build by name: the standard ones, and those of the model file.
std::map<std::string, StoragePackage, std::less<>>& storagePackages();

namespace CustomStorageUtils {
/// Null when the package defines no such class.
const CustomStorageRecord* getCustomStorageRecord(std::string_view package, std::string_view name);
} // namespace CustomStorageUtils

/// A signal or parameter object of a legacy storage class, with the given instance-specific attributes.
std::shared_ptr<krArray> createLegacyDataObject(bool isParameter, std::string_view package, std::string_view className,
                                                const MappingProperties& attributes);
/// "Exported", "Imported", "File" or "Auto": what the object says, or else its storage class.
std::string getDataScopeOfDataObject(const krArray* object);

/// Enters a class among those that the build uses; a diagnostic when its package does not define it.
[[nodiscard]] vqsvDiagnosticImpl* vqAddRecToCustomStorageRecs(const std::string& package, const std::string& name);

/// Null when the package defines no such section.
const MemorySectionDefinition* findMemorySection(std::string_view package, std::string_view section);
/// The problem with fetching a section's definition, or null.
[[nodiscard]] vqsvDiagnosticImpl* checkMemorySectionDefinition(std::string_view package,
                                                               const MemorySectionDefinition&);

namespace SubsystemBlockPrmCoderDataHelper {

/// Which sections of a package are asked for. Functions and signals cannot be constant, nor functions qualified.
enum class MemorySectionUsage { All, Function, Signal, Parameter };

struct MemorySectionList {
  std::vector<std::string> names;
  /// Set when the package does not exist.
  vqsvDiagnosticImpl* error = nullptr;
};

/// The sections of the model's memory-section package, after "Default" unless all are asked for.
MemorySectionList getLegacyMemorySections(const VQRootBD*, MemorySectionUsage);
/// The package of the dictionary's legacy memory section of this name; empty when there is none.
std::string getTavrencatMemSecPackage(std::string_view section);
/// The category of a memory-section field of the record file, such as "MemSecFuncExecute".
CodeSpecifications::ModelElementType getMemSecType(std::string_view field);

} // namespace SubsystemBlockPrmCoderDataHelper

/// The package of the object defines the custom storage class that the object names.
bool isCustomStorageRegistered(const VqDataObject* object);
