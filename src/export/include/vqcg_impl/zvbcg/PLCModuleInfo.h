// The names and ids of function block instances, for code that runs on programmable logic controllers.
#pragma once

#include "engine/Fwd.h"
#include "ir/Fwd.h"

namespace VqFcnCallMgr {
class VqCallGraphNode;
}

namespace CG {

/// A string constant, which is empty unless this is a PLC build that uses instance names.
Const* plc_CreateCallSiteInstanceNameConst(Ctx* ctx, const VqFcnCallMgr::VqCallGraphNode* node);
/// Registers the id, QID and path of every call instance with the PLC engine context, if that asks for them.
void plc_GetModuleInstanceInfo(const VQCompBD* cbd, ZVBCG::ZVBContext* ctx);

} // namespace CG
