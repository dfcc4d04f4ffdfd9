// What each kind of model data does in the element loop: its records, its variables, and its coder data group.
#pragma once

#include "VQCG/var_group_population/CreateVQModelVarGroup.h"
#include "ir/Tags.h"

namespace VQCG {

/// Root inports.
namespace ExternalInputs {
bool isInGroup(const VQCompBD* cbd, int dataIdx);
void updateElementData(VarGroupElementData& data, PopulateVarGroupsFcnIF& vgi);
bool shouldGroup(VarGroupElementData& data, PopulateVarGroupsFcnIF& vgi, const VQCompBD* cbd);
void checkCoderGroup(VarGroupElementData& data, PopulateVarGroupsFcnIF& vgi, CoderGroupImplementation implementation);
std::optional<std::string> dollarN(const VQRootBD* root, int dataIdx, CG::Var* var);
bool isNeeded(const VQCompBD* cbd, int dataIdx, CG::Var* var);
CG::Var* createVar(PopulateVarGroupsFcnIF& vgi, int dataIdx, CG::Scope* scope);
ZVB_CORE::CoderDI* coderDI(const VQCompBD* cbd, VarGroupElementData& data);
std::string mappedGroupName(PopulateVarGroupsFcnIF& vgi, VarGroupElementData& data, const VQCompBD* cbd);
} // namespace ExternalInputs

/// Root outports.
namespace ExternalOutputs {
bool isInGroup(const VQCompBD* cbd, int dataIdx);
bool shouldGroup(VarGroupElementData& data, PopulateVarGroupsFcnIF& vgi, const VQCompBD* cbd);
void checkCoderGroup(VarGroupElementData& data, PopulateVarGroupsFcnIF& vgi, CoderGroupImplementation implementation);
std::optional<std::string> dollarN(const VQRootBD* root, int dataIdx, CG::Var* var);
bool isNeeded(const VQCompBD* cbd, int dataIdx, CG::Var* var);
CG::Var* createVar(PopulateVarGroupsFcnIF& vgi, int dataIdx, CG::Scope* scope);
ZVB_CORE::CoderDI* coderDI(const VQCompBD* cbd, VarGroupElementData& data);
std::string mappedGroupName(PopulateVarGroupsFcnIF& vgi, VarGroupElementData& data, const VQCompBD* cbd);
} // namespace ExternalOutputs

/// The sizes of variable-size root ports: kind tInputSize or tOutputSize.
namespace PortSizes {
bool isInGroup(VarGroupEnum kind, const VQCompBD* cbd, int dataIdx);
CG::Var* createVar(VarGroupEnum kind, PopulateVarGroupsFcnIF& vgi, int dataIdx, CG::Scope* scope);
} // namespace PortSizes

/// Block outputs.
namespace BlockIO {
bool isInGroup(const VQCompBD* cbd, int dataIdx);
void updateElementData(VarGroupElementData& data, PopulateVarGroupsFcnIF& vgi);
/// Also the check of work vectors.
void checkCoderGroup(VarGroupElementData& data, PopulateVarGroupsFcnIF& vgi, CoderGroupImplementation implementation);
std::optional<std::string> dollarN(const VQRootBD* root, int dataIdx);
bool isNeeded(const VQCompBD* cbd, int dataIdx, CG::Var* var);
CG::Var* createVar(PopulateVarGroupsFcnIF& vgi, int dataIdx, CG::Scope* scope);
ZVB_CORE::CoderDI* coderDI(const VQCompBD* cbd, VarGroupElementData& data);
std::string mappedGroupName(PopulateVarGroupsFcnIF& vgi, VarGroupElementData& data, const VQCompBD* cbd);
} // namespace BlockIO

/// Block outputs that are constant over the run.
namespace ConstBlockIO {
bool isInGroup(const VQCompBD* cbd, int dataIdx);
CG::Var* createVar(PopulateVarGroupsFcnIF& vgi, int dataIdx, CG::Scope* scope);
} // namespace ConstBlockIO

/// Work vectors.
namespace DWorks {
bool isInGroup(const VQCompBD* cbd, int dataIdx);
void updateElementData(VarGroupElementData& data, PopulateVarGroupsFcnIF& vgi);
std::optional<std::string> dollarN(const VQRootBD* root, int dataIdx);
std::optional<std::string> pworkBlockPath(const VQCompBD* cbd, int dataIdx);
bool isNeeded(const VQCompBD* cbd, int dataIdx, CG::Var* var, bool isSharedLocalDataStore);
CG::Var* createVar(PopulateVarGroupsFcnIF& vgi, int dataIdx, CG::Scope* scope);
ZVB_CORE::CoderDI* coderDI(const VQCompBD* cbd, VarGroupElementData& data);
std::string mappedGroupName(PopulateVarGroupsFcnIF& vgi, VarGroupElementData& data, const VQCompBD* cbd);
} // namespace DWorks

/// Run-time parameters: kinds tParameters, tConstParamStruct and tConstParamWithInitStruct.
namespace Parameters {
void updateElementData(VarGroupElementData& data, PopulateVarGroupsFcnIF& vgi);
void checkCoderGroup(VarGroupElementData& data, PopulateVarGroupsFcnIF& vgi, CoderGroupImplementation implementation);
bool isNeeded(const VQCompBD* cbd, int dataIdx, CG::Var* var);
CG::Var* createVar(PopulateVarGroupsFcnIF& vgi, int dataIdx, CG::Scope* scope);
ZVB_CORE::CoderDI* coderDI(const VQCompBD* cbd, VarGroupElementData& data);
std::string mappedGroupName(PopulateVarGroupsFcnIF& vgi, VarGroupElementData& data, const VQCompBD* cbd);
} // namespace Parameters

/// Marks the variable of a referenced model's block output that the model leaves unused, which gets no element.
struct UnusedModelRefBlockIOTag : CG::GenericTagCategory<UnusedModelRefBlockIOTag> {};

/// The variables of the canonical inputs and outputs of every function that defines them.
void createCanonicalArgDefVars(PopulateVarGroupsFcnIF& vgi);

/// The previous states of zero-crossing signals: the access method of their group must suit them.
void checkPrevZCStateCoderGroup(VarGroupElementData& data, PopulateVarGroupsFcnIF& vgi,
                                CoderGroupImplementation implementation);

} // namespace VQCG
