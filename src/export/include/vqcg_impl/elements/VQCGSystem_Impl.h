// The code-generation model's view of the model's own system, or of that of a non-virtual subsystem.
#pragma once

#include "cgmodel/System.h"
#include "engine/Fwd.h"

namespace VQCG {

class VQCGSystem_Impl : public System {
public:
  /// `subsystemBlock` is null for the model.
  VQCGSystem_Impl(const VQRootBD* rootBD, const VQBlock* subsystemBlock, const bdCompInfo* compInfo,
                  const ZVBInfo* zvbInfo, CGModel* cgModel);

  std::string getSystemType() const override;
  bool isRootSystem() const override { return fSubsystemBlock == nullptr; }
  bool isAtomic() const override;
  std::string getName() const override;
  bool isCalledByBlock() const override;
  bool isReusableLibrarySubsystem() const override;

private:
  void fillInGraphicalCallsites(const ZVBInfo* zvbInfo, const CGModel* cgModel);
  void fillInSystemMethods(const ZVBInfo* zvbInfo, CGModel* cgModel);

  const bdCompInfo* fCompInfo;
  const SubsystemBlock* fSubsystemBlock;
};

} // namespace VQCG
