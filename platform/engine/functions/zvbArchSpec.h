// The architecture object of a build: what the entry points of the model's code look like.
#pragma once

#include "engine/Fwd.h"

#include <functional>

class vqChecksumInfoRec;

namespace vqs::writer {
class blockDiagram;
}

class zvbArchSpec {
public:
  explicit zvbArchSpec(VQCompBD* cbd);
  virtual ~zvbArchSpec() = default;

  /// The step function has a prototype of the user's, from the model's prototype object or its C mapping.
  static bool UsesZVBFcnProtoCtrl(const VQCompBD* cbd);
  /// The model has such a prototype, whether or not it has a step function to apply it to.
  static bool UsesZVBFcnProtoCtrlOrig(const VQCompBD* cbd);
  static bool UsesCPPClassForZVB(const VQRootBD* bd);

  [[nodiscard]] virtual vqsvDiagnosticImpl* WritePropsToZVBFile(vqs::writer::blockDiagram&) { return nullptr; }
  [[nodiscard]] virtual vqsvDiagnosticImpl* InsertHiddenBuffersForRootIO() { return nullptr; }
  [[nodiscard]] virtual vqsvDiagnosticImpl* PostProp() { return nullptr; }
  [[nodiscard]] virtual vqsvDiagnosticImpl* FinalValidation() { return nullptr; }
  virtual void AddToMdlStructuralChecksum(vqChecksumInfoRec* checksum) const = 0;
  virtual std::string_view IdentityString() const = 0;

  virtual bool passOutByReturnValue() const { return false; }
  /// By root port index. A port that is no argument has no name.
  virtual bool isInputPointer(int) const { return false; }
  virtual bool isInputRef(int) const { return false; }
  virtual bool isInputConst(int) const { return false; }
  virtual std::string getInputArgName(int) const { return {}; }
  virtual bool isOutputPointer(int) const { return false; }
  virtual bool isOutputRef(int) const { return false; }
  virtual std::string getOutputArgName(int) const { return {}; }
  virtual bool allowCanonicalInputsAccessedByCAPI() const { return true; }

  /// The entry points are plain C functions.
  bool hasCEntryPoints() const { return hasCEntryPoints_; }
  /// The step function keeps its generated argument list.
  bool hasDefaultStepArguments() const { return hasDefaultStepArguments_; }
  /// Root inputs and outputs live in the model's structures, not in arguments of the step function.
  bool keepsRootIOInStructures() const { return keepsRootIOInStructures_; }

protected:
  VQRootBD* fBd;
  VQCompBD* fCompBd;
  bool hasCEntryPoints_ = true;
  bool hasDefaultStepArguments_ = true;
  bool keepsRootIOInStructures_ = true;
};

/// The architecture of a classic AUTOSAR component. Its mapping describes its entry points.
class zvbAutosar : public zvbArchSpec {
public:
  using zvbArchSpec::zvbArchSpec;

  /// The verdict of the AUTOSAR tools on the model in a phase: "postprop" or "finalvalidation".
  [[nodiscard]] static vqsvDiagnosticImpl* ValidateModel(const VQRootBD* bd, const std::string& phase);

  vqsvDiagnosticImpl* PostProp() override { return ValidateModel(fBd, "postprop"); }
  vqsvDiagnosticImpl* FinalValidation() override { return ValidateModel(fBd, "finalvalidation"); }
  void AddToMdlStructuralChecksum(vqChecksumInfoRec* checksum) const override;
  std::string_view IdentityString() const override { return "AUTOSAR"; }

  /// The variable of a root port among those of its provide-require port; -1 for none.
  int getPRPortVarIdx(const VQBlock* port) const;

  /// How the component's description learns the variant condition of a block: C text, empty where it has none.
  using VariantConditionFcn = std::function<std::string(const VQBlock*)>;
  void setVariantConditionCallback(VariantConditionFcn callback) { variantCondition_ = std::move(callback); }
  /// Empty also while no callback is set.
  std::string getVariantCondition(const VQBlock* block) const {
    return variantCondition_ ? variantCondition_(block) : std::string();
  }

private:
  VariantConditionFcn variantCondition_;
};

/// Defines the function, called by name, that gives a model without a class interface the default one.
void defineClassInterfaceFunctions(VQRootBD* bd);
