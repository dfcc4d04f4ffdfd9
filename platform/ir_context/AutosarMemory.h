// The variables that live in memory which the AUTOSAR run-time environment provides or describes.
#pragma once

#include "ir/Var.h"

namespace ZVBCG {

class ZVBContext;

enum class AutosarMemoryCategory {
  ArTypedPerInstanceMemory = 0,
  StaticMemory = 1,
  SharedParameter = 2,
  PerInstanceParameter = 3,
  ConstantMemory = 4,
  None = 5,
  PortParameter = 6,
};

struct AutosarMemoryTag : CG::GenericTagCategory<AutosarMemoryTag> {
  AutosarMemoryCategory category = AutosarMemoryCategory::None;
};

namespace ZVBCGAutosarCodeGenUtils {

AutosarMemoryCategory getMemoryCategory(const CG::Var* var);
inline bool isArTypedPIMVar(const CG::Var* var) {
  return getMemoryCategory(var) == AutosarMemoryCategory::ArTypedPerInstanceMemory;
}
inline bool isStaticMemoryVar(const CG::Var* var) {
  return getMemoryCategory(var) == AutosarMemoryCategory::StaticMemory;
}

} // namespace ZVBCGAutosarCodeGenUtils
} // namespace ZVBCG

namespace autosar {

/// Gives each variable of an AUTOSAR coder data group the memory category of its group.
void TagAutosarVarsInCoderGroups(const ZVBCG::ZVBContext* context);

} // namespace autosar
