// The coder data groups of referenced models, as their parent model sees them.
#pragma once

#include <string>

class VQCompBD;

namespace ZVBCG {

/// Whether the group of that name of the referenced model gets a variable in the parent.
bool ShouldCreateChildGroupVarGroup(const VQCompBD* cbd, const std::string& groupName, const std::string& modelName);

} // namespace ZVBCG
