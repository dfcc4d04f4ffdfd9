// The coder dictionary: the storage classes and memory sections to which a model's code mapping refers by UUID.
#pragma once

#include "cgmodel/coder_groups/AccessFunctions.h"
#include "cgmodel/coder_groups/CoderGroupKinds.h"

#include <map>
#include <optional>
#include <vector>

namespace tavrencat {

/// The package of the built-in legacy storage classes, whose class names all begin with the prefix.
inline constexpr std::string_view kBuiltinPackage = "VequorBuiltin";
inline constexpr std::string_view kBuiltinClassPrefix = "Builtin";

struct DictionaryEntry {
  std::string name;
  /// The name, unless the model file gives another.
  std::optional<std::string> uuid;
  /// Stands for a class of a storage package.
  bool isLegacy = false;
  std::string package;
  std::string className;
  /// The entry is listed, but reading it fails.
  bool isDamaged = false;
  /// Of everything that the model file says about the entry.
  std::string checksum;
};

struct MemorySectionEntry : DictionaryEntry {
  std::string comment;
  std::string preStatement;
  std::string postStatement;
  /// "EachVariable" or "AllVariables".
  std::string statementsSurround = "AllVariables";

  VQ_KEYS(name, uuid, isLegacy, package, className, isDamaged, comment, preStatement, postStatement, statementsSurround)
};

enum class ImplementationType { Unstructured, Structured, AccessMethod };
VQ_ENUM_KEYS(ImplementationType, Unstructured, Structured, AccessMethod)

/// What a storage class is in one kind of component.
struct Implementation {
  ImplementationType type = ImplementationType::Unstructured;
  std::string headerFile = "$N.h";
  std::string definitionFile = "$N.c";
  std::string scope = "Exported";
  VQCG::DataInit dataInit = VQCG::DataInit::Auto;
  bool isConst = false;
  bool isVolatile = false;
  std::string qualifier;

  VQCG::AsStructure placement = VQCG::AsStructure::Standalone;
  std::string typeNamingRule = "$R$N$G$M";
  std::string selfTypeNamingRule;
  std::string instanceNamingRule = "$G$N$M";
  std::string selfInstanceNamingRule;
  std::string argumentNamingRule = "$G_arg$M";
  std::string referenceNamingRule = "$G_ref$M";
  std::string selfReferenceNamingRule;

  VQ_KEYS(type, headerFile, definitionFile, scope, dataInit, isConst, isVolatile, qualifier, placement, typeNamingRule,
          selfTypeNamingRule, instanceNamingRule, selfInstanceNamingRule, argumentNamingRule, referenceNamingRule,
          selfReferenceNamingRule)
};

struct AccessMethodEntry {
  /// "None" or empty, "Implicit", or "Explicit".
  std::string accessInterface;
  ZVB_CORE::IOAccessMode accessMode = ZVB_CORE::IOAccessMode::Value;
  ZVB_CORE::AccessFcnAllowedAccess allowedAccess = ZVB_CORE::AccessFcnAllowedAccess::ReadWrite;
  std::string getNamingRule = "get_$N$M";
  std::string setNamingRule = "set_$N$M";
  /// A UUID.
  std::string memorySection;

  VQ_KEYS(accessInterface, accessMode, allowedAccess, getNamingRule, setNamingRule, memorySection)
};

enum class DataAccess { Direct, Pointer, Function, Macro };
VQ_ENUM_KEYS(DataAccess, Direct, Pointer, Function, Macro)

struct StorageClassEntry : DictionaryEntry {
  std::string displayName;
  std::string description;
  /// Comes from a dictionary that this one refers to, and is listed after the dictionary's own.
  bool isReferenced = false;
  /// A UUID.
  std::string memorySection;
  bool preserveDimensions = false;
  /// Signals and states of this class may share their storage, and with it one identifier.
  bool isReusable = false;
  DataAccess dataAccess = DataAccess::Direct;
  AccessMethodEntry accessMethod;
  /// By "Component" or "Subcomponent" followed by "SingleInstance" or "MultiInstance"; by the second half alone for
  /// both kinds of component; or by "Any". Without any, the class is unstructured everywhere.
  std::map<std::string, Implementation> implementations;

  /// A legacy class: "AccessFunction" when it is reached through the functions below.
  std::string packaging;
  bool isGrouped = false;
  std::string getFunction;
  std::string setFunction;
  std::string headerFile;

  VQ_KEYS(name, uuid, isLegacy, package, className, isDamaged, displayName, description, isReferenced, memorySection,
          preserveDimensions, isReusable, dataAccess, accessMethod, implementations, packaging, isGrouped, getFunction,
          setFunction, headerFile)
};

/// Refers to a storage class of the dictionary, or to nothing.
class CoderDataReference {
public:
  CoderDataReference() = default;
  explicit CoderDataReference(const StorageClassEntry* entry) : fEntry(entry) {}

  bool isNull() const { return fEntry == nullptr; }
  bool isLegacy() const { return fEntry && fEntry->isLegacy; }
  const StorageClassEntry* operator->() const { return fEntry; }
  const StorageClassEntry& operator*() const { return *fEntry; }

private:
  const StorageClassEntry* fEntry = nullptr;
};

struct CoderDictionary {
  std::vector<StorageClassEntry> storageClasses;
  std::vector<MemorySectionEntry> memorySections;
  /// Listing the entries fails.
  bool isDamaged = false;

  VQ_KEYS(storageClasses, memorySections, isDamaged)
};

class VqCoderDataClient {
public:
  explicit VqCoderDataClient(CoderDictionary);
  VqCoderDataClient(const VqCoderDataClient&) = delete;

  /// The client of the current build; null until one is installed.
  static const VqCoderDataClient* getInstance();
  static void setInstance(std::unique_ptr<VqCoderDataClient>);

  bool isEmpty() const { return fDictionary.storageClasses.empty() && fDictionary.memorySections.empty(); }
  /// Nothing when the dictionary cannot be listed.
  std::optional<std::vector<CoderDataReference>> getStorageClasses(bool referenced) const;
  std::optional<std::vector<const MemorySectionEntry*>> getMemorySections(bool legacy) const;
  /// The problem with reading a listed entry, or null.
  [[nodiscard]] static vqsvDiagnosticImpl* checkReadable(const DictionaryEntry&);

  bool hasStorageClass(std::string_view uuid) const { return fClassesByUuid.contains(uuid); }
  bool hasMemorySection(std::string_view uuid) const { return fSectionsByUuid.contains(uuid); }
  /// Among the dictionary's own storage classes.
  std::vector<CoderDataReference> findEntriesByName(std::string_view name) const;
  /// Null when there is no such entry, or it cannot be read.
  CoderDataReference findEntryByUUID(std::string_view uuid) const;
  const MemorySectionEntry* findMemorySectionByUUID(std::string_view uuid) const;

  /// Null when the storage class has none for this type of component, such as "SubcomponentMultiInstance".
  static const Implementation* getImplementation(const StorageClassEntry&, std::string_view componentType);

private:
  CoderDictionary fDictionary;
  std::map<std::string, std::vector<CoderDataReference>, std::less<>> fClassesByName;
  std::map<std::string, const StorageClassEntry*, std::less<>> fClassesByUuid;
  std::map<std::string, const MemorySectionEntry*, std::less<>> fSectionsByUuid;
};

/// The model takes its code settings from a coder dictionary.
bool smIsUsingTavrencat();

} // namespace tavrencat
