// Checks the variant conditions that a model file states: each must be an expression of its syntax, and those that
// start-up code evaluates must be ones that it can.

#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/VariantVariable.h"
#include "engine/parameters/Workspace.h"
#include "engine/parameters/vqParam.h"
#include "identifiers/CIdentifiers.h"
#include "load/LoadSteps.h"
#include "support/Strings.h"
#include "symbolic/SymbolicExpr.h"
#include "symbolic/VCService.h"

#include <boost/algorithm/string/trim.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace host {
namespace {

using VQ::ExprSyntax;
using VQ::SymbolicExprKind;

class ConditionChecker {
public:
  explicit ConditionChecker(const Node& model) {
    if (const std::optional<Node> settings = model.find("settings"))
      for (const Node& control : settings->membersOf("variantControls"))
        if (const std::optional<Node> condition = control.find("condition"))
          variantObjects_.emplace(control.key(), *condition);
  }

  /// The parsed condition; none for a blank one, which always holds, or for the default keyword.
  std::optional<VQ::SymbolicExprId> check(const Node& node, ExprSyntax syntax) {
    const std::string_view text = node.asString();
    if (vqsvIsWhitespaceString(text) ||
        (syntax == ExprSyntax::Numeric && VQ::VariantKeywords::isDefaultVariantKeyword(text)))
      return std::nullopt;
    const std::optional<VQ::SymbolicExprId> parsed = table_.parse(text, syntax);
    if (!parsed)
      node.fail(syntax == ExprSyntax::C ? "expected a condition in the syntax of C"
                                        : "expected a condition in the syntax of the numeric environment");
    // Inside a larger condition the keyword would be read as a variable named "default", which C cannot name.
    if (syntax == ExprSyntax::Numeric && namesIdentifier(*parsed, "default"))
      node.fail(spellsDefaultKeyword(text)
                    ? "'(default)' is a condition on its own: it joins no other"
                    : "no variable can be named 'default', a keyword of C; the default choice is "
                      "'(default)', a condition on its own");
    // The code names each variable of a condition as the condition does: in its guards, in start-up code and in
    // the interfaces that it describes.
    if (const std::optional<std::string> keyword = keywordNamed(*parsed))
      node.fail(fmt::format("no variable can be named '{}', a keyword of C or C++", *keyword));
    return parsed;
  }

  /// Start-up code compares variables with integers and joins the comparisons; a variant object that it names stands
  /// for the object's own condition, which start-up code evaluates as well.
  void checkStartupForm(const Node& node, VQ::SymbolicExprId id) {
    const VQ::SymbolicExpr& expr = table_.getExpr(id);
    if (!isStartupKind(expr.kind))
      node.fail(fmt::format("start-up code cannot evaluate '{}' in a condition: it compares names and integers with "
                            "== and != and joins them with &&, || and !",
                            VQ::getSpelling(expr.kind)));
    if (expr.kind == SymbolicExprKind::Identifier)
      followVariantObject(expr.text);
    for (const VQ::SymbolicExprId operand : expr.operands)
      checkStartupForm(node, operand);
  }

private:
  /// Whether the text holds the keyword in its parentheses, as a user writes it.
  static bool spellsDefaultKeyword(std::string_view text) {
    constexpr std::string_view kWord = "default";
    for (std::size_t open = text.find('('); open != std::string_view::npos; open = text.find('(', open + 1)) {
      const std::string_view rest = boost::trim_left_copy(text.substr(open + 1));
      if (rest.starts_with(kWord) && boost::trim_left_copy(rest.substr(kWord.size())).starts_with(')'))
        return true;
    }
    return false;
  }

  std::optional<std::string> keywordNamed(VQ::SymbolicExprId id) const {
    const VQ::SymbolicExpr& expr = table_.getExpr(id);
    if (expr.kind == SymbolicExprKind::Identifier && vqcg_identifiers::isCKeyword(expr.text))
      return expr.text;
    for (const VQ::SymbolicExprId operand : expr.operands)
      if (std::optional<std::string> keyword = keywordNamed(operand))
        return keyword;
    return std::nullopt;
  }

  bool namesIdentifier(VQ::SymbolicExprId id, std::string_view name) const {
    const VQ::SymbolicExpr& expr = table_.getExpr(id);
    return (expr.kind == SymbolicExprKind::Identifier && expr.text == name) ||
           std::ranges::any_of(expr.operands,
                               [&](VQ::SymbolicExprId operand) { return namesIdentifier(operand, name); });
  }

