// The self structure of a model: the one structure through which instance code reaches all of the model's data.
#pragma once

class VQCompBD;

namespace ZVBCG {

/// Builds the self structure once the var groups are populated, and before they become types.
void setupSelfVarGroup(const VQCompBD* cbd);
/// The variables of the instances of referenced models that the self structure holds.
void setupModelSelfVars(const VQCompBD* cbd);
/// The members through which the self structure reaches the services of its ports.
void setupServicePortSelfVars(const VQCompBD* cbd);

} // namespace ZVBCG
