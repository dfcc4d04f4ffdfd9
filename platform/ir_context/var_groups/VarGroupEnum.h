// The kinds of var groups.
#pragma once

#include <array>

namespace VQCG {

enum VarGroupEnum : int {
  tInput = 0,
  tOutput = 1,
  tInputSize = 2,
  tBlockIO = 3,
  tConstBlockIOStruct = 4,
  tDWork = 5,
  tOutputSize = 6,
  tParameters = 7,
  tConstParamStruct = 8,
  tConstParamWithInitStruct = 9,
  tContState = 10,
  tXdis = 11,
  tXdot = 12,
  tXAbsTol = 13,
  tXPerturbMin = 14,
  tXPerturbMax = 15,
  tZCSignalValue = 16,
  tPrevZCState = 17,
  tMachineLocalData = 18,
  NUM_PREDEFINED_VARGROUPS = 19,

  /// A kind of element only: data that no record of the model stands behind.
  tLumetraData = 100,
  tCoderDataGroup = 103,
  tSelf = 104,
};

/// The kinds that every model has, in the order of the global var group table.
inline constexpr auto kPredefinedVarGroups = [] {
  std::array<VarGroupEnum, NUM_PREDEFINED_VARGROUPS> kinds{};
  for (unsigned kind = 0; kind < kinds.size(); ++kind)
    kinds[kind] = static_cast<VarGroupEnum>(kind);
  return kinds;
}();

namespace VarGroup {
/// The kind's name in records, such as "BlockIO".
const char* getStringforCategory(VarGroupEnum kind);
} // namespace VarGroup

} // namespace VQCG

namespace ZVBCG {

/// Whether every system with its own data scope has a var group of the kind, not just the root.
constexpr bool isHierarchicalVarGroup(VQCG::VarGroupEnum kind) {
  using namespace VQCG;
  return kind == tBlockIO || kind == tConstBlockIOStruct || kind == tDWork || kind == tParameters ||
         (kind >= tContState && kind <= tPrevZCState) || kind == tCoderDataGroup;
}

} // namespace ZVBCG
