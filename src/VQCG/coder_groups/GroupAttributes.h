// Making coder data groups and filling in their attributes: what the registrations and the mapping informations share.
#pragma once

#include "cgmodel/coder_groups/CoderGroupManager.h"
#include "cgmodel/coder_groups/MemorySection.h"
#include "clients/dictionary/StoragePackages.h"
#include "vqcg_impl/coder_groups/CoderGroupUtils.h"

namespace VQCG {

/// The diagram must have a code-generation model.
CoderGroupManager& groupManagerOf(const VQRootBD*);

/// A group of the kind that the mapping's defaults make of this name: data transfer, self, or ordinary. Not yet added.
std::unique_ptr<CoderDataGroup> createCoderDataGroup(const VQCompBD*, const std::string& name,
                                                     CoderGroupImplementation);
/// Makes and adds an ordinary, model-based group.
CoderDataGroup& addSynthesizedGroup(const VQRootBD*, std::string name, SynthesizedReason);

[[nodiscard]] vqsvDiagnosticImpl* checkForNonEmptyAndUniqueName(const VQRootBD*, const std::string& name,
                                                                CoderGroupImplementation);
/// Leaves the group as it is when the model's file packaging rules the files out.
[[nodiscard]] vqsvDiagnosticImpl* setGroupHeaderAndDefinitionFileAndScope(const VQRootBD*, CoderDataGroup&,
                                                                          const std::string& headerFileRule,
                                                                          const std::string& definitionFileRule,
                                                                          const std::string& scope);
void updateSelfStructureTypeNamingRule(CoderDataGroup&, bool isZDXTarget);

std::unique_ptr<NewMemorySection> createNewMemorySection(std::string name, std::string preStatement,
                                                         std::string postStatement, std::string comment,
                                                         bool statementPerVar);

/// The texts of the configuration and the dictionary, compared exactly. Another text is an internal error, except for
/// the implementation, where it stands for the model-based one.
DataInit convertStringToDataInitEnum(std::string_view);
DataInstantiation convertStringToDataInstantiationEnum(std::string_view);
CoderGroupImplementation convertStringToImplementationEnum(std::string_view);
AsStructure converStringToAsStructureEnum(std::string_view);

/// The memory section that the model's definition of the group names; empty for none. Throws when the model does not
/// define the group.
std::string getMemorySection(const VQRootBD*, const std::string& name, CoderGroupImplementation);
/// Whether the section of the model's memory-section package has the property; false without a package or section.
bool memorySectionHasProperty(const VQRootBD*, std::string_view section, bool MemorySectionDefinition::*property);
/// Empty where `memorySectionHasProperty` would be false.
std::string getMemorySectionQualifier(const VQRootBD*, std::string_view section);

/// The group that a parameter of the configuration set, such as "GroupInternal", names; empty for none.
std::string getConfigSetDefaultGroupName(const VQRootBD*, std::string_view parameter);

/// Gives a group that stands for a category's legacy default the data object of that category.
void synthesizeDataObjectForDefaultMapping(const VQRootBD*, CodeSpecifications::ModelElementType, CoderDataGroup&);

// A dictionary that is missing or cannot be read counts as having no such entry.
bool getIsPolymorphicGroup_configset(std::string_view name);
bool getIsPolymorphicGroup_dictionary(std::string_view name);
bool isElementTypeMappedToLegacyCSCByUuid(const std::optional<std::string>& storageClassUuid);
std::string getLegacyMemorySectionClassNameByUuid(std::string_view uuid);

/// The two spellings in which a mapping turns a property on.
inline bool isPropertyOn(std::string_view value) {
  return value == "true" || value == "1";
}

} // namespace VQCG
