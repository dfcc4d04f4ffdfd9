// Checks a naming rule that a user wrote. Each check returns a diagnostic, or null.
#pragma once

#include "identifiers/NamingRule.h"

#include <string>
#include <string_view>

struct vqsvDiagnosticImpl;

namespace vqcg_identifiers {

class VqSFSValidator {
public:
  /// `label` names the setting in messages.
  VqSFSValidator(std::string_view rule, std::string_view label, int maxIdLength, int mangleLength)
      : rule_(rule), label_(label), maxIdLength_(maxIdLength), mangleLength_(mangleLength) {}
  virtual ~VqSFSValidator() = default;

  const std::string& getSFS() const { return rule_.getSFS(); }

  /// Every token is known, the other text is made of identifier characters and dots, and it leaves room for a name.
  [[nodiscard]] vqsvDiagnosticImpl* runCommonRules() const;
  [[nodiscard]] vqsvDiagnosticImpl* rule_NoSysIDMacro() const { return forbidToken('H'); }
  [[nodiscard]] vqsvDiagnosticImpl* rule_NoTypeMacro() const { return forbidToken('A'); }
  [[nodiscard]] vqsvDiagnosticImpl* rule_NoMethodMacro() const { return forbidToken('F'); }
  [[nodiscard]] vqsvDiagnosticImpl* rule_NoArgumentMacro() const { return forbidToken('I'); }
  [[nodiscard]] vqsvDiagnosticImpl* rule_NoChecksumMacro() const { return forbidToken('C'); }
  [[nodiscard]] vqsvDiagnosticImpl* rule_NoMangleMacro() const { return forbidToken('M'); }

private:
  vqsvDiagnosticImpl* forbidToken(char letter) const;

  ZVBCG::SFS rule_;
  std::string label_;
  int maxIdLength_;
  int mangleLength_;
};

} // namespace vqcg_identifiers
