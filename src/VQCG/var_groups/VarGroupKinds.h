// One var group class for each predefined kind of model data.
#pragma once

#include "VQCG/var_groups/VarGroupImpl.h"

namespace VQCG {

/// A new var group of a predefined kind; every kind but the self structure has one.
std::unique_ptr<VarGroupImpl> makePredefinedVarGroup(VarGroupEnum kind,
                                                     std::unique_ptr<VarGroupHelper::CallGraphInterface> cg,
                                                     ZVBCG::ZVBContext* context, int index, std::string name);

} // namespace VQCG
