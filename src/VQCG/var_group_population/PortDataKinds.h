// What the population run asks of the size kinds besides the element operations.
#pragma once

#include "vqcg_impl/var_groups/PopulateVarGroups.h"

class VQCompBD;

namespace VQCG::PortSizes {

/// A root port outside the kind's var group whose dimensions vary: its size variable is made outside the group too.
bool hasSizeOutsideGroup(VarGroupEnum kind, const VQCompBD* cbd, int dataIdx);

} // namespace VQCG::PortSizes
