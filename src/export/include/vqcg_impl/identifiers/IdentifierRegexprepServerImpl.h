// Rewrites identifiers by regular expressions, given directly or held by variables of the model's workspace.
#pragma once

#include "identifiers/NamingRule.h"

#include <optional>
#include <string>
#include <unordered_map>

class VQRootBD;
class VqWorkspace;

namespace VQCG {

class IdentifierRegexprepServerImpl : public vqcg_identifiers::IdentifierRegexprepServerIF {
public:
  using Spec = vqcg_identifiers::RegexprepSpec;

  explicit IdentifierRegexprepServerImpl(const VQRootBD* bd) : bd_(bd) {}

  bool applyRegexprepById(std::string& identifier, const std::string& ruleId) const override;
  bool applyRegexprep(std::string& identifier, const std::string& oneLiner) const override;
  /// The options are accepted and not used. An expression that the regular expression library refuses, or whose
  /// matching runs beyond its bounds, rewrites nothing.
  bool applyRegexprep(std::string& identifier, const std::string& expression, const std::string& replacement,
                      const std::string& options) const override;

  /// The rule that the variable `ruleId` held when it was first asked for.
  const std::optional<Spec>& queryRegexprepSpecById(const std::string& ruleId) const;

  static std::optional<Spec> parseOneliner(const std::string& text);
  /// A one-line text, or a structure or object with the texts "expression", "replace" and "options".
  static std::optional<Spec> getRegexSpecFromModelWorkspaceVariable(const VqWorkspace* workspace,
                                                                    const std::string& name);

private:
  const VQRootBD* bd_;
  mutable std::unordered_map<std::string, std::optional<Spec>> rules_;
};

} // namespace VQCG
