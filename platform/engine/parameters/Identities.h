// What the model says about its parameters and variables by name, before any of them is evaluated.
#pragma once

#include "engine/types/StorageClass.h"
#include "support/Facts.h"

#include <map>
#include <optional>
#include <string>

namespace vqid {

/// How the user asked for a parameter to be stored.
struct StorageSetting {
  /// "Auto", "Model default" or the name of a coder group.
  std::string name = "Auto";
  /// A code mapping decides, and it names a storage class that a coder data group implements.
  bool isMapped = false;
  bool isMappedToGroup = false;
  VQ_KEYS(name, isMapped, isMappedToGroup)
};

enum class ParameterKind { Variable = 0, Dialog = 1 };
VQ_ENUM_KEYS(ParameterKind, Variable, Dialog)

struct AbstractParameter {
  std::string name;
  std::string qualifiedIdentifier;
  /// It belongs to the model's system, not to a block.
  bool hasSystem = false;
  ParameterKind kind = ParameterKind::Variable;
  std::string uuid;
  std::optional<std::string> coderGroup;
  ssZVBStorageType storageClass = ssZVBStorageType::Auto;
  StorageSetting storageSetting;
  bool isPlainVariable = true;
  /// Each instance of the model has its own value.
  bool isArgument = false;
  /// The user configured this block parameter for code generation.
  bool isConfigured = false;
  /// Replaces the identifier made from the block's name; empty for none.
  std::string explicitIdentifier;
  VQ_KEYS(kind, uuid, coderGroup, storageClass, storageSetting, isPlainVariable, isArgument, isConfigured,
          explicitIdentifier)
};

struct Variable {
  std::string uuid;
  VQ_KEYS(uuid)
};

/// The owner of named parameters.
struct Block {
  const std::map<std::string, AbstractParameter, std::less<>>& getParameter() const { return parameters; }
  /// Null when there is none.
  const AbstractParameter* findParameter(std::string_view name) const {
    const auto found = parameters.find(name);
    return found == parameters.end() ? nullptr : &found->second;
  }

  std::map<std::string, AbstractParameter, std::less<>> parameters;
};

struct System : Block {
  const Variable* findVariable(std::string_view name) const {
    const auto found = variables.find(name);
    return found == variables.end() ? nullptr : &found->second;
  }

  std::map<std::string, Variable, std::less<>> variables;
};

} // namespace vqid
