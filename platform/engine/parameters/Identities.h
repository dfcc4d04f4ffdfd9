// What the model says about its parameters and variables by name, before any of them is evaluated.
#pragma once

#include "engine/types/StorageClass.h"
#include "support/Facts.h"

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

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
class Block {
public:
  using Parameters = std::map<std::string, AbstractParameter, std::less<>>;

  const Parameters& getParameter() const { return parameters_; }
  /// Null when there is none.
  const AbstractParameter* findParameter(std::string_view name) const;
  AbstractParameter* findParameter(std::string_view name) {
    return const_cast<AbstractParameter*>(std::as_const(*this).findParameter(name));
  }
  /// Enters the parameter under its name, in place of any of that name.
  void setParameter(const std::string& name, AbstractParameter parameter);

private:
  /// From this many parameters on, as the model's variables can be, they are also found by a hash of their name.
  static constexpr std::size_t kHashedFrom = 64;

  Parameters parameters_;
  std::unique_ptr<std::unordered_map<std::string_view, AbstractParameter*>> byName_;
};

struct System : Block {
  const Variable* findVariable(std::string_view name) const {
    const auto found = variables.find(name);
    return found == variables.end() ? nullptr : &found->second;
  }

  std::map<std::string, Variable, std::less<>> variables;
};

} // namespace vqid
