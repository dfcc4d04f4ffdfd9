/*
 * Turns a function kind into its name or its name suffix, through tables expanded from the same
 * list as the enumerators, so a kind's value is its index; `at` throws for `NUM_SYSTEM_FCNS` and
 * beyond.
 */
#include "ir_context/modules/SystemFcnEnum.h"

#include <array>

namespace ZVBCG {

std::string_view getSystemFcnName(VQCG::SystemFcnEnum kind) {
  static constexpr std::array<std::string_view, VQCG::NUM_SYSTEM_FCNS> names{
#define VQ_SYSTEM_FCN(enumerator, name, suffix) name,
#include "ir_context/modules/SystemFcnEnum.def"
#undef VQ_SYSTEM_FCN
  };
  return names.at(kind);
}

std::string_view SystemMethodSuffix(VQCG::SystemFcnEnum kind) {
  static constexpr std::array<std::string_view, VQCG::NUM_SYSTEM_FCNS> suffixes{
#define VQ_SYSTEM_FCN(enumerator, name, suffix) suffix,
#include "ir_context/modules/SystemFcnEnum.def"
#undef VQ_SYSTEM_FCN
  };
  return suffixes.at(kind);
}

} // namespace ZVBCG
