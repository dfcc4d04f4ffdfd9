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
#include <type_traits>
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

/// What the model says of one parameter by name. The map of its owner holds the name.
struct AbstractParameter {
  /// The mappings' key of the parameter, unless the model gives another.
  const std::string& getUuid() const { return uuid_.get(qualifiedIdentifier); }
  /// The coder group that the model names for the parameter, if any.
  const std::optional<std::string>& getCoderGroup() const { return vq::readRareFacts(rare_).coderGroup; }
  const StorageSetting& getStorageSetting() const { return vq::readRareFacts(rare_).storageSetting; }
  void setStorageSetting(StorageSetting setting) { vq::ownRareFacts(rare_).storageSetting = std::move(setting); }
  /// Replaces the identifier made from the block's name; empty for none.
  const std::string& getExplicitIdentifier() const { return vq::readRareFacts(rare_).explicitIdentifier; }

  template <class Visitor>
  void visitFacts(Visitor&& visitor) {
    visitor("kind", kind);
    visitor("uuid", vq::SparseFactSlot<std::string>(this, [](void* self) -> std::string& {
              AbstractParameter& parameter = *static_cast<AbstractParameter*>(self);
              return parameter.uuid_.own(parameter.qualifiedIdentifier);
            }));
    visitor("coderGroup", rareSlot<&Rare::coderGroup>());
    visitor("storageClass", storageClass);
    visitor("storageSetting", rareSlot<&Rare::storageSetting>());
    visitor("isPlainVariable", isPlainVariable);
    visitor("isArgument", isArgument);
    visitor("isConfigured", isConfigured);
    visitor("explicitIdentifier", rareSlot<&Rare::explicitIdentifier>());
  }

  std::string qualifiedIdentifier;
  /// It belongs to the model's system, not to a block.
  bool hasSystem = false;
  bool isPlainVariable = true;
  /// Each instance of the model has its own value.
  bool isArgument = false;
  /// The user configured this block parameter for code generation.
  bool isConfigured = false;
  ParameterKind kind = ParameterKind::Variable;
  ssZVBStorageType storageClass = ssZVBStorageType::Auto;

  /// What few parameters are given, and a model can have a hundred thousand: it takes room only once it is given.
  /// Read it through the accessors.
  struct Rare {
    std::optional<std::string> coderGroup;
    StorageSetting storageSetting;
    std::string explicitIdentifier;
  };
  vq::SparseFact<std::string> uuid_;
  vq::SparseFact<Rare> rare_;

private:
  template <auto field, class Field = std::remove_cvref_t<decltype(std::declval<Rare&>().*field)>>
  vq::SparseFactSlot<Field> rareSlot() {
    return vq::rareFactSlot<Field, field>(rare_, [] { return Field(); });
  }
};

struct Variable {
  std::string uuid;
  VQ_KEYS(uuid)
};

/// A parameter with its name.
using NamedParameter = std::pair<const std::string, AbstractParameter>;

/// The owner of named parameters.
class Block {
public:
  using Parameters = std::map<std::string, AbstractParameter, std::less<>>;
  static_assert(std::is_same_v<Parameters::value_type, NamedParameter>);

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
