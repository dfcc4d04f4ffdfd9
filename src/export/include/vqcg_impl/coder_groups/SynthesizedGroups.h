// The coder data groups that a model needs for its interface although nobody defined them: the self structure,
// encapsulated root ports, instance parameters, shared data stores, and one group per data type.
#pragma once

#include "cgmodel/coder_groups/CoderDataGroup.h"
#include "engine/Fwd.h"
#include "ir_context/var_groups/VarGroupEnum.h"

namespace VQCG {

struct ChildCoderDataGroup;

std::string getInstPGroupName();
std::string getClassDSMGroupName();
std::string getSynthesizedSelfGroupName();
/// One of the three names above.
bool isInternalSynthesizedGroupName(std::string_view name);

/// Each does nothing unless the model is a multi-instance model reference that encapsulates its root ports.
void createSynthesizedRootInportGroup(const VQRootBD*);
void createSynthesizedRootOutportGroup(const VQRootBD*);
/// Null when the model has none.
CoderDataGroup* getSynthesizedRootInportGroup(const VQRootBD*);
CoderDataGroup* getSynthesizedRootOutportGroup(const VQRootBD*);
CoderDataGroup* getSynthesizedSelfGroup(const VQRootBD*);

/// Both are made when they are missing.
CoderDataGroup* getClassDSMGroup(const VQRootBD*);
CoderDataGroup* getInstPGroup(const VQCompBD*);
/// A new group of the instance parameters, not yet added to the manager.
std::unique_ptr<CoderDataGroup> createInstPGroup(const VQCompBD*);

std::string constructDataTypeCoderGroupName(std::string_view dataTypeName);
void createDataTypeCoderGroup(const VQCompBD*, std::string_view dataTypeName);
void createAllDataTypeCoderGroups(const VQCompBD*);
CoderDataGroup* getSynthesizedDataTypeGroup(const VQCompBD*, std::string_view groupName);
/// Empty unless model data is grouped by type. The group need not exist.
std::string getDataTypeCoderGroupName(const VQCompBD*, VarGroupEnum kind, int index);

/// Nothing for a model that gets no self group.
std::optional<coder::descriptor::ModelSelfCategoryEnum> getModelSelfCategory(const VQCompBD*);
void synthesizeMF0SelfGroup(coder::descriptor::ModelSelfCategoryEnum, const VQCompBD*);
/// For a model that has to hold the self structure of a referenced model.
void synthesizeMF0SelfGroup(const ChildCoderDataGroup* childSelfGroup, const VQCompBD*);
void synthesizeSelfGroup(const VQCompBD*);

/// The self group of the block's referenced model, or null.
const ChildCoderDataGroup* getSelfGroupFromModelBlock(const VQBlock* modelBlock, const VQRootBD*);
bool mdlrefHasSelfVarGroup(const VQBlock* modelBlock, const VQRootBD*);

/// Throws when the default groups of the root ports do not suit a model reference.
void checkCoderGroupsWithZVBModelRefRootIO(const VQRootBD*, const VQCompBD*);

} // namespace VQCG
