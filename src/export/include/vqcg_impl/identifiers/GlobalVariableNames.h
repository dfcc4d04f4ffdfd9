// The global identifiers of a build's generated code, by key, and the names of its systems' methods.
#pragma once

#include "identifiers/GlobalVariableNamesBase.h"
#include "ir_context/modules/SystemFcnEnum.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class VQCompBD;
class VQRootBD;
class DefaultNameRegistrar;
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

private:
  VQCompBD* cbd_;
  std::unique_ptr<DefaultNameRegistrar> defaultNames_;
  IdentifierTable identifiers_;
  std::map<std::string, std::string> methodNames_;
};

/// Those of the diagram's name space; null before the set-up for code generation has made them.
GlobalVariableNames* getGlobalVariableNames(const VQRootBD* bd);

/// Whether a model-reference target keeps its map of global task ids per instance.
bool getMdlRefGlobalTIDMapIsInstanceBased(const VQCompBD* cbd);

/// Whether an argument of a step function is its return value: the first one, an outport, passed by value.
constexpr bool isUnsetAndBothSet(std::size_t index, bool isOutport, bool isByValue) {
  return index == 0 && isOutport && isByValue;
}
