// Checks that a non-reusable subsystem can have a function whose arguments are exactly its ports.
#pragma once

#include "VQCG/buffers/BufferDiagnostics.h"
#include "engine/Fwd.h"
#include "engine/rates/Rate.h"

namespace VQCG {

/// Each check answers the diagnostic of its first failure, or null.
class SubsystemFPCValidator {
public:
  explicit SubsystemFPCValidator(const SubsystemBlock* subsystem) : fSubsysBlk(subsystem) {}
  virtual ~SubsystemFPCValidator() = default;

  [[nodiscard]] vqsvDiagnosticImpl* validateNonReSSFPCTypes() const;
  [[nodiscard]] vqsvDiagnosticImpl* validateNonReSSFPCInputs() const;
  [[nodiscard]] vqsvDiagnosticImpl* validateNonReSSFPCOutputs() const;

  [[nodiscard]] virtual vqsvDiagnosticImpl* isFPCInputsConnectedToVoidVoid(const VQBlock* inport) const;
  [[nodiscard]] virtual vqsvDiagnosticImpl* checkFPCInputForConstSampleTime(const VQBlock* inport) const;
  [[nodiscard]] virtual vqsvDiagnosticImpl* isFPCOutputsConnectedToVoidVoid(const VQBlock* outport) const;
  [[nodiscard]] virtual vqsvDiagnosticImpl* checkFPCOutputForConstSampleTime(const VQBlock* outport) const;
  [[nodiscard]] virtual vqsvDiagnosticImpl* checkFPCInputHasMessageMode(int port) const;
  [[nodiscard]] vqsvDiagnosticImpl* checkIfOutputPortIsDisconnected(const VQBlock* outport, int port) const;

  /// Whether a reset event is among the several rates that `rate` stands for.
  static bool isSubsystemBlockWithModelWideEvent(const Rate* rate);

private:
  [[nodiscard]] vqsvDiagnosticImpl* validateInput(int port) const;
  [[nodiscard]] vqsvDiagnosticImpl* validateOutput(int port) const;
  [[nodiscard]] vqsvDiagnosticImpl* refuse(NonReSSFPCErrorKind kind, const VQBlock* second = nullptr,
                                           const VQBlock* third = nullptr) const;

  const SubsystemBlock* fSubsysBlk;
  SubsystemFPCDiagFactory fDiagFactory;
};

} // namespace VQCG
