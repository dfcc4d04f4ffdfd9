// The architecture of a model whose code is a C++ class, and what such code rules out.
#pragma once

#include "vqcg_impl/prototypes/zvbFcnProtoCtrl.h"

class krArray;

namespace vq::fcncall {
class CompVequorFunction;
}

enum class CPPClassInterfaceStyleType {
  /// The step method takes the root inputs and outputs as arguments.
  IOArguments = 0,
  Void = 1,
  Default = 2,
};

class zvbCPPClass : public zvbStepArgumentsSpec {
public:
  /// Reads the model's class-interface object, and throws what is wrong with it.
  explicit zvbCPPClass(VQCompBD* cbd);

  CPPClassInterfaceStyleType getStyle() const { return fStyle; }
  bool hasIOArguments() const { return fStyle == CPPClassInterfaceStyleType::IOArguments; }
  const std::string& getClassName() const { return fClassName; }
  const std::string& getNamespace() const { return fNamespace; }

  bool needTempZVBCPPFcnClass() const;
  [[nodiscard]] vqsvDiagnosticImpl* attachTempZVBCPPFcnClass() const;
  [[nodiscard]] vqsvDiagnosticImpl* ValidateZVBCPPFcnClass(std::string_view phase) const;
  [[nodiscard]] vqsvDiagnosticImpl* ErrorOnMessagePortsInStepFunction() const;
  /// An input that shares its name, and so its argument, with the output next to it.
  bool shouldSkipArgSpec(std::size_t index) const;

  /// Also reserves the names that the class uses.
  vqsvDiagnosticImpl* WritePropsToZVBFile(vqs::writer::blockDiagram& writer) override;
  vqsvDiagnosticImpl* PostProp() override { return ErrorOnMessagePortsInStepFunction(); }
  vqsvDiagnosticImpl* FinalValidation() override;
  void AddToMdlStructuralChecksum(vqChecksumInfoRec* checksum) const override;
  std::string_view IdentityString() const override { return "C++ encapsulation interface feature"; }
  bool passOutByReturnValue() const override {
    return hasIOArguments() && zvbStepArgumentsSpec::passOutByReturnValue();
  }
  bool allowCanonicalInputsAccessedByCAPI() const override { return !hasIOArguments(); }

private:
  void readStyle(const krObject& object);
  bool readProperties(const krObject& object);
  void reserveClassNames(const krObject& object) const;
  void reserveArgumentNames(const krObject& object) const;
  void writeRecord(vqs::writer::blockDiagram& writer) const;

  std::string fClassName;
  std::string fNamespace;
  CPPClassInterfaceStyleType fStyle = CPPClassInterfaceStyleType::Default;
};

/// In a model whose code is a class: checks the model's default memory sections, or else the storage of `dataObject`.
[[nodiscard]] vqsvDiagnosticImpl* checkMemSecForCPP(const VQCompBD* cbd, const krArray* dataObject, bool checkModel);

namespace VQCG {

class VqFcnUtils {
public:
  /// The function is defined outside the model and called through a model's name.
  static bool isModelNameScopedVequorFcn(const vq::fcncall::CompVequorFunction* function);
  /// A class cannot make such a call.
  [[nodiscard]] static vqsvDiagnosticImpl* checkVequorFcnConstraintsCPP(const VQCompBD* cbd);
};

} // namespace VQCG
