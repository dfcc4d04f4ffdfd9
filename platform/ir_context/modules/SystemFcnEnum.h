// The kinds of function that a system's code is made of.
#pragma once

#include <string_view>

namespace VQCG {

enum SystemFcnEnum : int {
#define VQ_SYSTEM_FCN(enumerator, name, suffix) enumerator,
#include "ir_context/modules/SystemFcnEnum.def"
#undef VQ_SYSTEM_FCN
  NUM_SYSTEM_FCNS
};

} // namespace VQCG

namespace ZVBCG {

std::string_view getSystemFcnName(VQCG::SystemFcnEnum kind);
/// The function of a block's template that implements this kind.
inline std::string_view getPGTBlockFcnName(VQCG::SystemFcnEnum kind) {
  return getSystemFcnName(kind);
}
/// What follows a system's name in the name of its function of this kind.
std::string_view SystemMethodSuffix(VQCG::SystemFcnEnum kind);

} // namespace ZVBCG
