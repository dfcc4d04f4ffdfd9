// Checks the access-function specification of one element. Each check gathers all its findings in one diagnostic.
#pragma once

#include "cgmodel/coder_groups/AccessFunctions.h"
#include "engine/Fwd.h"
#include "identifiers/VqSFSValidator.h"

class AccessFunctionSpecsValidator {
public:
  AccessFunctionSpecsValidator(const VQRootBD*, const VQBlock*);
  AccessFunctionSpecsValidator(const VQRootBD*, const CG::Var*);
  virtual ~AccessFunctionSpecsValidator() = default;

  /// Null when there is nothing to report, and for a null interface.
  [[nodiscard]] virtual vqsvDiagnosticImpl* validate(const ZVB_CORE::CoderDI*);

protected:
  using CoreCheck = vqsvDiagnosticImpl* (*)(const ZVB_CORE::AccessFunctionSpecsCoreValidator::Specs&);

  /// What must hold for the specification to make sense; by default, the rule of its header file.
  virtual vqsvDiagnosticImpl* validateAFInvariant() const;
  /// What the code generator does not support.
  virtual vqsvDiagnosticImpl* validateAFLimitations() const = 0;

  /// Runs the check of the access mode. A mode without one is incorrect.
  vqsvDiagnosticImpl* checkAccessMode(CoreCheck ofValue, CoreCheck ofPointer, CoreCheck ofPointerPass) const;

private:
  const ZVB_CORE::CoderDI* fCoderDI = nullptr;
  const VQRootBD* fRootBD;
  std::string fElementName;
};

class AccessFunctionSpecsValidatorForRootIO : public AccessFunctionSpecsValidator {
protected:
  using AccessFunctionSpecsValidator::AccessFunctionSpecsValidator;
  vqsvDiagnosticImpl* validateAFLimitations() const override;
};

class AccessFunctionSpecsValidatorForRootInput final : public AccessFunctionSpecsValidatorForRootIO {
public:
  using AccessFunctionSpecsValidatorForRootIO::AccessFunctionSpecsValidatorForRootIO;
};

class AccessFunctionSpecsValidatorForRootOutput final : public AccessFunctionSpecsValidatorForRootIO {
public:
  using AccessFunctionSpecsValidatorForRootIO::AccessFunctionSpecsValidatorForRootIO;
};

class AccessFunctionSpecsValidatorForDataTransfer final : public AccessFunctionSpecsValidator {
public:
  using AccessFunctionSpecsValidator::AccessFunctionSpecsValidator;

private:
  vqsvDiagnosticImpl* validateAFInvariant() const override;
  vqsvDiagnosticImpl* validateAFLimitations() const override { return nullptr; }
};

class AccessFunctionSpecsValidatorForInternal final : public AccessFunctionSpecsValidator {
public:
  using AccessFunctionSpecsValidator::AccessFunctionSpecsValidator;

private:
  vqsvDiagnosticImpl* validateAFLimitations() const override;
};

/// For an element of no known kind: validating it is an internal error, unless it is to be ignored.
class DefaultAccessFunctionSpecsValidator final : public AccessFunctionSpecsValidator {
public:
  DefaultAccessFunctionSpecsValidator(const VQRootBD* bd, const VQBlock* block, bool ignore)
      : AccessFunctionSpecsValidator(bd, block), fIgnore(ignore) {}

  vqsvDiagnosticImpl* validate(const ZVB_CORE::CoderDI*) override;

private:
  vqsvDiagnosticImpl* validateAFLimitations() const override { return nullptr; }

  bool fIgnore;
};

struct AFSpecsValidatorFactory {
  /// Without `distinguishDataTransfers`, the data of a data-transfer block counts as internal.
  static std::unique_ptr<AccessFunctionSpecsValidator> CreateValidator(const VQRootBD*, const VQBlock*,
                                                                       bool distinguishDataTransfers);
  static std::unique_ptr<AccessFunctionSpecsValidator> CreateValidator(const VQRootBD*, const CG::Var*);
};

/// The rule of a file name. An empty one is fine.
class FileNameValidator final : public vqcg_identifiers::VqSFSValidator {
public:
  using VqSFSValidator::VqSFSValidator;

  [[nodiscard]] vqsvDiagnosticImpl* validate() const;
};

/// The rule of a function name, which unlike that of a file may use the method and mangle tokens.
class NamingRuleValidator final : public vqcg_identifiers::VqSFSValidator {
public:
  NamingRuleValidator(std::string_view rule, std::string_view label, int maxIdLength, int mangleLength,
                      std::string elementName, ZVB_CORE::AccessFcnContext context)
      : VqSFSValidator(rule, label, maxIdLength, mangleLength), fElementName(std::move(elementName)),
        fContext(context) {}

  [[nodiscard]] vqsvDiagnosticImpl* validate() const;

private:
  std::string fElementName;
  ZVB_CORE::AccessFcnContext fContext;
};
