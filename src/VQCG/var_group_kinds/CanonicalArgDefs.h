// The variables that stand for the arguments of a system's function: its canonical inputs and outputs, the work
// vectors that cross its boundary and its canonical parameters.
#pragma once

class bdCompInfo;
class VQBlock;
class VqCoderMappingClient;
class VQRootBD;

namespace CG {
class Scope;
class Var;
} // namespace CG

namespace VqFcnCallMgr {
class VqCallGraphNode;
}

namespace VQCG {

class PopulateVarGroupsFcnIF;

/// Whether the node's system defines the variables of its function's canonical arguments.
bool isCanonicalArgDefOwner(const VqFcnCallMgr::VqCallGraphNode* node, const VQBlock* subsystem);

/// The model's C mapping gives its step function a prototype with argument specifications; an absent client has none.
bool getMappingFPC(const VqCoderMappingClient* client, const VQRootBD* root);

/// Makes one variable per argument of a kind, for every system that defines its arguments.
class CreateCanonicalArgDefVarsBase {
public:
  struct Data {
    PopulateVarGroupsFcnIF& fVGI;
    /// Read only by the kinds that need more than the population interface.
    void* fExtra;
    const bdCompInfo* fSysInfo = nullptr;
    int fArgDefIdx = 0;
    CG::Scope* fArgDefScope = nullptr;
  };

  CreateCanonicalArgDefVarsBase(PopulateVarGroupsFcnIF& vgi, void* extra) : data_{vgi, extra}, fData(&data_) {}
  CreateCanonicalArgDefVarsBase(const CreateCanonicalArgDefVarsBase&) = delete;
  CreateCanonicalArgDefVarsBase& operator=(const CreateCanonicalArgDefVarsBase&) = delete;
  virtual ~CreateCanonicalArgDefVarsBase() = default;

  /// How many arguments of the kind the system's function has.
  virtual int getNumArgDefs(const bdCompInfo* system) const = 0;
  /// The variable of argument `fArgDefIdx` of `fSysInfo`.
  virtual CG::Var* createArgDefVar() = 0;

  void setSysInfo(const bdCompInfo* system) { fData->fSysInfo = system; }
  void setArgDefIdx(int idx) { fData->fArgDefIdx = idx; }
  void setArgDefScope(CG::Scope* scope) { fData->fArgDefScope = scope; }

  /// The variables of the node's system, each handed to code replacement.
  void createForSystem(const VqFcnCallMgr::VqCallGraphNode* node);
  /// Every system that owns its argument definitions, last system first.
  void createForAllSystems();

private:
  Data data_;

protected:
  Data* fData;
};

struct CanonicalArgDefInput {};
struct CanonicalArgDefOutput {};
struct CanonicalArgDefDW {};
struct CanonicalArgDefParameters {};

template <class ArgKind>
class CreateCanonicalArgDefVarsImpl final : public CreateCanonicalArgDefVarsBase {
public:
  using CreateCanonicalArgDefVarsBase::CreateCanonicalArgDefVarsBase;
  int getNumArgDefs(const bdCompInfo* system) const override;
  CG::Var* createArgDefVar() override;
};

template <>
int CreateCanonicalArgDefVarsImpl<CanonicalArgDefInput>::getNumArgDefs(const bdCompInfo* system) const;
template <>
CG::Var* CreateCanonicalArgDefVarsImpl<CanonicalArgDefInput>::createArgDefVar();
template <>
int CreateCanonicalArgDefVarsImpl<CanonicalArgDefOutput>::getNumArgDefs(const bdCompInfo* system) const;
template <>
CG::Var* CreateCanonicalArgDefVarsImpl<CanonicalArgDefOutput>::createArgDefVar();
template <>
int CreateCanonicalArgDefVarsImpl<CanonicalArgDefDW>::getNumArgDefs(const bdCompInfo* system) const;
template <>
CG::Var* CreateCanonicalArgDefVarsImpl<CanonicalArgDefDW>::createArgDefVar();
template <>
int CreateCanonicalArgDefVarsImpl<CanonicalArgDefParameters>::getNumArgDefs(const bdCompInfo* system) const;
template <>
CG::Var* CreateCanonicalArgDefVarsImpl<CanonicalArgDefParameters>::createArgDefVar();

} // namespace VQCG
