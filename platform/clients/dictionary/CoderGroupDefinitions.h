// The coder groups and access methods that a model defines in its own configuration, and those of its referenced
// models.
#pragma once

#include "cgmodel/coder_groups/AccessFunctions.h"
#include "cgmodel/coder_groups/ChildCoderGroups.h"

namespace VQCG {

struct CoderGroupDefinition {
  std::string name;
  /// A polymorphic group has two definitions, one for each variant.
  CoderGroupImplementation implementation = CoderGroupImplementation::ModelBased;
  AsStructure asStructure = AsStructure::InParent;
  DataInit dataInit = DataInit::Auto;
  DataInstantiation dataInstantiation = DataInstantiation::PerInstance;
  std::string dataScope = "Exported";
  std::string headerFile = "$N.h";
  std::string definitionFile = "$N.c";
  std::string memorySection;
  std::string accessMethod;

  std::string structureTypeName = "$R$N$G$M";
  std::string structureInstanceName = "$G$N$M";
  std::string structureReferenceName = "$G_ref$M";
  std::string structureArgumentName = "$G_arg$M";
  std::string selfStructureTypeName;
  std::string selfStructureInstanceName;
  std::string selfStructureReferenceName;
  std::string selfStructureArgumentName;
  std::string parameterAccessMacroName;

  VQ_KEYS(name, implementation, asStructure, dataInit, dataInstantiation, dataScope, headerFile, definitionFile,
          memorySection, accessMethod, structureTypeName, structureInstanceName, structureReferenceName,
          structureArgumentName, selfStructureTypeName, selfStructureInstanceName, selfStructureReferenceName,
          selfStructureArgumentName, parameterAccessMacroName)
};

struct AccessMethodDefinition {
  ZVB_CORE::IOAccessMode accessMode = ZVB_CORE::IOAccessMode::Value;
  ZVB_CORE::AccessLatch latching = ZVB_CORE::AccessLatch::None;
  std::string namingRule = "$F_$N$M";
  std::string memorySection;
  std::string headerFile;
  std::string definitionFile;
  std::string scope = "Imported";

  VQ_KEYS(accessMode, latching, namingRule, memorySection, headerFile, definitionFile, scope)
};

struct CoderGroupDefinitions {
  std::vector<CoderGroupDefinition> groups;
  std::map<std::string, AccessMethodDefinition, std::less<>> accessMethods;
  /// The configuration's default groups, by parameter such as "GroupInternal"; "Default" stands for none.
  std::map<std::string, std::string, std::less<>> defaults;
  /// By the name of the referenced model.
  std::map<std::string, std::vector<ChildCoderDataGroup>, std::less<>> referencedModels;

  std::vector<std::string> getCoderGroupNames() const;
  /// The first definition of this name, or null.
  const CoderGroupDefinition* getCoderGroup(std::string_view name) const;
  /// The definition for this implementation, or else the model-based one, or null.
  const CoderGroupDefinition* getCoderGroup(std::string_view name, CoderGroupImplementation) const;

  VQ_KEYS(groups, accessMethods, defaults, referencedModels)
};

/// The definitions of the model being built.
CoderGroupDefinitions& coderGroupDefinitions();

} // namespace VQCG
