/*
 * Turns the names in parameter expressions into numeric arrays and builds the preprocessor
 * conditions of variant variables. A lookup runs from the expression text through the workspace's
 * index to a variable, which hands out its object or its packed value. The variant methods share
 * one convention: a choice with an empty condition is the default, and its real condition is
 * derived from those of the other choices.
 */
#include "engine/parameters/Workspace.h"

#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/VariantVariable.h"
#include "numeric/Array.h"
#include "numeric/DataObject.h"
#include "support/Diagnostics.h"
#include "support/messages/Messages.h"

#include <fmt/format.h>

#include <charconv>

std::shared_ptr<krArray> VqVariable::getSharedCopyOfDataAsKrArray() const {
  return object ? object : vqPackVequorDataIntoAnKrArray(root_, value);
}

bool VqVariable::isAbstractParameter() const {
  return isVequorParameter() || getKrArrayIfVqLUTObj() || getKrArrayIfVqBreakpointObj();
}

bool VqVariable::isVequorParameter() const {
  return vqGetParamObjectFromKrArray(object.get()) != nullptr;
}

bool VqVariable::isConfiguredForCodeGen() const {
  // These facts settle the answer before the model's parameter table is searched.
  if (isModelArg() || hasParameterWriter() || getStorageClass() == ssZVBStorageType::ModelDefault)
    return true;
  // A variable without an entry counts as not configured; with one, a coder group is enough even
  // if the storage setting is "Auto".
  const vqid::AbstractParameter* identity = root_->parameters.identity.findParameter(getName());
  return identity && (identity->getCoderGroup() || identity->getStorageSetting().name != "Auto");
}

krArray* VqVariable::getKrArrayIfVqLUTObj() const {
  return krIsA(object.get(), "Vequor.LookupTable") ? object.get() : nullptr;
}

krArray* VqVariable::getKrArrayIfVqBreakpointObj() const {
  return krIsA(object.get(), "Vequor.Breakpoint") ? object.get() : nullptr;
}

bool VqVariantVariable::hasDefaultValue() const {
  return std::ranges::any_of(choices, [](const auto& choice) { return choice->condition.empty(); });
}

std::set<std::string> VqVariantVariable::getAllChoiceConditions() const {
  // The set drops duplicates and sorts, so the text built from it does not depend on the order of
  // the choices.
  std::set<std::string> conditions;
  for (const auto& choice : choices)
    if (!choice->condition.empty())
      conditions.insert(choice->condition);
  return conditions;
}

std::string VqVariantVariable::getCondition(const variantparameter::VqVariantVariableValue& choice) const {
  return choice.condition.empty() ? getConditionForDefaultChoice() : choice.condition;
}

std::string VqVariantVariable::getConditionForDefaultChoice() const {
  const std::set<std::string> others = getAllChoiceConditions();
  // The parentheses around each condition come half from the format and half from the separator:
  // "A == 1" and "B == 2" give "!((A == 1) || (B == 2))". With no other condition the default
  // holds unconditionally.
  return others.empty() ? "true" : fmt::format("!(({}))", fmt::join(others, ") || ("));
}

std::string VqVariantVariable::computeCExprNetCGVCE() const {
  return hasDefaultValue() ? "true" : fmt::format("({})", fmt::join(getAllChoiceConditions(), ") || ("));
}

std::string vqprmeng::GetInt32ValueforVariantControlExpr(const VQRootBD* bd, std::string_view name) {
  const VqVariable* variable = bd->parameters.workspace->findVariable(name);
  if (!variable)
    return "";
  const std::shared_ptr<krArray> value = variable->getSharedCopyOfDataAsKrArray();
  // The check must come before the read below, which takes element 0 of a non-null array.
  if (!value || !value->isNumeric() || value->getNumberOfElements() != 1)
    vq::throwError(Vequor::Variants::VariantControlValueNotInteger(name));
  return std::to_string(static_cast<std::int32_t>(value->getReal(0)));
}

std::shared_ptr<krArray> VqWorkspace::evaluate(std::string_view expression, std::optional<VqWorkspaceKind> kind) const {
  const auto first = expression.find_first_not_of(" \t");
  if (first == std::string_view::npos)
    return nullptr;
  // Both ends are inclusive, hence the + 1: in "  12 " the first is 2 and the last is 3, which
  // leaves two characters.
  expression = expression.substr(first, expression.find_last_not_of(" \t") - first + 1);

  double number = 0;
  const auto [end, error] = std::from_chars(expression.data(), expression.data() + expression.size(), number);
  // The number must use up the whole text: "2x" parses as 2 but stops at the x, so it is looked up
  // as a name instead.
  if (error == std::errc() && end == expression.data() + expression.size())
    return krCreateDoubleScalar(number);

  const VqVariable* variable = findVariable(expression);
  if (!variable || (kind && variable->getWorkspaceKind() != *kind))
    return nullptr;
  return variable->getSharedCopyOfDataAsKrArray();
}
