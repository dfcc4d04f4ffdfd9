// Names access functions and the files that hold them.
#pragma once

#include "cgmodel/coder_groups/AccessFunctions.h"
#include "engine/Fwd.h"

#include <map>

class bdCompInfo;

namespace ZVBCG {

class AccessPointIdentifierNaming final : public ZVB_CORE::AccessFcnNamingService {
public:
  AccessPointIdentifierNaming(std::string mangleSource, const VQCompBD* cbd)
      : fMangleSource(std::move(mangleSource)), fCompBD(cbd) {}

  std::unique_ptr<AccessFcnNamingService> clone() const override;
  /// The first name made for a context and granularity stays, whatever later calls pass.
  std::string createFunctionIdentifierName(ZVB_CORE::AccessFcnContext, ZVB_CORE::AccessFcnGranularity,
                                           std::string_view name, std::string_view rule,
                                           const ZVB_CORE::CoderDI*) const override;
  std::string createFileIdentifierName(std::string_view rule, std::string_view name, ZVB_CORE::FileType,
                                       const CG::Var*) const override;

private:
  mutable std::map<std::pair<ZVB_CORE::AccessFcnContext, ZVB_CORE::AccessFcnGranularity>, std::string> fNames;
  std::string fMangleSource;
  const VQCompBD* fCompBD;
};

/// The file that a naming rule gives a datum or group of `system`, which is null for the root system. A rule that would
/// name the model twice loses its "$R".
std::string getFileNameFromNamingRule(std::string& rule, std::string_view name, std::string_view userName,
                                      ZVB_CORE::FileType, const VQCompBD*, const bdCompInfo* system);

} // namespace ZVBCG
