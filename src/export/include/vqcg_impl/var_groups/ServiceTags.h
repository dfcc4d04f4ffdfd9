// The tags on the variables of service ports.
#pragma once

#include "ir/Fwd.h"
#include "ir/Tags.h"

#include <string>

namespace VQCG::tag {

/// How a service reaches the model's class through its constructor.
struct FcnServiceConstructorTag : CG::GenericTagCategory<FcnServiceConstructorTag> {
  bool isProvider = false;
  CG::Const* constructor = nullptr;
  CG::Var* argumentVar = nullptr;
  /// Only a requester that delegates has one.
  CG::Const* getter = nullptr;
  int argumentIndex = -1;
  std::string interfaceName;
};

} // namespace VQCG::tag
