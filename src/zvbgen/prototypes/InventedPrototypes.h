// Prototypes that no mapping gives: the default one, and those that testing hooks make up.
#pragma once

#include "vqcg_impl/prototypes/VqFcnFpcFacadeImpl.h"

namespace ZVBCG {

/// The default prototype of a callable function: its one scalar output is its return value.
class GenerateFpcSpecToReturnByValueAsDefault {
public:
  GenerateFpcSpecToReturnByValueAsDefault(const VQRootBD* bd, const vq::fcncall::CompVequorFunction& function)
      : fRootBD(bd), fFunction(function) {}

  /// Nothing for a function that does not get the default, or that has an in/out argument.
  std::optional<VqFcnFpcSpec> getSpec() const;

private:
  void populateInputArguments(VqFcnFpcSpec& spec) const;
  /// Returns the index of the returned output, or -1.
  int populateOutputArguments(VqFcnFpcSpec& spec) const;

  const VQRootBD* fRootBD;
  const vq::fcncall::CompVequorFunction& fFunction;
};

/// Both reverse the arguments and vary their qualifiers, and answer nothing unless their hook is on.
std::optional<VqFcnFpcSpec> createTestFpcSpecForVqFcn(const vq::fcncall::CompVequorFunction& function,
                                                      const VQRootBD* bd);
std::optional<VqFcnFpcSpec> createTestFpcSpecForSubsystem(const VQCG::SystemFcns* system);

/// An element of a composite function gets no prototype at all.
bool isCompositeFunctionElement(const vq::fcncall::CompVequorFunction& function);

} // namespace ZVBCG
