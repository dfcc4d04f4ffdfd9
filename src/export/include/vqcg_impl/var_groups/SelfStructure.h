// The self structure of a model: the one structure through which instance code reaches all of the model's data.
#pragma once

class VQCompBD;

namespace ZVBCG {

class ZVBContext;

/// Builds the self structure once the var groups are populated, and before they become types.
void setupSelfVarGroup(const VQCompBD* cbd);
/// The variables of the instances of referenced models that the self structure holds.
void setupModelSelfVars(const VQCompBD* cbd);
/// The members through which the self structure reaches the services of its ports.
void setupServicePortSelfVars(const VQCompBD* cbd);

/// Makes the structure types of the finished var groups, once the self structure is built.
void ConvertVarGroupsToTypes(ZVBContext* context);
/// Drops the self structure's pointers to groups that ended up empty.
void removeStaleCrossReferencesFromSelf(ZVBContext* context);
/// Drops the variables of model blocks whose code the IR no longer calls.
void removeDeletedModelRefFromCoderGroups(const VQCompBD* cbd);
/// Gives a self structure without members one, so that its type can be declared.
void addPlaceHolderToSelfIfEmpty(ZVBContext* context);
/// Points the self structure's pointer members at the structure types they stand for.
void updateSelfMemberTypes(const VQCompBD* cbd);

} // namespace ZVBCG
