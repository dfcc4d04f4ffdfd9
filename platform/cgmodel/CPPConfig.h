// The settings of a model that is generated as a C++ class.
#pragma once

#include "cgmodel/CppEncapConfig.h"

class VQRootBD;

namespace VQCG {

class CGModelCPPConfig {
public:
  explicit CGModelCPPConfig(const VQRootBD* diagram) : diagram_(diagram) {}

  bool isCPPClassGenMode() const;

  const CppEncapConfig& getCPPEncapConfig() const { return encapsulation_; }
  void setCPPEncapConfig(CppEncapConfig config) { encapsulation_ = std::move(config); }

  int getInternalMemberVisibility() const { return encapsulation_.internalData.visibility; }
  bool genInternalMemberAccessMethods() const { return encapsulation_.internalData.hasAccessMethod; }

  // The methods that hand out the structures of internal data.
  static std::string getBlockSignalsGetMethodName() { return "getBlockSignals"; }
  static std::string getDWorkGetMethodName() { return "getDWork"; }
  static std::string getContinuousStatesGetMethodName() { return "getContinuousStates"; }
  static std::string getZeroCrossingEventGetMethodName() { return "getZCEventData"; }

private:
  const VQRootBD* diagram_;
  CppEncapConfig encapsulation_;
};

} // namespace VQCG
