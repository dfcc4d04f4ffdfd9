// Decides which subsystems are generated with the pluggable interface, in which each has a self structure of its own.
#pragma once

#include "engine/Fwd.h"

#include <unordered_map>

namespace VQCG {

class SubsysPluggableInterfaceManager {
public:
  explicit SubsysPluggableInterfaceManager(const ZVBCG::ZVBContext* ctx);

  /// Whether any subsystem of the model may.
  bool SubsysUsesPluggableInterface() const;
  /// The first answer for a subsystem holds for the rest of the build.
  bool SubsysUsesPluggableInterface(const VQBlock* subsystem);

private:
  bool decide(const SubsystemBlock* subsystem);

  const ZVBCG::ZVBContext* ctx_;
  const VQRootBD* root_;
  std::unordered_map<const VQBlock*, bool> answers_;
};

} // namespace VQCG
