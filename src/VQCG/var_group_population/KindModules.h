// What each kind of model data does in the element loop: its records, its variables, and its coder data group.
#pragma once

#include "VQCG/var_group_population/CreateVQModelVarGroup.h"
#include "ir/Tags.h"

struct vqBlockIOBuffer;

namespace CG {
class Type;

/// On the variable of a block output whose type holds a string: the type with its dimensions.
struct StringBlockIOVarTag : GenericTagCategory<StringBlockIOVarTag> {
  Type* unflattenedType = nullptr;
  std::string toPrettyPrintString() const override { return "StringBlockIOVar<br>\n"; }
};
} // namespace CG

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

/// What the block I/O and the constant block I/O var groups add to the variable of a block output.
class BlockIOHelperBase {
public:
  virtual ~BlockIOHelperBase() = default;
  /// Whether `validateVarType` does anything; the block I/O var group's does not.
  virtual bool validatesVarType() const { return false; }
  virtual void validateVarType(CG::Type* flatType) const = 0;
  /// Gives a global or invariant Auto output the value that other code reads from its variable.
  virtual void handleVQDVValueField(CG::Var* var, const vqBlockIOBuffer& buffer, const VQBlock* owner,
                                    int ownerPort) const = 0;
};

/// The block I/O var group's: verification code reads a signal object's initial value from the variable.
class BlockIOHelper final : public BlockIOHelperBase {
public:
  explicit BlockIOHelper(PopulateVarGroupsFcnIF& vgi) : aVGI(vgi) {}
  void validateVarType(CG::Type*) const override {}
  void handleVQDVValueField(CG::Var* var, const vqBlockIOBuffer& buffer, const VQBlock* owner,
                            int ownerPort) const override;

private:
  PopulateVarGroupsFcnIF& aVGI;
};

/// The constant block I/O var group's: the variable of an invariant output holds its value.
class ConstBlockIOHelper final : public BlockIOHelperBase {
public:
  explicit ConstBlockIOHelper(PopulateVarGroupsFcnIF& vgi) : aVGI(vgi) {}
  bool validatesVarType() const override { return true; }
  void validateVarType(CG::Type* flatType) const override;
  void handleVQDVValueField(CG::Var* var, const vqBlockIOBuffer& buffer, const VQBlock* owner,
                            int ownerPort) const override;

private:
  PopulateVarGroupsFcnIF& aVGI;
};

/// The variable of one block output buffer, with its tags and storage; null only for an unused variable-size slot.
CG::Var* createBlockIOVar(PopulateVarGroupsFcnIF& vgi, int dataIdx, CG::Scope* scope, const BlockIOHelperBase& hook);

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
/// Tells the access functions of a parameter's interface what tells them the model instance.
void registerInstanceHandle(const ZVBCG::ZVBContext* context, const ZVB_CORE::CoderDI* coderDI);
} // namespace Parameters

/// Marks the variable of a referenced model's block output that the model leaves unused, which gets no element.
struct UnusedModelRefBlockIOTag : CG::GenericTagCategory<UnusedModelRefBlockIOTag> {};

/// The variables of the canonical inputs and outputs of every function that defines them.
void createCanonicalArgDefVars(PopulateVarGroupsFcnIF& vgi);

/// The previous states of zero-crossing signals: the access method of their group must suit them.
void checkPrevZCStateCoderGroup(VarGroupElementData& data, PopulateVarGroupsFcnIF& vgi,
                                CoderGroupImplementation implementation);

} // namespace VQCG
