// A workspace variable whose value depends on a variant condition.
#pragma once

#include "engine/parameters/VqArray.h"
#include "support/Facts.h"

#include <set>
#include <string>
#include <variant>

namespace variantparameter {

/// One choice of a variant variable.
class VqVariantVariableValue {
public:
  using Data = std::variant<const krArray*, const void*>;

  Data getData() const { return array ? Data(array.get()) : Data(value.ConvertToVoidPtr()); }

  /// A C expression; empty for the default choice.
  std::string condition;
  VqArray value;
  std::shared_ptr<krArray> array;
};

} // namespace variantparameter

class VqVariantVariable {
public:
  enum class ActivationTime { CodeCompile, Startup };

  bool isCodeCompileTime() const { return activationTime == ActivationTime::CodeCompile; }
  bool isStartupTime() const { return activationTime == ActivationTime::Startup; }
  bool hasDefaultValue() const;
  /// The conditions of the choices other than the default one.
  std::set<std::string> getAllChoiceConditions() const;
  /// The condition under which a choice applies; for the default one, that no other does.
  std::string getCondition(const variantparameter::VqVariantVariableValue& choice) const;
  std::string getConditionForDefaultChoice() const;
  /// The condition under which any choice applies.
  std::string computeCExprNetCGVCE() const;

  ActivationTime activationTime = ActivationTime::CodeCompile;
  std::vector<std::shared_ptr<variantparameter::VqVariantVariableValue>> choices;
  /// The parameter object that says how the variable is stored, or null.
  std::shared_ptr<krArray> specification;
};
VQ_ENUM_KEYS(VqVariantVariable::ActivationTime, CodeCompile, Startup)
