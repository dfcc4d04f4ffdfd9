// The coder data groups and memory sections of an AUTOSAR component.
#pragma once

#include "engine/Fwd.h"

#include <optional>
#include <string>
#include <string_view>

namespace autosar {

enum class CoderGroupType {
  ArTypedPIM = 0,
  InternalDataDefault = 1,
  StaticMemory = 2,
  SharedParameter = 3,
  ConstantMemory = 4,
  PerInstanceParameter = 5,
  PortParameter = 6,
  InternalDataPIM = 7,
  AdaptivePersistency = 8,
};

/// The name of the kind's fixed group, with which the names of its further groups begin.
std::string autosarCoderGroupName(CoderGroupType);
std::string_view autosarCoderGroupKindName(CoderGroupType);

} // namespace autosar

namespace VQCG {

class CoderDataGroup;

/// For a classic and for an adaptive component.
[[nodiscard]] vqsvDiagnosticImpl* registerAutosarCoderDataGroups(const VQCompBD*);
[[nodiscard]] vqsvDiagnosticImpl* registerAutosarCppCoderDataGroups(const VQCompBD*);

/// Makes and registers a group of any kind but `InternalDataDefault`.
CoderDataGroup* createAutosarCoderDataGroup(const VQRootBD*, autosar::CoderGroupType, const std::string& name);
CoderDataGroup* createCoderDataGroupForInternalDataDefault(const VQRootBD*, const std::string& name,
                                                           const std::string& setting);

/// Gives the group the private header when the component keeps its internal data private.
void applyAutosarInternalDataHeaderFileRule(CoderDataGroup& group);

struct MemoryMappingStatements {
  std::string pre;
  std::string post;
};

/// Empty when either name is. Throws when one is no C identifier.
MemoryMappingStatements getMemorySectionSettingForSwAddrMethods(std::string_view component,
                                                                std::string_view swAddrMethod);

} // namespace VQCG
