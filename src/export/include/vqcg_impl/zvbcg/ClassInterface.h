// The names of a model's C++ class, and the subsystems that become classes of their own.
#pragma once

#include "engine/Fwd.h"

namespace ZVBCG {

std::string getModelClassName(const VQCompBD* cbd);
std::string getModelClassNamespace(const VQCompBD* cbd);
std::string getBaseStepFcnName(const VQCompBD* cbd);
/// The step method takes the root ports as arguments.
bool usesCppClassIOArgumentInterface(const VQCompBD* cbd);

} // namespace ZVBCG

/// Marks each reusable subsystem that asks to be a class, or throws the reason why it cannot be one.
class SubsystemClassPackagingValidator {
public:
  SubsystemClassPackagingValidator(const VQCompBD* cbd, const ZVBCG::ZVBContext* ctx) : cbd_(cbd), ctx_(ctx) {}

  void validateAll() const;
  /// Null stands for the model.
  void validateSystem(SubsystemBlock* subsystem) const;
  bool isSubsystemPackagedAsClass(const SubsystemBlock* subsystem) const;

private:
  const VQCompBD* cbd_;
  const ZVBCG::ZVBContext* ctx_;
};
