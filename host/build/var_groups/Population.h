// The population interface of a build: what the var groups ask of the loaded model, and where they are kept.
#pragma once

#include "vqcg_impl/var_groups/PopulateVarGroups.h"

class VQRootBD;

namespace host {

/// Made for the whole of a build, since the IR context keeps what the run hands it.
std::unique_ptr<VQCG::PopulateVarGroupsFcnIF> makeVarGroupPopulation(VQRootBD* root);
/// After population: the self structure, the names of the coder data groups' var groups and their types.
void finishVarGroups(VQRootBD* root);

} // namespace host