  static bool isStartupKind(SymbolicExprKind kind) {
    constexpr SymbolicExprKind kKinds[] = {SymbolicExprKind::Identifier, SymbolicExprKind::Integer,
                                           SymbolicExprKind::Equal,      SymbolicExprKind::NotEqual,
                                           SymbolicExprKind::LogicalAnd, SymbolicExprKind::LogicalOr,
                                           SymbolicExprKind::LogicalNot};
    return std::ranges::count(kKinds, kind) != 0;
  }

  void followVariantObject(const std::string& name) {
    const auto object = variantObjects_.find(name);
    if (object == variantObjects_.end() || !followed_.insert(name).second)
      return;
    // The default keyword picks a block's choice where no other does; start-up code has no value to read for it.
    if (VQ::VariantKeywords::isDefaultVariantKeyword(object->second.asString()))
      object->second.fail("start-up code cannot evaluate '(default)' in a condition: it is only a block's choice");
    if (const std::optional<VQ::SymbolicExprId> condition = check(object->second, ExprSyntax::Numeric))
      checkStartupForm(object->second, *condition);
  }

  /// Its own table, so that loading leaves the build's conditions as they are.
  VQ::SymbolicExprTable table_;
  /// The conditions of the variant objects among the settings' controls, by name.
  std::map<std::string, Node, std::less<>> variantObjects_;
  std::set<std::string> followed_;
};

/// A variable's own condition, and the conditions of its choices. The default choice, with an empty condition,
/// applies when no other does; start-up code tests the others in order and so takes it last.
void checkVariable(ConditionChecker& checker, const Node& description, const VqVariable& variable) {
  const std::optional<Node> condition = description.find("codeVariantCondition");
  if (condition)
    checker.check(*condition, ExprSyntax::C);
  // Without a condition the code has the variable always, so the condition it lacks cannot fail to hold.
  if (const std::optional<Node> active = description.find("codeVariantConditionActive");
      active && !variable.isCodeVariantConditionActive() && (!condition || condition->asString().empty()))
    active->fail("a variable without a `codeVariantCondition` has no condition that fails to hold");

  const VqVariantVariable* variant = variable.parameter->getVariantVariable();
  const bool isStartup = variant && variant->isStartupTime();
  const std::vector<Node> choices = description.elementsOf("choices");
  std::optional<std::size_t> defaultChoice;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    const std::optional<Node> condition = choices[i].find("condition");
    if (!condition || condition->asString().empty()) {
      const Node& where = condition ? *condition : choices[i];
      if (isStartup && i + 1 != choices.size())
        where.fail("start-up code takes the default choice, with an empty condition, last");
      // Two defaults would both apply where no other choice does.
      if (defaultChoice)
        where.fail(fmt::format("choice {} is the default already: a variable has one choice with an empty condition",
                               *defaultChoice));
      defaultChoice = i;
      continue;
    }
    const std::optional<VQ::SymbolicExprId> parsed = checker.check(*condition, ExprSyntax::C);
    if (parsed && isStartup)
      checker.checkStartupForm(*condition, *parsed);
  }
}

void checkBlocks(ConditionChecker& checker, const Node& owner) {
  for (const Node& block : owner.elementsOf("blocks")) {
    if (const std::optional<Node> variant = block.find("variant"))
      if (const std::optional<Node> condition = variant->find("condition"))
        checker.check(*condition, ExprSyntax::Numeric);
    if (const std::optional<Node> ports = block.find("variantPorts"))
      for (const Node& control : ports->elementsOf("controls"))
        checker.check(control, ExprSyntax::Numeric);
    checkBlocks(checker, block);
  }
}

} // namespace

void checkVariantConditions(Reader& reader, const Node& model) {
  ConditionChecker checker(model);
  const VqWorkspace& workspace = *reader.model().parameters.workspace;
  for (const Node& description : model.membersOf("workspace"))
    checkVariable(checker, description, *workspace.findVariable(description.key()));

  if (const std::optional<Node> settings = model.find("settings"))
    for (const Node& control : settings->membersOf("variantControls"))
      if (const std::optional<Node> condition = control.find("condition"))
        checker.check(*condition, ExprSyntax::Numeric);
  checkBlocks(checker, model);
}

} // namespace host
