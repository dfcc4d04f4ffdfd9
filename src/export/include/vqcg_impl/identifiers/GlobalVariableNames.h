// The global identifiers of a build's generated code, by key, and the names of its systems' methods.
#pragma once

#include "clients/mappings/MappingTypes.h"
#include "identifiers/GlobalVariableNamesBase.h"
#include "identifiers/SFSConfig.h"
#include "ir_context/modules/SystemFcnEnum.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class VQCompBD;
class VQRootBD;
class InternalIdentifiers;

namespace VQCG {
class CoderDataGroup;
}
struct vqsvDiagnosticImpl;

/// Pairs of a key, such as "tBlockIO", and its identifier, in the order of their registration.
using IdentifierTable = std::vector<std::pair<std::string, std::string>>;

class GlobalVariableNames : public ZVBCG::GlobalVariableNamesBase {
public:
  explicit GlobalVariableNames(VQCompBD* cbd);
  ~GlobalVariableNames() override;

  /// Registers the few names that must be taken before the modules are made.
  void mangleConstValue();
  /// Registers all other global identifiers. Their order decides which of two equal names is mangled.
  void mangle();

  /// Writes the "GlobalScope" record of the diagram's current record file.
  [[nodiscard]] vqsvDiagnosticImpl* writeGlobalScope() const;

  std::optional<std::string> lookupIdentifier(std::string_view key) const override;
  std::optional<std::string> lookupKey(std::string_view identifier) const override;
  bool updateIDMangled(std::string_view key, std::string_view identifier) override;
  std::vector<std::string> getRegisteredSubsystemMethodNames() const override;

  /// Records the function name of a method of the system whose own function is called `system`.
  void addFcn(std::string_view system, VQCG::SystemFcnEnum kind, std::string name);
  std::optional<std::string> getMethodName(std::string_view system, VQCG::SystemFcnEnum kind) const;
  bool isMethodMangled(std::string_view system, VQCG::SystemFcnEnum kind) const;

  /// One row of a table of default names. A row without a key is empty.
  struct IdentifierDefault {
    std::string_view key;
    std::string_view longName;
    std::string_view shortName;
  };

  /// How the rows of a table of default names are registered.
  enum class GlobalIdentifierKind { SetupStructure = 0, SetupVariable = 1, Type = 2, Variable = 3, Macro = 4 };

private:
  static constexpr int kRowsPerGroup = 13;
  using DefaultNameGroup = std::array<IdentifierDefault, kRowsPerGroup>;
  enum class CoderGroupPass { User = 0, Synthesized = 1 };

  void fillDefaultNames();
  DefaultNameGroup& group(GlobalIdentifierKind kind) { return groups_[static_cast<int>(kind)]; }
  void registerIdentifiers(std::span<const IdentifierDefault> rows, GlobalIdentifierKind kind, bool isFixed);
  void append(std::string key, std::string identifier) {
    identifiers_.emplace_back(std::move(key), std::move(identifier));
  }

  // The coder data groups.
  void registerCoderDataGroupIdentifiers(CoderGroupPass pass);
  void registerPointerImplIdentifier(SFSConfig request, const VQCG::CoderDataGroup& group);
  void reserveGroupedStructNames(const VQCG::CoderDataGroup& group) const;

  // The functions of the model.
  void registerModelEntryFunctionNames();
  void registerExecutionFunctionNames(SFSConfig& request);
  void registerRateFunctionName(CodeSpecifications::FunctionMappingType kind, const std::string& task,
                                SFSConfig& request);
  void reserveBlockFunctionNames() const;

  VQCompBD* cbd_;
  std::array<DefaultNameGroup, 5> groups_{};
  /// The longest long name of all tables of default names.
  std::size_t maxNameLength_ = 0;
  /// The mangle source of the last row registered, cut to the model's name and the longest default name.
  std::string mangleSource_;
  /// The pairs of the table; only the first `count_` are settled, the rest belong to a `mangle` under way.
  IdentifierTable identifiers_;
  std::size_t count_ = 0;
  std::map<std::string, std::string> methodNames_;
  std::unique_ptr<InternalIdentifiers> internalIdentifiers_;
};

/// Those of the diagram's name space; null before the set-up for code generation has made them.
GlobalVariableNames* getGlobalVariableNames(const VQRootBD* bd);

/// Whether a model-reference target keeps its map of global task ids per instance.
bool getMdlRefGlobalTIDMapIsInstanceBased(const VQCompBD* cbd);

/// Whether an argument of a step function is its return value: the first one, an outport, passed by value.
constexpr bool isUnsetAndBothSet(std::size_t index, bool isOutport, bool isByValue) {
  return index == 0 && isOutport && isByValue;
}
