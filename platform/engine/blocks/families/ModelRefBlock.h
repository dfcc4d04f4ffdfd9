// Questions about Model blocks. Their plain facts are in `block->getReferencedModel()`.
#pragma once

#include "engine/Fwd.h"
#include "engine/blocks/families/ReferencedModel.h"

namespace mdlref {

/// A Model block that has code.
bool isValidModelBlock(const VQBlock* block);
/// All such blocks of the model, in the order of the diagram.
std::vector<VQBlock*> getModelBlocks(const VQCompBD* cbd);
/// The position among them.
int getCompiledModelBlockIndex(const VQBlock* block);

const std::string& GetModelRefName(const VQBlock* block);
bool vqIsMdlRefBlkSILOrPILModeBasedOnContext(const VQBlock* block);
bool vqIsMdlRefBlkParentModelInAcceleratedMode(const VQBlock* block);
bool IsMdlRefCanonicalInputNeededByCAPI(const VQBlock* block);
bool needsCopyConstructorAndAssignment(const VQBlock* block);
/// The referenced model defines the function with the default prototype.
bool IsModelVQFcnUsingSynthesisedFPC(const VQBlock* block, std::string_view functionName);
std::map<int, int> getChildTidToParentTidMap(const VQBlock* block);
bool isOutputState(const VQBlock* block, int port);
ssZVBStorageType getInputPortZVBStorageClass(const VQBlock* block, int port);
ssZVBStorageType getOutputPortZVBStorageClass(const VQBlock* block, int port);

/// Null for another kind of block, and for a name that the referenced model does not declare.
const ReferencedModel::Parameter* findParameter(const VQBlock* block, std::string_view name);
/// The group of a model argument that the referenced model keeps in one.
std::optional<std::string> vqParamIsGroupedModelArgumentInChild(const VQBlock* block, std::string_view name);
/// For the parameter at a dialog index.
std::string ModelRefGetParamGraphicalName(const VQBlock* block, int dialogIndex);
/// The run-time parameter stands for a global variable that the referenced model reads itself.
bool IsParamModelRefGlobal(const VQBlock* block, int runTimeIndex);

/// Checks that a class can hold the referenced model's data.
[[nodiscard]] vqsvDiagnosticImpl* ModelRefSetupSubsysDWorkForCPPEncap(const VQBlock* block);

} // namespace mdlref

/// False for any other kind of block.
bool mdlref_getUseLocalSolver(const VQBlock* block);

namespace vqMdlRefCompTgt {

/// The referenced model is reached through a function prototype or as a class; false for any other kind of block.
bool isModelBlockUsingProtoOrCppEncap(const VQBlock* block);

/// The argument of the referenced model's constructor that brings a service; -1 when the model reports none.
int getModelRefServiceInfo(const VQBlock* block, int portIndex, std::string_view service, std::string_view portType,
                           bool isProvided);
/// The argument that serves a whole service port; -1 for none.
int getModelRefServicePortInfo(const VQBlock* block, int portIndex, bool isProvided);

} // namespace vqMdlRefCompTgt
