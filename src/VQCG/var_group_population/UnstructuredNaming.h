// The identifiers of the elements of var groups that are no structures, each of which becomes a global of its own.
#pragma once

#include <optional>
#include <string>

class VQCompBD;

namespace VQCG {

class CoderDataGroup;

class UnstructuredVarGroupVarRegisterIF {
public:
  virtual ~UnstructuredVarGroupVarRegisterIF() = default;
  /// An empty rule stands for that of global variables.
  virtual std::string registerVar(const std::string& name, const std::string& prefix, bool allowsDuplicate,
                                  const std::string& rule) const = 0;
};

class UnstructuredVarGroupVarRegistration final : public UnstructuredVarGroupVarRegisterIF {
public:
  explicit UnstructuredVarGroupVarRegistration(const VQCompBD* cbd) : fCbd(cbd) {}
  std::string registerVar(const std::string& name, const std::string& prefix, bool allowsDuplicate,
                          const std::string& rule) const override;

private:
  const VQCompBD* fCbd;
};

class UnstructuredVarGroupVarNamer {
public:
  /// Either flag keeps the name as it stands. A grouped legacy storage class names its members itself, so it takes no
  /// override.
  UnstructuredVarGroupVarNamer(const CoderDataGroup* group, bool keepsName, bool keepsOwnName,
                               const std::optional<std::string>& overrideName, std::string baseName);
  virtual ~UnstructuredVarGroupVarNamer() = default;

  /// `cbd` may be null, and then no two elements may share a name.
  virtual std::string registerName(const UnstructuredVarGroupVarRegisterIF& registrar, const VQCompBD* cbd,
                                   bool isReusable) const;
  virtual bool usesNameRule() const;

protected:
  const CoderDataGroup* group() const { return fGroup; }

private:
  const CoderDataGroup* fGroup;
  bool fKeepsName;
  bool fKeepsOwnName;
  std::optional<std::string> fOverrideName;
  std::string fBaseName;
};

/// The AUTOSAR standard restricts the names of memory and parameters that its own groups hold.
class AutosarUnstructuredVarGroupVarNamer final : public UnstructuredVarGroupVarNamer {
public:
  AutosarUnstructuredVarGroupVarNamer(const CoderDataGroup* group, bool keepsName, bool keepsOwnName,
                                      const std::optional<std::string>& overrideName, std::string baseName,
                                      bool hasAutosarName);

  std::string registerName(const UnstructuredVarGroupVarRegisterIF& registrar, const VQCompBD* cbd,
                           bool isReusable) const override;
  bool usesNameRule() const override;

private:
  bool fMakesAutosarId = false;
  bool fKeepsMemoryName = false;
  bool fKeepsParameterName = false;
};

} // namespace VQCG
