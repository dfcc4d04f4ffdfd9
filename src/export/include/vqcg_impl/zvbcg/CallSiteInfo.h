// The argument list of a call of a system's function: constants that describe the call site, then the variables.
#pragma once

#include "engine/Fwd.h"
#include "ir/Fwd.h"
#include "ir_context/modules/SystemFcnEnum.h"

#include <vector>

namespace VqFcnCallMgr {
class VqCallGraphNode;
}

namespace ZVBCG {

/// The nodes that supply the arguments of a call.
struct CallSiteInfoSupport {
  explicit CallSiteInfoSupport(const VqFcnCallMgr::VqCallGraphNode* callee);

  /// The call is that of a referenced model, which takes no such arguments.
  bool isModelRefIO() const;
  bool isModelRefCall() const;

  /// Supplies the parameters and work vectors.
  const VqFcnCallMgr::VqCallGraphNode* callSiteNode;
  /// Supplies the inputs and outputs.
  const VqFcnCallMgr::VqCallGraphNode* argNode;
  /// That node's own arguments are handed on.
  bool prmsFromCallSiteNode = false;
  bool ioFromArgNode = false;
  bool crossesNoArgFcnBound = false;
  bool optimizedOrFcnInterface = false;
};

/// The constants alone. `caller` is null for a call from the model itself.
std::vector<CG_Obj*> getCallSiteInfo(const VQBlock* caller, const VqFcnCallMgr::VqCallGraphNode* node,
                                     VQCG::SystemFcnEnum kind, bool isVirtualFcnCall, bool useGlobalScope);
std::vector<CG_Obj*> getCallSiteInfoWithArgs(const VQBlock* caller, const VqFcnCallMgr::VqCallGraphNode* node,
                                             VQCG::SystemFcnEnum kind, bool isVirtualFcnCall, bool useGlobalScope);

} // namespace ZVBCG
