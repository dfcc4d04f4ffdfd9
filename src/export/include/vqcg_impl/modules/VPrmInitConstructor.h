// Builds "vparam_init", which gives each variant parameter chosen at start-up the value of its active choice and
// checks that the choices of each exclude one another.
#pragma once

#include "engine/Fwd.h"
#include "ir_context/modules/SystemFcnEnum.h"

namespace ZVBCG {
class ZVBContext;
}

namespace VQCG {

class SystemFcnCodeConstructorHelper;

/// The constructor of the model's variant-parameter initialisation function.
class VPrmInitConstructor {
public:
  /// Builds into the module that `helper` names for the model's own system.
  VPrmInitConstructor(ZVBCG::ZVBContext* ctx, const SystemFcnCodeConstructorHelper* helper, const VQCompBD* cbd);

  bool shouldConstructSystemFcn() const;
  /// Builds the function and appends its call to the model's function of this kind.
  void construct();

  static constexpr SystemFcnEnum kind() { return VARIANT_PARAM_INIT_FCN; }

private:
  ZVBCG::ZVBContext* ctx_;
  const VQCompBD* cbd_;
  int moduleIdx_;
};

} // namespace VQCG
